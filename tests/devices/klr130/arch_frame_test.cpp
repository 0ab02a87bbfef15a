// The archive, journal and calibration pages of the КЛР-Н130 frame, driven
// through its buttons against the simulated instrument.
#include <QCheckBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QRadioButton>

#include "widgets/custombitedit.h"
#include "widgets/goodtable.h"
#include "tests/devices/klr130/arch_fixture.h"
#include "tests/devices/klr130/frame_fixture.h"

using namespace frametest;
using archtest::Record;

namespace {

// Adds two helpers to FrameTest: G fetches a grid by its object name through the frame and casts
// it with dynamic_cast, so a misspelt name or a control that is not a TGoodTable gives null; Tick
// sets a check box on or off.
class ArchiveFrame : public FrameTest {
protected:
    TGoodTable* G(const char* name) { return dynamic_cast<TGoodTable*>(frame->ControlWidget(name)); }
    void Tick(const char* box, bool on) { C<QCheckBox>(box)->setChecked(on); }
};

}  // namespace

TEST_F(ArchiveFrame, ButtonsFillTheGridsAndTheGridsFollowOneAnother)
{
    // Three months, six days of March 2023 with two hours each (0 and 12), so twelve hour records,
    // and three operator records on 2 March; SetRings runs once all are stored.
    for (uint8_t m = 1; m <= 3; ++m) dev.Month.push_back(Record(191, 23, m, 1, 0, m));
    for (uint8_t d = 1; d <= 6; ++d) dev.Day.push_back(Record(191, 23, 3, d, 0, d));
    for (uint8_t d = 1; d <= 6; ++d)
        for (uint8_t h = 0; h < 24; h += 12) dev.Hour.push_back(Record(100, 23, 3, d, h, d));
    for (uint16_t i = 0; i < 3; ++i) dev.Journal.push_back(Record(16, 23, 3, 2, 9, i));
    dev.SetRings();

    // No archive box is ticked yet, so the button is expected only to report that no archive type
    // was chosen.
    Click("GetArchive");
    EXPECT_EQ(LastLine(), "Не выбран тип скачиваемого архива");
    for (const char* box : {"HourCheckBox", "DayCheckBox", "MonthCheckBox"}) Tick(box, true);
    Click("GetArchive");
    EXPECT_EQ(LastLine(), "Архив считан");
    EXPECT_EQ(G("MonthArchive")->RowCount(), 3);
    EXPECT_EQ(G("MonthTotalArchive")->RowCount(), 3);
    EXPECT_EQ(G("DayArchive")->GetCells(4, 0), "05/03/23 (0)");
    EXPECT_EQ(G("HourArchive")->RowCount(), 12);
    EXPECT_EQ(G("HourArchive")->GetCaptions(0), "Дата/Время");
    EXPECT_EQ(C<QProgressBar>("ArchiveProgressBar")->value(), 0);

    // Days 1 to 4 fill hour rows 0 to 7, so hour 0 of 5 March is row 8; the month grid follows to
    // March, row 2.
    G("DayArchive")->SetRow(4);  // 5 March 2023
    EXPECT_EQ(G("HourArchive")->Row(), 8);
    EXPECT_EQ(G("MonthArchive")->Row(), 2);
    // The month grid already stands on row 2, so it passes through row 0 first; returning to March
    // then puts the day and hour grids on 1 March, row 0.
    G("MonthArchive")->SetRow(0);
    G("MonthArchive")->SetRow(2);  // March: 1 March, hour 0
    EXPECT_EQ(G("HourArchive")->Row(), 0);
    EXPECT_EQ(G("DayArchive")->Row(), 0);

    // A period: the pickers open on today's date.
    C<QRadioButton>("PeriodArchiveRead")->click();
    EXPECT_TRUE(C<QDateEdit>("ArchiveTimeBegin")->isEnabled());
    EXPECT_EQ(C<QDateEdit>("ArchiveTimeEnd")->date(), QDate::currentDate());
    C<QDateEdit>("ArchiveTimeBegin")->setDate(QDate(2023, 3, 2));
    C<QDateEdit>("ArchiveTimeEnd")->setDate(QDate(2023, 3, 2));
    // Only 2 March with months unticked: no month rows, one day, and that day's hours 0 and 12.
    Tick("MonthCheckBox", false);
    Click("GetArchive");
    EXPECT_EQ(LastLine(), "Архив считан");
    EXPECT_EQ(G("MonthArchive")->RowCount(), 0);
    EXPECT_EQ(G("DayArchive")->RowCount(), 1);
    EXPECT_EQ(G("HourArchive")->RowCount(), 2);
    C<QRadioButton>("AllArchiveRead")->click();
    EXPECT_FALSE(C<QDateEdit>("ArchiveTimeEnd")->isEnabled());

    Click("GetJournal");
    EXPECT_EQ(LastLine(), "Журнал оператора считан");
    EXPECT_EQ(G("JournalTable")->RowCount(), 3);
    Click("GetNotStaffArchive");
    EXPECT_EQ(LastLine(), "Журнал НС пуст");
    EXPECT_EQ(G("NotStaffTable")->RowCount(), 0);

    // The bulk read of the main window.
    host.pool.sent.clear();
    // The pool answers at once, so the bulk read is finished on return: exactly these request ids
    // in this order, and TransferState back at 0.
    frame->ReadAll();
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 58, 59, 60, 61, 62}));
    EXPECT_EQ(frame->TransferState, 0);
}

