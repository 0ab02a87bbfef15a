// The ВО-Г data file: the page's values and settings as its controls show
// them, the hour and day archives and the operator journal as raw records.
#include <QLineEdit>
#include <algorithm>
#include <istream>
#include <ostream>

#include "services/sectionchoice.h"
#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/datafile/datafilesections.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/datafile/recordtable.h"
#include "devices/wogu/woguframe.h"
#include "platform/exception.h"

namespace WOGU_namespace {

using namespace devcommon;

namespace {

// The same mask 287 is given to the section choice in the frame's constructor and is the
// workbook's default section set in the export.
const TUnitFile kFile{"WOGU", "WOGU", 287};

// The reserved bytes have no field here. P is listed before NS although NS comes first in the
// record, so the fields follow their own order rather than the byte offsets.
const TField ArchiveFields[] = {
    DEVCOMMON_FIELD(ArchiveStruct, Year, Unsigned), DEVCOMMON_FIELD(ArchiveStruct, Month, Unsigned),
    DEVCOMMON_FIELD(ArchiveStruct, Date, Unsigned), DEVCOMMON_FIELD(ArchiveStruct, Hour, Unsigned),
    DEVCOMMON_FIELD(ArchiveStruct, VD, Real),       DEVCOMMON_FIELD(ArchiveStruct, VR, Real),
    DEVCOMMON_FIELD(ArchiveStruct, Twork, Number),  DEVCOMMON_FIELD(ArchiveStruct, Toff, Number),
    DEVCOMMON_FIELD(ArchiveStruct, P, Unsigned),    DEVCOMMON_FIELD(ArchiveStruct, NS, Unsigned),
};
// The journal parts are shared with other units through kJournalRecordSize, so a change to
// JournalStruct's size stops the build instead of misreading saved pages.
static_assert(sizeof(JournalStruct) == kJournalRecordSize);
const TRecordPart ArchiveParts[] = {{nullptr, ArchiveFields}};

// The hour and day layouts share one field list and differ only in their element and page names.
const TRecordLayout HourLayout{"HourArchive", "HourPage", sizeof(ArchiveStruct), ArchiveParts};
const TRecordLayout DayLayout{"DayArchive", "DayPage", sizeof(ArchiveStruct), ArchiveParts};
const TRecordLayout JournalLayout{"Journal", "JournalPage", sizeof(JournalStruct), JournalRecordParts};

// The up-downs of the settings and their ranges: a loaded value outside the
// range stands at the nearer bound, as the spin edits hold it.
struct TRange {
    const char* UpDown;
    int Min, Max;
};
// For example, a file holding NetAddr 0 loads as 1, and a code of 20000 loads as 16383.
const TRange kRanges[] = {{"NetAddrUpDown", 1, 254}, {"CalibrationCodeUpDown", 0, 16383}, {"TestCodeUpDown", 0, 16383}};

const TBindingTable& CurrentBindings()
{
    // The table is built once, on the first call; later calls return the same object.
    static const TBindingTable t = [] {
        TBindingTable t;
        const char* e = "CurrentParams";
        BindAttr(t, e, "Gv", TValueForm::Text, "CurrentExpense");
        BindAttr(t, e, "VD", TValueForm::Text, "Vd");
        BindAttr(t, e, "VR", TValueForm::Text, "Vr");
        BindAttr(t, e, "Twork", TValueForm::Text, "TotalWorkTime");
        BindAttr(t, e, "Toff", TValueForm::Text, "TotalOffTime");
        BindAttr(t, e, "P", TValueForm::Text, "Pressure");
        // The not-staff bits go through as a mask, not as the list's text.
        BindAttr(t, e, "NS", TValueForm::Mask, "NotStaffCurrent");
        BindAttr(t, e, "CurrentDate", TValueForm::Date, "CurrentDatePicker");
        BindAttr(t, e, "CurrentTime", TValueForm::Time, "CurrentTimePicker");
        BindAttr(t, e, "InitArchiveDate", TValueForm::Date, "InitDatePicker");
        BindAttr(t, e, "InitArchiveTime", TValueForm::Time, "InitTimePicker");
        BindAttr(t, e, "Serial", TValueForm::Text, "Serial");
        BindAttr(t, e, "Du", TValueForm::Index, "Du");
        BindNamed(t, e, {"ImpulseWeight", "ImpulseLength", "Gmin", "Gmax", "AdcCode", "PressureCurrent", "CurrentValue"});
        return t;
    }();
    return t;
}

// The table is built anew on each call rather than cached, because the hook keeps the page it was
// made for.
TBindingTable SettingBindings(QWidget* page)
{
    TBindingTable t;
    const char* e = "DeviceSetting";
    BindAttr(t, e, "NetAddr", TValueForm::Position, "NetAddrUpDown");
    BindAttr(t, e, "PressureSensorType", TValueForm::Index, "PressureSensorType");
    BindAttr(t, e, "KP_A", TValueForm::Text, "KP_A");
    BindAttr(t, e, "KP_B", TValueForm::Text, "KP_B");
    BindAttr(t, e, "CalibrationCode", TValueForm::Position, "CalibrationCodeUpDown");
    BindAttr(t, e, "TestCode", TValueForm::Position, "TestCodeUpDown");
    BindAttr(t, e, "TestMode", TValueForm::Index, "TestMode");
    // The hook does nothing when the element is missing or there is no page. Otherwise it moves
    // each found up-down's position into its range.
    BindHook(t, e, [page](pugi::xml_node element) {
        if (!element || !page) return;
        for (const TRange& r : kRanges)
            if (auto* u = page->findChild<TUpDown*>(r.UpDown))
                u->SetPosition(std::clamp(u->Position(), r.Min, r.Max));
    });
    return t;
}

}  // namespace

// Gives other files the cached current-values table.
const TBindingTable& WOGUCurrentBindings() { return CurrentBindings(); }

// Every archive record is saved and loaded through HourLayout, whichever archive it belongs to.
void TWOGU_Frame::SaveArchiveRecord(const ArchiveStruct& record, pugi::xml_node page)
{
    SaveRecordPage(HourLayout, record, page);
}
void TWOGU_Frame::LoadArchiveRecord(ArchiveStruct& record, pugi::xml_node page)
{
    LoadRecordPage(HourLayout, record, page);
}
void TWOGU_Frame::SaveJournalRecord(const JournalStruct& record, pugi::xml_node page)
{
    SaveRecordPage(JournalLayout, record, page);
}
void TWOGU_Frame::LoadJournalRecord(JournalStruct& record, pugi::xml_node page)
{
    LoadRecordPage(JournalLayout, record, page);
}

// Each section pairs its record list with a callback that refills that section's grid from the
// records.
TWOGU_Frame::TRingDataFile TWOGU_Frame::DataFile()
{
    // The month archive has no place in the file.
    return {kFile,
            CurrentBindings(),
            SettingBindings(this),
            {{SectionHourArchive, RecordList(HourLayout, HourRecords), [this] { FillHourArchiveTable(); }},
             {SectionDayArchive, RecordList(DayLayout, DayRecords), [this] { FillDayArchiveTable(); }},
             {SectionJournal, RecordList(JournalLayout, JournalRecords), [this] { FillJournalTable(); }}}};
}

}  // namespace WOGU_namespace
