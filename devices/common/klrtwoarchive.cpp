/*
 * Fills the two-heat-system archive, not-staff and journal grids. InitTwoArchiveTables gives the
 * hour, day and month grids one layout and the two total grids another, choosing either the
 * heat-system or the general variant. The Fill functions size a grid to its vector, decode each
 * entry with one reused decoder and write the texts through klr::SetGridCell. FillTwoNotStaffTable
 * first filters the journal by group and pre-decodes the events, which it hands back to the
 * caller.
 */
#include "devices/common/klrtwoarchive.h"

#include "app/controls/goodtable.h"
#include "devices/common/klrframe.h"
#include "devices/common/klrtwocolumns.h"

namespace devcommon::klrtwo {

namespace {

// The layout array sets the column count, and every column is read-only. A null grid is skipped.
template <size_t N>
void SetColumns(TGoodTable* grid, const TTwoArchiveColumn (&columns)[N])
{
    if (!grid) return;
    grid->SetColCount(int(N));
    for (size_t c = 0; c < N; ++c) {
        grid->SetCaptions(int(c), columns[c].Caption);
        grid->SetWidths(int(c), columns[c].Width);
        grid->SetColReadOnly(int(c), true);
    }
}

// Row r: the date, then the layout's texts, or "xxxx" for a missed page.
template <size_t N>
void FillRow(TGoodTable* grid, int r, const TTwoArchiveColumn (&columns)[N], const ArchiveDecodeStruct& d, bool ok)
{
    klr::SetGridCell(grid, r, 0, d.DateText);
    // A layout column with no member pointer shows "xxxx" even for a good record. Column 0 shows
    // DateText whether or not the decode succeeded.
    for (size_t c = 1; c < N; ++c) klr::SetGridCell(grid, r, int(c), ok && columns[c].Text ? d.*columns[c].Text : "xxxx");
}

}  // namespace

void InitTwoArchiveTables(const TTwoArchiveGrids& g, bool heatSystem)
{
    for (TGoodTable* grid : {g.Hour, g.Day, g.Month}) {
        if (heatSystem)
            SetColumns(grid, ArchiveTsColumns);
        else
            SetColumns(grid, ArchiveGeneralColumns);
    }
    // Only the hour grid's date column gets HourDateColumnWidth; the others keep the layout's
    // width.
    if (g.Hour) g.Hour->SetWidths(0, HourDateColumnWidth);
    for (TGoodTable* grid : {g.TotalDay, g.TotalMonth}) {
        if (heatSystem)
            SetColumns(grid, TotalTsColumns);
        else
            SetColumns(grid, TotalGeneralColumns);
    }
}

void FillTwoArchiveTable(TGoodTable* grid, const std::vector<ArchiveStruct>& records, int kind, int part)
{
    if (!grid) return;
    klr::SetGridRows(grid, int(records.size()));
    ArchiveDecodeStruct d;
    for (size_t r = 0; r < records.size(); ++r) {
        const bool ok = d.DecodeArchiveRecord(records[r], kind, part);
        // Only GeneralPart selects the general layout. Every other part value uses the heat-system
        // layout.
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
        const bool ok = d.DecodeTotalRecord(records[r], part);
        if (part == GeneralPart)
            FillRow(grid, int(r), TotalGeneralColumns, d, ok);
        else
            FillRow(grid, int(r), TotalTsColumns, d, ok);
    }
}

// One caption per NS group, NsGroupCount in all.
const char* const NotStaffFilterNames[NsGroupCount] = {
    "Аппаратные НС", "Общие НС", "Дополнительные НС", "ТС1.Канальные НС", "ТС2.Канальные НС", "ТС1.НС_ТС", "ТС2.НС_ТС",
};

void FillTwoNotStaffTable(TGoodTable* grid, const std::vector<JournalStruct>& journal, uint32_t filter,
                          std::vector<NotStaffPreDecodedStruct>& events)
{
    std::vector<JournalStruct> shown;
    // A record is kept when its Index bit is set in filter. An Index of 32 or more is dropped,
    // since the mask has no bit for it. With filter 0x5, only Index 0 and Index 2 pass.
    for (const JournalStruct& r : journal)
        if (r.Index < 32 && (filter >> r.Index & 1)) shown.push_back(r);
    PreDecodeNotStaff(shown, events);
    // events is refilled before the null check, so a caller without the grid still gets the
    // decoded events.
    if (!grid) return;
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
    // Each entry gets four columns: date and time, parameter, old value, new value.
    klr::SetGridRows(grid, int(journal.size()));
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
