// The settings and service pages every model of the КЛР family builds alike.
#include <QComboBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QDateEdit>
#include <QTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPainter>
#include <algorithm>
#include <utility>
#include <vector>

#include "widgets/biteditcombobox.h"
#include "devices/kit/klr/klrframe.h"
#include "devices/kit/pages/pagebuilder.h"

namespace devcommon::klr {

namespace {
// Where the channel and heat-system events stand in the family's vocabulary.
constexpr int ChanelNsFirst = 84, ContureNsFirst = 116;
}  // namespace

// Version, FrequencyOutput, DateFormat, ClearMaximum and ClearCaption from o choose optional
// widgets and settings. Everything else is the same for every caller.
void BuildMainSettingsPage(QWidget* page, const TMainSettingsPage& o)
{
    TPageBuilder b(page);
    b.Group("Идентификация");
    // Only callers that set Version get the firmware version edit.
    if (o.Version) b.Edit("Версия прибора", "VersionFirmware", 0, true);
    b.Edit("Заводской номер", "SerialNumber", 120);
    b.Edit("Имя объекта", "ObjectName", 200);
    b.Buttons({{"Заводской номер", "SetSerialNumButton"}, {"Имя объекта", "SetNameObjectButton"}});
    b.GroupBelow("Режим НАСТРОЙКА");
    // Edit returns the QLineEdit, so the password can be masked in place.
    b.Edit("Пароль", "Password", 120)->setEchoMode(QLineEdit::Password);
    b.Check("Разрешить использование пароля", "EnablePassword");
    b.Check("Защита установок", "ProtectSetup");
    b.Buttons({{SetCaption, "SetPassword"}, {"Ввести пароль", "EnterPassword"}});
    b.Group("Время и дата");
    b.Date("Дата", "CurrentDatePicker", o.DateFormat);
    b.Time("Время", "CurrentTimePicker");
    b.Buttons({{"Время и дата", "SetDataTimeButton"}, {"Текущее время", "SetCurrentDataTimeButton"}});
    // The time correction is limited to -31..31 through its up-down pair.
    b.UpDownEdit("Корректировка времени", "TimeCorrection", "UpDownTimeCorrection", -31, 31);
    if (o.FrequencyOutput) b.Check("Выход FOUT", "FTOutBox");
    b.Check("Автоперевод времени", "AutoTranslationTime");
    b.Button("Корректировка", "TimeCorrectionButton");
    b.GroupBelow("Очистка архива и текущих параметров");
    b.DateTimeRow("Время начала работы", "InitDatePicker", "InitTimePicker", o.DateFormat);
    // With ClearMaximum 0, as BuildFamilyPages passes, the bar keeps the range Progress gave it. A
    // positive value sets 0..ClearMaximum.
    QProgressBar* clearing = b.Progress("Очистка", "ClaerArchiveProgressBar");
    if (o.ClearMaximum > 0) clearing->setRange(0, o.ClearMaximum);
    // A null ClearCaption falls back to the family's shared caption.
    b.Button(o.ClearCaption ? o.ClearCaption : frame_text::ClearArchive, "ClearArchiveButton");
    // The read button is added through ReadFooter, after all the groups.
    ReadFooter(b, "GetMainAdjustButton");
}

namespace {
// The names the instrument's texts give the row's values, one label each,
// right of the row's last value.
void NamesRightOf(TPageBuilder& b, const std::vector<QLineEdit*>& row, const char* pattern)
{
    // An empty row has no last edit to anchor the labels to.
    if (row.empty()) return;
    QGridLayout* grid = b.Grid();
    int r = 0, c = 0, rows = 0, columns = 0;
    // Finds the grid cell of the row's last edit; the labels go into the next column of the same
    // grid row.
    grid->getItemPosition(grid->indexOf(row.back()), &r, &c, &rows, &columns);
    // All the labels share one container with a zero-margin horizontal layout, so together they
    // take a single grid cell.
    auto* names = new QWidget(b.CurrentGroup());
    auto* h = new QHBoxLayout(names);
    h->setContentsMargins(0, 0, 0, 0);
    // n counts from 1: pattern "g_дог%1" with three edits gives g_дог1, g_дог2 and g_дог3.
    for (int n = 1; n <= int(row.size()); ++n) {
        h->addWidget(new QLabel(QString::fromUtf8(pattern).arg(n), names));
    }
    grid->addWidget(names, r, c + 1);
}

// The same short names as the hints of the edits themselves.
void Hint(const std::vector<QLineEdit*>& row, const char* pattern)
{
    // Edit n-1 gets the name for channel n, numbered the same way as the labels in NamesRightOf.
    for (int n = 1; n <= int(row.size()); ++n) row[size_t(n - 1)]->setToolTip(QString::fromUtf8(pattern).arg(n));
}
}  // namespace

// chanels sets both the column count and the number of edits per row, and inputs only the width of
// the polarity mask. rowNames and hints choose whether the short names show as labels, as
// tooltips, as both or as neither.
void BuildFlowChanelsPage(QWidget* page, int chanels, int inputs, bool rowNames, bool hints)
{
    TPageBuilder b(page);
    b.Group("Каналы расхода");
    b.Columns(Headers("Канал V%d", chanels));
    b.ComboRow("Вес импульса (м3/имп)", "ImpulseWeight%d", 1, chanels, true);
    // Every threshold row goes through this lambda. The widget patterns number with %d, while the
    // short-name patterns use QString's %1.
    const auto named = [&](const QString& label, const char* pattern, const char* names) {
        const auto row = b.EditRow(label, pattern, 1, chanels);
        if (rowNames) NamesRightOf(b, row, names);
        if (hints) Hint(row, names);
    };
    named("Договор. расход  (м3/ч)", "Contract_g%d", "g_дог%1");
    named("Верхний порог (м3/ч)", "Hi_g%d", "g_вп%1");
    named("Нижний порог (м3/ч)", "Lo_g%d", "g_нп%1");
    named("Миним. расход (м3/ч)", "Gmin%d", "g_мин%1");
    // The serial-number row gets no short names.
    b.EditRow("Заводской номер ПР", "Serial_V%d", 1, chanels);
    b.NewRow();
    b.Group("Дискретные входы");
    // Line test and power control have one bit per flow channel, and the polarity mask one bit per
    // input.
    Mask(b, "Тест линии", "LineTestBits", chanels);
    Mask(b, "Контроль питания", "PowerControlBits", chanels);
    Mask(b, "Инверсия дискретных входов", "InputPolarity", inputs);
    SetButtons(b, "SetImpulseChanelSetup", "GetImpulseChanelSetup");
    b.Finish();
}

// When oneWrite is false, each group gets its own set button and the page ends with a read button
// only. When it is true, a measurement-period combo and one set/read pair, named after the
// temperature commands, serve both groups.
void BuildChanelsTPPage(QWidget* page, int chanels, bool oneWrite, bool rowNames, bool hints)
{
    TPageBuilder b(page);
    const auto named = [&](const QString& label, const char* pattern, const char* names) {
        const auto row = b.EditRow(label, pattern, 1, chanels);
        if (rowNames) NamesRightOf(b, row, names);
        if (hints) Hint(row, names);
    };
    b.Group("Каналы температуры");
    b.Columns(Headers("Канал t%d", chanels));
    b.ComboRow("НСХ ТСП", "ChanelT%d", 1, chanels);
    named("Догов. температура (°C)", "Contract_t%d", "t_дог%1");
    named("Верхний порог (°C)", "Hi_t%d", "t_вп%1");
    named("Нижний порог (°C)", "Lo_t%d", "t_нп%1");
    if (!oneWrite) b.Button(SetCaption, "SetTemperatureSetup");
    b.NewRow();
    b.Group("Каналы давления");
    b.Columns(Headers("Канал P%d", chanels));
    b.ComboRow("Pmax датчика", "TypePressureSensor%d", 1, chanels);
    b.ComboRow("Ток датчика", "CurrentPressureSensor%d", 1, chanels);
    named("Догов.давление (кгс/см2)", "Contract_P%d", "P_дог%1");
    named("Верхний порог (кгс/см2)", "Hi_P%d", "P_вп%1");
    named("Нижний порог (кгс/см2)", "Lo_P%d", "P_нп%1");
    if (!oneWrite) b.Button(SetCaption, "SetPressureSetup");
    b.NewRow();
    // An untitled group holds the controls shared by both channel groups.
    b.Group("");
    if (oneWrite) {
        b.Combo("Период измерения t, P", "MeasurePeriodTP", false, 100);
        SetButtons(b, "SetTemperatureSetup", "GetTemperatureSetup");
    } else {
        b.Button(ReadCaption, "GetTemperatureSetup");
    }
    b.Finish();
}

// seasonFormat is the display format of the two season-start dates.
void BuildMeasurePage(QWidget* page, const char* seasonFormat)
{
    TPageBuilder b(page);
    b.Group("Общие параметры измерения");
    b.Combo("Единица измерения тепловой энергии", "UnitOfMeasure");
    b.Edit("tхв летнее дог.", "ColdWaterTSummer", 100);
    b.Edit("tхв зимнее дог.", "ColdWaterTWinter", 100);
    b.Edit("Pхв летнее дог.", "ColdWaterPSummer", 100);
    b.Edit("Pхв зимнее дог.", "ColdWaterPWinter", 100);
    b.Edit("День формирования месячного архива", "DayMonthArchiveCreation", 100);
    b.Check("Восстановление архива", "ReconstructionArchive");
    b.GroupBelow("Летний-зимний период");
    b.Combo("Текущий", "CurrentPeriod");
    b.Check("Автоматическая смена периода", "AutoChangePeriod");
    // Both season-start dates are built alike; the caption is chosen by comparing the name.
    for (const char* name : {"SummerPeriodStart", "WinterPeriodStart"}) {
        QDateEdit* d = b.Date(QString(name) == "SummerPeriodStart" ? "Начало летнего периода"
                                                                    : "Начало зимнего периода",
                              name, seasonFormat);
        // The Russian locale is set on this edit alone, after it is created, and is followed by a
        // fixed starting date.
        d->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        d->setDate(QDate(2000, 1, 1));
    }
    SetButtons(b, "SetMainMeasureParams", "GetMainMeasureParams");
    b.Finish();
}

// Two serial ports, the modem and the flow filter, each with its own set button. The second port
// has no mode combo. Addresses run 1..255, delays 0..255 ms and filter depth 1..16.
void BuildPortsModemFilterPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Порт 1");
    b.UpDownEdit("Сетевой адрес", "NetAddress", "UpDownNetAddress", 1, 255);
    b.Combo("Режим порта", "InterfaseMode");
    b.UpDownEdit("Задержка таймаута (мс)", "PacketDelay", "UpDownPacketDelay", 0, 255);
    b.Button(SetCaption, "UartButton1");
    b.GroupBelow("Порт 2");
    b.UpDownEdit("Сетевой адрес", "NetAddress2", "UpDownNetAddress2", 1, 255);
    b.UpDownEdit("Задержка таймаута (мс)", "PacketDelay2", "UpDownPacketDelay2", 0, 255);
    b.Button(SetCaption, "UartButton2");
    b.Group("Модем");
    b.Edit("Строка инициализации", "ModemInitString", 260);
    b.UpDownEdit("Число звонков", "RingCount", "UpDownRingCount", 0, 255);
    // Capture and release times show hours and minutes only.
    b.Time("Время захвата", "StartLineCapture", "HH:mm");
    b.Time("Время освобождения", "StopLineCapture", "HH:mm");
    b.Button(SetCaption, "ModemSetupButton");
    b.GroupBelow("Фильтр расхода");
    b.UpDownEdit("Глубина фильтра", "ExpenseFilter", "UpDownExpenseFilter", 1, 16);
    b.Edit("Коэффициент сброса", "ResetFilterKoef", 100);
    b.Button(SetCaption, "FilterSetupButton");
    ReadFooter(b, "GetSetupButton");
}

