#pragma once
#include "devices/common/klrtwodatafile.h"
#include "devices/klr90/klr90exchange.h"

// The КЛР-Н90/Н60 data file: root "KLR90" or "KLR60" by the model the
// identification named, current values straight from the input image,
// settings from the pages and the heat-system blocks of the holding image,
// five archives and two journals. Element and attribute names are those of
// the files in the field, misspellings included.
namespace KLR90_namespace {

class TKLR90_Frame;

inline constexpr const char* DataFileRoots[] = {"KLR90", "KLR60"};  // by model flag
inline constexpr const char* DataFileModelKey = "KLR90";

// The heat-system settings blocks in the holding image.
inline constexpr uint16_t TsSettingsFirst = 40364;
inline constexpr int TsSettingsWords = 61;

devcommon::klrtwo::TGroupList CurrentParamsGroups();
devcommon::klrtwo::TGroupList DeviceSettingGroups(TKLR90_Frame& frame);
devcommon::klrtwo::TTwoFileLinks DataFileLinks(TKLR90_Frame& frame);

}  // namespace KLR90_namespace
