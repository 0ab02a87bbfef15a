/*
 * Turns the КЛР family's data into the rows and sheets of a spreadsheet export. Parameter rows
 * pair a caption with the name of the page control that supplies the value; mask rows take their
 * bit captions from a run of the family vocabulary. Record sheets pair a TRecordSheetLayout with a
 * writer that fills one row per record. The archive writers put the date first and stop when the
 * record is unreadable, then write the period's 40 values and, for days and months, 20 totals.
 * ExportSection picks the sheet and writer for one section bit.
 */
#include "devices/kit/klr/klrexport.h"

#include <cstdio>

#include "util/klrutil.h"
#include "util/sysutil.h"
#include "devices/kit/exchange/recorddate.h"

namespace devcommon::klr {

namespace {

// A run is a slice of the vocabulary: Names points at its first text, and run.Count tells
// MaskListRow how many captions to read from there.
const char* const* Names(const TFamilyVocabulary& v, const TEntryRun& run) { return v.Texts + run.First; }

devcommon::TParamRow MaskRow(std::string caption, std::string control, const TFamilyVocabulary& v, const TEntryRun& run)
{
    return MaskListRow(std::move(caption), std::move(control), Names(v, run), run.Count);
}

}  // namespace

// The week bits start with Sunday, and the month list captions days 1 to 31 by their numbers.
const char* const WeekDayNames[7] = {"Воскресенье", "Понедельник", "Вторник", "Среда",
                                     "Четверг",     "Пятница",     "Суббота"};
const char* const MonthDayNames[31] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11",
                                       "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                                       "23", "24", "25", "26", "27", "28", "29", "30", "31"};

// ---- parameter rows ---------------------------------------------------------------

void AddCurrentValueRows(TParamRows& r, const TFamilyVocabulary& v)
{
    // AddTextRows pairs captions and controls by position, so both lists must keep the same order
    // and length.
    AddTextRows(r, {"Q1", "W1", "Q2", "W2"}, {"Q1Current", "W1Current", "Q2Current", "W2Current"});
    AddTextRun(r, "G%d (т)", "G%dCurrent", 1, 4);
    // Only V1..V4 appear here; the fifth flow channel, its rate and its working time follow as
    // their own group further down.
    AddTextRun(r, "V%d (м3)", "V%dCurrent", 1, 4);
    AddTextRun(r, "g%d (т/ч)", "g%d_Current", 1, 4);
    AddTextRun(r, "g%d (м3/ч)", "v%d_Current", 1, 4);
    AddTextRun(r, "t%d (°C)", "t%dCurrent", 1, 4);
    AddTextRun(r, "dt%d (°C)", "dt%dCurrent", 1, 2);
    AddTextRun(r, "P%d (кгс/см2)", "P%dCurrent", 1, 4);
    AddTextRows(r, {"tхв (°С)", "Pхв (кгс/см2)", "Твкл", "Твыкл", "Траб.ТС1", "Траб.ТС2"},
                {"t_ColdWaterCurrent", "P_ColdWaterCurrent", "TotalWorkTime", "TotalOffPowerTime", "TworkConture1",
                 "TworkConture2"});
    AddTextRun(r, "Тсоб.%d", "Tns%dCurrent", 1, 4);
    AddTextRows(r, {"V5 (м3)", "g5 (м3/ч)", "Траб.V5"}, {"V5Current", "v5_Current", "TworkV5"});
    r.push_back(MaskRow("Аппаратные НС", "SystemErrors", v, v.SystemNs));
    r.push_back(MaskRow("Флаги внеш.событий", "SystemFlags", v, v.SystemFlags));
    // The DOUT flags are shown as three bits, like the output register and polarity rows of the
    // settings.
    r.push_back(BitTextRow("Флаги DOUT", "DiscretteOutput", 3));
    r.push_back(MaskRow("Канальные НС", "NotStaffChanelCurrent", v, v.ChanelNs));
    r.push_back(MaskRow("НС ТС", "notStaffContureCurrent", v, v.ContureNs));
    // This uses the family shape: five flows, four temperatures, four pressures.
    AddServiceRows(r, 5, 4, 4);
}

// The order matches BindServiceValues: the clock and the start of operation, then flows,
// temperatures and pressures, then the error counters.
void AddServiceRows(TParamRows& r, int flows, int temperatures, int pressures)
{
    r.push_back(DateRow("Текущая дата", "CurrentDatePicker"));
    r.push_back(TimeRow("Текущее время", "CurrentTimePicker"));
    r.push_back(DateRow("Дата начала работы", "InitDatePicker"));
    r.push_back(TimeRow("Время начала работы", "InitTimePicker"));
    AddTextRun(r, "Частота V%d (Гц)", "FreqImpulse%d", 1, flows);
    AddTextRun(r, "Импульсы V%d", "ImpulseCounter%d", 1, flows);
    AddTextRun(r, "Расход V%d (м3/ч)", "Expense%d", 1, flows);
    AddTextRun(r, "Диагностика V%d", "V_Error%d", 1, flows);
    AddTextRun(r, "Сопротивление t%d (Ом)", "Resistance%d", 1, temperatures);
    AddTextRun(r, "Температура t%d (°С)", "Temperature%d", 1, temperatures);
    AddTextRun(r, "Диагностика t%d", "t_Error%d", 1, temperatures);
    AddTextRun(r, "Ток P%d (мА)", "Current%d", 1, pressures);
    AddTextRun(r, "Давление P%d (кгс/см2)", "Pressure%d", 1, pressures);
    AddTextRun(r, "Диагностика P%d", "P_Error%d", 1, pressures);
    AddSysErrorRows(r);
}

void AddSysErrorRows(TParamRows& r)
{
    // There are twelve counters, SysError0..SysError11, captioned in the same order. A counter
    // added to one list must be added to the other at the same position.
    AddTextRows(r,
                {"Сброс по питанию", "Системный сброс", "Отказ АЦП", "Отказ RTC", "Востановление данных в EEPROM",
                 "Сбой данных в EEPROM", "Востановление данных в DATAFLASH", "Сбой данных в DATAFLASH",
                 "Сбой данных во FLASH", "Вход в режим ПОВЕРКА", "Вход в режим НАСТРОЙКА",
                 "Вход в режим КАЛИБРОВКА"},
                {"SysError0", "SysError1", "SysError2", "SysError3", "SysError4", "SysError5", "SysError6",
                 "SysError7", "SysError8", "SysError9", "SysError10", "SysError11"});
}

void AddMainSettingRows(TParamRows& r)
{
    AddTextRows(r, {"Заводской номер", "Имя объекта"}, {"SerialNumber", "ObjectName"});
    r.push_back(FlagRow("Разрешить использование пароля", "EnablePassword"));
    r.push_back(FlagRow("Защита установок", "ProtectSetup"));
    r.push_back(TextRow("Корректировка", "TimeCorrection"));
    r.push_back(FlagRow("Автоперевод времени", "AutoTranslationTime"));
}

// Defaults to five flows, four temperatures, four pressures and six inputs. The input polarity row
// shows six bits, while the line test and power control rows show one bit per flow.
void AddChanelSettingRows(TParamRows& r) { AddChanelSettingRows(r, 5, 4, 4, 6); }

void AddChanelSettingRows(TParamRows& r, int flows, int temperatures, int pressures, int inputs)
{
    AddTextRun(r, "Вес импульса V%d (м3/имп)", "ImpulseWeight%d", 1, flows);
    AddTextRun(r, "Договор.расход V%d (м3/ч)", "Contract_g%d", 1, flows);
    AddTextRun(r, "Верхний порог V%d (м3/ч)", "Hi_g%d", 1, flows);
    AddTextRun(r, "Нижний порог V%d (м3/ч)", "Lo_g%d", 1, flows);
    AddTextRun(r, "Мин.расход V%d (м3/ч)", "Gmin%d", 1, flows);
    r.push_back(BitTextRow("Тест линии", "LineTestBits", flows));
    r.push_back(BitTextRow("Контроль питания", "PowerControlBits", flows));
    r.push_back(BitTextRow("Инверсия входов", "InputPolarity", inputs));
    AddTextRun(r, "Зав.номер ПР V%d", "Serial_V%d", 1, flows);
    AddTextRun(r, "ТСП t%d", "ChanelT%d", 1, temperatures);
    AddTextRun(r, "Догов.температура t%d (°С)", "Contract_t%d", 1, temperatures);
    AddTextRun(r, "Верхний порог t%d (°С)", "Hi_t%d", 1, temperatures);
    AddTextRun(r, "Нижний порог t%d (°С)", "Lo_t%d", 1, temperatures);
    AddTextRun(r, "Pmax P%d", "TypePressureSensor%d", 1, pressures);
    AddTextRun(r, "Ток P%d", "CurrentPressureSensor%d", 1, pressures);
    AddTextRun(r, "Догов.давление P%d (кгс/см2)", "Contract_P%d", 1, pressures);
    AddTextRun(r, "Верхний порог P%d (кгс/см2)", "Hi_P%d", 1, pressures);
    AddTextRun(r, "Нижний порог P%d (кгс/см2)", "Lo_P%d", 1, pressures);
}

// captions and controls need at least four entries, read in the order hardware NS, external flags,
// channel NS, heat-system NS. Each row takes its bit captions from the matching vocabulary run.
void AddMaskGroup(TParamRows& r, const TFamilyVocabulary& v, const std::vector<const char*>& captions,
                  const std::vector<const char*>& controls)
{
    r.push_back(MaskRow(captions[0], controls[0], v, v.SystemNs));
    r.push_back(MaskRow(captions[1], controls[1], v, v.SystemFlags));
    r.push_back(MaskRow(captions[2], controls[2], v, v.ChanelNs));
    r.push_back(MaskRow(captions[3], controls[3], v, v.ContureNs));
}

void AddGeneralRows(TParamRows& r)
{
    r.push_back(TextRow("Ед.измерения тепл.энергии", "UnitOfMeasure"));
    AddTextRows(r, {"tхв летнее дог.", "tхв зимнее дог.", "Pхв летнее дог.", "Pхв зимнее дог."},
                {"ColdWaterTSummer", "ColdWaterTWinter", "ColdWaterPSummer", "ColdWaterPWinter"});
    r.push_back(TextRow("День формирования архива", "DayMonthArchiveCreation"));
    AddPeriodRows(r);
}

void AddPeriodRows(TParamRows& r)
{
    r.push_back(FlagRow("Восстановление архива", "ReconstructionArchive"));
    r.push_back(TextRow("Текущий период", "CurrentPeriod"));
    r.push_back(FlagRow("Автоматическая смена периода", "AutoChangePeriod"));
    r.push_back(DateRow("Начало летнего периода", "SummerPeriodStart"));
    r.push_back(DateRow("Начало зимнего периода", "WinterPeriodStart"));
}

// Each event gives two rows. For example, n = 3 gives "Событие 3 Кан.НС" on NotStaffChanel3 and
// "Событие 3 НС ТС" on NotStaffConture3.
void AddEventRows(TParamRows& r, const TFamilyVocabulary& v, int events)
{
    for (int n = 1; n <= events; ++n) {
        const std::string event = "Событие " + std::to_string(n);
        const std::string suffix = std::to_string(n);
        r.push_back(MaskRow(event + " Кан.НС", "NotStaffChanel" + suffix, v, v.ChanelNs));
        r.push_back(MaskRow(event + " НС ТС", "NotStaffConture" + suffix, v, v.ContureNs));
    }
}

void AddFamilySettingRows(TParamRows& r, const TFamilyVocabulary& v, int modes, int conditions)
{
    // The eight calibration rows always list four pressure coefficients, whatever the model.
    // Captions use the file's A names, and controls use the page's K names.
    AddTextRows(r, {"AT_100", "BT_100", "AT_500", "BT_500", "AP_1", "AP_2", "AP_3", "AP_4"},
                {"KT_100", "BT_100", "KT_500", "BT_500", "KP_1", "KP_2", "KP_3", "KP_4"});
    AddGeneralRows(r);
    AddTextRows(r, {"Схема 1", "Схема 2"}, {"ShemeConture_1", "ShemeConture_2"});
    r.push_back(FlagRow("Доп.канал V5", "ChanelEnableV5"));
    AddTextRows(r, {"Формула Q1", "Формула Q2"}, {"Q1ComboBox", "Q2ComboBox"});
    r.push_back(MaskRow("Конфигурация ТС", "Configuration", v, v.Configuration));
    AddTextRows(r, {"W1_дог", "W2_дог", "dtнп", "Kпр"}, {"W1_Contract", "W2_Contract", "dt_Lo", "KprConture"});
    r.push_back(MaskRow("Маска флагов внешних событий 1", "SysFlagsMask_1", v, v.SystemFlags));
    r.push_back(MaskRow("Маска флагов внешних событий 2", "SysFlagsMask_2", v, v.SystemFlags));
    r.push_back(MaskRow("Дополнительные настройки ТС", "AditionalContureParams", v, v.Aditional));
    // Reaction controls are named by a symbol (%c) rather than a number. The counts 32 and 22
    // match the defaults of BindReactionSettings.
    AddSymbolRun(r, "Канальная реакция %c", "ChanelReaction%c", 32);
    AddSymbolRun(r, "Реакция ТС %c", "ContureReaction%c", 22);
    AddEventRows(r, v, 4);
    r.push_back(BitTextRow("Регистр DOUT", "OutputRegister", 3));
    r.push_back(BitTextRow("Инверсия выходов", "OutputPolarity", 3));
    AddTextRun(r, "Режим DOUT%d", "ModeDOUT%d", 1, modes);
    AddMaskGroup(r, v,
                 {"Маска выхода Аппаратных НС", "Маска выхода Флагов внешних событий", "Маска выхода Канальных НС",
                  "Маска выхода НС ТС"},
                 {"OutSysNotStaffMask", "OutSystemFlagsMask", "OutNotStaffChanelMask", "OutNotStaffContureMask"});
    // The std::string temporaries become const char* for the braced lists and live until
    // AddTextRows returns. For n = 2 the rows are "Условие 2", "Параметр 1 (Условие 2)", "Параметр
    // 2 (Условие 2)" and "Коэффициент (Условие 2)", on ComboCondition2, Param1Condition2,
    // Param2Condition2 and Koef1Condition2.
    for (int n = 1; n <= conditions; ++n) {
        const std::string c = " (Условие " + std::to_string(n) + ")", s = std::to_string(n);
        AddTextRows(r,
                    {("Условие " + s).c_str(), ("Параметр 1" + c).c_str(), ("Параметр 2" + c).c_str(),
                     ("Коэффициент" + c).c_str()},
                    {("ComboCondition" + s).c_str(), ("Param1Condition" + s).c_str(), ("Param2Condition" + s).c_str(),
                     ("Koef1Condition" + s).c_str()});
    }
}

// Three text rows cover the dispatcher number, the extra information and the send interval; the
// four SMS masks follow.
void AddSmsRows(TParamRows& r, const TFamilyVocabulary& v)
{
    AddTextRows(r, {"Номер телефона диспетчера", "Дополнительная информация", "Интервал отправки SMS, мин"},
                {"DispatcherNumber", "AdditionalInfo", "SmsSendInterval"});
    AddMaskGroup(r, v,
                 {"Маска SMS аппартных НС", "Маска SMS Флагов внешних событий", "Маска SMS Канальных НС",
                  "Маска SMS НС ТС"},
                 {"SmsSysNotStaffMask", "SmsSystemFlagsMask", "SmsNotStaffChanelMask", "SmsNotStaffContureMask"});
}

void AddDoutTimetableRows(TParamRows& r)
{
    r.push_back(TextRow("Режим таймера", "DoutTimetableMode"));
    r.push_back(MaskListRow("Недельное расписание", "WeekDoutComboBox", WeekDayNames, 7));
    r.push_back(MaskListRow("Месячное расписание", "MonthDoutComboBox", MonthDayNames, 31));
    r.push_back(TimeRow("Начало интервала", "StartDoutTime"));
    r.push_back(TimeRow("Конец интервала", "StopDoutTime"));
}

// withInterfaceMode inserts the interface-mode row between address 1 and delay 1.
void AddPortRows(TParamRows& r, bool withInterfaceMode)
{
    r.push_back(NumberRow("Сетевой адрес 1", "UpDownNetAddress"));
    if (withInterfaceMode) r.push_back(TextRow("Режим интерфейса 1", "InterfaseMode"));
    r.push_back(NumberRow("Задержка пакета 1", "UpDownPacketDelay"));
    r.push_back(NumberRow("Сетевой адрес 2", "UpDownNetAddress2"));
    r.push_back(NumberRow("Задержка пакета 2", "UpDownPacketDelay2"));
}

void AddModemRows(TParamRows& r)
{
    r.push_back(TextRow("Строка инициализации", "ModemInitString"));
    r.push_back(NumberRow("Число звонков", "UpDownRingCount"));
    r.push_back(TimeRow("Время захвата линии", "StartLineCapture"));
    r.push_back(TimeRow("Время освобождения линии", "StopLineCapture"));
}

void AddFilterRows(TParamRows& r)
{
    r.push_back(NumberRow("Глубина фильтра", "UpDownExpenseFilter"));
    r.push_back(TextRow("Коэффициент сброса фильтра", "ResetFilterKoef"));
}

void AddInternetRows(TParamRows& r, const TFamilyVocabulary& v)
{
    AddTextRows(r, {"APN (Точка входа)", "Телефон провайдера", "Логин"}, {"ApnString", "ProviderNumber", "Login"});
    // The password row is built without a control, so no password value is exported.
    r.push_back(EmptyRow("Пароль"));
    AddTextRows(r,
                {"IP адрес сервера", "UDP порт сервера", "UDP порт прибора", "Интервал удержания",
                 "Попытки удержания канала"},
                {"IpServerAddr", "UdpServerPort", "UdpDevicePort", "UdpChanelInterval", "UdpChanelAttempt"});
    r.push_back(FlagRow("Любой вход. IP", "AnyIPCheckBox"));
    r.push_back(TextRow("Режим подключения", "PollTimetableMode"));
    r.push_back(MaskListRow("Недельное расписание", "WeekPollComboBox", WeekDayNames, 7));
    r.push_back(MaskListRow("Месячное расписание", "MonthPollComboBox", MonthDayNames, 31));
    r.push_back(TimeRow("Начало интервала подключения", "StartPoll"));
    r.push_back(TimeRow("Конец интервала подключения", "StopPoll"));
    AddMaskGroup(r, v,
                 {"Маска интернет аппартных НС", "Маска интернет Флагов внешних событий", "Маска интернет Канальных НС",
                  "Маска интернет НС ТС"},
                 {"GprsSysNotStaffMask", "GprsSystemFlagsMask", "GprsNotStaffChanelMask", "GprsNotStaffContureMask"});
    r.push_back(FlagRow("Входящий звонок", "IncomingRingSense"));
    AddTextRows(r, {"Интервал сторожевого таймера, мин", "Выход сброса"}, {"WatchDogModemTimer", "AutoResetOut"});
}

// Without a modem, only the port rows (no interface mode), the filter rows and the SMS rows are
// written.
void AddLinkRows(TParamRows& r, const TFamilyVocabulary& v, bool modem)
{
    AddPortRows(r, modem);
    if (modem) AddModemRows(r);
    AddFilterRows(r);
    if (modem) AddInternetRows(r, v);
    AddSmsRows(r, v);
}

// ---- record sheets --------------------------------------------------------------

namespace {

// There are 41 captions: the date, then the 40 values in the order ExportPeriod writes them.
const std::vector<std::string> ArchiveHeaders = {
    "Дата/Время", "Q1",       "Q2",       "G1",       "G2",     "G3",     "G4",     "V1",
    "V2",         "V3",       "V4",       "t1",       "t2",     "t3",     "t4",     "tсв1",
    "tсв2",       "tсв3",     "tсв4",     "P1",       "P2",     "P3",     "P4",     "tхв",
    "Pхв",        "Схема 1",  "Схема 2",  "Твкл",     "Твыкл",  "Траб.ТС1", "Траб.ТС2", "Тсоб.1",
    "Тсоб.2",     "Тсоб.3",   "Тсоб.4",   "V5",       "Траб.V5", "Аппаратные НС", "Флаги внеш.соб.", "Канальные НС",
    "НС ТС"};

// Day and month dates carry no hour, so the first caption drops the time. The 20 totals follow the
// 40 period columns, making 61 in all, as DaySheetLayout states.
std::vector<std::string> DayHeaders()
{
    std::vector<std::string> h = ArchiveHeaders;
    h[0] = "Дата";
    for (const char* t : {"Q1_итог", "Q2_итог", "G1_итог", "G2_итог", "G3_итог", "G4_итог", "V1_итог", "V2_итог",
                          "V3_итог", "V4_итог", "Твкл_итог", "Твыкл_итог", "Траб.ТС1_итог", "Траб.ТС2_итог",
                          "Тсоб.1_итог", "Тсоб.2_итог", "Тсоб.3_итог", "Тсоб.4_итог", "V5_итог", "Траб.V5_итог"})
        h.push_back(t);
    return h;
}

// The two wide column pairs of the archive sheets: the NS flag columns.
const std::vector<TColumnSpan> ArchiveWidths = {{38, 2, 27}, {40, 2, 37}};

// Temperatures are signed hundredths (-512 → -5.12) and pressures are unsigned thousandths (1234 →
// 1.234). The product is computed in double and then narrowed to float.
float Hundredths(int16_t v) { return float(v * 0.01); }
float Thousandths(uint16_t v) { return float(v * 0.001); }

// A scheme byte past its list gives an empty cell.
std::string SchemeName(const TRecordTables& t, const TEntryRun& run, uint8_t n)
{
    // The byte counts from the run's start: with First 10 and n 2, the name is Vocabulary[12].
    return n < run.Count ? t.Vocabulary[run.First + n] : "";
}

// Columns 2..41 of an hour record or of the period part of a day record:
// both lay out their fields alike, only the minute counters differ in width.
template <class P>
void ExportPeriod(const TRecordTables& t, const P& p, TExcelBlock& block, int row, int column)
{
    // The date occupies the first column, so the values fill column+1 to column+40, one per header
    // after the date.
    int k = column + 1;
    auto put = [&](TExcelValue v) { block(row, k++) = std::move(v); };
    for (float v : {p.Q1, p.Q2, p.G1, p.G2, p.G3, p.G4, p.V1, p.V2, p.V3, p.V4}) put(v);
    for (int16_t v : {p.t1, p.t2, p.t3, p.t4, p.t1mw, p.t2mw, p.t3mw, p.t4mw}) put(Hundredths(v));
    for (uint16_t v : {p.P1, p.P2, p.P3, p.P4}) put(Thousandths(v));
    put(Hundredths(p.tcw));
    put(Thousandths(p.Pcw));
    put(SchemeName(t, t.Sheme1, p.Sheme1));
    put(SchemeName(t, t.Sheme2, p.Sheme2));
    // The counters are cast to uint32_t so that one braced list can hold both the hour record's
    // fields and the day period's narrower ones. Each value is written as minutes text.
    for (uint32_t v : {uint32_t(p.Ton), uint32_t(p.Toff), uint32_t(p.T1work), uint32_t(p.T2work), uint32_t(p.EV1),
                       uint32_t(p.EV2), uint32_t(p.EV3), uint32_t(p.EV4)})
        put(MinutesToText(v));
    put(p.V5);
    put(MinutesToText(p.TworkV5));
    // The hardware and external flag masks are as wide as their name lists, while the channel and
    // heat-system NS masks always show 32 bits.
    put(BitsToText(p.SysNS, t.FlagNames[fgHardware].Count, '0'));
    put(BitsToText(p.ExtrEvnt, t.FlagNames[fgExternal].Count, '0'));
    put(BitsToText(p.CHNS, 32, '0'));
    put(BitsToText(p.TCNS, 32, '0'));
}

}  // namespace

// A date that is not valid puts its state text in the cell, and the function returns
// RecordIsReadable(state). Callers write the record's values only when the result is true. With an
// hour, byte 3 is shown plus one, so 13 gives "  14 ч".
bool ArchiveDateCell(const void* record, bool withHour, TExcelValue& cell)
{
    const auto* b = static_cast<const uint8_t*>(record);
    TDateTime date = 0;
    const TRecordDateState state = RecordDate(b, date);
    if (state != rdValid) {
        cell = RecordDateStateText(state);
        return RecordIsReadable(state);
    }
    std::string s = FormatRecordDate(b);
    if (withHour) {
        char text[32];
        std::snprintf(text, sizeof text, "  %02d ч", b[3] + 1);
        s += text;
    }
    cell = s;
    return true;
}

// The hour and day sheets share the NS column widths. The NotStaff and Journal layouts have 3 and
// 4 columns, matching what their writers fill.
const TRecordSheetLayout HourSheetLayout{41, ArchiveHeaders, 15, ArchiveWidths, {}};
const TRecordSheetLayout DaySheetLayout{61, DayHeaders(), 15, ArchiveWidths, {}};
const TRecordSheetLayout NotStaffSheetLayout{
    3, {"Дата/Время", "Флаг / НС", "Снят / Установлен"}, 20, {{2, 1, 50}}, {{2, 1}}};
const TRecordSheetLayout JournalSheetLayout{
    4, {"Дата/Время", "Параметр", "Старое значение", "Новое значение"}, 20, {{2, 1, 40}}, {{2, 1}}};
// Columns G and H carry the header look and width but no caption.
const TRecordSheetLayout CalibrationSheetLayout{8, {"P1", "P2", "P3", "P4", "T", "R"}, 10, {}, {{1, 6}}};

// When the date cell reports an unreadable record, the row keeps only that cell.
void ExportHourRecord(const TRecordTables& t, const HourArchiveStruct& record, TExcelBlock& block, int row, int column)
{
    if (!ArchiveDateCell(&record, true, block(row, column))) return;
    ExportPeriod(t, record, block, row, column);
}

void ExportDayRecord(const TRecordTables& tables, const DayArchiveStruct& record, TExcelBlock& block, int row,
                     int column)
{
    if (!ArchiveDateCell(&record, false, block(row, column))) return;
    ExportPeriod(tables, record.Period, block, row, column);
    const DayArchiveTotal& t = record.Total;
    // The totals start right after the period's 40 columns and fill column+41 to column+60.
    int k = column + 41;
    auto put = [&](TExcelValue v) { block(row, k++) = std::move(v); };
    for (float v : {t.Q1, t.Q2, t.G1, t.G2, t.G3, t.G4, t.V1, t.V2, t.V3, t.V4}) put(v);
    for (uint32_t v : {t.Ton, t.Toff, t.T1work, t.T2work, t.EV1, t.EV2, t.EV3, t.EV4}) put(MinutesToText(v));
    put(t.V5);
    put(MinutesToText(t.TworkV5));
}

void ExportJournalRecord(const TRecordTables& tables, const JournalStruct& record, TExcelBlock& block, int row,
                         int column)
{
    // A decoder is built from the tables for each record, and its four texts fill four adjacent
    // cells.
    TJournalDecode d(tables);
    d.Decode(record);
    block(row, column) = d.DateTimeText;
    block(row, column + 1) = d.ParamText;
    block(row, column + 2) = d.OldValueText;
    block(row, column + 3) = d.NewValueText;
}

void ExportNotStaffRecord(const TRecordTables& tables, const NotStaffPreDecodedStruct& event, TExcelBlock& block,
                          int row, int column)
{
    // The event arrives pre-decoded, and the decoder turns it into its date, flag and state texts.
    TNotStaffDecode d(tables);
    d.Decode(event);
    block(row, column) = d.DateTimeText;
    block(row, column + 1) = d.FlagText;
    block(row, column + 2) = d.StateText;
}

// ---- the workbook -----------------------------------------------------------------

void ExportSection(TExcelExport& x, const TSheetModel& model, const TExportLists& lists, int bit,
                   const std::vector<NotStaffPreDecodedStruct>& events)
{
    const TRecordTables& t = model.Tables;
    // with adapts a writer that takes the tables first to the four-argument form used here. It
    // captures the tables by reference, which holds for the length of this call.
    auto with = [&t](auto writer) {
        return [&t, writer](const auto& record, TExcelBlock& block, int row, int column) {
            writer(t, record, block, row, column);
        };
    };
    // Bits 2..4, 8 and 9 read their lists through ListOrNone. The month sheet reuses the day
    // layout and writer, and the NS sheet takes the events passed in.
    switch (bit) {
        case 0: WriteParamSheet(x, model.CurrentRows, lists.Page, 40, CurrentParamsArrayRows); break;
        case 1: WriteParamSheet(x, model.SettingRows, lists.Page, 60, DeviceSettingArrayRows); break;
        case 2: WriteRecordSheet(x, HourSheetLayout, ListOrNone(lists.HourRecords), with(ExportHourRecord)); break;
        case 3: WriteRecordSheet(x, DaySheetLayout, ListOrNone(lists.DayRecords), with(ExportDayRecord)); break;
        case 4: WriteRecordSheet(x, DaySheetLayout, ListOrNone(lists.MonthRecords), with(ExportDayRecord)); break;
        case 7: WriteRecordSheet(x, NotStaffSheetLayout, events, with(ExportNotStaffRecord)); break;
        case 8: WriteRecordSheet(x, JournalSheetLayout, ListOrNone(lists.JournalRecords), with(ExportJournalRecord)); break;
        case 9:
            // Calibration points have no date column: the six doubles fill column to column+5.
            WriteRecordSheet(x, CalibrationSheetLayout, ListOrNone(lists.CalibrationPoints),
                             [](const CalibrationDataType& p, TExcelBlock& block, int row, int column) {
                                 int k = column;
                                 for (double v : {p.P1, p.P2, p.P3, p.P4, p.T, p.R}) block(row, k++) = v;
                             });
            break;
        default: break;  // the total archives: a named, empty sheet
    }
}

}  // namespace devcommon::klr
