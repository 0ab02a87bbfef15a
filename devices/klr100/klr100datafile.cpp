/*
 * Maps the device's data to and from an XML data file through pugixml. Field tables describe the
 * archive records, the calibration points and each contour's settings block as byte offsets and
 * value kinds. Binding tables tie file names to page controls, and a separate field table walks
 * each contour's current-value block. SaveDataFile and LoadDataFile go through the same sections
 * in the same order: current values, settings, then the record lists that Links gathers. On load,
 * a missing contour element or current-value attribute leaves the matching data as it was.
 */
#include "devices/klr100/klr100datafile.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <cstring>
#include <string>

#include "util/klrutil.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/datafile/datafilesections.h"
#include "devices/klr100/klr100frame.h"

namespace KLR_100_namespace {

using namespace devcommon;

namespace {

// Expands to the twelve fields that hour and day records share, each bound to the same-named
// member of the part type S. The day table appends its totals after them, so the shared fields
// keep one order in both tables.
#define KLR100_GENERAL_FIELDS(S)                                                                              \
    DEVCOMMON_FIELD(S, Year, Unsigned), DEVCOMMON_FIELD(S, Month, Unsigned), DEVCOMMON_FIELD(S, Date, Unsigned), \
        DEVCOMMON_FIELD(S, Hour, Unsigned), DEVCOMMON_FIELD(S, Ton, Unsigned), DEVCOMMON_FIELD(S, Toff, Unsigned), \
        DEVCOMMON_FIELD(S, tcw, Hundredths), DEVCOMMON_FIELD(S, Pcw, Thousandths),                             \
        DEVCOMMON_FIELD(S, tair, Hundredths), DEVCOMMON_FIELD(S, SysNS, Unsigned),                            \
        DEVCOMMON_FIELD(S, ExtrEvnt, Unsigned), DEVCOMMON_FIELD(S, FlagsTC, Unsigned)
// The working time stands before the event times in the file, although it
// follows them in the record.
#define KLR100_CONTOUR_FIELDS(S)                                                                              \
    DEVCOMMON_FIELD(S, Qo, Real), DEVCOMMON_FIELD(S, Qgvs, Real), DEVCOMMON_FIELD(S, G1, Real),                \
        DEVCOMMON_FIELD(S, G2, Real), DEVCOMMON_FIELD(S, G3, Real), DEVCOMMON_FIELD(S, V1, Real),              \
        DEVCOMMON_FIELD(S, V2, Real), DEVCOMMON_FIELD(S, V3, Real), DEVCOMMON_FIELD(S, t1, Hundredths),        \
        DEVCOMMON_FIELD(S, t2, Hundredths), DEVCOMMON_FIELD(S, t3, Hundredths),                                \
        DEVCOMMON_FIELD(S, P1, Thousandths), DEVCOMMON_FIELD(S, P2, Thousandths),                              \
        DEVCOMMON_FIELD(S, P3, Thousandths), DEVCOMMON_FIELD(S, Sheme, Unsigned), DEVCOMMON_FIELD(S, CHNS, Number), \
        DEVCOMMON_FIELD(S, TCNS, Unsigned), DEVCOMMON_FIELD(S, TCwork, Unsigned), DEVCOMMON_FIELD(S, EV1, Unsigned), \
        DEVCOMMON_FIELD(S, EV2, Unsigned), DEVCOMMON_FIELD(S, EV3, Unsigned)

// Hour and day general parts list the shared fields through the same macro. Only the day table,
// which month records also use, carries the _tot totals.
const TField HourGeneralFields[] = {KLR100_GENERAL_FIELDS(HourGeneralPart)};
const TField DayGeneralFields[] = {KLR100_GENERAL_FIELDS(DayGeneralPart),
                                   DEVCOMMON_FIELD(DayGeneralPart, Ton_tot, Number),
                                   DEVCOMMON_FIELD(DayGeneralPart, Toff_tot, Number)};
const TField HourContourFields[] = {KLR100_CONTOUR_FIELDS(HourContourPart)};
const TField DayContourFields[] = {
    KLR100_CONTOUR_FIELDS(DayContourPart),
    DEVCOMMON_FIELD(DayContourPart, Qo_tot, Real),     DEVCOMMON_FIELD(DayContourPart, Qgvs_tot, Real),
    DEVCOMMON_FIELD(DayContourPart, G1_tot, Real),     DEVCOMMON_FIELD(DayContourPart, G2_tot, Real),
    DEVCOMMON_FIELD(DayContourPart, G3_tot, Real),     DEVCOMMON_FIELD(DayContourPart, V1_tot, Real),
    DEVCOMMON_FIELD(DayContourPart, V2_tot, Real),     DEVCOMMON_FIELD(DayContourPart, V3_tot, Real),
    DEVCOMMON_FIELD(DayContourPart, TCwork_tot, Number), DEVCOMMON_FIELD(DayContourPart, EV1_tot, Number),
    DEVCOMMON_FIELD(DayContourPart, EV2_tot, Number),  DEVCOMMON_FIELD(DayContourPart, EV3_tot, Number),
};
#undef KLR100_GENERAL_FIELDS
#undef KLR100_CONTOUR_FIELDS
// The counts guard against a field dropped from or added to a macro. The 12 shared general fields
// plus Ton_tot and Toff_tot make 14, and the 21 contour fields plus 12 totals make 33.
static_assert(std::size(HourGeneralFields) == 12 && std::size(DayGeneralFields) == 14);
static_assert(std::size(HourContourFields) == 21 && std::size(DayContourFields) == 33);

// The general part, then TC_1..TC_4 as child elements of each page.
template <class Record>
constexpr size_t ContourBase(int n)
{
    // Gives the byte offset of contour n inside a record: the start of the Conture array plus n
    // whole elements. TC_3 (n = 2) therefore begins two element sizes past TC_1.
    return offsetof(Record, Conture) + size_t(n) * sizeof(Record::Conture[0]);
}
// The four contour parts reuse one field table and differ only in their base offset.
const TRecordPart HourParts[] = {
    {"General", HourGeneralFields, 0},
    {"TC_1", HourContourFields, ContourBase<HourArchiveVaultStruct>(0)},
    {"TC_2", HourContourFields, ContourBase<HourArchiveVaultStruct>(1)},
    {"TC_3", HourContourFields, ContourBase<HourArchiveVaultStruct>(2)},
    {"TC_4", HourContourFields, ContourBase<HourArchiveVaultStruct>(3)},
};
const TRecordPart DayParts[] = {
    {"General", DayGeneralFields, 0},
    {"TC_1", DayContourFields, ContourBase<DayArchiveVaultStruct>(0)},
    {"TC_2", DayContourFields, ContourBase<DayArchiveVaultStruct>(1)},
    {"TC_3", DayContourFields, ContourBase<DayArchiveVaultStruct>(2)},
    {"TC_4", DayContourFields, ContourBase<DayArchiveVaultStruct>(3)},
};

// Pins the journal record to kJournalRecordSize and OldVal to byte 8. A change to the struct then
// fails to compile instead of silently shifting fields in the file.
static_assert(sizeof(JournalStruct) == kJournalRecordSize && offsetof(JournalStruct, OldVal) == 8);
const TField CalibrationFields[] = {
    DEVCOMMON_FIELD(CalibrationDataType, P1, Real), DEVCOMMON_FIELD(CalibrationDataType, P2, Real),
    DEVCOMMON_FIELD(CalibrationDataType, P3, Real), DEVCOMMON_FIELD(CalibrationDataType, P4, Real),
    DEVCOMMON_FIELD(CalibrationDataType, P5, Real), DEVCOMMON_FIELD(CalibrationDataType, P6, Real),
    DEVCOMMON_FIELD(CalibrationDataType, T, Real),  DEVCOMMON_FIELD(CalibrationDataType, R, Real),
};
// A single part with no name covers the whole measurement.
const TRecordPart CalibrationParts[] = {{nullptr, CalibrationFields}};

// ---- a contour's settings ----------------------------------------------------------

// The copy of the contour's 118 registers, field by field; scaled words
// travel as their values, every other field as its number.
constexpr TField U16(const char* a, uint16_t at) { return {a, at, 2, TFieldType::Unsigned}; }
// These builders give a setting field its name, its byte offset inside the block, a width of 2 or
// 4 bytes and the value kind.
constexpr TField F32(const char* a, uint16_t at) { return {a, at, 4, TFieldType::Real}; }
constexpr TField T16(const char* a, uint16_t at) { return {a, at, 2, TFieldType::Hundredths}; }
constexpr TField P16(const char* a, uint16_t at) { return {a, at, 2, TFieldType::Thousandths}; }
constexpr TField U32(const char* a, uint16_t at) { return {a, at, 4, TFieldType::Number}; }
// The byte offsets run from 0 to 130 without gaps. Each 2-byte field is followed by the next one
// at +2 and each F32 at +4; for example, Kpr at 14 is followed by SystemFlagMask at 18. The last
// field, P_low3 at 128, ends where ChanelReaction begins.
const TField SettingFields[] = {
    U16("Sheme", 0), F32("Wo_Contract", 2), F32("Wgvs_Contract", 6), T16("dt1_lo", 10), T16("dt2_lo", 12),
    F32("Kpr", 14), U16("SystemFlagMask", 18), U16("AditionalParams", 20), U16("Configuration", 22),
    U16("QotoplFormula", 24), U16("QgvsFormula", 26),
    U16("g_Chanel", 28), U16("g_Chane2", 30), U16("g_Chane3", 32),
    F32("g_Contract1", 34), F32("g_Contract2", 38), F32("g_Contract3", 42),
    F32("g_hi1", 46), F32("g_hi2", 50), F32("g_hi3", 54),
    F32("g_low1", 58), F32("g_low2", 62), F32("g_low3", 66),
    F32("g_ots1", 70), F32("g_ots2", 74), F32("g_ots3", 78),
    U16("t_Chanel1", 82), U16("t_Chanel2", 84), U16("t_Chanel3", 86),
    T16("t_Contract1", 88), T16("t_Contract2", 90), T16("t_Contract3", 92),
    T16("t_hi1", 94), T16("t_hi2", 96), T16("t_hi3", 98),
    T16("t_low1", 100), T16("t_low2", 102), T16("t_low3", 104),
    U16("P_Chanel", 106), U16("P_Chane2", 108), U16("P_Chane3", 110),
    P16("P_Contract1", 112), P16("P_Contract2", 114), P16("P_Contract3", 116),
    P16("P_hi1", 118), P16("P_hi2", 120), P16("P_hi3", 122),
    P16("P_low1", 124), P16("P_low2", 126), P16("P_low3", 128),
};
static_assert(std::size(SettingFields) == 50);
// Both reaction parts take their names from the front of this list, so a part may hold at most 30
// fields.
const char* const ReactionNames[30] = {
    "Reaction_00", "Reaction_01", "Reaction_02", "Reaction_03", "Reaction_04", "Reaction_05", "Reaction_06",
    "Reaction_07", "Reaction_08", "Reaction_09", "Reaction_10", "Reaction_11", "Reaction_12", "Reaction_13",
    "Reaction_14", "Reaction_15", "Reaction_16", "Reaction_17", "Reaction_18", "Reaction_19", "Reaction_20",
    "Reaction_21", "Reaction_22", "Reaction_23", "Reaction_24", "Reaction_25", "Reaction_26", "Reaction_27",
    "Reaction_28", "Reaction_29",
};
// Builds N consecutive 16-bit fields, with the k-th one named from ReactionNames[k] at byte 2·k of
// its part. Reactions<14> therefore ends at byte 28.
template <size_t N>
std::array<TField, N> Reactions()
{
    std::array<TField, N> f{};
    for (size_t k = 0; k < N; ++k) f[k] = U16(ReactionNames[k], uint16_t(2 * k));
    return f;
}
// The channel reactions take 30 × 2 = 60 bytes and the contour reactions 14 × 2 = 28 bytes.
const std::array<TField, 30> ChanelReactionFields = Reactions<30>();
const std::array<TField, 14> ContureReactionFields = Reactions<14>();
// Three pairs, each a 32-bit channel mask followed by a 16-bit contour mask. A pair takes 6 bytes,
// so the part takes 18 bytes in all.
const TField EventFields[] = {
    U32("EventChanelMask_1", 0), U16("EventContureMask_1", 4), U32("EventChanelMask_2", 6),
    U16("EventContureMask_2", 10), U32("EventChanelMask_3", 12), U16("EventContureMask_3", 16),
};
// The parts follow one another through the settings block. The fields end at 130, channel
// reactions fill 130 to 190, contour reactions fill 190 to 218 and the event masks fill 218 to
// 236. That is two bytes for each of the 118 registers that the exchange's ContourSections add up
// to.
const TRecordPart SettingParts[] = {
    {nullptr, SettingFields, 0},
    {"ChanelReaction", ChanelReactionFields, 130},
    {"ContureReaction", ContureReactionFields, 190},
    {"Events_HS", EventFields, 218},
};
// The layout has no section or element name because the caller creates each contour's element. Its
// size is the settings block in bytes.
const TRecordLayout SettingsLayout{"", "", 2 * ContourSettingsWords, SettingParts};

// ---- a contour's current values ----------------------------------------------------

enum TBlockValue { bvCounter, bvFloat, bvHundredths, bvThousandths, bvUnsigned32, bvSigned32, bvUnsigned16 };
// Describes one attribute of a contour's current-value block: its name, its byte offset in the
// block and how the bytes there are read.
struct TBlockField {
    const char* Attribute;
    int Offset;
    TBlockValue Kind;
};
// Offsets are bytes into the block. Counters lie 8 bytes apart from 0 to 72 and floats 4 bytes
// apart from 72 to 108. The 32-bit values follow at 108 to 128 and 16-bit words from 128 on.
// Attributes are written in this table's order, not the block's, so TCwork comes after dt2 in the
// file.
const TBlockField BlockFields[] = {
    {"Qsumm", 0, bvCounter},      {"Qo", 8, bvCounter},        {"Qgvs", 16, bvCounter},     {"G1", 24, bvCounter},
    {"G2", 32, bvCounter},        {"G3", 40, bvCounter},       {"V1", 48, bvCounter},       {"V2", 56, bvCounter},
    {"V3", 64, bvCounter},        {"Wo", 72, bvFloat},         {"Wgvs", 76, bvFloat},       {"Wsumm", 80, bvFloat},
    {"g1", 84, bvFloat},          {"g2", 88, bvFloat},         {"g3", 92, bvFloat},         {"v1", 96, bvFloat},
    {"v2", 100, bvFloat},         {"v3", 104, bvFloat},        {"t1", 130, bvHundredths},   {"t2", 132, bvHundredths},
    {"t3", 134, bvHundredths},    {"P1", 136, bvThousandths},  {"P2", 138, bvThousandths},  {"P3", 140, bvThousandths},
    {"dt1", 142, bvHundredths},   {"dt2", 144, bvHundredths},  {"TCwork", 108, bvUnsigned32}, {"EV1", 112, bvUnsigned32},
    {"EV2", 116, bvUnsigned32},   {"EV3", 120, bvUnsigned32},  {"CHNS", 124, bvSigned32},   {"TCNS", 128, bvUnsigned16},
    // The scheme word (scheme number and heat unit): without it a loaded page
    // would show the contour's values under a stale scheme and unit. Files
    // written before it lack the attribute and keep the word as it was.
    {"Sheme", 146, bvUnsigned16},
};

// Reads a T from any byte offset of the word array. memcpy avoids both misaligned access and
// reading through a pointer of another type.
template <class T>
T Get(const TsCurrentBlock& b, int offset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(b.data()) + offset, sizeof v);
    return v;
}
// Overwrites only sizeof v bytes at the byte offset; the rest of the block stays as it was.
template <class T>
void Put(TsCurrentBlock& b, int offset, T v)
{
    std::memcpy(reinterpret_cast<uint8_t*>(b.data()) + offset, &v, sizeof v);
}

// "CurrentParams" before and after the contours' elements.
TBindingTable GeneralValues()
{
    // Save writes these bindings and load reads them through this same function, so a name changed
    // here changes in both directions at once.
    TBindingTable t;
    for (auto [key, control] : {std::pair{"Ton", "TotalWorkTime"}, std::pair{"Toff", "TotalOffPowerTime"},
                                std::pair{"tcw", "t_ColdWaterCurrent"}, std::pair{"Pcw", "P_ColdWaterCurrent"},
                                std::pair{"hcw", "h_ColdWaterCurrent"}, std::pair{"tair", "t_AirCurrent"}})
        BindValue(t, key, TValueForm::Text, control);
    // The flag words are bound as masks rather than text.
    BindValue(t, "SysNS", TValueForm::Mask, "SystemErrors");
    BindValue(t, "ExtrEvnt", TValueForm::Mask, "SystemFlags");
    BindValue(t, "FlagsTC", TValueForm::Mask, "TotalNotStaff");
    BindValue(t, "DOUT", TValueForm::Mask, "DiscretteOutput");
    return t;
}
// page is needed only for the diagnostic colours; the other bindings just name controls.
TBindingTable ClockValues(QWidget* page)
{
    TBindingTable t;
    BindValue(t, "CurrentDate", TValueForm::Date, "CurrentDatePicker");
    BindValue(t, "CurrentTime", TValueForm::Time, "CurrentTimePicker");
    BindValue(t, "InitArchiveDate", TValueForm::Date, "InitDatePicker");
    BindValue(t, "InitArchiveTime", TValueForm::Time, "InitTimePicker");
    // The channels as the service pages show them.
    BindFamily(t, "V_Freq", "V%d", "FreqImpulse%d", 1, 6);
    BindFamily(t, "V_Counter", "V%d", "ImpulseCounter%d", 1, 6);
    BindFamily(t, "V_Expense", "V%d", "Expense%d", 1, 6);
    BindFamily(t, "V_Diagnostic", "V%d", "V_Error%d", 1, 6, TValueForm::Index);
    // Each diagnostic family is followed by the colouring of its error controls. The count, six or
    // eight, matches the family's last channel.
    BindDiagnosticColours(t, page, "V_Diagnostic", "V_Error%d", 6);
    BindFamily(t, "t_Resistance", "t%d", "Resistance%d", 1, 8);
    BindFamily(t, "t_Temperature", "t%d", "Temperature%d", 1, 8);
    BindFamily(t, "t_Diagnostic", "t%d", "t_Error%d", 1, 8, TValueForm::Index);
    BindDiagnosticColours(t, page, "t_Diagnostic", "t_Error%d", 8);
    BindFamily(t, "P_Current", "P%d", "Current%d", 1, 6);
    BindFamily(t, "P_Pressure", "P%d", "Pressure%d", 1, 6);
    BindFamily(t, "P_Diagnostic", "P%d", "P_Error%d", 1, 6, TValueForm::Index);
    BindDiagnosticColours(t, page, "P_Diagnostic", "P_Error%d", 6);
    // The error counters are numbered from Err0, unlike the channel families, which start at 1.
    BindFamily(t, "SysErrCounters", "Err%d", "SysError%d", 0, 12);
    // FreqOut holds only outputs 3 and 6, the same two outputs that OutputAndLinkSettings gives
    // frequency bindings.
    BindNamed(t, "FreqOut", {"FreqOut3", "FreqOut6"});
    BindNamed(t, "InternetStatistic",
              {"GPRSSessionRx", "GPRSSessionTx", "GPRSTotalRx", "GPRSTotalTx", "IPAddressDevice", "IPAddressClient"});
    return t;
}
// "DeviceSetting" up to the contours' settings: the identification,
// protection and clock switches, the flow inputs, sensors, inputs, the
// calibration coefficients and the general measurement parameters.
TBindingTable MainSettings()
{
    TBindingTable t;
    // The shared identification and protection bindings come first, then the clock switches with
    // this model's time-correction control.
    BindMainSettings(t);
    BindClockSettings(t, "UpDownTimeCorrection");
    BindFamily(t, "ImpulseWeight", "V%d", "ImpulseWeight%d", 1, 6);
    BindFamily(t, "Gmin", "V%d", "Gmin%d", 1, 6);
    BindValue(t, "LineTest", TValueForm::Mask, "LineTestBits");
    BindValue(t, "PowerControl", TValueForm::Mask, "PowerControlBits");
    BindFamily(t, "Serial_V", "V%d", "Serial_V%d", 1, 6);
    BindFamily(t, "ThermoSensorType", "t%d", "ChanelT%d", 1, 8, TValueForm::Index);
    BindFamily(t, "PressureSensorType", "P%d", "TypePressureSensor%d", 1, 6, TValueForm::Index);
    BindFamily(t, "PressureCurrent", "P%d", "CurrentPressureSensor%d", 1, 6, TValueForm::Index);
    BindValue(t, "InputPolarity", TValueForm::Mask, "InputPolarity");
    BindValue(t, "ReverseChanel1", TValueForm::Index, "ReverseChanel1");
    BindValue(t, "ReverseChanel2", TValueForm::Index, "ReverseChanel2");
    // The file names the coefficients by their captions.
    BindValue(t, "AT_100", TValueForm::Text, "KT_100");
    BindValue(t, "BT_100", TValueForm::Text, "BT_100");
    BindValue(t, "AT_500", TValueForm::Text, "KT_500");
    BindValue(t, "BT_500", TValueForm::Text, "BT_500");
    BindFamily(t, "koefK_P", "AP_%d", "KP_%d", 1, 6);
    BindValue(t, "UnitOfMeasure", TValueForm::Index, "UnitOfMeasure");
    // The cold-water values, and the measurement-period values further down, are bound as
    // attributes of one shared element each.
    BindAttr(t, "ColdWater", "TChanel", TValueForm::Index, "ColdWaterTChanel");
    BindAttr(t, "ColdWater", "PChanel", TValueForm::Index, "ColdWaterPChanel");
    BindAttr(t, "ColdWater", "TSummer", TValueForm::Text, "ColdWaterTSummer");
    BindAttr(t, "ColdWater", "TWinter", TValueForm::Text, "ColdWaterTWinter");
    BindAttr(t, "ColdWater", "PSummer", TValueForm::Text, "ColdWaterPSummer");
    BindAttr(t, "ColdWater", "PWinter", TValueForm::Text, "ColdWaterPWinter");
    BindValue(t, "AirTemperatureChanel", TValueForm::Index, "AirTemperatureChanel");
    BindValue(t, "DayMonthArchiveCreation", TValueForm::Text, "DayMonthArchiveCreation");
    BindValue(t, "ReconstructionArchive", TValueForm::Flag, "ReconstructionArchive");
    BindAttr(t, "MeasurePeriod", "Current", TValueForm::Index, "CurrentPeriod");
    BindAttr(t, "MeasurePeriod", "AutoChange", TValueForm::Flag, "AutoChangePeriod");
    BindAttr(t, "MeasurePeriod", "SummerStart", TValueForm::Date, "SummerPeriodStart");
    BindAttr(t, "MeasurePeriod", "WinterStart", TValueForm::Date, "WinterPeriodStart");
    return t;
}

// "DeviceSetting" after the contours' settings: outputs, conditions and
// frequencies, ports, modem, filter, internet, schedule and SMS.
TBindingTable OutputAndLinkSettings()
{
    TBindingTable t;
    BindValue(t, "OutputRegister", TValueForm::Mask, "OutputRegister");
    BindValue(t, "OutputPolarity", TValueForm::Mask, "OutputPolarity");
    BindFamily(t, "OutputMode", "DOUT%d", "ModeDOUT%d", 1, 6, TValueForm::Index);
    // Six output masks, all bound as attributes of the single OutputMask element.
    const std::pair<const char*, const char*> masks[] = {
        {"SysNotStaff1", "OutSysNotStaffMask1"}, {"SysNotStaff2", "OutSysNotStaffMask2"},
        {"ExtrFlags1", "OutSystemFlagsMask1"},   {"ExtrFlags2", "OutSystemFlagsMask2"},
        {"FlagsTC1", "OutTotalMask1"},           {"FlagsTC2", "OutTotalMask2"}};
    for (auto [attribute, control] : masks) BindAttr(t, "OutputMask", attribute, TValueForm::Mask, control);
    for (int c = 1; c <= 4; ++c) BindOutputCondition(t, Nth("Condition%d", c).c_str(), c, "Koef1");
    // Only outputs 3 and 6 have frequency settings.
    for (int f : {3, 6}) BindFreqOutput(t, Nth("Freq%d", f).c_str(), f);
    BindPortSettings(t, "UpDown", true);
    BindModemSettings(t);
    BindFilterSettings(t, "UpDownExpenseFilter");
    BindInternetConnection(t);
    BindInternetTimetable(t);
    BindAttr(t, "InternetEvents", "NotStaffMask", TValueForm::Mask, "GprsSysNotStaffMask");
    BindAttr(t, "InternetEvents", "SystemFlagsMask", TValueForm::Mask, "GprsSystemFlagsMask");
    BindAttr(t, "InternetEvents", "TotalMask", TValueForm::Mask, "GprsTotalMask");
    BindAttr(t, "InternetEvents", "IncomingRing", TValueForm::Flag, "IncomingRingSense");
    BindModemAutoReset(t);
    // The SMS bindings take the three mask controls in this order.
    BindSmsSettings(t, {"SmsSysNotStaffMask", "SmsSystemFlagsMask", "SmsTotalMask"});
    return t;
}

// A value element that is there but holds no text carries no value at all,
// not even an empty text: the load stops on it as on any value that does not
// convert, with what was read before it kept.
void ReadValues(pugi::xml_node parent, const TBindingTable& table, QWidget* page)
{
    ReadBindings(parent, table, page, TEmptyElement::NoValue);
}

TSectionFileLinks Links(TKLR100_Frame& f)
{
    // The archives and journals live in the exchange, but the calibration points live in the frame
    // itself.
    TKLR100Exchange& e = f.Exchange();
    TSectionFileLinks l;
    LinkSectionPage(l, f, f);
    // Save and load pair entry i with RecordSectionBits[i], and load also pairs it with
    // FillTables[i], so this order has to follow theirs.
    l.Records = {RecordList(HourArchiveLayout, e.HourRecords),       RecordList(DayArchiveLayout, e.DayRecords),
                 RecordList(MonthArchiveLayout, e.MonthRecords),     RecordList(NotStaffArchiveLayout, e.NotStaffRecords),
                 RecordList(JournalLayout, e.JournalRecords),        RecordList(CalibrationLayout, f.CalibrationRecords)};
    return l;
}

}  // namespace

