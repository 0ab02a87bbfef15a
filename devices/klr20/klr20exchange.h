#pragma once
#include "devices/family-onesystem/klroneexchange.h"
#include "devices/klr20/klr20core.h"

namespace KLR_20_namespace {

// Request ids of the КЛР-Н20 that other parts of the frame name.
enum : TRequestId {
    idWriteCalibration = 53,
    idFirstChunk = 54,
    idLastChunk = 57,
    idFirstSearch = 64,
};

// The КЛР-Н20's tables for the shared exchange engine.
const devcommon::TExchangeProfile& KLR20Profile();

// The exchange of one КЛР-Н20 frame.
using TKLR20Exchange = devcommon::klrone::TOneModelExchange<KLR20Profile>;

}  // namespace KLR_20_namespace
