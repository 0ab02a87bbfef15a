/*
 * Fills the frame's archive, journal and calibration grids straight from record vectors and checks
 * the texts they show. It covers normal records, skipped pages (all zero), erased pages (all 0xFF)
 * and records with an impossible time. Further tests check how selecting a row in one archive grid
 * moves the others to its date, and how a key press writes a record's flags to the console. The
 * last ones cover how calibration points are added, fitted and removed and how the calibration
 * poll shows its samples. Hour and Day build zeroed records carrying only a date.
 */
#include <QComboBox>
#include <cstring>

#include "widgets/goodtable.h"
#include "frame_fixture.h"

using namespace KLR_30_namespace;
using klr30frametest::FrameTest;

namespace {

class FrameTables : public FrameTest {
protected:
    TGoodTable* Grid(const char* name) { return dynamic_cast<TGoodTable*>(frame->ControlWidget(name)); }
    std::string Cell(const char* grid, int r, int c) { return Grid(grid)->GetCells(r, c); }

    // Value-initialised, so every field other than the date is zero.
    static HourArchiveStruct Hour(int y, int m, int d, int h)
    {
        HourArchiveStruct r{};
        r.Year = uint8_t(y), r.Month = uint8_t(m), r.Date = uint8_t(d), r.Hour = uint8_t(h);
        return r;
    }
    // Also used for month records, which share DayArchiveStruct.
    static DayArchiveStruct Day(int y, int m, int d, int h = 0)
    {
        DayArchiveStruct r{};
        r.Period.Year = uint8_t(y), r.Period.Month = uint8_t(m), r.Period.Date = uint8_t(d);
        r.Period.Hour = uint8_t(h);
        return r;
    }
};

TEST_F(FrameTables, ArchiveGridsShowTheRecordsAndTheirFaults)
{
    // Hour 23 is shown one ahead, as "24 ч".
    HourArchiveStruct h = Hour(23, 12, 31, 23);
    h.Ton = 60;
    // Bits 0 and 10: column 37 has one character per bit, so '0' sits at position 0, 'A' at
    // position 10 and '-' everywhere else.
    h.SysNS = 0x401;
    h.Sheme1 = 0x81;
    h.Q1 = 12.5f;
    // The zero record becomes a skipped page, the 0xFF record an erased page, and month 13 an
    // incorrect time.
    HourArchiveStruct skipped{};
    HourArchiveStruct erased;
    std::memset(&erased, 0xFF, sizeof erased);
    HourArchiveStruct badMonth = Hour(23, 13, 1, 0);
    badMonth.Sheme1 = 31;
    frame->HourRecords = {h, skipped, erased, badMonth};
    DayArchiveStruct d = Day(23, 12, 31);
    d.Total.Ton = 1500;
    DayArchiveStruct month = Day(24, 1, 1);
    // The all-zero day record shows as a skipped page in both day grids.
    frame->DayRecords = {d, Day(0, 0, 0)};
    frame->MonthRecords = {month};
    frame->FillHourArchiveTable();
    frame->FillDayArchiveTable();
    frame->FillMonthArchiveTable();

    EXPECT_EQ(Grid("HourArchive")->RowCount(), 4);
    EXPECT_EQ(Cell("HourArchive", 0, 0), "31/12/23  24 ч");
    EXPECT_EQ(Cell("HourArchive", 0, 1), "00012.500");
    EXPECT_EQ(Cell("HourArchive", 0, 25), "1.2");
    // Ton counts minutes: 60 shows as "01:00", and the day's 1500 shows as "1-сут 01:00", which is
    // 1440 + 60.
    EXPECT_EQ(Cell("HourArchive", 0, 27), "01:00");
    EXPECT_EQ(Cell("HourArchive", 0, 37), "0---------A----");
    // With no flags set the 32-flag column is all dashes.
    EXPECT_EQ(Cell("HourArchive", 0, 39), std::string(32, '-'));
    EXPECT_EQ(Cell("HourArchive", 1, 0), "Пропущ.страница");
    EXPECT_EQ(Cell("HourArchive", 1, 40), "xxxx");
    EXPECT_EQ(Cell("HourArchive", 2, 0), "Стертая страница");
    EXPECT_EQ(Cell("HourArchive", 3, 0), "Некоректное время");
    EXPECT_EQ(Cell("HourArchive", 3, 25), "") << "scheme 31 has no name";
    EXPECT_EQ(Cell("HourArchive", 3, 26), "Не исп.");

    EXPECT_EQ(Cell("DayArchive", 0, 0), "31/12/23 (0)");
    EXPECT_EQ(Cell("DayTotalArchive", 0, 0), "31/12/23 (0)");
    EXPECT_EQ(Cell("DayTotalArchive", 0, 11), "1-сут 01:00");
    EXPECT_EQ(Cell("DayTotalArchive", 1, 0), "Пропущ.страница");
    EXPECT_EQ(Cell("DayTotalArchive", 1, 20), "xxxx");
    EXPECT_EQ(Cell("MonthArchive", 0, 0), "01/24 (0|1)");
    EXPECT_EQ(Grid("MonthTotalArchive")->RowCount(), 1);

    // Refilling from an empty vector leaves the grid with no rows.
    frame->HourRecords.clear();
    frame->FillHourArchiveTable();
    EXPECT_EQ(Grid("HourArchive")->RowCount(), 0);
}

TEST_F(FrameTables, SelectingARowMovesTheOtherArchivesToItsDate)
{
    frame->HourRecords = {Hour(24, 3, 4, 23), Hour(24, 3, 5, 0), Hour(24, 3, 5, 1)};
    frame->DayRecords = {Day(24, 3, 4), Day(24, 3, 5), Day(24, 3, 6)};
    frame->MonthRecords = {Day(24, 2, 1), Day(24, 3, 1)};
    frame->FillHourArchiveTable();
    frame->FillDayArchiveTable();
    frame->FillMonthArchiveTable();

    // Day row 1 is 5 March, so the hour grid moves to its first hour (row 1) and the month grid to
    // March (row 1).
    Grid("DayArchive")->SetRow(1);
    EXPECT_EQ(Grid("HourArchive")->Row(), 1) << "the first hour of 5 March";
    EXPECT_EQ(Grid("MonthArchive")->Row(), 1);

    Grid("HourArchive")->SetRow(0);
    EXPECT_EQ(Grid("DayArchive")->Row(), 0);
    EXPECT_EQ(Grid("MonthArchive")->Row(), 1) << "no record of March before the 4th: the first at or after it";

    // While a transfer runs no grid follows another.
    frame->TransferState = 8;
    Grid("DayArchive")->SetRow(2);
    EXPECT_EQ(Grid("HourArchive")->Row(), 0);
    frame->TransferState = 0;

    // A total grid leads nowhere.
    Grid("DayTotalArchive")->SetRow(0);
    // The day grid keeps row 2, which it got while following was blocked.
    EXPECT_EQ(Grid("DayArchive")->Row(), 2);
}

TEST_F(FrameTables, AKeyInAnArchiveGridWritesTheRecordsFlagsToTheConsole)
{
    HourArchiveStruct h = Hour(23, 12, 31, 23);
    h.SysNS = 0x1;
    frame->HourRecords = {h, HourArchiveStruct{}};
    frame->FillHourArchiveTable();
    TGoodTable* hour = Grid("HourArchive");
    hour->SetRow(0);

    host.autoRequest = false;
    QChar key('a');
    frame->HourArchiveKeyPress(hour, key);
    // Off the archive page a key writes nothing.
    EXPECT_TRUE(host.console.empty()) << "only on the archive page";

    Select(pgArchive);
    frame->HourArchiveKeyPress(hour, key);
    ASSERT_EQ(host.console.size(), 1u);
    // One console entry: a title with the record's date, the group heading, each set bit's index
    // and name, then 41 dashes, joined by CRLF.
    EXPECT_EQ(host.console[0], "Часовой архив 31/12/23  24 ч\r\nАппаратные НС\r\n  [0] - Сброс питания\r\n" +
                                   std::string(41, '-'));

    host.console.clear();
    hour->SetRow(1);  // a skipped page says nothing
    frame->HourArchiveKeyPress(hour, key);
    QChar other('b');
    // A key in the day-total grid writes nothing either.
    frame->HourArchiveKeyPress(Grid("DayTotalArchive"), other);
    EXPECT_TRUE(host.console.empty());
}

TEST_F(FrameTables, JournalGridsShowTheirRecords)
{
    JournalStruct ns{};
    ns.Year = 23, ns.Month = 12, ns.Date = 31, ns.Hour = 23, ns.Min = 59, ns.Sec = 58;
    ns.Index = 0;
    ns.OldVal = 0x1;
    ns.NewVal = 0x3;
    // A record whose old and new masks are equal changes no flag and gives no row; 0x1 to 0x3 sets
    // bit 1 and gives the one row.
    JournalStruct same = ns;
    same.NewVal = same.OldVal;
    frame->NotStaffRecords = {ns, same};
    frame->FillNotStaffTable();
    ASSERT_EQ(Grid("NotStaffTable")->RowCount(), 1);
    // One event is kept per shown row.
    EXPECT_EQ(frame->NotStaffEvents.size(), 1u);
    EXPECT_EQ(Cell("NotStaffTable", 0, 0), "31/12/23 23:59:58");
    EXPECT_EQ(Cell("NotStaffTable", 0, 1), "Системный сброс (Аппаратные НС)");
    EXPECT_EQ(Cell("NotStaffTable", 0, 2), "Установлен(а)");

    JournalStruct op{};
    op.Index = 89;
    op.Type = 2;
    op.NewVal = 1;
    op.Year = 23, op.Month = 1, op.Date = 2;
    // The all-zero operator record shows as a skipped page.
    frame->JournalRecords = {op, JournalStruct{}};
    frame->FillJournalTable();
    ASSERT_EQ(Grid("JournalTable")->RowCount(), 2);
    EXPECT_EQ(Cell("JournalTable", 0, 2), "Гкал");
    EXPECT_EQ(Cell("JournalTable", 0, 3), "ГДж");
    EXPECT_EQ(Cell("JournalTable", 1, 0), "Пропущ.страница");
    EXPECT_EQ(Cell("JournalTable", 1, 3), "xxxx");
}

TEST_F(FrameTables, CalibrationPointsComeAndGoThroughTheGrid)
{
    C<QLineEdit>("PCode1")->setText("65300");
    // A comma is accepted as the decimal mark, and the grid shows two decimals: "30000,5" becomes
    // "30000.50".
    C<QLineEdit>("TMidleCode")->setText("30000,5");
    C<QComboBox>("CalibrationResistence")->setEditText("160.0");
    Click("AddCalibration");
    C<QLineEdit>("PCode1")->setText("900");
    // Only PCode1 changes, so both points share temperature code 30000.5.
    Click("AddCalibration");
    ASSERT_EQ(frame->CalibrationPoints.size(), 2u);
    EXPECT_EQ(Grid("CalibrationResultTable")->RowCount(), 2);
    EXPECT_EQ(Cell("CalibrationResultTable", 0, 0), "65300.00");
    EXPECT_EQ(Cell("CalibrationResultTable", 0, 4), "30000.50");
    EXPECT_EQ(Cell("CalibrationResultTable", 0, 5), "160.00");

    // Both points lie at one temperature code: the pressure factor is found,
    // the temperature line is not, and the report is not written.
    test::TScriptedPrompts& prompts = test::Prompts();
    Click("AproxCalibration");
    EXPECT_EQ(Text("KP_1"), "20073");
    // The factor that was found is written to KP_1 in red.
    EXPECT_EQ(C<QLineEdit>("KP_1")->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"Ошибка аппроксимации"});
    EXPECT_TRUE(host.console.empty());

