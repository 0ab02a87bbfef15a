#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "util/klrutil.h"
#include "devices/kit/klr/klrcalibration.h"
#include "devices/kit/klr/klrrecords.h"
#include "devices/kit/exchange/recorddate.h"

// Archive and journal records of the one-heat-system КЛР heat computers and
// their decoding. Both models of the family keep the same records; they differ
// in their vocabulary, the length of the hardware NS list, how the NS journal
// shows a blank page and their journal parameters, which each model gives as
// its tables. The journal records, their value rules and the NS events are
// those of the whole КЛР family.
namespace devcommon::klrone {

using klr::JournalStruct;
using klr::TEntryRun;
using klr::TParamRow;

#pragma pack(push, 1)
struct HourArchiveStruct {
    uint8_t Year, Month, Date, Hour;
    uint8_t Ton, Toff;
    int16_t tcw;
    uint16_t Pcw;
    uint16_t SysNS;
    uint8_t ExtrEvnt;
    float Q, G1, G2, V1, V2, V3;
    int16_t t1, t2, t1mw, t2mw;
    uint16_t P1, P2;
    uint8_t Sheme;
    uint32_t CHNS;
    uint16_t TCNS;
    uint8_t EV1, EV2, EV3, TCwork, TworkV3;
    uint8_t Reserved[3];
};

// The values of the day or month a day/month record stands for.
struct DayArchivePeriod {
    uint8_t Year, Month, Date, Hour;
    uint16_t Ton, Toff;
    int16_t tcw;
    uint16_t Pcw;
    uint16_t SysNS;
    uint8_t ExtrEvnt;
    float Q, G1, G2, V1, V2, V3;
    int16_t t1, t2, t1mw, t2mw;
    uint16_t P1, P2;
    uint8_t Sheme;
    uint32_t CHNS;
    uint16_t TCNS;
    uint16_t EV1, EV2, EV3, TCwork, TworkV3;
    uint8_t Reserved[4];
};

// The instrument's running totals at the end of that day or month.
struct DayArchiveTotal {
    uint32_t Ton, Toff;
    float Q, G1, G2, V1, V2, V3;
    uint32_t EV1, EV2, EV3, TCwork, TworkV3;
    uint8_t Reserved[4];
};

struct DayArchiveStruct {
    DayArchivePeriod Period;
    DayArchiveTotal Total;
};
#pragma pack(pop)

static_assert(sizeof(HourArchiveStruct) == 64);
static_assert(offsetof(HourArchiveStruct, Q) == 13 && offsetof(HourArchiveStruct, t1) == 37);
static_assert(offsetof(HourArchiveStruct, Sheme) == 49 && offsetof(HourArchiveStruct, CHNS) == 50);
static_assert(offsetof(HourArchiveStruct, EV1) == 56 && offsetof(HourArchiveStruct, TworkV3) == 60);
static_assert(sizeof(DayArchivePeriod) == 72 && sizeof(DayArchiveTotal) == 56);
static_assert(sizeof(DayArchiveStruct) == 128);
static_assert(offsetof(DayArchivePeriod, Q) == 15 && offsetof(DayArchivePeriod, Sheme) == 51);
static_assert(offsetof(DayArchivePeriod, EV1) == 58 && offsetof(DayArchivePeriod, TworkV3) == 66);
static_assert(offsetof(DayArchiveStruct, Total) + offsetof(DayArchiveTotal, EV1) == 104);

// One calibration point: mean pressure codes, mean temperature code and the
// reference resistance in ohms, in the order the data file keeps them.
using CalibrationDataType = klr::TTwoPressurePoint;

// ---- the heat schemes --------------------------------------------------------------

// One of the eleven schemes: its name, the channels it measures (the bits of
// the configuration: 0 V1(G1), 1 V2(G2), 2 V3, 3 t1/P1, 4 t2/P2, 5 and 6 the
// checks G2>G1 and G1>G2), the index of its heat formula and the group its
// picture and list colour go by (the first figure of the name).
struct TOneScheme {
    const char* Name;
    uint16_t Channels;
    uint8_t Formula;
    uint8_t Group;
};
constexpr int OneSchemeCount = 11;
extern const TOneScheme OneSchemes[OneSchemeCount];
// The checks each formula needs: 0x100 t1 < tхв, 0x200 t2 < tхв, 0x400 dt.
constexpr int OneFormulaCount = 8;
extern const uint16_t OneFormulaMasks[OneFormulaCount];
// The scheme's channels, the checks of its formula and V3 (bit 2) when the
// additional channel is on; 0 for a number past the table.
uint16_t OneSchemeMask(int scheme, bool v3);
// The name of the scheme the record byte stands for (bits 0-5); "" past the table.
std::string OneSchemeName(uint8_t sheme);

// ---- a model's tables ----------------------------------------------------------

// The shared journal and NS-event decoders read the base part: FlagNames are
// the runs NS events are named from, Params the journal parameters; the
// scheme runs are not used (the schemes are the family's own).
struct TOneRecordTables : klr::TRecordTables {
    // How many bits of SysNS, ExtrEvnt, CHNS and TCNS an archive record shows,
    // named from the same runs (the КЛР-Н20 names more channel-NS events than
    // its archive masks carry).
    std::array<int, 4> MaskBits{};
    // A blank or erased NS-journal record gives one event that shows it,
    // group 0xFFFF, instead of nothing.
    bool MarkBlankNsRecords = false;
};

constexpr uint16_t BlankNsGroup = 0xFFFF;

// Where the runs the operator-journal parameters take their texts from lie in
// a model's vocabulary.
struct TOneParamRuns {
    int Units, Schemes, ChanelNs, ContureNs;
    int V3Reactions, ChanelReactions, ContureReactions;
    int SensorTypes, PressureRanges, CurrentRanges, Seasons;
    // The measuring period of t and P (four entries), a parameter of its own
    // at number 34 that moves the parameters 34..68 on by one; -1: none.
    int MeasurePeriods = -1;
};
// The operator-journal parameters of the one-heat-system models.
std::vector<TParamRow> OneJournalParams(const TOneParamRuns& runs);

// ---- decoders ----------------------------------------------------------------------
// A decoder returns false only for a missed or erased page, whose other texts
// it leaves alone (the journal decoders set them to "xxxx"); a date that does
// not convert reads "Некоректное время" and leaves DateTime as it was, the
// rest still decoded. Callers reuse one decode struct for every record.

class TOneArchiveDecode {
public:
    static constexpr int TextCount = 40;
    explicit TOneArchiveDecode(const TOneRecordTables& tables) : Tables(&tables) {}