// The GSM and UDP groups each have their own set button, and ReadFooter adds the read button for
// the whole page.
void BuildInternetPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Подключение к интернету");
    b.Combo("GSM Оператор", "ProviderNames");
    b.Edit("APN (точка входа)", "ApnString", 220);
    b.Edit("Номер телефона провайдера", "ProviderNumber", 160);
    b.Edit("Логин", "Login", 160);
    // Edit returns the QLineEdit, so the provider password is masked in place.
    b.Edit("Пароль", "PPPPassword", 160)->setEchoMode(QLineEdit::Password);
    b.Button(SetCaption, "SetInternetParam");
    b.Group("UDP канал");
    b.Edit("IP адрес сервера", "IpServerAddr", 160);
    b.Edit("UDP порт сервера", "UdpServerPort", 80);
    b.Edit("UDP порт прибора", "UdpDevicePort", 80);
    b.Edit("Интервал удержания, cек", "UdpChanelInterval", 80);
    b.Edit("Попытки удержания канала", "UdpChanelAttempt", 80);
    b.Check("Любой вход. IP", "AnyIPCheckBox");
    b.Button(SetCaption, "SetUdpParam");
    ReadFooter(b, "GetSetupButton1");
}

// The captions of the schedule group and the event group come from o; the rest is fixed.
void BuildSchedulePage(QWidget* page, const TSchedulePage& o)
{
    TPageBuilder b(page);
    b.Group(o.ScheduleCaption);
    b.Combo("Режим подключения", "PollTimetableMode");
    // The week mask has 7 bits and the month mask 31, one per day.
    Mask(b, "Недельное  расписание", "WeekPollComboBox", 7);
    Mask(b, "Месячное расписание", "MonthPollComboBox", 31);
    b.Time("Начало", "StartPoll", "HH:mm");
    b.Time("Окончание", "StopPoll", "HH:mm");
    b.Edit("Пауза между подключениями, сек", "PollPause", 80);
    b.Button(SetCaption, "SetPollModeButton");
    b.GroupBelow("Автосброс модема");
    b.Edit("Интервал сторожевого таймера, мин", "WatchDogModemTimer", 80);
    b.Combo("Выход сброса", "AutoResetOut");
    b.Button(SetCaption, "SetAutoResetMode");
    b.Group(o.EventsCaption);
    // EventMasks gets the "Gprs" name part here and "Sms" on the SMS page, together with the
    // hardware-fault bit count and the masks passed in.
    EventMasks(b, "Gprs", o.SystemErrorBits, "Маска фл.внеш.событий", o.Masks);
    b.Check("Входящий звонок", "IncomingRingSense");
    b.Button(SetCaption, "SetPollEventButton");
    ReadFooter(b, "GetSetupButton2");
}

