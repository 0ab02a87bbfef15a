#pragma once
#include <iosfwd>

#include "devices/kit/klr/klrdatafile.h"
#include "devices/klr130/klr130core.h"

class QWidget;

// The КЛР-Н130 data file: root "KLR130", current values, device settings,
// archives, journals and calibration points. Element and attribute names are
// those of the files in the field, misspellings included.
namespace KLR_130_namespace {

constexpr const char* DataFileRoot = "KLR130";
constexpr const char* DataFileModelKey = "KLR130";

// Section bits of the save dialog.
using devcommon::SectionCalibration;
using devcommon::SectionCurrentParams;
using devcommon::SectionDayArchive;
using devcommon::SectionDeviceSetting;
using devcommon::SectionHourArchive;
using devcommon::SectionJournal;
using devcommon::SectionMonthArchive;
using devcommon::SectionNotStaffArchive;

// What the data file uses of the page beyond the controls it finds by name.
struct TKLR130DataLinks : devcommon::klr::TFamilyDataLinks {};

// The values of "CurrentParams" and "DeviceSetting" with their controls.
devcommon::TBindingTable CurrentParamsBindings(QWidget* page);
devcommon::TBindingTable DeviceSettingBindings(const TKLR130DataLinks& links);

// Asks the sections, builds the document and writes it to out in one step.
void SaveDataFile(const TKLR130DataLinks& links, std::ostream& out);
// Reads the whole stream; refuses malformed text and other models' files
// before anything changes, then fills the page section by section.
void LoadDataFile(const TKLR130DataLinks& links, std::istream& in);

}  // namespace KLR_130_namespace
