/*
 * Sets the column layouts of the one-heat-system archive, journal and calibration grids and fills
 * their rows from record vectors, reusing one decoder object for all rows of a grid. The archive
 * fillers share SetColumns and FillRow, driven by column tables whose entries hold a caption, a
 * width and a decoder text member. Fillers set only row counts and cells, so the Init functions
 * must set the columns first.
 */
#include "devices/family-onesystem/klronegrids.h"

#include <cstdio>
#include <string>
#include <utility>

#include "widgets/goodtable.h"
#include "devices/family-onesystem/klronecolumns.h"

namespace devcommon::klrone {

namespace {

// N comes from the array's size, so the column count always matches the table; every column is
// read-only.
template <int N>
void SetColumns(TGoodTable* grid, const TOneArchiveColumn (&columns)[N])
{
    if (!grid) return;
    grid->SetColCount(N);
    for (int c = 0; c < N; ++c) {
        grid->SetCaptions(c, columns[c].Caption);
        grid->SetWidths(c, columns[c].Width);
        grid->SetColReadOnly(c, true);
    }
}

// Column 0 gets the date; columns 1..N-1 read the decoder member each column names, or the
// unreadable marker when decoding failed.
template <int N>
void FillRow(TGoodTable* grid, int r, const TOneArchiveColumn (&columns)[N], const std::string& date, bool ok,
             const TOneArchiveDecode& d)
{
    if (!grid) return;
    grid->SetCells(r, 0, date);
    for (int c = 1; c < N; ++c) grid->SetCells(r, c, ok ? d.*columns[c].Text : klr::UnreadableText);
}

template <class RowDate>
void FillPeriodTables(TGoodTable* grid, TGoodTable* total, const std::vector<DayArchiveStruct>& records,
                      const TOneRecordTables& tables, RowDate rowDate)
{
    // Both grids get one row per record even when decoding fails, so row r always shows record r.
    for (TGoodTable* g : {grid, total})
        if (g) g->SetRowCount(int(records.size()));
    TOneArchiveDecode d(tables);
    for (size_t r = 0; r < records.size(); ++r) {
        // One decode feeds the period grid and its total grid alike.
        const bool ok = d.DecodeDayRecord(records[r]);
        // rowDate gets the address of the record's Year byte and the decoder's date text, and
        // builds the day or month row date.
        const std::string date = rowDate(&records[r].Period.Year, d.DateText);
        FillRow(grid, int(r), OneArchiveColumns, date, ok, d);
        FillRow(total, int(r), OneTotalColumns, date, ok, d);
    }
}

}  // namespace

void InitOneArchiveTables(TGoodTable* hour, TGoodTable* day, TGoodTable* dayTotal, TGoodTable* month,
                          TGoodTable* monthTotal)
{
    for (TGoodTable* g : {hour, day, month}) SetColumns(g, OneArchiveColumns);
    // The hour grid replaces column 0's caption and width from the shared table and types every
    // column as text.
    if (hour) {
        hour->SetCaptions(0, "Дата/Время");
        hour->SetWidths(0, 120);
        for (int c = 0; c < OneArchiveColumnCount; ++c) hour->SetColTypes(c, ctText);
    }
    for (TGoodTable* g : {dayTotal, monthTotal}) SetColumns(g, OneTotalColumns);
}

void FillOneHourTable(TGoodTable* hour, const std::vector<HourArchiveStruct>& records,
                      const TOneRecordTables& tables)
{
    if (!hour) return;
    hour->SetRowCount(int(records.size()));
    TOneArchiveDecode d(tables);
    for (size_t r = 0; r < records.size(); ++r) {
        const bool ok = d.DecodeHourRecord(records[r]);
        FillRow(hour, int(r), OneArchiveColumns, d.DateText, ok, d);
    }
}

void FillOneDayTables(TGoodTable* day, TGoodTable* total, const std::vector<DayArchiveStruct>& records,
                      const TOneRecordTables& tables)
{
    FillPeriodTables(day, total, records, tables, klr::DayRowDateText);
}

void FillOneMonthTables(TGoodTable* month, TGoodTable* total, const std::vector<DayArchiveStruct>& records,
                        const TOneRecordTables& tables)
{
    FillPeriodTables(month, total, records, tables, klr::MonthRowDateText);
}

void InitOneJournalTables(TGoodTable* notStaff, TGoodTable* journal, TGoodTable* calibration)
{
    using TColumns = std::initializer_list<std::pair<const char*, int>>;
    const auto setup = [](TGoodTable* grid, TColumns columns) {
        if (!grid) return;
        grid->SetColCount(int(columns.size()));
        int c = 0;
        for (const auto& [caption, width] : columns) {
            grid->SetCaptions(c, caption);
            grid->SetWidths(c, width);
            grid->SetColReadOnly(c++, true);
        }
    };
    setup(calibration, {{"P1", 60}, {"P2", 60}, {"t", 60}, {"R", 60}});
    setup(journal, {{"Дата/Время", 130}, {"Параметр", 235}, {"Старое значение", 120}, {"Новое значение", 120}});
    setup(notStaff, {{"Дата/Время", 135}, {"Флаг / НС", 310}, {"Снят / Установлен", 150}});
}

// No null check here; the template caller returns before this on a null grid.
void SetOneGridRows(TGoodTable* grid, int rows) { grid->SetRowCount(rows); }

void SetOneGridRow(TGoodTable* grid, int row, std::initializer_list<const std::string*> texts)
{
    int c = 0;
    // Each pointer is dereferenced, so none may be null; columns follow list order.
    for (const std::string* t : texts) grid->SetCells(row, c++, *t);
}

void FillOneJournalTable(TGoodTable* journal, const std::vector<JournalStruct>& records,
                         const TOneRecordTables& tables)
{
    if (!journal) return;
    journal->SetRowCount(int(records.size()));
    TOneJournalDecode d(tables);
    for (size_t r = 0; r < records.size(); ++r) {
        d.Decode(records[r]);
        SetOneGridRow(journal, int(r), {&d.DateTimeText, &d.Name, &d.OldValue, &d.NewValue});
    }
}

void FillOneCalibrationTable(TGoodTable* grid, const std::vector<CalibrationDataType>& points)
{
    if (!grid) return;
    grid->SetRowCount(int(points.size()));
    char text[64];
    for (size_t p = 0; p < points.size(); ++p) {
        // Each value prints with two decimals, e.g. 3.14159 gives "3.14".
        const double values[4] = {points[p].P1, points[p].P2, points[p].T, points[p].R};
        for (int c = 0; c < 4; ++c) {
            std::snprintf(text, sizeof text, "%.2f", values[c]);
            grid->SetCells(int(p), c, text);
        }
    }
}

bool FindOneRecordByDate(const std::vector<HourArchiveStruct>& hour, const std::vector<DayArchiveStruct>& day,
                         const std::vector<DayArchiveStruct>& month, int kind, const uint8_t* key, unsigned& index)
{
    // The key bytes compared shrink with the period: 4 (year, month, day, hour) for hour records,
    // 3 for day, 2 for month.
    switch (kind) {
    case 0: return klr::FindRecordByDate(hour, key, 4, index);
    case 1: return klr::FindRecordByDate(day, key, 3, index);
    case 2: return klr::FindRecordByDate(month, key, 2, index);
    default: return false;
    }
}

}  // namespace devcommon::klrone
