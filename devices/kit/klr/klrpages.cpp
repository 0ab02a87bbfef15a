// The archive, journal and calibration pages of the КЛР family: how they are
// built, what their grids show and what their buttons do.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "widgets/biteditcombobox.h"
#include "widgets/custombitedit.h"
#include "widgets/goodtable.h"
#include "services/services.h"
#include "util/sysutil.h"
#include "devices/kit/klr/klrcolumns.h"
#include "devices/kit/klr/klrframe.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/recorddate.h"

namespace devcommon::klr {

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // The result is built in a 64-byte buffer, so vsnprintf cuts longer output to 63 characters;
    // the printf attribute lets the compiler check each call's arguments against its format.
    char text[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Row r of a grid: the date cell, then the decoded texts or "xxxx".
template <size_t N>
void FillRow(TGoodTable* grid, int r, const TArchiveColumn (&columns)[N], const std::string& date, bool ok,
             const TArchiveDecode& d)
{
    // A missing grid is skipped, so callers can pass null for a grid the page lacks.
    if (!grid) return;
    grid->SetCells(r, 0, date);
    // Each column after the date reads its text through the column's member pointer into the
    // decoder; if decoding failed, every such cell gets UnreadableText instead.
    for (size_t c = 1; c < N; ++c) grid->SetCells(r, int(c), ok ? d.*columns[c].Text : UnreadableText);
}

// Day and month archives share this path and differ only in how the date cell is made.
template <class DateCell>
void FillPeriodTables(TGoodTable* grid, TGoodTable* total, const std::vector<DayArchiveStruct>& records,
                      const TRecordTables& tables, DateCell dateCell)
{
    // Both grids get one row per record before filling, so a shorter read leaves no stale rows.
    for (TGoodTable* g : {grid, total})
        if (g) g->SetRowCount(int(records.size()));
    TArchiveDecode d(tables);
    for (size_t r = 0; r < records.size(); ++r) {
        // Each record is decoded once and the same decoder state feeds both the detail grid and
        // the total grid.
        const bool ok = d.DecodeDayRecord(records[r]);
        // The date callback runs after decoding, so it receives the decoder as well as the raw
        // record.
        const std::string date = dateCell(records[r], d);
        FillRow(grid, int(r), ArchiveColumns, date, ok, d);
        FillRow(total, int(r), TotalColumns, date, ok, d);
    }
}

}  // namespace

// These pass-throughs do no null check: the caller must supply an existing grid.
void SetGridCell(TGoodTable* grid, int row, int column, const std::string& text) { grid->SetCells(row, column, text); }
void SetGridRows(TGoodTable* grid, int rows) { grid->SetRowCount(rows); }
void SetGridColCount(TGoodTable* grid, int columns) { grid->SetColCount(columns); }

// Each column set this way gets its caption and width and is made read-only.
void SetGridColumn(TGoodTable* grid, int column, const char* caption, int width)
{
    grid->SetCaptions(column, caption);
    grid->SetWidths(column, width);
    grid->SetColReadOnly(column, true);
}

// ---- grids -----------------------------------------------------------------

void InitArchiveTable(TGoodTable* hour, TGoodTable* day, TGoodTable* dayTotal, TGoodTable* month,
                      TGoodTable* monthTotal)
{
    // Hour, day and month grids share the archive column set; the hour grid then overrides the
    // first column.
    for (TGoodTable* g : {hour, day, month}) SetGridColumns(g, ArchiveColumns);
    if (hour) {
        hour->SetCaptions(0, "Дата/Время");
        hour->SetWidths(0, 120);
        // Every hour column is made a text column, the date cell included.
        for (int c = 0; c < ArchiveColumnCount; ++c) hour->SetColTypes(c, ctText);
    }
    // The two total grids get their own, separate column set.
    for (TGoodTable* g : {dayTotal, monthTotal}) SetGridColumns(g, TotalColumns);
}

void FillHourArchiveTable(TGoodTable* hour, const std::vector<HourArchiveStruct>& records, const TRecordTables& tables)
{
    if (!hour) return;
    hour->SetRowCount(int(records.size()));
    TArchiveDecode d(tables);
    for (size_t r = 0; r < records.size(); ++r) {
        // Unlike the day and month paths, the hour date cell is the decoder's own DateText.
        const bool ok = d.DecodeHourRecord(records[r]);
        FillRow(hour, int(r), ArchiveColumns, d.DateText, ok, d);
    }
}

void FillDayArchiveTable(TGoodTable* day, TGoodTable* dayTotal, const std::vector<DayArchiveStruct>& records,
                         const TRecordTables& tables)
{
    // DayRowDate decides the date text shown for each day row.
    FillPeriodTables(day, dayTotal, records, tables, family::DayRowDate);
}

void FillMonthArchiveTable(TGoodTable* month, TGoodTable* monthTotal, const std::vector<DayArchiveStruct>& records,
                           const TRecordTables& tables)
{
    FillPeriodTables(month, monthTotal, records, tables, family::MonthRowDate);
}

void FillCalibrationTable(TGoodTable* grid, const std::vector<CalibrationDataType>& points)
{
    FillCalibrationPoints(grid, points);
}

bool FindArchiveRecordByDate(const TRecordVectors& records, int kind, const uint8_t* key, unsigned& index)
{
    // The three record vectors are handed on in hour, day, month order together with the kind and
    // the 4-byte key.
    return family::FindArchiveRecordByDate({records.Hour, records.Day, records.Month}, kind, key, index);
}

// ---- the archive and journal pages -----------------------------------------

namespace {
// One flag for the whole program: moving a grid's row raises its OnSelChange
// at once, and that must not move the others back.
bool SelectionFollowing = false;

// Anything other than a QDateEdit yields a null QDate, whose year, month and day all read as 0.
TPeriodDate PickerDate(QWidget* w)
{
    auto* e = qobject_cast<QDateEdit*>(w);
    const QDate d = e ? e->date() : QDate();
    return {d.year(), d.month(), d.day()};
}
}  // namespace

TArchiveLinks::TArchiveLinks(TModbusExchange& exchange, TControlLookup lookup)
    : TArchiveChoices(std::move(lookup)), Exchange(exchange)
{
}

// Returns null when the name is absent or the control is not a TGoodTable.
TGoodTable* TArchiveLinks::Grid(const char* name) const { return dynamic_cast<TGoodTable*>(Lookup(name)); }

TArchivePages::TArchivePages(TModbusExchange& exchange, TRecordVectors records, const TFamilyHooks& hooks,
                             TControlLookup lookup)
    : TArchiveLinks(exchange, std::move(lookup)), Records(records), Hooks(hooks)
{
}

// The key is the record's first four bytes; a row outside the vector, such as −1 for no selection,
// gives false.
bool TArchivePages::RecordDate(TArchiveKind kind, int row, uint8_t (&date)[4]) const
{
    auto take = [&date, row](const auto& records) {
        if (row < 0 || size_t(row) >= records.size()) return false;
        std::memcpy(date, &records[size_t(row)], 4);
        return true;
    };
    // Any kind that is neither hour nor day reads the month vector.
    return kind == akHour ? take(Records.Hour) : kind == akDay ? take(Records.Day) : take(Records.Month);
}

bool TArchivePages::RecordNotes(TArchiveKind kind, size_t row, TRecordNotes& notes) const
{
    // Hour records go to the Notes hook as the first pointer; day and month records share a type
    // and go as the second.
    if (kind == akHour) return row < Records.Hour.size() && Hooks.Notes(&Records.Hour[row], nullptr, notes);
    const auto& records = kind == akDay ? Records.Day : Records.Month;
    return row < records.size() && Hooks.Notes(nullptr, &records[row], notes);
}

void TArchivePages::InitArchiveTable()
{
    klr::InitArchiveTable(Grid("HourArchive"), Grid("DayArchive"), Grid("DayTotalArchive"), Grid("MonthArchive"),
                          Grid("MonthTotalArchive"));
    // All five grids, the totals included, get the handler, but ArchiveSelChange acts only on the
    // hour, day and month grids.
    for (const char* name : {"HourArchive", "DayArchive", "MonthArchive", "DayTotalArchive", "MonthTotalArchive"})
        if (TGoodTable* g = Grid(name)) g->SetOnSelChange([this](TGoodTable* sender) { ArchiveSelChange(sender); });
}

void TArchivePages::FillHourArchiveTable()
{
    klr::FillHourArchiveTable(Grid("HourArchive"), Records.Hour, Hooks.Tables);
}
void TArchivePages::FillDayArchiveTable()
{
    klr::FillDayArchiveTable(Grid("DayArchive"), Grid("DayTotalArchive"), Records.Day, Hooks.Tables);
}
void TArchivePages::FillMonthArchiveTable()
{
    klr::FillMonthArchiveTable(Grid("MonthArchive"), Grid("MonthTotalArchive"), Records.Month, Hooks.Tables);
}
// The not-staff and journal grids are filled by the family's hooks rather than by this file's fill
// functions.
void TArchivePages::FillNotStaffTable() { Hooks.FillNotStaffGrid(Grid("NotStaffTable"), Records.NotStaff); }
void TArchivePages::FillJournalTable() { Hooks.FillJournalGrid(Grid("JournalTable"), Records.Journal); }

void TArchivePages::FillTables(TTableSet set) { FillTableSet(*this, set); }

void TArchiveChoices::ShowProgress(TProgressBar bar, int position, int maximum)
{
    // The bar argument indexes this array, so it must be 0, 1 or 2.
    static const char* const names[] = {"ArchiveProgressBar", "NotStaffProgressBar", "JournalProgressBar"};
    auto* p = qobject_cast<QProgressBar*>(Lookup(names[bar]));
    if (!p) return;
    // A 0..0 range would animate as busy; an idle bar stays empty instead.
    p->setRange(0, std::max(maximum, 1));
    // The position is clamped to the range: maximum 0 with position 0 gives a range of 0..1 at 0,
    // and position 5 with maximum 3 shows 3.
    p->setValue(std::min(position, std::max(maximum, 1)));
}

bool TArchiveChoices::PeriodRead()
{
    auto* r = qobject_cast<QRadioButton*>(Lookup("PeriodArchiveRead"));
    // A missing radio button reads as a full read.
    return r && r->isChecked();
}

TPeriodDate TArchiveChoices::PeriodBegin() { return PickerDate(Lookup("ArchiveTimeBegin")); }
TPeriodDate TArchiveChoices::PeriodEnd() { return PickerDate(Lookup("ArchiveTimeEnd")); }

bool TArchiveChoices::ArchiveWanted(TArchiveKind kind)
{
    const char* name = kind == akHour ? "HourCheckBox" : kind == akDay ? "DayCheckBox" : "MonthCheckBox";
    auto* c = qobject_cast<QCheckBox*>(Lookup(name));
    // A journal kind looks up the month box by fall-through but still returns false through the
    // kind test.
    return kind <= akMonth && c && c->isChecked();
}

void TArchiveChoices::AllArchiveReadClick()
{
    // Full read disables both date pickers, so the period ones cannot be edited until the period
    // button is chosen again.
    for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"})
        if (QWidget* w = Lookup(name)) w->setEnabled(false);
}

void TArchiveChoices::PeriodArchiveReadClick()
{
    for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"}) {
        if (auto* e = qobject_cast<QDateEdit*>(Lookup(name))) {
            e->setEnabled(true);
            // Each switch to period reading resets both dates to today.
            e->setDate(QDate::currentDate());
        }
    }
}

