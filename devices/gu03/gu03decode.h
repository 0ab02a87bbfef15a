#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "util/klrutil.h"
#include "devices/gu03/gu03records.h"

// Texts of the ГУ-03's archive and journal records, for the grids and the workbook.
namespace GU03_namespace {

// The unit's NS flag names: channel flags 0..31, hardware flags from 32 (13),
// external-event flags from 45 (6).
constexpr int NotStaffNameCount = 51, SysNsFirst = 32, SysNsCount = 13, ExtrEvntFirst = 45, ExtrEvntCount = 6;
extern const char* const NotStaffNames[NotStaffNameCount];
extern const char* const FuncANames[3];
extern const char* const FuncBNames[3];
extern const char* const PressureRanges[9];
extern const char* const CurrentRanges[3];
extern const char* const ReactionNames[5];
// "Va=.. / Vb=.." of a FuncAB byte (low nibble Fa, high nibble Fb; above 2 reads as 0).
std::string FuncABText(uint8_t funcAB);
std::string FuncABText(unsigned fa, unsigned fb);

struct ArchiveDecodeStruct {
    TDateTime Date = 0;
    std::string DateText, TonText, ToffText, SysNSText, ExtrEvntText;
    std::string VText[6], PText[4], FuncABText, NSText, EVText[4], TworkText[4];
    std::string TonTotalText, ToffTotalText, VTotalText[6], EVTotalText[4], TworkTotalText[4];

    // false for a missed or erased page.
    bool DecodeDayRecord(const DayArchiveStruct& r);
    bool DecodeHourRecord(const HourArchiveStruct& r);
};

struct NotStaffArchiveDecodeStruct {
    TDateTime Date = 0;
    std::string DateText, SysNSList, ExtrEvntList, NSList;

    bool DecodeDayRecord(const DayArchiveStruct& r);
    bool DecodeHourRecord(const HourArchiveStruct& r);
};

struct JournalDecodeStruct {
    TDateTime Date = 0, Time = 0;
    std::string DateTimeText, ParamName, OldValue, NewValue;

    bool Decode(const JournalStruct& r);
};

#pragma pack(push, 1)
struct NotStaffPreDecodedStruct {
    uint8_t Year, Month, Date, Hour, Min, Sec;
    uint16_t Group;
    uint8_t Bit;  // bits 0-6 the flag bit, bit 7 its new state
};
#pragma pack(pop)

// One event per flag bit that changed, record after record, lowest bit first.
void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events);

struct NotStaffDecodedStruct {
    TDateTime Date = 0, Time = 0;
    std::string DateTimeText, FlagText, StateText;

    bool Decode(const NotStaffPreDecodedStruct& e);
};

}  // namespace GU03_namespace
