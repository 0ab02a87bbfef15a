/*
 * Builds and runs the VA-01 page: TGU01_Frame lays out five pages behind a four-entry tree, sends
 * its read, archive and write buttons to its TGU01Exchange, and serves as that exchange's view.
 * Replies arrive through OnRecvPacket and OnLostPacket; the exchange decodes them into
 * ArchiveStore and Settings, then calls ShowCurrentValues, ShowInitParams or the Fill*Table
 * methods to put them on screen. Before a write the exchange calls CheckInitParams, which reads
 * the controls back into Settings and refuses out-of-range values with a console message. The day
 * and hour grids show records oldest first and follow each other's selected day; SyncFlag and the
 * transfer state keep that following from feeding back.
 */
#include "devices/va01/va01frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QPalette>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "widgets/biteditcombobox.h"
#include "widgets/biteditlistbox.h"
#include "widgets/goodtable.h"
#include "services/sectionchoice.h"
#include "services/services.h"
#include "util/sysutil.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/va01/va01texts.h"
#include "platform/exception.h"

namespace GU01_namespace {

using namespace devcommon;

// Static, so shared by every frame: true only while FollowDay moves one grid to follow the other,
// so the selection change that move raises is ignored by ArchiveSelChange instead of moving the
// first grid back.
bool TGU01_Frame::SyncFlag = false;

namespace {

// The unit speaks no Modbus: the skeleton's register tables stay empty.
const TSmallUnitProfile& NoRegisters()
{
    static const TSmallUnitProfile p{{"", "", 0, false, -1}, {}, {}, {}, {}, {}, {}};
    return p;
}

// "Счетчики" (page 4) is built but not offered in the tree: its counters are
// shown and written from the settings page's exchange only.
const std::vector<TTreeNode> kTree = {
    {0, "Текущие параметры", 0},
    {0, "Архивы", 1},
    {1, "Журнал оператора", 2},
    {0, "Настройка", 3},
};

// BuildPages fills these as page[0] to page[4] in this order; the fifth has no help keyword and no
// tree entry.
const std::vector<TPageInfo> kPages = {
    {"CurrentParam", "Текущие параметры", "gu_01_current_param"},
    {"Archive", "Архив", "gu_01_archive"},
    {"Journal", "Журнал оператора", "gu_01_journal"},
    {"MainAdjust", "Инициализация", "gu_01_ini_param"},
    {"TabSheet5", "Счетчики", ""},
};

const QString kRead = "Считать";
const QStringList kChannels = {"Канал 1", "Канал 2"};

// The fourteen bit editors in the order of the masks.
const char* const kMaskEditors[MaskCount] = {
    "NotStaffEnable1", "NotStaffEnable2", "InPolarity",    "NSReaction1_1", "NSReaction2_1",
    "NSReaction3_1",   "NSReaction4_1",   "NSReaction5_1", "NSReaction5_11", "NSReaction1_2",
    "NSReaction2_2",   "NSReaction3_2",   "NSReaction4_2", "NSReaction5_2",
};

// Copies the first count names, clipped to the array size N: Names(NsNames1, 6) gives six, and a
// count above N gives all N.
template <size_t N>
std::vector<std::string> Names(const std::array<const char*, N>& names, size_t count = N)
{
    return std::vector<std::string>(names.begin(), names.begin() + std::min(count, N));
}

// Output longer than 63 characters is cut by snprintf instead of running past buf.
std::string FormatReal(const char* format, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

void Put(QLineEdit* e, const std::string& text)
{
    // An edit the user is typing in keeps its text, so a reply arriving mid-edit does not
    // overwrite the input; a missing control is skipped.
    if (e && !IsBeingEdited(e)) e->setText(QString::fromStdString(text));
}

void PutTime(QTimeEdit* t, TDateTime v)
{
    // A focused editor, or a stamp that is NaN or infinite, leaves the control as it was.
    if (t && !t->hasFocus() && std::isfinite(v)) t->setTime(DateTimeToQDateTime(v).time());
}

void PutDate(QDateEdit* d, TDateTime v)
{
    if (d && !d->hasFocus() && std::isfinite(v)) d->setDate(DateTimeToQDateTime(v).date());
}

// Hours, one separator character, minutes; a missing number reads 0.
// Saturates, so that a huge count is refused rather than wrapped.
uint64_t ClockMinutes(const std::string& text)
{
    size_t i = 0;
    auto number = [&] {
        uint64_t v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Each number stops growing at UINT32_MAX, so hours * 60 below cannot wrap a uint64_t
            // and an oversized count still exceeds the limit it is checked against.
            v = std::min<uint64_t>(v * 10 + uint64_t(text[i] - '0'), UINT32_MAX);
            ++i;
        }
        return v;
    };
    while (i < text.size() && text[i] == ' ') ++i;
    const uint64_t hours = number();
    // Any one character after the hours counts as the separator: "12:34" gives 12 * 60 + 34 = 754,
    // "5" gives 300, and text starting with a letter gives 0.
    if (i < text.size()) ++i;
    const uint64_t minutes = number();
    return hours * 60 + minutes;
}

// Five BCD digits of hours and a minutes byte.
constexpr uint64_t kMaxClockMinutes = 99999ull * 60 + 59;
// Eleven BCD digits of 0.00001 m3.
constexpr double kVolumeLimit = 1000000;

}  // namespace

TGU01_Frame::TGU01_Frame(QWidget* owner)
    : TSmallUnitFrame(owner, NoRegisters()),
      Exchange({[](const uint8_t* d, uint16_t n, TRequestId id, bool silent) { SendPacket(d, n, id, silent); },
                [](uint8_t flag) { ::WakeUp(flag); }, [](const std::string& text) { ConsoleMessage(text); },
                [this] { return QDateTimeToDateTime(Now()); }, [] { return IsChanelOpen(); }})
{
    setObjectName("GU01_Frame");
    setProperty("HelpKeyword", "gu_01_main");
    Exchange.SetView(this);
    // These stamps start at 0, a finite value, so the first ShowInitParams puts a defined date and
    // time on screen.
    Settings.AlarmStart = Settings.AlarmStop = Settings.InitTime = Settings.InitDate = 0;

    // InitArchiveTable needs the grids and JournalListView that BuildPages creates, and
    // AddInterfacePanel moves the SelectTree the base frame already built.
    BuildPages(BuildPageTree(kTree, kPages));
    AddInterfacePanel();
    RegisterControls();
    InitArchiveTable();

    for (int ch = 0; ch < 2; ++ch)
        if (auto* c = Control<QComboBox>(ch == 0 ? "Weight1" : "Weight2")) {
            for (const char* w : WeightTexts) c->addItem(w);
            // No weight is chosen at first (index -1), which MarkChosenWeight never treats as
            // forbidden.
            c->setCurrentIndex(-1);
            // A change of choice recolours only that channel from WeightValid, without retesting
            // the limits.
            connect(c, &QComboBox::currentIndexChanged, this, [this, ch] { MarkChosenWeight(ch); });
        }
    auto items = [this](const char* name, std::vector<std::string> names) {
        if (auto* b = Control<TCustomBitEdit>(name)) b->SetItems(names);
    };
    // The current-values list shows six НС1 names while the enable editor takes five; the
    // channel-2 lists take all of NsNames2.
    items("NotStaff1", Names(NsNames1, 6));
    items("NotStaff2", Names(NsNames2));
    items("NotStaffEnable1", Names(NsNames1, 5));
    items("NotStaffEnable2", Names(NsNames2));
    items("InPolarity", Names(InputNames));
    for (const char* n : {"NSReaction1_1", "NSReaction2_1", "NSReaction3_1", "NSReaction4_1", "NSReaction5_1"})
        items(n, Names(ReactionNames1));
    for (const char* n : {"NSReaction5_11", "NSReaction1_2", "NSReaction2_2", "NSReaction3_2", "NSReaction4_2"})
        items(n, Names(ReactionNames2));
    // NSReaction5_2 lists only the first entry of ReactionNames2.
    items("NSReaction5_2", Names(ReactionNames2, 1));
    FitComboLists();

    connect(SelectTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { GuardedCall([this, node] { SelectTreeChange(node); }); });
    for (const char* name : {"GetMainParamButton", "GetMainAdjustButton", "BitBtn1"})
        if (auto* b = Control<QPushButton>(name)) connect(b, &QPushButton::clicked, this, Guard([this, b] {
                                                            GetParamsMessage(b);
                                                        }));
    for (const char* name : {"GetArchive", "GetJournal"})
        if (auto* b = Control<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { MultiRequest(b); }));
    for (const char* name : {"SetIniParams", "Initialization", "SetCounters"})
        if (auto* b = Control<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { SetParam(b); }));
    connect(Control<QRadioButton>("AllArchiveRead"), &QRadioButton::clicked, this,
            Guard([this] { AllArchiveReadClick(); }));
    connect(Control<QRadioButton>("PeriodArchiveRead"), &QRadioButton::clicked, this,
            Guard([this] { PeriodArchiveReadClick(); }));
    // The weight list follows every change of these edits, typed or shown.
    for (const char* name : {"gMin1", "gMin2", "gMax1", "gMax2"})
        connect(Control<QLineEdit>(name), &QLineEdit::textChanged, this, Guard([this] { OnChangeGminGmax(); }));
    for (TGoodTable* g : {DayArchive, HourArchive}) {
        g->SetOnSelChange([this](TGoodTable* sender) { GuardedCall([this, sender] { ArchiveSelChange(sender); }); });
        g->SetOnKeyDown([this](TGoodTable* sender, int& key, Qt::KeyboardModifiers) {
            // The key is copied before the guarded call, which captures it by value.
            const int k = key;
            GuardedCall([this, sender, k] { ArchiveKeyDown(sender, k); });
        });
    }
    connect(Splitter2, &QSplitter::splitterMoved, this, Guard([this] { Splitter2Moved(); }));
    Splitter2->installEventFilter(this);

    // The same mask, 271, as the export's default sections.
    if (SectionChoice()) SectionChoice()->SetVisibleMask(271);
    // Every weight counts as forbidden until OnChangeGminGmax first fills this table from the
    // g_min and g_max edits.
    WeightValid.fill(false);
    // Selecting the first tree node runs SelectTreeChange through the handler connected above;
    // CurrentPage and the page stack are then set to page 0 directly.
    if (QTreeWidgetItem* first = SelectTree->topLevelItem(0)) SelectTree->setCurrentItem(first);
    CurrentPage = 0;
    PageControl1->setCurrentIndex(0);
}

