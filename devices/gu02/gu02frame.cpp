#include "devices/gu02/gu02frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/controls/biteditlistbox.h"
#include "app/controls/goodtable.h"
#include "app/services/saveselect.h"
#include "app/services/services.h"
#include "app/util/klrutil.h"
#include "app/util/sysutil.h"
#include "channels/crc16.h"
#include "channels/modbus.h"
#include "devices/common/pagebuilder.h"
#include "devices/common/registerrows.h"
#include "platform/exception.h"
#include "platform/uithread.h"

namespace GU02_namespace {

using namespace devcommon;

namespace {

constexpr size_t kReadHead = 3;
constexpr size_t kBuilderRoom = 255;
constexpr int kPageRole = Qt::UserRole;

struct TWindow {
    TRequestId Id;
    uint16_t Register;
    uint16_t Count;
};
const TWindow kWindows[] = {
    {idArchivePointers, 30026, 6}, {idJournalPointers, 30032, 3}, {idCurrent, 30009, 17},
    {idMainAdjust, 40001, 18},     {idStartTime, 30002, 7},       {idImpulse, 40019, 10},
    {idPressure, 40029, 4},        {idInOut, 40033, 6},           {idSetup, 40053, 27},
    {idService, 30035, 8},         {idCalibration, 40041, 1},     {idDozator, 40080, 18},
    {idDozatorFast, 40080, 5},     {idReadAllInput, 30001, 42},   {idReadAllHolding, 40001, 97},
};
const TWindow* WindowOf(TRequestId id)
{
    for (const TWindow& w : kWindows)
        if (w.Id == id) return &w;
    return nullptr;
}

struct TPageRead {
    int Page;
    TRequestId Id;
};
const TPageRead kPageReads[] = {
    {0, idCurrent}, {3, idMainAdjust}, {3, idStartTime},   {4, idImpulse}, {5, idPressure},
    {6, idInOut},   {7, idSetup},      {8, idCalibration}, {8, idService}, {9, idDozator},
};

// Confirmations of the writes 14..28 (the dozer commands have none).
const char* const kConfirmations[] = {
    "Заводской номер установлен",
    "Имя объекта установлено",
    "Время и дата установлены",
    "Величина корректировки времени установлена",
    "Флаг сброса архива изменен",
    "Параметры импульсного входа установлены",
    "Параметры давления установлены",
    "Параметры входов, выходов и НС установлены",
    "Коэффициент калибровки АЦП установлен",
    "Счетчик сброшен",
    "Настройки порта установлены",
    "Настройки модема установлены",
    "Постоянная фильтра расхода установлена",
    "",
    "Параметры дозатора установлены",
};

struct TWrite {
    const char* Button;
    TRequestId Id;
    uint16_t Register;
    uint16_t Count;
};
const TWrite kWrites[] = {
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

const char* const kReadButtons[] = {"GetMainParamButton",         "GetMainAdjustButton",    "GetImpulseAdjustButton",
                                    "GetPressureAdjustButton",    "GetInputOutputAdjustButton", "GetSetupButton",
                                    "BitBtn7",                    "GetDozatorAdjustButton"};

struct TTreeNode {
    int Level;
    const char* Caption;
    int Page;
};
const TTreeNode kTree[] = {
    {0, "Текушие параметры", 0}, {0, "Архивы", 1},          {1, "Архив показаний", 1}, {1, "Журнал оператора", 2},
    {0, "Настройки", 3},         {1, "Основные настройки", 3}, {1, "Импульсный вход", 4}, {1, "Давление", 5},
    {1, "Входы, выход, НС", 6},  {0, "Установки", 7},       {0, "Сервис", 8},          {0, "Дозатор", 9},
};

struct TPageInfo {
    const char* Name;
    const char* Caption;
    const char* HelpKeyword;
};
const TPageInfo kPages[10] = {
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

const QStringList kWeights = {"0.000001", "0.000005", "0.00001", "0.00005", "0.0001", "0.0005", "0.001",
                              "0.005",    "0.01",     "0.05",    "0.1",     "0.5",    "1",      "5",
                              "10",       "50",       "100",     "500",     "1000"};
const QString kRead = "Считать";
const QString kSet = "Установить";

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

template <class Fn>
auto Guard(Fn fn)
{
    return [fn] { platform::Guarded(fn); };
}

}  // namespace

TGU02_Frame::TGU02_Frame(QWidget* owner) : TDeviceFrame(owner)
{
    setObjectName("GU02_Frame");
    setProperty("HelpKeyword", "gu_02_main");
    Now = [] { return QDateTime::currentDateTime(); };

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("Splitter1");
    layout->addWidget(splitter);
    SelectTree = new QTreeWidget(splitter);
    SelectTree->setObjectName("SelectTree");
    SelectTree->setHeaderHidden(true);
    SelectTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SelectTree->setMinimumWidth(120);
    Panel1 = new QWidget(splitter);
    Panel1->setObjectName("Panel1");
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // No tabs: the tree is the only way between the pages.
    PageControl1 = new QStackedWidget(Panel1);
    PageControl1->setObjectName("PageControl1");
    panelLayout->addWidget(PageControl1);
    splitter->addWidget(SelectTree);
    splitter->addWidget(Panel1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 800});

    BuildTree();
    BuildPages();
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !controls_.contains(w->objectName())) controls_.insert(w->objectName(), w);
    InitArchiveTable();
    if (auto* b = Control<TCustomBitEdit>("SysErrorCurrent")) b->SetItems(Names(SysErrorNames));
    for (const char* name : {"NotStaffCurrent", "OutputMask", "NotStaffMask"})
        if (auto* b = Control<TCustomBitEdit>(name)) b->SetItems(Names(NotStaffNames));
    for (QComboBox* c : findChildren<QComboBox*>()) c->setMaxVisibleItems(std::min(c->count(), 32));
    BindHandlers();

