/*
 * Builds the table that carries the values of the answered register windows into one control each.
 * Each row gives a request id, a register, how the value is read, the control's name, how it is
 * shown, a scale and a printf-style format. The table is built once, from literal rows and from
 * runs that Family appends. The ids and register ranges match the windows of TwoSystemProfile: the
 * id 8 rows lie in 30367..30429, which is the window {17, 8, 30367, 63}.
 */
#include "devices/family-twosystem/klrtwodisplay.h"

namespace devcommon::klrtwo {

using namespace devcommon;

const std::vector<TShowRow>& TwoSystemShowRows()
{
    // The function-local static is initialised by an immediately invoked lambda. C++ runs that
    // lambda once, even when first calls happen at the same time, so every call returns the same
    // vector and it is never rebuilt.
    static const std::vector<TShowRow> rows = [] {
        // A scale below 1 turns a raw word into units, as with the Hundredths form of the data
        // file. For t_ColdWaterCurrent, a raw 2150 times 0.01 printed with %.2f reads 21.50.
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
        // The register spacing below shows what two of Family's arguments mean: the fourth is the
        // number of registers per value and the eighth is how many values follow. Here three
        // floats two words apart, numbered from 7, fill 30087..30092.
        Family(r, 4, 30087, 2, vkFloat, "Gv%d_Current", 7, 3, saText, 1, "%.4f");
        // Twelve one-word errors, numbered from 0, take 30495..30506. That is why the CRC rows
        // start at 30507.
        Family(r, 7, 30495, 1, vkU16, "SysError%d", 0, 12, saText, 1, "%u");
        // The flow channels (id 8).
        Family(r, 8, 30367, 2, vkFloat, "FreqImpulse%d", 1, 9, saText, 1, "%g");
        // Each run spans count times stride. 30367 + 9 × 2 = 30385, where ImpulseCounter begins,
        // and 30403 + 18 = 30421 is where V_Error begins.
        Family(r, 8, 30385, 2, vkU32, "ImpulseCounter%d", 1, 9, saText, 1, "%u");
        Family(r, 8, 30403, 2, vkFloat, "Expense%d", 1, 9, saText, 1, "%.4f");
        // The error rows pass no scale or format, only the show kind.
        Family(r, 8, 30421, 1, vkU16, "V_Error%d", 1, 9, saErrIndex);
        // The temperature and pressure channels (id 9).
        Family(r, 9, 30430, 1, vkU16, "TChanelADC%d", 0, 8, saText, 1, "%u");
        // The resistances are 32-bit values in thousandths, eight of them at 30438..30453.
        // Temperature therefore starts at 30454.
        Family(r, 9, 30438, 2, vkU32, "Resistance%d", 1, 8, saText, 0.001, "%.3f");
        Family(r, 9, 30454, 1, vkI16, "Temperature%d", 1, 8, saText, 0.01, "%.2f");
        Family(r, 9, 30462, 1, vkU16, "t_Error%d", 1, 8, saErrIndex);
        // The temperature channels count eight and the pressure channels six. 30470 + 6 = 30476
        // begins Current, and 30488 + 6 = 30494 reaches the diagnostics window.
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
        Family(r, 12, 40202, 1, vkU16, "ReverseCtrlSygnal%d", 1, 6, saIndex);
        Family(r, 12, 40208, 1, vkU16, "AddChanelType%d", 1, 3, saIndex);
        // The filter position (40211) and its float coefficient (40212..40213) sit between the
        // add-channel types at 40208..40210 and the empty-pipe signals. That is why the next run
        // starts at 40214.
        r.push_back({12, 40211, vkU16, "UpDownExpenseFilter", saPosition, 1, ""});
        r.push_back({12, 40212, vkFloat, "ResetFilterKoef", saText, 1, "%.3f"});
        // The six empty-pipe signals take 40214..40219, the last registers of the window {6, 12,
        // 40103, 117}.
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
        // The measurement period at 40294 is the last register of the pressure window {8, 14,
        // 40264, 31}.
        r.push_back({14, 40294, vkU16, "MeasurePeriodTP", saIndex, 1, ""});
        // The main settings (id 10) and the start of work (id 11); the
        // clock, texts and password are shown apart.
        r.insert(r.end(), {
            {10, 40009, vkU16, "UpDownTimeCorrection", saPosition, 1, ""},
            {10, 40010, vkU16, "AutoTranslationTime", saTicked, 1, ""},
            {11, 30007, vkU16, "ClaerArchiveProgressBar", saPlaced, 1, ""},
            // The general measurement (id 16); the formula and dates apart.
            {16, 40327, vkU16, "UnitOfMeasure", saIndex, 1, ""},
            {16, 40328, vkU16, "DayMonthArchiveCreation", saText, 1, "%u"},
            {16, 40329, vkU16, "ReconstructionArchive", saTicked, 1, ""},
            {16, 40330, vkFloat, "K_disbalanse", saText, 1, "%.3f"},
            {16, 40332, vkU16, "ChanelTAir", saIndex, 1, ""},
            {16, 40334, vkU16, "CurrentPeriod", saIndex, 1, ""},
            {16, 40335, vkU16, "EventChangePeriod", saIndex, 1, ""},
            {16, 40340, vkU16, "SygnalChangePeriod", saIndex, 1, ""},
            {16, 40341, vkU16, "ChanelTColdWater", saIndex, 1, ""},
            {16, 40342, vkU16, "ChanelPColdWater", saIndex, 1, ""},
            {16, 40343, vkU16, "ColdWaterTWinter", saText, 0.01, "%.2f"},
            {16, 40344, vkU16, "ColdWaterTSummer", saText, 0.01, "%.2f"},
            {16, 40345, vkU16, "ColdWaterPWinter", saText, 0.0001, "%.4f"},
            {16, 40346, vkU16, "ColdWaterPSummer", saText, 0.0001, "%.4f"},
            {16, 40347, vkU16, "ColdWaterTRemote", saText, 0.01, "%.2f"},
        });
        // The discrete inputs (id 15).
        Family(r, 15, 40295, 1, vkU16, "ChanelDin%c", 'A', 4, saIndex);
        // The discrete inputs are indexed two ways, by number 1..2 and by letter from 'A'; a count
        // of 4 gives A to D. Together the five runs fill 40295..40310, the 16 registers of the id
        // 15 window.
        Family(r, 15, 40299, 1, vkU16, "InversionDin%d", 1, 2, saIndex);
        Family(r, 15, 40301, 1, vkU16, "InversionDin%c", 'A', 4, saIndex);
        Family(r, 15, 40305, 1, vkU16, "DelayDin%d", 1, 2, saText, 1, "%u");
        Family(r, 15, 40307, 1, vkU16, "DelayDin%c", 'A', 4, saText, 1, "%u");
        // The heat systems' settings and NS reactions (ids 17 and 18), each
        // from its own block.
        for (const auto& [id, first] : {std::pair<TRequestId, uint16_t>{17, 40364}, {18, 40425}}) {
            r.push_back({id, first, vkU16, "ShemeWinter", saIndex, 1, ""});
            r.push_back({id, uint16_t(first + 1), vkU16, "ShemeSummer", saIndex, 1, ""});
            r.push_back({id, uint16_t(first + 2), vkI16, "dt_Lo", saText, 0.01, "%.2f"});
            r.push_back({id, uint16_t(first + 3), vkU16, "GeneralFlagsMask", saBits, 1, ""});
            r.push_back({id, uint16_t(first + 4), vkU16, "EventChangeSheme", saIndex, 1, ""});
            r.push_back({id, uint16_t(first + 5), vkU16, "SygnalChangeSheme", saIndex, 1, ""});
            r.push_back({id, uint16_t(first + 6), vkU16, "AdditionalSetup0", saIndex, 1, ""});
            r.push_back({id, uint16_t(first + 7), vkU16, "AdditionalSetup1", saIndex, 1, ""});
            Family(r, id, uint16_t(first + 11), 1, vkU16, "ChanelReactionWinter%d", 0, 10, saIndex);
            Family(r, id, uint16_t(first + 21), 1, vkU16, "TSReactionWinter%d", 0, 7, saIndex);
            Family(r, id, uint16_t(first + 28), 1, vkU16, "ChanelReactionSummer%d", 0, 10, saIndex);
            Family(r, id, uint16_t(first + 38), 1, vkU16, "TSReactionSummer%d", 0, 7, saIndex);
            // Channel reactions 10 and 11 come after the TS reactions, at +45/+46 for winter and
            // +47/+48 for summer. They reuse the names with numbering continued from 10, so for
            // TS1 ChanelReactionWinter10 is at 40364 + 45 = 40409.
            Family(r, id, uint16_t(first + 45), 1, vkU16, "ChanelReactionWinter%d", 10, 2, saIndex);
            Family(r, id, uint16_t(first + 47), 1, vkU16, "ChanelReactionSummer%d", 10, 2, saIndex);
        }
        // The additional reactions (id 19).
        Family(r, 19, 40486, 1, vkU16, "AdditionalReaction%d", 0, 4, saIndex);
        // The interfaces (id 20); the dispatcher's number is a text of its own.
        r.insert(r.end(), {
            {20, 40490, vkU16, "PortSpeed1", saIndex, 1, ""},
            {20, 40491, vkU16, "UpDownNetAddress1", saPosition, 1, ""},
            {20, 40492, vkU16, "UpDownPacketDelay1", saPosition, 1, ""},
            {20, 40493, vkU16, "InterfaceType1", saIndex, 1, ""},
            {20, 40494, vkU16, "PortSpeed2", saIndex, 1, ""},
            {20, 40495, vkU16, "UpDownNetAddress2", saPosition, 1, ""},
            {20, 40496, vkU16, "UpDownPacketDelay2", saPosition, 1, ""},
            {20, 40506, vkU16, "SmsSendInterval", saText, 1, "%u"},
            {20, 40507, vkU16, "SmsSystemNotStaff", saBits, 1, ""},
            {20, 40508, vkU16, "SmsGeneralNotStaff", saBits, 1, ""},
            {20, 40509, vkU16, "SmsAdditionallNotStaff", saBits, 1, ""},
            {20, 40510, vkU32, "SmsNotStaffChanelCurrent1", saBits, 1, ""},
            {20, 40512, vkU32, "SmsNotStaffChanelCurrent2", saBits, 1, ""},
            {20, 40514, vkU16, "SmsNotStaffTSCurrent1", saBits, 1, ""},
            {20, 40515, vkU16, "SmsNotStaffTSCurrent2", saBits, 1, ""},
            {20, 40516, vkU32, "IpServerAddr", saDotted, 1, ""},
            {20, 40518, vkU16, "ServerPort", saText, 1, "%u"},
            {20, 40519, vkU16, "UseMPDConfiguration", saTicked, 1, ""},
        });
        // The outputs (id 21); the two times of day are shown apart.
        r.insert(r.end(), {
            {21, 40536, vkU16, "OutputRegister", saBits, 1, ""},
            {21, 40537, vkU16, "OutputPolarity", saBits, 1, ""},
            {21, 40538, vkU16, "ModeDOUT1", saIndex, 1, ""},
            {21, 40539, vkU16, "ModeDOUT2", saIndex, 1, ""},
            {21, 40540, vkU16, "DoutSystemNotStaff", saBits, 1, ""},
            {21, 40541, vkU16, "DoutGeneralNotStaff", saBits, 1, ""},
            {21, 40542, vkU16, "DoutAdditionallNotStaff", saBits, 1, ""},
            {21, 40543, vkU32, "DoutNotStaffChanelCurrent1", saBits, 1, ""},
            {21, 40545, vkU32, "DoutNotStaffChanelCurrent2", saBits, 1, ""},
            {21, 40547, vkU16, "DoutNotStaffTSCurrent1", saBits, 1, ""},
            {21, 40548, vkU16, "DoutNotStaffTSCurrent2", saBits, 1, ""},
            {21, 40549, vkU16, "TelemetricMode", saIndex, 1, ""},
            {21, 40550, vkU16, "Param1", saIndex, 1, ""},
            {21, 40551, vkU16, "Param2", saIndex, 1, ""},
            {21, 40552, vkFloat, "Koef1", saText, 1, "%g"},
            {21, 40554, vkFloat, "Koef2", saText, 1, "%g"},
            {21, 40556, vkU16, "DoutTimetableMode", saIndex, 1, ""},
            {21, 40557, vkU16, "WeekDoutComboBox", saBits, 1, ""},
            {21, 40558, vkU32, "MonthDoutComboBox", saBits, 1, ""},
        });
        // The calibration coefficients and service modes (id 22).
        {
            const char* const names[] = {"AT_100", "BT_100", "AT_500", "BT_500", "AT_1000", "BT_1000"};
            // Each converter has six two-word coefficients, 12 registers in all. For example, adc
            // 1 with i 3 is ADC1_BT_500 at 40054 + 12 + 6 = 40072. The two converters cover
            // 40054..40077.
            for (int adc = 0; adc < 2; ++adc)
                for (int i = 0; i < 6; ++i)
                    r.push_back({22, uint16_t(40054 + 12 * adc + 2 * i), vkU32,
                                 QString("ADC%1_%2").arg(adc).arg(names[i]), saText, 1, "%d"});
            // Here i / 3 picks the group and i % 3 the item, so i = 4 gives AP_2_2 at 40082. The
            // six words fill 40078..40083.
            for (int i = 0; i < 6; ++i)
                r.push_back({22, uint16_t(40078 + i), vkU16, QString("AP_%1_%2").arg(1 + i / 3).arg(1 + i % 3),
                             saText, 1, "%u"});
        }
        // The service modes take 40084..40086, inside the calibration window {19, 22, 40054, 34},
        // which ends at 40087.
        r.insert(r.end(), {
            {22, 40084, vkU16, "AclkOut", saTicked, 1, ""},
            {22, 40085, vkU16, "DemoMode", saTicked, 1, ""},
            {22, 40086, vkU16, "FastMode", saTicked, 1, ""},
        });
        // The battery (ids 23 and 24).
        r.insert(r.end(), {
            {23, 40562, vkU16, "BatteryCapacity", saText, 1, "%u"},
            {24, 30511, vkU16, "BatteryVoltage", saText, 0.001, "%.3f"},
            {24, 30512, vkU16, "BatteryMinVoltage", saText, 0.001, "%.3f"},
            {24, 30513, vkU16, "BatteryPercent", saText, 0.01, "%.2f"},
            {24, 30514, vkU16, "BatteryDayLeft", saText, 1, "%u"},
        });
        // Ten 32-bit counters fill 30515..30534, the end of the window {20, 24, 30511, 24}.
        Family(r, 24, 30515, 2, vkU32, "BatteryCounter%d", 0, 10, saText, 1, "%u");
        return r;
    }();
    return rows;
}

}  // namespace devcommon::klrtwo