TGU01_Frame::~TGU01_Frame()
{
    // The grids' handlers must not run into a half-destroyed page.
    for (TGoodTable* g : {DayArchive, HourArchive}) g->SetOnSelChange({});
    if (Splitter2) Splitter2->removeEventFilter(this);
}

// ---- building ------------------------------------------------------------------------

void TGU01_Frame::BuildPages(const std::vector<QWidget*>& page)
{
    // "0000000.00000" is as wide as the %013.5f text ShowCurrentValues writes into these edits.
    auto readOnlyRow = [](TPageBuilder& b, const QString& label, const QStringList& names) {
        for (QLineEdit* e : b.EditRow(label, names, true)) SetWidestValue(e, "0000000.00000");
    };
    // A null name is skipped, so the row holds one or two bit combos.
    auto bitRow = [](TPageBuilder& b, const QString& label, const char* first, const char* second) {
        std::vector<QWidget*> w;
        for (const char* name : {first, second}) {
            if (!name) continue;
            auto* bits = new TBitEditComboBox;
            bits->setObjectName(name);
            w.push_back(bits);
        }
        b.Row(label, w);
    };
    {
        TPageBuilder b(page[0]);
        QGroupBox* values = b.Group("Текущие параметры", "GroupBox8");
        b.Columns(kChannels);
        b.Edit("Время работы tраб (ч)", "CurrentTotalTime", 0, true);
        readOnlyRow(b, "Объем V (м3)", {"CurrentVolume1", "CurrentVolume2"});
        readOnlyRow(b, "Расход g (м3/ч)", {"CurrentExpense1", "CurrentExpense2"});
        readOnlyRow(b, "Время без.работы tр (ч)", {"CurrentWork1", "CurrentWork2"});
        readOnlyRow(b, "Время НС tнс (ч)", {"CurrentError1", "CurrentError2"});
        std::vector<QWidget*> lists;
        for (const char* name : {"NotStaff1", "NotStaff2"}) {
            auto* list = new TBitEditListBox;
            list->setObjectName(name);
            list->SetFirstBitSym('1');
            list->SetReadOnly(true);
            lists.push_back(list);
        }
        b.Row("НС", lists);
        // Display only: the group takes no input.
        values->setEnabled(false);
        b.Group("Дата и время", "GroupBox4");
        b.Columns({"Дата", "Время"});
        auto* cd = new QDateEdit;
        cd->setObjectName("CurrentDate");
        cd->setDisplayFormat("dd/MM/yyyy");
        auto* ct = new QTimeEdit;
        ct->setObjectName("CurrentTime");
        ct->setDisplayFormat("HH:mm:ss");
        b.Row("Текущая дата и время", {cd, ct});
        auto* id = new QDateEdit;
        id->setObjectName("InitDate");
        id->setDisplayFormat("dd/MM/yyyy");
        auto* it = new QTimeEdit;
        it->setObjectName("InitTime");
        it->setDisplayFormat("HH:mm:ss");
        b.Row("Дата и время инициализации", {id, it});
        ButtonBar(b, {{kRead, "GetMainParamButton"}});
    }
    BuildArchivePage(page[1]);
    JournalListView = BuildJournalPage(page[2]);
    // Found by the name BuildJournalPage gives the bar; if it is missing, ShowProgress skips the
    // journal bar.
    JournalProgressBar = page[2]->findChild<QProgressBar*>("JournalProgressBar");
    {
        TPageBuilder b(page[3]);
        b.Group("Настроечные параметры", "GroupBox1");
        b.Edit("Заводской номер", "Serial");
        b.Edit("Сетевой адрес", "NetAddr");
        b.Columns(kChannels);
        b.EditRow("Мин. расход g_мин (м3/ч)", {"gMin1", "gMin2"});
        b.EditRow("Макс.расход g_макс (м3/ч)", {"gMax1", "gMax2"});
        b.EditRow("Нижний порог g_нп (м3/ч)", {"gLow1", "gLow2"});
        b.EditRow("Верхний порог g_вп (м3/ч)", {"gHi1", "gHi2"});
        b.ComboRow("Вес импульса (м3/имп)", {"Weight1", "Weight2"});
        bitRow(b, "Наличие тестов НС", "NotStaffEnable1", "NotStaffEnable2");
        bitRow(b, "Инверсия входов", "InPolarity", nullptr);
        // The up-down spans -21 to 19, the same range CheckInitParams enforces on the typed value.
        b.UpDownEdit("Коррекция RTC (сек/сут)", "TimeCorrection", "UpDownTimeCorrection", -21, 19)->SetPosition(0);
        b.Group("Наличие реакций на параметры каналов от НС", "GroupBox6");
        // НС5_1 appears twice under one caption: NSReaction5_1 and NSReaction5_11 are separate
        // editors with separate masks.
        const std::pair<const char*, const char*> reactions[] = {
            {"НС1_1 Неиспр. линии ПР1", "NSReaction1_1"}, {"НС1_2 Неиспр. линии ПР1", "NSReaction1_2"},
            {"НС2_1 Сигнал на входе 1", "NSReaction2_1"}, {"НС2_2 Сигнал на входе 2", "NSReaction2_2"},
            {"НС3_1 g1<g_мин1", "NSReaction3_1"},         {"НС3_2 g2<g_мин2", "NSReaction3_2"},
            {"НС4_1 g1>g_макс1", "NSReaction4_1"},        {"НС4_2 g2>g_макс2", "NSReaction4_2"},
            {"НС5_1 Сигнал на входе 3", "NSReaction5_1"}, {"НС5_1 Сигнал на входе 3", "NSReaction5_11"},
            {"НС5_2 Сигнал таймера", "NSReaction5_2"},
        };
        for (const auto& [caption, name] : reactions) b.Bits(caption, name);
        b.Group("Интервальный таймер", "GroupBox5");
        b.Time("Старт", "AlarmStart", "HH:mm:ss");
        b.Time("Стоп", "AlarmStop", "HH:mm:ss");
        b.NewRow();
        b.Group(QString());
        b.Buttons({{kRead, "GetMainAdjustButton"},
                   {"Запись параметров", "SetIniParams"},
                   {"Инициализация", "Initialization"}});
        b.Finish();
    }
    {
        TPageBuilder b(page[4]);
        b.Group("Счетчики", "GroupBox2");
        b.Columns(kChannels);
        // Typing is held to what the block can take: five digits of hours, a
        // colon and two of minutes; seven digits of cubic metres and five of
        // their fraction.
        static const QRegularExpression clock("\\d{0,5}(:\\d{0,2})?"), volume("\\d{0,7}([.,]\\d{0,5})?");
        auto held = [](QLineEdit* e, const QRegularExpression& shape) {
            // Each validator is parented to its edit.
            e->setValidator(new QRegularExpressionValidator(shape, e));
        };
        held(b.Edit("Время работы", "IniTotalTime"), clock);
        for (QLineEdit* e : b.EditRow("Время без. работы tр (ч)", {"IniWork1", "IniWork2"})) held(e, clock);
        for (QLineEdit* e : b.EditRow("Время НС tош (ч)", {"IniError1", "IniError2"})) held(e, clock);
        // The volume pattern admits seven whole digits, so 1000000 can be typed; CheckInitParams
        // refuses anything from 1000000 up.
        for (QLineEdit* e : b.EditRow("Объем V (м3)", {"IniVolume1", "IniVolume2"})) {
            SetWidestValue(e, "0000000.00000");
            held(e, volume);
        }
        // Read by ZeroCountersOnInitialization when the exchange initialises.
        b.Check("Обнулять счетчики при инициализации", "ZeroCountersOnInitialization");
        b.Group("Дата и время инициализации", "GroupBox3");
        b.Date("Дата", "IniDate", "dd/MM/yyyy");
        b.Time("Время", "IniTime", "HH:mm:ss");
        ButtonBar(b, {{kRead, "BitBtn1"}, {"Запись счетчиков", "SetCounters"}});
    }
}

