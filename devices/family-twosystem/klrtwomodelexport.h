#pragma once
#include <functional>
#include <string>

#include "devices/kit/datafile/sheetexport.h"

// The workbook both two-heat-system models export: the current values and
// settings as caption/value sheets, the archives, totals and journals as
// record sheets. A model names its key and may add rows to the two
// parameter sheets.
namespace devcommon::klrtwo {

class TTwoModelFrame;

inline constexpr int CurrentSheetRows = 240, SettingSheetRows = 450;

// The rows of the two parameter sheets, as the page shows them now.
TParamRows TwoCurrentParamsSheetRows(TTwoModelFrame& frame);
TParamRows TwoDeviceSettingSheetRows(TTwoModelFrame& frame);
// A row with the number a control shows (an empty or unreadable text is 0).
TParamRow ShownNumberRow(TTwoModelFrame& frame, const std::string& caption, const std::string& control);

// Asks the sections and writes the workbook; the parameter sheets take their
// rows when they are written.
void ExportTwoModelWorkbook(TTwoModelFrame& frame, const char* modelKey, const std::function<TParamRows()>& current,
                            const std::function<TParamRows()>& settings);

}  // namespace devcommon::klrtwo
