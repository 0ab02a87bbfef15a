/*
 * Implements the screen frame shared by a family of Modbus meters: combo-box item lists, signal
 * wiring, table setup, and display and write helpers over the register image. The frame owns the
 * archive pages, the calibration page and the scheme helper, all built on the base frame's
 * exchange and control lookup. ShowReply handles each answered request id and WriteConfirmed each
 * acknowledged write. Display helpers read the image through Reg and Reg32 and skip a picker while
 * it has focus. Write helpers fill the image first and send afterwards.
 */
#include "devices/common/klrframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <cstdio>

#include "app/controls/goodtable.h"
#include "app/services/services.h"
#include "app/util/sysutil.h"
#include "platform/uithread.h"

namespace devcommon::klr {

namespace frame_text {
const char* const BadTime = "Некоректное время";
const char* const ClearArchive = "Очистить";
const char* const CancelClear = "Отменить";
}  // namespace frame_text

namespace {

// Request ids the whole family gives the same windows.
enum : TRequestId {
    idCurrentParams = 4,
    idCalibrationStart = 21,
    idCalibrationPoll = 22,
    idInternalTemperature = 23,
    idCalibrationCoefficients = 24,
};
constexpr uint16_t kInternalTemperatureRegister = 30213;

}  // namespace

// Converts minutes since midnight to a time. 90 gives 01:30, while 1440 or more asks for hour 24
// or above, an invalid time, and returns false.
bool MinutesTime(uint16_t minutes, QTime& t)
{
    t = QTime(minutes / 60, minutes % 60);
    return t.isValid();
}

// Pairs control names with their item lists. dout feeds the three output lists, and the error
// lists repeat per channel: V_Error1..5, t_Error1..4 and P_Error1..4.
std::vector<TListItems> FamilyLists(const QStringList& dout)
{
    const QStringList chanV = {"Канал V1", "Канал V2", "Канал V3", "Канал V4", "Канал V5"};
    const QStringList vError = {"Нет ошибок", "К/з линии", "Обрыв линии (Нет питания ПР)",
                                "Сигнал \"Контроль питания ПР\"", "Аппаратная ошибка"};
    // The empty fourth entry keeps the hardware error at index 4, as in the other error lists.
    const QStringList tError = {"Нет ошибок", "Меньше НП", "Больше ВП", "", "Аппаратная ошибка"};
    const QStringList pError = {"Нет ошибок", "Меньше НП", "Больше ВП", "Обр. полярность", "Аппаратная ошибка"};
    std::vector<TListItems> lists = {
        {"DiscretteOutput", dout},
        {"OutputPolarity", dout},
        {"OutputRegister", dout},
        {"LineTestBits", chanV},
        {"PowerControlBits", chanV},
        {"InputPolarity", {"DIN1", "DIN2", "DIN3", "DIN4", "DIN5", "DIN6"}},
        {"CalibrationChanel", {"Канал t1", "Канал t2", "Канал t3", "Канал t4"}},
        {"CalibrationResistence", {"100.0", "130.0", "160.0", "500.0", "600.0", "750.0"}},
    };
    for (int n = 1; n <= 5; ++n) lists.push_back({QString("V_Error%1").arg(n), vError});
    for (int n = 1; n <= 4; ++n) {
        lists.push_back({QString("t_Error%1").arg(n), tError});
        lists.push_back({QString("P_Error%1").arg(n), pError});
    }
    return lists;
}

// The base frame is built first, so ModbusExchange() and Lookup() are ready for the archive and
// calibration pages. Calibration messages are routed to the console.
TFamilyFrame::TFamilyFrame(QWidget* owner, TExchangeParts parts, const TFamilyTables& tables, TFamilyHooks hooks,
                           TAdcCalibration& calibration, std::vector<CalibrationDataType>& points)
    : TModbusFrame(owner, std::move(parts.Exchange), tables.Frame),
      Decoders(std::move(hooks)),
      ArchivePages(ModbusExchange(), parts.Records, Decoders, Lookup()),
      CalibrationPage(calibration, points, ModbusExchange(), Lookup(), tables.NameChanelInFit,
                      [](const std::string& text) { ConsoleMessage(text); }),
      Scheme(Lookup(), Registers(), tables.Scheme, tables.Vocabulary),
      Family(tables)
{
    ArchiveView = &ArchivePages;
}

void TFamilyFrame::BindHandlers()
{
    // The scheme and operator choices react to the engineer only, never to
    // values the program shows or loads.
    for (const char* name : {"ShemeConture_1", "ShemeConture_2"})
        if (auto* c = Control<QComboBox>(name))
            connect(c, &QComboBox::activated, this, [this, c] { platform::Guarded([this, c] { ShemeConture_Change(c); }); });
    if (auto* v5 = Control<QCheckBox>("ChanelEnableV5"))
        connect(v5, &QCheckBox::toggled, this, [this, v5] { platform::Guarded([this, v5] { ShemeConture_Change(v5); }); });
    if (auto* p = Control<QCheckBox>("ExtendedPrecision"))
        connect(p, &QCheckBox::toggled, this, [this] { platform::Guarded([this] { ExtendedPrecisionClick(); }); });
    for (const char* name : {"HourArchive", "DayArchive", "MonthArchive"})
        if (auto* g = dynamic_cast<TGoodTable*>(ControlWidget(name)))
            g->SetOnKeyPress([this](TGoodTable* sender, QChar& key) { HourArchiveKeyPress(sender, key); });
    // Each archive button passes itself, so MultiRequest can tell from its object name which
    // archive to fetch.
    for (const char* name : {"GetArchive", "GetNotStaffArchive", "GetJournal"})
        if (auto* b = Control<QPushButton>(name)) OnClick(name, [this, b] { MultiRequest(b); });
    OnClick("AllArchiveRead", [this] { AllArchiveReadClick(); });
    OnClick("PeriodArchiveRead", [this] { PeriodArchiveReadClick(); });
    for (const char* name :
         {"StartCalibration", "AddCalibration", "RemoveCalibration", "ClearCalibration", "AproxCalibration"})
        if (auto* b = Control<QPushButton>(name)) OnClick(name, [this, b] { CalibrationAction(b); });
    // The resistance combo starts at its first listed value before the calibration page
    // initialises.
    if (auto* r = Control<QComboBox>("CalibrationResistence")) r->setEditText("100.0");
    CalibrationPage.Init();
}

void TFamilyFrame::InitTables()
{
    InitArchiveTable();
    // Grids that are missing are skipped. Every column gets its caption and width and becomes
    // read-only.
    auto setup = [](TGoodTable* grid, const std::vector<std::pair<const char*, int>>& columns) {
        if (!grid) return;
        grid->SetColCount(int(columns.size()));
        for (size_t c = 0; c < columns.size(); ++c) {
            grid->SetCaptions(int(c), columns[c].first);
            grid->SetWidths(int(c), columns[c].second);
            grid->SetColReadOnly(int(c), true);
        }
    };
    setup(dynamic_cast<TGoodTable*>(ControlWidget("CalibrationResultTable")),
          {{"P1", 60}, {"P2", 60}, {"P3", 60}, {"P4", 60}, {"t", 60}, {"R", 60}});
    setup(dynamic_cast<TGoodTable*>(ControlWidget("JournalTable")),
          {{"Дата/Время", 130}, {"Параметр", 235}, {"Старое значение", 120}, {"Новое значение", 120}});
    setup(dynamic_cast<TGoodTable*>(ControlWidget("NotStaffTable")),
          {{"Дата/Время", 135}, {"Флаг / НС", 310}, {"Снят / Установлен", 150}});
}

void TFamilyFrame::PollMore()
{
    // The poll goes out only while the calibration page is polling, and its answer returns through
    // ShowReply as idCalibrationPoll.
    if (CalibrationPage.Polling())
        ModbusExchange().SendReadRequest(idCalibrationPoll, CalibrationFlagRegister, CalibrationWindowWords, true);
}

void TFamilyFrame::MultiRequest(QObject* sender)
{
    using M = TModbusExchange;
    const QString name = sender ? sender->objectName() : QString();
    // A null sender means read everything. GetJournal and GetNotStaffArchive map to their own
    // kinds, and any other name, GetArchive included, maps to the archive.
    ModbusExchange().MultiRequest(!sender                        ? M::mrReadAll
                                  : name == "GetJournal"         ? M::mrJournal
                                  : name == "GetNotStaffArchive" ? M::mrNotStaff
                                                                 : M::mrArchive);
}

void TFamilyFrame::CalibrationAction(QObject* sender)
{
    // A null sender is ignored; otherwise the page picks the step by the button's object name.
    if (sender) CalibrationPage.CalibrationAction(sender->objectName());
}

void TFamilyFrame::HourArchiveKeyPress(TGoodTable* sender, QChar&)
{
    // Only the archive page (position 1 in every model of the family) answers keys.
    if (CurrentPage != 1) return;
    ArchivePages.HourArchiveKeyPress(sender);
}

bool TFamilyFrame::FindArchiveRecordByDate(int kind, const uint8_t* key, unsigned& index) const
{
    return ArchivePages.FindRecord(kind, key, index);
}

// ---- answers -----------------------------------------------------------------------

void TFamilyFrame::ShowReply(TRequestId id)
{
    switch (id) {
    case idCurrentParams:
        ShowCurrentParams();
        return;
    case idInternalTemperature: {
        // Scales the raw word linearly over 0..65535 and subtracts 273.15, so 0 gives -273.15 and
        // 65535 gives about 1171.29. The result is narrowed to float before printing with two
        // decimals.
        const long double t = (long double)Reg(kInternalTemperatureRegister) / 65535.0L * 1444.4444444444443L - 273.15L;
        char buf[64];
        std::snprintf(buf, sizeof buf, "Температура внутри прибора %.2f °С", double(float(t)));
        ConsoleMessage(buf);
        return;
    }
    // The answer to the start request shows nothing.
    case idCalibrationStart:
        return;
    case idCalibrationPoll:
        CalibrationPage.ShowMeasurement();
        return;
    default:
        break;
    }
    // Any other id is shown through its window. For the coefficient read, the calibration page is
    // also told the coefficients arrived.
    ShowWindow(id);
    if (id == idCalibrationCoefficients) CalibrationPage.CoefficientsConfirmed();
}

void TFamilyFrame::WriteConfirmed(TRequestId id)
{
    // Only the family's calibration write id is acted on here.
    if (id == Family.CalibrationWriteId) CalibrationPage.CoefficientsConfirmed();
}

bool TFamilyFrame::ShowIdentityAndClock()
{
    // The 32-bit serial is printed as eight zero-padded digits, so 1234 shows as 00001234.
    // ResetSaveFileName is called once the serial is shown.
    SetControlText(Control<QLineEdit>("SerialNumber"), Reg32(40001), "%08lu");
    ResetSaveFileName();
    // The password field gets the placeholder unless the engineer is typing in it. Bits 0 and 1 of
    // register 40027 drive the two protection boxes.
    if (auto* p = Control<QLineEdit>("Password"); p && !p->hasFocus()) p->setText(PasswordPlaceholder);
    if (auto* c = Control<QCheckBox>("EnablePassword")) c->setChecked(Reg(40027) & 0x01);
    if (auto* c = Control<QCheckBox>("ProtectSetup")) c->setChecked(Reg(40027) & 0x02);
    auto* timePicker = Control<QTimeEdit>("CurrentTimePicker");
    auto* datePicker = Control<QDateEdit>("CurrentDatePicker");
    // While either clock picker has focus, the clock is left alone and the call still succeeds.
    if (HasFocus(timePicker) || HasFocus(datePicker)) return true;
    // The time is checked before the date, so an invalid time returns false with the date picker
    // untouched.
    const QTime t(Reg(40006), Reg(40007), Reg(40008));
    if (!t.isValid()) {
        ConsoleMessage(frame_text::BadTime);
        return false;
    }
    if (timePicker) timePicker->setTime(t);
    // The year register counts years after 2000, so 24 shows as 2024.
    const QDate d(Reg(40003) + 2000, Reg(40004), Reg(40005));
    if (!d.isValid()) {
        ConsoleMessage(frame_text::BadTime);
        return false;
    }
    if (datePicker) datePicker->setDate(d);
    return true;
}

void TFamilyFrame::ShowArchiveReset()
{
    // The object name is taken as 16 characters starting at register 40011.
    SetEditChars(Control<QLineEdit>("ObjectName"), &Reg(40011), 16);
    // A nonzero 40010 marks a pending clear, and the button then offers to cancel it.
    ArchiveResetFlag = Reg(40010) != 0;
    if (auto* b = Control<QPushButton>("ClearArchiveButton"))
        b->setText(ArchiveResetFlag ? frame_text::CancelClear : frame_text::ClearArchive);
}

void TFamilyFrame::ShowArchiveStart()
{
    const QTime t(Reg(30005), Reg(30006), Reg(30007));
    // The start date is shown only when the start time is valid. The progress bar updates from
    // 30008 either way.
    if (t.isValid()) {
        if (auto* picker = Control<QTimeEdit>("InitTimePicker")) picker->setTime(t);
        const QDate d(Reg(30002) + 2000, Reg(30003), Reg(30004));
        if (d.isValid())
            if (auto* picker = Control<QDateEdit>("InitDatePicker")) picker->setDate(d);
    }
    if (auto* p = Control<QProgressBar>("ClaerArchiveProgressBar")) p->setValue(Reg(30008));
}

bool TFamilyFrame::ShowSeasonStarts(uint16_t reg)
{
    // Summer reads month and day from reg and reg+1, and winter from reg+2 and reg+3.
    for (auto [name, r] : {std::pair{"SummerPeriodStart", reg}, std::pair{"WinterPeriodStart", uint16_t(reg + 2)}}) {
        auto* picker = Control<QDateEdit>(name);
        if (HasFocus(picker)) continue;
        // The year is fixed at 2000, a leap year, so 29 February passes. A focused picker is
        // skipped, and an invalid summer date returns false before the winter date is read.
        const QDate d(2000, Reg(r), Reg(uint16_t(r + 1)));
        if (!d.isValid()) {
            ConsoleMessage(frame_text::BadTime);
            return false;
        }
        if (picker) picker->setDate(d);
    }
    return true;
}

void TFamilyFrame::ShowPackedCombos(uint16_t reg, const char* const (&combos)[3])
{
    // The bytes of the 32-bit value go to the three combos low byte first, so 0x00030201 selects
    // 1, 2 and 3. The top byte is unused.
    const uint32_t v = Reg32(reg);
    for (int k = 0; k < 3; ++k) SetComboIndex(Control<QComboBox>(combos[k]), int((v >> (8 * k)) & 0xFF));
}

// ---- writes --------------------------------------------------------------------------

void TFamilyFrame::WriteCurrentTime(TRequestId id)
{
    const QDateTime now = CurrentTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Registers 40003..40008 take the two-digit year, month, day, hour, minute and second; 2025 is
    // stored as 25.
    for (auto [reg, v] : {std::pair{40003, d.year() % 100}, std::pair{40004, d.month()}, std::pair{40005, d.day()},
                          std::pair{40006, t.hour()}, std::pair{40007, t.minute()}, std::pair{40008, t.second()}})
        Reg(uint16_t(reg)) = uint16_t(v);
    // The values are in the image before the write goes out under the caller's id.
    ModbusExchange().SendWrite(id);
}

void TFamilyFrame::SendWrite(const THoldingWriter& w, TRequestId id)
{
    // Finish runs on the writer first, and then the write goes out under id.
    w.Finish();
    ModbusExchange().SendWrite(id);
}

}  // namespace devcommon::klr