void TGU01_Frame::BuildArchivePage(QWidget* page)
{
    // The small units' archive head, with this unit's choices: a read up to
    // a date, the day archive always, the hour archive when asked.
    QVBoxLayout* av = BuildArchiveHead(page, {{"Суточный", "DayCheckBox"}, {"Часовой", "HourCheckBox"}});
    // The begin-date control is removed, so a period read has only the end date that PeriodEnd
    // reads.
    delete page->findChild<QWidget*>("ArchiveTimeBegin");
    page->findChild<QRadioButton*>("PeriodArchiveRead")->setText("До даты");
    auto* day = page->findChild<QCheckBox*>("DayCheckBox");
    // The day archive cannot be turned off; the hour archive starts unchecked, and HoursWanted
    // reports it.
    day->setEnabled(false);
    page->findChild<QCheckBox*>("HourCheckBox")->setChecked(false);
    ArchiveProgressBar = page->findChild<QProgressBar*>("ArchiveProgressBar");
    Splitter2 = new QSplitter(Qt::Vertical, av->parentWidget());
    Splitter2->setObjectName("Splitter2");
    Splitter2->setChildrenCollapsible(false);
    // The splitter goes under the archive head and takes its spare height (stretch 1).
    av->addWidget(Splitter2, 1);
    DayArchive = new TGoodTable(Splitter2);
    DayArchive->setObjectName("DayArchive");
    HourArchive = new TGoodTable(Splitter2);
    HourArchive->setObjectName("HourArchive");
    for (TGoodTable* g : {DayArchive, HourArchive}) g->SetReadOnly(true);
    // Extra height goes to the hour grid, the splitter's second child.
    Splitter2->setStretchFactor(1, 1);
}

