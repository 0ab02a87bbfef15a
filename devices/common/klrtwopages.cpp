/*
 * Builds the widgets of each page of the two-heat-system frame. Each page function runs one
 * TPageBuilder over its page widget: groups open in order, each call adds a captioned control
 * carrying the given object name, and the page ends with Finish. BuildPages hands every page
 * position to its builder and passes two model choices down: the extra counter-zeroing button on
 * the service page and the LCD calibration group. Row patterns such as "Tns%d" take a first index
 * and a count and produce one named control per index.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include "devices/common/heatscheme.h"
#include "devices/common/klrframe.h"
#include "devices/common/pagebuilder.h"
#include "devices/common/klrtwomodelframe.h"
#include "devices/common/rowlabel.h"

namespace devcommon::klrtwo {

using namespace devcommon;

namespace {

// The general part's current values, the extra channels 7 to 9, and the precision and day-display
// switches with one read button.
void GeneralPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Общие параметры");
    NameRowLabel(b.Edit("Qoбщ (Гкал)", "QgenCurrent", 0, true), "QgenLabel");
    NameRowLabel(b.Edit("Woбщ (Гкал/ч)", "WgenCurrent", 0, true), "WgenLabel");
    b.EditRow("Время", {"TotalWorkTime", "TotalOffPowerTime"}, true);
    b.EditRow("tхв, Pхв, tвозд", {"t_ColdWaterCurrent", "P_ColdWaterCurrent", "t_AirCurrent"}, true);
    b.Bits("НС системные", "SystemNotStaff");
    b.Bits("НС общие", "GeneralNotStaff");
    b.Bits("Выходы", "DiscretteOutput");
    b.Group("Дополнительные каналы");
    // Builds V7_Current, Gv7_Current and TWork7_Current, and so on up to 9. The V and Gv rows'
    // labels are named VE<n>Label and GP<n>Label.
    for (int n = 7; n <= 9; ++n) {
        const QByteArray k = QByteArray::number(n);
        NameRowLabel(b.Edit("V" + k + " (м3)", ("V" + k + "_Current").constData(), 0, true), ("VE" + k + "Label").constData());
        NameRowLabel(b.Edit("Gv" + k + " (м3/ч)", ("Gv" + k + "_Current").constData(), 0, true),
                     ("GP" + k + "Label").constData());
        b.Edit("Tраб." + k, ("TWork" + k + "_Current").constData(), 0, true);
    }
    b.Bits("НС", "AdditionallNotStaff");
    b.NewRow();
    // An untitled group on the new row holds the switches and the read button.
    b.Group("");
    b.Check("Повышенная точность", "ExtendedPrecisionGeneral");
    b.Check("Показывать сутки во времени", "ShowDayInTimesGeneral");
    b.Button("Считать", "BitBtn2");
    b.Finish();
}

// One heat system's current values, in a group named ContureGroupBox.
void TsCurrentPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Текущие параметры тепловой ситемы 1", "ContureGroupBox");
    NameRowLabel(b.Edit("Qo (Гкал)", "Qo_total", 0, true), "QoLabel");
    NameRowLabel(b.Edit("Qгвс (Гкал)", "Qgvs_total", 0, true), "QgvsLabel");
    b.EditRow("M (накоп.)", {"M1_total", "M2_total", "M3_total"}, true);
    b.EditRow("M реверс", {"M1R_total", "M2R_total", "M3R_total"}, true);
    b.EditRow("dM, dV", {"dM_total", "dV_total"}, true);
    b.EditRow("V (накоп.)", {"V1_total", "V2_total", "V3_total"}, true);
    b.EditRow("V реверс", {"V1R_total", "V2R_total", "V3R_total"}, true);
    NameRowLabel(b.Edit("Wo (Гкал/ч)", "WoCurrent", 0, true), "WoLabel");
    NameRowLabel(b.Edit("Wгвс (Гкал/ч)", "WgvsCurrent", 0, true), "WgvsLabel");
    b.EditRow("Gm", {"Gm1_Current", "Gm2_Current", "Gm3_Current", "dGm_Current"}, true);
    b.EditRow("Gv", {"Gv1_Current", "Gv2_Current", "Gv3_Current", "dGv_Current"}, true);
    b.EditRow("T", {"TworkTS", "TstopTS"}, true);
    // Tns1 to Tns6: the pattern's first index 1 and count 6 give one edit per index.
    b.EditRow("Tнс", "Tns%d", 1, 6, true);
    b.Bits("НС каналов", "NotStaffChanelCurrent");
    b.Bits("НС ТС", "NotStaffTSCurrent");
    b.EditRow("t", {"t1Current", "t2Current", "t3Current"}, true);
    b.EditRow("dt", {"dt1Current", "dt2Current", "dt3Current"}, true);
    b.EditRow("P", {"P1Current", "P2Current", "P3Current"}, true);
    b.Edit("Схема", "ShemeCurrent", 0, true);
    b.Check("Повышенная точность", "ExtendedPrecision");
    b.Check("Показывать сутки во времени", "ShowDayInTimes");
    b.Button("Считать", "GetMainParamContureButton");
    b.Finish();
}

// Device identity, clock, identification and password. The archive start group comes from the
// family's shared klr::ArchiveStartGroup.
void MainAdjustPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Прибор", "IdentGroupBox");
    b.Edit("Заводской номер", "SerialNumber");
    b.Button("Установить", "SetSerialNumButton");
    b.Edit("Версия", "VersionFirmware", 0, true);
    b.Group("Дата и время");
    b.Date("Дата", "CurrentDatePicker");
    b.Time("Время", "CurrentTimePicker");
    b.Check("Время с ПК", "SetCurrentTime");
    b.Button("Дата и время", "SetDataTimeCorrectionButton");
    // The up-down control limits the clock correction to -30..30.
    b.UpDownEdit("Коррекция, с/сут", "TimeCorrection", "UpDownTimeCorrection", -30, 30);
    b.Check("Автоперевод времени", "AutoTranslationTime");
    b.Button("Установить", "SetDataTimeButton");
    b.Group("Идентификация");
    b.Edit("Идентификатор", "ObjectIdent");
    b.Edit("Код организации", "OrgCode");
    b.Edit("Договор", "Agreement");
    b.Edit("Адрес", "Address");
    b.Button("Установить", "SetIdentButton");
    b.NewRow();
    b.Group("Пароль");
    b.Edit("Пароль", "Password");
    b.Check("Пароль включен", "EnablePassword");
    b.Buttons({{"Установить", "SetPassword"}, {"Ввести пароль", "EnterPassword"}});
    klr::ArchiveStartGroup(b);
    b.Finish();
}

// Measurement settings shared by both systems: units, report date, season switching and the
// cold-water sources.
void MainMeasurePage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Общие параметры");
    b.Combo("Единицы", "UnitOfMeasure");
    b.Edit("Дата отчета", "DayMonthArchiveCreation");
    b.Check("Восстановление архива", "ReconstructionArchive");
    b.Edit("K_неб", "K_disbalanse");
    b.Combo("tвозд", "ChanelTAir");
    // QgenFormula0 to QgenFormula3, from first index 0 and count 4.
    b.ComboRow("Qобщ", "QgenFormula%d", 0, 4);
    b.Group("Сезон");
    b.Combo("Текущий", "CurrentPeriod");
    b.Combo("Смена", "EventChangePeriod");
    b.Combo("Сигнал", "SygnalChangePeriod");
    // The season starts show only the day and month.
    b.Date("Начало лета", "SummerPeriodStart", "dd.MM");
    b.Date("Начало зимы", "WinterPeriodStart", "dd.MM");
    b.Group("Холодная вода");
    b.Combo("tхв", "ChanelTColdWater");
    b.Combo("Pхв", "ChanelPColdWater");
    b.EditRow("tхв зима, лето", {"ColdWaterTWinter", "ColdWaterTSummer"});
    b.EditRow("Pхв зима, лето", {"ColdWaterPWinter", "ColdWaterPSummer"});
    b.Edit("tхв дист.", "ColdWaterTRemote");
    b.Button("Установить", "SetTColdWaterRemote");
    b.Buttons({{"Установить", "SetMainMeasureParams"}, {"Считать", "GetMainMeasureParams"}});
    b.Finish();
}

// The nine volume channels, one column each. The reverse and empty-pipe rows cover only channels 1
// to 6, and the channel-type row has three entries, AddChanelType1 to AddChanelType3, for channels
// 7 to 9.
void ImpulsePage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Каналы V");
    b.Columns({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    b.ComboRow("Вес импульса", "ImpulseWeight%d", 1, 9, true);
    b.EditRow("G_дог", "Contract_G%d", 1, 9);
    b.EditRow("G_вп", "Hi_G%d", 1, 9);
    b.EditRow("G_нп", "Lo_G%d", 1, 9);
    b.EditRow("G_отс", "Gots%d", 1, 9);
    b.ComboRow("Контроль питания", "PowCtrlSygnal%d", 1, 9);
    b.ComboRow("Реверс", "ReverseCtrlSygnal%d", 1, 6);
    // Only the row's first control is used, to name the row's label.
    NameRowLabel(b.ComboRow("Пустая труба", "EmptyPipeCtrlSygnal%d", 1, 6)[0], "EmptyPipeLabel");
    b.ComboRow("Тип канала 7-9", "AddChanelType%d", 1, 3);
    b.Button("Установить", "SetImpulseChanelSetup");
    b.NewRow();
    b.Group("Фильтр");
    // The filter depth is limited to 1..8.
    b.UpDownEdit("Глубина", "ExpenseFilter", "UpDownExpenseFilter", 1, 8);
    b.Edit("Коэффициент сброса", "ResetFilterKoef");
    b.Button("Установить", "FilterSetupButton");
    b.Button("Считать", "GetImpulseChanelSetup");
    b.Finish();
}

// Eight temperature channels with their sensor type and limits.
void TemperaturePage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Каналы t");
    b.Columns({"1", "2", "3", "4", "5", "6", "7", "8"});
    b.ComboRow("НСХ", "NSHTSP_t%d", 1, 8);
    b.EditRow("t_дог", "Contract_t%d", 1, 8);
    b.EditRow("t_вп", "Hi_t%d", 1, 8);
    b.EditRow("t_нп", "Lo_t%d", 1, 8);
    b.Buttons({{"Установить", "SetTemperatureSetup"}, {"Считать", "GetTemperatureSetup"}});
    b.Finish();
}

// Six pressure channels, plus one measurement period for all of them.
void PressurePage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Каналы P");
    b.Columns({"1", "2", "3", "4", "5", "6"});
    b.ComboRow("Диапазон", "TypePressureSensor%d", 1, 6);
    b.ComboRow("Ток", "CurrentPressureSensor%d", 1, 6);
    b.EditRow("P_дог", "Contract_P%d", 1, 6);
    b.EditRow("P_вп", "Hi_P%d", 1, 6);
    b.EditRow("P_нп", "Lo_P%d", 1, 6);
    b.Combo("Период измерения", "MeasurePeriodTP");
    b.Buttons({{"Установить", "SetPressureSetup"}, {"Считать", "GetPressureSetup"}});
    b.Finish();
}

void DiagnosticPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Диагностика");
    b.Combo("Уровень доступа", "UserAccesLevel");
    // SysError0 to SysError5 here and SysError6 to SysError11 on the next row.
    b.EditRow("Ошибки", "SysError%d", 0, 6, true);
    b.EditRow("", "SysError%d", 6, 6, true);
    b.EditRow("CRC", {"CRC_Firmware", "CRC_Metrology", "CRC_Setup", "CRC_Calibration"}, true);
    b.Button("Считать", "GetDiagnosticButton");
    // Shown by a double click on the calibration checksum.
    b.Group("Идентификация микроконтроллера", "GroupBoxIdent")->setVisible(false);
    b.EditRow("Ревизии", {"HardRev", "FirmRev"}, true);
    b.Edit("LotID", "LotID", 0, true);
    b.EditRow("X, Y", {"XPos", "YPos"}, true);
    b.Edit("Тест", "Test", 0, true);
    b.Edit("ID", "IDHex", 0, true);
    b.Button("Считать", "IdentButton");
    b.Finish();
}

// zeroCounters is the object name of the extra zeroing button. A null value leaves only the reset
// button.
void ServicePage(QWidget* page, const char* zeroCounters)
{
    TPageBuilder b(page);
    b.Group("Каналы V");
    b.Columns({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    b.EditRow("Частота", "FreqImpulse%d", 1, 9, true);
    b.EditRow("Импульсы", "ImpulseCounter%d", 1, 9, true);
    b.EditRow("Расход", "Expense%d", 1, 9, true);
    b.ComboRow("Ошибка", "V_Error%d", 1, 9);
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
    b.Columns({"1", "2", "3", "4", "5", "6", "7", "8"});
    // The ADC rows start at index 0 while the others start at 1, so TChanelADC0..7 sit beside
    // Resistance1..8.
    b.EditRow("АЦП", "TChanelADC%d", 0, 8, true);
    b.EditRow("Сопротивление", "Resistance%d", 1, 8, true);
    b.EditRow("Температура", "Temperature%d", 1, 8, true);
    b.ComboRow("Ошибка", "t_Error%d", 1, 8);
    b.Group("Каналы P");
    b.Columns({"1", "2", "3", "4", "5", "6"});
    b.EditRow("АЦП", "PChanelADC%d", 0, 6, true);
    b.EditRow("Ток", "Current%d", 1, 6, true);
    b.EditRow("Давление", "Pressure%d", 1, 6, true);
    b.ComboRow("Ошибка", "P_Error%d", 1, 6);
    b.Button("Считать", "GetServiceButton1");
    b.Finish();
}

void DinPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Каналы расхода входов");
    b.Columns({"DINA", "DINB", "DINC", "DIND"});
    // ChanelDinA to ChanelDinD come from the character 'A' and a count of 4. The discrete-input
    // rows below list their names explicitly.
    b.ComboRow("Канал", "ChanelDin%c", 'A', 4);
    b.Group("Дискретные входы");
    b.Columns({"DIN1", "DIN2", "DINA", "DINB", "DINC", "DIND"});
    b.ComboRow("Инверсия", {"InversionDin1", "InversionDin2", "InversionDinA", "InversionDinB", "InversionDinC",
                            "InversionDinD"});
    b.EditRow("Задержка", {"DelayDin1", "DelayDin2", "DelayDinA", "DelayDinB", "DelayDinC", "DelayDinD"});
    b.Buttons({{"Установить", "SetDinSetup"}, {"Считать", "GetDinSetup"}});
    b.Finish();
}

// paint is moved into the scheme paint box, which draws through it.
void TsSetupPage(QWidget* page, std::function<void(QPainter&)> paint)
{
    TPageBuilder b(page);
    b.Group("Настройки тепловой ситемы 1", "TSSetupGroupBox");
    // Winter and summer scheme tabs, added under the object name ShemeTabControl.
    auto* tabs = new QTabBar;
    tabs->addTab("Схема зимняя ");
    tabs->addTab("Схема летняя ");
    b.Add("", tabs, "ShemeTabControl");
    b.Combo("Схема зимняя", "ShemeWinter");
    b.Combo("Схема летняя", "ShemeSummer");
    b.EditRow("Qo, Qгвс", {"QoFormula", "QgvsFormula"}, true);
    b.EditRow("M1, M2, M3", {"M1Formula", "M2Formula", "M3Formula"}, true);
    b.Edit("dM", "dMFormula", 0, true);
    b.Add("", NewShemePaintBox(std::move(paint)), "ShemePaintBox");
    b.Edit("dt_нп", "dt_Lo");
    b.Bits("Маска общих НС", "GeneralFlagsMask");
    b.Combo("Смена схемы", "EventChangeSheme");
    b.Combo("Сигнал смены схемы", "SygnalChangeSheme");
    b.Combo("Останов ТС", "AdditionalSetup0");
    b.Combo("Контроль dt", "AdditionalSetup1");
    b.Buttons({{"Установить", "SetTSSetup"}, {"Считать", "GetTSSetup"}});
    b.Finish();
}

// The channel and heat-system reaction combos are built once for winter and once for summer, with
// the season in every object name, for example ChanelReactionWinter0 or TSReactionSummer6.
void ReactionPage(QWidget* page)
{
    TPageBuilder b(page);
    for (const char* season : {"Winter", "Summer"}) {
        const QString s = season;
        b.Group("Контроль канальных НС тепловой ситемы 1",
                (s == "Winter" ? "ChanelReactionWinterGroupBox" : "ChanelReactionSummerGroupBox"));
        for (int n = 0; n < 12; ++n) {
            const QByteArray name = QString("ChanelReaction%1%2").arg(s).arg(n).toLatin1();
            QComboBox* combo = b.Combo(QString::number(n), name.constData());
            // Only reactions 10 and 11 get a named row label.
            if (n >= 10) NameRowLabel(combo, (name + "Label").constData());
        }
        b.GroupBelow("Контроль НС ТС тепловой ситемы 1",
                     (s == "Winter" ? "TSReactionWinterGroupBox" : "TSReactionSummerGroupBox"));
        for (int n = 0; n < 7; ++n) {
            const QByteArray name = QString("TSReaction%1%2").arg(s).arg(n).toLatin1();
            b.Combo(QString::number(n), name.constData());
        }
    }
    b.NewRow();
    b.Group("");
    b.Buttons({{"Установить", "SetReaction"}, {"Считать", "GetReaction"}});
    b.Finish();
}

// Four combos, AdditionalReaction0 to AdditionalReaction3.
void AdditionalReactionPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Дополнительные реакции");
    for (int n = 0; n < 4; ++n) {
        const QByteArray name = QString("AdditionalReaction%1").arg(n).toLatin1();
        b.Combo(QString::number(n), name.constData());
    }
    b.Buttons({{"Установить", "SetAdditionalReaction"}, {"Считать", "GetAdditionalReaction"}});
    b.Finish();
}

void InterfacePage(QWidget* page)
{
    TPageBuilder b(page);
    // Two port groups, with object names ending in the port number. Only port 1 gets the interface
    // type combo. The network address is limited to 1..247 and the reply delay to 0..65535.
    for (int port = 1; port <= 2; ++port) {
        b.Group(QString("Порт %1").arg(port));
        const QByteArray n = QByteArray::number(port);
        b.Combo("Скорость", ("PortSpeed" + n).constData());
        b.UpDownEdit("Сетевой адрес", ("NetAddress" + n).constData(), ("UpDownNetAddress" + n).constData(), 1, 247);
        b.UpDownEdit("Задержка ответа", ("PacketDelay" + n).constData(), ("UpDownPacketDelay" + n).constData(), 0,
                     65535);
        if (port == 1) b.Combo("Тип интерфейса", "InterfaceType1");
        b.Button("Установить", ("SetPort" + n).constData());
    }
    // SMS settings: dispatcher number, send interval, one NS mask per group and system, and the
    // server address.
    b.Group("SMS");
    b.Edit("Номер диспетчера", "DispatcherNumber");
    b.Edit("Интервал", "SmsSendInterval");
    b.Bits("НС системные", "SmsSystemNotStaff");
    b.Bits("НС общие", "SmsGeneralNotStaff");
    b.Bits("НС доп.каналов", "SmsAdditionallNotStaff");
    b.Bits("НС каналов ТС1", "SmsNotStaffChanelCurrent1");
    b.Bits("НС каналов ТС2", "SmsNotStaffChanelCurrent2");
    b.Bits("НС ТС1", "SmsNotStaffTSCurrent1");
    b.Bits("НС ТС2", "SmsNotStaffTSCurrent2");
    b.Edit("IP сервера", "IpServerAddr");
    b.Edit("Порт сервера", "ServerPort");
    b.Check("Конфигурация МПД", "UseMPDConfiguration");
    b.Buttons({{"Установить", "SetInterfaceSetup"}, {"Считать", "GetInterfaceSetup"}});
    b.Finish();
}

void BatteryPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Батарея");
    b.Edit("Емкость", "BatteryCapacity");
    b.Button("Установить", "SetBatteryCapacity");
    b.EditRow("Напряжение", {"BatteryVoltage", "BatteryMinVoltage"}, true);
    b.EditRow("Заряд, %", {"BatteryPercent", "BatteryDayLeft"}, true);
    b.Edit("Средний ток, мкА", "MiddleCurrent", 0, true);
    // BatteryCounter0 to BatteryCounter4 on this row and BatteryCounter5 to BatteryCounter9 on the
    // next.
    b.EditRow("Счетчики", "BatteryCounter%d", 0, 5, true);
    b.EditRow("", "BatteryCounter%d", 5, 5, true);
    b.Button("Считать", "GeBatteryButton");
    b.Finish();
}

void OutputsPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Выходы");
    // The register and polarity bits are named DOUT1 and DOUT2, matching ModeDOUT1 and ModeDOUT2
    // below.
    b.Bits("Регистр выходов", "OutputRegister", {"DOUT1", "DOUT2"});
    b.Button("Установить", "SetOutputRegs");
    b.Bits("Инверсия", "OutputPolarity", {"DOUT1", "DOUT2"});
    b.ComboRow("Режим", "ModeDOUT%d", 1, 2);
    b.Group("Маски выхода");
    b.Bits("НС системные", "DoutSystemNotStaff");
    b.Bits("НС общие", "DoutGeneralNotStaff");
    b.Bits("НС доп.каналов", "DoutAdditionallNotStaff");
    b.Bits("НС каналов ТС1", "DoutNotStaffChanelCurrent1");
    b.Bits("НС каналов ТС2", "DoutNotStaffChanelCurrent2");
    b.Bits("НС ТС1", "DoutNotStaffTSCurrent1");
    b.Bits("НС ТС2", "DoutNotStaffTSCurrent2");
    b.NewRow();
    b.Group("Телеметрия");
    b.Combo("Условие", "TelemetricMode");
    b.ComboRow("Параметры", "Param%d", 1, 2);
    b.EditRow("K1, K2", "Koef%d", 1, 2);
    b.Group("Таймер");
    // The schedule combo has three fixed choices. The week days and month days are bit controls.
    b.Combo("Расписание", "DoutTimetableMode", {"Ежедневно по интервалу", "Недельное расписание", "Месячное расписание"});
    b.Bits("Дни недели", "WeekDoutComboBox");
    b.Bits("Дни месяца", "MonthDoutComboBox");
    b.Time("Включение", "StartDoutTime", "HH:mm");
    b.Time("Выключение", "StopDoutTime", "HH:mm");
    b.Buttons({{"Установить", "SetOutputSetup"}, {"Считать", "GetOutputSetup"}});
    b.Finish();
}

// contrastRange is the object name of the LCD range combo. When it is null, the LCD calibration
// group is not built.
void CalibrationPage(QWidget* page, const char* contrastRange)
{
    TPageBuilder b(page);
    b.Group("Калибровочные коэффициенты АЦП");
    b.Columns({"AT 100", "BT 100", "AT 500", "BT 500", "AT 1000", "BT 1000"});
    b.EditRow("АЦП 0", {"ADC0_AT_100", "ADC0_BT_100", "ADC0_AT_500", "ADC0_BT_500", "ADC0_AT_1000", "ADC0_BT_1000"});
    b.EditRow("АЦП 1", {"ADC1_AT_100", "ADC1_BT_100", "ADC1_AT_500", "ADC1_BT_500", "ADC1_AT_1000", "ADC1_BT_1000"});
    b.EditRow("AP 1", {"AP_1_1", "AP_1_2", "AP_1_3"});
    b.EditRow("AP 2", {"AP_2_1", "AP_2_2", "AP_2_3"});
    b.Buttons({{"Установить", "SetCalibrationButton"}, {"Считать", "GetCalibrationButton"}});
    b.Group("Сервисные режимы");
    b.Check("ACLK", "AclkOut");
    b.Check("Демо", "DemoMode");
    b.Check("Ускоренный", "FastMode");
    b.Button("Установить", "SetServiceMode");
    if (contrastRange) {
        b.Group("Калибровка ЖКИ");
        b.UpDownEdit("Контрастность", "ContrastEdit", "ContrastUpDown", 0, 31);
        b.Combo("Коррекция t", "TempCoeff", {"TC0", "TC1", "TC2", "TC3", "TC4", "TC5", "TC6", "TC7"});
        b.Combo("Диапазон", contrastRange, {"нижний", "средний", "верхний", "полный"});
        b.Combo("Коэфф. умножителя", "MultCoeff",
                {"MULT2_LOW", "MULT3_LOW", "MULT4_LOW", "MULT5_LOW", "MULT2_HIGH", "MULT3_HIGH", "MULT4_HIGH",
                 "MULT5_HIGH"});
        b.Button("Установить", "SetLcdCalibration");
    }
    b.Finish();
}

}  // namespace

// pages must hold an entry at every pg position used here, and each entry is built once. Both
// journal pages share BuildTwoJournalPage: true for the NS archive, false for the parameter
// journal.
void TTwoModelFrame::BuildPages(const std::vector<QWidget*>& pages)
{
    GeneralPage(pages[pgGeneral]);
    BuildTwoArchivePage(pages[pgArchive]);
    BuildTwoJournalPage(pages[pgNotStaffArchive], true);
    BuildTwoJournalPage(pages[pgJournal], false);
    TsCurrentPage(pages[pgTsCurrent]);
    MainAdjustPage(pages[pgMainAdjust]);
    ImpulsePage(pages[pgImpulseAdjust]);
    TemperaturePage(pages[pgTemperatureAdjust]);
    PressurePage(pages[pgPressureAdjust]);
    DiagnosticPage(pages[pgDiagnostic]);
    // A null ZeroCountersButton leaves the service page with only the reset button.
    ServicePage(pages[pgService], ModelTables.ZeroCountersButton);
    ServiceTPPage(pages[pgServiceTP]);
    DinPage(pages[pgDin]);
    MainMeasurePage(pages[pgMainMeasure]);
    OutputsPage(pages[pgOutputs]);
    // The LCD group is built only when the model has LcdWrite.
    CalibrationPage(pages[pgCalibration], ModelTables.LcdWrite ? ModelTables.ContrastRange : nullptr);
    // The lambda captures this, so the frame must outlive any painting of the scheme box through
    // ShemePaintBoxPaint.
    TsSetupPage(pages[pgTsSetup], [this](QPainter& canvas) { ShemePaintBoxPaint(canvas); });
    ReactionPage(pages[pgChanelReaction]);
    AdditionalReactionPage(pages[pgAdditionalReaction]);
    InterfacePage(pages[pgInterface]);
    BatteryPage(pages[pgBattery]);
}

}  // namespace devcommon::klrtwo
