#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "util/klrutil.h"

// The unit's settings and starting counters: one 74-byte block read with
// CmdReadInit and written back with CmdInitialise or CmdWriteInit.
namespace GU01_namespace {

struct InitParams {
    double V1 = 0, V2 = 0;
    double g_min1 = 0, g_min2 = 0;
    double g_max1 = 0, g_max2 = 0;
    double g_low1 = 0, g_low2 = 0;
    double g_hi1 = 0, g_hi2 = 0;
    uint32_t Ton = 0;
    uint32_t Twork1 = 0, Twork2 = 0;
    uint32_t Tns1 = 0, Tns2 = 0;
    TDateTime AlarmStart = 0, AlarmStop = 0;
    TDateTime InitTime = 0;
    TDateTime InitDate = 0;
    uint16_t Serial = 0;
    uint8_t NetAddress = 0;
    uint8_t ImpulseWeight1 = 0, ImpulseWeight2 = 0;
    std::array<uint8_t, 6> Flags{};
    int32_t TimeCorrection = 0;
};

// What the encoder writes: bit 0 the parameters (bytes 38-73 and the serial),
// bit 1 the counters (bytes 6-37); the date and time of initialisation always.
enum TEncodeMode : uint8_t { EncodeParams = 1, EncodeCounters = 2, EncodeAll = 255 };

// Offsets inside the block (byte 0 is the command).
constexpr int InitCountersFirst = 6, InitCountersLast = 37;
constexpr int InitFlagsOffset = 47;
constexpr int InitFlagBytes = 6;

// Fills every field from the 74 bytes. Raises DCDResult 3 on a nibble that is
// not a digit and EConvertError on a date or time that does not exist;
// fields decoded before the failure keep their new values.
int DecodeInitBlock(InitParams& record, const uint8_t* block);
// Writes the record into the block in place; byte 0 and the fields the mode
// does not cover keep their bytes. Scaled values are rounded to the nearest
// step: truncating would store 0.57 m3 as 0.56999.
void EncodeInitBlock(uint8_t* block, const InitParams& record, uint8_t mode);

// The fourteen masks of the bit editors against the six flag bytes.
constexpr int MaskCount = 14;
using NsMasks = std::array<uint8_t, MaskCount>;
enum TMask : int {
    MaskNotStaffEnable1 = 0,
    MaskNotStaffEnable2 = 1,
    MaskInPolarity = 2,
    MaskNSReaction1_1 = 3,  // 3..7: НС1_1..НС5_1
    MaskNSReaction5_1 = 7,
    MaskNSReaction5_11 = 8,
    MaskNSReaction1_2 = 9,  // 9..12: НС1_2..НС4_2
    MaskNSReaction5_2 = 13,
};
// Number of bits each mask shows.
extern const std::array<int, MaskCount> MaskBits;
void DecodeFlags(NsMasks& masks, const uint8_t* flags);
// Bit 0 of masks 7 and 8 are made equal first (one input drives both), and
// bit 0 of F2 and F5 is always set.
void EncodeFlags(uint8_t* flags, const NsMasks& masks);

// Pulse weights in m3 per pulse, by index, and their combo texts.
constexpr int WeightCount = 10;
extern const std::array<double, WeightCount> WeightValues;
extern const std::array<const char*, WeightCount> WeightTexts;
bool ValidWeight(double minimumFlow, double maximumFlow, uint8_t weightIndex);

// Vocabulary of the settings.
extern const std::array<const char*, 8> NsNames1;
extern const std::array<const char*, 5> NsNames2;
extern const std::array<const char*, 3> ReactionNames1;
extern const std::array<const char*, 3> ReactionNames2;
extern const std::array<const char*, 3> InputNames;

// The typed network address and serial number are checked before they are
// cut to 8 and 16 bits, so that 300 never goes out as 44; both raise
// Exception with the range message. Text that does not start with a number
// reads 0.
uint8_t ReadNetAddress(const std::string& text);
uint16_t ReadSerial(const std::string& text);
constexpr uint8_t MaxNetAddress = 62;

}  // namespace GU01_namespace
