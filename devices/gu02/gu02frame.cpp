/*
 * Builds the VI-02 unit page, with ten pages under a navigation tree. It turns register replies
 * into control values, control values into holding register writes, and ring records into grids.
 * The constructor builds the pages first, then registers controls, sets up tables, names the mask
 * bits and binds the buttons, and only then starts polling. ShowReply reads the register image by
 * request id through Reg, Reg32 and RegFloat, and TakeWrite maps a button name to checked writes
 * through THoldingWriter. Archive records flow through ClearRecords, TakeRecord and FillRecords,
 * where archive 0 is the day ring, 1 the hour ring and any other number the journal.
 */
#include "devices/gu02/gu02frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "widgets/biteditlistbox.h"
#include "widgets/goodtable.h"
#include "services/sectionchoice.h"
#include "services/services.h"
#include "util/klrutil.h"
#include "util/sysutil.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/recorddate.h"
#include "devices/kit/exchange/registerrows.h"
#include "platform/exception.h"

namespace GU02_namespace {

using namespace devcommon;

namespace {

// What the exchange of the unit states in tables.
const TSmallUnitProfile& UnitProfile()
{
    // Each read entry holds a page, a request id, the first register and a word count, and each
    // window covers every register ShowReply uses for that id. For example, idCurrent reads
    // 30009..30025 (volume through the SE mask), and idDozatorFast reads 40080..40084 (the state
    // and the work volume float). Page -1 entries are sent only when the code asks for them.
    static const TSmallUnitProfile p{
        {"GU02", "VI-02.%u.%u версия %u.%u", 1, true, -1},
        InputShape,
        HoldingShape,
        // Page reads in the order they go out, then the windows only the code asks for.
        {
            {0, idCurrent, 30009, 17},        {3, idMainAdjust, 40001, 18},    {3, idStartTime, 30002, 7},
            {4, idImpulse, 40019, 10},        {5, idPressure, 40029, 4},       {6, idInOut, 40033, 6},
            {7, idSetup, 40053, 27},          {8, idCalibration, 40041, 1},    {8, idService, 30035, 8},
            {9, idDozator, 40080, 18},        {-1, idArchivePointers, 30026, 6}, {-1, idJournalPointers, 30032, 3},
            {-1, idDozatorFast, 40080, 5},    {-1, idReadAllInput, 30001, 42}, {-1, idReadAllHolding, 40001, 97},
        },
        // The dozer commands (27) have no line.
        {
            {14, "Заводской номер установлен", true},
            {15, "Имя объекта установлено", false},
            {16, "Время и дата установлены", false},
            {17, "Величина корректировки времени установлена", false},
            {18, "Флаг сброса архива изменен", false},
            {19, "Параметры импульсного входа установлены", false},
            {20, "Параметры давления установлены", false},
            {21, "Параметры входов, выходов и НС установлены", false},
            {22, "Коэффициент калибровки АЦП установлен", false},
            {23, "Счетчик сброшен", false},
            {24, "Настройки порта установлены", false},
            {25, "Настройки модема установлены", false},
            {26, "Постоянная фильтра расхода установлена", false},
            {27, nullptr, false},
            {28, "Параметры дозатора установлены", false},
        },
        {0, 3, 8, 9},  // live pages
        {},  // no secret registers
    };
    return p;
}

// Each entry holds a button, a command, the first register and a word count. SetNameObjectButton
// writes 8 words for 16 characters, and ModemSetupButton writes 40056..40078, covering the text,
// ring count and both capture times. The three dozer buttons share command 27 and register 40080,
// and TakeWrite picks the value each one writes.
const std::vector<TWriteButton> kWrites = {
    {"SetSerialNumButton", 14, 40001, 2},         {"SetNameObjectButton", 15, 40011, 8},
    {"SetDataTimeButton", 16, 40003, 6},          {"SetCurrentDataTimeButton", 16, 40003, 6},
    {"TimeCorrectionButton", 17, 40009, 1},       {"ClearArchiveButton", 18, 40010, 1},
    {"SetImpulseAdjustButton", 19, 40019, 10},    {"SetPressureAdjustButton", 20, 40029, 4},
    {"SetInputOutputAdjustButton", 21, 40033, 6}, {"CalibrationButton", 22, 40041, 1},
    {"ImpulseCounterButton", 23, 40042, 1},       {"UartButton", 24, 40053, 3},
    {"ModemSetupButton", 25, 40056, 23},          {"ExpenseFilterButton", 26, 40079, 1},
    {"DozatorStart", 27, 40080, 1},               {"DozatorStop", 27, 40080, 1},
    {"DozatorReset", 27, 40080, 1},               {"SetDozatorAdjustButton", 28, 40083, 15},
};

const std::vector<const char*> kReadButtons = {
    "GetMainParamButton", "GetMainAdjustButton",        "GetImpulseAdjustButton", "GetPressureAdjustButton",
    "GetInputOutputAdjustButton", "GetSetupButton",     "BitBtn7",                "GetDozatorAdjustButton"};

// Each node holds a depth, a caption and the index into kPages it opens, so "Архивы" and "Архив
// показаний" both open page 1.
const std::vector<TTreeNode> kTree = {
    {0, "Текушие параметры", 0}, {0, "Архивы", 1},          {1, "Архив показаний", 1}, {1, "Журнал оператора", 2},
    {0, "Настройки", 3},         {1, "Основные настройки", 3}, {1, "Импульсный вход", 4}, {1, "Давление", 5},
    {1, "Входы, выход, НС", 6},  {0, "Установки", 7},       {0, "Сервис", 8},          {0, "Дозатор", 9},
};

const std::vector<TPageInfo> kPages = {
    {"CurrentParam", "Текущие параметры", "gu_02_current_param"},
    {"Archive", "Архив", "gu_02_archive"},
    {"Journal", "Журнал оператора", "gu_02_journal"},
    {"MainAdjust", "Основные настройки", "gu_02_main_adjust"},
    {"TabSheet5", "Импульсный вход", "gu_02_impulse_adjust"},
    {"PressureAdjust", "Давление", "gu_02_pressure_adjust"},
    {"InputOutputAdjust", "Входы и выходы", "gu_02_in_out_ns_adjust"},
    {"SetupPage", "Установки", "gu_02_setup"},
    {"ServicePage", "Сервис", "gu_02_service"},
    {"DozatorPage", "Дозатор", "gu_02_dozator"},
};

// Start of work and the unit's clock: year, month, day, hour, minute, second.
constexpr TClockRegs kStartRegs{30002, 30003, 30004, 30005, 30006, 30007};
// kClockRegs is also the six-word window, 40003 and on, that SetDataTimeButton and
// SetCurrentDataTimeButton write.
constexpr TClockRegs kClockRegs{40003, 40004, 40005, 40006, 40007, 40008};

// These are preset pulse weights for an editable combo, so any value in the 0.000001..1000 range
// checked in TakeWrite can be typed as well.
const QStringList kWeights = {"0.000001", "0.000005", "0.00001", "0.00005", "0.0001", "0.0005", "0.001",
                              "0.005",    "0.01",     "0.05",    "0.1",     "0.5",    "1",      "5",
                              "10",       "50",       "100",     "500",     "1000"};
const QString kRead = "Считать";
const QString kSet = "Установить";

// Names and Items copy a name table into the list types that bit edits and combos take.
template <size_t N>
std::vector<std::string> Names(const char* const (&names)[N])
{
    return std::vector<std::string>(std::begin(names), std::end(names));
}
template <size_t N>
QStringList Items(const char* const (&names)[N])
{
    QStringList l;
    for (const char* n : names) l << QString::fromUtf8(n);
    return l;
}

// The rings: day then hour archive, then the journal. A page of hour records
// says so by any byte 2 but 0.
const TRingProfile& RingProfile()
{
    // The day ring's pointer is read at 30026 and the hour ring's at 30029, both inside the
    // six-word pointer window. The journal pointer at 30032 falls in its three-word window. Record
    // sizes are taken from the structs, 16 and 22 bytes.
    static const TRingProfile p{
        {
            {kindDay, kindDay, 30026, "DayCheckBox", 5, 1, 2, idSearchDayBegin, idSearchDayEnd,
             TPeriodEnd::NextCalendarDay},
            {kindHour, -1, 30029, "HourCheckBox", 6, 3, 4, idSearchHourBegin, idSearchHourEnd,
             TPeriodEnd::NextCalendarDay},
        },
        sizeof(ArchiveStruct),
        kindJournal,
        30032,
        sizeof(JournalStruct),
        7,
        {-1, idArchivePointers, 30026, 6},
        {-1, idJournalPointers, 30032, 3},
        idArchivePage,
        idJournalPage - 1,
        idJournalPage,
        9999,
        idSearchDayBegin,
        16,
    };
    return p;
}

}  // namespace

// The order matters. The controls exist only after BuildPages, and InitArchiveTable and the grid
// handlers use DayArchive, HourArchive and JournalListView, which BuildPages sets.
TGU02_Frame::TGU02_Frame(QWidget* owner) : TRingUnitFrame(owner, UnitProfile(), RingProfile())
{
    setObjectName("GU02_Frame");
    setProperty("HelpKeyword", "gu_02_main");

    BuildPages(BuildPageTree(kTree, kPages));
    RegisterControls();
    InitArchiveTable();
    // The current NS bits and both masks share NotStaffNames, so they label the same bit the same
    // way.
    if (auto* b = Control<TCustomBitEdit>("SysErrorCurrent")) b->SetItems(Names(SysErrorNames));
    for (const char* name : {"NotStaffCurrent", "OutputMask", "NotStaffMask"})
        if (auto* b = Control<TCustomBitEdit>(name)) b->SetItems(Names(NotStaffNames));
    FitComboLists();
    BindPageButtons(kReadButtons, kWrites);
    // Each edit of the coefficient recomputes the measured current shown next to it.
    if (auto* e = Control<QLineEdit>("CalibrationKoef"))
        connect(e, &QLineEdit::textChanged, this, Guard([this] { CalibrationKoefChange(); }));
    // Moving an up-down gives focus to its associated control.
    for (TUpDown* u : findChildren<TUpDown*>())
        u->OnChanging = [](TUpDown* sender) { sender->Associate()->setFocus(); };
    for (const char* name : {"GetArchive", "GetJournal"})
        if (auto* b = Control<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { MultiRequest(b); }));
    // Selecting a row in either grid syncs the other grid, and Return or Enter prints the row in
    // the console.
    for (TGoodTable* g : {DayArchive, HourArchive}) {
        g->SetOnSelChange([this](TGoodTable* sender) { GuardedCall([this, sender] { ArchiveSelChange(sender); }); });
        g->SetOnKeyDown([this](TGoodTable* sender, int& key, Qt::KeyboardModifiers) {
            const int k = key;
            GuardedCall([this, sender, k] { ArchiveKeyDown(sender, k); });
        });
    }

