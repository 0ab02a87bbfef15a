/*
 * The ГУ-03 page frame, which turns register answers into control contents. Table rows
 * (ShowRowsTable, CharsRows) name the request, register, value kind and control for each plain
 * field. ShowReply applies those rows to each answer, then runs a handler for fields packed into
 * bits, bytes or times. GU03FrameTables gives the navigation tree, the Pages list and the button
 * names. Its Pages positions must stay in step with the page numbers in GU03Profile. After
 * identification, ShowVersion stores the model bytes and Identified turns them into ConfigFlags,
 * which hide the third and fourth channels and the pressure controls. A timer repeats the dozator
 * poll while its page is open.
 */
#include "devices/gu03/gu03frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>

#include "widgets/goodtable.h"
#include "services/services.h"
#include "util/klrutil.h"
#include "util/sysutil.h"
#include "widgets/biteditcombobox.h"
#include "devices/kit/frame/clockpickers.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/registerrows.h"
#include "platform/uithread.h"

namespace GU03_namespace {

using namespace devcommon;

namespace {

// Converts the first n UTF-8 names into a list; n must not exceed the array's length.
QStringList Texts(const char* const* names, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i) out << QString::fromUtf8(names[i]);
    return out;
}

// Nine sensor ranges for the TypePressureSensor combos.
const char* const Ranges[] = {"1 кгс/см2", "1.6 кгс/см2", "2.5 кгс/см2", "4 кгс/см2", "6 кгс/см2",
                              "6.3 кгс/см2", "10 кгс/см2", "16 кгс/см2", "25 кгс/см2"};

// Built once on first use. Family adds rows for consecutive channels whose registers step by its
// fourth argument. For example, v1_Current..v4_Current sit at 30040, 30042, 30044 and 30046 as
// floats, so va_Current follows at 30048.
const std::vector<TShowRow>& ShowRowsTable()
{
    static const std::vector<TShowRow> rows = [] {
        std::vector<TShowRow> r = {
            {idCurrent, 30013, vkU16, "SystemErrors", saBits, 1, ""},
            {idCurrent, 30014, vkU16, "SystemFlags", saBits, 1, ""},
            {idCurrent, 30015, vkU16, "DiscretteOutput", saBits, 1, ""},
            {idCurrent, 30052, vkU32, "NotStaffChanelCurrent", saBits, 1, ""},
        };
        Family(r, idCurrent, 30040, 2, vkFloat, "v%d_Current", 1, 4, saText, 1, "%.4f");
        r.push_back({idCurrent, 30048, vkFloat, "va_Current", saText, 1, "%.4f"});
        r.push_back({idCurrent, 30050, vkFloat, "vb_Current", saText, 1, "%.4f"});
        // Raw thousandths shown with three decimals: 2500 reads "2.500".
        Family(r, idCurrent, 30054, 1, vkU16, "P%dCurrent", 1, 4, saText, 0.001, "%.3f");
        // The flow channels' settings.
        Family(r, idImpulse, 40028, 2, vkFloat, "ImpulseWeight%d", 1, 4, saText, 1, "%g");
        Family(r, idImpulse, 40036, 2, vkFloat, "Contract_g%d", 1, 4, saText, 1, "%.4f");
        Family(r, idImpulse, 40044, 2, vkFloat, "Hi_g%d", 1, 4, saText, 1, "%.4f");
        Family(r, idImpulse, 40052, 2, vkFloat, "Lo_g%d", 1, 4, saText, 1, "%.4f");
        Family(r, idImpulse, 40060, 2, vkFloat, "Gmin%d", 1, 4, saText, 1, "%.4f");
        // Serial numbers are zero-padded to nine digits.
        Family(r, idImpulse, 40068, 2, vkU32, "Serial_V%d", 1, 4, saText, 1, "%09u");
        r.insert(r.end(), {{idImpulse, 40076, vkU16, "LineTestBits", saBits, 1, ""},
                           {idImpulse, 40077, vkU16, "PowerControlBits", saBits, 1, ""},
                           {idImpulse, 40078, vkU16, "InputPolarity", saBits, 1, ""}});
        // The pressure channels' settings.
        Family(r, idPressure, 40079, 1, vkU16, "TypePressureSensor%d", 1, 4, saIndex);
        // Both pressure combos show the register value as a list index.
        Family(r, idPressure, 40083, 1, vkU16, "CurrentPressureSensor%d", 1, 4, saIndex);
        Family(r, idPressure, 40087, 1, vkU16, "Hi_P%d", 1, 4, saText, 0.001, "%.3f");
        Family(r, idPressure, 40091, 1, vkU16, "Lo_P%d", 1, 4, saText, 0.001, "%.3f");
        // The general measurement.
        r.insert(r.end(), {{idMeasure, 40101, vkU16, "DayMonthArchiveCreation", saText, 1, "%u"},
                           {idMeasure, 40102, vkU16, "ReconstructionArchive", saTicked, 1, ""},
                           {idMeasure, 40103, vkU16, "FuncA", saIndex, 1, ""},
                           {idMeasure, 40104, vkU16, "FuncB", saIndex, 1, ""}});
        // Four one-register masks at 40105..40108, just before AditionalContureParams at 40109.
        Family(r, idMeasure, 40105, 1, vkU16, "SysFlagsMask_%d", 1, 4, saBits);
        r.push_back({idMeasure, 40109, vkU16, "AditionalContureParams", saBits, 1, ""});
        // Digits 0..9 read 40110..40119 and letters A..J read 40120..40129, the twenty reactions
        // that Lists fills.
        Family(r, idReactions, 40110, 1, vkU16, "ChanelReaction%d", 0, 10, saIndex);
        Family(r, idReactions, 40120, 1, vkU16, "ChanelReaction%c", 'A', 10, saIndex);
        // Four 32-bit masks across 40130..40137.
        Family(r, idEvents, 40130, 2, vkU32, "NotStaffChanel%d", 1, 4, saBits);
        // The outputs; the condition and formula bytes are shown apart.
        r.insert(r.end(), {{idOutputs, 40169, vkU16, "OutputRegister", saBits, 1, ""},
                           {idOutputs, 40170, vkU16, "OutputPolarity", saBits, 1, ""}});
        // Three modes at 40171..40173. The 32-bit condition and formula words at 40178, 40182,
        // 40186 and 40192 are unpacked by ShowOutputBytes.
        Family(r, idOutputs, 40171, 1, vkU16, "ModeDOUT%d", 1, 3, saIndex);
        r.insert(r.end(), {{idOutputs, 40174, vkU16, "OutSysNotStaffMask", saBits, 1, ""},
                           {idOutputs, 40175, vkU16, "OutSystemFlagsMask", saBits, 1, ""},
                           {idOutputs, 40176, vkU32, "OutNotStaffChanelMask", saBits, 1, ""},
                           {idOutputs, 40180, vkFloat, "Koef1Condition1", saText, 1, "%f"},
                           {idOutputs, 40184, vkFloat, "Koef1Condition2", saText, 1, "%f"},
                           {idOutputs, 40188, vkFloat, "Koef1Freq1", saText, 1, "%f"},
                           {idOutputs, 40190, vkFloat, "Koef2Freq1", saText, 1, "%f"},
                           {idOutputs, 40194, vkFloat, "Koef1Freq2", saText, 1, "%f"},
                           {idOutputs, 40196, vkFloat, "Koef2Freq2", saText, 1, "%f"},
                           // Ports, modem, filter; the capture times apart.
                           {idPorts, 40138, vkU16, "UpDownNetAddress", saPosition, 1, ""},
                           {idPorts, 40139, vkU16, "InterfaseMode", saIndex, 1, ""},
                           {idPorts, 40140, vkU16, "UpDownPacketDelay", saPosition, 1, ""},
                           {idPorts, 40141, vkU16, "UpDownNetAddress2", saPosition, 1, ""},
                           {idPorts, 40142, vkU16, "UpDownPacketDelay2", saPosition, 1, ""},
                           {idPorts, 40163, vkU16, "UpDownRingCount", saPosition, 1, ""},
                           {idPorts, 40166, vkU16, "UpDownExpenseFilter", saPosition, 1, ""},
                           {idPorts, 40167, vkFloat, "ResetFilterKoef", saText, 1, "%.3f"},
                           // Internet.
                           {idInternet, 40251, vkU32, "IpServerAddr", saDotted, 1, ""},
                           {idInternet, 40253, vkU16, "UdpServerPort", saText, 1, "%u"},
                           {idInternet, 40254, vkU16, "UdpDevicePort", saText, 1, "%u"},
                           {idInternet, 40255, vkU16, "UdpChanelInterval", saText, 1, "%u"},
                           {idInternet, 40256, vkU16, "UdpChanelAttempt", saText, 1, "%u"},
                           {idInternet, 40257, vkU16, "AnyIPCheckBox", saTicked, 1, ""},
                           // Schedule and events; the poll times apart.
                           {idSchedule, 40258, vkU16, "PollTimetableMode", saIndex, 1, ""},
                           {idSchedule, 40259, vkU16, "WeekPollComboBox", saBits, 1, ""},
                           {idSchedule, 40260, vkU32, "MonthPollComboBox", saBits, 1, ""},
                           {idSchedule, 40264, vkU16, "PollPause", saText, 1, "%u"},
                           {idSchedule, 40265, vkU16, "GprsSysNotStaffMask", saBits, 1, ""},
                           {idSchedule, 40266, vkU16, "GprsSystemFlagsMask", saBits, 1, ""},
                           {idSchedule, 40267, vkU32, "GprsNotStaffChanelMask", saBits, 1, ""},
                           {idSchedule, 40269, vkU16, "IncomingRingSense", saTicked, 1, ""},
                           {idSchedule, 40270, vkU16, "WatchDogModemTimer", saText, 1, "%u"},
                           {idSchedule, 40271, vkU16, "AutoResetOut", saIndex, 1, ""}});
        // The service page.
        Family(r, idService, 30091, 2, vkFloat, "FreqImpulse%d", 1, 4, saText, 1, "%g");
        // Impulse counters are unsigned 32-bit values, two registers per channel from 30099.
        Family(r, idService, 30099, 2, vkU32, "ImpulseCounter%d", 1, 4, saText, 1, "%u");
        Family(r, idService, 30107, 2, vkFloat, "Expense%d", 1, 4, saText, 1, "%.4f");
        // Diagnostic codes are shown through saErrIndex rather than as numbers.
        Family(r, idService, 30115, 1, vkU16, "V_Error%d", 1, 4, saErrIndex);
        Family(r, idService, 30119, 1, vkU16, "Current%d", 1, 4, saText, 0.001, "%.3f");
        Family(r, idService, 30123, 1, vkU16, "Pressure%d", 1, 4, saText, 0.001, "%.3f");
        Family(r, idService, 30127, 1, vkU16, "P_Error%d", 1, 4, saErrIndex);
        // Twelve counters, SysError0..SysError11, one register each at 30131..30142.
        Family(r, idErrorCounters, 30131, 1, vkU16, "SysError%d", 0, 12, saText, 1, "%u");
        r.insert(r.end(), {{idNetCounters, 30148, vkFloat, "FreqOut1", saText, 1, "%f"},
                           {idNetCounters, 30150, vkFloat, "FreqOut2", saText, 1, "%f"},
                           {idNetCounters, 30152, vkU32, "IPAddressDevice", saDotted, 1, ""},
                           {idNetCounters, 30154, vkU32, "IPAddressClient", saDotted, 1, ""},
                           {idNetCounters, 30156, vkU32, "GPRSSessionRx", saText, 1, "%u"},
                           {idNetCounters, 30158, vkU32, "GPRSSessionTx", saText, 1, "%u"},
                           {idNetCounters, 30160, vkU32, "GPRSTotalRx", saText, 1, "%u"},
                           {idNetCounters, 30162, vkU32, "GPRSTotalTx", saText, 1, "%u"}});
        // KP_1..KP_4 at 40096..40099; AdcOffset after them at 40100 is signed.
        Family(r, idCoefficients, 40096, 1, vkU16, "KP_%d", 1, 4, saText, 1, "%u");
        r.insert(r.end(), {{idCoefficients, 40100, vkI16, "AdcOffset", saText, 1, "%d"},
                           {idSms, 40288, vkU16, "SmsSendInterval", saText, 1, "%u"},
                           {idSms, 40289, vkU16, "SmsSysNotStaffMask", saBits, 1, ""},
                           {idSms, 40290, vkU16, "SmsSystemFlagsMask", saBits, 1, ""},
                           {idSms, 40291, vkU32, "SmsNotStaffChanelMask", saBits, 1, ""},
                           {idDozator, 40211, vkU16, "DozatorStopMode", saIndex, 1, ""},
                           {idDozator, 40212, vkU16, "DozatorStartSignal", saIndex, 1, ""},
                           {idDozator, 40213, vkU16, "DozatorOutMode", saIndex, 1, ""},
                           {idDozator, 40214, vkU16, "DozatorCountMode", saIndex, 1, ""},
                           {idDozator, 40215, vkU16, "StopOutputSignal", saText, 1, "%u"},
                           {idDozator, 40216, vkU16, "DozatorAutoReset", saTicked, 1, ""}});
        // Five float volumes at 40201..40209, after the work volume at 40199 that ShowDozator
        // shows.
        Family(r, idDozator, 40201, 2, vkFloat, "DozatorVolume%d", 1, 5, saText, 1, "%g");
        return r;
    }();
    return rows;
}

// Each row gives the first register and a length in characters, two to a register. For example,
// ApnString takes 20 characters at 40217, so ProviderNumber starts 10 registers later, at 40227.
const std::vector<TCharsRow> CharsRows = {
    {idPorts, 40143, 40, "ModemInitString"},
    {idInternet, 40217, 20, "ApnString"},       {idInternet, 40227, 16, "ProviderNumber"},
    {idInternet, 40235, 16, "Login"},           {idInternet, 40243, 16, "PPPPassword"},
    {idSms, 40272, 16, "DispatcherNumber"},     {idSms, 40280, 16, "AdditionalInfo"},
};

}  // namespace

