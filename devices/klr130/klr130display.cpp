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

#include "widgets/custombitedit.h"
#include "services/services.h"
#include "util/sysutil.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/registerrows.h"
#include "devices/klr130/klr130frame.h"

namespace KLR_130_namespace {

namespace {

using namespace devcommon;
using devcommon::klr::FamilyShowRows;

const std::vector<TShowRow>& ShowTable()
{
    // Built once on first use. The family's rows for the bounds 40140 and 40372 come first, then
    // this model's rows, each tagged in its first field with the window id that shows it.
    static const std::vector<TShowRow> rows = [] {
        // U32 and float values take two registers each, as the steps of two between neighbouring
        // rows show.
        std::vector<TShowRow> r = FamilyShowRows(40140, 40372);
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
        // 25: frequency outputs and GPRS statistics.
        r.push_back({25, 30215, vkFloat, "FreqOut1", saText, 1, "%f"});
        r.push_back({25, 30217, vkFloat, "FreqOut2", saText, 1, "%f"});
        r.push_back({25, 30219, vkU32, "IPAddressDevice", saDotted, 1, ""});
        r.push_back({25, 30221, vkU32, "IPAddressClient", saDotted, 1, ""});
        r.push_back({25, 30223, vkU32, "GPRSSessionRx", saText, 1, "%u"});
        r.push_back({25, 30225, vkU32, "GPRSSessionTx", saText, 1, "%u"});
        r.push_back({25, 30227, vkU32, "GPRSTotalRx", saText, 1, "%u"});
        r.push_back({25, 30229, vkU32, "GPRSTotalTx", saText, 1, "%u"});
        return r;
    }();
    return rows;
}

// Each row gives window, first register, character count and control. Texts pack two characters
// per register, so each row starts where the previous one ends: ApnString at 40299 with 20
// characters takes 10 registers, ending just before ProviderNumber at 40309.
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
        // If ShowIdentityAndClock reports false, the correction and archive-reset controls stay as
        // they were.
        if (!ShowIdentityAndClock()) return;
        const uint16_t correction = Reg(40009);
        // Bits 0–4 hold the amount and bit 5 the sign (set means positive). Bit 6 drives FTOutBox
        // and the high byte drives AutoTranslationTime. For example, 0x0125 shows +5 with FTOutBox
        // clear and AutoTranslationTime ticked.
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
    // Only ids 7 to 26 go through the tables; ids below 5 and above 26 end here.
    if (id < 7 || id > 26) return;

    // Both tables hold rows of many windows, and the id makes the rows of this window the ones
    // shown.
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
        // These four start registers are the gaps that ShowTable's coefficient rows leave.
        ShowPackedCombos(40279, {"ComboCondition1", "Param1Condition1", "Param2Condition1"});
        ShowPackedCombos(40283, {"ComboCondition2", "Param1Condition2", "Param2Condition2"});
        ShowPackedCombos(40287, {"FreqFormula1", "Param1Freq1", "Param2Freq1"});
        ShowPackedCombos(40293, {"FreqFormula2", "Param1Freq2", "Param2Freq2"});
        break;
    case 15: {
        auto* start = Control<QTimeEdit>("StartLineCapture");
        auto* stop = Control<QTimeEdit>("StopLineCapture");
        QTime t;
        // The capture times are left alone while either edit has focus, so an answer does not
        // overwrite a time being typed. The stop time is set only if the start time also decoded.
        if (!HasFocus(start) && !HasFocus(stop) && devcommon::klr::MinutesTime(Reg(40263), t)) {
            if (start) start->setTime(t);
            if (devcommon::klr::MinutesTime(Reg(40264), t) && stop) stop->setTime(t);
        }
        break;
    }
    case 17:
        // The poll start and stop sit between MonthPollComboBox and PollPause.
        ShowMinuteTimes({{"StartPoll", 40344}, {"StopPoll", 40345}});
        break;
    default:
        break;
    }
}

}  // namespace KLR_130_namespace