    PollTimer = new QTimer(this);
    PollTimer->setObjectName("PollTimer");
    PollTimer->setInterval(2000);
    connect(PollTimer, &QTimer::timeout, this, Guard([this] { PollTimerTimer(); }));
    PollTimer->start();
    DozatorTimer = new QTimer(this);
    DozatorTimer->setObjectName("DozatorTimer");
    DozatorTimer->setInterval(150);
    connect(DozatorTimer, &QTimer::timeout, this, Guard([this] { DozatorTimerTimer(); }));

    if (SaveSelectForm) SaveSelectForm->SetVisibleMask(271);
}

TGU02_Frame::~TGU02_Frame() = default;

void TGU02_Frame::BuildTree()
{
    std::vector<QTreeWidgetItem*> parents;
    for (const TTreeNode& n : kTree) {
        parents.resize(size_t(n.Level));
        auto* item = parents.empty() ? new QTreeWidgetItem(SelectTree) : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromUtf8(n.Caption));
        item->setData(0, kPageRole, n.Page);
        parents.push_back(item);
    }
    SelectTree->expandAll();
}

void TGU02_Frame::BuildPages()
{
    QWidget* page[10];
    for (int i = 0; i < 10; ++i) {
        page[i] = new QWidget(PageControl1);
        page[i]->setObjectName(kPages[i].Name);
        page[i]->setWindowTitle(QString::fromUtf8(kPages[i].Caption));
        page[i]->setProperty("HelpKeyword", kPages[i].HelpKeyword);
        PageControl1->addWidget(page[i]);
    }
    auto buttons = [](TPageBuilder& b, const char* get, const char* set) {
        b.NewRow();
        b.Group(QString());
        if (set)
            b.Buttons({{kRead, get}, {kSet, set}});
        else
            b.Button(kRead, get);
        b.Finish();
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
        auto* v = new QVBoxLayout(page[1]);
        v->setContentsMargins(0, 0, 0, 0);
        auto* archivePanel = new QWidget(page[1]);
        archivePanel->setObjectName("ArchivePanel");
        v->addWidget(archivePanel);
        auto* av = new QVBoxLayout(archivePanel);
        av->setContentsMargins(0, 0, 0, 0);
        auto* title = new QWidget(archivePanel);
        title->setObjectName("ArchiveTitlePanel");
        av->addWidget(title);
        TPageBuilder b(title);
        b.Group("Архив");
        b.Button(kRead, "GetArchive");
        b.Progress("", "ArchiveProgressBar");
        b.Group("Период");
        b.Add("", new QRadioButton("Полный"), "AllArchiveRead")->setChecked(true);
        b.Add("", new QRadioButton("За период"), "PeriodArchiveRead");
        b.Date("", "ArchiveTimeBegin", "dd/MM/yyyy")->setEnabled(false);
        b.Date("", "ArchiveTimeEnd", "dd/MM/yyyy")->setEnabled(false);
        b.Group("Тип архива");
        b.Check("Часовой", "HourCheckBox")->setChecked(true);
        b.Check("Суточный", "DayCheckBox")->setChecked(true);
        auto* split = new QSplitter(Qt::Vertical, archivePanel);
        split->setObjectName("Splitter2");
        av->addWidget(split, 1);
        DayArchive = new TGoodTable(split);
        DayArchive->setObjectName("DayArchive");
        HourArchive = new TGoodTable(split);
        HourArchive->setObjectName("HourArchive");
        for (TGoodTable* g : {DayArchive, HourArchive}) g->SetReadOnly(true);
        split->setStretchFactor(1, 1);
    }
    {
        auto* v = new QVBoxLayout(page[2]);
        v->setContentsMargins(0, 0, 0, 0);
        auto* journalPanel = new QWidget(page[2]);
        journalPanel->setObjectName("JournalPanel");
        v->addWidget(journalPanel);
        auto* jv = new QVBoxLayout(journalPanel);
        jv->setContentsMargins(0, 0, 0, 0);
        auto* title = new QWidget(journalPanel);
        jv->addWidget(title);
        TPageBuilder b(title);
        b.Group("Журнал оператора");
        b.Button(kRead, "GetJournal");
        b.Progress("", "JournalProgressBar");
        JournalListView = new TGoodTable(journalPanel);
        JournalListView->setObjectName("JournalListView");
        JournalListView->SetReadOnly(true);
        jv->addWidget(JournalListView, 1);
    }
    {
        TPageBuilder b(page[3]);
        b.Group("Идентификация");
        b.Edit("", "ObjectName");
        b.Button("Имя объекта", "SetNameObjectButton");
        b.Edit("", "SerialNumber");
        b.Button("Заводской номер", "SetSerialNumButton");
        b.Group("Очистка архива и текущих параметров");
        b.Note("Время начала работы");
        b.Date("", "InitDatePicker", "dd/MM/yyyy");
        b.Time("", "InitTimePicker", "HH:mm:ss");
        b.Progress("", "ClaerArchiveProgressBar");
        b.Button("Очистка", "ClearArchiveButton");
        b.Group("Время и дата");
        b.Date("", "CurrentDatePicker", "dd/MM/yyyy");
        b.Time("", "CurrentTimePicker", "HH:mm:ss");
        b.Button("Время и дата", "SetDataTimeButton");
        b.UpDownEdit("сек/сутки", "TimeCorrection", "UpDownTimeCorrection", -30, 30)->SetPosition(0);
        b.Button("Корректировка", "TimeCorrectionButton");
        b.Button("Текущее время", "SetCurrentDataTimeButton");
        buttons(b, "GetMainAdjustButton", nullptr);
    }
    {
        TPageBuilder b(page[4]);
        b.Group("Импульсный вход");
        b.Combo("Вес импульса, м3/имп", "ImpulseWeight", kWeights)->setEditable(true);
        b.Edit("g_min, м3/ч", "Gmin");
        b.Edit("g_нп, м3/ч", "Gkr1");
        b.Edit("g_вп, м3/ч", "Gkr2");
        b.Edit("Ду прибора, мм", "Du");
        b.Check("Тест линии", "TestLine");
        buttons(b, "GetImpulseAdjustButton", "SetImpulseAdjustButton");
    }
    {
        TPageBuilder b(page[5]);
        b.Group("Давление");
        b.Edit("P_нп, кгс/см2", "Pkr1");
        b.Edit("P_вп, кгс/см2", "Pkr2");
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
        for (int i = 1; i <= 5; ++i)
            b.Edit(QString("Объем %1 (л)").arg(i), QString("DozatorVolume%1").arg(i).toUtf8().constData());
        buttons(b, "GetDozatorAdjustButton", "SetDozatorAdjustButton");
    }
}

