/*
 * Checks the frame's layout and navigation on a fresh FrameTest frame. The tests cover which page,
 * sheet and help keyword each tree node opens, and which requests a selection sends under
 * auto-request. They also cover how the combo and bit lists are filled, default texts, button
 * captions, up-down ranges and that every object name is used once. The rest check grid columns,
 * the default file name, the save sections offered and the archive period controls.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <map>

#include "widgets/custombitedit.h"
#include "widgets/goodtable.h"
#include "services/saveselect.h"
#include "devices/kit/pages/pagebuilder.h"
#include "frame_fixture.h"

using namespace KLR_30_namespace;
using klr30frametest::FrameTest;

namespace {

TEST_F(FrameTest, TreeNodesOpenTheirPagesWithTheirHelpKeywords)
{
    // Off so that selecting a node only switches pages; the last check confirms nothing was sent.
    host.autoRequest = false;
    // For each node, the expected CurrentPage, CurrentSubPage (-1 for the archive node), sheet
    // object name and help keyword.
    struct Case {
        const char* node;
        int page;
        int subPage;
        const char* sheet;
        const char* help;
    };
    const Case cases[] = {
        {"Текушие параметры", 0, 0, "CurrentParam", "klr_n30_current_params"},
        {"Архивы", 1, -1, "Archive", "klr_n30_archive"},
        {"Журнал НС", 2, 0, "NotStaffArchive", "klr_n30_archive_not_staff"},
        {"Каналы V, входы", 5, 0, "ImpulseAdjust", "klr_n30_impulse_adjust"},
        {"Каналы t, P", 6, 0, "TemperatureAdjust", "klr_n30_temp_pressure_adjust"},
        {"Измерение", 7, 0, "MainMeasurePage", "klr_n120_measure_params"},
        {"Выход", 12, 0, "Outputs", "klr_n30_out_adjust"},
        {"Установки", 13, 0, "SetupPage", "klr_n30_setup"},
        {"SMS", 20, 0, "SMS", "klr_n30_sms"},
        {"Служебные счетчики", 18, 0, "Diagnostic", "klr_n30_system_errors_counters"},
        {"Калибровка АЦП", 19, 0, "CalibrationPage", "klr_n30_adc_calibration"},
    };
    int nodes = 0;
    // Visits every node: none opens page 14 or 15, and each node with children starts expanded.
    for (QTreeWidgetItemIterator it(frame->SelectTree); *it; ++it) {
        ++nodes;
        EXPECT_NE((*it)->data(0, Qt::UserRole).toInt(), 14);
        EXPECT_NE((*it)->data(0, Qt::UserRole).toInt(), 15);
        EXPECT_TRUE(!(*it)->childCount() || (*it)->isExpanded()) << (*it)->text(0).toStdString();
    }
    // The tree has as many nodes as the stacked widget has pages.
    EXPECT_EQ(nodes, 21);
    EXPECT_EQ(frame->PageControl1->count(), 21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        QTreeWidgetItem* node = NodeNamed(c.node);
        ASSERT_NE(node, nullptr);
        frame->SelectTree->setCurrentItem(node);
        EXPECT_EQ(frame->CurrentPage, c.page);
        EXPECT_EQ(frame->CurrentSubPage, c.subPage);
        // The stacked widget's index is expected to equal the page number.
        EXPECT_EQ(frame->PageControl1->currentIndex(), c.page);
        EXPECT_EQ(frame->PageControl1->currentWidget()->objectName().toStdString(), c.sheet);
        // The help keyword is read from the frame's dynamic property "HelpKeyword".
        EXPECT_EQ(frame->property("HelpKeyword").toString().toStdString(), c.help);
    }
    EXPECT_TRUE(host.pool.sent.empty()) << "auto-request is off: selecting only switches the page";
}

TEST_F(FrameTest, SelectingReadsThePageWindowsSilentlyWithAutoRequest)
{
    struct Case {
        const char* node;
        std::vector<TRequestId> ids;
    };
    Identified();
    // Expected request ids per node, in send order: archive and journal nodes send none, and
    // "Настройки" sends 5 and then 6.
    const Case cases[] = {
        {"Архивы", {}},          {"Журнал НС", {}},          {"Журнал оператора", {}},
        {"Датчики", {7}},        {"Каналы V, входы", {7}},   {"Настройки", {5, 6}},
        {"Служебные счетчики", {20, 25}}, {"Калибровка АЦП", {24}}, {"SMS", {26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // Cleared before each selection so only that selection's requests are compared.
        host.pool.sent.clear();
        frame->SelectTree->setCurrentItem(NodeNamed(c.node));
        EXPECT_EQ(SentIds(), c.ids);
        // Every request caused by a selection carries silent == 1.
        for (const auto& s : host.pool.sent) EXPECT_EQ(s.silent, 1);
    }

    // A page's "Считать" asks aloud, with or without auto-request.
    host.autoRequest = false;
    frame->SelectTree->setCurrentItem(NodeNamed("Каналы t, P"));
    host.pool.sent.clear();
    // The page button sends request 8 with silent 0, although auto-request is off.
    Click("GetTemperatureSetup");
    ASSERT_EQ(SentIds(), std::vector<TRequestId>{8});
    EXPECT_EQ(host.pool.sent[0].silent, 0);
}

TEST_F(FrameTest, ListsComeFromTheVocabularyAndNothingIsChosen)
{
    // Each case gives a combo, its item count and its first item's text.
    struct Case {
        const char* combo;
        int count;
        const char* first;
    };
    const Case cases[] = {
        {"ShemeConture_1", 31, "1.1"},          {"ShemeConture_2", 24, "Не исп."},
        {"Q1ComboBox", 14, "Q1=0"},             {"Q2ComboBox", 13, "Q2=0"},
        {"ModeDOUT1", 4, "Регистр управления"}, {"ComboCondition1", 4, "П1>П2+К"},
        {"Param2Condition1", 47, "0"},          {"ChanelReaction0", 6, "Нет реакции"},
        {"ChanelReactionV", 7, "Нет реакции"},  {"ContureReaction9", 4, "Нет реакции"},
        {"ContureReactionC", 7, "Нет реакции"}, {"ContureReactionI", 4, "Нет реакции"},
        {"ContureReactionK", 5, "Нет реакции"}, {"ImpulseWeight3", 19, "0.000001"},
        {"ChanelT1", 4, "Pt100 (0.00385)"},     {"TypePressureSensor4", 9, "1 кгс/см2"},
        {"CurrentPressureSensor2", 3, "0..5 мА"}, {"MeasurePeriodTP", 4, "60 сек"},
        {"UnitOfMeasure", 2, "Гкал"},           {"CurrentPeriod", 2, "Летний"},
        {"DoutTimetableMode", 3, "Ежедневно по интервалу"}, {"V_Error5", 5, "Нет ошибок"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        QComboBox* combo = C<QComboBox>(c.combo);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), c.count);
        EXPECT_EQ(combo->itemText(0).toStdString(), c.first);
        // Only non-editable combos must start with no current item.
        if (!combo->isEditable()) { EXPECT_EQ(combo->currentIndex(), -1); }
        // A list of 40 would drop down 32 rows; every list here is shorter.
        EXPECT_EQ(combo->maxVisibleItems(), std::min(c.count, 32));
    }
    struct Bits {
        const char* name;
        int count;
    };
    for (const Bits& b : {Bits{"Configuration", 14}, Bits{"NotStaffChanel3", 32}, Bits{"SmsNotStaffContureMask", 32},
                          Bits{"SystemErrors", 15}, Bits{"OutSysNotStaffMask", 15}, Bits{"SysFlagsMask_2", 8},
                          Bits{"AditionalContureParams", 20}, Bits{"WeekDoutComboBox", 7},
                          Bits{"MonthDoutComboBox", 31}, Bits{"DiscretteOutput", 1}, Bits{"OutputRegister", 1}}) {
        // Bit edits are found through ControlWidget and checked for their number of bit items, for
        // example 14 for Configuration.
        auto* edit = dynamic_cast<TCustomBitEdit*>(frame->ControlWidget(b.name));
        ASSERT_NE(edit, nullptr) << b.name;
        EXPECT_EQ(edit->ItemCount(), b.count) << b.name;
    }
    // Default texts before any read.
    EXPECT_EQ(Text("CalibrationResistence"), "100.0");
    for (auto [name, text] : {std::pair{"NetAddress", "1"}, std::pair{"NetAddress2", "1"},
                              std::pair{"ExpenseFilter", "1"}, std::pair{"PacketDelay", "0"},
                              std::pair{"PacketDelay2", "0"}, std::pair{"TimeCorrection", "0"}})
        EXPECT_EQ(Text(name), text) << name;
}

TEST_F(FrameTest, ButtonsUpDownsAndGridsExistWithTheirRanges)
{
    for (const char* name :
         {"GetMainParamContureButton", "GetMainAdjustButton", "GetImpulseChanelSetup", "GetTemperatureSetup",
          "GetMainMeasureParams", "GetContureSetup", "GetChanelReaction", "GetContureReaction", "GetNotStaff",
          "GetOutputSetup", "GetSetupButton", "GetServiceButton", "GetServiceButton1", "GetDiagnosticButton",
          "GetCalibrationButton", "BitBtn1"})
        if (QPushButton* b = C<QPushButton>(name)) { EXPECT_EQ(b->text().toStdString(), "Считать") << name; }
    struct Range {
        const char* name;
        int min, max;
    };
    // Minimum and maximum of each up-down.
    for (const Range& r : {Range{"UpDownTimeCorrection", -31, 31}, Range{"UpDownNetAddress", 1, 255},
                           Range{"UpDownPacketDelay", 0, 255}, Range{"UpDownExpenseFilter", 1, 4},
                           Range{"UpDownNetAddress2", 1, 255}, Range{"UpDownPacketDelay2", 0, 255}}) {
        auto* u = C<devcommon::TUpDown>(r.name);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->Min(), r.min) << r.name;
        EXPECT_EQ(u->Max(), r.max) << r.name;
    }
    // findChild<QObject*> also finds objects that are not widgets, such as the poll timer.
    for (const char* name : {"SelectTree", "Splitter1", "Panel1", "PageControl1", "PollTimer", "ArchivePanel",
                             "NotStaffPanel", "JournalPanel", "ArchivePageControl", "ShemePaintBox",
                             "ContureGroupBox", "BatteryNotLoad", "BatteryOnLoad", "BatteryMin",
                             "ArchiveTimeBegin", "ArchiveTimeEnd", "AllArchiveRead", "PeriodArchiveRead"})
        EXPECT_NE(frame->findChild<QObject*>(name), nullptr) << name;
    // The date pickers start disabled; choosing a period enables them, as the period test below
    // shows.
    for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"})
        EXPECT_FALSE(frame->ControlWidget(name)->isEnabled()) << name;
}

TEST_F(FrameTest, EveryControlNameIsUsedOnce)
{
    std::map<QString, int> seen;
    // Counts object names of all child widgets, skipping unnamed ones and Qt's internal "qt_"
    // names.
    for (QWidget* w : frame->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) ++seen[w->objectName()];
    for (const auto& [name, count] : seen) EXPECT_EQ(count, 1) << name.toStdString();
    // Over 400 names must be seen, so the uniqueness check covers the whole form.
    EXPECT_GT(seen.size(), 400u);
}

TEST_F(FrameTest, InitTablesSetsTheColumnsOfTheGrids)
{
    struct Case {
        const char* grid;
        int columns;
        int column;
        const char* caption;
        int width;
    };
    // Each case checks one column's caption, width and read-only flag, and that the grid starts
    // without rows.
    const Case cases[] = {
        {"CalibrationResultTable", 6, 4, "t", 60}, {"JournalTable", 4, 1, "Параметр", 235},
        {"NotStaffTable", 3, 2, "Снят / Установлен", 150}, {"HourArchive", 41, 0, "Дата/Время", 120},
        {"DayArchive", 41, 40, "НС ТС", 230}, {"MonthTotalArchive", 21, 20, "Tраб.V5 итог", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        auto* g = dynamic_cast<TGoodTable*>(frame->ControlWidget(c.grid));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->ColCount(), c.columns);
        EXPECT_EQ(g->GetCaptions(c.column), c.caption);
        EXPECT_EQ(g->GetWidths(c.column), c.width);
        EXPECT_TRUE(g->GetColReadOnly(c.column));
        EXPECT_EQ(g->RowCount(), 0);
    }
}

TEST_F(FrameTest, DefaultFileNameAndOfferedSections)
{
    // With no serial number the name is the prefix alone; "12345678" is then appended to it.
    EXPECT_EQ(frame->GetDefaultFileName(), "КЛР_Н30_");
    C<QLineEdit>("SerialNumber")->setText("12345678");
    EXPECT_EQ(frame->GetDefaultFileName(), "КЛР_Н30_12345678");
    TSaveSelectForm form;
    // The global form is swapped for a local one so the new frame's constructor changes only that
    // form; the saved pointer is put back before both go out of scope.
    TSaveSelectForm* const saved = SaveSelectForm;
    SaveSelectForm = &form;
    form.SetVisibleMask(0x3FF);
    TKLR30_Frame another(nullptr);
    // The constructor turns mask 0x3FF into 927, which is 0x39F: bits 5 and 6 cleared.
    EXPECT_EQ(form.VisibleMask(), 927u);
    SaveSelectForm = saved;
}

TEST_F(FrameTest, PeriodChoiceEnablesTheDatePickersAtToday)
{
    auto* begin = C<QDateEdit>("ArchiveTimeBegin");
    auto* end = C<QDateEdit>("ArchiveTimeEnd");
    // The date is first set away from today so the jump to today can be seen.
    begin->setDate(QDate(2020, 1, 1));
    C<QAbstractButton>("PeriodArchiveRead")->click();
    EXPECT_TRUE(begin->isEnabled() && end->isEnabled());
    EXPECT_EQ(begin->date(), QDate::currentDate());
    C<QAbstractButton>("AllArchiveRead")->click();
    EXPECT_FALSE(begin->isEnabled() || end->isEnabled());
}

TEST_F(FrameTest, ArchiveKindBoxesStartTicked)
{
    // All three archive kinds start ticked, and reading the whole archive is the default choice.
    for (const char* box : {"HourCheckBox", "DayCheckBox", "MonthCheckBox"}) EXPECT_TRUE(C<QCheckBox>(box)->isChecked()) << box;
    EXPECT_TRUE(C<QRadioButton>("AllArchiveRead")->isChecked());
}

}  // namespace
