#pragma once
#include <vector>

#include "devices/family-klr30/klrexchange.h"
#include "devices/klr30/klr30core.h"

namespace KLR_30_namespace {

// Request ids of the КЛР-Н30 that other parts of the frame name.
enum : TRequestId {
    idMainAdjust = 5,            // page 4, holding 40001 x 27
    idMainAdjustInput = 6,       // page 4, input 30002 x 7
    idImpulseAdjust = 7,
    idTemperatureAdjust = 8,
    idMainMeasure = 9,
    idContureSetup = 10,
    idChanelReaction = 11,
    idContureReaction = 12,
    idNotStaffConture = 13,
    idOutputs = 14,
    idSetup = 15,
    idService = 18,
    idServiceTP = 19,
    idDiagnostic = 20,
    idCalibrationCoefficients = 24,
    idBattery = 25,
    idSms = 26,
    // Writes (function 16).
    idWriteObjectName = 28,
    idWritePassword = 29,
    idEnterPassword = 30,
    idWriteDateTime = 31,
    idWriteTimeCorrection = 32,
    idWriteArchiveReset = 33,
    idWriteImpulseChanels = 34,
    idWriteTemperatureChanels = 35,
    idWriteMainMeasure = 36,
    idWriteContureSetup = 37,
    idWriteChanelReaction = 38,
    idWriteContureReaction = 39,
    idWriteNotStaffMasks = 40,
    idWriteOutputRegister = 41,
    idWriteOutputSetup = 42,
    idWritePort1 = 43,
    idWritePort2 = 44,
    idWriteFilter = 46,
    idWriteCounterReset = 47,
    idWriteSms = 48,
    idWriteCalibration = 56,
    // The read-all blocks and the date searches.
    idFirstChunk = 57,
    idLastChunk = 61,
    idFirstSearch = 67,
};

// The КЛР-Н30's tables for the shared exchange engine.
const devcommon::TExchangeProfile& KLR30Profile();

// The exchange of one КЛР-Н30 frame.
using TKLR30Exchange = devcommon::klr::TModelExchange<KLR30Profile>;

}  // namespace KLR_30_namespace
