/*
 * Checks the KLR-20 text tables and journal decoding. It checks that VocabularyText returns the
 * expected strings at given indices and that named lists start and count where expected. It also
 * checks that TOneJournalDecode turns a record's index, type and old and new values into a
 * parameter name and two value texts. Finally, PreDecodeNotStaff splits records into events,
 * including a blank group for all-0xFF records, which TOneNotStaffDecode then names by bit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/klr20/klr20records.h"
#include "devices/klr20/klr20vocab.h"

using namespace KLR_20_namespace;

namespace {

// Builds a record with a fixed time stamp. The index is masked to 12 bits and the type to 4 bits,
// so 268 passes unchanged.
JournalStruct Record(uint16_t index, uint8_t type, uint32_t oldVal, uint32_t newVal)
{
    JournalStruct r{};
    r.Year = 24, r.Month = 3, r.Date = 5, r.Hour = 13, r.Min = 7, r.Sec = 9;
    r.Index = index & 0xFFF;
    r.Type = type & 0xF;
    r.OldVal = oldVal;
    r.NewVal = newVal;
    return r;
}

}  // namespace

TEST(Klr20Vocabulary, RunsLieWhereThePagesAndDecodersLookForThem)
{
    const std::pair<int, const char*> cases[] = {
        {56, "Останов ТС"},      {57, "Сброс питания"},   {70, "Разряд батареи"},   {71, "Внешнее питание"},
        {72, "Сигнал на входе DIN1"}, {77, "Зимний период"}, {91, "Нет реакции"},   {92, "Останов V3"},
        {109, "G2=G1"},          {110, "0.000001"},       {144, "0..20 мА"},        {145, "60 сек"},
        {148, "600 сек"},        {149, "Летний"},         {151, "Регистр управления"}, {154, "Таймер"},
        {155, "П1>П2+К"},        {159, "0"},              {184, "TC P2"},           {191, "Контроль G1>G2"},
    };
    // Each index must land on its exact string; a shifted table moves every text after the shift.
    for (const auto& [index, text] : cases) EXPECT_EQ(VocabularyText(index), text) << index;
    int found = 0;
    // found counts the two named lists, so a missing or duplicated entry changes the total of 2.
    for (const auto& l : VocabularyLists()) {
        if (std::string(l.Control) == "MeasurePeriodTP") {
            EXPECT_EQ(l.First, 145);
            ++found;
        }
        if (std::string(l.Control) == "SystemErrors") {
            EXPECT_EQ(l.Count, 15);
            ++found;
        }
        EXPECT_NE(std::string(l.Control), "GprsSysNotStaffMask");
    }
    EXPECT_EQ(found, 2);
}

TEST(Klr20Journal, MeasuringPeriodMovesTheSensorParametersOn)
{
    struct Case {
        JournalStruct record;
        const char *name, *oldText, *newText;
    };
    // Value texts follow the parameter's scale. 2500 shows as "25.00 (°C)" and 1000 as "1.000
    // (kgs/cm2)". 0x0A01 shows as "10/01" from its high and low bytes. A new value of 4 with no
    // list entry shows as the bare number.
    const Case cases[] = {
        {Record(33, 0, 9, 0), "Инверсия входов", "1--4", "----"},
        {Record(34, 2, 3, 4), "Период измерения t,P", "600 сек", "4"},
        {Record(35, 2, 1, 0), "НСХ ТСП t1", "100П (0.00391)", "Pt100 (0.00385)"},
        {Record(37, 0, 2500, 0), "t_дог1", "25.00 (°C)", "0.00 (°C)"},
        {Record(59, 2, 1, 0), "Единица изм.тепл.энергии", "ГДж", "Гкал"},
        {Record(61, 0, 1000, 0), "Pхв летнее дог.", "1.000 (кгс/см2)", "0.000 (кгс/см2)"},
        {Record(69, 0, 0x0A01, 0), "Начало зимнего периода", "10/01", "00/00"},
        {Record(268, 2, 1, 1), "[ТС] g3 > g_вп3", "Останов V3", "Останов V3"},
    };
    for (const auto& c : cases) {
        // A fresh decoder per record, so no state carries over between cases.
        TOneJournalDecode d(RecordTables());
        EXPECT_TRUE(d.Decode(c.record));
        EXPECT_EQ(d.Name, c.name) << c.record.Index;
        EXPECT_EQ(d.OldValue, c.oldText) << c.record.Index;
        EXPECT_EQ(d.NewValue, c.newText) << c.record.Index;
    }
}

TEST(Klr20Journal, NsEventsOfTheHeatSystemAndBlankPages)
{
    JournalStruct blank;
    // All bytes 0xFF make the record a blank page; it still yields an event, so three records give
    // three events.
    std::memset(&blank, 0xFF, sizeof blank);
    const std::vector<JournalStruct> records = {Record(2, 0, 0, 1u << 21), blank, Record(0, 0, 0, 1u << 13)};
    std::vector<NotStaffPreDecodedStruct> events;
    PreDecodeNotStaff(records, events);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].Group, BlankNsGroup);
    TOneNotStaffDecode d(RecordTables());
    // Bit 21 of record 2's new value and bit 13 of record 0's new value select the named events
    // checked below.
    EXPECT_TRUE(d.Decode(events[0], &NotStaffPreDecodedStruct::BitState));
    EXPECT_EQ(d.Name, "t1 < tхв (Канальные НС)");
    EXPECT_TRUE(d.Decode(events[2], &NotStaffPreDecodedStruct::BitState));
    EXPECT_EQ(d.Name, "Разряд батареи (Аппаратные НС)");
}
