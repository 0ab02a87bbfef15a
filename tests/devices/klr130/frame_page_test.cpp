/*
 * Checks the frame's structure and navigation: the tree and its pages, which requests selecting a
 * page or pressing a read button sends, how lists and bit edits are filled, the presence of
 * buttons and up-down controls, up-down stepping, and the default file name. All of it runs on the
 * fixture's frame and simulated pool, mostly without reading any register values.
 */
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "widgets/custombitedit.h"
#include "devices/kit/pages/pagebuilder.h"
#include "frame_fixture.h"

using namespace KLR_130_namespace;
using frametest::FrameTest;

namespace {

// Turning autoRequest off lets the test check navigation alone, and the final check proves that no
// request was sent.
TEST_F(FrameTest, TreeNodesOpenTheirPagesWithTheirHelpKeywords)
{
    host.autoRequest = false;
    struct Case {
        const char* node;
        int page;
        int subPage;
        const char* sheet;
        const char* help;
    };
    // Node texts must match exactly, spelling included. The archive node has a sub-page of -1, and
    // two pages use n120 help keywords.
    const Case cases[] = {
        {"Текушие параметры", 0, 0, "CurrentParam", "klr_n130_current_params"},
        {"Архивы", 1, -1, "Archive", "klr_n130_archive"},
        {"Журнал оператора", 3, 0, "Journal", "klr_n130_journal"},
        {"Каналы V, входы", 5, 0, "ImpulseAdjust", "klr_n130_impulse_adjust"},
        {"Измерение", 7, 0, "MainMeasurePage", "klr_n120_measure_params"},
        {"Настройки ТС", 8, 0, "ThermoContureSetup", "klr_n120_conture_setup"},
        {"SMS", 20, 0, "SMS", "klr_n130_sms"},
        {"Каналы t ,P", 17, 0, "TabSheet1", "klr_n130_temperature_pressure_service"},
        {"Калибровка АЦП", 19, 0, "CalibrationPage", "klr_n130_adc_calibration"},
    };
    int nodes = 0;
    for (QTreeWidgetItemIterator it(frame->SelectTree); *it; ++it) {
        ++nodes;
        // Every node with children must be expanded.
        EXPECT_TRUE(!(*it)->childCount() || (*it)->isExpanded()) << (*it)->text(0).toStdString();
    }
    // 24 tree nodes lead to 21 stacked pages, so some pages are opened by more than one node.
    EXPECT_EQ(nodes, 24);
    EXPECT_EQ(frame->PageControl1->count(), 21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // A recursive exact match must find exactly one node. Otherwise the test stops before
        // indexing found[0].
        const auto found = frame->SelectTree->findItems(QString::fromUtf8(c.node), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        frame->SelectTree->setCurrentItem(found[0]);
        EXPECT_EQ(frame->PageIndex, c.page);
        EXPECT_EQ(frame->SubPage, c.subPage);
        EXPECT_EQ(frame->PageControl1->currentIndex(), c.page);
        EXPECT_EQ(frame->PageControl1->currentWidget()->objectName().toStdString(), c.sheet);
        EXPECT_EQ(frame->property("HelpKeyword").toString().toStdString(), c.help);
    }
    EXPECT_TRUE(host.pool.sent.empty());
}

TEST_F(FrameTest, SelectingReadsSilentlyOnlyWithAutoRequest)
{
    // The archive page has no register window, so selecting it sends nothing.
    Select(pgArchive);
    EXPECT_TRUE(host.pool.sent.empty()) << "the archive page has no register window";

    Select(pgMainAdjust);
    // Selecting the main settings page sends three silent requests, with ids 0, 5 and 6 in that
    // order.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 5, 6}));
    for (const auto& s : host.pool.sent) EXPECT_EQ(s.silent, 1);

    host.pool.sent.clear();
    host.autoRequest = false;
    Select(pgImpulseAdjust);
    EXPECT_TRUE(host.pool.sent.empty());
    Click("GetImpulseChanelSetup");
    // With autoRequest off, only the page button sends a request, and that one is not silent.
    ASSERT_EQ(SentIds(), std::vector<TRequestId>{7});
    EXPECT_EQ(host.pool.sent[0].silent, 0);
}

TEST_F(FrameTest, ListsAreFilledAndNothingIsChosen)
{
    struct Case {
        const char* combo;
        int count;
        const char* first;
    };
    // Param2Freq2 has 47 items, so its visible list is capped at 32 by the min below.
    const Case cases[] = {
        {"ShemeConture_1", 31, "1.1"}, {"ShemeConture_2", 24, "Не исп."},    {"ModeDOUT1", 5, "Регистр управления"},
        {"ModeDOUT3", 4, "Регистр управления"}, {"ChanelReaction0", 6, "Нет реакции"}, {"ChanelReaction4", 7, "Нет реакции"},
        {"ContureReactionA", 7, "Нет реакции"}, {"ContureReactionJ", 5, "Нет реакции"}, {"t_Error4", 5, "Нет ошибок"},
        {"InterfaseMode", 2, "RS-232"}, {"Param2Freq2", 47, "0"}, {"ProviderNames", 3, "МТС"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        QComboBox* combo = C<QComboBox>(c.combo);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), c.count);
        EXPECT_EQ(combo->itemText(0).toStdString(), c.first);
        // No item is chosen until a read sets one, so the combos show nothing before then.
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->maxVisibleItems(), std::min(c.count, 32));
    }
    struct Bits {
        const char* name;
        int count;
    };
    for (const Bits& b : {Bits{"Configuration", 14}, Bits{"NotStaffChanel3", 32}, Bits{"WeekPollComboBox", 7},
                          Bits{"MonthPollComboBox", 31}, Bits{"InputPolarity", 6}, Bits{"OutputRegister", 3}}) {
        // Bit edits are plain widgets found by name and then cast. A failed cast gives null and
        // stops that case.
        auto* edit = dynamic_cast<TCustomBitEdit*>(frame->ControlWidget(b.name));
        ASSERT_NE(edit, nullptr) << b.name;
        EXPECT_EQ(edit->ItemCount(), b.count) << b.name;
    }
    // The calibration resistance edit starts filled in without any read.
    EXPECT_EQ(Text("CalibrationResistence"), "100.0");
}

