#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "util/klrutil.h"
#include "channels/modbus.h"
#include "devices/kit/klr/klrrecords.h"
#include "devices/kit/exchange/registerimage.h"

// Register images, byte order and archive/journal records of the КЛР-Н130.
// Record fields keep the names under which the data file stores them.
namespace KLR_130_namespace {

// ---- register images -------------------------------------------------------

constexpr uint16_t InputImageFirst = 30001;
constexpr uint16_t HoldingImageFirst = 40001;
constexpr size_t InputImageWords = 230;    // 30001..30230
constexpr size_t HoldingImageWords = 378;  // 40001..40378

extern const TLayoutEntry InputImageLayout[12];
extern const TLayoutEntry HoldingImageLayout[32];
extern const devcommon::TImageShape InputImageShape;
extern const devcommon::TImageShape HoldingImageShape;

void ConvertInputImage(uint16_t* image);
void ConvertHoldingImage(uint16_t* image);
// Words first..first+count-1 from wire order into host order; nothing else changes.
void ConvertInputWindow(uint16_t* image, size_t first, size_t count);
void ConvertHoldingWindow(uint16_t* image, size_t first, size_t count);
// 2 * count data bytes of a function-16 write; the image stays in host order.
void HoldingSliceToWire(const uint16_t* image, size_t first, size_t count, uint8_t* out);

// ---- records -----------------------------------------------------------------
// The record layouts and decoders are those of the КЛР family; this model
// gives them its vocabulary, its flag lists and its journal parameters. Its
// decode structs keep the names under which the data file stores the texts.

// The family's records, archive search, grid date cells, record layouts and
// shared request ids; the NS event below is this model's own.
using namespace devcommon::klr::family;

#pragma pack(push, 1)
// One changed NS flag: bits 0-6 of BitAndState the bit, bit 7 its new state.
struct NotStaffPreDecodedStruct {
    uint8_t Year, Month, Date, Hour, Min, Sec;
    uint16_t Group;
    uint8_t BitAndState;
};
#pragma pack(pop)
static_assert(sizeof(NotStaffPreDecodedStruct) == 9);

// The vocabulary runs, flag lists and journal parameters of this model.
const devcommon::klr::TRecordTables& RecordTables();

// The hour decoder fills the texts 0..40 (the totals are left as they were),
// the day decoder all 61.
struct ArchiveDecodeStruct : devcommon::klr::TArchiveDecode {
    ArchiveDecodeStruct() : TArchiveDecode(RecordTables()) {}
};

struct NotStaffArchiveDecodeStruct {
    TDateTime DateValue = 0;
    std::string DateText, SysNSList, ExtrEvntList, CHNSList, TCNSList;

    bool DecodeHourRecord(const HourArchiveStruct& record);
    bool DecodeDayRecord(const DayArchiveStruct& record);
};

struct JournalDecodeStruct {
    TDateTime DateValue = 0, TimeValue = 0;
    std::string DateTimeText, ParamName, OldValue, NewValue;

    bool Decode(const JournalStruct& record);
};

struct NotStaffDecodedStruct {
    TDateTime DateValue = 0, TimeValue = 0;
    std::string DateTimeText, EventText, StateText;

    bool Decode(const NotStaffPreDecodedStruct& event);
};

// One event per flag that changed, record by record, lowest bit first.
void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events);

// Scheme names of heat systems 1 and 2 by the scheme byte (bits 0-6); "" past the list.
std::string Sheme1Name(uint8_t sheme);
std::string Sheme2Name(uint8_t sheme);

}  // namespace KLR_130_namespace
