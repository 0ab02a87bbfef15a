#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "tests/sim/modbusinstrument.h"

namespace sim {

// A heat computer with four heat contours (КЛР-Н100): its images, five rings
// behind the page function (65), whose archive records come in parts that a
// page may split, and the date search (66).
class TKlr100Instrument : public TModbusInstrument {
public:
    TKlr100Instrument();

    // Records by ring index for each wire kind: hour 0, day 1, month 2, NS
    // journal 3, operator journal 4. An archive record is kept whole (hour:
    // general part 24 bytes and contours of 58; day and month: 34 and 111),
    // a journal record is 16 bytes.
    std::array<std::vector<Bytes>, 5> Rings;
    // Sets the ring and its {size, first, last} at 30316 + 3 x kind.
    void SetRing(uint8_t kind, std::vector<Bytes> records, uint16_t first, uint16_t last);

    // Largest answer, address to CRC. A page carries as many whole records of
    // the parts asked as fit; when not even one fits, it carries the first
    // record's parts in order as far as they fit, and the next index stays
    // at that record.
    size_t FrameSize = 300;

    enum TPageFault {
        pfNone,
        pfLost,         // no answer
        pfZeroRecords,  // the page says it carries no record
        pfShortPage,    // the count says one record more than the page carries (CRC right)
        pfBadCrc,
    };
    // One per page request in order.
    std::deque<TPageFault> PageFaults;
    // Date searches answer these indices in order while any are left;
    // otherwise the first record from the ring's first pointer whose date is
    // not before the one sought (months by year and month).
    std::deque<uint16_t> Found;
    // The parts bytes of the page requests seen, in order.
    std::vector<uint8_t> PartsAsked;

    static constexpr size_t JournalSize = 16;
    static size_t GeneralSize(uint8_t kind) { return kind == 0 ? 24 : 34; }
    static size_t ContourSize(uint8_t kind) { return kind == 0 ? 58 : 111; }
    static size_t RecordSize(uint8_t kind) { return kind == 0 ? 256 : kind < 3 ? 478 : JournalSize; }

private:
    std::optional<Bytes> Page(const Bytes& request);
    std::optional<Bytes> Search(const Bytes& request);
};

}  // namespace sim
