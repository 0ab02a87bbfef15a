#pragma once
#include <array>
#include <cstdint>

#include "util/klrutil.h"

namespace GU01_namespace {

// The unit's current values as the page shows them.
struct CurrentValues {
    double g1 = 0, g2 = 0;
    double V1 = 0, V2 = 0;
    double g_min1 = 0, g_min2 = 0;
    double g_max1 = 0, g_max2 = 0;
    double g_low1 = 0, g_low2 = 0;
    double g_hi1 = 0, g_hi2 = 0;
    uint32_t Ton = 0;
    uint32_t Twork1 = 0, Twork2 = 0;
    uint32_t Tns1 = 0, Tns2 = 0;
    TDateTime AlarmStart = 0, AlarmStop = 0;
    uint16_t Serial = 0;
    uint8_t NetAddress = 0;
    uint8_t ImpulseWeight1 = 0, ImpulseWeight2 = 0;
    int32_t TimeCorrection = 0;
    uint8_t NS1 = 0, NS2 = 0;
    std::array<uint8_t, 6> Flags{};
};

// The current-values reply (80 bytes: 0x08, bytes 1-77, check in 78-79).
// The unit sends what it holds now in the codings of its initialisation
// block, so one decoder serves both:
//
//   bytes  1-68  the initialisation block's bytes 6-73, field for field:
//                 1- 4 Ton, 5- 8 Twork1, 9-12 Twork2, 13-16 Tns1, 17-20 Tns2
//                      (time counters: BCD minutes, then 5 BCD digits of hours)
//                21-26 V1, 27-32 V2 (11 BCD digits, 0.00001 m3)
//                33-36 AlarmStart, AlarmStop (BCD minute, hour each)
//                37 NetAddress; 38-39 Serial (low byte first)
//                40-41 ImpulseWeight1, ImpulseWeight2; 42-47 Flags F0-F5
//                48-51 g_min1, g_min2 (16 bits, 0.001 m3/h)
//                52-55 g_max1, g_max2 (16 bits, 1 m3/h)
//                56-67 g_low1, g_hi1, g_low2, g_hi2 (6 BCD digits, 0.001 m3/h)
//                68 TimeCorrection (bit 6 sign, BCD magnitude, value - 1)
//   bytes 69-71  g1, 6 BCD digits, 0.001 m3/h (the thresholds' coding)
//   bytes 72-74  g2, the same
//   byte  75     NS1, the НС flags now present on channel 1
//   byte  76     NS2
//   byte  77     not used, 0
constexpr int CurrentBlockShift = 5;  // reply byte = block byte - 5, for bytes 1-68
constexpr int CurrentG1 = 69, CurrentG2 = 72, CurrentNS1 = 75, CurrentNS2 = 76;

// Fills the record from an accepted 80-byte reply. Raises DCDResult 3 on a
// nibble that is not a digit and EConvertError on an impossible timer time;
// the record is left unchanged then.
void DecodeCurrentValues(CurrentValues& record, const uint8_t* reply);

}  // namespace GU01_namespace