void TGU02_Frame::BindHandlers()
{
    connect(SelectTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { platform::Guarded([this, node] { SelectTreeChange(node); }); });
    for (const char* name : kReadButtons)
        if (auto* b = Control<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { GetParamsMessage(b); }));
    for (const TWrite& w : kWrites)
        if (auto* b = Control<QPushButton>(w.Button))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { SetParam(b); }));
    if (auto* r = Control<QRadioButton>("AllArchiveRead"))
        connect(r, &QRadioButton::clicked, this, Guard([this] { AllArchiveReadClick(); }));
    if (auto* r = Control<QRadioButton>("PeriodArchiveRead"))
        connect(r, &QRadioButton::clicked, this, Guard([this] { PeriodArchiveReadClick(); }));
    if (auto* e = Control<QLineEdit>("CalibrationKoef"))
        connect(e, &QLineEdit::textChanged, this, Guard([this] { CalibrationKoefChange(); }));
    for (TUpDown* u : findChildren<TUpDown*>())
        u->OnChanging = [](TUpDown* sender) { sender->Associate()->setFocus(); };
}

std::string TGU02_Frame::GetDefaultFileName()
{
    const QLineEdit* serial = Control<QLineEdit>("SerialNumber");
    return "ГУ_02_" + (serial ? serial->text().toStdString() : std::string());
}

