/*
 * Builds, on first call only, the table that routes single register values of answered windows
 * into page controls. Each row carries a page id, a register address, a value kind, a control
 * name, a show style, a scale and a print format. Single rows are written out. Numbered series are
 * added with Family, whose arguments read as: page, first register, registers per value, kind,
 * name pattern, first index, count, style, scale and format. The start of each following series
 * bears that reading out.
 */
#include "devices/klr90/klr90display.h"

namespace KLR90_namespace {

using namespace devcommon;

const std::vector<TShowRow>& KLR90ShowRows()
{
    // The lambda runs once, when the static is first reached; later calls return the same vector.
    static const std::vector<TShowRow> rows = [] {
        std::vector<TShowRow> r = {
            // The general page (id 4); its counters and times are shown apart.
            {4, 30046, vkFloat, "WgenCurrent", saText, 1, "%.4f"},
            {4, 30052, vkI16, "t_ColdWaterCurrent", saText, 0.01, "%.2f"},
            {4, 30053, vkU16, "P_ColdWaterCurrent", saText, 0.0001, "%.3f"},
            {4, 30054, vkI16, "t_AirCurrent", saText, 0.01, "%.2f"},
            {4, 30055, vkU16, "SystemNotStaff", saBits, 1, ""},
            {4, 30056, vkU16, "GeneralNotStaff", saBits, 1, ""},
            {4, 30057, vkU16, "DiscretteOutput", saBits, 1, ""},
            {4, 30102, vkU16, "AdditionallNotStaff", saBits, 1, ""},
            // Diagnostics (id 7).
            {7, 30494, vkU16, "UserAccesLevel", saIndex, 1, ""},
            {7, 30507, vkU16, "CRC_Firmware", saText, 1, "%04X"},
            {7, 30508, vkU16, "CRC_Metrology", saText, 1, "%04X"},
            {7, 30509, vkU16, "CRC_Setup", saText, 1, "%04X"},
            {7, 30510, vkU16, "CRC_Calibration", saText, 1, "%04X"},
        };
        // Gv7_Current..Gv9_Current are three 2-register floats at 30087, 30089 and 30091. The
        // index starts at 7 to match the page's columns 7, 8 and 9.
        Family(r, 4, 30087, 2, vkFloat, "Gv%d_Current", 7, 3, saText, 1, "%.4f");
        // Twelve one-register words from 30495, right after UserAccesLevel at 30494, named
        // SysError0..SysError11. The diagnostic page shows them as two rows of six.
        Family(r, 7, 30495, 1, vkU16, "SysError%d", 0, 12, saText, 1, "%u");
        // The flow channels (id 8).
        Family(r, 8, 30367, 2, vkFloat, "FreqImpulse%d", 1, 9, saText, 1, "%g");
        // Nine floats of two registers from 30367 end at 30384, so the counters start at 30385.
        // Nine more pairs end at 30402, so Expense starts at 30403.
        Family(r, 8, 30385, 2, vkU32, "ImpulseCounter%d", 1, 9, saText, 1, "%u");
        Family(r, 8, 30403, 2, vkFloat, "Expense%d", 1, 9, saText, 1, "%.4f");
        // Error rows give no scale or format; nine single registers 30421..30429 leave 30430 for
        // the first ADC row.
        Family(r, 8, 30421, 1, vkU16, "V_Error%d", 1, 9, saErrIndex);
        // The temperature and pressure channels (id 9).
        Family(r, 9, 30430, 1, vkU16, "TChanelADC%d", 0, 8, saText, 1, "%u");
        Family(r, 9, 30438, 2, vkU32, "Resistance%d", 1, 8, saText, 0.001, "%.3f");
        // With scale 0.01 and "%.2f", a raw -1250 shows as -12.50.
        Family(r, 9, 30454, 1, vkI16, "Temperature%d", 1, 8, saText, 0.01, "%.2f");
        Family(r, 9, 30462, 1, vkU16, "t_Error%d", 1, 8, saErrIndex);
        Family(r, 9, 30470, 1, vkU16, "PChanelADC%d", 0, 6, saText, 1, "%u");
        Family(r, 9, 30476, 1, vkU16, "Current%d", 1, 6, saText, 0.001, "%.3f");
        Family(r, 9, 30482, 1, vkU16, "Pressure%d", 1, 6, saText, 0.0001, "%.4f");
        Family(r, 9, 30488, 1, vkU16, "P_Error%d", 1, 6, saErrIndex);
        // The flow-channel settings (id 12).
        Family(r, 12, 40103, 2, vkFloat, "ImpulseWeight%d", 1, 9, saText, 1, "%g");
        Family(r, 12, 40121, 2, vkFloat, "Contract_G%d", 1, 9, saText, 1, "%.4f");
        Family(r, 12, 40139, 2, vkFloat, "Hi_G%d", 1, 9, saText, 1, "%.4f");
        Family(r, 12, 40157, 2, vkFloat, "Lo_G%d", 1, 9, saText, 1, "%.4f");
        Family(r, 12, 40175, 2, vkFloat, "Gots%d", 1, 9, saText, 1, "%.4f");
        Family(r, 12, 40193, 1, vkU16, "PowCtrlSygnal%d", 1, 9, saIndex);
        // Only six reverse and six empty-pipe channels exist, against nine flow channels. So
        // 40202..40207 precede the three channel-type registers at 40208..40210.
        Family(r, 12, 40202, 1, vkU16, "ReverseCtrlSygnal%d", 1, 6, saIndex);
        Family(r, 12, 40208, 1, vkU16, "AddChanelType%d", 1, 3, saIndex);
        // The filter depth lives in the up-down control, which is shown by position rather than as
        // text.
        r.push_back({12, 40211, vkU16, "UpDownExpenseFilter", saPosition, 1, ""});
        // The float takes 40212..40213, so the empty-pipe series begins at 40214.
        r.push_back({12, 40212, vkFloat, "ResetFilterKoef", saText, 1, "%.3f"});
        Family(r, 12, 40214, 1, vkU16, "EmptyPipeCtrlSygnal%d", 1, 6, saIndex);
        // The temperature channels (id 13).
        Family(r, 13, 40232, 1, vkU16, "NSHTSP_t%d", 1, 8, saIndex);
        Family(r, 13, 40240, 1, vkI16, "Contract_t%d", 1, 8, saText, 0.01, "%.2f");
        Family(r, 13, 40248, 1, vkI16, "Hi_t%d", 1, 8, saText, 0.01, "%.2f");
        Family(r, 13, 40256, 1, vkI16, "Lo_t%d", 1, 8, saText, 0.01, "%.2f");
        // The pressure channels (id 14).
        Family(r, 14, 40264, 1, vkU16, "TypePressureSensor%d", 1, 6, saIndex);
        Family(r, 14, 40270, 1, vkU16, "CurrentPressureSensor%d", 1, 6, saIndex);
        Family(r, 14, 40276, 1, vkU16, "Contract_P%d", 1, 6, saText, 0.0001, "%.4f");
        Family(r, 14, 40282, 1, vkU16, "Hi_P%d", 1, 6, saText, 0.0001, "%.4f");
        Family(r, 14, 40288, 1, vkU16, "Lo_P%d", 1, 6, saText, 0.0001, "%.4f");
        // Lo_P1..6 fill 40288..40293, leaving 40294 for the single measuring-period index.
        r.push_back({14, 40294, vkU16, "MeasurePeriodTP", saIndex, 1, ""});
        return r;
    }();
    return rows;
}

}  // namespace KLR90_namespace