TEST_F(FrameTest, ReadAndWriteButtonsExist)
{
    const char* const read[] = {
        "GetMainParamContureButton", "GetMainAdjustButton", "GetImpulseChanelSetup", "GetTemperatureSetup",
        "GetMainMeasureParams", "GetContureSetup", "GetChanelReaction", "GetContureReaction", "GetNotStaff",
        "GetOutputSetup", "GetSetupButton", "GetSetupButton1", "GetSetupButton2", "GetServiceButton",
        "GetServiceButton1", "GetDiagnosticButton", "GetCalibrationButton", "BitBtn1",
    };
    for (const char* name : read) {
        QPushButton* b = C<QPushButton>(name);
        // C already records a missing button as a failure, so a null button is only skipped here.
        if (b) {
            EXPECT_EQ(b->text().toStdString(), "Считать") << name;
        }
    }
    for (const char* name : {"UpDownTimeCorrection", "UpDownNetAddress", "UpDownPacketDelay", "UpDownRingCount",
                             "UpDownExpenseFilter", "UpDownNetAddress2", "UpDownPacketDelay2"})
        EXPECT_NE(frame->Control<devcommon::TUpDown>(name), nullptr) << name;
    for (const char* name : {"HourArchive", "DayArchive", "DayTotalArchive", "MonthArchive", "MonthTotalArchive",
                             "NotStaffTable", "JournalTable", "CalibrationResultTable", "ShemePaintBox"})
        EXPECT_NE(frame->ControlWidget(name), nullptr) << name;
}

TEST_F(FrameTest, UpDownKeepsFreeTypingAndStepsWithinItsRange)
{
    auto* upDown = C<devcommon::TUpDown>("UpDownNetAddress");
    QLineEdit* edit = Edit("NetAddress");
    // Sets 250 first so that it becomes the last valid position before the out-of-range 300 is
    // typed.
    edit->setText("250");
    edit->setText("300");
    EXPECT_EQ(edit->text(), "300") << "typing is not clamped";
    // Stepping from 250 gives 251. The typed 300 is ignored by the arrow but was left in the edit.
    upDown->Step(+1);
    EXPECT_EQ(edit->text(), "251") << "an arrow steps from the last valid position";
    edit->setText("1");
    // The test expects 1 to be the bottom of the range, so the down arrow leaves it at 1.
    upDown->DownButton()->click();
    EXPECT_EQ(edit->text(), "1");
    upDown->UpButton()->click();
    EXPECT_EQ(edit->text(), "2");
}

TEST_F(FrameTest, DefaultFileNameFollowsTheSerialNumber)
{
    // With an empty serial the name ends in the underscore, and the serial's text is appended as
    // typed.
    EXPECT_EQ(frame->GetDefaultFileName(), "КЛР_Н130_");
    Edit("SerialNumber")->setText("00001234");
    EXPECT_EQ(frame->GetDefaultFileName(), "КЛР_Н130_00001234");
}

}  // namespace
