/*
 * Turns the GU02 archive and journal records into display text, and holds the name tables, column
 * captions and register image shapes that the frame, data file and export share.
 * ArchiveDecodeStruct::Decode and JournalDecodeStruct::Decode convert one packed record into
 * strings for a grid row or a sheet row. FormatArchiveText builds the multi-line block shown in
 * the console for one archive record. The two layout tables tell devcommon::ConvertWindow which
 * words of each register image are plain words, double words or text.
 */
#include "devices/gu02/gu02core.h"

#include <cstring>

#include "util/sysutil.h"
#include "devices/kit/exchange/recorddate.h"

namespace GU02_namespace {

namespace {
// Counting each DWORD entry as two words, the runs add up to 8 + 14 + 16 + 4 = 42, which is
// InputWords. This places the double words at 30009..30022 and 30039..30042, the registers the
// frame reads with Reg32 and RegFloat.
const TLayoutEntry kInputLayout[] = {{LAYOUT_WORD, 8}, {LAYOUT_DWORD, 7}, {LAYOUT_WORD, 16}, {LAYOUT_DWORD, 2}};
// Counting each DWORD entry as two words, the runs add up to 2 + 8 + 8 + 8 + 29 + 20 + 5 + 12 + 5
// = 97, which is HoldingWords. The two text runs fall on 40011 (16 characters of object name) and
// 40056 (40 characters of modem string).
const TLayoutEntry kHoldingLayout[] = {{LAYOUT_DWORD, 1}, {LAYOUT_WORD, 8},  {LAYOUT_TEXT, 8},
                                       {LAYOUT_DWORD, 4}, {LAYOUT_WORD, 29}, {LAYOUT_TEXT, 20},
                                       {LAYOUT_WORD, 5},  {LAYOUT_DWORD, 6}, {LAYOUT_WORD, 5}};
}  // namespace

// Each shape ties the first register number and the word count from the header to its layout, so a
// window can be converted by register offset.
const devcommon::TImageShape InputShape{InputFirst, InputWords, kInputLayout, std::size(kInputLayout)};
const devcommon::TImageShape HoldingShape{HoldingFirst, HoldingWords, kHoldingLayout, std::size(kHoldingLayout)};

// These names serve the NS byte of archive records and the current, output and NS mask bit lists,
// which all share them. SysErrorNames serves the SE byte.
const char* const NotStaffNames[8] = {"К/з линии", "Обрыв линии", "g < g_нп", "g > g_вп",
                                      "P < P_нп",  "P > P_вп",    "Сигнал на входе 1", "Сигнал на входе 2"};
const char* const SysErrorNames[6] = {"Сброс питания",     "Системный сброс",   "Восстановление EEPROM",
                                      "Сбой данных EEPROM", "Сбой данных FLASH", "Отказ RTC"};
// A low byte of journal parameter 11 or 12, or a sensor combo index, selects the entry. A value
// past the end keeps its numeric text.
const char* const PressureRangeNames[9] = {"1 кгс/см2", "1.6 кгс/см2", "2.5 кгс/см2", "4 кгс/см2", "6 кгс/см2",
                                           "6.3 кгс/см2", "10 кгс/см2", "16 кгс/см2", "25 кгс/см2"};
const char* const SensorCurrentNames[3] = {"0..5 мА", "4..20 мА", "0..20 мА"};
// The column order here is the order of the text pointers built from ArchiveDecodeStruct in the
// grid and sheet code. The hour grid replaces the caption and width of column 0.
const char* const ArchiveColumnTitles[7] = {"Дата", "V (м3)", "P (кгс/см2)", "Твкл", "Тнс", "НС", "СО"};
const int ArchiveColumnWidths[7] = {70, 70, 100, 100, 100, 70, 70};
const char* const JournalColumnTitles[4] = {"Дата/Время", "Параметр", "Старое значение", "Новое значение"};
const int JournalColumnWidths[4] = {130, 230, 120, 120};

void ConvertInputImage(uint16_t* image, size_t first, size_t count)
{
    devcommon::ConvertWindow(image, InputShape, first, count);
}
void ConvertHoldingImage(uint16_t* image, size_t first, size_t count)
{
    devcommon::ConvertWindow(image, HoldingShape, first, count);
}

// A journal Index is looked up by value, not by position, so the gap between 23 and 128 costs
// nothing. Any Index not listed gets UnknownParamName.
const TJournalParam JournalParamNames[26] = {
    {0, "Текущее время"},
    {1, "Сброс архива"},
    {2, "Объем"},
    {3, "Твкл"},
    {4, "Тнс"},
    {5, "Вес импульса"},
    {6, "Минимальный расход"},
    {7, "g_нп"},
    {8, "g_вп"},
    {9, "Диаметр проточной части"},
    {10, "Тестирование линии"},
    {11, "Pmax датчика"},
    {12, "Ток датчика давления"},
    {13, "P_нп"},
    {14, "P_вп"},
    {15, "Обратная полярность входа 1"},
    {16, "Обратная полярность входа 2"},
    {17, "Обратная полярность выхода 1"},
    {18, "Маска выхода 1"},
    {19, "Маска нештатной ситуации"},
    {20, "Режим дозатора"},
    {21, "Режим реверса"},
    {22, "Величина корректировки RTC"},
    {23, "Величина корректировки АЦП"},
    {128, "Вход в режим НАСТРОЙКА"},
    {129, "Вход в режим КАЛИБРОВКА"},
};
const char* const UnknownParamName = "Неизвестный параметр";

using namespace devcommon;

namespace {

// The date and time of six record bytes (year - 2000, month, day, hour,
// minute, second), or "Некоректное время".
std::string StampText(const uint8_t* bytes, TDateTime& date, TDateTime& time)
{
    // Any result other than rdValid gives BadTimeText and no time text.
    if (RecordDateTime(bytes, bytes + 4, date, time) != rdValid) return BadTimeText;
    return FormatRecordDate(bytes) + " " + FormatRecordTime(bytes[3], bytes[4], bytes[5]);
}

// The name of a value of parameter 11 or 12 when its first byte is in the table.
void RangeName(std::string& text, uint32_t value, const char* const* names, unsigned count)
{
    // Only the low byte selects the name. With count 9, the value 0x0104 gives names[4], while
    // 0x0109 leaves text unchanged, so it keeps the generic value text.
    if ((value & 0xFF) < count) text = names[value & 0xFF];
}

}  // namespace

void ArchiveDecodeStruct::Decode(const ArchiveStruct& r, int kind)
{
    // Any other kind returns before any field is written, so a fresh struct keeps its empty
    // strings and a zero RecordDate.
    if (kind != kindDay && kind != kindHour) return;
    // Year, Month, Date and Hour are adjacent bytes in the packed record, so the date routines can
    // read them from &r.Year.
    const uint8_t* bytes = &r.Year;
    if (devcommon::RecordDate(bytes, RecordDate) == rdValid) {
        DateText = FormatRecordDate(bytes);
        // The stored hour is shown one higher. A stored 13 prints as "  14 ч".
        if (kind == kindHour) DateText += FormatValue("  %02d ч", r.Hour + 1);
    } else {
        DateText = BadTimeText;
    }
    VText = FormatValue("%5.3f", r.V);
    // P is stored in tenths: a byte of 57 prints as "5.7".
    PText = FormatValue("%.1f", r.P * 0.1);
    // The values are read into locals first, because a member of the packed struct may be
    // unaligned.
    const uint16_t ton = r.Ton, tns = r.Tns;
    TonText = MinutesToClock(ton);
    TnsText = MinutesToClock(tns);
    NSText = BitsToText(r.NS, 8, '1');
    SEText = BitsToText(r.SE, 8, '1');
}

void JournalDecodeStruct::Decode(const JournalStruct& r)
{
    // This also fills RecordDate and RecordTime, which are left as they were when the stamp is
    // invalid.
    DateTimeText = StampText(&r.Year, RecordDate, RecordTime);
    const uint32_t type = r.Type, index = r.Index, oldVal = r.OldVal, newVal = r.NewVal;
    // On a little-endian host, the four bytes of OldVal followed by the low two bytes of NewVal
    // form year, month, day, hour, minute and second. On this branch NewText is never assigned.
    if (type == 9) {
        // A clock change: the six bytes from OldVal on are the date and time.
        uint8_t stamp[6];
        std::memcpy(stamp, &oldVal, 4);
        std::memcpy(stamp + 4, &newVal, 2);
        TDateTime date = 0, time = 0;
        OldText = StampText(stamp, date, time);
    } else {
        OldText = JournalValueText(type, oldVal);
        NewText = JournalValueText(type, newVal);
    }
    // When several entries share one Index, the scan keeps the last match.
    ParamText = UnknownParamName;
    for (const TJournalParam& p : JournalParamNames)
        if (p.Index == index) ParamText = p.Name;
    const char* unit = nullptr;
    // The parameter number refines the type-based text. Volume and the two time counters show only
    // the old value, and their NewText is emptied.
    switch (index) {
    case 2:
        OldText = FormatValue("%u м3", oldVal);
        NewText.clear();
        break;
    case 3:
    case 4:
        OldText = MinutesToText(oldVal);
        NewText.clear();
        break;
    case 5: unit = " м3/имп"; break;
    case 6:
    case 7:
    case 8: unit = " м3/ч"; break;
    case 9: unit = " мм"; break;
    case 11:
        RangeName(OldText, oldVal, PressureRangeNames, 9);
        RangeName(NewText, newVal, PressureRangeNames, 9);
        break;
    case 12:
        RangeName(OldText, oldVal, SensorCurrentNames, 3);
        RangeName(NewText, newVal, SensorCurrentNames, 3);
        break;
    case 13:
    case 14:
        // The low byte holds tenths, so 0xFF gives 25.5, the same ceiling the pressure write
        // enforces.
        OldText = FormatValue("%.1f кгс/см2", (oldVal & 0xFF) * 0.1);
        NewText = FormatValue("%.1f кгс/см2", (newVal & 0xFF) * 0.1);
        break;
    case 18:
    case 19:
        OldText = BitsToText(oldVal & 0xFF, 8, '1');
        NewText = BitsToText(newVal & 0xFF, 8, '1');
        break;
    default: break;
    }
    // The unit is appended to both sides after the switch, even when one side is empty.
    if (unit) {
        OldText += unit;
        NewText += unit;
    }
}

std::string FormatArchiveText(int kind, const ArchiveStruct& r)
{
    // The block starts with a rule of 58 dashes and no leading line break.
    std::string text(58, '-');
    text += "\r\nВремя архива - ";
    const uint8_t* bytes = &r.Year;
    TDateTime date = 0;
    if (devcommon::RecordDate(bytes, date) == rdValid) {
        text += FormatRecordDate(bytes);
        // In an hour record the Hour byte is the hour, shown plus one. In a day record the same
        // byte prints as the count of hour records.
        text += kind == kindHour ? FormatValue("  %02d-й час", r.Hour + 1)
                                 : FormatValue("\r\nЧисло часовых записей - %02d", int(r.Hour));
    } else {
        text += BadTimeText;
    }
    // Each list is added only when its mask is nonzero, so a clean record ends after the time
    // line.
    if (r.NS != 0) text += "\r\nНештатные ситуации :\r\n" + MaskToList(r.NS, NotStaffNames, 8, 2, true, 1);
    if (r.SE != 0) text += "\r\nСистемные ошибки :\r\n" + MaskToList(r.SE, SysErrorNames, 6, 2, true, 1);
    return text;
}

}  // namespace GU02_namespace
