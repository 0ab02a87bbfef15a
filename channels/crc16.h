#pragma once
#include <cstddef>
#include <cstdint>

// CRC-16/MODBUS (reflected polynomial 0xA001, start 0xFFFF, no final xor),
// shared by Modbus RTU frames and the adapter packets. Sent low byte first.
uint16_t Crc16Step(uint16_t crc, uint8_t byte);
uint16_t CalcCrc16(const void* data, size_t length);

// Writes the CRC of the first `length` bytes right after them, low byte first.
void AppendCrc16(uint8_t* frame, size_t length);
// A received frame whose last two bytes (low byte first) are the CRC of the
// bytes before them. Frames shorter than 3 bytes are never valid.
bool IsCrc16Valid(const void* frame, size_t length);
