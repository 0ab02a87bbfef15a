/*
 * Turns the one-heat-system archive vectors into grid rows. InitOneArchiveTables sets the columns
 * from the OneArchiveColumns and OneTotalColumns layouts. The Fill functions size each grid to its
 * vector and write one row per record, and FindOneRecordByDate picks a record for a date key. Each
 * row is decoded by one TOneArchiveDecode built from the record tables, whose texts the layouts
 * read through member pointers. A day or month record feeds two grids at once, its period row and
 * its totals row, so both stay the same length and in the same order.
 */
#include "devices/common/klronegrids.h"

#include <string>

#include "app/controls/goodtable.h"
#include "devices/common/klronecolumns.h"

namespace devcommon::klrone {

namespace {

// N comes from the layout array, so the column count always matches the layout. Every column is
// made read-only, and a null grid is left as it is.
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

// Column 0 takes the given date text. Each later column reads the decoder's string through the
// layout's member pointer, or klr::UnreadableText when the record could not be decoded. The
// layout's column 0 entry is never read here.
template <int N>
void FillRow(TGoodTable* grid, int r, const TOneArchiveColumn (&columns)[N], const std::string& date, bool ok,
             const TOneArchiveDecode& d)
{
    if (!grid) return;
    grid->SetCells(r, 0, date);
    for (int c = 1; c < N; ++c) grid->SetCells(r, c, ok ? d.*columns[c].Text : klr::UnreadableText);
}

// Each record is decoded once and written to both grids, so row r of the period grid and row r of
// the totals grid describe the same record. rowDate builds the row's date from the record's date
// bytes and the decoder's own date text.
template <class RowDate>
void FillPeriodTables(TGoodTable* grid, TGoodTable* total, const std::vector<DayArchiveStruct>& records,
                      const TOneRecordTables& tables, RowDate rowDate)
{
    for (TGoodTable* g : {grid, total})
        if (g) g->SetRowCount(int(records.size()));
    TOneArchiveDecode d(tables);
    for (size_t r = 0; r < records.size(); ++r) {
        const bool ok = d.DecodeDayRecord(records[r]);
        const std::string date = rowDate(&records[r].Period.Year, d.DateText);
        FillRow(grid, int(r), OneArchiveColumns, date, ok, d);
        FillRow(total, int(r), OneTotalColumns, date, ok, d);
    }
}

}  // namespace

void InitOneArchiveTables(TGoodTable* hour, TGoodTable* day, TGoodTable* dayTotal, TGoodTable* month,
                          TGoodTable* monthTotal)
{
    // The hour grid uses the archive layout but replaces column 0 with a wider date-and-time
    // caption and marks every column as text.
    for (TGoodTable* g : {hour, day, month}) SetColumns(g, OneArchiveColumns);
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

bool FindOneRecordByDate(const std::vector<HourArchiveStruct>& hour, const std::vector<DayArchiveStruct>& day,
                         const std::vector<DayArchiveStruct>& month, int kind, const uint8_t* key, unsigned& index)
{
    // The third argument is how many key bytes the kind uses: four for hours (year, month, day,
    // hour), three for days, two for months.
    switch (kind) {
    case 0: return klr::FindRecordByDate(hour, key, 4, index);
    case 1: return klr::FindRecordByDate(day, key, 3, index);
    case 2: return klr::FindRecordByDate(month, key, 2, index);
    default: return false;
    }
}

}  // namespace devcommon::klrone
