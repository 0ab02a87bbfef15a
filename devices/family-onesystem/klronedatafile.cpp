/*
 * Maps the one-heat-system records and pages onto a data file. Field tables give each attribute a
 * record offset and a form. Layouts group the fields into parts and name the element and page of
 * each record kind, and the save and load wrappers and OneRecordLists apply those layouts. The
 * Bind functions add rows tying XML attributes to named controls. The file model builds both
 * binding tables anew, from the given links, on each save or load.
 */
#include "devices/family-onesystem/klronedatafile.h"

#include <QWidget>
#include <iterator>

namespace devcommon::klrone {

// ---- records -----------------------------------------------------------------------

namespace {

// The hour record and the period part of a day record carry the same
// attributes in the same order; only offsets and widths differ (the day's
// minute counters are two bytes wide). The event times lie before the working
// times in the record but follow them in the file.
#define KLRONE_PERIOD_FIELDS(S)                                                                                 \
    DEVCOMMON_FIELD(S, Year, Unsigned), DEVCOMMON_FIELD(S, Month, Unsigned), DEVCOMMON_FIELD(S, Date, Unsigned), \
        DEVCOMMON_FIELD(S, Hour, Unsigned), DEVCOMMON_FIELD(S, Ton, Unsigned), DEVCOMMON_FIELD(S, Toff, Unsigned), \
        DEVCOMMON_FIELD(S, tcw, Hundredths), DEVCOMMON_FIELD(S, Pcw, Thousandths),                             \
        DEVCOMMON_FIELD(S, SysNS, Unsigned), DEVCOMMON_FIELD(S, ExtrEvnt, Unsigned), DEVCOMMON_FIELD(S, Q, Real), \
        DEVCOMMON_FIELD(S, G1, Real), DEVCOMMON_FIELD(S, G2, Real), DEVCOMMON_FIELD(S, V1, Real),              \
        DEVCOMMON_FIELD(S, V2, Real), DEVCOMMON_FIELD(S, V3, Real), DEVCOMMON_FIELD(S, t1, Hundredths),        \
        DEVCOMMON_FIELD(S, t2, Hundredths), DEVCOMMON_FIELD(S, t1mw, Hundredths),                              \
        DEVCOMMON_FIELD(S, t2mw, Hundredths), DEVCOMMON_FIELD(S, P1, Thousandths),                             \
        DEVCOMMON_FIELD(S, P2, Thousandths), DEVCOMMON_FIELD(S, Sheme, Unsigned), DEVCOMMON_FIELD(S, CHNS, Number), \
        DEVCOMMON_FIELD(S, TCNS, Unsigned), DEVCOMMON_FIELD(S, TCwork, Unsigned),                              \
        DEVCOMMON_FIELD(S, TworkV3, Unsigned), DEVCOMMON_FIELD(S, EV1, Unsigned), DEVCOMMON_FIELD(S, EV2, Unsigned), \
        DEVCOMMON_FIELD(S, EV3, Unsigned)

// Both tables expand the same macro, so attribute names, forms and order are identical; only the
// struct, and with it the offsets and widths, differs.
const TField HourFields[] = {KLRONE_PERIOD_FIELDS(HourArchiveStruct)};
const TField PeriodFields[] = {KLRONE_PERIOD_FIELDS(DayArchivePeriod)};
// Adding or removing a field in the macro requires changing this count as well.
static_assert(std::size(HourFields) == 30 && std::size(PeriodFields) == 30);
#undef KLRONE_PERIOD_FIELDS

// The same order rule as above.
const TField TotalFields[] = {
    DEVCOMMON_FIELD(DayArchiveTotal, Ton, Number),    DEVCOMMON_FIELD(DayArchiveTotal, Toff, Number),
    DEVCOMMON_FIELD(DayArchiveTotal, Q, Real),        DEVCOMMON_FIELD(DayArchiveTotal, G1, Real),
    DEVCOMMON_FIELD(DayArchiveTotal, G2, Real),       DEVCOMMON_FIELD(DayArchiveTotal, V1, Real),
    DEVCOMMON_FIELD(DayArchiveTotal, V2, Real),       DEVCOMMON_FIELD(DayArchiveTotal, V3, Real),
    DEVCOMMON_FIELD(DayArchiveTotal, TCwork, Number), DEVCOMMON_FIELD(DayArchiveTotal, TworkV3, Number),
    DEVCOMMON_FIELD(DayArchiveTotal, EV1, Number),    DEVCOMMON_FIELD(DayArchiveTotal, EV2, Number),
    DEVCOMMON_FIELD(DayArchiveTotal, EV3, Number),
};
// Lacks the date and the values that exist only per period; its minute counters use Number where
// the period uses Unsigned.
static_assert(std::size(TotalFields) == 13);

// Four Real fields for each calibration point.
const TField CalibrationFields[] = {
    DEVCOMMON_FIELD(CalibrationDataType, P1, Real), DEVCOMMON_FIELD(CalibrationDataType, P2, Real),
    DEVCOMMON_FIELD(CalibrationDataType, T, Real), DEVCOMMON_FIELD(CalibrationDataType, R, Real)};

// The hour and calibration parts have no name and no offset. The day record's two parts are named
// and placed with offsetof, so their field offsets count from the start of Period and of Total.
const TRecordPart HourParts[] = {{nullptr, HourFields}};
const TRecordPart DayParts[] = {{"Period", PeriodFields, offsetof(DayArchiveStruct, Period)},
                                {"Total", TotalFields, offsetof(DayArchiveStruct, Total)}};
const TRecordPart CalibrationParts[] = {{nullptr, CalibrationFields}};

}  // namespace

const TRecordLayout HourArchiveLayout{"HourArchive", "HourPage", sizeof(HourArchiveStruct), HourParts};
const TRecordLayout DayArchiveLayout{"DayArchive", "DayPage", sizeof(DayArchiveStruct), DayParts};
// Reuses the day parts and size and differs from the day layout only in its element and page
// names.
const TRecordLayout MonthArchiveLayout{"MonthArchive", "MonthPage", sizeof(DayArchiveStruct), DayParts};
// Not-staff and journal records refer to the family's layouts instead of defining their own.
const TRecordLayout& NotStaffArchiveLayout = klr::NotStaffArchiveLayout;
const TRecordLayout& JournalLayout = klr::JournalLayout;
const TRecordLayout CalibrationLayout{"CalibrationTable", "Measure", sizeof(CalibrationDataType), CalibrationParts};

// Hour and day records go through the generic page routines with their layouts; journal records
// are passed to the family's routines.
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
    klr::SaveJournalRecord(record, page);
}
void LoadJournalRecord(JournalStruct& record, pugi::xml_node page) {
    klr::LoadJournalRecord(record, page);
}

