#pragma once
#include <cstdint>

#include "devices/common/registerimage.h"

namespace GU02_namespace {

constexpr uint16_t InputFirst = 30001, InputWords = 42;
constexpr uint16_t HoldingFirst = 40001, HoldingWords = 97;

extern const devcommon::TImageSpec InputSpec, HoldingSpec;

#pragma pack(push, 1)
// One record of the day or hour archive as the unit sends it (little-endian).
struct ArchiveStruct {
    uint8_t Year, Month, Date, Hour;
    float V;
    uint8_t P;
    uint16_t Ton, Tns;
    uint8_t NS, SE;
    uint8_t Reserved;
};
// One entry of the operator journal.
struct JournalStruct {
    uint8_t Year, Month, Date, Hour, Min, Sec;
    uint32_t Index, Type, OldVal, NewVal;
};
#pragma pack(pop)
static_assert(sizeof(ArchiveStruct) == 16 && sizeof(JournalStruct) == 22);

extern const char* const NotStaffNames[8];
extern const char* const SysErrorNames[6];
extern const char* const PressureRangeNames[9];
extern const char* const SensorCurrentNames[3];
extern const char* const ArchiveColumnTitles[7];
extern const int ArchiveColumnWidths[7];
extern const char* const JournalColumnTitles[4];
extern const int JournalColumnWidths[4];

}  // namespace GU02_namespace