    // A 150 ms timer drives fast dozer reads, separate from the 2000 passed to StartPoll. It
    // starts and stops only from the dozer buttons and from dozer replies.
    StartPoll(2000);
    DozatorTimer = new QTimer(this);
    DozatorTimer->setObjectName("DozatorTimer");
    DozatorTimer->setInterval(150);
    connect(DozatorTimer, &QTimer::timeout, this, Guard([this] { DozatorTimerTimer(); }));

    // 271 shows the same sections, bits 0 to 3 and bit 8, that the export handles.
    if (SectionChoice()) SectionChoice()->SetVisibleMask(271);
}

TGU02_Frame::~TGU02_Frame() = default;

// page[i] follows kPages order: 0 current values, 1 archive, 2 journal, 3 main settings, up to 9
// dozer.
void TGU02_Frame::BuildPages(const std::vector<QWidget*>& page)
{
    // A null set name gives a bar with only the read button.
    auto buttons = [](TPageBuilder& b, const char* get, const char* set) {
        if (set)
            ButtonBar(b, {{kRead, get}, {kSet, set}});
        else
            ButtonBar(b, {{kRead, get}});
    };
    auto bitList = [](TPageBuilder& b, const char* name) {
        auto* list = b.Add("", new TBitEditListBox, name);
        list->SetFirstBitSym('1');
        return list;
    };
    {
        TPageBuilder b(page[0]);
        b.Group("Текущие параметры");
        b.Edit("V (Объем м3)", "TotalVolume", 0, true);
        b.Edit("g (Текущий расход м3/ч)", "CurrentExpense", 0, true);
        b.Edit("P (Давление кгс/cм2)", "CurrentPressure", 0, true);
        b.Edit("Tвкл  (Время наличия питания)", "TotalWorkTime", 0, true);
        b.Edit("Тнс (Время нештатной ситуации)", "TotalNotStuffTime", 0, true);
        b.Group("Нештатные ситуации");
        bitList(b, "NotStaffCurrent")->SetReadOnly(true);
        b.Group("Системные ошибки");
        bitList(b, "SysErrorCurrent")->SetReadOnly(true);
        buttons(b, "GetMainParamButton", nullptr);
    }
    {
        // The day grid sits above the hour grid in a vertical splitter. Stretch factor 1 on child
        // 1 gives spare height to the hour grid.
        QVBoxLayout* av = BuildArchiveHead(page[1], {{"Часовой", "HourCheckBox"}, {"Суточный", "DayCheckBox"}});
        auto* split = new QSplitter(Qt::Vertical, av->parentWidget());
        split->setObjectName("Splitter2");
        av->addWidget(split, 1);
        DayArchive = new TGoodTable(split);
        DayArchive->setObjectName("DayArchive");
        HourArchive = new TGoodTable(split);
        HourArchive->setObjectName("HourArchive");
        for (TGoodTable* g : {DayArchive, HourArchive}) g->SetReadOnly(true);
        split->setStretchFactor(1, 1);
        // The bar is found by name inside the archive head, and the pointer is null when
        // BuildArchiveHead made none.
        ArchiveProgressBar = page[1]->findChild<QProgressBar*>("ArchiveProgressBar");
    }
    JournalListView = BuildJournalPage(page[2]);
    JournalProgressBar = page[2]->findChild<QProgressBar*>("JournalProgressBar");
    {
        TPageBuilder b(page[3]);
        b.Group("Идентификация");
        b.Edit("", "ObjectName");
        b.Button("Имя объекта", "SetNameObjectButton");
        b.Edit("", "SerialNumber");
        b.Button("Заводской номер", "SetSerialNumButton");
        b.Group("Очистка архива и текущих параметров");
        b.DateTimeRow("Время начала работы", "InitDatePicker", "InitTimePicker", "dd/MM/yyyy");
        // The bar shows the unit's 16-bit clearing progress as it is: a range
        // narrower than the register would drop the positions beyond it.
        b.Progress("", "ClaerArchiveProgressBar")->setRange(0, 0xFFFF);
        b.Button("Очистка", "ClearArchiveButton");
        b.Group("Время и дата");
        b.Date("", "CurrentDatePicker", "dd/MM/yyyy");
        b.Time("", "CurrentTimePicker", "HH:mm:ss");
        b.Button("Время и дата", "SetDataTimeButton");
        // The -30..30 range is the same one TakeWrite enforces for TimeCorrectionButton.
        b.UpDownEdit("сек/сутки", "TimeCorrection", "UpDownTimeCorrection", -30, 30)->SetPosition(0);
        b.Button("Корректировка", "TimeCorrectionButton");
        b.Button("Текущее время", "SetCurrentDataTimeButton");
        buttons(b, "GetMainAdjustButton", nullptr);
    }
    {
        TPageBuilder b(page[4]);
        b.Group("Импульсный вход");
        auto* weight = new QComboBox;
        weight->setEditable(true);
        weight->addItems(kWeights);
        // No preset is selected, so the combo stays empty until a reply writes the weight into it.
        weight->setCurrentIndex(-1);
        UnitRow(b, "Вес импульса", weight, "ImpulseWeight", "м3/имп");
        UnitEdit(b, "g_min", "Gmin", "м3/ч");
        UnitEdit(b, "g_нп", "Gkr1", "м3/ч");
        UnitEdit(b, "g_вп", "Gkr2", "м3/ч");
        UnitEdit(b, "Ду прибора", "Du", "мм");
        b.Check("Тест линии", "TestLine");
        buttons(b, "GetImpulseAdjustButton", "SetImpulseAdjustButton");
    }
    {
        TPageBuilder b(page[5]);
        b.Group("Давление");
        UnitEdit(b, "P_нп", "Pkr1", "кгс/см2");
        UnitEdit(b, "P_вп", "Pkr2", "кгс/см2");
        b.Combo("Pmax датчика", "TypePressureSensorCombo", Items(PressureRangeNames));
        b.Combo("Ток датчика", "CurrentPressureSensorCombo", Items(SensorCurrentNames));
        buttons(b, "GetPressureAdjustButton", "SetPressureAdjustButton");
    }
    {
        TPageBuilder b(page[6]);
        b.Group("Выход");
        bitList(b, "OutputMask");
        b.Check("Инверсия выхода", "InvertOutput");
        b.Group("Входы");
        b.Check("Инверсия входа 1", "InvertInput1");
        b.Check("Инверсия входа 2", "InvertInput2");
        b.Group("Маска нештатной ситуации");
        bitList(b, "NotStaffMask");
        b.Group("Режим дозатора");
        b.Check("Включить режим дозатора", "DozatorEnable");
        buttons(b, "GetInputOutputAdjustButton", "SetInputOutputAdjustButton");
    }
    {
        TPageBuilder b(page[7]);
        b.Group("Порт");
        // The 1..255 range matches the address check for UartButton.
        b.UpDownEdit("Сетевой  адрес", "NetAddress", "UpDownNetAddress", 1, 255)->SetPosition(1);
        b.UpDownEdit("Задержка таймаута, мс", "PacketDelay", "UpDownPacketDelay", 0, 255)->SetPosition(0);
        b.Combo("Текущий режим", "InterfaseMode", {"RS-232", "RS-232 + RS485", "RS-232 (модем)"});
        b.Button(kSet, "UartButton");
        b.Group("Модем");
        b.Edit("Строка инициализации", "ModemInitString");
        b.UpDownEdit("Число звонков", "RingCount", "UpDownRingCount", 0, 255)->SetPosition(0);
        b.Time("Время захвата", "StartLineCapture", "HH:mm");
        b.Time("Время освобождения", "StopLineCapture", "HH:mm");
        b.Button(kSet, "ModemSetupButton");
        b.Group("Фильтр расхода");
        // The 1..16 range matches the filter check for ExpenseFilterButton.
        b.UpDownEdit("", "ExpenseFilter", "UpDownExpenseFilter", 1, 16)->SetPosition(1);
        b.Button("Глубина фильтра", "ExpenseFilterButton");
        buttons(b, "GetSetupButton", nullptr);
    }
    {
        TPageBuilder b(page[8]);
        b.Group("Импульсный вход");
        b.Edit("Частота, Гц", "FreqImpulse", 0, true);
        b.Edit("", "ImpulseCounter", 0, true);
        b.Button("Счетчик импульсов", "ImpulseCounterButton");
        b.Group("АЦП");
        b.Edit("Код АЦП", "AdcCode", 0, true);
        // The coefficient starts at 1200 and may not go below 1, and TakeWrite still refuses 0
        // from typed text.
        b.UpDownEdit("", "CalibrationKoef", "UpDown7", 1, 32767)->SetPosition(1200);
        b.Edit("Измеренный ток, мА", "MeasureCurrent", 0, true);
        b.Button("Калибровка", "CalibrationButton");
        b.Group("Версия ПО");
        b.Edit("", "VersionFirmware", 0, true);
        b.Group("Счетчики системных ошибок");
        b.Edit("Системный сброс (WATCHDOG)", "SystemReset", 0, true);
        b.Edit("Восстановление EEPROM", "RestoreEEPROM", 0, true);
        b.Edit("Сбой EEPROM", "FailEEPROM", 0, true);
        buttons(b, "BitBtn7", nullptr);
    }
    {
        TPageBuilder b(page[9]);
        b.Group("Дозатор");
        b.Edit("Рабочий объем  (л)", "DozatorWorkVolume", 0, true);
        b.Buttons({{"Старт", "DozatorStart"}, {"Пауза", "DozatorStop"}, {"Сброс", "DozatorReset"}});
        b.Check("Быстрый опрос", "FastDozatorRequest");
        b.Group("Параметры дозатора");
        b.Combo("Сигнал на входе CТАРТ", "DozatorStartSignal", {"Импульсный", "Потенциальный"});
        b.Combo("Режим останова счета", "DozatorStopMode",
                {"Ручной", "Объем 1", "Объем 2", "Объем 3", "Объем 4", "Объем 5"});
        b.Combo("Режим выхода", "DozatorOutMode", {"Сигнал СТОП", "Режим СЧЕТ"});
        b.Edit("Длительность сигнала СТОП (мс)", "StopOutputSignal");
        b.Check("Автосброс дозатора", "DozatorAutoReset");
        b.Group("Заданные объемы");
        // The edits are named DozatorVolume1 to DozatorVolume5, which map to the floats at 40083,
        // 40085 and on to 40091.
        for (int i = 1; i <= 5; ++i)
            b.Edit(QString("Объем %1 (л)").arg(i), QString("DozatorVolume%1").arg(i).toUtf8().constData());
        buttons(b, "GetDozatorAdjustButton", "SetDozatorAdjustButton");
    }
}

