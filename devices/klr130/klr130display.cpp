// Answered register windows of the КЛР-Н130 shown on their pages.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <cmath>
#include <cstdio>

#include "app/controls/custombitedit.h"
#include "app/services/services.h"
#include "app/util/sysutil.h"
#include "devices/common/pagebuilder.h"
#include "devices/common/registerrows.h"
#include "devices/klr130/klr130frame.h"

namespace KLR_130_namespace {

namespace {

using namespace devcommon;

const std::vector<TShowRow>& ShowTable()
{
    static const std::vector<TShowRow> rows = [] {
        std::vector<TShowRow> r;
        // 7: pulse inputs.
        Family(r, 7, 40028, 2, vkFloat, "ImpulseWeight%d", 1, 5, saText, 1, "%g");
        Family(r, 7, 40038, 2, vkFloat, "Contract_g%d", 1, 5, saText, 1, "%.4f");
        Family(r, 7, 40048, 2, vkFloat, "Hi_g%d", 1, 5, saText, 1, "%.4f");
        Family(r, 7, 40058, 2, vkFloat, "Lo_g%d", 1, 5, saText, 1, "%.4f");
        Family(r, 7, 40068, 2, vkFloat, "Gmin%d", 1, 5, saText, 1, "%.4f");
        Family(r, 7, 40078, 2, vkU32, "Serial_V%d", 1, 5, saText, 1, "%09lu");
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
        r.push_back({9, 40140, vkU16, "UnitOfMeasure", saIndex, 1, ""});
        r.push_back({9, 40141, vkU16, "ColdWaterTSummer", saText, 0.01, "%.2f"});
        r.push_back({9, 40142, vkU16, "ColdWaterTWinter", saText, 0.01, "%.2f"});
        r.push_back({9, 40143, vkU16, "ColdWaterPSummer", saText, 0.001, "%.3f"});
        r.push_back({9, 40144, vkU16, "ColdWaterPWinter", saText, 0.001, "%.3f"});
        r.push_back({9, 40145, vkU16, "DayMonthArchiveCreation", saText, 1, "%u"});
        r.push_back({9, 40146, vkU16, "ReconstructionArchive", saTicked, 1, ""});
        r.push_back({9, 40147, vkU16, "CurrentPeriod", saIndex, 1, ""});
        r.push_back({9, 40148, vkU16, "AutoChangePeriod", saTicked, 1, ""});
        // 10: heat-system settings.
        r.push_back({10, 40153, vkU16, "ShemeConture_1", saIndex, 1, ""});
        r.push_back({10, 40154, vkU16, "ShemeConture_2", saIndex, 1, ""});
        r.push_back({10, 40156, vkFloat, "W1_Contract", saText, 1, "%.4f"});
        r.push_back({10, 40158, vkFloat, "W2_Contract", saText, 1, "%.4f"});
        r.push_back({10, 40161, vkFloat, "KprConture", saText, 1, "%.3f"});
        r.push_back({10, 40160, vkI16, "dt_Lo", saText, 0.01, "%.2f"});
        r.push_back({10, 40163, vkU16, "SysFlagsMask_1", saBits, 1, ""});
        r.push_back({10, 40164, vkU16, "SysFlagsMask_2", saBits, 1, ""});
        r.push_back({10, 40165, vkU32, "AditionalContureParams", saBits, 1, ""});
        r.push_back({10, 40155, vkU16, "ChanelEnableV5", saTicked, 1, ""});
        // 11, 12: reactions, one register each, named by base-32 digits.
        Family(r, 11, 40167, 1, vkU16, "ChanelReaction%c", '0', 10, saIndex);
        Family(r, 11, 40177, 1, vkU16, "ChanelReaction%c", 'A', 22, saIndex);
        Family(r, 12, 40199, 1, vkU16, "ContureReaction%c", '0', 10, saIndex);
        Family(r, 12, 40209, 1, vkU16, "ContureReaction%c", 'A', 12, saIndex);
        // 13: event masks, channel and heat-system mask of each event in turn.
        for (int e = 1; e <= 4; ++e) {
            r.push_back({13, uint16_t(40221 + 4 * (e - 1)), vkU32, QString("NotStaffChanel%1").arg(e), saBits, 1, ""});
            r.push_back({13, uint16_t(40223 + 4 * (e - 1)), vkU32, QString("NotStaffConture%1").arg(e), saBits, 1, ""});
        }
        // 14: outputs (the packed condition and frequency selectors follow in code).
        r.push_back({14, 40268, vkU16, "OutputRegister", saBits, 1, ""});
        r.push_back({14, 40269, vkU16, "OutputPolarity", saBits, 1, ""});
        Family(r, 14, 40270, 1, vkU16, "ModeDOUT%d", 1, 3, saIndex);
        r.push_back({14, 40273, vkU16, "OutSysNotStaffMask", saBits, 1, ""});
        r.push_back({14, 40274, vkU16, "OutSystemFlagsMask", saBits, 1, ""});
        r.push_back({14, 40275, vkU32, "OutNotStaffChanelMask", saBits, 1, ""});
        r.push_back({14, 40277, vkU32, "OutNotStaffContureMask", saBits, 1, ""});
        r.push_back({14, 40281, vkFloat, "Koef1Condition1", saText, 1, "%f"});
        r.push_back({14, 40285, vkFloat, "Koef1Condition2", saText, 1, "%f"});
        r.push_back({14, 40289, vkFloat, "Koef1Freq1", saText, 1, "%f"});
        r.push_back({14, 40291, vkFloat, "Koef2Freq1", saText, 1, "%f"});
        r.push_back({14, 40295, vkFloat, "Koef1Freq2", saText, 1, "%f"});
        r.push_back({14, 40297, vkFloat, "Koef2Freq2", saText, 1, "%f"});
        // 15: ports, modem, filter (texts and times follow in code).
        r.push_back({15, 40237, vkU16, "UpDownNetAddress", saPosition, 1, ""});
        r.push_back({15, 40238, vkU16, "InterfaseMode", saIndex, 1, ""});
        r.push_back({15, 40239, vkU16, "UpDownPacketDelay", saPosition, 1, ""});
        r.push_back({15, 40240, vkU16, "UpDownNetAddress2", saPosition, 1, ""});
        r.push_back({15, 40241, vkU16, "UpDownPacketDelay2", saPosition, 1, ""});
        r.push_back({15, 40262, vkU16, "UpDownRingCount", saPosition, 1, ""});
        r.push_back({15, 40265, vkU16, "UpDownExpenseFilter", saPosition, 1, ""});
        r.push_back({15, 40266, vkFloat, "ResetFilterKoef", saText, 1, "%.3f"});
        // 16: Internet and UDP channel (texts follow in code).
        r.push_back({16, 40333, vkU32, "IpServerAddr", saDotted, 1, ""});
        r.push_back({16, 40335, vkU16, "UdpServerPort", saText, 1, "%u"});
        r.push_back({16, 40336, vkU16, "UdpDevicePort", saText, 1, "%u"});
        r.push_back({16, 40337, vkU16, "UdpChanelInterval", saText, 1, "%u"});
        r.push_back({16, 40338, vkU16, "UdpChanelAttempt", saText, 1, "%u"});
        r.push_back({16, 40339, vkU16, "AnyIPCheckBox", saTicked, 1, ""});
        // 17: schedule and events (times follow in code).
        r.push_back({17, 40340, vkU16, "PollTimetableMode", saIndex, 1, ""});
        r.push_back({17, 40341, vkU16, "WeekPollComboBox", saBits, 1, ""});
        r.push_back({17, 40342, vkU32, "MonthPollComboBox", saBits, 1, ""});
        r.push_back({17, 40346, vkU16, "PollPause", saText, 1, "%u"});
        r.push_back({17, 40347, vkU16, "GprsSysNotStaffMask", saBits, 1, ""});
        r.push_back({17, 40348, vkU16, "GprsSystemFlagsMask", saBits, 1, ""});
        r.push_back({17, 40349, vkU32, "GprsNotStaffChanelMask", saBits, 1, ""});
        r.push_back({17, 40351, vkU32, "GprsNotStaffContureMask", saBits, 1, ""});
        r.push_back({17, 40353, vkU16, "IncomingRingSense", saTicked, 1, ""});
        r.push_back({17, 40354, vkU16, "WatchDogModemTimer", saText, 1, "%u"});
        r.push_back({17, 40355, vkU16, "AutoResetOut", saIndex, 1, ""});
        // 18: pulse channels, service.
        Family(r, 18, 30129, 2, vkFloat, "FreqImpulse%d", 1, 5, saText, 1, "%g");
        Family(r, 18, 30139, 2, vkU32, "ImpulseCounter%d", 1, 5, saText, 1, "%u");
        Family(r, 18, 30149, 2, vkFloat, "Expense%d", 1, 5, saText, 1, "%.4f");
        Family(r, 18, 30159, 1, vkU16, "V_Error%d", 1, 5, saErrIndex);
        // 19: temperature and pressure channels, service.
        Family(r, 19, 30164, 2, vkU32, "Resistance%d", 1, 4, saText, 0.001, "%.3f");
        Family(r, 19, 30172, 1, vkI16, "Temperature%d", 1, 4, saText, 0.01, "%.2f");
        Family(r, 19, 30176, 1, vkU16, "t_Error%d", 1, 4, saErrIndex);
        Family(r, 19, 30184, 1, vkU16, "Pressure%d", 1, 4, saText, 0.001, "%.3f");
        Family(r, 19, 30180, 1, vkU16, "Current%d", 1, 4, saText, 0.001, "%.3f");
        Family(r, 19, 30188, 1, vkU16, "P_Error%d", 1, 4, saErrIndex);
        // 20: system error counters.
        Family(r, 20, 30192, 1, vkU16, "SysError%d", 0, 12, saText, 1, "%u");
        // 24: calibration coefficients.
        r.push_back({24, 40128, vkU32, "KT_100", saText, 1, "%u"});
        r.push_back({24, 40130, vkU32, "BT_100", saText, 1, "%u"});
        r.push_back({24, 40132, vkU32, "KT_500", saText, 1, "%u"});
        r.push_back({24, 40134, vkU32, "BT_500", saText, 1, "%u"});
        Family(r, 24, 40136, 1, vkU16, "KP_%d", 1, 4, saText, 1, "%u");
        // 25: frequency outputs and GPRS statistics.
        r.push_back({25, 30215, vkFloat, "FreqOut1", saText, 1, "%f"});
        r.push_back({25, 30217, vkFloat, "FreqOut2", saText, 1, "%f"});
        r.push_back({25, 30219, vkU32, "IPAddressDevice", saDotted, 1, ""});
        r.push_back({25, 30221, vkU32, "IPAddressClient", saDotted, 1, ""});
        r.push_back({25, 30223, vkU32, "GPRSSessionRx", saText, 1, "%u"});
        r.push_back({25, 30225, vkU32, "GPRSSessionTx", saText, 1, "%u"});
        r.push_back({25, 30227, vkU32, "GPRSTotalRx", saText, 1, "%u"});
        r.push_back({25, 30229, vkU32, "GPRSTotalTx", saText, 1, "%u"});
        // 26: SMS (texts follow in code).
        r.push_back({26, 40372, vkU16, "SmsSendInterval", saText, 1, "%u"});
        r.push_back({26, 40373, vkU16, "SmsSysNotStaffMask", saBits, 1, ""});
        r.push_back({26, 40374, vkU16, "SmsSystemFlagsMask", saBits, 1, ""});
        r.push_back({26, 40375, vkU32, "SmsNotStaffChanelMask", saBits, 1, ""});
        r.push_back({26, 40377, vkU32, "SmsNotStaffContureMask", saBits, 1, ""});
        return r;
    }();
    return rows;
}

const std::vector<TCharsRow> kCharsRows = {
    {15, 40242, 40, "ModemInitString"}, {16, 40299, 20, "ApnString"},   {16, 40309, 16, "ProviderNumber"},
    {16, 40317, 16, "Login"},           {16, 40325, 16, "PPPPassword"}, {26, 40356, 16, "DispatcherNumber"},
    {26, 40364, 16, "AdditionalInfo"},
};

}  // namespace

void TKLR130_Frame::ShowWindow(TRequestId id)
{
    switch (id) {
    case 5: {
        if (!ShowIdentityAndClock()) return;
        const uint16_t correction = Reg(40009);
        const int amount = correction & 0x1F;
        SetControlText(Control<QLineEdit>("TimeCorrection"), (correction & 0x20) ? amount : -amount, "%d");
        if (auto* c = Control<QCheckBox>("FTOutBox")) c->setChecked(correction & 0x40);
        if (auto* c = Control<QCheckBox>("AutoTranslationTime")) c->setChecked(correction >> 8);
        ShowArchiveReset();
        return;
    }
    case 6:
        ShowArchiveStart();
        return;
    default:
        break;
    }
    if (id < 7 || id > 26) return;

    ShowRows(ShowTable(), id, Lookup(), Registers());
    ShowChars(kCharsRows, id, Lookup(), Registers());

    // Windows that need more than a table row.
    switch (id) {
    case 9:
        ShowSeasonStarts(40149);
        break;
    case 10:
        ShowSchemeConfiguration();
        EnableSchemeControls();
        break;
    case 14:
        ShowPackedCombos(40279, {"ComboCondition1", "Param1Condition1", "Param2Condition1"});
        ShowPackedCombos(40283, {"ComboCondition2", "Param1Condition2", "Param2Condition2"});
        ShowPackedCombos(40287, {"FreqFormula1", "Param1Freq1", "Param2Freq1"});
        ShowPackedCombos(40293, {"FreqFormula2", "Param1Freq2", "Param2Freq2"});
        break;
    case 15: {
        auto* start = Control<QTimeEdit>("StartLineCapture");
        auto* stop = Control<QTimeEdit>("StopLineCapture");
        QTime t;
        if (!HasFocus(start) && !HasFocus(stop) && devcommon::klr::MinutesTime(Reg(40263), t)) {
            if (start) start->setTime(t);
            if (devcommon::klr::MinutesTime(Reg(40264), t) && stop) stop->setTime(t);
        }
        break;
    }
    case 17:
        for (auto [name, reg] : {std::pair{"StartPoll", 40344}, std::pair{"StopPoll", 40345}}) {
            QTime t;
            if (auto* picker = Control<QTimeEdit>(name); picker && devcommon::klr::MinutesTime(Reg(reg), t))
                picker->setTime(t);
        }
        break;
    default:
        break;
    }
}

}  // namespace KLR_130_namespace
