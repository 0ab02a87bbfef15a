/*
 * Simulates a Modbus RTU slave over two register images (input and holding) addressed by absolute
 * register number. Respond logs each request, takes one queued fault, drops frames with a bad CRC,
 * and passes the rest to Handle. Handle serves functions 3, 4, 6, 16 and 17 and dispatches other
 * codes to UserFunctions. The fault then reshapes the answer. TKLR130Instrument builds the КЛР
 * family on this: its rings sit behind functions 65 and 66, and queued measurements go into the
 * image through the BeforeRead hook.
 */
#include "tests/sim/modbusinstrument.h"

#include <algorithm>
#include <cstring>

#include "channels/crc16.h"

namespace sim {

TModbusInstrument::TModbusInstrument(uint16_t inputFirst, size_t inputCount, uint16_t holdingFirst,
                                     size_t holdingCount)
    : InputFirst(inputFirst), HoldingFirst(holdingFirst), Input(inputCount, 0), Holding(holdingCount, 0)
{
}

Bytes TModbusInstrument::WithCrc(Bytes frame)
{
    const uint16_t crc = CalcCrc16(frame.data(), frame.size());
    // The CRC is appended low byte first.
    frame.push_back(uint8_t(crc & 0xFF));
    frame.push_back(uint8_t(crc >> 8));
    return frame;
}

Bytes TModbusInstrument::Exception(uint8_t address, uint8_t function, uint8_t code)
{
    return WithCrc({address, uint8_t(function | 0x80), code});
}

uint16_t& TModbusInstrument::Reg(uint16_t reg)
{
    // Any number at or above HoldingFirst addresses the holding image; lower numbers address the
    // input image. An index outside the chosen image throws from at().
    return reg >= HoldingFirst ? Holding.at(reg - HoldingFirst) : Input.at(reg - InputFirst);
}

uint16_t TModbusInstrument::RegValue(uint16_t reg) const
{
    return reg >= HoldingFirst ? Holding.at(reg - HoldingFirst) : Input.at(reg - InputFirst);
}

void TModbusInstrument::SetU32(uint16_t reg, uint32_t value)
{
    // The high word goes first, so 0x12345678 puts 0x1234 at reg and 0x5678 at reg + 1. SetFloat
    // stores IEEE bits in the same order.
    Reg(reg) = uint16_t(value >> 16);
    Reg(reg + 1) = uint16_t(value & 0xFFFF);
}

void TModbusInstrument::SetFloat(uint16_t reg, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    SetU32(reg, bits);
}

uint32_t TModbusInstrument::U32(uint16_t reg) const
{
    return uint32_t(RegValue(reg)) << 16 | RegValue(reg + 1);
}

void TModbusInstrument::SetText(uint16_t reg, const std::string& text, size_t bytes)
{
    // Two characters go into each register, the first in the high byte, with zeros past the text.
    // Odd lengths round up, so 5 bytes fill 3 registers.
    for (size_t i = 0; i < bytes; i += 2) {
        const uint8_t hi = i < text.size() ? uint8_t(text[i]) : 0;
        const uint8_t lo = i + 1 < text.size() ? uint8_t(text[i + 1]) : 0;
        Reg(uint16_t(reg + i / 2)) = uint16_t(hi << 8 | lo);
    }
}

bool TModbusInstrument::Has(uint16_t reg, uint16_t count) const
{
    // The count is added as size_t, so a block that runs past the image end fails instead of
    // wrapping around.
    if (reg >= HoldingFirst) return reg - HoldingFirst + size_t(count) <= Holding.size();
    return reg >= InputFirst && reg - InputFirst + size_t(count) <= Input.size();
}

TModbusInstrument::TFault TModbusInstrument::Logged(const Bytes& request)
{
    // Every request is logged, even malformed ones, and each takes exactly one queued fault.
    Log.push_back(request);
    if (Faults.empty()) return fNone;
    const TFault fault = Faults.front();
    Faults.pop_front();
    return fault;
}

TModbusInstrument::TReply TModbusInstrument::Respond(const Bytes& request)
{
    const TFault fault = Logged(request);
    TReply reply;
    // Frames shorter than 4 bytes or with a bad CRC get no answer, but they have already used up
    // their fault.
    if (fault == fNoAnswer || request.size() < 4 || !IsCrc16Valid(request.data(), request.size())) return reply;
    reply.Data = Handle(request, fault);
    if (!reply.Data) return reply;
    Bytes& a = *reply.Data;
    if (fault == fBadCrc) a.back() ^= 0x5A;
    // The CRC and TruncateBy data bytes are cut, then a fresh CRC is added. With a 9-byte answer
    // and TruncateBy 3, 4 bytes remain and the frame is 6 long.
    if (fault == fTruncated && a.size() > TruncateBy + 2) {
        a.resize(a.size() - 2 - TruncateBy);
        a = WithCrc(a);
    }
    if (fault == fDelay) reply.DelayMs = DelayMs;
    return reply;
}

TModbusInstrument::TReply TModbusInstrument::ShortIdentification(const Bytes& request, const char* tag,
                                                                  const char* wrongTag,
                                                                  const std::array<uint8_t, 4>& version)
{
    // The caller checks the CRC. This path still logs the request and takes a fault like Respond
    // does.
    const TFault fault = Logged(request);
    TReply reply;
    if (fault == fNoAnswer) return reply;
    if (fault == fException) {
        reply.Data = Exception(Address, 17, ExceptionCode);
        return reply;
    }
    Bytes a{Address, 17, 8};
    const char* shown = fault == fWrongTag ? wrongTag : tag;
    a.insert(a.end(), shown, shown + 4);
    a.insert(a.end(), version.begin(), version.end());
    // Byte 9 is the third version byte (after address, function, length and the 4 tag bytes).
    if (fault == fUnsupported) a[9] = uint8_t(a[9] + 1);
    a = WithCrc(a);
    if (fault == fBadCrc) a.back() ^= 0x5A;
    if (fault == fDelay) reply.DelayMs = DelayMs;
    reply.Data = a;
    return reply;
}

size_t TModbusInstrument::SearchFound(const Bytes& q, const std::vector<Bytes>& ring, size_t first, size_t last,
                                      bool wrapped, size_t bytes)
{
    // The walk stops at last (not visited) or at the ring's end. With 10 wrapped slots, first 7
    // and last 3, it visits 7, 8, 9, 0, 1, 2. If first equals last, it returns last without
    // looking at any record.
    for (size_t i = first; i != last && i < ring.size(); i = wrapped ? (i + 1) % ring.size() : i + 1) {
        if (!std::lexicographical_compare(ring[i].begin(), ring[i].begin() + bytes, q.begin() + 3, q.begin() + 3 + bytes))
            return i;
    }
    return last;
}

Bytes TModbusInstrument::SearchAnswer(const Bytes& q, size_t found) const
{
    // The answer echoes the kind and the three date bytes, then gives the found index low byte
    // first.
    return WithCrc({Address, 66, q[2], q[3], q[4], q[5], uint8_t(found & 0xFF), uint8_t(found >> 8)});
}

std::optional<Bytes> TModbusInstrument::Handle(const Bytes& q, TFault fault)
{
    const uint8_t fn = q[1];
    // An exception fault answers every function, user functions included, before any register is
    // touched.
    if (fault == fException) return Exception(Address, fn, ExceptionCode);
    auto be16 = [&](size_t at) { return uint16_t(q[at] << 8 | q[at + 1]); };
    switch (fn) {
    case 17: {
        Bytes a{Address, 17, 10};
        const std::string tag = fault == fWrongTag ? "KLR030" : Tag;
        a.insert(a.end(), tag.begin(), tag.begin() + 6);
        a.insert(a.end(), VersionBytes, VersionBytes + 4);
        // Byte 11 is the third version byte after the 6 tag bytes.
        if (fault == fUnsupported) a[11] = uint8_t(a[11] + 1);
        return WithCrc(a);
    }
    case 3:
    case 4: {
        if (q.size() != 8) return Exception(Address, fn, 3);
        const uint16_t count = be16(4);
        // Register offsets are relative to each image's first register: function 4 reads the input
        // image, function 3 the holding image.
        const uint16_t reg = uint16_t((fn == 4 ? InputFirst : HoldingFirst) + be16(2));
        // The count must be 1 to 127 and lie fully inside one image.
        if (count == 0 || count > 127 || !Has(reg, count)) return Exception(Address, fn, 2);
        // The hook runs before the values are copied, so a measurement it installs appears in this
        // same answer.
        BeforeRead(reg, count);
        Bytes a{Address, fn, uint8_t(2 * count)};
        for (uint16_t i = 0; i < count; ++i) {
            const uint16_t v = RegValue(uint16_t(reg + i));
            a.push_back(uint8_t(v >> 8));
            a.push_back(uint8_t(v & 0xFF));
        }
        return WithCrc(a);
    }
    case 6: {
        const uint16_t reg = uint16_t(HoldingFirst + be16(2));
        if (q.size() != 8 || !Has(reg, 1)) return Exception(Address, fn, 2);
        Reg(reg) = be16(4);
        // The write is confirmed by echoing the address, function, register and value.
        return WithCrc(Bytes(q.begin(), q.begin() + 6));
    }
    case 16: {
        const uint16_t count = be16(4);
        const uint16_t reg = uint16_t(HoldingFirst + be16(2));
        // The byte count must equal twice the register count, and the frame length must match it
        // exactly.
        if (q.size() < 9 || q[6] != 2 * count || q.size() != 9u + 2 * count) return Exception(Address, fn, 3);
        if (!Has(reg, count)) return Exception(Address, fn, 2);
        for (uint16_t i = 0; i < count; ++i) Reg(uint16_t(reg + i)) = be16(7 + 2 * i);
        return WithCrc(Bytes(q.begin(), q.begin() + 6));
    }
    default:
        // Function codes with no standard or user handler get exception code 1.
        if (auto f = UserFunctions.find(fn); f != UserFunctions.end()) return f->second(q);
        return Exception(Address, fn, 1);
    }
}

// ---- КЛР-Н130 -------------------------------------------------------------------

TKLR130Instrument::TKLR130Instrument() : TKLR130Instrument(230, 378) {}

// Chain of constructors: the default one uses 230 input and 378 holding registers; this one adds
// the default layout.
TKLR130Instrument::TKLR130Instrument(size_t inputCount, size_t holdingCount)
    : TKLR130Instrument(inputCount, holdingCount, TFamilyLayout{})
{
}

TKLR130Instrument::TKLR130Instrument(size_t inputCount, size_t holdingCount, const TFamilyLayout& layout)
    : TModbusInstrument(30001, inputCount, 40001, holdingCount), Layout(layout)
{
    UserFunctions[65] = [this](const Bytes& q) { return Page(q); };
    UserFunctions[66] = [this](const Bytes& q) { return Search(q); };
}

std::vector<Bytes>* TKLR130Instrument::Ring(uint8_t kind)
{
    switch (kind) {
    case 0: return &Hour;
    case 1: return &Day;
    case 2: return &Month;
    case 3: return &NotStaff;
    case 4: return &Journal;
    default: return nullptr;
    }
}

size_t TKLR130Instrument::PageLimit(uint8_t kind) const
{
    // Records per page are limited by frame room and capped at 255 so the count fits in one byte.
    // With FrameSize 300 and 128-byte records, 291 / 128 gives 2.
    return kind < 5 && FrameSize > 9 ? std::min<size_t>((FrameSize - 9) / Layout.RecordSizes[kind], 255) : 0;
}

void TKLR130Instrument::SetWrappedRing(uint8_t kind, uint16_t first, uint16_t last)
{
    Wrapped[kind] = true;
    // Ring(kind) must already hold the records. The size word is one less than their number.
    Reg(RingPointer(kind)) = uint16_t(Ring(kind)->size() - 1);
    Reg(RingPointer(kind) + 1) = first;
    Reg(RingPointer(kind) + 2) = last;
}

void TKLR130Instrument::BeforeRead(uint16_t reg, uint16_t count)
{
    const uint16_t at = Layout.MeasurementRegister;
    // Only reads that cover the measurement register take a measurement. With at 30135, a read of
    // 30130 with count 10 covers it, and a read starting at 30136 does not.
    if (Measurements.empty() || reg > at || reg + count <= at) return;
    const TMeasurement m = Measurements.front();
    Measurements.pop_front();
    Reg(at) = m.Status;
    for (int k = 0; k < Layout.Codes; ++k) Reg(uint16_t(at + 1 + k)) = m.Codes[k];
}

void TKLR130Instrument::SetRings()
{
    for (uint8_t k = 0; k < 5; ++k) {
        Wrapped[k] = false;
        const auto& ring = *Ring(k);
        const uint16_t at = RingPointer(k);
        // Every ring is reset to unwrapped. The size word is the count plus 10 (at least 11),
        // first is 0 and last is the count, so 3 records give 13, 0, 3.
        Reg(at) = uint16_t(std::max<size_t>(ring.size(), 1) + 10);
        Reg(at + 1) = 0;
        Reg(at + 2) = uint16_t(ring.size());
    }
}

std::optional<Bytes> TKLR130Instrument::Page(const Bytes& q)
{
    if (q.size() != 9) return Exception(Address, 65, 3);
    const uint8_t kind = q[2];
    const auto* ring = Ring(kind);
    if (!ring) return Exception(Address, 65, 3);
    const TPageFault fault = PageFaults.empty() ? pfNone : PageFaults.front();
    if (!PageFaults.empty()) PageFaults.pop_front();
    const uint16_t start = uint16_t(q[4] | q[5] << 8);
    const size_t ringSlots = ring->size();
    // Byte 3 of the request is ignored and answered as 0. The count is cut to the page limit, and
    // on an unwrapped ring also to the records left.
    size_t n = std::min<size_t>(q[6], PageLimit(kind));
    if (fault == pfZeroRecords || start >= ringSlots)
        n = 0;
    else if (!Wrapped[kind])
        n = std::min(n, ringSlots - start);
    // On a wrapped ring the next index runs past the last slot back to 0, for example 8 + 3 on 10
    // slots gives 1.
    const uint16_t next = uint16_t(Wrapped[kind] && ringSlots ? (start + n) % ringSlots : start + n);
    Bytes a{Address, 65, kind, 0, uint8_t(next & 0xFF), uint8_t(next >> 8), uint8_t(n)};
    for (size_t i = 0; i < n; ++i) {
        // Records are copied at their stored length, so callers must store them at the layout's
        // sizes.
        const Bytes& r = (*ring)[(start + i) % ringSlots];
        a.insert(a.end(), r.begin(), r.end());
    }
    if (fault == pfShortPage) a[6] = uint8_t(n + 1);
    a = WithCrc(a);
    if (fault == pfBadCrc) a.back() ^= 0x5A;
    return a;
}

std::optional<Bytes> TKLR130Instrument::Search(const Bytes& q)
{
    // Only archives 0 to 2 can be searched, and the request must be exactly 8 bytes.
    if (q.size() != 8 || q[2] > 2) return Exception(Address, 66, 3);
    const auto& ring = *Ring(q[2]);
    // The first record, in ring order from the first pointer, whose date is
    // not before the one sought (months by year and month alone); the last
    // pointer when there is none.
    const size_t bytes = q[2] == 2 ? 2 : 3;
    const uint16_t first = RegValue(uint16_t(RingPointer(q[2]) + 1));
    const uint16_t last = RegValue(uint16_t(RingPointer(q[2]) + 2));
    return SearchAnswer(q, SearchFound(q, ring, first, last, Wrapped[q[2]], bytes));
}

}  // namespace sim