uint16_t& TGU02_Frame::Reg(uint16_t reg)
{
    if (reg >= HoldingFirst) return HoldingImage.at(size_t(reg - HoldingFirst));
    return InputImage.at(size_t(reg - InputFirst));
}

uint32_t TGU02_Frame::Reg32(uint16_t reg)
{
    uint32_t v;
    std::memcpy(&v, &Reg(reg), sizeof v);
    return v;
}

float TGU02_Frame::RegFloat(uint16_t reg)
{
    float v;
    std::memcpy(&v, &Reg(reg), sizeof v);
    return v;
}

// ---- navigation and polling -------------------------------------------------------------

void TGU02_Frame::SelectTreeChange(QTreeWidgetItem* node)
{
    if (!node) return;
    CurrentPage = node->data(0, kPageRole).toInt();
    if (CurrentPage >= 0 && CurrentPage < PageControl1->count()) {
        PageControl1->setCurrentIndex(CurrentPage);
        setProperty("HelpKeyword", PageControl1->currentWidget()->property("HelpKeyword"));
    }
    if (IsAutoRequest()) RequestPage(CurrentPage, true);
}

void TGU02_Frame::GetParamsMessage(QObject*) { RequestPage(CurrentPage, false); }

void TGU02_Frame::PollTimerTimer()
{
    if (!IsChanelOpen()) {
        IdentState = 0;
        VersionText.clear();
        return;
    }
    if (IsAutoRequest() && (CurrentPage == 0 || CurrentPage == 3 || CurrentPage == 8 || CurrentPage == 9))
        RequestPage(CurrentPage, true);
}

void TGU02_Frame::DozatorTimerTimer()
{
    if (IsChanelOpen() && IsAutoRequest() && CurrentPage == 9) SendReadRequest(idDozatorFast, 40080, 5, true);
}

void TGU02_Frame::AllArchiveReadClick()
{
    for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"})
        if (QWidget* w = ControlWidget(name)) w->setEnabled(false);
}

