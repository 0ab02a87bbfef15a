/*
 * Describes the input and holding register images as runs of layout entries. Each image is
 * converted in place by passing its shape (first address, word count, layout and entry count) to
 * ConvertImage.
 */
#include "devices/klr120/klr120core.h"

namespace KLR_120_namespace {

using namespace devcommon;

// The second number counts values, and each value in a kind 1 run spans two words. The first row
// therefore gives 8 + 4 + 5 + 38 + 6 + 10 = 71 words, 30001..30071.
const TLayoutEntry InputImageLayout[12] = {
    {0, 8},  {1, 2}, {0, 5}, {1, 19}, {0, 6},  {1, 5},  // 30001..30071
    {0, 16}, {1, 9}, {0, 3}, {1, 2},  {0, 29}, {1, 7},  // 30072..30155
};

const TLayoutEntry HoldingImageLayout[37] = {
    {1, 1}, {0, 8}, {2, 16}, {0, 1}, {1, 18}, {0, 22}, {1, 4}, {0, 15}, {0, 2}, {1, 1},  // 40001..40112
    {0, 1}, {1, 1}, {0, 31}, {1, 1}, {0, 1},  {1, 1},  {0, 1}, {1, 1},  {0, 6}, {2, 20}, // 40113..40180
    {0, 4}, {1, 1}, {0, 6},  {1, 1}, {0, 1},  {1, 5},  {2, 34}, {1, 1}, {0, 7}, {1, 1},  // 40181..40250
    {0, 5}, {1, 1}, {0, 4},  {2, 16}, {0, 3}, {1, 1},  {0, 1},                           // 40251..40283
};

const TImageShape InputImageShape{InputImageFirst, InputImageWords, InputImageLayout, 12};
const TImageShape HoldingImageShape{HoldingImageFirst, HoldingImageWords, HoldingImageLayout, 37};

void ConvertInputImage(uint16_t* image) { ConvertImage(image, InputImageShape); }
void ConvertHoldingImage(uint16_t* image) { ConvertImage(image, HoldingImageShape); }

}  // namespace KLR_120_namespace
