/*
 * Builds and drives the settings page of the RE-02 adapter (the OV02 unit) on top of the shared
 * small-unit frame. Static tables map each page and button to a Modbus register window, and map
 * each register to the control that shows it. The constructor builds the widgets, binds the
 * buttons and starts a one-second poll. Answers land in the register image and reach the widgets
 * through ShowReply. Writes go the other way through TakeWrite, which fills the holding image from
 * the controls and refuses out-of-range input. Register numbers must stay in step across
 * UnitProfile, kTexts, ShowTable, kWrites, ShowReply and TakeWrite.
 */
#include "devices/ov02/ov02frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>

#include "services/services.h"
#include "util/sysutil.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/registerrows.h"
#include "platform/exception.h"

namespace OV_02_namespace {

namespace ov02_text {
const char* const BadTime = "Считано некоректное значение времени";
const char* const BadAddress = "Введен некоректный IP адрес";
const char* const UnknownVersion = "Неизвестная версия прибора";
}  // namespace ov02_text

using namespace devcommon;

namespace {

// Eight 32-bit values.
const TLayoutEntry kInputLayout[] = {{LAYOUT_DWORD, 8}};
// Texts, the SMS interval, texts, the server address, 16-bit values, the
// connection day mask, 16-bit values, the capture day mask, 16-bit values.
const TLayoutEntry kHoldingLayout[] = {
    {LAYOUT_TEXT, 32}, {LAYOUT_WORD, 1}, {LAYOUT_TEXT, 54}, {LAYOUT_DWORD, 1}, {LAYOUT_WORD, 13},
    {LAYOUT_DWORD, 1}, {LAYOUT_WORD, 7}, {LAYOUT_DWORD, 1}, {LAYOUT_WORD, 29},
};

// What the exchange of the unit states in tables.
const TSmallUnitProfile& UnitProfile()
{
    // Each request row is page index, request id, first register and register count. The windows
    // tile the holding image: identification 40001..40033, internet 40034..40093, clock
    // 40094..40100, poll timetable 40101..40109, capture timetable 40110..40118, ports
    // 40119..40133 and extra settings 40134..40141. The bulk read 40034 plus 108 words covers
    // 40034..40141, so one answer fills every page from internet to extra settings. The hidden
    // windows of eight words cover 40009..40016 (two 8-character texts) and 40080..40087 (one
    // 16-character text), at two characters per register.
    static const TSmallUnitProfile p{
        {"OV02", "RE-02.%d.%d версия %d.%d", 1, false, AdapterAddress},
        InputShape,
        HoldingShape,
        // In the order a page sends them; the bulk read's settings window last.
        {
            {0, idClock, 40094, 7},         {0, idIdentParams, 40001, 33},      {1, idInternet, 40034, 60},
            {2, idPollTimetable, 40101, 9}, {3, idCaptureTimetable, 40110, 9},  {4, idUart, 40119, 15},
            {5, idAddition, 40134, 8},      {6, idStatistic, 30001, 16},        {-1, idReadAllSettings, 40034, 108},
        },
        {
            {idWriteClock, "Время и дата установлены", false},
            {idWriteIdentification, "Параметры идентификации установлены", true},
            {idWriteSms, "SMS параметры установлены", false},
            {idWriteConnection, "Параметры подключения установлены", false},
            {idWriteUdp, "Параметры UDP установлены", false},
            {idWritePollTimetable, "Параметры подключения к интернету установлены", false},
            {idWriteCaptureTimetable, "Параметры захвата установлены", false},
            {idWriteUart0, "Параметры порта 1 установлены", false},
            {idWriteUart1, "Параметры порта 2 установлены", false},
            {idWriteUart2, "Параметры порта 3 установлены", false},
            {idWriteDiscrete, "Параметры входов и выходов установлены", false},
            {idWriteReaction, "Параметры реакций установлены", false},
            {idWriteAutoReset, "Параметры автосброса модема установлены", false},
        },
        {},  // the poll reads the clock itself
        // The settings password, the SIM card's PIN code and the connection
        // password never reach a log in the clear.
        {{40009, 8}, {40080, 8}},
    };
    return p;
}

// Fixed-length texts of the holding image.
const std::vector<TCharsRow> kTexts = {
    {idIdentParams, 40001, 16, "ObjectName"},      {idIdentParams, 40009, 8, "DevicePassword"},
    {idIdentParams, 40013, 8, "PinCode"},          {idIdentParams, 40017, 16, "SmsCenter"},
    {idIdentParams, 40025, 16, "DispatcherNumber"}, {idInternet, 40034, 40, "ModemInitString"},
    {idInternet, 40054, 20, "ApnString"},          {idInternet, 40064, 16, "ProviderNumber"},
    {idInternet, 40072, 16, "Login"},              {idInternet, 40080, 16, "Password"},
};

// Builds one display row for ShowTable with a scale of 1 and the "%u" format. Shown as text, read
// as one unsigned 16-bit word unless the caller says otherwise.
TShowRow Row(TRequestId id, uint16_t reg, const char* control, TShowAs as = saText, TValueKind kind = vkU16)
{
    // Field order follows the TShowRow initializer, so a change of that struct has to be mirrored
    // here.
    return {id, reg, kind, control, as, 1, "%u"};
}
const std::vector<TShowRow>& ShowTable()
{
    // Each row is shown only when an answer with the same request id arrives. The statistic
    // counters are 32-bit values and take two words each: 30005..30006, 30007..30008 and so on.
    // That is why they sit on odd registers only.
    static const std::vector<TShowRow> rows = {
        Row(idIdentParams, 40033, "SmsRecvInterval"),
        Row(idInternet, 40090, "UdpServerPort"),
        Row(idInternet, 40091, "UdpDevicePort"),
        Row(idInternet, 40092, "UdpChanelInterval"),
        Row(idInternet, 40093, "UdpChanelAttempt"),
        Row(idUart, 40119, "UartSpeed_0", saIndex),
        Row(idUart, 40120, "FlowControl_0", saTicked),
        Row(idUart, 40121, "UartSpeed_1", saIndex),
        Row(idUart, 40122, "AsyncMode_1", saTicked),
        Row(idUart, 40123, "HalfDuplex_1", saTicked),
        Row(idUart, 40124, "FlowControl_1", saTicked),
        Row(idUart, 40125, "DTR_1", saTicked),
        Row(idUart, 40126, "RTS_1", saTicked),
        Row(idUart, 40127, "ByteTimeout_1"),
        Row(idUart, 40128, "RxTimeout_1"),
        Row(idUart, 40129, "TxTimeout_1"),
        Row(idUart, 40130, "UartSpeed_2", saIndex),
        Row(idUart, 40131, "AsyncMode_2", saTicked),
        Row(idUart, 40132, "ByteTimeout_2"),
        Row(idUart, 40133, "RxTimeout_2"),
        Row(idAddition, 40134, "DiscreteOut1", saTicked),
        Row(idAddition, 40135, "DiscreteOut2", saTicked),
        Row(idAddition, 40136, "AsyncDiscreteInputMode", saTicked),
        Row(idAddition, 40137, "DiscreteInputSense1", saIndex),
        Row(idAddition, 40138, "DiscreteInputSense2", saIndex),
        Row(idAddition, 40139, "IncomingRingSense", saTicked),
        Row(idAddition, 40140, "WatchDogModemTimer"),
        Row(idAddition, 40141, "AutoResetOut", saIndex),
        Row(idStatistic, 30005, "GPRSSessionRx", saText, vkU32),
        Row(idStatistic, 30007, "GPRSSessionTx", saText, vkU32),
        Row(idStatistic, 30009, "GPRSTotalRx", saText, vkU32),
        Row(idStatistic, 30011, "GPRSTotalTx", saText, vkU32),
    };
    // The table is built once, on first use, and lives until exit.
    return rows;
}

// Interval 1 start and stop come first, then interval 2. The order matches registers
// first+4..first+7 of a timetable window in ShowTimetable and TakeTimetable.
const char* const kPollTimes[4] = {"StartPoll1", "StopPoll1", "StartPoll2", "StopPoll2"};
const char* const kCaptureTimes[4] = {"StartCapture1", "StopCapture1", "StartCapture2", "StopCapture2"};

// The write of a button: its request id and window.
const std::vector<TWriteButton> kWrites = {
    {"DataTimeButton", idWriteClock, 40094, 7},
    {"CurrentDataTimeButton", idWriteClock, 40094, 7},
    {"SetIdentificationButton", idWriteIdentification, 40001, 16},
    {"SetSmsParamsButton", idWriteSms, 40017, 17},
    {"SetConnectionParam", idWriteConnection, 40034, 54},
    {"SetUdpParam", idWriteUdp, 40088, 6},
    {"SetPollTimetibleParamButton", idWritePollTimetable, 40101, 9},
    {"SetCaptureTimetibleParamButton", idWriteCaptureTimetable, 40110, 9},
    {"SetUartParams_0Button", idWriteUart0, 40119, 2},
    {"SetUartParams_1Button", idWriteUart1, 40121, 9},
    {"SetUartParams_2Button", idWriteUart2, 40130, 4},
    {"SetDiscreteInOutMode", idWriteDiscrete, 40134, 3},
    {"SetReactionButton", idWriteReaction, 40137, 3},
    {"SetAutoResetMode", idWriteAutoReset, 40140, 2},
    {"ResetSessionGPRS", idWriteReset, 40142, 1},
    {"ResetTotalGPRS", idWriteReset, 40142, 1},
    {"ResetCurrentTime", idWriteReset, 40142, 1},
    {"ResetTotalTime", idWriteReset, 40142, 1},
};

// Read buttons of the seven pages in page order; the window each one reads comes from the
// profile's request table.
const std::vector<const char*> kReadButtons = {
    "GetIdentificationParam", "GetInternetParamButton", "GetPollTimetibleParamButton",
    "GetCaptureTimetibleParamButton", "GetUartParamsButton", "GetAdditionParamButton", "GetStatisticButton",
};

// The "Расписание" node and its first child both point at page 2, so selecting the group opens the
// connection timetable.
const std::vector<TTreeNode> kTree = {
    {0, "Идентификация", 0},      {0, "Интернет настройки", 1}, {0, "Расписание", 2},
    {1, "Расписание подключения", 2}, {1, "Расписание захвата", 3}, {0, "Параметры портов", 4},
    {0, "Дополнительно", 5},      {0, "Статистика", 6},
};

// Seven pages. BuildPages fills them by index, page[0] through page[6], so the order here fixes
// which page gets which layout.
const std::vector<TPageInfo> kPages = {
    {"IdentParam", "Идентификация", "ov_02_identification"},
    {"GprsParam", "Интернет настройки", "ov_02_internet_setup"},
    {"PollTimetable", "Расписание опроса", "ov_02_poll_timetable"},
    {"CaptureTimetable", "Расписание захвата", "ov_02_capture_timetable"},
    {"UartParams", "Параметры портов", "ov_02_uart_setup"},
    {"AdditionParams", "Дополнительно", "ov_02_addition"},
    {"Statistic", "Статистика", "ov_02_statistic"},
};

// A combo index is stored as the register value itself, so the order of these modes is the order
// the adapter numbers them.
const QStringList kTimetableModes = {"Постоянно", "Ежедневно по интервалу", "Недельное расписание",
                                     "Месячное расписание", "Никогда"};
// Port speeds are sent as the combo index: 0 for 1200 up to 7 for 115200.
const QStringList kSpeeds = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
// Port 3 offers only six speeds, so its index never exceeds 5.
const QStringList kSpeeds2 = {"1200", "2400", "4800", "9600", "19200", "38400"};
// Reactions of inputs 1 and 2, stored as index 0..4 in registers 40137 and 40138.
const QStringList kSenses = {"Нет реакции", "При наличии сигнала", "При отсутствии сигнала", "При потере сигнала",
                             "При появлении сигнала"};
// Output used for the modem auto reset, stored as index 0..2 in 40141.
const QStringList kResetOutputs = {"Не используется", "Выход 1", "Выход 2"};
// The index of the chosen operator goes to GetGprsPreset in ProviderNamesChange.
const QStringList kProviders = {"МТС", "Билайн", "Мегафон"};
// Sunday first, so box 1 is Sunday and maps to bit 0 of the week mask.
const char* const kWeekDays[7] = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};

const QString kRead = "Считать";
const QString kSet = "Установить";

uint32_t AddressFromBytes(const uint8_t* b) { return b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24; }

// Default for ResolveHost. An empty text gives nothing at once. A dotted literal is parsed without
// a name lookup. Any other text goes through getaddrinfo for IPv4 only, and only the first result
// is used.
std::optional<uint32_t> LookUpHost(const std::string& host)
{
    if (host.empty()) return std::nullopt;
    in_addr a{};
    if (inet_pton(AF_INET, host.c_str(), &a) == 1) return AddressFromBytes(reinterpret_cast<const uint8_t*>(&a));
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // On failure no list is returned, so there is nothing to free on this path.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const uint32_t v = AddressFromBytes(reinterpret_cast<const uint8_t*>(&in->sin_addr));
    // The value is copied out of the list before it is freed.
    freeaddrinfo(found);
    return v;
}

// A panel of check boxes named pattern 1..count, in rows of `columns`.
QWidget* BoxPanel(const char* pattern, int count, int columns, const char* const* captions)
{
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    for (int i = 0; i < count; ++i) {
        auto* box = new QCheckBox(captions ? QString::fromUtf8(captions[i]) : QString::number(i + 1), panel);
        box->setObjectName(TPageBuilder::NameOf(pattern, i + 1));
        grid->addWidget(box, i / columns, i % columns);
    }
    return panel;
}

// Returns the same edit so it can wrap a builder call inline.
QLineEdit* Masked(QLineEdit* e)
{
    e->setEchoMode(QLineEdit::Password);
    return e;
}

// Lays out one timetable page: mode combo, week panel, month panel, two rows of start and stop
// times, then the last edit. The object names passed in must match those that ShowTimetable and
// TakeTimetable look up.
void Timetable(TPageBuilder& b, const char* caption, const char* modeLabel, const char* mode, const char* week,
               const char* weekPanel, const char* month, const char* monthPanel, const char* const* times,
               const char* interval1, const char* interval2, const char* lastLabel, const char* last)
{
    b.Group(caption);
    b.Combo(modeLabel, mode, kTimetableModes);
    b.Add("", BoxPanel(week, 7, 7, kWeekDays), weekPanel);
    b.Add("", BoxPanel(month, 31, 8, nullptr), monthPanel);
    b.Columns({"Начало", "Окончание"});
    std::vector<QWidget*> row1, row2;
    // Times 0 and 1 form the first interval row and times 2 and 3 the second, following the order
    // of the times array.
    for (int i = 0; i < 4; ++i) {
        auto* t = new QTimeEdit;
        t->setObjectName(times[i]);
        t->setDisplayFormat("HH:mm");
        (i < 2 ? row1 : row2).push_back(t);
    }
    b.Row(interval1, row1);
    b.Row(interval2, row2);
    b.Edit(lastLabel, last);
}

}  // namespace

