#pragma once
#include "devices/family-onesystem/klroneexchange.h"
#include "devices/klr120/klr120core.h"

namespace KLR_120_namespace {

// Request ids of the КЛР-Н120 that other parts of the frame name.
enum : TRequestId {
    idWriteCalibration = 54,
    idFirstChunk = 55,
    idLastChunk = 59,
    idFirstSearch = 65,
};

// The КЛР-Н120's tables for the shared exchange engine.
const devcommon::TExchangeProfile& KLR120Profile();

// The exchange of one КЛР-Н120 frame.
using TKLR120Exchange = devcommon::klrone::TOneModelExchange<KLR120Profile>;

}  // namespace KLR_120_namespace
