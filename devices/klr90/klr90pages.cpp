/*
 * Lays out the nine pages of the КЛР-Н90/Н60 frame with TPageBuilder. Each page is a run of groups
 * holding labelled edits, combo rows and bit fields bound by control name, then a read button and
 * a closing Finish. The control names are the same ones the display rows and data file bindings
 * use, which is how answered values reach the controls. BuildPages hands each layout function its
 * widget by page constant.
 */
#include <QCheckBox>

#include "devices/common/pagebuilder.h"
#include "devices/klr90/klr90frame.h"

namespace KLR90_namespace {

using namespace devcommon;

namespace {

void GeneralPage(QWidget* page)
{
    // One builder per page; the page is closed by Finish at the end of the function.
    TPageBuilder b(page);
    b.Group("Общие параметры");
    b.Edit("Qoбщ", "QgenCurrent", 0, true);
    b.Edit("Woбщ", "WgenCurrent", 0, true);
    // The row form with a list binds one control per listed name, side by side.
    b.EditRow("Время", {"TotalWorkTime", "TotalOffPowerTime"}, true);
    b.EditRow("tхв, Pхв, tвозд", {"t_ColdWaterCurrent", "P_ColdWaterCurrent", "t_AirCurrent"}, true);
    b.Bits("НС системные", "SystemNotStaff");
    b.Bits("НС общие", "GeneralNotStaff");
    b.Bits("Выходы", "DiscretteOutput");
    b.Group("Дополнительные каналы");
    // The column captions 7, 8 and 9 match the first index 7 of the rows under them.
    b.Columns({"7", "8", "9"});
    // Pattern form: the name pattern with first index 7 and count 3 gives V7_Current, V8_Current
    // and V9_Current.
    b.EditRow("V", "V%d_Current", 7, 3, true);
    b.EditRow("Gv", "Gv%d_Current", 7, 3, true);
    b.EditRow("Tраб", "TWork%d_Current", 7, 3, true);
    b.Bits("НС", "AdditionallNotStaff");
    b.NewRow();
    b.Group("");
    b.Check("Повышенная точность", "ExtendedPrecisionGeneral");
    b.Check("Показывать сутки во времени", "ShowDayInTimesGeneral");
    b.Button("Считать", "BitBtn2");
    b.Finish();
}

void TsCurrentPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Текущие параметры тепловой ситемы 1", "ContureGroupBox");
    b.EditRow("Q (накоп.)", {"Qo_total", "Qgvs_total"}, true);
    b.EditRow("M (накоп.)", {"M1_total", "M2_total", "M3_total"}, true);
    b.EditRow("M реверс", {"M1R_total", "M2R_total", "M3R_total"}, true);
    b.EditRow("dM, dV", {"dM_total", "dV_total"}, true);
    b.EditRow("V (накоп.)", {"V1_total", "V2_total", "V3_total"}, true);
    b.EditRow("V реверс", {"V1R_total", "V2R_total", "V3R_total"}, true);
    b.EditRow("W", {"WoCurrent", "WgvsCurrent"}, true);
    b.EditRow("Gm", {"Gm1_Current", "Gm2_Current", "Gm3_Current", "dGm_Current"}, true);
    b.EditRow("Gv", {"Gv1_Current", "Gv2_Current", "Gv3_Current", "dGv_Current"}, true);
    b.EditRow("T", {"TworkTS", "TstopTS"}, true);
    // Tns1..Tns6.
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

void MainAdjustPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Идентификация", "IdentGroupBox");
    // This edit is the one KLR90FrameTables names as its SerialEdit.
    b.Edit("Заводской номер", "SerialNumber");
    b.Edit("Версия", "VersionFirmware", 0, true);
    b.Button("Считать", "GetMainAdjustButton");
    b.Finish();
}

void ImpulsePage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Каналы V");
    b.Columns({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    // The nine pulse weights are combos, one per flow channel.
    b.ComboRow("Вес импульса", "ImpulseWeight%d", 1, 9, true);
    b.EditRow("G_дог", "Contract_G%d", 1, 9);
    b.EditRow("G_вп", "Hi_G%d", 1, 9);
    b.EditRow("G_нп", "Lo_G%d", 1, 9);
    b.EditRow("G_отс", "Gots%d", 1, 9);
    b.ComboRow("Контроль питания", "PowCtrlSygnal%d", 1, 9);
    // Reverse and empty-pipe rows cover channels 1..6 only, so they fill six of the nine columns,
    // as do their display rows.
    b.ComboRow("Реверс", "ReverseCtrlSygnal%d", 1, 6);
    b.ComboRow("Пустая труба", "EmptyPipeCtrlSygnal%d", 1, 6);
    // AddChanelType1..3 sit under columns 1..3, though they are the channel types of the extra
    // channels 7..9.
    b.ComboRow("Тип канала 7-9", "AddChanelType%d", 1, 3);
    b.NewRow();
    b.Group("Фильтр");
    // The ExpenseFilter edit is paired with the UpDownExpenseFilter up-down, range 1..8. The
    // display rows fill the up-down by position from register 40211.
    b.UpDownEdit("Глубина", "ExpenseFilter", "UpDownExpenseFilter", 1, 8);
    b.Edit("Коэффициент сброса", "ResetFilterKoef");
    b.Button("Считать", "GetImpulseChanelSetup");
    b.Finish();
}

void TemperaturePage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Каналы t");
    b.Columns({"1", "2", "3", "4", "5", "6", "7", "8"});
    b.ComboRow("НСХ", "NSHTSP_t%d", 1, 8);
    b.EditRow("t_дог", "Contract_t%d", 1, 8);
    b.EditRow("t_вп", "Hi_t%d", 1, 8);
    b.EditRow("t_нп", "Lo_t%d", 1, 8);
    b.Button("Считать", "GetTemperatureSetup");
    b.Finish();
}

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
    // A single combo rather than a row, matching the one display row at 40294.
    b.Combo("Период измерения", "MeasurePeriodTP");
    b.Button("Считать", "GetPressureSetup");
    b.Finish();
}

void DiagnosticPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Диагностика");
    b.Combo("Уровень доступа", "UserAccesLevel");
    // The twelve error words are split into SysError0..5 here and SysError6..11 on the next row,
    // which has no caption.
    b.EditRow("Ошибки", "SysError%d", 0, 6, true);
    b.EditRow("", "SysError%d", 6, 6, true);
    // The four checksums are printed as four hex digits by their display rows.
    b.EditRow("CRC", {"CRC_Firmware", "CRC_Metrology", "CRC_Setup", "CRC_Calibration"}, true);
    b.Button("Считать", "GetDiagnosticButton");
    b.Finish();
}

void ServicePage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Каналы V");
    b.Columns({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    b.EditRow("Частота", "FreqImpulse%d", 1, 9, true);
    b.EditRow("Импульсы", "ImpulseCounter%d", 1, 9, true);
    b.EditRow("Расход", "Expense%d", 1, 9, true);
    b.ComboRow("Ошибка", "V_Error%d", 1, 9);
    b.Button("Считать", "GetServiceButton");
    b.Finish();
}

void ServiceTPPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Каналы t");
    b.Columns({"1", "2", "3", "4", "5", "6", "7", "8"});
    // Numbered from 0, like their display rows, so the eight columns hold TChanelADC0..7.
    b.EditRow("АЦП", "TChanelADC%d", 0, 8, true);
    b.EditRow("Сопротивление", "Resistance%d", 1, 8, true);
    b.EditRow("Температура", "Temperature%d", 1, 8, true);
    b.ComboRow("Ошибка", "t_Error%d", 1, 8);
    b.Group("Каналы P");
    b.Columns({"1", "2", "3", "4", "5", "6"});
    // PChanelADC0..5 under columns 1..6.
    b.EditRow("АЦП", "PChanelADC%d", 0, 6, true);
    b.EditRow("Ток", "Current%d", 1, 6, true);
    b.EditRow("Давление", "Pressure%d", 1, 6, true);
    b.ComboRow("Ошибка", "P_Error%d", 1, 6);
    // Each page has a read button with its own object name, so none of them clash.
    b.Button("Считать", "GetServiceButton1");
    b.Finish();
}

}  // namespace

void TKLR90_Frame::BuildPages(const std::vector<QWidget*>& pages)
{
    // Each index must be inside pages, since operator[] does no bounds check.
    GeneralPage(pages[pgGeneral]);
    TsCurrentPage(pages[pgTsCurrent]);
    MainAdjustPage(pages[pgMainAdjust]);
    ImpulsePage(pages[pgImpulseAdjust]);
    TemperaturePage(pages[pgTemperatureAdjust]);
    PressurePage(pages[pgPressureAdjust]);
    DiagnosticPage(pages[pgDiagnostic]);
    ServicePage(pages[pgService]);
    ServiceTPPage(pages[pgServiceTP]);
}

}  // namespace KLR90_namespace