// The proposed name is "ГУ_02_" followed by the serial number control's text.
std::string TGU02_Frame::GetDefaultFileName()
{
    return FileNameOf("ГУ_02_", "SerialNumber");
}

// ---- navigation and polling -------------------------------------------------------------

void TGU02_Frame::DozatorTimerTimer()
{
    // The fast read is sent only while the channel is open, auto request is on and page 9 is
    // shown. It fetches the dozer state and work volume, 40080..40084.
    if (IsChanelOpen() && IsAutoRequest() && CurrentPage == 9) SendReadRequest(idDozatorFast, 40080, 5, true);
}

void TGU02_Frame::CalibrationKoefChange()
{
    // Both inputs are taken as 16 bits. With a code of 600 and a coefficient of 1200, the current
    // is 600 * 20 / 1200 = 10 mA. A coefficient of 0 shows 0 instead of dividing.
    const double code = GetEditUInt(Control<QLineEdit>("AdcCode")) & 0xFFFF;
    const double koef = GetEditUInt(Control<QLineEdit>("CalibrationKoef")) & 0xFFFF;
    SetControlText(Control<QLineEdit>("MeasureCurrent"), koef == 0 ? 0.0 : code * 20 / koef, "%g");
}

// ---- requests ----------------------------------------------------------------------------

