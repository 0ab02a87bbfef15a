/*
 * Converts between instrument encodings and program values: day counts from 30.12.1899, counters
 * read by memcpy, scaled integers rounded and saturated at the 32-bit range, version bytes and
 * bit-mask listings. The date and time builders check their fields and throw EConvertError instead
 * of producing a value.
 */
#include "util/klrutil.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <cstring>
#include <limits>

#include "util/sysutil.h"
#include "platform/exception.h"

namespace {

constexpr double kMsPerDay = 86400000.0;
const QDate kEpoch(1899, 12, 30);

// A scaled value that does not fit the 32-bit range would be undefined to
// convert; it saturates instead (NaN gives 0).
int32_t TruncToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The product is rounded to a double before the half is added, so a value
// scales the way its stored double says.
double Scaled(double x, double factor) { return x * factor; }

}  // namespace

TDateTime EncodeDate(int year, int month, int day) {
    const QDate d(year, month, day);
    // QDate alone accepts years outside 1..9999, so the range is checked as well; 1.1.1900 is two
    // days after the epoch and encodes as 2.0.
    if (year < 1 || year > 9999 || !d.isValid()) throw EConvertError("Неверная дата");
    return double(kEpoch.daysTo(d));
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        throw EConvertError("Неверное время");
    // 12:00:00.000 gives 0.5.
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
}

QDateTime DateTimeToQDateTime(TDateTime value) {
    // floor, not truncation, so a negative value still has a forward time: -0.25 is 18:00 on
    // 29.12.1899.
    const double days = std::floor(value);
    qint64 ms = std::llround((value - days) * kMsPerDay);
    QDate date = kEpoch.addDays(qint64(days));
    if (ms >= qint64(kMsPerDay)) {  // rounding reached the next midnight
        date = date.addDays(1);
        ms = 0;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

TDateTime QDateTimeToDateTime(const QDateTime& value) {
    // The time spec is ignored; only the shown date and time fields count, to the millisecond.
    return double(kEpoch.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / kMsPerDay;
}

long double CounterToFloat(const void* counter) {
    TCounterValue c;
    std::memcpy(&c, counter, sizeof c);
    return static_cast<long double>(c.IntPart) + static_cast<long double>(c.Fraction);
}

int32_t FloatToCounter(void* counter, double x) {
    TCounterValue c;
    // Both parts carry the sign of x: -2.25 stores -2 and -0.25.
    c.IntPart = TruncToInt32(std::trunc(x));
    c.Fraction = static_cast<float>(x - c.IntPart);
    std::memcpy(counter, &c, sizeof c);
    return c.IntPart;
}

// Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
int32_t RoundToInt(double x) { return TruncToInt32(x > 0 ? x + 0.5 : x - 0.5); }

int32_t RoundHundredths(double x) {
    const double p = Scaled(x, 100.0);
    return TruncToInt32(p > 0 ? p + 0.5 : p - 0.5);
}

// Negative products are moved up by a half as well: the instruments' values
// of this kind were always rounded that way.
int32_t RoundThousandths(double x) { return TruncToInt32(Scaled(x, 1000.0) + 0.5); }
// -0.00012 scales to -1.2, plus 0.5 is -0.7, which truncates to 0.
int32_t RoundTenThousandths(double x) { return TruncToInt32(Scaled(x, 10000.0) + 0.5); }

std::string JoinLines(const char* const* lines, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

// The year byte is an offset from 2000, so only 2000..2255 can be given; bytes that form no date
// throw.
TDateTime DateFromBytes(const uint8_t* bytes) { return EncodeDate(bytes[0] + 2000, bytes[1], bytes[2]); }

TDateTime TimeFromBytes(const uint8_t* record, const uint8_t* minSec) {
    return EncodeTime(record[3], minSec[0], minSec[1], 0);
}

// Bytes compare as unsigned and the first differing one decides: {1,2,3,5} against {1,2,3,4} gives
// 2.
int CompareVersion(const uint8_t* a, const uint8_t* b, int n) {
    for (int i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        if (a[i] < b[i]) return 0;
        return i <= 2 ? 1 : 2;
    }
    return 0;
}

std::string MaskToList(uint32_t mask, const char* const* names, int count, int indent, bool crlf,
                       int firstSymbol) {
    static const char kSymbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    std::string out;
    if (firstSymbol < 0) return out;
    // Stops at count, at bit 31 and at the last symbol; mask 0b101 with firstSymbol 10 lists "[A]
    // - " names[0] and "[C] - " names[2], and a negative indent adds no spaces.
    for (int i = 0; i < count && i < 32 && firstSymbol + i < 32; ++i) {
        if (!(mask & (uint32_t(1) << i))) continue;
        if (!out.empty()) out += crlf ? "\r\n" : "\n";
        out.append(size_t(indent > 0 ? indent : 0), ' ');
        out += '[';
        out += kSymbols[firstSymbol + i];
        out += "] - ";
        out += names[i];
    }
    return out;
}
