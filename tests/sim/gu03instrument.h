#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "tests/sim/modbusinstrument.h"

namespace sim {

// A ГУ-03: its two images, the 13-byte identification, five rings behind the
// page function (65) and the date search (66).
class TGu03Instrument : public TModbusInstrument {
public:
    TGu03Instrument();

    // Identification (function 17) first; the rest as any Modbus instrument.
    TReply Respond(const Bytes& request);
    std::optional<Bytes> Answer(const Bytes& request) { return Respond(request).Data; }

    // Bytes 7 to 10 of the identification: HiModVer, LoModVer, major, minor.
    std::array<uint8_t, 4> Ident{4, 1, 1, 2};
    const char* IdentTag = "GU03";

    // Records by ring index for each kind: hour 0, day 1, month 2, NS
    // journal 3, operator journal 4.
    std::array<std::vector<Bytes>, 5> Rings;
    // Sets a ring and its {size, first, last}: the archives at 30076 + 3 x
    // kind, the journals at 30085 and 30088. A ring that has gone round holds
    // slots 0..size (size + 1 records) and its pages run on from the last
    // slot to slot 0.
    void SetRing(uint8_t kind, std::vector<Bytes> records, uint16_t first, uint16_t last, bool wrapped = false);
    static constexpr size_t RecordSizes[5] = {56, 132, 132, 16, 16};

    // Largest answer, address to CRC: a page carries as many whole records as fit.
    size_t FrameSize = 256;
    // Faults of the page function alone, one per page request in order.
    enum TPageFault { pfNone, pfLost, pfShortPage, pfBadCrc };
    std::deque<TPageFault> PageFaults;
    // Date searches answer these indices in order while any are left;
    // otherwise the first record from the ring's first whose date is not
    // before the one sought (month records by year and month).
    std::deque<uint16_t> Found;

private:
    std::optional<Bytes> Page(const Bytes& request);
    std::optional<Bytes> Search(const Bytes& request);
    uint16_t Pointers(uint8_t kind) const;
    std::array<bool, 5> Wrapped{};
};

}  // namespace sim
