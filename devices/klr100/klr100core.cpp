/*
 * Defines the КЛР-Н100 register image shapes and its NS record filter. The layout tables describe
 * the input and holding images entry by entry, and the convert functions hand each image with its
 * shape to ConvertImage. NsCategoryPasses maps a group code to an archive part flag, and
 * PreDecodeNotStaff uses it to choose records before decoding.
 */
#include "devices/klr100/klr100core.h"

#include <iterator>

namespace KLR_100_namespace {

using namespace devcommon;

// The range comments hold when each {1, n} entry spans 2n words and the others n: the first row
// spans 8+4+7+64+10+64+10+64+10 = 241 words.
const TLayoutEntry InputLayout[18] = {
    {0, 8},  {1, 2},  {0, 7},  {1, 32}, {0, 10}, {1, 32}, {0, 10}, {1, 32}, {0, 10},  // 30001..30241
    {1, 32}, {0, 10}, {0, 15}, {1, 18}, {0, 6},  {1, 8},  {0, 34}, {0, 29}, {1, 8},   // 30242..30467
};

// The four contour blocks (entries 11-23, 24-36, 37-49, 50-62) have the same
// thirteen entries.
#define KLR100_CONTOUR_LAYOUT \
    {0, 1}, {1, 2}, {0, 2}, {1, 1}, {0, 8}, {1, 12}, {0, 68}, {1, 1}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 1}
// Each contour copy spans 1+4+2+2+8+24+68+2+1+2+1+2+1 = 118 words, so contour n starts at 40120 +
// 118n; the entry count is 10 + 4×13 + 10 + 3 = 75.
const TLayoutEntry HoldingLayout[75] = {
    {1, 1}, {0, 8}, {2, 16}, {0, 1}, {1, 12}, {0, 2}, {1, 6}, {0, 24}, {1, 4}, {0, 22},  // 40001..40119
    KLR100_CONTOUR_LAYOUT,  // 40120..40237
    KLR100_CONTOUR_LAYOUT,  // 40238..40355
    KLR100_CONTOUR_LAYOUT,  // 40356..40473
    KLR100_CONTOUR_LAYOUT,  // 40474..40591
    {0, 5}, {2, 20}, {0, 4}, {1, 1}, {0, 14}, {1, 14}, {2, 34}, {1, 1}, {0, 7}, {1, 1},  // 40592..40709
    {0, 9}, {2, 16}, {0, 4},                                                             // 40710..40738
};
#undef KLR100_CONTOUR_LAYOUT

const TImageShape InputImageShape{InputImageFirst, InputImageWords, InputLayout, 18};
const TImageShape HoldingImageShape{HoldingImageFirst, HoldingImageWords, HoldingLayout, 75};

void ConvertInputImage(uint16_t* image) { ConvertImage(image, InputImageShape); }
void ConvertHoldingImage(uint16_t* image) { ConvertImage(image, HoldingImageShape); }

// Codes 0..2 go with the general part (0x08); codes 3..6 and again 7..10 map to contours 0..3,
// matching ContourPartFlag(n) = 0x10 << n.
const uint32_t NsCategoryTable[11] = {0x08, 0x08, 0x08, 0x10, 0x20, 0x40, 0x80, 0x10, 0x20, 0x40, 0x80};

bool NsCategoryPasses(uint16_t code, uint8_t mask)
{
    // Each category is a single bit, so a mask of 0xFF passes every code.
    const uint32_t category = code < std::size(NsCategoryTable) ? NsCategoryTable[code] : GeneralPartFlag;
    return (category & mask) != 0;
}

void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events,
                       uint8_t mask)
{
    klr::PreDecodeNotStaffIf(records, events, &NotStaffPreDecodedStruct::Bit,
                             [mask](const JournalStruct& r) { return NsCategoryPasses(r.Index, mask); });
}

}  // namespace KLR_100_namespace