// The Pages order matters: a page's position (0 CurrentParam, 4 MainAdjust ... 18 TabSheet1) is
// the page number that GU03Profile's windows and writes use. Several tree entries open the same
// page, such as the two pgImpulse and three pgSetup entries.
const TFrameTables& GU03FrameTables()
{
    static const TFrameTables tables{
        .ObjectName = "GU03_Frame",
        .HelpKeyword = "gu_03_main",
        .FileNamePattern = "ГУ_03_%1",
        .SerialEdit = "SerialNumber",
        .Tree = {
            {0, "Текушие параметры", pgCurrent},
            {0, "Архивы", pgArchive},
            {1, "Журнал НС", pgNotStaff},
            {1, "Журнал оператора", pgJournal},
            {0, "Настройки", pgMainAdjust},
            {1, "Датчики", pgImpulse},
            {2, "Каналы V, входы", pgImpulse},
            {2, "Каналы P", pgPressure},
            {1, "Измерение", pgMeasure},
            {2, "Реакции", pgReaction},
            {2, "События", pgEvents},
            {1, "Выходы", pgOutputs},
            {0, "Установки", pgSetup},
            {1, "Порты, Модем, Фильтр", pgSetup},
            {1, "Интернет", pgSetup1},
            {1, "Расписание, События", pgSetup2},
            {1, "SMS", pgSms},
            {0, "Сервис", pgService},
            {1, "Каналы V, P", pgService},
            {1, "Служебные счетчики", pgDiagnostic},
            {1, "Калибровка АЦП", pgCalibration},
            {0, "Дозатор", pgDozator},
        },
        .Pages = {
            {"CurrentParam", "Текущие параметры", "gu_03_current_params"},
            {"Archive", "Архив", "gu_03_archive"},
            {"NotStaffArchive", "Журнал НС", "gu_03_archive_not_staff"},
            {"Journal", "Журнал оператора", "gu_03_journal"},
            {"MainAdjust", "Основные настройки", "gu_03_main_adjust"},
            {"ImpulseAdjust", "Импульсный вход", "gu_03_impulse_adjust"},
            {"PressureAdjust", "Давление", "gu_03_pressure_adjust"},
            {"MainMeasurePage", "Общие параметры", "gu_03_measure_params"},
            {"ChanelReaction", "Канальные Реакции", "gu_03_reaction"},
            {"NotStaffConture", "События", "gu_03_event"},
            {"Outputs", "Выходы", "gu_03_out_adjust"},
            {"SetupPage", "Установки", "gu_03_setup"},
            {"SetupPage1", "Установки 1", "gu_03_setup_1"},
            {"SetupPage2", "Установки 2", "gu_03_setup_2"},
            {"ServicePage", "Сервис", "gu_03_service"},
            {"Diagnostic", "Счетчики ошибок", "gu_03_system_errors_counters"},
            {"CalibrationPage", "Калибровка", "gu_03_adc_calibration"},
            {"SMS", "SMS", "gu_03_sms"},
            {"TabSheet1", "Дозатор", "gu_03_dozator"},
        },
        .ReadButtons = {"GetMainParamContureButton", "GetMainAdjustButton", "GetImpulseChanelSetup",
                        "GetTemperatureSetup", "GetContureSetup", "GetChanelReaction", "GetNotStaff",
                        "GetOutputSetup", "GetSetupButton", "GetSetupButton1", "GetSetupButton2", "GetServiceButton",
                        "GetDiagnosticButton", "GetCalibrationButton", "BitBtn1", "GetDozatorAdjustButton"},
        .WriteButtons = {"SetSerialNumButton", "SetNameObjectButton", "SetPassword", "EnterPassword",
                         "SetDataTimeButton", "SetCurrentDataTimeButton", "TimeCorrectionButton",
                         "ClearArchiveButton", "SetImpulseChanelSetup", "SetPressureSetup", "SetMainMeasureParams",
                         "SetChanelReaction", "SetNotStaff", "SetOutputRegs", "SetOutputSetup", "UartButton1",
                         "ModemSetupButton", "FilterSetupButton", "ImpulseCounterButton", "UartButton2",
                         "SetCalibrationButton", "SetInternetParam", "SetUdpParam", "SetPollModeButton",
                         "SetPollEventButton", "SetAutoResetMode", "SetSmsParamsButton", "SetDozatorAdjustButton",
                         "DozatorStart", "DozatorStop", "DozatorReset", "ResetSessionGPRS", "ResetTotalGPRS"},
        .UpDowns = {"UpDownTimeCorrection", "UpDownNetAddress", "UpDownPacketDelay", "UpDownRingCount",
                    "UpDownExpenseFilter", "UpDownNetAddress2", "UpDownPacketDelay2"},
        // Current values, settings, hour, day and month archives, both
        // journals and the calibration; no total archives.
        .VisibleMask = 927,
    };
    return tables;
}

