// The КЛР-Н100 page shows each control beside its own label and inside its
// own group, letter for letter.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QString>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "devices/klr100/klr100frame.h"
#include "tests/main/pagelabels.h"

using namespace KLR_100_namespace;

namespace {

// A control and its label, or a family of them: "%d" in both is the channel
// number, first to last.
struct TLabelRow {
    // Object name of the control, looked up among the frame's children; when first is nonzero it
    // is a printf pattern and "%d" takes each number from first to last.
    const char* control;
    // Expected caption, compared letter for letter; with first nonzero it is formatted with the
    // same number, and a label without "%d" simply repeats, so {"Gmin%d", "Минимальный расход", 1,
    // 6} gives six controls that share one label.
    const char* label;
    // Inclusive range of the family; first == 0 marks a single row that is never formatted, so a
    // family cannot start at 0. For example, {"G%dCurrent", "G%d (т)", 1, 3} expands to
    // G1Current/"G1 (т)" through G3Current/"G3 (т)".
    int first = 0, last = 0;
};

// Rows are checked in table order. A control may appear in several rows with different labels:
// FreqImpulse1 is paired with both "Частота, Гц" and "Канал V1", and each pair is handed on
// separately.
const TLabelRow LabelTable[] = {
    // General current values.
    {"TotalWorkTime", "Tвкл (Время наличия питания)"},
    {"TotalOffPowerTime", "Tвыкл (Время отсутствия питания)"},
    {"t_ColdWaterCurrent", "tхв (°C) Темпратура холодной воды"},
    {"P_ColdWaterCurrent", "Pхв (кгс/см2) Давление холодной воды"},
    {"h_ColdWaterCurrent", "hхв  (ккал/кг) Энтальпия холодной воды"},
    {"t_AirCurrent", "tвозд (°C) Темпратура воздуха"},
    {"SystemErrors", "Аппаратные НС"},
    {"SystemFlags", "Флаги внеш.событий"},
    {"TotalNotStaff", "Флаги событий ТС"},
    {"DiscretteOutput", "Флаги дискретных выходов"},
    {"GetCurrentParams", "Считать"},
    // A heat system's current values.
    {"ContureGroupBox", "Текущие параметры тепловой ситемы 1"},
    {"QsummCurrent", "Qсумм"},
    {"QotoplCurrent", "Qотопл"},
    {"QgvsCurrent", "Qгвс"},
    {"G%dCurrent", "G%d (т)", 1, 3},
    {"V%dCurrent", "V%d (м3)", 1, 3},
    {"WotoplCurrent", "Wотопл"},
    {"WgvsCurrent", "Wгвс"},
    {"WsummCurrent", "Wсумм"},
    {"g%d_Current", "g%d (т/ч)", 1, 3},
    {"v%d_Current", "g%d (м3/ч)", 1, 3},
    {"TostCurrent", "Tраб.ТС"},
    {"Tns%dCurrent", "Tсоб.%d", 1, 3},
    {"NotStaffChanelCurrent", "Канальные НС"},
    {"notStaffContureCurrent", "НС тепловой системы"},
    {"t%dCurrent", "t%d (°C)", 1, 3},
    {"P%dCurrent", "P%d (кгс/см2)", 1, 3},
    {"dt%dCurrent", "dt%d (°С)", 1, 2},
    {"ShemeCurrent", "Схема"},
    {"ExtendedPrecision", "Повышенная разрядность значений счетчиков"},
    {"GetContureCurrentParams", "Считать"},
    // Archives and journals.
    {"GetArchive", "Считать"},
    {"AllArchiveRead", "Полный"},
    {"PeriodArchiveRead", "За период"},
    {"HourCheckBox", "Часовой"},
    {"DayCheckBox", "Суточный"},
    {"MonthCheckBox", "Месячный"},
    {"GetJournal", "Считать"},
    {"GetNotStaffArchive", "Считать"},
    {"TotalNsFilter", "Общие"},
    {"ContureNs%dFilter", "ТС %d", 1, 4},
    // Main settings.
    {"SerialNumber", "Заводской номер"},
    {"SetSerialNumButton", "Заводской номер"},
    {"ObjectName", "Имя объекта"},
    {"SetNameObjectButton", "Имя объекта"},
    {"EnablePassword", "Разрешить использование пароля"},
    {"ProtectSetup", "Защита установок"},
    {"SetPassword", "Установить"},
    {"EnterPassword", "Ввести пароль"},
    {"SetDataTimeButton", "Время и дата"},
    {"SetCurrentDataTimeButton", "Текущее время"},
    {"TimeCorrectionButton", "Корректировка"},
    {"FTOutBox", "Выход FOUT"},
    {"AutoTranslationTime", "Автоперевод времени"},
    {"InitDatePicker", "Время начала работы"},
    {"InitTimePicker", "Время начала работы"},
    {"ClearArchiveButton", "Очистка"},
    {"GetMainAdjustButton", "Считать"},
    // Sensors.
    {"ImpulseWeight%d", "Вес импульса", 1, 6},
    {"Gmin%d", "Минимальный расход", 1, 6},
    {"LineTestBits", "Тест линии"},
    {"PowerControlBits", "Контроль питания"},
    {"GetImpulseAdjust", "Считать"},
    {"TypePressureSensor%d", "Pmax датчика", 1, 6},
    {"CurrentPressureSensor%d", "Ток датчика", 1, 6},
    {"GetTemperaturePressureAdjust", "Считать"},
    {"InputPolarity", "Инверсия входов"},
    {"ReverseChanel1", "Датчик реверсивного направления 1"},
    {"ReverseChanel2", "Датчик реверсивного направления 2"},
    {"GetInputOutputAdjust", "Считать"},
    // Measuring.
    {"UnitOfMeasure", "Единица измерения тепловой энергии"},
    {"ColdWaterTChanel", "Канал tхв"},
    {"ColdWaterPChanel", "Канал Pхв"},
    {"ColdWaterTSummer", "tхв летнее дог."},
    {"ColdWaterTWinter", "tхв зимнее дог."},
    {"ColdWaterPSummer", "Pхв летнее дог."},
    {"ColdWaterPWinter", "Pхв зимнее дог."},
    {"AirTemperatureChanel", "Канал tвозд"},
    {"DayMonthArchiveCreation", "День формирования месячного архива"},
    {"ReconstructionArchive", "Восстановление архива"},
    {"CurrentPeriod", "Текущий"},
    {"AutoChangePeriod", "Автоматическая смена периода"},
    {"SummerPeriodStart", "Начало летнего периода"},
    {"WinterPeriodStart", "Начало зимнего периода"},
    {"GetMainMeasureParams", "Считать"},
    // A heat system's settings.
    {"ContureParamGroupBox", "Настройки тепловой сиcтемы 1"},
    {"Wo_Contract", "Woтоп дог"},
    {"Wgvs_Contract", "Wгвс дог"},
    {"dt1_Lo", "dt_нп1"},
    {"dt2_Lo", "dt_нп2"},
    {"KprConture", "Кпр"},
    {"GetContureSetup", "Считать"},
    {"ChanelContureGroupBox", "Каналы тепловой сиcтемы 1"},
    {"Contract_g%d", "g_дог", 1, 3},
    {"Hi_g%d", "g_вп", 1, 3},
    {"Lo_g%d", "g_нп", 1, 3},
    {"Ots_g%d", "g_отc", 1, 3},
    {"Contract_t%d", "t_дог", 1, 3},
    {"Hi_t%d", "t_вп", 1, 3},
    {"Lo_t%d", "t_нп", 1, 3},
    {"Contract_P%d", "P_дог", 1, 3},
    {"Hi_P%d", "P_вп", 1, 3},
    {"Lo_P%d", "P_нп", 1, 3},
    {"GetContureChanelSetup", "Считать"},
    {"ContureReactionGroupBox", "Реакции тепловой системы 1"},
    {"ChanelReactionGroupBox", "Канальные реакции тепловой системы 1"},
    {"GetChanelReaction", "Считать"},
    {"NotStaffGroupBox", "Маски событий тепловой сиcтемы 1"},
    {"GetNotStaff", "Считать"},
    // Outputs.
    {"OutputRegister", "Регистр управления дискретными выходами"},
    {"OutputPolarity", "Инверсия выходов"},
    {"OutSysNotStaffMask1", "Маска 1 аппартных НС"},
    {"OutSysNotStaffMask2", "Маска 2 аппартных НС"},
    {"OutSystemFlagsMask1", "Маска 1 фл.внеш.событий"},
    {"OutSystemFlagsMask2", "Маска 2 фл.внеш.событий"},
    {"OutTotalMask1", "Маска 1 фл. событий ТС"},
    {"OutTotalMask2", "Маска 2 фл. событий ТС"},
    {"GetOutputs", "Считать"},
    {"ComboCondition%d", "Условие %d", 1, 4},
    {"Param1Condition%d", "Условие %d", 1, 4},
    {"Param2Condition%d", "Условие %d", 1, 4},
    {"Koef1Condition%d", "Условие %d", 1, 4},
    {"GetOutputs1", "Считать"},
    // Ports, modem, filter, internet, SMS.
    {"UpDownNetAddress", "Порт 1"},
    {"UpDownPacketDelay", "Задержка таймаута (мс)"},
    {"UpDownNetAddress2", "Порт 2"},
    {"RingCount", "Число звонков"},
    {"StartLineCapture", "Время захвата"},
    {"StopLineCapture", "Время освобождения"},
    {"UpDownExpenseFilter", "Глубина фильтра"},
    {"ResetFilterKoef", "Коэффициент сброса"},
    {"GetSetupPage", "Считать"},
    {"ApnString", "APN (точка входа)"},
    {"UdpChanelInterval", "Интервал удержания, cек"},
    {"UdpChanelAttempt", "Попытки удержания канала"},
    {"AnyIPCheckBox", "Любой вход. IP"},
    {"GetSetupPage1", "Считать"},
    {"StartPoll", "Начало"},
    {"StopPoll", "Окончание"},
    {"GprsSysNotStaffMask", "Маска аппартных НС"},
    {"IncomingRingSense", "Входящий звонок"},
    {"GetSetupPage2", "Считать"},
    {"AdditionalInfo", "Дополнительная информация"},
    {"GetSmsParams", "Считать"},
    // Service.
    {"FreqImpulse%d", "Частота, Гц", 1, 6},
    {"ImpulseCounter%d", "Счетчик импульсов", 1, 6},
    {"Expense%d", "Расход, м3/ч", 1, 6},
    {"V_Error%d", "Диагностика", 1, 6},
    {"FreqImpulse%d", "Канал V%d", 1, 6},
    {"ImpulseCounter%d", "Канал V%d", 1, 6},
    {"Expense%d", "Канал V%d", 1, 6},
    {"V_Error%d", "Канал V%d", 1, 6},
    {"ImpulseCounterButton", "Сброс счетчиков"},
    {"GetServiceButton", "Считать"},
    {"Resistance%d", "Сопротивление, Ом", 1, 8},
    {"Temperature%d", "Температура, °С", 1, 8},
    {"t_Error%d", "Диагностика", 1, 8},
    {"Resistance%d", "Канал t%d", 1, 8},
    {"Temperature%d", "Канал t%d", 1, 8},
    {"t_Error%d", "Канал t%d", 1, 8},
    {"Current%d", "Ток, мА", 1, 6},
    {"Pressure%d", "Давление, кгс/cм2", 1, 6},
    {"P_Error%d", "Диагностика", 1, 6},
    {"Current%d", "Канал P%d", 1, 6},
    {"Pressure%d", "Канал P%d", 1, 6},
    {"P_Error%d", "Канал P%d", 1, 6},
    {"GetServiceButton1", "Считать"},
    {"SysError0", "Сброс по питанию"},
    {"SysError1", "Системный сброс (WATCHDOG)"},
    {"SysError2", "Отказ АЦП"},
    {"SysError3", "Отказ RTC"},
    {"SysError4", "Востановление данных в EEPROM"},
    {"SysError5", "Сбой данных в EEPROM"},
    {"SysError6", "Вост-е данных в DATAFLASH"},
    {"SysError7", "Сбой данных в DATAFLASH"},
    {"SysError8", "Сбой данных во FLASH"},
    {"SysError9", "Вход в режим \"ПОВЕРКА\""},
    {"SysError10", "Вход в режим \"НАСТРОЙКА\""},
    {"SysError11", "Вход в режим \"КАЛИБРОВКА\""},
    {"FreqOut3", "DOUT3 (Гц)"},
    {"FreqOut6", "DOUT6 (Гц)"},
    {"GPRSSessionRx", "Принято за сессию"},
    {"GPRSSessionTx", "Передано за сессию"},
    {"GPRSTotalRx", "Принято итого"},
    {"GPRSTotalTx", "Передано итого"},
    {"IPAddressDevice", "IP адрес прибора"},
    {"IPAddressClient", "IP адрес клиента"},
    {"ResetSessionGPRS", "Сброс счетчиков сессии"},
    {"ResetTotalGPRS", "Сброс полных счетчиков"},
    {"GetInternalTemperature", "Считать внутреннюю температуру"},
    {"GetDiagnosticButton", "Считать"},
    // Calibration.
    {"StartCalibration", "Старт"},
    {"AddCalibration", "Добавить"},
    {"RemoveCalibration", "Удалить"},
    {"ClearCalibration", "Очистить"},
    {"AproxCalibration", "Аппроксимация"},
    {"SetCalibrationButton", "Установить"},
    {"GetCalibrationButton", "Считать"},
    {"TMidleCode", "Средний код"},
    {"DriftCodeP%d", "Уход при измерении", 1, 6},
    {"DriftCodeT", "Уход при измерении"},
    {"NoiseP%d", "Шум", 1, 6},
    {"NoiseT", "Шум"},
    {"MeasureCount", "Циклы измерений АЦП"},
    {"DeltaTChanels", "Разброс между каналами t"},
    {"KT_100", "AT_100"},
    {"BT_100", "BT_100"},
    {"KT_500", "AT_500"},
    {"BT_500", "BT_500"},
    {"KP_%d", "AP_%d", 1, 6},
};

// A control and the caption of a group box around it.
const TLabelRow GroupTable[] = {
    {"TotalWorkTime", "Общие текущие параметры"},
    {"DiscretteOutput", "Общие текущие параметры"},
    {"SerialNumber", "Идентификация"},
    {"ObjectName", "Идентификация"},
    {"Password", "Режим НАСТРОЙКА"},
    {"EnablePassword", "Режим НАСТРОЙКА"},
    {"ProtectSetup", "Режим НАСТРОЙКА"},
    {"CurrentDatePicker", "Время и дата"},
    {"CurrentTimePicker", "Время и дата"},
    {"AutoTranslationTime", "Время и дата"},
    {"FTOutBox", "Время и дата"},
    {"InitDatePicker", "Очистка архива и текущих параметров"},
    {"InitTimePicker", "Очистка архива и текущих параметров"},
    {"ImpulseWeight1", "Каналы расхода"},
    {"Serial_V%d", "Заводские номера преобразователей расхода", 1, 6},
    {"ChanelT%d", "Каналы температуры", 1, 8},
    {"FreqImpulse1", "Каналы расхода"},
    {"Resistance1", "Каналы температуры"},
    {"Current1", "Каналы давления"},
    {"SysError0", "Счетчики системных ошибок"},
    {"FreqOut3", "Частоты дискретных выходов"},
    {"GPRSSessionRx", "Статистика интернет"},
    {"KT_100", "Калибровка АЦП"},
    {"KP_6", "Калибровка АЦП"},
    {"UnitOfMeasure", "Общие параметры измерения"},
    {"CurrentPeriod", "Летний-зимний период"},
    {"OutputRegister", "Регистр управления дискретными выходами"},
    {"ModeDOUT1", "Режимы дискретных выходов"},
    {"OutTotalMask2", "Маски дискретных выходов"},
    {"ComboCondition1", "Условия дискретных выходов"},
    {"FreqFormula3", "Частота дискретного выхода DOUT3"},
    {"Koef2Freq3", "Частота дискретного выхода DOUT3"},
    {"FreqFormula6", "Частота дискретного выхода DOUT6"},
    {"Koef2Freq6", "Частота дискретного выхода DOUT6"},
    {"PPPPassword", "Подключение к интернету"},
    {"ProviderNames", "Подключение к интернету"},
};

// The rows with every family spelled out; the texts live in store.
template <size_t N>
std::vector<test::TQuotedLabel> Expand(const TLabelRow (&rows)[N], std::deque<std::string>& store)
{
    // Output keeps table order, and each family is expanded in ascending number, so Tns%dCurrent
    // yields Tns1Current, Tns2Current, Tns3Current in turn.
    std::vector<test::TQuotedLabel> out;
    for (const TLabelRow& r : rows) {
        // Single rows pass the table's own static strings straight through, so they need no
        // storage and any '%' in them stays as written.
        if (r.first == 0) {
            out.push_back({r.control, r.label});
            continue;
        }
        for (int n = r.first; n <= r.last; ++n) {
            // store is a deque because emplace_back on a deque leaves references to earlier
            // elements valid; with a vector, a reallocation would leave the c_str pointers already
            // pushed into out dangling.
            const std::string& control = store.emplace_back(QString::asprintf(r.control, n).toStdString());
            const std::string& label = store.emplace_back(QString::asprintf(r.label, n).toStdString());
            out.push_back({control.c_str(), label.c_str()});
        }
    }
    // The returned rows borrow their text from the tables and from store, so the caller must keep
    // store alive for as long as it uses the vector.
    return out;
}

// Each test gets a newly built frame, so nothing a test changes carries over into the next one.
class Klr100Labels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Built without a parent and owned by the unique_ptr, so the frame is destroyed when the
        // fixture is torn down.
        frame = std::make_unique<TKLR100_Frame>(nullptr);
        // Stops the frame's poll timer, so nothing scheduled by that timer runs while the page is
        // being inspected.
        frame->PollTimer->stop();
    }
    std::unique_ptr<TKLR100_Frame> frame;
};

}  // namespace