void TArchiveLinks::SelectRecord(const char* grid, int kind, const uint8_t* key)
{
    TGoodTable* g = Grid(grid);
    unsigned row = 0;
    // If the grid is missing or no record matches the key, the selection stays as it is.
    if (!g || !FindRecord(kind, key, row)) return;
    g->SetRow(int(row));
    // The viewport is repainted at once so the moved row shows without waiting for another event.
    g->viewport()->update();
}

void TArchiveLinks::ArchiveSelChange(TGoodTable* sender)
{
    // Nothing follows while a transfer is under way, and the shared flag blocks the re-entry that
    // SetRow causes in the other grids.
    if (!sender || Exchange.TransferState != tsIdle || SelectionFollowing) return;
    const int row = sender->Row();
    uint8_t date[4];
    // The flag must be cleared on every path; each branch only calls SelectRecord, which neither
    // throws nor returns early past this point.
    SelectionFollowing = true;
    if (sender == Grid("HourArchive") && RecordDate(akHour, row, date)) {
        SelectRecord("DayArchive", akDay, date);
        SelectRecord("MonthArchive", akMonth, date);
    } else if (sender == Grid("DayArchive") && RecordDate(akDay, row, date)) {
        // For a day record the fourth key byte is zeroed before searching the hour and month
        // grids.
        date[3] = 0;
        SelectRecord("HourArchive", akHour, date);
        SelectRecord("MonthArchive", akMonth, date);
    } else if (sender == Grid("MonthArchive") && RecordDate(akMonth, row, date)) {
        // For a month record the third byte becomes 1 and the fourth 0 before the hour and day
        // grids are searched.
        date[2] = 1, date[3] = 0;
        SelectRecord("HourArchive", akHour, date);
        SelectRecord("DayArchive", akDay, date);
    }
    SelectionFollowing = false;
}

