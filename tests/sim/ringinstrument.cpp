/*
 * Extends a Modbus instrument with function 65, a page of ring records from a given index, and
 * function 66, the ring index that Found holds for a date. Each page or search request takes one
 * fault from RingFaults, which may drop, reject or truncate the answer. Function 17 answers with
 * IdentTag and Version and takes no fault. SetRing writes the three registers from which the
 * program learns a ring's bounds.
 */
#include "tests/sim/ringinstrument.h"

#include <algorithm>

namespace sim {

TRingInstrument::TRingInstrument(uint16_t inputFirst, size_t inputCount, uint16_t holdingFirst,
                                 size_t holdingCount, std::string tag, Bytes version,
                                 std::vector<uint16_t> ringRegisters)
    : TModbusInstrument(inputFirst, inputCount, holdingFirst, holdingCount),
      IdentTag(std::move(tag)),
      Version(std::move(version)),
      RingRegisters(std::move(ringRegisters))
{
    UserFunctions[65] = [this](const Bytes& q) { return Page(q); };
    UserFunctions[66] = [this](const Bytes& q) { return Search(q); };
}

void TRingInstrument::SetRing(int kind, uint16_t first, uint16_t last)
{
    // The three registers sit at consecutive addresses from the kind's RingRegisters entry, and
    // at() throws for a kind without one. Four records put 3 in the size register.
    const uint16_t at = RingRegisters.at(size_t(kind));
    Reg(at) = uint16_t(Rings[kind].size() - 1);
    Reg(uint16_t(at + 1)) = first;
    Reg(uint16_t(at + 2)) = last;
}

std::optional<Bytes> TRingInstrument::Reply(const Bytes& request)
{
    if (request.size() >= 2 && request[1] == 17) {
        Log.push_back(request);
        Bytes a{Address, 17, uint8_t(IdentTag.size() + Version.size())};
        a.insert(a.end(), IdentTag.begin(), IdentTag.end());
        a.insert(a.end(), Version.begin(), Version.end());
        return WithCrc(a);
    }
    return Answer(request);
}

TRingInstrument::TRingFault TRingInstrument::NextRingFault()
{
    // An empty queue means no fault, so requests after the listed faults answer normally.
    if (RingFaults.empty()) return rfNone;
    const TRingFault f = RingFaults.front();
    RingFaults.pop_front();
    return f;
}

std::optional<Bytes> TRingInstrument::Page(const Bytes& q)
{
    const TRingFault fault = NextRingFault();
    if (fault == rfNoAnswer) return std::nullopt;
    if (fault == rfException) return Exception(Address, 65, ExceptionCode);
    // Only the low two bits of the kind choose the ring, while the answer echoes the whole kind
    // byte. The index is little-endian in q[4..5] and the count is q[6].
    const int kind = q[2];
    const auto& ring = Rings[kind & 3];
    uint16_t index = uint16_t(q[4] | q[5] << 8);
    // Example: a 5-record ring, PageSize 16, index 4, count 3 sends records 4, 0 and 1 and returns
    // next index 2 in bytes 4 and 5. An index past the end is taken modulo the size.
    size_t n = ring.empty() ? 0 : std::min<size_t>({q[6], PageSize, ring.size()});
    if (fault == rfZeroRecords) n = 0;
    Bytes a{Address, 65, uint8_t(kind), 0, 0, 0, uint8_t(n)};
    for (size_t i = 0; i < n; ++i) {
        const Bytes& r = ring[index % ring.size()];
        a.insert(a.end(), r.begin(), r.end());
        index = uint16_t((index + 1) % ring.size());
    }
    a[4] = uint8_t(index & 0xFF);
    a[5] = uint8_t(index >> 8);
    // Only the count byte grows, so the records and the CRC stay as built.
    if (fault == rfShortPage) a[6] = uint8_t(n + 1);
    return WithCrc(a);
}

std::optional<Bytes> TRingInstrument::Search(const Bytes& q)
{
    // Logged before the fault is taken, so lost and rejected searches are recorded too.
    Searches.push_back(q);
    const TRingFault fault = NextRingFault();
    if (fault == rfNoAnswer) return std::nullopt;
    if (fault == rfException) return Exception(Address, 66, ExceptionCode);
    // The key is the four request bytes as sent, and an unlisted date answers index 0.
    const auto it = Found.find({q[2], q[3], q[4], q[5]});
    const uint16_t index = it == Found.end() ? 0 : it->second;
    // This answer stops after three echoed bytes, dropping q[5] as well as the index.
    if (fault == rfShortSearch) return WithCrc({Address, 66, q[2], q[3], q[4]});
    if (fault == rfSearchNoIndex) return WithCrc({Address, 66, q[2], q[3], q[4], q[5]});
    if (fault == rfSearchHalfIndex) return WithCrc({Address, 66, q[2], q[3], q[4], q[5], uint8_t(index & 0xFF)});
    return WithCrc({Address, 66, q[2], q[3], q[4], q[5], uint8_t(index & 0xFF), uint8_t(index >> 8)});
}

}  // namespace sim
