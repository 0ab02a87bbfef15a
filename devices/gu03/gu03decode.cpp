/*
 * Turns raw ГУ-03 archive and journal records into display text. Hour and day records share one
 * period decoder, and day records add their totals. Not-staff archive records become lists of set
 * flags named from NotStaffNames. A journal record holds a parameter index, a value type and an
 * old and a new 32-bit value; the index picks a row of Parameters, whose rule formats both values.
 * Not-staff journal records are first expanded by PreDecodeNotStaff into one event per changed
 * bit, which NotStaffDecodedStruct::Decode then names.
 */
#include "devices/gu03/gu03decode.h"

#include <cstring>

#include "util/sysutil.h"
#include "devices/kit/exchange/recorddate.h"

namespace GU03_namespace {

using namespace devcommon;

// The order matters: the first 32 names follow the NS bits, the hardware flags follow from
// SysNsFirst and the external events from ExtrEvntFirst. The first twenty names also name the
// channel-reaction parameters 263..282.
const char* const NotStaffNames[NotStaffNameCount] = {
    "Отказ ПР1", "Отказ ПР2", "Отказ ПР3", "Отказ ПР4", "g1 > g_вп1", "g2 > g_вп2", "g3 > g_вп3", "g4 > g_вп4",
    "g_мин1 < g1 < g_нп1", "g_мин2 < g2 < g_нп2", "g_мин3 < g3 < g_нп3", "g_мин4 < g4 < g_нп4", "g1 < g_мин1",
    "g2 < g_мин2", "g3 < g_мин3", "g4 < g_мин4", "Внешнее событие 1", "Внешнее событие 2", "Внешнее событие 3",
    "Внешнее событие 4", "P1 > P_вп1, P1 < P_нп1", "P2 > P_вп2, P2 < P_нп2", "P3 > P_вп3, P3 < P_нп3",
    "P4 > P_вп4, P4 < P_нп4", "Событие 1", "Событие 2", "Событие 3", "Событие 4", "Останов V1", "Останов V2",
    "Останов V3", "Останов V4",
    // Hardware flags.
    "Сброс питания", "Системный сброс", "Отказ АЦП", "Отказ RTC", "Востановление данных в EEPROM",
    "Сбой данных в EEPROM", "Востановление данных в DATAFLASH", "Сбой данных в DATAFLASH", "Сбой данных во FLASH",
    "Режим \"ПОВЕРКА\"", "Режим \"НАСТРОЙКА\"", "Режим \"КАЛИБРОВКА\"", "Отсутствие питания",
    // External events.
    "Сигнал на входе DIN1", "Сигнал на входе DIN2", "Сигнал на входе DIN3", "Сигнал на входе DIN4",
    "Сигнал на входе DIN5", "Сигнал на входе DIN6",
};
// Indexed by the function code 0..2, as are FuncBNames, PressureRanges, CurrentRanges and
// ReactionNames by their setting codes.
const char* const FuncANames[3] = {"Va=0", "Va=V1+V2", "Va=V1-V2"};
const char* const FuncBNames[3] = {"Vb=0", "Vb=V3+V4", "Vb=V3-V4"};
const char* const PressureRanges[9] = {"1 кгс/см2", "1.6 кгс/см2", "2.5 кгс/см2", "4 кгс/см2", "6 кгс/см2",
                                       "6.3 кгс/см2", "10 кгс/см2", "16 кгс/см2", "25 кгс/см2"};
const char* const CurrentRanges[3] = {"0..5 мА", "4..20 мА", "0..20 мА"};
const char* const ReactionNames[5] = {"Нет реакции", "Останов", "Значение = договорное", "Значение = 0",
                                      "Значение = порог"};

// Codes above 2 are shown as the code 0 text, so fa = 5 reads "Va=0".
std::string FuncABText(unsigned fa, unsigned fb)
{
    return std::string(FuncANames[fa > 2 ? 0 : fa]) + " / " + FuncBNames[fb > 2 ? 0 : fb];
}

// Function A is in the low nibble and function B in the high one: 0x21 gives "Va=V1+V2 /
// Vb=V3-V4".
std::string FuncABText(uint8_t funcAB) { return FuncABText(funcAB & 0x0Fu, unsigned(funcAB >> 4)); }

namespace {

// Zero-padded to nine characters: 12.5 becomes "00012.500".
std::string Volume(float v) { return FormatValue("%09.3f", v); }
// Pressures are held in thousandths: 1234 becomes "1.234".
std::string Pressure(uint16_t p) { return FormatValue("%.3f", p * 0.001); }

// The date and its text of an archive record; false for a missed or erased page.
bool ArchiveDate(const uint8_t* record, bool hour, TDateTime& date, std::string& text)
{
    const TRecordDateState state = RecordDate(record, date);
    if (state != rdValid) {
        text = RecordDateStateText(state);
        return RecordIsReadable(state);
    }
    text = FormatRecordDate(record);
    if (hour) text += FormatValue("  %02d ч", int(record[3]) + 1);
    return true;
}

template <class R>
void DecodePeriod(ArchiveDecodeStruct& d, const R& r)
{
    d.TonText = MinutesToClock(r.Ton);
    d.ToffText = MinutesToClock(r.Toff);
    // 13 hardware flags and 6 external-event flags, matching the name groups in NotStaffNames.
    d.SysNSText = BitsToText(r.SysNS, 13, '0');
    d.ExtrEvntText = BitsToText(r.ExtrEvnt, 6, '0');
    const float v[6] = {r.V1, r.V2, r.V3, r.V4, r.Va, r.Vb};
    for (int i = 0; i < 6; ++i) d.VText[i] = Volume(v[i]);
    const uint16_t p[4] = {r.P1, r.P2, r.P3, r.P4};
    for (int i = 0; i < 4; ++i) d.PText[i] = Pressure(p[i]);
    d.FuncABText = FuncABText(r.FuncAB);
    d.NSText = BitsToText(r.NS, 32, '0');
    const uint32_t ev[4] = {r.EV1, r.EV2, r.EV3, r.EV4};
    const uint32_t tw[4] = {r.T1work, r.T2work, r.T3work, r.T4work};
    for (int i = 0; i < 4; ++i) {
        d.EVText[i] = MinutesToClock(ev[i]);
        d.TworkText[i] = MinutesToClock(tw[i]);
    }
}

template <class R>
void FlagLists(NotStaffArchiveDecodeStruct& d, const R& r)
{
    d.SysNSList = MaskToList(r.SysNS, NotStaffNames + SysNsFirst, SysNsCount, 2, true, 0);
    d.ExtrEvntList = MaskToList(r.ExtrEvnt, NotStaffNames + ExtrEvntFirst, ExtrEvntCount, 2, true, 0);
    d.NSList = MaskToList(r.NS, NotStaffNames, 32, 2, true, 0);
}

}  // namespace

// On false, the texts from a previous decode are left untouched.
bool ArchiveDecodeStruct::DecodeHourRecord(const HourArchiveStruct& r)
{
    if (!ArchiveDate(&r.Year, true, Date, DateText)) return false;
    DecodePeriod(*this, r);
    return true;
}

bool ArchiveDecodeStruct::DecodeDayRecord(const DayArchiveStruct& r)
{
    if (!ArchiveDate(&r.Year, false, Date, DateText)) return false;
    DecodePeriod(*this, r);
    // Totals use MinutesToText, while period times use MinutesToClock.
    TonTotalText = MinutesToText(r.TonTotal);
    ToffTotalText = MinutesToText(r.ToffTotal);
    const float v[6] = {r.V1Total, r.V2Total, r.V3Total, r.V4Total, r.VaTotal, r.VbTotal};
    for (int i = 0; i < 6; ++i) VTotalText[i] = Volume(v[i]);
    const uint32_t ev[4] = {r.EV1Total, r.EV2Total, r.EV3Total, r.EV4Total};
    const uint32_t tw[4] = {r.T1workTotal, r.T2workTotal, r.T3workTotal, r.T4workTotal};
    for (int i = 0; i < 4; ++i) {
        EVTotalText[i] = MinutesToText(ev[i]);
        TworkTotalText[i] = MinutesToText(tw[i]);
    }
    return true;
}

bool NotStaffArchiveDecodeStruct::DecodeHourRecord(const HourArchiveStruct& r)
{
    if (!ArchiveDate(&r.Year, true, Date, DateText)) return false;
    FlagLists(*this, r);
    return true;
}

bool NotStaffArchiveDecodeStruct::DecodeDayRecord(const DayArchiveStruct& r)
{
    if (!ArchiveDate(&r.Year, false, Date, DateText)) return false;
    FlagLists(*this, r);
    return true;
}

namespace {

// Date, time and their text of a journal record or event; false (and "xxxx"
// in every other text) for a missed or erased page.
bool JournalDate(const uint8_t* record, TDateTime& date, TDateTime& time, std::string& text,
                 std::initializer_list<std::string*> others)
{
    // The date starts at the first byte and the time bytes are 3..5. A readable but not valid
    // state still returns true with the state text.
    const TRecordDateState state = RecordDateTime(record, record + 4, date, time);
    if (state == rdValid) {
        text = FormatRecordDate(record) + " " + FormatRecordTime(record[3], record[4], record[5]);
        return true;
    }
    text = RecordDateStateText(state);
    if (RecordIsReadable(state)) return true;
    // Only an unreadable record fills the other texts with "xxxx".
    for (std::string* o : others) *o = "xxxx";
    return false;
}

// Assembled byte by byte, so the result does not depend on the host's byte order.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// An inclusive range of journal parameter indices, the name or names it shows and the rule that
// formats its values. Only the fields its rule uses need to be set.
struct TNamedRange {
    unsigned First, Last;
    const char* const* Names;  // one per index, or null for Name
    const char* Name;
    enum TRule { ByType, WithUnit, Bits8, Bits16, Bits32, Table, PressureValue, CounterReset } Rule;
    const char* Unit = nullptr;
    int BitCount = 0;
    char FirstSymbol = '0';
    const char* const* List = nullptr;
    unsigned ListSize = 0;
};

const char* const ImpulseNames[] = {"Вес импульса V1", "Вес импульса V2", "Вес импульса V3", "Вес импульса V4"};
const char* const ContractNames[] = {"g_дог1", "g_дог2", "g_дог3", "g_дог4"};
const char* const HiNames[] = {"gвп_1", "gвп_2", "gвп_3", "gвп_4"};
const char* const LoNames[] = {"gнп_1", "gнп_2", "gнп_3", "gнп_4"};
const char* const MinNames[] = {"g_мин1", "g_мин2", "g_мин3", "g_мин4"};
const char* const PmaxNames[] = {"Pmax датчика P1", "Pmax датчика P2", "Pmax датчика P3", "Pmax датчика P4"};
const char* const CurrentNames[] = {"Ток датчика P1", "Ток датчика P2", "Ток датчика P3", "Ток датчика P4"};
const char* const PHiNames[] = {"P_вп1", "P_вп2", "P_вп3", "P_вп4"};
const char* const PLoNames[] = {"P_нп1", "P_нп2", "P_нп3", "P_нп4"};
const char* const APNames[] = {"AP_1", "AP_2", "AP_3", "AP_4"};
const char* const MaskNames[] = {"Маска флагов внешних событий 1", "Маска флагов внешних событий 2",
                                 "Маска флагов внешних событий 3", "Маска флагов внешних событий 4"};
const char* const EventNsNames[] = {"НС Соб.1", "НС Соб.2", "НС Соб.3", "НС Соб.4"};
const char* const VolumeNames[] = {"V1", "V2", "V3", "V4", "Va", "Vb"};
const char* const EventTimeNames[] = {"Тсоб.1", "Тсоб.2", "Тсоб.3", "Тсоб.4"};
const char* const WorkTimeNames[] = {"Траб.1", "Траб.2", "Траб.3", "Траб.4"};

using R = TNamedRange;
// The ranges do not overlap. Example: index 18 gives ImpulseNames[2] and appends " м3/имп" to both
// values.
const TNamedRange Parameters[] = {
    {1, 1, nullptr, "Текущее время", R::ByType},
    {2, 2, nullptr, "Сброс архива", R::ByType},
    {3, 3, nullptr, "Перевод времени", R::ByType},
    {16, 19, ImpulseNames, nullptr, R::WithUnit, " м3/имп"},
    {20, 23, ContractNames, nullptr, R::WithUnit, " м3/ч"},
    {24, 27, HiNames, nullptr, R::WithUnit, " м3/ч"},
    {28, 31, LoNames, nullptr, R::WithUnit, " м3/ч"},
    {32, 35, MinNames, nullptr, R::WithUnit, " м3/ч"},
    {36, 36, nullptr, "Тест линии", R::Bits8, nullptr, 4, '1'},
    {37, 37, nullptr, "Контроль питания", R::Bits8, nullptr, 4, '1'},
    {38, 38, nullptr, "Инверсия входов", R::Bits8, nullptr, 6, '1'},
    {39, 42, PmaxNames, nullptr, R::Table, nullptr, 0, '0', PressureRanges, 9},
    {43, 46, CurrentNames, nullptr, R::Table, nullptr, 0, '0', CurrentRanges, 3},
    {47, 50, PHiNames, nullptr, R::PressureValue},
    {51, 54, PLoNames, nullptr, R::PressureValue},
    {55, 58, APNames, nullptr, R::ByType},
    {59, 59, nullptr, "Смещение АЦП", R::ByType},
    {60, 60, nullptr, "День формирования месячного архива", R::ByType},
    {61, 61, nullptr, "Восстановление архива", R::ByType},
    {160, 160, nullptr, "Твкл", R::CounterReset},
    {161, 161, nullptr, "Твыкл", R::CounterReset},
    {256, 256, nullptr, "Fa", R::Table, nullptr, 0, '0', FuncANames, 3},
    {257, 257, nullptr, "Fb", R::Table, nullptr, 0, '0', FuncBNames, 3},
    {258, 261, MaskNames, nullptr, R::Bits16, nullptr, 6, '0'},
    {262, 262, nullptr, "Дополнительные настройки", R::Bits16, nullptr, 8, '0'},
    {263, 282, NotStaffNames, nullptr, R::Table, nullptr, 0, '0', ReactionNames, 5},
    {283, 286, EventNsNames, nullptr, R::Bits32, nullptr, 32, '0'},
    {416, 421, VolumeNames, nullptr, R::WithUnit, " м3"},
    {422, 425, EventTimeNames, nullptr, R::CounterReset},
    {426, 429, WorkTimeNames, nullptr, R::CounterReset},
};

// A clock value at b that is not valid shows as BadTimeText.
std::string ClockText(const uint8_t* b)
{
    TDateTime date = 0, time = 0;
    if (RecordDateTime(b, b + 4, date, time) != rdValid) return BadTimeText;
    return FormatRecordDate(b) + " " + FormatRecordTime(b[3], b[4], b[5]);
}

std::string CounterText(const uint8_t* whole, const uint8_t* fraction)
{
    float f;
    std::memcpy(&f, fraction, 4);
    return FormatValue("%013.3f", double(Le32(whole)) + double(f));
}

}  // namespace

// The texts are cleared first so that none is left over from the previous record.
bool JournalDecodeStruct::Decode(const JournalStruct& r)
{
    ParamName.clear();
    OldValue.clear();
    NewValue.clear();
    const auto* b = reinterpret_cast<const uint8_t*>(&r);
    if (!JournalDate(b, Date, Time, DateTimeText, {&ParamName, &OldValue, &NewValue})) return false;
    // The word at offset 6 holds the index in its low 12 bits and the type in its top 4. For
    // example, 0x9001 is type 9, index 1.
    const unsigned index = Le16(b + 6) & 0x0FFF, type = Le16(b + 6) >> 12;
    const uint32_t oldVal = Le32(b + 8), newVal = Le32(b + 12);
    // Type 9 holds a clock across both value slots, so only the old value is shown. Type 10 is a
    // counter reset whose new value is zero.
    if (type == 9) {
        OldValue = ClockText(b + 8);
    } else if (type == 10) {
        OldValue = CounterText(b + 8, b + 12);
        NewValue = FormatValue("%013.3f", 0.0);
    } else {
        OldValue = JournalValueText(type, oldVal);
        NewValue = JournalValueText(type, newVal);
    }
    const TNamedRange* p = nullptr;
    // No match leaves p null; the loop keeps the last match, which is the only one since ranges do
    // not overlap.
    for (const auto& q : Parameters)
        if (index >= q.First && index <= q.Last) p = &q;
    if (!p) {
        ParamName = "Неизвестный параметр";
        return true;
    }
    ParamName = p->Names ? p->Names[index - p->First] : p->Name;
    switch (p->Rule) {
    case R::ByType: break;
    case R::WithUnit:
        OldValue += p->Unit;
        NewValue += p->Unit;
        break;
    case R::Bits8:
        OldValue = BitsToText(oldVal & 0xFF, p->BitCount, p->FirstSymbol);
        NewValue = BitsToText(newVal & 0xFF, p->BitCount, p->FirstSymbol);
        break;
    case R::Bits16:
        OldValue = BitsToText(oldVal & 0xFFFF, p->BitCount, p->FirstSymbol);
        NewValue = BitsToText(newVal & 0xFFFF, p->BitCount, p->FirstSymbol);
        break;
    case R::Bits32:
        OldValue = BitsToText(oldVal, p->BitCount, p->FirstSymbol);
        NewValue = BitsToText(newVal, p->BitCount, p->FirstSymbol);
        break;
    case R::Table:
        // Only the low byte of each value is used; an out-of-range code keeps the type-based text.
        if (b[8] < p->ListSize) OldValue = p->List[b[8]];
        if (b[12] < p->ListSize) NewValue = p->List[b[12]];
        break;
    case R::PressureValue:
        OldValue = FormatValue("%.3f (кгс/см2)", (oldVal & 0xFFFF) * 0.001);
        NewValue = FormatValue("%.3f (кгс/см2)", (newVal & 0xFFFF) * 0.001);
        break;
    // The new value of a reset counter is always shown as zero.
    case R::CounterReset:
        OldValue = MinutesToText(oldVal);
        NewValue = "0-сут. 00:00";
        break;
    }
    return true;
}

// Each bit that differs between the old and the new value becomes one event, in ascending bit
// order; a record with equal values yields none. The event takes the record's first 6 date bytes
// and the 12-bit index as Group. Bit holds the bit number, with 0x80 set when the new state is 1:
// old 0x5 and new 0x4 give one event with Bit 0.
void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events)
{
    events.clear();
    for (const auto& r : records) {
        const auto* b = reinterpret_cast<const uint8_t*>(&r);
        const uint32_t oldVal = Le32(b + 8), newVal = Le32(b + 12);
        for (int bit = 0; bit < 32; ++bit) {
            if (((oldVal ^ newVal) >> bit & 1) == 0) continue;
            NotStaffPreDecodedStruct e{};
            std::memcpy(&e, b, 6);
            e.Group = uint16_t(Le16(b + 6) & 0x0FFF);
            e.Bit = uint8_t(bit | ((newVal >> bit & 1) << 7));
            events.push_back(e);
        }
    }
}