// systemErrorBits sets the width of the hardware-fault event mask; masks is passed through to
// EventMasks.
void BuildSmsPage(QWidget* page, int systemErrorBits, const TEventMaskBits& masks)
{
    TPageBuilder b(page);
    b.Group("SMS");
    b.Edit("Номер телефона диспетчера", "DispatcherNumber", 160);
    b.Edit("Дополнительная информация", "AdditionalInfo", 160);
    b.Edit("Интервал отправки SMS, мин", "SmsSendInterval", 80);
    EventMasks(b, "Sms", systemErrorBits, "Маска фл.внеш.событий", masks);
    SetButtons(b, "SetSmsParamsButton", "BitBtn1");
    b.Finish();
}

// Adds six statistics edits and the two reset buttons to a page the caller is already building.
void InternetStatistics(TPageBuilder& b)
{
    b.GroupBelow("Статистика интернет");
    b.Edit("IP адрес прибора", "IPAddressDevice", 130, true);
    b.Edit("IP адрес клиента", "IPAddressClient", 130, true);
    b.Edit("Принято за сессию", "GPRSSessionRx", 110, true);
    b.Edit("Передано за сессию", "GPRSSessionTx", 110, true);
    b.Edit("Принято итого", "GPRSTotalRx", 110, true);
    b.Edit("Передано итого", "GPRSTotalTx", 110, true);
    b.Buttons({{"Сброс счетчиков сессии", "ResetSessionGPRS"}, {"Сброс полных счетчиков", "ResetTotalGPRS"}});
}

