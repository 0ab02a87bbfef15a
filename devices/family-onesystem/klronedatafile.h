#pragma once
#include <array>
#include <functional>
#include <vector>
#include <QTreeWidget>
#include <iosfwd>

#include <pugixml.hpp>

#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/datafile/datafilesections.h"
#include "devices/kit/klr/klrdatafile.h"
#include "devices/family-onesystem/klronerecords.h"
#include "devices/kit/datafile/recordtable.h"

class QWidget;

// The data files of the one-heat-system КЛР models: their 64-, 128- and
// 16-byte records, the calibration points of two pressures and a
// temperature, and the binding rows their pages share. A model gives its root,
// its own rows and its frame's links.
namespace devcommon::klrone {

// Record layouts, in the order of the record sections in a file.
extern const TRecordLayout HourArchiveLayout;
extern const TRecordLayout DayArchiveLayout;
extern const TRecordLayout MonthArchiveLayout;
// The journals keep the records of the whole КЛР family.
extern const TRecordLayout& NotStaffArchiveLayout;
extern const TRecordLayout& JournalLayout;
extern const TRecordLayout CalibrationLayout;  // four doubles, 32 bytes

// One record and its page element ("HourPage"; "DayPage" / "MonthPage" with
// "Period" and "Total"; "NotStaffPage" / "JournalPage"). Loading fills only
// the fields whose attributes the page has; no element, nothing done.
void SaveHourRecord(const HourArchiveStruct& record, pugi::xml_node page);
void LoadHourRecord(HourArchiveStruct& record, pugi::xml_node page);
void SaveDayRecord(const DayArchiveStruct& record, pugi::xml_node page);
void LoadDayRecord(DayArchiveStruct& record, pugi::xml_node page);
void SaveJournalRecord(const JournalStruct& record, pugi::xml_node page);
void LoadJournalRecord(JournalStruct& record, pugi::xml_node page);

// What the data file uses of the page beyond the controls it finds by name.
struct TOneDataLinks : klr::TFamilyDataLinks {
    // The scheme view's change: the chosen scheme goes to the holding image
    // and the page follows it.
    std::function<void()> SchemeChange;
};

// The record lists of a page, in section order.
std::array<TRecordList, 6> OneRecordLists(std::vector<HourArchiveStruct>& hours, std::vector<DayArchiveStruct>& days,
                                          std::vector<DayArchiveStruct>& months,
                                          std::vector<JournalStruct>& notStaff, std::vector<JournalStruct>& journal,
                                          std::vector<CalibrationDataType>& points);

// The links of a frame: its record vectors, the refills of its grids, its
// scheme view and its page tree.
template <class Frame>
TOneDataLinks OneFrameLinks(Frame& f)
{
    TOneDataLinks l;
    klr::LinkFramePage(l, f);
    l.Records = OneRecordLists(f.HourRecords, f.DayRecords, f.MonthRecords, f.NotStaffRecords, f.JournalRecords,
                               f.CalibrationRecords);
    l.SchemeChange = [&f] { f.ShemeContureChange(); };
    return l;
}

// ---- binding rows of the pages both models share, in file order -----------------

// "CurrentParams": the current values, dates, channel diagnostics and the
// system error counters; a model appends its own values.
void BindOneCurrentValues(TBindingTable& t, QWidget* page);
// "DeviceSetting" from the clock correction to the channels' thresholds.
// withFout: the frequency output box follows the clock settings.
void BindOneClockAndChanels(TBindingTable& t, QWidget* page, bool withFout);
// The calibration coefficients to the summer/winter period.
void BindOneGeneralSettings(TBindingTable& t, QWidget* page);
// "ThermoParams", the reactions and the event masks. The loaded scheme
// always becomes the scheme register, so the picture and the formula show the
// scheme the file holds, never the one shown before the load.
void BindOneThermoSettings(TBindingTable& t, const TOneDataLinks& links);
// The discrete outputs 1..modes, their masks and the output condition.
void BindOneOutputSettings(TBindingTable& t, int modes);
// The two serial ports; withInterfaceMode: port 1 has its mode list.
void BindOnePorts(TBindingTable& t, QWidget* page, bool withInterfaceMode);
// The flow filter.
void BindOneFilter(TBindingTable& t, QWidget* page);

// ---- the file ---------------------------------------------------------------------

struct TOneFileModel {
    TSectionFileModel File;  // root "KLR120", registry key part "KLR120"
    std::function<TBindingTable(QWidget* page)> Current;
    std::function<TBindingTable(const TOneDataLinks& links)> Settings;
};

// A model's file from its root, its registry key part and the rows of its two
// value sections. A value element without text has no value, text elements
// included.
TOneFileModel OneFileModel(const char* root, const char* modelKey, std::function<TBindingTable(QWidget*)> current,
                           std::function<TBindingTable(const TOneDataLinks&)> settings);

// Asks the sections, builds the document and writes it to out in one step.
void SaveOneDataFile(const TOneFileModel& model, const TOneDataLinks& links, std::ostream& out);
// Reads the whole stream; refuses malformed text and other models' files
// before anything changes, then fills the page section by section.
void LoadOneDataFile(const TOneFileModel& model, const TOneDataLinks& links, std::istream& in);

}  // namespace devcommon::klrone