void TGU01_Frame::AddInterfacePanel()
{
    // The tree and, below it, the interface choice share the left pane.
    auto* splitter = qobject_cast<QSplitter*>(SelectTree->parentWidget());
    auto* panel2 = new QWidget;
    panel2->setObjectName("Panel2");
    auto* v = new QVBoxLayout(panel2);
    v->setContentsMargins(0, 0, 0, 0);
    if (splitter) splitter->insertWidget(0, panel2);
    // panel2 takes the splitter's first slot, and the tree moves into it above the interface
    // choice.
    v->addWidget(SelectTree, 1);
    auto* panel3 = new QGroupBox(panel2);
    panel3->setObjectName("Panel3");
    auto* pv = new QVBoxLayout(panel3);
    const std::pair<const char*, const char*> buttons[] = {
        {"Адаптер КАВ", "KavButton"}, {"Интерфейс КЛР.RS232", "KlrRsButton"}, {"OV-01", "Ov01Button"}};
    for (const auto& [caption, name] : buttons) {
        auto* r = new QRadioButton(caption, panel3);
        r->setObjectName(name);
        pv->addWidget(r);
    }
    // КАВ is preset, so InterfaceKind returns 0.
    panel3->findChild<QRadioButton*>("KavButton")->setChecked(true);
    // Only the КАВ adapter reaches the unit's initialisation mode.
    panel3->setEnabled(false);
    v->addWidget(panel3);
}

namespace {
// The widest text each column can show: the pixel widths were chosen for
// another platform's font, and a cut value reads as a wrong one.
const char* const kWidestHour[HourColumns] = {"00/00/00 24 ч", "1000.000", "1000.000", "04:15",    "04:15",
                                              "04:15",         "04:15",    "12345678", "12345678"};
const char* const kWidestDay[DayColumns] = {"00/00/00", "100000.000", "100000.000", "1092:15",      "1092:15",
                                            "1092:15",  "1092:15",    "12345678",   "12345678",     "10000000.000",
                                            "10000000.000"};
const char* const kWidestJournal[JournalColumns] = {"00/00/00  00:00:00", "Наличие реакций на пар-ры 1 канала от НС1_1",
                                                    "Неизвестное значение"};

// Widens only: each column becomes the larger of its width and the text's advance plus 12 pixels;
// column 0 also fits BadTimeText.
void FitColumns(TGoodTable* grid, const char* const* widest, int count)
{
    const QFontMetrics fm = grid->fontMetrics();
    for (int c = 0; c < count; ++c) {
        int need = fm.horizontalAdvance(QString::fromUtf8(widest[c]));
        if (c == 0) need = std::max(need, fm.horizontalAdvance(QString::fromUtf8(BadTimeText)));
        grid->SetWidths(c, std::max(grid->GetWidths(c), need + 12));
    }
}
}  // namespace

void TGU01_Frame::InitArchiveTable()
{
    // Columns get their fixed widths first, then are widened to fit the current font.
    SetColumns(HourArchive, HourColumnTitles, HourColumnWidths, HourColumns);
    SetColumns(DayArchive, DayColumnTitles, DayColumnWidths, DayColumns);
    SetColumns(JournalListView, JournalColumnTitles, JournalColumnWidths, JournalColumns);
    FitColumns(HourArchive, kWidestHour, HourColumns);
    FitColumns(DayArchive, kWidestDay, DayColumns);
    FitColumns(JournalListView, kWidestJournal, JournalColumns);
}

// ---- requests ------------------------------------------------------------------------

void TGU01_Frame::OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id)
{
    Exchange.OnRecvPacket(data, length, id);
}

void TGU01_Frame::OnLostPacket(TRequestId id) { Exchange.OnLostPacket(id); }

void TGU01_Frame::ReadAll()
{
    if (auto* g = Control<QGroupBox>("GroupBox1")) {
        g->setEnabled(false);
        g->setEnabled(true);
    }
    // A full read starts with page 0, the current values, and is not silent.
    Exchange.SendPageRequest(0, false);
}

std::string TGU01_Frame::GetDefaultFileName() { return FileNameOf("ГУ_01_", "Serial"); }

void TGU01_Frame::RequestPage(int page, bool silent) { Exchange.SendPageRequest(page, silent); }

void TGU01_Frame::MultiRequest(QObject* sender)
{
    // The sender's name picks archive or journal; any other sender ends a running transfer and
    // does nothing when idle.
    if (sender && sender->objectName() == "GetArchive") Exchange.MultiRequest(FlagArchive);
    else if (sender && sender->objectName() == "GetJournal") Exchange.MultiRequest(FlagJournal);
    else if (TransferState != TGU01Exchange::tsIdle) Exchange.EndTransfer();
}

