#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "devices/kit/klr/klrdatafile.h"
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

// What the data file uses of the page beyond the controls it finds by name.
struct TKLR30DataLinks : devcommon::klr::TFamilyDataLinks {
    // Takes the loaded scheme numbers at SchemeNumberWord (no choice: 65535),
    // as a scheme chosen by hand does; null: not kept.
    uint16_t* HoldingImage = nullptr;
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
