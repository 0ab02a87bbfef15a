#pragma once
#include <cstdint>
#include <string>

#include <initializer_list>

#include "services/chaneltypes.h"
#include "util/klrutil.h"

// The VA-01 unit speaks no Modbus: single command bytes, replies whose first
// byte repeats the command, a byte-sum check on the replies that carry
// measured data, and packed BCD for nearly every number.
namespace GU01_namespace {

// Command bytes (wire values).
constexpr uint8_t CmdInitialise = 0x00;
constexpr uint8_t CmdReadInit = 0x04;
constexpr uint8_t CmdVersion = 0x05;
constexpr uint8_t CmdTimeVersion = 0x06;
constexpr uint8_t CmdHourArchive = 0x07;
constexpr uint8_t CmdCurrentValues = 0x08;
constexpr uint8_t CmdNextRecordA = 0x0A;
constexpr uint8_t CmdNextRecordB = 0x0B;
constexpr uint8_t CmdDayArchive = 0x0C;
constexpr uint8_t CmdClose = 0x0D;
constexpr uint8_t CmdJournal = 0x11;
constexpr uint8_t CmdWriteInit = 0x12;
constexpr uint8_t CmdWake = 0x80;
// The unit's only refusal: it is not in initialisation mode.
constexpr uint8_t NotInitMode = 0xFF;

// Reply lengths.
constexpr uint16_t WakeReplyLength = 1;
constexpr uint16_t TimeVersionLength = 14;
constexpr uint16_t CurrentValuesLength = 80;
constexpr uint16_t VersionLength = 5;
constexpr uint16_t InitBlockLength = 74;
constexpr uint16_t DayReplyLength = 38;
constexpr uint16_t HourReplyLength = 19;
constexpr uint16_t JournalReplyLength = 15;

// Request ids are flags * 256 + step: the step tells the answer handler which
// reply it waits for, the flags how the exchange goes on afterwards.
enum TStep : uint8_t {
    StepClose = 0,
    StepWake = 1,
    StepTimeVersion = 2,
    StepCurrentValues = 3,
    StepVersion = 4,
    StepReadInit1 = 5,
    StepReadInit2 = 6,
    StepInitialise = 7,
    StepWriteParams = 8,
    StepWriteCounters = 9,
    StepArchive = 10,
    StepJournal = 11,
};
enum TFlag : uint8_t {
    FlagNone = 0,
    FlagInitialise = 0x01,
    FlagWriteParams = 0x02,
    FlagWriteCounters = 0x04,
    FlagArchive = 0x08,
    FlagJournal = 0x10,
};
constexpr TRequestId MakeRequestId(uint8_t flags, uint8_t step) { return TRequestId(flags) * 256 + step; }
constexpr uint8_t StepOf(TRequestId id) { return uint8_t(id & 0xFF); }
constexpr uint8_t FlagsOf(TRequestId id) { return uint8_t((id >> 8) & 0xFF); }

// Result codes of the BCD reads and the record conversions; raised as an
// exception value inside them.
using DCDResult = int32_t;
constexpr DCDResult DcdOk = 0;
constexpr DCDResult DcdWrongVersion = 1;
constexpr DCDResult DcdRefused = 2;
constexpr DCDResult DcdNotDigit = 3;
constexpr DCDResult DcdNoMatchingDay = 6;
constexpr DCDResult DcdRepeated = 7;

// The 16-bit sum of count bytes with its two bytes exchanged, so that it
// equals the reply's two check bytes (most significant first) read as one
// little-endian word.
uint16_t CalcByteSum(const uint8_t* bytes, uint16_t count);

// 0..99 as one packed BCD byte.
uint8_t ToBcd(uint8_t value);
// value as `digits` BCD digits, units first: two digits a byte, the low
// nibble first; an odd last digit leaves its high nibble 0. Digits above the
// count are dropped.
void ToBcdDigits(uint8_t* destination, uint64_t value, int digits);
// The inverse; raises DCDResult 3 for a nibble of the value above 9 (a high
// nibble beyond the digit count is not part of the value).
int32_t BcdToInt(const uint8_t* source, int digits);
long double BcdToReal(const uint8_t* source, int digits);

// A reply with check of `length` bytes whose sum matches its last two bytes.
bool CheckSumMatches(const uint8_t* reply, uint16_t length);
// Length, first byte (any of `firstBytes`) and, when `withCheck`, the sum.
bool ReplyAccepted(const uint8_t* reply, uint16_t length, uint16_t expectedLength,
                   std::initializer_list<uint8_t> firstBytes, bool withCheck);
// Drops the one leading 0xFF that replies of the initialisation commands may
// carry; a reply that is the single 0xFF stays as it is.
void DropLeadingFF(const uint8_t*& reply, uint16_t& length);

// BCD date-time of five bytes minute, hour, day, month, year of the century;
// the mask is applied to the minute and month bytes first. Raises DCDResult 3
// or EConvertError (a date or time that does not exist).
TDateTime BcdDateTime(const uint8_t* bytes, uint8_t minuteMask = 0xFF, uint8_t monthMask = 0xFF);

// "Версия протокола - 0x%02X, Версия прошивки - %d.%d, CRC - 0x%02X%02X" of a
// 5-byte version reply.
std::string VersionLine(const uint8_t* reply);

}  // namespace GU01_namespace
