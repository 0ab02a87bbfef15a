/*
 * Checks how the unit's archive and journal records become texts, plus the archive text block and
 * the day-only date lookup, with records built by the fixture helpers. Each case decodes into a
 * fresh struct and compares all of its texts in one vector, so a mismatch prints the whole row.
 */
#include <gtest/gtest.h>

#include "devices/kit/exchange/recorddate.h"
#include "tests/devices/gu02/gu02_fixture.h"

namespace gu02test {
namespace {

TEST(Gu02Core, ArchiveRecordTexts)
{
    struct Case {
        sim::Bytes record;
        int kind;
        std::vector<std::string> texts;  // date, V, P, Ton, Tns, NS, SE
    };
    const Case cases[] = {
        {ArchiveRecord(2024, 3, 15, 0, 1.5f, 123, 125, 6000, 0x05, 0), kindHour,
         {"15/03/24  01 ч", "1.500", "12.3", "02:05", "100:00", "1-3-----", "--------"}},
        {ArchiveRecord(2024, 3, 15, 23, 12.25f, 255, 0, 0, 0x80, 0x21), kindHour,
         {"15/03/24  24 ч", "12.250", "25.5", "00:00", "00:00", "-------8", "1----6--"}},
        {ArchiveRecord(2024, 3, 15, 24, 0, 0), kindDay, {"15/03/24", "0.000", "0.0", "00:00", "00:00", "--------", "--------"}},
        // A date that is none still shows its values.
        {ArchiveRecord(2024, 13, 15, 0, 2, 10), kindDay, {"Некоректное время", "2.000", "1.0", "00:00", "00:00", "--------", "--------"}},
    };
    // From the expected texts: P is in tenths (123 gives 12.3), and Ton and Tns are minutes (125
    // gives 02:05, 6000 gives 100:00). NS and SE number their bits from 1, so 0x05 gives 1-3-----
    // and 0x21 gives 1----6--.
    for (const Case& c : cases) {
        ArchiveDecodeStruct d;
        d.Decode(AsArchive(c.record), c.kind);
        EXPECT_EQ((std::vector<std::string>{d.DateText, d.VText, d.PText, d.TonText, d.TnsText, d.NSText, d.SEText}),
                  c.texts);
    }
    ArchiveDecodeStruct untouched;
    // kindJournal is not an archive kind, so Decode fills no date text.
    untouched.Decode(AsArchive(cases[0].record), kindJournal);
    EXPECT_TRUE(untouched.DateText.empty());
}

TEST(Gu02Core, JournalEntryTexts)
{
    // The date and time of a clock change from the six bytes at offset 14.
    const uint32_t stampOld = 24u | 3u << 8 | 5u << 16 | 10u << 24, stampNew = 20u | 30u << 8;
    struct Case {
        JournalStruct entry;
        std::vector<std::string> texts;  // date and time, parameter, old, new
    };
    const Case cases[] = {
        {Journal(2024, 3, 5, 10, 20, 30, 2, 6, 1234, 9), {"05/03/24 10:20:30", "Объем", "1234 м3", ""}},
        {Journal(2024, 3, 5, 10, 20, 30, 3, 6, 1505, 0), {"05/03/24 10:20:30", "Твкл", "1-сут 01:05", ""}},
        {Journal(2024, 3, 5, 10, 20, 30, 11, 2, 3, 9), {"05/03/24 10:20:30", "Pmax датчика", "4 кгс/см2", "9"}},
        {Journal(2024, 3, 5, 10, 20, 30, 12, 2, 1, 7), {"05/03/24 10:20:30", "Ток датчика давления", "4..20 мА", "7"}},
        {Journal(2024, 3, 5, 10, 20, 30, 13, 2, 123, 5), {"05/03/24 10:20:30", "P_нп", "12.3 кгс/см2", "0.5 кгс/см2"}},
        {Journal(2024, 3, 5, 10, 20, 30, 18, 2, 0x05, 0), {"05/03/24 10:20:30", "Маска выхода 1", "1-3-----", "--------"}},
        {Journal(2024, 3, 5, 10, 20, 30, 5, 8, 0x3F800000, 0x40000000),
         {"05/03/24 10:20:30", "Вес импульса", "1 м3/имп", "2 м3/имп"}},
        {Journal(2024, 3, 5, 10, 20, 30, 22, 3, 0xFE, 5), {"05/03/24 10:20:30", "Величина корректировки RTC", "-2", "5"}},
        {Journal(2024, 3, 5, 10, 20, 30, 10, 1, 1, 0), {"05/03/24 10:20:30", "Тестирование линии", "Да", "Нет"}},
        {Journal(2024, 3, 5, 10, 20, 30, 200, 4, 70000, 1), {"05/03/24 10:20:30", "Неизвестный параметр", "4464", "1"}},
        {Journal(2024, 3, 5, 10, 20, 30, 200, 0, 1, 1), {"05/03/24 10:20:30", "Неизвестный параметр", "", ""}},
        {Journal(2024, 3, 5, 10, 20, 30, 0, 9, stampOld, stampNew), {"05/03/24 10:20:30", "Текущее время", "05/03/24 10:20:30", ""}},
        {Journal(2024, 3, 5, 10, 20, 30, 129, 7, 0xFFFFFFFF, 0), {"05/03/24 10:20:30", "Вход в режим КАЛИБРОВКА", "-1", "0"}},
        // Only "Некоректное время" stands for a date that is none.
        {Journal(2024, 2, 30, 10, 20, 30, 1, 2, 1, 0), {"Некоректное время", "Сброс архива", "1", "0"}},
        {Journal(2000, 0, 0, 0, 0, 0, 1, 2, 1, 0), {"Некоректное время", "Сброс архива", "1", "0"}},
        {Journal(2024, 3, 5, 25, 0, 0, 1, 2, 1, 0), {"Некоректное время", "Сброс архива", "1", "0"}},
    };
    // Traced cases: type 4 keeps only the low 16 bits, so 70000 - 65536 = 4464; type 3 reads a
    // signed byte, so 0xFE is -2; type 7 reads a signed 32-bit value, so 0xFFFFFFFF is -1.
    for (const Case& c : cases) {
        JournalDecodeStruct d;
        d.Decode(c.entry);
        EXPECT_EQ((std::vector<std::string>{d.DateTimeText, d.ParamText, d.OldText, d.NewText}), c.texts);
    }
}

TEST(Gu02Core, ArchiveTextBlock)
{
    // A line of 58 dashes opens every block.
    const std::string dashes(58, '-');
    // In a day record the hour byte holds the number of hourly records, here 24.
    EXPECT_EQ(FormatArchiveText(kindDay, AsArchive(ArchiveRecord(2024, 3, 15, 24, 0))),
              dashes + "\r\nВремя архива - 15/03/24\r\nЧисло часовых записей - 24");
    // Hour byte 6 reads as the 07th hour; the NS and SE lists list each set bit, and the day block
    // above, whose masks are zero, has neither heading.
    EXPECT_EQ(FormatArchiveText(kindHour, AsArchive(ArchiveRecord(2024, 3, 15, 6, 0, 0, 0, 0, 0x02, 0x21))),
              dashes + "\r\nВремя архива - 15/03/24  07-й час\r\nНештатные ситуации :\r\n  [2] - Обрыв линии"
                       "\r\nСистемные ошибки :\r\n  [1] - Сброс питания\r\n  [6] - Отказ RTC");
    EXPECT_EQ(FormatArchiveText(kindDay, AsArchive(ArchiveRecord(2024, 13, 1, 3, 0))),
              dashes + "\r\nВремя архива - Некоректное время");
}

TEST(Gu02Core, FindRecordByDateComparesTheDayOnly)
{
    std::vector<ArchiveStruct> hours;
    // 30 hourly records run from 5 March 00 h to 6 March 05 h, so index 24 is the first record of
    // 6 March.
    for (int h = 0; h < 30; ++h) hours.push_back(AsArchive(ArchiveRecord(2024, 3, 5 + h / 24, h % 24, 0)));
    int index = -1;
    EXPECT_TRUE(devcommon::FindRecordByDate(hours, AsArchive(ArchiveRecord(2024, 3, 6, 17, 0)), index));
    // Hour 17 is ignored: the first record of the same day matches.
    EXPECT_EQ(index, 24);
    EXPECT_FALSE(devcommon::FindRecordByDate(hours, AsArchive(ArchiveRecord(2024, 3, 7, 0, 0)), index));
}

}  // namespace
}  // namespace gu02test
