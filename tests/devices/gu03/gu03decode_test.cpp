/*
 * Checks the ГУ-03 record decoders. Hour and day archive records are turned into display texts,
 * and pages that are missing, erased or carry a bad date get their own texts. Operator journal
 * entries are decoded by parameter index and type, and journal records are split into one event
 * per changed flag. The holding-image conversion, applied twice, returns the original. Small
 * helpers build records from raw leading bytes, packed index words and float bit patterns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/gu03/gu03decode.h"
#include "devices/gu03/gu03exchange.h"

using namespace GU03_namespace;

namespace {

// Copies the given bytes over the start of a zeroed record, so a test sets the date head directly;
// head must not be longer than the record.
HourArchiveStruct Hour(std::vector<uint8_t> head)
{
    HourArchiveStruct r{};
    std::memcpy(&r, head.data(), head.size());
    return r;
}

// The first six values decode as 05/03/12 14:07:09; the index fills the low 12 bits of IndexType
// and the type the bits above it, so index 20 with type 8 gives 0x8014.
JournalStruct Journal(uint16_t index, unsigned type, uint32_t oldVal, uint32_t newVal)
{
    JournalStruct r{12, 3, 5, 14, 7, 9, uint16_t(index | type << 12), oldVal, newVal};
    return r;
}

// Gives a float's bit pattern as a 32-bit word, for journal values that carry a float.
uint32_t Bits(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

}  // namespace

TEST(Gu03Records, ArchiveRecordTexts)
{
    // The last head byte is the hour, and hour 23 is shown as "24 ч".
    HourArchiveStruct h = Hour({12, 3, 5, 23});
    h.V1 = 12.5f;
    h.P2 = 1500;
    h.Ton = 75;
    h.SysNS = 5;
    h.NS = 0x80000001u;
    h.FuncAB = 0x21;
    ArchiveDecodeStruct d;
    ASSERT_TRUE(d.DecodeHourRecord(h));
    EXPECT_EQ(d.DateText, "05/03/12  24 ч");
    // V is printed with five whole digits and three decimals, P in thousandths (1500 is "1.500"),
    // and Ton in minutes (75 is 01:15).
    EXPECT_EQ(d.VText[0], "00012.500");
    EXPECT_EQ(d.PText[1], "1.500");
    EXPECT_EQ(d.TonText, "01:15");
    // Each flag word prints one character per bit: the bit's own digit or letter where set, '-'
    // elsewhere. SysNS 5 sets bits 0 and 2; NS 0x80000001 sets the first and last of its 32.
    EXPECT_EQ(d.SysNSText, "0-2----------");
    EXPECT_EQ(d.NSText, "0" + std::string(30, '-') + "V");
    EXPECT_EQ(d.FuncABText, "Va=V1+V2 / Vb=V3-V4");
    EXPECT_EQ(FuncABText(uint8_t(0x35)), "Va=0 / Vb=0");

    DayArchiveStruct day{};
    day.Year = 12, day.Month = 3, day.Date = 1;
    day.Ton = 65535;
    day.TonTotal = 1530;
    ASSERT_TRUE(d.DecodeDayRecord(day));
    EXPECT_EQ(d.DateText, "01/03/12");
    // Ton 65535 minutes is 1092 h 15 min. Totals are split into days: 1530 minutes is one day of
    // 1440 plus 01:30.
    EXPECT_EQ(d.TonText, "1092:15");
    EXPECT_EQ(d.TonTotalText, "1-сут 01:30");
    EXPECT_EQ(d.ToffTotalText, "0-сут 00:00");

    NotStaffArchiveDecodeStruct n;
    ASSERT_TRUE(n.DecodeHourRecord(h));
    // Only set flags are listed, each with its name, joined by CRLF; with no external events the
    // list is empty.
    EXPECT_EQ(n.SysNSList, "  [0] - Сброс питания\r\n  [2] - Отказ АЦП");
    EXPECT_EQ(n.NSList, "  [0] - Отказ ПР1\r\n  [V] - Останов V4");
    EXPECT_EQ(n.ExtrEvntList, "");
}

TEST(Gu03Records, MissedErasedAndInvalidDates)
{
    struct Case {
        std::vector<uint8_t> head;
        bool ok;
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0}, false, "Пропущ.страница"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, false, "Стертая страница"},
        {{12, 13, 5, 1}, true, "Некоректное время"},
    };
    // A zero head is a missed page and an all-0xFF head an erased one, and both return false;
    // month 13 still decodes the values but reports a bad time.
    for (const auto& c : cases) {
        HourArchiveStruct h = Hour(c.head);
        h.V1 = 1.0f;
        ArchiveDecodeStruct d;
        EXPECT_EQ(d.DecodeHourRecord(h), c.ok) << c.text;
        EXPECT_EQ(d.DateText, c.text);
        EXPECT_EQ(d.VText[0], c.ok ? "00001.000" : "") << "values of a missing page stay as they were";
    }
    JournalStruct erased;
    std::memset(&erased, 0xFF, sizeof erased);
    JournalDecodeStruct j;
    // An erased journal record returns false, with every text set to a placeholder.
    EXPECT_FALSE(j.Decode(erased));
    EXPECT_EQ(std::vector<std::string>({j.DateTimeText, j.ParamName, j.OldValue, j.NewValue}),
              std::vector<std::string>({"Стертая страница", "xxxx", "xxxx", "xxxx"}));
}

TEST(Gu03Records, OperatorJournalParameters)
{
    // Year, month, day and hour of the clock sit one per byte in OldVal, lowest first; minutes and
    // seconds go in NewVal.
    const uint32_t clock = 12 | 3 << 8 | 5 << 16 | 14u << 24;  // 05/03/12 14:07:09 with 7, 9 in NewVal
    struct Case {
        uint16_t index;
        unsigned type;
        uint32_t oldVal, newVal;
        const char* name;
        const char* oldText;
        const char* newText;
    } cases[] = {
        {20, 8, Bits(1.5f), Bits(2.0f), "g_дог1", "1.5 м3/ч", "2 м3/ч"},
        {39, 2, 3, 12, "Pmax датчика P1", "4 кгс/см2", "12"},
        {160, 6, 1530, 0, "Твкл", "1-сут 01:30", "0-сут. 00:00"},
        {416, 10, 100, Bits(0.25f), "V1", "000000100.250 м3", "000000000.000 м3"},
        {1, 9, clock, 7 | 9 << 8, "Текущее время", "05/03/12 14:07:09", ""},
        {0, 6, 1, 2, "Неизвестный параметр", "1", "2"},
        {4, 6, 1, 2, "Неизвестный параметр", "1", "2"},
        {4095, 0, 1, 2, "Неизвестный параметр", "", ""},
        {36, 2, 0x05, 0x0A, "Тест линии", "1-3-", "-2-4"},
        {49, 4, 25000, 1, "P_вп3", "25.000 (кгс/см2)", "0.001 (кгс/см2)"},
        {282, 2, 4, 9, "Внешнее событие 4", "Значение = порог", "9"},
        {257, 2, 1, 2, "Fb", "Vb=V3+V4", "Vb=V3-V4"},
        {429, 6, 60, 0, "Траб.4", "0-сут 01:00", "0-сут. 00:00"},
    };
    // Indices 0 and 4 are unknown and show raw numbers, while 4095 with type 0 shows none. 36
    // prints bits 0..3 as 1..4 where set, so 0x05 is "1-3-". 49 is in thousandths. 416 joins the
    // whole part 100 with the float 0.25 in its old text.
    for (const auto& c : cases) {
        JournalDecodeStruct j;
        ASSERT_TRUE(j.Decode(Journal(c.index, c.type, c.oldVal, c.newVal))) << c.index;
        EXPECT_EQ(j.DateTimeText, "05/03/12 14:07:09");
        EXPECT_EQ(j.ParamName, c.name) << c.index;
        EXPECT_EQ(j.OldValue, c.oldText) << c.index;
        EXPECT_EQ(j.NewValue, c.newText) << c.index;
    }
}

TEST(Gu03Records, NotStaffJournalEvents)
{
    // Index 2 records change NS bits: going from 0 to 0x80000001 sets two flags and the reverse
    // clears them. Equal old and new values give no event, and index 0 with bit 20 and index 5
    // with bit 0 give one each: 2 + 2 + 0 + 1 + 1 = 6.
    std::vector<JournalStruct> records = {Journal(2, 0, 0, 0x80000001u), Journal(2, 0, 0x80000001u, 0),
                                          Journal(0, 0, 7, 7), Journal(0, 0, 0, 1u << 20), Journal(5, 0, 0, 1)};
    std::vector<NotStaffPreDecodedStruct> events;
    PreDecodeNotStaff(records, events);
    ASSERT_EQ(events.size(), 6u);
    const char* expected[6][2] = {
        {"Отказ ПР1 (НС)", "Установлен(а)"}, {"Останов V4 (НС)", "Установлен(а)"},
        {"Отказ ПР1 (НС)", "Снят(а)"},       {"Останов V4 (НС)", "Снят(а)"},
        {"(Аппаратные НС)", "Установлен(а)"}, {"", "Установлен(а)"},
    };
    NotStaffDecodedStruct d;
    for (size_t i = 0; i < events.size(); ++i) {
        ASSERT_TRUE(d.Decode(events[i]));
        EXPECT_EQ(d.DateTimeText, "05/03/12 14:07:09");
        EXPECT_EQ(d.FlagText, expected[i][0]) << i;
        EXPECT_EQ(d.StateText, expected[i][1]) << i;
    }
}

TEST(Gu03Records, ImageConversionIsItsOwnInverse)
{
    std::vector<uint16_t> holding(HoldingWords);
    // Fills the image with a varied word pattern, then puts a serial in wire byte order in the
    // first two words and text at word 10.
    for (size_t i = 0; i < holding.size(); ++i) holding[i] = uint16_t(i * 2654435761u >> 7);
    const std::vector<uint16_t> before = holding;
    // Registers 40001-40002 received as 00 01 E2 40.
    const uint8_t wire[4] = {0x00, 0x01, 0xE2, 0x40};
    std::memcpy(holding.data(), wire, 4);
    std::memcpy(holding.data() + 10, "Boiler-7", 8);
    auto copy = holding;
    ConvertHoldingImage(holding.data());
    uint32_t serial;
    std::memcpy(&serial, holding.data(), 4);
    // 00 01 E2 40 taken high word first is 0x0001E240, which is 123456.
    EXPECT_EQ(serial, 123456u);
    // Text words are left in the order the characters came.
    EXPECT_EQ(std::memcmp(holding.data() + 10, "Boiler-7", 8), 0);
    ConvertHoldingImage(holding.data());
    // A second conversion restores every word, text included.
    EXPECT_EQ(holding, copy);
}
