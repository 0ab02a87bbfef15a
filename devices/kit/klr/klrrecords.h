#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "util/klrutil.h"
#include "devices/kit/exchange/recorddate.h"

// Archive and journal records of the КЛР heat computers and their decoding.
// The records are the bytes of function 65 answers (packed, little-endian);
// the decoders read a model's tables (vocabulary, flag lists, journal
// parameters), so each model gives only its tables.
namespace devcommon::klr {

// What a model of the family takes as its own (with one using-directive):
// the records, the archive search and the grids' date cells, the record
// layouts of its data file and the request ids every model shares.
inline namespace family {

#pragma pack(push, 1)
struct HourArchiveStruct {
    uint8_t Year, Month, Date, Hour;
    uint8_t Ton, Toff;
    int16_t tcw;
    uint16_t Pcw;
    uint16_t SysNS;
    uint8_t ExtrEvnt;
    float Q1, Q2, G1, G2, G3, G4, V1, V2, V3, V4, V5;
    int16_t t1, t2, t3, t4, t1mw, t2mw, t3mw, t4mw;
    uint16_t P1, P2, P3, P4;
    uint8_t Sheme1, Sheme2;
    uint32_t CHNS, TCNS;
    uint8_t EV1, EV2, EV3, EV4;
    uint8_t T1work, T2work, TworkV5;
    uint8_t Reserved[2];
};

// The values of the day or month a day/month record stands for.
struct DayArchivePeriod {
    uint8_t Year, Month, Date, Hour;
    uint16_t Ton, Toff;
    int16_t tcw;
    uint16_t Pcw;
    uint16_t SysNS;
    uint8_t ExtrEvnt;
    float Q1, Q2, G1, G2, G3, G4, V1, V2, V3, V4, V5;
    int16_t t1, t2, t3, t4, t1mw, t2mw, t3mw, t4mw;
    uint16_t P1, P2, P3, P4;
    uint8_t Sheme1, Sheme2;
    uint32_t CHNS, TCNS;
    uint16_t EV1, EV2, EV3, EV4;
    uint16_t T1work, T2work, TworkV5;
    uint8_t Reserved[2];
};

// The instrument's running totals at the end of that day or month.
struct DayArchiveTotal {
    uint32_t Ton, Toff;
    float Q1, Q2, G1, G2, G3, G4, V1, V2, V3, V4, V5;
    uint32_t EV1, EV2, EV3, EV4;
    uint32_t T1work, T2work, TworkV5;
    uint8_t Reserved[2];
};

struct DayArchiveStruct {
    DayArchivePeriod Period;
    DayArchiveTotal Total;
};

// One record of either journal. Operator journal: Index is the parameter
// number, Type the value type; NS journal: Index is the flag group and the
// values are the group's masks before and after.
struct JournalStruct {
    uint8_t Year, Month, Date, Hour, Min, Sec;
    uint16_t Index : 12;
    uint16_t Type : 4;
    uint32_t OldVal;
    uint32_t NewVal;
};

#pragma pack(pop)

static_assert(sizeof(HourArchiveStruct) == 100);
static_assert(offsetof(HourArchiveStruct, t1) == 57 && offsetof(HourArchiveStruct, CHNS) == 83);
static_assert(offsetof(HourArchiveStruct, EV1) == 91 && offsetof(HourArchiveStruct, TworkV5) == 97);
static_assert(sizeof(DayArchivePeriod) == 109 && sizeof(DayArchiveTotal) == 82);
static_assert(sizeof(DayArchiveStruct) == 191);
static_assert(offsetof(DayArchivePeriod, EV1) == 93 && offsetof(DayArchiveTotal, EV1) == 161 - 109);
static_assert(sizeof(JournalStruct) == 16 && offsetof(JournalStruct, OldVal) == 8);

// One calibration point: mean pressure codes, mean temperature code and the
// reference resistance in ohms, in the order the data file keeps them.
struct CalibrationDataType {
    double P1 = 0, P2 = 0, P3 = 0, P4 = 0, T = 0, R = 0;
};
static_assert(sizeof(CalibrationDataType) == 48);

}  // namespace family

#pragma pack(push, 1)
// One NS flag that changed: bits 0-6 of Bit the flag, bit 7 its new state.
struct NotStaffPreDecodedStruct {
    uint8_t Year, Month, Date, Hour, Min, Sec;
    uint16_t Group;
    uint8_t Bit;
};
#pragma pack(pop)
static_assert(sizeof(NotStaffPreDecodedStruct) == 9);

// ---- a model's tables ----------------------------------------------------------

// A run of vocabulary entries.
struct TEntryRun {
    int First = 0, Count = 0;
};

// How an operator-journal parameter reworks the texts of its value type.
enum TValueRule {
    vrNone,      // the texts of the value type stay
    vrAppend,    // Text is appended to both
    vrEntry,     // value byte below Values.Count: vocabulary entry Values.First + byte
    vrTemp,      // int16 * 0.01, "%.2f (°C)"
    vrPress,     // uint16 * 0.001, "%.3f (кгс/см2)"
    vrBits8,     // BitsToText of the byte, Bits bits from symbol Symbol
    vrBits16,    // of the word
    vrBits32,    // of the dword
    vrMinutes,   // old: MinutesToText of the dword; new: "0-сут. 00:00"
    vrDayMonth,  // "%02d/%02d" of the second byte, then the first
};

// Parameters First..Last of the operator journal.
struct TParamRow {
    uint16_t First, Last;
    std::vector<const char*> Names;  // one per number; empty: vocabulary entries from NameEntry
    int NameEntry;
    TValueRule Rule;
    const char* Text = nullptr;  // vrAppend
    TEntryRun Values{};          // vrEntry
    int Bits = 0;                // vrBits*
    char Symbol = '0';
};

// Flag groups of the NS journal and of the archive masks, in group order.
enum TFlagGroupIndex { fgHardware = 0, fgExternal = 1, fgChanel = 2, fgConture = 3 };

struct TRecordTables {
    const char* const* Vocabulary = nullptr;
    TEntryRun Sheme1, Sheme2;            // scheme names of heat systems 1 and 2
    std::array<TEntryRun, 4> FlagNames;  // by TFlagGroupIndex; Count is also the mask's bit count
    std::vector<TParamRow> Params;
    // Operator-journal codes 0x100 c + n (c = 1..4) name parameter 0x100 + n
    // of heat contour c, "[ТСc] " before its name; otherwise every code from
    // 256 on is a heat system's, "[ТС] " before its name.
    bool ContourFold = false;
};

// ---- decoders ----------------------------------------------------------------------
// A decoder returns false only for a missed or erased page (whose other texts
// it leaves alone, or sets to "xxxx" where a grid shows them); callers reuse
// one decode struct for every record of a vector.

// The date text of an archive record ("dd/mm/yy", hour records then
// "  NN ч" with the hour + 1) or the text of a date that does not convert;
// the value keeps its previous date then.
TRecordDateState DateStep(const uint8_t* bytes, TDateTime& value, std::string& text, bool withHour);
// Date and time of a journal record or an NS event (bytes year..second).
TRecordDateState DateTimeStep(const uint8_t* bytes, TDateTime& date, TDateTime& time, std::string& text);

// Where the flag-list, journal and NS decoders put what they find. A model
// whose texts go by other names (they name its data file's values) decodes
// into its own fields through these; the classes below are the family's names.
struct TNotStaffListSlots {
    TDateTime& DateTime;
    std::string &DateText, &SysNS, &ExtrEvnt, &CHNS, &TCNS;
};
struct TJournalSlots {
    TDateTime &Date, &Time;
    std::string &DateTimeText, &Param, &OldValue, &NewValue;
};
struct TNotStaffSlots {
    TDateTime &Date, &Time;
    std::string &DateTimeText, &Flag, &State;
};

bool DecodeNotStaffLists(const TRecordTables& tables, const HourArchiveStruct& record, const TNotStaffListSlots& to);
bool DecodeNotStaffLists(const TRecordTables& tables, const DayArchiveStruct& record, const TNotStaffListSlots& to);
bool DecodeJournal(const TRecordTables& tables, const JournalStruct& record, const TJournalSlots& to);
// dateTime: the event's bytes year..second; flag: bits 0-6 the flag, bit 7 its new state.
bool DecodeNotStaff(const TRecordTables& tables, const uint8_t* dateTime, uint16_t group, uint8_t flag,
                    const TNotStaffSlots& to);

class TArchiveDecode {
public:
    static constexpr int TextCount = 61;
    explicit TArchiveDecode(const TRecordTables& tables) : Tables(&tables) {}

