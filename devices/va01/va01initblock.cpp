/*
 * Converts the VA-01 initialisation block, a fixed byte array, to and from InitParams, packs and
 * unpacks its flag bytes as per-mask bit sets, checks a pulse weight against the flow limits, and
 * parses the network address and serial edits. DecodeInitBlock reads the fields unconditionally,
 * while EncodeInitBlock always writes the date and time and writes parameters and counters only
 * when the mode holds EncodeParams or EncodeCounters. kChannels gives both channels' offsets and
 * member pointers, so one loop serves both. A value a field cannot hold throws Exception with a
 * range message instead of being cut.
 */
#include "devices/va01/va01initblock.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "util/sysutil.h"
#include "devices/kit/exchange/registerrows.h"
#include "devices/va01/va01protocol.h"
#include "platform/exception.h"

namespace GU01_namespace {

const std::array<int, MaskCount> MaskBits{5, 5, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1};
// Indexed by the weight byte kept in the block; WeightTexts holds the same values in the same
// order.
const std::array<double, WeightCount> WeightValues{0.00005, 0.0001, 0.0005, 0.001, 0.005,
                                                   0.01,    0.05,   0.1,    0.5,   1};
const std::array<const char*, WeightCount> WeightTexts{"0.00005", "0.0001", "0.0005", "0.001", "0.005",
                                                       "0.01",    "0.05",   "0.1",    "0.5",   "1"};
const std::array<const char*, 8> NsNames1{"Неисправность линии ПР1", "Сигнал на входе 1", "g1 < g_нп1",
                                          "g1 > g_вп1",              "Сигнал на входе 3", "Пониженное напряжение",
                                          "Системный сброс",         "Сброс питания"};
const std::array<const char*, 5> NsNames2{"Неисправность линии ПР2", "Сигнал входе 2", "g2 < g_нп2", "g2 > g_вп2",
                                          "Сигнал таймера"};
const std::array<const char*, 3> ReactionNames1{"Сигнал на выходе", "Счет t1нс", "Останов счета t1р,G1"};
const std::array<const char*, 3> ReactionNames2{"Сигнал на выходе", "Счет t2нс", "Останов счета t2р,G2"};
const std::array<const char*, 3> InputNames{"Вход 1", "Вход 2", "Вход 3"};

namespace {

// Little-endian: bytes 0x34, 0x12 give 0x1234.
uint16_t Word(const uint8_t* b) { return uint16_t(b[0] | b[1] << 8); }
// Only the low 16 bits of v are stored; callers pass values Steps has already bounded to 0xFFFF.
void PutWord(uint8_t* b, uint32_t v) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
}

// A time counter: BCD minutes byte, then the hours as 5 BCD digits.
uint32_t TimeCounter(const uint8_t* b) { return uint32_t(BcdToInt(b + 1, 5)) * 60 + uint32_t(BcdToInt(b, 2)); }
// Inverse of TimeCounter: 7425 minutes gives minutes byte 0x45 and 123 hours as five BCD digits.
void PutTimeCounter(uint8_t* b, uint32_t minutes) {
    b[0] = ToBcd(uint8_t(minutes % 60));
    ToBcdDigits(b + 1, minutes / 60, 5);
}

// x in steps of 1/perUnit, to the nearest step. A value the field cannot hold
// (a BCD field has no sign, and no more than its digits) is refused, never cut.
uint64_t Steps(double x, double perUnit, uint64_t most, const char* field) {
    // std::round takes halves away from zero: 1.2345 at 1000 per unit gives 1235. The negated test
    // also refuses NaN. The message's upper bound keeps log10(perUnit) decimals, so 0xFFFF at 1000
    // per unit prints "65.535".
    const double v = std::round(x * perUnit);
    if (!(v >= 0 && v <= double(most))) {
        char hi[32];
        std::snprintf(hi, sizeof hi, "%.*f", perUnit > 1 ? int(std::lround(std::log10(perUnit))) : 0,
                      double(most) / perUnit);
        throw Exception(devcommon::RangeMessage(field, "0", hi));
    }
    return uint64_t(v);
}

// Largest value of n BCD digits: Digits(6) is 999999.
constexpr uint64_t Digits(int n) { return n == 0 ? 0 : Digits(n - 1) * 10 + 9; }

// The hour comes first here, though the block keeps the minute byte before the hour byte.
TDateTime TimeOf(uint8_t bcdHour, uint8_t bcdMinute) {
    return EncodeTime(BcdToInt(&bcdHour, 2), BcdToInt(&bcdMinute, 2), 0, 0);
}

// The time of day as a BCD minute byte followed by a BCD hour byte.
void PutClock(uint8_t* minuteHour, TDateTime t) {
    const QTime time = DateTimeToQDateTime(t).time();
    minuteHour[0] = ToBcd(uint8_t(time.minute()));
    minuteHour[1] = ToBcd(uint8_t(time.hour()));
}

// Where each channel's fields lie in the block and in the record.
struct ChannelFields {
    // Byte offsets into the block; the member pointers name where the decoded value lives in
    // InitParams.
    int WeightAt, FlagsAt, VAt, TworkAt, TnsAt, GMinAt, GMaxAt, GLowAt, GHiAt;
    uint8_t InitParams::*Weight;
    double InitParams::*V;
    uint32_t InitParams::*Twork;
    uint32_t InitParams::*Tns;
    double InitParams::*GMin;
    double InitParams::*GMax;
    double InitParams::*GLow;
    double InitParams::*GHi;
    const char *VName, *GMinName, *GMaxName, *GLowName, *GHiName;
};
const ChannelFields kChannels[2] = {
    {45, 47, 26, 10, 18, 53, 57, 61, 64, &InitParams::ImpulseWeight1, &InitParams::V1, &InitParams::Twork1,
     &InitParams::Tns1, &InitParams::g_min1, &InitParams::g_max1, &InitParams::g_low1, &InitParams::g_hi1,
     "V1", "g_min1", "g_max1", "g_нп1", "g_вп1"},
    {46, 50, 32, 14, 22, 55, 59, 67, 70, &InitParams::ImpulseWeight2, &InitParams::V2, &InitParams::Twork2,
     &InitParams::Tns2, &InitParams::g_min2, &InitParams::g_max2, &InitParams::g_low2, &InitParams::g_hi2,
     "V2", "g_min2", "g_max2", "g_нп2", "g_вп2"},
};

}  // namespace

