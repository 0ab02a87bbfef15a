// The VA-01's wire codec: reply checks, packed BCD both ways, the version
// reply and the time-and-version reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/va01/va01archive.h"
#include "devices/va01/va01protocol.h"

using namespace GU01_namespace;
using Bytes = std::vector<uint8_t>;

namespace {

// Builds a 14-byte reply of first byte 0x06, payload bytes 1 to 11 and two check bytes. The
// payload sums to 1 + 2 + … + 11 = 66 = 0x0042, so check bytes 0x00 0x42 carry that sum high byte
// first.
Bytes TimeVersion(uint8_t check0, uint8_t check1) {
    Bytes r{0x06};
    for (uint8_t b = 1; b <= 11; ++b) r.push_back(b);
    r.push_back(check0);
    r.push_back(check1);
    return r;
}

// A reply of n bytes 0xFF after its first byte; the sum passes 65535.
Bytes Wrapping(size_t n, uint8_t check0, uint8_t check1) {
    // Every byte starts as 0xFF, so only the first byte and the two check bytes need setting. For
    // n = 300 this leaves bytes 1 to 297 as payload.
    Bytes r(n, 0xFF);
    r[0] = 0x08;
    // The check bytes sit in the last two positions, as in TimeVersion.
    r[n - 2] = check0;
    r[n - 1] = check1;
    return r;
}

}  // namespace

TEST(Va01Protocol, ReplyChecks) {
    // 297 bytes 0xFF are summed: 75735 = 0x127D7, of which 0x27D7 is compared.
    struct Case {
        const char* name;
        Bytes reply;
        uint16_t length;
        bool accepted;
    } cases[] = {
        {"check 0x00 0x42 of the sum 66", TimeVersion(0x00, 0x42), 14, true},
        {"check bytes exchanged", TimeVersion(0x42, 0x00), 14, false},
        {"one byte short", [] { Bytes r = TimeVersion(0x00, 0x42); r.pop_back(); return r; }(), 14, false},
        {"wrong first byte", [] { Bytes r = TimeVersion(0x00, 0x42); r[0] = 0x08; return r; }(), 14, false},
        {"sum past 65535, low 16 bits", Wrapping(300, 0x27, 0xD7), 300, true},
        {"sum past 65535, wrong check", Wrapping(300, 0x01, 0x27), 300, false},
    };
    for (const Case& c : cases) {
        // The expected first byte depends on the length. The 14-byte cases expect CmdTimeVersion
        // and the 300-byte cases expect CmdCurrentValues. Because of this, the 0x08 written into a
        // 14-byte reply is refused.
        const uint8_t first = c.length == 14 ? CmdTimeVersion : CmdCurrentValues;
        // The reply's real size goes in next to the expected length, so a reply one byte short
        // fails. In the wrapping cases only the low 16 bits of 0x127D7 are compared. Check bytes
        // 0x27 0xD7 therefore pass, while 0x01 0x27 fail.
        EXPECT_EQ(ReplyAccepted(c.reply.data(), uint16_t(c.reply.size()), c.length, {first}, true), c.accepted)
            << c.name;
    }
    const Bytes r = TimeVersion(0, 0);
    // CalcByteSum gives the 66 of the payload as 0x4200. Loaded from memory on a little-endian
    // host, the high-first check bytes 0x00 0x42 form that same value.
    EXPECT_EQ(CalcByteSum(r.data() + 1, 11), 0x4200) << "the sum with its bytes exchanged";
}

TEST(Va01Protocol, PackedBcdBothWays) {
    // The tens digit goes into the high nibble, so 59 becomes 0x59.
    EXPECT_EQ(ToBcd(7), 0x07);
    EXPECT_EQ(ToBcd(59), 0x59);
    EXPECT_EQ(ToBcd(0), 0x00);

    struct Case {
        uint64_t value;
        int digits;
        Bytes wire;
    } cases[] = {
        {12345, 5, {0x45, 0x23, 0x01}},
        {12345, 4, {0x45, 0x23}},           // the digit above the count is dropped
        {99999999999ull, 11, {0x99, 0x99, 0x99, 0x99, 0x99, 0x09}},
        {123456789012ull, 12, {0x12, 0x90, 0x78, 0x56, 0x34, 0x12}},
        {7, 2, {0x07}},
    };
    for (const Case& c : cases) {
        // Each byte is prefilled with 0xEE, so any byte ToBcdDigits leaves unwritten breaks the
        // comparison.
        Bytes out(c.wire.size(), 0xEE);
        // The lowest digit pair is written first. For an odd count, the top digit takes the low
        // nibble of the last byte and the high nibble is zero. For example, 12345 in 5 digits
        // becomes 0x45 0x23 0x01.
        ToBcdDigits(out.data(), c.value, c.digits);
        EXPECT_EQ(out, c.wire) << c.value << " in " << c.digits;
        // The value read back is the value reduced modulo 10^digits. For example, 12345 in 4
        // digits reads back as 12345 % 10000 = 2345.
        EXPECT_EQ(uint64_t(BcdToReal(c.wire.data(), c.digits)), c.value % [&] {
            uint64_t p = 1;
            for (int i = 0; i < c.digits; ++i) p *= 10;
            return p;
        }());
    }
    const Bytes five{0x45, 0x23, 0x01};
    EXPECT_EQ(BcdToInt(five.data(), 5), 12345);

    // Every nibble that belongs to the value is checked; one beyond the count is not.
    struct Bad {
        uint8_t byte;
        int digits;
        int result;  // -1: raises DCDResult 3
    } bad[] = {{0x5A, 2, -1}, {0xA5, 2, -1}, {0xA5, 1, 5}, {0x99, 2, 99}, {0xF9, 1, 9}};
    for (const Bad& b : bad) {
        if (b.result < 0) {
            try {
                // BcdToInt throws a bare DCDResult by value, and the catch checks that it is
                // DcdNotDigit. For 0x5A the low nibble A is read first and fails. For 0xA5 with 2
                // digits the high nibble A fails.
                BcdToInt(&b.byte, b.digits);
                ADD_FAILURE() << std::hex << int(b.byte) << " should not read";
            } catch (DCDResult r) {
                EXPECT_EQ(r, DcdNotDigit);
            }
            EXPECT_THROW(BcdToReal(&b.byte, b.digits), DCDResult);
        } else {
            // With 1 digit only the low nibble is read. This is why 0xA5 gives 5 and 0xF9 gives 9.
            EXPECT_EQ(BcdToInt(&b.byte, b.digits), b.result) << std::hex << int(b.byte);
        }
    }
}

