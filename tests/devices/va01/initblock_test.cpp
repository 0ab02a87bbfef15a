// The 74-byte initialisation block: decode and encode, the flag bytes and
// their fourteen masks, the pulse-weight rule, the typed range checks and the
// current-values reply that shares the block's codings.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "devices/va01/va01current.h"
#include "devices/va01/va01initblock.h"
#include "devices/va01/va01protocol.h"
#include "platform/exception.h"
#include "tests/sim/va01unit.h"

using namespace GU01_namespace;
using Block = std::array<uint8_t, 74>;

namespace {

// Initialised 01.06.24 09:15; tраб 2057:36, t1р 1234:05, t2р 99999:59,
// t1нс 0, t2нс 1:30; V1 123456.78901, V2 0.57; timer 08:00-20:30; address 5,
// serial 1234, weights 5 and 3; flows 0.3/0.5, 100/999; thresholds 0.5, 120,
// 1.005, 999.999; correction -6.
const Block kGolden{
    0x04, 0x15, 0x09, 0x01, 0x06, 0x24,                          // 0-5
    0x36, 0x57, 0x20, 0x00, 0x05, 0x34, 0x12, 0x00,              // 6-13
    0x59, 0x99, 0x99, 0x09, 0x00, 0x00, 0x00, 0x00,              // 14-21
    0x30, 0x01, 0x00, 0x00,                                      // 22-25
    0x01, 0x89, 0x67, 0x45, 0x23, 0x01,                          // 26-31
    0x00, 0x70, 0x05, 0x00, 0x00, 0x00,                          // 32-37
    0x00, 0x08, 0x30, 0x20, 0x05, 0xD2, 0x04, 0x05, 0x03,        // 38-46
    0x5B, 0x22, 0xE5, 0x93, 0x48, 0x11,                          // 47-52
    0x2C, 0x01, 0xF4, 0x01, 0x64, 0x00, 0xE7, 0x03,              // 53-60
    0x00, 0x05, 0x00, 0x00, 0x00, 0x12, 0x05, 0x10, 0x00,        // 61-69
    0x99, 0x99, 0x99, 0x45};                                     // 70-73

// Time-of-day part of a TDateTime.
QTime TimeOf(TDateTime t) { return DateTimeToQDateTime(t).time(); }

}  // namespace

// Bytes 6 to 9, 0x36 0x57 0x20 0x00, are minutes then hours in BCD: 2057 × 60 + 36 = 123456. Bytes
// 10 to 13 give 1234 × 60 + 5 the same way, and t2нс 1:30 gives Tns2 = 90.
TEST(Va01InitBlock, GoldenBlockDecodesAndEncodesBack) {
    InitParams p;
    ASSERT_EQ(DecodeInitBlock(p, kGolden.data()), 0);
    EXPECT_EQ(DateTimeToQDateTime(p.InitDate).date(), QDate(2024, 6, 1));
    EXPECT_EQ(TimeOf(p.InitTime), QTime(9, 15));
    EXPECT_EQ(p.Ton, 123456u);
    EXPECT_EQ(p.Twork1, 1234u * 60 + 5);
    EXPECT_EQ(p.Twork2, 99999u * 60 + 59);
    EXPECT_EQ(p.Tns2, 90u);
    EXPECT_NEAR(p.V1, 123456.78901, 1e-9);
    EXPECT_NEAR(p.V2, 0.57, 1e-12);
    EXPECT_EQ(TimeOf(p.AlarmStart), QTime(8, 0));
    EXPECT_EQ(TimeOf(p.AlarmStop), QTime(20, 30));
    EXPECT_EQ(p.NetAddress, 5);
    EXPECT_EQ(p.Serial, 1234);
    EXPECT_EQ(p.ImpulseWeight1, 5);
    EXPECT_EQ(p.ImpulseWeight2, 3);
    EXPECT_DOUBLE_EQ(p.g_min1, 0.3);
    EXPECT_DOUBLE_EQ(p.g_max2, 999);
    EXPECT_NEAR(p.g_low2, 1.005, 1e-12);
    EXPECT_NEAR(p.g_hi2, 999.999, 1e-9);
    EXPECT_EQ(p.TimeCorrection, -6);

    // Every scaled value is rounded to its step on the way back: truncation
    // would write 0.57 as 0.56999 and 1.005 as 1.004.
    Block out{};
    // Byte 0 is set by hand so that the comparison with kGolden covers it too.
    out[0] = 0x04;
    EncodeInitBlock(out.data(), p, EncodeAll);
    EXPECT_EQ(out, kGolden);
}

