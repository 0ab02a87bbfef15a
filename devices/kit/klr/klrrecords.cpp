/*
 * Turns the packed archive and journal records of the family's heat computers into display texts,
 * using a model's TRecordTables for names, flag lists and journal parameter rows. Each decode
 * starts with DateStep or DateTimeStep, and a date that RecordIsReadable rejects makes the decoder
 * return false before any value text is written (the journal and NS decoders put UnreadableText in
 * theirs instead). TArchiveDecode formats every value of an hour or day record through
 * DecodePeriod. The flag-list, journal and NS decoders write through slot structs of references,
 * so a model can decode into its own fields. Helpers at the end find archive records by date and
 * build the date cells of day and month grid rows.
 */
#include "devices/kit/klr/klrrecords.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "util/sysutil.h"
#include "devices/kit/exchange/recorddate.h"

namespace devcommon::klr {

// Set into the Param, OldValue and NewValue of a journal record, or the Flag and State of an NS
// event, whose date is unreadable.
const char* const UnreadableText = "xxxx";

namespace {

// vsnprintf truncates longer output and still terminates it, so a result never exceeds 127
// characters.
std::string Format(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Hundredths(-1234) gives "-12.34" and Thousandths(1500) gives "1.500". Amount pads to nine
// characters with leading zeros, so 12.5f gives "00012.500".
std::string Hundredths(int16_t v) { return Format("%.2f", v * 0.01); }
std::string Thousandths(uint16_t v) { return Format("%.3f", v * 0.001); }
std::string Amount(float v) { return Format("%09.3f", double(v)); }

// Reads the bits of a 32-bit word as a float via memcpy. The type-10 journal record stores its
// fraction this way in NewVal.
float AsFloat(uint32_t v)
{
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

}  // namespace

// Only rdValid gets the formatted date. For hour records the hour byte is shown plus one, so hour
// byte 0 shows "  01 ч". Any other state gets the state's own text, and the caller passes the
// state to RecordIsReadable.
TRecordDateState DateStep(const uint8_t* bytes, TDateTime& value, std::string& text, bool withHour)
{
    const TRecordDateState state = RecordDate(bytes, value);
    if (state == rdValid) {
        text = FormatRecordDate(bytes);
        if (withHour) text += Format("  %02d ч", bytes[3] + 1);
    } else {
        text = RecordDateStateText(state);
    }
    return state;
}

// bytes[0..3] go to RecordDateTime as the date part and bytes + 4 as the time part. The text joins
// the date with a time built from bytes 3, 4 and 5 (hour, minute, second).
TRecordDateState DateTimeStep(const uint8_t* bytes, TDateTime& date, TDateTime& time, std::string& text)
{
    const TRecordDateState state = RecordDateTime(bytes, bytes + 4, date, time);
    text = state == rdValid ? FormatRecordDate(bytes) + " " + FormatRecordTime(bytes[3], bytes[4], bytes[5])
                            : RecordDateStateText(state);
    return state;
}

// Bit 7 of the scheme byte is dropped. Heat system 1 uses the Sheme1 run and any other value uses
// Sheme2. Example: 0x83 with the run {First 10, Count 5} gives vocabulary entry 13, while 0x85
// gives "" because 5 is not below Count.
std::string ShemeName(const TRecordTables& tables, int heatSystem, uint8_t sheme)
{
    const TEntryRun& run = heatSystem == 1 ? tables.Sheme1 : tables.Sheme2;
    const int n = sheme & 0x7F;
    return n < run.Count ? tables.Vocabulary[run.First + n] : "";
}

// ---- archive records ---------------------------------------------------------

template <class Period>
void TArchiveDecode::DecodePeriod(const Period& r)
{
    // Shared by hour and day records, whose period layouts differ in width: Ton, Toff, EV and work
    // times are bytes in hour records and 16-bit words in day records. Each mask shows as many bit
    // symbols as its flag group's Count.
    const auto& flags = Tables->FlagNames;
    Ton = MinutesToClock(r.Ton);
    Toff = MinutesToClock(r.Toff);
    tcw = Hundredths(r.tcw);
    Pcw = Thousandths(r.Pcw);
    SysNS = BitsToText(r.SysNS, flags[fgHardware].Count, '0');
    ExtrEvnt = BitsToText(r.ExtrEvnt, flags[fgExternal].Count, '0');
    Q1 = Amount(r.Q1), Q2 = Amount(r.Q2);
    G1 = Amount(r.G1), G2 = Amount(r.G2), G3 = Amount(r.G3), G4 = Amount(r.G4);
    V1 = Amount(r.V1), V2 = Amount(r.V2), V3 = Amount(r.V3), V4 = Amount(r.V4), V5 = Amount(r.V5);
    t1 = Hundredths(r.t1), t2 = Hundredths(r.t2), t3 = Hundredths(r.t3), t4 = Hundredths(r.t4);
    t1mw = Hundredths(r.t1mw), t2mw = Hundredths(r.t2mw), t3mw = Hundredths(r.t3mw), t4mw = Hundredths(r.t4mw);
    P1 = Thousandths(r.P1), P2 = Thousandths(r.P2), P3 = Thousandths(r.P3), P4 = Thousandths(r.P4);
    Sheme1 = ShemeName(*Tables, 1, r.Sheme1);
    Sheme2 = ShemeName(*Tables, 2, r.Sheme2);
    CHNS = BitsToText(r.CHNS, flags[fgChanel].Count, '0');
    TCNS = BitsToText(r.TCNS, flags[fgConture].Count, '0');
    EV1 = MinutesToClock(r.EV1), EV2 = MinutesToClock(r.EV2);
    EV3 = MinutesToClock(r.EV3), EV4 = MinutesToClock(r.EV4);
    T1work = MinutesToClock(r.T1work), T2work = MinutesToClock(r.T2work);
    TworkV5 = MinutesToClock(r.TworkV5);
}

bool TArchiveDecode::DecodeHourRecord(const HourArchiveStruct& r)
{
    // Hour records pass withHour true. On a rejected date only DateTime and DateText change, and
    // every value text still holds the previous record's.
    if (!RecordIsReadable(DateStep(&r.Year, DateTime, DateText, true))) return false;
    DecodePeriod(r);
    return true;
}

bool TArchiveDecode::DecodeDayRecord(const DayArchiveStruct& r)
{
    // Used for both day and month records, with no hour suffix on the date. Totals are 32-bit and
    // go through MinutesToText, while period times use MinutesToClock.
    if (!RecordIsReadable(DateStep(&r.Period.Year, DateTime, DateText, false))) return false;
    DecodePeriod(r.Period);
    const DayArchiveTotal& t = r.Total;
    TotalTon = MinutesToText(t.Ton);
    TotalToff = MinutesToText(t.Toff);
    TotalQ1 = Amount(t.Q1), TotalQ2 = Amount(t.Q2);
    TotalG1 = Amount(t.G1), TotalG2 = Amount(t.G2), TotalG3 = Amount(t.G3), TotalG4 = Amount(t.G4);
    TotalV1 = Amount(t.V1), TotalV2 = Amount(t.V2), TotalV3 = Amount(t.V3);
    TotalV4 = Amount(t.V4), TotalV5 = Amount(t.V5);
    TotalEV1 = MinutesToText(t.EV1), TotalEV2 = MinutesToText(t.EV2);
    TotalEV3 = MinutesToText(t.EV3), TotalEV4 = MinutesToText(t.EV4);
    TotalT1work = MinutesToText(t.T1work), TotalT2work = MinutesToText(t.T2work);
    TotalTworkV5 = MinutesToText(t.TworkV5);
    return true;
}

// 61 pointers, TextCount. A member added to the class needs both this list and TextCount updated;
// any entry left unfilled stays a null pointer.
std::array<const std::string*, TArchiveDecode::TextCount> TArchiveDecode::Texts() const
{
    return {&DateText, &Ton,     &Toff,    &tcw,     &Pcw,     &SysNS,   &ExtrEvnt, &Q1,      &Q2,
            &G1,       &G2,      &G3,      &G4,      &V1,      &V2,      &V3,       &V4,      &V5,
            &t1,       &t2,      &t3,      &t4,      &t1mw,    &t2mw,    &t3mw,     &t4mw,    &P1,
            &P2,       &P3,      &P4,      &Sheme1,  &Sheme2,  &CHNS,    &TCNS,     &EV1,     &EV2,
            &EV3,      &EV4,     &T1work,  &T2work,  &TworkV5, &TotalTon, &TotalToff, &TotalQ1, &TotalQ2,
            &TotalG1,  &TotalG2, &TotalG3, &TotalG4, &TotalV1, &TotalV2, &TotalV3,  &TotalV4, &TotalV5,
            &TotalEV1, &TotalEV2, &TotalEV3, &TotalEV4, &TotalT1work, &TotalT2work, &TotalTworkV5};
}

namespace {
template <class Period>
void DecodeLists(const TRecordTables& tables, const Period& r, const TNotStaffListSlots& to)
{
    // Resolves a group's name run, starting at Vocabulary + First, so all four masks go through
    // MaskToList with the same remaining arguments.
    const auto list = [&tables](uint32_t mask, TFlagGroupIndex group) {
        const TEntryRun& names = tables.FlagNames[group];
        return MaskToList(mask, tables.Vocabulary + names.First, names.Count, 2, true, 0);
    };
    to.SysNS = list(r.SysNS, fgHardware);
    to.ExtrEvnt = list(r.ExtrEvnt, fgExternal);
    to.CHNS = list(r.CHNS, fgChanel);
    to.TCNS = list(r.TCNS, fgConture);
}
}  // namespace

// Writes only the date and the four mask lists. On an unreadable date the list texts keep the
// previous record's.
bool DecodeNotStaffLists(const TRecordTables& tables, const HourArchiveStruct& r, const TNotStaffListSlots& to)
{
    if (!RecordIsReadable(DateStep(&r.Year, to.DateTime, to.DateText, true))) return false;
    DecodeLists(tables, r, to);
    return true;
}

bool DecodeNotStaffLists(const TRecordTables& tables, const DayArchiveStruct& r, const TNotStaffListSlots& to)
{
    if (!RecordIsReadable(DateStep(&r.Period.Year, to.DateTime, to.DateText, false))) return false;
    DecodeLists(tables, r.Period, to);
    return true;
}

// Slots() binds the references to this object's own fields, so the free function writes straight
// into them.
bool TNotStaffArchiveDecode::DecodeHourRecord(const HourArchiveStruct& r)
{
    return DecodeNotStaffLists(*Tables, r, Slots());
}

bool TNotStaffArchiveDecode::DecodeDayRecord(const DayArchiveStruct& r)
{
    return DecodeNotStaffLists(*Tables, r, Slots());
}

// ---- journals ------------------------------------------------------------------

namespace {

// Reworks one value text that JournalValueText already made, reading the low byte, the low word or
// the whole dword as the rule says. vrEntry leaves the text unchanged when the byte is past the
// run, for example byte 7 with Values.Count 5. vrTemp sign-extends the low word, so 0xFF38 is -200
// and shows "-2.00 (°C)".
void ApplyRule(const TRecordTables& tables, const TParamRow& row, uint32_t v, bool old, std::string& text)
{
    switch (row.Rule) {
    case vrNone: break;
    case vrAppend: text += row.Text; break;
    case vrEntry:
        if ((v & 0xFF) < unsigned(row.Values.Count)) text = tables.Vocabulary[row.Values.First + int(v & 0xFF)];
        break;
    case vrTemp: text = Format("%.2f (°C)", int16_t(v & 0xFFFF) * 0.01); break;
    case vrPress: text = Format("%.3f (кгс/см2)", (v & 0xFFFF) * 0.001); break;
    case vrBits8: text = BitsToText(v & 0xFF, row.Bits, row.Symbol); break;
    case vrBits16: text = BitsToText(v & 0xFFFF, row.Bits, row.Symbol); break;
    case vrBits32: text = BitsToText(v, row.Bits, row.Symbol); break;
    // Only the old value is converted; the new value always gets the fixed zero text whatever v
    // holds.
    case vrMinutes: text = old ? MinutesToText(v) : "0-сут. 00:00"; break;
    // The second byte comes first: v = 0x0C1F shows "12/31".
    case vrDayMonth: text = Format("%02d/%02d", int((v >> 8) & 0xFF), int(v & 0xFF)); break;
    }
}

}  // namespace

bool DecodeJournal(const TRecordTables& tables, const JournalStruct& r, const TJournalSlots& to)
{
    // Cleared first so that a rejected record never shows the previous record's texts. The date
    // slots are left to DateTimeStep.
    to.Param.clear(), to.OldValue.clear(), to.NewValue.clear();
    if (!RecordIsReadable(DateTimeStep(&r.Year, to.Date, to.Time, to.DateTimeText))) {
        to.Param = to.OldValue = to.NewValue = UnreadableText;
        return false;
    }
    // Types 9 and 10 build one value from both words and put it in OldValue. Every other type
    // formats each word on its own.
    const unsigned type = r.Type;
    if (type == 9) {
        // A clock change: the old date and hour in OldVal, minute and second in NewVal.
        uint8_t bytes[8];
        // The two words are copied byte for byte into the eight-byte layout a record's date begins
        // with, so the date helpers read them as year..hour then minute, second.
        std::memcpy(bytes, &r.OldVal, 4);
        std::memcpy(bytes + 4, &r.NewVal, 4);
        // d and t only receive RecordDateTime's output; only the text is kept.
        TDateTime d = 0, t = 0;
        to.OldValue = RecordDateTime(bytes, bytes + 4, d, t) == rdValid
                          ? FormatRecordDate(bytes) + " " + FormatRecordTime(bytes[3], bytes[4], bytes[5])
                          : BadTimeText;
    } else if (type == 10) {
        // A counter: integer part in OldVal, fraction in NewVal.
        to.OldValue = Format("%013.3f", double(r.OldVal) + double(AsFloat(r.NewVal)));
        // With OldVal 1234 and a fraction of 0.5, OldValue reads "000001234.500". NewValue shows
        // zero at the same thirteen-character width.
        to.NewValue = Format("%013.3f", 0.0);
    } else {
        to.OldValue = JournalValueText(type, r.OldVal);
        to.NewValue = JournalValueText(type, r.NewVal);
    }
    // Index is a 12-bit field, so codes run from 0 to 0xFFF.
    unsigned index = r.Index;
    std::string prefix;
    // With ContourFold, code 0x2A5 gets the prefix "[ТС2] " and is looked up as 0x1A5, so the four
    // contours share one row range. Codes below 0x100 or from 0x500 on keep their number and get
    // no prefix. Without ContourFold, any code from 256 on gets the plain prefix and is looked up
    // unchanged.
    if (tables.ContourFold) {
        // Codes 0x100 c + n (c = 1..4) are parameter 0x100 + n of contour c.
        if (index >= 0x100 && index < 0x500) {
            prefix = Format("[ТС%u] ", index >> 8);
            index = 0x100 | (index & 0xFF);
        }
    } else if (index >= 256) {
        prefix = "[ТС] ";
    }
    // The default when no row covers the code; the values then keep their JournalValueText texts.
    to.Param = "Неизвестный параметр";
    // Rows are searched in order and the first whose inclusive First..Last range holds the code
    // wins. k is the code's offset into that row's names or vocabulary run.
    for (const auto& row : tables.Params) {
        if (index < row.First || index > row.Last) continue;
        const size_t k = index - row.First;
        to.Param = row.Names.empty() ? tables.Vocabulary[row.NameEntry + int(k)] : row.Names[k];
        ApplyRule(tables, row, r.OldVal, true, to.OldValue);
        ApplyRule(tables, row, r.NewVal, false, to.NewValue);
        break;
    }
    // The prefix is added after the lookup, so both a found name and the unknown-parameter text
    // get it.
    to.Param = prefix + to.Param;
    return true;
}

bool TJournalDecode::Decode(const JournalStruct& r)
{
    // The braced list binds the TJournalSlots references to this object's fields in the slots'
    // member order.
    return DecodeJournal(*Tables, r, {Date, Time, DateTimeText, ParamText, OldValueText, NewValueText});
}

void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events)
{
    // Every record is kept, and the flag byte is written to the event's Bit.
    PreDecodeNotStaff(records, events, &NotStaffPreDecodedStruct::Bit);
}

bool DecodeNotStaff(const TRecordTables& tables, const uint8_t* dateTime, uint16_t group, uint8_t flag,
                    const TNotStaffSlots& to)
{
    // Cleared first so that a rejected event never shows the previous event's texts.
    to.Flag.clear(), to.State.clear();
    if (!RecordIsReadable(DateTimeStep(dateTime, to.Date, to.Time, to.DateTimeText))) {
        to.Flag = to.State = UnreadableText;
        return false;
    }
    // Indexed by group, in TFlagGroupIndex order. Groups 4 and above leave Flag empty.
    static const char* const suffixes[4] = {"(Аппаратные НС)", "(Флаги внеш.событий)", "(Канальные НС)", "(НС ТС)"};
    // Bit 7 is the new state and is masked off for the name. A bit past the group's names, for
    // example bit 40 in a group of 32 names, gives only the group suffix.
    const int bit = flag & 0x7F;
    if (group < 4) {
        const TEntryRun& names = tables.FlagNames[group];
        if (bit < names.Count) to.Flag = std::string(tables.Vocabulary[names.First + bit]) + " ";
        to.Flag += suffixes[group];
    }
    to.State = (flag & 0x80) ? "Установлен(а)" : "Снят(а)";
    return true;
}

bool TNotStaffDecode::Decode(const NotStaffPreDecodedStruct& e)
{
    // &e.Year starts the six bytes year..second that DateTimeStep reads.
    return DecodeNotStaff(*Tables, &e.Year, e.Group, e.Bit, {Date, Time, DateTimeText, FlagText, StateText});
}

inline namespace family {

// Key length follows the archive's resolution: 4 bytes for hours, 3 for days and 2 for months,
// compared from each record's first byte.
bool FindArchiveRecordByDate(const TArchiveRecords& records, int kind, const uint8_t key[4], unsigned& index)
{
    switch (kind) {
    case 0: return FindRecordByDate(records.Hour, key, 4, index);
    case 1: return FindRecordByDate(records.Day, key, 3, index);
    case 2: return FindRecordByDate(records.Month, key, 2, index);
    default: return false;
    }
}

namespace {
// Checks only that RecordDate accepts the bytes; the converted value is thrown away.
bool DateConverts(const uint8_t* bytes)
{
    TDateTime ignored = 0;
    return RecordDate(bytes, ignored) == rdValid;
}
}  // namespace

std::string DayRowDate(const DayArchiveStruct& r, const TArchiveDecode& decoded)
{
    // decoded must hold this same record, because its DateText is the fallback for a date that
    // does not convert.
    return DayRowDateText(&r.Period.Year, decoded.DateText);
}

std::string MonthRowDate(const DayArchiveStruct& r, const TArchiveDecode& decoded)
{
    return MonthRowDateText(&r.Period.Year, decoded.DateText);
}

std::string DayRowDateText(const uint8_t* b, const std::string& badText)
{
    // The hour byte is shown in parentheses as it is, with no +1 unlike DateStep: hour byte 5
    // gives "... (5)".
    return DateConverts(b) ? FormatRecordDate(b) + " (" + std::to_string(b[3]) + ")" : badText;
}

std::string MonthRowDateText(const uint8_t* b, const std::string& badText)
{
    // Month, year modulo 100, then byte 3 and byte 2. Bytes 107, 3, 1, 0 give "03/07 (0|1)". Even
    // the longest output, with every byte at 255, fits in 48 bytes.
    if (!DateConverts(b)) return badText;
    char text[48];
    std::snprintf(text, sizeof text, "%02u/%02u (%u|%u)", unsigned(b[1]), unsigned(b[0] % 100), unsigned(b[3]),
                  unsigned(b[2]));
    return text;
}

}  // namespace family

}  // namespace devcommon::klr
