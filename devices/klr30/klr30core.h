#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/kit/klr/klrrecords.h"
#include "devices/kit/exchange/registerimage.h"

// Register images, byte order and archive/journal records of the КЛР-Н30.
// The record layouts and decoders are those of the КЛР family; this model
// gives them its vocabulary, its flag lists and its journal parameters.
namespace KLR_30_namespace {

// ---- register images -------------------------------------------------------

constexpr uint16_t InputImageFirst = 30001;
constexpr uint16_t HoldingImageFirst = 40001;
constexpr size_t InputImageWords = 217;    // 30001..30217
constexpr size_t HoldingImageWords = 337;  // 40001..40337; the layout covers 40001..40287

extern const TLayoutEntry InputImageLayout[11];
extern const TLayoutEntry HoldingImageLayout[26];
extern const devcommon::TImageShape InputImageShape;
extern const devcommon::TImageShape HoldingImageShape;

// Registers reg..reg+count-1 of an image between wire and host order (the
// conversion is its own inverse); no other word changes.
void ConvertInputImage(uint16_t* image, uint16_t reg, uint16_t count);
void ConvertHoldingImage(uint16_t* image, uint16_t reg, uint16_t count);
// 2 * count data bytes of a function-16 write; the image stays in host order.
void HoldingSliceToWire(const uint16_t* image, uint16_t reg, uint16_t count, uint8_t* out);

// ---- records -----------------------------------------------------------------

// The family's records, archive search, grid date cells, record layouts and
// shared request ids.
using namespace devcommon::klr::family;
using devcommon::klr::NotStaffPreDecodedStruct;

// The vocabulary runs, flag lists and journal parameters of this model.
const devcommon::klr::TRecordTables& RecordTables();

struct ArchiveDecodeStruct : devcommon::klr::TArchiveDecode {
    ArchiveDecodeStruct() : TArchiveDecode(RecordTables()) {}
};
struct NotStaffArchiveDecodeStruct : devcommon::klr::TNotStaffArchiveDecode {
    NotStaffArchiveDecodeStruct() : TNotStaffArchiveDecode(RecordTables()) {}
};
struct JournalDecodeStruct : devcommon::klr::TJournalDecode {
    JournalDecodeStruct() : TJournalDecode(RecordTables()) {}
};
struct NotStaffDecodedStruct : devcommon::klr::TNotStaffDecode {
    NotStaffDecodedStruct() : TNotStaffDecode(RecordTables()) {}
};

using devcommon::klr::PreDecodeNotStaff;

// Scheme names of heat systems 1 and 2 by the scheme byte (bits 0-6); "" past the list.
std::string Sheme1Name(uint8_t sheme);
std::string Sheme2Name(uint8_t sheme);

}  // namespace KLR_30_namespace
