/*
 * Builds one-heat-system КЛР models on the КЛР-Н130 machinery. OneLayout supplies their pointer
 * block, record sizes and measurement block, and the model chooses the image sizes and tag.
 */
#include "tests/sim/klroneinstrument.h"

#include <algorithm>
#include <iterator>

namespace sim {

namespace {
TKLR130Instrument::TFamilyLayout OneLayout()
{
    TKLR130Instrument::TFamilyLayout l;
    l.RingPointers = 30073;
    const size_t sizes[5] = {64, 128, 128, 16, 16};
    std::copy(std::begin(sizes), std::end(sizes), l.RecordSizes);
    l.MeasurementRegister = 30135;
    // The measurement register is followed by four code registers, which BeforeRead fills from
    // each queued measurement.
    l.Codes = 4;
    return l;
}
}  // namespace

TKLROneInstrument::TKLROneInstrument(TModel model)
    : TKLR130Instrument(model == mKlr120 ? 155 : 144, model == mKlr120 ? 283 : 254, OneLayout())
{
    Tag = model == mKlr120 ? "KLR120" : "KLR020";
    VersionBytes[0] = 1, VersionBytes[1] = 2, VersionBytes[2] = 2, VersionBytes[3] = 7;
}

}  // namespace sim