void TGU02_Frame::ReadAll()
{
    // The two whole images are read, and their replies fan out to the per-page cases in ShowReply.
    SendReadRequest(idReadAllHolding, 40001, 97, false);
    SendReadRequest(idReadAllInput, 30001, 42, false);
}

// ---- answers -----------------------------------------------------------------------------

void TGU02_Frame::Position(const char* upDown, int value)
{
    if (auto* u = Control<TUpDown>(upDown)) u->SetPosition(value);
}

void TGU02_Frame::ShowClock()
{
    auto* timePicker = Control<QTimeEdit>("CurrentTimePicker");
    auto* datePicker = Control<QDateEdit>("CurrentDatePicker");
    // A picker the user is editing is skipped, so a poll does not overwrite the value being typed.
    if (HasFocus(timePicker) || HasFocus(datePicker)) return;
    ShowClockPickers(datePicker, timePicker, kClockRegs);
}

void TGU02_Frame::ShowLineCapture()
{
    auto* start = Control<QTimeEdit>("StartLineCapture");
    auto* stop = Control<QTimeEdit>("StopLineCapture");
    if (HasFocus(start) || HasFocus(stop)) return;
    try {
        for (auto [picker, reg] : {std::pair{start, uint16_t(40077)}, std::pair{stop, uint16_t(40078)}}) {
            // The register holds minutes since midnight: 605 gives 10:05. If EncodeTime throws
            // EConvertError, the pickers not yet set keep their old times.
            const TDateTime t = EncodeTime(Reg(reg) / 60, Reg(reg) % 60, 0, 0);
            if (picker) picker->setTime(DateTimeToQDateTime(t).time());
        }
    } catch (const EConvertError&) {
    }
}