// Twelve counter edits named SysError0..SysError11, in caption order.
void SystemErrorCounters(TPageBuilder& b)
{
    static const char* const captions[12] = {
        "Сброс по питанию",          "Системный сброс (WATCHDOG)",    "Отказ АЦП",
        "Отказ RTC",                 "Востановление данных в EEPROM", "Сбой данных в EEPROM",
        "Вост-е данных в DATAFLASH", "Сбой данных в DATAFLASH",       "Сбой данных во FLASH",
        "Вход в режим \"ПОВЕРКА\"",  "Вход в режим \"НАСТРОЙКА\"",    "Вход в режим \"КАЛИБРОВКА\"",
    };
    b.Group("Счетчики системных ошибок");
    // qPrintable's pointer is valid only until the end of this statement, so Edit must take the
    // name before it returns.
    for (int i = 0; i < 12; ++i) b.Edit(captions[i], qPrintable(QString("SysError%1").arg(i)), 90, true);
}

// Builds one grid row per channel: an edit for each value pattern, then the state combo. Channel
// n's names come from NameOf(pattern, n), and the row caption uses QString's %1, so "Канал V%1"
// for n = 2 gives Канал V2.
void ChanelRows(TPageBuilder& b, const char* chanel, int count, std::initializer_list<const char*> values,
                const char* state)
{
    for (int n = 1; n <= count; ++n) {
        std::vector<QWidget*> row;
        for (const char* pattern : values) {
            QLineEdit* e = NamedEdit(TPageBuilder::NameOf(pattern, n), true);
            // KeepValueWhole is applied to each value edit before the row is placed.
            KeepValueWhole(e);
            row.push_back(e);
        }
        // The state combo always comes last, after all the value edits.
        row.push_back(NamedCombo(TPageBuilder::NameOf(state, n)));
        b.Row(QString::fromUtf8(chanel).arg(n), row);
    }
}

