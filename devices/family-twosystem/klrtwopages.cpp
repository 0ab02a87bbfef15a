/*
 * Builds the controls of every page of the two-heat-system frame with TPageBuilder: groups of
 * captioned edits, combo boxes, check boxes, bit fields and buttons, each given an object name by
 * which other code finds it. BuildPages passes each page widget, chosen by its TPage position, to
 * one builder function in the anonymous namespace, along with the model's captions, clearing step
 * count, zero-counters button and display-calibration combo name from ModelTables. The channel
 * pages describe their columns as TChanelColumn entries. ChanelRows turns them into one builder
 * row per channel, and ChanelTable into a separate grid inside the current group. The read and
 * write buttons are only created and named here.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <algorithm>
#include <vector>

#include "devices/kit/frame/heatscheme.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/family-twosystem/klrtwomodelframe.h"
#include "devices/family-twosystem/klrtwovocab.h"
#include "devices/kit/pages/rowlabel.h"

namespace devcommon::klrtwo {

using namespace devcommon;

namespace {

// Display-only values of the general part and of the additional channels 7 to 9, plus the two
// display options and the read button.
void GeneralPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Общие параметры");
    // NameRowLabel gives the row's caption its own name, QgenLabel, separate from the edit's name
    // QgenCurrent.
    NameRowLabel(b.Edit("Qoбщ (Гкал)", "QgenCurrent", 0, true), "QgenLabel");
    NameRowLabel(b.Edit("Woбщ (Гкал/ч)", "WgenCurrent", 0, true), "WgenLabel");
    b.Edit("Tвкл", "TotalWorkTime", 0, true);
    b.Edit("Tэп", "TotalOffPowerTime", 0, true);
    b.Edit("tхв (°C)", "t_ColdWaterCurrent", 0, true);
    b.Edit("Pхв (МПа)", "P_ColdWaterCurrent", 0, true);
    b.Edit("tвозд (°C)", "t_AirCurrent", 0, true);
    b.Bits("Аппаратные НС", "SystemNotStaff");
    b.Bits("Общие НС", "GeneralNotStaff");
    b.Bits("Флаги дискретного выхода", "DiscretteOutput");
    b.Group("Дополнительные каналы");
    // Builds the names from the channel number. For n = 8 the edits are V8_Current, Gv8_Current
    // and TWork8_Current, and the named captions are VE8Label and GP8Label.
    for (int n = 7; n <= 9; ++n) {
        const QByteArray k = QByteArray::number(n);
        NameRowLabel(b.Edit("V" + k + " (м3)", ("V" + k + "_Current").constData(), 0, true), ("VE" + k + "Label").constData());
        NameRowLabel(b.Edit("Gv" + k + " (м3/ч)", ("Gv" + k + "_Current").constData(), 0, true),
                     ("GP" + k + "Label").constData());
        b.Edit("Траб." + k, ("TWork" + k + "_Current").constData(), 0, true);
    }
    b.Bits("Дополнительные НС", "AdditionallNotStaff");
    b.NewRow();
    // An untitled group holds the display check boxes and the read button after the values.
    b.Group("");
    b.Check("Повышенная точность", "ExtendedPrecisionGeneral");
    b.Check("Показывать сутки во времени", "ShowDayInTimesGeneral");
    // BitBtn2 is the general page's read button. Its name does not follow the Get…Button pattern
    // of the other pages.
    b.Button("Считать", "BitBtn2");
    b.Finish();
}

// A value of the heat-system page with the caption that names it; LabelName
// names a caption that the energy unit rewrites.
void TsCurrentPage(QWidget* page)
{
    TPageBuilder b(page);
    // The group itself is named ContureGroupBox, apart from the value edits inside it.
    b.Group("Текущие параметры тепловой ситемы 1", "ContureGroupBox");
    // Totals, then flows and temperatures, then times and pressures.
    b.CaptionedColumns({
                            {{"Qo (Гкал)", "Qo_total", "QoLabel"},
                             {"Qгвс (Гкал)", "Qgvs_total", "QgvsLabel"},
                             {"M1 (т)", "M1_total"},
                             {"M2 (т)", "M2_total"},
                             {"M3 (т)", "M3_total"},
                             {"M1R (т)", "M1R_total"},
                             {"M2R (т)", "M2R_total"},
                             {"M3R (т)", "M3R_total"},
                             {"dM (т)", "dM_total"},
                             {"V1 (м3)", "V1_total"},
                             {"V2 (м3)", "V2_total"},
                             {"V3 (м3)", "V3_total"},
                             {"V1R (м3)", "V1R_total"},
                             {"V2R (м3)", "V2R_total"},
                             {"V3R (м3)", "V3R_total"},
                             {"dV (м3)", "dV_total"}},
                            {{"Wo (Гкал/ч)", "WoCurrent", "WoLabel"},
                             {"Wгвс (Гкал/ч)", "WgvsCurrent", "WgvsLabel"},
                             {"Gm1 (т/ч)", "Gm1_Current"},
                             {"Gm2 (т/ч)", "Gm2_Current"},
                             {"Gm3 (т/ч)", "Gm3_Current"},
                             {"dGm (т/ч)", "dGm_Current"},
                             {"Gv1 (м3/ч)", "Gv1_Current"},
                             {"Gv2 (м3/ч)", "Gv2_Current"},
                             {"Gv3 (м3/ч)", "Gv3_Current"},
                             {"dGv (м3/ч)", "dGv_Current"},
                             {"t1 (°C)", "t1Current"},
                             {"t2 (°C)", "t2Current"},
                             {"t3 (°C)", "t3Current"},
                             {"dt1 (°С)", "dt1Current"},
                             {"dt2 (°С)", "dt2Current"},
                             {"dt3 (°С)", "dt3Current"}},
                            {{"Tраб.ТС", "TworkTS"},
                             {"Tост.ТС", "TstopTS"},
                             {"Траб.шт", "Tns1"},
                             {"Тmin", "Tns2"},
                             {"Тmax", "Tns3"},
                             {"Тdt", "Tns4"},
                             {"Тф", "Tns5"},
                             {"Тпуст.тр", "Tns6"},
                             {"P1 (МПа)", "P1Current"},
                             {"P2 (МПа)", "P2Current"},
                             {"P3 (МПа)", "P3Current"},
                             {"Схема", "ShemeCurrent"}},
                        });
    // Bit fields for the channel NS and the heat-system NS of the system being shown.
    b.Bits("Канальные НС", "NotStaffChanelCurrent");
    b.Bits("НС_ТС", "NotStaffTSCurrent");
    // These boxes are named apart from the general page's ExtendedPrecisionGeneral and
    // ShowDayInTimesGeneral, so each page keeps its own setting.
    b.Check("Повышенная точность", "ExtendedPrecision");
    b.Check("Показывать сутки во времени", "ShowDayInTimes");
    b.Button("Считать", "GetMainParamContureButton");
    b.Finish();
}

// clearSteps comes from ModelTables.ClearSteps.
void MainAdjustPage(QWidget* page, int clearSteps)
{
    TPageBuilder b(page);
    b.Group("Заводской номер", "IdentGroupBox");
    b.Edit("Заводской номер", "SerialNumber");
    b.Button("Установить", "SetSerialNumButton");
    b.Edit("Версия", "VersionFirmware", 0, true);
    b.Group("Время и дата");
    b.Date("Дата", "CurrentDatePicker");
    b.Time("Время", "CurrentTimePicker");
    b.Check("Время с ПК", "SetCurrentTime");
    b.Button("Дата и время", "SetDataTimeCorrectionButton");
    // The edit TimeCorrection is paired with the up-down UpDownTimeCorrection, which is limited to
    // −30 … 30 seconds a day.
    b.UpDownEdit("Корректировка (с/сут)", "TimeCorrection", "UpDownTimeCorrection", -30, 30);
    b.Check("Автоперевод", "AutoTranslationTime");
    b.Button("Установить", "SetDataTimeButton");
    b.Group("Идентификация");
    b.Edit("Идентификатор объекта", "ObjectIdent");
    b.Edit("Код организации", "OrgCode");
    b.Edit("Договор", "Agreement");
    b.Edit("Адрес", "Address");
    b.Button("Установить", "SetIdentButton");
    b.NewRow();
    b.Group("Пароль");
    b.Edit("Пароль", "Password");
    b.Check("Разрешить использование пароля", "EnablePassword");
    // The password edit has two buttons: one sets the password, the other enters it.
    b.Buttons({{"Установить", "SetPassword"}, {"Ввести пароль", "EnterPassword"}});
    b.Group("Очистка архива и текущих параметров");
    // Start-of-work date and time pickers; the date shows as day.month.year.
    b.DateTimeRow("Время начала работы", "InitDatePicker", "InitTimePicker", "dd.MM.yyyy");
    QProgressBar* clearing = b.Progress("Очистка", "ClaerArchiveProgressBar");
    // With clearSteps = 10 the bar runs 0 … 10. With 0 or less the builder's own range is left in
    // place.
    if (clearSteps > 0) clearing->setRange(0, clearSteps);
    // Until the first read tells it to set or cancel the clearing.
    b.Button("Очистка", "ClearArchiveButton");
    // GetMainAdjustButton reads the page. ClearArchiveButton and the set buttons above it write.
    b.Button("Считать", "GetMainAdjustButton");
    b.Finish();
}

void MainMeasurePage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Общие параметры измерения");
    b.Combo("Единица измерения тепловой энергии", "UnitOfMeasure");
    b.Edit("Дата отчета", "DayMonthArchiveCreation");
    b.Check("Восстановление архива", "ReconstructionArchive");
    b.Edit("Коэффициент небаланса", "K_disbalanse");
    b.Combo("Канал tвозд", "ChanelTAir");
    b.Group("Формула Qобщ");
    // A row of combo boxes whose names come from the pattern QgenFormula%d, numbered from 0.
    b.ComboRow("", "QgenFormula%d", 0, 4);
    b.Group("Летний-зимний период");
    b.Combo("Текущий", "CurrentPeriod");
    b.Combo("Смена периода", "EventChangePeriod");
    b.Combo("Сигнал", "SygnalChangePeriod");
    // The season start dates show day and month only, with no year.
    b.Date("Начало летнего периода", "SummerPeriodStart", "dd.MM");
    b.Date("Начало зимнего периода", "WinterPeriodStart", "dd.MM");
    b.NewRow();
    b.Group("Температура холодной воды");
    b.Combo("Канал tхв", "ChanelTColdWater");
    b.Edit("tхв_дог зимняя (°C)", "ColdWaterTWinter");
    b.Edit("tхв_дог летняя (°C)", "ColdWaterTSummer");
    b.Combo("Канал Pхв", "ChanelPColdWater");
    b.Edit("Pхв_дог зимнее (МПа)", "ColdWaterPWinter");
    b.Edit("Pхв_дог летнее (МПа)", "ColdWaterPSummer");
    // Remote cold-water temperature has its own write button, SetTColdWaterRemote, separate from
    // the page's main set/read pair below.
    b.Group("Дистанционный ввод tхв");
    b.Edit("tхв дистанционная", "ColdWaterTRemote");
    b.Button("Установить", "SetTColdWaterRemote");
    b.Buttons({{"Установить", "SetMainMeasureParams"}, {"Считать", "GetMainMeasureParams"}});
    b.Finish();
}

void DiagnosticPage(QWidget* page)
{
    // Captions of the twelve system-error counters. Their index is the number in the edit names
    // SysError0 … SysError11.
    static const char* const counters[12] = {
        "Сброс по питанию", "Системный сброс (WATCHDOG)", "Отказ АЦП", "Отказ RTC",
        "Востановление данных в FRAM", "Сбой данных в FRAM", "Вост-е данных в DATAFLASH", "Сбой данных в DATAFLASH",
        "Сбой данных во FLASH", "Вход в режим \"ПОВЕРКА\"", "Вход в режим \"НАСТРОЙКА\"",
        "Вход в режим \"КАЛИБРОВКА\"",
    };
    TPageBuilder b(page);
    b.Group("Диагностика");
    b.Combo("Уровень доступа", "UserAccesLevel");
    // Each counter gets a display-only edit. The loop bound of 12 must match the caption array's
    // size.
    for (int n = 0; n < 12; ++n)
        b.Edit(counters[n], TPageBuilder::NameOf("SysError%d", n).toLatin1().constData(), 0, true);
    b.Button("Считать", "GetDiagnosticButton");
    // Display-only checksums. CRC_Calibration also reacts to a double click, which shows the
    // hidden group below.
    b.Group("Контрольные суммы");
    b.Edit("КС встроенного ПО", "CRC_Firmware", 0, true);
    b.Edit("КС метрологической части ПО", "CRC_Metrology", 0, true);
    b.Edit("КС настроечных параметров", "CRC_Setup", 0, true);
    b.Edit("КС калибровочных параметров", "CRC_Calibration", 0, true);
    // Shown by a double click on the calibration checksum.
    b.GroupBelow("Идентификация микроконтроллера", "GroupBoxIdent")->setVisible(false);
    // These identification edits sit inside the hidden GroupBoxIdent, so they appear only together
    // with it.
    b.Edit("Hardware Revision", "HardRev", 0, true);
    b.Edit("Firmware Revision", "FirmRev", 0, true);
    b.Edit("Lot/Wafer ID", "LotID", 0, true);
    b.Edit("Die X position", "XPos", 0, true);
    b.Edit("Die Y position", "YPos", 0, true);
    b.Edit("Test results", "Test", 0, true);
    // IDHex has an empty caption and sits as the last row of the identification group.
    b.Edit("", "IDHex", 0, true);
    b.Button("Считать", "IdentButton");
    b.Finish();
}

// One row per channel, a column per quantity: all nine channels of a page
// stand side by side in the panel, where a column per channel would run off
// its edge.
enum TCellKind { ckValue, ckEdit, ckCombo, ckEditableCombo };

// Describes one column of a channel table: how its controls are named and which rows have one.
struct TChanelColumn {
    const char* Pattern;  // the control of row n is Pattern with First + n - FromRow
    // The number used in the name of the first control in this column.
    int First;
    // Sets the control type: a display-only edit, an edit, a fixed combo box or an editable combo
    // box.
    TCellKind Kind;
    int FromRow = 0;  // the rows above it have no control in this column
    // The count of rows, from FromRow on, that have a control. The default of 99 is above every
    // channel list here, so the column runs to the last row.
    int Rows = 99;
};

// The control of a column in row n, or null where the column has none.
QWidget* ChanelCell(const TChanelColumn& c, int n)
{
    // Rows outside FromRow … FromRow + Rows − 1 get no control. With {"AddChanelType%d", 1,
    // ckCombo, 6, 3}, rows 6, 7 and 8 get one, and row 5 gets null.
    if (n < c.FromRow || n >= c.FromRow + c.Rows) return nullptr;
    QWidget* w;
    // Both combo kinds make a QComboBox. Only ckEditableCombo lets the user type a value that is
    // not in the list.
    if (c.Kind == ckCombo || c.Kind == ckEditableCombo) {
        auto* combo = new QComboBox;
        combo->setEditable(c.Kind == ckEditableCombo);
        w = combo;
    } else {
        auto* e = new QLineEdit;
        // Only ckValue edits are read-only. ckEdit edits accept input.
        e->setReadOnly(c.Kind == ckValue);
        KeepValueWhole(e);
        w = e;
    }
    // Row 0 of {"ImpulseWeight%d", 1} becomes ImpulseWeight1. Row 0 of {"TChanelADC%d", 0} becomes
    // TChanelADC0, beside Resistance1 on the same row.
    w->setObjectName(TPageBuilder::NameOf(c.Pattern, c.First + n - c.FromRow));
    // The widget is created without a parent; the caller places it in its layout.
    return w;
}

// One builder row per channel, captioned with the channel's name. Cells where a column has no
// control are passed to Row as null.
void ChanelRows(TPageBuilder& b, const QStringList& chanels, const std::vector<TChanelColumn>& columns)
{
    for (int n = 0; n < chanels.size(); ++n) {
        std::vector<QWidget*> row;
        for (const TChanelColumn& c : columns) row.push_back(ChanelCell(c, n));
        b.Row(chanels[n], row);
    }
}

// The same as a table of its own inside the current group, with its own
// column headings; returns the headings.
std::vector<QLabel*> ChanelTable(TPageBuilder& b, const QStringList& headers, const QStringList& chanels,
                                 const std::vector<TChanelColumn>& columns)
{
    // Headings, channel names and controls all take the current group as their parent.
    QWidget* group = b.CurrentGroup();
    auto* table = new QGridLayout;
    table->setContentsMargins(0, 0, 0, 0);
    table->setHorizontalSpacing(6);
    table->setVerticalSpacing(3);
    // The spare width goes past the last column, not into the controls.
    table->setColumnStretch(int(headers.size()) + 1, 1);
    // The table spans every column of the builder's grid, on the builder's next row.
    b.Grid()->addLayout(table, b.NextRow(), 0, 1, -1);
    std::vector<QLabel*> labels;
    // Headings sit in row 0, each over its column, shifted one to the right of the name column.
    for (int i = 0; i < headers.size(); ++i) {
        auto* label = new QLabel(headers[i], group);
        label->setAlignment(Qt::AlignCenter);
        table->addWidget(label, 0, i + 1);
        labels.push_back(label);
    }
    // Channel n goes to grid row n + 1, below the heading row.
    for (int n = 0; n < chanels.size(); ++n) {
        table->addWidget(new QLabel(chanels[n], group), n + 1, 0);
        for (size_t i = 0; i < columns.size(); ++i)
            if (QWidget* w = ChanelCell(columns[i], n)) {
                w->setParent(group);
                table->addWidget(w, n + 1, int(i) + 1);
            }
    }
    // The headings are returned in the order given, so a caller can name or hide one of them.
    return labels;
}

// Nine flow channels. Row n names the controls with number n + 1, so "ТС2.V1" in row 3 gets
// ImpulseWeight4. Reordering this list renumbers the controls.
const QStringList FlowChanels{"ТС1.V1", "ТС1.V2", "ТС1.V3", "ТС2.V1", "ТС2.V2", "ТС2.V3", "V7", "V8", "V9"};
// Eight temperature channels: three per heat system, then t7 and t8.
const QStringList TemperatureChanels{"ТС1.t1", "ТС1.t2", "ТС1.t3", "ТС2.t1", "ТС2.t2", "ТС2.t3", "t7", "t8"};
// Six pressure channels, three per heat system.
const QStringList PressureChanels{"ТС1.P1", "ТС1.P2", "ТС1.P3", "ТС2.P1", "ТС2.P2", "ТС2.P3"};

// The weight and cut-off headings come from the model's PulseWeightCaption and CutOffCaption.
void ImpulsePage(QWidget* page, const char* weightCaption, const char* cutOffCaption)
{
    TPageBuilder b(page);
    b.Group("Каналы расхода");
    // The values of the nine channels, then their signals under them: side by
    // side they would run past the panel's right edge.
    ChanelTable(b, {weightCaption, "G_дог(м3/ч)", "G_вп(м3/ч)", "G_нп(м3/ч)", cutOffCaption}, FlowChanels,
                {{"ImpulseWeight%d", 1, ckEditableCombo},
                 {"Contract_G%d", 1, ckEdit},
                 {"Hi_G%d", 1, ckEdit},
                 {"Lo_G%d", 1, ckEdit},
                 {"Gots%d", 1, ckEdit}});
    // The heat systems' channels have a reverse and an empty-pipe signal, the
    // additional channels a type instead.
    const std::vector<QLabel*> signalHeaders =
        ChanelTable(b, {"Контр.питания", "Сигнал реверс", "Пустая труба", "Тип канала"}, FlowChanels,
                    {{"PowCtrlSygnal%d", 1, ckCombo},
                     {"ReverseCtrlSygnal%d", 1, ckCombo, 0, 6},
                     {"EmptyPipeCtrlSygnal%d", 1, ckCombo, 0, 6},
                     {"AddChanelType%d", 1, ckCombo, 6, 3}});
    // Hidden with its column where the firmware has no empty-pipe signals.
    signalHeaders[2]->setObjectName("EmptyPipeLabel");
    // One set button writes both flow-channel tables.
    b.Button("Установить", "SetImpulseChanelSetup");
    b.NewRow();
    b.Group("Фильтр расхода");
    // The filter depth is held to 1 … 8 by its up-down.
    b.UpDownEdit("Глубина фильтра", "ExpenseFilter", "UpDownExpenseFilter", 1, 8);
    b.Edit("Коэффициент сброса", "ResetFilterKoef");
    b.Button("Установить", "FilterSetupButton");
    // One read button serves both the channel tables and the filter group.
    b.Button("Считать", "GetImpulseChanelSetup");
    b.Finish();
}

void TemperaturePage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Каналы температуры");
    // The headings must stay in the same order as the columns passed to ChanelRows below. Adding a
    // column means changing both lists.
    b.Columns({"НСХ ТСП", "t_дог (°C)", "t_вп (°C)", "t_нп (°C)"});
    ChanelRows(b, TemperatureChanels,
               {{"NSHTSP_t%d", 1, ckCombo}, {"Contract_t%d", 1, ckEdit}, {"Hi_t%d", 1, ckEdit}, {"Lo_t%d", 1, ckEdit}});
    b.Buttons({{"Установить", "SetTemperatureSetup"}, {"Считать", "GetTemperatureSetup"}});
    b.Finish();
}

void PressurePage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Каналы давления");
    // Five headings for five columns per pressure channel: sensor type and current, then the
    // contract and high and low limits.
    b.Columns({"Датчик", "Ток датчика", "P_дог (МПа)", "P_вп (МПа)", "P_нп (МПа)"});
    ChanelRows(b, PressureChanels,
               {{"TypePressureSensor%d", 1, ckCombo}, {"CurrentPressureSensor%d", 1, ckCombo},
                {"Contract_P%d", 1, ckEdit}, {"Hi_P%d", 1, ckEdit}, {"Lo_P%d", 1, ckEdit}});
    // The measuring period is shared by the temperature and pressure channels and is stored with
    // the pressure page.
    b.Combo("Период измерения t, P", "MeasurePeriodTP");
    b.Buttons({{"Установить", "SetPressureSetup"}, {"Считать", "GetPressureSetup"}});
    b.Finish();
}

void DinPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Дискретные входы");
    b.Columns({"Канал", "Инверсия", "Задержка (с)"});
    // DIN1 and DIN2 count no flow channel.
    for (const char input : {'1', '2', 'A', 'B', 'C', 'D'}) {
        // The suffix completes the control names: InversionDin1, DelayDinA and so on.
        const QString suffix(QChar::fromLatin1(input));
        QComboBox* chanel = nullptr;
        // The digits '1' and '2' come before 'A' in ASCII, so only DINA to DIND get a channel
        // combo box; DIN1 and DIN2 pass null.
        if (input >= 'A') {
            chanel = new QComboBox;
            chanel->setObjectName("ChanelDin" + suffix);
        }
        auto* inversion = new QComboBox;
        inversion->setObjectName("InversionDin" + suffix);
        auto* delay = new QLineEdit;
        delay->setObjectName("DelayDin" + suffix);
        KeepValueWhole(delay);
        // The row is captioned DIN plus the suffix. The null channel cell of DIN1 and DIN2 leaves
        // that column empty.
        b.Row("DIN" + suffix, {chanel, inversion, delay});
    }
    b.Buttons({{"Установить", "SetDinSetup"}, {"Считать", "GetDinSetup"}});
    b.Finish();
}

// zeroCounters is the model's ZeroCountersButton name, or null where the model has no zeroing
// write.
void ServicePage(QWidget* page, const char* zeroCounters)
{
    TPageBuilder b(page);
    b.Group("Каналы V");
    b.Columns({"Частота, Гц", "Счетчик импульсов", "Расход, м3/ч", "Диагностика"});
    // Display-only frequency, pulse count and flow per channel, and a diagnostic combo box.
    ChanelRows(b, FlowChanels,
               {{"FreqImpulse%d", 1, ckValue}, {"ImpulseCounter%d", 1, ckValue}, {"Expense%d", 1, ckValue},
                {"V_Error%d", 1, ckCombo}});
    // With a name, the reset and zeroing buttons share one row. With null, only the reset button
    // is made.
    if (zeroCounters)
        b.Buttons({{"Сброс счетчиков", "ImpulseCounterButton"}, {"Обнуление счетчиков", zeroCounters}});
    else
        b.Button("Сброс счетчиков", "ImpulseCounterButton");
    b.Button("Считать", "GetServiceButton");
    b.Finish();
}

void ServiceTPPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Каналы t");
    b.Columns({"Код АЦП", "Сопротивление, Ом", "Температура, °С", "Диагностика"});
    // The ADC column starts at 0 while the others start at 1, so row 0 pairs TChanelADC0 with
    // Resistance1.
    ChanelRows(b, TemperatureChanels,
               {{"TChanelADC%d", 0, ckValue}, {"Resistance%d", 1, ckValue}, {"Temperature%d", 1, ckValue},
                {"t_Error%d", 1, ckCombo}});
    b.Group("Каналы P");
    b.Columns({"Код АЦП", "Ток, мА", "Давление, МПа", "Диагностика"});
    // The pressure rows number their ADC column the same way: PChanelADC0 beside Current1.
    ChanelRows(b, PressureChanels,
               {{"PChanelADC%d", 0, ckValue}, {"Current%d", 1, ckValue}, {"Pressure%d", 1, ckValue}, {"P_Error%d", 1, ckCombo}});
    // GetServiceButton1 is named apart from the flow page's GetServiceButton, so each page has its
    // own read button.
    b.Button("Считать", "GetServiceButton1");
    b.Finish();
}

// paint is handed to the scheme's paint box, which calls it to draw the picture.
void TsSetupPage(QWidget* page, std::function<void(QPainter&)> paint)
{
    TPageBuilder b(page);
    b.Group("Настройки тепловой ситемы 1", "TSSetupGroupBox");
    // Tab 0 is the winter scheme and tab 1 the summer one.
    auto* tabs = new QTabBar;
    tabs->addTab("Схема зимняя ");
    tabs->addTab("Схема летняя ");
    b.Add("", tabs, "ShemeTabControl");
    b.Combo("Схема зимняя", "ShemeWinter");
    b.Combo("Схема летняя", "ShemeSummer");
    // Formula edits for Qo and Qгвс share one row, as do M1 … M3 on the next.
    b.EditRow("Qo, Qгвс", {"QoFormula", "QgvsFormula"}, true);
    b.EditRow("M1, M2, M3", {"M1Formula", "M2Formula", "M3Formula"}, true);
    b.Edit("dM", "dMFormula", 0, true);
    b.Add("", NewShemePaintBox(std::move(paint)), "ShemePaintBox");
    b.Edit("dt_нп", "dt_Lo");
    b.Bits("Маска общих НС", "GeneralFlagsMask");
    b.Combo("Смена схемы", "EventChangeSheme");
    b.Combo("Сигнал смены схемы", "SygnalChangeSheme");
    // These combo boxes are named by index, AdditionalSetup0 and AdditionalSetup1, not by their
    // captions.
    b.Combo("Режим останова ТС", "AdditionalSetup0");
    b.Combo("Контроль dt", "AdditionalSetup1");
    b.Buttons({{"Установить", "SetTSSetup"}, {"Считать", "GetTSSetup"}});
    b.Finish();
}

void ReactionPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("");
    auto* tabs = new QTabWidget;
    // The winter sheet is built first, so it becomes tab 0 of the reaction tabs.
    for (const bool winter : {true, false}) {
        const QString season = winter ? "Winter" : "Summer";
        auto* sheet = new QWidget;
        TPageBuilder sb(sheet);
        sb.Group("Контроль канальных НС тепловой ситемы 1",
                 winter ? "ChanelReactionWinterGroupBox" : "ChanelReactionSummerGroupBox");
        // The rows take the short names of the conditions they react to.
        for (int n = 0; n < 12; ++n) {
            // For the winter sheet and n = 3 the name is ChanelReactionWinter3. The summer sheet
            // uses Summer in its place.
            const QByteArray name = QString("ChanelReaction%1%2").arg(season).arg(n).toLatin1();
            // Captions are vocabulary entries 163 … 174 for the twelve channel reactions.
            QComboBox* combo = sb.Combo(VocabularyText(163 + n), name.constData());
            // Only rows 10 and 11 name their caption, for example ChanelReactionWinter10Label.
            if (n >= 10) NameRowLabel(combo, (name + "Label").constData());
        }
        sb.Group("Контроль НС ТС тепловой ситемы 1", winter ? "TSReactionWinterGroupBox" : "TSReactionSummerGroupBox");
        // The seven heat-system reactions take vocabulary entries 175 … 181 as captions.
        for (int n = 0; n < 7; ++n) {
            const QByteArray name = QString("TSReaction%1%2").arg(season).arg(n).toLatin1();
            sb.Combo(VocabularyText(175 + n), name.constData());
        }
        // The sheet's builder is finished before the sheet goes into the tab widget.
        sb.Finish();
        tabs->addTab(sheet, winter ? "Схема зимняя" : "Схема летняя");
    }
    b.Add("", tabs, "ReactionPageControl");
    b.Buttons({{"Установить", "SetReaction"}, {"Считать", "GetReaction"}});
    b.Finish();
}

void AdditionalReactionPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Контроль дополнительных НС");
    const char* const conditions[4] = {"Отказ V", "G>Gвп", "Gотс<G<Gнп", "G<Gотс"};
    // Combo boxes AdditionalReaction0 … AdditionalReaction3, one per condition, in the order of
    // the captions.
    for (int n = 0; n < 4; ++n) {
        const QByteArray name = QString("AdditionalReaction%1").arg(n).toLatin1();
        b.Combo(conditions[n], name.constData());
    }
    b.Buttons({{"Установить", "SetAdditionalReaction"}, {"Считать", "GetAdditionalReaction"}});
    b.Finish();
}

// The seven NS masks of an SMS or of an output, in the order the data file
// keeps them; only the additional NS are named shorter on the outputs page.
void NotStaffMasks(TPageBuilder& b, const char* prefix, const char* additional)
{
    const std::pair<const char*, const char*> masks[] = {
        {"Аппаратные НС", "SystemNotStaff"},        {"Общие НС", "GeneralNotStaff"},
        {additional, "AdditionallNotStaff"},        {"ТС1.Кан.НС", "NotStaffChanelCurrent1"},
        {"ТС1.НС_ТС", "NotStaffTSCurrent1"},        {"ТС2.Кан.НС", "NotStaffChanelCurrent2"},
        {"ТС2.НС_ТС", "NotStaffTSCurrent2"},
    };
    // Each mask is named by the prefix plus its base name. "Sms" with SystemNotStaff gives
    // SmsSystemNotStaff; "Dout" with NotStaffTSCurrent2 gives DoutNotStaffTSCurrent2.
    for (const auto& [caption, name] : masks) b.Bits(caption, (QByteArray(prefix) + name).constData());
}

void InterfacePage(QWidget* page)
{
    TPageBuilder b(page);
    // Builds two port groups whose names end in the port number: PortSpeed1, NetAddress2, SetPort1
    // and so on.
    for (int port = 1; port <= 2; ++port) {
        b.Group(QString("Порт %1").arg(port));
        const QByteArray n = QByteArray::number(port);
        b.Combo("Скорость", ("PortSpeed" + n).constData());
        // Only port 1 has the external-device combo box.
        if (port == 1) b.Combo("Внешнее устройство", "InterfaceType1");
        // Network addresses are held to 1 … 247 and timeout delays to 0 … 255 by their up-downs.
        b.UpDownEdit("Сетевой адрес", ("NetAddress" + n).constData(), ("UpDownNetAddress" + n).constData(), 1, 247);
        b.UpDownEdit("Задержка таймаута (мс)", ("PacketDelay" + n).constData(), ("UpDownPacketDelay" + n).constData(),
                     0, 255);
        // Each port has its own write button, separate from the SMS and internet button below.
        b.Button("Установить", ("SetPort" + n).constData());
    }
    b.Group("SMS");
    b.Edit("Номер телефона диспетчера", "DispatcherNumber");
    b.Edit("Интервал отправки SMS  (мин)", "SmsSendInterval");
    // The SMS masks use the full caption for the additional NS.
    NotStaffMasks(b, "Sms", "Дополнительные НС");
    b.Group("Интернет");
    b.Edit("IP адрес сервера", "IpServerAddr");
    b.Edit("Порт сервера", "ServerPort");
    b.Check("Использовать настройки", "UseMPDConfiguration");
    b.Buttons({{"Установить", "SetInterfaceSetup"}, {"Считать", "GetInterfaceSetup"}});
    b.Finish();
}

void BatteryPage(QWidget* page)
{
    // The ten consumption counters C0..C9, in register order.
    static const char* const counters[10] = {
        "Полное время работы (c)", "Время работы от батареи (c)", "Время работы ЖКИ (c)",
        "Время работы подсветки (c)", "Счетчик перерисовок ЖКИ", "Время в приеме RX (с)", "Время в передаче TX (с)",
        "НЧ импульсы (пассивный) x100", "ВЧ импульсы (активный) x10000", "Потребление АЦП (мА*с)",
    };
    TPageBuilder b(page);
    b.Group("Замена батареи");
    b.Edit("Емкость (мА*ч)", "BatteryCapacity");
    b.Button("Установить", "SetBatteryCapacity");
    b.Group("Батарея");
    b.Edit("Текущее (В)", "BatteryVoltage", 0, true);
    b.Edit("Минимальное (В)", "BatteryMinVoltage", 0, true);
    b.Edit("Оставшаяся емкость %", "BatteryPercent", 0, true);
    b.Edit("Расчетное время до разряда (сут)", "BatteryDayLeft", 0, true);
    // Display-only edits BatteryCounter0 … BatteryCounter9, in the same order as the captions.
    for (int n = 0; n < 10; ++n)
        b.Edit(counters[n], TPageBuilder::NameOf("BatteryCounter%d", n).toLatin1().constData(), 0, true);
    b.Edit("Средний ток (мкА)", "MiddleCurrent", 0, true);
    // GeBatteryButton is the page's read button, named as it stands.
    b.Button("Считать", "GeBatteryButton");
    b.Finish();
}

void OutputsPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Режимы дискретного выхода");
    b.Combo("Режим выхода DOUT1", "ModeDOUT1");
    b.Combo("Режим выхода DOUT2", "ModeDOUT2");
    // The inversion bit field has exactly two bits, one per discrete output.
    b.Bits("Инверсия выходов", "OutputPolarity", {"DOUT1", "DOUT2"});
    b.Group("Регистр управления дискретным выходом");
    b.Bits("", "OutputRegister", {"DOUT1", "DOUT2"});
    b.Button("Установить", "SetOutputRegs");
    b.Group("Маски выхода");
    // Output masks use the Dout prefix and the shorter caption for the additional NS.
    NotStaffMasks(b, "Dout", "Дополнит. НС");
    b.NewRow();
    b.Group("Телеметрия");
    b.Combo("Режим", "TelemetricMode");
    b.Combo("Параметр П1", "Param1");
    b.Combo("Параметр П2", "Param2");
    b.Edit("Коэффициент К1", "Koef1");
    b.Edit("Коэффициент К2", "Koef2");
    b.Group("Расписание таймера");
    // The timetable mode has three fixed items. The week and month bit fields below belong to the
    // second and third.
    b.Combo("Режим", "DoutTimetableMode", {"Ежедневно по интервалу", "Недельное расписание", "Месячное расписание"});
    b.Bits("Недельное  расписание", "WeekDoutComboBox");
    b.Bits("Месячное расписание", "MonthDoutComboBox");
    b.Time("Начало", "StartDoutTime", "HH:mm");
    b.Time("Окончание", "StopDoutTime", "HH:mm");
    b.Buttons({{"Установить", "SetOutputSetup"}, {"Считать", "GetOutputSetup"}});
    b.Finish();
}

void CalibrationPage(QWidget* page, const char* contrastRange)
{
    TPageBuilder b(page);
    const QStringList adc{"AT_100", "BT_100", "AT_500", "BT_500", "AT_1000", "BT_1000"};
    // n counts from 0, so ADC 1 in the title gets controls ADC0_AT_100 … ADC0_BT_1000, and ADC 2
    // gets ADC1_….
    for (int n = 0; n < 2; ++n) {
        const QString title = QString("Калибровочные коэффициенты АЦП %1").arg(n + 1);
        // The first ADC group opens the column. The second is stacked below it.
        if (n == 0)
            b.Group(title);
        else
            b.GroupBelow(title);
        b.Columns(adc);
        QStringList names;
        for (const QString& c : adc) names << QString("ADC%1_%2").arg(n).arg(c);
        // Signed 32-bit coefficients.
        for (QLineEdit* e : b.EditRow("", names)) SetWidestValue(e, "-2147483648");
    }
    b.GroupBelow("Калибровочные коэффициенты каналов P");
    const QStringList pressure{"AP_1_1", "AP_1_2", "AP_1_3", "AP_2_1", "AP_2_2", "AP_2_3"};
    b.Columns(pressure);
    // The pressure coefficients are sized for values up to 65535.
    for (QLineEdit* e : b.EditRow("", pressure)) SetWidestValue(e, "65535");
    b.Buttons({{"Установить", "SetCalibrationButton"}, {"Считать", "GetCalibrationButton"}});
    b.NewRow();
    b.Group("Сервисные режимы");
    b.Check("Сигнал 32 кГц", "AclkOut");
    b.Check("Демо режим", "DemoMode");
    b.Check("Ускоренный режим", "FastMode");
    b.Button("Установить", "SetServiceMode");
    // A null name leaves the page with no display-calibration group.
    if (contrastRange) {
        b.Group("Калибровка ЖКИ");
        // Contrast is held to 0 … 31 by its up-down.
        b.UpDownEdit("Контрастность", "ContrastEdit", "ContrastUpDown", 0, 31);
        b.Combo("Коррекция t", "TempCoeff", {"TC0", "TC1", "TC2", "TC3", "TC4", "TC5", "TC6", "TC7"});
        // The range combo box takes the name the model gives it.
        b.Combo("Диапазон", contrastRange, {"нижний", "средний", "верхний", "полный"});
        b.Combo("Коэфф. умножителя", "MultCoeff",
                {"MULT2_LOW", "MULT3_LOW", "MULT4_LOW", "MULT5_LOW", "MULT2_HIGH", "MULT3_HIGH", "MULT4_HIGH",
                 "MULT5_HIGH"});
        b.Button("Установить", "SetLcdCalibration");
    }
    b.Finish();
}

}  // namespace

// pages is indexed by TPage, so it must hold a widget at each position used here, up to pgBattery.
void TTwoModelFrame::BuildPages(const std::vector<QWidget*>& pages)
{
    GeneralPage(pages[pgGeneral]);
    BuildTwoArchivePage(pages[pgArchive]);
    BuildTwoJournalPage(pages[pgNotStaffArchive], true);
    BuildTwoJournalPage(pages[pgJournal], false);
    TsCurrentPage(pages[pgTsCurrent]);
    MainAdjustPage(pages[pgMainAdjust], ModelTables.ClearSteps);
    ImpulsePage(pages[pgImpulseAdjust], ModelTables.PulseWeightCaption, ModelTables.CutOffCaption);
    TemperaturePage(pages[pgTemperatureAdjust]);
    PressurePage(pages[pgPressureAdjust]);
    DiagnosticPage(pages[pgDiagnostic]);
    ServicePage(pages[pgService], ModelTables.ZeroCountersButton);
    ServiceTPPage(pages[pgServiceTP]);
    DinPage(pages[pgDin]);
    MainMeasurePage(pages[pgMainMeasure]);
    OutputsPage(pages[pgOutputs]);
    // With LcdWrite 0, null is passed whatever ContrastRange holds, so the display group appears
    // only where the model has its write.
    CalibrationPage(pages[pgCalibration], ModelTables.LcdWrite ? ModelTables.ContrastRange : nullptr);
    // The paint box calls back through this lambda, which captures this, into ShemePaintBoxPaint.
    TsSetupPage(pages[pgTsSetup], [this](QPainter& canvas) { ShemePaintBoxPaint(canvas); });
    ReactionPage(pages[pgChanelReaction]);
    AdditionalReactionPage(pages[pgAdditionalReaction]);
    InterfacePage(pages[pgInterface]);
    BatteryPage(pages[pgBattery]);
}

}  // namespace devcommon::klrtwo