// Ties each image's first register and word count to its layout. The holding layout adds up to 142
// words: 32 text, 1, 54 text, 2, 13, 2, 7, 2 and 29. Its double words fall on 40088 (server
// address), 40103 (poll day mask) and 40112 (capture day mask).
const TImageShape InputShape{InputFirst, InputWords, kInputLayout, std::size(kInputLayout)};
const TImageShape HoldingShape{HoldingFirst, HoldingWords, kHoldingLayout, std::size(kHoldingLayout)};

// Appends the seconds to the text of the whole minutes. For 90061 s, MinutesToText gets 1501
// minutes and the tail is ":01".
std::string WorkTimeText(uint32_t seconds)
{
    char tail[16];
    std::snprintf(tail, sizeof tail, ":%02u", seconds % 60);
    return MinutesToText(seconds / 60) + tail;
}

// Lowest byte first, so 0x0A01A8C0 prints as 192.168.1.10.
std::string DottedAddress(uint32_t v)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    return buf;
}

// The profile is handed to the base frame before any widget exists.
TOV02_Frame::TOV02_Frame(QWidget* owner) : TSmallUnitFrame(owner, UnitProfile())
{
    setObjectName("OV02_Frame");
    // Set first, so that a write made later always has a lookup; tests may replace it afterwards.
    ResolveHost = LookUpHost;

    // The widgets must exist before RegisterControls and BindPageButtons find them by object name.
    BuildPages(BuildPageTree(kTree, kPages));
    RegisterControls();
    BindPageButtons(kReadButtons, kWrites);
    // The operator choice reacts to the engineer only, never to a loaded value.
    if (auto* p = Control<QComboBox>("ProviderNames"))
        connect(p, &QComboBox::activated, this, Guard([this] { ProviderNamesChange(); }));
    // PollInterval is 1000, so PollTimerTimer runs about once a second.
    StartPoll(PollInterval);

    // The form opens on "Дополнительно" while the page in use is still 0.
    PageControl1->setCurrentIndex(5);
}