namespace {

// A reaction: the letter that names its condition in the lists of the
// settings, the condition's caption and the combo of the reaction.
void ReactionRow(TPageBuilder& b, QChar letter, const QString& caption, const QString& name)
{
    // The combo and both labels are parented to the current group before they go into the grid, in
    // fixed columns: letter 0, caption 1, combo 2.
    QWidget* group = b.CurrentGroup();
    QComboBox* combo = NamedCombo(name);
    combo->setParent(group);
    auto* label = new QLabel(caption, group);
    // The caption label's buddy is the combo, so the label's shortcut focuses it.
    label->setBuddy(combo);
    // NextRow gives the one grid row that all three widgets share.
    const int r = b.NextRow();
    b.Grid()->addWidget(new QLabel(QString(letter), group), r, 0);
    b.Grid()->addWidget(label, r, 1);
    b.Grid()->addWidget(combo, r, 2);
}

}  // namespace

// Fills the family's pages in inner, indexed by the pg constants, some through the shared builders
// above and some inline. From o come the hardware-fault bit count, the output count, the frequency
// output, the one-write temperature setup, the season format, the reaction captions and the
// archive kinds ticked.
void TFamilyFrame::BuildFamilyPages(const std::vector<QWidget*>& inner, const TFamilyPages& o)
{
    // 0: current values, each under its own caption: the heat systems and
    // the times, the masses and volumes, the volume flows, temperatures and
    // pressures; then the abnormal situations and flags.
    {
        // The current-values page: three captioned columns 120 wide, then the fault and flag masks
        // and one read button.
        TPageBuilder b(inner[pgCurrentParam]);
        b.Group("Текущие параметры", "ContureGroupBox");
        // Wide enough for a counter or a scheme with its unit.
        b.CaptionedColumns({
            {{"Схема 1", "Sheme1Current"}, {"Схема 2", "Sheme2Current"}, {"Q1", "Q1Current"}, {"Q2", "Q2Current"},
             {"W1", "W1Current"}, {"W2", "W2Current"}, {"dt1 (°С)", "dt1Current"}, {"dt2 (°С)", "dt2Current"},
             {"Tраб.ТС1", "TworkConture1"}, {"Tраб.ТС2", "TworkConture2"}, {"Tвкл", "TotalWorkTime"},
             {"Tвыкл", "TotalOffPowerTime"}, {"Tсоб.1", "Tns1Current"}, {"Tсоб.2", "Tns2Current"},
             {"Tсоб.3", "Tns3Current"}, {"Tсоб.4", "Tns4Current"}},
            {{"G1 (т)", "G1Current"}, {"G2 (т)", "G2Current"}, {"G3 (т)", "G3Current"}, {"G4 (т)", "G4Current"},
             {"g1 (т/ч)", "g1_Current"}, {"g2 (т/ч)", "g2_Current"}, {"g3 (т/ч)", "g3_Current"},
             {"g4 (т/ч)", "g4_Current"}, {"V1 (м3)", "V1Current"}, {"V2 (м3)", "V2Current"}, {"V3 (м3)", "V3Current"},
             {"V4 (м3)", "V4Current"}, {"V5 (м3)", "V5Current"}, {"Tраб.V5", "TworkV5"}},
            {{"g1 (м3/ч)", "v1_Current"}, {"g2 (м3/ч)", "v2_Current"}, {"g3 (м3/ч)", "v3_Current"},
             {"g4 (м3/ч)", "v4_Current"}, {"g5 (м3/ч)", "v5_Current"}, {"t1 (°C)", "t1Current"},
             {"t2 (°C)", "t2Current"}, {"t3 (°C)", "t3Current"}, {"t4 (°C)", "t4Current"},
             {"tхв (°C)", "t_ColdWaterCurrent"}, {"P1 (кгс/см2)", "P1Current"}, {"P2 (кгс/см2)", "P2Current"},
             {"P3 (кгс/см2)", "P3Current"}, {"P4 (кгс/см2)", "P4Current"}, {"Pхв(кгс/см2)", "P_ColdWaterCurrent"}},
        }, 120);
        // The hardware-fault mask width comes from the model. External flags are 8 bits, and
        // channel and heat-system faults 32 bits.
        Mask(b, "Аппаратные НС", "SystemErrors", o.SystemErrorBits);
        Mask(b, "Флаги внешних событий", "SystemFlags", 8);
        // The caption is singular or plural by the output count, which also sets the mask width.
        Mask(b, o.Outputs > 1 ? "Флаги дискретных выходов" : "Флаг дискретного выхода", "DiscretteOutput", o.Outputs);
        Mask(b, "Канальные НС", "NotStaffChanelCurrent", 32);
        Mask(b, "НС ТС", "notStaffContureCurrent", 32);
        b.Check("Повышенная разрядность значений счетчиков", "ExtendedPrecision");
        b.Button(ReadCaption, "GetMainParamContureButton");
        b.Finish();
    }

    // Designated initializers must follow TMainSettingsPage's member order. ClearMaximum 0 keeps
    // the clearing bar's own range.
    BuildMainSettingsPage(inner[pgMainAdjust], {.Version = true, .FrequencyOutput = o.FrequencyOutput,
                                                .DateFormat = "dd.MM.yyyy", .ClearMaximum = 0});
    // Five flow channels and six discrete inputs; the threshold names appear as hints only, with
    // no labels.
    BuildFlowChanelsPage(inner[pgImpulseAdjust], 5, 6, false, true);
    // Four temperature and pressure channels; o.OneChanelWrite chooses the button layout.
    BuildChanelsTPPage(inner[pgTemperatureAdjust], 4, o.OneChanelWrite, false, true);
    BuildMeasurePage(inner[pgMainMeasurePage], o.SeasonFormat);

    // 8: heat systems and their scheme picture.
    {
        TPageBuilder b(inner[pgThermoContureSetup]);
        b.Group("Настройки тепловых систем");
        // Each heat system gets a scheme combo whose items are drawn by the frame, then a second
        // combo with no caption, named Q1ComboBox or Q2ComboBox by the name's last digit.
        for (const char* name : {"ShemeConture_1", "ShemeConture_2"}) {
            QComboBox* c = b.Combo(QString(name).endsWith('1') ? "Схема Q1" : "Схема Q2", name, false, 90);
            // The painter forwards the combo, item index, painter, rect and selection state to
            // this frame's ShemeConture_DrawItem.
            SetShemeItemPainter(c, [this](QComboBox* control, int index, QPainter& canvas,
                                                     const QRect& rect, bool selected) {
                ShemeConture_DrawItem(control, index, canvas, rect, selected);
            });
            b.Combo("", QString(name).endsWith('1') ? "Q1ComboBox" : "Q2ComboBox");
        }
        b.Check("Дополнительный  канал V5", "ChanelEnableV5");
        b.Edit("W1_дог", "W1_Contract", 100);
        b.Edit("W2_дог", "W2_Contract", 100);
        b.Edit("dt_нп", "dt_Lo", 100);
        b.Edit("Кпр", "KprConture", 100);
        b.Group("Маски и конфигурация");
        Mask(b, "Маска флагов внешних событий 1", "SysFlagsMask_1", 8);
        Mask(b, "Маска флагов внешних событий 2", "SysFlagsMask_2", 8);
        Mask(b, "Дополнительные настройки тепловых системы", "AditionalContureParams", 20);
        // The configuration mask is shown but set read-only.
        Mask(b, "Конфигурация", "Configuration", 14)->SetReadOnly(true);
        SetButtons(b, "SetContureSetup", "GetContureSetup");
        b.NewRow();
        b.Group("Схема");
        // The scheme picture is repainted through this frame's ShemePaintBoxPaint.
        b.Add("", NewShemePaintBox([this](QPainter& canvas) { ShemePaintBoxPaint(canvas); }), "ShemePaintBox");
        b.Finish();
    }

    // 9, 10: reactions, one combo per condition under the condition's caption.
    {
        // Letters of the reaction rows: k = 10 is "A" and k = 31 is "V". The same letter ends the
        // combo's name, as in ChanelReactionA.
        const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
        // Uses the captions from o when given. Otherwise it takes vocabulary entries counted from
        // first, so channel reaction k takes entry ChanelNsFirst + k.
        const auto caption = [this](const char* const* captions, int first, int k) {
            return captions ? QString::fromUtf8(captions[k]) : QString::fromStdString(Family.Vocabulary(first + k));
        };
        TPageBuilder b(inner[pgChanelReaction]);
        for (int k = 0; k < 32; ++k) {
            // A new group every 16 rows splits the 32 channel reactions into two groups, and only
            // the first is titled.
            if (k % 16 == 0) b.Group(k == 0 ? "Канальные реакции" : "");
            ReactionRow(b, QChar(digits[k]), caption(o.ChanelReactionCaptions, ChanelNsFirst, k),
                        "ChanelReaction" + QString(QChar(digits[k])));
        }
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetChanelReaction", "GetChanelReaction");
        b.Finish();

        TPageBuilder c(inner[pgContureReaction]);
        // The 22 heat-system reactions go into two groups of 11, lettered 0 to L.
        for (int k = 0; k < 22; ++k) {
            if (k % 11 == 0) c.Group(k == 0 ? "Реакции ТС" : "");
            ReactionRow(c, QChar(digits[k]), caption(o.ContureReactionCaptions, ContureNsFirst, k),
                        "ContureReaction" + QString(QChar(digits[k])));
        }
        c.NewRow();
        c.Group("");
        SetButtons(c, "SetContureReaction", "GetContureReaction");
        c.Finish();
    }

    // 11: event masks.
    EventMasksPage(inner[pgNotStaffConture], 4, 32, "НС ТС", 32, 3);

    // 16: pulse channels, service: a row per channel, the quantities in columns.
    {
        // The service page for pulse channels: one row per channel, with the quantities in
        // columns.
        TPageBuilder b(inner[pgServicePage]);
        b.Group("Каналы расхода");
        b.Columns({"Частота, Гц", "Счетчик импульсов", "Расход, м3/ч", "Диагностика"});
        // Five channels, each with three values plus the V_Error combo, under the four column
        // headers.
        ChanelRows(b, "Канал V%1", 5, {"FreqImpulse%d", "ImpulseCounter%d", "Expense%d"}, "V_Error%d");
        b.Buttons({{"Сброс счетчиков", "ImpulseCounterButton"}, {ReadCaption, "GetServiceButton"}});
        b.Finish();
    }

    // 17: temperature and pressure channels, service, a row per channel.
    {
        TPageBuilder b(inner[pgTabSheet1]);
        b.Group("Каналы температуры");
        b.Columns({"Сопротивление, Ом", "Температура, °С", "Диагностика"});
        // Two values plus the state combo per channel, under three headers; the pressure rows
        // below follow the same layout.
        ChanelRows(b, "Канал t%1", 4, {"Resistance%d", "Temperature%d"}, "t_Error%d");
        b.NewRow();
        b.Group("Каналы давления");
        b.Columns({"Ток, мА", "Давление, кгс/cм2", "Диагностика"});
        ChanelRows(b, "Канал P%1", 4, {"Current%d", "Pressure%d"}, "P_Error%d");
        b.NewRow();
        b.Group("");
        b.Buttons({{"Считать внутреннюю температуру", "GetInternalTemperature"}, {ReadCaption, "GetServiceButton1"}});
        b.Finish();
    }

    // 20: SMS.
    BuildSmsPage(inner[pgSMS], o.SystemErrorBits, {});
    // 1: archives; 2, 3: journals; 19: ADC calibration.
    BuildArchivePage(inner[pgArchive], o.ArchiveKindsTicked);
    // The NS and operator journals are built by the same function with different widget names.
    BuildJournalPage(inner[pgNotStaffArchive], "NotStaffPanel", "GetNotStaffArchive", "NotStaffProgressBar",
                     "NotStaffTable");
    BuildJournalPage(inner[pgJournal], "JournalPanel", "GetJournal", "JournalProgressBar", "JournalTable");
    // The calibration page gets the editable calibration codes from the family.
    BuildCalibrationPage(inner[pgCalibrationPage], Family.EditableCalibrationCodes);
}