// The exchange gets its profile from GU03Profile and sends through ServiceSender.
TGU03_Frame::TGU03_Frame(QWidget* owner)
    : TModbusFrame(owner, std::make_unique<TGU03Exchange>(ServiceSender()), GU03FrameTables())
{
    // ArchiveView is pointed at Choices before BuildFrame runs.
    ArchiveView = &Choices;
    BuildFrame();
    DozatorTimer = new QTimer(this);
    DozatorTimer->setObjectName("DozatorTimer");
    DozatorTimer->setInterval(DozatorInterval);
    // Each timer tick runs DozatorTimerTimer inside platform::Guarded.
    connect(DozatorTimer, &QTimer::timeout, this, [this] { platform::Guarded([this] { DozatorTimerTimer(); }); });
}

TGU03_Frame::~TGU03_Frame() = default;

// Pairs each list control with its item texts, in the order the list's indexes or bits use.
std::vector<TListItems> TGU03_Frame::Lists() const
{
    std::vector<TListItems> l;
    // The eight channel-flag controls all list the first 32 names.
    const QStringList channelNs = Texts(NotStaffNames, 32);
    for (const char* c : {"NotStaffChanelCurrent", "NotStaffChanel1", "NotStaffChanel2", "NotStaffChanel3",
                          "NotStaffChanel4", "OutNotStaffChanelMask", "SmsNotStaffChanelMask", "GprsNotStaffChanelMask"})
        l.push_back({c, channelNs});
    const QStringList din = Texts(NotStaffNames + ExtrEvntFirst, ExtrEvntCount);
    // The third and fourth masks show the same inputs as the first two.
    for (const char* c : {"SystemFlags", "SysFlagsMask_1", "SysFlagsMask_2", "SysFlagsMask_3", "SysFlagsMask_4",
                          "OutSystemFlagsMask", "GprsSystemFlagsMask", "SmsSystemFlagsMask"})
        l.push_back({c, din});
    l.push_back({"AditionalContureParams",
                 {"Отключение канальных НС и НС ТС порогов расходов (4..F)",
                  "Отключение канальных НС порогов давления (K..N)",
                  "Использовать договорное значение расхода при отключении питания",
                  "Договорное значение расхода g1 = g_дог1", "Договорное значение расхода g2 = g_дог2",
                  "Договорное значение расхода g3 = g_дог3", "Договорное значение расхода g4 = g_дог4", "Дозатор"}});
    // The four hardware-flag controls list the 13 names from SysNsFirst.
    const QStringList sysNs = Texts(NotStaffNames + SysNsFirst, SysNsCount);
    for (const char* c : {"SystemErrors", "OutSysNotStaffMask", "SmsSysNotStaffMask", "GprsSysNotStaffMask"})
        l.push_back({c, sysNs});
    l.push_back({"WeekPollComboBox",
                 {"Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"}});
    // Month days 1..31 as item texts.
    QStringList days;
    for (int d = 1; d <= 31; ++d) days << QString::number(d);
    l.push_back({"MonthPollComboBox", days});
    // Nineteen impulse weights, offered alike on all four channels.
    const QStringList weights = {"0.000001", "0.000005", "0.00001", "0.00005", "0.0001", "0.0005", "0.001",
                                 "0.005",    "0.01",     "0.05",    "0.1",     "0.5",    "1",     "5",
                                 "10",       "50",       "100",     "500",     "1000"};
    const QStringList ranges = Texts(Ranges, 9);
    const QStringList currents = Texts(CurrentRanges, 3);
    for (int n = 1; n <= 4; ++n) {
        l.push_back({QString("ImpulseWeight%1").arg(n), weights});
        l.push_back({QString("TypePressureSensor%1").arg(n), ranges});
        l.push_back({QString("CurrentPressureSensor%1").arg(n), currents});
    }
    const QStringList modes = {"Регистр управления", "Маски выхода", "Условие выхода 1", "Условие выхода 2",
                               "Частотный"};
    l.push_back({"ModeDOUT1", modes});
    l.push_back({"ModeDOUT2", modes});
    // DOUT3 gets only the first four modes, without the frequency mode.
    l.push_back({"ModeDOUT3", modes.mid(0, 4)});
    for (const char* c : {"ComboCondition1", "ComboCondition2"})
        l.push_back({c, {"П1>П2+К", "П1>П2*К", "П1<П2+К", "П1<П2*К"}});
    for (const char* c : {"FreqFormula1", "FreqFormula2"})
        l.push_back({c, {"K1*(П1+K2*П2)", "K1*(П1+K2+П2)", "K1+П1+K2*П2", "K1*П1+K2*П2"}});
    // The 22 parameter choices shared by the conditions and the frequency formulas.
    const QStringList params = {"0",          "1",          "Частота V1", "Частота V2", "Частота V3", "Частота V4",
                                "Расход V1",  "Расход V2",  "Расход V3",  "Расход V4",  "Ток P1",     "Ток P2",
                                "Ток P3",     "Ток P4",     "Давление P1", "Давление P2", "Давление P3",
                                "Давление P4", "g1(м3/ч)",  "g2(м3/ч)",   "g3(м3/ч)",   "g4(м3/ч)"};
    for (const char* c : {"Param1Condition1", "Param2Condition1", "Param1Condition2", "Param2Condition2",
                          "Param1Freq1", "Param2Freq1", "Param1Freq2", "Param2Freq2"})
        l.push_back({c, params});
    const QStringList reactions = Texts(ReactionNames, 5);
    // These twelve reactions offer the first four ReactionNames; the eight in fiveOf offer all
    // five. Together they cover the twenty ChanelReaction controls.
    const char* const fourOf[] = {"0", "1", "2", "3", "C", "D", "E", "F", "G", "H", "I", "J"};
    for (const char* k : fourOf) l.push_back({QString("ChanelReaction") + k, reactions.mid(0, 4)});
    const char* const fiveOf[] = {"4", "5", "6", "7", "8", "9", "A", "B"};
    for (const char* k : fiveOf) l.push_back({QString("ChanelReaction") + k, reactions});
    l.push_back({"FuncA", Texts(FuncANames, 3)});
    l.push_back({"FuncB", Texts(FuncBNames, 3)});
    return l;
}