TEST_F(ArchiveFrame, CalibrationThroughThePage)
{
    Identified();
    Select(KLR_130_namespace::pgCalibrationPage);
    // Sets bits 0 and 1 of the channel flags before the start button.
    C<TCustomBitEdit>("CalibrationChanel")->SetBitFlags(0b0011);
    Click("StartCalibration");
    EXPECT_EQ(C<QPushButton>("StartCalibration")->text(), "Стоп");
    EXPECT_TRUE(frame->CalibrationPolling);
    for (uint16_t t : {100, 30000, 30004, 30002})
        dev.Measurements.push_back({1, {t, uint16_t(t + 10), 0, 0, 65300, 0, 0, 0}});
    // One poll per stored measurement. Three are counted, and 30007 is the mean of the last three
    // pairs: 30000 and 30010, 30004 and 30014, 30002 and 30012.
    for (int i = 0; i < 4; ++i) frame->PollTimerTimer();
    EXPECT_EQ(Text("MeasureCount"), "3");
    EXPECT_EQ(Text("TMidleCode"), "30007.00");
    EXPECT_EQ(Text("DeltaTChanels"), "5.00");
    EXPECT_EQ(Text("PCode1"), "65300.00");

    // The first point takes the polled values; the second uses the typed code 31000 and the
    // resistance 110.0.
    Click("AddCalibration");
    Edit("TMidleCode")->setText("31000");
    C<QComboBox>("CalibrationResistence")->setEditText("110.0");
    Click("AddCalibration");
    EXPECT_EQ(frame->CalibrationPoints.size(), 2u);
    Click("AproxCalibration");
    EXPECT_EQ(Text("KP_1"), "20073");
    EXPECT_EQ(C<QLineEdit>("KP_1")->palette().color(QPalette::Text), QColor(Qt::red));
    ASSERT_FALSE(host.console.empty());
    EXPECT_NE(host.console.back().find("Канал P1 - OK"), std::string::npos);
    EXPECT_NE(host.console.back().find("31000.00    110.00"), std::string::npos);

    // A second click on the same button ends polling and restores its caption.
    Click("StartCalibration");
    EXPECT_FALSE(frame->CalibrationPolling);
    EXPECT_EQ(C<QPushButton>("StartCalibration")->text(), "Старт");
}