void TGU01_Frame::SetParam(QObject* sender)
{
    // A sender with any other name, or none, writes nothing.
    const QString name = sender ? sender->objectName() : QString();
    if (name == "SetCounters") Exchange.SetParam(TGU01Exchange::wkCounters);
    else if (name == "SetIniParams") Exchange.SetParam(TGU01Exchange::wkParams);
    else if (name == "Initialization") Exchange.SetParam(TGU01Exchange::wkInitialise);
}

void TGU01_Frame::EndTransfer() { Exchange.EndTransfer(); }

// ---- the exchange's view -------------------------------------------------------------

void TGU01_Frame::ShowTimeCounters(const char* const* edits, const uint32_t* minutes, int n)
{
    for (int i = 0; i < n; ++i) Put(Control<QLineEdit>(edits[i]), MinutesToClock(minutes[i]));
}

void TGU01_Frame::ShowCurrentValues()
{
    // One current-values reply fills both the current page and the counters page's Ini* edits, so
    // the counters page shows the device's values until they are edited.
    const CurrentValues& c = ArchiveStore.Current;
    PutDate(Control<QDateEdit>("CurrentDate"), ArchiveStore.DeviceClock);
    PutTime(Control<QTimeEdit>("CurrentTime"), ArchiveStore.DeviceClock);
    for (const char* d : {"InitDate", "IniDate"}) PutDate(Control<QDateEdit>(d), ArchiveStore.InitTime);
    for (const char* t : {"InitTime", "IniTime"}) PutTime(Control<QTimeEdit>(t), ArchiveStore.InitTime);
    // Ton and the four channel counters appear twice, matching the ten edits: five current, five
    // Ini*.
    const uint32_t times[] = {c.Ton, c.Twork1, c.Twork2, c.Tns1, c.Tns2, c.Ton, c.Twork1, c.Twork2, c.Tns1, c.Tns2};
    const char* const timeEdits[] = {"CurrentTotalTime", "CurrentWork1", "CurrentWork2", "CurrentError1",
                                     "CurrentError2",    "IniTotalTime", "IniWork1",     "IniWork2",
                                     "IniError1",        "IniError2"};
    ShowTimeCounters(timeEdits, times, 10);
    // %013.5f zero-pads to 13 characters with five decimals: 123.45 gives 0000123.45000.
    for (const char* e : {"CurrentVolume1", "IniVolume1"}) Put(Control<QLineEdit>(e), FormatReal("%013.5f", c.V1));
    for (const char* e : {"CurrentVolume2", "IniVolume2"}) Put(Control<QLineEdit>(e), FormatReal("%013.5f", c.V2));
    // The five decimals alone exceed width 5, so no padding occurs: 1.5 gives 1.50000.
    Put(Control<QLineEdit>("CurrentExpense1"), FormatReal("%05.5f", c.g1));
    Put(Control<QLineEdit>("CurrentExpense2"), FormatReal("%05.5f", c.g2));
    if (auto* b = Control<TCustomBitEdit>("NotStaff1")) b->SetBitFlags(c.NS1);
    if (auto* b = Control<TCustomBitEdit>("NotStaff2")) b->SetBitFlags(c.NS2);
    SetComboIndex(Control<QComboBox>("Weight1"), c.ImpulseWeight1);
    SetComboIndex(Control<QComboBox>("Weight2"), c.ImpulseWeight2);
    SetControlText(Control<QLineEdit>("Serial"), unsigned(c.Serial), "%08u");
    SetControlText(Control<QLineEdit>("NetAddr"), int(c.NetAddress), "%d");
    PutTime(Control<QTimeEdit>("AlarmStart"), c.AlarmStart);
    PutTime(Control<QTimeEdit>("AlarmStop"), c.AlarmStop);
    // One decimal: 12.34 shows as 12.3.
    Put(Control<QLineEdit>("gMax1"), FormatReal("%03.1f", c.g_max1));
    Put(Control<QLineEdit>("gMax2"), FormatReal("%03.1f", c.g_max2));
    const std::pair<const char*, double> thresholds[] = {{"gMin1", c.g_min1}, {"gMin2", c.g_min2},
                                                         {"gLow1", c.g_low1}, {"gLow2", c.g_low2},
                                                         {"gHi1", c.g_hi1},   {"gHi2", c.g_hi2}};
    // Three decimals: 0.03 shows as 0.030.
    for (const auto& [name, v] : thresholds) Put(Control<QLineEdit>(name), FormatReal("%03.3f", v));
    // The up-down is left alone while its edit is being typed in.
    if (auto* u = Control<TUpDown>("UpDownTimeCorrection"))
        if (!IsBeingEdited(u->Associate())) u->SetPosition(c.TimeCorrection);
    NsMasks masks{};
    // The flag bytes unpack into the masks, shown in kMaskEditors order.
    DecodeFlags(masks, c.Flags.data());
    ShowNsMasks(masks);
}

void TGU01_Frame::ShowInitParams(uint8_t mode)
{
    const InitParams& s = Settings;
    PutDate(Control<QDateEdit>("IniDate"), s.InitDate);
    PutTime(Control<QTimeEdit>("IniTime"), s.InitTime);
    // mode's bits choose the groups: EncodeCounters the counters page, EncodeParams the settings;
    // the initialisation date and time are shown in every case.
    if (mode & EncodeCounters) {
        const uint32_t times[] = {s.Ton, s.Twork1, s.Twork2, s.Tns1, s.Tns2};
        const char* const edits[] = {"IniTotalTime", "IniWork1", "IniWork2", "IniError1", "IniError2"};
        ShowTimeCounters(edits, times, 5);
        Put(Control<QLineEdit>("IniVolume1"), FormatReal("%013.5f", s.V1));
        Put(Control<QLineEdit>("IniVolume2"), FormatReal("%013.5f", s.V2));
    }
    if (mode & EncodeParams) {
        PutTime(Control<QTimeEdit>("AlarmStart"), s.AlarmStart);
        PutTime(Control<QTimeEdit>("AlarmStop"), s.AlarmStop);
        SetControlText(Control<QLineEdit>("Serial"), unsigned(s.Serial), "%08u");
        SetControlText(Control<QLineEdit>("NetAddr"), int(s.NetAddress), "%d");
        SetComboIndex(Control<QComboBox>("Weight1"), s.ImpulseWeight1);
        SetComboIndex(Control<QComboBox>("Weight2"), s.ImpulseWeight2);
        Put(Control<QLineEdit>("gMax1"), FormatReal("%03.1f", s.g_max1));
        Put(Control<QLineEdit>("gMax2"), FormatReal("%03.1f", s.g_max2));
        const std::pair<const char*, double> thresholds[] = {{"gMin1", s.g_min1}, {"gMin2", s.g_min2},
                                                             {"gLow1", s.g_low1}, {"gLow2", s.g_low2},
                                                             {"gHi1", s.g_hi1},   {"gHi2", s.g_hi2}};
        for (const auto& [name, v] : thresholds) Put(Control<QLineEdit>(name), FormatReal("%03.3f", v));
        if (auto* u = Control<TUpDown>("UpDownTimeCorrection"))
            if (!IsBeingEdited(u->Associate())) u->SetPosition(s.TimeCorrection);
        NsMasks masks{};
        DecodeFlags(masks, s.Flags.data());
        ShowNsMasks(masks);
    }
}

