/*
 * Checks the CRC-16 helpers against the standard check value, the bitwise reflected-polynomial
 * definition, and a frame that has its sum appended and then verified.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "channels/crc16.h"

TEST(Crc16, CheckValueAndTableStep) {
    EXPECT_EQ(CalcCrc16("123456789", 9), 0x4B37);
    EXPECT_EQ(CalcCrc16("", 0), 0xFFFF);
    // The table step agrees with the bitwise definition for every byte.
    for (int b = 0; b < 256; ++b) {
        uint16_t bitwise = uint16_t(0xFFFF ^ b);
        for (int k = 0; k < 8; ++k) bitwise = (bitwise & 1) ? uint16_t((bitwise >> 1) ^ 0xA001) : uint16_t(bitwise >> 1);
        ASSERT_EQ(Crc16Step(0xFFFF, uint8_t(b)), bitwise) << b;
    }
}

TEST(Crc16, AppendedLowByteFirstAndChecked) {
    uint8_t frame[4] = {0x01, 0x11};
    AppendCrc16(frame, 2);
    // The sum 0x2CC0 is appended low byte first; a flipped data bit, or a length that leaves out
    // the two sum bytes, must fail the check.
    EXPECT_EQ(frame[2], 0xC0);
    EXPECT_EQ(frame[3], 0x2C);
    EXPECT_TRUE(IsCrc16Valid(frame, 4));
    frame[1] ^= 0x01;
    EXPECT_FALSE(IsCrc16Valid(frame, 4));
    EXPECT_FALSE(IsCrc16Valid(frame, 2));
}
