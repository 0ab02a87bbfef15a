/*
 * Runs the ВО-Г unit's page: it builds seven pages from the tree and page tables, binds their read
 * and write buttons, and polls the live pages. Each read fills input (3xxxx) or holding (4xxxx)
 * registers in the window UnitProfile gives its request id, then ShowReply routes the answer by id
 * to the show table, the counters or the clock pickers. TakeWrite turns a pressed button's name
 * into holding-register values taken from the controls. The ring transfer in RingProfile names
 * archives by index, 0 month, 1 day, 2 hour and anything else the journal, and moves records
 * through ClearRecords, TakeRecord, RecordCount, RecordBytes and FillRecords. The grids and the
 * workbook show records decoded anew from the raw structs.
 */
#include "devices/wogu/woguframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "widgets/biteditlistbox.h"
#include "widgets/goodtable.h"
#include "services/sectionchoice.h"
#include "services/services.h"
#include "util/sysutil.h"
#include "channels/crc16.h"
#include "channels/modbus.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/registerrows.h"
#include "platform/exception.h"

namespace WOGU_namespace {

namespace wogu_text {
const char* const UnknownVersion = "Неизвестная версия прибора";
}  // namespace wogu_text

using namespace devcommon;

namespace {

// What the exchange of the unit states in tables.
const TSmallUnitProfile& UnitProfile()
{
    // Each window is a page, a request id, the first register and a count; page -1 means no page
    // asks for it. Both pages 0 and 1 read 30019 to 30058, which covers the Toff pair at 30057 and
    // 30058. The all-holding read stops at 40016, leaving out 40017, which only CodeButtonClick
    // writes.
    static const TSmallUnitProfile p{
        {"WOGU", "ВО-Г.%d.%d версия %d.%d", 2, false, -1},
        InputShape,
        HoldingShape,
        // Page reads in the order they go out, then the windows only the code asks for.
        {
            {0, idCurrent, 30019, 40},         {1, idCurrent, 30019, 40},        {4, idSetup, 40008, 5},
            {5, idClock, 40001, 7},            {5, idStartTime, 30001, 6},       {6, idCurrents, 30021, 12},
            {6, idOutputs, 40009, 8},          {-1, idArchivePointers, 30007, 9}, {-1, idJournalPointers, 30016, 3},
            {-1, idReadAllInput, 30001, 58},   {-1, idReadAllHolding, 40001, 16},
        },
        {
            {idWriteClock, "Время и дата установлены", false},
            {idWriteClear, "Флаг сброса архива изменен", false},
            {idWriteAddress, "Сетевой адрес установлен", false},
            {idWriteSensor, "Тип датчика давления установлен", false},
            {idWriteCode, "Коррекция времени разрешена", false},
            {idWriteInputCalibration, "Калибровочные коэффициенты токового входа установлены", false},
            {idWriteOutputCalibration, "Калибровочные коэффициенты токового выхода установлены", false},
            {idWriteTest, "Режим токового выхода установлен", false},
            {idWriteSerialGU, "Заводской номер ГУ установлен", false},
        },
        {0, 1, 5, 6},  // live pages
        {},  // no secret registers
    };
    return p;
}

// Puts the arguments into TShowRow's order. The scale defaults to 1 and the value is shown as
// text.
TShowRow Row(TRequestId id, uint16_t reg, const char* control, TValueKind kind, const char* format,
             double scale = 1, TShowAs as = saText)
{
    return {id, reg, kind, control, as, scale, format};
}
const std::vector<TShowRow>& ShowTable()
{
    // ShowReply passes the whole table together with one request id. A scale multiplies the raw
    // value before formatting: a Pressure of 12345 shows as 1.2345, and a PressureCurrent of 20000
    // as 20.000.
    static const std::vector<TShowRow> rows = {
        // Values of pages 0 and 1, in the order they are shown; the counters
        // and times are shown by the frame itself.
        Row(idCurrent, 30043, "CurrentExpense", vkFloat, "%05.3f"),
        Row(idCurrent, 30023, "Pressure", vkU16, "%.4f", 0.0001),
        Row(idCurrent, 30019, "NotStaffCurrent", vkU16, "", 1, saBits),
        Row(idCurrent, 30033, "Serial", vkU32, "%09d"),
        Row(idCurrent, 30020, "Du", vkU16, "", 1, saIndex),
        Row(idCurrent, 30039, "ImpulseWeight", vkFloat, "%g"),
        Row(idCurrent, 30041, "ImpulseLength", vkFloat, "%g"),
        Row(idCurrent, 30045, "Gmin", vkFloat, "%g"),
        Row(idCurrent, 30047, "Gmax", vkFloat, "%g"),
        Row(idSetup, 40012, "PressureSensorType", vkU16, "", 1, saIndex),
        Row(idOutputs, 40011, "TestMode", vkU16, "", 1, saIndex),
        Row(idOutputs, 40013, "KP_A", vkU16, "%d"),
        Row(idOutputs, 40014, "KP_B", vkI16, "%d"),
        Row(idOutputs, 40015, "WOGUSerial", vkU32, "%08d"),
        Row(idCurrents, 30022, "PressureCurrent", vkU16, "%.3f", 0.001),
        Row(idCurrents, 30021, "CurrentValue", vkU16, "%.3f", 0.001),
        Row(idCurrents, 30032, "AdcCode", vkU16, "%d"),
    };
    return rows;
}

// The buttons of each write and their window.
const std::vector<TWriteButton> kWrites = {
    {"SetCurrentDataTimeButton", idWriteClock, 40001, 6},
    {"SetDataTimeButton", idWriteClock, 40001, 6},
    {"ClearArchiveButton", idWriteClear, 40007, 1},
    {"SetSetupButton", idWriteAddress, 40008, 1},
    {"SetCalibrationCurrentIn", idWriteInputCalibration, 40013, 2},
    {"SetCalibrationCurrentOut", idWriteOutputCalibration, 40009, 1},
    {"SetTestCurrentOut", idWriteTest, 40010, 2},
    {"SetSerialGU", idWriteSerialGU, 40015, 2},
};

// One read button for each page that has a read bar: pages 0, 1, 4, 5 and 6.
const std::vector<const char*> kReadButtons = {"GetMainParamButton", "BitBtn7", "GetImpulseAdjustButton",
                                               "GetMainAdjustButton", "GetInputOutputAdjustButton"};

// The last number of each node is its page's index in kPages.
const std::vector<TTreeNode> kTree = {
    {0, "Текушие параметры", 0}, {1, "Инициализация", 1}, {0, "Архивы", 2},       {1, "Журнал оператора", 3},
    {0, "Настройки", 4},         {1, "Время и сброс", 5}, {0, "Сервис", 6},
};

const std::vector<TPageInfo> kPages = {
    {"CurrentParam", "Текущие параметры", "wogu_current_param"},
    {"ServicePage", "Параметры инициализации", "wogu_init_param"},
    {"Archive", "Архив", "wogu_archive"},
    {"Journal", "Журнал оператора", "wogu_journal"},
    {"TabSheet5", "Настройки", "wogu_setup"},
    {"MainAdjust", "Время сброс", "wogu_time"},
    {"InputOutputAdjust", "Сервис", "wogu_service"},
};

// The Du register's value is an index into this list, so the order must stay as it is: index 9 is
// 65, not 100.
const QStringList kDu = {"15", "20", "25", "32", "40", "50", "80", "100", "150", "65", "200", "300", "10"};
// The value of 40011 is the index into these modes.
const QStringList kTestModes = {"Рабочий", "Код", "Ток (мкА)"};
const QString kRead = "Считать";
const QString kSet = "Установить";

// Start of work and the unit's clock: year, month, day, hour, minute, second.
constexpr TClockRegs kStartRegs{30001, 30002, 30003, 30004, 30005, 30006};
// ShowClock keeps the day at 40003 and the hour at 40004 for the code write.
constexpr TClockRegs kClockRegs{40001, 40002, 40003, 40004, 40005, 40006};

// The rings: month, day and hour archives read in that order, then the journal.
const TRingProfile& RingProfile()
{
    // The month, day and hour rings are listed in the order 0, 1 and 2, the same indexes Archive()
    // uses. Their pointers start at 30013, 30010 and 30007, three registers apart, inside the
    // nine-register window that starts at 30007. Journal pages take the ids idJournalPage to
    // idJournalPage + 4999.
    static const TRingProfile p{
        {
            {kindMonth, kindMonth, 30013, "MonthCheckBox", 9, 5, 6, idSearchMonthBegin, idSearchMonthEnd,
             TPeriodEnd::MonthByteRaised},
            {kindDay, kindDay, 30010, "DayCheckBox", 8, 3, 4, idSearchDayBegin, idSearchDayEnd,
             TPeriodEnd::DayByteRaised},
            {kindHour, kindHour, 30007, "HourCheckBox", 7, 1, 2, idSearchHourBegin, idSearchHourEnd,
             TPeriodEnd::DayByteRaised},
        },
        sizeof(ArchiveStruct),
        kindJournal,
        30016,
        sizeof(JournalStruct),
        10,
        {-1, idArchivePointers, 30007, 9},
        {-1, idJournalPointers, 30016, 3},
        idArchivePage,
        idJournalPage - 1,
        idJournalPage,
        idJournalPage + 4999,
        idSearchHourBegin,
        MaxPageRecords,
    };
    return p;
}

}  // namespace

// The order matters here. The pages must exist before RegisterControls, and InitArchiveTable and
// the grid callbacks use the grids that BuildPages creates. Polling starts only after every button
// is connected.
TWOGU_Frame::TWOGU_Frame(QWidget* owner) : TRingUnitFrame(owner, UnitProfile(), RingProfile())
{
    setObjectName("WOGU_Frame");
    setProperty("HelpKeyword", "gu_02_main");

    BuildPages(BuildPageTree(kTree, kPages));
    RegisterControls();
    InitArchiveTable();
    if (auto* ns = Control<TCustomBitEdit>("NotStaffCurrent"))
        ns->SetItems(std::vector<std::string>(std::begin(NotStaffNames), std::end(NotStaffNames)));
    FitComboLists();
    BindPageButtons(kReadButtons, kWrites);
    for (const char* name : {"GetArchive", "GetJournal"})
        if (auto* b = Control<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { MultiRequest(b); }));
    if (auto* b = Control<QPushButton>("CodeButton"))
        connect(b, &QPushButton::clicked, this, Guard([this] { CodeButtonClick(); }));
    for (TGoodTable* g : {HourArchive, DayArchive, MonthArchive})
        g->SetOnSelChange([this](TGoodTable* sender) { GuardedCall([this, sender] { ArchiveSelChange(sender); }); });
    StartPoll(PollInterval);

