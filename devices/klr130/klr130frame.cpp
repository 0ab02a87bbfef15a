#include "devices/klr130/klr130frame.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/controls/goodtable.h"
#include "devices/klr130/klr130vocab.h"
#include "platform/uithread.h"

namespace KLR_130_namespace {

namespace {

using devcommon::klr::TFamilyTables;

const TFamilyTables& Tables()
{
    static const TFamilyTables tables = {
        {
            "KLR130_Frame",
            "klr_n130_main",
            "КЛР_Н130_%1",
            "SerialNumber",
            {
                {0, "Текушие параметры", 0, 0},
                {0, "Архивы", 1, -1},
                {1, "Журнал НС", 2, 0},
                {1, "Журнал оператора", 3, 0},
                {0, "Настройки", 4, 0},
                {1, "Датчики", 5, 0},
                {2, "Каналы V, входы", 5, 0},
                {2, "Каналы t, P", 6, 0},
                {1, "Измерение", 7, 0},
                {2, "Настройки ТС", 8, 0},
                {2, "Канальные реакции", 9, 0},
                {2, "Реакции ТС", 10, 0},
                {2, "События ТС", 11, 0},
                {1, "Выходы", 12, 0},
                {0, "Установки", 13, 0},
                {1, "Порты, Модем, Фильтр", 13, 0},
                {1, "Интернет", 14, 0},
                {1, "Расписание, События", 15, 0},
                {1, "SMS", 20, 0},
                {0, "Сервис", 16, 0},
                {1, "Каналы V", 16, 0},
                {1, "Каналы t ,P", 17, 0},
                {1, "Служебные счетчики", 18, 0},
                {1, "Калибровка АЦП", 19, 0},
            },
            {
                {"CurrentParam", "Текущие параметры", "klr_n130_current_params"},
                {"Archive", "Архив", "klr_n130_archive"},
                {"NotStaffArchive", "Журнал НС", "klr_n130_archive_not_staff"},
                {"Journal", "Журнал оператора", "klr_n130_journal"},
                {"MainAdjust", "Основные настройки", "klr_n130_main_adjust"},
                {"ImpulseAdjust", "Импульсный вход", "klr_n130_impulse_adjust"},
                {"TemperatureAdjust", "Темпер / Давление", "klr_n130_temp_pressure_adjust"},
                {"MainMeasurePage", "Общие параметры", "klr_n120_measure_params"},
                {"ThermoContureSetup", "Настройки ТС", "klr_n120_conture_setup"},
                {"ChanelReaction", "Канальные Реакции", "klr_n130_chanel_reaction"},
                {"ContureReaction", "Реакции ТС", "klr_n130_conture_reaction"},
                {"NotStaffConture", "События", "klr_n130_event"},
                {"Outputs", "Выходы", "klr_n130_out_adjust"},
                {"SetupPage", "Установки", "klr_n130_setup"},
                {"SetupPage1", "Установки 1", "klr_n130_setup_1"},
                {"SetupPage2", "Установки 2", "klr_n130_setup_2"},
                {"ServicePage", "Сервис", "klr_n130_impulse_service"},
                {"TabSheet1", "Каналы TP", "klr_n130_temperature_pressure_service"},
                {"Diagnostic", "Счетчики ошибок", "klr_n130_system_errors_counters"},
                {"CalibrationPage", "Калибровка", "klr_n130_adc_calibration"},
                {"SMS", "SMS", "klr_n130_sms"},
            },
            {
                "GetMainParamContureButton", "GetMainAdjustButton", "GetImpulseChanelSetup", "GetTemperatureSetup",
                "GetMainMeasureParams",      "GetContureSetup",     "GetChanelReaction",     "GetContureReaction",
                "GetNotStaff",               "GetOutputSetup",      "GetSetupButton",        "GetSetupButton1",
                "GetSetupButton2",           "GetServiceButton",    "GetServiceButton1",     "GetDiagnosticButton",
                "GetCalibrationButton",      "BitBtn1",
            },
            {
                "SetSerialNumButton",     "SetNameObjectButton",   "SetPassword",         "EnterPassword",
                "SetDataTimeButton",      "SetCurrentDataTimeButton", "TimeCorrectionButton", "ClearArchiveButton",
                "SetImpulseChanelSetup",  "SetTemperatureSetup",   "SetPressureSetup",    "SetMainMeasureParams",
                "SetContureSetup",        "SetChanelReaction",     "SetContureReaction",  "SetNotStaff",
                "SetOutputRegs",          "SetOutputSetup",        "UartButton1",         "UartButton2",
                "ModemSetupButton",       "FilterSetupButton",     "ImpulseCounterButton", "ResetSessionGPRS",
                "ResetTotalGPRS",         "SetSmsParamsButton",    "SetInternetParam",    "SetUdpParam",
                "SetPollModeButton",      "SetPollEventButton",    "SetAutoResetMode",    "SetCalibrationButton",
                "GetInternalTemperature",
            },
            {
                "UpDownTimeCorrection", "UpDownNetAddress",  "UpDownPacketDelay",  "UpDownRingCount",
                "UpDownExpenseFilter",  "UpDownNetAddress2", "UpDownPacketDelay2",
            },
            // current values, settings, three archives, both journals, calibration
            927,
        },
        {40153, false},
        VocabularyText,
        idWriteCalibration,
        // The fit names the channel in front of an out-of-range pressure line.
        true,
        false,
    };
    return tables;
}

}  // namespace

TKLR130_Frame::TKLR130_Frame(QWidget* owner)
    : TFamilyFrame(owner, devcommon::klr::MakeExchange<TKLR130Exchange>(), Tables(), FamilyHooks(NotStaffEvents),
                   Calibration, Calibration.CalibrationPoints),
      Exchange(static_cast<TKLR130Exchange&>(ModbusExchange()))
{
    BuildFrame();
}

void TKLR130_Frame::BindHandlers()
{
    TFamilyFrame::BindHandlers();
    if (auto* p = Control<QComboBox>("ProviderNames"))
        connect(p, &QComboBox::activated, this, [this] { platform::Guarded([this] { ProviderNamesChange(); }); });
}

bool TKLR130_Frame::FindArchiveRecordByDate(int kind, const uint8_t* date, int& index) const
{
    unsigned found = 0;
    if (!TFamilyFrame::FindArchiveRecordByDate(kind, date, found)) return false;
    index = int(found);
    return true;
}

std::vector<devcommon::TListItems> TKLR130_Frame::Lists() const
{
    std::vector<devcommon::TListItems> lists;
    for (const VocabularyList& l : VocabularyLists()) {
        QStringList items;
        for (const std::string& s : VocabularyRun(l.First, l.Count)) items << QString::fromStdString(s);
        lists.push_back({l.Control, items});
    }
    for (auto& l : devcommon::klr::FamilyLists({"DOUT1", "DOUT2", "DOUT3"})) lists.push_back(std::move(l));
    QStringList days;
    for (int d = 1; d <= 31; ++d) days << QString::number(d);
    lists.insert(lists.end(), {
        {"InterfaseMode", {"RS-232", "RS-232 (модем)"}},
        {"ProviderNames", {"МТС", "Билайн", "Мегафон"}},
        {"AutoResetOut", {"Не используется", "DOUT1", "DOUT2", "DOUT3"}},
        {"PollTimetableMode",
         {"Постоянно", "Ежедневно по интервалу", "Недельное расписание", "Месячное расписание", "Никогда"}},
        {"WeekPollComboBox", {"Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"}},
        {"MonthPollComboBox", days},
    });
    return lists;
}

}  // namespace KLR_130_namespace
