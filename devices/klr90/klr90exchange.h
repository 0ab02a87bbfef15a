#pragma once
#include <cstdint>

#include "devices/family-twosystem/klrtwoexchange.h"

// The КЛР-Н90 and КЛР-Н60: one instrument under two tags, read and written
// alike; only the flow-channel write and the file name tell them apart.
namespace KLR90_namespace {

// Request ids of the КЛР-Н90/Н60 that other parts of the frame name.
enum : TRequestId {
    idWriteZeroCounters = 56,
    idWriteBatteryCapacity = 57,
    idWriteLcdCalibration = 58,
    idFirstChunk = 61,
    idFirstSearch = 71,
};

// The model flag the identification sets.
enum : uint8_t { ModelKlr90 = 0, ModelKlr60 = 1 };

// How the identification answer names the two models, and where the bulk
// read and the date searches start.
const devcommon::klrtwo::TTwoModel& KLR90Model();
// The family's profile with this model's writes and confirmations.
const devcommon::TExchangeProfile& KLR90Profile();

// The exchange of one КЛР-Н90/Н60 frame.
class TKLR90Exchange : public devcommon::klrtwo::TTwoSystemExchange {
public:
    explicit TKLR90Exchange(devcommon::IExchangeSender& sender) : TTwoSystemExchange(KLR90Profile(), sender) {}
};

// The data file's default name starts with the model, taken as a КЛР-Н60
// until an identification says otherwise.
const char* FileNamePrefix(uint8_t modelFlag);

}  // namespace KLR90_namespace