TOV02_Frame::~TOV02_Frame() = default;

// Expects at least seven pages in kPages order. Each block fills one page, and the object names
// given here are the ones the register tables and TakeWrite look up.
void TOV02_Frame::BuildPages(const std::vector<QWidget*>& page)
{
    // Passes the bar buttons on to ButtonBar.
    auto readBar = [](TPageBuilder& b, const std::vector<std::pair<QString, const char*>>& buttons) {
        ButtonBar(b, buttons);
    };
    {
        TPageBuilder b(page[0]);
        b.Group("Время и дата");
        b.Time("", "CurrentTimePicker", "HH:mm:ss");
        b.Date("", "CurrentDatePicker", "dd/MM/yyyy");
        b.Buttons({{"Время и дата", "DataTimeButton"}, {"Текущее время", "CurrentDataTimeButton"}});
        b.Group("Идентификация");
        b.Edit("Имя объекта", "ObjectName");
        Masked(b.Edit("Пароль настройки", "DevicePassword"));
        Masked(b.Edit("PIN код SIM карты", "PinCode"));
        b.Button(kSet, "SetIdentificationButton");
        b.NewRow();
        b.Group("SMS параметры");
        b.Edit("Номер телефона SMS центра", "SmsCenter");
        b.Edit("Номер телефона диспетчера", "DispatcherNumber");
        b.Edit("Интервал опроса входящих SMS, сек", "SmsRecvInterval");
        b.Button(kSet, "SetSmsParamsButton");
        readBar(b, {{kRead, "GetIdentificationParam"}});
    }
    {
        TPageBuilder b(page[1]);
        b.Group("Параметры подключения");
        b.Edit("Строка инициализации", "ModemInitString");
        b.Combo("GSM Оператор", "ProviderNames", kProviders);
        b.Edit("APN (точка входа)", "ApnString");
        b.Edit("Номер телефона провайдера", "ProviderNumber");
        b.Edit("Логин", "Login");
        Masked(b.Edit("Пароль", "Password"));
        b.Button(kSet, "SetConnectionParam");
        b.Group("Параметры UDP  канала");
        b.Edit("IP адрес сервера", "IpServerAddr");
        b.Edit("UDP порт сервера", "UdpServerPort");
        b.Edit("UDP порт прибора", "UdpDevicePort");
        b.Edit("Интервал удержания канала, cек", "UdpChanelInterval");
        b.Edit("Попытки удержания канала", "UdpChanelAttempt");
        b.Button(kSet, "SetUdpParam");
        readBar(b, {{kRead, "GetInternetParamButton"}});
    }
    {
        TPageBuilder b(page[2]);
        Timetable(b, "Расписание подключения к Интернету", "Режим подключения", "PollTimetableMode", "PollWeek%d",
                  "WeekPollPanel", "PollMonth%d", "MonthPollPanel", kPollTimes, "1- й интервал подключения",
                  "2 - й интервал подключения", "Пауза между подключениями, сек", "PollPause");
        readBar(b, {{kSet, "SetPollTimetibleParamButton"}, {kRead, "GetPollTimetibleParamButton"}});
    }
    {
        TPageBuilder b(page[3]);
        Timetable(b, "Расписание захвата", "Режим захвата", "CaptureTimetableMode", "CaptureWeek%d",
                  "WeekCapturePanel", "CaptureMonth%d", "MonthCapturePanel", kCaptureTimes, "1- й интервал захвата",
                  "2 - й интервал захвата", "Число звонков", "IncomingRingCount");
        readBar(b, {{kSet, "SetCaptureTimetibleParamButton"}, {kRead, "GetCaptureTimetibleParamButton"}});
    }
    {
        TPageBuilder b(page[4]);
        b.Group("Порт 1 (RS232.1)");
        b.Combo("Скорость  порта", "UartSpeed_0", kSpeeds);
        b.Check("Управление потоком", "FlowControl_0");
        b.Button(kSet, "SetUartParams_0Button");
        b.Group("Порт 2 (RS232.2)");
        b.Combo("Скорость  порта", "UartSpeed_1", kSpeeds);
        b.Check("Асинхронный режим", "AsyncMode_1");
        b.Edit("Межбайтовый таймаут, мс", "ByteTimeout_1");
        b.Edit("Таймаут приема, мс", "RxTimeout_1");
        b.Edit("Таймаут передачи, мс", "TxTimeout_1");
        b.Check("Полудуплекс", "HalfDuplex_1");
        b.Check("DTR", "DTR_1");
        b.Check("Управление потоком", "FlowControl_1");
        b.Check("RTS", "RTS_1");
        b.Button(kSet, "SetUartParams_1Button");
        b.Group("Порт 3 (RS485 / СИ АВ)");
        b.Combo("Скорость  порта", "UartSpeed_2", kSpeeds2);
        b.Edit("Межбайтовый таймаут, мс", "ByteTimeout_2");
        b.Edit("Таймаут приема, мс", "RxTimeout_2");
        b.Check("Асинхронный режим", "AsyncMode_2");
        b.Button(kSet, "SetUartParams_2Button");
        readBar(b, {{kRead, "GetUartParamsButton"}});
    }
    {
        TPageBuilder b(page[5]);
        b.Group("Версия ПО");
        // The builder call gets a 0 and a true, as the statistic fields further down do.
        b.Edit("", "VersionFirmware", 0, true);
        b.Group("Входы и выходы");
        b.Check("Сигнал на выходе 1", "DiscreteOut1");
        b.Check("Сигнал на выходе 2", "DiscreteOut2");
        b.Check("Асинхронный режим входов 1 и 2", "AsyncDiscreteInputMode");
        b.Button(kSet, "SetDiscreteInOutMode");
        b.NewRow();
        b.Group("События подключения к Интернету");
        b.Combo("Вход 1", "DiscreteInputSense1", kSenses);
        b.Combo("Вход 2", "DiscreteInputSense2", kSenses);
        b.Check("Входящий звонок", "IncomingRingSense");
        b.Button(kSet, "SetReactionButton");
        b.Group("Автосброс модема");
        b.Edit("Интервал сторожевого таймера, мин", "WatchDogModemTimer");
        b.Combo("Выход сброса", "AutoResetOut", kResetOutputs);
        b.Button(kSet, "SetAutoResetMode");
        readBar(b, {{kRead, "GetAdditionParamButton"}});
    }
    {
        TPageBuilder b(page[6]);
        b.Group("IP адреса");
        b.Edit("IP адрес прибора", "IPAddressDevice", 0, true);
        b.Edit("IP адрес клиента", "IPAddressClient", 0, true);
        b.Group("Статистика интернет");
        b.Edit("Принято за сессию", "GPRSSessionRx", 0, true);
        b.Edit("Передано за сессию", "GPRSSessionTx", 0, true);
        b.Edit("Принято итого", "GPRSTotalRx", 0, true);
        b.Edit("Передано итого", "GPRSTotalTx", 0, true);
        b.Buttons({{"Сброс счетчиков сессии", "ResetSessionGPRS"}, {"Сброс полных счетчиков", "ResetTotalGPRS"}});
        b.NewRow();
        b.Group("Время работы");
        b.Edit("Текущее", "CurrentWorkTime", 0, true);
        b.Edit("Полное", "TotalWorkTime", 0, true);
        b.Buttons({{"Сброс текущего времени", "ResetCurrentTime"}, {"Сброс полного времени", "ResetTotalTime"}});
        readBar(b, {{kRead, "GetStatisticButton"}});
    }
}

