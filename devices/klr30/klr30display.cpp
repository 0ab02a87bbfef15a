// Answered register windows of the КЛР-Н30 shown on their pages.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <cstdio>

#include "app/services/services.h"
#include "app/util/sysutil.h"
#include "devices/common/pagebuilder.h"
#include "devices/common/registerrows.h"
#include "devices/klr30/klr30frame.h"

namespace KLR_30_namespace {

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
        r.push_back({8, 40127, vkU16, "MeasurePeriodTP", saIndex, 1, ""});
        // 9: general measurement parameters (the season dates follow in code).
        r.push_back({9, 40141, vkU16, "UnitOfMeasure", saIndex, 1, ""});
        r.push_back({9, 40142, vkU16, "ColdWaterTSummer", saText, 0.01, "%.2f"});
        r.push_back({9, 40143, vkU16, "ColdWaterTWinter", saText, 0.01, "%.2f"});
        r.push_back({9, 40144, vkU16, "ColdWaterPSummer", saText, 0.001, "%.3f"});
        r.push_back({9, 40145, vkU16, "ColdWaterPWinter", saText, 0.001, "%.3f"});
        r.push_back({9, 40146, vkU16, "DayMonthArchiveCreation", saText, 1, "%u"});
        r.push_back({9, 40147, vkU16, "ReconstructionArchive", saTicked, 1, ""});
        r.push_back({9, 40148, vkU16, "CurrentPeriod", saIndex, 1, ""});
        r.push_back({9, 40149, vkU16, "AutoChangePeriod", saTicked, 1, ""});
        // 10: heat-system settings.
        r.push_back({10, 40154, vkU16, "ShemeConture_1", saIndex, 1, ""});
        r.push_back({10, 40155, vkU16, "ShemeConture_2", saIndex, 1, ""});
        r.push_back({10, 40157, vkFloat, "W1_Contract", saText, 1, "%.4f"});
        r.push_back({10, 40159, vkFloat, "W2_Contract", saText, 1, "%.4f"});
        r.push_back({10, 40162, vkFloat, "KprConture", saText, 1, "%.3f"});
        r.push_back({10, 40161, vkI16, "dt_Lo", saText, 0.01, "%.2f"});
        r.push_back({10, 40164, vkU16, "SysFlagsMask_1", saBits, 1, ""});
        r.push_back({10, 40165, vkU16, "SysFlagsMask_2", saBits, 1, ""});
        r.push_back({10, 40166, vkU32, "AditionalContureParams", saBits, 1, ""});
        r.push_back({10, 40156, vkU16, "ChanelEnableV5", saTicked, 1, ""});
        // 11, 12: reactions, one register each, named by base-32 digits.
        Family(r, 11, 40168, 1, vkU16, "ChanelReaction%c", '0', 10, saIndex);
        Family(r, 11, 40178, 1, vkU16, "ChanelReaction%c", 'A', 22, saIndex);
        Family(r, 12, 40200, 1, vkU16, "ContureReaction%c", '0', 10, saIndex);
        Family(r, 12, 40210, 1, vkU16, "ContureReaction%c", 'A', 12, saIndex);
        // 13: event masks, channel and heat-system mask of each event in turn.
        for (int e = 1; e <= 4; ++e) {
            r.push_back({13, uint16_t(40222 + 4 * (e - 1)), vkU32, QString("NotStaffChanel%1").arg(e), saBits, 1, ""});
            r.push_back({13, uint16_t(40224 + 4 * (e - 1)), vkU32, QString("NotStaffConture%1").arg(e), saBits, 1, ""});
        }
        // 14: the output (the packed condition and the times follow in code).
        r.push_back({14, 40246, vkU16, "OutputRegister", saBits, 1, ""});
        r.push_back({14, 40247, vkU16, "OutputPolarity", saBits, 1, ""});
        r.push_back({14, 40248, vkU16, "ModeDOUT1", saIndex, 1, ""});
        r.push_back({14, 40249, vkU16, "OutSysNotStaffMask", saBits, 1, ""});
        r.push_back({14, 40250, vkU16, "OutSystemFlagsMask", saBits, 1, ""});
        r.push_back({14, 40251, vkU32, "OutNotStaffChanelMask", saBits, 1, ""});
        r.push_back({14, 40253, vkU32, "OutNotStaffContureMask", saBits, 1, ""});
        r.push_back({14, 40257, vkFloat, "Koef1Condition1", saText, 1, "%f"});
        r.push_back({14, 40259, vkU16, "DoutTimetableMode", saIndex, 1, ""});
        r.push_back({14, 40260, vkU16, "WeekDoutComboBox", saBits, 1, ""});
        r.push_back({14, 40261, vkU32, "MonthDoutComboBox", saBits, 1, ""});
        // 15: ports and filter; 40242 is not shown. The positions are placed
        // even in an edit being typed in.
        r.push_back({15, 40238, vkU16, "UpDownNetAddress", saPlaced, 1, ""});
        r.push_back({15, 40239, vkU16, "UpDownPacketDelay", saPlaced, 1, ""});
        r.push_back({15, 40240, vkU16, "UpDownNetAddress2", saPlaced, 1, ""});
        r.push_back({15, 40241, vkU16, "UpDownPacketDelay2", saPlaced, 1, ""});
        r.push_back({15, 40243, vkU16, "UpDownExpenseFilter", saPlaced, 1, ""});
        r.push_back({15, 40244, vkFloat, "ResetFilterKoef", saText, 1, "%.3f"});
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
        r.push_back({24, 40129, vkU32, "KT_100", saText, 1, "%u"});
        r.push_back({24, 40131, vkU32, "BT_100", saText, 1, "%u"});
        r.push_back({24, 40133, vkU32, "KT_500", saText, 1, "%u"});
        r.push_back({24, 40135, vkU32, "BT_500", saText, 1, "%u"});
        Family(r, 24, 40137, 1, vkU16, "KP_%d", 1, 4, saText, 1, "%u");
        // 25: battery voltages, 2047 codes to 4 V.
        r.push_back({25, 30215, vkU16, "BatteryNotLoad", saText, 4.0 / 2047, "%.2f"});
        r.push_back({25, 30216, vkU16, "BatteryOnLoad", saText, 4.0 / 2047, "%.2f"});
        r.push_back({25, 30217, vkU16, "BatteryMin", saText, 4.0 / 2047, "%.2f"});
        // 26: SMS (texts follow).
        r.push_back({26, 40281, vkU16, "SmsSendInterval", saText, 1, "%u"});
        r.push_back({26, 40282, vkU16, "SmsSysNotStaffMask", saBits, 1, ""});
        r.push_back({26, 40283, vkU16, "SmsSystemFlagsMask", saBits, 1, ""});
        r.push_back({26, 40284, vkU32, "SmsNotStaffChanelMask", saBits, 1, ""});
        r.push_back({26, 40286, vkU32, "SmsNotStaffContureMask", saBits, 1, ""});
        return r;
    }();
    return rows;
}

