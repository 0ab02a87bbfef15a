// The VI-02 data file: the page's values and settings as its controls show
// them, the hour and day archives and the operator journal as raw records.
#include <istream>
#include <ostream>

#include "services/services.h"
#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/datafile/datafilesections.h"
#include "devices/kit/datafile/recordtable.h"
#include "devices/gu02/gu02frame.h"

namespace GU02_namespace {

using namespace devcommon;

namespace {

// This is the same 271 used as kDefaultSections in the export and as the frame's visible section
// mask.
const TUnitFile kFile{"GU02", "GUO2", 271};

// Reserved has no field, so it is neither written to nor read from the file.
const TField ArchiveFields[] = {
    DEVCOMMON_FIELD(ArchiveStruct, Year, Unsigned), DEVCOMMON_FIELD(ArchiveStruct, Month, Unsigned),
    DEVCOMMON_FIELD(ArchiveStruct, Date, Unsigned), DEVCOMMON_FIELD(ArchiveStruct, Hour, Unsigned),
    DEVCOMMON_FIELD(ArchiveStruct, V, Real),        DEVCOMMON_FIELD(ArchiveStruct, P, Unsigned),
    DEVCOMMON_FIELD(ArchiveStruct, Ton, Unsigned),  DEVCOMMON_FIELD(ArchiveStruct, Tns, Unsigned),
    DEVCOMMON_FIELD(ArchiveStruct, NS, Unsigned),   DEVCOMMON_FIELD(ArchiveStruct, SE, Unsigned),
};
// The stamp bytes go out as Unsigned and the four 32-bit words as Number.
const TField JournalFields[] = {
    DEVCOMMON_FIELD(JournalStruct, Year, Unsigned),  DEVCOMMON_FIELD(JournalStruct, Month, Unsigned),
    DEVCOMMON_FIELD(JournalStruct, Date, Unsigned),  DEVCOMMON_FIELD(JournalStruct, Hour, Unsigned),
    DEVCOMMON_FIELD(JournalStruct, Min, Unsigned),   DEVCOMMON_FIELD(JournalStruct, Sec, Unsigned),
    DEVCOMMON_FIELD(JournalStruct, Index, Number),   DEVCOMMON_FIELD(JournalStruct, Type, Number),
    DEVCOMMON_FIELD(JournalStruct, OldVal, Number),  DEVCOMMON_FIELD(JournalStruct, NewVal, Number),
};
const TRecordPart ArchiveParts[] = {{nullptr, ArchiveFields}};
const TRecordPart JournalParts[] = {{nullptr, JournalFields}};

// The hour and day layouts share the size and the field list and differ only in their element and
// page names.
const TRecordLayout HourLayout{"HourArchive", "HourPage", sizeof(ArchiveStruct), ArchiveParts};
const TRecordLayout DayLayout{"DayArchive", "DayPage", sizeof(ArchiveStruct), ArchiveParts};
const TRecordLayout JournalLayout{"Journal", "JournalPage", sizeof(JournalStruct), JournalParts};

// The table is built once, on the first call, by a function-local static initialised from a
// lambda. It maps each attribute of the "CurrentParams" element to a control name and to the form
// its value takes.
const TBindingTable& CurrentBindings()
{
    static const TBindingTable t = [] {
        TBindingTable t;
        const char* e = "CurrentParams";
        BindAttr(t, e, "V", TValueForm::Text, "TotalVolume");
        BindAttr(t, e, "g", TValueForm::Text, "CurrentExpense");
        BindAttr(t, e, "P", TValueForm::Text, "CurrentPressure");
        BindAttr(t, e, "Ton", TValueForm::Text, "TotalWorkTime");
        BindAttr(t, e, "Tns", TValueForm::Text, "TotalNotStuffTime");
        BindAttr(t, e, "NS", TValueForm::Mask, "NotStaffCurrent");
        BindAttr(t, e, "SE", TValueForm::Mask, "SysErrorCurrent");
        BindAttr(t, e, "CurrentDate", TValueForm::Date, "CurrentDatePicker");
        BindAttr(t, e, "CurrentTime", TValueForm::Time, "CurrentTimePicker");
        BindAttr(t, e, "InitArchiveDate", TValueForm::Date, "InitDatePicker");
        BindAttr(t, e, "InitArchiveTime", TValueForm::Time, "InitTimePicker");
        BindNamed(t, e, {"FreqImpulse", "ImpulseCounter", "SystemReset", "RestoreEEPROM", "FailEEPROM"});
        return t;
    }();
    return t;
}

// The same scheme applies to the "DeviceSetting" element. Each attribute is stored in the form
// named by TValueForm, for example an up-down position rather than the edit text.
const TBindingTable& SettingBindings()
{
    static const TBindingTable t = [] {
        TBindingTable t;
        const char* e = "DeviceSetting";
        BindAttr(t, e, "SerialNumber", TValueForm::Text, "SerialNumber");
        // The next save proposes a name from the loaded serial number.
        BindSaveNameReset(t, e);
        BindAttr(t, e, "ObjectName", TValueForm::Text, "ObjectName");
        // The correction is kept as the up-down position, which the frame sets from the signed low
        // byte of 40009.
        BindAttr(t, e, "TimeCorrection", TValueForm::Position, "UpDownTimeCorrection");
        BindAttr(t, e, "ImpulseWeight", TValueForm::Text, "ImpulseWeight");
        BindAttr(t, e, "g_min", TValueForm::Text, "Gmin");
        BindAttr(t, e, "g_low", TValueForm::Text, "Gkr1");
        BindAttr(t, e, "g_hi", TValueForm::Text, "Gkr2");
        BindAttr(t, e, "Du", TValueForm::Text, "Du");
        BindAttr(t, e, "LineTest", TValueForm::Flag, "TestLine");
        BindAttr(t, e, "TypePressureSensor", TValueForm::Index, "TypePressureSensorCombo");
        BindAttr(t, e, "CurrentPressureSensor", TValueForm::Index, "CurrentPressureSensorCombo");
        BindAttr(t, e, "P_low", TValueForm::Text, "Pkr1");
        BindAttr(t, e, "P_hi", TValueForm::Text, "Pkr2");
        BindAttr(t, e, "PolarityInput1", TValueForm::Flag, "InvertInput1");
        BindAttr(t, e, "PolarityInput2", TValueForm::Flag, "InvertInput2");
        BindAttr(t, e, "PolarityOutput1", TValueForm::Flag, "InvertOutput");
        BindAttr(t, e, "OutputMask1", TValueForm::Mask, "OutputMask");
        BindAttr(t, e, "NotStaffMask", TValueForm::Mask, "NotStaffMask");
        BindAttr(t, e, "DozatorEnable", TValueForm::Flag, "DozatorEnable");
        BindAttr(t, e, "NetAddress", TValueForm::PositionText, "UpDownNetAddress");
        BindAttr(t, e, "InterfaseMode", TValueForm::Index, "InterfaseMode");
        BindAttr(t, e, "PacketDelay", TValueForm::PositionText, "UpDownPacketDelay");
        BindAttr(t, e, "ModemInitString", TValueForm::Text, "ModemInitString");
        BindAttr(t, e, "RingCount", TValueForm::PositionText, "UpDownRingCount");
        // The line capture pickers are stored as minutes, the same unit held in registers 40077
        // and 40078.
        BindAttr(t, e, "StartLineCapture", TValueForm::Minutes, "StartLineCapture");
        BindAttr(t, e, "StopLineCapture", TValueForm::Minutes, "StopLineCapture");
        BindAttr(t, e, "ExpenseFilter", TValueForm::PositionText, "UpDownExpenseFilter");
        BindAttr(t, e, "CalibrationKoef", TValueForm::Text, "CalibrationKoef");
        // Attribute and control share the name, so n = 3 binds attribute DozatorVolume3 to control
        // DozatorVolume3.
        for (int n = 1; n <= 5; ++n) {
            const std::string name = Nth("DozatorVolume%d", n);
            BindAttr(t, e, name.c_str(), TValueForm::Text, name.c_str());
        }
        BindAttr(t, e, "DozatorStopMode", TValueForm::Index, "DozatorStopMode");
        BindAttr(t, e, "DozatorStartSignal", TValueForm::Index, "DozatorStartSignal");
        BindAttr(t, e, "DozatorOutMode", TValueForm::Index, "DozatorOutMode");
        BindAttr(t, e, "StopOutputSignal", TValueForm::Text, "StopOutputSignal");
        BindAttr(t, e, "DozatorAutoReset", TValueForm::Flag, "DozatorAutoReset");
        return t;
    }();
    return t;
}

}  // namespace

// These give code outside this file access to the tables, which are built on first use.
const TBindingTable& GU02CurrentBindings() { return CurrentBindings(); }
const TBindingTable& GU02SettingBindings() { return SettingBindings(); }

// The hour layout serves every archive record here, so the field list matches whichever ring the
// record came from.
void TGU02_Frame::SaveArchiveRecord(const ArchiveStruct& record, pugi::xml_node page)
{
    SaveRecordPage(HourLayout, record, page);
}
void TGU02_Frame::LoadArchiveRecord(ArchiveStruct& record, pugi::xml_node page)
{
    LoadRecordPage(HourLayout, record, page);
}
void TGU02_Frame::SaveJournalRecord(const JournalStruct& record, pugi::xml_node page)
{
    SaveRecordPage(JournalLayout, record, page);
}
void TGU02_Frame::LoadJournalRecord(JournalStruct& record, pugi::xml_node page)
{
    LoadRecordPage(JournalLayout, record, page);
}

// The result carries the file identity, both binding tables and three sections. Each section holds
// its record list and a callback that refills the matching grid after a load. The callbacks
// capture this, so the result must not be used after the frame is gone.
TGU02_Frame::TRingDataFile TGU02_Frame::DataFile()
{
    return {kFile,
            CurrentBindings(),
            SettingBindings(),
            {{SectionHourArchive, RecordList(HourLayout, HourRecords), [this] { FillHourArchiveTable(); }},
             {SectionDayArchive, RecordList(DayLayout, DayRecords), [this] { FillDayArchiveTable(); }},
             {SectionJournal, RecordList(JournalLayout, JournalRecords), [this] { FillJournalTable(); }}}};
}

}  // namespace GU02_namespace
