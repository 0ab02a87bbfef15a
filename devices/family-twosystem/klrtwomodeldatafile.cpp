/*
 * Maps the two-heat-system model's data file onto the device's register images and page controls.
 * TwoCurrentParamsGroups lists the current values as rows tied to input registers numbered from
 * 30001; TwoDeviceSettingGroups lists the settings as control and real-valued rows, plus one block
 * per heat system copied through a shared buffer. TwoModelFileLinks bundles these groups with a
 * register lookup and page callbacks for saving and loading; TwoModelSectionFills supplies the
 * table refills for the record sections, in section order.
 */
#include "devices/family-twosystem/klrtwomodeldatafile.h"

#include <QComboBox>
#include <QTreeWidget>
#include <array>
#include <memory>

#include "services/services.h"
#include "devices/kit/datafile/datafilesections.h"
#include "devices/family-twosystem/klrtwomodelframe.h"

namespace devcommon::klrtwo {


namespace {

using K = TImageKind;
using TRows = std::vector<TGroupRow>;

// Nine flow, eight temperature and six pressure channels. Position i in each array corresponds to
// the control numbered i+1.
const char* const FlowNames[9] = {"TS1_V1", "TS1_V2", "TS1_V3", "TS2_V1", "TS2_V2", "TS2_V3", "V7", "V8", "V9"};
const char* const TempNames[8] = {"TS1_t1", "TS1_t2", "TS1_t3", "TS2_t1", "TS2_t2", "TS2_t3", "t7", "t8"};
const char* const PressureNames[6] = {"TS1_P1", "TS1_P2", "TS1_P3", "TS2_P1", "TS2_P2", "TS2_P3"};

// count image values named by `names`, `step` registers apart from reg.
TRows ImageFamily(const char* const* names, int count, uint16_t reg, int step, K kind)
{
    TRows rows;
    for (int i = 0; i < count; ++i) rows.push_back(ImageRow(names[i], uint16_t(reg + i * step), kind));
    return rows;
}

// Controls control1..control<count> under the given attribute names.
TRows ControlFamily(const char* const* names, int count, const char* control, TValueForm form)
{
    TRows rows;
    for (int i = 0; i < count; ++i) rows.push_back(ControlRow(names[i], form, Nth(control, i + 1)));
    return rows;
}

// Like ControlFamily, but each value is real-valued and is written with format, e.g. "%.2f" for
// temperatures.
TRows RealFamily(const char* const* names, int count, const char* control, const char* format)
{
    TRows rows;
    for (int i = 0; i < count; ++i) rows.push_back(RealRow(names[i], Nth(control, i + 1), format));
    return rows;
}

// Each row's attribute and control share one name.
TRows Named(std::initializer_list<const char*> names, TValueForm form)
{
    TRows rows;
    for (const char* n : names) rows.push_back(ControlRow(n, form, n));
    return rows;
}

// Concatenates the row lists in the order given.
TRows Join(std::initializer_list<TRows> parts)
{
    TRows all;
    for (const TRows& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A heat system's current values, from its first register (30119 or 30243).
TRows TsCurrentRows(uint16_t first)
{
    // Word offsets within the block: counters 0..59 (four words each), single values 60..77, times
    // 78..95, TSNS 96, temperatures 97..102, pressures 103..105 and Sheme 106. The rows are
    // appended in a different order from the registers. For TS1, Sheme is 30119+106 = 30225.
    auto at = [first](int offset) { return uint16_t(first + offset); };
    TRows rows;
    const char* counters[] = {"Qo", "Qgvs", "M1", "M2", "M3", "MR1", "MR2", "MR3", "dM", "V1", "V2", "V3", "VR1", "VR2", "VR3"};
    for (int i = 0; i < 15; ++i) rows.push_back(ImageRow(counters[i], at(4 * i), K::Counter));
    const char* singles[] = {"Wo", "Wgvs", "Gm1", "Gm2", "Gm3", "dGm", "Gv1", "Gv2", "Gv3"};
    for (int i = 0; i < 9; ++i) rows.push_back(ImageRow(singles[i], at(60 + 2 * i), K::Single));
    const char* temps[] = {"t1", "t2", "t3", "dt1", "dt2", "dt3"};
    for (int i = 0; i < 6; ++i) rows.push_back(ImageRow(temps[i], at(97 + i), K::Hundredths));
    for (int i = 0; i < 3; ++i) rows.push_back(ImageRow(Nth("P%d", i + 1).c_str(), at(103 + i), K::TenThousandths));
    const char* times[] = {"Twork", "Tstop", "Tns1", "Tns2", "Tns3", "Tns4", "Tns5", "Tns6", "CHNS"};
    for (int i = 0; i < 9; ++i) rows.push_back(ImageRow(times[i], at(78 + 2 * i), K::Integer));
    rows.push_back(ImageRow("TSNS", at(96), K::Word));
    rows.push_back(ImageRow("Sheme", at(106), K::Word));
    return rows;
}

}  // namespace

// The groups appear in the order they are pushed. General covers 30042..30102; the two heat
// systems start 124 registers apart.
TGroupList TwoCurrentParamsGroups()
{
    TGroupList g;
    g.push_back({"Time",
                 {ControlRow("CurrentDate", TValueForm::Date, "CurrentDatePicker"),
                  ControlRow("CurrentTime", TValueForm::Time, "CurrentTimePicker"),
                  ControlRow("InitArchiveDate", TValueForm::Date, "InitDatePicker"),
                  ControlRow("InitArchiveTime", TValueForm::Time, "InitTimePicker")}});
    TRows general = {ImageRow("Qgen", 30042, K::Counter),      ImageRow("Wgen", 30046, K::Single),
                     ImageRow("Ton", 30048, K::Integer),       ImageRow("Toff", 30050, K::Integer),
                     ImageRow("tcold", 30052, K::Hundredths),  ImageRow("Pcold", 30053, K::TenThousandths),
                     ImageRow("tair", 30054, K::Hundredths),   ImageRow("SysNS", 30055, K::Word),
                     ImageRow("GenNS", 30056, K::Word),        ImageRow("DoutFlag", 30057, K::Word),
                     ImageRow("HeatUnit", 30058, K::Word)};
    // Vadd1..3 sit at 30075, 30079 and 30083, four words each. Gadd follows at 30087..30091, Tadd
    // at 30093..30097 and addType at 30099..30101, leaving 30102 for AddNS.
    for (int i = 0; i < 3; ++i) general.push_back(ImageRow(Nth("Vadd%d", i + 1).c_str(), uint16_t(30075 + 4 * i), K::Counter));
    for (int i = 0; i < 3; ++i) general.push_back(ImageRow(Nth("Gadd%d", i + 1).c_str(), uint16_t(30087 + 2 * i), K::Single));
    for (int i = 0; i < 3; ++i) general.push_back(ImageRow(Nth("Tadd%d", i + 1).c_str(), uint16_t(30093 + 2 * i), K::Integer));
    for (int i = 0; i < 3; ++i) general.push_back(ImageRow(Nth("addType%d", i + 1).c_str(), uint16_t(30099 + i), K::Word));
    general.push_back(ImageRow("AddNS", 30102, K::Word));
    g.push_back({"General", general});
    g.push_back({"TS1", TsCurrentRows(30119)});
    g.push_back({"TS2", TsCurrentRows(30243)});

    // The channel arrays follow one another without gaps: nine two-word values span 18 registers
    // (30367..30384), so ImpulseCount starts at 30385, CurrentExpense at 30403, and V_Error's nine
    // words at 30421.
    g.push_back({"ImpulseFreq", ImageFamily(FlowNames, 9, 30367, 2, K::Single)});
    g.push_back({"ImpulseCount", ImageFamily(FlowNames, 9, 30385, 2, K::Integer)});
    g.push_back({"CurrentExpense", ImageFamily(FlowNames, 9, 30403, 2, K::Single)});
    g.push_back({"V_Error", ImageFamily(FlowNames, 9, 30421, 1, K::Word)});
    g.push_back({"TAdcCode", ImageFamily(TempNames, 8, 30430, 1, K::Word)});
    g.push_back({"Resistance", ImageFamily(TempNames, 8, 30438, 2, K::Integer)});
    g.push_back({"Temperature", ImageFamily(TempNames, 8, 30454, 1, K::Hundredths)});

    // The pressure channels' attributes carry the first six temperature names.
    g.push_back({"TError", ImageFamily(TempNames, 8, 30462, 1, K::Word)});
    g.push_back({"PAdcCode", ImageFamily(TempNames, 6, 30470, 1, K::Word)});
    g.push_back({"Current", ImageFamily(TempNames, 6, 30476, 1, K::Thousandths)});
    g.push_back({"Pressure", ImageFamily(TempNames, 6, 30482, 1, K::TenThousandths)});
    g.push_back({"PError", ImageFamily(TempNames, 6, 30488, 1, K::Word)});
    g.push_back({"LevelAccess", {ImageRow("Value", 30494, K::Word)}});
    TRows counters;
    // Coun0..Coun11 fill 30495..30506, just before the CRC words at 30507.
    for (int n = 0; n < 12; ++n) counters.push_back(ImageRow(Nth("Coun%d", n).c_str(), uint16_t(30495 + n), K::Word));
    g.push_back({"NotStaffCounter", counters});
    g.push_back({"CRC",
                 {ImageRow("Firmware", 30507, K::Word), ImageRow("Metrology", 30508, K::Word),
                  ImageRow("Setup", 30509, K::Word), ImageRow("Calibration", 30510, K::Word)}});
    g.push_back({"Battery",
                 {ImageRow("Voltage", 30511, K::Word), ImageRow("MinVoltage", 30512, K::Word),
                  ImageRow("Percent", 30513, K::Word), ImageRow("DayLeft", 30514, K::Word)}});
    const char* consumption[] = {"SysTotalWorkTime", "BatteryWorkTime",  "LcdOnWorkTime",     "LightOnWorkTime",
                                 "RedrawLcdCounter", "TotalCounterRX",   "TotalCounterTX",    "SlowImpuleCounter",
                                 "FastImpuleCounter", "AdcEnergy"};
    // Ten two-word values span 30515..30534, and the four efficiency values then occupy
    // 30535..30542.
    g.push_back({"Consumption", ImageFamily(consumption, 10, 30515, 2, K::Integer)});
    const char* efficiency[] = {"EnergyEffectTS1", "EnergyEffectTS2", "EconomicEffectTS1", "EconomicEffectTS2"};
    g.push_back({"Efficiency", ImageFamily(efficiency, 4, 30535, 2, K::Single)});
    return g;
}

namespace {

// The attributes of a heat-system settings block, by word.
TRows TsSettingsRows(uint16_t first)
{
    // Word layout: 0..5 header, 6..10 AdditionalSetup, 11..20 and 28..37 winter and summer channel
    // reactions 0..9, 21..27 and 38..44 the TS reactions. Channel reactions 10 and 11 sit after
    // these, at 45..46 for winter and 47..48 for summer.
    auto at = [first](int word) { return uint16_t(first + word); };
    TRows rows = {ImageRow("WinterScheme", at(0), K::Word), ImageRow("SummerScheme", at(1), K::Word),
                  ImageRow("dt_low", at(2), K::Hundredths), ImageRow("GeneralFlagMask", at(3), K::Word),
                  ImageRow("EventChangeSheme", at(4), K::Word), ImageRow("SygnalChangeSheme", at(5), K::Word)};
    for (int d = 0; d < 5; ++d) rows.push_back(ImageRow(Nth("AdditionalSetup%d", d).c_str(), at(6 + d), K::Word));
    for (int d = 0; d < 10; ++d) rows.push_back(ImageRow(Nth("WinterChanelReaction%d", d).c_str(), at(11 + d), K::Word));
    for (int d = 10; d < 12; ++d) rows.push_back(ImageRow(Nth("WinterChanelReaction%d", d).c_str(), at(35 + d), K::Word));
    for (int d = 0; d < 7; ++d) rows.push_back(ImageRow(Nth("WinterTsReaction%d", d).c_str(), at(21 + d), K::Word));
    for (int d = 0; d < 10; ++d) rows.push_back(ImageRow(Nth("SummerChanelReaction%d", d).c_str(), at(28 + d), K::Word));
    for (int d = 10; d < 12; ++d) rows.push_back(ImageRow(Nth("SummerChanelReaction%d", d).c_str(), at(37 + d), K::Word));
    for (int d = 0; d < 7; ++d) rows.push_back(ImageRow(Nth("SummerTsReaction%d", d).c_str(), at(38 + d), K::Word));
    return rows;
}

// A heat system's settings block travels through a copy: a save takes the
// page's values when the settings page shows that heat system; a load starts
// from zeros and replaces the whole block, also when the element is absent.
TElementGroup TsSettingsGroup(TTwoModelFrame& f, int ts)
{
    // ts is 0 for ТС1 and 1 for ТС2; each block starts TsSettingsWords registers after the
    // previous one.
    const uint16_t first = uint16_t(TsSettingsFirst + TsSettingsWords * ts);
    // One buffer per group, shared by the three callbacks below. It lives as long as any of them
    // holds it.
    auto block = std::make_shared<std::array<uint16_t, TsSettingsWords>>();
    TElementGroup g{Nth("TS%d", ts + 1), TsSettingsRows(first)};
    // For a save, the registers are copied in first and the page's values are then laid over them.
    // Edits shown on the settings page for this heat system therefore reach the file, while the
    // other block is saved from the registers.
    g.before = [&f, ts, first, block](bool reading) {
        block->fill(0);
        if (reading) return;
        for (int w = 0; w < TsSettingsWords; ++w) (*block)[size_t(w)] = f.Reg(uint16_t(first + w));
        if (f.CurrentPage == pgTsSetup && f.CurrentTs == ts) f.TsSettingsFromPage(block->data());
    };
    // Only registers inside this block resolve here, pointing into the buffer. For ts = 0, first+3
    // gives GeneralFlagMask's word; anything else yields nullptr.
    g.word = [first, block](uint16_t reg) -> uint16_t* {
        return reg >= first && reg < first + TsSettingsWords ? &(*block)[size_t(reg - first)] : nullptr;
    };
    // Writes every word of the buffer back unconditionally, without looking at the element.
    g.after = [&f, first, block](pugi::xml_node) {
        for (int w = 0; w < TsSettingsWords; ++w) f.Reg(uint16_t(first + w)) = (*block)[size_t(w)];
    };
    return g;
}

}  // namespace

// f is captured by reference in the heat-system groups' callbacks, so it must outlive the returned
// list.
TGroupList TwoDeviceSettingGroups(TTwoModelFrame& f)
{
    using F = TValueForm;
    TGroupList g;
    g.push_back({"Time", {ControlRow("AutoTranslationTime", F::Flag, "AutoTranslationTime"),
                          ControlRow("TimeCorrection", F::Position, "UpDownTimeCorrection")}});
    TElementGroup ident{"Identification",
                        {ControlRow("SerialNum", F::Text, "SerialNumber"), ControlRow("ObjectIdent", F::Text, "ObjectIdent"),
                         ControlRow("OrgCode", F::Text, "OrgCode"), ControlRow("Agreement", F::Text, "Agreement"),
                         ControlRow("Address", F::Text, "Address"),
                         ControlRow("SetupModeSettings", F::Flag, "EnablePassword")}};
    // The next save proposes a name with the serial number now shown.
    ident.after = [](pugi::xml_node e) {
        // Without an Identification element, the proposed file name stays as it was.
        if (e) ResetSaveFileName();
    };
    g.push_back(ident);
    const char* const addNames[] = {"V7", "V8", "V9"};
    // AddChanelType1..3 belong to the additional channels V7..V9.
    g.push_back({"AddChanelType", ControlFamily(addNames, 3, "AddChanelType%d", F::Index)});
    g.push_back({"ImpulseWeight", RealFamily(FlowNames, 9, "ImpulseWeight%d", "%g")});
    g.push_back({"Contract_G", RealFamily(FlowNames, 9, "Contract_G%d", "%g")});
    g.push_back({"Hi_G", RealFamily(FlowNames, 9, "Hi_G%d", "%g")});
    g.push_back({"Lo_G", RealFamily(FlowNames, 9, "Lo_G%d", "%g")});

    g.push_back({"Gots", RealFamily(FlowNames, 9, "Gots%d", "%g")});
    g.push_back({"PowCtrlSygnal", ControlFamily(FlowNames, 9, "PowCtrlSygnal%d", F::Index)});
    // Reverse and empty-pipe signals cover only the first six flow channels, those of ТС1 and ТС2.
    g.push_back({"ReverseCtrlSygnal", ControlFamily(FlowNames, 6, "ReverseCtrlSygnal%d", F::Index)});
    g.push_back({"EmptyPipeCtrlSygnal", ControlFamily(FlowNames, 6, "EmptyPipeCtrlSygnal%d", F::Index)});
    g.push_back({"ExpenseFilter", {ControlRow("Value", F::Position, "UpDownExpenseFilter"),
                                   RealRow("ResetKoef", "ResetFilterKoef", "%.3f")}});
    g.push_back({"NSH_TSP", ControlFamily(TempNames, 8, "NSHTSP_t%d", F::Index)});
    g.push_back({"Contract_t", RealFamily(TempNames, 8, "Contract_t%d", "%.2f")});
    g.push_back({"Hi_t", RealFamily(TempNames, 8, "Hi_t%d", "%.2f")});
    g.push_back({"Lo_t", RealFamily(TempNames, 8, "Lo_t%d", "%.2f")});

    // Two elements of one name: the sensors' scales, then their current
    // ranges. Each is read back from its own element, so the ranges a file
    // keeps are not lost on loading.
    g.push_back({"TypePressureSensor", ControlFamily(PressureNames, 6, "TypePressureSensor%d", F::Index)});
    g.push_back({"TypePressureSensor", ControlFamily(PressureNames, 6, "CurrentPressureSensor%d", F::Index), 2});
    g.push_back({"ContracP_P", RealFamily(PressureNames, 6, "Contract_P%d", "%.4f")});
    g.push_back({"Hi_P", RealFamily(PressureNames, 6, "Hi_P%d", "%.4f")});
    g.push_back({"Lo_P", RealFamily(PressureNames, 6, "Lo_P%d", "%.4f")});
    g.push_back({"MeasurePeriodTP", {ControlRow("Value", F::Index, "MeasurePeriodTP")}});
    g.push_back({"ChanelDin", {ControlRow("DINA", F::Index, "ChanelDinA"), ControlRow("DINB", F::Index, "ChanelDinB"),
                               ControlRow("DINC", F::Index, "ChanelDinC"), ControlRow("DIND", F::Index, "ChanelDinD")}});
    TRows inversion, delay;
    for (const char* d : {"DIN1", "DIN2", "DINA", "DINB", "DINC", "DIND"}) {
        // Dropping "DIN" leaves the suffix, so DINA maps to InversionDinA and DelayDinA, the same
        // suffixes the InversionDin lists carry.
        const std::string suffix = std::string(d).substr(3);
        inversion.push_back(ControlRow(d, F::Index, "InversionDin" + suffix));
        delay.push_back(ControlRow(d, F::Text, "DelayDin" + suffix));
    }
    g.push_back({"InversionDin", inversion});
    g.push_back({"DelayDin", delay});
    g.push_back({"MainMeasureParam",
                 {ControlRow("HeatUnit", F::Index, "UnitOfMeasure"),
                  ControlRow("DayMonthArchiveCreation", F::Text, "DayMonthArchiveCreation"),
                  RealRow("K_disbalanse", "K_disbalanse", "%.3f"),
                  ControlRow("ReconstructionArchive", F::Flag, "ReconstructionArchive"),
                  ControlRow("ChanelTAir", F::Index, "ChanelTAir")}});
    TRows formula;
    // Formula0..3 take their indices from QgenFormula0..3, whose item index is the term's two-bit
    // value.
    for (int n = 0; n < 4; ++n) formula.push_back(ControlRow(Nth("Formula%d", n).c_str(), F::Index, Nth("QgenFormula%d", n)));
    g.push_back({"QgenFormula", formula});
    g.push_back({"MeasurePeriod",
                 {ControlRow("CurrentPeriod", F::Index, "CurrentPeriod"),
                  ControlRow("EventChangePeriod", F::Index, "EventChangePeriod"),
                  ControlRow("SygnalChangePeriod", F::Index, "SygnalChangePeriod"),
                  ControlRow("SummerStart", F::Date, "SummerPeriodStart"),
                  ControlRow("WinterStart", F::Date, "WinterPeriodStart")}});
    g.push_back({"ColdWater",
                 {ControlRow("Chanel_t", F::Index, "ChanelTColdWater"), RealRow("t_Winter", "ColdWaterTWinter", "%.2f"),
                  RealRow("t_Summer", "ColdWaterTSummer", "%.2f"), ControlRow("Chanel_P", F::Index, "ChanelPColdWater"),
                  RealRow("P_Winter", "ColdWaterPWinter", "%.4f"), RealRow("P_Summer", "ColdWaterPSummer", "%.4f"),
                  RealRow("t_Remote", "ColdWaterTRemote", "%.2f")}});

    // ТС1's block and then ТС2's.
    g.push_back(TsSettingsGroup(f, 0));
    g.push_back(TsSettingsGroup(f, 1));
    TRows reactions;
    for (int n = 0; n < 4; ++n) reactions.push_back(ControlRow(Nth("Reaction%d", n).c_str(), F::Index, Nth("AdditionalReaction%d", n)));
    g.push_back({"AdditionalReaction", reactions});
    g.push_back({"UartPort1", {ControlRow("PortSpeed", F::Index, "PortSpeed1"),
                               ControlRow("InterfaceType", F::Index, "InterfaceType1"),
                               ControlRow("NetAddress", F::Position, "UpDownNetAddress1"),
                               ControlRow("PacketDelay", F::Position, "UpDownPacketDelay1")}});
    g.push_back({"UartPort2", {ControlRow("PortSpeed", F::Index, "PortSpeed2"),
                               ControlRow("NetAddress", F::Position, "UpDownNetAddress2"),
                               ControlRow("PacketDelay", F::Position, "UpDownPacketDelay2")}});
    g.push_back({"SMS", Named({"DispatcherNumber", "SmsSendInterval"}, F::Text)});
    g.push_back({"MaskSMS", Named({"SmsSystemNotStaff", "SmsGeneralNotStaff", "SmsAdditionallNotStaff",
                                   "SmsNotStaffChanelCurrent1", "SmsNotStaffTSCurrent1", "SmsNotStaffChanelCurrent2",
                                   "SmsNotStaffTSCurrent2"},
                                  F::Mask)});
    g.push_back({"Internet", Join({Named({"IpServerAddr", "ServerPort"}, F::Text),
                                   {ControlRow("UseConfiguration", F::Flag, "UseMPDConfiguration")}})});
    g.push_back({"DOUT", Join({Named({"ModeDOUT1", "ModeDOUT2"}, F::Index), Named({"OutputPolarity", "OutputRegister"}, F::Mask)})});
    g.push_back({"MaskDOUT", Named({"DoutSystemNotStaff", "DoutGeneralNotStaff", "DoutAdditionallNotStaff",
                                    "DoutNotStaffChanelCurrent1", "DoutNotStaffTSCurrent1", "DoutNotStaffChanelCurrent2",
                                    "DoutNotStaffTSCurrent2"},
                                   F::Mask)});
    g.push_back({"TelemetricDOUT", Join({Named({"TelemetricMode", "Param1", "Param2"}, F::Index),
                                         {RealRow("Koef1", "Koef1", "%g"), RealRow("Koef2", "Koef2", "%g")}})});
    g.push_back({"TimetableDOUT", Join({Named({"DoutTimetableMode"}, F::Index),
                                        Named({"WeekDoutComboBox", "MonthDoutComboBox"}, F::Mask),
                                        Named({"StartDoutTime", "StopDoutTime"}, F::Time)})});
    TRows adc0, adc1;
    for (const char* c : {"AT_100", "BT_100", "AT_500", "BT_500", "AT_1000", "BT_1000"}) {
        adc0.push_back(ControlRow(c, F::Text, std::string("ADC0_") + c));
        adc1.push_back(ControlRow(c, F::Text, std::string("ADC1_") + c));
    }
    g.push_back({"TemperatureCalibrationADC0", adc0});
    g.push_back({"TemperatureCalibrationADC1", adc1});
    g.push_back({"PressureCalibration", Named({"AP_1_1", "AP_1_2", "AP_1_3", "AP_2_1", "AP_2_2", "AP_2_3"}, F::Text)});
    // The range box's name is the model's, and so is its attribute.
    const char* range = f.ModelTables.ContrastRange ? f.ModelTables.ContrastRange : "ContrastRange";
    g.push_back({"LcdCalibration", {ControlRow("Contrast", F::Position, "ContrastUpDown"),
                                    ControlRow("TempCoeff", F::Index, "TempCoeff"), ControlRow(range, F::Index, range),
                                    ControlRow("MultCoeff", F::Index, "MultCoeff")}});
    g.push_back({"ServiceMode", Named({"AclkOut", "DemoMode", "FastMode"}, F::Flag)});
    // Written for the files in the field; the program never reads it back.
    g.push_back({"InternalSerial", {ControlRow("InternalSerial", F::Text, "AP_2_2")}, 0});
    g.push_back({"Battery", {ControlRow("Capacity", F::Text, "BatteryCapacity")}});
    return g;
}

TTwoFileLinks TwoModelFileLinks(TTwoModelFrame& f)
{
    TTwoFileLinks l;
    l.Page = &f;
    l.VersionText = &f.VersionText;
    l.Word = [&f](uint16_t reg) -> uint16_t* {
        // A register resolves when it falls inside either image. With an input image of N words,
        // 30001..30000+N are accepted; anything else yields nullptr.
        const bool input = reg >= 30001 && reg < 30001 + f.InputImage.size();
        const bool holding = reg >= 40001 && reg < 40001 + f.HoldingImage.size();
        return input || holding ? &f.Reg(reg) : nullptr;
    };
    l.Current = TwoCurrentParamsGroups();
    l.Settings = TwoDeviceSettingGroups(f);
    l.CurrentShown = [&f] { f.ShowLoadedCurrentValues(); };
    // The seven fills line up with the family's sections in order.
    l.Records = FamilySections(f.Exchange(), TwoModelSectionFills(f));
    // The grids start over with ТС1's columns; the chosen page then lays
    // them out for its own heat system.
    l.BeforeLoad = [&f] {
        // When ТС1's columns are already laid out, nothing is rebuilt.
        if (f.ArchiveTs == 0) return;
        f.InitArchiveTable(true);
        f.ArchiveTs = 0;
    };
    l.ShowPage = [&f] {
        // Re-runs the tree's selection handler for the current item, so the page shown redisplays
        // the loaded values; without a tree nothing happens.
        if (f.SelectTree) f.SelectTreeChange(nullptr, f.SelectTree->currentItem());
    };
    return l;
}

std::array<std::function<void()>, 7> TwoModelSectionFills(TTwoModelFrame& f)
{
    auto archives = [&f] { f.FillArchiveTables(); };
    // The first five sections are all refilled by FillArchiveTables, the sixth by
    // FillNotStaffTable and the seventh by FillJournalTable.
    return {archives, archives, archives, archives, archives, [&f] { f.FillNotStaffTable(); },
            [&f] { f.FillJournalTable(); }};
}

}  // namespace devcommon::klrtwo