void TGU01_Frame::ShowNsMasks(const NsMasks& masks)
{
    // An editor that is not found leaves its mask unshown.
    for (int k = 0; k < MaskCount; ++k)
        if (auto* b = Control<TCustomBitEdit>(kMaskEditors[k])) b->SetBitFlags(masks[size_t(k)]);
}

double TGU01_Frame::Typed(const char* edit) const { return GetEditFloat(Control<QLineEdit>(edit)); }

bool TGU01_Frame::CheckInitParams(uint8_t mode)
{
    InitParams& s = Settings;
    auto date = [this](const char* name) {
        const auto* d = Control<QDateEdit>(name);
        // A date is taken at midnight UTC; a missing control gives 0.
        return d ? QDateTimeToDateTime(QDateTime(d->date(), QTime(0, 0), Qt::UTC)) : 0.0;
    };
    auto time = [this](const char* name) {
        const auto* t = Control<QTimeEdit>(name);
        // A time is put on the fixed date 1899-12-30, so its value does not depend on today's
        // date.
        return t ? QDateTimeToDateTime(QDateTime(QDate(1899, 12, 30), t->time(), Qt::UTC)) : 0.0;
    };
    auto text = [this](const char* name) {
        const auto* e = Control<QLineEdit>(name);
        return e ? e->text().toStdString() : std::string();
    };
    // A value is checked as the block will hold it, rounded to its field's
    // step: 999.9996 checked as typed would pass "< 1000" and round into a
    // digit the field does not have.
    auto Stored = [this](const char* name, double perUnit) { return std::round(Typed(name) * perUnit) / perUnit; };
    // Settings is written as the checks go: when one throws, the fields read before it already
    // hold their new values, and false is returned.
    try {
        s.InitDate = date("IniDate");
        s.InitTime = time("IniTime");
        if (mode & EncodeCounters) {
            // The block holds five digits of hours and six of whole cubic
            // metres: a larger count would lose its leading digits.
            auto clock = [&](const char* name) {
                // 99999:59 is 5,999,999 minutes; "100000:00" is 6,000,000 and is refused.
                const uint64_t m = ClockMinutes(text(name));
                if (m > kMaxClockMinutes) throw Exception("Время должно быть не более 99999:59");
                return uint32_t(m);
            };
            auto volume = [&](const char* name) {
                // Rounded to 0.00001 m3, and the negated test also refuses NaN: 999999.999996
                // rounds to 1000000 and is refused.
                const double v = Stored(name, 100000);
                if (!(v >= 0 && v < kVolumeLimit)) throw Exception("Объем должен быть в пределах 0...999999.99999 м3");
                return v;
            };
            s.Ton = clock("IniTotalTime");
            s.V1 = volume("IniVolume1");
            s.V2 = volume("IniVolume2");
            s.Twork1 = clock("IniWork1");
            s.Twork2 = clock("IniWork2");
            s.Tns1 = clock("IniError1");
            s.Tns2 = clock("IniError2");
        }
        // Counters-only writes stop here, leaving the settings fields untouched.
        if (!(mode & EncodeParams)) return true;
        s.AlarmStart = time("AlarmStart");
        s.AlarmStop = time("AlarmStop");
        s.Serial = ReadSerial(text("Serial"));
        s.NetAddress = ReadNetAddress(text("NetAddr"));
        // g_max keeps whole units, so 999.6 is stored as 1000 and fails the check below; g_min and
        // the thresholds keep steps of 0.001.
        s.g_max1 = Stored("gMax1", 1);
        s.g_max2 = Stored("gMax2", 1);
        s.g_min1 = Stored("gMin1", 1000);
        s.g_min2 = Stored("gMin2", 1000);
        if (s.g_min1 >= 10 || s.g_min2 >= 10 || s.g_min1 <= 0 || s.g_min2 <= 0)
            throw Exception("Минимальный расход должен быть > 0 и < 10 м3/ч");
        if (s.g_max1 >= 1000 || s.g_max2 >= 1000 || s.g_max1 <= 0 || s.g_max2 <= 0)
            throw Exception("Максимальный расход должен быть > 0 и < 1000 м3/ч");
        // g_min is already known to be above 0, so there is no division by zero; g_min 0.01 with
        // g_max 20 gives 2000 and is refused, while 0.02 with 20 gives 1000 and passes.
        if (s.g_max1 / s.g_min1 > 1333 || s.g_max2 / s.g_min2 > 1333)
            throw Exception("Максимальное перекрытие диапазона (g_max/g_min) должно быть < 1333");
        s.ImpulseWeight1 = uint8_t(GetComboIndex(Control<QComboBox>("Weight1")));
        s.ImpulseWeight2 = uint8_t(GetComboIndex(Control<QComboBox>("Weight2")));
        // ValidWeight judges the stored, rounded limits, the same test that colours the weight
        // list.
        if (!ValidWeight(s.g_min1, s.g_max1, s.ImpulseWeight1))
            throw Exception("Выбранная цена импульса 1 канала не допустима для заданных диапазонов расхода");
        if (!ValidWeight(s.g_min2, s.g_max2, s.ImpulseWeight2))
            throw Exception("Выбранная цена импульса 2 канала не допустима для заданных диапазонов расхода");
        s.g_low1 = Stored("gLow1", 1000);
        s.g_low2 = Stored("gLow2", 1000);
        s.g_hi1 = Stored("gHi1", 1000);
        s.g_hi2 = Stored("gHi2", 1000);
        if (s.g_low1 >= 10 || s.g_low2 >= 10) throw Exception("Нижний порог расхода должен быть < 10 м3/ч");
        if (s.g_hi1 >= 1000 || s.g_hi2 >= 1000) throw Exception("Верхний порог расхода должен быть < 1000 м3/ч");
        // A BCD threshold has no sign: a negative one would go out as 0.
        if (!(s.g_low1 >= 0 && s.g_low2 >= 0)) throw Exception("Нижний порог расхода должен быть >= 0 и < 10 м3/ч");
        if (!(s.g_hi1 >= 0 && s.g_hi2 >= 0)) throw Exception("Верхний порог расхода должен быть >= 0 и < 1000 м3/ч");
        const auto* u = Control<TUpDown>("UpDownTimeCorrection");
        // The typed number, so that one outside the range meets the check below.
        s.TimeCorrection = u ? GetEditInt(u->Associate()) : 0;
        if (s.TimeCorrection < -21 || s.TimeCorrection > 19)
            throw Exception("Недопустимое значение величины коррекции RTC");
        NsMasks masks{};
        // Masks are gathered in kMaskEditors order and packed back into Flags; an editor that is
        // not found contributes 0.
        for (int k = 0; k < MaskCount; ++k)
            if (auto* b = Control<TCustomBitEdit>(kMaskEditors[k])) masks[size_t(k)] = uint8_t(b->BitFlags());
        EncodeFlags(s.Flags.data(), masks);
        return true;
    } catch (const Exception& e) {
        // The message goes to the console and false is returned, as the view interface expects of
        // CheckInitParams.
        ConsoleMessage(e.what());
        return false;
    }
}

