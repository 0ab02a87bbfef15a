#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "util/klrutil.h"
#include "devices/kit/klr/klrrecords.h"
#include "devices/kit/klr/klrtexts.h"

// Archive and journal records of the two-heat-system heat computers (the
// КЛР-Н90/Н60 and its twin) and their decoding. Both models keep the same
// records, flag names and heat schemes, so a model only names these types in
// its own namespace.
namespace devcommon::klrtwo {

using klr::JournalStruct;
using klr::NotStaffPreDecodedStruct;
using klr::TTexts;

#pragma pack(push, 1)
// An archive record as assembled from its parts (general, heat system 1,
// heat system 2); a part the page did not carry is all zero.
struct ArchiveGeneralPart {
    uint8_t Year, Month, Date, Hour;
    float Qgen;
    int16_t tcw;
    uint16_t Pcw;
    int16_t tair;
    uint16_t Ton, Toff;
    uint16_t SysNS, GenNS;
    float Vadd1, Vadd2, Vadd3;
    uint16_t Tadd1, Tadd2, Tadd3;
    uint16_t AddNS;
    uint8_t Reserved[2];
};

struct ArchiveTsPart {
    float Qo, Qgvs, M1, M2, M3, MR1, MR2, MR3, dM, V1, V2, V3, VR1, VR2, VR3;
    int16_t t1, t2, t3, dt1, dt2, dt3;
    uint16_t P1, P2, P3;
    uint16_t Twork, Tstop, Tns1, Tns2, Tns3, Tns4, Tns5, Tns6;
    uint32_t CHNS;
    uint16_t TSNS;
    uint8_t Sheme;
    uint8_t Reserved[5];
};

struct ArchiveStruct {
    ArchiveGeneralPart General;
    ArchiveTsPart Ts[2];
};

// A record of the running totals (total day, total month).
struct TotalGeneralPart {
    uint8_t Year, Month, Date, Hour;
    float Qgen;
    uint32_t Ton, Toff;
    float Vadd1, Vadd2, Vadd3;
    uint32_t Tadd1, Tadd2, Tadd3;
    uint8_t Reserved[4];
};

struct TotalTsPart {
    float Qo, Qgvs, M1, M2, M3, MR1, MR2, MR3, dM, V1, V2, V3, VR1, VR2, VR3;
    uint32_t Twork, Tstop, Tns1, Tns2, Tns3, Tns4, Tns5, Tns6;
    uint8_t Sheme;
    uint8_t Reserved[13];
};

struct ArchiveTotalStruct {
    TotalGeneralPart General;
    TotalTsPart Ts[2];
};
#pragma pack(pop)

constexpr size_t GeneralPartSize = 44, TsPartSize = 106, RecordSize = 256;
constexpr uint8_t GeneralPartFlag = 0x08, Ts1PartFlag = 0x10, Ts2PartFlag = 0x20;
static_assert(sizeof(ArchiveGeneralPart) == GeneralPartSize && sizeof(ArchiveTsPart) == TsPartSize);
static_assert(sizeof(TotalGeneralPart) == GeneralPartSize && sizeof(TotalTsPart) == TsPartSize);
static_assert(sizeof(ArchiveStruct) == RecordSize && sizeof(ArchiveTotalStruct) == RecordSize);
static_assert(offsetof(ArchiveGeneralPart, Vadd1) == 22 && offsetof(ArchiveGeneralPart, AddNS) == 40);
static_assert(offsetof(ArchiveTsPart, t1) == 60 && offsetof(ArchiveTsPart, Twork) == 78);
static_assert(offsetof(ArchiveTsPart, CHNS) == 94 && offsetof(ArchiveTsPart, Sheme) == 100);
static_assert(offsetof(TotalTsPart, Twork) == 60 && offsetof(TotalTsPart, Sheme) == 92);
static_assert(offsetof(ArchiveStruct, Ts[1]) == 150);

// ---- names ---------------------------------------------------------------------------

// The 51 heat schemes by number, "Не использ." first.
inline constexpr TTexts<51> SchemeNames{{
    "Не использ.", "1.1", "1.2", "1.3",  "1.4",  "1.5", "1.6", "1.7", "1.8", "1.9", "1.10",
    "1.11",        "1.12", "1.13", "1.14", "1.15", "1.16", "1.17", "1.18", "2.1", "2.2", "2.3",
    "2.4",         "2.5", "2.6", "2.7",  "2.8",  "2.9", "2.10", "2.11", "2.12", "3.1", "3.2",
    "3.3",         "3.4", "3.5", "3.6",  "4.1",  "4.2", "4.3", "4.4", "5.1", "5.2", "5.3",
    "5.4",         "5.5", "5.6", "6.1",  "6.2",  "6.3", "6.4",
}};

// NS flag names by bit, one run per kind of group.
inline constexpr TTexts<30> ChanelNsNames{{
    "Отказ V1", "Отказ V2", "Отказ V3", "G1 > G_вп1", "G2 > G_вп2", "G3 > G_вп3",
    "G_отc1 < G1 < G_нп1", "G_отc2 < G2 < G_нп2", "G_отc3 < G3 < G_нп3",
    "G1 < G_отc1", "G2 < G_отc2", "G3 < G_отc3", "Отказ t1", "Отказ t2", "Отказ t3",
    "t1 > t_вп1, t1 < t_нп1", "t2 > t_вп2, t2 < t_нп2", "t3 > t_вп3, t3 < t_нп3",
    "Отказ P1", "Отказ P2", "Отказ P3",
    "P1 > P_вп1, P1 < P_нп1", "P2 > P_вп2, P2 < P_нп2", "P3 > P_вп3, P3 < P_нп3",
    "Пустая труба V1", "Пустая труба V2", "Пустая труба V3", "Реверс V1", "Реверс V2", "Реверс V3",
}};
inline constexpr TTexts<16> TsNsNames{{
    "Внешнее событие", "dt1 < dt_нп", "dt1 < 0", "dt2 < dt_нп", "dt2 < 0", "dt3 < dt_нп", "dt3 < 0",
    "Gm2 > Gm1*K_неб", "Gm1 > Gm2*K_неб", "Qо < 0", "Qгвс < 0", "", "", "", "", "Останов ТС",
}};
inline constexpr TTexts<15> HardwareNsNames{{
    "Сброс питания", "Системный сброс (WATCHDOG)", "Отказ АЦП", "Отказ RTC", "Востановление данных в FRAM",
    "Сбой данных в FRAM", "Востановление данных в DATAFLASH", "Сбой данных в DATAFLASH", "Сбой КС ПО",
    "Режим \"ПОВЕРКА\"", "Режим \"НАСТРОЙКА\"", "Режим \"КАЛИБРОВКА\"", "Отсутствие питания",
    "Разряд батареи", "Внешнее питание",
}};
inline constexpr TTexts<15> GeneralNsNames{{
    "Сигнал на входе DIN1", "Сигнал на входе DIN2", "Сигнал на входе DINA", "Сигнал на входе DINB",
    "Сигнал на входе DINC", "Сигнал на входе DIND", "Летний период", "Зимний период", "Отказ tхв",
    "Отказ Pхв", "Отказ tвозд", "tхв > tвп, tхв < tнп", "Pхв > Pвп, Pхв < Pнп", "tвозд > tвп, tвозд < tнп",
    "Qобщ < 0",
}};
inline constexpr TTexts<15> AddNsNames{{
    "Отказ V7", "Отказ V8", "Отказ V9", "G7>G_вп7", "G8>G_вп8", "G9>G_вп9", "Gот7<G7<Gнп7", "Gот8<G8<Gнп8",
    "Gот9<G9<Gнп9", "G7<G_отс7", "G8<G_отс8", "G9<G_отс9", "Останов V7", "Останов V8", "Останов V9",
}};

// NS groups as the journal and the archive masks number them.
enum TNsGroup { nsHardware, nsGeneral, nsAdditional, nsTs1Chanel, nsTs2Chanel, nsTs1, nsTs2 };
constexpr int NsGroupCount = 7;
struct TNsGroupNames {
    const char* Tag;
    const char* const* Names;
    int Count;  // also the bits the group's mask carries
};
extern const TNsGroupNames NsGroups[NsGroupCount];

// ---- heat schemes --------------------------------------------------------------------

// One heat scheme: its configuration mask (bits 0-2 channels V1-V3 in use,
// 3-7 how the masses are found, 8-9 the difference formula), the indices of
// its heating and hot-water formulas and the group its list colour and
// picture go by.
struct TTwoScheme {
    uint32_t Mask;
    uint8_t HeatFormula, WaterFormula, Group;
};
constexpr int SchemeCount = 51;
extern const TTwoScheme ShemeTable[SchemeCount];

// Texts of the heating (0-14) and hot-water (0-3) formulas.
inline constexpr TTexts<15> HeatFormulaNames{{
    "---", "Qo=M1(h1-h2)", "Qo=M2(h1-h2)", "Qo=M1(h1-h2)+dM(h2-hх)", "Qo=M2(h1-h2)+dM(h1-hх)",
    "Qo=M1(h1-h2)+M3(h2-hх)", "Qo=M2(h1-h2)+M3(h1-hх)", "Qo=M2(h1-h2)+M3(h2-hх)", "Qo=M1(h1-hх)", "Qo=M2(h2-hх)",
    "Qo=M1(h1-hх)+M2(h2-hх)", "Qo=M1*h1-M2*h2-M3*hх", "Qo=M1*h1-M2*h2-M3*h3", "Qo=M1(h1-h2)+M3(h2-h3)",
    "Qo=M2(h1-h2)+M3(h1-h3)",
}};
inline constexpr TTexts<4> WaterFormulaNames{{"---", "Qгвс=M3(h3-hх)", "Qгвс=dM(h3-hх)", "Qгвс=M3(h2-hх)"}};

// The scheme's name; "" for a number past the table.
std::string ShemeName(unsigned scheme);
// The configuration flags of a scheme: its mask and the bits its formulas
// add (16-21: the terms of the heating and hot-water formulas; 20 the
// cold-water line of the picture). 0 for a number past the table.
uint32_t SchemeFlags(unsigned scheme);
// The difference the scheme's bits 8-9 name, of a1..a3 less b1..b3 (the
// volumes and their reverse volumes in the archives); 0 for a scheme past
// the table.
float CalcSchemeDeltaM(unsigned scheme, float a1, float a2, float a3, float b1, float b2, float b3);

// ---- decoders ------------------------------------------------------------------------
// A decoder returns false only for a missed or erased page (whose other texts
// it leaves alone, or sets to "xxxx" where a grid shows them); a date that does
// not convert reads "Некоректное время", the rest still decoded. Callers reuse
// one decode struct for every record of a vector.

// Archive kinds as the decoders take them (the wire kinds of the three
// period archives).
enum TTwoArchiveKind { tkHour = 0, tkDay = 1, tkMonth = 2 };
// Parts: -1 the general part, 0 and 1 the heat systems.
constexpr int GeneralPart = -1;

struct ArchiveDecodeStruct {
    TDateTime Date = 0;
    std::string DateText;
    std::string Qgen, tcw, Pcw, tair, Ton, Toff, SysNS, GenNS, Vadd1, Vadd2, Vadd3, Tadd1, Tadd2, Tadd3, AddNS;
    std::string Qo, Qgvs, M1, M2, M3, MR1, MR2, MR3, dM, V1, V2, V3, VR1, VR2, VR3, dV;
    std::string t1, t2, t3, dt1, dt2, dt3, P1, P2, P3;
    std::string Twork, Tstop, Tns1, Tns2, Tns3, Tns4, Tns5, Tns6, CHNS, TSNS, Sheme;

