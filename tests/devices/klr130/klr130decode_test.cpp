/*
 * Checks the record decoders: hour and day archive records become display texts, and journal
 * records become a parameter name with old and new value texts. Flag-change records are
 * pre-decoded into one event per changed bit. Small builders make zeroed records with only the
 * date or journal fields set, so each case varies only what it checks. The decoders return false
 * for missing or erased pages yet still fill the date text with a marker.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devices/klr130/klr130core.h"

using namespace KLR_130_namespace;

namespace {

// A field of a packed record, by value: EXPECT_EQ binds its arguments to
// references, and a reference to a misaligned field is undefined behaviour.
template <class T>
T Field(T value)
{
    return value;
}
HourArchiveStruct Hour(uint8_t y, uint8_t m, uint8_t d, uint8_t h)
{
    HourArchiveStruct r{};
    r.Year = y, r.Month = m, r.Date = d, r.Hour = h;
    return r;
}
DayArchiveStruct Day(uint8_t y, uint8_t m, uint8_t d)
{
    DayArchiveStruct r{};
    r.Period.Year = y, r.Period.Month = m, r.Period.Date = d;
    return r;
}
JournalStruct Journal(unsigned index, unsigned type, uint32_t oldVal, uint32_t newVal)
{
    JournalStruct r{};
    r.Year = 24, r.Month = 3, r.Date = 5, r.Hour = 14, r.Min = 30, r.Sec = 5;
    // Masking keeps Index within 12 bits and Type within 4, so an index of 4096 would become 0.
    r.Index = index & 0xFFF;
    r.Type = type & 0xF;
    r.OldVal = oldVal, r.NewVal = newVal;
    return r;
}
uint32_t FloatBits(float f)
{
    uint32_t v;
    // memcpy copies the IEEE 754 bits without breaking aliasing rules; FloatBits(1.0f) is
    // 0x3F800000.
    std::memcpy(&v, &f, 4);
    return v;
}
}  // namespace

TEST(KLR130ArchiveDecode, DatesOfRecords)
{
    struct Case {
        uint8_t y, m, d, h;
        bool result;
        const char* hourText;
        const char* dayText;
    };
    // The hour label is the hour plus one, so 0 shows 01 ч and 23 shows 24 ч. All-zero dates mark
    // a missed page and all-0xFF dates an erased one, both returning false. 30 February returns
    // true with an invalid-time text.
    const Case cases[] = {
        {24, 3, 5, 0, true, "05/03/24  01 ч", "05/03/24"},
        {24, 3, 5, 23, true, "05/03/24  24 ч", "05/03/24"},
        {0, 0, 0, 0, false, "Пропущ.страница", "Пропущ.страница"},
        {0xFF, 0xFF, 0xFF, 0xFF, false, "Стертая страница", "Стертая страница"},
        {23, 2, 30, 5, true, "Некоректное время", "Некоректное время"},
    };
    for (const auto& c : cases) {
        ArchiveDecodeStruct d;
        auto hour = Hour(c.y, c.m, c.d, c.h);
        EXPECT_EQ(d.DecodeHourRecord(hour), c.result);
        EXPECT_EQ(d.DateText, c.hourText);
        auto day = Day(c.y, c.m, c.d);
        day.Period.Hour = c.h;
        EXPECT_EQ(d.DecodeDayRecord(day), c.result);
        EXPECT_EQ(d.DateText, c.dayText);
    }
    // An invalid date still decodes the rest.
    ArchiveDecodeStruct d;
    auto bad = Hour(23, 2, 30, 5);
    // Pcw is in thousandths, so 1500 reads 1.500.
    bad.Pcw = 1500;
    EXPECT_TRUE(d.DecodeHourRecord(bad));
    EXPECT_EQ(d.Pcw, "1.500");
}

TEST(KLR130ArchiveDecode, ValueTexts)
{
    auto r = Day(24, 3, 5);
    r.Period.tcw = -150;
    r.Period.Pcw = 1500;
    r.Period.Q1 = 12.5f;
    r.Period.SysNS = 5;
    r.Period.CHNS = 1u << 10;
    r.Period.Ton = 1440;
    r.Period.Sheme1 = 0x85;
    r.Period.Sheme2 = 0;
    r.Total.Ton = 1500;
    r.Total.V5 = 3.25f;
    ArchiveDecodeStruct d;
    ASSERT_TRUE(d.DecodeDayRecord(r));
    // tcw is in hundredths, so -150 reads -1.50, and Q1 has five integer digits and three
    // decimals.
    EXPECT_EQ(d.tcw, "-1.50");
    EXPECT_EQ(d.Pcw, "1.500");
    EXPECT_EQ(d.Q1, "00012.500");
    // Each set flag shows at its position, bit 0 as 0 and bit 2 as 2, in a 13-character field;
    // CHNS uses 32 characters and marks bit 10 with A.
    EXPECT_EQ(d.SysNS, "0-2----------");
    std::string chns(10, '-');
    chns += 'A';
    chns.append(21, '-');
    EXPECT_EQ(d.CHNS, chns);
    // Ton of 1440 minutes reads 24:00, while the total of 1500 minutes splits into 1 day 01:00.
    EXPECT_EQ(d.Ton, "24:00");
    EXPECT_EQ(d.TotalTon, "1-сут 01:00");
    EXPECT_EQ(d.TotalV5, "00003.250");
    EXPECT_EQ(d.Sheme1, "2.2");
    EXPECT_EQ(d.Sheme2, "Не исп.");
    EXPECT_EQ(*d.Texts()[0], "05/03/24");
    EXPECT_EQ(*d.Texts()[60], d.TotalTworkV5);
    EXPECT_EQ(Sheme1Name(31), "");
    EXPECT_EQ(Sheme2Name(24), "");

    // An hour record leaves the totals of the previous day record alone.
    auto h = Hour(24, 3, 5, 1);
    ASSERT_TRUE(d.DecodeHourRecord(h));
    EXPECT_EQ(d.TotalTon, "1-сут 01:00");
    // Ton reads 00:00 from the zeroed hour record, and the day-only totals keep the previous day's
    // text.
    EXPECT_EQ(d.Ton, "00:00");
}

TEST(KLR130ArchiveDecode, FlagLists)
{
    auto r = Hour(24, 3, 5, 0);
    r.SysNS = 3;
    r.TCNS = 1u << 31;
    NotStaffArchiveDecodeStruct d;
    ASSERT_TRUE(d.DecodeHourRecord(r));
    // Each set bit becomes a line of two spaces, its label in brackets and its text; lines are
    // joined by CR LF with none after the last, and TCNS bit 31 carries the label V.
    EXPECT_EQ(d.SysNSList, "  [0] - Сброс питания\r\n  [1] - Системный сброс");
    EXPECT_EQ(d.TCNSList, "  [V] - Останов ТС2");
    EXPECT_EQ(d.CHNSList, "");
    auto erased = Day(0xFF, 0xFF, 0xFF);
    erased.Period.Hour = 0xFF;
    EXPECT_FALSE(d.DecodeDayRecord(erased));
    EXPECT_EQ(d.DateText, "Стертая страница");
}

TEST(KLR130JournalDecode, Parameters)
{
    struct Case {
        unsigned index, type;
        uint32_t oldVal, newVal;
        const char *name, *oldText, *newText;
    };
    // Each row pairs an index and type with the expected name and both value texts. Type 7 is
    // signed hundredths, so 0xFFCE = -50 reads -0.50, and type 3 is thousandths, so 0xFF reads
    // 0.255. Index 160 shows minutes as days, 1500 as 1-сут 01:00, and index 97 prints the high
    // byte then the low, 0x0601 as 06/01. Index 41 marks bits 0 and 4 as 1---5, and type 5 is
    // signed 16-bit, so 0xFFFF reads -1.
    const Case cases[] = {
        {48, 7, 2150, uint32_t(uint16_t(-50)), "t_дог1", "21.50 (°C)", "-0.50 (°C)"},
        {16, 8, FloatBits(0.5f), FloatBits(1.0f), "Вес импульса V1", "0.5 м3/имп", "1 м3/имп"},
        {300, 0, 0, 0, "[ТС] t1 < tхв", "Нет реакции", "Нет реакции"},
        {5, 6, 7, 8, "Неизвестный параметр", "7", "8"},
        {600, 0, 0, 0, "[ТС] Неизвестный параметр", "", ""},
        {256, 2, 5, 40, "[ТС] Схема 1", "2.2", "40"},
        {1, 1, 256, 1, "Текущее время", "Нет", "Да"},
        {77, 3, 0xFF, 0x7F, "P_нп2", "0.255 (кгс/см2)", "0.127 (кгс/см2)"},
        {160, 0, 1500, 9, "Твкл", "1-сут 01:00", "0-сут. 00:00"},
        {97, 0, 0x0601, 0, "Начало летнего периода", "06/01", "00/00"},
        {41, 2, 0x11, 0, "Тест линии", "1---5", "-----"},
        {266, 2, 3, 9, "[ТС] Отказ ПР1", "W = Wдог", "9"},
        {316, 2, 4, 5, "[ТС] Отказ ПР5", "Значение = порог", "5"},
        {418, 4, 12, 13, "[ТС] G1", "12 т", "13 т"},
        {10 + 0, 5, 0xFFFF, 0x8000, "Неизвестный параметр", "-1", "-32768"},
    };
    for (const auto& c : cases) {
        JournalDecodeStruct d;
        ASSERT_TRUE(d.Decode(Journal(c.index, c.type, c.oldVal, c.newVal))) << c.index;
        EXPECT_EQ(d.DateTimeText, "05/03/24 14:30:05");
        EXPECT_EQ(d.ParamName, c.name) << c.index;
        EXPECT_EQ(d.OldValue, c.oldText) << c.index;
        EXPECT_EQ(d.NewValue, c.newText) << c.index;
    }
}

TEST(KLR130JournalDecode, TypesNineAndTenAndBadDates)
{
    JournalDecodeStruct d;
    ASSERT_TRUE(d.Decode(Journal(1, 10, 12, FloatBits(0.5f))));
    // Type 10 prints both values zero-padded to nine integer digits and three decimals, so old 12
    // with the new bits of 0.5f gives 12.500 and 0.000.
    EXPECT_EQ(d.OldValue, "000000012.500");
    EXPECT_EQ(d.NewValue, "000000000.000");

    // Old clock 01/02/24 03:04:05 in bytes 8..13.
    auto clock = Journal(1, 9, 0, 0);
    const uint8_t bytes[8] = {24, 2, 1, 3, 4, 5, 0, 0};
    std::memcpy(&clock.OldVal, bytes, 4);
    std::memcpy(&clock.NewVal, bytes + 4, 4);
    ASSERT_TRUE(d.Decode(clock));
    // The bytes run year, month, day, hour, minute, second, the text shows day/month/year, and the
    // new value stays empty.
    EXPECT_EQ(d.OldValue, "01/02/24 03:04:05");
    EXPECT_EQ(d.NewValue, "");
    clock.OldVal = 0;
    ASSERT_TRUE(d.Decode(clock));
    EXPECT_EQ(d.OldValue, "Некоректное время");

    auto missed = Journal(48, 5, 1, 2);
    missed.Year = missed.Month = missed.Date = missed.Hour = 0;
    // A zeroed date fails and fills the name and values with xxxx; a bad minute only replaces the
    // time text and still decodes the name.
    EXPECT_FALSE(d.Decode(missed));
    EXPECT_EQ(d.DateTimeText, "Пропущ.страница");
    EXPECT_EQ(d.ParamName, "xxxx");
    EXPECT_EQ(d.OldValue, "xxxx");
    auto badTime = Journal(48, 5, 1, 2);
    badTime.Min = 61;
    EXPECT_TRUE(d.Decode(badTime));
    EXPECT_EQ(d.DateTimeText, "Некоректное время");
    EXPECT_EQ(d.ParamName, "t_дог1");
}

TEST(KLR130NotStaff, OneEventPerChangedBitInOrder)
{
    // Each record's index becomes the group, and each bit that differs between its old and new
    // values gives one event. 5 to 6 changes bits 0 and 1, giving two events, and record 1 changes
    // nothing and gives none.
    std::vector<JournalStruct> records = {Journal(2, 0, 5, 6), Journal(1, 0, 0, 0), Journal(0, 0, 0, 1u << 20),
                                          Journal(3, 0, 0, 1u << 26), Journal(7, 0, 1, 0)};
    std::vector<NotStaffPreDecodedStruct> events;
    events.resize(3);  // whatever was there goes
    PreDecodeNotStaff(records, events);
    ASSERT_EQ(events.size(), 5u);
    struct Expect {
        uint16_t group;
        uint8_t bitAndState;
        const char *event, *state;
    };
    const Expect expected[] = {
        {2, 0, "Отказ ПР1 (Канальные НС)", "Снят(а)"},
        {2, 0x81, "Отказ ПР2 (Канальные НС)", "Установлен(а)"},
        {0, 0x80 | 20, "(Аппаратные НС)", "Установлен(а)"},
        {3, 0x80 | 26, " (НС ТС)", "Установлен(а)"},
        {7, 0, "", "Снят(а)"},
    };
    NotStaffDecodedStruct d;
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(Field(events[i].Group), expected[i].group) << i;
        // BitAndState holds the bit number in its low seven bits, with 0x80 added when the bit
        // became set.
        EXPECT_EQ(Field(events[i].BitAndState), expected[i].bitAndState) << i;
        ASSERT_TRUE(d.Decode(events[i]));
        EXPECT_EQ(d.DateTimeText, "05/03/24 14:30:05");
        EXPECT_EQ(d.EventText, expected[i].event) << i;
        EXPECT_EQ(d.StateText, expected[i].state) << i;
    }
    NotStaffPreDecodedStruct erased{};
    // Four 0xFF bytes at the start make the event read as an erased page.
    std::memset(&erased, 0xFF, 4);
    EXPECT_FALSE(d.Decode(erased));
    EXPECT_EQ(d.DateTimeText, "Стертая страница");
    EXPECT_EQ(d.EventText, "xxxx");
}
