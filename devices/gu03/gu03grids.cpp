/*
 * Lays out and fills the frame's archive, non-staff event and journal grids from the record
 * vectors the frame holds. Two column tables drive every archive grid: SetColumns builds headers
 * from them once in InitArchiveTable, and FillRow later reads each cell through Text from one
 * decoded ArchiveDecodeStruct. Each day or month record is decoded once and fills both a period
 * grid and a total grid. InitArchiveTable also hooks handlers: picking a row in the hour, day or
 * month grid moves the other two to the matching date, and a key press prints the selected
 * record's flag lists to the console.
 */
#include <QScrollBar>

#include "widgets/goodtable.h"
#include "services/services.h"
#include "util/sysutil.h"
#include "devices/kit/exchange/recorddate.h"
#include "devices/gu03/gu03frame.h"

namespace GU03_namespace {

using namespace devcommon;

namespace {

// Shown in every value cell of a row whose record failed to decode; the date cell still gets the
// decoder's text.
const char* const Unreadable = "xxxx";

// One grid column: either Text points at a plain string member of the decoded struct, or it is
// null and Index picks an array element in the way Text() below describes.
struct TColumn {
    const char* Caption;
    int Width;
    std::string ArchiveDecodeStruct::* Text;
    int Index;  // within an array field; -1 for a plain one
};
using D = ArchiveDecodeStruct;

// Columns 1..24 of the hour, day and month grids.
const TColumn PeriodColumns[] = {
    {"V1 (м3)", 75, nullptr, 0},   {"V2 (м3)", 75, nullptr, 1},   {"V3 (м3)", 75, nullptr, 2},
    {"V4 (м3)", 75, nullptr, 3},   {"Va (м3)", 75, nullptr, 4},   {"Vb (м3)", 75, nullptr, 5},
    {"P1", 75, nullptr, 10},       {"P2", 75, nullptr, 11},       {"P3", 75, nullptr, 12},
    {"P4", 75, nullptr, 13},       {"Fa / Fb", 160, &D::FuncABText, -1},
    {"Твкл", 65, &D::TonText, -1}, {"Твыкл", 65, &D::ToffText, -1},
    {"Tраб.1", 65, nullptr, 20},   {"Tраб.2", 65, nullptr, 21},   {"Tраб.3", 65, nullptr, 22},
    {"Tраб.4", 65, nullptr, 23},   {"Tсоб.1", 65, nullptr, 30},   {"Tсоб.2", 65, nullptr, 31},
    {"Tсоб.3", 65, nullptr, 32},   {"Tсоб.4", 65, nullptr, 33},   {"Аппаратные НС", 130, &D::SysNSText, -1},
    {"Флаги внеш.соб.", 130, &D::ExtrEvntText, -1}, {"Канальные НС", 230, &D::NSText, -1},
};
// Columns 1..16 of the total grids.
const TColumn TotalColumns[] = {
    {"V1 итог (м3)", 100, nullptr, 40},  {"V2 итог (м3)", 100, nullptr, 41},  {"V3 итог (м3)", 100, nullptr, 42},
    {"V4 итог (м3)", 100, nullptr, 43},  {"Va итог (м3)", 100, nullptr, 44},  {"Vb итог (м3)", 100, nullptr, 45},
    {"Твкл итог", 100, &D::TonTotalText, -1}, {"Твыкл итог", 100, &D::ToffTotalText, -1},
    {"Tраб.1 итог", 100, nullptr, 50},   {"Tраб.2 итог", 100, nullptr, 51},   {"Tраб.3 итог", 100, nullptr, 52},
    {"Tраб.4 итог", 100, nullptr, 53},   {"Tсоб.1 итог", 100, nullptr, 60},   {"Tсоб.2 итог", 100, nullptr, 61},
    {"Tсоб.3 итог", 100, nullptr, 62},   {"Tсоб.4 итог", 100, nullptr, 63},
};

// The text of a column: a plain field, or element i of one of the arrays
// (0.. volumes, 10.. pressures, 20.. working times, 30.. event times, then
// the same four groups of totals from 40).
const std::string& Text(const D& d, const TColumn& c)
{
    if (c.Text) return d.*c.Text;
    // Tens pick the array and units the element. Index 23 gives group 2, element 3, so
    // TworkText[3]; Index 51 gives TworkTotalText[1].
    const int group = c.Index / 10, i = c.Index % 10;
    switch (group) {
    case 0: return d.VText[i];
    case 1: return d.PText[i];
    case 2: return d.TworkText[i];
    case 3: return d.EVText[i];
    case 4: return d.VTotalText[i];
    case 5: return d.TworkTotalText[i];
    // Group 6 and any higher group end up here, so indexes 60..63 read EVTotalText.
    default: return d.EVTotalText[i];
    }
}

template <size_t N>
void SetColumns(TGoodTable* g, const char* first, int firstWidth, const TColumn (&cols)[N])
{
    // A grid the frame lacks is skipped, so callers pass the Grid lookup unchecked.
    if (!g) return;
    // Column 0 holds the date and table entry c goes to column c + 1. The 24 period columns
    // therefore make a 25-column grid, and the 16 total columns make a 17-column one; every column
    // is read-only.
    g->SetColCount(int(N) + 1);
    g->SetCaptions(0, first);
    g->SetWidths(0, firstWidth);
    g->SetColReadOnly(0, true);
    for (size_t c = 0; c < N; ++c) {
        g->SetCaptions(int(c + 1), cols[c].Caption);
        g->SetWidths(int(c + 1), cols[c].Width);
        g->SetColReadOnly(int(c + 1), true);
    }
}

template <size_t N>
void FillRow(TGoodTable* g, int r, const std::string& date, bool ok, const D& d, const TColumn (&cols)[N])
{
    if (!g) return;
    g->SetCells(r, 0, date);
    // The date is written even when decoding failed, so a bad row still shows where it sits in the
    // archive.
    for (size_t c = 0; c < N; ++c) g->SetCells(r, int(c + 1), ok ? Text(d, cols[c]) : Unreadable);
}

// The date cell of a day or month record that decoded with a valid date.
std::string PeriodDate(const DayArchiveStruct& r, bool month)
{
    // Month rows show month and two-digit year, then Hour and Date in brackets: Month 3, Year 24,
    // Hour 10 and Date 1 give "03/24 (10|1)".
    if (month) return FormatValue("%02u/", unsigned(r.Month)) + FormatValue("%02u", unsigned(r.Year % 100)) +
                      FormatValue(" (%u|", unsigned(r.Hour)) + FormatValue("%u)", unsigned(r.Date));
    // Day rows use the shared record-date format, read from the Year field onward, with Hour
    // appended in brackets.
    return FormatRecordDate(&r.Year) + FormatValue(" (%u)", unsigned(r.Hour));
}

void FillPeriod(TGoodTable* grid, TGoodTable* total, const std::vector<DayArchiveStruct>& records, bool month)
{
    // Both grids get one row per record, even when the other grid is missing.
    for (TGoodTable* g : {grid, total})
        if (g) g->SetRowCount(int(records.size()));
    // One decode struct serves all rows; each record's decode writes the texts that both FillRow
    // calls then read.
    D d;
    for (size_t r = 0; r < records.size(); ++r) {
        const bool ok = d.DecodeDayRecord(records[r]);
        // The date is rebuilt from the raw record fields only when decoding succeeded and the
        // decoder's date is not BadTimeText. Otherwise the decoder's own DateText goes into the
        // date cell.
        const bool dated = ok && d.DateText != BadTimeText;
        const std::string date = dated ? PeriodDate(records[r], month) : d.DateText;
        FillRow(grid, int(r), date, ok, d, PeriodColumns);
        FillRow(total, int(r), date, ok, d, TotalColumns);
    }
}

}  // namespace

void TGU03_Frame::InitArchiveTable()
{
    SetColumns(Grid("HourArchive"), "Дата/Время", 120, PeriodColumns);
    SetColumns(Grid("DayArchive"), "Дата", 100, PeriodColumns);
    SetColumns(Grid("MonthArchive"), "Дата", 100, PeriodColumns);
    SetColumns(Grid("DayTotalArchive"), "Дата", 100, TotalColumns);
    SetColumns(Grid("MonthTotalArchive"), "Дата", 100, TotalColumns);
    // Every archive grid reports selection changes to ArchiveSelChange. A change in one of the two
    // total grids reaches it but matches none of the three period grids, so nothing moves.
    for (const char* name : {"HourArchive", "DayArchive", "MonthArchive", "DayTotalArchive", "MonthTotalArchive"})
        if (TGoodTable* g = Grid(name)) g->SetOnSelChange([this](TGoodTable* sender) { ArchiveSelChange(sender); });
    // Only the three period grids answer key presses; the typed character is ignored, so any key
    // prints the selected row.
    for (const char* name : {"HourArchive", "DayArchive", "MonthArchive"})
        if (TGoodTable* g = Grid(name)) g->SetOnKeyPress([this](TGoodTable* sender, QChar&) { HourArchiveKeyPress(sender); });
}

void TGU03_Frame::FillHourArchiveTable()
{
    TGoodTable* g = Grid("HourArchive");
    if (!g) return;
    g->SetRowCount(int(HourRecords.size()));
    D d;
    for (size_t r = 0; r < HourRecords.size(); ++r) {
        // Hour rows show the decoder's own DateText, with none of the reformatting FillPeriod
        // applies to days and months.
        const bool ok = d.DecodeHourRecord(HourRecords[r]);
        FillRow(g, int(r), d.DateText, ok, d, PeriodColumns);
    }
}

// Day and month archives share FillPeriod; month records have the day record type and differ only
// in how the date cell is formatted.
void TGU03_Frame::FillDayArchiveTable() { FillPeriod(Grid("DayArchive"), Grid("DayTotalArchive"), DayRecords, false); }

void TGU03_Frame::FillMonthArchiveTable()
{
    FillPeriod(Grid("MonthArchive"), Grid("MonthTotalArchive"), MonthRecords, true);
}

void TGU03_Frame::FillNotStaffTable()
{
    // Pre-decoding runs before the grid lookup, so NotStaffEvents is refreshed even without a
    // grid; the rows come from NotStaffEvents, not from NotStaffRecords.
    PreDecodeNotStaff(NotStaffRecords, NotStaffEvents);
    TGoodTable* g = Grid("NotStaffTable");
    if (!g) return;
    g->SetRowCount(int(NotStaffEvents.size()));
    NotStaffDecodedStruct d;
    for (size_t r = 0; r < NotStaffEvents.size(); ++r) {
        d.Decode(NotStaffEvents[r]);
        g->SetCells(int(r), 0, d.DateTimeText);
        g->SetCells(int(r), 1, d.FlagText);
        g->SetCells(int(r), 2, d.StateText);
    }
}

void TGU03_Frame::FillJournalTable()
{
    TGoodTable* g = Grid("JournalTable");
    if (!g) return;
    g->SetRowCount(int(JournalRecords.size()));
    JournalDecodeStruct d;
    for (size_t r = 0; r < JournalRecords.size(); ++r) {
        d.Decode(JournalRecords[r]);
        g->SetCells(int(r), 0, d.DateTimeText);
        g->SetCells(int(r), 1, d.ParamName);
        g->SetCells(int(r), 2, d.OldValue);
        g->SetCells(int(r), 3, d.NewValue);
    }
}

// Finds the first record whose leading n bytes, compared byte by byte as unsigned values, are
// equal to or greater than the first n bytes of date; n is 4 for hour, 3 for day and 2 for month
// records. The scan runs from the start and stops at the first hit. Example with n 3 and date
// {24,5,1}: {24,4,9} fails at byte 1, {24,5,3} matches at byte 2. An unknown kind returns false
// and leaves position unchanged.
bool TGU03_Frame::FindArchiveRecordByDate(int kind, const uint8_t* date, unsigned& position) const
{
    auto find = [&](const auto& records, int n) {
        for (size_t i = 0; i < records.size(); ++i) {
            const auto* r = reinterpret_cast<const uint8_t*>(&records[i]);
            bool matches = true;
            for (int k = 0; k < n; ++k) {
                if (date[k] != r[k]) {
                    // At the first differing byte the record matches only if its byte is larger; a
                    // record equal in all n bytes also matches.
                    matches = r[k] > date[k];
                    break;
                }
            }
            if (matches) {
                position = unsigned(i);
                return true;
            }
        }
        return false;
    };
    switch (kind) {
    case 0: return find(HourRecords, 4);
    case 1: return find(DayRecords, 3);
    case 2: return find(MonthRecords, 2);
    default: return false;
    }
}

void TGU03_Frame::ArchiveSelChange(TGoodTable* sender)
{
    // Nothing follows while a transfer is running. SelectionFollowing makes this handler return at
    // once if the SetRow calls below fire it again, so following never recurses.
    if (!sender || TransferState != 0 || SelectionFollowing) return;
    const int row = sender->Row();
    uint8_t key[4] = {};
    int from = -1;
    auto take = [&](const auto& records, bool keepDay, bool keepHour) {
        // A row outside the records, such as -1 with nothing selected, yields no key, so no grid
        // moves.
        if (row < 0 || size_t(row) >= records.size()) return false;
        const auto* r = reinterpret_cast<const uint8_t*>(&records[size_t(row)]);
        // The key is the selected record's first four bytes. A day row resets byte 3 to 0, and a
        // month row also sets byte 2 to 1, so the finer archives are searched from the lowest
        // value of the bytes the coarser record does not carry.
        key[0] = r[0], key[1] = r[1], key[2] = keepDay ? r[2] : 1, key[3] = keepHour ? r[3] : 0;
        return true;
    };
    if (sender == Grid("HourArchive") && take(HourRecords, true, true))
        from = 0;
    else if (sender == Grid("DayArchive") && take(DayRecords, true, false))
        from = 1;
    else if (sender == Grid("MonthArchive") && take(MonthRecords, false, false))
        from = 2;
    if (from < 0) return;
    const char* const grids[] = {"HourArchive", "DayArchive", "MonthArchive"};
    // Each of the other two period grids moves to its first record at or after the key; a grid
    // with no such record keeps its position.
    for (int kind = 0; kind < 3; ++kind) {
        if (kind == from) continue;
        unsigned position = 0;
        TGoodTable* g = Grid(grids[kind]);
        if (!g || !FindArchiveRecordByDate(kind, key, position)) continue;
        SelectionFollowing = true;
        g->SetRow(int(position));
        g->verticalScrollBar()->setValue(int(position));
        g->viewport()->update();
        SelectionFollowing = false;
    }
}

void TGU03_Frame::HourArchiveKeyPress(TGoodTable* sender)
{
    // Acts only while the archive page is current and the selected row lies within its grid's
    // records.
    if (!sender || CurrentPage != pgArchive) return;
    const int row = sender->Row();
    NotStaffArchiveDecodeStruct d;
    const char* title = nullptr;
    bool ok = false;
    if (sender == Grid("HourArchive") && row >= 0 && size_t(row) < HourRecords.size()) {
        title = "Часовой";
        ok = d.DecodeHourRecord(HourRecords[size_t(row)]);
    } else if (sender == Grid("DayArchive") && row >= 0 && size_t(row) < DayRecords.size()) {
        title = "Суточный";
        ok = d.DecodeDayRecord(DayRecords[size_t(row)]);
    } else if (sender == Grid("MonthArchive") && row >= 0 && size_t(row) < MonthRecords.size()) {
        title = "Месячный";
        // Month records go through DecodeDayRecord because they share the day record type.
        ok = d.DecodeDayRecord(MonthRecords[size_t(row)]);
    }
    // A row whose decode fails prints nothing.
    if (!title || !ok) return;
    std::string text = std::string(title) + " архив " + d.DateText + "\r\n";
    // Each section appears only when its list is non-empty; the entry ends with 41 dashes that
    // separate it from the next one in the console.
    if (!d.SysNSList.empty()) text += "Аппаратные НС\r\n" + d.SysNSList + "\r\n";
    if (!d.ExtrEvntList.empty()) text += "Флаги внешних событий\r\n" + d.ExtrEvntList + "\r\n";
    if (!d.NSList.empty()) text += "НС\r\n" + d.NSList + "\r\n";
    text += std::string(41, '-');
    ConsoleLine(text, false);
}

}  // namespace GU03_namespace