// Builds the default file name from the "ОВ_02_" prefix and the ObjectName control.
std::string TOV02_Frame::GetDefaultFileName()
{
    return FileNameOf("ОВ_02_", "ObjectName");
}

// Finds a day box by the same name that BoxPanel gave it, for example "PollWeek%d" with n = 3.
QCheckBox* TOV02_Frame::Box(const char* pattern, int n) const
{
    return Control<QCheckBox>(TPageBuilder::NameOf(pattern, n));
}

// ---- navigation ------------------------------------------------------------------

void TOV02_Frame::PollTimerTimer()
{
    // Only with automatic requests on, page 0 or page 6 open, and IdentState equal to 2. It reads
    // the seven clock words 40094..40100.
    if (IsAutoRequest() && (CurrentPage == 0 || CurrentPage == 6) && IdentState == 2)
        SendReadRequest(idClock, 40094, 7, true);
}

void TOV02_Frame::ProviderNamesChange()
{
    // A missing combo gives index -1, which is still passed to GetGprsPreset.
    const auto* names = Control<QComboBox>("ProviderNames");
    const int op = names ? names->currentIndex() : -1;
    const char* const fields[4] = {"ApnString", "ProviderNumber", "Login", "Password"};
    // Field k goes to preset k, so the order APN, number, login, password must match
    // GetGprsPreset. Any text the engineer typed into these edits is overwritten.
    for (int k = 0; k < 4; ++k)
        if (auto* e = Control<QLineEdit>(fields[k])) e->setText(QString::fromStdString(GetGprsPreset(op, k)));
}

