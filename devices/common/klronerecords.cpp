/*
 * Holds the one-heat-system scheme tables and turns raw archive records into the texts the grids
 * show. TOneArchiveDecode fills its period texts from an hour record or from a day record's
 * Period, and adds the Total texts for a day record. TOneNotStaffArchiveDecode lists the named
 * flags of the same four flag groups. Every decode builds the date text first and stops when that
 * fails, leaving the other texts as they were.
 */
#include "devices/common/klronerecords.h"

#include <cstdio>

#include "app/util/sysutil.h"

namespace devcommon::klrone {

const TOneScheme OneSchemes[OneSchemeCount] = {
    {"1.1", 0x19, 1, 1}, {"1.2", 0x1A, 2, 1}, {"1.3", 0x7B, 1, 1}, {"1.4", 0x7B, 2, 1},
    {"2.1", 0x3B, 3, 2}, {"2.2", 0x3B, 4, 2}, {"2.3", 0x3B, 5, 2}, {"3.1", 0x09, 6, 3},
    {"3.2", 0x1B, 7, 3}, {"4.1", 0x09, 0, 4}, {"4.2", 0x1B, 0, 4},
};

const uint16_t OneFormulaMasks[OneFormulaCount] = {0x0000, 0x0400, 0x0400, 0x0700,
                                                   0x0700, 0x0700, 0x0100, 0x0300};

// Combines the scheme's Channels bits, its formula's mask and the value 4 when v3 is set. For
// example, Channels 0x19 with formula mask 0x0400 and v3 gives 0x041D. A scheme outside the table
// gives 0. Formula indexes OneFormulaMasks unchecked, so each table entry must hold a value below
// OneFormulaCount.
uint16_t OneSchemeMask(int scheme, bool v3)
{
    if (scheme < 0 || scheme >= OneSchemeCount) return 0;
    const TOneScheme& s = OneSchemes[scheme];
    return uint16_t(s.Channels | OneFormulaMasks[s.Formula] | (v3 ? 4 : 0));
}

std::string OneSchemeName(uint8_t sheme)
{
    // Only the low six bits select the scheme, so 0x41 names the same scheme as 0x01, "1.2". A
    // selector past the table gives no name.
    const int n = sheme & 0x3F;
    return n < OneSchemeCount ? OneSchemes[n].Name : "";
}

namespace {

// A raw value in hundredths, shown with two decimals: -1234 gives "-12.34".
std::string Hundredths(int16_t v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v * 0.01);
    return text;
}

// A raw value in thousandths: 1500 gives "1.500".
std::string Thousandths(uint16_t v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v * 0.001);
    return text;
}

// Zero-padded to nine characters including the point, so 12.5 gives "00012.500". Larger values
// take more characters.
std::string Amount(float v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%09.3f", double(v));
    return text;
}

// The record's date, or the text of a page that has none; hour records show
// the hour that ends, counted from 1. false for a missed or erased page.
bool RecordDateText(const uint8_t* bytes, bool withHour, TDateTime& value, std::string& text)
{
    const TRecordDateState state = RecordDate(bytes, value);
    // Any state but rdValid shows that state's text instead of a date. Whether the caller goes on
    // decoding depends on RecordIsReadable, not on the date being valid.
    if (state != rdValid) {
        text = RecordDateStateText(state);
        return RecordIsReadable(state);
    }
    text = FormatRecordDate(bytes);
    if (withHour) {
        char hour[16];
        // bytes[3] is the record's hour. The shown hour is the one that ends, so hour 23 appears
        // as "  24 ч".
        std::snprintf(hour, sizeof hour, "  %02d ч", bytes[3] + 1);
        text += hour;
    }
    return true;
}

}  // namespace

// ---- archive records ---------------------------------------------------------

