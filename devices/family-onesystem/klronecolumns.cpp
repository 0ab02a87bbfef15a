/*
 * Lists the columns of the one-heat-system archive grids. Each entry pairs a caption and a pixel
 * width with a member of TOneArchiveDecode whose text fills that column. The array bounds come
 * from the header counts, so an extra entry fails to compile, while a missing one would leave
 * zeroed entries at the end.
 */
#include "devices/family-onesystem/klronecolumns.h"

namespace devcommon::klrone {

using D = TOneArchiveDecode;
// V3 and its working time follow the event times here, unlike their place among the record's
// fields.
const TOneArchiveColumn OneArchiveColumns[OneArchiveColumnCount] = {
    {"Дата", 100, nullptr},
    {"Q", 75, &D::Q},
    {"G1 (т)", 75, &D::G1},
    {"G2 (т)", 75, &D::G2},
    {"V1 (м3)", 75, &D::V1},
    {"V2 (м3)", 75, &D::V2},
    {"t1", 65, &D::t1},
    {"t2", 65, &D::t2},
    {"tсв1", 65, &D::t1mw},
    {"tсв2", 65, &D::t2mw},
    {"P1", 65, &D::P1},
    {"P2", 65, &D::P2},
    {"tхв", 65, &D::tcw},
    {"Pхв", 65, &D::Pcw},
    {"Схема", 65, &D::Sheme},
    {"Твкл", 65, &D::Ton},
    {"Твыкл", 65, &D::Toff},
    {"Tраб.ТС", 65, &D::TCwork},
    {"Tсоб.1", 65, &D::EV1},
    {"Tсоб.2", 65, &D::EV2},
    {"Tсоб.3", 65, &D::EV3},
    {"V3 (м3)", 75, &D::V3},
    {"Tраб.V3", 65, &D::TworkV3},
    {"Аппаратные НС", 130, &D::SysNS},
    {"Флаги внеш.соб.", 130, &D::ExtrEvnt},
    {"Канальные НС", 180, &D::CHNS},
    {"НС ТС", 130, &D::TCNS},
};

// Totals carry no temperatures, pressures, scheme or fault masks, only the summed counters and
// times, each after the same date column.
const TOneArchiveColumn OneTotalColumns[OneTotalColumnCount] = {
    {"Дата", 100, nullptr},
    {"Q итог", 80, &D::TotalQ},
    {"G1 итог (т)", 90, &D::TotalG1},
    {"G2 итог (т)", 90, &D::TotalG2},
    {"V1 итог (м3)", 100, &D::TotalV1},
    {"V2 итог (м3)", 100, &D::TotalV2},
    {"Твкл итог", 100, &D::TotalTon},
    {"Твыкл итог", 100, &D::TotalToff},
    {"Tраб.ТС итог", 100, &D::TotalTCwork},
    {"Tсоб.1 итог", 100, &D::TotalEV1},
    {"Tсоб.2 итог", 100, &D::TotalEV2},
    {"Tсоб.3 итог", 100, &D::TotalEV3},
    {"V3 итог (м3)", 100, &D::TotalV3},
    {"Tраб.V3 итог", 100, &D::TotalTworkV3},
};

}  // namespace devcommon::klrone