bool NotStaffDecodedStruct::Decode(const NotStaffPreDecodedStruct& e)
{
    FlagText.clear();
    StateText.clear();
    const auto* b = reinterpret_cast<const uint8_t*>(&e);
    if (!JournalDate(b, Date, Time, DateTimeText, {&FlagText, &StateText})) return false;
    const int bit = e.Bit & 0x7F;
    // Groups 0, 1 and 2 are hardware flags, external events and NS. Another group leaves FlagText
    // empty, and a bit past its group's names shows only the group suffix.
    switch (e.Group) {
    case 0:
        if (bit < SysNsCount) FlagText = std::string(NotStaffNames[SysNsFirst + bit]) + " ";
        FlagText += "(Аппаратные НС)";
        break;
    case 1:
        if (bit < ExtrEvntCount) FlagText = std::string(NotStaffNames[ExtrEvntFirst + bit]) + " ";
        FlagText += "(Флаги внеш.событий)";
        break;
    case 2:
        if (bit < 32) FlagText = std::string(NotStaffNames[bit]) + " ";
        FlagText += "(НС)";
        break;
    default: break;
    }
    // Bit 0x80 set means the flag was raised, clear means it was dropped.
    StateText = (e.Bit & 0x80) ? "Установлен(а)" : "Снят(а)";
    return true;
}

}  // namespace GU03_namespace
