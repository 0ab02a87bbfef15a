#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "util/klrutil.h"
#include "devices/kit/exchange/registerimage.h"

namespace GU02_namespace {

constexpr uint16_t InputFirst = 30001, InputWords = 42;
constexpr uint16_t HoldingFirst = 40001, HoldingWords = 97;

extern const devcommon::TImageShape InputShape, HoldingShape;

#pragma pack(push, 1)
// One record of the day or hour archive as the unit sends it (little-endian).
struct ArchiveStruct {
    uint8_t Year, Month, Date, Hour;
    float V;
    uint8_t P;
    uint16_t Ton, Tns;
    uint8_t NS, SE;
    uint8_t Reserved;
};
// One entry of the operator journal.
struct JournalStruct {
    uint8_t Year, Month, Date, Hour, Min, Sec;
    uint32_t Index, Type, OldVal, NewVal;
};
#pragma pack(pop)
static_assert(sizeof(ArchiveStruct) == 16 && sizeof(JournalStruct) == 22);

extern const char* const NotStaffNames[8];
extern const char* const SysErrorNames[6];
extern const char* const PressureRangeNames[9];
extern const char* const SensorCurrentNames[3];
extern const char* const ArchiveColumnTitles[7];
extern const int ArchiveColumnWidths[7];
extern const char* const JournalColumnTitles[4];
extern const int JournalColumnWidths[4];

// Words first..first+count-1 (offsets into the image) between wire and host
// order, in place; the conversion is its own inverse.
void ConvertInputImage(uint16_t* image, size_t first, size_t count);
void ConvertHoldingImage(uint16_t* image, size_t first, size_t count);

// Archive kinds (also the kinds of functions 65 and 66).
enum : int { kindDay = 0, kindHour = 1, kindJournal = 2 };

// The parameter numbers of the operator journal and their names.
struct TJournalParam {
    unsigned Index;
    const char* Name;
};
extern const TJournalParam JournalParamNames[26];
extern const char* const UnknownParamName;  // "Неизвестный параметр"

struct ArchiveDecodeStruct {
    TDateTime RecordDate = 0;
    std::string DateText, VText, PText, TonText, TnsText, NSText, SEText;

    // kind 0 day, 1 hour; any other kind leaves the struct as it is.
    void Decode(const ArchiveStruct& record, int kind);
};

struct JournalDecodeStruct {
    TDateTime RecordDate = 0;
    TDateTime RecordTime = 0;
    std::string DateTimeText, ParamText, OldText, NewText;

    void Decode(const JournalStruct& record);
};

// The printable block of one archive record (kind 0 day, 1 hour), lines
// separated by CR LF.
std::string FormatArchiveText(int kind, const ArchiveStruct& record);

}  // namespace GU02_namespace