// Each case reads only registers inside the window requested for its id. The idReadAll cases reuse
// the part cases on the full image.
void TGU02_Frame::ShowReply(TRequestId id)
{
    auto edit = [this](const char* name) { return Control<QLineEdit>(name); };
    auto combo = [this](const char* name, uint16_t reg) { SetComboIndex(Control<QComboBox>(name), Reg(reg)); };
    auto check = [this](const char* name, uint16_t reg) {
        if (auto* c = Control<QCheckBox>(name)) c->setChecked(Reg(reg) != 0);
    };
    auto bits = [this](const char* name, uint16_t reg) {
        if (auto* b = Control<TCustomBitEdit>(name)) b->SetBitFlags(Reg(reg));
    };
    auto unsignedText = [&](const char* name, uint32_t v) { SetControlText(edit(name), v, "%u"); };
    switch (id) {
    case idArchivePointers: ArchivePointers(); break;
    case idJournalPointers: JournalPointers(); break;
    case idCurrent:
        // Total volume is the integer dword at 30009 plus the float at 30011. For 1234 and 0.567,
        // "%012.3f" prints "00001234.567".
        SetControlText(edit("TotalVolume"), double(Reg32(30009)) + double(RegFloat(30011)), "%012.3f");
        SetControlText(edit("CurrentExpense"), double(RegFloat(30017)), "%05.3f");
        // Pressure comes in tenths: 57 shows as 5.7.
        SetControlText(edit("CurrentPressure"), Reg(30023) * 0.1, "%.1f");
        SetMinutesText(edit("TotalWorkTime"), Reg32(30019));
        SetMinutesText(edit("TotalNotStuffTime"), Reg32(30021));
        bits("NotStaffCurrent", 30024);
        bits("SysErrorCurrent", 30025);
        break;
    case idMainAdjust: {
        SetControlText(edit("SerialNumber"), Reg32(40001), "%08lu");
        // Resetting the save name makes the next save propose a name from the serial number just
        // shown.
        ResetSaveFileName();
        ShowClock();
        // Only the low byte is used, read as signed: 0xFE gives -2.
        Position("UpDownTimeCorrection", int8_t(Reg(40009) & 0xFF));
        SetEditChars(edit("ObjectName"), &Reg(40011), 16);
        // The flag mirrors register 40010. It sets the button caption and decides whether
        // ClearArchiveButton writes 1 or 0.
        ClearArchiveFlag = Reg(40010) != 0;
        if (auto* b = Control<QPushButton>("ClearArchiveButton"))
            b->setText(ClearArchiveFlag ? "Отменить" : "Очистить");
        break;
    }
    case idStartTime:
        ShowClockPickers(Control<QDateEdit>("InitDatePicker"), Control<QTimeEdit>("InitTimePicker"), kStartRegs);
        // The value of 30008 goes to the bar as is, within the 0..0xFFFF range set when the page
        // was built.
        if (auto* p = Control<QProgressBar>("ClaerArchiveProgressBar")) p->setValue(Reg(30008));
        break;
    case idImpulse:
        SetControlText(Control<QComboBox>("ImpulseWeight"), double(RegFloat(40019)), "%g");
        SetControlText(edit("Gmin"), double(RegFloat(40021)), "%g");
        SetControlText(edit("Gkr1"), double(RegFloat(40023)), "%g");
        SetControlText(edit("Gkr2"), double(RegFloat(40025)), "%g");
        unsignedText("Du", Reg(40027));
        check("TestLine", 40028);
        break;
    case idPressure:
        combo("TypePressureSensorCombo", 40029);
        combo("CurrentPressureSensorCombo", 40030);
        SetControlText(edit("Pkr1"), Reg(40031) * 0.1, "%.1f");
        SetControlText(edit("Pkr2"), Reg(40032) * 0.1, "%.1f");
        break;
    case idInOut:
        check("InvertInput1", 40033);
        check("InvertInput2", 40034);
        check("InvertOutput", 40035);
        bits("OutputMask", 40036);
        bits("NotStaffMask", 40037);
        check("DozatorEnable", 40038);
        break;
    case idSetup:
        Position("UpDownNetAddress", Reg(40053));
        combo("InterfaseMode", 40054);
        Position("UpDownPacketDelay", Reg(40055));
        SetEditChars(edit("ModemInitString"), &Reg(40056), 40);
        Position("UpDownRingCount", Reg(40076));
        ShowLineCapture();
        Position("UpDownExpenseFilter", Reg(40079));
        break;
    case idService:
        SetControlText(edit("FreqImpulse"), double(RegFloat(30039)), "%g");
        unsignedText("ImpulseCounter", Reg32(30041));
        unsignedText("AdcCode", Reg(30038));
        // AdcCode has just changed, so the measured current is recomputed from it.
        CalibrationKoefChange();
        unsignedText("SystemReset", Reg(30035));
        unsignedText("RestoreEEPROM", Reg(30036));
        unsignedText("FailEEPROM", Reg(30037));
        break;
    case idCalibration: unsignedText("CalibrationKoef", Reg(40041)); break;
    case idDozator:
        combo("DozatorStartSignal", 40094);
        combo("DozatorStopMode", 40093);
        unsignedText("StopOutputSignal", Reg(40096));
        combo("DozatorOutMode", 40095);
        check("DozatorAutoReset", 40097);
        // Each volume is a float two registers after the previous one, from 40083 through 40091.
        for (int i = 0; i < 5; ++i)
            SetControlText(Control<QLineEdit>(QString("DozatorVolume%1").arg(i + 1)),
                           double(RegFloat(uint16_t(40083 + 2 * i))), "%g");
        // The dozer state and work volume are in the same window, so the fast case runs too.
        ShowReply(idDozatorFast);
        break;
    case idDozatorFast: {
        SetControlText(edit("DozatorWorkVolume"), double(RegFloat(40081)), "%.3f");
        const auto* fast = Control<QCheckBox>("FastDozatorRequest");
        // A state of 0 stops fast reads. A nonzero state starts them only when fast polling is
        // checked and the timer is idle.
        if (Reg(40080) == 0)
            DozatorTimer->stop();
        else if (fast && fast->isChecked() && !DozatorTimer->isActive())
            DozatorTimer->start();
        break;
    }
    case idReadAllInput:
        for (TRequestId part : {idCurrent, idStartTime, idService}) ShowReply(part);
        break;
    case idReadAllHolding:
        for (TRequestId part : {idMainAdjust, idImpulse, idPressure, idInOut, idSetup, idCalibration, idDozator})
            ShowReply(part);
        break;
    default: break;
    }
}

