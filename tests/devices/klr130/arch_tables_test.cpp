// The archive, journal and calibration grids of the КЛР-Н130 and the linked
// selection of the three archive grids.
#include <gtest/gtest.h>

#include <QHash>
#include <QProgressBar>
#include <cstring>
#include <memory>

#include "widgets/goodtable.h"
#include "devices/klr130/klr130tables.h"

using namespace KLR_130_namespace;
using namespace devcommon;

namespace {

// Only the date fields and Q1 are set; everything else is value-initialised to zero, so Hour(0, 0,
// 0, 0) is an all-zero record.
HourArchiveStruct Hour(uint8_t y, uint8_t m, uint8_t d, uint8_t h)
{
    HourArchiveStruct r{};
    r.Year = y, r.Month = m, r.Date = d, r.Hour = h;
    r.Q1 = 1.5f;
    return r;
}

// The date sits in Period, Q1 = 2.25 in Period and Q2 = 7.0 in Total, so the day grid and the
// day-total grid each get one known value to check.
DayArchiveStruct Day(uint8_t y, uint8_t m, uint8_t d, uint8_t h)
{
    DayArchiveStruct r{};
    r.Period.Year = y, r.Period.Month = m, r.Period.Date = d, r.Period.Hour = h;
    r.Period.Q1 = 2.25f;
    r.Total.Q2 = 7.0f;
    return r;
}

// The grids of the archive and journal pages, found by name as a frame finds its controls.
class ArchiveGrids : public ::testing::Test {
protected:
    // pages is the last member, so ex, events and controls are built before it is handed them; the
    // lambda reads controls at call time, so later inserts are still found.
    ArchiveGrids() : pages(ex, events, [this](const QString& n) { return controls.value(n); })
    {
        for (const char* name : {"HourArchive", "DayArchive", "DayTotalArchive", "MonthArchive", "MonthTotalArchive",
                                 "NotStaffTable", "JournalTable", "CalibrationResultTable"}) {
            // The vector owns each grid; the hash keeps only raw pointers to them.
            grids.emplace_back(std::make_unique<TGoodTable>());
            controls.insert(name, grids.back().get());
        }
        progress = std::make_unique<QProgressBar>();
        controls.insert("ArchiveProgressBar", progress.get());
        // Called only after every grid and the progress bar are registered, so each lookup by name
        // finds its control.
        pages.InitArchiveTable();
        // The frame gives the journal and calibration grids their columns.
        G("NotStaffTable")->SetColCount(3);
        G("JournalTable")->SetColCount(4);
        G("CalibrationResultTable")->SetColCount(6);
    }
    // Meant for grid names only: the progress bar lives in the same hash but is not a TGoodTable,
    // and an unknown name gives a null pointer.
    TGoodTable* G(const char* name) { return static_cast<TGoodTable*>(controls.value(name)); }

    std::vector<std::unique_ptr<TGoodTable>> grids;
    std::unique_ptr<QProgressBar> progress;
    QHash<QString, QWidget*> controls;
    TKLR130Exchange ex;
    std::vector<NotStaffPreDecodedStruct> events;
    TKLR130ArchivePages pages;
};

}  // namespace

TEST_F(ArchiveGrids, ColumnLayouts)
{
    for (const char* name : {"HourArchive", "DayArchive", "MonthArchive"}) {
        SCOPED_TRACE(name);
        TGoodTable* g = G(name);
        // The three full archive grids share one 41-column, all read-only layout; only column 0's
        // caption and width differ, as checked below.
        ASSERT_EQ(g->ColCount(), 41);
        EXPECT_EQ(g->RowCount(), 0);
        EXPECT_EQ(g->GetCaptions(1), "Q1");
        EXPECT_EQ(g->GetCaptions(15), "tсв1");
        EXPECT_EQ(g->GetWidths(29), 70);
        EXPECT_EQ(g->GetCaptions(40), "НС ТС");
        EXPECT_EQ(g->GetWidths(40), 230);
        for (int c = 0; c < 41; ++c) EXPECT_TRUE(g->GetColReadOnly(c));
    }
    EXPECT_EQ(G("HourArchive")->GetCaptions(0), "Дата/Время");
    EXPECT_EQ(G("HourArchive")->GetWidths(0), 120);
    EXPECT_EQ(G("DayArchive")->GetCaptions(0), "Дата");
    EXPECT_EQ(G("MonthArchive")->GetWidths(0), 100);
    for (const char* name : {"DayTotalArchive", "MonthTotalArchive"}) {
        TGoodTable* g = G(name);
        ASSERT_EQ(g->ColCount(), 21);
        EXPECT_EQ(g->GetCaptions(13), "Tраб.ТС1 итог");
        EXPECT_EQ(g->GetWidths(13), 110);
        EXPECT_EQ(g->GetCaptions(20), "Tраб.V5 итог");
        EXPECT_TRUE(g->GetColReadOnly(20));
    }
}

