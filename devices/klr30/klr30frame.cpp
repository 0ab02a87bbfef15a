#include "devices/klr30/klr30frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>

#include "app/controls/custombitedit.h"
#include "app/controls/goodtable.h"
#include "app/services/saveselect.h"
#include "app/services/services.h"
#include "devices/common/pagebuilder.h"
#include "devices/klr30/klr30vocab.h"
#include "platform/uithread.h"

namespace KLR_30_namespace {

namespace frame_text {
const char* const BadTime = "Некоректное время";
const char* const ClearArchive = "Очистить";
const char* const CancelClear = "Отменить";
}  // namespace frame_text

namespace {

// A slot that turns any exception into the standard error box.
template <class Fn>
auto Guard(Fn fn)
{
    return [fn] { platform::Guarded(fn); };
}

constexpr int kVisibleMask = 927;  // current values, settings, three archives, both journals, calibration
constexpr int kImageIndexRole = Qt::UserRole;
constexpr int kSelectedIndexRole = Qt::UserRole + 1;

// The page tree: indent level, caption, page (ImageIndex), sub-page (SelectedIndex).
struct TTreeNode {
    int Level;
    const char* Caption;
    int Page;
    int SubPage;
};
const TTreeNode kTree[] = {
    {0, "Текушие параметры", 0, 0},
    {0, "Архивы", 1, -1},
    {1, "Журнал НС", 2, 0},
    {1, "Журнал оператора", 3, 0},
    {0, "Настройки", 4, 0},
    {1, "Датчики", 5, 0},
    {2, "Каналы V, входы", 5, 0},
    {2, "Каналы t, P", 6, 0},
    {1, "Измерение", 7, 0},
    {2, "Настройки ТС", 8, 0},
    {2, "Канальные реакции", 9, 0},
    {2, "Реакции ТС", 10, 0},
    {2, "События ТС", 11, 0},
    {1, "Выход", 12, 0},
    {0, "Установки", 13, 0},
    {1, "SMS", 20, 0},
    {0, "Сервис", 16, 0},
    {1, "Каналы V", 16, 0},
    {1, "Каналы t ,P", 17, 0},
    {1, "Служебные счетчики", 18, 0},
    {1, "Калибровка АЦП", 19, 0},
};

// The read buttons captioned "Считать".
const char* const kReadButtons[] = {
    "GetMainParamContureButton", "GetMainAdjustButton", "GetImpulseChanelSetup", "GetTemperatureSetup",
    "GetMainMeasureParams",      "GetContureSetup",     "GetChanelReaction",     "GetContureReaction",
    "GetNotStaff",               "GetOutputSetup",      "GetSetupButton",        "GetServiceButton",
    "GetServiceButton1",         "GetDiagnosticButton", "GetCalibrationButton",  "BitBtn1",
};

// Buttons whose click is SetParam.
const char* const kWriteButtons[] = {
    "SetSerialNumButton",    "SetNameObjectButton",      "SetPassword",          "EnterPassword",
    "SetDataTimeButton",     "SetCurrentDataTimeButton", "TimeCorrectionButton", "ClearArchiveButton",
    "SetImpulseChanelSetup", "SetTemperatureSetup",      "SetMainMeasureParams", "SetContureSetup",
    "SetChanelReaction",     "SetContureReaction",       "SetNotStaff",          "SetOutputRegs",
    "SetOutputSetup",        "UartButton1",              "UartButton2",          "FilterSetupButton",
    "ImpulseCounterButton",  "SetSmsParamsButton",       "SetCalibrationButton", "GetInternalTemperature",
};

const char* const kUpDowns[] = {
    "UpDownTimeCorrection", "UpDownNetAddress",  "UpDownPacketDelay",
    "UpDownExpenseFilter",  "UpDownNetAddress2", "UpDownPacketDelay2",
};

// Lists the pages hold themselves rather than take from the vocabulary.
struct TFormList {
    QString Control;
    QStringList Items;
};
const std::vector<TFormList>& FormLists()
{
    static const QStringList dout = {"DOUT1"};
    static const QStringList chanV = {"Канал V1", "Канал V2", "Канал V3", "Канал V4", "Канал V5"};
    static const QStringList vError = {"Нет ошибок", "К/з линии", "Обрыв линии (Нет питания ПР)",
                                       "Сигнал \"Контроль питания ПР\"", "Аппаратная ошибка"};
    static const QStringList tError = {"Нет ошибок", "Меньше НП", "Больше ВП", "", "Аппаратная ошибка"};
    static const QStringList pError = {"Нет ошибок", "Меньше НП", "Больше ВП", "Обр. полярность",
                                       "Аппаратная ошибка"};
    static const std::vector<TFormList> lists = [] {
        std::vector<TFormList> l = {
            {"DiscretteOutput", dout},
            {"OutputPolarity", dout},
            {"OutputRegister", dout},
            {"LineTestBits", chanV},
            {"PowerControlBits", chanV},
            {"InputPolarity", {"DIN1", "DIN2", "DIN3", "DIN4", "DIN5", "DIN6"}},
            {"CalibrationChanel", {"Канал t1", "Канал t2", "Канал t3", "Канал t4"}},
            {"CalibrationResistence", {"100.0", "130.0", "160.0", "500.0", "600.0", "750.0"}},
            {"DoutTimetableMode", {"Ежедневно по интервалу", "Недельное расписание", "Месячное расписание"}},
        };
        QStringList week;
        for (const char* day : WeekDays) week << QString::fromUtf8(day);
        l.push_back({"WeekDoutComboBox", week});
        QStringList days;
        for (int d = 1; d <= 31; ++d) days << QString::number(d);
        l.push_back({"MonthDoutComboBox", days});
        for (int n = 1; n <= 5; ++n) l.push_back({QString("V_Error%1").arg(n), vError});
        for (int n = 1; n <= 4; ++n) {
            l.push_back({QString("t_Error%1").arg(n), tError});
            l.push_back({QString("P_Error%1").arg(n), pError});
        }
        return l;
    }();
    return lists;
}

void SetListItems(QWidget* w, const QStringList& items)
{
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const QString text = combo->isEditable() ? combo->currentText() : QString();
        combo->clear();
        combo->addItems(items);
        // Adding items selects the first; the page starts with none chosen.
        combo->setCurrentIndex(-1);
        if (combo->isEditable()) combo->setEditText(text);
    } else if (auto* bits = dynamic_cast<TCustomBitEdit*>(w)) {
        std::vector<std::string> names;
        for (const QString& s : items) names.push_back(s.toStdString());
        bits->SetItems(names);
    }
}

}  // namespace