// Binds clicks to actions: archive and journal buttons start the exchange's multi-request reads,
// and the calibration buttons share one handler.
void TGU03_Frame::BindHandlers()
{
    OnClick("GetArchive", [this] { ModbusExchange().MultiRequest(TModbusExchange::mrArchive); });
    OnClick("GetNotStaffArchive", [this] { ModbusExchange().MultiRequest(TModbusExchange::mrNotStaff); });
    OnClick("GetJournal", [this] { ModbusExchange().MultiRequest(TModbusExchange::mrJournal); });
    OnClick("AllArchiveRead", [this] { Choices.AllArchiveReadClick(); });
    OnClick("PeriodArchiveRead", [this] { Choices.PeriodArchiveReadClick(); });
    OnClick("ExtendedPrecision", [this] { ExtendedPrecisionClick(); });
    for (const char* b : {"StartCalibration", "AddCalibration", "RemoveCalibration", "ClearCalibration",
                          "AproxCalibration"}) {
        // Each button's widget is captured when the handlers are bound, so CalibrationAction can
        // tell the five buttons apart by sender.
        QObject* sender = ControlWidget(b);
        OnClick(b, [this, sender] { CalibrationAction(sender); });
    }
    ShowCalibrationButton();
    // Choosing a provider fills the four GPRS fields from its preset.
    if (auto* providers = Control<QComboBox>("ProviderNames"))
        connect(providers, &QComboBox::activated, this,
                [this](int) { platform::Guarded([this] { ProviderNamesChange(); }); });
}

