#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/util/klrutil.h"
#include "channels/modbus.h"
#include "devices/common/registerimage.h"

// Register images, byte order and archive/journal records of the КЛР-Н130.
// Record fields keep the names under which the data file stores them.
namespace KLR_130_namespace {

// ---- register images -------------------------------------------------------

constexpr uint16_t InputImageFirst = 30001;
constexpr uint16_t HoldingImageFirst = 40001;
constexpr size_t InputImageWords = 230;    // 30001..30230
constexpr size_t HoldingImageWords = 378;  // 40001..40378

extern const TLayoutEntry InputImageLayout[12];
extern const TLayoutEntry HoldingImageLayout[32];
extern const devcommon::TImageSpec InputImageSpec;
extern const devcommon::TImageSpec HoldingImageSpec;

void ConvertInputImage(uint16_t* image);
void ConvertHoldingImage(uint16_t* image);
// Words first..first+count-1 from wire order into host order; nothing else changes.
void ConvertInputWindow(uint16_t* image, size_t first, size_t count);
void ConvertHoldingWindow(uint16_t* image, size_t first, size_t count);
// 2 * count data bytes of a function-16 write; the image stays in host order.
void HoldingSliceToWire(const uint16_t* image, size_t first, size_t count, uint8_t* out);

// ---- raw records, packed and little-endian as the instrument sends them ------

#pragma pack(push, 1)
struct HourArchiveStruct {
    uint8_t Year, Month, Date, Hour;
    uint8_t Ton, Toff;
    int16_t tcw;
    uint16_t Pcw;
    uint16_t SysNS;
    uint8_t ExtrEvnt;
    float Q1, Q2, G1, G2, G3, G4, V1, V2, V3, V4, V5;
    int16_t t1, t2, t3, t4, t1mw, t2mw, t3mw, t4mw;
    uint16_t P1, P2, P3, P4;
    uint8_t Sheme1, Sheme2;
    uint32_t CHNS, TCNS;
    uint8_t EV1, EV2, EV3, EV4;
    uint8_t T1work, T2work, TworkV5;
    uint8_t Reserved[2];
};

// The day or month values of a day/month record.
struct DayArchivePeriod {
    uint8_t Year, Month, Date, Hour;
    uint16_t Ton, Toff;
    int16_t tcw;
    uint16_t Pcw;
    uint16_t SysNS;
    uint8_t ExtrEvnt;
    float Q1, Q2, G1, G2, G3, G4, V1, V2, V3, V4, V5;
    int16_t t1, t2, t3, t4, t1mw, t2mw, t3mw, t4mw;
    uint16_t P1, P2, P3, P4;
    uint8_t Sheme1, Sheme2;
    uint32_t CHNS, TCNS;
    uint16_t EV1, EV2, EV3, EV4;
    uint16_t T1work, T2work, TworkV5;
    uint8_t Reserved[2];
};

// The instrument's running totals at the end of the day or month.
struct DayArchiveTotal {
    uint32_t Ton, Toff;
    float Q1, Q2, G1, G2, G3, G4, V1, V2, V3, V4, V5;
    uint32_t EV1, EV2, EV3, EV4;
    uint32_t T1work, T2work, TworkV5;
    uint8_t Reserved[2];
};

struct DayArchiveStruct {
    DayArchivePeriod Period;
    DayArchiveTotal Total;
};

// One record of either journal. Operator journal: Index is the parameter
// number, Type the value type; NS journal: Index is the flag group.
struct JournalStruct {
    uint8_t Year, Month, Date, Hour, Min, Sec;
    uint16_t Index : 12;
    uint16_t Type : 4;
    uint32_t OldVal;
    uint32_t NewVal;
};

// One changed NS flag: bits 0-6 of BitAndState the bit, bit 7 its new state.
struct NotStaffPreDecodedStruct {
    uint8_t Year, Month, Date, Hour, Min, Sec;
    uint16_t Group;
    uint8_t BitAndState;
};
#pragma pack(pop)

static_assert(sizeof(HourArchiveStruct) == 100);
static_assert(offsetof(HourArchiveStruct, t1) == 57 && offsetof(HourArchiveStruct, CHNS) == 83);
static_assert(sizeof(DayArchivePeriod) == 109 && sizeof(DayArchiveTotal) == 82);
static_assert(sizeof(DayArchiveStruct) == 191);
static_assert(offsetof(DayArchivePeriod, EV1) == 93 && offsetof(DayArchiveTotal, EV1) == 161 - 109);
static_assert(sizeof(JournalStruct) == 16 && offsetof(JournalStruct, OldVal) == 8);
static_assert(sizeof(NotStaffPreDecodedStruct) == 9);

// ---- decoders ----------------------------------------------------------------
// A decoder returns false only for a missed or erased page; callers reuse one
// decode struct for every record of a vector.

struct ArchiveDecodeStruct {
    static constexpr int TextCount = 61;
    TDateTime DateValue = 0;
    std::string DateText, Ton, Toff, tcw, Pcw, SysNS, ExtrEvnt;
    std::string Q1, Q2, G1, G2, G3, G4, V1, V2, V3, V4, V5;
    std::string t1, t2, t3, t4, t1mw, t2mw, t3mw, t4mw;
    std::string P1, P2, P3, P4;
    std::string Sheme1, Sheme2, CHNS, TCNS;
    std::string EV1, EV2, EV3, EV4, T1work, T2work, TworkV5;
    std::string TotalTon, TotalToff;
    std::string TotalQ1, TotalQ2, TotalG1, TotalG2, TotalG3, TotalG4, TotalV1, TotalV2, TotalV3, TotalV4, TotalV5;
    std::string TotalEV1, TotalEV2, TotalEV3, TotalEV4, TotalT1work, TotalT2work, TotalTworkV5;

    // Fills the texts 0..40 (the totals are left as they were).
    bool DecodeHourRecord(const HourArchiveStruct& record);
    // Fills all 61 texts.
    bool DecodeDayRecord(const DayArchiveStruct& record);
    // The texts in their column order, DateText first.
    std::array<const std::string*, TextCount> Texts() const;
};

struct NotStaffArchiveDecodeStruct {
    TDateTime DateValue = 0;
    std::string DateText, SysNSList, ExtrEvntList, CHNSList, TCNSList;

    bool DecodeHourRecord(const HourArchiveStruct& record);
    bool DecodeDayRecord(const DayArchiveStruct& record);
};

struct JournalDecodeStruct {
    TDateTime DateValue = 0, TimeValue = 0;
    std::string DateTimeText, ParamName, OldValue, NewValue;

    bool Decode(const JournalStruct& record);
};

struct NotStaffDecodedStruct {
    TDateTime DateValue = 0, TimeValue = 0;
    std::string DateTimeText, EventText, StateText;

    bool Decode(const NotStaffPreDecodedStruct& event);
};

// One event per flag that changed, record by record, lowest bit first.
void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events);

// Scheme names of heat systems 1 and 2 by the scheme byte (bits 0-6); "" past the list.
std::string Sheme1Name(uint8_t sheme);
std::string Sheme2Name(uint8_t sheme);

}  // namespace KLR_130_namespace