// EncodeParams leaves bytes 6 to 37 as read and EncodeCounters leaves bytes 38 to 73. Serial 77
// lands in byte 43, and Ton = 1 writes 0x01 to byte 6.
TEST(Va01InitBlock, ModeKeepsTheOtherHalfAsRead) {
    InitParams p;
    DecodeInitBlock(p, kGolden.data());
    p.Ton = 1;
    p.V1 = 2;
    p.Serial = 77;
    p.g_hi1 = 3;
    Block params = kGolden, counters = kGolden;
    EncodeInitBlock(params.data(), p, EncodeParams);
    EncodeInitBlock(counters.data(), p, EncodeCounters);
    for (int i = 6; i <= 37; ++i) EXPECT_EQ(params[i], kGolden[i]) << "parameters write, byte " << i;
    for (int i = 38; i <= 73; ++i) EXPECT_EQ(counters[i], kGolden[i]) << "counters write, byte " << i;
    EXPECT_EQ(params[43], 77);
    EXPECT_EQ(counters[6], 0x01);
}

TEST(Va01InitBlock, FieldCodings) {
    struct Correction {
        uint8_t wire;
        int32_t value;
    } decoded[] = {{0x45, -6}, {0x10, 9}, {0x00, -1}, {0x60, -21}};
    for (const Correction& c : decoded) {
        Block b = kGolden;
        b[73] = c.wire;
        InitParams p;
        DecodeInitBlock(p, b.data());
        EXPECT_EQ(p.TimeCorrection, c.value) << std::hex << int(c.wire);
    }
    // The value plus 1; outside -21..19 the block is refused, never clamped.
    Correction encoded[] = {{0x00, -1}, {0x01, 0}, {0x60, -21}, {0x20, 19}};
    for (const Correction& c : encoded) {
        InitParams p;
        p.TimeCorrection = c.value;
        Block b{};
        EncodeInitBlock(b.data(), p, EncodeParams);
        EXPECT_EQ(b[73], c.wire) << c.value;
    }
    for (int32_t refused : {20, -22, 300}) {
        InitParams p;
        p.TimeCorrection = refused;
        Block b{};
        EXPECT_THROW(EncodeInitBlock(b.data(), p, EncodeParams), Exception) << refused;
    }

    InitParams p;
    // The flows are little-endian in thousandths: g_min1 0.5 becomes 500 = 0xF4 0x01, as kGolden's
    // 0.3 is 0x2C 0x01. g_max1 is whole units, so 100.7 rounds to 101.
    p.Ton = 123456;
    p.g_min1 = 0.5;
    p.g_max1 = 100.7;
    p.g_low1 = 0.0005;  // half a step rounds up
    Block b{};
    EncodeInitBlock(b.data(), p, EncodeAll);
    EXPECT_EQ((std::vector<uint8_t>(b.begin() + 6, b.begin() + 10)), (std::vector<uint8_t>{0x36, 0x57, 0x20, 0x00}));
    EXPECT_EQ(b[53], 0xF4);
    EXPECT_EQ(b[54], 0x01);
    EXPECT_EQ(b[57], 101) << "rounded, not cut to 100";
    EXPECT_EQ(b[61], 0x01);

    // A nibble that is not a digit and a date that does not exist.
    Block bad = kGolden;
    bad[27] = 0x8A;
    InitParams q;
    EXPECT_THROW(DecodeInitBlock(q, bad.data()), DCDResult);
    bad = kGolden;
    bad[4] = 0x13;
    EXPECT_THROW(DecodeInitBlock(q, bad.data()), EConvertError);
}

