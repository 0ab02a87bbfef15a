#include "devices/klr130/klr130tables.h"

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
#include "devices/common/recorddate.h"

namespace KLR_130_namespace {

using namespace devcommon;

const char* const UnreadableCell = "xxxx";

namespace {

std::string Format(const char* format, ...)
{
    char text[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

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
    for (size_t c = 1; c < N; ++c) grid->SetCells(r, int(c), ok ? d.*columns[c].Text : UnreadableCell);
}

// Day and month grids: the date as the record itself gives it when it
// decoded and converted, otherwise the decoder's reason.
template <class DateCell>
void FillPeriodTables(TGoodTable* grid, TGoodTable* total, const std::vector<DayArchiveStruct>& records,
                      DateCell dateCell)
{
    for (TGoodTable* g : {grid, total})
        if (g) g->SetRowCount(int(records.size()));
    ArchiveDecodeStruct d;
    for (size_t r = 0; r < records.size(); ++r) {
        const DayArchivePeriod& p = records[r].Period;
        const bool ok = d.DecodeDayRecord(records[r]);
        TDateTime own = 0;
        const std::string date = ok && RecordDate(&p.Year, own) == rdValid ? dateCell(p) : d.DateText;
        FillRow(grid, int(r), ArchiveColumns, date, ok, d);
        FillRow(total, int(r), TotalColumns, date, ok, d);
    }
}

void SetTextColor(QWidget* w, const QColor& color)
{
    if (!w) return;
    QPalette p = w->palette();
    for (auto role : {QPalette::Text, QPalette::WindowText}) p.setColor(role, color);
    w->setPalette(p);
}

}  // namespace

// ---- grids -----------------------------------------------------------------

void InitArchiveTable(TGoodTable* hour, TGoodTable* day, TGoodTable* dayTotal, TGoodTable* month,
                      TGoodTable* monthTotal)
{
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
        const bool ok = d.DecodeHourRecord(records[r]);
        FillRow(hour, int(r), ArchiveColumns, d.DateText, ok, d);
    }
}

void FillDayArchiveTable(TGoodTable* day, TGoodTable* dayTotal, const std::vector<DayArchiveStruct>& records)
{
    FillPeriodTables(day, dayTotal, records,
                     [](const DayArchivePeriod& p) { return FormatRecordDate(&p.Year) + Format(" (%u)", p.Hour); });
}

void FillMonthArchiveTable(TGoodTable* month, TGoodTable* monthTotal, const std::vector<DayArchiveStruct>& records)
{
    FillPeriodTables(month, monthTotal, records, [](const DayArchivePeriod& p) {
        return Format("%02u/%02u (%u|%u)", unsigned(p.Month), unsigned((p.Year + 2000) % 100), unsigned(p.Hour),
                      unsigned(p.Date));
    });
}

void FillNotStaffTable(TGoodTable* grid, const std::vector<JournalStruct>& records,
                       std::vector<NotStaffPreDecodedStruct>& events)
{
    PreDecodeNotStaff(records, events);
    if (!grid) return;
    grid->SetRowCount(int(events.size()));
    NotStaffDecodedStruct d;
    for (size_t e = 0; e < events.size(); ++e) {
        d.Decode(events[e]);
        grid->SetCells(int(e), 0, d.DateTimeText);
        grid->SetCells(int(e), 1, d.EventText);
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
        grid->SetCells(int(r), 1, d.ParamName);
        grid->SetCells(int(r), 2, d.OldValue);
        grid->SetCells(int(r), 3, d.NewValue);
    }
}

void FillCalibrationTable(TGoodTable* grid, const std::vector<CalibrationDataType>& points)
{
    if (!grid) return;
    grid->SetRowCount(int(points.size()));
    for (size_t p = 0; p < points.size(); ++p) {
        const double* v = &points[p].P1;
        for (int c = 0; c < 6; ++c) grid->SetCells(int(p), c, Format("%.2f", v[c]));
    }
}

int FindArchiveRecord(const TKLR130Exchange& ex, int kind, const uint8_t* date)
{
    auto find = [date](const auto& records, int bytes) {
        unsigned index = 0;
        return devcommon::klr::FindRecordByDate(records, date, bytes, index) ? int(index) : -1;
    };
    switch (kind) {
    case akHour: return find(ex.HourRecords, 4);
    case akDay: return find(ex.DayRecords, 3);
    case akMonth: return find(ex.MonthRecords, 2);
    default: return -1;
    }
}

// ---- the archive and journal pages -----------------------------------------

namespace {
// One flag for the whole program: moving a grid's row raises its OnSelChange
// at once, and that must not move the others back.
bool SelectionFollowing = false;
}  // namespace

TKLR130ArchivePages::TKLR130ArchivePages(TKLR130Exchange& exchange, std::vector<NotStaffPreDecodedStruct>& events,
                                         TControlLookup lookup)
    : Exchange(exchange), NotStaffEvents(events), Lookup(std::move(lookup))
{
}

TGoodTable* TKLR130ArchivePages::Grid(const char* name) const { return dynamic_cast<TGoodTable*>(Lookup(name)); }

void TKLR130ArchivePages::InitArchiveTable()
{
    KLR_130_namespace::InitArchiveTable(Grid("HourArchive"), Grid("DayArchive"), Grid("DayTotalArchive"),
                                        Grid("MonthArchive"), Grid("MonthTotalArchive"));
    for (const char* name : {"HourArchive", "DayArchive", "MonthArchive", "DayTotalArchive", "MonthTotalArchive"})
        if (TGoodTable* g = Grid(name)) g->SetOnSelChange([this](TGoodTable* sender) { ArchiveSelChange(sender); });
}

void TKLR130ArchivePages::FillHourArchiveTable()
{
    KLR_130_namespace::FillHourArchiveTable(Grid("HourArchive"), Exchange.HourRecords);
}
void TKLR130ArchivePages::FillDayArchiveTable()
{
    KLR_130_namespace::FillDayArchiveTable(Grid("DayArchive"), Grid("DayTotalArchive"), Exchange.DayRecords);
}
void TKLR130ArchivePages::FillMonthArchiveTable()
{
    KLR_130_namespace::FillMonthArchiveTable(Grid("MonthArchive"), Grid("MonthTotalArchive"), Exchange.MonthRecords);
}
void TKLR130ArchivePages::FillNotStaffTable()
{
    KLR_130_namespace::FillNotStaffTable(Grid("NotStaffTable"), Exchange.NotStaffRecords, NotStaffEvents);
}
void TKLR130ArchivePages::FillJournalTable()
{
    KLR_130_namespace::FillJournalTable(Grid("JournalTable"), Exchange.JournalRecords);
}

void TKLR130ArchivePages::FillTables(TTableSet set)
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

void TKLR130ArchivePages::ShowProgress(TProgressBar bar, int position, int maximum)
{
    static const char* const names[] = {"ArchiveProgressBar", "NotStaffProgressBar", "JournalProgressBar"};
    auto* p = qobject_cast<QProgressBar*>(Lookup(names[bar]));
    if (!p) return;
    // A 0..0 range would animate as busy; an idle bar stays empty instead.
    p->setRange(0, std::max(maximum, 1));
    p->setValue(std::min(position, std::max(maximum, 1)));
}

bool TKLR130ArchivePages::PeriodRead() const
{
    auto* r = qobject_cast<QRadioButton*>(Lookup("PeriodArchiveRead"));
    return r && r->isChecked();
}

namespace {
TPeriodDate PickerDate(QWidget* w)
{
    auto* e = qobject_cast<QDateEdit*>(w);
    const QDate d = e ? e->date() : QDate();
    return {d.year(), d.month(), d.day()};
}
}  // namespace

TPeriodDate TKLR130ArchivePages::PeriodBegin() const { return PickerDate(Lookup("ArchiveTimeBegin")); }
TPeriodDate TKLR130ArchivePages::PeriodEnd() const { return PickerDate(Lookup("ArchiveTimeEnd")); }

bool TKLR130ArchivePages::ArchiveWanted(TArchiveKind kind) const
{
    const char* name = kind == akHour ? "HourCheckBox" : kind == akDay ? "DayCheckBox" : "MonthCheckBox";
    auto* c = qobject_cast<QCheckBox*>(Lookup(name));
    return kind <= akMonth && c && c->isChecked();
}

void TKLR130ArchivePages::AllArchiveReadClick()
{
    for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"})
        if (QWidget* w = Lookup(name)) w->setEnabled(false);
}

void TKLR130ArchivePages::PeriodArchiveReadClick()
{
    for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"}) {
        if (auto* e = qobject_cast<QDateEdit*>(Lookup(name))) {
            e->setEnabled(true);
            e->setDate(QDate::currentDate());
        }
    }
}

