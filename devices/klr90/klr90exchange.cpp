/*
 * Describes the КЛР-Н90/Н60 to the family's exchange. It sets out how the identification tells the
 * two tags apart, adds three writes with their confirmation texts to the family profile, and picks
 * the file name prefix by model flag. The model and the profile are each built once, on first use.
 */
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
        // Each added write pairs a request id with a register and a count of one; the
        // confirmations below are keyed by the same ids.
        p.Writes.insert(p.Writes.end(), {
            {17, idWriteZeroCounters, 40053, 1},
            {20, idWriteBatteryCapacity, 40562, 1},
            {19, idWriteLcdCalibration, 40087, 1},
        });
        p.Confirmations.insert(p.Confirmations.end(), {
            {idWriteZeroCounters, "Счетчики обнулены", false},
            {idWriteBatteryCapacity, "Счетчики потребления энергии от батареи сброшены", false},
            {idWriteLcdCalibration, "Калибровка ЖКИ установлена", false},
        });
        return p;
    }();
    return profile;
}

const char* FileNamePrefix(uint8_t modelFlag)
{
    // Every flag but ModelKlr90 gives the КЛР-Н60 prefix.
    return modelFlag == ModelKlr90 ? "KLR90_" : "KLR60_";
}

}  // namespace KLR90_namespace