TKLR30_Frame::TKLR30_Frame(QWidget* owner)
    : TDeviceFrame(owner),
      ArchivePages(Exchange, NotStaffEvents, [this](const QString& name) { return ControlWidget(name); }),
      Scheme([this](const QString& name) { return ControlWidget(name); }, [this](uint16_t reg) -> uint16_t& { return Reg(reg); },
             {40154, true}, VocabularyText)
{
    setObjectName("KLR30_Frame");
    setProperty("HelpKeyword", "klr_n30_main");
    Exchange.SetView(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName("Splitter1");
    splitter->setHandleWidth(5);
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
    // The stack has no tabs of its own: the tree is the only way between pages.
    PageControl1 = new QStackedWidget(Panel1);
    PageControl1->setObjectName("PageControl1");
    panelLayout->addWidget(PageControl1);
    splitter->addWidget(SelectTree);
    splitter->addWidget(Panel1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({185, 800});

    BuildTree();
    BuildPages();
    // The engineer leaves the page alone until a value is read: ports 1 and 2
    // and the filter start with their lowest addresses and no delay.
    for (auto [name, text] : {std::pair{"NetAddress", "1"}, std::pair{"NetAddress2", "1"}, std::pair{"ExpenseFilter", "1"},
                              std::pair{"PacketDelay", "0"}, std::pair{"PacketDelay2", "0"}, std::pair{"TimeCorrection", "0"}})
        if (auto* e = findChild<QLineEdit*>(name)) e->setText(text);
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !controls_.contains(w->objectName())) controls_.insert(w->objectName(), w);
    FillLists();
    BindHandlers();
    ProcessChildControl(this);

    PollTimer = new QTimer(this);
    PollTimer->setObjectName("PollTimer");
    PollTimer->setInterval(PollInterval);
    connect(PollTimer, &QTimer::timeout, this, Guard([this] { PollTimerTimer(); }));
    PollTimer->start();

    PageControl1->setCurrentIndex(0);
    if (SaveSelectForm) SaveSelectForm->SetVisibleMask(kVisibleMask);
}

TKLR30_Frame::~TKLR30_Frame() { Exchange.SetView(nullptr); }

void TKLR30_Frame::BuildTree()
{
    std::vector<QTreeWidgetItem*> parents;
    for (const TTreeNode& n : kTree) {
        parents.resize(size_t(n.Level));
        auto* item = parents.empty() ? new QTreeWidgetItem(SelectTree) : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromUtf8(n.Caption));
        item->setData(0, kImageIndexRole, n.Page);
        item->setData(0, kSelectedIndexRole, n.SubPage);
        parents.push_back(item);
    }
    SelectTree->expandAll();
}

