#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "devices/common/modbusframe.h"

namespace KLR90_namespace {

// The model's texts: the lists of its controls take runs of it, the pages,
// the decoders and the scheme view take single entries by index.
constexpr size_t VocabularySize = 460;
extern const std::array<const char*, VocabularySize> Vocabulary;

// The entry at index, empty past the table.
const char* VocabularyText(int index);

// The items every list control of the frame starts with.
std::vector<devcommon::TListItems> KLR90Lists();

}  // namespace KLR90_namespace