TEST(Va01Protocol, VersionReplies) {
    struct Case {
        Bytes reply;
        bool accepted;
    } cases[] = {
        {{0xFF, 0x05, 0x01, 0x21, 0x34, 0x12}, true},
        {{0x05, 0x01, 0x21, 0x34, 0x12}, true},
        {{0xFF, 0xFF, 0x05, 0x01, 0x21, 0x34}, false},  // only one 0xFF is dropped
        {{0xFF}, false},                                 // not in initialisation mode
        {{0x05, 0x01, 0x21, 0x34}, false},
    };
    for (const Case& c : cases) {
        const uint8_t* p = c.reply.data();
        uint16_t n = uint16_t(c.reply.size());
        // DropLeadingFF moves p past a single leading 0xFF and lowers n to match. This is why the
        // reply with two 0xFF bytes keeps one of them and is refused.
        DropLeadingFF(p, n);
        // The 5-byte reply passes and the 4-byte one fails, both after the drop. The final false
        // argument differs from the true used in ReplyChecks.
        ASSERT_EQ(ReplyAccepted(p, n, VersionLength, {CmdVersion}, false), c.accepted);
        if (c.accepted) {
            // In the accepted replies, byte 0x01 prints as protocol 0x01 and byte 0x21 as firmware
            // 1.2. Bytes 0x34 0x12 print as CRC 0x1234, low byte first.
            EXPECT_EQ(VersionLine(p), "Версия протокола - 0x01, Версия прошивки - 1.2, CRC - 0x1234");
        }
    }
}

TEST(Va01Protocol, TimeAndVersionReply) {
    // Clock 10.06.24 12:30 with the month's flag bit; initialised 01.06.24 09:15.
    auto reply = [](uint8_t minute6, uint8_t version) {
        // After 0x06 come the clock fields as BCD: minute, hour, day, month (0x86 carries the flag
        // bit with month 6) and year. The initialisation time follows in the same order, then the
        // version byte and two zero check bytes.
        Bytes r{0x06, 0x30, 0x12, 0x10, 0x86, 0x24, minute6, 0x09, 0x01, 0x06, 0x24, version, 0, 0};
        return r;
    };
    for (int v = 0; v < 256; ++v) {
        archive_klr<rv2_layout> a;
        const Bytes r = reply(0x15, uint8_t(v));
        // Only versions 0 to 12, 0xF0 and 0xF1 are accepted. For any other byte CheckTimeVersion
        // returns DcdWrongVersion and Version stays 0.
        const bool known = v <= 12 || v == 0xF0 || v == 0xF1;
        EXPECT_EQ(a.CheckTimeVersion(r.data()), known ? DcdOk : DcdWrongVersion) << v;
        EXPECT_EQ(a.Version, known ? v : 0) << v;
    }
    archive_klr<rv2_layout> a;
    // With version 0xF0, the initialisation minute 0x95 is read as 15.
    ASSERT_EQ(a.CheckTimeVersion(reply(0x95, 0xF0).data()), DcdOk) << "bit 7 of the minute is a flag of 0xF0";
    EXPECT_EQ(DateTimeToQDateTime(a.DeviceClock), QDateTime(QDate(2024, 6, 10), QTime(12, 30), Qt::UTC));
    EXPECT_EQ(DateTimeToQDateTime(a.InitTime), QDateTime(QDate(2024, 6, 1), QTime(9, 15), Qt::UTC));

    archive_klr<rv2_layout> b;
    b.InitTime = 5;
    // Version 0x0A does not accept the flagged minute 0x95, so the result is DcdRefused.
    // DeviceClock is filled before the refusal, while InitTime and Version keep their earlier
    // values.
    EXPECT_EQ(b.CheckTimeVersion(reply(0x95, 0x0A).data()), DcdRefused) << "minute 95 with another version";
    EXPECT_NE(b.DeviceClock, 0) << "the clock is already replaced";
    EXPECT_EQ(b.InitTime, 5);
    EXPECT_EQ(b.Version, 0);
    // Minute byte 0x1A has a low nibble A that is no digit, so the result is DcdNotDigit rather
    // than a refusal.
    EXPECT_EQ(b.CheckTimeVersion(reply(0x1A, 0x0A).data()), DcdNotDigit);
}