void TKLR30_Frame::FillLists()
{
    for (const VocabularyList& l : VocabularyLists()) {
        QStringList items;
        for (const std::string& s : VocabularyRun(l.First, l.Count)) items << QString::fromStdString(s);
        SetListItems(ControlWidget(l.Control), items);
    }
    for (const TFormList& l : FormLists()) SetListItems(ControlWidget(l.Control), l.Items);
    if (auto* r = Control<QComboBox>("CalibrationResistence")) r->setEditText("100.0");
    if (auto* b = Control<QPushButton>("StartCalibration")) b->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
}

void TKLR30_Frame::BindHandlers()
{
    connect(SelectTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { platform::Guarded([this, node] { SelectTreeChange(SelectTree, node); }); });
    for (const char* name : kReadButtons)
        if (auto* b = Control<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { GetParamsMessage(b); }));
    for (const char* name : kWriteButtons)
        if (auto* b = Control<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { SetParam(b); }));
    for (const char* name : kUpDowns)
        if (auto* u = Control<devcommon::TUpDown>(name))
            u->OnChanging = [this](devcommon::TUpDown* sender) { UpDownChanging(sender); };
    // The scheme and operator choices react to the engineer only, never to
    // values the program shows or loads.
    for (const char* name : {"ShemeConture_1", "ShemeConture_2"})
        if (auto* c = Control<QComboBox>(name))
            connect(c, &QComboBox::activated, this, Guard([this, c] { ShemeConture_Change(c); }));
    if (auto* v5 = Control<QCheckBox>("ChanelEnableV5"))
        connect(v5, &QCheckBox::toggled, this, Guard([this, v5] { ShemeConture_Change(v5); }));
    if (auto* p = Control<QCheckBox>("ExtendedPrecision"))
        connect(p, &QCheckBox::toggled, this, Guard([this] { ExtendedPrecisionClick(); }));
    for (const char* name : {"HourArchive", "DayArchive", "MonthArchive"})
        if (auto* g = dynamic_cast<TGoodTable*>(ControlWidget(name)))
            g->SetOnKeyPress([this](TGoodTable* sender, QChar& key) { HourArchiveKeyPress(sender, key); });
    for (const char* name : {"GetArchive", "GetNotStaffArchive", "GetJournal"})
        if (auto* b = Control<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { MultiRequest(b); }));
    if (auto* r = Control<QAbstractButton>("AllArchiveRead"))
        connect(r, &QAbstractButton::clicked, this, Guard([this] { AllArchiveReadClick(); }));
    if (auto* r = Control<QAbstractButton>("PeriodArchiveRead"))
        connect(r, &QAbstractButton::clicked, this, Guard([this] { PeriodArchiveReadClick(); }));
    for (const char* name :
         {"StartCalibration", "AddCalibration", "RemoveCalibration", "ClearCalibration", "AproxCalibration"})
        if (auto* b = Control<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { CalibrationAction(b); }));
}