template <class Period>
void TOneArchiveDecode::DecodePeriod(const Period& r)
{
    // Period is either an hour record or a day record's Period, so both must carry these field
    // names. Each flag text takes its group's bit count from MaskBits.
    const auto& bits = Tables->MaskBits;
    Ton = MinutesToClock(r.Ton);
    Toff = MinutesToClock(r.Toff);
    tcw = Hundredths(r.tcw);
    Pcw = Thousandths(r.Pcw);
    SysNS = BitsToText(r.SysNS, bits[klr::fgHardware], '0');
    ExtrEvnt = BitsToText(r.ExtrEvnt, bits[klr::fgExternal], '0');
    Q = Amount(r.Q), G1 = Amount(r.G1), G2 = Amount(r.G2);
    V1 = Amount(r.V1), V2 = Amount(r.V2), V3 = Amount(r.V3);
    t1 = Hundredths(r.t1), t2 = Hundredths(r.t2), t1mw = Hundredths(r.t1mw), t2mw = Hundredths(r.t2mw);
    P1 = Thousandths(r.P1), P2 = Thousandths(r.P2);
    Sheme = OneSchemeName(r.Sheme);
    CHNS = BitsToText(r.CHNS, bits[klr::fgChanel], '0');
    TCNS = BitsToText(r.TCNS, bits[klr::fgConture], '0');
    EV1 = MinutesToClock(r.EV1), EV2 = MinutesToClock(r.EV2), EV3 = MinutesToClock(r.EV3);
    TCwork = MinutesToClock(r.TCwork), TworkV3 = MinutesToClock(r.TworkV3);
}

bool TOneArchiveDecode::DecodeHourRecord(const HourArchiveStruct& r)
{
    // DateText is written even when false is returned, and the hour grid shows it in column 0. The
    // other texts keep the previous record's values.
    if (!RecordDateText(&r.Year, true, DateTime, DateText)) return false;
    DecodePeriod(r);
    return true;
}

bool TOneArchiveDecode::DecodeDayRecord(const DayArchiveStruct& r)
{
    if (!RecordDateText(&r.Period.Year, false, DateTime, DateText)) return false;
    DecodePeriod(r.Period);
    const DayArchiveTotal& t = r.Total;
    // Totals use MinutesToText, not the MinutesToClock form used for the period times.
    TotalTon = MinutesToText(t.Ton), TotalToff = MinutesToText(t.Toff);
    TotalQ = Amount(t.Q), TotalG1 = Amount(t.G1), TotalG2 = Amount(t.G2);
    TotalV1 = Amount(t.V1), TotalV2 = Amount(t.V2), TotalV3 = Amount(t.V3);
    TotalEV1 = MinutesToText(t.EV1), TotalEV2 = MinutesToText(t.EV2), TotalEV3 = MinutesToText(t.EV3);
    TotalTCwork = MinutesToText(t.TCwork), TotalTworkV3 = MinutesToText(t.TworkV3);
    return true;
}

// Pointers into this decoder: they are valid while it lives and always read its latest decode. The
// order is fixed by this list: the date, then the period texts, then the Total texts.
std::array<const std::string*, TOneArchiveDecode::TextCount> TOneArchiveDecode::Texts() const
{
    return {&DateText, &Ton,      &Toff,     &tcw,      &Pcw,     &SysNS,       &ExtrEvnt,     &Q,
            &G1,       &G2,       &V1,       &V2,       &V3,      &t1,          &t2,           &t1mw,
            &t2mw,     &P1,       &P2,       &Sheme,    &CHNS,    &TCNS,        &EV1,          &EV2,
            &EV3,      &TCwork,   &TworkV3,  &TotalTon, &TotalToff, &TotalQ,    &TotalG1,      &TotalG2,
            &TotalV1,  &TotalV2,  &TotalV3,  &TotalEV1, &TotalEV2, &TotalEV3,   &TotalTCwork,  &TotalTworkV3};
}

template <class Period>
bool TOneNotStaffArchiveDecode::Decode(const Period& r, bool withHour)
{
    if (!RecordDateText(&r.Year, withHour, DateTime, DateText)) return false;
    // Each group's names are taken from Vocabulary, starting at that group's First entry in
    // FlagNames.
    const auto list = [this](uint32_t mask, klr::TFlagGroupIndex group) {
        return MaskToList(mask, Tables->Vocabulary + Tables->FlagNames[group].First, Tables->MaskBits[group], 2,
                          true, 0);
    };
    SysNSText = list(r.SysNS, klr::fgHardware);
    ExtrEvntText = list(r.ExtrEvnt, klr::fgExternal);
    CHNSText = list(r.CHNS, klr::fgChanel);
    TCNSText = list(r.TCNS, klr::fgConture);
    return true;
}

bool TOneNotStaffArchiveDecode::DecodeHourRecord(const HourArchiveStruct& r) { return Decode(r, true); }

bool TOneNotStaffArchiveDecode::DecodeDayRecord(const DayArchiveStruct& r) { return Decode(r.Period, false); }

}  // namespace devcommon::klrone