    TDateTime DateTime = 0;
    std::string DateText, Ton, Toff, tcw, Pcw, SysNS, ExtrEvnt;
    std::string Q1, Q2, G1, G2, G3, G4, V1, V2, V3, V4, V5;
    std::string t1, t2, t3, t4, t1mw, t2mw, t3mw, t4mw;
    std::string P1, P2, P3, P4;
    std::string Sheme1, Sheme2, CHNS, TCNS;
    std::string EV1, EV2, EV3, EV4, T1work, T2work, TworkV5;
    std::string TotalTon, TotalToff;
    std::string TotalQ1, TotalQ2, TotalG1, TotalG2, TotalG3, TotalG4, TotalV1, TotalV2, TotalV3, TotalV4, TotalV5;
    std::string TotalEV1, TotalEV2, TotalEV3, TotalEV4, TotalT1work, TotalT2work, TotalTworkV5;

    // The hour decoder fills the texts up to TworkV5 and puts "  NN ч" (hour
    // + 1) after the date; the day decoder fills the totals too.
    bool DecodeHourRecord(const HourArchiveStruct& record);
    bool DecodeDayRecord(const DayArchiveStruct& record);
    // The texts in declaration order, DateText first.
    std::array<const std::string*, TextCount> Texts() const;

private:
    template <class Period>
    void DecodePeriod(const Period& r);
    const TRecordTables* Tables;
};

// The flag lists of an archive record for the console: one "  [S] - name"
// line per set flag, lines separated by CR LF; empty for a clear mask.
class TNotStaffArchiveDecode {
public:
    explicit TNotStaffArchiveDecode(const TRecordTables& tables) : Tables(&tables) {}

