#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "devices/family-twosystem/klrtwodatafile.h"

// The groups both two-heat-system models keep in their data files: current
// values straight from the input image, settings from the pages and the
// heat-system blocks of the holding image. Element and attribute names are
// those of the files in the field, misspellings included; a model names its
// roots and adds or adjusts what only its files have.
namespace devcommon::klrtwo {

class TTwoModelFrame;

// The heat-system settings blocks in the holding image.
inline constexpr uint16_t TsSettingsFirst = 40364;
inline constexpr int TsSettingsWords = 61;

TGroupList TwoCurrentParamsGroups();
TGroupList TwoDeviceSettingGroups(TTwoModelFrame& frame);
// The grids a load refills, in the order of the family's record sections.
std::array<std::function<void()>, 7> TwoModelSectionFills(TTwoModelFrame& frame);
// Everything of the file but its roots and the model's key.
TTwoFileLinks TwoModelFileLinks(TTwoModelFrame& frame);

}  // namespace devcommon::klrtwo