// ---- requests --------------------------------------------------------------------

void TOV02_Frame::ReadAll()
{
    // Three requests: identification 40001..40033, all settings 40034..40141, and statistics from
    // 30001 with 12 words.
    SendReadRequest(idIdentParams, 40001, 33, false);
    SendReadRequest(idReadAllSettings, 40034, 108, false);
    SendReadRequest(idStatistic, 30001, 12, false);
}

// ---- answers ---------------------------------------------------------------------

void TOV02_Frame::ShowClock()
{
    // Leaves both pickers alone while either one has the focus, so an operator who is setting a
    // time is not overwritten by the poll.
    auto* timePicker = Control<QTimeEdit>("CurrentTimePicker");
    auto* datePicker = Control<QDateEdit>("CurrentDatePicker");
    if (HasFocus(timePicker) || HasFocus(datePicker)) return;
    // Hour, minute and second come from 40098..40100. A bad time stops the whole method, so the
    // date is not shown either.
    const QTime time(Reg(40098), Reg(40099), Reg(40100));
    if (!time.isValid()) {
        ConsoleMessage(ov02_text::BadTime);
        return;
    }
    if (timePicker) timePicker->setTime(time);
    // The adapter keeps a two-digit year, the same year % 100 that TakeClock writes. The day of
    // week in 40095 is not read back.
    const QDate date(2000 + Reg(40094), Reg(40096), Reg(40097));
    if (!date.isValid()) {
        ConsoleMessage(ov02_text::BadTime);
        return;
    }
    if (datePicker) datePicker->setDate(date);
}