// Byte 73 carries the RTC correction: BCD magnitude in the low six bits, sign in bit 6, stored one
// above the value. Example: 0x45 gives magnitude 5, negated to -5, so TimeCorrection is -6. The
// year is two BCD digits after 2000. Always returns 0.
int DecodeInitBlock(InitParams& r, const uint8_t* block) {
    r.Serial = Word(block + 43);
    r.NetAddress = block[42];
    const uint8_t magnitude = block[73] & 0x3F;
    int32_t correction = BcdToInt(&magnitude, 2);
    if (block[73] & 0x40) correction = -correction;
    r.TimeCorrection = correction - 1;
    r.InitDate = EncodeDate(2000 + BcdToInt(block + 5, 2), BcdToInt(block + 4, 2), BcdToInt(block + 3, 2));
    r.InitTime = TimeOf(block[2], block[1]);
    r.AlarmStart = TimeOf(block[39], block[38]);
    r.AlarmStop = TimeOf(block[41], block[40]);
    r.Ton = TimeCounter(block + 6);

    for (const ChannelFields& c : kChannels) {
        r.*c.Weight = block[c.WeightAt];
        // Each channel's three flag bytes land at the same position in Flags, relative to
        // InitFlagsOffset, that they hold in the block.
        std::copy_n(block + c.FlagsAt, 3, r.Flags.begin() + (c.FlagsAt - InitFlagsOffset));
        // V is 11 BCD digits in hundred-thousandths; g_min is a word in thousandths, g_max a word
        // in whole units, g_low and g_hi six BCD digits in thousandths.
        r.*c.V = double(BcdToReal(block + c.VAt, 11) * 0.00001L);
        r.*c.Twork = TimeCounter(block + c.TworkAt);
        r.*c.Tns = TimeCounter(block + c.TnsAt);
        r.*c.GMin = Word(block + c.GMinAt) * 0.001;
        r.*c.GMax = Word(block + c.GMaxAt);
        r.*c.GLow = double(BcdToReal(block + c.GLowAt, 6) * 0.001L);
        r.*c.GHi = double(BcdToReal(block + c.GHiAt, 6) * 0.001L);
    }
    return 0;
}