    // The section choice may be absent; then no mask is set.
    if (SectionChoice()) SectionChoice()->SetVisibleMask(287);
}

TWOGU_Frame::~TWOGU_Frame() = default;

namespace {
// A group inside the current one, filled by its own builder.
void SubGroup(TPageBuilder& b, const QString& caption, const std::function<void(TPageBuilder&)>& fill)
{
    auto* holder = new QWidget;
    TPageBuilder s(holder);
    holder->layout()->setContentsMargins(0, 0, 0, 0);
    s.Group(caption);
    fill(s);
    s.Finish();
    b.Add("", holder, nullptr);
}
}  // namespace

// The page indexes follow the order of kPages.
void TWOGU_Frame::BuildPages(const std::vector<QWidget*>& page)
{
    auto readBar = [](TPageBuilder& b, const char* button) { ButtonBar(b, {{kRead, button}}); };
    {
        TPageBuilder b(page[0]);
        b.Group("Текущие параметры");
        UnitEdit(b, "Расход  G", "CurrentExpense", "м3/ч", true);
        UnitEdit(b, "Объем  в прямом направлении V+", "Vd", "м3", true);
        UnitEdit(b, "Объем в обратном направлении V -", "Vr", "м3", true);
        b.Edit("Время работы Tраб", "TotalWorkTime", 0, true);
        b.Edit("Время НС Tнс", "TotalOffTime", 0, true);
        b.Edit("Время включения Твкл", "Twork", 0, true);
        UnitEdit(b, "Давление", "Pressure", "МПа", true);
        QGroupBox* ns = b.Group("Нештатные ситуации", "NotStaffGroup");
        auto* list = b.Add("", new TBitEditListBox, "NotStaffCurrent");
        list->SetReadOnly(true);
        list->SetFirstBitSym('1');
        // The whole not-staff group is disabled as well as read only, so the bits can only be
        // read.
        ns->setEnabled(false);
        readBar(b, "GetMainParamButton");
    }
    {
        TPageBuilder b(page[1]);
        b.Group("Параметры инициализации");
        b.Edit("Заводской номер ВОГ", "Serial", 0, true);
        // The nominal diameter can also be typed (its text goes to the workbook as it is).
        auto* du = b.Combo("Ду", "Du", kDu);
        du->setEditable(true);
        du->setInsertPolicy(QComboBox::NoInsert);
        UnitEdit(b, "Вес импульса", "ImpulseWeight", "м3", true);
        UnitEdit(b, "Длительность импульса", "ImpulseLength", "мс", true);
        UnitEdit(b, "g_пор", "Gmin", "м3/ч", true);
        UnitEdit(b, "g_макс", "Gmax", "м3/ч", true);
        b.Group("Версия ПО ВО-Г");
        b.Edit("", "VersionFirmware", 0, true);
        readBar(b, "BitBtn7");
    }
    {
        // Archives: the choice above, the three grids on tabs below.
        QVBoxLayout* av = BuildArchiveHead(
            page[2], {{"Часовой", "HourCheckBox"}, {"Суточный", "DayCheckBox"}, {"Месячный", "MonthCheckBox"}});
        // The progress bar comes from BuildArchiveHead and is found by its name.
        ArchiveProgressBar = page[2]->findChild<QProgressBar*>("ArchiveProgressBar");
        auto* tabs = new QTabWidget(av->parentWidget());
        tabs->setObjectName("ArchivePageControl");
        av->addWidget(tabs, 1);
        // Each entry gives the sheet's object name, its tab caption and the grid's object name.
        const char* sheets[3][3] = {{"HourTabSheet", "Часовой", "HourArchive"},
                                    {"DayTabSheet", "Суточный", "DayArchive"},
                                    {"MonthTabSheet", "Месячный", "MonthArchive"}};
        TGoodTable* grids[3];
        for (int i = 0; i < 3; ++i) {
            auto* sheet = new QWidget;
            sheet->setObjectName(sheets[i][0]);
            auto* sl = new QVBoxLayout(sheet);
            sl->setContentsMargins(0, 0, 0, 0);
            grids[i] = new TGoodTable(sheet);
            grids[i]->setObjectName(sheets[i][2]);
            grids[i]->SetReadOnly(true);
            sl->addWidget(grids[i]);
            tabs->addTab(sheet, QString::fromUtf8(sheets[i][1]));
        }
        // InitArchiveTable, the fill methods and ArchiveSelChange all use these members.
        HourArchive = grids[0], DayArchive = grids[1], MonthArchive = grids[2];
    }
    JournalListView = BuildJournalPage(page[3]);
    JournalProgressBar = page[3]->findChild<QProgressBar*>("JournalProgressBar");
    {
        TPageBuilder b(page[4]);
        b.Group("Интерфейс");
        // The same range as NetAddrUpDown's entry in the data file's range table.
        b.SpinEdit("Сетевой адрес", "NetAddr", "NetAddrUpDown", 1, 254);
        b.Group("Датчик давления");
        b.Combo("", "PressureSensorType",
                QStringList(std::begin(PressureRangeNames), std::end(PressureRangeNames)));
        ButtonBar(b, {{kRead, "GetImpulseAdjustButton"}, {kSet, "SetSetupButton"}});
    }
    {
        TPageBuilder b(page[5]);
        b.Group("Очистка архива");
        b.DateTimeRow("Время начала работы", "InitDatePicker", "InitTimePicker", "dd/MM/yyyy", true);
        // The form's caption; the unit's clearing flag changes it once read.
        b.Button("Очистка", "ClearArchiveButton");
        b.Group("Время и дата");
        b.Date("", "CurrentDatePicker", "dd/MM/yyyy");
        b.Time("", "CurrentTimePicker", "HH:mm:ss");
        b.Buttons({{"Время и дата", "SetDataTimeButton"}, {"Текущее время", "SetCurrentDataTimeButton"}});
        // Hidden. The code write goes out only through CodeButtonClick.
        b.Button("Разрешение коррекции", "CodeButton")->setVisible(false);
        readBar(b, "GetMainAdjustButton");
    }
    {
        TPageBuilder b(page[6]);
        b.Group("Токовый вход");
        SubGroup(b, "Показания", [](TPageBuilder& s) {
            s.Edit("Код АЦП", "AdcCode", 0, true);
            UnitEdit(s, "Ток", "PressureCurrent", "мА", true);
        });
        SubGroup(b, "Калибровка", [](TPageBuilder& s) {
            s.Edit("KP_A", "KP_A");
            s.Edit("KP_B", "KP_B");
            s.Button(kSet, "SetCalibrationCurrentIn");
        });
        b.Group("Токовый выход");
        UnitEdit(b, "Значение тока", "CurrentValue", "мА", true);
        SubGroup(b, "Тест", [](TPageBuilder& s) {
            s.SpinEdit("Тестовый код", "TestCode", "TestCodeUpDown", 0, 16383);
            s.Combo("Тестовый режим", "TestMode", kTestModes);
            s.Button(kSet, "SetTestCurrentOut");
        });
        SubGroup(b, "Калибровка", [](TPageBuilder& s) {
            s.SpinEdit("Код 20 мА (KI_A)", "CalibrationCode", "CalibrationCodeUpDown", 0, 16383);
            s.Button(kSet, "SetCalibrationCurrentOut");
        });
        b.Group("Заводской номер ГУ");
        // Shown from the outputs read at 40015 as a 32-bit value; SetSerialGU writes it back
        // there.
        b.Edit("Заводской номер", "WOGUSerial");
        b.Button(kSet, "SetSerialGU");
        readBar(b, "GetInputOutputAdjustButton");
    }
}