void TKLR130ArchivePages::SelectRecord(const char* grid, int kind, const uint8_t* date)
{
    TGoodTable* g = Grid(grid);
    const int row = FindArchiveRecord(Exchange, kind, date);
    if (!g || row < 0) return;
    g->SetRow(row);
    g->viewport()->update();
}

void TKLR130ArchivePages::ArchiveSelChange(TGoodTable* sender)
{
    if (!sender || Exchange.TransferState != tsIdle || SelectionFollowing) return;
    const int row = sender->Row();
    uint8_t date[4];
    auto take = [&date](const auto& records, int row) {
        if (row < 0 || size_t(row) >= records.size()) return false;
        std::memcpy(date, &records[size_t(row)], 4);
        return true;
    };
    SelectionFollowing = true;
    if (sender == Grid("HourArchive") && take(Exchange.HourRecords, row)) {
        SelectRecord("DayArchive", akDay, date);
        SelectRecord("MonthArchive", akMonth, date);
    } else if (sender == Grid("DayArchive") && take(Exchange.DayRecords, row)) {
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

// ---- the calibration page ----------------------------------------------------

TKLR130CalibrationPage::TKLR130CalibrationPage(TKLR130Calibration& calibration, TModbusExchange& exchange,
                                               TControlLookup lookup, std::function<void(const std::string&)> console)
    : Calibration(calibration), Exchange(exchange), Lookup(std::move(lookup)), Console(std::move(console))
{
}

template <class T>
T* TKLR130CalibrationPage::Control(const char* name) const
{
    return qobject_cast<T*>(Lookup(name));
}

namespace {
const char* const SampleEdits[] = {"PCode1",      "PCode2",      "PCode3",      "PCode4",     "TMidleCode",
                                   "DriftCodeP1", "DriftCodeP2", "DriftCodeP3", "DriftCodeP4", "DriftCodeT",
                                   "NoiseP1",     "NoiseP2",     "NoiseP3",     "NoiseP4",    "NoiseT",
                                   "MeasureCount", "DeltaTChanels"};
}  // namespace

void TKLR130CalibrationPage::CalibrationAction(const QString& sender)
{
    if (sender == "StartCalibration") {
        Start();
    } else if (sender == "AddCalibration") {
        CalibrationDataType p;
        p.P1 = GetEditFloat(Control<QLineEdit>("PCode1"));
        p.P2 = GetEditFloat(Control<QLineEdit>("PCode2"));
        p.P3 = GetEditFloat(Control<QLineEdit>("PCode3"));
        p.P4 = GetEditFloat(Control<QLineEdit>("PCode4"));
        p.T = GetEditFloat(Control<QLineEdit>("TMidleCode"));
        p.R = GetComboFloat(Control<QComboBox>("CalibrationResistence"));
        Calibration.Add(p);
        FillCalibrationTable();
    } else if (sender == "RemoveCalibration") {
        if (auto* g = dynamic_cast<TGoodTable*>(Lookup("CalibrationResultTable"))) Calibration.Remove(g->Row());
        FillCalibrationTable();
    } else if (sender == "ClearCalibration") {
        Calibration.Clear();
        FillCalibrationTable();
    } else if (sender == "AproxCalibration") {
        Approximate();
    }
}

void TKLR130CalibrationPage::Start()
{
    const bool on = Calibration.Start();
    if (on) {
        Exchange.SendReadRequest(idCalibrationStart, CalibrationStatusRegister, 1, true);
        for (const char* name : SampleEdits)
            if (auto* e = Control<QLineEdit>(name)) e->clear();
    }
    if (auto* b = Control<QPushButton>("StartCalibration"))
        b->setText(QString::fromUtf8(on ? calib_text::Stop : calib_text::Start));
}

void TKLR130CalibrationPage::ShowMeasurement()
{
    auto* channels = dynamic_cast<TCustomBitEdit*>(Lookup("CalibrationChanel"));
    TCalibrationSample s;
    if (!Calibration.Sample(&Exchange.InputWord(CalibrationStatusRegister),
                            channels ? uint32_t(channels->BitFlags()) : 0u, s))
        return;
    auto show = [this](const char* name, const TCalibrationField& f) {
        auto* e = Control<QLineEdit>(name);
        if (!e) return;
        e->setText(QString::fromStdString(f.Text));
        SetTextColor(e, f.Red ? Qt::red : Qt::black);
    };
    show("MeasureCount", s.MeasureCount);
    show("DeltaTChanels", s.DeltaTChanels);
    show("TMidleCode", s.TMidleCode);
    show("DriftCodeT", s.DriftCodeT);
    show("NoiseT", s.NoiseT);
    for (int i = 0; i < 4; ++i) {
        show(SampleEdits[i], s.PCode[size_t(i)]);
        show(SampleEdits[5 + i], s.DriftCodeP[size_t(i)]);
        show(SampleEdits[10 + i], s.NoiseP[size_t(i)]);
    }
}

void TKLR130CalibrationPage::FillCalibrationTable()
{
    KLR_130_namespace::FillCalibrationTable(dynamic_cast<TGoodTable*>(Lookup("CalibrationResultTable")),
                                            Calibration.CalibrationPoints);
}

void TKLR130CalibrationPage::Approximate()
{
    TCalibrationResult result;
    // The coefficients found before a fit that fails are shown all the same.
    auto show = [this, &result] {
        // The pressure factors are shown unsigned, the temperature lines signed.
        auto put = [this](const char* name, const std::optional<int32_t>& value, bool isSigned) {
            auto* e = Control<QLineEdit>(name);
            if (!e || !value) return;
            e->setText(QString::fromStdString(isSigned ? Format("%d", *value) : Format("%u", unsigned(*value))));
            SetTextColor(e, Qt::red);
        };
        static const char* const factors[] = {"KP_1", "KP_2", "KP_3", "KP_4"};
        for (int i = 0; i < 4; ++i) put(factors[i], result.KP[size_t(i)], false);
        put("KT_100", result.KT[0], true);
        put("BT_100", result.BT[0], true);
        put("KT_500", result.KT[1], true);
        put("BT_500", result.BT[1], true);
    };
    try {
        Calibration.Approximate(result);
    } catch (...) {
        show();
        throw;
    }
    show();
    Console(result.Report);
}

}  // namespace KLR_130_namespace
