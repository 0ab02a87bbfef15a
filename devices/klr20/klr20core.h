#pragma once
#include <cstddef>
#include <cstdint>

#include "devices/family-onesystem/klronerecords.h"
#include "devices/kit/exchange/registerimage.h"

// Register images and byte order of the КЛР-Н20; its records are those of
// the one-heat-system family.
namespace KLR_20_namespace {

using namespace devcommon::klrone;

constexpr uint16_t InputImageFirst = 30001;
constexpr uint16_t HoldingImageFirst = 40001;
constexpr size_t InputImageWords = 144;    // 30001..30144
constexpr size_t HoldingImageWords = 254;  // 40001..40254; the layout ends at 40204

extern const TLayoutEntry InputImageLayout[11];
extern const TLayoutEntry HoldingImageLayout[31];
extern const devcommon::TImageShape InputImageShape;
extern const devcommon::TImageShape HoldingImageShape;

void ConvertInputImage(uint16_t* image);
void ConvertHoldingImage(uint16_t* image);

}  // namespace KLR_20_namespace
