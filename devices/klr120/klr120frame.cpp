/*
 * Sets up the КЛР-Н120 device page on the family's one-system frame. A static table set names the
 * page's controls, the first registers of the shared sections, the button-to-request-id map and
 * the combo lists. The constructor passes these to the base together with the model's exchange and
 * data file, then builds the frame. On answers, ModelRows and ModelChars map requests 13..16 and
 * 23 to registers and controls. ShowModelWindow and ShowTimeCorrection fill what those rows can't
 * express: packed combos, minute times and the time-correction word.
 */
#include "devices/klr120/klr120frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimeEdit>

#include "widgets/goodtable.h"
#include "util/klrutil.h"
#include "devices/family-onesystem/klronegrids.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/klr120/klr120datafile.h"
#include "devices/klr120/klr120vocab.h"
#include "platform/uithread.h"

namespace KLR_120_namespace {

using namespace devcommon;

namespace {

const klrone::TOneFrameTables& Tables()
{
    // This is a function-local static, so every frame shares one set of tables. In WriteIds
    // several buttons share an id: both date/time buttons send 29, and the impulse-counter button
    // and both GPRS resets send 45, which StoreModelWrite turns into a 1 written to 40085.
    static const klrone::TOneFrameTables tables = {
        .Frame = klrone::OneFrameTables({
            .ObjectName = "KLR120_Frame",
            .Model = "n120",
            .FileNamePattern = "КЛР_Н120_%1",
            .OutputsNode = "Выходы",
            .InternetPages = true,
            .ReadButtons = {"GetMainParamContureButton", "GetMainAdjustButton", "GetImpulseChanelSetup",
                            "GetTemperatureSetup", "GetMainMeasureParams", "GetContureSetup", "GetlReaction",
                            "GetNotStaff", "GetOutputSetup", "GetSetupButton", "GetSetupButton1", "GetSetupButton2",
                            "GetServiceButton", "GetDiagnosticButton", "GetCalibrationButton", "BitBtn1"},
            .UpDowns = {"UpDownTimeCorrection", "UpDownNetAddress", "UpDownPacketDelay", "UpDownRingCount",
                        "UpDownExpenseFilter", "UpDownNetAddress2", "UpDownPacketDelay2"},
        }),
        .Registers = {.Calibration = 40086, .Measure = 40096, .Conture = 40109, .Reactions = 40118,
                      .Events = 40147, .Sms = 40262},
        .Records = RecordTables(),
        // 21 is the temperature read.
        .WriteIds = {
            {"SetSerialNumButton", 25},   {"SetNameObjectButton", 26},   {"SetPassword", 27},
            {"EnterPassword", 28},        {"SetDataTimeButton", 29},     {"SetCurrentDataTimeButton", 29},
            {"TimeCorrectionButton", 30}, {"ClearArchiveButton", 31},    {"SetImpulseChanelSetup", 32},
            {"SetTemperatureSetup", 33},  {"SetPressureSetup", 34},      {"SetMainMeasureParams", 35},
            {"SetContureSetup", 36},      {"SetReaction", 37},           {"SetNotStaff", 38},
            {"SetOutputRegs", 39},        {"SetOutputSetup", 40},        {"UartButton1", 41},
            {"UartButton2", 42},          {"ModemSetupButton", 43},      {"FilterSetupButton", 44},
            {"ImpulseCounterButton", 45}, {"ResetSessionGPRS", 45},      {"ResetTotalGPRS", 45},
            {"SetSmsParamsButton", 46},   {"SetInternetParam", 47},      {"SetUdpParam", 48},
            {"SetPollModeButton", 49},    {"SetPollEventButton", 50},    {"SetAutoResetMode", 51},
            {"SetCalibrationButton", idWriteCalibration},                {"GetInternalTemperature", 21},
        },
        .CalibrationWriteId = idWriteCalibration,
        .Lists = [] {
            // Each vocabulary list is first expanded into texts through VocabularyRun. The
            // family's fixed lists for DOUT1 and DOUT2 follow, then the lists with literal texts.
            std::vector<TListItems> lists = klr::VocabularyItems(VocabularyLists(), VocabularyRun);
            for (auto& l : klrone::OneFixedLists({"DOUT1", "DOUT2"})) lists.push_back(std::move(l));
            lists.insert(lists.end(), {
                {"InterfaseMode", {"RS-232", "RS-232 (модем)"}},
                {"ProviderNames", {"МТС", "Билайн", "Мегафон"}},
                {"AutoResetOut", {"Не используется", "DOUT1", "DOUT2"}},
                {"PollTimetableMode",
                 {"Постоянно", "Ежедневно по интервалу", "Недельное расписание", "Месячное расписание", "Никогда"}},
                {"WeekPollComboBox", klrone::WeekDays()},
                {"MonthPollComboBox", klrone::MonthDays()},
            });
            return lists;
        },
    };
    return tables;
}

}  // namespace

// The exchange is created here and handed to the base as a unique_ptr. The member pointer tells
// the base which field of a pre-decoded NS event holds the bit and its state.
TKLR120_Frame::TKLR120_Frame(QWidget* owner)
    : TOneModelFrame(owner, std::make_unique<TKLR120Exchange>(), Tables(), DataFile,
                     &NotStaffPreDecodedStruct::BitAndState)
{
    // BuildFrame is called here, after the base is fully constructed, so the virtual calls reach
    // this class's BuildPages and BindHandlers overrides.
    BuildFrame();
}

void TKLR120_Frame::BindHandlers()
{
    // The base handlers are bound first, and this adds only the operator-preset combo. If the
    // control is not found, nothing is connected.
    TOneSystemFrame::BindHandlers();
    // QComboBox::activated fires only when the user picks an item, not when code changes the
    // index. Filling the combo therefore never applies a preset.
    if (auto* p = Control<QComboBox>("ProviderNames"))
        connect(p, &QComboBox::activated, this, [this] { platform::Guarded([this] { ProviderNamesChange(); }); });
}

// ---- answers ---------------------------------------------------------------------

std::vector<TShowRow> TKLR120_Frame::ModelRows() const
{
    // Each row gives the request id, the first register, the value kind, the control, the display
    // mode and a format. Wider kinds take consecutive registers: vkU32 OutNotStaffChanelMask at
    // 40193 also uses 40194, and the float Koef1Freq takes 40202..40203. Registers 40196..40197
    // and 40200..40201 are absent here because ShowModelWindow shows them.
    return {
        // 13: outputs.
        {13, 40187, vkU16, "OutputRegister", saBits, 1, ""},
        {13, 40188, vkU16, "OutputPolarity", saBits, 1, ""},
        {13, 40189, vkU16, "ModeDOUT1", saIndex, 1, ""},
        {13, 40190, vkU16, "ModeDOUT2", saIndex, 1, ""},
        {13, 40191, vkU16, "OutSysNotStaffMask", saBits, 1, ""},
        {13, 40192, vkU16, "OutSystemFlagsMask", saBits, 1, ""},
        {13, 40193, vkU32, "OutNotStaffChanelMask", saBits, 1, ""},
        {13, 40195, vkU16, "OutNotStaffContureMask", saBits, 1, ""},
        {13, 40198, vkFloat, "Koef1Condition1", saText, 1, "%f"},
        {13, 40202, vkFloat, "Koef1Freq", saText, 1, "%f"},
        {13, 40204, vkFloat, "Koef2Freq", saText, 1, "%f"},
        // 14: ports, modem and flow filter.
        {14, 40156, vkU16, "UpDownNetAddress", saPosition, 1, ""},
        {14, 40157, vkU16, "InterfaseMode", saIndex, 1, ""},
        {14, 40158, vkU16, "UpDownPacketDelay", saPosition, 1, ""},
        {14, 40159, vkU16, "UpDownNetAddress2", saPosition, 1, ""},
        {14, 40160, vkU16, "UpDownPacketDelay2", saPosition, 1, ""},
        {14, 40181, vkU16, "UpDownRingCount", saPosition, 1, ""},
        {14, 40184, vkU16, "UpDownExpenseFilter", saPosition, 1, ""},
        {14, 40185, vkFloat, "ResetFilterKoef", saText, 1, "%.3f"},
        // 15: internet and UDP channel (the texts are chars rows).
        {15, 40240, vkU32, "IpServerAddr", saDotted, 1, ""},
        {15, 40242, vkU16, "UdpServerPort", saText, 1, "%u"},
        {15, 40243, vkU16, "UdpDevicePort", saText, 1, "%u"},
        {15, 40244, vkU16, "UdpChanelInterval", saText, 1, "%u"},
        {15, 40245, vkU16, "UdpChanelAttempt", saText, 1, "%u"},
        {15, 40246, vkU16, "AnyIPCheckBox", saTicked, 1, ""},
        // 16: schedule, connection events and modem reset (the times follow in code).
        {16, 40247, vkU16, "PollTimetableMode", saIndex, 1, ""},
        {16, 40248, vkU16, "WeekPollComboBox", saBits, 1, ""},
        {16, 40249, vkU32, "MonthPollComboBox", saBits, 1, ""},
        {16, 40253, vkU16, "PollPause", saText, 1, "%u"},
        {16, 40254, vkU16, "GprsSysNotStaffMask", saBits, 1, ""},
        {16, 40255, vkU16, "GprsSystemFlagsMask", saBits, 1, ""},
        {16, 40256, vkU32, "GprsNotStaffChanelMask", saBits, 1, ""},
        {16, 40258, vkU16, "GprsNotStaffContureMask", saBits, 1, ""},
        {16, 40259, vkU16, "IncomingRingSense", saTicked, 1, ""},
        {16, 40260, vkU16, "WatchDogModemTimer", saText, 1, "%u"},
        {16, 40261, vkU16, "AutoResetOut", saIndex, 1, ""},
        // 23: frequency output and internet statistics.
        {23, 30142, vkFloat, "FreqOut1", saText, 1, "%f"},
        {23, 30144, vkU32, "IPAddressDevice", saDotted, 1, ""},
        {23, 30146, vkU32, "IPAddressClient", saDotted, 1, ""},
        {23, 30148, vkU32, "GPRSSessionRx", saText, 1, "%u"},
        {23, 30150, vkU32, "GPRSSessionTx", saText, 1, "%u"},
        {23, 30152, vkU32, "GPRSTotalRx", saText, 1, "%u"},
        {23, 30154, vkU32, "GPRSTotalTx", saText, 1, "%u"},
    };
}

std::vector<TCharsRow> TKLR120_Frame::ModelChars() const
{
    // Each row gives the request id, the first register, a length in characters and the control.
    // There are two characters per register: ApnString's 20 characters at 40206 fill 40206..40215,
    // so ProviderNumber starts at 40216. Likewise PPPPassword's 16 end just before IpServerAddr at
    // 40240.
    return {
        {14, 40161, 40, "ModemInitString"}, {15, 40206, 20, "ApnString"}, {15, 40216, 16, "ProviderNumber"},
        {15, 40224, 16, "Login"},           {15, 40232, 16, "PPPPassword"},
    };
}

void TKLR120_Frame::ShowTimeCorrection()
{
    // 40009 packs the correction: magnitude in bits 0..4, bit 5 set for positive, FOUT in bit 6
    // and daylight saving in the high byte. For example, 0x0125 shows +5, leaves FOUT unticked and
    // ticks AutoTranslationTime.
    const uint16_t v = Reg(40009);
    if (auto* u = Control<TUpDown>("UpDownTimeCorrection")) u->SetPosition((v & 0x20 ? 1 : -1) * (v & 0x1F));
    if (auto* c = Control<QCheckBox>("FTOutBox")) c->setChecked(v & 0x40);
    // Any nonzero high byte ticks the box, not only bit 8.
    if (auto* c = Control<QCheckBox>("AutoTranslationTime")) c->setChecked(v >> 8);
}

// Fills what the row tables can't express: the packed combo registers of request 13 and the minute
// times of requests 14 and 16. Other ids need nothing here.
void TKLR120_Frame::ShowModelWindow(TRequestId id)
{
    switch (id) {
    case 13:
        // Each of 40196 and 40200 feeds three combos. That is why neither register appears in
        // ModelRows.
        ShowPackedCombos(40196, {"ComboCondition1", "Param1Condition1", "Param2Condition1"});
        ShowPackedCombos(40200, {"FreqFormula", "Param1Freq", "Param2Freq"});
        break;
    case 14: {
        // Both capture times wait while the engineer sets either; an invalid
        // start leaves both as they are.
        auto* start = Control<QTimeEdit>("StartLineCapture");
        auto* stop = Control<QTimeEdit>("StopLineCapture");
        if (HasFocus(start) || HasFocus(stop)) break;
        QTime t;
        // The start time is decoded into t before any control changes. The start control then
        // takes t directly, while ShowMinuteTimes decodes 40183 for the stop time.
        if (!klr::MinutesTime(Reg(40182), t)) break;
        if (start) start->setTime(t);
        ShowMinuteTimes({{"StopLineCapture", 40183}});
        break;
    }
    // The poll start and stop sit at 40251 and 40252, between MonthPollComboBox (a U32 at
    // 40249..40250) and PollPause at 40253.
    case 16: ShowMinuteTimes({{"StartPoll", 40251}, {"StopPoll", 40252}}); break;
    default: break;
    }
}

}  // namespace KLR_120_namespace