// Month records share the day record's size and parts. The NotStaff archive shares the journal's
// parts. Each keeps its own section and element names.
const TRecordLayout HourArchiveLayout{"HourArchive", "HourPage", sizeof(HourArchiveVaultStruct), HourParts};
const TRecordLayout DayArchiveLayout{"DayArchive", "DayPage", sizeof(DayArchiveVaultStruct), DayParts};
const TRecordLayout MonthArchiveLayout{"MonthArchive", "MonthPage", sizeof(DayArchiveVaultStruct), DayParts};
const TRecordLayout NotStaffArchiveLayout{"NotStaffArchive", "NotStaffPage", sizeof(JournalStruct), JournalRecordParts};
const TRecordLayout JournalLayout{"Journal", "JournalPage", sizeof(JournalStruct), JournalRecordParts};
// Each calibration measurement becomes one Measure element inside CalibrationTable.
const TRecordLayout CalibrationLayout{"CalibrationTable", "Measure", sizeof(CalibrationDataType), CalibrationParts};

// Writes an attribute for every BlockFields entry, so a saved contour element always carries all
// of them.
void SaveTsCurrentParams(const TsCurrentBlock& b, pugi::xml_node e)
{
    for (const auto& f : BlockFields) {
        std::string text;
        switch (f.Kind) {
        case bvCounter:
            // A counter's 8 raw bytes go through CounterToFloat and are written as a real.
            text = FormatReal(double(CounterToFloat(reinterpret_cast<const uint8_t*>(b.data()) + f.Offset)));
            break;
        case bvFloat: text = FormatReal(double(Get<float>(b, f.Offset))); break;
        // Temperatures are read as signed hundredths, while pressures are read as unsigned
        // thousandths.
        case bvHundredths: text = FormatHundredths(Get<int16_t>(b, f.Offset)); break;
        case bvThousandths: text = FormatThousandths(Get<uint16_t>(b, f.Offset)); break;
        case bvUnsigned32:
        // Both 32-bit kinds are read as int32_t, so an unsigned count of 3000000000 is written as
        // -1294967296.
        case bvSigned32: text = FormatInt(Get<int32_t>(b, f.Offset)); break;
        case bvUnsigned16: text = FormatInt(Get<uint16_t>(b, f.Offset)); break;
        }
        e.append_attribute(f.Attribute) = text.c_str();
    }
}

