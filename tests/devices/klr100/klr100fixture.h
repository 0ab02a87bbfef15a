#pragma once
// The КЛР-Н100 exchange against its simulated instrument, and the records
// the instrument keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/klr100/klr100exchange.h"
#include "tests/devices/kit/klr/klrexchange_fixture.h"
#include "tests/sim/klr100instrument.h"

namespace klr100test {

// The archive page's choices: the kinds ticked and the parts wanted.
class TView : public klrtest::TRecordingView {
public:
    TView() : TRecordingView({2023, 12, 15}, {2023, 12, 31}) {}
    uint8_t ArchiveParts(uint8_t all) override { return parts; }
    void ShowProgress(devcommon::TProgressBar bar, int position, int maximum) override
    {
        if (bar == devcommon::pbArchive) archiveProgress = position;
    }
    uint8_t parts = KLR_100_namespace::AllPartsMask;
    int archiveProgress = 0;
};

// A whole archive record whose every part starts with its own mark:
// 0x40 + record for the general part, 0x80 + 16 x contour + record for a
// contour; the date in the first three bytes.
inline sim::Bytes ArchiveRecord(uint8_t kind, uint8_t record)
{
    using sim::TKlr100Instrument;
    sim::Bytes r(TKlr100Instrument::RecordSize(kind), 0);
    r[0] = 23, r[1] = 12, r[2] = uint8_t(1 + record);
    r[5] = uint8_t(0x40 + record);
    for (int n = 0; n < 4; ++n) {
        const size_t at = TKlr100Instrument::GeneralSize(kind) + n * TKlr100Instrument::ContourSize(kind);
        r[at] = uint8_t(0x80 + 16 * n + record);
        r[at + TKlr100Instrument::ContourSize(kind) - 1] = uint8_t(n + 1);  // the part's last byte too
    }
    return r;
}

// The record as the program keeps it when it asked for `parts`: the parts
// not asked for are zero.
inline sim::Bytes Expected(uint8_t kind, uint8_t record, uint8_t parts)
{
    using sim::TKlr100Instrument;
    sim::Bytes r = ArchiveRecord(kind, record);
    if (!(parts & 0x08)) std::fill(r.begin(), r.begin() + long(TKlr100Instrument::GeneralSize(kind)), 0);
    for (int n = 0; n < 4; ++n) {
        if (parts & (0x10 << n)) continue;
        const size_t at = TKlr100Instrument::GeneralSize(kind) + n * TKlr100Instrument::ContourSize(kind);
        std::fill(r.begin() + long(at), r.begin() + long(at + TKlr100Instrument::ContourSize(kind)), 0);
    }
    return r;
}

template <class Record>
sim::Bytes BytesOf(const Record& r)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    return sim::Bytes(p, p + sizeof r);
}

}  // namespace klr100test
