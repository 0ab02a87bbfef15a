#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "tests/sim/modbusinstrument.h"

namespace sim {

// A two-heat-system heat computer (КЛР-Н90 family): its images, seven rings
// behind the page function (65) with archive records in parts, the date
// search (66) and the microcontroller identification (79).
class TKlrTwoInstrument : public TModbusInstrument {
public:
    TKlrTwoInstrument();

    // Records by ring index for each wire kind: hour 0, day 1, month 2, total
    // day 3, NS journal 4, operator journal 5, total month 6. An archive
    // record is kept whole (general part 44 bytes, heat systems 106 each), a
    // journal record is 16 bytes.
    std::array<std::vector<Bytes>, 7> Rings;
    // Sets the ring and its {size, first, last} at 30008 + 3 x kind. A ring
    // that has gone round holds every slot 0..size (size + 1 records), its
    // pages run on from the last slot to slot 0, and its size word is one less
    // than its records.
    void SetRing(uint8_t kind, std::vector<Bytes> records, uint16_t first, uint16_t last, bool wrapped = false);

    // Largest answer, address to CRC: a page carries as many whole records as
    // fit, at most PerPage.
    size_t FrameSize = 1024;
    size_t PerPage = 255;
    // Per page request in order: the parts byte the page answers with (-1:
    // the parts asked for) and the bytes it loses before its CRC.
    std::deque<int> PartsAnswered;
    std::deque<size_t> Shortened;
    // Date searches answer these indices in order while any are left;
    // otherwise the first record of the ring, from its first pointer, whose
    // date is not before the one sought (month archives by year and month).
    std::deque<uint16_t> Found;
    // The twelve bytes of the microcontroller identification.
    std::array<uint8_t, 12> MicroId{};

    static constexpr size_t GeneralPartSize = 44, TsPartSize = 106, RecordSize = 256, JournalSize = 16;

private:
    std::optional<Bytes> Page(const Bytes& request);
    std::optional<Bytes> Search(const Bytes& request);
    std::array<bool, 7> Wrapped{};
};

}  // namespace sim