std::string TWOGU_Frame::GetDefaultFileName()
{
    // The name is the prefix followed by the Serial control's text.
    return FileNameOf("ВО_Г_", "Serial");
}

// ---- navigation and layout ----------------------------------------------------------

void TWOGU_Frame::PageControl1Resize()
{
    // Updates the ratio first so the day grid keeps it while the panels change size.
    Splitter2Moved();
    for (const char* name : {"JournalPanel", "ArchivePanel"})
        if (QWidget* p = ControlWidget(name)) p->resize(Panel1->width() - 4, Panel1->height() - 10);
}

void TWOGU_Frame::Splitter2Moved()
{
    const QWidget* panel = ControlWidget("ArchivePanel");
    const QWidget* title = ControlWidget("ArchiveTitlePanel");
    if (!panel || !title) return;
    const int room = panel->height() - title->height();
    // With a room of 0 the ratio falls back to 0.3 rather than dividing by zero. For example, a
    // panel of 500, a title of 100 and a day grid of 120 give 0.3.
    DayGridRatio = room == 0 ? 0.3f : float(DayArchive->height()) / float(room);
}

void TWOGU_Frame::ArchivePanelResize()
{
    const QWidget* panel = ControlWidget("ArchivePanel");
    const QWidget* title = ControlWidget("ArchiveTitlePanel");
    if (!panel || !title) return;
    // The inverse of Splitter2Moved: with a room of 400 and a ratio of 0.3 the day grid gets a
    // height of 120, truncated to an int.
    DayArchive->resize(DayArchive->width(), int((panel->height() - title->height()) * DayGridRatio));
}

