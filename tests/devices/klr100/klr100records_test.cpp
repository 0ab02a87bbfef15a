/*
 * Checks the КЛР-Н100 record decoders: day and hour archive records, decoded per contour or for
 * general values only; NS event records and the NS lists of an archive record; and operator
 * journal entries. Small helpers build records dated 15/12/23 with every other field zeroed, and
 * each test sets only the fields it examines. The expected texts pin the exact formatting,
 * including scaling, units, contour prefixes and the texts given for erased, missing or invalid
 * records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/klr100/klr100records.h"

using namespace KLR_100_namespace;

namespace {

DayArchiveVaultStruct Day()
{
    DayArchiveVaultStruct r{};
    r.General.Year = 23, r.General.Month = 12, r.General.Date = 15;
    return r;
}
HourArchiveVaultStruct Hour()
{
    HourArchiveVaultStruct r{};
    r.General.Year = 23, r.General.Month = 12, r.General.Date = 15, r.General.Hour = 23;
    return r;
}
// code is cut to its low 12 bits and type to its low 4 before they are stored, so the cases below
// must fit those widths.
JournalStruct Journal(uint16_t code, unsigned type, uint32_t old, uint32_t now)
{
    JournalStruct r{};
    r.Year = 23, r.Month = 12, r.Date = 15, r.Hour = 10;
    r.Index = code & 0xFFF;
    r.Type = type & 0xF;
    r.OldVal = old, r.NewVal = now;
    return r;
}
// Copies the raw bits of a float, for journal values that the decoder reads as floats.
uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

}  // namespace

TEST(Klr100Records, ArchivePartsDecodeIntoTheirOwnTextsOnly)
{
    DayArchiveVaultStruct day = Day();
    // Ton 75 min gives "01:15"; Ton_tot 1500 = 1440 + 60 gives "1-сут 01:00"; tcw is in hundredths
    // (-512 gives "-5.12") and Pcw in thousandths (65535 gives "65.535").
    day.General.Ton = 75, day.General.tcw = -512, day.General.Pcw = 65535, day.General.Ton_tot = 1500;
    day.Conture[2].Sheme = 0x81;
    day.Conture[2].Qo = 12.5f;
    day.Conture[3].Sheme = 41;
    ArchiveDecodeStruct d;
    // Contour -1 decodes only the general values and leaves the contour texts such as Qo empty.
    ASSERT_TRUE(d.DecodeDayRecord(day, -1));
    EXPECT_EQ(d.DateText, "15/12/23");
    EXPECT_EQ(d.Ton, "01:15");
    EXPECT_EQ(d.tcw, "-5.12");
    EXPECT_EQ(d.Pcw, "65.535");
    EXPECT_EQ(d.Ton_tot, "1-сут 01:00");
    EXPECT_TRUE(d.Qo.empty());
    ASSERT_TRUE(d.DecodeDayRecord(day, 2));
    EXPECT_EQ(d.Sheme, "1.1");  // bit 7 is not part of the number
    EXPECT_EQ(d.Qo, "00012.500");
    EXPECT_EQ(d.Ton, "01:15");  // the general texts stay
    ASSERT_TRUE(d.DecodeDayRecord(day, 3));
    EXPECT_EQ(d.Sheme, "");  // past the table

    // An invalid month (13) sets the error text but leaves DateTime unchanged, and the contour
    // values are still decoded (t1 = 2150 gives "21.50").
    const TDateTime before = d.DateTime;
    day.General.Month = 13;
    day.Conture[0].t1 = 2150;
    ASSERT_TRUE(d.DecodeDayRecord(day, 0));
    EXPECT_EQ(d.DateText, "Некоректное время");
    EXPECT_EQ(d.DateTime, before);
    EXPECT_EQ(d.t1, "21.50");

    HourArchiveVaultStruct hour = Hour();
    ASSERT_TRUE(d.DecodeHourRecord(hour, 1));
    // Hour 23 is shown as "24 ч".
    EXPECT_EQ(d.DateText, "15/12/23  24 ч");
    // A record whose first four bytes are zero fails with "Пропущ.страница" and leaves the earlier
    // texts, such as Qo, untouched; all 0xFF gives "Стертая страница".
    std::memset(&hour, 0, 4);
    d.Qo = "kept";
    EXPECT_FALSE(d.DecodeHourRecord(hour, 0));
    EXPECT_EQ(d.DateText, "Пропущ.страница");
    EXPECT_EQ(d.Qo, "kept");
    std::memset(&hour, 0xFF, 4);
    EXPECT_FALSE(d.DecodeHourRecord(hour, 0));
    EXPECT_EQ(d.DateText, "Стертая страница");
}

// In every case below, bit 0x80 of the second field picks "Установлен(а)" and its absence
// "Снят(а)"; the group number picks the contour prefix and the flag family, and group 11 gives an
// empty flag text.
TEST(Klr100Records, NsEventsNameTheirGroupAndContour)
{
    struct Case {
        uint16_t group;
        uint8_t bit;
        const char* flag;
        const char* state;
    } cases[] = {
        {3, 0x83, "[ТС1] g1 > g_вп1 (Канальные НС)", "Установлен(а)"},
        {8, 0x8C, "[ТС2]  (НС ТС)", "Установлен(а)"},
        {0, 0x94, "(Аппаратные НС)", "Установлен(а)"},
        {2, 0x05, "Событие 1 тепловой системы 2 (Флаги событий ТС)", "Снят(а)"},
        {10, 0x0F, "[ТС4] Останов ТС (НС ТС)", "Снят(а)"},
        {11, 0x80, "", "Установлен(а)"},
    };
    for (const auto& c : cases) {
        NotStaffPreDecodedStruct e{23, 12, 15, 10, 20, 30, c.group, c.bit};
        NotStaffDecodedStruct d;
        EXPECT_TRUE(d.Decode(e));
        EXPECT_EQ(d.DateTimeText, "15/12/23 10:20:30");
        EXPECT_EQ(d.FlagText, c.flag) << c.group;
        EXPECT_EQ(d.StateText, c.state);
    }
    NotStaffPreDecodedStruct erased{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 3, 1};
    NotStaffDecodedStruct d;
    EXPECT_FALSE(d.Decode(erased));
    // Only the concatenation is checked, so how the erased texts are split among the three fields
    // is left open.
    EXPECT_EQ(d.DateTimeText + d.FlagText + d.StateText, "Стертая страницаxxxxxxxx");

    HourArchiveVaultStruct hour = Hour();
    // SysNS 0x0003 has bits 0 and 1 set, giving two lines of the form "  [bit] - text" joined by
    // "\r\n".
    hour.General.SysNS = 0x0003;
    hour.Conture[1].CHNS = 0x1;
    NotStaffArchiveDecodeStruct lists;
    ASSERT_TRUE(lists.DecodeHourRecord(hour, -1));
    EXPECT_EQ(lists.SysNS, "  [0] - Сброс питания\r\n  [1] - Системный сброс");
    EXPECT_TRUE(lists.CHNS.empty());
    // Decoding with contour 1 adds that contour's CHNS list and keeps the SysNS text produced
    // before.
    ASSERT_TRUE(lists.DecodeHourRecord(hour, 1));
    EXPECT_EQ(lists.CHNS, "  [0] - Отказ ПР1");
    EXPECT_EQ(lists.SysNS, "  [0] - Сброс питания\r\n  [1] - Системный сброс");
}

// Codes above 0xFF take a contour prefix (0x2A3 gives "[ТС2]", 0x44F gives "[ТС4]"; 0x500 is
// unknown). The type picks the value format: 8 is a float with a unit, 4 a bit string, 6 minutes
// shown as days (1441 gives "1-сут 00:01"), and for code 75 a 0x0F04 word gives "15/04".
TEST(Klr100Records, OperatorJournalFoldsContourCodesAndAppliesTheirRules)
{
    struct Case {
        uint16_t code;
        unsigned type;
        uint32_t old, now;
        const char *param, *oldText, *newText;
    } cases[] = {
        {0x2A3, 8, FloatBits(1.5f), FloatBits(2.0f), "[ТС2] G2", "1.5 т", "2 т"},
        {0x307, 4, 1, 3, "[ТС3] Дополнительные настройки ТС", "0--------", "01-------"},
        {28, 2, 7, 1, "НСХ ТСП t1", "7", "100П (0.00391)"},
        {160, 6, 1441, 0, "Твкл", "1-сут 00:01", "0-сут. 00:00"},
        {0x500, 2, 1, 2, "Неизвестный параметр", "1", "2"},
        {63, 0, 1, 0, "Единица изм.тепл.энергии", "ГДж", "Гкал"},
        {75, 4, 0x0F04, 0x0102, "Начало летнего периода", "15/04", "01/02"},
        {0x100, 2, 40, 41, "[ТС1] Схема", "4.8", "41"},
        {0x44F, 2, 6, 1, "[ТС4] P3 < P_нп3", "Значение = порог", "Останов ТС"},
        {0x15D, 2, 0, 1, "[ТС1] ", "Нет реакции", "Останов ТС"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const JournalStruct r = Journal(c.code, c.type, c.old, c.now);
        JournalDecodeStruct d;
        // Decoding the same entry twice must give the same texts, so no state from one decode may
        // leak into the next.
        for (int twice = 0; twice < 2; ++twice) {
            ASSERT_TRUE(d.Decode(r));
            EXPECT_EQ(d.ParamText, c.param);
            EXPECT_EQ(d.OldValueText, c.oldText);
            EXPECT_EQ(d.NewValueText, c.newText);
        }
    }
}
