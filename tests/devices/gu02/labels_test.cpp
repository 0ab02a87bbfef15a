// Every label the unit's documentation gives a control stands beside it on
// the VI-02 page, exactly as written: a value's caption before it, its unit
// after it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devices/gu02/gu02frame.h"
#include "tests/main/pagelabels.h"

using namespace GU02_namespace;

namespace {

// Each pair is a control name and the exact text expected beside it. A control may appear twice,
// once for its caption before it and once for its unit after it. Texts are compared character for
// character, so doubled spaces in some labels are part of the expected text.
const std::vector<test::TQuotedLabel> kLabels = {
    // Current values.
    {"TotalVolume", "V (Объем м3)"},
    {"CurrentExpense", "g (Текущий расход м3/ч)"},
    {"CurrentPressure", "P (Давление кгс/cм2)"},
    {"TotalWorkTime", "Tвкл  (Время наличия питания)"},
    {"TotalNotStuffTime", "Тнс (Время нештатной ситуации)"},
    {"NotStaffCurrent", "Нештатные ситуации"},
    {"SysErrorCurrent", "Системные ошибки"},
    {"GetMainParamButton", "Считать"},
    // Archive and journal.
    {"GetArchive", "Считать"},
    {"AllArchiveRead", "Полный"},
    {"PeriodArchiveRead", "За период"},
    {"HourCheckBox", "Часовой"},
    {"DayCheckBox", "Суточный"},
    {"GetJournal", "Считать"},
    // Main settings.
    {"SetNameObjectButton", "Имя объекта"},
    {"SetSerialNumButton", "Заводской номер"},
    {"GetMainAdjustButton", "Считать"},
    {"InitDatePicker", "Время начала работы"},
    {"InitTimePicker", "Время начала работы"},
    {"ClearArchiveButton", "Очистка"},
    {"SetDataTimeButton", "Время и дата"},
    {"TimeCorrection", "сек/сутки"},
    {"TimeCorrectionButton", "Корректировка"},
    {"SetCurrentDataTimeButton", "Текущее время"},
    // Pulse input.
    {"ImpulseWeight", "Вес импульса"},
    {"ImpulseWeight", "м3/имп"},
    {"Gmin", "g_min"},
    {"Gmin", "м3/ч"},
    {"Gkr1", "g_нп"},
    {"Gkr1", "м3/ч"},
    {"Gkr2", "g_вп"},
    {"Gkr2", "м3/ч"},
    {"Du", "Ду прибора"},
    {"Du", "мм"},
    {"TestLine", "Тест линии"},
    {"GetImpulseAdjustButton", "Считать"},
    {"SetImpulseAdjustButton", "Установить"},
    // Pressure.
    {"Pkr1", "P_нп"},
    {"Pkr1", "кгс/см2"},
    {"Pkr2", "P_вп"},
    {"Pkr2", "кгс/см2"},
    {"TypePressureSensorCombo", "Pmax датчика"},
    {"CurrentPressureSensorCombo", "Ток датчика"},
    // Inputs, output, NS.
    {"InvertOutput", "Инверсия выхода"},
    {"InvertInput1", "Инверсия входа 1"},
    {"InvertInput2", "Инверсия входа 2"},
    {"NotStaffMask", "Маска нештатной ситуации"},
    {"DozatorEnable", "Включить режим дозатора"},
    {"DozatorEnable", "Режим дозатора"},
    // Setup.
    {"NetAddress", "Сетевой  адрес"},
    {"PacketDelay", "Задержка таймаута, мс"},
    {"InterfaseMode", "Текущий режим"},
    {"UartButton", "Установить"},
    {"ModemInitString", "Строка инициализации"},
    {"RingCount", "Число звонков"},
    {"StartLineCapture", "Время захвата"},
    {"StopLineCapture", "Время освобождения"},
    {"ModemSetupButton", "Установить"},
    {"ExpenseFilterButton", "Глубина фильтра"},
    {"GetSetupButton", "Считать"},
    // Service.
    {"FreqImpulse", "Частота, Гц"},
    {"ImpulseCounterButton", "Счетчик импульсов"},
    {"AdcCode", "Код АЦП"},
    {"MeasureCurrent", "Измеренный ток, мА"},
    {"CalibrationButton", "Калибровка"},
    {"BitBtn7", "Считать"},
    {"VersionFirmware", "Версия ПО"},
    {"SystemReset", "Системный сброс (WATCHDOG)"},
    {"RestoreEEPROM", "Восстановление EEPROM"},
    {"FailEEPROM", "Сбой EEPROM"},
    // Dozer.
    {"DozatorWorkVolume", "Рабочий объем  (л)"},
    {"DozatorStart", "Старт"},
    {"DozatorStop", "Пауза"},
    {"DozatorReset", "Сброс"},
    {"FastDozatorRequest", "Быстрый опрос"},
    {"DozatorStartSignal", "Сигнал на входе CТАРТ"},
    {"DozatorStopMode", "Режим останова счета"},
    {"DozatorOutMode", "Режим выхода"},
    {"StopOutputSignal", "Длительность сигнала СТОП (мс)"},
    {"DozatorAutoReset", "Автосброс дозатора"},
    {"DozatorVolume1", "Объем 1 (л)"},
    {"DozatorVolume2", "Объем 2 (л)"},
    {"DozatorVolume3", "Объем 3 (л)"},
    {"DozatorVolume4", "Объем 4 (л)"},
    {"DozatorVolume5", "Объем 5 (л)"},
};

// Headings of groups that hold more than the control.
const std::vector<test::TQuotedLabel> kGroups = {
    {"ObjectName", "Идентификация"},
    {"SerialNumber", "Идентификация"},
    {"SetNameObjectButton", "Идентификация"},
    {"SetSerialNumButton", "Идентификация"},
    {"InitDatePicker", "Очистка архива и текущих параметров"},
    {"InitTimePicker", "Очистка архива и текущих параметров"},
    {"ClaerArchiveProgressBar", "Очистка архива и текущих параметров"},
    {"ClearArchiveButton", "Очистка архива и текущих параметров"},
    {"CurrentDatePicker", "Время и дата"},
    {"CurrentTimePicker", "Время и дата"},
    {"SetDataTimeButton", "Время и дата"},
    {"TimeCorrection", "Время и дата"},
    {"TimeCorrectionButton", "Время и дата"},
    {"SetCurrentDataTimeButton", "Время и дата"},
    {"OutputMask", "Выход"},
    {"InvertOutput", "Выход"},
    {"InvertInput1", "Входы"},
    {"InvertInput2", "Входы"},
    {"NetAddress", "Порт"},
    {"PacketDelay", "Порт"},
    {"InterfaseMode", "Порт"},
    {"UartButton", "Порт"},
    {"ModemInitString", "Модем"},
    {"RingCount", "Модем"},
    {"StartLineCapture", "Модем"},
    {"StopLineCapture", "Модем"},
    {"ModemSetupButton", "Модем"},
    {"ExpenseFilter", "Фильтр расхода"},
    {"ExpenseFilterButton", "Фильтр расхода"},
    {"FreqImpulse", "Импульсный вход"},
    {"ImpulseCounter", "Импульсный вход"},
    {"ImpulseCounterButton", "Импульсный вход"},
    {"AdcCode", "АЦП"},
    {"CalibrationKoef", "АЦП"},
    {"MeasureCurrent", "АЦП"},
    {"CalibrationButton", "АЦП"},
    {"SystemReset", "Счетчики системных ошибок"},
    {"RestoreEEPROM", "Счетчики системных ошибок"},
    {"FailEEPROM", "Счетчики системных ошибок"},
    {"DozatorWorkVolume", "Дозатор"},
    {"DozatorStart", "Дозатор"},
    {"DozatorStop", "Дозатор"},
    {"DozatorReset", "Дозатор"},
    {"FastDozatorRequest", "Дозатор"},
    {"DozatorStartSignal", "Параметры дозатора"},
    {"DozatorStopMode", "Параметры дозатора"},
    {"DozatorOutMode", "Параметры дозатора"},
    {"StopOutputSignal", "Параметры дозатора"},
    {"DozatorAutoReset", "Параметры дозатора"},
    {"DozatorVolume1", "Заданные объемы"},
    {"DozatorVolume2", "Заданные объемы"},
    {"DozatorVolume3", "Заданные объемы"},
    {"DozatorVolume4", "Заданные объемы"},
    {"DozatorVolume5", "Заданные объемы"},
};

// The frame is built with no parent and no channel; only the layout of its widgets is examined.
TEST(Gu02Labels, EveryQuotedLabelStandsBesideItsControl)
{
    auto frame = std::make_unique<TGU02_Frame>(nullptr);
    // Each pair in kLabels must find its text as a label next to the named control.
    test::ExpectLabelsBeside(frame.get(), kLabels);
    // Each pair in kGroups must find the named control inside a group with that heading.
    test::ExpectGroupsAround(frame.get(), kGroups);
}

}  // namespace
