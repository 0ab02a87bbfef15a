#pragma once
#include "devices/family-onesystem/klronedatafile.h"

class QWidget;

// The КЛР-Н20 data file: root "KLR20", current values, device settings,
// archives, journals and calibration points. Element and attribute names are
// those of the files in the field, misspellings included.
namespace KLR_20_namespace {

constexpr const char* DataFileRoot = "KLR20";
constexpr const char* DataFileModelKey = "KLR20";

using TKLR20DataLinks = devcommon::klrone::TOneDataLinks;

// The values of "CurrentParams" and "DeviceSetting" with their controls.
devcommon::TBindingTable CurrentParamsBindings(QWidget* page);
devcommon::TBindingTable DeviceSettingBindings(const TKLR20DataLinks& links);

// The file's root, key and the rows above, as the family saves and loads it.
extern const devcommon::klrone::TOneFileModel DataFile;

}  // namespace KLR_20_namespace
