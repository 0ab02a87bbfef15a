/*
 * Turns decoded archive and journal records into grid rows and keeps the archive grids' selections
 * in step. InitTwoArchiveTables lays out the columns from the column tables. FillTwoArchiveTable
 * and FillTwoTotalTable must then use the same layout for the same part, because each row writes
 * one cell per column of that table. FollowArchiveSelection takes the date key of the sender's
 * selected record and looks it up in the other archives through FindTwoArchiveRecord. A file-level
 * flag stops the selection events that SetRow raises from starting another round. ArchiveNotesText
 * and the two journal fillers decode one record at a time into text.
 */
#include "devices/family-twosystem/klrtwoarchive.h"

#include <cstring>

#include "widgets/goodtable.h"
#include "devices/kit/klr/klrframe.h"
#include "devices/family-twosystem/klrtwocolumns.h"

namespace devcommon::klrtwo {

namespace {

// Row r: the date, then the layout's texts, or "xxxx" for a missed page.
template <size_t N>
void FillRow(TGoodTable* grid, int r, const TTwoArchiveColumn (&columns)[N], const ArchiveDecodeStruct& d, bool ok)
{
    // N comes from the column array, so a row gets exactly as many cells as InitTwoArchiveTables
    // gave the grid for that layout. Column 0 has no Text member and always takes the date, even
    // for a record that failed to decode.
    klr::SetGridCell(grid, r, 0, d.DateText);
    for (size_t c = 1; c < N; ++c) klr::SetGridCell(grid, r, int(c), ok && columns[c].Text ? d.*columns[c].Text : "xxxx");
}

}  // namespace

// The hour, day and month grids share one layout and the two total grids another. heatSystem true
// picks the heat-system tables, false the general part's.
void InitTwoArchiveTables(const TTwoArchiveGrids& g, bool heatSystem)
{
    for (TGoodTable* grid : {g.Hour, g.Day, g.Month}) {
        if (heatSystem)
            klr::SetGridColumns(grid, ArchiveTsColumns);
        else
            klr::SetGridColumns(grid, ArchiveGeneralColumns);
    }
    // Runs after SetGridColumns, so it overrides the width the layout gave the hour grid's date
    // column.
    if (g.Hour) g.Hour->SetWidths(0, HourDateColumnWidth);
    for (TGoodTable* grid : {g.TotalDay, g.TotalMonth}) {
        if (heatSystem)
            klr::SetGridColumns(grid, TotalTsColumns);
        else
            klr::SetGridColumns(grid, TotalGeneralColumns);
    }
}

void FillTwoArchiveTable(TGoodTable* grid, const std::vector<ArchiveStruct>& records, int kind, int part)
{
    if (!grid) return;
    // The row count follows the records, so an empty vector leaves an empty grid. One decoder is
    // reused for every row, and each call's result decides whether that row shows values or
    // "xxxx".
    klr::SetGridRows(grid, int(records.size()));
    ArchiveDecodeStruct d;
    for (size_t r = 0; r < records.size(); ++r) {
        const bool ok = d.DecodeArchiveRecord(records[r], kind, part);
        // Any part other than GeneralPart gets the heat-system layout, as InitTwoArchiveTables
        // does for heatSystem true.
        if (part == GeneralPart)
            FillRow(grid, int(r), ArchiveGeneralColumns, d, ok);
        else
            FillRow(grid, int(r), ArchiveTsColumns, d, ok);
    }
}

void FillTwoTotalTable(TGoodTable* grid, const std::vector<ArchiveTotalStruct>& records, int part)
{
    if (!grid) return;
    klr::SetGridRows(grid, int(records.size()));
    ArchiveDecodeStruct d;
    for (size_t r = 0; r < records.size(); ++r) {
        // Total records decode by part alone, with no archive kind.
        const bool ok = d.DecodeTotalRecord(records[r], part);
        if (part == GeneralPart)
            FillRow(grid, int(r), TotalGeneralColumns, d, ok);
        else
            FillRow(grid, int(r), TotalTsColumns, d, ok);
    }
}

bool FindTwoArchiveRecord(const TTwoSystemExchange& e, int kind, const uint8_t* key, unsigned& index)
{
    // The kind picks the record list and how many leading key bytes are compared: 4 for hours
    // (year, month, day, hour), 3 for days and total days, 2 for months and total months. Kinds 4
    // and 5, and any other value, find nothing.
    switch (kind) {
        case 0: return klr::FindRecordByDate(e.HourRecords, key, 4, index);
        case 1: return klr::FindRecordByDate(e.DayRecords, key, 3, index);
        case 2: return klr::FindRecordByDate(e.MonthRecords, key, 2, index);
        case 3: return klr::FindRecordByDate(e.TotalDayRecords, key, 3, index);
        case 6: return klr::FindRecordByDate(e.TotalMonthRecords, key, 2, index);
        default: return false;
    }
}

namespace {
// Set while the grids follow one another: their own selection events end at once.
bool FollowingSelection = false;

template <class Record>
bool TakeDate(const std::vector<Record>& records, int row, uint8_t (&date)[4])
{
    // A row outside the records, such as -1 in an empty grid, gives no date, so the caller builds
    // no targets.
    if (row < 0 || size_t(row) >= records.size()) return false;
    // The record's first four bytes are taken as its date key, in the byte order
    // FindTwoArchiveRecord compares.
    std::memcpy(date, &records[size_t(row)], 4);
    return true;
}
}  // namespace

void FollowArchiveSelection(const TTwoArchiveGrids& g, const TTwoSystemExchange& e, TGoodTable* sender)
{
    // Returns at once while a transfer runs, or while this function is itself moving the other
    // grids.
    if (!sender || e.TransferState != tsIdle || FollowingSelection) return;
    const int row = sender->Row();
    uint8_t d[4];
    struct Target {
        TGoodTable* Grid;
        int Kind;
    };
    std::vector<Target> targets;
    if (sender == g.Hour && TakeDate(e.HourRecords, row, d)) {
        targets = {{g.Day, 1}, {g.Month, 2}, {g.TotalDay, 3}, {g.TotalMonth, 6}};
    } else if (sender == g.Day && TakeDate(e.DayRecords, row, d)) {
        // The hour byte is zeroed, so the hour grid lands on that day's first hour or on the next
        // later record.
        d[3] = 0;
        targets = {{g.Hour, 0}, {g.Month, 2}, {g.TotalDay, 3}, {g.TotalMonth, 6}};
    } else if (sender == g.Month && TakeDate(e.MonthRecords, row, d)) {
        // A month's key becomes day 1, hour 0. Picking month M moves the hour and day grids to the
        // first record at or after the start of M.
        d[3] = 0, d[2] = 1;
        targets = {{g.Hour, 0}, {g.Day, 1}, {g.TotalDay, 3}, {g.TotalMonth, 6}};
    } else if (sender == g.TotalDay && TakeDate(e.TotalDayRecords, row, d)) {
        d[3] = 0;
        targets = {{g.Hour, 0}, {g.Day, 1}, {g.Month, 2}, {g.TotalMonth, 6}};
    } else if (sender == g.TotalMonth && TakeDate(e.TotalMonthRecords, row, d)) {
        d[3] = 0, d[2] = 1;
        targets = {{g.Hour, 0}, {g.Day, 1}, {g.TotalDay, 3}, {g.Month, 2}};
    }
    // The flag is set only around the SetRow calls. A sender that matched no grid or row leaves
    // targets empty, and nothing moves.
    FollowingSelection = true;
    for (const Target& t : targets) {
        unsigned k = 0;
        // A null grid, or a key later than every record of that archive, leaves that grid's
        // selection as it was.
        if (t.Grid && FindTwoArchiveRecord(e, t.Kind, d, k)) t.Grid->SetRow(int(k));
    }
    FollowingSelection = false;
}

std::string ArchiveNotesText(const TTwoArchiveGrids& g, const TTwoSystemExchange& e, TGoodTable* sender, int part)
{
    // Only the hour, day and month grids have notes. A total grid or an unknown sender gives null
    // here, and the result is an empty text.
    const std::vector<ArchiveStruct>* records = sender == g.Hour    ? &e.HourRecords
                                                : sender == g.Day   ? &e.DayRecords
                                                : sender == g.Month ? &e.MonthRecords
                                                                    : nullptr;
    if (!records || !sender) return {};
    const int row = sender->Row();
    if (row < 0 || size_t(row) >= records->size()) return {};
    const int kind = sender == g.Hour ? tkHour : sender == g.Day ? tkDay : tkMonth;
    const char* const names[] = {"Часовой", "Суточный", "Месячный"};
    NotStaffArchiveDecodeStruct d;
    const ArchiveStruct record = (*records)[size_t(row)];
    if (!d.DecodeArchiveRecord(record, kind, part)) return {};
    std::string text = std::string(names[kind]) + " архив " + d.DateText + "\r\n";
    const std::pair<const std::string*, const char*> lists[] = {
        {&d.SysNSText, "Аппаратные НС\r\n"},   {&d.GenNSText, "Общие НС\r\n"},
        {&d.AddNSText, "Дополнительные НС\r\n"}, {&d.Ts1CHNSText, "Канальные НС ТС1\r\n"},
        {&d.Ts1TSNSText, "НС ТС1\r\n"},          {&d.Ts2CHNSText, "Канальные НС ТС2\r\n"},
        {&d.Ts2TSNSText, "НС ТС2\r\n"},
    };
    // Each non-empty list is added under its heading and followed by a blank line; empty lists add
    // nothing. The text always closes with a line of 41 dashes.
    for (const auto& [list, heading] : lists)
        if (!list->empty()) text += heading + *list + "\r\n";
    return text + std::string(41, '-');
}

// Entry g names bit g of the filter, in the order the filter combo lists them.
const char* const NotStaffFilterNames[NsGroupCount] = {
    "Аппаратные НС", "Общие НС", "Дополнительные НС", "ТС1.Канальные НС", "ТС2.Канальные НС", "ТС1.НС_ТС", "ТС2.НС_ТС",
};

void FillTwoNotStaffTable(TGoodTable* grid, const std::vector<JournalStruct>& journal, uint32_t filter,
                          std::vector<NotStaffPreDecodedStruct>& events)
{
    std::vector<JournalStruct> shown;
    for (const JournalStruct& r : journal)
        if (r.Index < 32 && (filter >> r.Index & 1)) shown.push_back(r);
    PreDecodeNotStaff(shown, events);
    if (!grid) return;
    // The rows follow the pre-decoded events, not the journal records.
    klr::SetGridRows(grid, int(events.size()));
    NotStaffDecodedStruct d;
    for (size_t i = 0; i < events.size(); ++i) {
        d.Decode(events[i]);
        klr::SetGridCell(grid, int(i), 0, d.DateTimeText);
        klr::SetGridCell(grid, int(i), 1, d.EventText);
        klr::SetGridCell(grid, int(i), 2, d.StateText);
    }
}

void FillTwoJournalTable(TGoodTable* grid, const std::vector<JournalStruct>& journal, const TJournalUnits& units)
{
    if (!grid) return;
    klr::SetGridRows(grid, int(journal.size()));
    // The decoder is built once with the units and reused for every record.
    JournalDecodeStruct d(units);
    for (size_t i = 0; i < journal.size(); ++i) {
        d.Decode(journal[i]);
        klr::SetGridCell(grid, int(i), 0, d.DateTimeText);
        klr::SetGridCell(grid, int(i), 1, d.ParamText);
        klr::SetGridCell(grid, int(i), 2, d.OldValueText);
        klr::SetGridCell(grid, int(i), 3, d.NewValueText);
    }
}

}  // namespace devcommon::klrtwo
