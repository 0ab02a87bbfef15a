#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

// A simulated Modbus RTU instrument: input and holding registers, the
// identification (function 17), reads (3, 4), writes (6, 16), its own user
// functions, exception answers, and faults injected one request at a time.
// Registers hold their numeric value; an answer carries each high byte first,
// so a 32-bit value is two registers, high word first, as on the wire.
class TModbusInstrument {
public:
    enum TFault {
        fNone,
        fNoAnswer,       // the request is lost
        fBadCrc,         // the answer's CRC is spoiled
        fTruncated,      // the answer loses its last data bytes (the CRC stays right)
        fWrongTag,       // the identification names another model
        fUnsupported,    // the identification reports MajorVersion + 1
        fException,      // an exception answer with ExceptionCode
        fDelay,          // the answer comes after DelayMs
    };
    struct TReply {
        std::optional<Bytes> Data;
        int DelayMs = 0;
    };
    using UserFunction = std::function<std::optional<Bytes>(const Bytes& request)>;

    TModbusInstrument(uint16_t inputFirst, size_t inputCount, uint16_t holdingFirst, size_t holdingCount);

    // The answer to one request, faults applied; every request is logged.
    TReply Respond(const Bytes& request);
    std::optional<Bytes> Answer(const Bytes& request) { return Respond(request).Data; }

    uint16_t& Reg(uint16_t reg);
    uint16_t RegValue(uint16_t reg) const;
    void SetU32(uint16_t reg, uint32_t value);
    void SetFloat(uint16_t reg, float value);
    // Text bytes in string order over consecutive registers.
    void SetText(uint16_t reg, const std::string& text, size_t bytes);
    uint32_t U32(uint16_t reg) const;

    uint8_t Address = 1;
    std::string Tag = "KLR130";
    uint8_t VersionBytes[4] = {1, 0, 2, 5};  // the two model numbers, major, minor
    std::map<uint8_t, UserFunction> UserFunctions;
    std::deque<TFault> Faults;  // one per request, in order
    uint8_t ExceptionCode = 7;
    int DelayMs = 50;
    size_t TruncateBy = 4;
    std::vector<Bytes> Log;     // every request seen, faults or not

    static Bytes WithCrc(Bytes frame);
    static Bytes Exception(uint8_t address, uint8_t function, uint8_t code);

protected:
    // Called before a read of registers reg..reg+count-1 is answered.
    virtual void BeforeRead(uint16_t reg, uint16_t count) {}

    // The 13-byte identification of the models that answer it so: a
    // four-letter tag (wrongTag under fWrongTag) and four version bytes, the
    // third the major version (one more under fUnsupported). It takes the next
    // fault and logs the request as every other answer does.
    TReply ShortIdentification(const Bytes& request, const char* tag, const char* wrongTag,
                               const std::array<uint8_t, 4>& version);
    // Where a search by date (function 66) stops: the first record, in ring
    // order from first, whose leading dateBytes are not before the date at
    // request byte 3; last when there is none.
    static size_t SearchFound(const Bytes& request, const std::vector<Bytes>& ring, size_t first, size_t last,
                              bool wrapped, size_t dateBytes);
    // The search's answer naming the record found.
    Bytes SearchAnswer(const Bytes& request, size_t found) const;

private:
    // Logs the request and takes the fault queued for it.
    TFault Logged(const Bytes& request);
    std::optional<Bytes> Handle(const Bytes& request, TFault fault);
    bool Has(uint16_t reg, uint16_t count) const;

    uint16_t InputFirst, HoldingFirst;
    std::vector<uint16_t> Input, Holding;
};

// A КЛР-Н130 with its images, archive rings and journals behind functions 65
// (page) and 66 (search by date).
class TKLR130Instrument : public TModbusInstrument {
public:
    TKLR130Instrument();

    // Where a model of another branch of the family keeps its rings and
    // measurements, and how long its records are.
    struct TFamilyLayout {
        uint16_t RingPointers = 30114;         // hour, day, month, NS, operator: {size, first, last} each
        size_t RecordSizes[5] = {100, 191, 191, 16, 16};
        uint16_t MeasurementRegister = 30204;  // status, then the codes
        int Codes = 8;
    };

    // Records by ring index, raw as the instrument sends them; index k of the
    // vector is ring index k. Pointer registers are set from them by SetRings.
    std::vector<Bytes> Hour, Day, Month, NotStaff, Journal;
    // Writes {size, first, last} of every ring into the pointer registers.
    void SetRings();
    // A ring that has gone round: the vector holds every slot 0..size (size + 1
    // records), pages run on from slot size to slot 0, and the pointers say
    // {vector size - 1, first, last}.
    void SetWrappedRing(uint8_t kind, uint16_t first, uint16_t last);
    // Largest answer the instrument builds, address to CRC: a page carries as
    // many whole records as fit (at most 255).
    size_t FrameSize = 256;
    size_t PageLimit(uint8_t kind) const;

    // Faults of the page function alone, one per page request in order.
    enum TPageFault {
        pfNone,
        pfZeroRecords,  // the page says it carries no record
        pfShortPage,    // the count says one record more than the page carries (CRC right)
        pfBadCrc,
    };
    std::deque<TPageFault> PageFaults;

    // ADC measurements: every read that covers 30204 first takes the next one
    // into 30204 (status), 30205..30208 (t1..t4) and 30209..30212 (P1..P4).
    struct TMeasurement {
        uint16_t Status;
        uint16_t Codes[8];
    };
    std::deque<TMeasurement> Measurements;

protected:
    // A model of the same family with images of other sizes (registers from
    // 30001 and 40001).
    TKLR130Instrument(size_t inputCount, size_t holdingCount);
    TKLR130Instrument(size_t inputCount, size_t holdingCount, const TFamilyLayout& layout);
    void BeforeRead(uint16_t reg, uint16_t count) override;

private:
    std::vector<Bytes>* Ring(uint8_t kind);
    uint16_t RingPointer(uint8_t kind) const { return uint16_t(Layout.RingPointers + 3 * kind); }
    TFamilyLayout Layout;
    bool Wrapped[5] = {};
    std::optional<Bytes> Page(const Bytes& request);
    std::optional<Bytes> Search(const Bytes& request);
};

}  // namespace sim
