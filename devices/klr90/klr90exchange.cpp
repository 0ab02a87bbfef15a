#include "devices/klr90/klr90exchange.h"

namespace KLR90_namespace {

using namespace devcommon;
using namespace devcommon::klrtwo;

const TTwoModel& KLR90Model()
{
    static const TTwoModel model{
        TIdentification{.Length = 15,
                        .Models = {{"KLR090", -1, ModelKlr90, "КЛР-Н90 версия %d.%d"},
                                   {"KLR060", -1, ModelKlr60, "КЛР-Н60 версия %d.%d"}},
                        .InitialModelFlag = ModelKlr60},
        idFirstChunk, idFirstSearch};
    return model;
}

const TExchangeProfile& KLR90Profile()
{
    static const TExchangeProfile profile = [] {
        TExchangeProfile p = TwoSystemProfile(KLR90Model());
        // Windows of the writes whose window is fixed; the date-and-time
        // button writes the first six registers of id 29 only.
        p.Writes = {
            {5, 28, 40001, 2},   {5, idWriteDateTime, 40003, 8}, {5, 30, 40012, 32},  {5, 31, 40048, 5},
            {5, 32, 40044, 4},   {5, 34, 40011, 1},   {6, idWriteEmptyPipe, 40214, 6},
            {6, idWriteFlowChanels, 40103, 108},       {6, 37, 40211, 3},   {7, 38, 40232, 32},
            {8, 39, 40264, 31},  {9, 40, 40295, 16},  {10, 41, 40327, 20}, {10, 42, 40347, 1},
            {11, idWriteTs1Settings, 40364, 9},        {11, idWriteTs2Settings, 40425, 9},
            {12, idWriteTs1Reactions, 40375, 38},      {12, idWriteTs2Reactions, 40436, 38},
            {13, 47, 40486, 4},  {14, 48, 40490, 4},  {14, 49, 40494, 4},  {14, 50, 40490, 30},
            {15, 51, 40537, 25}, {15, 52, 40536, 1},  {19, idWriteCalibration, 40054, 30},
            {17, 54, 40084, 3},  {17, 55, 40053, 1},  {17, idWriteZeroCounters, 40053, 1},
            {20, idWriteBatteryCapacity, 40562, 1},    {19, idWriteLcdCalibration, 40087, 1},
        };
        p.Confirmations.insert(p.Confirmations.end(), {
            {idWriteZeroCounters, "Счетчики обнулены", false},
            {idWriteBatteryCapacity, "Счетчики потребления энергии от батареи сброшены", false},
            {idWriteLcdCalibration, "Калибровка ЖКИ установлена", false},
        });
        // The password entered (40044..40047) and the new one (40048..40051).
        p.SecretRegisters = {{40044, 8}};
        return p;
    }();
    return profile;
}

const char* FileNamePrefix(uint8_t modelFlag)
{
    return modelFlag == ModelKlr90 ? "KLR90_" : "KLR60_";
}

}  // namespace KLR90_namespace
