#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/sim/modbusinstrument.h"

namespace sim {

// A simulated ПЕ-В2 archive collector at address 0: status and sector table
// in 30001..30216, settings in 40001..40009, a four-letter identification and
// the archive headers of function 67, found by their first sector.
class TPev02Collector : public TModbusInstrument {
public:
    TPev02Collector();

    struct THeader {
        uint8_t DeviceType = 14;
        uint8_t LayoutFlag = 0;
        uint16_t Hour = 0, Day = 0, Month = 0, NotStaff = 0, Journal = 0;
        std::string Tag = "PV02ARCH";
        size_t Length = 50;  // address to CRC
        int Losses = 0;      // requests of this header that go unanswered first
    };
    // Archive k: sectors from FirstSector, SectorCount of them; written into
    // 30001 (count), 30003 (occupied) and the sector table by SetArchives.
    struct TArchive {
        uint16_t FirstSector = 0;
        uint16_t SectorCount = 0;
        THeader Header;
    };
    std::vector<TArchive> Archives;
    // Sets the status and the sector table from Archives; stored is the count
    // reported in 30001 (Archives.size() when negative).
    void SetArchives(int stored = -1);
    // Bytes 3..6 of the identification and the answer's total length.
    std::string IdentTag = "PV02";
    size_t IdentLength = 13;

    // The identification by hand, function 67 through the table; the rest as
    // any Modbus instrument.
    std::optional<Bytes> Answer(const Bytes& request);
    // The header answer the collector gives for h.
    static Bytes HeaderAnswer(const THeader& h);
    // Function 67 requests, by first sector, in order.
    std::vector<uint16_t> HeaderRequests;

private:
    std::optional<Bytes> Header(const Bytes& request);
};

}  // namespace sim