bool TGU01_Frame::ZeroCountersOnInitialization()
{
    const auto* c = Control<QCheckBox>("ZeroCountersOnInitialization");
    return c && c->isChecked();
}

void TGU01_Frame::ShowProgress(TGU01Bar bar, int position, int maximum)
{
    // gbArchive picks the archive bar; any other value picks the journal bar.
    QProgressBar* p = bar == gbArchive ? ArchiveProgressBar : JournalProgressBar;
    if (!p) return;
    // The range is at least 0..1, so a zero maximum does not give QProgressBar's 0..0 busy
    // display; the position is clamped to that range.
    p->setRange(0, std::max(maximum, 1));
    p->setValue(std::min(position, std::max(maximum, 1)));
}

bool TGU01_Frame::PeriodRead()
{
    const auto* r = Control<QRadioButton>("PeriodArchiveRead");
    return r && r->isChecked();
}

TDateTime TGU01_Frame::PeriodEnd()
{
    const auto* d = Control<QDateEdit>("ArchiveTimeEnd");
    // Midnight UTC of the chosen end date, or 0 when the control is missing.
    return d ? QDateTimeToDateTime(QDateTime(d->date(), QTime(0, 0), Qt::UTC)) : 0;
}

bool TGU01_Frame::HoursWanted()
{
    const auto* c = Control<QCheckBox>("HourCheckBox");
    return c && c->isChecked();
}

int TGU01_Frame::InterfaceKind()
{
    auto on = [this](const char* name) {
        const auto* r = Control<QRadioButton>(name);
        return r && r->isChecked();
    };
    // КЛР.RS232 gives 1, OV-01 gives 2, and anything else 0.
    return on("KlrRsButton") ? 1 : on("Ov01Button") ? 2 : 0;
}

// ---- grids -----------------------------------------------------------------------------

template <class R>
static void FillGrid(TGoodTable* grid, const std::vector<R>& records,
                     void (ArchiveDecodeStruct::*decode)(const R&), int columns)
{
    // Grid row i shows records[n - 1 - i]: the container holds the newest first, so with three
    // records row 0 is records[2], the oldest, and row 2 is records[0].
    const size_t n = records.size();
    grid->SetRowCount(int(n));
    for (size_t i = 0; i < n; ++i) {
        ArchiveDecodeStruct d;
        (d.*decode)(records[n - 1 - i]);
        for (int c = 0; c < columns; ++c) grid->SetCells(int(i), c, d.Column(c));
    }
}

void TGU01_Frame::FillDayArchiveTable()
{
    FillGrid(DayArchive, ArchiveStore.Days, &ArchiveDecodeStruct::DecodeDayRecord, DayColumns);
}

void TGU01_Frame::FillHourArchiveTable()
{
    FillGrid(HourArchive, ArchiveStore.Hours, &ArchiveDecodeStruct::DecodeHourRecord, HourColumns);
}

void TGU01_Frame::FillJournalTable()
{
    const auto& records = ArchiveStore.Journal;
    const size_t n = records.size();
    // The same reversal as FillGrid, so the journal also lists its oldest record first.
    JournalListView->SetRowCount(int(n));
    for (size_t i = 0; i < n; ++i) {
        JournalDecodeStruct d;
        d.Decode(records[n - 1 - i]);
        JournalListView->SetCells(int(i), 0, d.DateText);
        JournalListView->SetCells(int(i), 1, d.Parameter);
        JournalListView->SetCells(int(i), 2, d.Value);
    }
}

namespace {
// The whole days of a stamp, or nothing for a stamp that is no number.
std::optional<double> DayOf(TDateTime t)
{
    // A NaN or infinite stamp has no day, so it never matches one.
    if (!std::isfinite(t)) return std::nullopt;
    return std::floor(t);
}

// The grid row (oldest record first) of the first record of the day, or -1.
template <class R>
int FindArchiveRecordByDate(const std::vector<R>& records, std::optional<double> day)
{
    const size_t n = records.size();
    // With no day to look for, the loop does not run; a record whose stamp has no day compares
    // unequal to a present day.
    for (size_t row = 0; day && row < n; ++row)
        if (DayOf(records[n - 1 - row].TimeStamp) == day) return int(row);
    return -1;
}
}  // namespace