void TGU02_Frame::PeriodArchiveReadClick()
{
    const QDate today = Now().date();
    for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"})
        if (auto* d = Control<QDateEdit>(name)) {
            d->setEnabled(true);
            d->setDate(today);
        }
}

void TGU02_Frame::CalibrationKoefChange()
{
    const double code = GetEditUInt(Control<QLineEdit>("AdcCode")) & 0xFFFF;
    const double koef = GetEditUInt(Control<QLineEdit>("CalibrationKoef")) & 0xFFFF;
    SetControlText(Control<QLineEdit>("MeasureCurrent"), koef == 0 ? 0.0 : code * 20 / koef, "%g");
}

// ---- requests ----------------------------------------------------------------------------

void TGU02_Frame::SendSlaveIdRequest(bool silent)
{
    size_t length = kBuilderRoom;
    if (BuildReportSlaveIdRequest(RequestBuffer, length, GetNetAddress()))
        SendPacket(RequestBuffer, uint16_t(length), idIdentification, silent);
}

void TGU02_Frame::SendReadRequest(TRequestId id, uint16_t reg, uint16_t count, bool silent)
{
    if (IdentState != 2) SendSlaveIdRequest(silent);
    size_t length = kBuilderRoom;
    if (BuildReadRegistersRequest(RequestBuffer, length, GetNetAddress(), reg, count))
        SendPacket(RequestBuffer, uint16_t(length), id, silent);
}

void TGU02_Frame::SendWriteRequest(TRequestId id, uint16_t reg, uint16_t count)
{
    if (IdentState != 2) {
        // The write is dropped: the engineer presses the button again once the unit is known.
        SendSlaveIdRequest(false);
        return;
    }
    if (!HoldingSpec.Holds(reg, count)) return;
    uint8_t wire[2 * HoldingWords];
    SliceToWire(HoldingImage.data(), HoldingSpec, reg - HoldingFirst, count, wire);
    size_t length = kBuilderRoom;
    if (BuildPresetMultipleRegistersRequest(RequestBuffer, length, GetNetAddress(), wire, reg, count))
        SendPacket(RequestBuffer, uint16_t(length), id, false);
}

void TGU02_Frame::RequestPage(int page, bool silent)
{
    for (const TPageRead& r : kPageReads) {
        if (r.Page != page) continue;
        const TWindow* w = WindowOf(r.Id);
        SendReadRequest(w->Id, w->Register, w->Count, silent);
    }
}

void TGU02_Frame::ReadAll()
{
    SendReadRequest(idReadAllHolding, 40001, 97, false);
    SendReadRequest(idReadAllInput, 30001, 42, false);
}

// ---- answers -----------------------------------------------------------------------------

void TGU02_Frame::OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id)
{
    if (length < 4) return;
    if (!IsCrc16Valid(data, length)) {
        if (TransferState != 0) OnLostPacket(id);
        ConsoleMessage("Ошибка CRC");
        return;
    }
    if (data[1] & MODBUS_EXCEPTION_FLAG) {
        ConsoleMessage(ModbusExceptionText(data[2]));
        TransferState = 0;
        return;
    }
    if (id == idIdentification) {
        if (length >= 7 && std::memcmp(data + 3, "GU02", 4) == 0 && length >= 11) {
            VersionMajor = data[9];
            VersionMinor = data[10];
            char text[64];
            std::snprintf(text, sizeof text, "VI-02.%u.%u версия %u.%u", data[7], data[8], data[9], data[10]);
            VersionText = text;
            if (auto* e = Control<QLineEdit>("VersionFirmware")) e->setText(QString::fromUtf8(text));
            if (length == 13 && data[9] < 2) {
                IdentState = 2;
                return;
            }
        }
        VersionText.clear();
        IdentState = 1;
        ConsoleMessage("Неизвестная версия прибора");
        return;
    }
    if (const TWindow* w = WindowOf(id)) {
        const bool input = w->Register < HoldingFirst;
        const TImageSpec& shape = input ? InputSpec : HoldingSpec;
        uint16_t* image = input ? InputImage.data() : HoldingImage.data();
        const size_t first = w->Register - shape.FirstRegister;
        const size_t carried = length >= kReadHead + MODBUS_CRC_LENGTH ? length - kReadHead - MODBUS_CRC_LENGTH : 0;
        const size_t bytes = std::min<size_t>({data[2], carried, 2u * w->Count});
        // An answer that stops inside a 32-bit value leaves that value as it was.
        const size_t words = WholeItemsCount(shape, first, bytes / 2);
        std::memcpy(image + first, data + kReadHead, 2 * words);
        if (words) ConvertWindow(image, shape, first, words);
        ShowReply(id);
        return;
    }
    if (id >= idWriteFirst && id <= idWriteLast) {
        const char* text = kConfirmations[id - idWriteFirst];
        if (*text) ConsoleMessage(text);
        if (id == idWriteFirst) ResetSaveFileName();
    }
}