// Sets up the archive grid, then fixes the columns of the calibration, journal and NS grids.
void TGU03_Frame::InitTables()
{
    InitArchiveTable();
    struct TColumn {
        const char* Caption;
        int Width;
    };
    // A missing grid is skipped. Otherwise the column count comes from the list, and each column
    // gets its caption and width and is made read-only.
    auto columns = [](TGoodTable* g, std::initializer_list<TColumn> cols) {
        if (!g) return;
        g->SetColCount(int(cols.size()));
        int c = 0;
        for (const TColumn& col : cols) {
            g->SetCaptions(c, col.Caption);
            g->SetWidths(c, col.Width);
            g->SetColReadOnly(c++, true);
        }
    };
    columns(Grid("CalibrationResultTable"), {{"P1", 60}, {"P2", 60}, {"P3", 60}, {"P4", 60}});
    columns(Grid("JournalTable"),
            {{"Дата/Время", 130}, {"Параметр", 235}, {"Старое значение", 120}, {"Новое значение", 120}});
    columns(Grid("NotStaffTable"), {{"Дата/Время", 135}, {"Флаг / НС", 310}, {"Снят / Установлен", 150}});
}

// Returns null when no control has that name or when it is not a TGoodTable.
TGoodTable* TGU03_Frame::Grid(const char* name) const { return dynamic_cast<TGoodTable*>(ControlWidget(name)); }

