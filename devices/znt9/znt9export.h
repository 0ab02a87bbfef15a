#pragma once
#include "devices/family-twosystem/klrtwomodelexport.h"

// The ЗНТ-9 workbook: the family's sheets under the model's key, with the
// efficiency indicators closing the current values and the efficiency
// parameters closing the settings.
namespace ZNT9_namespace {

class TZNT9_Frame;

inline constexpr const char* ExportModelKey = "ZNT9";

devcommon::TParamRows CurrentParamsSheetRows(TZNT9_Frame& frame);
devcommon::TParamRows DeviceSettingSheetRows(TZNT9_Frame& frame);

}  // namespace ZNT9_namespace