const std::vector<TCharsRow> kCharsRows = {
    {26, 40265, 16, "DispatcherNumber"},
    {26, 40273, 16, "AdditionalInfo"},
};

}  // namespace

void TKLR30_Frame::ShowWindow(TRequestId id)
{
    switch (id) {
    case idMainAdjust:
        if (!ShowIdentityAndClock()) return;
        if (auto* u = Control<devcommon::TUpDown>("UpDownTimeCorrection")) u->SetPosition(int8_t(Reg(40009) & 0xFF));
        if (auto* c = Control<QCheckBox>("AutoTranslationTime")) c->setChecked(Reg(40009) >> 8);
        ShowArchiveReset();
        return;
    case idMainAdjustInput:
        ShowArchiveStart();
        return;
    default:
        break;
    }
    if (id < idImpulseAdjust || id > idSms) return;

    devcommon::ShowRows(ShowTable(), id, Lookup(), Registers());
    devcommon::ShowChars(kCharsRows, id, Lookup(), Registers());

    // Windows that need more than a table row.
    switch (id) {
    case idMainMeasure:
        ShowSeasonStarts(40150);
        break;
    case idContureSetup:
        ShowSchemeConfiguration();
        EnableSchemeControls();
        break;
    case idOutputs:
        ShowPackedCombos(40255, {"ComboCondition1", "Param1Condition1", "Param2Condition1"});
        for (auto [name, r] : {std::pair{"StartDoutTime", 40263}, std::pair{"StopDoutTime", 40264}}) {
            QTime t;
            if (auto* picker = Control<QTimeEdit>(name); picker && devcommon::klr::MinutesTime(Reg(uint16_t(r)), t))
                picker->setTime(t);
        }
        break;
    default:
        break;
    }
}

}  // namespace KLR_30_namespace