// With no serial control the name is just the prefix "ГУ_03_".
std::string TGU03_Frame::GetDefaultFileName()
{
    const QLineEdit* serial = Control<QLineEdit>("SerialNumber");
    return "ГУ_03_" + (serial ? serial->text().toStdString() : std::string());
}

// ---- identification and the model's controls ------------------------------------

void TGU03_Frame::ShowVersion(const std::string& text)
{
    // The answer needs at least 11 bytes, covering bytes 7..10: model high, model low, major and
    // minor version. A shorter answer leaves the previous values in place.
    const auto& a = ModbusExchange().IdentAnswer;
    if (a.size() >= 11) HiModVer = a[7], LoModVer = a[8], VersionMajor = a[9], VersionMinor = a[10];
    TModbusFrame::ShowVersion(text);
}

void TGU03_Frame::Identified()
{
    // For example, model bytes 4 and 1 give ConfigFlags 6, which shows both the third and fourth
    // channel controls and the pressure controls.
    ConfigFlags = ConfigFlagsOf(HiModVer, LoModVer);
    ShowChannelControls();
}

void TGU03_Frame::ShowChannelControls()
{
    // Controls for the third and fourth channels, with their labels, across every page.
    static const std::vector<const char*> fourChanels = {
        "V3Current", "V4Current", "v3_Current", "v4_Current", "VbCurrent", "vb_Current", "P3Current", "P4Current",
        "Twork3", "Twork4", "Label42", "Label154", "Label38", "Label155", "Label10", "Label30", "Label176",
        "Label180", "Label35", "Label40",
        "ImpulseWeight3", "ImpulseWeight4", "Contract_g3", "Contract_g4", "Hi_g3", "Hi_g4", "Lo_g3", "Lo_g4",
        "Gmin3", "Gmin4", "Serial_V3", "Serial_V4", "Label70", "Label78", "Label73", "Label74", "Label100",
        "Label101", "Label130", "Label131", "Label118", "Label132", "Label134", "Label160", "Label161", "Label162",
        "Label165",
        "TypePressureSensor3", "TypePressureSensor4", "CurrentPressureSensor3", "CurrentPressureSensor4", "Hi_P3",
        "Hi_P4", "Lo_P3", "Lo_P4", "Label87", "Label89", "Label169", "Label170", "Label166", "Label164",
        "SysFlagsMask_3", "SysFlagsMask_4", "FuncB", "Label171", "Label172", "Label173",
        "ChanelReaction2", "ChanelReaction3", "ChanelReaction6", "ChanelReaction7", "ChanelReactionA",
        "ChanelReactionB", "ChanelReactionE", "ChanelReactionF", "ChanelReactionI", "ChanelReactionJ", "Label92",
        "Label95", "Label96", "Label97", "Label98", "Label104", "Label105", "Label106", "Label107", "Label108",
        "FreqImpulse3", "FreqImpulse4", "ImpulseCounter3", "ImpulseCounter4", "Expense3", "Expense4", "V_Error3",
        "V_Error4", "Current3", "Current4", "Pressure3", "Pressure4", "P_Error3", "P_Error4", "Label184",
        "Label185", "Label198", "Label199",
    };
    // Controls shown only when bit 2 of ConfigFlags is set.
    static const std::vector<const char*> pressure = {
        "GroupBox4", "GetTemperatureSetup", "ModeDOUT2", "ModeDOUT3", "FreqFormula2", "Param1Freq2", "Param2Freq2",
        "Koef1Freq2", "Koef2Freq2", "Label39", "Label68", "Label135", "GroupBox23", "FreqOut2", "Label136",
        "GroupBox7",
    };
    // Only bit 1 is tested, so a two-channel model (bit 0) hides these controls just as flags 0
    // do.
    for (const char* name : fourChanels)
        if (QWidget* w = ControlWidget(name)) w->setVisible(ConfigFlags & 2);
    for (const char* name : pressure)
        if (QWidget* w = ControlWidget(name)) w->setVisible(ConfigFlags & 4);
}

