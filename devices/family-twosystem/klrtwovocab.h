#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "devices/kit/frame/modbusframe.h"

namespace devcommon::klrtwo {

// The texts of the two-heat-system models: the lists of their controls take
// runs of it, the pages and the scheme view take single entries by index.
// Entries 216..230 are the pulse weights in cubic metres; a model whose
// weights count litres names its own.
constexpr size_t VocabularySize = 460;
extern const std::array<const char*, VocabularySize> Vocabulary;

// The entry at index, empty past the table.
const char* VocabularyText(int index);

// The items every list control of the frame starts with; the pulse-weight
// lists take the model's weights.
std::vector<devcommon::TListItems> TwoSystemLists(const std::vector<const char*>& pulseWeights);

}  // namespace devcommon::klrtwo
