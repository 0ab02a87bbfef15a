/*
 * Simulates a ГУ-03. Functions 65 and 66 go to Page and Search, a bare function 17 request gets
 * the short identification, and everything else takes the base path. SetRing writes each ring's
 * size, first and last words into the input image, and Search reads them back from there.
 */
#include "tests/sim/gu03instrument.h"

#include <algorithm>
#include <cstring>

#include "channels/crc16.h"

namespace sim {

TGu03Instrument::TGu03Instrument() : TModbusInstrument(30001, 163, 40001, 292)
{
    UserFunctions[65] = [this](const Bytes& q) { return Page(q); };
    UserFunctions[66] = [this](const Bytes& q) { return Search(q); };
}

TModbusInstrument::TReply TGu03Instrument::Respond(const Bytes& q)
{
    // Only a four-byte request (address, 17 and a valid CRC) takes the short form.
    // ShortIdentification logs it and takes the next Faults entry itself.
    if (q.size() != 4 || q[1] != 17 || !IsCrc16Valid(q.data(), q.size())) return TModbusInstrument::Respond(q);
    return ShortIdentification(q, IdentTag, "GU02", Ident);
}

uint16_t TGu03Instrument::Pointers(uint8_t kind) const
{
    // Kinds 0 to 2 get 30076, 30079 and 30082, kind 3 gets 30085, and any higher kind gets 30088.
    return kind < 3 ? uint16_t(30076 + 3 * kind) : kind == 3 ? 30085 : 30088;
}

void TGu03Instrument::SetRing(uint8_t kind, std::vector<Bytes> records, uint16_t first, uint16_t last, bool wrapped)
{
    Wrapped[kind] = wrapped;
    const uint16_t at = Pointers(kind);
    // A wrapped ring stores one record more than its size word, so 10 records give a size word of
    // 9.
    Reg(at) = uint16_t(records.size() - (wrapped ? 1 : 0));
    Reg(at + 1) = first;
    Reg(at + 2) = last;
    // Each record is cut or zero-padded to its kind's size, so pages carry fixed-length records.
    for (auto& r : records) r.resize(RecordSizes[kind]);
    Rings[kind] = std::move(records);
}

std::optional<Bytes> TGu03Instrument::Page(const Bytes& q)
{
    if (q.size() != 9 || q[2] >= Rings.size()) return Exception(Address, 65, 3);
    // Only a page request that passed the checks above takes a fault.
    const TPageFault fault = PageFaults.empty() ? pfNone : PageFaults.front();
    if (!PageFaults.empty()) PageFaults.pop_front();
    if (fault == pfLost) return std::nullopt;
    const uint8_t kind = q[2];
    const size_t size = RecordSizes[kind];
    const auto& ring = Rings[kind];
    const size_t start = size_t(q[4] | q[5] << 8);
    const size_t left = Wrapped[kind] ? ring.size() : ring.size() - std::min(start, ring.size());
    // Header and CRC take 9 bytes, so with FrameSize 256 an hour page holds 247 / 56 = 4 records
    // and a day page holds 1.
    const size_t n = std::min<size_t>({q[6], left, (FrameSize - 9) / size});
    Bytes a{Address, 65, kind, 0, 0, 0, 0};
    size_t i = start;
    for (size_t k = 0; k < n; ++k, i = Wrapped[kind] ? (i + 1) % ring.size() : i + 1)
        a.insert(a.end(), ring[i].begin(), ring[i].end());
    // Bytes 4 and 5 give the next index, low byte first. On a wrapped ring it runs on past the
    // last slot to 0.
    a[4] = uint8_t(i & 0xFF), a[5] = uint8_t(i >> 8), a[6] = uint8_t(n);
    // The count names one record more than the page carries.
    if (fault == pfShortPage) a[6] = uint8_t(n + 1);
    a = WithCrc(a);
    if (fault == pfBadCrc) a.back() ^= 0x5A;
    return a;
}

std::optional<Bytes> TGu03Instrument::Search(const Bytes& q)
{
    if (q.size() != 8 || q[2] > 2) return Exception(Address, 66, 3);
    const uint8_t kind = q[2];
    const uint16_t first = RegValue(uint16_t(Pointers(kind) + 1));
    const uint16_t last = RegValue(uint16_t(Pointers(kind) + 2));
    if (!Found.empty()) {
        const size_t found = Found.front();
        Found.pop_front();
        return SearchAnswer(q, found);
    }
    // Month records compare only year and month (two bytes); the others compare three date bytes.
    return SearchAnswer(q, SearchFound(q, Rings[kind], first, last, Wrapped[kind], kind == 2 ? 2 : 3));
}

}  // namespace sim
