#pragma once
#include "devices/family-onesystem/klronedatafile.h"

class QWidget;

// The КЛР-Н120 data file: root "KLR120", current values, device settings,
// archives, journals and calibration points. Element and attribute names are
// those of the files in the field, misspellings included.
namespace KLR_120_namespace {

constexpr const char* DataFileRoot = "KLR120";
constexpr const char* DataFileModelKey = "KLR120";

using TKLR120DataLinks = devcommon::klrone::TOneDataLinks;

// The values of "CurrentParams" and "DeviceSetting" with their controls.
devcommon::TBindingTable CurrentParamsBindings(QWidget* page);
devcommon::TBindingTable DeviceSettingBindings(const TKLR120DataLinks& links);

// The file's root, key and the rows above, as the family saves and loads it.
extern const devcommon::klrone::TOneFileModel DataFile;

}  // namespace KLR_120_namespace
