/*
 * Turns the raw archive records and NS event records of a two-system device into display strings.
 * ShemeTable maps each scheme number to a mask and two formula indexes, which SchemeFlags,
 * CalcSchemeDeltaM and ShemeName read. ArchiveDecodeStruct decodes the record date first and stops
 * if the page is unreadable. It then fills the text of one part per call (the general block or one
 * heat system's Ts entry), so the caller picks the part and text from earlier calls may remain.
 * The NotStaff types use NsGroups to turn NS bit masks and single NS events into named lists and
 * tagged lines.
 */
#include "devices/family-twosystem/klrtworecords.h"

#include <cstdio>

#include "util/sysutil.h"
#include "devices/kit/exchange/recorddate.h"

namespace devcommon::klrtwo {

// Each row gives a group's tag, its name list and how many bits it names. List and
// NotStaffDecodedStruct::Decode index this table by group number. Both systems share the channel
// and Ts name lists and differ only in tag.
const TNsGroupNames NsGroups[NsGroupCount] = {
    {"[Апп.НС]", HardwareNsNames.Items, 15},   {"[Общ.НС]", GeneralNsNames.Items, 15},
    {"[Доп.НС]", AddNsNames.Items, 15},        {"[ТС1.Кан.НС]", ChanelNsNames.Items, 30},
    {"[ТС2.Кан.НС]", ChanelNsNames.Items, 30}, {"[ТС1.НС_ТС]", TsNsNames.Items, 16},
    {"[ТС2.НС_ТС]", TsNsNames.Items, 16},
};

// Rows are indexed by scheme number. The first value is a bit mask, whose bits 8–9 choose the
// delta formula in CalcSchemeDeltaM. The second and third values index the heat and water tables
// in SchemeFlags.
const TTwoScheme ShemeTable[SchemeCount] = {
    {0x0000, 0, 0, 0},  {0x051B, 3, 0, 1},  {0x051B, 4, 0, 1},  {0x053F, 3, 1, 1},  {0x053F, 4, 1, 1},
    {0x053B, 3, 2, 2},  {0x053B, 4, 2, 2},  {0x063F, 5, 1, 2},  {0x063F, 6, 1, 2},  {0x027E, 5, 1, 2},
    {0x027E, 6, 1, 2},  {0x079F, 3, 0, 3},  {0x079F, 4, 0, 3},  {0x073F, 3, 0, 3},  {0x073F, 4, 0, 3},
    {0x069F, 5, 3, 3},  {0x069F, 7, 3, 3},  {0x0A3F, 5, 1, 3},  {0x0A3F, 7, 1, 3},  {0x081B, 1, 0, 4},
    {0x091B, 3, 0, 4},  {0x081B, 2, 0, 4},  {0x091B, 4, 0, 4},  {0x083F, 1, 1, 4},  {0x093F, 3, 1, 4},
    {0x083F, 2, 1, 4},  {0x093F, 4, 1, 4},  {0x0019, 1, 0, 4},  {0x003D, 1, 1, 4},  {0x001A, 2, 0, 4},
    {0x003E, 2, 1, 4},  {0x0009, 8, 0, 5},  {0x002D, 8, 1, 5},  {0x0012, 9, 0, 5},  {0x0036, 9, 1, 5},
    {0x003F, 10, 0, 5}, {0x003F, 10, 1, 5}, {0x0001, 0, 0, 6},  {0x0003, 0, 0, 6},  {0x0007, 0, 0, 6},
    {0x0103, 0, 0, 6},  {0x043F, 11, 0, 7}, {0x043F, 5, 0, 7},  {0x043F, 6, 0, 7},  {0x043F, 12, 0, 7},
    {0x043F, 13, 0, 7}, {0x043F, 14, 0, 7}, {0x0009, 0, 0, 0},  {0x001B, 0, 0, 0},  {0x003F, 0, 0, 0},
    {0x1011B, 0, 0, 0},
};

std::string ShemeName(unsigned scheme)
{
    // An out-of-range scheme gives an empty name rather than reading past SchemeNames.
    return scheme < unsigned(SchemeCount) ? SchemeNames.Items[scheme] : "";
}

uint32_t SchemeFlags(unsigned scheme)
{
    constexpr uint32_t b16 = 1u << 16, b17 = 1u << 17, b18 = 1u << 18, b19 = 1u << 19, b20 = 1u << 20;
    // Indexed by the row's second value, which runs 0–14 in ShemeTable, so every row stays inside
    // the table.
    static const uint32_t heat[15] = {
        0, b16, b16, b16 | b19 | b20, b16 | b18 | b20, b16 | b19 | b20, b16 | b18 | b20, b16 | b19 | b20,
        b17, b16 | b17, b17 | b19 | b20, b16 | b19 | b20, b16 | b19, b16 | b19, b16 | b18,
    };
    static const uint32_t water[4] = {0, 1u << 21, 1u << 21, 0};
    if (scheme >= unsigned(SchemeCount)) return 0;
    const TTwoScheme& s = ShemeTable[scheme];
    // Example: scheme 3 {0x053F, 3, 1, …} gives 0x053F | b16|b19|b20 | 1<<21 = 0x39053F.
    return s.Mask | heat[s.HeatFormula] | water[s.WaterFormula];
}

float CalcSchemeDeltaM(unsigned scheme, float a1, float a2, float a3, float b1, float b2, float b3)
{
    if (scheme >= unsigned(SchemeCount)) return 0;
    using L = long double;
    // Example: mask 0x051B gives (0x05 & 3) = 1, which is the first-minus-second formula. Mask
    // 0x043F gives 0, so the difference is 0.
    switch (ShemeTable[scheme].Mask >> 8 & 3) {
    case 1: return float((L(a1) - a2) - (L(b1) - b2));
    case 2: return float(L(a3) - b3);
    case 3: return float((L(a1) - a2 + a3) - (L(b1) - b2 + b3));
    default: return 0;
    }
}

namespace {

std::string Format(const char* format, double value)
{
    char text[64];
    // snprintf truncates at 63 characters, so an oversized value cannot overrun the buffer.
    std::snprintf(text, sizeof text, format, value);
    return text;
}
// Zero-padded to nine characters with three decimals, e.g. 12.5 becomes "00012.500".
std::string Amount(float v) { return Format("%09.3f", v); }
// Example: a stored 2345 prints as "23.45", and -150 prints as "-1.50".
std::string Hundredths(int16_t v) { return Format("%.2f", v * 0.01); }
// Example: a stored 12345 prints as "1.2345".
std::string TenThousandths(uint16_t v) { return Format("%.4f", v * 0.0001); }

// The record's date: "dd/mm/yy" and the kind's suffix (an hour record the
// hour that ends, counted from 1; a month record its hour byte), or the text
// of a date that does not convert. false for a missed or erased page.
bool RecordDateText(const uint8_t* bytes, int kind, TDateTime& date, std::string& text)
{
    const TRecordDateState state = RecordDate(bytes, date);
    if (state != rdValid) {
        text = RecordDateStateText(state);
        // States that are not valid but still readable return true, so the fields are decoded
        // under the state's text.
        return RecordIsReadable(state);
    }
    text = FormatRecordDate(bytes);
    char suffix[16] = "";
    // Example: hour byte 13 gives the suffix "  14 ч".
    if (kind == tkHour)
        std::snprintf(suffix, sizeof suffix, "  %02d ч", bytes[3] + 1);
    else if (kind == tkMonth)
        std::snprintf(suffix, sizeof suffix, " (%u)", unsigned(bytes[3]));
    text += suffix;
    return true;
}

std::string List(uint32_t mask, TNsGroup group)
{
    // The group's own count bounds the mask bits that get a name.
    return MaskToList(mask, NsGroups[group].Names, NsGroups[group].Count, 2, true, 0);
}

// Parts from GeneralPart through 1 are valid; every value other than GeneralPart is used as an
// index into the record's Ts array.
bool IsPart(int part) { return part >= GeneralPart && part <= 1; }

}  // namespace

// ---- archive records ---------------------------------------------------------------

// What a heat-system part of either record has alike: the amounts, their
// difference by the scheme, the times and the scheme.
template <class Part>
void ArchiveDecodeStruct::DecodeTsCommon(const Part& p)
{
    Qo = Amount(p.Qo), Qgvs = Amount(p.Qgvs);
    M1 = Amount(p.M1), M2 = Amount(p.M2), M3 = Amount(p.M3);
    MR1 = Amount(p.MR1), MR2 = Amount(p.MR2), MR3 = Amount(p.MR3), dM = Amount(p.dM);
    V1 = Amount(p.V1), V2 = Amount(p.V2), V3 = Amount(p.V3);
    VR1 = Amount(p.VR1), VR2 = Amount(p.VR2), VR3 = Amount(p.VR3);
    // dM is taken as stored, but dV is worked out here from the volumes by the scheme's formula.
    // An unknown scheme makes it 0.
    dV = Amount(CalcSchemeDeltaM(p.Sheme, p.V1, p.V2, p.V3, p.VR1, p.VR2, p.VR3));
    Twork = MinutesToClock(p.Twork), Tstop = MinutesToClock(p.Tstop);
    Tns1 = MinutesToClock(p.Tns1), Tns2 = MinutesToClock(p.Tns2), Tns3 = MinutesToClock(p.Tns3);
    Tns4 = MinutesToClock(p.Tns4), Tns5 = MinutesToClock(p.Tns5), Tns6 = MinutesToClock(p.Tns6);
    Sheme = ShemeName(p.Sheme);
}

void ArchiveDecodeStruct::ClearGeneral()
{
    for (std::string* t : {&Qgen, &tcw, &Pcw, &tair, &Ton, &Toff, &SysNS, &GenNS, &Vadd1, &Vadd2, &Vadd3, &Tadd1,
                           &Tadd2, &Tadd3, &AddNS})
        t->clear();
}

void ArchiveDecodeStruct::ClearTs()
{
    for (std::string* t : {&Qo, &Qgvs, &M1, &M2, &M3, &MR1, &MR2, &MR3, &dM, &V1, &V2, &V3, &VR1, &VR2, &VR3, &dV,
                           &t1, &t2, &t3, &dt1, &dt2, &dt3, &P1, &P2, &P3, &Twork, &Tstop, &Tns1, &Tns2, &Tns3,
                           &Tns4, &Tns5, &Tns6, &CHNS, &TSNS, &Sheme})
        t->clear();
}

bool ArchiveDecodeStruct::DecodeArchiveRecord(const ArchiveStruct& record, int kind, int part)
{
    if (!RecordDateText(&record.General.Year, kind, Date, DateText)) return false;
    // An out-of-range part blanks every field but keeps the date and returns true.
    if (!IsPart(part)) {
        ClearGeneral();
        ClearTs();
        return true;
    }
    // Only the general fields are written here; Ts text from an earlier call remains as it was.
    if (part == GeneralPart) {
        const ArchiveGeneralPart& g = record.General;
        Qgen = Amount(g.Qgen);
        tcw = Hundredths(g.tcw), Pcw = TenThousandths(g.Pcw), tair = Hundredths(g.tair);
        Ton = MinutesToClock(g.Ton), Toff = MinutesToClock(g.Toff);
        SysNS = BitsToText(g.SysNS, 15, '0'), GenNS = BitsToText(g.GenNS, 15, '0');
        Vadd1 = Amount(g.Vadd1), Vadd2 = Amount(g.Vadd2), Vadd3 = Amount(g.Vadd3);
        Tadd1 = MinutesToClock(g.Tadd1), Tadd2 = MinutesToClock(g.Tadd2), Tadd3 = MinutesToClock(g.Tadd3);
        AddNS = BitsToText(g.AddNS, 15, '0');
        return true;
    }
    // The Ts fields are written over without clearing first, because every one of them is set by
    // this branch or by DecodeTsCommon.
    const ArchiveTsPart& p = record.Ts[part];
    DecodeTsCommon(p);
    t1 = Hundredths(p.t1), t2 = Hundredths(p.t2), t3 = Hundredths(p.t3);
    dt1 = Hundredths(p.dt1), dt2 = Hundredths(p.dt2), dt3 = Hundredths(p.dt3);
    P1 = TenThousandths(p.P1), P2 = TenThousandths(p.P2), P3 = TenThousandths(p.P3);
    CHNS = BitsToText(p.CHNS, 30, '0'), TSNS = BitsToText(p.TSNS, 16, '0');
    return true;
}

bool ArchiveDecodeStruct::DecodeTotalRecord(const ArchiveTotalStruct& record, int part)
{
    // Total records always take the day form of the date, with no hour or month suffix.
    if (!RecordDateText(&record.General.Year, tkDay, Date, DateText)) return false;
    if (!IsPart(part)) {
        ClearGeneral();
        ClearTs();
        return true;
    }
    if (part == GeneralPart) {
        const TotalGeneralPart& g = record.General;
        // The total's general block lacks temperatures, pressure and NS masks, so it clears first
        // to leave those fields empty instead of holding an older record's text.
        ClearGeneral();
        Qgen = Amount(g.Qgen);
        Ton = MinutesToClock(g.Ton), Toff = MinutesToClock(g.Toff);
        Vadd1 = Amount(g.Vadd1), Vadd2 = Amount(g.Vadd2), Vadd3 = Amount(g.Vadd3);
        Tadd1 = MinutesToClock(g.Tadd1), Tadd2 = MinutesToClock(g.Tadd2), Tadd3 = MinutesToClock(g.Tadd3);
        return true;
    }
    // The clear leaves the temperatures, pressures and NS text empty, since DecodeTsCommon does
    // not set them.
    ClearTs();
    DecodeTsCommon(record.Ts[part]);
    return true;
}

bool NotStaffArchiveDecodeStruct::DecodeArchiveRecord(const ArchiveStruct& record, int kind, int part)
{
    // The console names a month by month and year alone.
    const uint8_t* bytes = &record.General.Year;
    // A month record is decoded as a day record so that no month suffix is added. The text is then
    // replaced below.
    if (!RecordDateText(bytes, kind == tkMonth ? tkDay : kind, Date, DateText)) return false;
    if (kind == tkMonth && RecordDate(bytes, Date) == rdValid) {
        char text[16];
        // Example: year byte 24 and month byte 3 give "03/24".
        std::snprintf(text, sizeof text, "%02u/%02u", unsigned(bytes[1]), unsigned((bytes[0] + 2000) % 100));
        DateText = text;
    }
    // An unknown part sets nothing and still returns true, unlike the base decoder, which clears
    // its fields.
    if (part == GeneralPart) {
        SysNSText = List(record.General.SysNS, nsHardware);
        GenNSText = List(record.General.GenNS, nsGeneral);
        AddNSText = List(record.General.AddNS, nsAdditional);
    } else if (part == 0) {
        Ts1CHNSText = List(record.Ts[0].CHNS, nsTs1Chanel);
        Ts1TSNSText = List(record.Ts[0].TSNS, nsTs1);
    } else if (part == 1) {
        Ts2CHNSText = List(record.Ts[1].CHNS, nsTs2Chanel);
        Ts2TSNSText = List(record.Ts[1].TSNS, nsTs2);
    }
    return true;
}

// ---- NS events ---------------------------------------------------------------------

bool NotStaffDecodedStruct::Decode(const NotStaffPreDecodedStruct& event)
{
    EventText.clear();
    StateText.clear();
    // Both texts are cleared first, so a record that fails leaves no event text from an earlier
    // call.
    const TRecordDateState state = RecordDateTime(&event.Year, &event.Min, Date, Time);
    if (state == rdValid)
        DateTimeText = FormatRecordDate(&event.Year) + " " + FormatRecordTime(event.Hour, event.Min, event.Sec);
    else
        DateTimeText = RecordDateStateText(state);
    // Only unreadable states stop decoding. A readable but invalid date keeps its state text and
    // the event is still named.
    if (!RecordIsReadable(state)) {
        EventText = StateText = klr::UnreadableText;
        return false;
    }
    std::string tag, name;
    // An unknown group leaves both tag and name empty, so EventText is a single space.
    if (event.Group < NsGroupCount) {
        const TNsGroupNames& g = NsGroups[event.Group];
        tag = g.Tag;
        // The low seven bits pick the name. Example: Bit 0x85 names bit 5, and a bit at or above
        // the group's count gets no name.
        const int bit = event.Bit & 0x7F;
        if (bit < g.Count) name = std::string(g.Names[bit]) + " ";
    }
    EventText = tag + " " + name;
    // Bit 7 chooses between the set and removed state texts.
    StateText = event.Bit & 0x80 ? "Установлен(а)" : "Снят(а)";
    return true;
}

}  // namespace devcommon::klrtwo
