/*
 * Checks the vocabulary tables and journal decoders of the two one-heat-system models.
 * VocabularyText looks up a text by index, and VocabularyLists gives named runs of those texts.
 * TOneJournalDecode turns a JournalStruct into date, parameter name and old and new value texts
 * using the model's RecordTables. For abnormal situations (NS), PreDecodeNotStaff splits records
 * into one event per flag, and TOneNotStaffDecode names each event. Every decode case is built by
 * Record with the same timestamp, so only index, type and the two values vary.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/klr120/klr120records.h"
#include "devices/klr120/klr120vocab.h"
#include "devices/klr20/klr20records.h"
#include "devices/klr20/klr20vocab.h"

using namespace KLR_120_namespace;

namespace {

// Every record gets the date 05/03/24 13:07:09, which the decoders print as the date text; index
// is masked to its low 12 bits and type to 4, so a larger index such as 0x1002 becomes 2.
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

// Copies the float's bit pattern into an integer for the record's value slots, since memcpy avoids
// reading a float through an integer pointer.
uint32_t FloatBits(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

}  // namespace

TEST(Klr120Vocabulary, RunsLieWhereThePagesAndDecodersLookForThem)
{
    struct Case {
        int index;
        const char* text;
    };
    // Entries at the edges of runs, plus gaps and out-of-range indexes (53, 190, -1), which must
    // give an empty string.
    const Case cases[] = {
        {0, "Гкал"},          {12, "4.2"},          {20, "Q=G1(h1-hх)+G2(h2-hх)"}, {21, "Отказ ПР1"},
        {40, "P2 > P_вп2, P2 < P_нп2"}, {53, ""},    {56, "Останов ТС"},           {57, "Сброс питания"},
        {69, "Отсутствие питания"},     {70, "Сигнал на входе DIN1"}, {75, "Зимний период"},
        {76, "Отключение канальных НС порогов расходов (3..B)"}, {89, "Нет реакции"}, {90, "Останов V3"},
        {95, "Останов ТС"},   {100, "Значение = порог"}, {107, "G2=G1"},        {108, "0.000001"},
        {126, "1000"},        {127, "Pt100 (0.00385)"}, {139, "25 кгс/см2"},   {142, "0..20 мА"},
        {144, "Зимний"},      {145, "Регистр управления"}, {148, "Частотный"},  {149, "П1>П2+К"},
        {156, "K1*П1+K2*П2"}, {157, "0"},           {182, "TC P2"},             {183, "V1(G1)"},
        {189, "Контроль G1>G2"}, {190, ""},         {-1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(VocabularyText(c.index), c.text) << c.index;

    // Linear search by control name; the cast gives both return statements one pointer type, so
    // the lambda's return type can be deduced, and an unknown name yields nullptr.
    const auto list = [](const char* name) {
        for (const auto& l : VocabularyLists())
            if (std::string(name) == l.Control) return &l;
        return static_cast<const VocabularyList*>(nullptr);
    };
    struct ListCase {
        const char* control;
        int first, count;
    };
    // A run is Count texts from First, so ChanelReaction2 covers 89..92 while ChanelReaction5
    // shares the start and adds 93.
    const ListCase lists[] = {
        {"ChanelReaction2", 89, 4}, {"ChanelReaction5", 89, 5}, {"ChanelReactionA", 94, 6},
        {"ChanelReactionJ", 94, 7}, {"ContureReaction4", 101, 4}, {"ContureReaction7", 101, 7},
        {"ModeDOUT1", 145, 4},      {"ModeDOUT2", 145, 3},        {"ImpulseWeight3", 108, 19},
        {"GprsNotStaffChanelMask", 21, 20}, {"SystemErrors", 57, 13}, {"Configuration", 183, 7},
    };
    for (const auto& c : lists) {
        const auto* l = list(c.control);
        ASSERT_NE(l, nullptr) << c.control;
        EXPECT_EQ(l->First, c.first) << c.control;
        EXPECT_EQ(l->Count, c.count) << c.control;
    }
    // Suffixes beyond the shown runs must find no list.
    EXPECT_EQ(list("ChanelReactionK"), nullptr);
    EXPECT_EQ(list("ContureReaction9"), nullptr);
}

TEST(Klr120Journal, ParameterRulesAndValueTypes)
{
    struct Case {
        JournalStruct record;
        const char *name, *oldText, *newText;
    };
    // Traced values: 60536 read as a signed 16-bit number is -5000, shown as -50.00 with two
    // decimals; 0x80001 raises bits 0 and 19, giving the first and twentieth marks of the 20-place
    // mask; 1500 minutes is 1 day 01:00; type 3 shows 0xFF as the signed byte -1.
    const Case cases[] = {
        {Record(2, 0, 0, 0), "Сброс архива", "", ""},
        {Record(5, 6, 7, 8), "Неизвестный параметр", "7", "8"},
        {Record(300, 2, 7, 1), "[ТС] Неизвестный параметр", "7", "1"},
        {Record(16, 8, FloatBits(0.01f), FloatBits(0.1f)), "Вес импульса V1", "0.01 м3/имп", "0.1 м3/имп"},
        {Record(36, 0, 60536, 2500), "t_дог1", "-50.00 (°C)", "25.00 (°C)"},
        {Record(48, 4, 1234, 0), "P_вп1", "1.234 (кгс/см2)", "0.000 (кгс/см2)"},
        {Record(3, 2, 1, 2), "Смена периода", "Зимний", "2"},
        {Record(58, 2, 1, 0), "Единица изм.тепл.энергии", "ГДж", "Гкал"},
        {Record(256, 2, 10, 11), "[ТС] Схема", "4.2", "11"},
        {Record(263, 2, 7, 1), "[ТС] Отказ ПР1", "7", "Останов ТС"},
        {Record(265, 2, 1, 4), "[ТС] Отказ ПР3", "Останов V3", "Значение = порог"},
        {Record(283, 2, 4, 0), "[ТС] Внешнее событие", "G1=G2=(G1+G2)/2", "Нет реакции"},
        {Record(291, 2, 6, 0), "[ТС] g1 > g2*Kпр", "G2=G1", "Нет реакции"},
        {Record(292, 0, 524289, 0), "[ТС] Канальные НС Соб.1", "0------------------J", "--------------------"},
        {Record(31, 0, 5, 0), "Тест линии", "1-3", "---"},
        {Record(67, 0, 0x0403, 0), "Начало летнего периода", "04/03", "00/00"},
        {Record(160, 6, 1500, 0), "Твкл", "1-сут 01:00", "0-сут. 00:00"},
        {Record(2, 10, 12345, FloatBits(0.5f)), "Сброс архива", "000012345.500", "000000000.000"},
        {Record(1, 1, 0x100, 1), "Текущее время", "Нет", "Да"},
        {Record(1, 3, 0xFF, 0x7F), "Текущее время", "-1", "127"},
        {Record(418, 8, FloatBits(2.5f), 0), "[ТС] G2", "2.5 т", "0 т"},
    };
    for (const auto& c : cases) {
        // A fresh decoder per case, so no text from an earlier case can leak into this one.
        TOneJournalDecode d(RecordTables());
        EXPECT_TRUE(d.Decode(c.record));
        EXPECT_EQ(d.DateTimeText, "05/03/24 13:07:09");
        EXPECT_EQ(d.Name, c.name) << c.record.Index;
        EXPECT_EQ(d.OldValue, c.oldText) << c.record.Index;
        EXPECT_EQ(d.NewValue, c.newText) << c.record.Index;
    }
}

TEST(Klr120Journal, PagesWithoutADate)
{
    TOneJournalDecode d(RecordTables());
    JournalStruct r;
    // All bytes 0xFF is an erased page: Decode returns false and the name is "xxxx".
    std::memset(&r, 0xFF, sizeof r);
    EXPECT_FALSE(d.Decode(r));
    EXPECT_EQ(d.DateTimeText, "Стертая страница");
    EXPECT_EQ(d.Name, "xxxx");
    // All zeros is a skipped page, reported by its own date text.
    std::memset(&r, 0, sizeof r);
    EXPECT_FALSE(d.Decode(r));
    EXPECT_EQ(d.DateTimeText, "Пропущ.страница");

    // A bad month still names the parameter.
    r = Record(2, 2, 1, 0);
    // Month 13 spoils only the date text; Decode still returns true.
    r.Month = 13;
    EXPECT_TRUE(d.Decode(r));
    EXPECT_EQ(d.DateTimeText, "Некоректное время");
    EXPECT_EQ(d.Name, "Сброс архива");
    EXPECT_EQ(d.OldValue, "1");
}

TEST(Klr120Journal, NsEventsNameTheirFlags)
{
    JournalStruct r = Record(2, 0, 0x0, 0x80001);  // group 2: channel NS, bits 0 and 19 raised
    std::vector<NotStaffPreDecodedStruct> events;
    // One event per changed flag, so two bits give two events, with bit 19 second; reuse at the
    // call below shows the vector is refilled, not appended to.
    PreDecodeNotStaff({r}, events);
    ASSERT_EQ(events.size(), 2u);
    TOneNotStaffDecode d(RecordTables());
    // The member pointer tells the decoder which field of the event holds the bit and its state.
    EXPECT_TRUE(d.Decode(events[1], &NotStaffPreDecodedStruct::BitAndState));
    EXPECT_EQ(d.Name, "P2 > P_вп2, P2 < P_нп2 (Канальные НС)");
    EXPECT_EQ(d.State, "Установлен(а)");
    r = Record(0, 0, 0x1000, 0);  // hardware NS bit 12 cleared
    PreDecodeNotStaff({r}, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(d.Decode(events[0], &NotStaffPreDecodedStruct::BitAndState));
    EXPECT_EQ(d.Name, "Отсутствие питания (Аппаратные НС)");
}

TEST(Klr20Vocabulary, RunsLieWhereThePagesAndDecodersLookForThem)
{
    // The КЛР-Н20 texts shift by two from 70 on ("Разряд батареи", "Внешнее питание"), so DIN1
    // sits at 72 rather than 70.
    const std::pair<int, const char*> cases[] = {
        {56, "Останов ТС"},      {57, "Сброс питания"},   {70, "Разряд батареи"},   {71, "Внешнее питание"},
        {72, "Сигнал на входе DIN1"}, {77, "Зимний период"}, {91, "Нет реакции"},   {92, "Останов V3"},
        {109, "G2=G1"},          {110, "0.000001"},       {144, "0..20 мА"},        {145, "60 сек"},
        {148, "600 сек"},        {149, "Летний"},         {151, "Регистр управления"}, {154, "Таймер"},
        {155, "П1>П2+К"},        {159, "0"},              {184, "TC P2"},           {191, "Контроль G1>G2"},
    };
    for (const auto& [index, text] : cases) EXPECT_EQ(KLR_20_namespace::VocabularyText(index), text) << index;
    // Counts the two lists that must exist, while every list is checked not to be
    // GprsSysNotStaffMask.
    int found = 0;
    for (const auto& l : KLR_20_namespace::VocabularyLists()) {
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
    // The КЛР-Н20 measuring period at index 34 pushes t_дог1 to 37 and the energy unit to 59, one
    // past their КЛР-Н120 indexes.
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
        TOneJournalDecode d(KLR_20_namespace::RecordTables());
        EXPECT_TRUE(d.Decode(c.record));
        EXPECT_EQ(d.Name, c.name) << c.record.Index;
        EXPECT_EQ(d.OldValue, c.oldText) << c.record.Index;
        EXPECT_EQ(d.NewValue, c.newText) << c.record.Index;
    }
}

TEST(Klr20Journal, NsEventsOfTheHeatSystemAndBlankPages)
{
    JournalStruct blank;
    std::memset(&blank, 0xFF, sizeof blank);
    // The erased record in the middle still produces an event, carrying BlankNsGroup, so three
    // records give three events.
    const std::vector<JournalStruct> records = {Record(2, 0, 0, 1u << 21), blank, Record(0, 0, 0, 1u << 13)};
    std::vector<KLR_20_namespace::NotStaffPreDecodedStruct> events;
    KLR_20_namespace::PreDecodeNotStaff(records, events);
    ASSERT_EQ(events.size(), 3u);
    const uint16_t group = events[1].Group;  // a copy: the packed field is misaligned
    EXPECT_EQ(group, BlankNsGroup);
    TOneNotStaffDecode d(KLR_20_namespace::RecordTables());
    // This model keeps bit and state in BitState; bit 21 of group 2 and hardware bit 13 name their
    // texts through the КЛР-Н20 tables.
    EXPECT_TRUE(d.Decode(events[0], &KLR_20_namespace::NotStaffPreDecodedStruct::BitState));
    EXPECT_EQ(d.Name, "t1 < tхв (Канальные НС)");
    EXPECT_TRUE(d.Decode(events[2], &KLR_20_namespace::NotStaffPreDecodedStruct::BitState));
    EXPECT_EQ(d.Name, "Разряд батареи (Аппаратные НС)");
}
