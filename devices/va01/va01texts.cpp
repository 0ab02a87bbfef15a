/*
 * Turns VA-01 hour, day and journal records into the strings shown in the grids and in the console
 * block, and holds the captions and widths of the grid columns. Every value is formatted through
 * one 128-byte printf helper. StampParts checks each stamp before it is split, so a broken stamp
 * shows BadTimeText instead of failing. Journal values are decoded by parameter index through a
 * 31-entry table that either points at a flag mask or selects a format of its own. A non-digit BCD
 * byte there is caught in JournalDecodeStruct::Decode.
 */
#include "devices/va01/va01texts.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <exception>

#include "util/sysutil.h"
#include "devices/va01/va01initblock.h"
#include "devices/va01/va01protocol.h"

namespace GU01_namespace {

const char* const BadTimeText = "Некоректное время";

const char* const HourColumnTitles[HourColumns] = {"Дата/Время", "V1 (м3)", "V2 (м3)", "t1р", "t2р",
                                                   "t1нс",       "t2нс",    "НС1",     "НС2"};
const int HourColumnWidths[HourColumns] = {120, 70, 70, 45, 45, 45, 45, 70, 70};
const char* const DayColumnTitles[DayColumns] = {"Дата", "V1 (м3)", "V2 (м3)", "t1р", "t2р",         "t1нс",
                                                 "t2нс", "НС1",     "НС2",     "V1_итог (м3)", "V2_итог (м3)"};
const int DayColumnWidths[DayColumns] = {70, 70, 70, 45, 45, 45, 45, 70, 70, 100, 100};
const char* const JournalColumnTitles[JournalColumns] = {"Дата/Время", "Параметр", "Новое значение"};
const int JournalColumnWidths[JournalColumns] = {135, 320, 120};

namespace {

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    // Output longer than 127 characters is cut off by vsnprintf.
    char buf[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

// The date and time of a stamp; false for a value that is no calendar date
// (a record loaded from a file may carry anything).
bool StampParts(TDateTime stamp, QDate& date, QTime& time)
{
    // The bound keeps non-finite or far-out day counts from reaching the conversion; 3.0e6 days is
    // roughly 8,200 years either way.
    if (!std::isfinite(stamp) || std::fabs(stamp) > 3.0e6) return false;
    const QDateTime t = DateTimeToQDateTime(stamp);
    date = t.date();
    time = t.time();
    return date.isValid() && time.isValid();
}

// "dd/mm/yy" whatever the system's date separator.
std::string SlashDate(const QDate& d) { return Printf("%02d/%02d/%02d", d.day(), d.month(), d.year() % 100); }

// The date of an archive record; an hour record adds the hour that ends it.
std::string ArchiveDate(TDateTime stamp, bool hour)
{
    QDate d;
    QTime t;
    if (!StampParts(stamp, d, t)) return BadTimeText;
    // A stamp at 13:xx prints its date followed by " 14 ч".
    return hour ? SlashDate(d) + Printf(" %02d ч", t.hour() + 1) : SlashDate(d);
}

// Three decimals are kept: 0.57 becomes "0.570".
std::string Volume(double v) { return Printf("%5.3f", v); }
std::string Flags(uint8_t ns) { return BitsToText(ns, 8, '1'); }

struct TJournalParam {
    const char* Name;
    // -1 a value of its own (below); otherwise the mask shown and its bits.
    int Mask;
    int Bits;
};
// Indexed by the journal's parameter number, 0..30. Mask indexes NsMasks, and Bits is how many of
// that mask's bits are printed.
const TJournalParam JournalParams[31] = {
    {"Дата", -1, 0},
    {"Время", -1, 0},
    {"Сброс прибора", -1, 0},
    {"Номер прибора", -1, 0},
    {"Сетевой адрес", -1, 0},
    {"Цена импульса 1 канала", -1, 0},
    {"Цена импульса 2 канала", -1, 0},
    {"Минимальный расход 1 канала", -1, 0},
    {"Минимальный расход 2 канала", -1, 0},
    {"Максимальный расход 1 канала", -1, 0},
    {"Максимальный расход 2 канала", -1, 0},
    {"Наличие тестов НС 1 канала", 0, 5},
    {"Наличие тестов НС 2 канала", 1, 5},
    {"Наличие реакций на пар-ры 1 канала от НС1_1", 3, 3},
    {"Наличие реакций на пар-ры 1 канала от НС2_1", 4, 3},
    {"Наличие реакций на пар-ры 1 канала от НС3_1", 5, 3},
    {"Наличие реакций на пар-ры 1 канала от НС4_1", 6, 3},
    {"Наличие реакций на пар-ры 1 канала от НС5_1", 7, 3},
    {"Наличие реакций на пар-ры 2 канала от НС5_1", 8, 3},
    {"Наличие реакций на пар-ры 2 канала от НС1_2", 9, 3},
    {"Наличие реакций на пар-ры 2 канала от НС2_2", 10, 3},
    {"Наличие реакций на пар-ры 2 канала от НС3_2", 11, 3},
    {"Наличие реакций на пар-ры 2 канала от НС4_2", 12, 3},
    {"Наличие реакций на пар-ры 2 канала от НС5_2", 13, 1},
    {"Нижний порог расхода 1 канала", -1, 0},
    {"Нижний порог расхода 2 канала", -1, 0},
    {"Верхний порог расхода 1 канала", -1, 0},
    {"Верхний порог расхода 2 канала", -1, 0},
    {"Активность входов", 2, 3},
    {"Старт таймера", -1, 0},
    {"Стоп таймера", -1, 0},
};
const char* const UnknownParameter = "Неизвестный параметр";
const char* const UnknownValue = "Неизвестное значение";

std::string JournalValue(uint8_t index, const uint8_t* v)
{
    // Indices above 30 fall outside JournalParams.
    if (index > 30) return UnknownValue;
    const TJournalParam& p = JournalParams[index];
    if (p.Mask >= 0) {
        NsMasks masks{};
        // The value bytes are read as the six flag bytes, so every mask parameter decodes all the
        // masks and shows only its own.
        DecodeFlags(masks, v);
        return BitsToTextReversed(masks[size_t(p.Mask)], p.Bits, '1');
    }
    // Bytes 0 and 1 form a little-endian word: 0x3A and 0x02 give 570.
    const unsigned word = unsigned(v[0] | v[1] << 8);
    switch (index) {
        // Bytes 2, 3 and 4 are day, month and year, the same layout BcdDateTime reads.
        case 0: return Printf("%02d.%02d.%02d", BcdToInt(v + 2, 2), BcdToInt(v + 3, 2), BcdToInt(v + 4, 2));
        case 1:
        case 29:
        // Byte 1 is the hour and byte 0 the minute.
        case 30: return Printf("%02d:%02d", BcdToInt(v + 1, 2), BcdToInt(v, 2));
        case 2: return "xxxx";
        case 4: return Printf("%d", v[0]);
        case 5:
        // An index beyond the weight table prints an empty cell.
        case 6: return v[0] < WeightCount ? WeightTexts[v[0]] : "";
        case 7:
        // A word of 570 prints "0.570".
        case 8: return Printf("%.3f", word * 0.001);
        case 9:
        case 10: return Printf("%d", word);
        case 24:
        case 25:
        case 26:
        // Six BCD digits in thousandths: 123456 prints "123.456".
        case 27: return Printf("%.3f", double(BcdToInt(v, 6)) * 0.001);
        default: return UnknownValue;
    }
}

// The block's head line and, per channel with НС, the list of them.
std::string ArchiveBlock(const std::string& title, const std::string& date, uint8_t ns1, uint8_t ns2)
{
    // Every block opens with a line of 58 dashes.
    std::string out(58, '-');
    out += "\r\n" + title + date + "\r\n";
    // "НC" with a Latin C, as the block has always been printed.
    if (ns1) out += "\r\nНC1:\r\n" + MaskToList(ns1, NsNames1.data(), int(NsNames1.size()), 2, true, 1);
    if (ns2) out += "\r\nНC2:\r\n" + MaskToList(ns2, NsNames2.data(), int(NsNames2.size()), 2, true, 1);
    return out;
}

}  // namespace

void ArchiveDecodeStruct::DecodeHourRecord(const rv2_layout::hour_record& r)
{
    TimeStamp = r.TimeStamp;
    DateText = ArchiveDate(r.TimeStamp, true);
    V1 = Volume(r.V1), V2 = Volume(r.V2);
    Tw1 = MinutesToClock(r.Tw1), Tw2 = MinutesToClock(r.Tw2);
    Tns1 = MinutesToClock(r.Tns1), Tns2 = MinutesToClock(r.Tns2);
    NS1 = Flags(r.NS1), NS2 = Flags(r.NS2);
    // Hour records have no totals, so columns 9 and 10 are emptied instead of keeping text from an
    // earlier record.
    V1_total.clear(), V2_total.clear();
}

void ArchiveDecodeStruct::DecodeDayRecord(const rv2_layout::day_record& r)
{
    TimeStamp = r.TimeStamp;
    // Day records pass false, so no hour is added.
    DateText = ArchiveDate(r.TimeStamp, false);
    V1 = Volume(r.V1), V2 = Volume(r.V2);
    Tw1 = MinutesToClock(r.Tw1), Tw2 = MinutesToClock(r.Tw2);
    Tns1 = MinutesToClock(r.Tns1), Tns2 = MinutesToClock(r.Tns2);
    NS1 = Flags(r.NS1), NS2 = Flags(r.NS2);
    V1_total = Volume(r.V1_total), V2_total = Volume(r.V2_total);
}

const std::string& ArchiveDecodeStruct::Column(int k) const
{
    const std::string* columns[DayColumns] = {&DateText, &V1,  &V2,  &Tw1,      &Tw2,     &Tns1,
                                              &Tns2,     &NS1, &NS2, &V1_total, &V2_total};
    // An index outside 0..10 returns DateText; the first nine entries match the hour grid's
    // columns.
    return *columns[k >= 0 && k < DayColumns ? k : 0];
}

void JournalDecodeStruct::Decode(const rv2_layout::journal_record& r)
{
    TimeStamp = r.TimeStamp;
    QDate d;
    QTime t;
    // A stamp that forms no date only changes DateText to BadTimeText; Parameter and Value are
    // still decoded.
    DateText = StampParts(r.TimeStamp, d, t)
                   ? SlashDate(d) + " " + Printf(" %02d:%02d:%02d", t.hour(), t.minute(), t.second())
                   : BadTimeText;
    // Same 0..30 bound as JournalValue.
    Parameter = r.Index <= 30 ? JournalParams[r.Index].Name : UnknownParameter;
    // A value byte that is no BCD digit (a damaged entry or file) must not
    // take the whole grid down with it.
    try {
        // The whole value is replaced, so a partly built text never remains.
        Value = JournalValue(r.Index, r.NewValue.data());
    } catch (DCDResult) {
        Value = UnknownValue;
    }
}

std::string FormatDayArchiveText(const rv2_layout::day_record& r)
{
    return ArchiveBlock("Дата архива - ", ArchiveDate(r.TimeStamp, false), r.NS1, r.NS2);
}

// The hour block carries the date with the closing hour, as the grid does.
std::string FormatHourArchiveText(const rv2_layout::hour_record& r)
{
    return ArchiveBlock("Дата и время архива - ", ArchiveDate(r.TimeStamp, true), r.NS1, r.NS2);
}

}  // namespace GU01_namespace
