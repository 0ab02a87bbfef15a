#include "devices/klr130/klr130core.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/util/sysutil.h"
#include "devices/common/recorddate.h"
#include "devices/klr130/klr130vocab.h"

namespace KLR_130_namespace {

using namespace devcommon;

// ---- register images -------------------------------------------------------

const TLayoutEntry InputImageLayout[12] = {
    {0, 8},  {1, 2}, {0, 5},  {1, 35}, {0, 10}, {1, 7},  // 30001..30111
    {0, 17}, {1, 15}, {0, 5}, {1, 4},  {0, 43}, {1, 8},  // 30112..30230
};

const TLayoutEntry HoldingImageLayout[32] = {
    {1, 1},  {0, 8},  {2, 16}, {0, 1},  {1, 30}, {0, 40}, {1, 4}, {0, 17},  // 40001..40152
    {0, 3},  {1, 2},  {0, 1},  {1, 1},  {0, 2},  {1, 1},  {0, 54}, {1, 8},  // 40153..40236
    {0, 5},  {2, 20}, {0, 4},  {1, 1},  {0, 7},  {1, 12}, {2, 34}, {1, 1},  // 40237..40334
    {0, 7},  {1, 1},  {0, 5},  {1, 2},  {0, 3},  {2, 16}, {0, 3},  {1, 2},  // 40335..40378
};

const TImageSpec InputImageSpec{InputImageFirst, InputImageWords, InputImageLayout, 12};
const TImageSpec HoldingImageSpec{HoldingImageFirst, HoldingImageWords, HoldingImageLayout, 32};

void ConvertInputImage(uint16_t* image) { ConvertImage(image, InputImageSpec); }
void ConvertHoldingImage(uint16_t* image) { ConvertImage(image, HoldingImageSpec); }
void ConvertInputWindow(uint16_t* image, size_t first, size_t count)
{
    ConvertWindow(image, InputImageSpec, first, count);
}
void ConvertHoldingWindow(uint16_t* image, size_t first, size_t count)
{
    ConvertWindow(image, HoldingImageSpec, first, count);
}
void HoldingSliceToWire(const uint16_t* image, size_t first, size_t count, uint8_t* out)
{
    SliceToWire(image, HoldingImageSpec, first, count, out);
}

// ---- helpers -----------------------------------------------------------------

namespace {

const char* const Unreadable = "xxxx";

std::string Format(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string Hundredths(int16_t v) { return Format("%.2f", v * 0.01); }
std::string Thousandths(uint16_t v) { return Format("%.3f", v * 0.001); }
std::string Amount(float v) { return Format("%09.3f", double(v)); }

template <class Record>
TRecordDateState DateStep(const Record& r, TDateTime& value, std::string& text, bool withHour)
{
    const uint8_t* bytes = &r.Year;
    const TRecordDateState state = RecordDate(bytes, value);
    if (state == rdValid) {
        text = FormatRecordDate(bytes);
        if (withHour) text += Format("  %02d ч", r.Hour + 1);
    } else {
        text = RecordDateStateText(state);
    }
    return state;
}

// The fields that hour records and the period part of day records share.
template <class Period>
void DecodePeriod(ArchiveDecodeStruct& d, const Period& r)
{
    d.Ton = MinutesToClock(r.Ton);
    d.Toff = MinutesToClock(r.Toff);
    d.tcw = Hundredths(r.tcw);
    d.Pcw = Thousandths(r.Pcw);
    d.SysNS = BitsToText(r.SysNS, 13, '0');
    d.ExtrEvnt = BitsToText(r.ExtrEvnt, 8, '0');
    d.Q1 = Amount(r.Q1), d.Q2 = Amount(r.Q2);
    d.G1 = Amount(r.G1), d.G2 = Amount(r.G2), d.G3 = Amount(r.G3), d.G4 = Amount(r.G4);
    d.V1 = Amount(r.V1), d.V2 = Amount(r.V2), d.V3 = Amount(r.V3), d.V4 = Amount(r.V4), d.V5 = Amount(r.V5);
    d.t1 = Hundredths(r.t1), d.t2 = Hundredths(r.t2), d.t3 = Hundredths(r.t3), d.t4 = Hundredths(r.t4);
    d.t1mw = Hundredths(r.t1mw), d.t2mw = Hundredths(r.t2mw);
    d.t3mw = Hundredths(r.t3mw), d.t4mw = Hundredths(r.t4mw);
    d.P1 = Thousandths(r.P1), d.P2 = Thousandths(r.P2), d.P3 = Thousandths(r.P3), d.P4 = Thousandths(r.P4);
    d.Sheme1 = Sheme1Name(r.Sheme1);
    d.Sheme2 = Sheme2Name(r.Sheme2);
    d.CHNS = BitsToText(r.CHNS, 32, '0');
    d.TCNS = BitsToText(r.TCNS, 32, '0');
    d.EV1 = MinutesToClock(r.EV1), d.EV2 = MinutesToClock(r.EV2);
    d.EV3 = MinutesToClock(r.EV3), d.EV4 = MinutesToClock(r.EV4);
    d.T1work = MinutesToClock(r.T1work), d.T2work = MinutesToClock(r.T2work);
    d.TworkV5 = MinutesToClock(r.TworkV5);
}

std::string FlagList(uint32_t mask, int first, int count)
{
    return MaskToList(mask, Vocabulary + first, count, 2, true, 0);
}

template <class Period>
void DecodeFlagLists(NotStaffArchiveDecodeStruct& d, const Period& r)
{
    d.SysNSList = FlagList(r.SysNS, vocab::SystemNsFirst, vocab::SystemNsCount);
    d.ExtrEvntList = FlagList(r.ExtrEvnt, vocab::SystemFlagsFirst, vocab::SystemFlagsCount);
    d.CHNSList = FlagList(r.CHNS, vocab::ChanelNsFirst, vocab::ChanelNsCount);
    d.TCNSList = FlagList(r.TCNS, vocab::ContureNsFirst, vocab::ContureNsCount);
}

}  // namespace

std::string Sheme1Name(uint8_t sheme)
{
    const int n = sheme & 0x7F;
    return n < vocab::Sheme1Count ? Vocabulary[vocab::Sheme1First + n] : "";
}

std::string Sheme2Name(uint8_t sheme)
{
    const int n = sheme & 0x7F;
    return n < vocab::Sheme2Count ? Vocabulary[vocab::Sheme2First + n] : "";
}

// ---- archive records ---------------------------------------------------------

bool ArchiveDecodeStruct::DecodeHourRecord(const HourArchiveStruct& r)
{
    if (!RecordIsReadable(DateStep(r, DateValue, DateText, true))) return false;
    DecodePeriod(*this, r);
    return true;
}

bool ArchiveDecodeStruct::DecodeDayRecord(const DayArchiveStruct& r)
{
    if (!RecordIsReadable(DateStep(r.Period, DateValue, DateText, false))) return false;
    DecodePeriod(*this, r.Period);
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

std::array<const std::string*, ArchiveDecodeStruct::TextCount> ArchiveDecodeStruct::Texts() const
{
    return {&DateText, &Ton,     &Toff,    &tcw,     &Pcw,     &SysNS,   &ExtrEvnt, &Q1,      &Q2,
            &G1,       &G2,      &G3,      &G4,      &V1,      &V2,      &V3,       &V4,      &V5,
            &t1,       &t2,      &t3,      &t4,      &t1mw,    &t2mw,    &t3mw,     &t4mw,    &P1,
            &P2,       &P3,      &P4,      &Sheme1,  &Sheme2,  &CHNS,    &TCNS,     &EV1,     &EV2,
            &EV3,      &EV4,     &T1work,  &T2work,  &TworkV5, &TotalTon, &TotalToff, &TotalQ1, &TotalQ2,
            &TotalG1,  &TotalG2, &TotalG3, &TotalG4, &TotalV1, &TotalV2, &TotalV3,  &TotalV4, &TotalV5,
            &TotalEV1, &TotalEV2, &TotalEV3, &TotalEV4, &TotalT1work, &TotalT2work, &TotalTworkV5};
}

bool NotStaffArchiveDecodeStruct::DecodeHourRecord(const HourArchiveStruct& r)
{
    if (!RecordIsReadable(DateStep(r, DateValue, DateText, true))) return false;
    DecodeFlagLists(*this, r);
    return true;
}

bool NotStaffArchiveDecodeStruct::DecodeDayRecord(const DayArchiveStruct& r)
{
    if (!RecordIsReadable(DateStep(r.Period, DateValue, DateText, false))) return false;
    DecodeFlagLists(*this, r.Period);
    return true;
}

// ---- journals ------------------------------------------------------------------

namespace {

// Date and time of a journal record or an NS event (bytes year..second).
TRecordDateState DateTimeStep(const uint8_t* bytes, TDateTime& date, TDateTime& time, std::string& text)
{
    const TRecordDateState state = RecordDateTime(bytes, bytes + 4, date, time);
    text = state == rdValid ? FormatRecordDate(bytes) + " " + FormatRecordTime(bytes[3], bytes[4], bytes[5])
                            : RecordDateStateText(state);
    return state;
}

// How a parameter's value texts are made (step 4 of the operator journal).
enum TValueRule {
    vrNone,       // the texts of the value type stay
    vrAppend,     // Text is appended to both
    vrEntry,      // value byte below Limit: vocabulary entry Base + value
    vrTemp,       // int16 * 0.01 "%.2f (°C)"
    vrPress,      // uint16 * 0.001 "%.3f (кгс/см2)"
    vrBits8,      // BitsToText of the value byte
    vrBits16,     // of the uint16 value
    vrBits32,     // of the uint32 value
    vrMinutes,    // old: MinutesToText; new: "0-сут. 00:00"
    vrDayMonth,   // "%02d/%02d" of the second byte, then the first
};

struct TParamRow {
    uint16_t First, Last;
    // Names: one per number from First, or vocabulary entries from NameEntry.
    std::vector<const char*> Names;
    int NameEntry;
    TValueRule Rule;
    const char* Text;  // vrAppend
    int Base, Limit;   // vrEntry; for vrBits*: Base = bit count, Limit = first symbol
};

const std::vector<TParamRow>& ParamRows()
{
    using V = std::vector<const char*>;
    static const std::vector<TParamRow> rows = {
        {1, 1, V{"Текущее время"}, -1, vrNone, nullptr, 0, 0},
        {2, 2, V{"Сброс архива"}, -1, vrNone, nullptr, 0, 0},
        {3, 3, V{"Смена периода"}, -1, vrEntry, nullptr, vocab::SeasonFirst, 2},
        {4, 4, V{"Перевод времени"}, -1, vrNone, nullptr, 0, 0},
        {16, 20, V{"Вес импульса V1", "Вес импульса V2", "Вес импульса V3", "Вес импульса V4", "Вес импульса V5"}, -1,
         vrAppend, " м3/имп", 0, 0},
        {21, 25, V{"g_дог1", "g_дог2", "g_дог3", "g_дог4", "g_дог5"}, -1, vrAppend, " м3/ч", 0, 0},
        {26, 30, V{"gвп_1", "gвп_2", "gвп_3", "gвп_4", "gвп_5"}, -1, vrAppend, " м3/ч", 0, 0},
        {31, 35, V{"gнп_1", "gнп_2", "gнп_3", "gнп_4", "gнп_5"}, -1, vrAppend, " м3/ч", 0, 0},
        {36, 40, V{"g_мин1", "g_мин2", "g_мин3", "g_мин4", "g_мин5"}, -1, vrAppend, " м3/ч", 0, 0},
        {41, 41, V{"Тест линии"}, -1, vrBits8, nullptr, 5, '1'},
        {42, 42, V{"Контроль питания"}, -1, vrBits8, nullptr, 5, '1'},
        {43, 43, V{"Инверсия входов"}, -1, vrBits8, nullptr, 6, '1'},
        {44, 47, V{"НСХ ТСП t1", "НСХ ТСП t2", "НСХ ТСП t3", "НСХ ТСП t4"}, -1, vrEntry, nullptr,
         vocab::SensorTypeFirst, vocab::SensorTypeCount},
        {48, 51, V{"t_дог1", "t_дог2", "t_дог3", "t_дог4"}, -1, vrTemp, nullptr, 0, 0},
        {52, 55, V{"t_вп1", "t_вп2", "t_вп3", "t_вп4"}, -1, vrTemp, nullptr, 0, 0},
        {56, 59, V{"t_нп1", "t_нп2", "t_нп3", "t_нп4"}, -1, vrTemp, nullptr, 0, 0},
        {60, 63, V{"Pmax датчика P1", "Pmax датчика P2", "Pmax датчика P3", "Pmax датчика P4"}, -1, vrEntry, nullptr,
         vocab::PressureRangeFirst, vocab::PressureRangeCount},
        {64, 67, V{"Ток датчика P1", "Ток датчика P2", "Ток датчика P3", "Ток датчика P4"}, -1, vrEntry, nullptr,
         vocab::CurrentRangeFirst, vocab::CurrentRangeCount},
        {68, 71, V{"P_дог1", "P_дог2", "P_дог3", "P_дог4"}, -1, vrPress, nullptr, 0, 0},
        {72, 75, V{"P_вп1", "P_вп2", "P_вп3", "P_вп4"}, -1, vrPress, nullptr, 0, 0},
        {76, 79, V{"P_нп1", "P_нп2", "P_нп3", "P_нп4"}, -1, vrPress, nullptr, 0, 0},
        {80, 83, V{"AP_1", "AP_2", "AP_3", "AP_4"}, -1, vrNone, nullptr, 0, 0},
        {84, 87, V{"AT100", "BT100", "AT500", "BT500"}, -1, vrNone, nullptr, 0, 0},
        {88, 88, V{"Единица изм.тепл.энергии"}, -1, vrEntry, nullptr, vocab::UnitsFirst, 2},
        {89, 89, V{"tхв летнее дог."}, -1, vrTemp, nullptr, 0, 0},
        {90, 90, V{"Pхв летнее дог."}, -1, vrPress, nullptr, 0, 0},
        {91, 91, V{"tхв зимнее дог."}, -1, vrTemp, nullptr, 0, 0},
        {92, 92, V{"Pхв зимнее дог."}, -1, vrPress, nullptr, 0, 0},
        {93, 93, V{"День формирования месячного архива"}, -1, vrNone, nullptr, 0, 0},
        {94, 94, V{"Восстановление архива"}, -1, vrNone, nullptr, 0, 0},
        {95, 95, V{"Используемый период"}, -1, vrEntry, nullptr, vocab::SeasonFirst, 2},
        {96, 96, V{"Автоматический смена периода"}, -1, vrNone, nullptr, 0, 0},
        {97, 97, V{"Начало летнего периода"}, -1, vrDayMonth, nullptr, 0, 0},
        {98, 98, V{"Начало зимнего периода"}, -1, vrDayMonth, nullptr, 0, 0},
        {160, 161, V{"Твкл", "Твыкл"}, -1, vrMinutes, nullptr, 0, 0},
        {256, 256, V{"Схема 1"}, -1, vrEntry, nullptr, vocab::Sheme1First, vocab::Sheme1Count},
        {257, 257, V{"Схема 2"}, -1, vrEntry, nullptr, vocab::Sheme2First, vocab::Sheme2Count},
        {258, 258, V{"Дополнительный  канал V5"}, -1, vrNone, nullptr, 0, 0},
        {259, 260, V{"W1_дог", "W2_дог"}, -1, vrNone, nullptr, 0, 0},
        {261, 261, V{"dt_нп"}, -1, vrTemp, nullptr, 0, 0},
        {262, 262, V{"Kпр"}, -1, vrNone, nullptr, 0, 0},
        {263, 264, V{"Маска флагов внешних событий 1", "Маска флагов внешних событий 2"}, -1, vrBits16, nullptr, 8,
         '0'},
        {265, 265, V{"Дополнительные настройки ТС"}, -1, vrBits16, nullptr, 13, '0'},
        {266, 297, V{}, vocab::ChanelNsFirst, vrEntry, nullptr, vocab::ChanelReactionFirst, 7},
        {298, 311, V{}, vocab::ContureNsFirst, vrEntry, nullptr, vocab::Conture1ReactionFirst, 7},
        {312, 315, V{}, vocab::ContureNsFirst + 14, vrEntry, nullptr, vocab::Conture2ReactionFirst, 7},
        {316, 319, V{}, vocab::ContureNsFirst + 18, vrEntry, nullptr, vocab::V5ReactionFirst, 5},
        {320, 320, V{"Канальные НС Соб.1"}, -1, vrBits32, nullptr, 32, '0'},
        {321, 321, V{"НС ТС Соб.1"}, -1, vrBits16, nullptr, 16, '0'},
        {322, 322, V{"Канальные НС Соб.2"}, -1, vrBits32, nullptr, 32, '0'},
        {323, 323, V{"НС ТС Соб.2"}, -1, vrBits16, nullptr, 16, '0'},
        {324, 324, V{"Канальные НС Соб.3"}, -1, vrBits32, nullptr, 32, '0'},
        {325, 325, V{"НС ТС Соб.3"}, -1, vrBits16, nullptr, 16, '0'},
        {326, 326, V{"Канальные НС Соб.4"}, -1, vrBits32, nullptr, 32, '0'},
        {327, 327, V{"НС ТС Соб.4"}, -1, vrBits16, nullptr, 16, '0'},
        {416, 417, V{"Q1", "Q2"}, -1, vrNone, nullptr, 0, 0},
        {418, 421, V{"G1", "G2", "G3", "G4"}, -1, vrAppend, " т", 0, 0},
        {422, 426, V{"V1", "V2", "V3", "V4", "V5"}, -1, vrAppend, " м3", 0, 0},
        {427, 433, V{"Тсоб.1", "Тсоб.2", "Тсоб.3", "Тсоб.4", "Траб.1", "Траб.2", "Траб.V5"}, -1, vrMinutes, nullptr, 0,
         0},
    };
    return rows;
}

float AsFloat(uint32_t v)
{
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

// Step 3: the texts of the value type.
std::string TypeText(unsigned type, uint32_t v)
{
    switch (type) {
    case 1: return (v & 0xFF) ? "Да" : "Нет";
    case 2: return Format("%u", unsigned(v & 0xFF));
    case 3: return Format("%d", int(int8_t(v & 0xFF)));
    case 4: return Format("%u", unsigned(v & 0xFFFF));
    case 5: return Format("%d", int(int16_t(v & 0xFFFF)));
    case 6: return Format("%u", unsigned(v));
    case 7: return Format("%d", int(int32_t(v)));
    case 8: return Format("%g", double(AsFloat(v)));
    default: return "";
    }
}

// Step 4 for one of the two values; `old` tells which one it is.
void ApplyRule(const TParamRow& row, uint32_t v, bool old, std::string& text)
{
    switch (row.Rule) {
    case vrNone: break;
    case vrAppend: text += row.Text; break;
    case vrEntry:
        if ((v & 0xFF) < unsigned(row.Limit)) text = Vocabulary[row.Base + int(v & 0xFF)];
        break;
    case vrTemp: text = Format("%.2f (°C)", int16_t(v & 0xFFFF) * 0.01); break;
    case vrPress: text = Format("%.3f (кгс/см2)", (v & 0xFFFF) * 0.001); break;
    case vrBits8: text = BitsToText(v & 0xFF, row.Base, char(row.Limit)); break;
    case vrBits16: text = BitsToText(v & 0xFFFF, row.Base, char(row.Limit)); break;
    case vrBits32: text = BitsToText(v, row.Base, char(row.Limit)); break;
    case vrMinutes: text = old ? MinutesToText(v) : "0-сут. 00:00"; break;
    case vrDayMonth: text = Format("%02d/%02d", int((v >> 8) & 0xFF), int(v & 0xFF)); break;
    }
}

}  // namespace

bool JournalDecodeStruct::Decode(const JournalStruct& r)
{
    OldValue.clear(), NewValue.clear(), ParamName.clear();
    const TRecordDateState state = DateTimeStep(&r.Year, DateValue, TimeValue, DateTimeText);
    if (!RecordIsReadable(state)) {
        ParamName = OldValue = NewValue = Unreadable;
        return false;
    }
    const unsigned type = r.Type;
    if (type == 9) {
        // A clock change: old date and time in bytes 8..13.
        uint8_t bytes[8];
        std::memcpy(bytes, &r.OldVal, 4);
        std::memcpy(bytes + 4, &r.NewVal, 4);
        TDateTime d = 0, t = 0;
        OldValue = RecordDateTime(bytes, bytes + 4, d, t) == rdValid
                       ? FormatRecordDate(bytes) + " " + FormatRecordTime(bytes[3], bytes[4], bytes[5])
                       : BadTimeText;
    } else if (type == 10) {
        OldValue = Format("%013.3f", double(r.OldVal) + double(AsFloat(r.NewVal)));
        NewValue = Format("%013.3f", 0.0);
    } else {
        OldValue = TypeText(type, r.OldVal);
        NewValue = TypeText(type, r.NewVal);
    }
    const unsigned index = r.Index;
    ParamName = "Неизвестный параметр";
    for (const auto& row : ParamRows()) {
        if (index < row.First || index > row.Last) continue;
        const int k = int(index - row.First);
        ParamName = row.NameEntry >= 0 ? Vocabulary[row.NameEntry + k] : row.Names[size_t(k)];
        ApplyRule(row, r.OldVal, true, OldValue);
        ApplyRule(row, r.NewVal, false, NewValue);
        break;
    }
    if (index >= 256) ParamName = "[ТС] " + ParamName;
    return true;
}

void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events)
{
    events.clear();
    for (const auto& r : records) {
        const uint32_t changed = r.OldVal ^ r.NewVal;
        for (int bit = 0; bit < 32; ++bit) {
            if (!(changed >> bit & 1)) continue;
            NotStaffPreDecodedStruct e{};
            std::memcpy(&e.Year, &r.Year, 6);
            e.Group = r.Index;
            e.BitAndState = uint8_t(bit | ((r.NewVal >> bit & 1) ? 0x80 : 0));
            events.push_back(e);
        }
    }
}

bool NotStaffDecodedStruct::Decode(const NotStaffPreDecodedStruct& e)
{
    EventText.clear(), StateText.clear();
    if (!RecordIsReadable(DateTimeStep(&e.Year, DateValue, TimeValue, DateTimeText))) {
        EventText = StateText = Unreadable;
        return false;
    }
    struct Group {
        int First, Count;
        const char* Label;
    };
    static const Group groups[4] = {
        {vocab::SystemNsFirst, vocab::SystemNsCount, "(Аппаратные НС)"},
        {vocab::SystemFlagsFirst, vocab::SystemFlagsCount, "(Флаги внеш.событий)"},
        {vocab::ChanelNsFirst, vocab::ChanelNsCount, "(Канальные НС)"},
        {vocab::ContureNsFirst, vocab::ContureNsCount, "(НС ТС)"},
    };
    const int bit = e.BitAndState & 0x7F;
    if (e.Group < 4) {
        const Group& g = groups[e.Group];
        if (bit < g.Count) EventText = std::string(Vocabulary[g.First + bit]) + " ";
        EventText += g.Label;
    }
    StateText = (e.BitAndState & 0x80) ? "Установлен(а)" : "Снят(а)";
    return true;
}

}  // namespace KLR_130_namespace
