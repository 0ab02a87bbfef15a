/*
 * Fills the archive, abnormal-situation, journal and calibration grids from the exchange's
 * records. It also keeps the hour, day and month archive grids on the same date. The free
 * functions take grids and records directly and accept null grids. TKLR30ArchivePages finds its
 * controls by name through Lookup and passes them the exchange's vectors. A selection change in
 * one archive grid moves the other two to the matching record. A file-level flag stops the moves
 * those selections trigger from echoing back. The class also reads the period pickers and archive
 * check boxes and drives the three progress bars.
 */
#include "devices/klr30/klr30tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/controls/custombitedit.h"
#include "app/controls/goodtable.h"
#include "app/util/appr.h"
#include "app/util/klrutil.h"
#include "app/util/sysutil.h"

namespace KLR_30_namespace {

using namespace devcommon;

// The text put in every data cell of a record that fails to decode.
const char* const UnreadableCell = devcommon::klr::UnreadableText;
namespace {

// Output longer than 63 characters is cut off by vsnprintf.
std::string Format(const char* format, ...)
{
    char text[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Sets the column count, captions and widths from the table, and makes every column read-only. A
// null grid is skipped.
template <size_t N>
void SetColumns(TGoodTable* grid, const TArchiveColumn (&columns)[N])
{
    if (!grid) return;
    grid->SetColCount(int(N));
    for (size_t c = 0; c < N; ++c) {
        grid->SetCaptions(int(c), columns[c].Caption);
        grid->SetWidths(int(c), columns[c].Width);
        grid->SetColReadOnly(int(c), true);
    }
}

// Row r of a grid: the date cell, then the decoded texts or "xxxx".
template <size_t N>
void FillRow(TGoodTable* grid, int r, const TArchiveColumn (&columns)[N], const std::string& date, bool ok,
             const ArchiveDecodeStruct& d)
{
    if (!grid) return;
    grid->SetCells(r, 0, date);
    // Column 0 is the date, so the loop starts at 1. Each later column reads its text through a
    // member pointer of the decoder. A failed decode still shows the date.
    for (size_t c = 1; c < N; ++c) grid->SetCells(r, int(c), ok ? d.*columns[c].Text : UnreadableCell);
}

// Day and month grids: the row's date cell is the record's own date, or the
// decoder's reason when it does not convert.
template <class DateCell>
void FillPeriodTables(TGoodTable* grid, TGoodTable* total, const std::vector<DayArchiveStruct>& records,
                      DateCell dateCell)
{
    // Both grids get one row per record, so row r of the archive grid and row r of the totals grid
    // always describe the same record.
    for (TGoodTable* g : {grid, total})
        if (g) g->SetRowCount(int(records.size()));
    ArchiveDecodeStruct d;
    for (size_t r = 0; r < records.size(); ++r) {
        const bool ok = d.DecodeDayRecord(records[r]);
        const std::string date = dateCell(records[r], d);
        FillRow(grid, int(r), ArchiveColumns, date, ok, d);
        FillRow(total, int(r), TotalColumns, date, ok, d);
    }
}


}  // namespace

// ---- grids -----------------------------------------------------------------

void InitArchiveTable(TGoodTable* hour, TGoodTable* day, TGoodTable* dayTotal, TGoodTable* month,
                      TGoodTable* monthTotal)
{
    // The hour grid takes the archive columns, then gets its own first caption and a 120-pixel
    // width. All its columns are set to text.
    for (TGoodTable* g : {hour, day, month}) SetColumns(g, ArchiveColumns);
    if (hour) {
        hour->SetCaptions(0, "Дата/Время");
        hour->SetWidths(0, 120);
        for (int c = 0; c < ArchiveColumnCount; ++c) hour->SetColTypes(c, ctText);
    }
    for (TGoodTable* g : {dayTotal, monthTotal}) SetColumns(g, TotalColumns);
}

void FillHourArchiveTable(TGoodTable* hour, const std::vector<HourArchiveStruct>& records)
{
    if (!hour) return;
    hour->SetRowCount(int(records.size()));
    ArchiveDecodeStruct d;
    for (size_t r = 0; r < records.size(); ++r) {
        // The hour row's date comes from the decoder even when decoding fails.
        const bool ok = d.DecodeHourRecord(records[r]);
        FillRow(hour, int(r), ArchiveColumns, d.DateText, ok, d);
    }
}

void FillDayArchiveTable(TGoodTable* day, TGoodTable* dayTotal, const std::vector<DayArchiveStruct>& records)
{
    FillPeriodTables(day, dayTotal, records, DayRowDate);
}

void FillMonthArchiveTable(TGoodTable* month, TGoodTable* monthTotal, const std::vector<DayArchiveStruct>& records)
{
    FillPeriodTables(month, monthTotal, records, MonthRowDate);
}

void FillNotStaffTable(TGoodTable* grid, const std::vector<JournalStruct>& records,
                       std::vector<NotStaffPreDecodedStruct>& events)
{
    // The events are rebuilt before the null check, so NotStaffEvents is refreshed even when the
    // grid is missing.
    PreDecodeNotStaff(records, events);
    if (!grid) return;
    grid->SetRowCount(int(events.size()));
    NotStaffDecodedStruct d;
    for (size_t e = 0; e < events.size(); ++e) {
        d.Decode(events[e]);
        grid->SetCells(int(e), 0, d.DateTimeText);
        grid->SetCells(int(e), 1, d.FlagText);
        grid->SetCells(int(e), 2, d.StateText);
    }
}

void FillJournalTable(TGoodTable* grid, const std::vector<JournalStruct>& records)
{
    if (!grid) return;
    grid->SetRowCount(int(records.size()));
    JournalDecodeStruct d;
    for (size_t r = 0; r < records.size(); ++r) {
        d.Decode(records[r]);
        grid->SetCells(int(r), 0, d.DateTimeText);
        grid->SetCells(int(r), 1, d.ParamText);
        grid->SetCells(int(r), 2, d.OldValueText);
        grid->SetCells(int(r), 3, d.NewValueText);
    }
}

void FillCalibrationTable(TGoodTable* grid, const std::vector<CalibrationDataType>& points)
{
    if (!grid) return;
    grid->SetRowCount(int(points.size()));
    for (size_t p = 0; p < points.size(); ++p) {
        // Column c shows the c-th double counted from P1, with two decimals; 1234.567 shows as
        // "1234.57".
        const double* v = &points[p].P1;
        for (int c = 0; c < 6; ++c) grid->SetCells(int(p), c, Format("%.2f", v[c]));
    }
}

// ---- the archive and journal pages -----------------------------------------

namespace {
// One flag for the whole program: moving a grid's row raises its OnSelChange
// at once, and that must not move the others back.
bool SelectionFollowing = false;
}  // namespace

// Keeps references to the exchange and to the frame's event vector, so both must outlive these
// pages.
TKLR30ArchivePages::TKLR30ArchivePages(TKLR30Exchange& exchange, std::vector<NotStaffPreDecodedStruct>& events,
                                         TControlLookup lookup)
    : Exchange(exchange), NotStaffEvents(events), Lookup(std::move(lookup))
{
}

// Returns null when the name is not found or the widget is not a TGoodTable. Each caller checks
// for that.
TGoodTable* TKLR30ArchivePages::Grid(const char* name) const { return dynamic_cast<TGoodTable*>(Lookup(name)); }

void TKLR30ArchivePages::InitArchiveTable()
{
    KLR_30_namespace::InitArchiveTable(Grid("HourArchive"), Grid("DayArchive"), Grid("DayTotalArchive"),
                                        Grid("MonthArchive"), Grid("MonthTotalArchive"));
    // All five archive grids send selection changes here. ArchiveSelChange reacts only to the
    // hour, day and month grids.
    for (const char* name : {"HourArchive", "DayArchive", "MonthArchive", "DayTotalArchive", "MonthTotalArchive"})
        if (TGoodTable* g = Grid(name)) g->SetOnSelChange([this](TGoodTable* sender) { ArchiveSelChange(sender); });
}

void TKLR30ArchivePages::FillHourArchiveTable()
{
    KLR_30_namespace::FillHourArchiveTable(Grid("HourArchive"), Exchange.HourRecords);
}
void TKLR30ArchivePages::FillDayArchiveTable()
{
    KLR_30_namespace::FillDayArchiveTable(Grid("DayArchive"), Grid("DayTotalArchive"), Exchange.DayRecords);
}
void TKLR30ArchivePages::FillMonthArchiveTable()
{
    KLR_30_namespace::FillMonthArchiveTable(Grid("MonthArchive"), Grid("MonthTotalArchive"), Exchange.MonthRecords);
}
void TKLR30ArchivePages::FillNotStaffTable()
{
    KLR_30_namespace::FillNotStaffTable(Grid("NotStaffTable"), Exchange.NotStaffRecords, NotStaffEvents);
}
void TKLR30ArchivePages::FillJournalTable()
{
    KLR_30_namespace::FillJournalTable(Grid("JournalTable"), Exchange.JournalRecords);
}

// Fills month, then day, then hour for the archive set.
void TKLR30ArchivePages::FillTables(TTableSet set)
{
    switch (set) {
    case tsArchiveTables:
        FillMonthArchiveTable();
        FillDayArchiveTable();
        FillHourArchiveTable();
        break;
    case tsNotStaffTable: FillNotStaffTable(); break;
    case tsJournalTable: FillJournalTable(); break;
    }
}

void TKLR30ArchivePages::ShowProgress(TProgressBar bar, int position, int maximum)
{
    // Indexed by the TProgressBar value, so this order must follow that enum.
    static const char* const names[] = {"ArchiveProgressBar", "NotStaffProgressBar", "JournalProgressBar"};
    auto* p = qobject_cast<QProgressBar*>(Lookup(names[bar]));
    if (!p) return;
    // A 0..0 range would animate as busy; an idle bar stays empty instead.
    p->setRange(0, std::max(maximum, 1));
    p->setValue(std::min(position, std::max(maximum, 1)));
}

bool TKLR30ArchivePages::PeriodRead() const
{
    auto* r = qobject_cast<QRadioButton*>(Lookup("PeriodArchiveRead"));
    return r && r->isChecked();
}

namespace {
TPeriodDate PickerDate(QWidget* w)
{
    auto* e = qobject_cast<QDateEdit*>(w);
    // A missing picker gives an invalid QDate, whose year, month and day all read 0.
    const QDate d = e ? e->date() : QDate();
    return {d.year(), d.month(), d.day()};
}
}  // namespace

TPeriodDate TKLR30ArchivePages::PeriodBegin() const { return PickerDate(Lookup("ArchiveTimeBegin")); }
TPeriodDate TKLR30ArchivePages::PeriodEnd() const { return PickerDate(Lookup("ArchiveTimeEnd")); }

bool TKLR30ArchivePages::ArchiveWanted(TArchiveKind kind) const
{
    const char* name = kind == akHour ? "HourCheckBox" : kind == akDay ? "DayCheckBox" : "MonthCheckBox";
    auto* c = qobject_cast<QCheckBox*>(Lookup(name));
    // A kind past akMonth would look up the month box, but this check returns false for it.
    return kind <= akMonth && c && c->isChecked();
}

// Reading the whole archive disables both pickers. A period read enables them again and resets
// them to today.
void TKLR30ArchivePages::AllArchiveReadClick()
{
    for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"})
        if (QWidget* w = Lookup(name)) w->setEnabled(false);
}

void TKLR30ArchivePages::PeriodArchiveReadClick()
{
    for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"}) {
        if (auto* e = qobject_cast<QDateEdit*>(Lookup(name))) {
            e->setEnabled(true);
            e->setDate(QDate::currentDate());
        }
    }
}

// Looks up the record of the given kind whose date matches key. When none matches, the grid keeps
// its row. The repaint shows the new row at once.
void TKLR30ArchivePages::SelectRecord(const char* grid, int kind, const uint8_t* key)
{
    TGoodTable* g = Grid(grid);
    unsigned row = 0;
    if (!g || !FindArchiveRecordByDate(Exchange.Archives(), kind, key, row)) return;
    g->SetRow(int(row));
    g->viewport()->update();
}

void TKLR30ArchivePages::ArchiveSelChange(TGoodTable* sender)
{
    // Does nothing during a transfer, and also while the flag is set, since the SetRow calls below
    // raise this handler again.
    if (!sender || Exchange.TransferState != tsIdle || SelectionFollowing) return;
    const int row = sender->Row();
    uint8_t date[4];
    auto take = [&date](const auto& records, int row) {
        if (row < 0 || size_t(row) >= records.size()) return false;
        // The first four bytes of the selected record are copied as the date key.
        std::memcpy(date, &records[size_t(row)], 4);
        return true;
    };
    SelectionFollowing = true;
    if (sender == Grid("HourArchive") && take(Exchange.HourRecords, row)) {
        SelectRecord("DayArchive", akDay, date);
        SelectRecord("MonthArchive", akMonth, date);
    } else if (sender == Grid("DayArchive") && take(Exchange.DayRecords, row)) {
        // A day row clears byte 3 of the key before searching the hour and month archives. A month
        // row also sets byte 2 to 1.
        date[3] = 0;
        SelectRecord("HourArchive", akHour, date);
        SelectRecord("MonthArchive", akMonth, date);
    } else if (sender == Grid("MonthArchive") && take(Exchange.MonthRecords, row)) {
        date[2] = 1, date[3] = 0;
        SelectRecord("HourArchive", akHour, date);
        SelectRecord("DayArchive", akDay, date);
    }
    SelectionFollowing = false;
}

}  // namespace KLR_30_namespace
