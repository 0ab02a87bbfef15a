#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "util/klrutil.h"
#include "devices/kit/exchange/registerimage.h"

// Records, image byte order and record texts of the ВО-Г unit.
namespace WOGU_namespace {

#pragma pack(push, 1)
// One hour, day or month record as the unit sends it in a function 65 answer.
struct ArchiveStruct {
    uint8_t Year, Month, Date, Hour;
    float VD, VR;
    uint32_t Twork, Toff;
    uint8_t Reserved1[7];
    uint8_t NS;
    uint16_t P;
    uint8_t Reserved2[2];
};

// One operator-journal entry.
struct JournalStruct {
    uint8_t Year, Month, Date, Hour, Min, Sec;
    uint16_t Index : 12;
    uint16_t Type : 4;
    uint32_t OldVal;
    uint32_t NewVal;
};
#pragma pack(pop)

static_assert(sizeof(ArchiveStruct) == 32 && offsetof(ArchiveStruct, NS) == 27 && offsetof(ArchiveStruct, P) == 28);
static_assert(sizeof(JournalStruct) == 16 && offsetof(JournalStruct, OldVal) == 8);

constexpr uint16_t InputFirst = 30001, InputWords = 58;
constexpr uint16_t HoldingFirst = 40001, HoldingWords = 17;

extern const devcommon::TImageShape InputShape, HoldingShape;

// Words first..first+count-1 (offsets into the image) between wire and host
// order, in place; the conversion is its own inverse.
void ConvertInputImage(uint16_t* image, size_t first, size_t count);
void ConvertHoldingImage(uint16_t* image, size_t first, size_t count);

extern const char* const NotStaffNames[8];
extern const char* const PressureRangeNames[4];
extern const char* const ArchiveColumnTitles[11];
extern const int ArchiveColumnWidths[11];
extern const char* const JournalColumnTitles[4];
extern const int JournalColumnWidths[4];

// Archive record kinds (also the kinds of functions 65 and 66).
enum : int { kindHour = 0, kindDay = 1, kindMonth = 2, kindJournal = 3 };

struct ArchiveDecodeStruct {
    TDateTime RecordDate = 0;
    std::string DateText;
    std::string VDText, VRText;
    std::string TworkText, ToffText;
    std::string DeltaVDText, DeltaVRText;
    std::string DeltaTworkText, DeltaToffText;
    std::string PText;
    std::string NSText;

    // kind 0 hour, 1 day, 2 month; false when the date does not convert (the
    // value texts are then left as they were).
    bool Decode(const ArchiveStruct& record, int kind);
    // The four differences to the previous record, from the raw fields.
    void DecodeDifference(const ArchiveStruct& record, const ArchiveStruct& previous);
};

struct JournalDecodeStruct {
    TDateTime RecordDate = 0;
    TDateTime RecordTime = 0;
    std::string DateTimeText, ParamText, OldText, NewText;

    // false for a missed or erased page.
    bool Decode(const JournalStruct& record);
};

// The first record of the same year, month and day (hours are not compared).
bool FindArchiveRecordByDate(const std::vector<ArchiveStruct>& records, const ArchiveStruct& record, int& index);

}  // namespace WOGU_namespace
