#pragma once
#include <vector>

#include "devices/family-klr30/klrexchange.h"
#include "devices/klr130/klr130core.h"

namespace KLR_130_namespace {

// Request ids of the КЛР-Н130 that other parts of the frame name.
enum : TRequestId {
    idWriteCalibration = 57,
    idFirstChunk = 58,
    idLastChunk = 62,
    idFirstSearch = 68,
};

// The КЛР-Н130's tables for the shared exchange engine.
const devcommon::TExchangeProfile& KLR130Profile();

// The exchange of one КЛР-Н130 frame.
using TKLR130Exchange = devcommon::klr::TModelExchange<KLR130Profile>;

}  // namespace KLR_130_namespace