// ---- requests --------------------------------------------------------------------------

void TWOGU_Frame::RequestPage(int page, bool silent)
{
    // Page 1 also asks for the slave id, so its version field gets filled.
    if (page == 1) SendSlaveIdRequest(true);
    TSmallUnitFrame::RequestPage(page, silent);
}

void TWOGU_Frame::ReadAll()
{
    // The holding image up to 40016 and the whole input image: every value the page shows.
    SendReadRequest(idReadAllHolding, 40001, 16, false);
    // The input window 30001 to 30058 holds the current, currents and start-time windows;
    // ShowReply shows each of them for this read.
    SendReadRequest(idReadAllInput, 30001, 58, false);
}

// ---- answers ---------------------------------------------------------------------------

void TWOGU_Frame::ShowStartTime()
{
    ShowClockPickers(Control<QDateEdit>("InitDatePicker"), Control<QTimeEdit>("InitTimePicker"), kStartRegs);
}

void TWOGU_Frame::ShowClock()
{
    auto* timePicker = Control<QTimeEdit>("CurrentTimePicker");
    auto* datePicker = Control<QDateEdit>("CurrentDatePicker");
    // While either picker has focus the polled clock does not replace what the user is typing.
    // ClockDay and ClockHour change only when the pickers are updated.
    if (!HasFocus(timePicker) && !HasFocus(datePicker) && ShowClockPickers(datePicker, timePicker, kClockRegs)) {
        ClockDay = Reg(40003);
        ClockHour = Reg(40004);
    }
    // TakeWrite writes the opposite of this flag, so the button cancels a set flag and sets a
    // cleared one.
    ClearArchiveFlag = Reg(40007) != 0;
    if (auto* b = Control<QPushButton>("ClearArchiveButton")) b->setText(ClearArchiveFlag ? "Отменить" : "Очистить");
}