    // Fills the date and the texts of one part; the texts of the other parts
    // keep what they held. A part that is none of the three empties every
    // value text (the grids show it before a part is chosen).
    bool DecodeArchiveRecord(const ArchiveStruct& record, int kind, int part);
    // The same for a total record; the texts a total lacks become empty.
    bool DecodeTotalRecord(const ArchiveTotalStruct& record, int part);

private:
    void ClearGeneral();
    void ClearTs();
    template <class Part>
    void DecodeTsCommon(const Part& part);
};

// The flag lists of an archive record for the console: one "  [S] - name"
// line per set flag, lines separated by CR LF; empty for a clear mask.
struct NotStaffArchiveDecodeStruct {
    TDateTime Date = 0;
    std::string DateText, SysNSText, GenNSText, AddNSText, Ts1CHNSText, Ts1TSNSText, Ts2CHNSText, Ts2TSNSText;

    // Fills the lists of one part; the other lists keep what they held.
    bool DecodeArchiveRecord(const ArchiveStruct& record, int kind, int part);
};

// One NS event: its date and time, "[tag] name " and its new state.
struct NotStaffDecodedStruct {
    TDateTime Date = 0, Time = 0;
    std::string DateTimeText, EventText, StateText;

    bool Decode(const NotStaffPreDecodedStruct& event);
};

// NS events (one per flag that changed) and the archive search by date are
// those of the whole КЛР family.
using klr::FindRecordByDate;
using klr::PreDecodeNotStaff;

}  // namespace devcommon::klrtwo