void TGU02_Frame::Position(const char* upDown, int value)
{
    if (auto* u = Control<TUpDown>(upDown)) u->SetPosition(value);
}

void TGU02_Frame::ShowClock()
{
    auto* timePicker = Control<QTimeEdit>("CurrentTimePicker");
    auto* datePicker = Control<QDateEdit>("CurrentDatePicker");
    if (HasFocus(timePicker) || HasFocus(datePicker)) return;
    try {
        const TDateTime time = EncodeTime(Reg(40006), Reg(40007), Reg(40008), 0);
        if (timePicker) timePicker->setTime(DateTimeToQDateTime(time).time());
        const TDateTime date = EncodeDate(Reg(40003) + 2000, Reg(40004), Reg(40005));
        if (datePicker) datePicker->setDate(DateTimeToQDateTime(date).date());
    } catch (const EConvertError&) {
        // The pickers keep what was not yet set.
    }
}

void TGU02_Frame::ShowStartTime()
{
    try {
        const TDateTime time = EncodeTime(Reg(30005), Reg(30006), Reg(30007), 0);
        if (auto* t = Control<QTimeEdit>("InitTimePicker")) t->setTime(DateTimeToQDateTime(time).time());
        const TDateTime date = EncodeDate(Reg(30002) + 2000, Reg(30003), Reg(30004));
        if (auto* d = Control<QDateEdit>("InitDatePicker")) d->setDate(DateTimeToQDateTime(date).date());
    } catch (const EConvertError&) {
    }
}

void TGU02_Frame::ShowLineCapture()
{
    auto* start = Control<QTimeEdit>("StartLineCapture");
    auto* stop = Control<QTimeEdit>("StopLineCapture");
    if (HasFocus(start) || HasFocus(stop)) return;
    try {
        for (auto [picker, reg] : {std::pair{start, uint16_t(40077)}, std::pair{stop, uint16_t(40078)}}) {
            const TDateTime t = EncodeTime(Reg(reg) / 60, Reg(reg) % 60, 0, 0);
            if (picker) picker->setTime(DateTimeToQDateTime(t).time());
        }
    } catch (const EConvertError&) {
    }
}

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
    case idCurrent:
        SetControlText(edit("TotalVolume"), double(Reg32(30009)) + double(RegFloat(30011)), "%012.3f");
        SetControlText(edit("CurrentExpense"), double(RegFloat(30017)), "%05.3f");
        SetControlText(edit("CurrentPressure"), Reg(30023) * 0.1, "%.1f");
        SetMinutesText(edit("TotalWorkTime"), Reg32(30019));
        SetMinutesText(edit("TotalNotStuffTime"), Reg32(30021));
        bits("NotStaffCurrent", 30024);
        bits("SysErrorCurrent", 30025);
        break;
    case idMainAdjust: {
        SetControlText(edit("SerialNumber"), Reg32(40001), "%08lu");
        ResetSaveFileName();
        ShowClock();
        Position("UpDownTimeCorrection", int8_t(Reg(40009) & 0xFF));
        SetEditChars(edit("ObjectName"), &Reg(40011), 16);
        ClearArchiveFlag = Reg(40010) != 0;
        if (auto* b = Control<QPushButton>("ClearArchiveButton"))
            b->setText(ClearArchiveFlag ? "Отменить" : "Очистить");
        break;
    }
    case idStartTime:
        ShowStartTime();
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
        for (int i = 0; i < 5; ++i)
            SetControlText(Control<QLineEdit>(QString("DozatorVolume%1").arg(i + 1)),
                           double(RegFloat(uint16_t(40083 + 2 * i))), "%g");
        ShowReply(idDozatorFast);
        break;
    case idDozatorFast: {
        SetControlText(edit("DozatorWorkVolume"), double(RegFloat(40081)), "%.3f");
        const auto* fast = Control<QCheckBox>("FastDozatorRequest");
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
    for (TGoodTable* g : {DayArchive, HourArchive}) {
        g->SetColCount(7);
        for (int c = 0; c < 7; ++c) {
            g->SetCaptions(c, ArchiveColumnTitles[c]);
            g->SetWidths(c, ArchiveColumnWidths[c]);
            g->SetColReadOnly(c, true);
        }
    }
    JournalListView->SetColCount(4);
    for (int c = 0; c < 4; ++c) {
        JournalListView->SetCaptions(c, JournalColumnTitles[c]);
        JournalListView->SetWidths(c, JournalColumnWidths[c]);
        JournalListView->SetColReadOnly(c, true);
    }
}