void TArchiveLinks::HourArchiveKeyPress(TGoodTable* sender)
{
    if (!sender) return;
    // A row of −1 becomes a huge index, which RecordNotes rejects as out of range.
    const size_t r = size_t(unsigned(sender->Row()));
    TRecordNotes notes;
    const QString name = sender->objectName();
    // The kind comes from the grid's object name; any other grid falls to akJournal and is
    // ignored.
    const TArchiveKind kind = name == "HourArchive" ? akHour
                              : name == "DayArchive" ? akDay
                              : name == "MonthArchive" ? akMonth
                                                       : akJournal;
    if (kind == akJournal || !RecordNotes(kind, r, notes)) return;
    // Indexed by the kind value; the journal case has already returned.
    const char* const kinds[] = {"Часовой", "Суточный", "Месячный"};
    std::string text = std::string(kinds[kind]) + " архив " + notes.DateText + "\r\n";
    const std::pair<const char*, const std::string*> lists[] = {
        {"Аппаратные НС\r\n", &notes.SystemErrors},
        {"Флаги внешних событий\r\n", &notes.ExternalFlags},
        {"Канальные НС\r\n", &notes.ChanelErrors},
        {"НС ТС\r\n", &notes.ContureErrors},
    };
    // Sections with an empty list are left out entirely, so a record with no events prints only
    // its heading and the separator.
    for (const auto& [title, list] : lists)
        if (!list->empty()) text += title + *list + "\r\n";
    // A line of 41 dashes ends each record's block in the console.
    text += std::string(41, '-');
    ConsoleLine(text, false);
}

