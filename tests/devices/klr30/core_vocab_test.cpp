/*
 * Checks the table of display texts, indexed by number, and the named lists that give each control
 * its run of that table. The first test probes indexes at the edges of runs, shows that any index
 * outside the table yields an empty string, and shows that VocabularyItems joins a run with
 * newlines but gives nothing for a run reaching past the end. The second test maps control names
 * through FindVocabularyList to a first index and a count, expects nullptr for unknown names, and
 * checks that no control name appears twice.
 */
#include <gtest/gtest.h>

#include <set>

#include "devices/klr30/klr30vocab.h"

using namespace KLR_30_namespace;

TEST(KLR30Vocabulary, RunsStartAndEndWhereTheListsDo)
{
    struct Case {
        int index;
        const char* text;
    };
    // Pairs sit at run boundaries: 32 and 33, 56 and 57, and 83 and 84 are the last item of one
    // run and the first of the next, so a shifted entry shows up at once. Index 142 is an entry
    // whose text is empty.
    const Case cases[] = {
        {0, "Гкал"},          {32, "6.8"},         {33, "Не исп."},
        {56, "5.12"},         {57, "Q1=0"},        {83, "Q2=(G1-G2)(h3-hх)"},
        {84, "Отказ ПР1"},    {115, "P4 > P_вп4, P4 < P_нп4"},
        {116, "Внешнее событие 1"}, {142, ""},    {147, "Останов ТС2"},
        {148, "Сброс питания"}, {157, "Режим \"ПОВЕРКА\""}, {162, "Внешнее питание"},
        {163, "Сигнал на входе DIN1"}, {170, "Зимний период"},
        {190, "Договорное значение давления P4 = P_дог4"},
        {191, "Нет реакции"}, {202, "Значение = порог"}, {216, "G4=G3"},
        {217, "0.000001"},    {235, "1000"},       {239, "500П (0.00391)"},
        {248, "25 кгс/см2"},  {251, "0..20 мА"},   {253, "Зимний"},
        {257, "Таймер"},      {261, "П1<П2*К"},    {262, "0"},
        {290, "TC W1"},       {308, "TC P4"},      {309, "V1(G1)"},
        {322, "G3=G1-G2"},    {326, "600 сек"},
    };
    for (const auto& c : cases) EXPECT_EQ(VocabularyText(c.index), c.text) << c.index;
    EXPECT_EQ(VocabularyText(-1), "");
    EXPECT_EQ(VocabularyText(VocabularySize), "");
    EXPECT_EQ(VocabularyItems(323, 4), "60 сек\n180 сек\n360 сек\n600 сек");
    // 325 with a count of 4 runs past index 326, so the whole call yields nothing rather than the
    // two items at 325 and 326.
    EXPECT_EQ(VocabularyItems(325, 4), "");  // past the table
}

TEST(KLR30Vocabulary, ControlsTakeTheirRuns)
{
    struct Case {
        const char* control;
        int first, count;
    };
    // One run can serve several controls, and controls with the same first index may differ in
    // count: ContureReactionI takes 4 items from 191, while ContureReactionK takes 5.
    const Case cases[] = {
        {"ShemeConture_1", 2, 31},          {"ShemeConture_2", 33, 24},
        {"NotStaffChanel4", 84, 32},        {"SmsNotStaffContureMask", 116, 32},
        {"SystemErrors", 148, 15},          {"SysFlagsMask_2", 163, 8},
        {"AditionalContureParams", 171, 20}, {"ContureReactionI", 191, 4},
        {"ContureReactionK", 191, 5},       {"ChanelReaction3", 196, 6},
        {"ChanelReactionC", 196, 6},        {"ChanelReactionJ", 196, 6},
        {"ChanelReactionR", 196, 6},        {"ChanelReaction4", 196, 7},
        {"ChanelReactionB", 196, 7},        {"ChanelReactionN", 196, 7},
        {"ChanelReactionV", 196, 7},        {"ContureReaction9", 203, 4},
        {"ContureReactionH", 203, 4},       {"ContureReactionC", 203, 7},
        {"ContureReactionG", 210, 7},       {"ImpulseWeight5", 217, 19},
        {"ChanelT4", 236, 4},               {"MeasurePeriodTP", 323, 4},
        {"TypePressureSensor1", 240, 9},    {"CurrentPressureSensor3", 249, 3},
        {"UnitOfMeasure", 0, 2},            {"CurrentPeriod", 252, 2},
        {"ModeDOUT1", 254, 4},              {"ComboCondition1", 258, 4},
        {"Param2Condition1", 262, 47},      {"Configuration", 309, 14},
    };
    for (const auto& c : cases) {
        const VocabularyList* l = FindVocabularyList(c.control);
        ASSERT_NE(l, nullptr) << c.control;
        EXPECT_EQ(l->First, c.first) << c.control;
        EXPECT_EQ(l->Count, c.count) << c.control;
    }
    EXPECT_EQ(FindVocabularyList("ChanelReactionW"), nullptr);
    EXPECT_EQ(FindVocabularyList("ContureReactionM"), nullptr);
    EXPECT_EQ(FindVocabularyList("NotStaffChanel5"), nullptr);

    // Every one of the 32 channel and 22 heat-system reaction combos has a
    // list, and no control is listed twice.
    std::set<std::string> names;
    for (const auto& l : VocabularyLists()) EXPECT_TRUE(names.insert(l.Control).second) << l.Control;
    int chanel = 0, conture = 0;
    for (const auto& n : names) {
        // rfind with position 0 can only match at the start, so these lines count the names that
        // begin with each prefix.
        chanel += n.rfind("ChanelReaction", 0) == 0;
        conture += n.rfind("ContureReaction", 0) == 0;
    }
    EXPECT_EQ(chanel, 32);
    EXPECT_EQ(conture, 22);
    EXPECT_EQ(MonthDays().size(), 31u);
    EXPECT_STREQ(WeekDays[0], "Воскресенье");
}