void TKLR30_Frame::ProcessChildControl(QObject* component)
{
    for (QObject* child : component->children()) {
        if (auto* combo = qobject_cast<QComboBox*>(child))
            combo->setMaxVisibleItems(std::min(combo->count(), 32));
        else if (!child->children().isEmpty())
            ProcessChildControl(child);
    }
}

void TKLR30_Frame::InitTables()
{
    InitArchiveTable();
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

std::string TKLR30_Frame::GetDefaultFileName()
{
    const QLineEdit* serial = Control<QLineEdit>("SerialNumber");
    return "КЛР_Н30_" + (serial ? serial->text().toStdString() : std::string());
}

// ---- navigation and polling ------------------------------------------------------

void TKLR30_Frame::SelectTreeChange(QObject*, QTreeWidgetItem* node)
{
    if (!node) return;
    CurrentPage = node->data(0, kImageIndexRole).toInt();
    CurrentSubPage = node->data(0, kSelectedIndexRole).toInt();
    if (CurrentPage >= 0 && CurrentPage < PageControl1->count()) {
        PageControl1->setCurrentIndex(CurrentPage);
        setProperty("HelpKeyword", PageControl1->currentWidget()->property("HelpKeyword"));
    }
    if (IsAutoRequest()) Exchange.RequestPage(CurrentPage, CurrentSubPage, true);
}

void TKLR30_Frame::GetParamsMessage(QObject*) { Exchange.RequestPage(CurrentPage, CurrentSubPage, false); }

// The pages follow the panel through their layouts; nothing to size by hand.
void TKLR30_Frame::PageControl1Resize() {}

void TKLR30_Frame::PollTimerTimer()
{
    Exchange.PollTick(IsChanelOpen(), IsAutoRequest(), CurrentPage, CurrentSubPage);
    if (!IsChanelOpen()) return;
    if (CalibrationRunning) Exchange.SendReadRequest(idCalibrationPoll, 30204, 11, true);
}

void TKLR30_Frame::UpDownChanging(devcommon::TUpDown* sender)
{
    if (sender && sender->Associate()) sender->Associate()->setFocus();
}

// ---- exchange ------------------------------------------------------------------

void TKLR30_Frame::OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id)
{
    Exchange.OnRecvPacket(data, length, id);
}
void TKLR30_Frame::OnLostPacket(TRequestId id) { Exchange.OnLostPacket(id); }

void TKLR30_Frame::MultiRequest(QObject* sender)
{
    using M = devcommon::TModbusExchange;
    const QString name = sender ? sender->objectName() : QString();
    Exchange.MultiRequest(!sender                           ? M::mrReadAll
                          : name == "GetJournal"            ? M::mrJournal
                          : name == "GetNotStaffArchive"    ? M::mrNotStaff
                                                            : M::mrArchive);
}

void TKLR30_Frame::ResetIdentification() { Exchange.ResetIdentification(); }
void TKLR30_Frame::ReadAll() { Exchange.MultiRequest(devcommon::TModbusExchange::mrReadAll); }

void TKLR30_Frame::ShowVersion(const std::string& text)
{
    if (auto* e = Control<QLineEdit>("VersionFirmware")) e->setText(QString::fromStdString(text));
}

uint16_t& TKLR30_Frame::Reg(uint16_t reg)
{
    return reg >= HoldingImageFirst ? Exchange.HoldingWord(reg) : Exchange.InputWord(reg);
}

uint32_t TKLR30_Frame::Reg32(uint16_t reg)
{
    return devcommon::RegisterU32([this](uint16_t r) -> uint16_t& { return Reg(r); }, reg);
}

float TKLR30_Frame::RegFloat(uint16_t reg)
{
    return devcommon::RegisterFloat([this](uint16_t r) -> uint16_t& { return Reg(r); }, reg);
}

bool TKLR30_Frame::FindArchiveRecordByDate(int kind, const uint8_t* key, unsigned& index) const
{
    return KLR_30_namespace::FindArchiveRecordByDate(Exchange.Archives(), kind, key, index);
}

}  // namespace KLR_30_namespace