TEST_F(ArchiveGrids, DateCellsAndUndecodableRecords)
{
    // Hour 23 is shown as the 24th hour: (24, 3, 5, 23) gives "05/03/24  24 ч"; an all-zero record
    // gives "Пропущ.страница" with "xxxx" in every value cell.
    ex.HourRecords = {Hour(24, 3, 5, 23), Hour(0, 0, 0, 0)};
    // Three day cases: a valid date, 30 February, which is no real date, and an all-0xFF record,
    // which counts as an erased page.
    ex.DayRecords = {Day(24, 3, 5, 9), Day(24, 2, 30, 0), Day(0xFF, 0xFF, 0xFF, 0xFF)};
    ex.MonthRecords = {Day(24, 3, 1, 0), Day(0xFF, 0xFF, 0xFF, 0xFF)};
    // One call with tsArchiveTables fills all five archive grids from the three vectors.
    pages.FillTables(tsArchiveTables);

    TGoodTable* hour = G("HourArchive");
    ASSERT_EQ(hour->RowCount(), 2);
    EXPECT_EQ(hour->GetCells(0, 0), "05/03/24  24 ч");
    // Q1 = 1.5 is written with five integer digits and three decimals.
    EXPECT_EQ(hour->GetCells(0, 1), "00001.500");
    EXPECT_EQ(hour->GetCells(1, 0), "Пропущ.страница");
    for (int c = 1; c < 41; ++c) ASSERT_EQ(hour->GetCells(1, c), "xxxx") << c;

    // Both day grids show the same date cell.
    for (const char* name : {"DayArchive", "DayTotalArchive"}) {
        TGoodTable* g = G(name);
        ASSERT_EQ(g->RowCount(), 3);
        // The day date carries the record's hour in parentheses: Day(24, 3, 5, 9) gives "05/03/24
        // (9)".
        EXPECT_EQ(g->GetCells(0, 0), "05/03/24 (9)");
        EXPECT_EQ(g->GetCells(1, 0), "Некоректное время");
        EXPECT_EQ(g->GetCells(2, 0), "Стертая страница");
    }
    // A bad date that is not a missed or erased page keeps its values, and
    // never shows the date of the record before it.
    EXPECT_EQ(G("DayArchive")->GetCells(1, 1), "00002.250");
    EXPECT_EQ(G("DayTotalArchive")->GetCells(1, 2), "00007.000");
    EXPECT_EQ(G("DayArchive")->GetCells(2, 40), "xxxx");
    EXPECT_EQ(G("DayTotalArchive")->GetCells(2, 20), "xxxx");

    // The month date is month/year with hour and day in parentheses: Day(24, 3, 1, 0) gives "03/24
    // (0|1)".
    EXPECT_EQ(G("MonthArchive")->GetCells(0, 0), "03/24 (0|1)");
    EXPECT_EQ(G("MonthTotalArchive")->GetCells(0, 0), "03/24 (0|1)");
    for (const char* name : {"MonthArchive", "MonthTotalArchive"}) {
        TGoodTable* g = G(name);
        EXPECT_EQ(g->GetCells(1, 0), "Стертая страница");
        for (int c = 1; c < g->ColCount(); ++c) ASSERT_EQ(g->GetCells(1, c), "xxxx") << name << c;
    }

    // A refill follows its vector, also down to nothing.
    ex.HourRecords.clear();
    // Only the hour grid is refilled; its rows drop to zero while the 41-column layout stays.
    pages.FillHourArchiveTable();
    EXPECT_EQ(hour->RowCount(), 0);
    EXPECT_EQ(hour->ColCount(), 41);
}

