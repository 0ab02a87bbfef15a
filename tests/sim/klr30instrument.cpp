/*
 * Sets up a КЛР-Н30 as a КЛР-Н130 with its own register counts, the default family layout, its tag
 * and its version bytes.
 */
#include "tests/sim/klr30instrument.h"

namespace sim {

TKLR30Instrument::TKLR30Instrument() : TKLR130Instrument(217, 337)
{
    Tag = "KLR030";
    VersionBytes[0] = 3, VersionBytes[1] = 0, VersionBytes[2] = 1, VersionBytes[3] = 4;
}

}  // namespace sim