void TGU01_Frame::FollowDay(TGoodTable* from, TGoodTable* to)
{
    const auto& days = ArchiveStore.Days;
    const auto& hours = ArchiveStore.Hours;
    // a is the grid row, and the container index is n - 1 - a, as FillGrid lays them out: row 0 of
    // five records is index 4.
    const int a = from->Row();
    const size_t n = from == DayArchive ? days.size() : hours.size();
    // No selection (-1) or a row past the records does nothing.
    if (a < 0 || size_t(a) >= n) return;
    const size_t i = n - 1 - size_t(a);
    const auto day = DayOf(from == DayArchive ? days[i].TimeStamp : hours[i].TimeStamp);
    // The first row in the other grid with the same day is found, which in oldest-first order is
    // that day's earliest record.
    const int row = to == HourArchive ? FindArchiveRecordByDate(hours, day) : FindArchiveRecordByDate(days, day);
    // No match, or a row the other grid does not have yet, leaves that grid as it is.
    if (row < 0 || row >= to->RowCount()) return;
    SyncFlag = true;
    to->SetRow(row);
    to->verticalScrollBar()->setValue(row);
    to->update();
    SyncFlag = false;
}

void TGU01_Frame::ArchiveSelChange(TGoodTable* sender)
{
    // Ignored while records are arriving, and while FollowDay is itself moving a grid.
    if (TransferState != TGU01Exchange::tsIdle || SyncFlag) return;
    if (sender == DayArchive) FollowDay(DayArchive, HourArchive);
    else if (sender == HourArchive) FollowDay(HourArchive, DayArchive);
}

void TGU01_Frame::ArchiveKeyDown(TGoodTable* sender, int key)
{
    // Only Return and Enter print the record's text.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) ArchiveInfo(sender);
}

void TGU01_Frame::ArchiveInfo(TGoodTable* sender)
{
    const int a = sender ? sender->Row() : -1;
    if (sender == DayArchive) {
        const auto& r = ArchiveStore.Days;
        // The same row-to-index reversal as FillGrid; the record's text goes to the console.
        if (a >= 0 && size_t(a) < r.size()) ConsoleLine(FormatDayArchiveText(r[r.size() - 1 - size_t(a)]), false);
    } else if (sender == HourArchive) {
        const auto& r = ArchiveStore.Hours;
        if (a >= 0 && size_t(a) < r.size()) ConsoleLine(FormatHourArchiveText(r[r.size() - 1 - size_t(a)]), false);
    }
}

// ---- settings page -------------------------------------------------------------------

void TGU01_Frame::OnChangeGminGmax()
{
    // Every weight index is tested against each channel's typed limits; the results fill
    // WeightValid at ch * WeightCount + i, and forbidden items get a red background.
    const double min[2] = {Typed("gMin1"), Typed("gMin2")};
    const double max[2] = {Typed("gMax1"), Typed("gMax2")};
    for (int ch = 0; ch < 2; ++ch) {
        auto* combo = Control<QComboBox>(ch == 0 ? "Weight1" : "Weight2");
        for (int i = 0; i < WeightCount; ++i) {
            const bool ok = ValidWeight(min[ch], max[ch], uint8_t(i));
            WeightValid[size_t(ch * WeightCount + i)] = ok;
            // Items beyond the combo's count are tested but not coloured.
            if (combo && i < combo->count())
                combo->setItemData(i, ok ? QVariant() : QVariant(QColor(Qt::red)), Qt::BackgroundRole);
        }
        if (combo) combo->update();
        MarkChosenWeight(ch);
    }
}

void TGU01_Frame::MarkChosenWeight(int channel)
{
    auto* combo = Control<QComboBox>(channel == 0 ? "Weight1" : "Weight2");
    if (!combo) return;
    const int i = combo->currentIndex();
    // The index is clamped to WeightCount - 1 so it stays inside its channel's slice of
    // WeightValid; no choice (-1) is never forbidden.
    const bool forbidden = i >= 0 && !WeightValid[size_t(channel * WeightCount + std::min(i, WeightCount - 1))];
    // Starting from the parent's palette lets a valid choice drop any red left from before.
    QPalette p = combo->parentWidget() ? combo->parentWidget()->palette() : QPalette();
    if (forbidden)
        for (auto role : {QPalette::Button, QPalette::Base, QPalette::Window}) p.setColor(role, Qt::red);
    combo->setPalette(p);
}

void TGU01_Frame::AllArchiveReadClick()
{
    // The end date matters only for a period read.
    if (auto* d = Control<QDateEdit>("ArchiveTimeEnd")) d->setEnabled(false);
}

void TGU01_Frame::PeriodArchiveReadClick()
{
    if (auto* d = Control<QDateEdit>("ArchiveTimeEnd")) {
        d->setEnabled(true);
        // A period read starts with the end date set to the initialisation date, when that date is
        // known.
        if (std::isfinite(ArchiveStore.InitTime)) d->setDate(DateTimeToQDateTime(ArchiveStore.InitTime).date());
    }
}

// ---- layout ----------------------------------------------------------------------------

void TGU01_Frame::Splitter2Moved()
{
    const QList<int> sizes = Splitter2->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The day grid's share of the two heights, kept for ArchivePanelResize: 150 of 500 pixels
    // gives 0.3; with no height, 0.3 is used.
    DayGridRatio = total > 0 ? float(sizes.value(0)) / float(total) : 0.3f;
}

void TGU01_Frame::ArchivePanelResize()
{
    const QList<int> sizes = Splitter2->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total <= 0) return;
    // Reapplies the kept share: 500 pixels at 0.3 gives 150 for the day grid and 350 for the hour
    // grid.
    const int day = int(float(total) * DayGridRatio);
    Splitter2->setSizes({day, total - day});
}

bool TGU01_Frame::eventFilter(QObject* watched, QEvent* event)
{
    // The splitter lays its grids out after this event: keep the share once it has.
    if (watched == Splitter2 && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, [this] { GuardedCall([this] { ArchivePanelResize(); }); }, Qt::QueuedConnection);
    // The event always goes on to the base frame's filter as well.
    return TSmallUnitFrame::eventFilter(watched, event);
}

}  // namespace GU01_namespace