void TGU02_Frame::InitArchiveTable()
{
    // The hour grid's first column also carries the hour, so it gets a wider column and a
    // date/time caption.
    for (TGoodTable* g : {DayArchive, HourArchive}) SetColumns(g, ArchiveColumnTitles, ArchiveColumnWidths, 7);
    HourArchive->SetCaptions(0, "Дата/Время");
    HourArchive->SetWidths(0, 120);
    SetColumns(JournalListView, JournalColumnTitles, JournalColumnWidths, 4);
}

// ---- writes ------------------------------------------------------------------------------

bool TGU02_Frame::TakeWrite(const QString& name, THoldingWriter& w)
{
    auto real = [this](const char* edit) { return GetEditFloat(Control<QLineEdit>(edit)); };
    const auto* fast = Control<QCheckBox>("FastDozatorRequest");
    if (name == "SetSerialNumButton") {
        // The serial number must fit 8 decimal digits, 0..99999999, to be written as a dword at
        // 40001.
        if (const int64_t serial = w.UInt("SerialNumber"); serial < 0 || serial > 99999999) Refuse("Некоректный заводской номер. Введите 8-ми значное число");
        w.EditU32(40001, "SerialNumber");
    } else if (name == "SetNameObjectButton") {
        w.Text(40011, "ObjectName", 16, "Длинна имени превышает 16 символов");
    } else if (name == "SetDataTimeButton") {
        const auto [date, time] = PickedClock("CurrentDatePicker", "CurrentTimePicker");
        // The six clock words are taken from the date and time pickers. SetCurrentDataTimeButton
        // uses the PC clock instead.
        TakeClock(kClockRegs, date, time);
    } else if (name == "SetCurrentDataTimeButton") {
        const QDateTime now = Now();
        TakeClock(kClockRegs, now.date(), now.time());
    } else if (name == "TimeCorrectionButton") {
        const int64_t v = TypedInt("TimeCorrection");
        if (!InRange<int64_t>(v, -30, 30)) Refuse("Величина корректировке должна быть в диапазоне -30...30");
        // The correction is written as a signed 16-bit word, which the reply reads back from its
        // low byte.
        w.I16(40009, v);
    } else if (name == "ClearArchiveButton") {
        // The value written is the inverse of the last read flag: 1 asks for a clear, and 0
        // cancels a pending one.
        w.U16(40010, int64_t(ClearArchiveFlag ? 0 : 1));
    } else if (name == "SetImpulseAdjustButton") {
        const double weight = GetComboFloat(Control<QComboBox>("ImpulseWeight"));
        if (!InRange<double>(weight, 0.000001, 1000))
            Refuse("Цена импульса должна быть в диапазоне 0,000001...1000 м3/имп");
        if (!InRange<double>(real("Gmin"), 0.001, 9999999))
            Refuse("Минимальный расход должен быть в диапазоне 0,001...9999999,0 м3/ч");
        if (!InRange<double>(real("Gkr1"), 0, 9999999))
            Refuse("g_нп должен быть в диапазоне 0,0...9999999,0 м3/ч");
        if (!InRange<double>(real("Gkr2"), 0, 9999999))
            Refuse("g_вп должен должен быть в диапазоне 0,0...9999999,0 м3/ч");
        w.Float(40019, weight);
        w.EditFloat(40021, "Gmin");
        w.EditFloat(40023, "Gkr1");
        w.EditFloat(40025, "Gkr2");
        // The refusal names the field as it always has, caption and unit.
        w.U16(40027, w.UInt("Du"), "Ду прибора, мм");
        w.U16(40028, w.Check("TestLine"));
    } else if (name == "SetPressureAdjustButton") {
        const double p1 = real("Pkr1"), p2 = real("Pkr2");
        if (!InRange<double>(p1, 0, 25.5)) Refuse("P_нп должен быть в пределах 0...25.5");
        if (!InRange<double>(p2, 0, 25.5)) Refuse("P_вп должен должен быть в пределах 0...25.5");
        w.U16(40029, w.Index("TypePressureSensorCombo"));
        w.U16(40030, w.Index("CurrentPressureSensorCombo"));
        // Thresholds go out in tenths: 2.5 becomes 25. The 0..25.5 check keeps the result within
        // 255, the byte the journal decodes.
        w.Scaled(40031, "Pkr1", 10, fwU16);
        w.Scaled(40032, "Pkr2", 10, fwU16);
    } else if (name == "SetInputOutputAdjustButton") {
        w.U16(40033, w.Check("InvertInput1"));
        w.U16(40034, w.Check("InvertInput2"));
        w.U16(40035, w.Check("InvertOutput"));
        w.U16(40036, w.Bits("OutputMask"));
        w.U16(40037, w.Bits("NotStaffMask"));
        w.U16(40038, w.Check("DozatorEnable"));
    } else if (name == "CalibrationButton") {
        if (w.UInt("CalibrationKoef") == 0) Refuse("Калибровочный коэффициент не должен быть равен 0");
        w.EditU16(40041, "CalibrationKoef");
    } else if (name == "ImpulseCounterButton") {
        w.U16(40042, 1);
    } else if (name == "UartButton") {
        if (!InRange<uint64_t>(w.UInt("NetAddress"), 1, 255)) Refuse("Сетевой адрес должен быть в диапазоне 1...255");
        w.EditU16(40053, "NetAddress");
        w.U16(40054, w.Index("InterfaseMode"));
        w.EditU16(40055, "PacketDelay");
    } else if (name == "ModemSetupButton") {
        w.Text(40056, "ModemInitString", 40, "Строка инициализации модема не должна превышать 40 символов");
        w.EditU16(40076, "RingCount");
        // The capture times are written as minutes since midnight, the form ShowLineCapture reads
        // back.
        w.U16(40077, w.Minutes("StartLineCapture"));
        w.U16(40078, w.Minutes("StopLineCapture"));
    } else if (name == "ExpenseFilterButton") {
        if (!InRange<uint64_t>(w.UInt("ExpenseFilter"), 1, 16))
            Refuse("Постоянная фильтра должна быть в диапазоне 1...16");
        w.EditU16(40079, "ExpenseFilter");
    } else if (name == "DozatorStart") {
        // Start writes 1 and turns on fast polling if it is checked. Stop writes 0, and reset
        // writes 0xFFFF; both stop the timer.
        if (fast && fast->isChecked()) DozatorTimer->start();
        w.U16(40080, 1);
    } else if (name == "DozatorStop") {
        DozatorTimer->stop();
        w.U16(40080, 0);
    } else if (name == "DozatorReset") {
        DozatorTimer->stop();
        w.U16(40080, 0xFFFF);
    } else if (name == "SetDozatorAdjustButton") {
        // The settings occupy 40093..40097, and the volumes follow as five floats from 40083, all
        // inside the window bound to SetDozatorAdjustButton.
        w.U16(40094, w.Index("DozatorStartSignal"));
        w.U16(40093, w.Index("DozatorStopMode"));
        w.EditU16(40096, "StopOutputSignal");
        w.U16(40095, w.Index("DozatorOutMode"));
        w.U16(40097, w.Check("DozatorAutoReset"));
        for (int i = 0; i < 5; ++i) w.EditFloat(uint16_t(40083 + 2 * i), QString("DozatorVolume%1").arg(i + 1));
    }
    // The result is true for every name, including names that add no writes.
    return true;
}