std::array<TRecordList, 6> OneRecordLists(std::vector<HourArchiveStruct>& hours, std::vector<DayArchiveStruct>& days,
                                          std::vector<DayArchiveStruct>& months,
                                          std::vector<JournalStruct>& notStaff, std::vector<JournalStruct>& journal,
                                          std::vector<CalibrationDataType>& points) {
    // Follows the parameter order, pairing each layout with the caller's vector, which is taken by
    // reference.
    return {RecordList(HourArchiveLayout, hours),         RecordList(DayArchiveLayout, days),
            RecordList(MonthArchiveLayout, months),       RecordList(NotStaffArchiveLayout, notStaff),
            RecordList(JournalLayout, journal),           RecordList(CalibrationLayout, points)};
}

// ---- binding rows -------------------------------------------------------------------

void BindOneCurrentValues(TBindingTable& t, QWidget* page) {
    // For example, "G%d" with 1 and 2 binds G1 to G1Current and G2 to G2Current; EV1..EV3 go to
    // Tns1Current..Tns3Current.
    const char* m = "MainParams";
    BindAttr(t, m, "Q", TValueForm::Text, "QCurrent");
    BindAttr(t, m, "W", TValueForm::Text, "WCurrent");
    BindFamily(t, m, "G%d", "G%dCurrent", 1, 2);
    BindFamily(t, m, "V%d", "V%dCurrent", 1, 3);
    BindFamily(t, m, "g%d", "g%d_Current", 1, 2);
    BindFamily(t, m, "v%d", "v%d_Current", 1, 3);
    BindFamily(t, m, "t%d", "t%dCurrent", 1, 2);
    BindAttr(t, m, "dt", TValueForm::Text, "dtCurrent");
    BindFamily(t, m, "P%d", "P%dCurrent", 1, 2);
    BindAttr(t, m, "tcw", TValueForm::Text, "t_ColdWaterCurrent");
    BindAttr(t, m, "Pcw", TValueForm::Text, "P_ColdWaterCurrent");
    BindAttr(t, m, "Ton", TValueForm::Text, "TotalWorkTime");
    BindAttr(t, m, "Toff", TValueForm::Text, "TotalOffPowerTime");
    BindAttr(t, m, "TCwork", TValueForm::Text, "TworkConture");
    BindAttr(t, m, "TworkV3", TValueForm::Text, "TworkV3");
    BindFamily(t, m, "EV%d", "Tns%dCurrent", 1, 3);
    klr::BindCurrentMasks(t);
    BindAttr(t, m, "Sheme", TValueForm::Text, "ShemeCurrent");

    // Appended after the main parameters, with the same 3, 2, 2 that BindOneClockAndChanels passes
    // to the channel settings.
    klr::BindServiceValues(t, page, 3, 2, 2);
}

