/*
 * Column tables for the archive and total grids, one for a heat system and one for the general
 * part of each. Each entry gives the caption, the width and the decoded text member that FillRow
 * copies into that column. Entry order is the grid's column order. Entry 0 is the date, with no
 * member. Each array's size is fixed by a count in the header, so adding or removing an entry
 * means changing that count too.
 */
#include "devices/family-twosystem/klrtwocolumns.h"

namespace devcommon::klrtwo {

using D = ArchiveDecodeStruct;
// The period archives of one heat system carry flows, masses, volumes, temperatures, pressures,
// scheme, time counters and both NS lists.
const TTwoArchiveColumn ArchiveTsColumns[ArchiveTsColumnCount] = {
    {"Дата", 100, nullptr},   {"Qо", 75, &D::Qo},        {"Qгвс", 75, &D::Qgvs},    {"M1(т)", 75, &D::M1},
    {"M2(т)", 75, &D::M2},    {"M3(т)", 75, &D::M3},     {"M1R(т)", 75, &D::MR1},   {"M2R(т)", 75, &D::MR2},
    {"M3R(т)", 75, &D::MR3},  {"dM(т)", 75, &D::dM},     {"V1(м3)", 75, &D::V1},    {"V2(м3)", 75, &D::V2},
    {"V3(м3)", 75, &D::V3},   {"V1R(м3)", 75, &D::VR1},  {"V2R(м3)", 75, &D::VR2},  {"V3R(м3)", 75, &D::VR3},
    {"dV(м3)", 75, &D::dV},   {"t1(°C)", 65, &D::t1},    {"t2(°C)", 65, &D::t2},    {"t3(°C)", 65, &D::t3},
    {"dt1(°C)", 65, &D::dt1}, {"dt2(°C)", 65, &D::dt2},  {"dt3(°C)", 65, &D::dt3},  {"P1(МПа)", 65, &D::P1},
    {"P2(МПа)", 65, &D::P2},  {"P3(МПа)", 65, &D::P3},   {"Схема", 65, &D::Sheme},  {"Tраб.ТС", 70, &D::Twork},
    {"Tост.ТС", 70, &D::Tstop}, {"Tраб.шт", 70, &D::Tns1}, {"Tmin", 70, &D::Tns2},  {"Tmax", 70, &D::Tns3},
    {"Tdt", 70, &D::Tns4},    {"Tф", 70, &D::Tns5},      {"Tпуст.тр", 70, &D::Tns6}, {"Канальные НС", 230, &D::CHNS},
    {"НС ТС", 130, &D::TSNS},
};

// The general part of a period record: total heat, cold water and air values, time counters,
// additional channels and their NS.
const TTwoArchiveColumn ArchiveGeneralColumns[ArchiveGeneralColumnCount] = {
    {"Дата", 100, nullptr},         {"Qобщ", 75, &D::Qgen},      {"tхв(°C)", 65, &D::tcw},  {"Pхв(МПа)", 75, &D::Pcw},
    {"tвозд", 65, &D::tair},        {"Твкл", 75, &D::Ton},       {"Тэп", 75, &D::Toff},     {"Аппаратные НС", 130, &D::SysNS},
    {"Общие НС", 130, &D::GenNS},   {"V7(E7)", 75, &D::Vadd1},   {"V8(E8)", 75, &D::Vadd2}, {"V9(E9)", 75, &D::Vadd3},
    {"Tраб.7", 65, &D::Tadd1},      {"Tраб.8", 65, &D::Tadd2},   {"Tраб.9", 65, &D::Tadd3},
    {"Дополнительные НС", 140, &D::AddNS},
};

// The heat-system totals repeat the archive's sums and time counters but have no temperature,
// pressure or NS columns.
const TTwoArchiveColumn TotalTsColumns[TotalTsColumnCount] = {
    {"Дата", 100, nullptr},     {"Qо", 75, &D::Qo},        {"Qгвс", 75, &D::Qgvs},    {"M1(т)", 75, &D::M1},
    {"M2(т)", 75, &D::M2},      {"M3(т)", 75, &D::M3},     {"M1R(т)", 75, &D::MR1},   {"M2R(т)", 75, &D::MR2},
    {"M3R(т)", 75, &D::MR3},    {"dM(т)", 75, &D::dM},     {"V1(м3)", 75, &D::V1},    {"V2(м3)", 75, &D::V2},
    {"V3(м3)", 75, &D::V3},     {"V1R(м3)", 75, &D::VR1},  {"V2R(м3)", 75, &D::VR2},  {"V3R(м3)", 75, &D::VR3},
    {"dV(м3)", 75, &D::dV},     {"Схема", 65, &D::Sheme},  {"Tраб.ТС", 65, &D::Twork}, {"Tост.ТС", 65, &D::Tstop},
    {"Tраб.шт", 65, &D::Tns1},  {"Tmin", 65, &D::Tns2},    {"Tmax", 65, &D::Tns3},    {"Tdt", 65, &D::Tns4},
    {"Tф", 65, &D::Tns5},       {"Tпуст.тр", 70, &D::Tns6},
};

// The general totals keep only total heat, time counters and the additional channels.
const TTwoArchiveColumn TotalGeneralColumns[TotalGeneralColumnCount] = {
    {"Дата", 100, nullptr},    {"Qобщ", 75, &D::Qgen},    {"Твкл", 75, &D::Ton},     {"Тэп", 75, &D::Toff},
    {"V7(E7)", 75, &D::Vadd1}, {"V8(E8)", 75, &D::Vadd2}, {"V9(E9)", 75, &D::Vadd3}, {"Tраб.7", 65, &D::Tadd1},
    {"Tраб.8", 65, &D::Tadd2}, {"Tраб.9", 65, &D::Tadd3},
};

}  // namespace devcommon::klrtwo
