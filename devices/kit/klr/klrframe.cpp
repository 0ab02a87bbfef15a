/*
 * Builds the tables that every КЛР model's frame shares, and implements the two frame classes that
 * show device replies and send writes. LeadingFrameTables and FamilyFrameTables assemble the page
 * tree, help pages and button lists. FamilyWriteIds, FamilyLists and FamilyShowRows supply the
 * write ids, the list contents and the register-to-control rows, placed at a model's measurement
 * base m and SMS base sms. TKlrFrame routes button clicks by name through its WriteIds map to
 * SetParam or MultiRequest, and its Show helpers read registers via Reg and fill controls.
 * TFamilyFrame adds archive, calibration and scheme pages, and its ShowReply dispatches each reply
 * by request id.
 */
#include "devices/kit/klr/klrframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <cstdio>

#include "widgets/goodtable.h"
#include "services/services.h"
#include "util/sysutil.h"
#include "platform/uithread.h"

namespace devcommon::klr {

namespace frame_text {
// Shown on the console when the clock or season registers do not form a valid QTime or QDate; the
// showing method then stops and returns false.
const char* const BadTime = "Некоректное время";
// ShowArchiveReset uses this as the caption of ClearArchiveButton while register 40010 is zero.
const char* const ClearArchive = "Очистить";
// ShowArchiveReset uses this caption while a reset is pending (register 40010 non-zero).
const char* const CancelClear = "Отменить";
}  // namespace frame_text

namespace {

// Request ids the whole family gives the same windows.
enum : TRequestId {
    // ShowReply routes this id to ShowCurrentParams instead of the generic ShowWindow.
    idCurrentParams = 4,
    // ShowReply returns on this id without showing anything.
    idCalibrationStart = 21,
    // Sent by PollMore while the calibration page polls; the reply goes to
    // CalibrationPage.ShowMeasurement.
    idCalibrationPoll = 22,
    // Passed to TKlrFrame as TemperatureId, so a button mapped to this id reads one register
    // instead of writing, and the reply goes to ShowInternalTemperature.
    idInternalTemperature = 23,
    // This reply is first shown through ShowWindow and then marks the calibration coefficients
    // confirmed.
    idCalibrationCoefficients = 24,
};
// The single input register that holds the raw internal temperature.
constexpr uint16_t kInternalTemperatureRegister = 30213;

}  // namespace

// Splits minutes since midnight into hours and minutes, e.g. 754 gives 12:34. For 1440 or more the
// hour is 24+, so t becomes invalid and the result is false; callers then leave their picker
// alone.
bool MinutesTime(uint16_t minutes, QTime& t)
{
    t = QTime(minutes / 60, minutes % 60);
    return t.isValid();
}

// Builds the lists of the per-channel controls: the V-channel names serve as the bit captions of
// the two bit-mask controls, then one error list per flow channel, then a t and a P error list per
// temperature channel. With 5 and 4 this gives 2 + 5 + 8 = 15 lists.
std::vector<TListItems> ChanelLists(int flows, int temperatures)
{
    QStringList chanV;
    for (int n = 1; n <= flows; ++n) chanV << QString("Канал V%1").arg(n);
    const QStringList vError = {"Нет ошибок", "К/з линии", "Обрыв линии (Нет питания ПР)",
                                "Сигнал \"Контроль питания ПР\"", "Аппаратная ошибка"};
    const QStringList tError = {"Нет ошибок", "Меньше НП", "Больше ВП", "", "Аппаратная ошибка"};
    const QStringList pError = {"Нет ошибок", "Меньше НП", "Больше ВП", "Обр. полярность", "Аппаратная ошибка"};
    std::vector<TListItems> lists = {{"LineTestBits", chanV}, {"PowerControlBits", chanV}};
    for (int n = 1; n <= flows; ++n) lists.push_back({QString("V_Error%1").arg(n), vError});
    for (int n = 1; n <= temperatures; ++n) {
        lists.push_back({QString("t_Error%1").arg(n), tError});
        lists.push_back({QString("P_Error%1").arg(n), pError});
    }
    return lists;
}

// The write buttons shared by the family, merged with the model's own. Both date-time buttons
// carry id 31, and SetParam tells them apart by name.
std::map<QString, TRequestId> FamilyWriteIds(std::initializer_list<std::pair<const QString, TRequestId>> own)
{
    std::map<QString, TRequestId> ids = {
        {"SetSerialNumButton", 27},   {"SetNameObjectButton", 28}, {"SetPassword", 29},
        {"EnterPassword", 30},        {"SetDataTimeButton", 31},   {"SetCurrentDataTimeButton", 31},
        {"TimeCorrectionButton", 32}, {"ClearArchiveButton", 33},  {"SetImpulseChanelSetup", 34},
    };
    // std::map::insert keeps existing keys, so an own entry whose name the family already uses is
    // dropped and the family id stays.
    ids.insert(own);
    return ids;
}

// The model supplies the discrete-output names, which feed all three output controls.
std::vector<TListItems> FamilyLists(const QStringList& dout)
{
    std::vector<TListItems> lists = {
        {"DiscretteOutput", dout},
        {"OutputPolarity", dout},
        {"OutputRegister", dout},
        {"InputPolarity", {"DIN1", "DIN2", "DIN3", "DIN4", "DIN5", "DIN6"}},
        {"CalibrationChanel", {"Канал t1", "Канал t2", "Канал t3", "Канал t4"}},
        {"CalibrationResistence", {"100.0", "130.0", "160.0", "500.0", "600.0", "750.0"}},
    };
    // Five pulse channels and four t/P channels, matching the 1..5 and 1..4 rows built in
    // FamilyShowRows.
    for (auto& l : ChanelLists(5, 4)) lists.push_back(std::move(l));
    return lists;
}

// Fills the tables every model has before its own pages. keyword composes help topics as "klr_" +
// model + "_" + page, e.g. model "n120" and page "main" give "klr_n120_main".
TFrameTables LeadingFrameTables(const char* objectName, const char* model, const char* fileNamePattern)
{
    auto keyword = [model](const char* page) { return std::string("klr_") + model + "_" + page; };
    TFrameTables t;
    t.ObjectName = objectName;
    t.HelpKeyword = keyword("main");
    t.FileNamePattern = fileNamePattern;
    t.SerialEdit = "SerialNumber";
    // Nodes are listed in display order with their depth as the first field. "Датчики" and "Каналы
    // V, входы" both open pgImpulseAdjust.
    t.Tree = {
        {0, "Текушие параметры", pgCurrentParam, 0},
        {0, "Архивы", pgArchive, -1},
        {1, "Журнал НС", pgNotStaffArchive, 0},
        {1, "Журнал оператора", pgJournal, 0},
        {0, "Настройки", pgMainAdjust, 0},
        {1, "Датчики", pgImpulseAdjust, 0},
        {2, "Каналы V, входы", pgImpulseAdjust, 0},
        {2, "Каналы t, P", pgTemperatureAdjust, 0},
        {1, "Измерение", pgMainMeasurePage, 0},
        {2, "Настройки ТС", pgThermoContureSetup, 0},
    };
    // Each page entry pairs a page's object name with its caption and help topic.
    t.Pages = {
        {"CurrentParam", "Текущие параметры", keyword("current_params")},
        {"Archive", "Архив", keyword("archive")},
        {"NotStaffArchive", "Журнал НС", keyword("archive_not_staff")},
        {"Journal", "Журнал оператора", keyword("journal")},
        {"MainAdjust", "Основные настройки", keyword("main_adjust")},
        {"ImpulseAdjust", "Импульсный вход", keyword("impulse_adjust")},
        {"TemperatureAdjust", "Темпер / Давление", keyword("temp_pressure_adjust")},
    };
    // Callers append to Tree and Pages, so the order here is the order the engineer sees.
    return t;
}

// Extends the leading tables in a fixed sequence: family nodes up to the "Установки" root, then
// the model's SetupNodes, then SMS and the service nodes. Pages follow the same pattern around
// m.SetupPages.
TFrameTables FamilyFrameTables(const TFamilyModel& m)
{
    auto keyword = [&m](const char* page) { return std::string("klr_") + m.Model + "_" + page; };
    TFrameTables t = LeadingFrameTables(m.ObjectName, m.Model, m.FileNamePattern);
    t.Tree.insert(t.Tree.end(), {
        {2, "Канальные реакции", pgChanelReaction, 0},
        {2, "Реакции ТС", pgContureReaction, 0},
        {2, "События ТС", pgNotStaffConture, 0},
        {1, m.OutputsNode, pgOutputs, 0},
        {0, "Установки", pgSetupPage, 0},
    });
    // The model's setup nodes sit between the "Установки" root and the SMS node.
    t.Tree.insert(t.Tree.end(), m.SetupNodes.begin(), m.SetupNodes.end());
    t.Tree.insert(t.Tree.end(), {
        {1, "SMS", pgSMS, 0},
        {0, "Сервис", pgServicePage, 0},
        {1, "Каналы V", pgServicePage, 0},
        {1, "Каналы t ,P", pgTabSheet1, 0},
        {1, "Служебные счетчики", pgDiagnostic, 0},
        {1, "Калибровка АЦП", pgCalibrationPage, 0},
    });
    t.Pages.insert(t.Pages.end(), {
        // The measurement pages share their help topics with the КЛР-Н120.
        {"MainMeasurePage", "Общие параметры", "klr_n120_measure_params"},
        {"ThermoContureSetup", "Настройки ТС", "klr_n120_conture_setup"},
        {"ChanelReaction", "Канальные Реакции", keyword("chanel_reaction")},
        {"ContureReaction", "Реакции ТС", keyword("conture_reaction")},
        {"NotStaffConture", "События", keyword("event")},
        {"Outputs", "Выходы", keyword("out_adjust")},
        {"SetupPage", "Установки", keyword("setup")},
    });
    // The model's setup pages land after SetupPage and before the service pages.
    t.Pages.insert(t.Pages.end(), m.SetupPages.begin(), m.SetupPages.end());
    t.Pages.insert(t.Pages.end(), {
        {"ServicePage", "Сервис", keyword("impulse_service")},
        {"TabSheet1", "Каналы TP", keyword("temperature_pressure_service")},
        {"Diagnostic", "Счетчики ошибок", keyword("system_errors_counters")},
        {"CalibrationPage", "Калибровка", keyword("adc_calibration")},
        {"SMS", "SMS", keyword("sms")},
    });
    // The family read buttons; the model's own are appended below.
    t.ReadButtons = {
        "GetMainParamContureButton", "GetMainAdjustButton", "GetImpulseChanelSetup", "GetTemperatureSetup",
        "GetMainMeasureParams",      "GetContureSetup",     "GetChanelReaction",     "GetContureReaction",
        "GetNotStaff",               "GetOutputSetup",      "GetSetupButton",        "GetServiceButton",
        "GetServiceButton1",         "GetDiagnosticButton", "GetCalibrationButton",  "BitBtn1",
    };
    // The family up-down controls; the model's UpDowns are appended below.
    t.UpDowns = {"UpDownTimeCorrection", "UpDownNetAddress",  "UpDownPacketDelay",
                 "UpDownExpenseFilter",  "UpDownNetAddress2", "UpDownPacketDelay2"};
    // The write buttons are those of the model's write ids.
    for (auto [to, from] : {std::pair{&t.ReadButtons, &m.ReadButtons}, std::pair{&t.UpDowns, &m.UpDowns}})
        to->insert(to->end(), from->begin(), from->end());
    // current values, settings, three archives, both journals, calibration
    t.VisibleMask = 927;
    // VisibleMask is set after the lists are merged and is not changed by the model's entries.
    return t;
}

// Nine consecutive registers from m, in request window id. Scaled values divide the raw register,
// e.g. raw 1250 shows as "12.50" for temperatures (0.01) and "1.250" for pressures (0.001).
void MeasureRows(std::vector<TShowRow>& r, TRequestId id, uint16_t m)
{
    r.push_back({id, m, vkU16, "UnitOfMeasure", saIndex, 1, ""});
    r.push_back({id, uint16_t(m + 1), vkU16, "ColdWaterTSummer", saText, 0.01, "%.2f"});
    r.push_back({id, uint16_t(m + 2), vkU16, "ColdWaterTWinter", saText, 0.01, "%.2f"});
    r.push_back({id, uint16_t(m + 3), vkU16, "ColdWaterPSummer", saText, 0.001, "%.3f"});
    r.push_back({id, uint16_t(m + 4), vkU16, "ColdWaterPWinter", saText, 0.001, "%.3f"});
    r.push_back({id, uint16_t(m + 5), vkU16, "DayMonthArchiveCreation", saText, 1, "%u"});
    r.push_back({id, uint16_t(m + 6), vkU16, "ReconstructionArchive", saTicked, 1, ""});
    r.push_back({id, uint16_t(m + 7), vkU16, "CurrentPeriod", saIndex, 1, ""});
    r.push_back({id, uint16_t(m + 8), vkU16, "AutoChangePeriod", saTicked, 1, ""});
}

// The four 32-bit coefficients take two registers each, at k, k+2, k+4 and k+6; the pressure
// coefficients KP_1..KP_pressures then follow one register each from k+8.
void CalibrationRows(std::vector<TShowRow>& r, TRequestId id, uint16_t k, int pressures)
{
    r.push_back({id, k, vkU32, "KT_100", saText, 1, "%u"});
    r.push_back({id, uint16_t(k + 2), vkU32, "BT_100", saText, 1, "%u"});
    r.push_back({id, uint16_t(k + 4), vkU32, "KT_500", saText, 1, "%u"});
    r.push_back({id, uint16_t(k + 6), vkU32, "BT_500", saText, 1, "%u"});
    Family(r, id, uint16_t(k + 8), 1, vkU16, "KP_%d", 1, pressures, saText, 1, "%u");
}

// Register rows of every window the family shares. m is the model's measurement base and sms its
// SMS base; the holding and input addresses elsewhere are the same in every model.
std::vector<TShowRow> FamilyShowRows(uint16_t m, uint16_t sms)
{
    std::vector<TShowRow> r;
    // 7: pulse inputs.
    Family(r, 7, 40028, 2, vkFloat, "ImpulseWeight%d", 1, 5, saText, 1, "%g");
    Family(r, 7, 40038, 2, vkFloat, "Contract_g%d", 1, 5, saText, 1, "%.4f");
    Family(r, 7, 40048, 2, vkFloat, "Hi_g%d", 1, 5, saText, 1, "%.4f");
    Family(r, 7, 40058, 2, vkFloat, "Lo_g%d", 1, 5, saText, 1, "%.4f");
    Family(r, 7, 40068, 2, vkFloat, "Gmin%d", 1, 5, saText, 1, "%.4f");
    // Serial numbers are shown zero-padded to nine digits.
    Family(r, 7, 40078, 2, vkU32, "Serial_V%d", 1, 5, saText, 1, "%09lu");
    // The three bit masks use the lists from ChanelLists and FamilyLists as their bit captions.
    r.push_back({7, 40088, vkU16, "LineTestBits", saBits, 1, ""});
    r.push_back({7, 40089, vkU16, "PowerControlBits", saBits, 1, ""});
    r.push_back({7, 40090, vkU16, "InputPolarity", saBits, 1, ""});
    // 8: temperature and pressure channels.
    Family(r, 8, 40091, 1, vkU16, "ChanelT%d", 1, 4, saIndex);
    Family(r, 8, 40095, 1, vkI16, "Contract_t%d", 1, 4, saText, 0.01, "%.2f");
    Family(r, 8, 40099, 1, vkI16, "Hi_t%d", 1, 4, saText, 0.01, "%.2f");
    Family(r, 8, 40103, 1, vkI16, "Lo_t%d", 1, 4, saText, 0.01, "%.2f");
    Family(r, 8, 40107, 1, vkU16, "TypePressureSensor%d", 1, 4, saIndex);
    Family(r, 8, 40111, 1, vkU16, "CurrentPressureSensor%d", 1, 4, saIndex);
    Family(r, 8, 40115, 1, vkU16, "Contract_P%d", 1, 4, saText, 0.001, "%.3f");
    Family(r, 8, 40119, 1, vkU16, "Hi_P%d", 1, 4, saText, 0.001, "%.3f");
    Family(r, 8, 40123, 1, vkU16, "Lo_P%d", 1, 4, saText, 0.001, "%.3f");
    // 9: general measurement parameters (the season dates follow in code).
    MeasureRows(r, 9, m);
    // 10: heat-system settings.
    r.push_back({10, uint16_t(m + 13), vkU16, "ShemeConture_1", saIndex, 1, ""});
    r.push_back({10, uint16_t(m + 14), vkU16, "ShemeConture_2", saIndex, 1, ""});
    r.push_back({10, uint16_t(m + 16), vkFloat, "W1_Contract", saText, 1, "%.4f"});
    r.push_back({10, uint16_t(m + 18), vkFloat, "W2_Contract", saText, 1, "%.4f"});
    r.push_back({10, uint16_t(m + 21), vkFloat, "KprConture", saText, 1, "%.3f"});
    r.push_back({10, uint16_t(m + 20), vkI16, "dt_Lo", saText, 0.01, "%.2f"});
    r.push_back({10, uint16_t(m + 23), vkU16, "SysFlagsMask_1", saBits, 1, ""});
    r.push_back({10, uint16_t(m + 24), vkU16, "SysFlagsMask_2", saBits, 1, ""});
    r.push_back({10, uint16_t(m + 25), vkU32, "AditionalContureParams", saBits, 1, ""});
    r.push_back({10, uint16_t(m + 15), vkU16, "ChanelEnableV5", saTicked, 1, ""});
    // 11, 12: reactions, one register each, named by base-32 digits.
    Family(r, 11, uint16_t(m + 27), 1, vkU16, "ChanelReaction%c", '0', 10, saIndex);
    Family(r, 11, uint16_t(m + 37), 1, vkU16, "ChanelReaction%c", 'A', 22, saIndex);
    // Heat-system reactions: 0..9 at m+59..m+68 and A..L at m+69..m+80, so the event masks start
    // at m+81.
    Family(r, 12, uint16_t(m + 59), 1, vkU16, "ContureReaction%c", '0', 10, saIndex);
    Family(r, 12, uint16_t(m + 69), 1, vkU16, "ContureReaction%c", 'A', 12, saIndex);
    // 13: event masks, channel and heat-system mask of each event in turn.
    for (int e = 1; e <= 4; ++e) {
        r.push_back({13, uint16_t(m + 81 + 4 * (e - 1)), vkU32, QString("NotStaffChanel%1").arg(e), saBits, 1, ""});
        r.push_back({13, uint16_t(m + 83 + 4 * (e - 1)), vkU32, QString("NotStaffConture%1").arg(e), saBits, 1, ""});
    }
    // 18: pulse channels, service.
    Family(r, 18, 30129, 2, vkFloat, "FreqImpulse%d", 1, 5, saText, 1, "%g");
    Family(r, 18, 30139, 2, vkU32, "ImpulseCounter%d", 1, 5, saText, 1, "%u");
    Family(r, 18, 30149, 2, vkFloat, "Expense%d", 1, 5, saText, 1, "%.4f");
    Family(r, 18, 30159, 1, vkU16, "V_Error%d", 1, 5, saErrIndex);
    // 19: temperature and pressure channels, service.
    Family(r, 19, 30164, 2, vkU32, "Resistance%d", 1, 4, saText, 0.001, "%.3f");
    Family(r, 19, 30172, 1, vkI16, "Temperature%d", 1, 4, saText, 0.01, "%.2f");
    Family(r, 19, 30176, 1, vkU16, "t_Error%d", 1, 4, saErrIndex);
    Family(r, 19, 30180, 1, vkU16, "Current%d", 1, 4, saText, 0.001, "%.3f");
    Family(r, 19, 30184, 1, vkU16, "Pressure%d", 1, 4, saText, 0.001, "%.3f");
    Family(r, 19, 30188, 1, vkU16, "P_Error%d", 1, 4, saErrIndex);
    // 20: system error counters.
    Family(r, 20, 30192, 1, vkU16, "SysError%d", 0, 12, saText, 1, "%u");
    // 24: calibration coefficients.
    CalibrationRows(r, 24, uint16_t(m - 12), 4);
    // 26: SMS (texts follow).
    r.push_back({26, sms, vkU16, "SmsSendInterval", saText, 1, "%u"});
    r.push_back({26, uint16_t(sms + 1), vkU16, "SmsSysNotStaffMask", saBits, 1, ""});
    r.push_back({26, uint16_t(sms + 2), vkU16, "SmsSystemFlagsMask", saBits, 1, ""});
    r.push_back({26, uint16_t(sms + 3), vkU32, "SmsNotStaffChanelMask", saBits, 1, ""});
    r.push_back({26, uint16_t(sms + 5), vkU32, "SmsNotStaffContureMask", saBits, 1, ""});
    return r;
}

// Keeps its own copy of the write ids. TemperatureId and TemperatureRegister pick the one button
// that reads instead of writing.
TKlrFrame::TKlrFrame(QWidget* owner, std::unique_ptr<TModbusExchange> exchange, const TFrameTables& tables,
                     const std::map<QString, TRequestId>& writeIds, TRequestId temperatureId,
                     uint16_t temperatureRegister)
    : TModbusFrame(owner, std::move(exchange), tables),
      WriteIds(writeIds),
      TemperatureId(temperatureId),
      TemperatureRegister(temperatureRegister)
{
}

// Binds only buttons that exist on the form. choices is captured by reference, so it must outlive
// the frame's handlers; TFamilyFrame passes its own ArchivePages member.
void TKlrFrame::BindButtons(TArchiveChoices& choices)
{
    for (const auto& [name, id] : WriteIds)
        if (auto* b = Control<QPushButton>(name)) OnClick(name, [this, b] { SetParam(b); });
    for (const char* name : {"GetArchive", "GetNotStaffArchive", "GetJournal"})
        if (auto* b = Control<QPushButton>(name)) OnClick(name, [this, b] { MultiRequest(b); });
    OnClick("AllArchiveRead", [&choices] { choices.AllArchiveReadClick(); });
    OnClick("PeriodArchiveRead", [&choices] { choices.PeriodArchiveReadClick(); });
    for (const char* name :
         {"StartCalibration", "AddCalibration", "RemoveCalibration", "ClearCalibration", "AproxCalibration"})
        if (auto* b = Control<QPushButton>(name)) OnClick(name, [this, b] { CalibrationAction(b); });
}

// The request depends on the sender: none reads everything; GetJournal and GetNotStaffArchive pick
// their journals; any other button, e.g. GetArchive, reads the archive.
void TKlrFrame::MultiRequest(QObject* sender)
{
    using M = TModbusExchange;
    const QString name = sender ? sender->objectName() : QString();
    ModbusExchange().MultiRequest(!sender                        ? M::mrReadAll
                                  : name == "GetJournal"         ? M::mrJournal
                                  : name == "GetNotStaffArchive" ? M::mrNotStaff
                                                                 : M::mrArchive);
}

// Maps the raw 0..65535 range linearly onto 0..1444.44 K and converts to °C. For example, raw
// 13107 is 0.2 of full scale, giving 288.89 K and "15.74 °С"; raw 0 gives -273.15. The value
// passes through float before printing.
void TKlrFrame::ShowInternalTemperature()
{
    const long double t = (long double)Reg(TemperatureRegister) / 65535.0L * 1444.4444444444443L - 273.15L;
    char buf[64];
    std::snprintf(buf, sizeof buf, "Температура внутри прибора %.2f °С", double(float(t)));
    ConsoleMessage(buf);
}

// Records are taken from parts.Records, and the archive, calibration and scheme pages share the
// base frame's exchange, lookup and registers.
TFamilyFrame::TFamilyFrame(QWidget* owner, TExchangeParts parts, const TFamilyTables& tables, TFamilyHooks hooks,
                           TAdcCalibration& calibration, std::vector<CalibrationDataType>& points)
    : TKlrFrame(owner, std::move(parts.Exchange), tables.Frame, tables.WriteIds, idInternalTemperature,
                kInternalTemperatureRegister),
      HourRecords(parts.Records.Hour),
      DayRecords(parts.Records.Day),
      MonthRecords(parts.Records.Month),
      NotStaffRecords(parts.Records.NotStaff),
      JournalRecords(parts.Records.Journal),
      Decoders(std::move(hooks)),
      ArchivePages(ModbusExchange(), parts.Records, Decoders, Lookup()),
      CalibrationPage(calibration, points, ModbusExchange(), Lookup(), tables.NameChanelInFit,
                      [](const std::string& text) { ConsoleMessage(text); }),
      Scheme(Lookup(), Registers(), tables.Scheme, tables.Vocabulary),
      Family(tables)
{
    // Makes the base frame's archive handling go to ArchivePages.
    ArchiveView = &ArchivePages;
}

void TFamilyFrame::BindHandlers()
{
    // Wires the write, archive and calibration buttons first, with ArchivePages as the archive
    // choice handler.
    BindButtons(ArchivePages);
    // The scheme and operator choices react to the engineer only, never to
    // values the program shows or loads.
    for (const char* name : {"ShemeConture_1", "ShemeConture_2"})
        if (auto* c = Control<QComboBox>(name))
            connect(c, &QComboBox::activated, this, [this, c] { platform::Guarded([this, c] { ShemeConture_Change(c); }); });
    if (auto* v5 = Control<QCheckBox>("ChanelEnableV5"))
        connect(v5, &QCheckBox::toggled, this, [this, v5] { platform::Guarded([this, v5] { ShemeConture_Change(v5); }); });
    if (auto* p = Control<QCheckBox>("ExtendedPrecision"))
        connect(p, &QCheckBox::toggled, this, [this] { platform::Guarded([this] { ExtendedPrecisionClick(); }); });
    for (const char* name : {"HourArchive", "DayArchive", "MonthArchive"})
        if (auto* g = dynamic_cast<TGoodTable*>(ControlWidget(name)))
            g->SetOnKeyPress([this](TGoodTable* sender, QChar& key) { HourArchiveKeyPress(sender, key); });
    // Presets the first calibration resistance, 100.0.
    if (auto* r = Control<QComboBox>("CalibrationResistence")) r->setEditText("100.0");
    // Runs after the page's controls have been wired above.
    CalibrationPage.Init();
}

// Runs InitArchiveTable before the three grids below; a grid absent from the form is skipped.
void TFamilyFrame::InitTables()
{
    InitArchiveTable();
    // Gives each grid the listed captions and widths and makes every column read-only, since these
    // grids only show device data.
    auto setup = [](TGoodTable* grid, const std::vector<std::pair<const char*, int>>& columns) {
        if (!grid) return;
        grid->SetColCount(int(columns.size()));
        for (size_t c = 0; c < columns.size(); ++c) {
            grid->SetCaptions(int(c), columns[c].first);
            grid->SetWidths(int(c), columns[c].second);
            grid->SetColReadOnly(int(c), true);
        }
    };
    setup(dynamic_cast<TGoodTable*>(ControlWidget("CalibrationResultTable")),
          {{"P1", 60}, {"P2", 60}, {"P3", 60}, {"P4", 60}, {"t", 60}, {"R", 60}});
    setup(dynamic_cast<TGoodTable*>(ControlWidget("JournalTable")),
          {{"Дата/Время", 130}, {"Параметр", 235}, {"Старое значение", 120}, {"Новое значение", 120}});
    setup(dynamic_cast<TGoodTable*>(ControlWidget("NotStaffTable")),
          {{"Дата/Время", 135}, {"Флаг / НС", 310}, {"Снят / Установлен", 150}});
}

// Each call adds one read of the calibration window while the calibration page reports polling;
// otherwise nothing is sent.
void TFamilyFrame::PollMore()
{
    if (CalibrationPage.Polling())
        ModbusExchange().SendReadRequest(idCalibrationPoll, CalibrationFlagRegister, CalibrationWindowWords, true);
}

// The calibration page picks the action from the button's object name.
void TFamilyFrame::CalibrationAction(QObject* sender)
{
    if (sender) CalibrationPage.CalibrationAction(sender->objectName());
}

// The key itself is not used; the call is forwarded only while the archive page is shown.
void TFamilyFrame::HourArchiveKeyPress(TGoodTable* sender, QChar&)
{
    if (CurrentPage != pgArchive) return;
    ArchivePages.HourArchiveKeyPress(sender);
}

// Searches through the archive pages, which hold the record tables.
bool TFamilyFrame::FindArchiveRecordByDate(int kind, const uint8_t* key, unsigned& index) const
{
    return ArchivePages.FindRecord(kind, key, index);
}

// ---- answers -----------------------------------------------------------------------

void TFamilyFrame::ShowReply(TRequestId id)
{
    // Ids that need their own display return early; every other id goes through the generic
    // ShowWindow.
    switch (id) {
    case idCurrentParams:
        ShowCurrentParams();
        return;
    case idInternalTemperature:
        ShowInternalTemperature();
        return;
    case idCalibrationStart:
        return;
    case idCalibrationPoll:
        CalibrationPage.ShowMeasurement();
        return;
    default:
        break;
    }
    ShowWindow(id);
    // The coefficients are marked confirmed only after ShowWindow has put the read values on the
    // page.
    if (id == idCalibrationCoefficients) CalibrationPage.CoefficientsConfirmed();
}

void TFamilyFrame::WriteConfirmed(TRequestId id)
{
    // A confirmed write of the model's calibration id also confirms the coefficients.
    if (id == Family.CalibrationWriteId) CalibrationPage.CoefficientsConfirmed();
}

// Returns false only when the clock registers give an invalid time or date. A focused clock picker
// is left as the engineer edits it, and true is returned.
bool TKlrFrame::ShowIdentityAndClock()
{
    // The serial number is 32-bit at 40001..40002.
    SetControlText(Control<QLineEdit>("SerialNumber"), Reg32(40001), "%08lu");
    ResetSaveFileName();
    // A focused password field is left alone so typing is not overwritten.
    if (auto* p = Control<QLineEdit>("Password"); p && !p->hasFocus()) p->setText(PasswordPlaceholder);
    // Bit 0 of 40027 enables the password and bit 1 protects the setup.
    if (auto* c = Control<QCheckBox>("EnablePassword")) c->setChecked(Reg(40027) & 0x01);
    if (auto* c = Control<QCheckBox>("ProtectSetup")) c->setChecked(Reg(40027) & 0x02);
    auto* timePicker = Control<QTimeEdit>("CurrentTimePicker");
    auto* datePicker = Control<QDateEdit>("CurrentDatePicker");
    if (HasFocus(timePicker) || HasFocus(datePicker)) return true;
    // The time is checked before the date, so an invalid time returns before the date picker is
    // touched.
    const QTime t(Reg(40006), Reg(40007), Reg(40008));
    if (!t.isValid()) {
        ConsoleMessage(frame_text::BadTime);
        return false;
    }
    if (timePicker) timePicker->setTime(t);
    // The year register holds an offset from 2000.
    const QDate d(Reg(40003) + 2000, Reg(40004), Reg(40005));
    if (!d.isValid()) {
        ConsoleMessage(frame_text::BadTime);
        return false;
    }
    if (datePicker) datePicker->setDate(d);
    return true;
}

void TKlrFrame::ShowArchiveReset()
{
    // The object name is packed into 16 registers from 40011.
    SetEditChars(Control<QLineEdit>("ObjectName"), &Reg(40011), 16);
    ArchiveResetFlag = Reg(40010) != 0;
    if (auto* b = Control<QPushButton>("ClearArchiveButton"))
        b->setText(ArchiveResetFlag ? frame_text::CancelClear : frame_text::ClearArchive);
}

// The date is shown only when the time is valid; the clearing progress at 30008 is shown in every
// case.
void TKlrFrame::ShowArchiveStart()
{
    const QTime t(Reg(30005), Reg(30006), Reg(30007));
    if (t.isValid()) {
        if (auto* picker = Control<QTimeEdit>("InitTimePicker")) picker->setTime(t);
        const QDate d(Reg(30002) + 2000, Reg(30003), Reg(30004));
        if (d.isValid())
            if (auto* picker = Control<QDateEdit>("InitDatePicker")) picker->setDate(d);
    }
    if (auto* p = Control<QProgressBar>("ClaerArchiveProgressBar")) p->setValue(Reg(30008));
}

// Each season start is a month register followed by a day register (summer at reg, winter at
// reg+2). The fixed year 2000 is a leap year, so 29 February passes. A focused picker is skipped,
// and an invalid date returns at once, leaving winter unshown if summer fails.
bool TKlrFrame::ShowSeasonStarts(uint16_t reg)
{
    for (auto [name, r] : {std::pair{"SummerPeriodStart", reg}, std::pair{"WinterPeriodStart", uint16_t(reg + 2)}}) {
        auto* picker = Control<QDateEdit>(name);
        if (HasFocus(picker)) continue;
        const QDate d(2000, Reg(r), Reg(uint16_t(r + 1)));
        if (!d.isValid()) {
            ConsoleMessage(frame_text::BadTime);
            return false;
        }
        if (picker) picker->setDate(d);
    }
    return true;
}

// Each of the low three bytes of the 32-bit value is one combo index, e.g. 0x00030201 gives
// indices 1, 2 and 3; the top byte is ignored.
void TKlrFrame::ShowPackedCombos(uint16_t reg, const char* const (&combos)[3])
{
    const uint32_t v = Reg32(reg);
    for (int k = 0; k < 3; ++k) SetComboIndex(Control<QComboBox>(combos[k]), int((v >> (8 * k)) & 0xFF));
}

// A missing picker or an out-of-range minute count is skipped silently.
void TKlrFrame::ShowMinuteTimes(std::initializer_list<std::pair<const char*, uint16_t>> pickers)
{
    for (auto [name, reg] : pickers) {
        QTime t;
        if (auto* picker = Control<QTimeEdit>(name); picker && MinutesTime(Reg(reg), t)) picker->setTime(t);
    }
}

// ---- writes --------------------------------------------------------------------------

void TKlrFrame::SetParam(QObject* sender)
{
    // Any std::exception from the write paths is reported on the console instead of escaping the
    // click handler.
    try {
        if (!sender) return;
        const auto it = WriteIds.find(sender->objectName());
        if (it == WriteIds.end()) return;
        // A button with no entry in WriteIds does nothing. The temperature id sends a one-register
        // read whose reply ShowReply handles. The current-time button writes the computer's clock,
        // and every other id writes its window.
        const TRequestId id = it->second;
        if (id == TemperatureId)
            ModbusExchange().SendReadRequest(TemperatureId, TemperatureRegister, 1, true);
        else if (sender->objectName() == "SetCurrentDataTimeButton")
            WriteCurrentTime(id);
        else
            Write(id);
    } catch (const std::exception& e) {
        ConsoleMessage(e.what());
    }
}

// The selected operator's preset fills the four GPRS fields. Without the combo, -1 is passed as
// the operator.
void TKlrFrame::ProviderNamesChange()
{
    const auto* combo = Control<QComboBox>("ProviderNames");
    const int op = combo ? combo->currentIndex() : -1;
    const char* const fields[4] = {"ApnString", "ProviderNumber", "Login", "PPPPassword"};
    for (int k = 0; k < 4; ++k)
        if (auto* e = Control<QLineEdit>(fields[k])) e->setText(QString::fromStdString(GetGprsPreset(op, k)));
}

// Writes the computer's current date and time into the clock block from 40003, the block
// ShowIdentityAndClock reads.
void TKlrFrame::WriteCurrentTime(TRequestId id)
{
    const QDateTime now = CurrentTime();
    THoldingWriter w = Writer();
    w.Clock(40003, now.date(), now.time());
    SendWrite(w, id);
}

}  // namespace devcommon::klr
