// Every label the unit's documentation gives a control stands beside it on
// the ГУ-03 page, exactly as written.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devices/gu03/gu03frame.h"
#include "tests/main/pagelabels.h"

using namespace GU03_namespace;

namespace {

// Pairs of a control's object name and a label text expected beside it. A name may appear more
// than once, and then each of its texts is checked on its own: ImpulseWeight3 needs both "Канал
// V3" and "Вес импульса (м3/имп)", and Contract_g3 needs three texts. Many controls share one
// text, such as "Считать" or "Установить", so a text alone never picks out a control. Whitespace
// inside a text is part of it, including the double space in "Договор. расход  (м3/ч)".
const std::vector<test::TQuotedLabel> kLabels = {
    // Current values: the channel 3 and 4 values hide with their labels.
    {"V3Current", "V3 (м3)"},
    {"V4Current", "V4 (м3)"},
    {"v3_Current", "g3 (м3/ч)"},
    {"v4_Current", "g4 (м3/ч)"},
    {"VbCurrent", "Vb (м3)"},
    {"vb_Current", "gb (м3/ч)"},
    {"P3Current", "P3 (кгс/см2)"},
    {"P4Current", "P4 (кгс/см2)"},
    {"Twork3", "Tраб.3"},
    {"Twork4", "Tраб.4"},
    {"ExtendedPrecision", "Повышенная разрядность значений счетчиков"},
    {"GetMainParamContureButton", "Считать"},
    // Archive choice.
    {"AllArchiveRead", "Полный"},
    {"PeriodArchiveRead", "За период"},
    // Main settings.
    {"SetSerialNumButton", "Заводской номер"},
    {"SetNameObjectButton", "Имя объекта"},
    {"EnablePassword", "Разрешить использование пароля"},
    {"ProtectSetup", "Защита установок"},
    {"SetPassword", "Установить"},
    {"EnterPassword", "Ввести пароль"},
    {"SetDataTimeButton", "Время и дата"},
    {"SetCurrentDataTimeButton", "Текущее время"},
    {"TimeCorrectionButton", "Корректировка"},
    {"AutoTranslationTime", "Автоперевод времени"},
    {"FTOutBox", "Выход FOUT"},
    {"ClearArchiveButton", "Очистка"},
    {"GetMainAdjustButton", "Считать"},
    // Flow channels 3 and 4: each value under its channel, in its row and
    // beside its own short name.
    {"ImpulseWeight3", "Канал V3"},
    {"ImpulseWeight3", "Вес импульса (м3/имп)"},
    {"ImpulseWeight4", "Канал V4"},
    {"ImpulseWeight4", "Вес импульса (м3/имп)"},
    {"Contract_g3", "Канал V3"},
    {"Contract_g3", "Договор. расход  (м3/ч)"},
    {"Contract_g3", "g_дог3"},
    {"Contract_g4", "Канал V4"},
    {"Contract_g4", "Договор. расход  (м3/ч)"},
    {"Contract_g4", "g_дог4"},
    {"Hi_g3", "Канал V3"},
    {"Hi_g3", "Верхний порог (м3/ч)"},
    {"Hi_g3", "g_вп3"},
    {"Hi_g4", "Канал V4"},
    {"Hi_g4", "Верхний порог (м3/ч)"},
    {"Hi_g4", "g_вп4"},
    {"Lo_g3", "Канал V3"},
    {"Lo_g3", "Нижний порог (м3/ч)"},
    {"Lo_g3", "g_нп3"},
    {"Lo_g4", "Канал V4"},
    {"Lo_g4", "Нижний порог (м3/ч)"},
    {"Lo_g4", "g_нп4"},
    {"Gmin3", "Канал V3"},
    {"Gmin3", "Миним. расход (м3/ч)"},
    {"Gmin3", "g_мин3"},
    {"Gmin4", "Канал V4"},
    {"Gmin4", "Миним. расход (м3/ч)"},
    {"Gmin4", "g_мин4"},
    {"Serial_V3", "Канал V3"},
    {"Serial_V4", "Канал V4"},
    {"SetImpulseChanelSetup", "Установить"},
    {"GetImpulseChanelSetup", "Считать"},
    // Pressure channels.
    {"GroupBox4", "Каналы давления"},
    {"TypePressureSensor1", "Pmax датчика"},
    {"TypePressureSensor2", "Pmax датчика"},
    {"TypePressureSensor3", "Pmax датчика"},
    {"TypePressureSensor3", "Канал P3"},
    {"TypePressureSensor4", "Pmax датчика"},
    {"TypePressureSensor4", "Канал P4"},
    {"CurrentPressureSensor1", "Ток датчика"},
    {"CurrentPressureSensor2", "Ток датчика"},
    {"CurrentPressureSensor3", "Ток датчика"},
    {"CurrentPressureSensor3", "Канал P3"},
    {"CurrentPressureSensor4", "Ток датчика"},
    {"CurrentPressureSensor4", "Канал P4"},
    {"Hi_P3", "P_вп3"},
    {"Hi_P3", "Канал P3"},
    {"Hi_P4", "P_вп4"},
    {"Hi_P4", "Канал P4"},
    {"Lo_P3", "P_нп3"},
    {"Lo_P3", "Канал P3"},
    {"Lo_P4", "P_нп4"},
    {"Lo_P4", "Канал P4"},
    {"SetPressureSetup", "Установить"},
    {"GetTemperatureSetup", "Считать"},
    // General measurement.
    {"ReconstructionArchive", "Восстановление архива"},
    {"FuncA", "Fa"},
    {"FuncB", "Fb"},
    {"SysFlagsMask_3", "Маска флагов внешних событий 3"},
    {"SysFlagsMask_4", "Маска флагов внешних событий 4"},
    {"SetMainMeasureParams", "Установить"},
    {"GetContureSetup", "Считать"},
    // Channel reactions of channels 3 and 4.
    {"ChanelReaction2", "Отказ ПР3"},
    {"ChanelReaction3", "Отказ ПР4"},
    {"ChanelReaction6", "g3>g_вп3"},
    {"ChanelReaction7", "g4>g_вп4"},
    {"ChanelReactionA", "gмин3<g3<gнп3"},
    {"ChanelReactionB", "gмин<g4<gнп4"},
    {"ChanelReactionE", "g3<g_мин3"},
    {"ChanelReactionF", "g4<g_мин4"},
    {"ChanelReactionI", "Внеш.событие 3"},
    {"ChanelReactionJ", "Внеш.событие 4"},
    {"SetChanelReaction", "Установить"},
    {"GetChanelReaction", "Считать"},
    // Events.
    {"NotStaffChanel1", "Событие 1"},
    {"NotStaffChanel2", "Событие 2"},
    {"NotStaffChanel3", "Событие 3"},
    {"NotStaffChanel4", "Событие 4"},
    {"SetNotStaff", "Установить"},
    {"GetNotStaff", "Считать"},
    // Outputs.
    {"SetOutputRegs", "Установить"},
    {"ModeDOUT2", "Режим выхода DOUT2"},
    {"ModeDOUT3", "Режим выхода DOUT3"},
    {"ComboCondition1", "Условие 1"},
    {"Param1Condition1", "Условие 1"},
    {"Param2Condition1", "Условие 1"},
    {"Koef1Condition1", "Условие 1"},
    {"ComboCondition2", "Условие 2"},
    {"Param1Condition2", "Условие 2"},
    {"Param2Condition2", "Условие 2"},
    {"Koef1Condition2", "Условие 2"},
    {"FreqFormula2", "DOUT2"},
    {"Param1Freq2", "DOUT2"},
    {"Param2Freq2", "DOUT2"},
    {"Koef1Freq2", "DOUT2"},
    {"Koef2Freq2", "DOUT2"},
    {"SetOutputSetup", "Установить"},
    {"GetOutputSetup", "Считать"},
    // Settings pages.
    {"UartButton1", "Установить"},
    {"UartButton2", "Установить"},
    {"ModemSetupButton", "Установить"},
    {"FilterSetupButton", "Установить"},
    {"GetSetupButton", "Считать"},
    {"SetInternetParam", "Установить"},
    {"SetUdpParam", "Установить"},
    {"GetSetupButton1", "Считать"},
    {"SetPollModeButton", "Установить"},
    {"SetPollEventButton", "Установить"},
    {"SetAutoResetMode", "Установить"},
    {"GetSetupButton2", "Считать"},
    // Service, counters and calibration.
    {"FreqImpulse3", "Канал V3"},
    {"ImpulseCounter3", "Канал V3"},
    {"Expense3", "Канал V3"},
    {"V_Error3", "Канал V3"},
    {"FreqImpulse4", "Канал V4"},
    {"ImpulseCounter4", "Канал V4"},
    {"Expense4", "Канал V4"},
    {"V_Error4", "Канал V4"},
    {"ImpulseCounterButton", "Сброс счетчиков"},
    {"GroupBox23", "Каналы давления"},
    {"Current3", "Канал P3"},
    {"Pressure3", "Канал P3"},
    {"P_Error3", "Канал P3"},
    {"Current4", "Канал P4"},
    {"Pressure4", "Канал P4"},
    {"P_Error4", "Канал P4"},
    {"GetServiceButton", "Считать"},
    {"FreqOut2", "DOUT2 (Гц)"},
    {"ResetSessionGPRS", "Сброс счетчиков сессии"},
    {"ResetTotalGPRS", "Сброс полных счетчиков"},
    {"GetDiagnosticButton", "Считать"},
    {"StartCalibration", "Старт"},
    {"AddCalibration", "Добавить"},
    {"RemoveCalibration", "Удалить"},
    {"ClearCalibration", "Очистить"},
    {"AproxCalibration", "Аппроксимация"},
    {"GroupBox7", "Калибровка АЦП"},
    {"KP_1", "AP_1"},
    {"KP_2", "AP_2"},
    {"KP_3", "AP_3"},
    {"KP_4", "AP_4"},
    {"SetCalibrationButton", "Установить"},
    {"GetCalibrationButton", "Считать"},
    // SMS and dozer.
    {"SetSmsParamsButton", "Установить"},
    {"BitBtn1", "Считать"},
    {"DozatorStart", "Старт"},
    {"DozatorStop", "Пауза"},
    {"DozatorReset", "Сброс"},
    {"FastDozatorRequest", "Быстрый опрос"},
    {"SetDozatorAdjustButton", "Установить"},
    {"GetDozatorAdjustButton", "Считать"},
};

// Headings of groups that hold more than the control.
const std::vector<test::TQuotedLabel> kGroups = {
    {"Password", "Режим НАСТРОЙКА"},
    {"PPPPassword", "Подключение к интернету"},
    {"KP_1", "Калибровка АЦП"},
    {"AdcOffset", "Калибровка АЦП"},
    {"TypePressureSensor1", "Каналы давления"},
    {"Current1", "Каналы давления"},
};

// One frame serves both the beside-label check and the group check, so a control can be tested
// twice on the same page. KP_1, for example, must stand beside "AP_1" from kLabels and also lie
// inside the "Калибровка АЦП" group from kGroups, and that group's own box, GroupBox7, is expected
// under the same heading in kLabels.
TEST(Gu03Labels, EveryQuotedLabelStandsBesideItsControl)
{
    // The frame is built with a null argument and owned by the unique_ptr, which deletes it when
    // the test body returns. The check helpers get only a raw pointer through get(), so ownership
    // stays here.
    auto frame = std::make_unique<TGU03_Frame>(nullptr);
    // InitTables runs before any check, here and in the next test, so labels and groups are looked
    // up on the page as it stands after that call, not on the frame as first constructed.
    frame->InitTables();
    // The beside-label pairs are checked first and the group headings second, on the same frame.
    test::ExpectLabelsBeside(frame.get(), kLabels);
    // TypePressureSensor1 needs both checks: it has its own label "Pmax датчика" in kLabels and
    // must also lie inside "Каналы давления". Current1 is checked only here, against its group
    // heading.
    test::ExpectGroupsAround(frame.get(), kGroups);
}

// The unit's documentation quotes no label for the start of work on the
// page; its date and time share one row under the label every other model
// gives them, so neither stands alone.
TEST(Gu03Labels, TheStartOfWorkIsOneRowUnderOneLabel)
{
    // A fresh frame, so nothing from the first test's page carries over. Construction and
    // InitTables come in the same order as in the test above.
    auto frame = std::make_unique<TGU03_Frame>(nullptr);
    frame->InitTables();
    // Both pickers are paired with the same text in a single list, so each of them must have that
    // label beside it.
    test::ExpectLabelsBeside(frame.get(), {{"InitDatePicker", "Время начала работы"},
                                           {"InitTimePicker", "Время начала работы"}});
}

}  // namespace
