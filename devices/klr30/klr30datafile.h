#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include <pugixml.hpp>

#include "devices/common/controlbinding.h"
#include "devices/common/datafilesections.h"
#include "devices/common/recordtable.h"
#include "devices/klr30/klr30core.h"

class QWidget;

// The КЛР-Н30 data file: root "KLR30", current values, device settings,
// archives, journals and calibration measurements. Element and attribute
// names are those of the files in the field, misspellings included.
namespace KLR_30_namespace {

constexpr const char* DataFileRoot = "KLR30";
constexpr const char* DataFileModelKey = "KLR30";
// The holding-image words of the current scheme numbers of heat systems 1
// and 2 (registers 40154 and 40155).
constexpr size_t SchemeNumberWord = 40154 - 40001;

// Record layouts, in the order of the record sections in a file.
extern const devcommon::TRecordLayout HourArchiveLayout;
extern const devcommon::TRecordLayout DayArchiveLayout;
extern const devcommon::TRecordLayout MonthArchiveLayout;
extern const devcommon::TRecordLayout NotStaffArchiveLayout;
extern const devcommon::TRecordLayout JournalLayout;
extern const devcommon::TRecordLayout CalibrationLayout;  // six doubles, 48 bytes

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
struct TKLR30DataLinks : devcommon::TSectionFileLinks {
    // Takes the loaded scheme numbers at SchemeNumberWord (no choice: 65535),
    // as a scheme chosen by hand does; null: not kept.
    uint16_t* HoldingImage = nullptr;
    std::function<void()> ShowSchemeConfiguration;
    std::function<void()> EnableSchemeControls;
};

// The values of "CurrentParams" and "DeviceSetting" with their controls.
devcommon::TBindingTable CurrentParamsBindings(QWidget* page);
devcommon::TBindingTable DeviceSettingBindings(const TKLR30DataLinks& links);

// Asks the sections, builds the document and writes it to out in one step.
void SaveDataFile(const TKLR30DataLinks& links, std::ostream& out);
// Reads the whole stream; refuses malformed text and other models' files
// before anything changes, then fills the page section by section.
void LoadDataFile(const TKLR30DataLinks& links, std::istream& in);

}  // namespace KLR_30_namespace
