/*
 * Maps the КЛР records onto the XML pages of a data file and lists the binding rows of the pages
 * all models share. Field tables name each struct member with its value form. Parts place those
 * tables at offsets inside a record, and layouts pair the parts with a section name and a page
 * name. The Save and Load wrappers hand a layout to SaveRecordPage or LoadRecordPage. The Bind
 * functions append rows to a TBindingTable in the order a model calls them. The overloads without
 * counts use five flow, four temperature and four pressure channels, and hooks let the page react
 * once a section is read.
 */
#include "devices/kit/klr/klrdatafile.h"

#include <QComboBox>
#include <QWidget>
#include <iterator>

namespace devcommon::klr {

// ---- records -----------------------------------------------------------------------

namespace {

// The hour record and the period part of a day record carry the same
// attributes in the same order; only offsets and widths differ (the day's
// minute counters are two bytes wide). The event times lie before the working
// times in the record but follow them in the file.
#define KLR_PERIOD_FIELDS(S)                                                                                  \
    DEVCOMMON_FIELD(S, Year, Unsigned), DEVCOMMON_FIELD(S, Month, Unsigned), DEVCOMMON_FIELD(S, Date, Unsigned), \
        DEVCOMMON_FIELD(S, Hour, Unsigned), DEVCOMMON_FIELD(S, Ton, Unsigned), DEVCOMMON_FIELD(S, Toff, Unsigned), \
        DEVCOMMON_FIELD(S, tcw, Hundredths), DEVCOMMON_FIELD(S, Pcw, Thousandths),                             \
        DEVCOMMON_FIELD(S, SysNS, Unsigned), DEVCOMMON_FIELD(S, ExtrEvnt, Unsigned),                          \
        DEVCOMMON_FIELD(S, Q1, Real), DEVCOMMON_FIELD(S, Q2, Real), DEVCOMMON_FIELD(S, G1, Real),              \
        DEVCOMMON_FIELD(S, G2, Real), DEVCOMMON_FIELD(S, G3, Real), DEVCOMMON_FIELD(S, G4, Real),              \
        DEVCOMMON_FIELD(S, V1, Real), DEVCOMMON_FIELD(S, V2, Real), DEVCOMMON_FIELD(S, V3, Real),              \
        DEVCOMMON_FIELD(S, V4, Real), DEVCOMMON_FIELD(S, V5, Real), DEVCOMMON_FIELD(S, t1, Hundredths),        \
        DEVCOMMON_FIELD(S, t2, Hundredths), DEVCOMMON_FIELD(S, t3, Hundredths),                                \
        DEVCOMMON_FIELD(S, t4, Hundredths), DEVCOMMON_FIELD(S, t1mw, Hundredths),                              \
        DEVCOMMON_FIELD(S, t2mw, Hundredths), DEVCOMMON_FIELD(S, t3mw, Hundredths),                            \
        DEVCOMMON_FIELD(S, t4mw, Hundredths), DEVCOMMON_FIELD(S, P1, Thousandths),                             \
        DEVCOMMON_FIELD(S, P2, Thousandths), DEVCOMMON_FIELD(S, P3, Thousandths),                              \
        DEVCOMMON_FIELD(S, P4, Thousandths), DEVCOMMON_FIELD(S, Sheme1, Unsigned),                             \
        DEVCOMMON_FIELD(S, Sheme2, Unsigned), DEVCOMMON_FIELD(S, CHNS, Number), DEVCOMMON_FIELD(S, TCNS, Number), \
        DEVCOMMON_FIELD(S, T1work, Unsigned), DEVCOMMON_FIELD(S, T2work, Unsigned),                            \
        DEVCOMMON_FIELD(S, TworkV5, Unsigned), DEVCOMMON_FIELD(S, EV1, Unsigned), DEVCOMMON_FIELD(S, EV2, Unsigned), \
        DEVCOMMON_FIELD(S, EV3, Unsigned), DEVCOMMON_FIELD(S, EV4, Unsigned)

// Both tables expand the one macro, so a field added or moved there changes the hour record and
// the day period together. The struct named in each entry supplies the offsets and widths.
const TField HourFields[] = {KLR_PERIOD_FIELDS(HourArchiveStruct)};
const TField PeriodFields[] = {KLR_PERIOD_FIELDS(DayArchivePeriod)};
// The macro yields 44 entries: the first ten header fields, 11 flows and volumes, 8 temperatures,
// 4 pressures, 2 schemes, 2 NS masks and 7 minute counters. Editing the macro without updating
// this count stops the build.
static_assert(std::size(HourFields) == 44 && std::size(PeriodFields) == 44);
#undef KLR_PERIOD_FIELDS

// The same order rule as above.
const TField TotalFields[] = {
    DEVCOMMON_FIELD(DayArchiveTotal, Ton, Number),     DEVCOMMON_FIELD(DayArchiveTotal, Toff, Number),
    DEVCOMMON_FIELD(DayArchiveTotal, Q1, Real),        DEVCOMMON_FIELD(DayArchiveTotal, Q2, Real),
    DEVCOMMON_FIELD(DayArchiveTotal, G1, Real),        DEVCOMMON_FIELD(DayArchiveTotal, G2, Real),
    DEVCOMMON_FIELD(DayArchiveTotal, G3, Real),        DEVCOMMON_FIELD(DayArchiveTotal, G4, Real),
    DEVCOMMON_FIELD(DayArchiveTotal, V1, Real),        DEVCOMMON_FIELD(DayArchiveTotal, V2, Real),
    DEVCOMMON_FIELD(DayArchiveTotal, V3, Real),        DEVCOMMON_FIELD(DayArchiveTotal, V4, Real),
    DEVCOMMON_FIELD(DayArchiveTotal, V5, Real),        DEVCOMMON_FIELD(DayArchiveTotal, T1work, Number),
    DEVCOMMON_FIELD(DayArchiveTotal, T2work, Number),  DEVCOMMON_FIELD(DayArchiveTotal, TworkV5, Number),
    DEVCOMMON_FIELD(DayArchiveTotal, EV1, Number),     DEVCOMMON_FIELD(DayArchiveTotal, EV2, Number),
    DEVCOMMON_FIELD(DayArchiveTotal, EV3, Number),     DEVCOMMON_FIELD(DayArchiveTotal, EV4, Number),
};
// There are twenty totals: Ton, Toff, Q1, Q2, G1..G4, V1..V5, the three working times and
// EV1..EV4. Unlike the period fields, the minute counters here use the Number form rather than
// Unsigned.
static_assert(std::size(TotalFields) == 20);

// The journal layouts give sizeof(JournalStruct) as the record size. A packing change that alters
// that size, or moves OldVal off byte 8, therefore stops the build instead of shifting every
// record.
static_assert(sizeof(JournalStruct) == kJournalRecordSize && offsetof(JournalStruct, OldVal) == 8);

// Each of the six doubles becomes a Real attribute of the "Measure" element named by
// CalibrationLayout.
const TField CalibrationFields[] = {
    DEVCOMMON_FIELD(CalibrationDataType, P1, Real), DEVCOMMON_FIELD(CalibrationDataType, P2, Real),
    DEVCOMMON_FIELD(CalibrationDataType, P3, Real), DEVCOMMON_FIELD(CalibrationDataType, P4, Real),
    DEVCOMMON_FIELD(CalibrationDataType, T, Real),  DEVCOMMON_FIELD(CalibrationDataType, R, Real),
};

// A part with a null name puts its fields straight on the page element and is given no offset. The
// day record splits into the named parts "Period" and "Total", each read at its own offset inside
// DayArchiveStruct.
const TRecordPart HourParts[] = {{nullptr, HourFields}};
const TRecordPart DayParts[] = {{"Period", PeriodFields, offsetof(DayArchiveStruct, Period)},
                                {"Total", TotalFields, offsetof(DayArchiveStruct, Total)}};
const TRecordPart CalibrationParts[] = {{nullptr, CalibrationFields}};

}  // namespace

// The inline namespace keeps these names reachable as devcommon::klr::… while the family:: prefix
// still names them explicitly.
inline namespace family {

const TRecordLayout HourArchiveLayout{"HourArchive", "HourPage", sizeof(HourArchiveStruct), HourParts};
const TRecordLayout DayArchiveLayout{"DayArchive", "DayPage", sizeof(DayArchiveStruct), DayParts};
// Month records share the day record's size and parts, so only the section and page names tell
// them apart. NotStaff and Journal likewise share JournalRecordParts.
const TRecordLayout MonthArchiveLayout{"MonthArchive", "MonthPage", sizeof(DayArchiveStruct), DayParts};
const TRecordLayout NotStaffArchiveLayout{"NotStaffArchive", "NotStaffPage", sizeof(JournalStruct), JournalRecordParts};
const TRecordLayout JournalLayout{"Journal", "JournalPage", sizeof(JournalStruct), JournalRecordParts};
const TRecordLayout CalibrationLayout{"CalibrationTable", "Measure", sizeof(CalibrationDataType), CalibrationParts};

// Each wrapper only ties the record type to its layout; the generic page functions do the
// field-by-field work.
void SaveHourRecord(const HourArchiveStruct& record, pugi::xml_node page) {
    SaveRecordPage(HourArchiveLayout, record, page);
}
void LoadHourRecord(HourArchiveStruct& record, pugi::xml_node page) {
    LoadRecordPage(HourArchiveLayout, record, page);
}
void SaveDayRecord(const DayArchiveStruct& record, pugi::xml_node page) {
    SaveRecordPage(DayArchiveLayout, record, page);
}
void LoadDayRecord(DayArchiveStruct& record, pugi::xml_node page) {
    LoadRecordPage(DayArchiveLayout, record, page);
}
void SaveJournalRecord(const JournalStruct& record, pugi::xml_node page) {
    SaveRecordPage(JournalLayout, record, page);
}
void LoadJournalRecord(JournalStruct& record, pugi::xml_node page) {
    LoadRecordPage(JournalLayout, record, page);
}

}  // namespace family

// ---- binding rows -------------------------------------------------------------------

void BindCurrentValues(TBindingTable& t, QWidget* page) {
    // Every attribute here lives in the "MainParams" section. Controls are named in full where
    // they do not follow the attribute name.
    const char* m = "MainParams";
    BindAttr(t, m, "Q1", TValueForm::Text, "Q1Current");
    BindAttr(t, m, "Q2", TValueForm::Text, "Q2Current");
    BindAttr(t, m, "W1", TValueForm::Text, "W1Current");
    BindAttr(t, m, "W2", TValueForm::Text, "W2Current");
    // BindFamily expands numbered patterns such as G%d and G%dCurrent. The lower-case flow
    // controls carry an underscore before "Current", and the EV counters map to the Tns controls.
    BindFamily(t, m, "G%d", "G%dCurrent", 1, 4);
    BindFamily(t, m, "V%d", "V%dCurrent", 1, 5);
    BindFamily(t, m, "g%d", "g%d_Current", 1, 4);
    BindFamily(t, m, "v%d", "v%d_Current", 1, 5);
    BindFamily(t, m, "t%d", "t%dCurrent", 1, 4);
    BindFamily(t, m, "dt%d", "dt%dCurrent", 1, 2);
    BindFamily(t, m, "P%d", "P%dCurrent", 1, 4);
    BindAttr(t, m, "tcw", TValueForm::Text, "t_ColdWaterCurrent");
    BindAttr(t, m, "Pcw", TValueForm::Text, "P_ColdWaterCurrent");
    BindAttr(t, m, "Ton", TValueForm::Text, "TotalWorkTime");
    BindAttr(t, m, "Toff", TValueForm::Text, "TotalOffPowerTime");
    BindAttr(t, m, "T1work", TValueForm::Text, "TworkConture1");
    BindAttr(t, m, "T2work", TValueForm::Text, "TworkConture2");
    BindAttr(t, m, "TworkV5", TValueForm::Text, "TworkV5");
    BindFamily(t, m, "EV%d", "Tns%dCurrent", 1, 4);
    // The masks are bound in their own function, so a model that binds its own current values can
    // reuse them.
    BindCurrentMasks(t);
    BindAttr(t, m, "Sheme1", TValueForm::Text, "Sheme1Current");
    BindAttr(t, m, "Sheme2", TValueForm::Text, "Sheme2Current");

    // This is the full family shape: five flow, four temperature and four pressure channels.
    BindServiceValues(t, page, 5, 4, 4);
}

void BindCurrentMasks(TBindingTable& t) {
    const char* m = "MainParams";
    BindAttr(t, m, "SysNS", TValueForm::Mask, "SystemErrors");
    BindAttr(t, m, "ExtrEvnt", TValueForm::Mask, "SystemFlags");
    BindAttr(t, m, "DOUT", TValueForm::Mask, "DiscretteOutput");
    BindAttr(t, m, "CHNS", TValueForm::Mask, "NotStaffChanelCurrent");
    BindAttr(t, m, "TCNS", TValueForm::Mask, "notStaffContureCurrent");
}

// For each channel kind, the measurement families come first, then the diagnostic index.
// BindDiagnosticColours is then called with the same section, control pattern and count as the
// diagnostic family just bound.
void BindServiceValues(TBindingTable& t, QWidget* page, int flows, int temperatures, int pressures) {
    BindValue(t, "CurrentDate", TValueForm::Date, "CurrentDatePicker");
    BindValue(t, "CurrentTime", TValueForm::Time, "CurrentTimePicker");
    BindValue(t, "InitArchiveDate", TValueForm::Date, "InitDatePicker");
    BindValue(t, "InitArchiveTime", TValueForm::Time, "InitTimePicker");

    BindFamily(t, "V_Freq", "V%d", "FreqImpulse%d", 1, flows);
    BindFamily(t, "V_Counter", "V%d", "ImpulseCounter%d", 1, flows);
    BindFamily(t, "V_Expense", "V%d", "Expense%d", 1, flows);
    BindFamily(t, "V_Diagnostic", "V%d", "V_Error%d", 1, flows, TValueForm::Index);
    BindDiagnosticColours(t, page, "V_Diagnostic", "V_Error%d", flows);
    BindFamily(t, "t_Resistance", "t%d", "Resistance%d", 1, temperatures);
    BindFamily(t, "t_Temperature", "t%d", "Temperature%d", 1, temperatures);
    BindFamily(t, "t_Diagnostic", "t%d", "t_Error%d", 1, temperatures, TValueForm::Index);
    BindDiagnosticColours(t, page, "t_Diagnostic", "t_Error%d", temperatures);
    BindFamily(t, "P_Current", "P%d", "Current%d", 1, pressures);
    BindFamily(t, "P_Pressure", "P%d", "Pressure%d", 1, pressures);
    BindFamily(t, "P_Diagnostic", "P%d", "P_Error%d", 1, pressures, TValueForm::Index);
    BindDiagnosticColours(t, page, "P_Diagnostic", "P_Error%d", pressures);

    // The error counters start at index 0 (Err0 and SysError0), whereas the channel families start
    // at 1.
    BindFamily(t, "SysErrCounters", "Err%d", "SysError%d", 0, 12);
}

// Defaults to five flow, four temperature and four pressure channels.
void BindChanelSettings(TBindingTable& t) { BindChanelSettings(t, 5, 4, 4); }

void BindChanelSettings(TBindingTable& t, int flows, int temperatures, int pressures) {
    BindFamily(t, "ImpulseWeight", "V%d", "ImpulseWeight%d", 1, flows);
    BindFamily(t, "G_contract", "V%d", "Contract_g%d", 1, flows);
    BindFamily(t, "G_hi", "V%d", "Hi_g%d", 1, flows);
    BindFamily(t, "G_low", "V%d", "Lo_g%d", 1, flows);
    BindFamily(t, "Gmin", "V%d", "Gmin%d", 1, flows);
    BindFamily(t, "Serial_V", "V%d", "Serial_V%d", 1, flows);
    // These three masks are bound as single values, not per channel.
    BindValue(t, "LineTest", TValueForm::Mask, "LineTestBits");
    BindValue(t, "PowerControl", TValueForm::Mask, "PowerControlBits");
    BindValue(t, "InputPolarity", TValueForm::Mask, "InputPolarity");

    // Sensor types and current ranges are bound as list indexes rather than as text.
    BindFamily(t, "ThermoSensorType", "t%d", "ChanelT%d", 1, temperatures, TValueForm::Index);
    BindFamily(t, "t_contract", "t%d", "Contract_t%d", 1, temperatures);
    BindFamily(t, "t_hi", "t%d", "Hi_t%d", 1, temperatures);
    BindFamily(t, "t_low", "t%d", "Lo_t%d", 1, temperatures);
    BindFamily(t, "PressureSensorType", "P%d", "TypePressureSensor%d", 1, pressures, TValueForm::Index);
    BindFamily(t, "PressureCurrent", "P%d", "CurrentPressureSensor%d", 1, pressures, TValueForm::Index);
    BindFamily(t, "P_contract", "P%d", "Contract_P%d", 1, pressures);
    BindFamily(t, "P_hi", "P%d", "Hi_P%d", 1, pressures);
    BindFamily(t, "P_low", "P%d", "Lo_P%d", 1, pressures);
}

// Defaults to four pressure coefficients.
void BindCalibrationSettings(TBindingTable& t, QWidget* page) { BindCalibrationSettings(t, page, 4); }

void BindCalibrationSettings(TBindingTable& t, QWidget* page, int pressures) {
    // The file's A names (AT_100, AP_n) bind to the K-named controls of the page.
    BindValue(t, "AT_100", TValueForm::Text, "KT_100");
    BindValue(t, "BT_100", TValueForm::Text, "BT_100");
    BindValue(t, "AT_500", TValueForm::Text, "KT_500");
    BindValue(t, "BT_500", TValueForm::Text, "BT_500");
    BindFamily(t, "koefK_P", "AP_%d", "KP_%d", 1, pressures);
    // The hook copies page and pressures into itself; with a null page nothing is recoloured. It
    // turns black the four temperature coefficients and KP_1..KP_pressures only, so with pressures
    // = 2 the KP_3 and KP_4 controls keep their colour.
    BindHook(t, "koefK_P", [page, pressures](pugi::xml_node) {
        if (!page) return;
        for (const char* name : {"KT_100", "BT_100", "KT_500", "BT_500"})
            SetFontColor(page->findChild<QWidget*>(name), Qt::black);
        for (int n = 1; n <= pressures; ++n)
            SetFontColor(page->findChild<QWidget*>(QString::fromStdString(Nth("KP_%d", n))), Qt::black);
    });
}

void BindGeneralSettings(TBindingTable& t) {
    BindValue(t, "UnitOfMeasure", TValueForm::Index, "UnitOfMeasure");
    BindAttr(t, "ColdWater", "TSummer", TValueForm::Text, "ColdWaterTSummer");
    BindAttr(t, "ColdWater", "TWinter", TValueForm::Text, "ColdWaterTWinter");
    BindAttr(t, "ColdWater", "PSummer", TValueForm::Text, "ColdWaterPSummer");
    BindAttr(t, "ColdWater", "PWinter", TValueForm::Text, "ColdWaterPWinter");
    BindValue(t, "DayMonthArchiveCreation", TValueForm::Text, "DayMonthArchiveCreation");
    BindValue(t, "ReconstructionArchive", TValueForm::Flag, "ReconstructionArchive");
    BindAttr(t, "MeasurePeriod", "Current", TValueForm::Index, "CurrentPeriod");
    BindAttr(t, "MeasurePeriod", "AutoChange", TValueForm::Flag, "AutoChangePeriod");
    BindAttr(t, "MeasurePeriod", "SummerStart", TValueForm::Date, "SummerPeriodStart");
    BindAttr(t, "MeasurePeriod", "WinterStart", TValueForm::Date, "WinterPeriodStart");
}

// The hook keeps a reference to links, so the TFamilyDataLinks object must outlive the binding
// table. schemes is moved into the hook.
void BindThermoSettings(TBindingTable& t, const TFamilyDataLinks& links, std::function<void()> schemes) {
    const char* tp = "ThermoParams";
    BindAttr(t, tp, "Sheme1", TValueForm::Index, "ShemeConture_1");
    BindAttr(t, tp, "Sheme2", TValueForm::Index, "ShemeConture_2");
    BindAttr(t, tp, "ChanelEnableV5", TValueForm::Flag, "ChanelEnableV5");
    BindAttr(t, tp, "W1_Contract", TValueForm::Text, "W1_Contract");
    BindAttr(t, tp, "W2_Contract", TValueForm::Text, "W2_Contract");
    BindAttr(t, tp, "dt_lo", TValueForm::Text, "dt_Lo");
    BindAttr(t, tp, "Kpr", TValueForm::Text, "KprConture");
    BindAttr(t, tp, "SystemFlagMask1", TValueForm::Mask, "SysFlagsMask_1");
    BindAttr(t, tp, "SystemFlagMask2", TValueForm::Mask, "SysFlagsMask_2");
    BindAttr(t, tp, "AditionalParams", TValueForm::Mask, "AditionalContureParams");
    BindHook(t, tp, [&links, schemes = std::move(schemes)](pugi::xml_node e) {
        // An absent section gives an empty node, and then none of the three callbacks run. Each
        // callback that is not set is skipped on its own, and the order is schemes first, then the
        // configuration, then the controls.
        if (!e) return;
        if (schemes) schemes();
        if (links.ShowSchemeConfiguration) links.ShowSchemeConfiguration();
        if (links.EnableSchemeControls) links.EnableSchemeControls();
    });
}

// Defaults: 32 channel reactions, 22 heat-system reactions and 4 event groups.
void BindReactionSettings(TBindingTable& t) { BindReactionSettings(t, 32, 22, 4); }

void BindReactionSettings(TBindingTable& t, int chanelReactions, int contureReactions, int events) {
    BindReactions(t, "ChanelReaction", "ChanelReaction", chanelReactions);
    BindReactions(t, "ContureReaction", "ContureReaction", contureReactions);
    // Each event k adds two mask rows in "Events_HS". For example, k = 2 binds EventChanelMask_2
    // to NotStaffChanel2 and EventContureMask_2 to NotStaffConture2.
    for (int k = 1; k <= events; ++k) {
        BindAttr(t, "Events_HS", Nth("EventChanelMask_%d", k).c_str(), TValueForm::Mask,
                 Nth("NotStaffChanel%d", k).c_str());
        BindAttr(t, "Events_HS", Nth("EventContureMask_%d", k).c_str(), TValueForm::Mask,
                 Nth("NotStaffConture%d", k).c_str());
    }
}

// The output modes come before the conditions, and each condition k is bound with the "Koef" key.
void BindOutputSettings(TBindingTable& t, int modes, int conditions) {
    BindOutputModes(t, modes);
    for (int k = 1; k <= conditions; ++k) BindOutputCondition(t, Nth("OutCondition%d", k).c_str(), k, "Koef");
}

void BindOutputModes(TBindingTable& t, int modes) {
    BindValue(t, "OutputRegister", TValueForm::Mask, "OutputRegister");
    BindValue(t, "OutputPolarity", TValueForm::Mask, "OutputPolarity");
    for (int k = 1; k <= modes; ++k)
        BindValue(t, Nth("OutputMode%d", k).c_str(), TValueForm::Index, Nth("ModeDOUT%d", k).c_str());
    BindAttr(t, "OutputMask", "SysNotStaff", TValueForm::Mask, "OutSysNotStaffMask");
    BindAttr(t, "OutputMask", "SystemFlags", TValueForm::Mask, "OutSystemFlagsMask");
    BindAttr(t, "OutputMask", "NotStaffChanel", TValueForm::Mask, "OutNotStaffChanelMask");
    BindAttr(t, "OutputMask", "NotStaffConture", TValueForm::Mask, "OutNotStaffContureMask");
}

// The four SMS mask controls are passed in the order hardware NS, external flags, channel NS,
// heat-system NS.
void BindSmsSettings(TBindingTable& t) {
    devcommon::BindSmsSettings(
        t, {"SmsSysNotStaffMask", "SmsSystemFlagsMask", "SmsNotStaffChanelMask", "SmsNotStaffContureMask"});
}

void BindDoutTimetable(TBindingTable& t) {
    BindAttr(t, "DoutTimetable", "TimetableMode", TValueForm::Index, "DoutTimetableMode");
    BindAttr(t, "DoutTimetable", "WeekTimetable", TValueForm::Mask, "WeekDoutComboBox");
    BindAttr(t, "DoutTimetable", "MonthTimetable", TValueForm::Mask, "MonthDoutComboBox");
    // The start and stop times use the Minutes form.
    BindAttr(t, "DoutTimetable", "StartDout", TValueForm::Minutes, "StartDoutTime");
    BindAttr(t, "DoutTimetable", "StopDout", TValueForm::Minutes, "StopDoutTime");
}

// The order is the connection, its timetable, the four event masks and the incoming-ring flag,
// then the modem auto-reset.
void BindInternetSettings(TBindingTable& t) {
    BindInternetConnection(t);
    BindInternetTimetable(t);
    BindAttr(t, "InternetEvents", "SysNotStaff", TValueForm::Mask, "GprsSysNotStaffMask");
    BindAttr(t, "InternetEvents", "SystemFlags", TValueForm::Mask, "GprsSystemFlagsMask");
    BindAttr(t, "InternetEvents", "NotStaffChanel", TValueForm::Mask, "GprsNotStaffChanelMask");
    BindAttr(t, "InternetEvents", "NotStaffConture", TValueForm::Mask, "GprsNotStaffContureMask");
    BindAttr(t, "InternetEvents", "IncomingRing", TValueForm::Flag, "IncomingRingSense");
    BindModemAutoReset(t);
}

}  // namespace devcommon::klr
