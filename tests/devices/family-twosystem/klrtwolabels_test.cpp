// Every label the two-heat-system models name a control by stands beside that
// control on its page, exactly as the model names it. Both models build their
// pages from one set, so most names are shared; where a model names a control
// its own way (a unit, a page only it has) its rows say so.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "devices/klr90/klr90frame.h"
#include "devices/znt9/znt9frame.h"
#include "tests/main/pagelabels.h"
#include "tests/main/testsupport.h"
#include "tests/sim/framehost.h"

namespace {

using test::TQuotedLabel;

// The texts outlive the table: the rows built from patterns keep theirs here.
struct TLabelTable {
    std::vector<TQuotedLabel> Rows;
    // Names keeps each generated text in its own heap string, so the pointer Keep returns stays
    // valid when the vector grows and moves its unique_ptr elements.
    std::vector<std::unique_ptr<std::string>> Names;

    // One control may be added more than once with different labels, and each row is checked on
    // its own. For example, ReverseCtrlSygnal1 gets a column label from Family and a row caption
    // from RowsOf, and ChanelDinA gets both "Канал" and "DINA".
    void Add(const char* control, const char* label) { Rows.push_back({control, label}); }
    // The controls pattern % n for n = first .. first + count - 1, all with one label.
    void Family(const char* pattern, int first, int count, const char* label)
    {
        // A fresh QByteArray is built on each pass because replace edits it in place and swaps
        // every "%d" it holds. For example, Family("Hi_G%d", 1, 9, label) adds Hi_G1 through Hi_G9
        // under one label, and a count of 0 adds nothing.
        for (int n = first; n < first + count; ++n)
            Add(Keep(QByteArray(pattern).replace("%d", QByteArray::number(n)).toStdString()), label);
    }
    // Row captions: control pattern % (first + i) stands in the row captioned rows[i].
    void RowsOf(const char* pattern, int first, const std::vector<const char*>& rows)
    {
        // The number of rows sets how many controls are made, and index i is paired with number
        // first + i. For example, RowsOf("TChanelADC%d", 0, TemperatureChanels) pairs TChanelADC0
        // with "ТС1.t1" and TChanelADC7 with "t8".
        for (size_t i = 0; i < rows.size(); ++i)
            Add(Keep(QByteArray(pattern).replace("%d", QByteArray::number(first + int(i))).toStdString()), rows[i]);
    }
    // The string is taken by value and moved into a new heap string, and its c_str is handed back.
    // That pointer lives as long as the table.
    const char* Keep(std::string s)
    {
        Names.push_back(std::make_unique<std::string>(std::move(s)));
        return Names.back()->c_str();
    }
};

// Nine flow rows: three per heat system, then V7 to V9. With first 1, control n gets entry n - 1,
// so control 7 gets "V7".
const std::vector<const char*> FlowChanels{"ТС1.V1", "ТС1.V2", "ТС1.V3", "ТС2.V1", "ТС2.V2",
                                           "ТС2.V3", "V7",     "V8",     "V9"};
// Eight temperature rows: three per heat system, then t7 and t8.
const std::vector<const char*> TemperatureChanels{"ТС1.t1", "ТС1.t2", "ТС1.t3", "ТС2.t1",
                                                  "ТС2.t2", "ТС2.t3", "t7",     "t8"};
// Six pressure rows: three per heat system, with no extra channels.
const std::vector<const char*> PressureChanels{"ТС1.P1", "ТС1.P2", "ТС1.P3", "ТС2.P1", "ТС2.P2", "ТС2.P3"};

// What both models name alike.
void BothModels(TLabelTable& t)
{
    // The read buttons of every page.
    for (const char* b : {"BitBtn2", "GetMainParamContureButton", "GetMainAdjustButton", "GetImpulseChanelSetup",
                          "GetTemperatureSetup", "GetPressureSetup", "GetDinSetup", "GetMainMeasureParams",
                          "GetTSSetup", "GetReaction", "GetAdditionalReaction", "GetInterfaceSetup", "GetOutputSetup",
                          "GetDiagnosticButton", "GetServiceButton", "GetServiceButton1", "GetCalibrationButton",
                          "GeBatteryButton", "GetArchive", "GetNotStaffArchive", "GetJournal", "IdentButton"})
        t.Add(b, "Считать");
    // The write buttons.
    for (const char* b :
         {"SetSerialNumButton", "SetDataTimeButton", "SetIdentButton", "SetPassword", "SetImpulseChanelSetup",
          "FilterSetupButton", "SetTemperatureSetup", "SetPressureSetup", "SetDinSetup", "SetMainMeasureParams",
          "SetTColdWaterRemote", "SetTSSetup", "SetReaction", "SetAdditionalReaction", "SetPort1", "SetPort2",
          "SetInterfaceSetup", "SetOutputSetup", "SetOutputRegs", "SetCalibrationButton", "SetServiceMode",
          "SetBatteryCapacity", "SetLcdCalibration"})
        t.Add(b, "Установить");
    // These buttons carry their own caption instead of the shared read or write text.
    t.Add("SetDataTimeCorrectionButton", "Дата и время");
    t.Add("SetCurrentTime", "Время с ПК");
    t.Add("EnterPassword", "Ввести пароль");
    t.Add("ClearArchiveButton", "Очистка");
    t.Add("ImpulseCounterButton", "Сброс счетчиков");
    t.Add("AllArchiveRead", "Полный");
    t.Add("PeriodArchiveRead", "За период");

    // The groups the tree relabels for the heat system chosen.
    t.Add("ContureGroupBox", "Текущие параметры тепловой ситемы 1");
    // Each group expects the heat-system-1 wording. The test checks right after InitTables, with
    // no other system picked.
    t.Add("TSSetupGroupBox", "Настройки тепловой ситемы 1");
    t.Add("ChanelReactionWinterGroupBox", "Контроль канальных НС тепловой ситемы 1");
    t.Add("ChanelReactionSummerGroupBox", "Контроль канальных НС тепловой ситемы 1");
    t.Add("TSReactionWinterGroupBox", "Контроль НС ТС тепловой ситемы 1");
    t.Add("TSReactionSummerGroupBox", "Контроль НС ТС тепловой ситемы 1");

    // "Общие" and "ТС".
    t.Add("TotalWorkTime", "Tвкл");
    t.Add("TotalOffPowerTime", "Tэп");
    t.Add("SystemNotStaff", "Аппаратные НС");
    t.Add("GeneralNotStaff", "Общие НС");
    t.Add("AdditionallNotStaff", "Дополнительные НС");
    // The totals on the "ТС" page that both models caption alike. The other totals are listed per
    // model.
    t.Add("M1R_total", "M1R (т)");
    t.Add("M2R_total", "M2R (т)");
    t.Add("M3R_total", "M3R (т)");
    t.Add("V1R_total", "V1R (м3)");
    t.Add("V2R_total", "V2R (м3)");
    t.Add("V3R_total", "V3R (м3)");
    t.Add("NotStaffChanelCurrent", "Канальные НС");
    t.Add("NotStaffTSCurrent", "НС_ТС");

    // "Основные настройки".
    t.Add("TimeCorrection", "Корректировка (с/сут)");
    t.Add("AutoTranslationTime", "Автоперевод");
    t.Add("EnablePassword", "Разрешить использование пароля");
    t.Add("ObjectIdent", "Идентификатор объекта");
    t.Add("OrgCode", "Код организации");
    t.Add("Agreement", "Договор");
    t.Add("Address", "Адрес");
    t.Add("InitDatePicker", "Время начала работы");

    // "Импульсный вход".
    t.Family("Contract_G%d", 1, 9, "G_дог(м3/ч)");
    t.Family("Hi_G%d", 1, 9, "G_вп(м3/ч)");
    t.Family("Lo_G%d", 1, 9, "G_нп(м3/ч)");
    t.Family("PowCtrlSygnal%d", 1, 9, "Контр.питания");
    t.Family("ReverseCtrlSygnal%d", 1, 6, "Сигнал реверс");
    t.Family("EmptyPipeCtrlSygnal%d", 1, 6, "Пустая труба");
    t.Family("AddChanelType%d", 1, 3, "Тип канала");
    // The six columns that span all nine flow rows. The header texts for ImpulseWeight and Gots
    // differ per model, so they come from Znt9 or Klr60.
    for (const char* column : {"ImpulseWeight%d", "Contract_G%d", "Hi_G%d", "Lo_G%d", "Gots%d", "PowCtrlSygnal%d"})
        t.RowsOf(column, 1, FlowChanels);
    // Reverse and empty-pipe controls exist only for the six heat-system channels, so they take
    // the first six captions.
    t.RowsOf("ReverseCtrlSygnal%d", 1, {FlowChanels.begin(), FlowChanels.begin() + 6});
    t.RowsOf("EmptyPipeCtrlSygnal%d", 1, {FlowChanels.begin(), FlowChanels.begin() + 6});
    // AddChanelType1 to 3 start at index 6 of the captions, so they pair with V7, V8 and V9.
    t.RowsOf("AddChanelType%d", 1, {FlowChanels.begin() + 6, FlowChanels.end()});
    t.Add("ExpenseFilter", "Глубина фильтра");
    t.Add("ResetFilterKoef", "Коэффициент сброса");

    // "Темп-ра".
    t.Family("NSHTSP_t%d", 1, 8, "НСХ ТСП");
    t.Family("Contract_t%d", 1, 8, "t_дог (°C)");
    t.Family("Hi_t%d", 1, 8, "t_вп (°C)");
    t.Family("Lo_t%d", 1, 8, "t_нп (°C)");
    t.RowsOf("NSHTSP_t%d", 1, TemperatureChanels);
    t.RowsOf("Lo_t%d", 1, TemperatureChanels);

    // "Общие параметры", "Настройки ТС", "Контроль НС".
    t.Add("ReconstructionArchive", "Восстановление архива");
    t.Add("dt_Lo", "dt_нп");
    t.Add("GeneralFlagsMask", "Маска общих НС");
    t.Add("EventChangeSheme", "Смена схемы");
    t.Add("SygnalChangeSheme", "Сигнал смены схемы");
    // Builds ChanelReactionWinter10, ChanelReactionSummer11 and so on. The joined names go through
    // Keep because the concatenated temporaries would not outlive the statement.
    for (const char* season : {"Winter", "Summer"}) {
        t.Add(t.Keep(std::string("ChanelReaction") + season + "10"), "Пустая труба");
        t.Add(t.Keep(std::string("ChanelReaction") + season + "11"), "Реверс");
    }

    // "Интерфейсы", "Калибровка".
    t.Add("UseMPDConfiguration", "Использовать настройки");
    t.Add("AclkOut", "Сигнал 32 кГц");
    t.Add("DemoMode", "Демо режим");
    t.Add("FastMode", "Ускоренный режим");

    // "Диагностика", "Каналы V", "Каналы TP".
    const char* const events[] = {"Сброс по питанию",
                                  "Системный сброс (WATCHDOG)",
                                  "Отказ АЦП",
                                  "Отказ RTC",
                                  "Востановление данных в FRAM",
                                  "Сбой данных в FRAM",
                                  "Вост-е данных в DATAFLASH",
                                  "Сбой данных в DATAFLASH",
                                  "Сбой данных во FLASH"};
    // SysError0 to 8 take the events above by index. The loop bound 9 matches the nine entries,
    // and Klr60 adds SysError9 to 11.
    for (int n = 0; n < 9; ++n) t.Add(t.Keep("SysError" + std::to_string(n)), events[n]);
    t.Add("CRC_Firmware", "КС встроенного ПО");
    t.Add("CRC_Metrology", "КС метрологической части ПО");
    t.Add("CRC_Setup", "КС настроечных параметров");
    t.Add("CRC_Calibration", "КС калибровочных параметров");
    t.Add("GroupBoxIdent", "Идентификация микроконтроллера");
    // The diagnostic V columns span the nine flow channels. Only FreqImpulse and V_Error rows are
    // checked against their captions.
    t.Family("FreqImpulse%d", 1, 9, "Частота, Гц");
    t.Family("ImpulseCounter%d", 1, 9, "Счетчик импульсов");
    t.Family("Expense%d", 1, 9, "Расход, м3/ч");
    t.Family("V_Error%d", 1, 9, "Диагностика");
    t.RowsOf("FreqImpulse%d", 1, FlowChanels);
    t.RowsOf("V_Error%d", 1, FlowChanels);
    // The ADC code controls are numbered from 0, unlike the others. So both Family and RowsOf
    // start at 0, covering TChanelADC0 to TChanelADC7.
    t.Family("TChanelADC%d", 0, 8, "Код АЦП");
    t.Family("Resistance%d", 1, 8, "Сопротивление, Ом");
    t.Family("Temperature%d", 1, 8, "Температура, °С");
    t.RowsOf("TChanelADC%d", 0, TemperatureChanels);
    t.RowsOf("Temperature%d", 1, TemperatureChanels);
}

// What only the ЗНТ-9 names, or names its own way.
void Znt9(TLabelTable& t)
{
    // The ZNT-9-only buttons, including those of the efficiency page.
    t.Add("ClearEffectButton", "Обнулить показатели");
    t.Add("SetEffectParams", "Установить");
    t.Add("GetEffectParams", "Считать");
    t.Add("GetInternalTemperature", "Считать внутреннюю температуру");
    t.Add("TS1ArchiveCheck", "ТС 1");

    // "Общие": the captions the unit and the channel types rename, as they
    // stand before the first answer.
    t.Add("QgenCurrent", "Qoбщ (Гкал)");
    t.Add("WgenCurrent", "Woбщ (Гкал/ч)");
    t.Add("t_ColdWaterCurrent", "tхв (°C)");
    t.Add("P_ColdWaterCurrent", "Pхв (МПа)");
    t.Add("t_AirCurrent", "tвозд (°C)");
    t.Add("DiscretteOutput", "Флаги дискретного выхода");
    // Both the control names and the labels here are built by joining strings, so both go through
    // Keep. For n = "7", that gives V7_Current labelled "V7 (м3)".
    for (const char* n : {"7", "8", "9"}) {
        t.Add(t.Keep(std::string("V") + n + "_Current"), t.Keep(std::string("V") + n + " (м3)"));
        t.Add(t.Keep(std::string("Gv") + n + "_Current"), t.Keep(std::string("Gv") + n + " (м3/ч)"));
        t.Add(t.Keep(std::string("TWork") + n + "_Current"), t.Keep(std::string("Траб.") + n));
    }

    // "ТС": every value its own caption.
    const TQuotedLabel ts[] = {
        {"Qo_total", "Qo (Гкал)"},       {"Qgvs_total", "Qгвс (Гкал)"},  {"M1_total", "M1 (т)"},
        {"M2_total", "M2 (т)"},          {"M3_total", "M3 (т)"},         {"dM_total", "dM (т)"},
        {"V1_total", "V1 (м3)"},         {"V2_total", "V2 (м3)"},        {"V3_total", "V3 (м3)"},
        {"dV_total", "dV (м3)"},         {"WoCurrent", "Wo (Гкал/ч)"},   {"WgvsCurrent", "Wгвс (Гкал/ч)"},
        {"Gm1_Current", "Gm1 (т/ч)"},    {"Gm2_Current", "Gm2 (т/ч)"},   {"Gm3_Current", "Gm3 (т/ч)"},
        {"dGm_Current", "dGm (т/ч)"},    {"Gv1_Current", "Gv1 (м3/ч)"},  {"Gv2_Current", "Gv2 (м3/ч)"},
        {"Gv3_Current", "Gv3 (м3/ч)"},   {"dGv_Current", "dGv (м3/ч)"},  {"TworkTS", "Tраб.ТС"},
        {"TstopTS", "Tост.ТС"},          {"Tns1", "Траб.шт"},            {"Tns2", "Тmin"},
        {"Tns3", "Тmax"},                {"Tns4", "Тdt"},                {"Tns5", "Тф"},
        {"Tns6", "Тпуст.тр"},            {"t1Current", "t1 (°C)"},       {"t2Current", "t2 (°C)"},
        {"t3Current", "t3 (°C)"},        {"dt1Current", "dt1 (°С)"},     {"dt2Current", "dt2 (°С)"},
        {"dt3Current", "dt3 (°С)"},      {"P1Current", "P1 (МПа)"},      {"P2Current", "P2 (МПа)"},
        {"P3Current", "P3 (МПа)"},       {"ShemeCurrent", "Схема"},
    };
    // Rows given as string literals need no Keep and are appended in one insert.
    t.Rows.insert(t.Rows.end(), std::begin(ts), std::end(ts));

    // "Импульсный вход" in litres, and the cut-off flows with their unit.
    t.Family("ImpulseWeight%d", 1, 9, "Вес (л/имп)");
    t.Family("Gots%d", 1, 9, "G_отс(м3/ч)");

    // "Давление", "DIN", "Общие параметры".
    t.Family("TypePressureSensor%d", 1, 6, "Датчик");
    t.Family("CurrentPressureSensor%d", 1, 6, "Ток датчика");
    t.Family("Contract_P%d", 1, 6, "P_дог (МПа)");
    t.Family("Hi_P%d", 1, 6, "P_вп (МПа)");
    t.Family("Lo_P%d", 1, 6, "P_нп (МПа)");
    // Every pressure column gets a header, but only the sensor type and lower-limit columns are
    // checked against the row captions.
    t.RowsOf("TypePressureSensor%d", 1, PressureChanels);
    t.RowsOf("Lo_P%d", 1, PressureChanels);
    t.Add("MeasurePeriodTP", "Период измерения t, P");
    // Each DIN channel selector is checked against its column header and against its row caption,
    // such as "DINA".
    for (const char* in : {"A", "B", "C", "D"}) {
        t.Add(t.Keep(std::string("ChanelDin") + in), "Канал");
        t.Add(t.Keep(std::string("ChanelDin") + in), t.Keep(std::string("DIN") + in));
    }
    // Inputs 1, 2 and A to D each have inversion and delay controls. The inversion controls are
    // checked only against their header, while the delay controls are also checked against the DIN
    // row caption.
    for (const char* in : {"1", "2", "A", "B", "C", "D"}) {
        t.Add(t.Keep(std::string("InversionDin") + in), "Инверсия");
        t.Add(t.Keep(std::string("DelayDin") + in), "Задержка (с)");
        t.Add(t.Keep(std::string("DelayDin") + in), t.Keep(std::string("DIN") + in));
    }
    // Every label on the rest of the ZNT-9 pages, one row per control, in page order as the inline
    // comments mark them.
    const TQuotedLabel measure[] = {
        {"UnitOfMeasure", "Единица измерения тепловой энергии"},
        {"DayMonthArchiveCreation", "Дата отчета"},
        {"K_disbalanse", "Коэффициент небаланса"},
        {"ChanelTAir", "Канал tвозд"},
        {"CurrentPeriod", "Текущий"},
        {"EventChangePeriod", "Смена периода"},
        {"SummerPeriodStart", "Начало летнего периода"},
        {"WinterPeriodStart", "Начало зимнего периода"},
        {"SygnalChangePeriod", "Сигнал"},
        {"ChanelTColdWater", "Канал tхв"},
        {"ColdWaterTWinter", "tхв_дог зимняя (°C)"},
        {"ColdWaterTSummer", "tхв_дог летняя (°C)"},
        {"ChanelPColdWater", "Канал Pхв"},
        {"ColdWaterPWinter", "Pхв_дог зимнее (МПа)"},
        {"ColdWaterPSummer", "Pхв_дог летнее (МПа)"},
        {"ColdWaterTRemote", "tхв дистанционная"},
        // "Настройки ТС", "Доп.реакции".
        {"ShemeWinter", "Схема зимняя"},
        {"ShemeSummer", "Схема летняя"},
        {"AdditionalSetup0", "Режим останова ТС"},
        {"AdditionalSetup1", "Контроль dt"},
        {"AdditionalReaction0", "Отказ V"},
        {"AdditionalReaction1", "G>Gвп"},
        {"AdditionalReaction2", "Gотс<G<Gнп"},
        {"AdditionalReaction3", "G<Gотс"},
        // "Интерфейсы".
        {"PortSpeed1", "Скорость"},
        {"InterfaceType1", "Внешнее устройство"},
        {"NetAddress1", "Сетевой адрес"},
        {"PacketDelay1", "Задержка таймаута (мс)"},
        {"PortSpeed2", "Скорость"},
        {"NetAddress2", "Сетевой адрес"},
        {"PacketDelay2", "Задержка таймаута (мс)"},
        {"DispatcherNumber", "Номер телефона диспетчера"},
        {"SmsSendInterval", "Интервал отправки SMS  (мин)"},
        {"IpServerAddr", "IP адрес сервера"},
        {"ServerPort", "Порт сервера"},
        {"SmsSystemNotStaff", "Аппаратные НС"},
        {"SmsGeneralNotStaff", "Общие НС"},
        {"SmsAdditionallNotStaff", "Дополнительные НС"},
        {"SmsNotStaffChanelCurrent1", "ТС1.Кан.НС"},
        {"SmsNotStaffTSCurrent1", "ТС1.НС_ТС"},
        {"SmsNotStaffChanelCurrent2", "ТС2.Кан.НС"},
        {"SmsNotStaffTSCurrent2", "ТС2.НС_ТС"},
        // "Выходы".
        {"ModeDOUT1", "Режим выхода DOUT1"},
        {"ModeDOUT2", "Режим выхода DOUT2"},
        {"OutputPolarity", "Инверсия выходов"},
        {"TelemetricMode", "Режим"},
        {"Param1", "Параметр П1"},
        {"Param2", "Параметр П2"},
        {"Koef1", "Коэффициент К1"},
        {"Koef2", "Коэффициент К2"},
        {"DoutTimetableMode", "Режим"},
        {"WeekDoutComboBox", "Недельное  расписание"},
        {"MonthDoutComboBox", "Месячное расписание"},
        {"StartDoutTime", "Начало"},
        {"StopDoutTime", "Окончание"},
        {"DoutSystemNotStaff", "Аппаратные НС"},
        {"DoutGeneralNotStaff", "Общие НС"},
        {"DoutAdditionallNotStaff", "Дополнит. НС"},
        {"DoutNotStaffChanelCurrent1", "ТС1.Кан.НС"},
        {"DoutNotStaffTSCurrent1", "ТС1.НС_ТС"},
        {"DoutNotStaffChanelCurrent2", "ТС2.Кан.НС"},
        {"DoutNotStaffTSCurrent2", "ТС2.НС_ТС"},
        // "Диагностика": the hidden identification group.
        {"HardRev", "Hardware Revision"},
        {"FirmRev", "Firmware Revision"},
        {"LotID", "Lot/Wafer ID"},
        {"XPos", "Die X position"},
        {"YPos", "Die Y position"},
        {"Test", "Test results"},
        // "Калибровка".
        {"ContrastEdit", "Контрастность"},
        {"TempCoeff", "Коррекция t"},
        {"\xD0\xA1ontrastRange", "Диапазон"},
        {"MultCoeff", "Коэфф. умножителя"},
        // "Батарея".
        {"BatteryCapacity", "Емкость (мА*ч)"},
        {"BatteryVoltage", "Текущее (В)"},
        {"BatteryMinVoltage", "Минимальное (В)"},
        {"BatteryPercent", "Оставшаяся емкость %"},
        {"BatteryDayLeft", "Расчетное время до разряда (сут)"},
        {"BatteryCounter0", "Полное время работы (c)"},
        {"BatteryCounter1", "Время работы от батареи (c)"},
        {"BatteryCounter2", "Время работы ЖКИ (c)"},
        {"BatteryCounter3", "Время работы подсветки (c)"},
        {"BatteryCounter4", "Счетчик перерисовок ЖКИ"},
        {"BatteryCounter5", "Время в приеме RX (с)"},
        {"BatteryCounter6", "Время в передаче TX (с)"},
        {"BatteryCounter7", "НЧ импульсы (пассивный) x100"},
        {"BatteryCounter8", "ВЧ импульсы (активный) x10000"},
        {"BatteryCounter9", "Потребление АЦП (мА*с)"},
        {"MiddleCurrent", "Средний ток (мкА)"},
        // "Эффективность".
        {"EnergyEffectTS1", "Экономия энергии Qэ (ГКал)"},
        {"EnergyEffectTS2", "Экономия энергии Qэ (ГКал)"},
        {"EconomicEffectTS1", "Экономический эффект (руб)"},
        {"EconomicEffectTS2", "Экономический эффект (руб)"},
        {"WoProjTS1", "Wо.пр (ГКал/ч)"},
        {"WoProjTS2", "Wо.пр (ГКал/ч)"},
        {"t_extProjTS1", "tнв.пр (°C)"},
        {"t_extProjTS2", "tнв.пр (°C)"},
        {"t_intProjTS1", "tвнутр (°C)"},
        {"t_intProjTS2", "tвнутр (°C)"},
        {"QfactTS1", "Qфакт"},
        {"QfactTS2", "Qфакт"},
        {"PriceEnergy", "Стоимомть энергии (руб/ГКал)"},
    };
    // Appended after the "ТС" rows. Row order does not matter, since each row is checked on its
    // own.
    t.Rows.insert(t.Rows.end(), std::begin(measure), std::end(measure));
    // Each calibration field is labelled by its own suffix. The literal is used as the label
    // directly, and only the joined control name needs Keep.
    for (const char* adc : {"AT_100", "BT_100", "AT_500", "BT_500", "AT_1000", "BT_1000"}) {
        t.Add(t.Keep(std::string("ADC0_") + adc), adc);
        t.Add(t.Keep(std::string("ADC1_") + adc), adc);
    }
    // The AP controls stand beside a label equal to their own name, and both are literals.
    for (const char* ap : {"AP_1_1", "AP_1_2", "AP_1_3", "AP_2_1", "AP_2_2", "AP_2_3"}) t.Add(ap, ap);
    t.Family("Current%d", 1, 6, "Ток, мА");
    t.Family("Pressure%d", 1, 6, "Давление, МПа");
    t.Family("t_Error%d", 1, 8, "Диагностика");
    // Pressure ADC codes are numbered from 0, like the temperature ones: PChanelADC0 to
    // PChanelADC5 pair with the six pressure captions.
    t.Family("PChanelADC%d", 0, 6, "Код АЦП");
    t.Family("P_Error%d", 1, 6, "Диагностика");
    t.RowsOf("PChanelADC%d", 0, PressureChanels);
    t.RowsOf("P_Error%d", 1, PressureChanels);
}

// What only the КЛР-Н60(Н90) names, or names its own way.
void Klr60(TLabelTable& t)
{
    // This frame's counter reset button, its day-in-time options and its own start-time picker.
    t.Add("ZeroCountersBitBtn", "Обнуление счетчиков");
    t.Add("ShowDayInTimes", "Показывать сутки во времени");
    t.Add("ShowDayInTimesGeneral", "Показывать сутки во времени");
    t.Add("InitTimePicker", "Время начала работы");
    // These override the shared table in nothing. They supply the ImpulseWeight and Gots headers
    // that BothModels leaves to each model.
    t.Family("ImpulseWeight%d", 1, 9, "Вес (м3/имп)");
    t.Family("Gots%d", 1, 9, "G_отс");
    // These extend the nine shared SysError rows with the three mode-entry events, numbered 9 to
    // 11.
    t.Add("SysError9", "Вход в режим \"ПОВЕРКА\"");
    t.Add("SysError10", "Вход в режим \"НАСТРОЙКА\"");
    t.Add("SysError11", "Вход в режим \"КАЛИБРОВКА\"");
}

// The bool parameter selects the frame: true builds the ZNT-9 frame and false the KLR-90 frame.
class TwoSystemLabels : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Settings are reset and the pool host is installed before each instance, so the frame
        // built in the test body sees them.
        test::ResetSettings();
        SetServiceHost(&host);
    }
    void TearDown() override
    {
        // The frame is destroyed while the service host is still set. The host is cleared only
        // after that.
        frame.reset();
        SetServiceHost(nullptr);
    }
    sim::TPoolHost host;
    // Filled in the test body rather than in SetUp, since the frame type depends on GetParam.
    std::unique_ptr<TDeviceFrame> frame;
};

}  // namespace

TEST_P(TwoSystemLabels, EveryNamedControlStandsBesideItsLabel)
{
    const bool znt = GetParam();
    if (znt)
        frame = std::make_unique<ZNT9_namespace::TZNT9_Frame>(nullptr);
    else
        frame = std::make_unique<KLR90_namespace::TKLR90_Frame>(nullptr);
    // Tables are built before any label is read. The check runs straight after, with no device
    // answer, so the captions are the initial ones.
    frame->InitTables();
    // The table must outlive ExpectLabelsBeside, because the generated rows point into its Names.
    TLabelTable table;
    // Shared rows come first and the model's own rows are appended after them. Controls named by
    // both sets are checked against every label given.
    BothModels(table);
    if (znt)
        Znt9(table);
    else
        Klr60(table);
    // Each row is checked against the frame's widgets through the shared helper.
    test::ExpectLabelsBeside(frame.get(), table.Rows);
}

// Two instances run, named Klr60 for false and Znt9 for true, so a failure shows which model it
// came from.
INSTANTIATE_TEST_SUITE_P(Models, TwoSystemLabels, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Znt9" : "Klr60"; });