void TWOGU_Frame::ShowReply(TRequestId id)
{
    const TControlLookup lookup = [this](const QString& name) { return ControlWidget(name); };
    const TRegisterAccess reg = [this](uint16_t r) -> uint16_t& { return Reg(r); };
    auto position = [this](const char* name, int value) {
        if (auto* u = Control<TUpDown>(name)) u->SetPosition(value);
    };
    switch (id) {
    case idArchivePointers: ArchivePointers(); break;
    case idJournalPointers: JournalPointers(); break;
    case idCurrent:
        // The volume counters are not in the show table and are formatted here from 30049 and
        // 30053.
        SetCounterText(Control<QLineEdit>("Vd"), &Reg(30049), "%012.3f");
        SetCounterText(Control<QLineEdit>("Vr"), &Reg(30053), "%012.3f");
        ShowRows(ShowTable(), id, lookup, reg);  // CurrentExpense first of the rest
        SetClockText(Control<QLineEdit>("TotalWorkTime"), Reg32(30037));
        SetClockText(Control<QLineEdit>("TotalOffTime"), Reg32(30057));
        SetClockText(Control<QLineEdit>("Twork"), Reg32(30035));
        break;
    case idStartTime: ShowStartTime(); break;
    case idClock: ShowClock(); break;
    case idSetup:
        position("NetAddrUpDown", Reg(40008));
        ShowRows(ShowTable(), id, lookup, reg);
        break;
    case idOutputs:
        position("CalibrationCodeUpDown", Reg(40009));
        position("TestCodeUpDown", Reg(40010));
        ShowRows(ShowTable(), id, lookup, reg);
        PairedSerial = Reg32(40015);
        break;
    case idCurrents: ShowRows(ShowTable(), id, lookup, reg); break;
    case idReadAllInput:
        // This calls ShowReply again for each part, one level deep. The pointer windows are not
        // shown here.
        for (TRequestId part : {idCurrent, idCurrents, idStartTime}) ShowReply(part);
        break;
    case idReadAllHolding:
        for (TRequestId part : {idClock, idSetup, idOutputs}) ShowReply(part);
        break;
    default: break;
    }
}

