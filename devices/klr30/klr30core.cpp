/*
 * Describes the КЛР-Н30 register images and converts only windows that lie inside an image,
 * handing them to the family routines at their offset within that image. The record tables are
 * built once from the family vocabulary. The scheme-name lookups for heat systems 1 and 2 both go
 * through these tables.
 */
#include "devices/klr30/klr30core.h"

#include "devices/klr30/klr30vocab.h"

namespace KLR_30_namespace {

using namespace devcommon;
using namespace devcommon::klr;

// ---- register images -------------------------------------------------------

const TLayoutEntry InputImageLayout[11] = {
    {0, 8},  {1, 2},  {0, 5}, {1, 35}, {0, 10}, {1, 7},  // 30001..30111
    {0, 17}, {1, 15}, {0, 5}, {1, 4},  {0, 46},          // 30112..30217
};

const TLayoutEntry HoldingImageLayout[26] = {
    {1, 1}, {0, 8}, {2, 16}, {0, 1}, {1, 30}, {0, 41}, {1, 4},  {0, 17}, {0, 3},  // 40001..40156
    {1, 2}, {0, 1}, {1, 1},  {0, 2}, {1, 1},  {0, 54}, {1, 8},  {0, 6},  {1, 1},  // 40157..40245
    {0, 5}, {1, 4}, {0, 2},  {1, 1}, {0, 2},  {2, 16}, {0, 3},  {1, 2},           // 40246..40287
};

// Each shape pairs the first register and word count with its layout, and the entry counts 11 and
// 26 must equal the layout array sizes.
const TImageShape InputImageShape{InputImageFirst, InputImageWords, InputImageLayout, 11};
const TImageShape HoldingImageShape{HoldingImageFirst, HoldingImageWords, HoldingImageLayout, 26};

void ConvertInputImage(uint16_t* image, uint16_t reg, uint16_t count)
{
    // A window the image does not hold is ignored. Otherwise the register becomes a word offset,
    // for example 30009 gives offset 8.
    if (InputImageShape.Holds(reg, count)) ConvertWindow(image, InputImageShape, reg - InputImageFirst, count);
}

void ConvertHoldingImage(uint16_t* image, uint16_t reg, uint16_t count)
{
    // Same rule for holding registers: 40154 gives offset 153, and a window outside 40001..40337
    // changes nothing.
    if (HoldingImageShape.Holds(reg, count)) ConvertWindow(image, HoldingImageShape, reg - HoldingImageFirst, count);
}

void HoldingSliceToWire(const uint16_t* image, uint16_t reg, uint16_t count, uint8_t* out)
{
    // Copies the slice into out in wire order and leaves the image itself untouched. A window
    // outside the image writes nothing to out.
    if (HoldingImageShape.Holds(reg, count)) SliceToWire(image, HoldingImageShape, reg - HoldingImageFirst, count, out);
}

// ---- records -----------------------------------------------------------------

const TRecordTables& RecordTables()
{
    // Built on first use and shared by every decoder that takes RecordTables().
    static const TRecordTables tables = FamilyRecordTables(FamilyVocabulary());
    return tables;
}

// The heat-system number 1 or 2 picks the scheme list, and the scheme byte picks the entry.
std::string Sheme1Name(uint8_t sheme) { return ShemeName(RecordTables(), 1, sheme); }
std::string Sheme2Name(uint8_t sheme) { return ShemeName(RecordTables(), 2, sheme); }

}  // namespace KLR_30_namespace
