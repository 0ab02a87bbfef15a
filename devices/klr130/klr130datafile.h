#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include <pugixml.hpp>

#include "devices/common/controlbinding.h"
#include "devices/common/recordtable.h"
#include "devices/klr130/klr130core.h"

class QWidget;

// The КЛР-Н130 data file: root "KLR130", current values, device settings,
// archives, journals and calibration points. Element and attribute names are
// those of the files in the field, misspellings included.
namespace KLR_130_namespace {

constexpr const char* DataFileRoot = "KLR130";
constexpr const char* DataFileModelKey = "KLR130";

// Section bits of the save dialog.
constexpr uint32_t SectionCurrentParams = 1u << 0;
constexpr uint32_t SectionDeviceSetting = 1u << 1;
constexpr uint32_t SectionHourArchive = 1u << 2;
constexpr uint32_t SectionDayArchive = 1u << 3;
constexpr uint32_t SectionMonthArchive = 1u << 4;
constexpr uint32_t SectionNotStaffArchive = 1u << 7;
constexpr uint32_t SectionJournal = 1u << 8;
constexpr uint32_t SectionCalibration = 1u << 9;

// Record layouts, in the order of the record sections in a file.
extern const devcommon::TRecordLayout HourArchiveLayout;
extern const devcommon::TRecordLayout DayArchiveLayout;
extern const devcommon::TRecordLayout MonthArchiveLayout;
extern const devcommon::TRecordLayout NotStaffArchiveLayout;
extern const devcommon::TRecordLayout JournalLayout;
extern const devcommon::TRecordLayout CalibrationLayout;  // six doubles, 48 bytes

// One record and its page element ("HourPage"; "DayPage" / "MonthPage" with
// "Period" and "Total"; "NotStaffPage" / "JournalPage"). Loading fills only
// the fields whose attributes the page has.
void SaveHourRecord(const HourArchiveStruct& record, pugi::xml_node page);
void LoadHourRecord(HourArchiveStruct& record, pugi::xml_node page);
void SaveDayRecord(const DayArchiveStruct& record, pugi::xml_node page);
void LoadDayRecord(DayArchiveStruct& record, pugi::xml_node page);
void SaveJournalRecord(const JournalStruct& record, pugi::xml_node page);
void LoadJournalRecord(JournalStruct& record, pugi::xml_node page);

// What the data file uses of the page beyond the controls it finds by name.
struct TKLR130DataLinks {
    QWidget* Page = nullptr;
    std::string* VersionText = nullptr;  // shown in the edit "VersionFirmware"
    // Hour, day, month, NS journal, operator journal, calibration, each with
    // the refill of its grid.
    std::array<devcommon::TRecordList, 6> Records;
    std::array<std::function<void()>, 6> FillTables;
    std::function<void()> ShowSchemeConfiguration;
    std::function<void()> EnableSchemeControls;
    // Shows the selected page again (and requests it when auto requests are on).
    std::function<void()> ShowPage;
};

// The values of "CurrentParams" and "DeviceSetting" with their controls.
devcommon::TBindingTable CurrentParamsBindings(QWidget* page);
devcommon::TBindingTable DeviceSettingBindings(const TKLR130DataLinks& links);

// Asks the sections, builds the document and writes it to out in one step.
void SaveDataFile(const TKLR130DataLinks& links, std::ostream& out);
// Reads the whole stream; refuses malformed text and other models' files
// before anything changes, then fills the page section by section.
void LoadDataFile(const TKLR130DataLinks& links, std::istream& in);

}  // namespace KLR_130_namespace
