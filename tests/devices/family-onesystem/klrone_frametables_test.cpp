/*
 * Checks the frame tables that the one-system builder makes for the two models: the page count,
 * the help keywords, the set-up pages the КЛР-Н20 leaves unnamed, and the caption tree of the
 * КЛР-Н120 node by node against the КЛР-Н20's shorter tree. The two calls differ in their names,
 * keyword stems, outputs caption and boolean flag.
 */
#include <gtest/gtest.h>

#include <string>

#include "devices/family-onesystem/klroneframe.h"

using namespace devcommon;
using namespace devcommon::klrone;

TEST(OneFrameTables, TreeAndPagesOfBothModels)
{
    const TFrameTables klr120 = OneFrameTables({"KLR120_Frame", "n120", "КЛР_Н120_%1", "Выходы", true, {}, {}});
    const TFrameTables klr20 = OneFrameTables({"KLR20_Frame", "n20", "КЛР_Н20_%1", "Выход", false, {}, {}});
    // Both models get a slot for every page, even one with an empty name, so a page enum value can
    // index Pages directly.
    ASSERT_EQ(klr120.Pages.size(), size_t(OnePageCount));
    ASSERT_EQ(klr20.Pages.size(), size_t(OnePageCount));
    EXPECT_EQ(klr120.HelpKeyword, "klr_n120_main");
    EXPECT_EQ(klr120.Pages[opCalibrationPage].HelpKeyword, "klr_n120_adc_calibration");
    EXPECT_EQ(klr120.Pages[opSetupPage2].Name, "SetupPage2");
    EXPECT_EQ(klr20.Pages[opServicePage].HelpKeyword, "klr_n20_service");
    // The КЛР-Н20 keeps both set-up slots but leaves their names empty.
    EXPECT_TRUE(klr20.Pages[opSetupPage1].Name.empty());
    EXPECT_TRUE(klr20.Pages[opSetupPage2].Name.empty());
    // The mask is checked only for the КЛР-Н120.
    EXPECT_EQ(klr120.VisibleMask, 927);

    // A node's expected caption, page and sub-page. "Архивы" is the only node with sub-page -1. A
    // parent and its first child can share a page, as "Датчики" and "Каналы V, входы" share page
    // 5.
    struct Node {
        const char* caption;
        int page, subPage;
    };
    // The КЛР-Н120's tree; the КЛР-Н20's lacks the three set-up children and
    // names its outputs node "Выход".
    const Node expected[] = {
        {"Текушие параметры", 0, 0}, {"Архивы", 1, -1},         {"Журнал НС", 2, 0},
        {"Журнал оператора", 3, 0},  {"Настройки", 4, 0},       {"Датчики", 5, 0},
        {"Каналы V, входы", 5, 0},   {"Каналы t, P", 6, 0},     {"Измерение", 7, 0},
        {"Настройки ТС", 8, 0},      {"Реакции", 9, 0},         {"События ТС", 10, 0},
        {"Выходы", 11, 0},           {"Установки", 12, 0},      {"Порты, Модем, Фильтр", 12, 0},
        {"Интернет", 13, 0},         {"Расписание, События", 14, 0}, {"SMS", 18, 0},
        {"Сервис", 15, 0},           {"Каналы V, t ,P", 15, 0}, {"Служебные счетчики", 16, 0},
        {"Калибровка АЦП", 17, 0},
    };
    // The sizes must match first, so the loop never reads past the end of expected.
    ASSERT_EQ(klr120.Tree.size(), std::size(expected));
    for (size_t i = 0; i < klr120.Tree.size(); ++i) {
        EXPECT_EQ(std::string(klr120.Tree[i].Caption), expected[i].caption) << i;
        EXPECT_EQ(klr120.Tree[i].Page, expected[i].page) << i;
        EXPECT_EQ(klr120.Tree[i].SubPage, expected[i].subPage) << i;
    }
    // With three fewer nodes, "SMS" moves from index 17 to index 14 while "Выход" keeps index 12.
    // So the nodes the КЛР-Н20 lacks sit between them.
    ASSERT_EQ(klr20.Tree.size(), klr120.Tree.size() - 3);
    EXPECT_EQ(std::string(klr20.Tree[12].Caption), "Выход");
    EXPECT_EQ(std::string(klr20.Tree[14].Caption), "SMS");
    // The moved "SMS" node stays at level 1.
    EXPECT_EQ(klr20.Tree[14].Level, 1);
}