// ---- the calibration page ----------------------------------------------------

namespace {
// The edits a measurement fills, by the number of the pressure channel (1..4)
// or the temperature, and those cleared at a start.
QString PressureEdit(const char* kind, int n) { return QString("%1%2").arg(kind).arg(n); }
// These are cleared at a calibration start together with the per-channel pressure edits.
const char* const TemperatureEdits[] = {"TMidleCode", "DriftCodeT", "NoiseT", "MeasureCount", "DeltaTChanels"};
// The temperature and intercept coefficient edits, which CoefficientsConfirmed turns back to
// black.
const char* const LineEdits[] = {"KT_100", "BT_100", "KT_500", "BT_500"};
}  // namespace

template <class Point>
TPointCalibrationPage<Point>::TPointCalibrationPage(TAdcCalibration& calibration, std::vector<Point>& points,
                                                    TModbusExchange& exchange, TControlLookup lookup,
                                                    bool nameChanel, std::function<void(const std::string&)> console,
                                                    TCalibrationStart start)
    : Calibration(calibration), Points(points), Exchange(exchange), Lookup(std::move(lookup)), NameChanel(nameChanel),
      Console(std::move(console)), StartRead(start)
{
}

template <class Point>
template <class T>
T* TPointCalibrationPage<Point>::Control(const char* name) const
{
    // Null if the name is missing or the control is not of type T.
    return qobject_cast<T*>(Lookup(name));
}