// ---- writes ----------------------------------------------------------------------------

int TWOGU_Frame::SpinValue(const char* upDown) const
{
    // The codes have no range message: a typed value stands at the nearer
    // bound of the arrows' range, as a spin edit holds it.
    const auto* u = Control<TUpDown>(upDown);
    // A missing up-down gives 0. For example, a position of 20000 on an up-down with a maximum of
    // 16383 gives 16383.
    return u ? std::clamp(u->Position(), u->Min(), u->Max()) : 0;
}

// Returning true leaves the write to the button's window in kWrites; false means the branch has
// sent its own requests.
bool TWOGU_Frame::TakeWrite(const QString& name, THoldingWriter& w)
{
    if (name == "SetCurrentDataTimeButton") {
        const QDateTime now = Now();
        TakeClock(kClockRegs, now.date(), now.time());
    } else if (name == "SetDataTimeButton") {
        const auto [date, time] = PickedClock("CurrentDatePicker", "CurrentTimePicker");
        TakeClock(kClockRegs, date, time);
    } else if (name == "ClearArchiveButton") {
        // Writes the opposite of the last flag read.
        w.U16(40007, int64_t(ClearArchiveFlag ? 0 : 1));
    } else if (name == "SetSetupButton") {
        const int64_t address = TypedInt("NetAddr");
        // An address outside 1 to 255 is refused with this message.
        if (!InRange<int64_t>(address, 1, 255)) Refuse("Сетевой адрес должен быть в диапазоне 1...255");
        w.U16(40008, address);
        w.U16(40012, w.Index("PressureSensorType"));
        w.Finish();
        // 40008 and 40012 are not next to each other and the kWrites window covers only 40008, so
        // each goes out as its own request with its own message.
        SendWriteRequest(idWriteAddress, 40008, 1);
        SendWriteRequest(idWriteSensor, 40012, 1);
        return false;
    } else if (name == "SetCalibrationCurrentIn") {
        w.EditU16(40013, "KP_A");
        // KP_B is written signed, matching its vkI16 show row, while KP_A is unsigned.
        w.I16(40014, TypedInt("KP_B"), w.FieldName("KP_B").toStdString().c_str());
    } else if (name == "SetCalibrationCurrentOut") {
        w.U16(40009, int64_t(SpinValue("CalibrationCodeUpDown")));
    } else if (name == "SetTestCurrentOut") {
        w.U16(40010, int64_t(SpinValue("TestCodeUpDown")));
        w.U16(40011, w.Index("TestMode"));
    } else if (name == "SetSerialGU") {
        w.EditU32(40015, "WOGUSerial");
    }
    return true;
}

