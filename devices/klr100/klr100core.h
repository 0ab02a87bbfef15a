#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/kit/klr/klrrecords.h"
#include "devices/kit/exchange/registerimage.h"

// Register images, byte order and records of the КЛР-Н100, the heat computer
// with four heat contours (numbered 0..3 here, 1..4 on the screen).
namespace KLR_100_namespace {

using devcommon::klr::JournalStruct;
using devcommon::klr::NotStaffPreDecodedStruct;

constexpr int ContourCount = 4;
constexpr uint16_t InputImageFirst = 30001, InputImageWords = 467;      // 30001..30467
constexpr uint16_t HoldingImageFirst = 40001, HoldingImageWords = 738;  // 40001..40738
// Per contour n: current values 30020 + 74n (74 registers), settings
// 40120 + 118n (118 registers, read and written in four windows).
constexpr uint16_t ContourCurrentFirst = 30020, ContourCurrentWords = 74;
constexpr uint16_t ContourSettingsFirst = 40120, ContourSettingsWords = 118;

extern const TLayoutEntry InputLayout[18];
extern const TLayoutEntry HoldingLayout[75];
extern const devcommon::TImageShape InputImageShape, HoldingImageShape;

void ConvertInputImage(uint16_t* image);
void ConvertHoldingImage(uint16_t* image);

// Parts flags of the archive page function: the general part, then contour n.
constexpr uint8_t GeneralPartFlag = 0x08;
constexpr uint8_t ContourPartFlag(int n) { return uint8_t(0x10 << n); }
constexpr uint8_t AllPartsMask = 0xF8;

#pragma pack(push, 1)
struct HourGeneralPart {
    uint8_t Year, Month, Date, Hour;
    uint8_t Ton, Toff;
    int16_t tcw;
    uint16_t Pcw;
    int16_t tair;
    uint16_t SysNS, ExtrEvnt, FlagsTC;
    uint8_t Reserved[6];
};
struct HourContourPart {
    float Qo, Qgvs, G1, G2, G3, V1, V2, V3;
    int16_t t1, t2, t3;
    uint16_t P1, P2, P3;
    uint8_t Sheme;
    uint32_t CHNS;
    uint16_t TCNS;
    uint8_t EV1, EV2, EV3, TCwork;
    uint8_t Reserved[3];
};
struct HourArchiveVaultStruct {
    HourGeneralPart General;
    HourContourPart Conture[ContourCount];
};

struct DayGeneralPart {
    uint8_t Year, Month, Date, Hour;
    uint16_t Ton, Toff;
    int16_t tcw;
    uint16_t Pcw;
    int16_t tair;
    uint16_t SysNS, ExtrEvnt, FlagsTC;
    uint32_t Ton_tot, Toff_tot;
    uint8_t Reserved[6];
};
struct DayContourPart {
    float Qo, Qgvs, G1, G2, G3, V1, V2, V3;
    int16_t t1, t2, t3;
    uint16_t P1, P2, P3;
    uint8_t Sheme;
    uint32_t CHNS;
    uint16_t TCNS;
    uint16_t EV1, EV2, EV3, TCwork;
    float Qo_tot, Qgvs_tot, G1_tot, G2_tot, G3_tot, V1_tot, V2_tot, V3_tot;
    uint32_t EV1_tot, EV2_tot, EV3_tot, TCwork_tot;
    uint8_t Reserved[4];
};
// A day or a month record.
struct DayArchiveVaultStruct {
    DayGeneralPart General;
    DayContourPart Conture[ContourCount];
};
#pragma pack(pop)

static_assert(sizeof(HourGeneralPart) == 24 && sizeof(HourContourPart) == 58);
static_assert(sizeof(HourArchiveVaultStruct) == 256);
static_assert(offsetof(HourContourPart, Sheme) == 44 && offsetof(HourContourPart, EV1) == 51);
static_assert(sizeof(DayGeneralPart) == 34 && sizeof(DayContourPart) == 111);
static_assert(sizeof(DayArchiveVaultStruct) == 478);
static_assert(offsetof(DayContourPart, TCwork) == 57 && offsetof(DayContourPart, Qo_tot) == 59);
static_assert(offsetof(DayContourPart, EV1_tot) == 91 && offsetof(DayContourPart, TCwork_tot) == 103);

// Categories of the NS flag groups 0..10, in the bits of the archive parts:
// the general part for the instrument-wide groups, contour n for its own.
extern const uint32_t NsCategoryTable[11];
// True when an NS record of this group code passes the category filter
// `mask` (0xFF takes every category). Codes past the table belong to no
// contour: they go with the general category.
bool NsCategoryPasses(uint16_t code, uint8_t mask);

// One event per flag that changed, for the records whose group passes the
// filter; the group code drops the upper four bits of the record's word.
void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events,
                       uint8_t mask);

}  // namespace KLR_100_namespace