    // A third point at another temperature code and 100.0 Ω lets the fit finish and write the
    // report to the console.
    C<QLineEdit>("TMidleCode")->setText("36000");
    C<QComboBox>("CalibrationResistence")->setEditText("100.0");
    Click("AddCalibration");
    Click("AproxCalibration");
    ASSERT_FALSE(host.console.empty());
    EXPECT_NE(host.console.back().find("Канал P1 - OK"), std::string::npos);
    EXPECT_NE(host.console.back().find("Канал T (Диапазон 500 Ом) :\r\nНет данных"), std::string::npos);
    EXPECT_NE(Text("KT_100"), "");

    Grid("CalibrationResultTable")->SetRow(0);
    // Removing row 0 drops the first point, leaving 2 of the 3.
    Click("RemoveCalibration");
    ASSERT_EQ(frame->CalibrationPoints.size(), 2u);
    EXPECT_EQ(Cell("CalibrationResultTable", 0, 0), "900.00");
    Click("ClearCalibration");
    EXPECT_EQ(Grid("CalibrationResultTable")->RowCount(), 0);
}

TEST_F(FrameTables, CalibrationPollShowsTheSecondSampleOn)
{
    Identified();
    using M = sim::TKLR130Instrument::TMeasurement;
    dev.Measurements = {M{1, {100, 100, 100, 100, 65300, 65300, 65300, 65300}},
                        M{1, {20000, 100, 20060, 100, 65300, 65301, 65302, 65303}}};
    // Starting sends request 21 and relabels the button "Стоп".
    Click("StartCalibration");
    EXPECT_TRUE(frame->CalibrationRunning);
    EXPECT_EQ(C<QPushButton>("StartCalibration")->text().toStdString(), "Стоп");
    ASSERT_FALSE(host.pool.sent.empty());
    EXPECT_EQ(host.pool.sent.back().id, 21);

    host.autoRequest = false;
    // The fixture stopped the poll timer, so its handler is called by hand.
    frame->PollTimerTimer();  // the first sample after the start is dropped
    EXPECT_EQ(Text("MeasureCount"), "");
    frame->PollTimerTimer();
    EXPECT_EQ(Text("MeasureCount"), "1");
    // The second tick shows the second measurement: count 1, PCode2 65301.00 and drift 0.00.
    EXPECT_EQ(Text("PCode2"), "65301.00");
    EXPECT_EQ(Text("DriftCodeP1"), "0.00");

    // A second click stops the run and puts "Старт" back.
    Click("StartCalibration");
    EXPECT_FALSE(frame->CalibrationRunning);
    EXPECT_EQ(C<QPushButton>("StartCalibration")->text().toStdString(), "Старт");
    EXPECT_EQ(Text("MeasureCount"), "1") << "stopping keeps the values";
}

}  // namespace
