// Answered register windows of the КЛР-Н30 shown on their pages.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <cstdio>

#include "services/services.h"
#include "util/sysutil.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/registerrows.h"
#include "devices/klr30/klr30frame.h"

namespace KLR_30_namespace {

namespace {

using namespace devcommon;
using devcommon::klr::FamilyShowRows;

// Built once: the family rows for registers 40141..40281, followed by this model's own rows.
const std::vector<TShowRow>& ShowTable()
{
    static const std::vector<TShowRow> rows = [] {
        std::vector<TShowRow> r = FamilyShowRows(40141, 40281);
        // 8: the measurement period of the temperature and pressure channels.
        r.push_back({8, 40127, vkU16, "MeasurePeriodTP", saIndex, 1, ""});
        // 14: the output (the packed condition and the times follow in code).
        r.push_back({14, 40246, vkU16, "OutputRegister", saBits, 1, ""});
        r.push_back({14, 40247, vkU16, "OutputPolarity", saBits, 1, ""});
        r.push_back({14, 40248, vkU16, "ModeDOUT1", saIndex, 1, ""});
        r.push_back({14, 40249, vkU16, "OutSysNotStaffMask", saBits, 1, ""});
        r.push_back({14, 40250, vkU16, "OutSystemFlagsMask", saBits, 1, ""});
        r.push_back({14, 40251, vkU32, "OutNotStaffChanelMask", saBits, 1, ""});
        r.push_back({14, 40253, vkU32, "OutNotStaffContureMask", saBits, 1, ""});
        // U32 and float rows each take two registers, which is why 40253 covers 40253..40254 and
        // the float sits at 40257.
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
        // 25: battery voltages, 2047 codes to 4 V.
        r.push_back({25, 30215, vkU16, "BatteryNotLoad", saText, 4.0 / 2047, "%.2f"});
        r.push_back({25, 30216, vkU16, "BatteryOnLoad", saText, 4.0 / 2047, "%.2f"});
        r.push_back({25, 30217, vkU16, "BatteryMin", saText, 4.0 / 2047, "%.2f"});
        return r;
    }();
    return rows;
}

// Each string is 16 characters packed two to a register, so it spans 8 registers. AdditionalInfo
// therefore starts at 40265 + 8 = 40273 and ends at 40280.
const std::vector<TCharsRow> kCharsRows = {
    {26, 40265, 16, "DispatcherNumber"},
    {26, 40273, 16, "AdditionalInfo"},
};

}  // namespace

// Shows one answered window. Identity and archive windows are handled directly; the table windows
// are filled from the row tables, and a few of them then get extra code.
void TKLR30_Frame::ShowWindow(TRequestId id)
{
    switch (id) {
    case idMainAdjust:
        // If the identity and clock are not shown, the time correction and archive reset are left
        // as they were.
        if (!ShowIdentityAndClock()) return;
        // Register 40009 packs two values: the low byte is the signed correction and the high byte
        // is the auto-translation flag. For example, 0x01FB shows -5 with the box checked.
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
    // Ids outside 7..26 have no table rows, so they stop here.
    if (id < idImpulseAdjust || id > idSms) return;

    // Both tables are filtered by id, so only rows of the answered window are shown.
    devcommon::ShowRows(ShowTable(), id, Lookup(), Registers());
    devcommon::ShowChars(kCharsRows, id, Lookup(), Registers());

    // Windows that need more than a table row.
    switch (id) {
    case idMainMeasure:
        // The season start dates are read from 40150 onward.
        ShowSeasonStarts(40150);
        break;
    case idContureSetup:
        ShowSchemeConfiguration();
        EnableSchemeControls();
        break;
    case idOutputs:
        // The packed condition at 40255 fills three combo boxes, and the start and stop times come
        // from minute counts in 40263 and 40264.
        ShowPackedCombos(40255, {"ComboCondition1", "Param1Condition1", "Param2Condition1"});
        ShowMinuteTimes({{"StartDoutTime", 40263}, {"StopDoutTime", 40264}});
        break;
    default:
        break;
    }
}

}  // namespace KLR_30_namespace
