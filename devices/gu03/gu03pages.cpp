/*
 * Builds every widget page of the frame through TPageBuilder and gives the controls object names,
 * by which the rest of the frame finds them. Each page function opens groups, adds captioned rows
 * of edits, combos, bit editors and buttons, and ends with Finish. Shared layouts such as the
 * archive and journal pages, channel masks and set/get button pairs come from the klr helpers.
 * Captions of some rows, headers and cells get their own names through NameRowLabel, NameHeader
 * and CellRow. BuildPages runs each page function on its slot of the page vector, then widens line
 * edits whose texts outgrow a number.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "widgets/biteditcombobox.h"
#include "widgets/goodtable.h"
#include "devices/kit/klr/klrframe.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/pages/rowlabel.h"
#include "devices/gu03/gu03frame.h"

namespace GU03_namespace {

using namespace devcommon;

namespace {

// Names the header of column `column` of the current group.
void NameHeader(TPageBuilder& b, int column, const char* name)
{
    // Only a QLabel found at row 0, column `column` of the current group grid is renamed; an empty
    // cell or another kind of widget is left as it is.
    QLayoutItem* item = b.Grid()->itemAtPosition(0, column);
    if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr) label->setObjectName(name);
}

// Short form of TPageBuilder::NameOf, used wherever a caption or object name carries a channel
// number.
QString N(const char* pattern, int n) { return TPageBuilder::NameOf(pattern, n); }

// widest: the widest value the edit shows, when narrower than the default.
QLineEdit* NewEdit(const QString& name, const QString& widest = {})
{
    // Without a widest text, the edit keeps the width klr::NamedEdit gives it.
    QLineEdit* e = klr::NamedEdit(name);
    if (!widest.isEmpty()) SetWidestValue(e, widest);
    KeepValueWhole(e);
    return e;
}

QComboBox* NewCombo(const QString& name, bool editable)
{
    // An editable combo also accepts typed values besides its list items, as the impulse weights
    // of channels 3 and 4 do; the pressure sensor combos are not editable.
    QComboBox* c = klr::NamedCombo(name);
    c->setEditable(editable);
    return c;
}

// One channel's cell: its short caption (named when the model may hide it),
// which names the control it stands before, and the control.
struct TCell {
    QString Caption;
    const char* Label;
    QWidget* Control;
};

// A row of channel cells; the row's caption is named when given.
void CellRow(TPageBuilder& b, const QString& caption, const char* rowLabel, const std::vector<TCell>& cells)
{
    // Each cell adds two widgets, its caption label then its control, so a row of two cells fills
    // four columns after the row caption. That is why the V3/V4 and P1..P4 headers put a blank
    // entry over each caption label.
    std::vector<QWidget*> widgets;
    for (const TCell& c : cells) {
        auto* label = new QLabel(c.Caption);
        if (c.Label) label->setObjectName(c.Label);
        // Only a non-empty caption is made the control's buddy; an empty label still takes its
        // column.
        if (!c.Caption.isEmpty()) label->setBuddy(c.Control);
        widgets.push_back(label);
        widgets.push_back(c.Control);
    }
    b.Row(caption, widgets);
    // The row caption is reached through the first cell's control, so cells must not be empty when
    // rowLabel is given.
    if (rowLabel) NameRowLabel(cells.front().Control, rowLabel);
}

void CurrentValuesPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Объемы");
    // Each entry is caption, edit name and an optional caption name; a null name is passed on as
    // an empty string.
    const char* const v[6][3] = {{"V1 (м3)", "V1Current", nullptr}, {"V2 (м3)", "V2Current", nullptr},
                                 {"V3 (м3)", "V3Current", "Label42"}, {"V4 (м3)", "V4Current", "Label154"},
                                 {"Va (м3)", "VaCurrent", nullptr},  {"Vb (м3)", "VbCurrent", "Label10"}};
    for (const auto& r : v) NameRowLabel(b.Edit(r[0], r[1], 0, true), r[2] ? r[2] : "");
    b.Edit("Fa / Fb", "VaVbFunc", 0, true);
    b.Check("Повышенная разрядность значений счетчиков", "ExtendedPrecision");
    b.Group("Расходы");
    const char* const g[6][3] = {{"g1 (м3/ч)", "v1_Current", nullptr}, {"g2 (м3/ч)", "v2_Current", nullptr},
                                 {"g3 (м3/ч)", "v3_Current", "Label38"}, {"g4 (м3/ч)", "v4_Current", "Label155"},
                                 {"ga (м3/ч)", "va_Current", nullptr},  {"gb (м3/ч)", "vb_Current", "Label30"}};
    for (const auto& r : g) NameRowLabel(b.Edit(r[0], r[1], 0, true), r[2] ? r[2] : "");
    const char* const p[4][3] = {{"P1 (кгс/см2)", "P1Current", nullptr}, {"P2 (кгс/см2)", "P2Current", nullptr},
                                 {"P3 (кгс/см2)", "P3Current", "Label176"}, {"P4 (кгс/см2)", "P4Current", "Label180"}};
    for (const auto& r : p) NameRowLabel(b.Edit(r[0], r[1], 0, true), r[2] ? r[2] : "");
    b.Group("Время");
    b.Edit("Время работы", "TotalWorkTime", 0, true);
    b.Edit("Время отключения питания", "TotalOffPowerTime", 0, true);
    const char* const t[4] = {nullptr, nullptr, "Label35", "Label40"};
    // The pointer qPrintable returns lasts until the end of the full statement, which covers the
    // b.Edit call that uses it; the same holds for every qPrintable(N(...)) argument below.
    for (int n = 1; n <= 4; ++n) NameRowLabel(b.Edit(N("Tраб.%d", n), qPrintable(N("Twork%d", n)), 0, true), t[n - 1] ? t[n - 1] : "");
    for (int n = 1; n <= 4; ++n) b.Edit(N("Tсоб.%d", n), qPrintable(N("Tns%dCurrent", n)), 0, true);
    b.NewRow();
    b.Group("Флаги");
    b.Bits("Аппаратные НС", "SystemErrors");
    b.Bits("Флаги внешних событий", "SystemFlags");
    b.Bits("Канальные НС", "NotStaffChanelCurrent");
    // Among the flag editors, only the discrete outputs get explicit bit captions.
    b.Bits("Дискретные выходы", "DiscretteOutput", {"DOUT1", "DOUT2", "DOUT3"});
    b.Button("Считать", "GetMainParamContureButton");
    b.Finish();
}

void MainAdjustPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Прибор");
    b.Edit("Заводской номер", "SerialNumber");
    b.Button("Заводской номер", "SetSerialNumButton");
    b.Edit("Версия", "VersionFirmware", 0, true);
    b.Edit("Имя объекта", "ObjectName");
    b.Button("Имя объекта", "SetNameObjectButton");
    b.Group("Режим НАСТРОЙКА");
    b.Edit("Пароль", "Password");
    b.Check("Разрешить использование пароля", "EnablePassword");
    b.Check("Защита установок", "ProtectSetup");
    b.Buttons({{"Установить", "SetPassword"}, {"Ввести пароль", "EnterPassword"}});
    b.Group("Дата и время");
    b.Date("Дата", "CurrentDatePicker");
    b.Time("Время", "CurrentTimePicker");
    b.Buttons({{"Время и дата", "SetDataTimeButton"}, {"Текущее время", "SetCurrentDataTimeButton"}});
    b.UpDownEdit("Корректировка, с/сут", "TimeCorrection", "UpDownTimeCorrection", -30, 30);
    b.Check("Выход FOUT", "FTOutBox");
    b.Check("Автоперевод времени", "AutoTranslationTime");
    b.Button("Корректировка", "TimeCorrectionButton");
    b.NewRow();
    klr::ArchiveStartGroup(b);
    b.Finish();
}

void ImpulsePage(QWidget* page)
{
    TPageBuilder b(page);
    // Each entry is a row caption and an object-name pattern. V1 and V2 use both through the
    // builder's row methods with the arguments 1 and 2, while V3 and V4 reuse only the captions
    // and get cells built by hand.
    const char* const rows[6][2] = {{"Вес импульса (м3/имп)", "ImpulseWeight%d"}, {"Договор. расход  (м3/ч)", "Contract_g%d"},
                                    {"Верхний порог (м3/ч)", "Hi_g%d"},         {"Нижний порог (м3/ч)", "Lo_g%d"},
                                    {"Миним. расход (м3/ч)", "Gmin%d"},         {"Заводской номер", "Serial_V%d"}};
    b.Group("Каналы V1, V2");
    b.Columns({"Канал V1", "Канал V2"});
    b.ComboRow(rows[0][0], rows[0][1], 1, 2, true);
    for (int r = 1; r < 6; ++r) b.EditRow(rows[r][0], rows[r][1], 1, 2);
    b.Group("Каналы V3, V4");
    b.Columns({"", "Канал V3", "", "Канал V4"});
    // With CellRow's label-then-control layout, columns 2 and 4 hold the V3 and V4 headers, and
    // the blank headers sit over the cell labels.
    NameHeader(b, 2, "Label78");
    NameHeader(b, 4, "Label70");
    // Channels 3 and 4 are built cell by cell so that their short captions and row captions carry
    // object names; the weight and serial rows use empty cell captions.
    CellRow(b, rows[0][0], "Label73",
            {{"", nullptr, NewCombo("ImpulseWeight3", true)}, {"", nullptr, NewCombo("ImpulseWeight4", true)}});
    CellRow(b, rows[1][0], "Label74",
            {{"g_дог3", "Label118", NewEdit("Contract_g3")}, {"g_дог4", "Label160", NewEdit("Contract_g4")}});
    CellRow(b, rows[2][0], "Label100",
            {{"g_вп3", "Label131", NewEdit("Hi_g3")}, {"g_вп4", "Label161", NewEdit("Hi_g4")}});
    CellRow(b, rows[3][0], "Label101",
            {{"g_нп3", "Label132", NewEdit("Lo_g3")}, {"g_нп4", "Label162", NewEdit("Lo_g4")}});
    CellRow(b, rows[4][0], "Label130",
            {{"g_мин3", "Label134", NewEdit("Gmin3")}, {"g_мин4", "Label165", NewEdit("Gmin4")}});
    // The serial number row passes no row label name, so its caption stays unnamed.
    CellRow(b, rows[5][0], nullptr, {{"", nullptr, NewEdit("Serial_V3")}, {"", nullptr, NewEdit("Serial_V4")}});
    b.NewRow();
    b.Group("Входы");
    b.Bits("Тест линии", "LineTestBits", {"Канал V1", "Канал V2", "Канал V3", "Канал V4"});
    b.Bits("Контроль питания", "PowerControlBits", {"Канал V1", "Канал V2", "Канал V3", "Канал V4"});
    b.Bits("Инверсия входов", "InputPolarity", {"DIN1", "DIN2", "DIN3", "DIN4", "DIN5", "DIN6"});
    klr::SetButtons(b, "SetImpulseChanelSetup", "GetImpulseChanelSetup");
    b.Finish();
}

void PressurePage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Каналы давления", "GroupBox4");
    // Eight columns across: a short caption keeps close to its own control.
    b.Grid()->setHorizontalSpacing(4);
    b.Columns({"", "Канал P1", "", "Канал P2", "", "Канал P3", "", "Канал P4"});
    NameHeader(b, 6, "Label87");
    NameHeader(b, 8, "Label89");
    // The type and current combos take no short caption, yet CellRow still puts an empty label
    // before each, so they line up in the same columns as the threshold edits below.
    std::vector<TCell> types, currents;
    for (int n = 1; n <= 4; ++n) {
        types.push_back({"", nullptr, NewCombo(N("TypePressureSensor%d", n), false)});
        currents.push_back({"", nullptr, NewCombo(N("CurrentPressureSensor%d", n), false)});
    }
    CellRow(b, "Pmax датчика", nullptr, types);
    CellRow(b, "Ток датчика", nullptr, currents);
    // The thresholds carry their short names; those of channels 3 and 4 hide with them.
    const char* const hiLabels[4] = {nullptr, nullptr, "Label166", "Label164"};
    const char* const loLabels[4] = {nullptr, nullptr, "Label169", "Label170"};
    // A threshold is a 16-bit register in thousandths: "65.535" at the most.
    const QString threshold = "00.000";
    std::vector<TCell> hi, lo;
    for (int n = 1; n <= 4; ++n) {
        // Channel n gets the captions P_вп n and P_нп n and the edits Hi_Pn and Lo_Pn, each sized
        // from the threshold template instead of the default width; channels 1 and 2 leave their
        // caption labels unnamed.
        hi.push_back({N("P_вп%d", n), hiLabels[n - 1], NewEdit(N("Hi_P%d", n), threshold)});
        lo.push_back({N("P_нп%d", n), loLabels[n - 1], NewEdit(N("Lo_P%d", n), threshold)});
    }
    CellRow(b, "Верхний порог (кгс/см2)", nullptr, hi);
    CellRow(b, "Нижний порог (кгс/см2)", nullptr, lo);
    klr::SetButtons(b, "SetPressureSetup", "GetTemperatureSetup");
    b.Finish();
}

void MeasurePage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Общие параметры");
    b.Edit("День формирования месячного архива", "DayMonthArchiveCreation");
    b.Check("Восстановление архива", "ReconstructionArchive");
    b.Combo("Fa", "FuncA");
    // Only the Fb caption and the captions of masks 3 and 4 are named; the Fa row and masks 1 and
    // 2 keep unnamed captions.
    NameRowLabel(b.Combo("Fb", "FuncB"), "Label173");
    for (int n = 1; n <= 4; ++n) {
        auto* bits = b.Bits(N("Маска флагов внешних событий %d", n), qPrintable(N("SysFlagsMask_%d", n)));
        if (n >= 3) NameRowLabel(bits, n == 3 ? "Label171" : "Label172");
    }
    b.Bits("Дополнительные настройки", "AditionalContureParams");
    klr::SetButtons(b, "SetMainMeasureParams", "GetContureSetup");
    b.Finish();
}

void ReactionPage(QWidget* page)
{
    TPageBuilder b(page);
    // One row per channel NS bit 0..19; the rows of channels 3 and 4 carry
    // named captions, so that they hide with their combo boxes.
    struct TRow {
        const char* Caption;
        const char* Label;
    };
    const TRow rows[20] = {
        {"Отказ ПР1", nullptr},        {"Отказ ПР2", nullptr},        {"Отказ ПР3", "Label92"},
        {"Отказ ПР4", "Label104"},     {"g1>g_вп1", nullptr},         {"g2>g_вп2", nullptr},
        {"g3>g_вп3", "Label95"},       {"g4>g_вп4", "Label105"},      {"gмин1<g1<gнп1", nullptr},
        {"gмин2<g2<gнп2", nullptr},    {"gмин3<g3<gнп3", "Label96"},  {"gмин<g4<gнп4", "Label106"},
        {"g1<g_мин1", nullptr},        {"g2<g_мин2", nullptr},        {"g3<g_мин3", "Label97"},
        {"g4<g_мин4", "Label107"},     {"Внеш.событие 1", nullptr},   {"Внеш.событие 2", nullptr},
        {"Внеш.событие 3", "Label98"}, {"Внеш.событие 4", "Label108"},
    };
    // Character k of keys is the suffix of combo k: 0..9 for k 0..9 and A..J for k 10..19, so k 12
    // gives ChanelReactionC.
    const char* const keys = "0123456789ABCDEFGHIJ";
    for (int k = 0; k < 20; ++k) {
        // A new group starts at k 0 and at k 10, which splits the twenty combos into two groups of
        // ten; only the first group has a title.
        if (k % 10 == 0) b.Group(k == 0 ? "Реакции на канальные НС" : "");
        QComboBox* c = b.Combo(rows[k].Caption, qPrintable(QString("ChanelReaction") + QChar(keys[k])));
        if (rows[k].Label) NameRowLabel(c, rows[k].Label);
    }
    klr::SetButtons(b, "SetChanelReaction", "GetChanelReaction");
    b.Finish();
}

void EventsPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Маски канальных НС событий");
    for (int n = 1; n <= 4; ++n) b.Bits(N("Событие %d", n), qPrintable(N("NotStaffChanel%d", n)));
    klr::SetButtons(b, "SetNotStaff", "GetNotStaff");
    b.Finish();
}

void OutputsPage(QWidget* page)
{
    TPageBuilder b(page);
    // Both output bit editors below label their bits with this one list.
    const QStringList douts = {"DOUT1", "DOUT2", "DOUT3"};
    b.Group("Выходы");
    b.Bits("Регистр управления", "OutputRegister", douts);
    b.Button("Установить", "SetOutputRegs");
    b.Bits("Инверсия выходов", "OutputPolarity", douts);
    b.Combo("Режим выхода DOUT1", "ModeDOUT1");
    NameRowLabel(b.Combo("Режим выхода DOUT2", "ModeDOUT2"), "Label68");
    NameRowLabel(b.Combo("Режим выхода DOUT3", "ModeDOUT3"), "Label39");
    b.Bits("Маска аппаратных НС", "OutSysNotStaffMask");
    b.Bits("Маска флагов внешних событий", "OutSystemFlagsMask");
    // The channel events in rows of sixteen, as the КЛР pages show them: all
    // thirty-two in one row beside these captions leave the page too wide.
    klr::Mask(b, "Маска канальных НС", "OutNotStaffChanelMask", 32);
    b.Group("Условия выхода");
    b.Columns({"Условие 1", "Условие 2"});
    // Each row takes one object name per column, condition 1 first and condition 2 second.
    b.ComboRow("Условие", QStringList{"ComboCondition1", "ComboCondition2"});
    b.ComboRow("П1", QStringList{"Param1Condition1", "Param1Condition2"});
    b.ComboRow("П2", QStringList{"Param2Condition1", "Param2Condition2"});
    b.EditRow("К", QStringList{"Koef1Condition1", "Koef1Condition2"});
    b.GroupBelow("Частотные выходы");
    b.Columns({"DOUT1", "DOUT2"});
    // Column 2 carries the DOUT2 header, the second of the two column captions.
    NameHeader(b, 2, "Label135");
    b.ComboRow("Формула", QStringList{"FreqFormula1", "FreqFormula2"});
    b.ComboRow("П1", QStringList{"Param1Freq1", "Param1Freq2"});
    b.ComboRow("П2", QStringList{"Param2Freq1", "Param2Freq2"});
    b.EditRow("K1", QStringList{"Koef1Freq1", "Koef1Freq2"});
    b.EditRow("K2", QStringList{"Koef2Freq1", "Koef2Freq2"});
    klr::SetButtons(b, "SetOutputSetup", "GetOutputSetup");
    b.Finish();
}

void SetupPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Порт 1");
    b.UpDownEdit("Сетевой адрес", "NetAddress", "UpDownNetAddress", 1, 255);
    b.Combo("Режим", "InterfaseMode", QStringList{"RS-232", "RS-232 (модем)"});
    b.UpDownEdit("Задержка пакета", "PacketDelay", "UpDownPacketDelay", 0, 255);
    b.Button("Установить", "UartButton1");
    // Port 2 repeats the Port 1 rows without the mode combo, under names ending in 2, and has its
    // own set button.
    b.Group("Порт 2");
    b.UpDownEdit("Сетевой адрес", "NetAddress2", "UpDownNetAddress2", 1, 255);
    b.UpDownEdit("Задержка пакета", "PacketDelay2", "UpDownPacketDelay2", 0, 255);
    b.Button("Установить", "UartButton2");
    b.NewRow();
    b.Group("Модем");
    b.Edit("Строка инициализации", "ModemInitString", 280);
    b.UpDownEdit("Число звонков", "RingCount", "UpDownRingCount", 0, 255);
    // Capture start and end show hours and minutes only.
    b.Time("Начало захвата линии", "StartLineCapture", "HH:mm");
    b.Time("Конец захвата линии", "StopLineCapture", "HH:mm");
    b.Button("Установить", "ModemSetupButton");
    b.Group("Фильтр");
    b.UpDownEdit("Постоянная фильтра", "ExpenseFilter", "UpDownExpenseFilter", 1, 16);
    b.Edit("Коэффициент сброса", "ResetFilterKoef");
    b.Button("Установить", "FilterSetupButton");
    b.Button("Считать", "GetSetupButton");
    b.Finish();
}

void InternetPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Подключение к интернету");
    b.Combo("Оператор", "ProviderNames", QStringList{"МТС", "Билайн", "Мегафон"});
    b.Edit("Точка входа", "ApnString", 200);
    b.Edit("Телефон провайдера", "ProviderNumber", 160);
    b.Edit("Логин", "Login", 160);
    // The PPP password is masked while it is typed and shown.
    b.Edit("Пароль", "PPPPassword", 160)->setEchoMode(QLineEdit::Password);
    b.Button("Установить", "SetInternetParam");
    b.Group("UDP канал");
    b.Edit("IP адрес сервера", "IpServerAddr", 160);
    b.Edit("Порт сервера", "UdpServerPort");
    b.Edit("Порт прибора", "UdpDevicePort");
    b.Edit("Интервал", "UdpChanelInterval");
    b.Edit("Попытки", "UdpChanelAttempt");
    b.Check("Любой IP", "AnyIPCheckBox");
    b.Button("Установить", "SetUdpParam");
    b.Button("Считать", "GetSetupButton1");
    b.Finish();
}

void SchedulePage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Расписание выхода в интернет");
    b.Combo("Режим", "PollTimetableMode",
            QStringList{"Постоянно", "Ежедневно по интервалу", "Недельное расписание", "Месячное расписание",
                        "Никогда"});
    b.Bits("Дни недели", "WeekPollComboBox");
    b.Bits("Дни месяца", "MonthPollComboBox");
    b.Time("Начало", "StartPoll", "HH:mm");
    b.Time("Конец", "StopPoll", "HH:mm");
    b.Edit("Пауза", "PollPause");
    b.Button("Установить", "SetPollModeButton");
    b.Group("События выхода в интернет");
    b.Bits("Маска аппаратных НС", "GprsSysNotStaffMask");
    b.Bits("Маска флагов внешних событий", "GprsSystemFlagsMask");
    // Channel events use the shared 32-bit mask layout, the same one the outputs and SMS pages
    // build.
    klr::Mask(b, "Маска канальных НС", "GprsNotStaffChanelMask", 32);
    b.Check("Реакция на входящий звонок", "IncomingRingSense");
    b.Button("Установить", "SetPollEventButton");
    b.NewRow();
    b.Group("Автосброс модема");
    b.Edit("Таймер", "WatchDogModemTimer");
    // Item 0 is the unused choice, so DOUTn sits at index n.
    b.Combo("Выход", "AutoResetOut", QStringList{"Не используется", "DOUT1", "DOUT2", "DOUT3"});
    b.Button("Установить", "SetAutoResetMode");
    b.Button("Считать", "GetSetupButton2");
    b.Finish();
}

void ServicePage(QWidget* page)
{
    TPageBuilder b(page);
    // Each error list is shared by the four error combos of its group.
    const QStringList vErrors = {"Нет ошибок", "К/з линии", "Обрыв линии (Нет питания ПР)",
                                 "Сигнал \"Контроль питания ПР\"", "Аппаратная ошибка"};
    const QStringList pErrors = {"Нет ошибок", "Меньше НП", "Больше ВП", "Обр. полярность", "Аппаратная ошибка"};
    b.Group("Каналы расхода");
    b.Columns({"Частота (Гц)", "Счетчик", "Расход (м3/ч)", "Ошибка"});
    const char* const vLabels[4] = {"", "", "Label184", "Label185"};
    for (int n = 1; n <= 4; ++n) {
        // EditRow returns the row's edits; the first one is used below to reach the row caption,
        // which only channels 3 and 4 name.
        auto edits = b.EditRow(N("Канал V%d", n), QStringList{N("FreqImpulse%d", n), N("ImpulseCounter%d", n),
                                                                N("Expense%d", n)},
                               true);
        auto* err = new QComboBox;
        err->setObjectName(N("V_Error%d", n));
        err->addItems(vErrors);
        // No item is selected at first, so no error text shows until a value is set.
        err->setCurrentIndex(-1);
        // The combo goes into the row EditRow just added, the grid's last row, at column 4 after
        // the caption and three edits, under the fourth header.
        b.Grid()->addWidget(err, b.Grid()->rowCount() - 1, 4);
        NameRowLabel(edits[0], vLabels[n - 1]);
    }
    b.Button("Сброс счетчиков", "ImpulseCounterButton");
    b.NewRow();
    b.Group("Каналы давления", "GroupBox23");
    b.Columns({"Ток (мА)", "Давление", "Ошибка"});
    const char* const pLabels[4] = {"", "", "Label198", "Label199"};
    for (int n = 1; n <= 4; ++n) {
        auto edits = b.EditRow(N("Канал P%d", n), QStringList{N("Current%d", n), N("Pressure%d", n)}, true);
        auto* err = new QComboBox;
        err->setObjectName(N("P_Error%d", n));
        err->addItems(pErrors);
        err->setCurrentIndex(-1);
        // Pressure rows hold only two edits, so their error combo takes column 3, under the third
        // header.
        b.Grid()->addWidget(err, b.Grid()->rowCount() - 1, 3);
        NameRowLabel(edits[0], pLabels[n - 1]);
    }
    b.Button("Считать", "GetServiceButton");
    b.Finish();
}

void DiagnosticPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Счетчики системных ошибок");
    // Twelve counters named SysError0 to SysError11, numbered from 0 in both caption and name.
    for (int n = 0; n < 12; ++n) b.Edit(N("Ошибка %d", n), qPrintable(N("SysError%d", n)), 0, true);
    b.Group("Частотные выходы, интернет");
    b.Edit("DOUT1 (Гц)", "FreqOut1", 0, true);
    NameRowLabel(b.Edit("DOUT2 (Гц)", "FreqOut2", 0, true), "Label136");
    b.Edit("IP адрес прибора", "IPAddressDevice", 0, true);
    b.Edit("IP адрес клиента", "IPAddressClient", 0, true);
    b.Edit("Принято за сессию", "GPRSSessionRx", 0, true);
    b.Edit("Передано за сессию", "GPRSSessionTx", 0, true);
    b.Button("Сброс счетчиков сессии", "ResetSessionGPRS");
    b.Edit("Принято всего", "GPRSTotalRx", 0, true);
    b.Edit("Передано всего", "GPRSTotalTx", 0, true);
    b.Button("Сброс полных счетчиков", "ResetTotalGPRS");
    b.Button("Считать", "GetDiagnosticButton");
    b.Finish();
}

void CalibrationPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Измерение");
    b.Columns({"Средний код", "Уход при измерении", "Шум"});
    // Three edits per pressure channel: PCode, DriftCodeP and NoiseP with the channel number
    // appended.
    for (int n = 1; n <= 4; ++n)
        b.EditRow(N("P%d", n), QStringList{N("PCode%d", n), N("DriftCodeP%d", n), N("NoiseP%d", n)}, true);
    b.Edit("Циклы измерений АЦП", "MeasureCount", 0, true);
    b.Group("Калибровка АЦП", "GroupBox7");
    for (int n = 1; n <= 4; ++n) b.Edit(N("AP_%d", n), qPrintable(N("KP_%d", n)));
    b.UpDownEdit("Смещение АЦП", "AdcOffset", "AdcOffsetUpDown", -500, 500);
    klr::SetButtons(b, "SetCalibrationButton", "GetCalibrationButton");
    b.NewRow();
    klr::CalibrationPointsGroup(b, 300);
    b.Finish();
}

void SmsPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("SMS");
    b.Edit("Телефон диспетчера", "DispatcherNumber", 160);
    b.Edit("Дополнительная информация", "AdditionalInfo", 160);
    b.Edit("Интервал отправки", "SmsSendInterval");
    b.Bits("Маска аппаратных НС", "SmsSysNotStaffMask");
    b.Bits("Маска флагов внешних событий", "SmsSystemFlagsMask");
    klr::Mask(b, "Маска канальных НС", "SmsNotStaffChanelMask", 32);
    klr::SetButtons(b, "SetSmsParamsButton", "BitBtn1");
    b.Finish();
}

void DozatorPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Дозатор");
    b.Edit("Рабочий объем (м3)", "DozatorWorkVolume", 0, true);
    b.Buttons({{"Старт", "DozatorStart"}, {"Пауза", "DozatorStop"}, {"Сброс", "DozatorReset"}});
    b.Check("Быстрый опрос", "FastDozatorRequest");
    b.Group("Настройки дозатора");
    for (int n = 1; n <= 5; ++n) b.Edit(N("Объем %d (м3)", n), qPrintable(N("DozatorVolume%d", n)));
    // An item stands for the code at its index: a code the list lacks would show
    // no selection and go back to the unit as 0.
    b.Combo("Режим останова", "DozatorStopMode", {"Ручной", "Объем 1", "Объем 2", "Объем 3", "Объем 4", "Объем 5"});
    b.Combo("Сигнал старта", "DozatorStartSignal", {"Импульсный", "Потенциальный"});
    b.Combo("Режим выхода", "DozatorOutMode", {"Сигнал СТОП", "Режим СЧЕТ"});
    b.Combo("Режим счета", "DozatorCountMode", {"В режиме СЧЕТ", "После СТОП", "Всегда"});
    b.Edit("Сигнал останова выхода", "StopOutputSignal");
    b.Check("Автосброс", "DozatorAutoReset");
    klr::SetButtons(b, "SetDozatorAdjustButton", "GetDozatorAdjustButton");
    b.Finish();
}

}  // namespace

// pages must hold an entry at every pg index used here; each page function builds into the widget
// in its slot.
void TGU03_Frame::BuildPages(const std::vector<QWidget*>& pages)
{
    CurrentValuesPage(pages[pgCurrent]);
    klr::BuildArchivePage(pages[pgArchive], true);
    // The archive page's date range edits are found by name after the shared builder created them,
    // and set to day/month/four-digit year; an edit not found is skipped.
    for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"})
        if (auto* d = pages[pgArchive]->findChild<QDateEdit*>(name)) d->setDisplayFormat("dd/MM/yyyy");
    // The table names passed here are the ones FillNotStaffTable and FillJournalTable look up
    // through Grid.
    klr::BuildJournalPage(pages[pgNotStaff], "NotStaffPanel", "GetNotStaffArchive", "NotStaffProgressBar",
                          "NotStaffTable");
    klr::BuildJournalPage(pages[pgJournal], "JournalPanel", "GetJournal", "JournalProgressBar", "JournalTable");
    MainAdjustPage(pages[pgMainAdjust]);
    ImpulsePage(pages[pgImpulse]);
    PressurePage(pages[pgPressure]);
    MeasurePage(pages[pgMeasure]);
    ReactionPage(pages[pgReaction]);
    EventsPage(pages[pgEvents]);
    OutputsPage(pages[pgOutputs]);
    SetupPage(pages[pgSetup]);
    InternetPage(pages[pgSetup1]);
    SchedulePage(pages[pgSetup2]);
    ServicePage(pages[pgService]);
    DiagnosticPage(pages[pgDiagnostic]);
    CalibrationPage(pages[pgCalibration]);
    SmsPage(pages[pgSms]);
    DozatorPage(pages[pgDozator]);
    // Texts wider than any number: the edit must show the longest whole.
    struct TWidest {
        const char* Edit;
        const char* Text;
    };
    const TWidest widest[] = {
        {"VaVbFunc", "Va=V1+V2 / Vb=V3+V4"},     {"VersionFirmware", "ГУ-03.255.255 версия 255.255"},
        {"ObjectName", "ООО Котельная №12"},    {"ModemInitString", "AT+CGDCONT=1,\"IP\",\"internet.example.ru\""},
        {"ApnString", "internet.example.ru"},    {"ProviderNumber", "*99***1#99999999"},
        {"Login", "MMMMMMMMMMMMMMMM"},          {"PPPPassword", "MMMMMMMMMMMMMMMM"},
        {"DispatcherNumber", "+799999999999999"}, {"AdditionalInfo", "MMMMMMMMMMMMMMMM"},
        {"IpServerAddr", "255.255.255.255"},     {"IPAddressDevice", "255.255.255.255"},
        {"IPAddressClient", "255.255.255.255"},
    };
    // Each name is searched for on every page, so its edit may sit on any of them; a name found on
    // no page is skipped, and a name found on several pages widens the first match on each page.
    for (const TWidest& w : widest)
        for (QWidget* page : pages)
            if (auto* e = page->findChild<QLineEdit*>(w.Edit)) SetWidestValue(e, QString::fromUtf8(w.Text));
}

}  // namespace GU03_namespace
