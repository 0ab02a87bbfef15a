#pragma once
#include "tests/sim/modbusinstrument.h"

namespace sim {

// A КЛР-Н30: the КЛР family's rings, page and search functions and ADC
// measurements over images of 217 input and 337 holding registers.
class TKLR30Instrument : public TKLR130Instrument {
public:
    TKLR30Instrument();
};

}  // namespace sim
