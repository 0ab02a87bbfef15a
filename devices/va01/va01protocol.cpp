/*
 * Low-level helpers of the VA-01 exchange: the byte sum that checks replies, packed BCD in both
 * directions, the acceptance test of a reply, and the decoding of its date-time and version bytes.
 * ReplyAccepted builds on CheckSumMatches, which builds on CalcByteSum. Every BCD read goes
 * through one digit checker that raises DcdNotDigit, so callers of BcdToInt, BcdToReal and
 * BcdDateTime must be ready to catch DCDResult.
 */
#include "devices/va01/va01protocol.h"

#include <algorithm>
#include <cstdio>

namespace GU01_namespace {

uint16_t CalcByteSum(const uint8_t* bytes, uint16_t count) {
    uint16_t sum = 0;
    for (uint16_t i = 0; i < count; ++i) sum = uint16_t(sum + bytes[i]);
    // Bytes 0x12 and 0x34 sum to 0x0046, which is returned as 0x4600.
    return uint16_t((sum >> 8) | (sum << 8));
}

// Hundreds are dropped: 123 gives 0x23.
uint8_t ToBcd(uint8_t value) { return uint8_t(((value / 10) % 10) << 4 | (value % 10)); }

void ToBcdDigits(uint8_t* destination, uint64_t value, int digits) {
    for (int k = 0; k < digits; k += 2) {
        uint8_t low = uint8_t(value % 10);
        value /= 10;
        uint8_t high = 0;
        if (k + 1 < digits) {
            high = uint8_t(value % 10);
            value /= 10;
        }
        // 12345 with five digits fills three bytes: 0x45, 0x23, 0x01.
        destination[k / 2] = uint8_t(high << 4 | low);
    }
}

namespace {
// Digit k of a packed value, checked.
unsigned Digit(const uint8_t* source, int k) {
    const uint8_t b = source[k / 2];
    // An even k is the low nibble of its byte and an odd k the high one.
    const unsigned d = (k % 2 == 0) ? (b & 0x0F) : (b >> 4);
    if (d > 9) throw DCDResult(DcdNotDigit);
    return d;
}
}  // namespace

int32_t BcdToInt(const uint8_t* source, int digits) {
    uint32_t value = 0;
    // The loop starts at the most significant digit, and a count of zero digits gives 0.
    for (int k = digits - 1; k >= 0; --k) value = value * 10 + Digit(source, k);
    return int32_t(value);
}

long double BcdToReal(const uint8_t* source, int digits) {
    long double value = 0;
    for (int k = digits - 1; k >= 0; --k) value = value * 10 + Digit(source, k);
    return value;
}

bool CheckSumMatches(const uint8_t* reply, uint16_t length) {
    if (length < 3) return false;
    const uint16_t wire = uint16_t(reply[length - 2] | reply[length - 1] << 8);
    // The sum skips byte 0, the echoed command, and the two check bytes.
    return CalcByteSum(reply + 1, uint16_t(length - 3)) == wire;
}

bool ReplyAccepted(const uint8_t* reply, uint16_t length, uint16_t expectedLength,
                   std::initializer_list<uint8_t> firstBytes, bool withCheck) {
    // The zero test keeps reply[0] from being read when the reply is empty.
    if (length != expectedLength || length == 0) return false;
    if (std::find(firstBytes.begin(), firstBytes.end(), reply[0]) == firstBytes.end()) return false;
    return !withCheck || CheckSumMatches(reply, length);
}

void DropLeadingFF(const uint8_t*& reply, uint16_t& length) {
    if (length > 1 && reply[0] == NotInitMode) {
        ++reply;
        --length;
    }
}

TDateTime BcdDateTime(const uint8_t* b, uint8_t minuteMask, uint8_t monthMask) {
    const uint8_t minute = b[0] & minuteMask;
    const uint8_t month = b[3] & monthMask;
    const int m = BcdToInt(&minute, 2), h = BcdToInt(b + 1, 2);
    const int day = BcdToInt(b + 2, 2), mon = BcdToInt(&month, 2), year = BcdToInt(b + 4, 2);
    // The seconds are always 0, and the year counts from 2000.
    return EncodeDate(2000 + year, mon, day) + EncodeTime(h, m, 0, 0);
}

std::string VersionLine(const uint8_t* reply) {
    // The firmware byte reads minor digit first: 0x21 is version 1.2.
    const int v = (reply[2] >> 4) * 10 + (reply[2] & 0x0F);
    char text[128];
    std::snprintf(text, sizeof text, "Версия протокола - 0x%02X, Версия прошивки - %d.%d, CRC - 0x%02X%02X", reply[1],
                  v % 10, v / 10, reply[4], reply[3]);
    return text;
}

}  // namespace GU01_namespace