void TWOGU_Frame::CodeButtonClick()
{
    uint8_t serial[4];
    // The bytes go lowest first: a PairedSerial of 0x12345678 gives 78 56 34 12.
    for (int i = 0; i < 4; ++i) serial[i] = uint8_t(PairedSerial >> (8 * i));
    const uint16_t crc = CalcCrc16(serial, sizeof serial);
    // The CRC is combined by XOR with the clock's day and hour and with CodeGuard. For example,
    // day 15 and hour 10 give 0x0F0A. PairedSerial and the day and hour come from the last outputs
    // and clock reads.
    Reg(40017) = uint16_t(crc ^ uint16_t(ClockDay * 256 + ClockHour) ^ CodeGuard);
    SendWriteRequest(idWriteCode, 40017, 1);
}

// ---- grids -----------------------------------------------------------------------------

void TWOGU_Frame::InitArchiveTable()
{
    // All three grids get the same eleven columns. Only the hour grid's first column is renamed
    // and widened, because its date text also holds the hour.
    for (TGoodTable* g : {HourArchive, DayArchive, MonthArchive})
        SetColumns(g, ArchiveColumnTitles, ArchiveColumnWidths, 11);
    HourArchive->SetCaptions(0, "Дата/Время");
    HourArchive->SetWidths(0, 120);
    SetColumns(JournalListView, JournalColumnTitles, JournalColumnWidths, 4);
}