    TDateTime DateTime = 0;
    std::string DateText, SysNSText, ExtrEvntText, CHNSText, TCNSText;

    bool DecodeHourRecord(const HourArchiveStruct& record);
    bool DecodeDayRecord(const DayArchiveStruct& record);

private:
    TNotStaffListSlots Slots() { return {DateTime, DateText, SysNSText, ExtrEvntText, CHNSText, TCNSText}; }
    const TRecordTables* Tables;
};

class TJournalDecode {
public:
    explicit TJournalDecode(const TRecordTables& tables) : Tables(&tables) {}

    TDateTime Date = 0, Time = 0;
    std::string DateTimeText, ParamText, OldValueText, NewValueText;

    bool Decode(const JournalStruct& record);

private:
    const TRecordTables* Tables;
};

class TNotStaffDecode {
public:
    explicit TNotStaffDecode(const TRecordTables& tables) : Tables(&tables) {}

    TDateTime Date = 0, Time = 0;
    std::string DateTimeText, FlagText, StateText;

    bool Decode(const NotStaffPreDecodedStruct& event);

private:
    const TRecordTables* Tables;
};

// One event per flag that changed, record by record, lowest bit first.
void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events);
// The same into a model's own 9-byte event (year..second, Group, then the
// flag byte `flag`).
// `keep` (a predicate of the record) filters the records first.
template <class Event, class Keep>
void PreDecodeNotStaffIf(const std::vector<JournalStruct>& records, std::vector<Event>& events, uint8_t Event::*flag,
                         Keep keep)
{
    static_assert(sizeof(Event) == sizeof(NotStaffPreDecodedStruct));
    events.clear();
    for (const auto& r : records) {
        if (!keep(r)) continue;
        const uint32_t changed = r.OldVal ^ r.NewVal;
        for (int bit = 0; bit < 32; ++bit) {
            if (!(changed >> bit & 1)) continue;
            Event e{};
            std::memcpy(&e.Year, &r.Year, 6);
            e.Group = r.Index;
            e.*flag = uint8_t(bit | ((r.NewVal >> bit & 1) ? 0x80 : 0));
            events.push_back(e);
        }
    }
}
template <class Event>
void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<Event>& events, uint8_t Event::*flag)
{
    PreDecodeNotStaffIf(records, events, flag, [](const JournalStruct&) { return true; });
}

// Scheme name by the scheme byte (bits 0-6); "" past the run.
std::string ShemeName(const TRecordTables& tables, int heatSystem, uint8_t sheme);

// The first record at or after `key` (its first keyBytes bytes compared from
// the year on); false when none is.
template <class Record>
bool FindRecordByDate(const std::vector<Record>& records, const uint8_t* key, int keyBytes, unsigned& index)
{
    for (size_t i = 0; i < records.size(); ++i) {
        if (CompareVersion(key, reinterpret_cast<const uint8_t*>(&records[i]), keyBytes) == 0) {
            index = unsigned(i);
            return true;
        }
    }
    return false;
}

inline namespace family {

// The three archives as a frame keeps them.
struct TArchiveRecords {
    const std::vector<HourArchiveStruct>& Hour;
    const std::vector<DayArchiveStruct>& Day;
    const std::vector<DayArchiveStruct>& Month;
};
// Kind 0 hour (key: year, month, day, hour), 1 day (year, month, day),
// 2 month (year, month): the first record at or after the key; false for
// another kind or when no record is.
bool FindArchiveRecordByDate(const TArchiveRecords& records, int kind, const uint8_t key[4], unsigned& index);

// Texts of the archive grids: the date cell of a day row ("dd/mm/yy (h)")
// and of a month row ("mm/yy (h|d)"), or the decoder's text for a date that
// does not convert.
std::string DayRowDate(const DayArchiveStruct& record, const TArchiveDecode& decoded);
std::string MonthRowDate(const DayArchiveStruct& record, const TArchiveDecode& decoded);
// The same from a record's first four bytes (year, month, day, hour) and the
// text its decoder gave a date that does not convert.
std::string DayRowDateText(const uint8_t* date, const std::string& badText);
std::string MonthRowDateText(const uint8_t* date, const std::string& badText);

}  // namespace family

// Texts of records that cannot be decoded.
extern const char* const UnreadableText;  // "xxxx"

}  // namespace devcommon::klr