// Offsets from first: +0 mode index, +1 week mask, +2..+3 day mask, +4..+7 times, +8 last value.
// For the poll timetable these are 40101, 40102, 40103, 40105..40108 and 40109.
void TOV02_Frame::ShowTimetable(uint16_t first, const char* mode, const char* week, const char* month,
                                const char* const* times, const char* last)
{
    SetComboIndex(Control<QComboBox>(mode), Reg(first));
    const uint16_t weekMask = Reg(first + 1);
    // Bit d-1 sets box d; a week mask of 0x41 ticks boxes 1 and 7, Sunday and Saturday.
    for (int d = 1; d <= 7; ++d)
        if (auto* b = Box(week, d)) b->setChecked(weekMask >> (d - 1) & 1);
    const uint32_t dayMask = Reg32(first + 2);
    for (int d = 1; d <= 31; ++d)
        if (auto* b = Box(month, d)) b->setChecked(dayMask >> (d - 1) & 1);
    for (int i = 0; i < 4; ++i) {
        // Times are minutes since midnight: 510 shows as 08:30. A value of 1440 or more leaves the
        // picker as it was.
        const uint16_t minutes = Reg(first + 4 + i);
        auto* picker = Control<QTimeEdit>(times[i]);
        if (picker && minutes < 24 * 60) picker->setTime(QTime(minutes / 60, minutes % 60));
    }
    SetControlText(Control<QLineEdit>(last), Reg(first + 8), "%u");
}

// Shows what one answer brought. ShowChars and ShowRows pick only the rows whose id matches, and
// the switch adds the values that need their own conversion.
void TOV02_Frame::ShowReply(TRequestId id)
{
    // The bulk answer covers the windows of all these parts, so each part is shown as if it had
    // been read alone. Identification is left out because ReadAll reads it separately.
    if (id == idReadAllSettings) {
        for (TRequestId part : {idClock, idInternet, idPollTimetable, idCaptureTimetable, idUart, idAddition})
            ShowReply(part);
        return;
    }
    // Both callbacks point at this frame's widgets and register image.
    const TControlLookup lookup = [this](const QString& name) { return ControlWidget(name); };
    const TRegisterAccess reg = [this](uint16_t r) -> uint16_t& { return Reg(r); };
    ShowChars(kTexts, id, lookup, reg);
    ShowRows(ShowTable(), id, lookup, reg);
    // Addresses and working times are shown even while their edit has the focus.
    auto put = [this](const char* name, const std::string& text) {
        if (auto* e = Control<QLineEdit>(name)) e->setText(QString::fromStdString(text));
    };
    switch (id) {
    // A new identification answer may bring a new object name, which the default file name depends
    // on.
    case idIdentParams: ResetSaveFileName(); break;
    case idClock: ShowClock(); break;
    case idInternet: put("IpServerAddr", DottedAddress(Reg32(40088))); break;
    case idPollTimetable: ShowTimetable(40101, "PollTimetableMode", "PollWeek%d", "PollMonth%d", kPollTimes, "PollPause"); break;
    case idCaptureTimetable:
        ShowTimetable(40110, "CaptureTimetableMode", "CaptureWeek%d", "CaptureMonth%d", kCaptureTimes,
                      "IncomingRingCount");
        break;
    // The addresses take 30001..30002 and 30003..30004, and the working times 30013..30014 and
    // 30015..30016, each a double word of the input image.
    case idStatistic:
        put("IPAddressDevice", DottedAddress(Reg32(30001)));
        put("IPAddressClient", DottedAddress(Reg32(30003)));
        put("CurrentWorkTime", WorkTimeText(Reg32(30013)));
        put("TotalWorkTime", WorkTimeText(Reg32(30015)));
        break;
    default: break;
    }
}