void EncodeInitBlock(uint8_t* block, const InitParams& r, uint8_t mode) {
    PutClock(block + 1, r.InitTime);
    const QDate date = DateTimeToQDateTime(r.InitDate).date();
    block[3] = ToBcd(uint8_t(date.day()));
    block[4] = ToBcd(uint8_t(date.month()));
    // Only two year digits are written; decoding adds 2000 back.
    block[5] = ToBcd(uint8_t(date.year() % 100));

    if (mode & EncodeParams) {
        PutWord(block + 43, r.Serial);
        block[42] = r.NetAddress;
        // The range -21..19 keeps the stored value -20..20, whose magnitude fits the six-bit BCD
        // field. Example: -6 gives -5, written as 0x40 + 0x05 = 0x45, which decodes back to -6.
        if (r.TimeCorrection < -21 || r.TimeCorrection > 19)
            throw Exception(devcommon::RangeMessage("коррекции RTC", "-21", "19"));
        const int s = r.TimeCorrection + 1;
        block[73] = s < 0 ? uint8_t(0x40 + ToBcd(uint8_t(-s))) : ToBcd(uint8_t(s));
        PutClock(block + 38, r.AlarmStart);
        PutClock(block + 40, r.AlarmStop);
        std::copy(r.Flags.begin(), r.Flags.end(), block + InitFlagsOffset);
        for (const ChannelFields& c : kChannels) {
            block[c.WeightAt] = r.*c.Weight;
            // A refused value throws midway, so fields written before it stay changed in the
            // block.
            PutWord(block + c.GMinAt, uint32_t(Steps(r.*c.GMin, 1000, 0xFFFF, c.GMinName)));
            PutWord(block + c.GMaxAt, uint32_t(Steps(r.*c.GMax, 1, 0xFFFF, c.GMaxName)));
            ToBcdDigits(block + c.GLowAt, Steps(r.*c.GLow, 1000, Digits(6), c.GLowName), 6);
            ToBcdDigits(block + c.GHiAt, Steps(r.*c.GHi, 1000, Digits(6), c.GHiName), 6);
        }
    }
    if (mode & EncodeCounters) {
        PutTimeCounter(block + 6, r.Ton);
        for (const ChannelFields& c : kChannels) {
            PutTimeCounter(block + c.TworkAt, r.*c.Twork);
            PutTimeCounter(block + c.TnsAt, r.*c.Tns);
            // Volume is written with the counters, not with the parameters, so it reaches the
            // block only when EncodeCounters is set.
            ToBcdDigits(block + c.VAt, Steps(r.*c.V, 100000, Digits(11), c.VName), 11);
        }
    }
}

namespace {
bool Bit(uint8_t b, int n) { return (b >> n) & 1; }
// Only sets bits, never clears them; both flag routines start from zeroed masks or bytes.
void Put(uint8_t& b, int n, bool on) {
    if (on) b = uint8_t(b | 1u << n);
}
}  // namespace

// Bits 6 and 7 of bytes 0..4 hold the two enable masks; bit 5 of bytes 1..3 the input polarity;
// for reaction r, bits 0..4 of byte r and bits 0..4 of byte 3+r. This relies on
// MaskNSReaction1_1..+4 and MaskNSReaction1_2..+3 being consecutive enum values.
void DecodeFlags(NsMasks& m, const uint8_t* f) {
    m.fill(0);
    for (int k = 0; k < 5; ++k) {
        Put(m[MaskNotStaffEnable1], k, Bit(f[k], 6));
        Put(m[MaskNotStaffEnable2], k, Bit(f[k], 7));
    }
    for (int k = 0; k < 3; ++k) Put(m[MaskInPolarity], k, Bit(f[k + 1], 5));
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 5; ++i) Put(m[MaskNSReaction1_1 + i], r, Bit(f[r], i));
        Put(m[MaskNSReaction5_11], r, Bit(f[3 + r], 4));
        for (int j = 0; j < 4; ++j) Put(m[MaskNSReaction1_2 + j], r, Bit(f[3 + r], j));
    }
    Put(m[MaskNSReaction5_2], 0, Bit(f[0], 5));
}