void LoadTsCurrentParams(TsCurrentBlock& b, pugi::xml_node e)
{
    // Fields are set independently of each other: an attribute missing from the element skips only
    // its own bytes.
    for (const auto& f : BlockFields) {
        const pugi::xml_attribute a = e.attribute(f.Attribute);
        if (!a) continue;
        const std::string_view text = a.value();
        switch (f.Kind) {
        case bvCounter:
            // The parsed value is stored back in the 8-byte counter form.
            FloatToCounter(reinterpret_cast<uint8_t*>(b.data()) + f.Offset, ParseCounter(text));
            break;
        case bvFloat: Put(b, f.Offset, ParseSingle(text)); break;
        case bvHundredths: Put(b, f.Offset, ParseHundredths16(text)); break;
        case bvThousandths: Put(b, f.Offset, ParseThousandths16(text)); break;
        // Counters at or above 2^31 are written negative and come back whole.
        case bvUnsigned32:
        case bvSigned32: Put(b, f.Offset, ParseInt32(text)); break;
        // ParseUnsigned gets 0xFFFF as its limit, the largest value the 16-bit word can hold.
        case bvUnsigned16: Put(b, f.Offset, uint16_t(ParseUnsigned(text, 0xFFFF))); break;
        }
    }
}

void SaveDataFile(TKLR100_Frame& frame, std::ostream& out)
{
    const TSectionFileLinks links = Links(frame);
    TDataFileSave save(DataFileRoot, DataFileRoot);
    pugi::xml_node root = save.Root();
    // The firmware text is written whatever sections are chosen.
    root.append_attribute("VersionFirmware") = frame.VersionText.c_str();
    if (save.Selected(SectionCurrentParams)) {
        pugi::xml_node current = root.append_child("CurrentParams");
        // General values, then the four ThermoConture_n elements, then the clock values: load
        // reads them in this same order.
        WriteBindings(current, GeneralValues(), &frame);
        for (int n = 0; n < ContourCount; ++n)
            SaveTsCurrentParams(frame.Exchange().ContureCurrent[size_t(n)],
                                current.append_child(Nth("ThermoConture_%d", n + 1).c_str()));
        WriteBindings(current, ClockValues(&frame), &frame);
    }
    if (save.Selected(SectionDeviceSetting)) {
        pugi::xml_node settings = root.append_child("DeviceSetting");
        WriteBindings(settings, MainSettings(), &frame);
        for (int n = 0; n < ContourCount; ++n)
            WriteRecord(SettingsLayout, frame.Exchange().ContureSettings[size_t(n)].data(),
                        settings.append_child(Nth("ThermoConture_%d", n + 1).c_str()));
        WriteBindings(settings, OutputAndLinkSettings(), &frame);
    }
    for (size_t i = 0; i < links.Records.size(); ++i) {
        const TRecordList& list = links.Records[i];
        // A selected list with no records writes no element at all.
        if (save.Selected(RecordSectionBits[i]) && !list.empty()) list.write(root);
    }
    save.Finish(out);
}

