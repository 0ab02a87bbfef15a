// The texts of the VA-01 records: grid cells, journal values and the
// printed block of an archive record.
#include <gtest/gtest.h>

#include <QDateTime>

#include "devices/va01/va01texts.h"

using namespace GU01_namespace;

namespace {

// Builds the record stamp from a UTC QDateTime, so no local time offset enters the texts.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTimeToDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC));
}

TEST(Va01Texts, ArchiveRecordsAsGridCells)
{
    rv2_layout::hour_record h;
    h.TimeStamp = At(2024, 6, 5, 13);
    // V1 1.23456 rounds to three decimals as 1.235. Tw1 75 minutes prints as 01:15. NS1 0x81 sets
    // bits 0 and 7, which show as 1 and 8 in an eight-place field with '-' in the other places.
    h.V1 = 1.23456, h.Tw1 = 75, h.Tns2 = 60, h.NS1 = 0x81;
    ArchiveDecodeStruct d;
    d.DecodeHourRecord(h);
    // The text names the hour that ends the record, so 13:00 becomes 14 ч and 23:00 becomes 24 ч
    // rather than 00.
    EXPECT_EQ(d.DateText, "05/06/24 14 ч") << "the hour that ends the record";
    EXPECT_EQ(d.V1, "1.235");
    EXPECT_EQ(d.V2, "0.000");
    EXPECT_EQ(d.Tw1, "01:15");
    EXPECT_EQ(d.Tns2, "01:00");
    EXPECT_EQ(d.NS1, "1------8");
    EXPECT_EQ(d.NS2, "--------");
    EXPECT_EQ(d.V1_total, "");
    h.TimeStamp = At(2024, 6, 5, 23);
    d.DecodeHourRecord(h);
    EXPECT_EQ(d.DateText, "05/06/24 24 ч");

    rv2_layout::day_record day;
    day.TimeStamp = At(2024, 6, 5);
    // Tw2 1440 minutes prints as 24:00 and is not wrapped into a day. V2_total rounds to three
    // decimals as 12345.679.
    day.Tw2 = 1440, day.V2_total = 12345.6789;
    d.DecodeDayRecord(day);
    EXPECT_EQ(d.DateText, "05/06/24");
    EXPECT_EQ(d.Tw2, "24:00");
    EXPECT_EQ(d.V2_total, "12345.679");
    // Column 10 yields the same text as the V2_total field.
    EXPECT_EQ(d.Column(10), "12345.679");
    // A stamp from a damaged file is no date.
    day.TimeStamp = 1e300;
    d.DecodeDayRecord(day);
    EXPECT_EQ(d.DateText, "Некоректное время");
}

TEST(Va01Texts, JournalParametersAndValues)
{
    struct Case {
        uint8_t index;
        std::array<uint8_t, 6> value;
        const char* name;
        const char* text;
    };
    // Multi-byte values are read low byte first. For example, 0xF4 0x01 is 500 and prints as
    // 0.500, and 0x2C 0x01 is 300. BCD 0x56 0x34 0x12 reads as 123456 and prints as 123.456. Times
    // store the minute byte before the hour byte, so 0x30 0x20 prints as 20:30.
    const Case cases[] = {
        {0, {0, 0, 0x05, 0x06, 0x24, 0}, "Дата", "05.06.24"},
        {1, {0x07, 0x13, 0, 0, 0, 0}, "Время", "13:07"},
        {2, {}, "Сброс прибора", "xxxx"},
        {3, {}, "Номер прибора", "Неизвестное значение"},
        {4, {17}, "Сетевой адрес", "17"},
        {5, {3}, "Цена импульса 1 канала", "0.001"},
        {6, {10}, "Цена импульса 2 канала", ""},
        {7, {0xF4, 0x01}, "Минимальный расход 1 канала", "0.500"},
        {10, {0x2C, 0x01}, "Максимальный расход 2 канала", "300"},
        // Bit 6 of flag bytes 0 and 2: НС tests 1 and 3 of channel 1, highest bit first.
        {11, {0x40, 0, 0x40, 0, 0, 0}, "Наличие тестов НС 1 канала", "--3-1"},
        {23, {0x20}, "Наличие реакций на пар-ры 2 канала от НС5_2", "1"},
        {27, {0x56, 0x34, 0x12}, "Верхний порог расхода 2 канала", "123.456"},
        {28, {0, 0x20, 0, 0x20}, "Активность входов", "3-1"},
        {30, {0x30, 0x20}, "Стоп таймера", "20:30"},
        {31, {1}, "Неизвестный параметр", "Неизвестное значение"},
        // A value that is no BCD does not take the grid down.
        {0, {0, 0, 0x5A, 0x06, 0x24, 0}, "Дата", "Неизвестное значение"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.index));
        rv2_layout::journal_record r;
        r.TimeStamp = At(2024, 6, 9, 10, 20);
        r.Index = c.index;
        // Only the six bytes of the case are copied to the start of NewValue.
        std::copy(c.value.begin(), c.value.end(), r.NewValue.begin());
        JournalDecodeStruct d;
        d.Decode(r);
        // The journal stamp text has two spaces and seconds, unlike the archive DateText.
        EXPECT_EQ(d.DateText, "09/06/24  10:20:00");
        EXPECT_EQ(d.Parameter, c.name);
        EXPECT_EQ(d.Value, c.text);
    }
}

// A printed block opens with a rule of 58 dashes.
std::string Ruled(const char* text)
{
    std::string block(58, '-');
    block += text;
    return block;
}

TEST(Va01Texts, PrintedBlocks)
{
    rv2_layout::day_record day;
    day.TimeStamp = At(2024, 6, 5);
    // With no НС bits set, the block holds only the rule and the date line.
    EXPECT_EQ(FormatDayArchiveText(day), Ruled("\r\nДата архива - 05/06/24\r\n"));
    // NS2 0x11 sets bits 0 and 4, which are listed as [1] and [5], numbered from one.
    day.NS2 = 0x11;
    EXPECT_EQ(FormatDayArchiveText(day), Ruled("\r\nДата архива - 05/06/24\r\n\r\nНC2:\r\n"
                                               "  [1] - Неисправность линии ПР2\r\n  [5] - Сигнал таймера"));
    rv2_layout::hour_record hour;
    hour.TimeStamp = At(2024, 6, 5, 0);
    // The hour 00 stamp prints as 01 ч, the hour that ends the record. Bit 7 of NS1 is listed as
    // [8].
    hour.NS1 = 0x80;
    EXPECT_EQ(FormatHourArchiveText(hour), Ruled("\r\nДата и время архива - 05/06/24 01 ч\r\n\r\nНC1:\r\n"
                                                 "  [8] - Сброс питания"));
}

}  // namespace