// Each case sets one mask bit and expects exactly one flag bit beyond bit 0 of F2 and F5, which
// EncodeFlags always sets.
TEST(Va01InitBlock, MasksAgainstFlagBytes) {
    // One set mask bit and where it lands: {mask, bit, flag byte, flag bit}.
    struct Case {
        int mask, bit, byte, flagBit;
    } cases[] = {
        {MaskNotStaffEnable1, 4, 4, 6}, {MaskNotStaffEnable2, 0, 0, 7}, {MaskInPolarity, 0, 1, 5},
        {MaskInPolarity, 2, 3, 5},      {MaskNSReaction1_1 + 2, 1, 1, 2}, {MaskNSReaction5_11, 2, 5, 4},
        {MaskNSReaction1_2, 0, 3, 0},   {MaskNSReaction1_2 + 3, 2, 5, 3}, {MaskNSReaction5_2, 0, 0, 5},
    };
    for (const Case& c : cases) {
        NsMasks m{};
        m[c.mask] = uint8_t(1 << c.bit);
        uint8_t f[6];
        EncodeFlags(f, m);
        uint8_t want[6] = {0, 0, 0x01, 0, 0, 0x01};  // bit 0 of F2 and F5 always set
        want[c.byte] |= uint8_t(1 << c.flagBit);
        EXPECT_EQ((std::vector<uint8_t>(f, f + 6)), (std::vector<uint8_t>(want, want + 6)))
            << "mask " << c.mask << " bit " << c.bit;
        NsMasks back;
        DecodeFlags(back, f);
        // The forced bits read back as the stop reaction to НС1 of each channel.
        const uint8_t forced = (c.mask == MaskNSReaction1_1 || c.mask == MaskNSReaction1_2) ? 0x04 : 0;
        EXPECT_EQ(back[c.mask], m[c.mask] | forced) << "mask " << c.mask;
    }
    // Input 3's output bit is one for both channels.
    for (int mask : {MaskNSReaction5_1, MaskNSReaction5_11}) {
        NsMasks m{};
        m[mask] = 0x01;
        uint8_t f[6];
        EncodeFlags(f, m);
        EXPECT_EQ(f[0] & 0x10, 0x10);
        EXPECT_EQ(f[3] & 0x10, 0x10);
    }
    // The golden flag bytes survive the masks both ways.
    NsMasks m;
    DecodeFlags(m, kGolden.data() + InitFlagsOffset);
    uint8_t f[6];
    EncodeFlags(f, m);
    EXPECT_EQ((std::vector<uint8_t>(f, f + 6)), (std::vector<uint8_t>(kGolden.begin() + 47, kGolden.begin() + 53)));
    EXPECT_EQ(m[MaskNotStaffEnable1], 0x15) << "bit 6 of F0, F2 and F4";
}

