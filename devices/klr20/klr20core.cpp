/*
 * Describes the КЛР-Н20 input and holding images as runs of layout entries, and converts each
 * whole image in place with the shared ConvertImage.
 */
#include "devices/klr20/klr20core.h"

namespace KLR_20_namespace {

using namespace devcommon;

// By the range noted, a kind-1 entry spans two registers and a kind-0 entry one: 70 + 2×37 = 144
// words.
const TLayoutEntry InputImageLayout[11] = {
    {0, 8}, {1, 2}, {0, 5}, {1, 19}, {0, 6}, {1, 5}, {0, 16}, {1, 9}, {0, 3}, {1, 2}, {0, 32},  // 30001..30144
};

// Registers 40205..40254 belong to pages no tree node leads to; no layout
// entry covers them, so they are never converted.
const TLayoutEntry HoldingImageLayout[31] = {
    {1, 1}, {0, 8}, {2, 16}, {0, 1}, {1, 18}, {0, 23}, {1, 4}, {0, 15}, {0, 2}, {1, 1},  // 40001..40113
    {0, 1}, {1, 1}, {0, 31}, {1, 1}, {0, 1},  {1, 1},  {0, 1}, {1, 1},  {0, 7}, {1, 1},  // 40114..40164
    {0, 5}, {1, 1}, {0, 1},  {1, 2}, {0, 2},  {1, 1},  {0, 2}, {2, 16}, {0, 3}, {1, 1},  // 40165..40203
    {0, 1},                                                                              // 40204
};

// The entry counts 11 and 31 are given apart from the arrays and must match their sizes.
const TImageShape InputImageShape{InputImageFirst, InputImageWords, InputImageLayout, 11};
const TImageShape HoldingImageShape{HoldingImageFirst, HoldingImageWords, HoldingImageLayout, 31};

void ConvertInputImage(uint16_t* image) { ConvertImage(image, InputImageShape); }
void ConvertHoldingImage(uint16_t* image) { ConvertImage(image, HoldingImageShape); }

}  // namespace KLR_20_namespace
