#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "channels/modbus.h"

namespace devcommon {

// One register image of a model: the first register it holds (30001 or
// 40001), its size in words and the layout table that says which words are
// 16-bit values, 32-bit values or text. The image itself is kept in host order.
struct TImageShape {
    uint16_t FirstRegister = 0;
    uint16_t Words = 0;
    const TLayoutEntry* Layout = nullptr;
    size_t Entries = 0;

    bool Holds(uint16_t reg, uint16_t count) const
    {
        return reg >= FirstRegister && size_t(reg - FirstRegister) + count <= Words;
    }
};

// Whole image, wire order <-> host order (the conversion is its own inverse).
void ConvertImage(uint16_t* image, const TImageShape& shape);

// Brings words first..first+count-1 from wire order into host order; every
// other word keeps its bytes whatever order it is in. The window is converted
// as part of the whole image, so the walk never starts in the middle of an item.
void ConvertWindow(uint16_t* image, const TImageShape& shape, size_t first, size_t count);

// The wire-order bytes (2 * count) of a slice of a host-order image, for a
// function-16 write; the image is not changed.
void SliceToWire(const uint16_t* image, const TImageShape& shape, size_t first, size_t count, uint8_t* out);

// Words covered by the layout table (entries up to the first unknown kind).
size_t LayoutWords(const TLayoutEntry* layout, size_t entries);

// For each word of the image: true when a 32-bit item starts in the word
// before it, so that an edge between the two would split one value.
std::vector<bool> PairTails(const TImageShape& shape);

// True when neither edge of the window cuts a 32-bit value in two.
bool WindowKeepsValues(const TImageShape& shape, size_t first, size_t count);

// The largest count <= `count` whose end does not cut a 32-bit value: an answer
// that stops inside a value leaves that value as it was.
size_t WholeItemsCount(const TImageShape& shape, size_t first, size_t count);

}  // namespace devcommon
