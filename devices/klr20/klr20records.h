#pragma once
#include <cstdint>
#include <vector>

#include "devices/family-onesystem/klronerecords.h"

// The КЛР-Н20's tables for the one-heat-system record decoders.
namespace KLR_20_namespace {

using namespace devcommon::klrone;

#pragma pack(push, 1)
// One changed NS flag: bits 0-6 of BitState the bit, bit 7 its new state; Group
// 0xFFFF marks a blank or erased record.
struct NotStaffPreDecodedStruct {
    uint8_t Year, Month, Date, Hour, Min, Sec;
    uint16_t Group;
    uint8_t BitState;
};
#pragma pack(pop)
static_assert(sizeof(NotStaffPreDecodedStruct) == 9);

// The vocabulary, the flag lists and the operator-journal parameters.
const TOneRecordTables& RecordTables();

// One event per flag that changed, record by record, lowest bit first.
void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events);

}  // namespace KLR_20_namespace