// ---- writes ----------------------------------------------------------------------

uint8_t TOV02_Frame::GetPollWeekMask() const
{
    // Box 1 (Sunday) is passed first, and the boxes become bits 0..6 in argument order.
    return CheckBoxesToBits(Box("PollWeek%d", 1), Box("PollWeek%d", 2), Box("PollWeek%d", 3), Box("PollWeek%d", 4),
                            Box("PollWeek%d", 5), Box("PollWeek%d", 6), Box("PollWeek%d", 7));
}

uint8_t TOV02_Frame::GetCaptureWeekMask() const
{
    return CheckBoxesToBits(Box("CaptureWeek%d", 1), Box("CaptureWeek%d", 2), Box("CaptureWeek%d", 3),
                            Box("CaptureWeek%d", 4), Box("CaptureWeek%d", 5), Box("CaptureWeek%d", 6),
                            Box("CaptureWeek%d", 7));
}

namespace {
// Bits 0..30 from the boxes of days 1..31, eight at a time; bit 31 stays 0.
template <class BoxOf>
uint32_t DayMask(BoxOf box)
{
    uint32_t mask = 0;
    for (int byte = 0; byte < 4; ++byte) {
        const int d = byte * 8 + 1;
        const uint8_t bits = CheckBoxesToBits(box(d), box(d + 1), box(d + 2), box(d + 3), box(d + 4), box(d + 5),
                                              box(d + 6), byte < 3 ? box(d + 7) : nullptr);
        // Byte b holds days 8b+1 to 8b+8, so day 9 ends up in bit 8 of the mask.
        mask |= uint32_t(bits) << (8 * byte);
    }
    return mask;
}
}  // namespace

// Day boxes are counted from 1, and the lambda gives null past day 31.
uint32_t TOV02_Frame::GetPollMonthMask() const
{
    return DayMask([this](int d) { return d <= 31 ? Box("PollMonth%d", d) : nullptr; });
}

uint32_t TOV02_Frame::GetCaptureMonthMask() const
{
    return DayMask([this](int d) { return d <= 31 ? Box("CaptureMonth%d", d) : nullptr; });
}

// Writes the seven clock words straight into the register image. This is the 40094 window of seven
// words that both clock buttons send.
void TOV02_Frame::TakeClock(const QDate& date, const QTime& time)
{
    Reg(40094) = uint16_t(date.year() % 100);
    // Qt counts Monday 1 to Sunday 7. The %7+1 turns Sunday 7 into 1, Monday 1 into 2 and Saturday
    // 6 into 7.
    Reg(40095) = uint16_t(date.dayOfWeek() % 7 + 1);  // 1 Sunday .. 7 Saturday
    Reg(40096) = uint16_t(date.month());
    Reg(40097) = uint16_t(date.day());
    Reg(40098) = uint16_t(time.hour());
    Reg(40099) = uint16_t(time.minute());
    Reg(40100) = uint16_t(time.second());
}

void TOV02_Frame::TakeTimetable(THoldingWriter& w, uint16_t first, const char* mode, const char* const* times,
                                const char* last)
{
    // The first register picks the poll or the capture day boxes, so only 40101 and 40110 make
    // sense here.
    const bool poll = first == 40101;
    w.U16(first, w.Index(mode));
    w.U16(first + 1, int64_t(poll ? GetPollWeekMask() : GetCaptureWeekMask()));
    w.U32(first + 2, int64_t(poll ? GetPollMonthMask() : GetCaptureMonthMask()));
    // The times go into first+4..first+7 as minutes since midnight, in the start and stop order of
    // the times array.
    for (int i = 0; i < 4; ++i) w.U16(uint16_t(first + 4 + i), w.Minutes(times[i]));
    w.EditU16(uint16_t(first + 8), last);
}