void TGU03_Frame::ProviderNamesChange()
{
    const auto* providers = Control<QComboBox>("ProviderNames");
    // n is -1 when the combo is missing or has nothing chosen; then all four edits are cleared.
    const int n = providers ? providers->currentIndex() : -1;
    const char* const edits[] = {"ApnString", "ProviderNumber", "Login", "PPPPassword"};
    // Field indexes 0..3 fill the APN, provider number, login and PPP password, in that order.
    for (int field = 0; field < 4; ++field)
        if (auto* e = Control<QLineEdit>(edits[field]))
            e->setText(n < 0 ? QString() : QString::fromStdString(GetGprsPreset(n, field)));
}

// ---- answers ------------------------------------------------------------------------

void TGU03_Frame::ShowReply(TRequestId id)
{
    // The current-values answer is handled in full by ShowCurrentParams, which applies the table
    // rows itself.
    if (id == idCurrent) {
        ShowCurrentParams();
        return;
    }
    // Table-driven controls are filled first; the switch then handles the fields the tables leave
    // out.
    ShowRows(ShowRowsTable(), id, Lookup(), Registers());
    ShowChars(CharsRows, id, Lookup(), Registers());
    switch (id) {
    case idMainSettings: ShowMainSettings(); break;
    case idWorkStart: ShowWorkStart(); break;
    case idOutputs: ShowOutputBytes(); break;
    case idPorts: ShowPortTimes(); break;
    case idSchedule: ShowSchedule(); break;
    case idCoefficients:
        // Once the coefficients are read back, the KP edits return to black text, as
        // WriteConfirmed does after a write.
        for (int n = 1; n <= 4; ++n) SetTextColor(ControlWidget(QString("KP_%1").arg(n)), Qt::black);
        break;
    case idCalibrationPoll: ShowCalibrationPoll(); break;
    case idDozator:
    case idDozatorPoll: ShowDozator(); break;
    default: break;
    }
}

void TGU03_Frame::ShowCurrentParams()
{
    // Total work and power-off times are 32-bit minute counts at 30009 and 30011.
    SetMinutesText(Control<QLineEdit>("TotalWorkTime"), Reg32(30009));
    SetMinutesText(Control<QLineEdit>("TotalOffPowerTime"), Reg32(30011));
    ShowRows(ShowRowsTable(), idCurrent, Lookup(), Registers());
    // The text is left alone while the edit has focus, so a value being typed is not overwritten.
    // Only the low nibbles of 30074 and 30075 are used.
    if (auto* e = Control<QLineEdit>("VaVbFunc"); e && !HasFocus(e))
        e->setText(QString::fromStdString(FuncABText(Reg(30074) & 15u, Reg(30075) & 15u)));
    const auto* precise = Control<QCheckBox>("ExtendedPrecision");
    // ExtendedPrecision chooses six decimals in 14 characters instead of three in 13.
    const std::string format = precise && precise->isChecked() ? "%014.6f" : "%013.3f";
    const char* const counters[] = {"V1Current", "V2Current", "V3Current", "V4Current", "VaCurrent", "VbCurrent"};
    // The six counters take four registers each: V1 at 30016, V2 at 30020 and so on, up to Vb at
    // 30036.
    for (int i = 0; i < 6; ++i) SetCounterText(Control<QLineEdit>(counters[i]), &Reg(uint16_t(30016 + 4 * i)), format);
    for (int n = 0; n < 4; ++n) {
        // Work times are at 30058 + 2n and event times at 30066 + 2n, one 32-bit value per
        // channel.
        SetMinutesText(Control<QLineEdit>(QString("Twork%1").arg(n + 1)), Reg32(uint16_t(30058 + 2 * n)));
        SetMinutesText(Control<QLineEdit>(QString("Tns%1Current").arg(n + 1)), Reg32(uint16_t(30066 + 2 * n)));
    }
}

void TGU03_Frame::ShowMainSettings()
{
    // The serial is an unsigned 32-bit value at 40001, shown in eight digits.
    SetControlText(Control<QLineEdit>("SerialNumber"), Reg32(40001), "%08u");
    // The default file name is built from the serial edit, so it is reset after the serial
    // changes.
    ResetSaveFileName();
    if (auto* p = Control<QLineEdit>("Password"); p && !HasFocus(p)) p->setText(PasswordPlaceholder);
    // Register 40027 holds the password flags: bit 0 enables the password, bit 1 protects the
    // settings.
    if (auto* c = Control<QCheckBox>("EnablePassword")) c->setChecked(Reg(40027) & 1);
    if (auto* c = Control<QCheckBox>("ProtectSetup")) c->setChecked(Reg(40027) & 2);
    // When the clock registers from 40003 don't form a valid date and time, only a message is
    // shown. The correction, name and archive-clear state then keep their old values.
    if (!ShowClockPickers(*this, 40003)) {
        ConsoleMessage("Некоректное время");
        return;
    }
    const uint16_t corr = Reg(40009);
    if (auto* u = Control<TUpDown>("UpDownTimeCorrection"))
        SetControlText(u->Associate(), (corr & 0x20) ? int(corr & 0x1F) : -int(corr & 0x1F), "%d");
    if (auto* c = Control<QCheckBox>("FTOutBox")) c->setChecked(corr & 0x40);
    // Any bit of the high byte turns daylight-saving time on.
    if (auto* c = Control<QCheckBox>("AutoTranslationTime")) c->setChecked(corr & 0xFF00);
    SetEditChars(Control<QLineEdit>("ObjectName"), &Reg(40011), 16);
    // A nonzero 40010 means an archive clear is pending, so the button offers to cancel it.
    ArchiveClearPending = Reg(40010) != 0;
    if (auto* b = Control<QPushButton>("ClearArchiveButton")) b->setText(ArchiveClearPending ? "Отменить" : "Очистить");
}