void LoadDataFile(TKLR100_Frame& frame, std::istream& in)
{
    const TSectionFileLinks links = Links(frame);
    pugi::xml_document doc;
    const pugi::xml_node root = LoadDataDocument(doc, in, DataFileRoot);
    // Without the attribute the earlier firmware text stays, and the control is refreshed with it
    // either way.
    if (const pugi::xml_attribute a = root.attribute("VersionFirmware")) frame.VersionText = a.value();
    if (auto* edit = frame.Control<QLineEdit>("VersionFirmware"))
        edit->setText(QString::fromStdString(frame.VersionText));
    if (const pugi::xml_node current = FirstChild(root, "CurrentParams")) {
        ReadValues(current, GeneralValues(), &frame);
        // A ThermoConture_n element missing from the file leaves that contour's current block as
        // it was.
        for (int n = 0; n < ContourCount; ++n)
            if (const pugi::xml_node e = FirstChild(current, Nth("ThermoConture_%d", n + 1).c_str()))
                LoadTsCurrentParams(frame.Exchange().ContureCurrent[size_t(n)], e);
        ReadValues(current, ClockValues(&frame), &frame);
    }
    if (const pugi::xml_node settings = FirstChild(root, "DeviceSetting")) {
        ReadValues(settings, MainSettings(), &frame);
        // Coefficients from a file are the instrument's as far as the page knows.
        frame.CoefficientsBlack();
        // Contour settings land only in the exchange's ContureSettings. WriteContourSection later
        // copies a section of them into the holding image before sending it.
        for (int n = 0; n < ContourCount; ++n)
            if (const pugi::xml_node e = FirstChild(settings, Nth("ThermoConture_%d", n + 1).c_str()))
                ReadRecord(SettingsLayout, frame.Exchange().ContureSettings[size_t(n)].data(), e);
        ReadValues(settings, OutputAndLinkSettings(), &frame);
    }
    for (size_t i = 0; i < links.Records.size(); ++i) {
        // The calibration points stay when the file has none.
        if (RecordSectionBits[i] != SectionCalibration || FirstChild(root, CalibrationLayout.section))
            links.Records[i].read(root);
        // The table refresh runs for every list, read or not.
        if (links.FillTables[i]) links.FillTables[i]();
    }
    // The page is shown again only after all sections are in place.
    links.ShowPage();
}

}  // namespace KLR_100_namespace