// Fills the holding image for the button just pressed. The window of each button in kWrites must
// span every register written here, or those words are not sent. The result is true for every
// button name.
bool TOV02_Frame::TakeWrite(const QString& name, THoldingWriter& w)
{
    // Reads an unsigned value from an edit and calls Refuse with the message when it falls outside
    // low..high. Then it stores the value as one word.
    auto checked = [&](uint16_t reg, const char* edit, uint64_t low, uint64_t high, const char* message) {
        const uint64_t v = w.UInt(edit);
        if (!InRange(v, low, high)) Refuse(message);
        w.U16(reg, int64_t(v));
    };
    const char* const timeout = "Таймаут должен быть в диапазоне 0...9000";
    const char* const port = "Номер UDP порта должен быть в диапазоне 1...65535";
    {
        if (name == "DataTimeButton") {
            const auto [date, time] = PickedClock("CurrentDatePicker", "CurrentTimePicker");
            TakeClock(date, time);
        } else if (name == "CurrentDataTimeButton") {
            const QDateTime now = Now();
            TakeClock(now.date(), now.time());
        } else if (name == "SetIdentificationButton") {
            // Each text has a maximum character count and its own message for a longer input; the
            // counts match the kTexts lengths.
            w.Text(40001, "ObjectName", 16, "Длинна имени объекта превышает 16 символов");
            w.Text(40009, "DevicePassword", 8, "Длинна пароля настройки превышает 8 символов");
            w.Text(40013, "PinCode", 8, "Длинна PIN кода превышает 8 символов");
        } else if (name == "SetSmsParamsButton") {
            w.Text(40017, "SmsCenter", 16, "Длинна телефона SMS центра превышает 16 символов");
            w.Text(40025, "DispatcherNumber", 16, "Длинна телефона диспечера превышает 16 символов");
            w.EditU16(40033, "SmsRecvInterval");
        } else if (name == "SetConnectionParam") {
            w.Text(40034, "ModemInitString", 40, "Длинна строки инициализации превышает 40 символов");
            w.Text(40054, "ApnString", 20, "Длинна точки входа превышает 20 символов");
            w.Text(40064, "ProviderNumber", 16, "Длинна телефона провайдера превышает 16 символов");
            w.Text(40072, "Login", 16, "Длинна имени превышает 16 символов");
            w.Text(40080, "Password", 16, "Длинна пароля превышает 16 символов");
        } else if (name == "SetUdpParam") {
            // The address may be a dotted literal or a host name. A missing edit is passed on as
            // an empty text, which the default lookup resolves to nothing.
            const QLineEdit* addr = w.Edit("IpServerAddr");
            const std::optional<uint32_t> ip = ResolveHost(addr ? addr->text().toStdString() : std::string());
            if (!ip) Refuse(ov02_text::BadAddress);
            // Stored in 40088..40089 with the first address part in the lowest byte, as ShowReply
            // reads it back through DottedAddress.
            w.U32(40088, int64_t(*ip));
            checked(40090, "UdpServerPort", 1, 65535, port);
            checked(40091, "UdpDevicePort", 1, 65535, port);
            w.EditU16(40092, "UdpChanelInterval");
            w.EditU16(40093, "UdpChanelAttempt");
        } else if (name == "SetPollTimetibleParamButton") {
            TakeTimetable(w, 40101, "PollTimetableMode", kPollTimes, "PollPause");
        } else if (name == "SetCaptureTimetibleParamButton") {
            TakeTimetable(w, 40110, "CaptureTimetableMode", kCaptureTimes, "IncomingRingCount");
        } else if (name == "SetUartParams_0Button") {
            // Port speeds and reactions are written as combo indexes, and ticks as 0 or 1.
            w.U16(40119, w.Index("UartSpeed_0"));
            w.U16(40120, w.Check("FlowControl_0"));
        } else if (name == "SetUartParams_1Button") {
            w.U16(40121, w.Index("UartSpeed_1"));
            w.U16(40122, w.Check("AsyncMode_1"));
            w.U16(40123, w.Check("HalfDuplex_1"));
            w.U16(40124, w.Check("FlowControl_1"));
            w.U16(40125, w.Check("DTR_1"));
            w.U16(40126, w.Check("RTS_1"));
            checked(40127, "ByteTimeout_1", 0, 9000, timeout);
            checked(40128, "RxTimeout_1", 0, 9000, timeout);
            checked(40129, "TxTimeout_1", 0, 9000, timeout);
        } else if (name == "SetUartParams_2Button") {
            w.U16(40130, w.Index("UartSpeed_2"));
            w.U16(40131, w.Check("AsyncMode_2"));
            checked(40132, "ByteTimeout_2", 0, 9000, timeout);
            checked(40133, "RxTimeout_2", 0, 9000, timeout);
        } else if (name == "SetDiscreteInOutMode") {
            w.U16(40134, w.Check("DiscreteOut1"));
            w.U16(40135, w.Check("DiscreteOut2"));
            w.U16(40136, w.Check("AsyncDiscreteInputMode"));
        } else if (name == "SetReactionButton") {
            w.U16(40137, w.Index("DiscreteInputSense1"));
            w.U16(40138, w.Index("DiscreteInputSense2"));
            w.U16(40139, w.Check("IncomingRingSense"));
        } else if (name == "SetAutoResetMode") {
            w.EditU16(40140, "WatchDogModemTimer");
            w.U16(40141, w.Index("AutoResetOut"));
        } else {
            // The reset commands: session counters, total counters, current and total working time.
            w.U16(40142, int64_t(name == "ResetSessionGPRS" ? 1 : name == "ResetTotalGPRS" ? 3 : name == "ResetCurrentTime" ? 4 : 12));
        }
    }
    return true;
}

}  // namespace OV_02_namespace