void TGU03_Frame::ShowWorkStart()
{
    // Hour, minute and second are at 30005..30007. An invalid time stops here, before the date and
    // the progress bar.
    const QTime t(Reg(30005), Reg(30006), Reg(30007));
    if (!t.isValid()) return;
    if (auto* p = Control<QTimeEdit>("InitTimePicker")) p->setTime(t);
    // The year register counts from 2000; an invalid date stops before the progress bar.
    const QDate d(2000 + Reg(30002), Reg(30003), Reg(30004));
    if (!d.isValid()) return;
    if (auto* p = Control<QDateEdit>("InitDatePicker")) p->setDate(d);
    // The clear progress at 30008 is clipped to the bar's maximum.
    if (auto* p = Control<QProgressBar>("ClaerArchiveProgressBar"))
        p->setValue(std::min<int>(Reg(30008), p->maximum()));
}

void TGU03_Frame::ShowOutputBytes()
{
    struct TBytes {
        uint16_t Register;
        const char* Controls[3];
    };
    // Each 32-bit word holds three byte-sized indexes: the condition or formula, parameter 1 and
    // parameter 2.
    static const TBytes longs[] = {
        {40178, {"ComboCondition1", "Param1Condition1", "Param2Condition1"}},
        {40182, {"ComboCondition2", "Param1Condition2", "Param2Condition2"}},
        {40186, {"FreqFormula1", "Param1Freq1", "Param2Freq1"}},
        {40192, {"FreqFormula2", "Param1Freq2", "Param2Freq2"}},
    };
    for (const TBytes& b : longs) {
        const uint32_t v = Reg32(b.Register);
        // Byte i sets control i. For example, 0x00050201 gives indexes 1, 2 and 5; the top byte is
        // ignored.
        for (int i = 0; i < 3; ++i) SetComboIndex(Control<QComboBox>(b.Controls[i]), int(v >> (8 * i) & 0xFF));
    }
}

namespace {
// Minutes of the day into a time picker; false (picker unchanged) when no valid time.
bool ShowDayMinutes(QTimeEdit* picker, uint16_t minutes)
{
    // For example, 90 minutes gives 01:30, while 1500 gives hour 25, which is invalid, so the
    // result is false.
    const QTime t(minutes / 60, minutes % 60);
    if (!t.isValid()) return false;
    if (picker) picker->setTime(t);
    return true;
}
}  // namespace

void TGU03_Frame::ShowPortTimes()
{
    auto* start = Control<QTimeEdit>("StartLineCapture");
    auto* stop = Control<QTimeEdit>("StopLineCapture");
    // Neither time is updated while either picker has focus.
    if (HasFocus(start) || HasFocus(stop)) return;
    // The stop time is shown only when the start time is valid.
    if (ShowDayMinutes(start, Reg(40164))) ShowDayMinutes(stop, Reg(40165));
}

void TGU03_Frame::ShowSchedule()
{
    // The two poll times are shown independently of each other.
    ShowDayMinutes(Control<QTimeEdit>("StartPoll"), Reg(40262));
    ShowDayMinutes(Control<QTimeEdit>("StopPoll"), Reg(40263));
}

void TGU03_Frame::ShowDozator()
{
    // The work volume is a float at 40199.
    SetControlText(Control<QLineEdit>("DozatorWorkVolume"), RegFloat(40199), "%.3f");
    const auto* fast = Control<QCheckBox>("FastDozatorRequest");
    // A zero command register 40198 stops the fast poll. Otherwise the poll starts only when
    // FastDozatorRequest is ticked and the timer is idle; unticking the box does not stop it here.
    if (Reg(40198) == 0)
        DozatorTimer->stop();
    else if (fast && fast->isChecked() && !DozatorTimer->isActive())
        DozatorTimer->start();
}

void TGU03_Frame::PollMore()
{
    // While calibration runs, each call asks again for the five registers 30143..30147.
    if (CalibrationRunning) ModbusExchange().SendReadRequest(idCalibrationPoll, 30143, 5, true);
}

void TGU03_Frame::DozatorTimerTimer()
{
    // Ticks send nothing unless the channel is open, auto-request is on and the dozator page is
    // current; the timer itself keeps running.
    if (IsChanelOpen() && IsAutoRequest() && CurrentPage == pgDozator)
        ModbusExchange().SendReadRequest(idDozatorPoll, 40198, 5, true);
}

void TGU03_Frame::WriteConfirmed(TRequestId id)
{
    if (id != idWriteCoefficients) return;
    // Only a confirmed coefficient write turns the four KP edits and AdcOffset back to black text.
    for (const char* name : {"KP_1", "KP_2", "KP_3", "KP_4", "AdcOffset"}) SetTextColor(ControlWidget(name), Qt::black);
}

void TGU03_Frame::FillTables(TTableSet set) { FillTableSet(*this, set); }

}  // namespace GU03_namespace
