/*
 * Holds the WOGU register image shapes and the decoders that turn archive and journal records into
 * texts. Each shape pairs the first register and the word count with a layout of word and
 * double-word runs. ConvertInputImage and ConvertHoldingImage pass a window of an image to
 * ConvertWindow together with the matching shape. Archive records are decoded one at a time, and
 * DecodeDifference gives the change from the previous record. Journal records are decoded by type
 * first and then by parameter index, and the index may override the value texts.
 */
#include "devices/wogu/wogucore.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "util/sysutil.h"
#include "devices/kit/exchange/recorddate.h"

namespace WOGU_namespace {

using namespace devcommon;

namespace {

// 32 single words (30001-30032), then 32-bit values from 30033 on; the image
// ends after 13 of them.
const TLayoutEntry kInputLayout[] = {{LAYOUT_WORD, 32}, {LAYOUT_DWORD, 21}};
// 40001-40014 single words, the paired serial number, the permission code.
const TLayoutEntry kHoldingLayout[] = {{LAYOUT_WORD, 14}, {LAYOUT_DWORD, 1}, {LAYOUT_WORD, 1}};

std::string Format(const char* format, ...)
{
    // Longer output is cut at 127 characters.
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

float AsFloat(uint32_t v)
{
    float f;
    // memcpy reinterprets the bits without breaking aliasing rules.
    std::memcpy(&f, &v, sizeof f);
    return f;
}

struct TParamName {
    unsigned Index;
    const char* Text;
};
// Journal parameter indices and their captions; an index that is not listed prints as "Параметр
// N".
const TParamName kParams[] = {
    {0, "Включение питания"},  {1, "Режим РАБОТА"}, {2, "Режим НАСТРОЙКА"},   {3, "Текущее время"},
    {4, "Режим КАЛИБРОВКА"},   {16, "Сброс архива"}, {17, "Код 20 мА"},        {18, "K_PA"},
    {19, "K_PB"},              {20, "Pmax датчика"}, {21, "Заводской номер ГУ"}, {32, "V+"},
    {33, "V-"},                {34, "Время работы"},
};

}  // namespace

// The input layout spans 32 words and 21 pairs, 74 words in all; the holding layout has 14 words,
// one pair and one word, 17 words in all.
const TImageShape InputShape{InputFirst, InputWords, kInputLayout, std::size(kInputLayout)};
const TImageShape HoldingShape{HoldingFirst, HoldingWords, kHoldingLayout, std::size(kHoldingLayout)};

void ConvertInputImage(uint16_t* image, size_t first, size_t count) { ConvertWindow(image, InputShape, first, count); }
void ConvertHoldingImage(uint16_t* image, size_t first, size_t count)
{
    ConvertWindow(image, HoldingShape, first, count);
}

const char* const NotStaffNames[8] = {"Неисправность", "g < 0",      "g < g_пор", "g > g_макс",
                                      "Сбой EEPROM",   "Отказ RTC", "Сброс",     "Отсутствие питания"};
const char* const PressureRangeNames[4] = {"0.6 МПа", "1.0 МПа", "1.6 МПа", "2.5 МПа"};
const char* const ArchiveColumnTitles[11] = {"Дата",   "Vит+ (м3)", "V+ (м3)", "Vит-(м3)", "V-(м3)", "Tраб_ит",
                                             "Tраб",   "Tнс_ит",    "Tнс",     "P (МПа)",  "НС"};
const int ArchiveColumnWidths[11] = {70, 100, 100, 100, 100, 100, 100, 100, 100, 70, 100};
const char* const JournalColumnTitles[4] = {"Дата/Время", "Параметр", "Старое значение", "Новое значение"};
const int JournalColumnWidths[4] = {130, 230, 120, 120};

bool ArchiveDecodeStruct::Decode(const ArchiveStruct& r, int kind)
{
    const uint8_t* bytes = &r.Year;
    const TRecordDateState state = devcommon::RecordDate(bytes, RecordDate);
    // For any state other than rdValid only DateText changes; the other texts keep what they held
    // before.
    if (state != rdValid) {
        DateText = RecordDateStateText(state);
        return false;
    }
    // Month records show "mm/yy": month 3 of year 24 gives "03/24".
    if (kind == kindMonth)
        DateText = Format("%02u/%02u", unsigned(r.Month), unsigned((r.Year + 2000) % 100));
    else
        DateText = FormatRecordDate(bytes);
    // Hour records add the hour that ends them: hour 13 shows " 14 ч".
    if (kind == kindHour) DateText += Format("  %02d ч", r.Hour + 1);
    // Twelve characters with zero padding: 12.5 gives "00000012.500".
    VDText = Format("%012.3f", double(r.VD));
    VRText = Format("%012.3f", double(r.VR));
    // P is held in ten-thousandths: 16000 prints "1.6000".
    PText = Format("%.4f", r.P * 0.0001);
    TworkText = MinutesToClock(r.Twork);
    ToffText = MinutesToClock(r.Toff);
    NSText = BitsToText(r.NS, 8, '1');
    return true;
}

void ArchiveDecodeStruct::DecodeDifference(const ArchiveStruct& r, const ArchiveStruct& previous)
{
    // Differences are taken against the record before this one, which the caller supplies.
    DeltaVDText = Format("%0.3f", double(r.VD - previous.VD));
    DeltaVRText = Format("%0.3f", double(r.VR - previous.VR));
    DeltaTworkText = MinutesToClock(r.Twork - previous.Twork);
    DeltaToffText = MinutesToClock(r.Toff - previous.Toff);
}

bool JournalDecodeStruct::Decode(const JournalStruct& r)
{
    // Cleared first so that a type 9 entry, which sets no NewText, shows an empty cell.
    ParamText.clear(), OldText.clear(), NewText.clear();
    const uint8_t* bytes = &r.Year;
    const TRecordDateState state = RecordDateTime(bytes, bytes + 4, RecordDate, RecordTime);
    if (state == rdValid) {
        DateTimeText = FormatRecordDate(bytes) + " " + FormatRecordTime(r.Hour, r.Min, r.Sec);
    } else {
        DateTimeText = RecordDateStateText(state);
        // A date that is invalid but still readable is shown by its state text, and the entry is
        // decoded as usual.
        if (!RecordIsReadable(state)) {
            ParamText = OldText = NewText = "xxxx";
            return false;
        }
    }
    const unsigned type = r.Type;
    if (type == 9) {
        // A clock change: date and hour in OldVal, minute and second in NewVal.
        uint8_t stamp[8];
        std::memcpy(stamp, &r.OldVal, 4);
        std::memcpy(stamp + 4, &r.NewVal, 4);
        TDateTime d = 0, t = 0;
        // The stamp bytes follow the host byte order of the two words, with hour, minute and
        // second at bytes 3, 4 and 5.
        OldText = RecordDateTime(stamp, stamp + 4, d, t) == rdValid
                      ? FormatRecordDate(stamp) + " " + FormatRecordTime(stamp[3], stamp[4], stamp[5])
                      : BadTimeText;
    } else if (type == 10) {
        // A counter: unsigned integer part in OldVal, float fraction in NewVal.
        OldText = Format("%013.3f", double(r.OldVal) + double(AsFloat(r.NewVal)));
        // The integer part and the fraction are added, so 1234 and 0.5 give "000001234.500"; the
        // new value always prints as zeros.
        NewText = Format("%013.3f", 0.0);
    } else {
        OldText = JournalValueText(type, r.OldVal);
        NewText = JournalValueText(type, r.NewVal);
    }
    const unsigned index = r.Index;
    ParamText = Format("Параметр %d", int(index));
    for (const TParamName& p : kParams)
        if (p.Index == index) ParamText = p.Text;
    switch (index) {
    case 20:
        // Only the low byte selects the range, and values of 4 and above keep the text set by the
        // type.
        if ((r.OldVal & 0xFF) < 4) OldText = PressureRangeNames[r.OldVal & 0xFF];
        if ((r.NewVal & 0xFF) < 4) NewText = PressureRangeNames[r.NewVal & 0xFF];
        break;
    case 32:
    case 33:
        OldText += " м3";
        NewText += " м3";
        break;
    case 34:
        // The new value always reads "0:00" for this parameter.
        OldText = MinutesToText(r.OldVal);
        NewText = "0:00";
        break;
    default: break;
    }
    return true;
}

bool FindArchiveRecordByDate(const std::vector<ArchiveStruct>& records, const ArchiveStruct& record, int& index)
{
    return FindRecordByDate(records, record, index);
}

}  // namespace WOGU_namespace
