#pragma once
#include "devices/family-twosystem/klrtwomodelexport.h"

// The КЛР-Н90/Н60 workbook: the family's sheets under the model's key.
namespace KLR90_namespace {

class TKLR90_Frame;

inline constexpr const char* ExportModelKey = "KLR90";

// The rows of the two parameter sheets, as the page shows them now.
devcommon::TParamRows CurrentParamsSheetRows(TKLR90_Frame& frame);
devcommon::TParamRows DeviceSettingSheetRows(TKLR90_Frame& frame);

}  // namespace KLR90_namespace
