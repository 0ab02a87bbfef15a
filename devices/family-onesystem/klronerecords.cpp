/*
 * Turns the packed hour and day archive records into display texts, maps scheme bytes to names and
 * configuration masks, and builds the operator-journal parameter table. Each archive decoder first
 * passes the record's leading date bytes to RecordDateText and decodes the values only when the
 * page is readable. DecodePeriod serves both hour records and day periods, since both carry the
 * same field names at different widths. Every decoder keeps a pointer to a model's
 * TOneRecordTables, which supplies the mask widths and the vocabulary, so the tables must outlive
 * it. OneJournalParams numbers its rows and moves parameters 34..68 on by one when the model has a
 * measuring period.
 */
#include "devices/family-onesystem/klronerecords.h"

#include <cstdio>

#include "util/sysutil.h"

namespace devcommon::klrone {

// Eleven schemes in the order of their numbers. Formula stays within 0..7 and indexes
// OneFormulaMasks; Group runs 1..4, the first figure of the name.
const TOneScheme OneSchemes[OneSchemeCount] = {
    {"1.1", 0x19, 1, 1}, {"1.2", 0x1A, 2, 1}, {"1.3", 0x7B, 1, 1}, {"1.4", 0x7B, 2, 1},
    {"2.1", 0x3B, 3, 2}, {"2.2", 0x3B, 4, 2}, {"2.3", 0x3B, 5, 2}, {"3.1", 0x09, 6, 3},
    {"3.2", 0x1B, 7, 3}, {"4.1", 0x09, 0, 4}, {"4.2", 0x1B, 0, 4},
};

// Indexed by TOneScheme::Formula; formula 0, used by schemes 4.1 and 4.2, adds no checks.
const uint16_t OneFormulaMasks[OneFormulaCount] = {0x0000, 0x0400, 0x0400, 0x0700,
                                                   0x0700, 0x0700, 0x0100, 0x0300};

// Example: scheme 0 ("1.1") with V3 on gives 0x19 | OneFormulaMasks[1] 0x0400 | 4 = 0x041D.
uint16_t OneSchemeMask(int scheme, bool v3)
{
    if (scheme < 0 || scheme >= OneSchemeCount) return 0;
    const TOneScheme& s = OneSchemes[scheme];
    return uint16_t(s.Channels | OneFormulaMasks[s.Formula] | (v3 ? 4 : 0));
}

std::string OneSchemeName(uint8_t sheme)
{
    // Only bits 0-5 hold the number: byte 0x45 gives 5, which is "2.2"; the numbers 11..63 give
    // the empty text.
    const int n = sheme & 0x3F;
    return n < OneSchemeCount ? OneSchemes[n].Name : "";
}

namespace {

// Example: -1234 gives "-12.34"; the int16 keeps results within -327.68..327.67.
std::string Hundredths(int16_t v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v * 0.01);
    return text;
}

// Example: 1500 gives "1.500"; the largest value is 65.535.
std::string Thousandths(uint16_t v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v * 0.001);
    return text;
}

