/*
 * Checks the KLR30 record decoders. JournalDecodeStruct turns a journal record into date,
 * parameter, old-value and new-value texts chosen by its index and value type. PreDecodeNotStaff
 * splits records into one event per changed flag bit, which NotStaffDecodedStruct names.
 * ArchiveDecodeStruct and NotStaffArchiveDecodeStruct render hour, day and month archive records,
 * and FindArchiveRecordByDate locates a record by a four-byte date key. Records whose first four
 * bytes are all zero or all 0xFF decode as missed or erased pages, while an impossible date gives
 * an error text and the values still decode.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devices/klr30/klr30core.h"

using namespace KLR_30_namespace;

namespace {

// A field of a packed record, by value: EXPECT_EQ binds its arguments to
// references, and a reference to a misaligned field is undefined behaviour.
template <class T>
T Field(T value)
{
    return value;
}

// Every record gets the same time stamp, 31/12/23 23:59:58; index and type are masked to 12 and 4
// bits, so 4095 is the largest index.
JournalStruct Journal(uint16_t index, uint8_t type, uint32_t oldVal, uint32_t newVal)
{
    JournalStruct r{};
    r.Year = 23, r.Month = 12, r.Date = 31, r.Hour = 23, r.Min = 59, r.Sec = 58;
    r.Index = index & 0xFFF;
    r.Type = type & 0xF;
    r.OldVal = oldVal;
    r.NewVal = newVal;
    return r;
}

// Bit pattern of a float, for value type 8.
uint32_t FloatBits(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

// Only the date bytes are set; every other field is zero.
HourArchiveStruct Hour(uint8_t y, uint8_t m, uint8_t d, uint8_t h)
{
    HourArchiveStruct r{};
    r.Year = y, r.Month = m, r.Date = d, r.Hour = h;
    return r;
}

DayArchiveStruct Day(uint8_t y, uint8_t m, uint8_t d, uint8_t h)
{
    DayArchiveStruct r{};
    r.Period.Year = y, r.Period.Month = m, r.Period.Date = d, r.Period.Hour = h;
    return r;
}

}  // namespace

TEST(KLR30Journal, ParametersAndValueTypes)
{
    struct Case {
        uint16_t index;
        uint8_t type;
        uint32_t oldVal, newVal;
        const char *param, *oldText, *newText;
    };
    // Worked values: type 4 shows the low 16 bits, so 0x12345 gives 0x2345 = 9029; type 5 is
    // signed hundredths, so 0xFF9C = -100 gives -1.00; date word 0x0F03 gives 15/03; 1500 minutes
    // give 1-сут 01:00; masks print the digit or letter of each set bit and '-' for the rest; a
    // value past its list prints as a plain number.
    const Case cases[] = {
        {5, 4, 0x12345, 7, "Неизвестный параметр", "9029", "7"},
        {4095, 2, 1, 2, "[ТС] Неизвестный параметр", "1", "2"},
        {3, 2, 0, 1, "Смена периода", "Летний", "Зимний"},
        {3, 2, 0, 2, "Смена периода", "Летний", "2"},
        {96, 2, 1, 0, "Используемый период", "Зимний", "Летний"},
        {89, 2, 0, 1, "Единица изм.тепл.энергии", "Гкал", "ГДж"},
        {98, 4, 0x0F03, 0x0A01, "Начало летнего периода", "15/03", "10/01"},
        {49, 5, 0xFF9C, 2550, "t_дог1", "-1.00 (°C)", "25.50 (°C)"},
        {261, 5, 300, 0, "[ТС] dt_нп", "3.00 (°C)", "0.00 (°C)"},
        {69, 4, 1234, 0, "P_дог1", "1.234 (кгс/см2)", "0.000 (кгс/см2)"},
        {160, 6, 1500, 99, "Твкл", "1-сут 01:00", "0-сут. 00:00"},
        {433, 6, 61, 5, "[ТС] Траб.V5", "0-сут 01:01", "0-сут. 00:00"},
        {418, 8, FloatBits(12.5f), FloatBits(1.f), "[ТС] G1", "12.5 т", "1 т"},
        {426, 8, FloatBits(2.f), FloatBits(3.f), "[ТС] V5", "2 м3", "3 м3"},
        {16, 8, FloatBits(0.5f), FloatBits(1.f), "Вес импульса V1", "0.5 м3/имп", "1 м3/имп"},
        {40, 8, FloatBits(5.f), FloatBits(6.f), "g_мин5", "5 м3/ч", "6 м3/ч"},
        {41, 2, 0x05, 0x1F, "Тест линии", "1-3--", "12345"},
        {43, 2, 0x20, 0, "Инверсия входов", "-----6", "------"},
        {44, 2, 3, 4, "Период измерения t,P", "600 сек", "4"},
        {45, 2, 1, 3, "НСХ ТСП t1", "100П (0.00391)", "500П (0.00391)"},
        {61, 2, 8, 9, "Pmax датчика P1", "25 кгс/см2", "9"},
        {68, 2, 2, 3, "Ток датчика P4", "0..20 мА", "3"},
        {256, 2, 30, 31, "[ТС] Схема 1", "6.8", "31"},
        {257, 2, 0, 23, "[ТС] Схема 2", "Не исп.", "5.12"},
        {266, 2, 6, 7, "[ТС] Отказ ПР1", "Значение = порог", "7"},
        {298, 2, 4, 6, "[ТС] Внешнее событие 1", "G1=G2=(G1+G2)/2", "G2=G1"},
        {311, 2, 6, 0, "[ТС] g1 > g2*Kпр", "G2=G1", "Нет реакции"},
        {312, 2, 4, 6, "[ТС] g3*Kпр >= g4 > g3", "G3=G4=(G3+G4)/2", "G4=G3"},
        {319, 2, 4, 5, "[ТС] g5 < g_мин5", "Значение = порог", "5"},
        {263, 4, 0x81, 0, "[ТС] Маска флагов внешних событий 1", "0------7", "--------"},
        {265, 4, 0x1001, 0, "[ТС] Дополнительные настройки ТС", "0-----------C", "-------------"},
        {320, 6, 0x80000001u, 0, "[ТС] Канальные НС Соб.1", "0------------------------------V",
         "--------------------------------"},
        {321, 4, 0x8000, 0, "[ТС] НС ТС Соб.1", "---------------F", "----------------"},
        {1, 1, 0, 5, "Текущее время", "Нет", "Да"},
        {2, 3, 0xFF, 0x7F, "Сброс архива", "-1", "127"},
        {2, 7, 0xFFFFFFFEu, 0, "Сброс архива", "-2", "0"},
        {2, 0, 5, 6, "Сброс архива", "", ""},
        {2, 11, 5, 6, "Сброс архива", "", ""},
        {1, 10, 1234, FloatBits(0.5f), "Текущее время", "000001234.500", "000000000.000"},
        {1, 9, 0x171F0C17, 0x3A3B, "Текущее время", "31/12/23 23:59:58", ""},
        {1, 9, 0x171F0D17, 0x3A3B, "Текущее время", "Некоректное время", ""},
    };
    // One decoder object is reused, so the empty texts expected for types 0, 9 and 11 also show
    // that earlier texts are replaced.
    JournalDecodeStruct d;
    for (const auto& c : cases) {
        // For type 9 the old value packs year, month, day and hour from its low byte up (0x17,
        // 0x0C, 0x1F, 0x17), and the new value packs minute and second (0x3B, 0x3A); 0x0D as month
        // gives the bad-time text.
        EXPECT_TRUE(d.Decode(Journal(c.index, c.type, c.oldVal, c.newVal))) << c.index;
        EXPECT_EQ(d.DateTimeText, "31/12/23 23:59:58");
        EXPECT_EQ(d.ParamText, c.param) << c.index;
        EXPECT_EQ(d.OldValueText, c.oldText) << c.index << " type " << int(c.type);
        EXPECT_EQ(d.NewValueText, c.newText) << c.index << " type " << int(c.type);
    }
}

TEST(KLR30Journal, UnreadableRecords)
{
    JournalDecodeStruct d;
    JournalStruct r = Journal(3, 2, 0, 1);
    // Only the first four bytes are cleared, and that alone marks the record as a missed page.
    std::memset(&r, 0, 4);
    EXPECT_FALSE(d.Decode(r));
    EXPECT_EQ(d.DateTimeText, "Пропущ.страница");
    EXPECT_EQ(d.ParamText, "xxxx");
    EXPECT_EQ(d.OldValueText, "xxxx");
    EXPECT_EQ(d.NewValueText, "xxxx");
    std::memset(&r, 0xFF, 4);
    EXPECT_FALSE(d.Decode(r));
    EXPECT_EQ(d.DateTimeText, "Стертая страница");
    // A bad date that is neither still decodes the values.
    r = Journal(3, 2, 0, 1);
    // Month 13 is neither all zero nor all 0xFF, so Decode returns true and only the date text
    // reports it.
    r.Month = 13;
    EXPECT_TRUE(d.Decode(r));
    EXPECT_EQ(d.DateTimeText, "Некоректное время");
    EXPECT_EQ(d.NewValueText, "Зимний");
}

TEST(KLR30Journal, NotStaffEventsAndTheirTexts)
{
    std::vector<JournalStruct> records = {
        Journal(0, 0, 0x1, 0x3),                 // hardware bit 1 set
        Journal(3, 0, 0, (1u << 26) | (1u << 31)),  // heat system: the empty name, then bit 31
        Journal(0, 0, 1u << 20, 0),              // beyond the 15 hardware flags
        Journal(2, 0, 0x55, 0x55),               // nothing changed
        Journal(4, 0, 0, 1),                     // no such group
        Journal(1, 0, 0x80, 0),                  // external flag 7 cleared
    };
    std::vector<NotStaffPreDecodedStruct> events;
    // One event per changed bit; Bit holds the bit number, plus 0x80 when the bit became set: bit
    // 1 set gives 0x81, bit 26 set gives 0x9A, bit 20 cleared gives 20.
    PreDecodeNotStaff(records, events);
    ASSERT_EQ(events.size(), 6u);
    struct Expect {
        uint16_t group;
        uint8_t bit;
        const char *flag, *state;
    };
    // Six events from six records: the unchanged record gives none and the group-3 record gives
    // two.
    const Expect expect[] = {
        {0, 0x81, "Системный сброс (Аппаратные НС)", "Установлен(а)"},
        {3, 0x9A, " (НС ТС)", "Установлен(а)"},
        {3, 0x9F, "Останов ТС2 (НС ТС)", "Установлен(а)"},
        {0, 20, "(Аппаратные НС)", "Снят(а)"},
        {4, 0x80, "", "Установлен(а)"},
        {1, 7, "Зимний период (Флаги внеш.событий)", "Снят(а)"},
    };
    NotStaffDecodedStruct d;
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(Field(events[i].Group), expect[i].group) << i;
        EXPECT_EQ(Field(events[i].Bit), expect[i].bit) << i;
        EXPECT_TRUE(d.Decode(events[i]));
        EXPECT_EQ(d.DateTimeText, "31/12/23 23:59:58");
        EXPECT_EQ(d.FlagText, expect[i].flag) << i;
        EXPECT_EQ(d.StateText, expect[i].state) << i;
    }
    // An erased record still gives its events, shown as such.
    JournalStruct erased = Journal(0, 0, 0, 1);
    std::memset(&erased, 0xFF, 4);
    // After the second call, events holds only the new record's event.
    PreDecodeNotStaff({erased}, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(d.Decode(events[0]));
    EXPECT_EQ(d.DateTimeText, "Стертая страница");
    EXPECT_EQ(d.FlagText, "xxxx");
    EXPECT_EQ(d.StateText, "xxxx");
}

TEST(KLR30Archive, HourRecordTexts)
{
    // Worked values: 60 minutes give 01:00, -125 hundredths give -1.25, 1500 thousandths give
    // 1.500, hour 23 is shown as 24, and EV4 of 125 minutes gives 02:05.
    HourArchiveStruct r = Hour(23, 12, 31, 23);
    r.Ton = 60, r.Toff = 5;
    r.tcw = -125, r.Pcw = 1500;
    r.SysNS = (1 << 0) | (1 << 10) | (1 << 14);
    r.ExtrEvnt = 0x80;
    r.Q1 = 1.5f, r.V5 = 12345.678f;
    r.t1 = 9050, r.t4mw = -5;
    r.P4 = 6300;
    r.Sheme1 = 0x81, r.Sheme2 = 0;
    r.CHNS = 0, r.TCNS = 0x80000000u;
    r.EV4 = 125, r.TworkV5 = 59;
    ArchiveDecodeStruct d;
    ASSERT_TRUE(d.DecodeHourRecord(r));
    EXPECT_EQ(d.DateText, "31/12/23  24 ч");
    EXPECT_EQ(d.Ton, "01:00");
    EXPECT_EQ(d.Toff, "00:05");
    EXPECT_EQ(d.tcw, "-1.25");
    EXPECT_EQ(d.Pcw, "1.500");
    EXPECT_EQ(d.SysNS, "0---------A---E");
    EXPECT_EQ(d.ExtrEvnt, "-------7");
    EXPECT_EQ(d.Q1, "00001.500");
    EXPECT_EQ(d.V5, "12345.678");
    EXPECT_EQ(d.t1, "90.50");
    EXPECT_EQ(d.t4mw, "-0.05");
    EXPECT_EQ(d.P4, "6.300");
    EXPECT_EQ(d.Sheme1, "1.2");
    EXPECT_EQ(d.Sheme2, "Не исп.");
    EXPECT_EQ(d.CHNS, std::string(32, '-'));
    std::string tcns(31, '-');
    tcns += 'V';
    EXPECT_EQ(d.TCNS, tcns);
    EXPECT_EQ(d.EV4, "02:05");
    EXPECT_EQ(d.TworkV5, "00:59");

    // Scheme values 31 and 0x9F, with 24 as the second scheme, give empty texts for both.
    for (uint8_t sheme : {uint8_t(31), uint8_t(0x9F)}) {
        r.Sheme1 = sheme, r.Sheme2 = 24;
        ASSERT_TRUE(d.DecodeHourRecord(r));
        EXPECT_EQ(d.Sheme1, "");
        EXPECT_EQ(d.Sheme2, "");
    }

    NotStaffArchiveDecodeStruct ns;
    // Each set bit becomes its own line, "[letter] - name", joined by CR LF; an all-clear mask
    // gives an empty text.
    ASSERT_TRUE(ns.DecodeHourRecord(r));
    EXPECT_EQ(ns.DateText, "31/12/23  24 ч");
    EXPECT_EQ(ns.SysNSText, "  [0] - Сброс питания\r\n  [A] - Режим \"НАСТРОЙКА\"\r\n  [E] - Внешнее питание");
    EXPECT_EQ(ns.ExtrEvntText, "  [7] - Зимний период");
    EXPECT_EQ(ns.CHNSText, "");
    EXPECT_EQ(ns.TCNSText, "  [V] - Останов ТС2");
}

TEST(KLR30Archive, DayAndMonthRecordTexts)
{
    DayArchiveStruct r = Day(23, 12, 31, 0);
    // 1440 minutes in the period show as 24:00, while totals switch to days: 1500 gives 1-сут
    // 01:00 and 2 * 1440 + 3 gives 2-сут 00:03.
    r.Period.Ton = 1440;
    r.Period.T1work = 61;
    r.Total.Ton = 1500;
    r.Total.Q2 = 2.25f;
    r.Total.TworkV5 = 2 * 1440 + 3;
    ArchiveDecodeStruct d;
    ASSERT_TRUE(d.DecodeDayRecord(r));
    EXPECT_EQ(d.DateText, "31/12/23");
    EXPECT_EQ(d.Ton, "24:00");
    EXPECT_EQ(d.T1work, "01:01");
    EXPECT_EQ(d.TotalTon, "1-сут 01:00");
    EXPECT_EQ(d.TotalQ2, "00002.250");
    EXPECT_EQ(d.TotalTworkV5, "2-сут 00:03");
    EXPECT_EQ(DayRowDate(r, d), "31/12/23 (0)");
    EXPECT_EQ(MonthRowDate(Day(24, 1, 1, 0), d), "01/24 (0|1)");
    // Texts() lists the text fields from DateText to TotalTworkV5, TextCount of them.
    EXPECT_EQ(*d.Texts()[0], d.DateText);
    EXPECT_EQ(*d.Texts()[ArchiveDecodeStruct::TextCount - 1], d.TotalTworkV5);
}

TEST(KLR30Archive, MissedErasedAndBadDates)
{
    struct Case {
        uint8_t fill;
        bool result;
        const char* text;
    };
    const Case cases[] = {{0x00, false, "Пропущ.страница"}, {0xFF, false, "Стертая страница"}};
    for (const auto& c : cases) {
        ArchiveDecodeStruct d;
        // The preset field shows that an unreadable record changes only the date text.
        d.Ton = "kept";
        HourArchiveStruct h{};
        std::memset(&h, c.fill, 4);
        EXPECT_EQ(d.DecodeHourRecord(h), c.result);
        EXPECT_EQ(d.DateText, c.text);
        EXPECT_EQ(d.Ton, "kept");  // nothing else is touched
        DayArchiveStruct day{};
        std::memset(&day, c.fill, 4);
        EXPECT_EQ(d.DecodeDayRecord(day), c.result);
        EXPECT_EQ(DayRowDate(day, d), c.text);
        EXPECT_EQ(MonthRowDate(day, d), c.text);
        NotStaffArchiveDecodeStruct ns;
        // The not-staff decoder returns false for both fills as well.
        EXPECT_FALSE(ns.DecodeDayRecord(day));
    }
    ArchiveDecodeStruct d;
    // Month 13: the date is bad, yet Ton still decodes.
    HourArchiveStruct h = Hour(24, 13, 5, 1);
    h.Ton = 60;
    EXPECT_TRUE(d.DecodeHourRecord(h));
    EXPECT_EQ(d.DateText, "Некоректное время");
    EXPECT_EQ(d.Ton, "01:00");
    DayArchiveStruct day = Day(24, 13, 5, 0);
    EXPECT_TRUE(d.DecodeDayRecord(day));
    EXPECT_EQ(DayRowDate(day, d), "Некоректное время");
    EXPECT_EQ(MonthRowDate(day, d), "Некоректное время");
}

TEST(KLR30Archive, FindRecordByDate)
{
    const std::vector<HourArchiveStruct> hours = {Hour(24, 3, 4, 23), Hour(24, 3, 5, 0), Hour(24, 3, 5, 1)};
    const std::vector<DayArchiveStruct> days = {Day(24, 2, 28, 0), Day(24, 3, 6, 0)};
    const std::vector<DayArchiveStruct> months = {Day(24, 2, 1, 0), Day(24, 3, 1, 0)};
    const TArchiveRecords all{hours, days, months};
    struct Case {
        int kind;
        uint8_t key[4];
        bool found;
        unsigned index;
    };
    // Kind 0 searches hours, 1 searches days by year, month and date, 2 searches months by year
    // and month; kind 3 finds nothing.
    const Case cases[] = {
        {0, {24, 3, 5, 0}, true, 1},   // the day row of 5 March selects its first hour
        {0, {24, 3, 4, 22}, true, 0},
        {0, {24, 3, 5, 2}, false, 0},
        {1, {24, 3, 5, 17}, true, 1},  // the hour byte plays no part
        {1, {24, 2, 28, 0}, true, 0},
        {2, {24, 3, 5, 0}, true, 1},   // months compare year and month
        {2, {24, 4, 1, 0}, false, 0},
        {3, {0, 0, 0, 0}, false, 0},
    };
    for (const auto& c : cases) {
        // 99 is never a right answer, so an index left unset on success would show.
        unsigned index = 99;
        EXPECT_EQ(FindArchiveRecordByDate(all, c.kind, c.key, index), c.found) << c.kind << " " << int(c.key[3]);
        if (c.found) { EXPECT_EQ(index, c.index) << c.kind; }
    }
    const std::vector<HourArchiveStruct> none;
    unsigned index = 0;
    // With no hour records the search fails.
    EXPECT_FALSE(FindArchiveRecordByDate({none, days, months}, 0, cases[0].key, index));
}