// ---- grids and records ----------------------------------------------------------------

void TGU02_Frame::FillArchiveTable(TGoodTable* grid, const std::vector<ArchiveStruct>& records, int kind)
{
    // The row count is set first, so each record i fills row i with the seven decoded texts in
    // column order.
    grid->SetRowCount(int(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        ArchiveDecodeStruct d;
        d.Decode(records[i], kind);
        const std::string* texts[7] = {&d.DateText, &d.VText,  &d.PText, &d.TonText,
                                       &d.TnsText,  &d.NSText, &d.SEText};
        for (int c = 0; c < 7; ++c) grid->SetCells(int(i), c, *texts[c]);
    }
}

void TGU02_Frame::FillDayArchiveTable() { FillArchiveTable(DayArchive, DayRecords, kindDay); }
void TGU02_Frame::FillHourArchiveTable() { FillArchiveTable(HourArchive, HourRecords, kindHour); }

void TGU02_Frame::FillJournalTable()
{
    JournalListView->SetRowCount(int(JournalRecords.size()));
    for (size_t i = 0; i < JournalRecords.size(); ++i) {
        JournalDecodeStruct d;
        d.Decode(JournalRecords[i]);
        const std::string* texts[4] = {&d.DateTimeText, &d.ParamText, &d.OldText, &d.NewText};
        for (int c = 0; c < 4; ++c) JournalListView->SetCells(int(i), c, *texts[c]);
    }
}

bool TGU02_Frame::FindArchiveRecordByDate(const std::vector<ArchiveStruct>& records, const ArchiveStruct& record,
                                          int& index) const
{
    return FindRecordByDate(records, record, index);
}

void TGU02_Frame::ArchiveSelChange(QObject* sender)
{
    // The numbers passed are ring indices, 0 for day and 1 for hour, paired with each grid.
    if (sender == DayArchive) SyncArchiveGrids(0, DayArchive, 1, HourArchive);
    else if (sender == HourArchive) SyncArchiveGrids(1, HourArchive, 0, DayArchive);
}

void TGU02_Frame::ArchiveKeyDown(TGoodTable* sender, int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) ArchiveInfo(sender);
}

