#include "devices/klr30/klr30frame.h"

#include <QLineEdit>

#include "app/controls/goodtable.h"
#include "devices/klr30/klr30vocab.h"

namespace KLR_30_namespace {

namespace {

using devcommon::klr::TFamilyTables;

const TFamilyTables& Tables()
{
    static const TFamilyTables tables = {
        {
            "KLR30_Frame",
            "klr_n30_main",
            "КЛР_Н30_%1",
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
                {1, "Выход", 12, 0},
                {0, "Установки", 13, 0},
                {1, "SMS", 20, 0},
                {0, "Сервис", 16, 0},
                {1, "Каналы V", 16, 0},
                {1, "Каналы t ,P", 17, 0},
                {1, "Служебные счетчики", 18, 0},
                {1, "Калибровка АЦП", 19, 0},
            },
            {
                {"CurrentParam", "Текущие параметры", "klr_n30_current_params"},
                {"Archive", "Архив", "klr_n30_archive"},
                {"NotStaffArchive", "Журнал НС", "klr_n30_archive_not_staff"},
                {"Journal", "Журнал оператора", "klr_n30_journal"},
                {"MainAdjust", "Основные настройки", "klr_n30_main_adjust"},
                {"ImpulseAdjust", "Импульсный вход", "klr_n30_impulse_adjust"},
                {"TemperatureAdjust", "Темпер / Давление", "klr_n30_temp_pressure_adjust"},
                {"MainMeasurePage", "Общие параметры", "klr_n120_measure_params"},
                {"ThermoContureSetup", "Настройки ТС", "klr_n120_conture_setup"},
                {"ChanelReaction", "Канальные Реакции", "klr_n30_chanel_reaction"},
                {"ContureReaction", "Реакции ТС", "klr_n30_conture_reaction"},
                {"NotStaffConture", "События", "klr_n30_event"},
                {"Outputs", "Выходы", "klr_n30_out_adjust"},
                {"SetupPage", "Установки", "klr_n30_setup"},
                {nullptr, "", ""},
                {nullptr, "", ""},
                {"ServicePage", "Сервис", "klr_n30_impulse_service"},
                {"TabSheet1", "Каналы TP", "klr_n30_temperature_pressure_service"},
                {"Diagnostic", "Счетчики ошибок", "klr_n30_system_errors_counters"},
                {"CalibrationPage", "Калибровка", "klr_n30_adc_calibration"},
                {"SMS", "SMS", "klr_n30_sms"},
            },
            {
                "GetMainParamContureButton", "GetMainAdjustButton", "GetImpulseChanelSetup", "GetTemperatureSetup",
                "GetMainMeasureParams",      "GetContureSetup",     "GetChanelReaction",     "GetContureReaction",
                "GetNotStaff",               "GetOutputSetup",      "GetSetupButton",        "GetServiceButton",
                "GetServiceButton1",         "GetDiagnosticButton", "GetCalibrationButton",  "BitBtn1",
            },
            {
                "SetSerialNumButton",    "SetNameObjectButton",      "SetPassword",          "EnterPassword",
                "SetDataTimeButton",     "SetCurrentDataTimeButton", "TimeCorrectionButton", "ClearArchiveButton",
                "SetImpulseChanelSetup", "SetTemperatureSetup",      "SetMainMeasureParams", "SetContureSetup",
                "SetChanelReaction",     "SetContureReaction",       "SetNotStaff",          "SetOutputRegs",
                "SetOutputSetup",        "UartButton1",              "UartButton2",          "FilterSetupButton",
                "ImpulseCounterButton",  "SetSmsParamsButton",       "SetCalibrationButton", "GetInternalTemperature",
            },
            {
                "UpDownTimeCorrection", "UpDownNetAddress",  "UpDownPacketDelay",
                "UpDownExpenseFilter",  "UpDownNetAddress2", "UpDownPacketDelay2",
            },
            // current values, settings, three archives, both journals, calibration
            927,
        },
        {40154, true},
        VocabularyText,
        idWriteCalibration,
        false,
        // The mean codes may be typed over before a point is added.
        true,
    };
    return tables;
}

devcommon::klr::TFamilyHooks Hooks(std::vector<NotStaffPreDecodedStruct>& events)
{
    using namespace devcommon::klr;
    return {
        RecordTables(),
        [&events](TGoodTable* grid, const std::vector<JournalStruct>& records) {
            PreDecodeNotStaff(records, events);
            static std::string TNotStaffDecode::* const columns[] = {
                &TNotStaffDecode::DateTimeText, &TNotStaffDecode::FlagText, &TNotStaffDecode::StateText};
            FillDecodedRows<TNotStaffDecode>(grid, events, NotStaffDecodedStruct(), columns);
        },
        [](TGoodTable* grid, const std::vector<JournalStruct>& records) {
            static std::string TJournalDecode::* const columns[] = {
                &TJournalDecode::DateTimeText, &TJournalDecode::ParamText, &TJournalDecode::OldValueText,
                &TJournalDecode::NewValueText};
            FillDecodedRows<TJournalDecode>(grid, records, JournalDecodeStruct(), columns);
        },
        [](const HourArchiveStruct* hour, const DayArchiveStruct* day, TRecordNotes& notes) {
            NotStaffArchiveDecodeStruct d;
            if (hour ? !d.DecodeHourRecord(*hour) : !d.DecodeDayRecord(*day)) return false;
            notes = {d.DateText, d.SysNSText, d.ExtrEvntText, d.CHNSText, d.TCNSText};
            return true;
        },
    };
}

}  // namespace

TKLR30_Frame::TKLR30_Frame(QWidget* owner)
    : TFamilyFrame(owner, devcommon::klr::MakeExchange<TKLR30Exchange>(), Tables(), Hooks(NotStaffEvents),
                   Calibration, CalibrationPoints),
      Exchange(static_cast<TKLR30Exchange&>(ModbusExchange()))
{
    BuildFrame();
    // The engineer leaves the page alone until a value is read: ports 1 and 2
    // and the filter start with their lowest addresses and no delay.
    for (auto [name, text] : {std::pair{"NetAddress", "1"}, std::pair{"NetAddress2", "1"}, std::pair{"ExpenseFilter", "1"},
                              std::pair{"PacketDelay", "0"}, std::pair{"PacketDelay2", "0"}, std::pair{"TimeCorrection", "0"}})
        if (auto* e = Control<QLineEdit>(name)) e->setText(text);
}

std::vector<devcommon::TListItems> TKLR30_Frame::Lists() const
{
    std::vector<devcommon::TListItems> lists;
    for (const VocabularyList& l : VocabularyLists()) {
        QStringList items;
        for (const std::string& s : VocabularyRun(l.First, l.Count)) items << QString::fromStdString(s);
        lists.push_back({l.Control, items});
    }
    for (auto& l : devcommon::klr::FamilyLists({"DOUT1"})) lists.push_back(std::move(l));
    QStringList week;
    for (const char* day : WeekDays) week << QString::fromUtf8(day);
    QStringList days;
    for (int d = 1; d <= 31; ++d) days << QString::number(d);
    lists.insert(lists.end(), {
        {"DoutTimetableMode", {"Ежедневно по интервалу", "Недельное расписание", "Месячное расписание"}},
        {"WeekDoutComboBox", week},
        {"MonthDoutComboBox", days},
    });
    return lists;
}

}  // namespace KLR_30_namespace