void ShowCalibrationStart(QPushButton* button, bool running)
{
    if (!button) return;
    // The text and icon follow the running state: stop while running, start otherwise.
    button->setText(QString::fromUtf8(running ? calib_text::Stop : calib_text::Start));
    button->setIcon(button->style()->standardIcon(running ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
}

template <class Point>
void TPointCalibrationPage<Point>::Init()
{
    // Called after each start or stop so the button matches the calibration state.
    ShowCalibrationStart(Control<QPushButton>("StartCalibration"), Calibration.CalibrationRunning);
}

template <class Point>
void TPointCalibrationPage<Point>::CalibrationAction(const QString& sender)
{
    // The point type is taken to be all doubles, with pressures from P1 onwards followed by two
    // more; a point of six doubles gives four pressures.
    constexpr int pressures = int(sizeof(Point) / sizeof(double)) - 2;
    if (sender == "StartCalibration") {
        Start();
    } else if (sender == "AddCalibration") {
        Point p;
        for (int i = 0; i < pressures; ++i)
            (&p.P1)[i] = GetEditFloat(Control<QLineEdit>(qPrintable(PressureEdit("PCode", i + 1))));
        p.T = GetEditFloat(Control<QLineEdit>("TMidleCode"));
        p.R = GetComboFloat(Control<QComboBox>("CalibrationResistence"));
        Points.push_back(p);
        FillCalibrationTable();
    } else if (sender == "RemoveCalibration") {
        if (auto* g = dynamic_cast<TGoodTable*>(Lookup("CalibrationResultTable")))
            TAdcCalibration::Remove(Points, g->Row());
        FillCalibrationTable();
    } else if (sender == "ClearCalibration") {
        Points.clear();
        FillCalibrationTable();
    } else if (sender == "AproxCalibration") {
        // The button names match those created by CalibrationPointsGroup.
        Approximate();
    }
}

template <class Point>
void TPointCalibrationPage<Point>::Start()
{
    // Start() returns the new state, so the same button both starts and stops.
    const bool on = Calibration.Start();
    if (on) {
        // Only when starting is the flag register requested and the measurement edits cleared, so
        // old codes are not mistaken for new ones.
        Exchange.SendReadRequest(StartRead.Id, StartRead.FlagRegister, 1, true);
        for (int n = 1; n <= Calibration.Pressures; ++n)
            for (const char* kind : {"PCode", "DriftCodeP", "NoiseP"})
                if (auto* e = Control<QLineEdit>(qPrintable(PressureEdit(kind, n)))) e->clear();
        for (const char* name : TemperatureEdits)
            if (auto* e = Control<QLineEdit>(name)) e->clear();
    }
    // Init runs on both paths to update the button.
    Init();
}

template <class Point>
void TPointCalibrationPage<Point>::ShowMeasurement()
{
    auto* channels = dynamic_cast<TCustomBitEdit*>(Lookup("CalibrationChanel"));
    TCalibrationSample s;
    // Sample reads the input word at the flag register and the ticked channel bits (0 if the bit
    // edit is missing); false means no measurement to show yet.
    if (!Calibration.Sample(&Exchange.InputWord(StartRead.FlagRegister),
                            channels ? uint32_t(channels->BitFlags()) : 0u, s))
        return;
    // A mean code that may be typed over keeps the text being typed.
    auto show = [this](const QString& name, const TCalibrationField& f) {
        auto* e = qobject_cast<QLineEdit*>(Lookup(name));
        if (!e) return;
        // A read-only edit is always overwritten; an editable one only when it lacks focus.
        if (e->isReadOnly() || !HasFocus(e)) e->setText(QString::fromStdString(f.Text));
        // The colour is reset each time, so a field returns to black once its value is no longer
        // flagged red.
        SetTextColor(e, f.Red ? Qt::red : Qt::black);
    };
    show("MeasureCount", s.MeasureCount);
    show("DeltaTChanels", s.DeltaTChanels);
    show("TMidleCode", s.TMidleCode);
    show("DriftCodeT", s.DriftCodeT);
    show("NoiseT", s.NoiseT);
    // Only as many pressure rows as the model has are updated.
    for (int i = 0; i < Calibration.Pressures; ++i) {
        show(PressureEdit("PCode", i + 1), s.PCode[size_t(i)]);
        show(PressureEdit("DriftCodeP", i + 1), s.DriftCodeP[size_t(i)]);
        show(PressureEdit("NoiseP", i + 1), s.NoiseP[size_t(i)]);
    }
}

template <class Point>
void TPointCalibrationPage<Point>::FillCalibrationTable()
{
    FillCalibrationPoints(dynamic_cast<TGoodTable*>(Lookup("CalibrationResultTable")), Points);
}

template <class Point>
void TPointCalibrationPage<Point>::CoefficientsConfirmed()
{
    // Turns the red set by ShowFitResult back to black on every coefficient edit.
    for (const char* name : LineEdits) SetTextColor(Lookup(name), Qt::black);
    for (int n = 1; n <= Calibration.Pressures; ++n) SetTextColor(Lookup(PressureEdit("KP_", n)), Qt::black);
}

template <class Point>
void TPointCalibrationPage<Point>::Approximate()
{
    // The edit lookup lets the fit write its results into this page's edits; its text report then
    // goes to the console.
    const TCalibrationResult result = FitAndShow(Points, NameChanel, Calibration.Pressures, [this](const QString& name) {
        return qobject_cast<QLineEdit*>(Lookup(name));
    });
    Console(result.Report);
}

void ShowFitResult(const TCalibrationResult& result, int pressures, const TEditLookup& edit)
{
    auto put = [&edit](const QString& name, const std::optional<int32_t>& value, bool isSigned) {
        QLineEdit* e = edit(name);
        // Missing edits and empty results are skipped, so a failed coefficient keeps its old text
        // and colour.
        if (!e || !value) return;
        // Pressure slopes print unsigned and the temperature pairs signed; a value of −5 would
        // print as −5 in a temperature edit.
        e->setText(QString::fromStdString(isSigned ? Format("%d", *value) : Format("%u", unsigned(*value))));
        // Red marks a fitted value not yet confirmed by CoefficientsConfirmed.
        SetTextColor(e, Qt::red);
    };
    for (int i = 0; i < pressures; ++i) put(PressureEdit("KP_", i + 1), result.KP[size_t(i)], false);
    put("KT_100", result.KT[0], true);
    put("BT_100", result.BT[0], true);
    put("KT_500", result.KT[1], true);
    put("BT_500", result.BT[1], true);
}

// Explicit instantiation for both point types, since the member templates are defined only in this
// file.
template class TPointCalibrationPage<CalibrationDataType>;
template class TPointCalibrationPage<TTwoPressurePoint>;

// ---- page building -------------------------------------------------------------

const char* const ReadCaption = "Считать";
const char* const SetCaption = "Установить";

QStringList Headers(const char* pattern, int count)
{
    QStringList h;
    // Names are numbered from 1 to count, so a count of 0 gives an empty list.
    for (int i = 1; i <= count; ++i) h << TPageBuilder::NameOf(pattern, i);
    return h;
}

QLineEdit* NamedEdit(const QString& name, bool readOnly)
{
    // The widget is created without a parent; the layout it is added to takes it over.
    auto* e = new QLineEdit;
    // The object name is what the Grid and Lookup calls in this file search by.
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

QComboBox* NamedCombo(const QString& name)
{
    auto* c = new QComboBox;
    c->setObjectName(name);
    return c;
}

TGoodTable* NamedGrid(const char* name)
{
    auto* g = new TGoodTable;
    g->setObjectName(name);
    return g;
}

void ArchiveStartGroup(TPageBuilder& b)
{
    b.Group("Архив");
    b.DateTimeRow("Время начала работы", "InitDatePicker", "InitTimePicker", "dd.MM.yyyy");
    b.Progress("Очистка", "ClaerArchiveProgressBar");
    // Until the instrument's clearing flag, once read, names it.
    b.Button("Очистка", "ClearArchiveButton");
    b.Button("Считать", "GetMainAdjustButton");
}

TGoodTable* CalibrationPointsGroup(TPageBuilder& b, int minWidth)
{
    b.Group("Точки калибровки");
    b.Buttons({{"Старт", "StartCalibration"},
               {"Добавить", "AddCalibration"},
               {"Удалить", "RemoveCalibration"},
               {"Очистить", "ClearCalibration"},
               {"Аппроксимация", "AproxCalibration"}});
    // The table's name matches the one CalibrationAction and FillCalibrationTable look up.
    TGoodTable* table = b.Add("", NamedGrid("CalibrationResultTable"), "CalibrationResultTable");
    table->setMinimumSize(minWidth, 160);
    return table;
}

void SetButtons(TPageBuilder& b, const char* setName, const char* getName)
{
    std::vector<std::pair<QString, const char*>> buttons;
    // A null name leaves its button out; when both are given, the set button comes before the read
    // button.
    if (setName) buttons.push_back({SetCaption, setName});
    if (getName) buttons.push_back({ReadCaption, getName});
    b.Buttons(buttons);
}

TBitEditComboBox* Mask(TPageBuilder& b, const QString& label, const char* name, int bits)
{
    TBitEditComboBox* m = b.Bits(label, name);
    // A mask wider than 16 bits is laid out in 16 columns.
    if (bits > 16) m->SetColumnCount(16);
    return m;
}

void EventMasks(TPageBuilder& b, const char* prefix, int systemErrorBits, const char* flagsCaption,
                const TEventMaskBits& bits)
{
    const QString p = QString::fromUtf8(prefix);
    // Each mask name is the prefix plus a fixed suffix, so prefix Out gives OutSysNotStaffMask.
    Mask(b, bits.SystemCaption, qPrintable(p + "SysNotStaffMask"), systemErrorBits);
    Mask(b, flagsCaption, qPrintable(p + "SystemFlagsMask"), bits.Flags);
    Mask(b, "Канальные НС", qPrintable(p + "NotStaffChanelMask"), bits.Chanel);
    Mask(b, bits.ContureCaption, qPrintable(p + "NotStaffContureMask"), bits.Conture);
}

void OutputControls(TPageBuilder& b, int outputs, int systemErrorBits, const char* systemCaption)
{
    // The count chooses singular or plural group captions and one mode combo per output, DOUT1 to
    // DOUTn.
    const bool one = outputs == 1;
    b.Group(one ? "Регистр управления дискретным выходом" : "Регистр управления дискретными выходами");
    Mask(b, "", "OutputRegister", outputs);
    b.Button(SetCaption, "SetOutputRegs");
    // One output's mode fits below its register; several take a column of their own.
    if (one)
        b.GroupBelow("Режим выхода");
    else
        b.Group("Режимы выходов");
    Mask(b, "Инверсия выходов", "OutputPolarity", outputs);
    for (int n = 1; n <= outputs; ++n)
        b.Combo(QString("Режим выхода DOUT%1").arg(n), qPrintable(QString("ModeDOUT%1").arg(n)));
    b.Group("Маски выхода");
    // Only the system caption is given here; the other mask fields keep their default values.
    EventMasks(b, "Out", systemErrorBits, "Маска фл.внеш.соб.", {.SystemCaption = systemCaption});
}

void OutputConditions(TPageBuilder& b, int count)
{
    b.NewRow();
    b.Group(count == 1 ? "Условие выхода" : "Условия выхода");
    b.Columns({"Условие", "Параметр 1 (П1)", "Параметр 2 (П2)", "Коэффициент (К)"});
    // Each condition n gets four controls on one row, named with n, such as ComboCondition1 and
    // Koef1Condition1.
    for (int n = 1; n <= count; ++n)
        b.Row(QString("Условие %1").arg(n),
              {NamedCombo(QString("ComboCondition%1").arg(n)), NamedCombo(QString("Param1Condition%1").arg(n)),
               NamedCombo(QString("Param2Condition%1").arg(n)), NamedEdit(QString("Koef1Condition%1").arg(n))});
}

void ReadFooter(TPageBuilder& b, const char* getName)
{
    b.NewRow();
    b.Group("");
    b.Button(ReadCaption, getName);
    // Finish is called last, after the read button is placed.
    b.Finish();
}

namespace {

// The transfer pages: what is read, its progress, and the grids.
QWidget* TransferBar(QWidget* parent, const char* button, const char* progress)
{
    auto* bar = new QWidget(parent);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    auto* b = new QPushButton(ReadCaption, bar);
    b->setObjectName(button);
    auto* p = new QProgressBar(bar);
    p->setObjectName(progress);
    // Starts at 0 of 100; ShowProgress later replaces the range with the real total.
    p->setRange(0, 100);
    p->setValue(0);
    h->addWidget(b);
    // The stretch factor lets the progress bar take the width the button leaves.
    h->addWidget(p, 1);
    return bar;
}

QVBoxLayout* TransferPanel(QWidget* page, const char* name)
{
    auto* panel = new QWidget(page);
    panel->setObjectName(name);
    (new QVBoxLayout(page))->addWidget(panel);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(4, 4, 4, 4);
    return v;
}

}  // namespace

void BuildArchivePage(QWidget* page, bool kindsTicked)
{
    QVBoxLayout* v = TransferPanel(page, "ArchivePanel");
    // The layout's parent widget is the panel it was installed on, which becomes the parent of the
    // controls below.
    QWidget* panel = v->parentWidget();
    v->addWidget(TransferBar(panel, "GetArchive", "ArchiveProgressBar"));
    auto* choice = new QWidget(panel);
    auto* h = new QHBoxLayout(choice);
    h->setContentsMargins(0, 0, 0, 0);
    auto* all = new QRadioButton("Полный", choice);
    all->setObjectName("AllArchiveRead");
    // Full read starts selected, so both date pickers start disabled until PeriodArchiveReadClick
    // enables them.
    all->setChecked(true);
    auto* period = new QRadioButton("За период", choice);
    period->setObjectName("PeriodArchiveRead");
    auto* begin = new QDateEdit(QDate::currentDate(), choice);
    begin->setObjectName("ArchiveTimeBegin");
    auto* end = new QDateEdit(QDate::currentDate(), choice);
    end->setObjectName("ArchiveTimeEnd");
    for (QDateEdit* d : {begin, end}) {
        d->setDisplayFormat("dd/MM/yyyy");
        d->setEnabled(false);
    }
    h->addWidget(all);
    h->addWidget(period);
    h->addWidget(begin);
    h->addWidget(end);
    // The box names are those ArchiveWanted looks up; kindsTicked decides their initial state.
    for (auto [name, caption] : {std::pair{"HourCheckBox", "Часовой"}, std::pair{"DayCheckBox", "Суточный"},
                                 std::pair{"MonthCheckBox", "Месячный"}}) {
        auto* c = new QCheckBox(caption, choice);
        c->setObjectName(name);
        c->setChecked(kindsTicked);
        h->addWidget(c);
    }
    h->addStretch(1);
    v->addWidget(choice);
    auto* tabs = new QTabWidget(panel);
    tabs->setObjectName("ArchivePageControl");
    // Grid names match those used by TArchivePages, so the fill and selection code finds them
    // here.
    tabs->addTab(NamedGrid("HourArchive"), "Часовой");
    tabs->addTab(NamedGrid("DayArchive"), "Суточный");
    tabs->addTab(NamedGrid("DayTotalArchive"), "Итоговый суточный");
    tabs->addTab(NamedGrid("MonthArchive"), "Месячный");
    tabs->addTab(NamedGrid("MonthTotalArchive"), "Итоговый месячный");
    tabs->setCurrentIndex(0);
    v->addWidget(tabs, 1);
}

void BuildJournalPage(QWidget* page, const char* panel, const char* button, const char* progress, const char* table)
{
    QVBoxLayout* v = TransferPanel(page, panel);
    // The journal-style pages take every name from the caller, so one builder serves several
    // pages.
    v->addWidget(TransferBar(v->parentWidget(), button, progress));
    v->addWidget(NamedGrid(table), 1);
}

void BuildCalibrationPage(QWidget* page, bool editableCodes, int pressures)
{
    TPageBuilder b(page);
    b.Group("Калибровка АЦП");
    // One temperature channel per pressure channel in every model.
    Mask(b, "Каналы  калибровки t", "CalibrationChanel", pressures);
    b.Combo("Сопротивление", "CalibrationResistence", true, 100);
    b.Group("Измерение");
    b.Columns({"Средний код", "Уход при измерении", "Шум"});
    // Only the mean code edit of each row follows editableCodes; ShowMeasurement keeps what is
    // typed there while it has focus.
    for (int n = 1; n <= pressures; ++n)
        b.EditRow(QString("P%1").arg(n),
                  QStringList{QString("PCode%1").arg(n), QString("DriftCodeP%1").arg(n), QString("NoiseP%1").arg(n)},
                  true)[0]
            ->setReadOnly(!editableCodes);
    b.EditRow("t", QStringList{"TMidleCode", "DriftCodeT", "NoiseT"}, true)[0]->setReadOnly(!editableCodes);
    b.GroupBelow("");
    b.Edit("Циклы измерений АЦП", "MeasureCount", 100, true);
    b.Edit("Разброс между каналами T", "DeltaTChanels", 100, true);
    b.Group("Коэффициенты");
    // The AT captions sit on edits named KT, the names that ShowFitResult and
    // CoefficientsConfirmed use.
    b.Edit("AT_100", "KT_100", 110);
    b.Edit("BT_100", "BT_100", 110);
    b.Edit("AT_500", "KT_500", 110);
    b.Edit("BT_500", "BT_500", 110);
    // One slope edit KP_n per pressure channel, as ShowFitResult fills them.
    for (int n = 1; n <= pressures; ++n) b.Edit(QString("AP_%1").arg(n), qPrintable(QString("KP_%1").arg(n)), 110);
    SetButtons(b, "SetCalibrationButton", "GetCalibrationButton");
    b.NewRow();
    // The table is given a minimum width of 380 and a height of 160.
    CalibrationPointsGroup(b, 380);
    b.Finish();
}

}  // namespace devcommon::klr