TEST_F(ArchiveGrids, JournalsAndCalibrationPoints)
{
    // Two NS records: the first sets bits 0 and 2 of group 0, the second clears bit 0.
    JournalStruct a{}, b{};
    // a goes from 0 to 0b101, setting bits 0 and 2 (two rows); b goes from 0b101 to 0b100,
    // clearing bit 0 (one row), so three rows in all.
    a.Year = 24, a.Month = 3, a.Date = 5, a.Hour = 10, a.Min = 20, a.Sec = 30, a.Index = 0;
    a.OldVal = 0, a.NewVal = 0b101;
    b = a;
    b.Min = 21, b.OldVal = 0b101, b.NewVal = 0b100;
    ex.NotStaffRecords = {a, b};
    pages.FillTables(tsNotStaffTable);
    TGoodTable* ns = G("NotStaffTable");
    ASSERT_EQ(ns->RowCount(), 3) << "one row per changed flag";
    // Each row also adds one entry to the events vector that pages was given.
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(ns->GetCells(0, 0), "05/03/24 10:20:30");
    EXPECT_EQ(ns->GetCells(0, 2), "Установлен(а)");
    EXPECT_EQ(ns->GetCells(2, 2), "Снят(а)");
    EXPECT_NE(ns->GetCells(1, 1).find("(Аппаратные НС)"), std::string::npos);

    JournalStruct erased{};
    // An all-0xFF journal record is shown as an erased page with "xxxx" in its value cells.
    std::memset(&erased, 0xFF, sizeof erased);
    ex.JournalRecords = {a, erased};
    pages.FillTables(tsJournalTable);
    TGoodTable* j = G("JournalTable");
    ASSERT_EQ(j->RowCount(), 2);
    EXPECT_EQ(j->GetCells(0, 0), "05/03/24 10:20:30");
    EXPECT_EQ(j->GetCells(1, 0), "Стертая страница");
    EXPECT_EQ(j->GetCells(1, 3), "xxxx");

    TGoodTable* cal = G("CalibrationResultTable");
    // The point is {P1..P4, code, R}; every cell has two decimals, so 65321.456 gives "65321.46"
    // and 4000.004 gives "4000.00".
    FillCalibrationTable(cal, {{65321.456, 1, 2, 3, 4000.004, 100}});
    ASSERT_EQ(cal->RowCount(), 1);
    EXPECT_EQ(cal->GetCells(0, 0), "65321.46");
    EXPECT_EQ(cal->GetCells(0, 4), "4000.00");
    EXPECT_EQ(cal->GetCells(0, 5), "100.00");
}

TEST_F(ArchiveGrids, ProgressBarNeverShowsAnEmptyRange)
{
    pages.ShowProgress(pbArchive, 5, 20);
    EXPECT_EQ(progress->maximum(), 20);
    EXPECT_EQ(progress->value(), 5);
    // A zero maximum is raised to 1 so the bar keeps a non-empty range; the value stays 0.
    pages.ShowProgress(pbArchive, 0, 0);
    EXPECT_EQ(progress->maximum(), 1);
    EXPECT_EQ(progress->value(), 0);
    // pbJournal has no bar registered in controls, so the call must simply do nothing.
    pages.ShowProgress(pbJournal, 3, 9);  // no such bar here: nothing happens
}

TEST_F(ArchiveGrids, SelectionFollowsAcrossTheArchiveGrids)
{
    // Day rows 0..3 are 28..31 January and rows 4..13 are 1..10 March; month rows 0..3 are
    // January..April; hour row = (day-1)*4 + hour/6.
    for (uint8_t d = 28; d <= 31; ++d) ex.DayRecords.push_back(Day(23, 1, d, 0));
    for (uint8_t d = 1; d <= 10; ++d) ex.DayRecords.push_back(Day(23, 3, d, 0));
    for (uint8_t m = 1; m <= 4; ++m) ex.MonthRecords.push_back(Day(23, m, 1, 0));
    for (uint8_t d = 1; d <= 6; ++d)
        for (uint8_t h = 0; h < 24; h += 6) ex.HourRecords.push_back(Hour(23, 3, d, h));
    pages.FillTables(tsArchiveTables);
    TGoodTable *hour = G("HourArchive"), *day = G("DayArchive"), *month = G("MonthArchive");

    // Day row 8 is 5 March, so the hour grid goes to (5-1)*4 = 16 and the month grid to row 2.
    day->SetRow(4 + 4);  // 5 March 2023
    EXPECT_EQ(hour->Row(), 4 * 4) << "5 March, hour 0";
    EXPECT_EQ(month->Row(), 2) << "March";
    month->SetRow(2);
    // Row 2 is set first so that moving to row 1 is a real change; nothing lies on 1 February, so
    // each grid takes its first record after it.
    month->SetRow(1);  // February: no hour or day record of 1 February
    EXPECT_EQ(hour->Row(), 0) << "the first record not before 1 February";
    EXPECT_EQ(day->Row(), 4) << "1 March, the first day not before 1 February";
    month->SetRow(2);
    EXPECT_EQ(hour->Row(), 0);
    EXPECT_EQ(day->Row(), 4);
    // Row 11 = (3-1)*4 + 18/6, i.e. 3 March 18:00, which is day row 4 + 2 = 6 in March.
    hour->SetRow(4 * 2 + 3);  // 3 March, 18:00
    EXPECT_EQ(day->Row(), 6);
    EXPECT_EQ(month->Row(), 2);

    // April has no hour or day record: those grids keep their rows.
    month->SetRow(3);
    EXPECT_EQ(hour->Row(), 11);
    EXPECT_EQ(day->Row(), 6);

    // Nothing follows while a transfer runs, nor from the total grids.
    ex.TransferState = tsHourPages;
    day->SetRow(0);
    EXPECT_EQ(month->Row(), 3);
    ex.TransferState = tsIdle;
    // A selection in a total grid does not move the other grids.
    G("DayTotalArchive")->SetRow(9);
    EXPECT_EQ(hour->Row(), 11);
}
