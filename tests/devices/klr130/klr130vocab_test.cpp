/*
 * Checks the KLR130 text vocabulary. VocabularyText returns an entry's text by index and an empty
 * string outside 0 to VocabularySize - 1. Named lists map a control name to a run of consecutive
 * entries, which VocabularyRun expands and VocabularyItems joins with newlines.
 */
#include <gtest/gtest.h>

#include "devices/klr130/klr130vocab.h"

using namespace KLR_130_namespace;

TEST(KLR130Vocabulary, EntriesKeepTheirIndices)
{
    // Anchors spread over the table pin each entry to its index; 142 is an entry whose text is
    // empty.
    const std::pair<int, const char*> anchors[] = {
        {0, "Гкал"},         {2, "1.1"},        {32, "6.8"},          {33, "Не исп."},
        {84, "Отказ ПР1"},   {115, "P4 > P_вп4, P4 < P_нп4"},           {142, ""},
        {147, "Останов ТС2"}, {157, "Режим \"ПОВЕРКА\""},               {160, "Отсутствие питания"},
        {189, "Нет реакции"}, {200, "Значение = порог"},                {233, "1000"},
        {250, "Летний"},     {256, "Частотный"}, {311, "TC P4"},        {325, "G3=G1-G2"},
    };
    for (const auto& [index, text] : anchors) EXPECT_EQ(VocabularyText(index), text) << index;
    EXPECT_EQ(VocabularyText(VocabularySize), "");
    EXPECT_EQ(VocabularyText(-1), "");
}

TEST(KLR130Vocabulary, ListsTakeTheirRuns)
{
    struct Case {
        const char* control;
        int count;
        const char* first;
        const char* last;
    };
    // Control name, run length, and the first and last texts of the run.
    const Case cases[] = {
        {"ShemeConture_1", 31, "1.1", "6.8"},
        {"ShemeConture_2", 24, "Не исп.", "5.12"},
        {"ModeDOUT1", 5, "Регистр управления", "Частотный"},
        {"ModeDOUT3", 4, "Регистр управления", "Условие выхода 2"},
        {"ChanelReaction0", 6, "Нет реакции", "Значение = 0"},
        {"ChanelReactionV", 7, "Нет реакции", "Значение = порог"},
        {"ContureReactionA", 7, "Нет реакции", "G2=G1"},
        {"ContureReactionH", 4, "Нет реакции", "W = Wдог"},
        {"ContureReactionG", 7, "Нет реакции", "G4=G3"},
        {"ContureReactionK", 5, "Нет реакции", "Значение = порог"},
        {"SystemErrors", 13, "Сброс питания", "Отсутствие питания"},
        {"Configuration", 14, "V1(G1)", "G3=G1-G2"},
        {"Param2Freq2", 47, "0", "TC P4"},
    };
    for (const auto& c : cases) {
        const VocabularyList* list = FindVocabularyList(c.control);
        ASSERT_NE(list, nullptr) << c.control;
        const auto run = VocabularyRun(list->First, list->Count);
        ASSERT_EQ(int(run.size()), c.count) << c.control;
        EXPECT_EQ(run.front(), c.first) << c.control;
        EXPECT_EQ(run.back(), c.last) << c.control;
    }
    // Every reaction combo of the two reaction pages has a list.
    for (char s : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUV"))
        EXPECT_NE(FindVocabularyList(std::string("ChanelReaction") + s), nullptr) << s;
    // The ChanelReaction suffixes above, 0-9 and A-V, are 32; these ContureReaction suffixes, 0-9
    // and A-L, are 22.
    for (char s : std::string("0123456789ABCDEFGHIJKL"))
        EXPECT_NE(FindVocabularyList(std::string("ContureReaction") + s), nullptr) << s;
    // An unknown name gives null.
    EXPECT_EQ(FindVocabularyList("DiscretteOutput"), nullptr);
    EXPECT_EQ(VocabularyItems(0, 2), "Гкал\nГДж");
}
