// Every label the models' descriptions quote for a control stands beside that
// control on its page, exactly as quoted. The two models share their pages, so
// one table holds both; a row names the model it belongs to when only that
// model's pages carry it or the two quote it differently.
#include <QWidget>
#include <cstdio>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/devices/family-klr30/kit_fixture.h"
#include "tests/main/pagelabels.h"

namespace klrkit {
namespace {

// Chooses which model's table a row joins: QuotedLabels keeps a Both row for either model, and
// keeps an N130 or N30 row only for that model.
enum TModels { Both, N130, N30 };
// Maps the fixture's type parameter to a model tag. KLR130 gives N130, and every other type gives
// N30, so only KLR130 is told apart from the rest.
template <class Model>
constexpr TModels ModelOf = std::is_same_v<Model, KLR130> ? N130 : N30;

// A control, or a family of them: with a last number, the name and the label
// are printf patterns filled with first..last ("G%d (т)" for "G%dCurrent").
struct TLabelRow {
    // The model whose table takes this row, or Both for the two.
    TModels model;
    // The control's object name, or a printf pattern with one %d when the row spells out a family.
    const char* control;
    // The text expected beside the control. In a family, a label without %d is quoted unchanged
    // for every member: "НСХ ТСП" stands beside each of ChanelT1..ChanelT4.
    const char* label;
    // With the defaults 0 and 0 the loop in QuotedLabels runs once with n = 0. snprintf ignores
    // that unused argument, so a plain name such as "Q1Current" is copied as it stands. A family
    // such as 1, 5 yields five rows.
    int first = 0, last = 0;
};

// One control may have several rows, one for each label it stands beside. The "Сервис" rows pair
// FreqImpulse3 with both its column heading "Частота, Гц" and its row heading "Канал V3". The
// reaction controls are written one by one because their suffixes run 0..9 then A..V, which a %d
// pattern cannot produce. Where the two models quote a control differently, as DiscretteOutput
// does, each model has its own row and neither row is Both.
const TLabelRow LabelRows[] = {
    // "Текущие параметры".
    {Both, "Q1Current", "Q1"},
    {Both, "Q2Current", "Q2"},
    {Both, "W1Current", "W1"},
    {Both, "W2Current", "W2"},
    {Both, "G%dCurrent", "G%d (т)", 1, 4},
    {Both, "V%dCurrent", "V%d (м3)", 1, 5},
    {Both, "g%d_Current", "g%d (т/ч)", 1, 4},
    {Both, "v%d_Current", "g%d (м3/ч)", 1, 5},
    {Both, "t%dCurrent", "t%d (°C)", 1, 4},
    {Both, "dt%dCurrent", "dt%d (°С)", 1, 2},
    {Both, "P%dCurrent", "P%d (кгс/см2)", 1, 4},
    {Both, "t_ColdWaterCurrent", "tхв (°C)"},
    {Both, "P_ColdWaterCurrent", "Pхв(кгс/см2)"},
    {Both, "TotalWorkTime", "Tвкл"},
    {Both, "TotalOffPowerTime", "Tвыкл"},
    {Both, "TworkConture%d", "Tраб.ТС%d", 1, 2},
    {Both, "TworkV5", "Tраб.V5"},
    {Both, "Tns%dCurrent", "Tсоб.%d", 1, 4},
    {Both, "SystemErrors", "Аппаратные НС"},
    {Both, "SystemFlags", "Флаги внешних событий"},
    {N130, "DiscretteOutput", "Флаги дискретных выходов"},
    {N30, "DiscretteOutput", "Флаг дискретного выхода"},
    {Both, "NotStaffChanelCurrent", "Канальные НС"},
    {Both, "notStaffContureCurrent", "НС ТС"},
    {Both, "Sheme%dCurrent", "Схема %d", 1, 2},
    {Both, "ExtendedPrecision", "Повышенная разрядность значений счетчиков"},
    {Both, "GetMainParamContureButton", "Считать"},
    // Archives and journals.
    {Both, "GetArchive", "Считать"},
    {Both, "AllArchiveRead", "Полный"},
    {Both, "PeriodArchiveRead", "За период"},
    {Both, "HourCheckBox", "Часовой"},
    {Both, "DayCheckBox", "Суточный"},
    {Both, "MonthCheckBox", "Месячный"},
    {Both, "GetNotStaffArchive", "Считать"},
    {Both, "GetJournal", "Считать"},
    // "Основные настройки".
    {Both, "SetSerialNumButton", "Заводской номер"},
    {Both, "SetNameObjectButton", "Имя объекта"},
    {Both, "EnablePassword", "Разрешить использование пароля"},
    {Both, "ProtectSetup", "Защита установок"},
    {Both, "SetPassword", "Установить"},
    {Both, "EnterPassword", "Ввести пароль"},
    {Both, "SetDataTimeButton", "Время и дата"},
    {Both, "SetCurrentDataTimeButton", "Текущее время"},
    {Both, "TimeCorrectionButton", "Корректировка"},
    {Both, "AutoTranslationTime", "Автоперевод времени"},
    {N130, "FTOutBox", "Выход FOUT"},
    {Both, "InitDatePicker", "Время начала работы"},
    {Both, "InitTimePicker", "Время начала работы"},
    {Both, "ClearArchiveButton", "Очистить"},
    {Both, "GetMainAdjustButton", "Считать"},
    // "Импульсный вход".
    {Both, "ImpulseWeight%d", "Вес импульса (м3/имп)", 1, 5},
    {Both, "Contract_g%d", "Договор. расход  (м3/ч)", 1, 5},
    {Both, "Hi_g%d", "Верхний порог (м3/ч)", 1, 5},
    {Both, "Lo_g%d", "Нижний порог (м3/ч)", 1, 5},
    {Both, "Gmin%d", "Миним. расход (м3/ч)", 1, 5},
    {Both, "Serial_V%d", "Заводской номер ПР", 1, 5},
    {N130, "ImpulseWeight%d", "Канал V%d", 1, 5},
    {N130, "Contract_g%d", "Канал V%d", 1, 5},
    {N130, "Hi_g%d", "Канал V%d", 1, 5},
    {N130, "Lo_g%d", "Канал V%d", 1, 5},
    {N130, "Gmin%d", "Канал V%d", 1, 5},
    {N130, "Serial_V%d", "Канал V%d", 1, 5},
    {Both, "LineTestBits", "Тест линии"},
    {Both, "PowerControlBits", "Контроль питания"},
    {Both, "InputPolarity", "Инверсия дискретных входов"},
    {N30, "SetImpulseChanelSetup", "Установить"},
    {Both, "GetImpulseChanelSetup", "Считать"},
    // "Темпер / Давление".
    {Both, "ChanelT%d", "НСХ ТСП", 1, 4},
    {Both, "Contract_t%d", "Догов. температура (°C)", 1, 4},
    {Both, "Hi_t%d", "Верхний порог (°C)", 1, 4},
    {Both, "Lo_t%d", "Нижний порог (°C)", 1, 4},
    {Both, "TypePressureSensor%d", "Pmax датчика", 1, 4},
    {Both, "CurrentPressureSensor%d", "Ток датчика", 1, 4},
    {Both, "Contract_P%d", "Догов.давление (кгс/см2)", 1, 4},
    {Both, "Hi_P%d", "Верхний порог (кгс/см2)", 1, 4},
    {Both, "Lo_P%d", "Нижний порог (кгс/см2)", 1, 4},
    {N130, "ChanelT%d", "Канал t%d", 1, 4},
    {N130, "Contract_t%d", "Канал t%d", 1, 4},
    {N130, "Hi_t%d", "Канал t%d", 1, 4},
    {N130, "Lo_t%d", "Канал t%d", 1, 4},
    {N130, "TypePressureSensor%d", "Канал P%d", 1, 4},
    {N130, "CurrentPressureSensor%d", "Канал P%d", 1, 4},
    {N130, "Contract_P%d", "Канал P%d", 1, 4},
    {N130, "Hi_P%d", "Канал P%d", 1, 4},
    {N130, "Lo_P%d", "Канал P%d", 1, 4},
    {N30, "MeasurePeriodTP", "Период измерения t, P"},
    {N30, "SetTemperatureSetup", "Установить"},
    {Both, "GetTemperatureSetup", "Считать"},
    // "Общие параметры".
    {Both, "UnitOfMeasure", "Единица измерения тепловой энергии"},
    {Both, "ColdWaterTSummer", "tхв летнее дог."},
    {Both, "ColdWaterTWinter", "tхв зимнее дог."},
    {Both, "ColdWaterPSummer", "Pхв летнее дог."},
    {Both, "ColdWaterPWinter", "Pхв зимнее дог."},
    {Both, "DayMonthArchiveCreation", "День формирования месячного архива"},
    {Both, "ReconstructionArchive", "Восстановление архива"},
    {Both, "CurrentPeriod", "Текущий"},
    {Both, "AutoChangePeriod", "Автоматическая смена периода"},
    {Both, "SummerPeriodStart", "Начало летнего периода"},
    {Both, "WinterPeriodStart", "Начало зимнего периода"},
    {N30, "SetMainMeasureParams", "Установить"},
    {Both, "GetMainMeasureParams", "Считать"},
    // "Настройки ТС".
    {Both, "ShemeConture_%d", "Схема Q%d", 1, 2},
    {Both, "ChanelEnableV5", "Дополнительный  канал V5"},
    {Both, "W%d_Contract", "W%d_дог", 1, 2},
    {Both, "dt_Lo", "dt_нп"},
    {Both, "KprConture", "Кпр"},
    {Both, "SysFlagsMask_%d", "Маска флагов внешних событий %d", 1, 2},
    {Both, "AditionalContureParams", "Дополнительные настройки тепловых системы"},
    {N30, "SetContureSetup", "Установить"},
    {Both, "GetContureSetup", "Считать"},
    // "Канальные Реакции" and "Реакции ТС".
    {N130, "ChanelReaction0", "Отказ ПР1"},
    {N130, "ChanelReaction1", "Отказ ПР2"},
    {N130, "ChanelReaction2", "Отказ ПР3"},
    {N130, "ChanelReaction3", "Отказ ПР4"},
    {N130, "ChanelReactionG", "Отказ ПТ1"},
    {N130, "ChanelReactionH", "Отказ ПТ2"},
    {N130, "ChanelReactionI", "Отказ ПТ3"},
    {N130, "ChanelReactionJ", "Отказ ПТ4"},
    {N130, "ChanelReactionO", "Отказ ПД1"},
    {N130, "ChanelReactionP", "Отказ ПД2"},
    {N130, "ChanelReactionQ", "Отказ ПД3"},
    {N130, "ChanelReactionR", "Отказ ПД4"},
    {N30, "ChanelReaction0", "Отказ ПР1"},
    {N30, "ChanelReaction1", "Отказ ПР2"},
    {N30, "ChanelReaction2", "Отказ ПР3"},
    {N30, "ChanelReaction3", "Отказ ПР4"},
    {N30, "ChanelReaction4", "g1>g_вп1"},
    {N30, "ChanelReaction5", "g2>g_вп2"},
    {N30, "ChanelReaction6", "g3>g_вп3"},
    {N30, "ChanelReaction7", "g4>g_вп4"},
    {N30, "ChanelReaction8", "gмин1<g1<gнп1"},
    {N30, "ChanelReaction9", "gмин<g2<gнп2"},
    {N30, "ChanelReactionA", "gмин3<g3<gнп3"},
    {N30, "ChanelReactionB", "gмин<g4<gнп4"},
    {N30, "ChanelReactionC", "g1<g_мин1"},
    {N30, "ChanelReactionD", "g2<g_мин2"},
    {N30, "ChanelReactionE", "g3<g_мин3"},
    {N30, "ChanelReactionF", "g4<g_мин4"},
    {N30, "ChanelReactionG", "Отказ ПТ1"},
    {N30, "ChanelReactionH", "Отказ ПТ2"},
    {N30, "ChanelReactionI", "Отказ ПТ3"},
    {N30, "ChanelReactionJ", "Отказ ПТ4"},
    {N30, "ChanelReactionK", "t1>tвп1,<tнп1"},
    {N30, "ChanelReactionL", "t2>tвп2,<tнп2"},
    {N30, "ChanelReactionM", "t3>tвп3,<tнп3"},
    {N30, "ChanelReactionN", "t4>tвп4,<tнп4"},
    {N30, "ChanelReactionO", "Отказ ПД1"},
    {N30, "ChanelReactionP", "Отказ ПД2"},
    {N30, "ChanelReactionQ", "Отказ ПД3"},
    {N30, "ChanelReactionR", "Отказ ПД4"},
    {N30, "ChanelReactionS", "P1>Pвп1,<Pнп1"},
    {N30, "ChanelReactionT", "P2>Pвп2,<Pнп2"},
    {N30, "ChanelReactionU", "P3>Pвп3,<Pнп3"},
    {N30, "ChanelReactionV", "P4>Pвп4,<Pнп4"},
    {N30, "ContureReaction0", "Внеш.событие 1"},
    {N30, "ContureReaction1", "Внеш.событие 2"},
    {N30, "ContureReaction2", "t1 < tх"},
    {N30, "ContureReaction3", "t2 < tх"},
    {N30, "ContureReaction4", "t3 < tх"},
    {N30, "ContureReaction5", "t4 < tх"},
    {N30, "ContureReaction6", "dt1 < 0"},
    {N30, "ContureReaction7", "dt1 < dt_нп"},
    {N30, "ContureReaction8", "dt2 < 0"},
    {N30, "ContureReaction9", "dt2 < dt_нп"},
    {N30, "ContureReactionA", "g1*K>=g2>g1"},
    {N30, "ContureReactionB", "g2 > g1*K"},
    {N30, "ContureReactionC", "g2*K>=g1>g2"},
    {N30, "ContureReactionD", "g1 > g2*K"},
    {N30, "ContureReactionE", "g3*K>=g4>g3"},
    {N30, "ContureReactionF", "g4 > g3*K"},
    {N30, "ContureReactionG", "g4*K>=g3>g4"},
    {N30, "ContureReactionH", "g3 > g4*K"},
    {N30, "ContureReactionI", "Отказ ПР5"},
    {N30, "ContureReactionJ", "g5 > g_вп5"},
    {N30, "ContureReactionK", "gмин5<g5<gнп5"},
    {N30, "ContureReactionL", "g5 < g_мин5"},
    {N30, "SetChanelReaction", "Установить"},
    {Both, "GetChanelReaction", "Считать"},
    {N30, "SetContureReaction", "Установить"},
    {Both, "GetContureReaction", "Считать"},
    // "События".
    {Both, "NotStaffChanel%d", "Канальные НС", 1, 4},
    {Both, "NotStaffConture%d", "НС ТС", 1, 4},
    {N30, "SetNotStaff", "Установить"},
    {Both, "GetNotStaff", "Считать"},
    // "Выходы".
    {N130, "OutputRegister", "Регистр управления дискретными выходами"},
    {N30, "OutputRegister", "Регистр управления дискретным выходом"},
    {Both, "OutputPolarity", "Инверсия выходов"},
    {N130, "ModeDOUT%d", "Режим выхода DOUT%d", 1, 3},
    {N30, "ModeDOUT1", "Режим выхода DOUT1"},
    {N130, "OutSysNotStaffMask", "Маска аппартных НС"},
    {N30, "OutSysNotStaffMask", "Маска аппар. НС"},
    {Both, "OutSystemFlagsMask", "Маска фл.внеш.соб."},
    {Both, "OutNotStaffChanelMask", "Канальные НС"},
    {Both, "OutNotStaffContureMask", "НС ТС"},
    {N130, "ComboCondition%d", "Условие %d", 1, 2},
    {N130, "Param1Condition%d", "Условие %d", 1, 2},
    {N130, "Param2Condition%d", "Условие %d", 1, 2},
    {N130, "Koef1Condition%d", "Условие %d", 1, 2},
    {N130, "Param1Condition2", "Параметр 1 (П1)"},
    {N130, "Param2Condition2", "Параметр 2 (П2)"},
    {N130, "Koef1Condition2", "Коэффициент (К)"},
    {N30, "ComboCondition1", "Условие"},
    {Both, "Param1Condition1", "Параметр 1 (П1)"},
    {Both, "Param2Condition1", "Параметр 2 (П2)"},
    {Both, "Koef1Condition1", "Коэффициент (К)"},
    {N130, "FreqFormula%d", "DOUT%d", 1, 2},
    {N130, "FreqFormula%d", "Формула", 1, 2},
    {N130, "Param1Freq%d", "Параметр 1 (П1)", 1, 2},
    {N130, "Param2Freq%d", "Параметр 2 (П2)", 1, 2},
    {N130, "Koef1Freq%d", "Коэффициент 1 (К1)", 1, 2},
    {N130, "Koef2Freq%d", "Коэффициент 2 (К2)", 1, 2},
    {N30, "DoutTimetableMode", "Режим"},
    {N30, "WeekDoutComboBox", "Недельное  расписание"},
    {N30, "MonthDoutComboBox", "Месячное расписание"},
    {N30, "StartDoutTime", "Начало"},
    {N30, "StopDoutTime", "Окончание"},
    {N30, "SetOutputRegs", "Установить"},
    {N30, "SetOutputSetup", "Установить"},
    {Both, "GetOutputSetup", "Считать"},
    // "Установки": ports, modem and flow filter.
    {Both, "UpDownNetAddress", "Сетевой адрес"},
    {Both, "UpDownPacketDelay", "Задержка таймаута (мс)"},
    {Both, "UpDownNetAddress2", "Сетевой адрес"},
    {Both, "UpDownPacketDelay2", "Задержка таймаута (мс)"},
    {N130, "InterfaseMode", "Режим порта"},
    {N130, "ModemInitString", "Строка инициализации"},
    {N130, "RingCount", "Число звонков"},
    {N130, "StartLineCapture", "Время захвата"},
    {N130, "StopLineCapture", "Время освобождения"},
    {Both, "UpDownExpenseFilter", "Глубина фильтра"},
    {Both, "ResetFilterKoef", "Коэффициент сброса"},
    {N30, "UartButton%d", "Установить", 1, 2},
    {N30, "FilterSetupButton", "Установить"},
    {Both, "GetSetupButton", "Считать"},
    // "Установки 1": the internet connection and the UDP channel.
    {N130, "ProviderNames", "GSM Оператор"},
    {N130, "ApnString", "APN (точка входа)"},
    {N130, "ProviderNumber", "Номер телефона провайдера"},
    {N130, "Login", "Логин"},
    {N130, "IpServerAddr", "IP адрес сервера"},
    {N130, "UdpServerPort", "UDP порт сервера"},
    {N130, "UdpDevicePort", "UDP порт прибора"},
    {N130, "UdpChanelInterval", "Интервал удержания, cек"},
    {N130, "UdpChanelAttempt", "Попытки удержания канала"},
    {N130, "AnyIPCheckBox", "Любой вход. IP"},
    {N130, "GetSetupButton1", "Считать"},
    // "Установки 2": the connection schedule, its events and the modem's reset.
    {N130, "PollTimetableMode", "Режим подключения"},
    {N130, "WeekPollComboBox", "Недельное  расписание"},
    {N130, "MonthPollComboBox", "Месячное расписание"},
    {N130, "StartPoll", "Начало"},
    {N130, "StopPoll", "Окончание"},
    {N130, "PollPause", "Пауза между подключениями, сек"},
    {N130, "GprsSysNotStaffMask", "Маска аппартных НС"},
    {N130, "GprsSystemFlagsMask", "Маска фл.внеш.событий"},
    {N130, "GprsNotStaffChanelMask", "Канальные НС"},
    {N130, "GprsNotStaffContureMask", "НС ТС"},
    {N130, "IncomingRingSense", "Входящий звонок"},
    {N130, "WatchDogModemTimer", "Интервал сторожевого таймера, мин"},
    {N130, "AutoResetOut", "Выход сброса"},
    {N130, "GetSetupButton2", "Считать"},
    // "SMS".
    {Both, "DispatcherNumber", "Номер телефона диспетчера"},
    {Both, "AdditionalInfo", "Дополнительная информация"},
    {Both, "SmsSendInterval", "Интервал отправки SMS, мин"},
    {Both, "SmsSysNotStaffMask", "Маска аппартных НС"},
    {Both, "SmsSystemFlagsMask", "Маска фл.внеш.событий"},
    {Both, "SmsNotStaffChanelMask", "Канальные НС"},
    {Both, "SmsNotStaffContureMask", "НС ТС"},
    {N30, "SetSmsParamsButton", "Установить"},
    {Both, "BitBtn1", "Считать"},
    // "Сервис": a row per channel, the quantities in the column headings.
    {Both, "FreqImpulse%d", "Частота, Гц", 1, 5},
    {Both, "ImpulseCounter%d", "Счетчик импульсов", 1, 5},
    {Both, "Expense%d", "Расход, м3/ч", 1, 5},
    {Both, "V_Error%d", "Диагностика", 1, 5},
    {Both, "FreqImpulse%d", "Канал V%d", 1, 5},
    {Both, "ImpulseCounter%d", "Канал V%d", 1, 5},
    {Both, "Expense%d", "Канал V%d", 1, 5},
    {Both, "V_Error%d", "Канал V%d", 1, 5},
    {Both, "ImpulseCounterButton", "Сброс счетчиков"},
    {Both, "GetServiceButton", "Считать"},
    // "Каналы TP".
    {Both, "Resistance%d", "Сопротивление, Ом", 1, 4},
    {Both, "Temperature%d", "Температура, °С", 1, 4},
    {Both, "t_Error%d", "Диагностика", 1, 4},
    {Both, "Current%d", "Ток, мА", 1, 4},
    {Both, "Pressure%d", "Давление, кгс/cм2", 1, 4},
    {Both, "P_Error%d", "Диагностика", 1, 4},
    {N30, "Resistance%d", "Канал t%d", 1, 4},
    {N30, "Temperature%d", "Канал t%d", 1, 4},
    {N30, "t_Error%d", "Канал t%d", 1, 4},
    {N30, "Current%d", "Канал P%d", 1, 4},
    {N30, "Pressure%d", "Канал P%d", 1, 4},
    {N30, "P_Error%d", "Канал P%d", 1, 4},
    {Both, "GetInternalTemperature", "Считать внутреннюю температуру"},
    {Both, "GetServiceButton1", "Считать"},
    // "Счетчики ошибок".
    {Both, "SysError0", "Сброс по питанию"},
    {Both, "SysError1", "Системный сброс (WATCHDOG)"},
    {Both, "SysError2", "Отказ АЦП"},
    {Both, "SysError3", "Отказ RTC"},
    {Both, "SysError4", "Востановление данных в EEPROM"},
    {Both, "SysError5", "Сбой данных в EEPROM"},
    {Both, "SysError6", "Вост-е данных в DATAFLASH"},
    {Both, "SysError7", "Сбой данных в DATAFLASH"},
    {Both, "SysError8", "Сбой данных во FLASH"},
    {Both, "SysError9", "Вход в режим \"ПОВЕРКА\""},
    {Both, "SysError10", "Вход в режим \"НАСТРОЙКА\""},
    {Both, "SysError11", "Вход в режим \"КАЛИБРОВКА\""},
    {N130, "FreqOut%d", "DOUT%d (Гц)", 1, 2},
    {N130, "GPRSSessionRx", "Принято за сессию"},
    {N130, "GPRSSessionTx", "Передано за сессию"},
    {N130, "GPRSTotalRx", "Принято итого"},
    {N130, "GPRSTotalTx", "Передано итого"},
    {N130, "IPAddressDevice", "IP адрес прибора"},
    {N130, "IPAddressClient", "IP адрес клиента"},
    {N130, "ResetSessionGPRS", "Сброс счетчиков сессии"},
    {N130, "ResetTotalGPRS", "Сброс полных счетчиков"},
    {N30, "BatteryNotLoad", "Без нагрузки"},
    {N30, "BatteryOnLoad", "С нагрузкой"},
    {N30, "BatteryMin", "Минимальное"},
    {Both, "GetDiagnosticButton", "Считать"},
    // "Калибровка".
    {N130, "CalibrationChanel", "Каналы  калибровки t"},
    {N130, "CalibrationResistence", "Сопротивление"},
    {N130, "PCode%d", "Средний код", 1, 4},
    {N130, "DriftCodeP%d", "Уход при измерении", 1, 4},
    {N130, "NoiseP%d", "Шум", 1, 4},
    {N130, "PCode%d", "P%d", 1, 4},
    {N130, "DriftCodeP%d", "P%d", 1, 4},
    {N130, "NoiseP%d", "P%d", 1, 4},
    {N130, "TMidleCode", "t"},
    {N130, "DriftCodeT", "t"},
    {N130, "NoiseT", "t"},
    {Both, "TMidleCode", "Средний код"},
    {Both, "DriftCodeT", "Уход при измерении"},
    {Both, "NoiseT", "Шум"},
    {Both, "MeasureCount", "Циклы измерений АЦП"},
    {Both, "DeltaTChanels", "Разброс между каналами T"},
    {Both, "KT_100", "AT_100"},
    {Both, "BT_100", "BT_100"},
    {Both, "KT_500", "AT_500"},
    {Both, "BT_500", "BT_500"},
    {Both, "KP_%d", "AP_%d", 1, 4},
    {Both, "StartCalibration", "Старт"},
    {Both, "AddCalibration", "Добавить"},
    {Both, "RemoveCalibration", "Удалить"},
    {Both, "ClearCalibration", "Очистить"},
    {Both, "AproxCalibration", "Аппроксимация"},
    {Both, "SetCalibrationButton", "Установить"},
    {Both, "GetCalibrationButton", "Считать"},
};

// The rows of one model, families spelled out.
std::vector<test::TQuotedLabel> QuotedLabels(TModels model)
{
    // The spelled-out texts must outlive the table; a deque never moves them.
    static std::deque<std::string> texts;
    // Built afresh on each call. The strings it points into are appended to the static deque, so
    // texts grows with every call and no earlier entry is removed.
    std::vector<test::TQuotedLabel> table;
    // Walks the whole table in order, so a model's rows keep the order they have above.
    for (const TLabelRow& r : LabelRows) {
        // Drops rows owned by the other model; Both rows pass for either.
        if (r.model != Both && r.model != model) continue;
        // A row with first 1 and last 4 gives n = 1, 2, 3, 4. A row with the defaults gives the
        // single pass n = 0.
        for (int n = r.first; n <= r.last; ++n) {
            // Both buffers hold UTF-8 text. A Cyrillic letter takes two bytes, so a long label
            // such as "Повышенная разрядность значений счетчиков" needs about 80 of the 128 bytes.
            // snprintf cuts anything longer without an error.
            char control[64], label[128];
            // For "G%dCurrent" with n = 2 this writes "G2Current". A pattern without %d is copied
            // whole.
            std::snprintf(control, sizeof control, r.control, n);
            // The same n fills the label, so "G%d (т)" becomes "G2 (т)" beside G2Current.
            std::snprintf(label, sizeof label, r.label, n);
            // Copies the name into storage that outlives this function, because TQuotedLabel is
            // built from bare const char* pointers.
            texts.emplace_back(control);
            // The pointer must be taken now, because after the next emplace_back, back() refers to
            // the label instead. Appending to a deque does not move its existing elements, so this
            // pointer stays valid.
            const char* c = texts.back().c_str();
            // The label is stored next to its control name in the same deque.
            texts.emplace_back(label);
            // Pairs the stored name with the stored label. Both pointers stay valid for the rest
            // of the program because the deque is static.
            table.push_back({c, texts.back().c_str()});
        }
    }
    // For KLR130 this holds every Both row and every N130 row, with each family expanded member by
    // member.
    return table;
}

// Renames the kit fixture so each typed test below gets its frame, which is the widget tree the
// checks search.
template <class Model>
using QuotedLabelsTest = KitTest<Model>;
// Runs every test in this suite once for each type in Models.
TYPED_TEST_SUITE(QuotedLabelsTest, Models);

// Checks the whole expanded table of the model under test against that model's frame in a single
// call.
TYPED_TEST(QuotedLabelsTest, StandBesideTheirControls)
{
    // this-> is required because frame belongs to a base that depends on TypeParam. ModelOf turns
    // the type into the tag QuotedLabels filters by.
    test::ExpectLabelsBeside(this->frame.get(), QuotedLabels(ModelOf<TypeParam>));
}

// The threshold edits of the channels name their quantity only as a hint.
TYPED_TEST(QuotedLabelsTest, ThresholdsHintTheirShortNames)
{
    // Each entry names a family of threshold edits, the tooltip pattern they carry, and the last
    // channel number. Numbering starts at 1.
    const struct {
        // A printf pattern for the edit's object name, filled with the channel number.
        const char* control;
        // A printf pattern for the tooltip, filled with the same number.
        const char* hint;
        // 5 for the flow channels V1..V5, and 4 for the temperature and pressure channels.
        int last;
    } hints[] = {
        {"Contract_g%d", "g_дог%d", 5}, {"Hi_g%d", "g_вп%d", 5}, {"Lo_g%d", "g_нп%d", 5},
        {"Gmin%d", "g_мин%d", 5},       {"Contract_t%d", "t_дог%d", 4}, {"Hi_t%d", "t_вп%d", 4},
        {"Lo_t%d", "t_нп%d", 4},        {"Contract_P%d", "P_дог%d", 4}, {"Hi_P%d", "P_вп%d", 4},
        {"Lo_P%d", "P_нп%d", 4},
    };
    // Both models run this test, so each model's frame must carry every listed edit with its
    // tooltip.
    for (const auto& h : hints)
        for (int n = 1; n <= h.last; ++n) {
            // 32 bytes is enough for the longest expansion, such as "Contract_g5" or "g_мин5" in
            // UTF-8.
            char control[32], hint[32];
            // For "Hi_g%d" with n = 3 this gives "Hi_g3".
            std::snprintf(control, sizeof control, h.control, n);
            // The same n gives "g_вп3", the tooltip expected on Hi_g3.
            std::snprintf(hint, sizeof hint, h.hint, n);
            // Searches the frame's children by object name. The template keyword is needed because
            // frame's type depends on TypeParam.
            auto* edit = this->frame->template findChild<QWidget*>(control);
            // ASSERT_NE returns from the test body, so the first missing edit ends the test and
            // later edits go unchecked. Otherwise toolTip would be called on null.
            ASSERT_NE(edit, nullptr) << control;
            // Compares the tooltip, converted to a std::string, byte for byte with the expanded
            // hint. The control name is streamed into the failure message.
            EXPECT_EQ(edit->toolTip().toStdString(), hint) << control;
        }
}

}  // namespace
}  // namespace klrkit
