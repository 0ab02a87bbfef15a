#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/sim/modbusinstrument.h"

namespace sim {

// A small unit with archive and journal rings behind function 65 (a page of
// records from a ring index) and function 66 (the ring index of a date): the
// ВО-Г and the VI-02. Each ring kind has its {size, first, last} registers.
class TRingInstrument : public TModbusInstrument {
public:
    TRingInstrument(uint16_t inputFirst, size_t inputCount, uint16_t holdingFirst, size_t holdingCount,
                    std::string tag, Bytes version, std::vector<uint16_t> ringRegisters);

    std::string IdentTag;
    Bytes Version;  // bytes 7.. of the identification answer

    // Records by ring slot and kind; a page runs on from the last slot to slot 0.
    std::vector<Bytes> Rings[4];
    // Index answered for a search (kind, year, month, day as sent); 0 when not listed.
    std::map<std::tuple<int, int, int, int>, uint16_t> Found;
    size_t PageSize = 16;
    std::vector<Bytes> Searches;

    // Faults of the two ring functions, one per page or search request in order.
    enum TRingFault {
        rfNone,
        rfZeroRecords,  // a page that says it carries no record
        rfShortPage,    // a page that claims one record more than it carries (CRC right)
        rfShortSearch,  // a search answer without its index bytes (CRC right)
        rfNoAnswer,     // the request is lost
        rfException,    // an exception answer (code ExceptionCode)
        rfSearchNoIndex,    // a search answer that ends before its index (8 bytes, CRC right)
        rfSearchHalfIndex,  // a search answer that ends inside its index (9 bytes, CRC right)
    };
    std::deque<TRingFault> RingFaults;

    // {size, first, last} of ring kind from its vector: records first..last-1.
    void SetRing(int kind, uint16_t first, uint16_t last);

    // The identification answers without consuming a fault; everything else
    // goes through the instrument's faults.
    std::optional<Bytes> Reply(const Bytes& request);

private:
    TRingFault NextRingFault();
    std::optional<Bytes> Page(const Bytes& q);
    std::optional<Bytes> Search(const Bytes& q);

    std::vector<uint16_t> RingRegisters;
};

}  // namespace sim
