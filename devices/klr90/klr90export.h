#pragma once
#include "devices/common/sheetexport.h"

// The КЛР-Н90/Н60 workbook: the current values and settings as caption/value
// sheets, the archives, totals and journals as record sheets.
namespace KLR90_namespace {

class TKLR90_Frame;

inline constexpr const char* ExportModelKey = "KLR90";
inline constexpr int CurrentSheetRows = 240, SettingSheetRows = 450;

// The rows of the two parameter sheets, as the page shows them now.
devcommon::TParamRows CurrentParamsSheetRows(TKLR90_Frame& frame);
devcommon::TParamRows DeviceSettingSheetRows(TKLR90_Frame& frame);

}  // namespace KLR90_namespace