void TGU02_Frame::ArchiveInfo(TGoodTable* sender)
{
    const bool hour = sender == HourArchive;
    // Only the two archive grids produce a block. Any other sender is ignored.
    if (!hour && sender != DayArchive) return;
    const std::vector<ArchiveStruct>& records = hour ? HourRecords : DayRecords;
    const int r = sender->Row();
    // A row of -1 (no selection) or a row past the records does nothing.
    if (r < 0 || size_t(r) >= records.size()) return;
    ConsoleLine(FormatArchiveText(hour ? kindHour : kindDay, records[size_t(r)]), false);
}

// Archive numbers follow one rule across ClearRecords, TakeRecord, FillRecords, RecordCount and
// RecordBytes: 0 is day, 1 is hour and any other number is the journal.
void TGU02_Frame::ClearRecords(int archive)
{
    if (archive == 0) DayRecords.clear();
    else if (archive == 1) HourRecords.clear();
    else JournalRecords.clear();
}

void TGU02_Frame::TakeRecord(int archive, const uint8_t* bytes)
{
    if (archive == 0 || archive == 1) {
        ArchiveStruct r;
        // bytes must hold a whole record, 16 bytes for an archive record and 22 for a journal
        // record. The copy avoids reading through a misaligned struct pointer.
        std::memcpy(&r, bytes, sizeof r);
        (archive == 0 ? DayRecords : HourRecords).push_back(r);
    } else {
        JournalStruct r;
        std::memcpy(&r, bytes, sizeof r);
        JournalRecords.push_back(r);
    }
}

void TGU02_Frame::FillRecords(int archive)
{
    if (archive == 0) FillDayArchiveTable();
    else if (archive == 1) FillHourArchiveTable();
    else FillJournalTable();
}

size_t TGU02_Frame::RecordCount(int archive) const
{
    return archive == 0 ? DayRecords.size() : archive == 1 ? HourRecords.size() : JournalRecords.size();
}

const uint8_t* TGU02_Frame::RecordBytes(int archive, size_t i) const
{
    // The pointer is to the record's first byte and stays valid until that vector changes. i is
    // not checked, so it must be below RecordCount(archive).
    return archive == 0 ? &DayRecords[i].Year : archive == 1 ? &HourRecords[i].Year : &JournalRecords[i].Year;
}

}  // namespace GU02_namespace