// Builds one group per event, titled Событие 1..events, each holding a channel mask
// NotStaffChanel<e> and a heat-system mask NotStaffConture<e>. A new row starts at e == breakAt,
// so 4 events with breakAt 3 put events 1-2 in the first row and 3-4 in the next.
void EventMasksPage(QWidget* page, int events, int chanelBits, const char* contureCaption, int contureBits,
                    int breakAt)
{
    TPageBuilder b(page);
    b.Group("Маски событий ТС");
    // A nested builder lays the event groups into a plain widget added to the outer group, so they
    // wrap rows on their own.
    TPageBuilder group(b.Add("", new QWidget, nullptr));
    // Zero margins line the nested groups up with the outer group's edges.
    group.Page()->layout()->setContentsMargins(0, 0, 0, 0);
    for (int e = 1; e <= events; ++e) {
        if (e == breakAt) group.NewRow();
        group.Group(QString("Событие %1").arg(e));
        Mask(group, "Канальные НС", qPrintable(QString("NotStaffChanel%1").arg(e)), chanelBits);
        Mask(group, contureCaption, qPrintable(QString("NotStaffConture%1").arg(e)), contureBits);
    }
    // The inner builder is finished before the outer one adds its button row.
    group.Finish();
    b.NewRow();
    b.Group("");
    SetButtons(b, "SetNotStaff", "GetNotStaff");
    b.Finish();
}

}  // namespace devcommon::klr