// The cases pin the outcomes of ValidWeight. A zero minimum or maximum, a minimum of 10 or a
// maximum of 1000 with index 5, and index 10 are all refused.
TEST(Va01InitBlock, PulseWeightRule) {
    struct Case {
        double gMin, gMax;
        uint8_t index;
        bool allowed;
    } cases[] = {
        {0.3, 100, 5, true},     // 0.36 s at maximum, 120 s at minimum
        {0.3, 100, 9, false},    // 36 s and 12000 s
        {0.3, 100, 0, false},    // 0.0018 s at maximum: too fast
        {9.9, 999.9, 8, true},
        {0, 100, 5, false},
        {10, 100, 5, false},
        {0.3, 1000, 5, false},
        {0.3, 0, 5, false},
        {0.3, 100, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidWeight(c.gMin, c.gMax, c.index), c.allowed) << c.gMin << " " << c.gMax << " " << int(c.index);
}

// Only the leading digits count, so "7x" gives 7 and "" or "abc" gives 0. Negative text is
// refused. Values past the limits, even ones too long for any integer, are refused rather than
// wrapped.
TEST(Va01InitBlock, TypedAddressAndSerialAreCheckedBeforeTheyAreCut) {
    struct Case {
        const char* text;
        int address;  // -1: refused
        int serial;   // -1: refused
    } cases[] = {
        {"62", 62, 62},       {"63", -1, 63},       {"300", -1, 300}, {"65535", -1, 65535},
        {"65536", -1, -1},    {"99999999999999999999999", -1, -1},    {"", 0, 0},
        {"abc", 0, 0},        {"7x", 7, 7},         {"-1", -1, -1},   {" -5", -1, -1},
    };
    for (const Case& c : cases) {
        if (c.address < 0) {
            try {
                ReadNetAddress(c.text);
                ADD_FAILURE() << c.text;
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Сетевой адрес должен быть <= 62");
            }
        } else {
            EXPECT_EQ(ReadNetAddress(c.text), c.address) << c.text;
        }
        if (c.serial < 0) {
            try {
                ReadSerial(c.text);
                ADD_FAILURE() << c.text;
            } catch (const Exception& e) {
                EXPECT_STREQ(e.what(), "Заводской номер должен быть <= 65535");
            }
        } else {
            EXPECT_EQ(ReadSerial(c.text), c.serial) << c.text;
        }
    }
}

// The unit's current-values reply is built from kGolden, so its block fields must equal those
// DecodeInitBlock gets. The SetNow values 12345 and 7 come back as 12.345 and 0.007.
TEST(Va01CurrentValues, ReplyFillsEveryField) {
    sim::TVa01Unit unit;
    unit.SetBlock(kGolden);
    unit.SetNow(12345, 7, 0x81, 0x10);
    const auto reply = unit.CurrentReply();
    ASSERT_TRUE(ReplyAccepted(reply.data(), uint16_t(reply.size()), CurrentValuesLength, {CmdCurrentValues}, true));

    CurrentValues c;
    DecodeCurrentValues(c, reply.data());
    InitParams p;
    DecodeInitBlock(p, kGolden.data());
    EXPECT_DOUBLE_EQ(c.g1, 12.345);
    EXPECT_DOUBLE_EQ(c.g2, 0.007);
    EXPECT_EQ(c.NS1, 0x81);
    EXPECT_EQ(c.NS2, 0x10);
    EXPECT_EQ(c.V1, p.V1);
    EXPECT_EQ(c.V2, p.V2);
    EXPECT_EQ(c.Ton, p.Ton);
    EXPECT_EQ(c.Twork2, p.Twork2);
    EXPECT_EQ(c.Tns2, p.Tns2);
    EXPECT_EQ(c.g_min2, p.g_min2);
    EXPECT_EQ(c.g_max2, p.g_max2);
    EXPECT_EQ(c.g_low2, p.g_low2);
    EXPECT_EQ(c.g_hi1, p.g_hi1);
    EXPECT_EQ(c.AlarmStop, p.AlarmStop);
    EXPECT_EQ(c.Serial, 1234);
    EXPECT_EQ(c.NetAddress, 5);
    EXPECT_EQ(c.ImpulseWeight2, 3);
    EXPECT_EQ(c.TimeCorrection, -6);
    EXPECT_EQ(c.Flags, p.Flags);

    // A nibble that is not a digit leaves the record as it was.
    auto bad = reply;
    // A non-digit nibble at CurrentG2 throws before the record changes: g2 keeps 0.007 from the
    // good reply.
    bad[CurrentG2] = 0x0C;
    EXPECT_THROW(DecodeCurrentValues(c, bad.data()), DCDResult);
    EXPECT_DOUBLE_EQ(c.g2, 0.007);
}