// ---- writes ------------------------------------------------------------------------------

void TGU02_Frame::TakeClock(const QDate& date, const QTime& time)
{
    Reg(40003) = uint16_t(date.year() % 100);
    Reg(40004) = uint16_t(date.month());
    Reg(40005) = uint16_t(date.day());
    Reg(40006) = uint16_t(time.hour());
    Reg(40007) = uint16_t(time.minute());
    Reg(40008) = uint16_t(time.second());
}

void TGU02_Frame::SetParam(QObject* sender)
{
    if (!sender) return;
    const QString name = sender->objectName();
    const TWrite* write = nullptr;
    for (const TWrite& w : kWrites)
        if (name == w.Button) write = &w;
    if (!write) return;
    try {
        THoldingWriter w([this](uint16_t r) -> uint16_t& { return Reg(r); },
                         [this](const QString& n) { return ControlWidget(n); });
        auto real = [this](const char* edit) { return GetEditFloat(Control<QLineEdit>(edit)); };
        const auto* fast = Control<QCheckBox>("FastDozatorRequest");
        if (name == "SetSerialNumButton") {
            const uint32_t serial = w.UInt("SerialNumber");
            if (serial > 99999999) Refuse("Некоректный заводской номер. Введите 8-ми значное число");
            w.U32(40001, serial);
        } else if (name == "SetNameObjectButton") {
            w.Text(40011, "ObjectName", 16, "Длинна имени превышает 16 символов");
        } else if (name == "SetDataTimeButton") {
            const auto* d = Control<QDateEdit>("CurrentDatePicker");
            const auto* t = Control<QTimeEdit>("CurrentTimePicker");
            TakeClock(d ? d->date() : QDate(2000, 1, 1), t ? t->time() : QTime(0, 0));
        } else if (name == "SetCurrentDataTimeButton") {
            const QDateTime now = Now();
            TakeClock(now.date(), now.time());
        } else if (name == "TimeCorrectionButton") {
            const int32_t v = GetEditInt(w.Edit("TimeCorrection"));
            if (!InRange<int32_t>(v, -30, 30)) Refuse("Величина корректировке должна быть в диапазоне -30...30");
            w.U16(40009, uint32_t(v));
        } else if (name == "ClearArchiveButton") {
            w.U16(40010, ClearArchiveFlag ? 0 : 1);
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
            w.Float(40019, float(weight));
            w.Float(40021, float(real("Gmin")));
            w.Float(40023, float(real("Gkr1")));
            w.Float(40025, float(real("Gkr2")));
            w.U16(40027, w.UInt("Du"));
            w.U16(40028, w.Check("TestLine"));
        } else if (name == "SetPressureAdjustButton") {
            const double p1 = real("Pkr1"), p2 = real("Pkr2");
            if (!InRange<double>(p1, 0, 25.5)) Refuse("P_нп должен быть в пределах 0...25.5");
            if (!InRange<double>(p2, 0, 25.5)) Refuse("P_вп должен должен быть в пределах 0...25.5");
            w.U16(40029, w.Index("TypePressureSensorCombo"));
            w.U16(40030, w.Index("CurrentPressureSensorCombo"));
            w.U16(40031, uint32_t(RoundToInt(p1 * 10)));
            w.U16(40032, uint32_t(RoundToInt(p2 * 10)));
        } else if (name == "SetInputOutputAdjustButton") {
            w.U16(40033, w.Check("InvertInput1"));
            w.U16(40034, w.Check("InvertInput2"));
            w.U16(40035, w.Check("InvertOutput"));
            w.U16(40036, w.Bits("OutputMask"));
            w.U16(40037, w.Bits("NotStaffMask"));
            w.U16(40038, w.Check("DozatorEnable"));
        } else if (name == "CalibrationButton") {
            const uint32_t koef = w.UInt("CalibrationKoef") & 0xFFFF;
            if (koef == 0) Refuse("Калибровочный коэффициент не должен быть равен 0");
            w.U16(40041, koef);
        } else if (name == "ImpulseCounterButton") {
            w.U16(40042, 1);
        } else if (name == "UartButton") {
            const uint32_t address = w.UInt("NetAddress");
            if (!InRange<uint32_t>(address, 1, 255)) Refuse("Сетевой адрес должен быть в диапазоне 1...255");
            w.U16(40053, address);
            w.U16(40054, w.Index("InterfaseMode"));
            w.U16(40055, w.UInt("PacketDelay"));
        } else if (name == "ModemSetupButton") {
            w.Text(40056, "ModemInitString", 40, "Строка инициализации модема не должна превышать 40 символов");
            w.U16(40076, w.UInt("RingCount"));
            w.U16(40077, w.Minutes("StartLineCapture"));
            w.U16(40078, w.Minutes("StopLineCapture"));
        } else if (name == "ExpenseFilterButton") {
            const uint32_t depth = w.UInt("ExpenseFilter");
            if (!InRange<uint32_t>(depth, 1, 16)) Refuse("Постоянная фильтра должна быть в диапазоне 1...16");
            w.U16(40079, depth);
        } else if (name == "DozatorStart") {
            if (fast && fast->isChecked()) DozatorTimer->start();
            w.U16(40080, 1);
        } else if (name == "DozatorStop") {
            DozatorTimer->stop();
            w.U16(40080, 0);
        } else if (name == "DozatorReset") {
            DozatorTimer->stop();
            w.U16(40080, 0xFFFF);
        } else if (name == "SetDozatorAdjustButton") {
            w.U16(40094, w.Index("DozatorStartSignal"));
            w.U16(40093, w.Index("DozatorStopMode"));
            w.U16(40096, w.UInt("StopOutputSignal"));
            w.U16(40095, w.Index("DozatorOutMode"));
            w.U16(40097, w.Check("DozatorAutoReset"));
            for (int i = 0; i < 5; ++i) w.Float(uint16_t(40083 + 2 * i), w.Real(QString("DozatorVolume%1").arg(i + 1)));
        }
        SendWriteRequest(write->Id, write->Register, write->Count);
    } catch (const Exception& e) {
        ConsoleMessage(e.what());
    }
}

void TGU02_Frame::SaveToStream(std::ostream&) {
    throw Exception("Сохранение данных этого прибора пока не поддерживается");
}

void TGU02_Frame::LoadFromStream(std::istream&) {
    throw Exception("Открытие файлов этого прибора пока не поддерживается");
}

void TGU02_Frame::ExportToExcel() {
    throw Exception("Экспорт данных этого прибора пока не поддерживается");
}

}  // namespace GU02_namespace
