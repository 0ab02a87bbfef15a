#pragma once
#include <QDateTime>
#include <cstddef>
#include <cstdint>
#include <string>

// Conversions between the engineer's values and what instruments store:
// scaled integers, record date bytes, bit-mask lists and counters.

// Days since 30.12.1899; the fraction is the time of day. Records carry it as
// a double, so it stays a plain double here.
using TDateTime = double;

// Raise EConvertError (platform/exception.h) for values that form no date/time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
// Wall-clock values: the QDateTime is in UTC so that no daylight-saving gap
// moves a record's hour; the reverse takes the date and time fields as shown.
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime& value);

// A counter: signed 32-bit integer part followed by a float fraction (8 bytes,
// packed, host order). Functions take it by address so a counter can be read
// straight out of a register image.
#pragma pack(push, 1)
struct TCounterValue {
    int32_t IntPart;
    float Fraction;
};
#pragma pack(pop)
static_assert(sizeof(TCounterValue) == 8);

long double CounterToFloat(const void* counter);
// Stores trunc(x) and x - trunc(x) (as a float) into the counter; returns trunc(x).
int32_t FloatToCounter(void* counter, double x);

// Scaled integers: x * 100, 1000, 10000. Values beyond the 32-bit range saturate.
int32_t RoundHundredths(double x);
int32_t RoundThousandths(double x);
int32_t RoundTenThousandths(double x);

// The n strings joined by "\n".
std::string JoinLines(const char* const* lines, int n);

// bytes: year - 2000, month, day. Midnight of that date.
TDateTime DateFromBytes(const uint8_t* bytes);
// Hour from record byte 3, minute and second from minSec[0], minSec[1].
TDateTime TimeFromBytes(const uint8_t* record, const uint8_t* minSec);

// 0: a is not after b; 1: a is after b within the first three bytes;
// 2: a is after b only from the fourth byte on.
int CompareVersion(const uint8_t* a, const uint8_t* b, int n);

// One "[S] - name" line per set bit, S the symbol of position firstSymbol + i
// ("0".."9", "A".."V"); positions past the 32 symbols are left out.
std::string MaskToList(uint32_t mask, const char* const* names, int count, int indent, bool crlf,
                       int firstSymbol);