TEST_F(Klr100Labels, EveryQuotedLabelStandsBesideItsControl)
{
    std::deque<std::string> store;
    // store is declared before the call, so the strings it holds outlive the whole check.
    test::ExpectLabelsBeside(frame.get(), Expand(LabelTable, store));
}

// For each row, every QGroupBox between the control and the frame counts, not only the nearest
// one, so a control inside a nested box passes for either title.
TEST_F(Klr100Labels, EveryQuotedGroupHoldsItsControls)
{
    std::deque<std::string> store;
    for (const test::TQuotedLabel& row : Expand(GroupTable, store)) {
        // findChild searches the whole tree below the frame and returns the first object with that
        // name.
        auto* w = frame->findChild<QWidget*>(row.control);
        // A missing control stops the test at once, before it would be dereferenced below.
        ASSERT_NE(w, nullptr) << row.control;
        std::string groups;
        bool found = false;
        // The walk ends at the frame itself or at a null parent, so group boxes outside the frame
        // are never considered.
        for (QWidget* p = w->parentWidget(); p && p != frame.get(); p = p->parentWidget())
            if (auto* g = qobject_cast<QGroupBox*>(p)) {
                // Exact byte comparison of the UTF-8 title, so one stray letter or space fails the
                // row.
                found = found || g->title().toStdString() == row.label;
                // Every title met on the way is collected, so a failure names all the groups the
                // control actually sits in.
                groups += " \"" + g->title().toStdString() + "\"";
            }
        EXPECT_TRUE(found) << row.control << " should stand in \"" << row.label << "\"; it stands in:" << groups;
    }
}
