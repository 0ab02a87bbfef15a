// Every label the unit's documentation gives a control stands beside it on
// the ВО-Г page, exactly as written.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devices/wogu/woguframe.h"
#include "tests/main/pagelabels.h"

using namespace WOGU_namespace;

namespace {

// Each pair names a control and one label text; several buttons share "Считать" or "Установить",
// so the text alone would not identify the control.
const std::vector<test::TQuotedLabel> kLabels = {
    // Current values: a value's caption before it, its unit after it.
    {"CurrentExpense", "Расход  G"},
    {"CurrentExpense", "м3/ч"},
    {"Vd", "Объем  в прямом направлении V+"},
    {"Vd", "м3"},
    {"Vr", "Объем в обратном направлении V -"},
    {"Vr", "м3"},
    {"TotalWorkTime", "Время работы Tраб"},
    {"TotalOffTime", "Время НС Tнс"},
    {"Twork", "Время включения Твкл"},
    {"Pressure", "Давление"},
    {"Pressure", "МПа"},
    {"NotStaffCurrent", "Нештатные ситуации"},
    {"GetMainParamButton", "Считать"},
    // Initialisation parameters.
    {"Serial", "Заводской номер ВОГ"},
    {"Du", "Ду"},
    {"ImpulseWeight", "Вес импульса"},
    {"ImpulseWeight", "м3"},
    {"ImpulseLength", "Длительность импульса"},
    {"ImpulseLength", "мс"},
    {"Gmin", "g_пор"},
    {"Gmin", "м3/ч"},
    {"Gmax", "g_макс"},
    {"Gmax", "м3/ч"},
    {"VersionFirmware", "Версия ПО ВО-Г"},
    {"BitBtn7", "Считать"},
    // Archive and journal.
    {"GetArchive", "Считать"},
    {"AllArchiveRead", "Полный"},
    {"PeriodArchiveRead", "За период"},
    {"HourCheckBox", "Часовой"},
    {"DayCheckBox", "Суточный"},
    {"MonthCheckBox", "Месячный"},
    {"GetJournal", "Считать"},
    // Settings.
    {"NetAddr", "Сетевой адрес"},
    {"PressureSensorType", "Датчик давления"},
    {"GetImpulseAdjustButton", "Считать"},
    {"SetSetupButton", "Установить"},
    // Clock and clearing.
    {"InitTimePicker", "Время начала работы"},
    {"InitDatePicker", "Время начала работы"},
    {"ClearArchiveButton", "Очистка"},
    {"SetDataTimeButton", "Время и дата"},
    {"SetCurrentDataTimeButton", "Текущее время"},
    {"CodeButton", "Разрешение коррекции"},
    {"GetMainAdjustButton", "Считать"},
    // Service.
    {"AdcCode", "Код АЦП"},
    {"PressureCurrent", "Ток"},
    {"PressureCurrent", "мА"},
    {"SetCalibrationCurrentIn", "Установить"},
    {"CurrentValue", "Значение тока"},
    {"CurrentValue", "мА"},
    {"TestCode", "Тестовый код"},
    {"TestMode", "Тестовый режим"},
    {"SetTestCurrentOut", "Установить"},
    {"CalibrationCode", "Код 20 мА (KI_A)"},
    {"SetCalibrationCurrentOut", "Установить"},
    {"WOGUSerial", "Заводской номер"},
    {"SetSerialGU", "Установить"},
    {"GetInputOutputAdjustButton", "Считать"},
};

// Headings of groups that hold more than the control.
const std::vector<test::TQuotedLabel> kGroups = {
    {"NetAddr", "Интерфейс"},
    {"InitTimePicker", "Очистка архива"},
    {"InitDatePicker", "Очистка архива"},
    {"ClearArchiveButton", "Очистка архива"},
    {"CurrentDatePicker", "Время и дата"},
    {"CurrentTimePicker", "Время и дата"},
    {"AdcCode", "Токовый вход"},
    {"AdcCode", "Показания"},
    {"PressureCurrent", "Токовый вход"},
    {"PressureCurrent", "Показания"},
    {"KP_A", "Токовый вход"},
    {"KP_A", "Калибровка"},
    {"KP_B", "Токовый вход"},
    {"KP_B", "Калибровка"},
    {"SetCalibrationCurrentIn", "Калибровка"},
    {"CurrentValue", "Токовый выход"},
    {"TestCode", "Тест"},
    {"TestMode", "Тест"},
    {"SetTestCurrentOut", "Тест"},
    {"CalibrationCode", "Калибровка"},
    {"SetCalibrationCurrentOut", "Калибровка"},
    {"WOGUSerial", "Заводской номер ГУ"},
};

TEST(WoguLabels, EveryQuotedLabelStandsBesideItsControl)
{
    // Built with no parent and outside any fixture, so only the layout made at construction is
    // checked.
    auto frame = std::make_unique<TWOGU_Frame>(nullptr);
    // Each kLabels text must appear as a label beside its named control.
    test::ExpectLabelsBeside(frame.get(), kLabels);
    // Each kGroups heading must enclose its control; controls listed under two headings sit inside
    // both.
    test::ExpectGroupsAround(frame.get(), kGroups);
}

}  // namespace
