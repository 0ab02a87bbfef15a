#pragma once
#include <cstdint>

// The ГУ-03's archive and journal records, byte for byte as its pages carry
// them: packed, multi-byte fields low byte first (the host's order).
namespace GU03_namespace {

#pragma pack(push, 1)
struct HourArchiveStruct {
    uint8_t Year, Month, Date, Hour;  // year - 2000
    uint8_t Ton, Toff;                // minutes of the hour
    uint16_t SysNS;
    uint8_t ExtrEvnt;
    float V1, V2, V3, V4, Va, Vb;
    uint16_t P1, P2, P3, P4;          // thousandths of kgf/cm2
    uint8_t FuncAB;                   // low nibble Fa, high nibble Fb
    uint32_t NS;
    uint8_t EV1, EV2, EV3, EV4;
    uint8_t T1work, T2work, T3work, T4work;
    uint16_t Reserved;
};

// Day and month records: the period, then the running totals.
struct DayArchiveStruct {
    uint8_t Year, Month, Date, Hour;
    uint16_t Ton, Toff;
    uint16_t SysNS;
    uint8_t ExtrEvnt;
    float V1, V2, V3, V4, Va, Vb;
    uint16_t P1, P2, P3, P4;
    uint8_t FuncAB;
    uint32_t NS;
    uint16_t EV1, EV2, EV3, EV4;
    uint16_t T1work, T2work, T3work, T4work;
    uint16_t Reserved;
    uint32_t TonTotal, ToffTotal;
    float V1Total, V2Total, V3Total, V4Total, VaTotal, VbTotal;
    uint32_t EV1Total, EV2Total, EV3Total, EV4Total;
    uint32_t T1workTotal, T2workTotal, T3workTotal, T4workTotal;
    uint16_t ReservedTotal;
};

// One record of the NS journal or of the operator journal.
struct JournalStruct {
    uint8_t Year, Month, Date, Hour, Min, Sec;
    uint16_t IndexType;  // bits 0-11 index, 12-15 type
    uint32_t OldVal, NewVal;
};
#pragma pack(pop)

static_assert(sizeof(HourArchiveStruct) == 56);
static_assert(sizeof(DayArchiveStruct) == 132);
static_assert(sizeof(JournalStruct) == 16);

}  // namespace GU03_namespace
