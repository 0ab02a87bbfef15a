/*
 * Exercises the klrutil helpers for device record fields. It covers scaled rounding clamped to
 * int32, dates and times built from bytes with range checks that throw EConvertError, byte-wise
 * version comparison, bit masks turned into named lines, and counters split into an integer part
 * and a fraction.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <cstring>

#include "util/klrutil.h"
#include "platform/exception.h"

TEST(KlrUtilRounding, ScaledIntegers) {
    struct {
        int32_t (*fn)(double);
        double x;
        // The value is scaled by 100, 1000 or 10000 before rounding: 1.236 becomes 123.6 and then
        // 124, while 1e9 becomes 1e11, past int32, and clamps to INT32_MAX.
        int32_t want;
    } cases[] = {
        {RoundHundredths, 1.234, 123},
        {RoundHundredths, 1.236, 124},
        {RoundHundredths, -1.236, -124},
        {RoundHundredths, -0.005, -1},
        {RoundHundredths, 0, 0},
        {RoundHundredths, 1e9, INT32_MAX},
        {RoundThousandths, 2.0005, 2001},
        {RoundThousandths, -1.2346, -1234},
        {RoundThousandths, -1.2341, -1233},  // negatives are moved up by a half too
        {RoundThousandths, -1e9, INT32_MIN},
        {RoundTenThousandths, 0.00005, 1},
        {RoundTenThousandths, 0.00004, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(c.x), c.want) << c.x;
}

TEST(KlrUtilDates, RecordBytes) {
    // Year within the century, month, day, hour: 24, 2, 29 is 29 February 2024, and TimeFromBytes
    // takes 13 as the hour.
    const uint8_t leap[] = {24, 2, 29, 13};
    EXPECT_EQ(DateTimeToQDateTime(DateFromBytes(leap)), QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC));
    const uint8_t minSec[] = {59, 58};
    const TDateTime t = TimeFromBytes(leap, minSec);
    EXPECT_EQ(DateTimeToQDateTime(t).time(), QTime(13, 59, 58));
    // Date and time are both day counts, so adding them gives one moment.
    EXPECT_EQ(DateTimeToQDateTime(DateFromBytes(leap) + t), QDateTime(QDate(2024, 2, 29), QTime(13, 59, 58), Qt::UTC));
    EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2.0);  // days since 30.12.1899
    const QDateTime back(QDate(2023, 12, 31), QTime(23, 59, 58));
    EXPECT_EQ(DateTimeToQDateTime(QDateTimeToDateTime(back)).toString("dd/MM/yy hh:mm:ss"), "31/12/23 23:59:58");

    // Each row breaks one rule: 29 February in a non-leap year, all zeros, month 13, all bytes
    // 255, 31 April.
    const uint8_t bad[][4] = {{23, 2, 29, 0}, {0, 0, 0, 0}, {24, 13, 1, 0}, {255, 255, 255, 255}, {24, 4, 31, 0}};
    for (const auto& b : bad) EXPECT_THROW(DateFromBytes(b), EConvertError);
    const uint8_t hour24[] = {24, 1, 1, 24};
    const uint8_t ok[] = {0, 0}, minute60[] = {60, 0}, second60[] = {0, 60};
    EXPECT_THROW(TimeFromBytes(hour24, ok), EConvertError);
    EXPECT_THROW(TimeFromBytes(leap, minute60), EConvertError);
    EXPECT_THROW(TimeFromBytes(leap, second60), EConvertError);
}

TEST(KlrUtilCompare, CompareVersion) {
    struct {
        // Only the first n bytes are compared. An older or equal a gives 0, a newer one gives 1,
        // or 2 when only the fourth byte is newer.
        uint8_t a[4], b[4];
        int n, want;
    } cases[] = {
        {{24, 3, 5}, {24, 3, 5}, 3, 0},
        {{24, 3, 6}, {24, 3, 5}, 3, 1},
        {{24, 3, 5, 10}, {24, 3, 5, 9}, 4, 2},
        {{24, 3, 4}, {24, 3, 5}, 3, 0},
        {{25, 0, 0}, {24, 12, 31}, 3, 1},
        {{200, 1}, {100, 9}, 2, 1},  // bytes compare unsigned
        {{24, 3, 5, 10}, {24, 3, 5, 9}, 3, 0},
        {{1}, {2}, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareVersion(c.a, c.b, c.n), c.want);
}

TEST(KlrUtilLists, MaskToListAndJoinLines) {
    // Each set bit below the name count gives "[symbol] - name", indented and joined by CRLF or
    // LF; symbols count from first, so 10 shows as A.
    const char* names[] = {"Обрыв", "Перегрев", "Питание"};
    struct {
        uint32_t mask;
        int indent;
        bool crlf;
        int first;
        const char* want;
    } cases[] = {
        {5, 2, true, 0, "  [0] - Обрыв\r\n  [2] - Питание"},
        {5, 2, true, 10, "  [A] - Обрыв\r\n  [C] - Питание"},
        {6, 0, false, 0, "[1] - Перегрев\n[2] - Питание"},
        {0, 2, true, 0, ""},
        {7, 1, false, 30, " [U] - Обрыв\n [V] - Перегрев"},  // past the 32 symbols nothing is read
    };
    for (const auto& c : cases) EXPECT_EQ(MaskToList(c.mask, names, 3, c.indent, c.crlf, c.first), c.want);

    EXPECT_EQ(JoinLines(names, 0), "");
    const char* abc[] = {"a", "b", "c"};
    EXPECT_EQ(JoinLines(abc, 3), "a\nb\nc");
}

TEST(KlrUtilCounter, RoundTrip) {
    // The fraction keeps the sign of the value, so -3.5 gives -3 and -0.5.
    TCounterValue c{};
    EXPECT_EQ(FloatToCounter(&c, 12.25), 12);
    EXPECT_EQ(c.IntPart, 12);
    EXPECT_EQ(c.Fraction, 0.25f);
    EXPECT_EQ(FloatToCounter(&c, -3.5), -3);
    EXPECT_EQ(c.IntPart, -3);
    EXPECT_EQ(c.Fraction, -0.5f);
    FloatToCounter(&c, 123456789.123);
    EXPECT_NEAR(double(CounterToFloat(&c)), 123456789.123, 1e-6);

    // Counters sit unaligned inside register images.
    uint8_t image[11] = {};
    FloatToCounter(image + 3, 7.75);
    // 7.75 is exact in binary, so an exact comparison is valid.
    EXPECT_EQ(CounterToFloat(image + 3), 7.75L);
}