    TDateTime DateTime = 0;
    std::string DateText, Ton, Toff, tcw, Pcw, SysNS, ExtrEvnt;
    std::string Q, G1, G2, V1, V2, V3, t1, t2, t1mw, t2mw, P1, P2;
    std::string Sheme, CHNS, TCNS, EV1, EV2, EV3, TCwork, TworkV3;
    std::string TotalTon, TotalToff, TotalQ, TotalG1, TotalG2, TotalV1, TotalV2, TotalV3;
    std::string TotalEV1, TotalEV2, TotalEV3, TotalTCwork, TotalTworkV3;

    // The hour decoder fills the texts up to TworkV3 and puts "  NN ч" (hour
    // + 1) after the date; the day decoder fills the totals too.
    bool DecodeHourRecord(const HourArchiveStruct& record);
    bool DecodeDayRecord(const DayArchiveStruct& record);
    // The texts in declaration order, DateText first.
    std::array<const std::string*, TextCount> Texts() const;

private:
    template <class Period>
    void DecodePeriod(const Period& r);
    const TOneRecordTables* Tables;
};

// The flag lists of an archive record for the console: one "  [S] - name"
// line per set flag, lines separated by CR LF; empty for a clear mask.
class TOneNotStaffArchiveDecode {
public:
    explicit TOneNotStaffArchiveDecode(const TOneRecordTables& tables) : Tables(&tables) {}

    TDateTime DateTime = 0;
    std::string DateText, SysNSText, ExtrEvntText, CHNSText, TCNSText;

    bool DecodeHourRecord(const HourArchiveStruct& record);
    bool DecodeDayRecord(const DayArchiveStruct& record);

private:
    template <class Period>
    bool Decode(const Period& r, bool withHour);
    const TOneRecordTables* Tables;
};

class TOneJournalDecode {
public:
    explicit TOneJournalDecode(const TOneRecordTables& tables) : Tables(&tables) {}

    TDateTime Date = 0, Time = 0;
    std::string DateTimeText, Name, OldValue, NewValue;

    bool Decode(const JournalStruct& record)
    {
        return klr::DecodeJournal(*Tables, record, {Date, Time, DateTimeText, Name, OldValue, NewValue});
    }

private:
    const TOneRecordTables* Tables;
};

class TOneNotStaffDecode {
public:
    explicit TOneNotStaffDecode(const TOneRecordTables& tables) : Tables(&tables) {}

    TDateTime Date = 0, Time = 0;
    std::string DateTimeText, Name, State;

    // An event whose group is not one of the four (the blank-page event
    // among them) has no name.
    template <class Event>
    bool Decode(const Event& event, uint8_t Event::*flag)
    {
        return klr::DecodeNotStaff(*Tables, &event.Year, event.Group, event.*flag,
                                   {Date, Time, DateTimeText, Name, State});
    }

private:
    const TOneRecordTables* Tables;
};

// One event per flag that changed, record by record, lowest bit first, into a
// model's 9-byte event (year..second, Group, then the flag byte `flag`). With
// MarkBlankNsRecords a blank or erased record gives its one marker event.
template <class Event>
void PreDecodeNotStaff(const TOneRecordTables& tables, const std::vector<JournalStruct>& records,
                       std::vector<Event>& events, uint8_t Event::*flag)
{
    if (!tables.MarkBlankNsRecords) {
        klr::PreDecodeNotStaff(records, events, flag);
        return;
    }
    events.clear();
    std::vector<JournalStruct> one(1);
    std::vector<Event> changed;
    for (const auto& r : records) {
        if (ClassifyBadDate(&r.Year) != rdInvalid) {
            Event marker{};
            std::memcpy(&marker.Year, &r.Year, 6);
            marker.Group = BlankNsGroup;
            events.push_back(marker);
            continue;
        }
        one[0] = r;
        klr::PreDecodeNotStaff(one, changed, flag);
        events.insert(events.end(), changed.begin(), changed.end());
    }
}

}  // namespace devcommon::klrone