// Zero-padded to at least nine characters, so 12.5 gives "00012.500"; longer values are not cut.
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
    if (state != rdValid) {
        text = RecordDateStateText(state);
        // Any state other than valid puts its own text where the date would go. A readable state
        // still returns true so the values are decoded; an unreadable one returns false, and the
        // caller decodes nothing more.
        return RecordIsReadable(state);
    }
    text = FormatRecordDate(bytes);
    if (withHour) {
        char hour[16];
        // bytes[3] is the Hour field, since Year, Month, Date, Hour open both record layouts; hour
        // 23 prints "  24 ч".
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
    // MaskBits holds the mask widths in the order hardware, external, channel, heat-system, and is
    // read through the fg constants.
    const auto& bits = Tables->MaskBits;
    // The time fields are one byte wide in the hour record and two bytes wide in the day period.
    // One template serves both because the field names match.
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

// &r.Year points at the four date bytes that open the record.
bool TOneArchiveDecode::DecodeHourRecord(const HourArchiveStruct& r)
{
    if (!RecordDateText(&r.Year, true, DateTime, DateText)) return false;
    DecodePeriod(r);
    return true;
}

// The totals go through MinutesToText, not the clock format of the period fields. The hour decoder
// never touches the Total texts, so a decoder reused for both kinds keeps the totals of the last
// day record.
bool TOneArchiveDecode::DecodeDayRecord(const DayArchiveStruct& r)
{
    if (!RecordDateText(&r.Period.Year, false, DateTime, DateText)) return false;
    DecodePeriod(r.Period);
    const DayArchiveTotal& t = r.Total;
    TotalTon = MinutesToText(t.Ton), TotalToff = MinutesToText(t.Toff);
    TotalQ = Amount(t.Q), TotalG1 = Amount(t.G1), TotalG2 = Amount(t.G2);
    TotalV1 = Amount(t.V1), TotalV2 = Amount(t.V2), TotalV3 = Amount(t.V3);
    TotalEV1 = MinutesToText(t.EV1), TotalEV2 = MinutesToText(t.EV2), TotalEV3 = MinutesToText(t.EV3);
    TotalTCwork = MinutesToText(t.TCwork), TotalTworkV3 = MinutesToText(t.TworkV3);
    return true;
}

// The pointers point into this decoder: they stay valid while it lives and always show what the
// last decode wrote. All 40 texts appear, in declaration order.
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
    // Names start at the group's run in the vocabulary, but the number of bits listed is the
    // archive mask width from MaskBits, which can be smaller than that run.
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

// A day record decodes only its period part; the totals carry no flags.
bool TOneNotStaffArchiveDecode::DecodeDayRecord(const DayArchiveStruct& r) { return Decode(r.Period, false); }

// ---- the operator journal ------------------------------------------------------

std::vector<TParamRow> OneJournalParams(const TOneParamRuns& runs)
{
    using V = std::vector<const char*>;
    using klr::vrAppend, klr::vrBits16, klr::vrBits32, klr::vrBits8, klr::vrDayMonth, klr::vrEntry, klr::vrMinutes,
        klr::vrNone, klr::vrPress, klr::vrTemp;
    // Two season entries, shared by parameter 3 and parameter n(65).
    const TEntryRun season{runs.Seasons, 2};
    // The channel reactions take seven entries; the NS of the V3 channel use a five-entry run.
    const TEntryRun reaction{runs.ChanelReactions, 7}, v3Reaction{runs.V3Reactions, 5};
    // The sensor and measuring parameters from 34 on follow the measuring
    // period where a model has one.
    const bool period = runs.MeasurePeriods >= 0;
    // Example: n(34) is 35 with a period and 34 without, so the last rows move from 67..68 to
    // 68..69.
    const auto n = [period](int number) { return uint16_t(number + (period ? 1 : 0)); };
    // Rows 1..33 keep their numbers either way.
    std::vector<TParamRow> rows = {
        {1, 2, V{"Текущее время", "Сброс архива"}, -1, vrNone},
        {3, 3, V{"Смена периода"}, -1, vrEntry, nullptr, season},
        {4, 4, V{"Перевод времени"}, -1, vrNone},
        {16, 18, V{"Вес импульса V1", "Вес импульса V2", "Вес импульса V3"}, -1, vrAppend, " м3/имп"},
        {19, 30,
         V{"g_дог1", "g_дог2", "g_дог3", "g_вп1", "g_вп2", "g_вп3", "g_нп1", "g_нп2", "g_нп3", "g_мин1", "g_мин2",
           "g_мин3"},
         -1, vrAppend, " м3/ч"},
        {31, 32, V{"Тест линии", "Контроль питания"}, -1, vrBits8, nullptr, {}, 3, '1'},
        {33, 33, V{"Инверсия входов"}, -1, vrBits8, nullptr, {}, 4, '1'},
    };
    // Added only when the model has a measuring period, so it sits between row 33 and the shifted
    // row 35.
    if (period) rows.push_back({34, 34, V{"Период измерения t,P"}, -1, vrEntry, nullptr, {runs.MeasurePeriods, 4}});
    const std::vector<TParamRow> measuring = {
        {n(34), n(35), V{"НСХ ТСП t1", "НСХ ТСП t2"}, -1, vrEntry, nullptr, {runs.SensorTypes, 4}},
        {n(36), n(41), V{"t_дог1", "t_дог2", "t_вп1", "t_вп2", "t_нп1", "t_нп2"}, -1, vrTemp},
        {n(42), n(43), V{"Pmax датчика P1", "Pmax датчика P2"}, -1, vrEntry, nullptr, {runs.PressureRanges, 9}},
        {n(44), n(45), V{"Ток датчика P1", "Ток датчика P2"}, -1, vrEntry, nullptr, {runs.CurrentRanges, 3}},
        {n(46), n(51), V{"P_дог1", "P_дог2", "P_вп1", "P_вп2", "P_нп1", "P_нп2"}, -1, vrPress},
        {n(52), n(57), V{"AP_1", "AP_2", "AT100", "BT100", "AT500", "BT500"}, -1, vrNone},
        {n(58), n(58), V{"Единица изм.тепл.энергии"}, -1, vrEntry, nullptr, {runs.Units, 2}},
        {n(59), n(59), V{"tхв летнее дог."}, -1, vrTemp},
        {n(60), n(60), V{"Pхв летнее дог."}, -1, vrPress},
        {n(61), n(61), V{"tхв зимнее дог."}, -1, vrTemp},
        {n(62), n(62), V{"Pхв зимнее дог."}, -1, vrPress},
        {n(63), n(64), V{"День формирования месячного архива", "Восстановление архива"}, -1, vrNone},
        {n(65), n(65), V{"Используемый период"}, -1, vrEntry, nullptr, season},
        {n(66), n(66), V{"Автоматический смена периода"}, -1, vrNone},
        {n(67), n(68), V{"Начало летнего периода", "Начало зимнего периода"}, -1, vrDayMonth},
    };
    // Appended after the period row, which keeps the row numbers ascending.
    rows.insert(rows.end(), measuring.begin(), measuring.end());
    const int chanelNs = runs.ChanelNs;
    // Numbers from 160 on are never shifted. The reaction rows take their names from offsets on
    // chanelNs: the NS at +2, +5, +8 and +11 belong to V3 and use the five-entry run, +12..+19
    // fill rows 275..282, and the nine heat-system reactions are named from ContureNs.
    const std::vector<TParamRow> system = {
        {160, 161, V{"Твкл", "Твыкл"}, -1, vrMinutes},
        {256, 256, V{"Схема"}, -1, vrEntry, nullptr, {runs.Schemes, OneSchemeCount}},
        {257, 258, V{"Дополнительный  канал V3", "W_дог"}, -1, vrNone},
        {259, 259, V{"dt_нп"}, -1, vrTemp},
        {260, 260, V{"Kпр"}, -1, vrNone},
        {261, 261, V{"Маска флагов внешних событий"}, -1, vrBits16, nullptr, {}, 6, '0'},
        {262, 262, V{"Дополнительные настройки ТС"}, -1, vrBits16, nullptr, {}, 13, '0'},
        // The reactions are named after the NS they answer; those of the
        // third channel (V3) have reactions of their own.
        {263, 264, V{}, chanelNs, vrEntry, nullptr, reaction},
        {265, 265, V{}, chanelNs + 2, vrEntry, nullptr, v3Reaction},
        {266, 267, V{}, chanelNs + 3, vrEntry, nullptr, reaction},
        {268, 268, V{}, chanelNs + 5, vrEntry, nullptr, v3Reaction},
        {269, 270, V{}, chanelNs + 6, vrEntry, nullptr, reaction},
        {271, 271, V{}, chanelNs + 8, vrEntry, nullptr, v3Reaction},
        {272, 273, V{}, chanelNs + 9, vrEntry, nullptr, reaction},
        {274, 274, V{}, chanelNs + 11, vrEntry, nullptr, v3Reaction},
        {275, 282, V{}, chanelNs + 12, vrEntry, nullptr, reaction},
        {283, 291, V{}, runs.ContureNs, vrEntry, nullptr, {runs.ContureReactions, 7}},
        {292, 292, V{"Канальные НС Соб.1"}, -1, vrBits32, nullptr, {}, 20, '0'},
        {293, 293, V{"НС ТС Соб.1"}, -1, vrBits16, nullptr, {}, 16, '0'},
        {294, 294, V{"Канальные НС Соб.2"}, -1, vrBits32, nullptr, {}, 20, '0'},
        {295, 295, V{"НС ТС Соб.2"}, -1, vrBits16, nullptr, {}, 16, '0'},
        {296, 296, V{"Канальные НС Соб.3"}, -1, vrBits32, nullptr, {}, 20, '0'},
        {297, 297, V{"НС ТС Соб.3"}, -1, vrBits16, nullptr, {}, 16, '0'},
        {416, 416, V{"Q"}, -1, vrNone},
        {417, 418, V{"G1", "G2"}, -1, vrAppend, " т"},
        {419, 421, V{"V1", "V2", "V3"}, -1, vrAppend, " м3"},
        {422, 426, V{"Тсоб.1", "Тсоб.2", "Тсоб.3", "Траб.ТС", "Траб.V3"}, -1, vrMinutes},
    };
    rows.insert(rows.end(), system.begin(), system.end());
    return rows;
}

}  // namespace devcommon::klrone