void TWOGU_Frame::FillArchiveTable(TGoodTable* grid, const std::vector<ArchiveStruct>& records, int kind)
{
    // The columns are: 0 date, then each value followed by its difference (1 and 2 VD, 3 and 4 VR,
    // 5 and 6 Twork, 7 and 8 Toff), then 9 P and 10 NS.
    grid->SetRowCount(int(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        // A new decoder for each record means a date that fails to convert leaves empty texts, not
        // the previous row's.
        ArchiveDecodeStruct d;
        d.Decode(records[i], kind);
        const int r = int(i);
        grid->SetCells(r, 0, d.DateText);
        grid->SetCells(r, 1, d.VDText);
        grid->SetCells(r, 3, d.VRText);
        grid->SetCells(r, 5, d.TworkText);
        grid->SetCells(r, 7, d.ToffText);
        grid->SetCells(r, 9, d.PText);
        grid->SetCells(r, 10, d.NSText);
        // The first row has no previous record, so its differences show ---. The others compare
        // raw fields with the row above in stored order.
        if (i > 0) d.DecodeDifference(records[i], records[i - 1]);
        grid->SetCells(r, 2, i > 0 ? d.DeltaVDText : "---");
        grid->SetCells(r, 4, i > 0 ? d.DeltaVRText : "---");
        grid->SetCells(r, 6, i > 0 ? d.DeltaTworkText : "---");
        grid->SetCells(r, 8, i > 0 ? d.DeltaToffText : "---");
    }
}

void TWOGU_Frame::FillHourArchiveTable() { FillArchiveTable(HourArchive, HourRecords, kindHour); }
void TWOGU_Frame::FillDayArchiveTable() { FillArchiveTable(DayArchive, DayRecords, kindDay); }
void TWOGU_Frame::FillMonthArchiveTable() { FillArchiveTable(MonthArchive, MonthRecords, kindMonth); }

void TWOGU_Frame::FillJournalTable()
{
    JournalListView->SetRowCount(int(JournalRecords.size()));
    for (size_t i = 0; i < JournalRecords.size(); ++i) {
        JournalDecodeStruct d;
        d.Decode(JournalRecords[i]);
        JournalListView->SetCells(int(i), 0, d.DateTimeText);
        JournalListView->SetCells(int(i), 1, d.ParamText);
        JournalListView->SetCells(int(i), 2, d.OldText);
        JournalListView->SetCells(int(i), 3, d.NewText);
    }
}

void TWOGU_Frame::ArchiveSelChange(QObject* sender)
{
    // The first number is the archive index that Archive() uses: 1 for day, 2 for hour. The month
    // grid is not synchronised.
    if (sender == DayArchive) SyncArchiveGrids(1, DayArchive, 2, HourArchive);
    else if (sender == HourArchive) SyncArchiveGrids(2, HourArchive, 1, DayArchive);
}

// ---- records of the transfer -------------------------------------------------------------

std::vector<ArchiveStruct>* TWOGU_Frame::Archive(int archive)
{
    // The same index order as the rings in RingProfile.
    switch (archive) {
    case 0: return &MonthRecords;
    case 1: return &DayRecords;
    case 2: return &HourRecords;
    default: return nullptr;
    }
}

void TWOGU_Frame::ClearRecords(int archive)
{
    // Any index that is not an archive clears the journal.
    if (auto* v = Archive(archive)) v->clear();
    else JournalRecords.clear();
}

void TWOGU_Frame::TakeRecord(int archive, const uint8_t* bytes)
{
    if (auto* v = Archive(archive)) {
        ArchiveStruct r;
        // Copies one whole packed record; bytes must hold at least 32 bytes for an archive record
        // or 16 for a journal record.
        std::memcpy(&r, bytes, sizeof r);
        v->push_back(r);
    } else {
        JournalStruct r;
        std::memcpy(&r, bytes, sizeof r);
        JournalRecords.push_back(r);
    }
}

void TWOGU_Frame::FillRecords(int archive)
{
    switch (archive) {
    case 0: FillMonthArchiveTable(); break;
    case 1: FillDayArchiveTable(); break;
    case 2: FillHourArchiveTable(); break;
    default: FillJournalTable(); break;
    }
}

size_t TWOGU_Frame::RecordCount(int archive) const
{
    // The const_cast only lets the non-const Archive() be reused; nothing is changed.
    auto* v = const_cast<TWOGU_Frame*>(this)->Archive(archive);
    return v ? v->size() : JournalRecords.size();
}

const uint8_t* TWOGU_Frame::RecordBytes(int archive, size_t i) const
{
    auto* v = const_cast<TWOGU_Frame*>(this)->Archive(archive);
    // Year is the first member of both packed records, so its address is the start of record i,
    // which must be below RecordCount.
    return v ? &(*v)[i].Year : &JournalRecords[i].Year;
}

}  // namespace WOGU_namespace