void BindOneClockAndChanels(TBindingTable& t, QWidget* page, bool withFout) {
    BindMainSettings(t);
    BindUpDown(t, page, "TimeCorrection", "", "UpDownTimeCorrection");
    BindValue(t, "EnableTimeCorrection", TValueForm::Flag, "AutoTranslationTime");
    // The FOUT flag row is bound only for models that ask for it.
    if (withFout) BindValue(t, "FOUT", TValueForm::Flag, "FTOutBox");
    klr::BindChanelSettings(t, 3, 2, 2);
}

void BindOneGeneralSettings(TBindingTable& t, QWidget* page) {
    klr::BindCalibrationSettings(t, page, 2);
    klr::BindGeneralSettings(t);
}

void BindOneThermoSettings(TBindingTable& t, const TOneDataLinks& links) {
    const char* tp = "ThermoParams";
    BindAttr(t, tp, "Sheme", TValueForm::Index, "ShemeConture");
    BindAttr(t, tp, "ChanelEnableV3", TValueForm::Flag, "ChanelEnableV3");
    // Once both the scheme and the additional channel are in place, as a
    // choice of either on the page would store them.
    BindHook(t, tp, [&links](pugi::xml_node e) {
        // Runs only for an existing element with a set callback. Because links is captured by
        // reference, it has to outlive the table that holds this hook.
        if (e && links.SchemeChange) links.SchemeChange();
    });
    BindAttr(t, tp, "W_Contract", TValueForm::Text, "W_Contract");
    BindAttr(t, tp, "dt_lo", TValueForm::Text, "dt_Lo");
    BindAttr(t, tp, "Kpr", TValueForm::Text, "KprConture");
    BindAttr(t, tp, "SystemFlagMask", TValueForm::Mask, "SysFlagsMask");
    BindAttr(t, tp, "AditionalParams", TValueForm::Mask, "AditionalContureParams");
    // Placed after the masks: it shows the configuration first and then the control look, each
    // only if linked. An absent element skips both.
    BindHook(t, tp, [&links](pugi::xml_node e) {
        if (!e) return;
        if (links.ShowSchemeConfiguration) links.ShowSchemeConfiguration();
        if (links.EnableSchemeControls) links.EnableSchemeControls();
    });
    klr::BindReactionSettings(t, 20, 9, 3);
}

void BindOneOutputSettings(TBindingTable& t, int modes) {
    klr::BindOutputModes(t, modes);
    // The one condition's element carries no number; its controls do.
    BindOutputCondition(t, "OutCondition", 1, "Koef");
}

void BindOnePorts(TBindingTable& t, QWidget* page, bool withInterfaceMode) {
    BindUpDown(t, page, "Interface", "NetAddress", "UpDownNetAddress");
    // InterfaseMode is bound only for models that have it; the other rows bind the two addresses
    // and two delays through their up-downs.
    if (withInterfaceMode) BindAttr(t, "Interface", "InterfaseMode", TValueForm::Index, "InterfaseMode");
    BindUpDown(t, page, "Interface", "PacketDelay", "UpDownPacketDelay");
    BindUpDown(t, page, "Interface", "NetAddress2", "UpDownNetAddress2");
    BindUpDown(t, page, "Interface", "PacketDelay2", "UpDownPacketDelay2");
}

void BindOneFilter(TBindingTable& t, QWidget* page) {
    BindUpDown(t, page, "ExpenseFilter", "", "UpDownExpenseFilter");
    BindValue(t, "ResetFilterKoef", TValueForm::Text, "ResetFilterKoef");
}

// ---- the file ---------------------------------------------------------------------

TOneFileModel OneFileModel(const char* root, const char* modelKey, std::function<TBindingTable(QWidget*)> current,
                           std::function<TBindingTable(const TOneDataLinks&)> settings) {
    // Stores the root, the model key and the two table builders; no table is built until a save or
    // load.
    return {{root, modelKey, TEmptyElement::NoValue}, std::move(current), std::move(settings)};
}

void SaveOneDataFile(const TOneFileModel& model, const TOneDataLinks& links, std::ostream& out) {
    // Both binding tables are built on every save: the current one from the page in links, the
    // settings one from links itself.
    SaveSectionFile(model.File, links, model.Current(links.Page), model.Settings(links), out);
}

void LoadOneDataFile(const TOneFileModel& model, const TOneDataLinks& links, std::istream& in) {
    // Loading builds the same two tables as saving, so a single pair of binding functions
    // describes both directions.
    LoadSectionFile(model.File, links, model.Current(links.Page), model.Settings(links), in);
}

}  // namespace devcommon::klrone