void EncodeFlags(uint8_t* f, const NsMasks& masks) {
    // Works on a copy, so the caller's masks keep whatever the user chose.
    NsMasks m = masks;
    // Input 3 drives the reaction of both channels: its output bit is one.
    if ((m[MaskNSReaction5_1] | m[MaskNSReaction5_11]) & 1) {
        m[MaskNSReaction5_1] |= 1;
        m[MaskNSReaction5_11] |= 1;
    }
    std::fill_n(f, InitFlagBytes, uint8_t(0));
    for (int k = 0; k < 5; ++k) {
        Put(f[k], 6, Bit(m[MaskNotStaffEnable1], k));
        Put(f[k], 7, Bit(m[MaskNotStaffEnable2], k));
    }
    for (int k = 0; k < 3; ++k) Put(f[k + 1], 5, Bit(m[MaskInPolarity], k));
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 5; ++i) Put(f[r], i, Bit(m[MaskNSReaction1_1 + i], r));
        Put(f[3 + r], 4, Bit(m[MaskNSReaction5_11], r));
        for (int j = 0; j < 4; ++j) Put(f[3 + r], j, Bit(m[MaskNSReaction1_2 + j], r));
    }
    Put(f[0], 5, Bit(m[MaskNSReaction5_2], 0));
    // Bit 0 of bytes 2 and 5 is set whatever the masks say, so decoding the result always shows
    // bit 2 of MaskNSReaction1_1 and MaskNSReaction1_2.
    f[2] |= 1;
    f[5] |= 1;
}

bool ValidWeight(double minimumFlow, double maximumFlow, uint8_t weightIndex) {
    if (!(minimumFlow > 0 && minimumFlow < 10) || !(maximumFlow > 0 && maximumFlow < 1000) ||
        weightIndex >= WeightCount)
        return false;
    const double w = WeightValues[weightIndex];
    const double atMax = w * 3600 / maximumFlow, atMin = w * 3600 / minimumFlow;
    return atMax >= 0.025 && atMax <= 1022 && atMin >= 2 && atMin <= 1022;
}

namespace {
// The leading decimal number of a text, as the edits are read; 0 without one.
// Saturates instead of wrapping, so a huge value is still refused; so is a
// negative one, which no unsigned field holds.
uint64_t LeadingNumber(const std::string& text) {
    // Only spaces are skipped. "12abc" gives 12, "abc" or an empty text gives 0, and "-5" gives
    // UINT64_MAX so the caller's bound refuses it.
    const char* p = text.c_str();
    while (*p == ' ') ++p;
    if (*p == '-' && p[1] >= '0' && p[1] <= '9') return UINT64_MAX;
    if (*p < '0' || *p > '9') return 0;
    errno = 0;
    const unsigned long long v = std::strtoull(p, nullptr, 10);
    return errno == ERANGE ? UINT64_MAX : v;
}
}  // namespace

// Text without a leading number yields address 0, which passes the check.
uint8_t ReadNetAddress(const std::string& text) {
    const uint64_t v = LeadingNumber(text);
    if (v > MaxNetAddress) throw Exception("Сетевой адрес должен быть <= 62");
    return uint8_t(v);
}

// "70000" throws; anything with no digits becomes serial 0.
uint16_t ReadSerial(const std::string& text) {
    const uint64_t v = LeadingNumber(text);
    if (v > 0xFFFF) throw Exception("Заводской номер должен быть <= 65535");
    return uint16_t(v);
}

}  // namespace GU01_namespace
