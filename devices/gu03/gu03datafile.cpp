// The ГУ-03 data file: the page's values and settings as its controls show
// them, the model bytes of the unit on the root, the archives and journals as
// raw records and the calibration points.
#include <QCheckBox>
#include <QLineEdit>
#include <QTimeEdit>
#include <QTreeWidget>
#include <cstdlib>
#include <memory>
#include <istream>
#include <ostream>

#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/datafile/datafilesections.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/datafile/recordtable.h"
#include "devices/gu03/gu03frame.h"

namespace GU03_namespace {

using namespace devcommon;

namespace {

// The same model is passed to both SaveSectionFile and LoadSectionFile, so writing and reading
// agree on it.
const TSectionFileModel Model{"GU03", "GU03"};

// F shortens DEVCOMMON_FIELD inside the field tables below and is undefined after them.
#define F(S, member, type) DEVCOMMON_FIELD(S, member, type)
using H = HourArchiveStruct;
using DA = DayArchiveStruct;
using J = JournalStruct;

// An hour record and a day record's period hold the same fields; the day's
// times are wider.
template <class S>
const TField PeriodFields[] = {
    F(S, Year, Unsigned),   F(S, Month, Unsigned),  F(S, Date, Unsigned),   F(S, Hour, Unsigned),
    F(S, Ton, Unsigned),    F(S, Toff, Unsigned),   F(S, SysNS, Unsigned),  F(S, ExtrEvnt, Unsigned),
    F(S, V1, Real),         F(S, V2, Real),         F(S, V3, Real),         F(S, V4, Real),
    F(S, P1, FitThousandths), F(S, P2, FitThousandths), F(S, P3, FitThousandths), F(S, P4, FitThousandths),
    F(S, FuncAB, Unsigned), F(S, NS, Number),       F(S, T1work, Unsigned), F(S, T2work, Unsigned),
    F(S, T3work, Unsigned), F(S, T4work, Unsigned), F(S, EV1, Unsigned),    F(S, EV2, Unsigned),
    F(S, EV3, Unsigned),    F(S, EV4, Unsigned),
};
// The totals: counters of 2^31 and more are written signed and read modulo 2^32.
const TField TotalFields[] = {
    {"Ton", offsetof(DA, TonTotal), 4, TFieldType::Number},
    {"Toff", offsetof(DA, ToffTotal), 4, TFieldType::Number},
    {"V1", offsetof(DA, V1Total), 4, TFieldType::Real},
    {"V2", offsetof(DA, V2Total), 4, TFieldType::Real},
    {"V3", offsetof(DA, V3Total), 4, TFieldType::Real},
    {"V4", offsetof(DA, V4Total), 4, TFieldType::Real},
    {"T1work", offsetof(DA, T1workTotal), 4, TFieldType::Number},
    {"T2work", offsetof(DA, T2workTotal), 4, TFieldType::Number},
    {"T3work", offsetof(DA, T3workTotal), 4, TFieldType::Number},
    {"T4work", offsetof(DA, T4workTotal), 4, TFieldType::Number},
    {"EV1", offsetof(DA, EV1Total), 4, TFieldType::Number},
    {"EV2", offsetof(DA, EV2Total), 4, TFieldType::Number},
    {"EV3", offsetof(DA, EV3Total), 4, TFieldType::Number},
    {"EV4", offsetof(DA, EV4Total), 4, TFieldType::Number},
};
// The not-staff archive and the journal share JournalRecordParts. The assert pins the record size,
// the index/type word at offset 6 and the old value at offset 8, which the decoder reads by byte
// position.
static_assert(sizeof(J) == kJournalRecordSize && offsetof(J, IndexType) == 6 && offsetof(J, OldVal) == 8);
// A calibration point is stored as its four channel codes, all real numbers.
const TField MeasureFields[] = {
    F(CalibrationDataType, P1, Real), F(CalibrationDataType, P2, Real),
    F(CalibrationDataType, P3, Real), F(CalibrationDataType, P4, Real),
};
#undef F

// Hour records carry only period fields. Day and month records split theirs into a Period and a
// Total part.
const TRecordPart HourParts[] = {{nullptr, PeriodFields<H>}};
const TRecordPart DayParts[] = {{"Period", PeriodFields<DA>}, {"Total", TotalFields}};
const TRecordPart MeasureParts[] = {{nullptr, MeasureFields}};

// Each layout names the record element, the page element and the raw record size. Month records
// reuse the day struct and parts, and the not-staff archive and the journal both store journal
// records.
const TRecordLayout HourLayout{"HourArchive", "HourPage", sizeof(H), HourParts};
const TRecordLayout DayLayout{"DayArchive", "DayPage", sizeof(DA), DayParts};
const TRecordLayout MonthLayout{"MonthArchive", "MonthPage", sizeof(DA), DayParts};
const TRecordLayout NotStaffLayout{"NotStaffArchive", "NotStaffPage", sizeof(J), JournalRecordParts};
const TRecordLayout JournalLayout{"Journal", "JournalPage", sizeof(J), JournalRecordParts};
const TRecordLayout MeasureLayout{"CalibrationTable", "Measure", sizeof(CalibrationDataType), MeasureParts};

// Binds attributes and controls numbered 1 to 4, e.g. attributes V1..V4 to controls
// V1Current..V4Current.
void BindFour(TBindingTable& t, const char* element, const char* attribute, const char* control,
              TValueForm form = TValueForm::Text)
{
    BindFamily(t, element, attribute, control, 1, 4, form);
}

// Bindings for the current values: main parameters as attributes of MainParams, the clock and
// archive-start values, and per-channel groups. The two diagnostic families are bound as indices,
// with their colours tied to the matching controls on page.
TBindingTable CurrentBindings(QWidget* page)
{
    TBindingTable t;
    const char* m = "MainParams";
    BindFour(t, m, "V%d", "V%dCurrent");
    BindFour(t, m, "v%d", "v%d_Current");
    BindFour(t, m, "P%d", "P%dCurrent");
    BindAttr(t, m, "Ton", TValueForm::Text, "TotalWorkTime");
    BindAttr(t, m, "Toff", TValueForm::Text, "TotalOffPowerTime");
    BindFour(t, m, "T%dwork", "Twork%d");
    BindFour(t, m, "EV%d", "Tns%dCurrent");
    // System errors, system flags, outputs and not-staff channels are bound as bit masks.
    BindAttr(t, m, "SysNS", TValueForm::Mask, "SystemErrors");
    BindAttr(t, m, "ExtrEvnt", TValueForm::Mask, "SystemFlags");
    BindAttr(t, m, "DOUT", TValueForm::Mask, "DiscretteOutput");
    BindAttr(t, m, "NotStaff", TValueForm::Mask, "NotStaffChanelCurrent");
    BindAttr(t, m, "VaVbFunc", TValueForm::Text, "VaVbFunc");
    BindValue(t, "CurrentDate", TValueForm::Date, "CurrentDatePicker");
    BindValue(t, "CurrentTime", TValueForm::Time, "CurrentTimePicker");
    BindValue(t, "InitArchiveDate", TValueForm::Date, "InitDatePicker");
    BindValue(t, "InitArchiveTime", TValueForm::Time, "InitTimePicker");
    BindFour(t, "V_Freq", "V%d", "FreqImpulse%d");
    BindFour(t, "V_Counter", "V%d", "ImpulseCounter%d");
    BindFour(t, "V_Expense", "V%d", "Expense%d");
    BindFour(t, "V_Diagnostic", "V%d", "V_Error%d", TValueForm::Index);
    BindDiagnosticColours(t, page, "V_Diagnostic", "V_Error%d", 4);
    BindFour(t, "P_Current", "P%d", "Current%d");
    BindFour(t, "P_Pressure", "P%d", "Pressure%d");
    BindFour(t, "P_Diagnostic", "P%d", "P_Error%d", TValueForm::Index);
    BindDiagnosticColours(t, page, "P_Diagnostic", "P_Error%d", 4);
    // System error counters run from Err0 to Err12, unlike the channel families that start at 1.
    BindFamily(t, "SysErrCounters", "Err%d", "SysError%d", 0, 12);
    BindNamed(t, "FreqOut", {"FreqOut1", "FreqOut2"});
    BindNamed(t, "InternetStatistic", {"GPRSSessionRx", "GPRSSessionTx", "GPRSTotalRx", "GPRSTotalTx",
                                       "IPAddressDevice", "IPAddressClient"});
    return t;
}

// A stop time missing from a group whose start time is there takes the start time.
void StopFollowsStart(TBindingTable& t, QWidget* page, const char* element, const char* start, const char* stop)
{
    // Acts only when the group is in the file, has the start attribute, lacks the stop attribute
    // and both time edits exist. The stop edit then copies the start time.
    BindHook(t, element, [page, start, stop](pugi::xml_node e) {
        if (!e || !page || e.attribute(stop) || !e.attribute(start)) return;
        auto* from = page->findChild<QTimeEdit*>(start);
        auto* to = page->findChild<QTimeEdit*>(stop);
        if (from && to) to->setTime(from->time());
    });
}

// Bindings for the settings. The reading flag switches how the month-archive day and the
// reconstruction flag are bound: as ordinary values when writing, as hooks when reading.
TBindingTable SettingBindings(QWidget* page, bool reading)
{
    TBindingTable t;
    // Main, clock, port, modem, filter, internet and SMS groups come from shared kit binders; the
    // rest are this unit's own.
    BindMainSettings(t);
    BindClockSettings(t, "UpDownTimeCorrection");
    BindFour(t, "ImpulseWeight", "V%d", "ImpulseWeight%d");
    BindFour(t, "G_contract", "V%d", "Contract_g%d");
    BindFour(t, "G_hi", "V%d", "Hi_g%d");
    BindFour(t, "G_low", "V%d", "Lo_g%d");
    BindFour(t, "Gmin", "V%d", "Gmin%d");
    BindFour(t, "Serial_V", "V%d", "Serial_V%d");
    BindValue(t, "LineTest", TValueForm::Mask, "LineTestBits");
    BindValue(t, "PowerControl", TValueForm::Mask, "PowerControlBits");
    BindValue(t, "InputPolarity", TValueForm::Mask, "InputPolarity");
    BindFour(t, "PressureSensorType", "P%d", "TypePressureSensor%d", TValueForm::Index);
    BindFour(t, "PressureCurrent", "P%d", "CurrentPressureSensor%d", TValueForm::Index);
    BindFour(t, "P_hi", "P%d", "Hi_P%d");
    BindFour(t, "P_low", "P%d", "Lo_P%d");
    // The pressure coefficients KP_1..KP_4 are stored as AP_1..AP_4 on koefK_P, and the ADC offset
    // sits on the same element.
    BindFamily(t, "koefK_P", "AP_%d", "KP_%d", 1, 4);
    BindAttr(t, "koefK_P", "AdcOffset", TValueForm::Position, "AdcOffsetUpDown");
    // Loaded coefficients are no longer marked as fitted.
    BindHook(t, "koefK_P", [page](pugi::xml_node) {
        for (int n = 1; n <= 4; ++n)
            if (auto* e = page ? page->findChild<QLineEdit*>(QString("KP_%1").arg(n)) : nullptr)
                SetFontColor(e, Qt::black);
    });
    // The day of the month archive and the reconstruction flag are read only
    // with the general parameters they belong to; the file carries them right
    // after that group's element.
    if (reading) {
        // Shared by the hooks below; it holds whether MainMeasureParams was present in the file.
        // It is bound before the two hooks that consult it.
        auto measure = std::make_shared<bool>(false);
        // A null node makes the flag false.
        BindHook(t, "MainMeasureParams", [measure](pugi::xml_node e) { *measure = bool(e); });
        BindHook(t, "DayMonthArchiveCreation", [page, measure](pugi::xml_node e) {
            auto* edit = page ? page->findChild<QLineEdit*>("DayMonthArchiveCreation") : nullptr;
            // Without the general group the edit is left as it is. With the group present, a
            // missing element empties the edit.
            if (!*measure || !edit) return;
            edit->setText(e ? QString::fromUtf8(e.text().get()) : QString());
        });
        BindHook(t, "ReconstructionArchive", [page, measure](pugi::xml_node e) {
            auto* box = page ? page->findChild<QCheckBox*>("ReconstructionArchive") : nullptr;
            // The check box changes only when both the group and the element are present.
            if (*measure && e && box) box->setChecked(ParseFlag(e.text().get()));
        });
    }
    const char* g = "MainMeasureParams";
    BindAttr(t, g, "FuncA", TValueForm::Index, "FuncA");
    BindAttr(t, g, "FuncB", TValueForm::Index, "FuncB");
    BindFamily(t, g, "SystemFlagMask%d", "SysFlagsMask_%d", 1, 4, TValueForm::Mask);
    BindAttr(t, g, "AditionalParams", TValueForm::Mask, "AditionalContureParams");
    // When writing, these are bound as ordinary values after the general group's own bindings.
    if (!reading) {
        BindValue(t, "DayMonthArchiveCreation", TValueForm::Text, "DayMonthArchiveCreation");
        BindValue(t, "ReconstructionArchive", TValueForm::Flag, "ReconstructionArchive");
    }
    // Twenty channel reactions; the journal names the matching parameters 263..282 after the first
    // twenty not-staff flags.
    BindReactions(t, "ChanelReaction", "ChanelReaction", 20);
    BindFamily(t, "Events_HS", "EventChanelMask_%d", "NotStaffChanel%d", 1, 4, TValueForm::Mask);

    BindValue(t, "OutputRegister", TValueForm::Mask, "OutputRegister");
    BindValue(t, "OutputPolarity", TValueForm::Mask, "OutputPolarity");
    BindValue(t, "OutputMode1", TValueForm::Index, "ModeDOUT1");
    BindValue(t, "OutputMode2", TValueForm::Index, "ModeDOUT2");
    BindValue(t, "OutputMode3", TValueForm::Index, "ModeDOUT3");
    BindAttr(t, "OutputMask", "SysNotStaff", TValueForm::Mask, "OutSysNotStaffMask");
    BindAttr(t, "OutputMask", "SystemFlags", TValueForm::Mask, "OutSystemFlagsMask");
    BindAttr(t, "OutputMask", "NotStaff", TValueForm::Mask, "OutNotStaffChanelMask");
    // Two output conditions and two frequency outputs, each under its own numbered element.
    for (int n = 1; n <= 2; ++n) BindOutputCondition(t, Nth("OutCondition%d", n).c_str(), n, "Koef");
    for (int n = 1; n <= 2; ++n) BindFreqOutput(t, Nth("OutFreq%d", n).c_str(), n);
    BindPortSettings(t, "UpDown", true);
    BindModemSettings(t);
    // Line-capture and polling windows get a stop time equal to their start time when the file
    // gives none.
    StopFollowsStart(t, page, "Modem", "StartLineCapture", "StopLineCapture");
    BindFilterSettings(t, "UpDownExpenseFilter");
    BindInternetConnection(t);
    BindInternetTimetable(t);
    StopFollowsStart(t, page, "InternetTimetable", "StartPoll", "StopPoll");
    BindAttr(t, "InternetEvents", "SysNotStaff", TValueForm::Mask, "GprsSysNotStaffMask");
    BindAttr(t, "InternetEvents", "SystemFlags", TValueForm::Mask, "GprsSystemFlagsMask");
    BindAttr(t, "InternetEvents", "NotStaff", TValueForm::Mask, "GprsNotStaffChanelMask");
    BindAttr(t, "InternetEvents", "IncomingRing", TValueForm::Flag, "IncomingRingSense");
    BindModemAutoReset(t);
    BindSmsSettings(t, {"SmsSysNotStaffMask", "SmsSystemFlagsMask", "SmsNotStaffChanelMask"});
    BindFamily(t, "Dozator", "DozatorVolume%d", "DozatorVolume%d", 1, 5);
    BindNamed(t, "Dozator", {"DozatorStopMode", "DozatorStartSignal", "DozatorOutMode", "DozatorCountMode"},
              TValueForm::Index);
    BindAttr(t, "Dozator", "StopOutputSignal", TValueForm::Text, "StopOutputSignal");
    BindAttr(t, "Dozator", "DozatorAutoReset", TValueForm::Flag, "DozatorAutoReset");
    return t;
}

}  // namespace

// These hand the same binding tables to callers outside this file.
TBindingTable GU03CurrentBindings(QWidget* page) { return CurrentBindings(page); }
TBindingTable GU03SettingBindings(QWidget* page, bool reading) { return SettingBindings(page, reading); }

// Links the page's sections and the record lists for saving and loading. The record lists follow
// the layouts above and are built from the frame's vectors, including CalibrationData.
TSectionFileLinks TGU03_Frame::DataFileLinks()
{
    TSectionFileLinks l;
    LinkSectionPage(l, *this, *this);
    l.Records = {RecordList(HourLayout, HourRecords),         RecordList(DayLayout, DayRecords),
                 RecordList(MonthLayout, MonthRecords),       RecordList(NotStaffLayout, NotStaffRecords),
                 RecordList(JournalLayout, JournalRecords),   RecordList(MeasureLayout, CalibrationData)};
    // The root carries the model bytes HiModVer and LoModVer as unsigned numbers.
    l.WriteRoot = [this](pugi::xml_node root) {
        root.append_attribute("HiModVer") = unsigned(HiModVer);
        root.append_attribute("LoModVer") = unsigned(LoModVer);
    };
    l.ReadRoot = [this](pugi::xml_node root) {
        // A missing attribute leaves the current byte unchanged.
        if (const pugi::xml_attribute a = root.attribute("HiModVer")) HiModVer = uint8_t(ParseUnsigned(a.value(), 255));
        if (const pugi::xml_attribute a = root.attribute("LoModVer")) LoModVer = uint8_t(ParseUnsigned(a.value(), 255));
        // ConfigFlags is rederived from the bytes just read before ShowChannelControls runs.
        ConfigFlags = ConfigFlagsOf(HiModVer, LoModVer);
        ShowChannelControls();
    };
    return l;
}

void TGU03_Frame::SaveToStream(std::ostream& out)
{
    // Saving binds with reading false, so the month-archive day and the reconstruction flag are
    // written as ordinary values.
    SaveSectionFile(Model, DataFileLinks(), CurrentBindings(this), SettingBindings(this, false), out);
}

void TGU03_Frame::LoadFromStream(std::istream& in)
{
    // Loading binds with reading true, so those two values are applied only together with
    // MainMeasureParams.
    LoadSectionFile(Model, DataFileLinks(), CurrentBindings(this), SettingBindings(this, true), in);
}

}  // namespace GU03_namespace
