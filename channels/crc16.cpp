/*
 * Table-driven CRC-16: the table is built at compile time, CalcCrc16 folds bytes through Crc16Step
 * from 0xFFFF, and the append and check helpers handle the two trailing bytes.
 */
#include "channels/crc16.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = uint16_t(i);
        // Each of the eight bits shifts right, xoring the polynomial when the dropped bit was 1.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
        t[i] = c;
    }
    return t;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();
static_assert(kTable[1] == 0xC0C1 && kTable[255] == 0x4040);

}  // namespace

// The low byte mixed with the input picks the entry; the high byte shifts down.
uint16_t Crc16Step(uint16_t crc, uint8_t byte) { return kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8); }

uint16_t CalcCrc16(const void* data, size_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) crc = Crc16Step(crc, p[i]);
    return crc;
}

// frame must hold length + 2 bytes.
void AppendCrc16(uint8_t* frame, size_t length) {
    const uint16_t crc = CalcCrc16(frame, length);
    frame[length] = uint8_t(crc & 0xFF);
    frame[length + 1] = uint8_t(crc >> 8);
}

bool IsCrc16Valid(const void* frame, size_t length) {
    // A 3-byte frame checks byte 0 against bytes 1 and 2.
    if (length < 3) return false;
    const uint8_t* p = static_cast<const uint8_t*>(frame);
    return CalcCrc16(p, length - 2) == uint16_t(p[length - 2] | (p[length - 1] << 8));
}
