#pragma once
#include "tests/sim/modbusinstrument.h"

namespace sim {

// A one-heat-system КЛР heat computer: the family's rings at 30073, its
// 64-byte hour, 128-byte day/month and 16-byte journal records, and ADC
// measurements (status, t1, t2, P1, P2) at 30135.
class TKLROneInstrument : public TKLR130Instrument {
public:
    enum TModel { mKlr120, mKlr20 };
    explicit TKLROneInstrument(TModel model);
};

}  // namespace sim
