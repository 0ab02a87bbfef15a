/*
 * Simulates a КЛР-Н100. Functions 65 and 66 go to Page and Search. SetRing writes each ring's
 * size, first and last words at PointerBlock + 3 × kind. Page cuts archive records into the parts
 * asked for and logs every parts byte in PartsAsked. Search reads the first and last words back
 * from the registers.
 */
#include "tests/sim/klr100instrument.h"

#include <algorithm>

namespace sim {

namespace {
constexpr uint16_t PointerBlock = 30316;
// Journals ignore the parts byte and are always sent whole.
bool IsJournal(uint8_t kind) { return kind == 3 || kind == 4; }
}  // namespace

TKlr100Instrument::TKlr100Instrument() : TModbusInstrument(30001, 467, 40001, 738)
{
    Tag = "KLR100";
    VersionBytes[0] = 1, VersionBytes[1] = 0, VersionBytes[2] = 2, VersionBytes[3] = 3;
    UserFunctions[65] = [this](const Bytes& q) { return Page(q); };
    UserFunctions[66] = [this](const Bytes& q) { return Search(q); };
}

void TKlr100Instrument::SetRing(uint8_t kind, std::vector<Bytes> records, uint16_t first, uint16_t last)
{
    const uint16_t at = uint16_t(PointerBlock + 3 * kind);
    // The size word is the record count itself; this class has no wrapped form.
    Reg(at) = uint16_t(records.size());
    Reg(at + 1) = first;
    Reg(at + 2) = last;
    Rings[kind] = std::move(records);
}

std::optional<Bytes> TKlr100Instrument::Page(const Bytes& q)
{
    if (q.size() != 9 || q[2] >= Rings.size()) return Exception(Address, 65, 3);
    const uint8_t kind = q[2];
    const uint8_t asked = q[3];
    // The parts byte is logged before any fault, so a lost page still shows up in PartsAsked.
    PartsAsked.push_back(asked);
    TPageFault fault = pfNone;
    if (!PageFaults.empty()) {
        fault = PageFaults.front();
        PageFaults.pop_front();
    }
    if (fault == pfLost) return std::nullopt;
    const auto& ring = Rings[kind];
    const size_t start = size_t(q[4] | q[5] << 8);
    const size_t room = FrameSize - 9;
    // The parts asked, in wire order: {offset in the record, size}.
    std::vector<std::pair<size_t, size_t>> parts;
    if (IsJournal(kind)) {
        parts.push_back({0, JournalSize});
    } else {
        // Bit 0x08 asks for the general part. Bits 0x10 to 0x80 ask for contours 1 to 4, which lie
        // one after another behind the general part.
        if (asked & 0x08) parts.push_back({0, GeneralSize(kind)});
        for (int n = 0; n < 4; ++n)
            if (asked & (0x10 << n)) parts.push_back({GeneralSize(kind) + n * ContourSize(kind), ContourSize(kind)});
    }
    size_t size = 0;
    for (const auto& p : parts) size += p.second;
    // Archive pages echo the parts bits asked for. Journal pages answer 0.
    uint8_t present = IsJournal(kind) ? 0 : uint8_t(asked & 0xF8);
    size_t n = std::min<size_t>(q[6], start < ring.size() ? ring.size() - start : 0);
    // With no parts asked, size is 0 and frame room puts no limit on the count. For hour general
    // plus contour 1 (82 bytes), 291 / 82 gives 3 records.
    if (size) n = std::min(n, room / size);
    size_t next = start + n;
    Bytes a{Address, 65, kind, 0, 0, 0, 0};
    // For a day record with every part asked (34 + 4 × 111 = 478 bytes > 291), the page carries
    // general, contour 1 and contour 2 (256 bytes). It stops before contour 3 and answers 0x38
    // with a count of 1 and the same next index.
    if (n == 0 && start < ring.size() && q[6] && !parts.empty()) {
        // Not one whole record fits: as many of its parts as do.
        present = 0;
        size_t used = 0;
        for (size_t i = 0; i < parts.size() && used + parts[i].second <= room; ++i) {
            a.insert(a.end(), ring[start].begin() + long(parts[i].first),
                     ring[start].begin() + long(parts[i].first + parts[i].second));
            used += parts[i].second;
            present |= parts[i].first == 0 ? 0x08 : uint8_t(0x10 << ((parts[i].first - GeneralSize(kind)) / ContourSize(kind)));
        }
        n = 1;
        next = start;
    } else {
        for (size_t k = start; k < start + n; ++k)
            for (const auto& p : parts)
                a.insert(a.end(), ring[k].begin() + long(p.first), ring[k].begin() + long(p.first + p.second));
    }
    a[3] = present;
    a[4] = uint8_t(next & 0xFF), a[5] = uint8_t(next >> 8), a[6] = uint8_t(n);
    // The header keeps its next index but the count reads 0 and every record byte is dropped.
    if (fault == pfZeroRecords) a.resize(7), a[6] = 0;
    if (fault == pfShortPage) a[6] = uint8_t(n + 1);
    Bytes frame = WithCrc(a);
    if (fault == pfBadCrc) frame.back() ^= 0x5A;
    return frame;
}

std::optional<Bytes> TKlr100Instrument::Search(const Bytes& q)
{
    if (q.size() != 8 || q[2] > 2) return Exception(Address, 66, 3);
    const uint8_t kind = q[2];
    const uint16_t first = RegValue(uint16_t(PointerBlock + 3 * kind + 1));
    const uint16_t last = RegValue(uint16_t(PointerBlock + 3 * kind + 2));
    // When nothing qualifies, the search answers the last pointer. The scan runs from first to
    // last in index order without going round.
    size_t found = last;
    if (!Found.empty()) {
        found = Found.front();
        Found.pop_front();
    } else {
        const auto& ring = Rings[kind];
        const size_t bytes = kind == 2 ? 2 : 3;
        for (size_t i = first; i < last && i < ring.size(); ++i) {
            // The stored date is compared byte by byte with the sought date in q[3] onward. The
            // first record that is not smaller wins.
            if (!std::lexicographical_compare(ring[i].begin(), ring[i].begin() + long(bytes), q.begin() + 3,
                                              q.begin() + 3 + long(bytes))) {
                found = i;
                break;
            }
        }
    }
    return WithCrc({Address, 66, kind, q[3], q[4], q[5], uint8_t(found & 0xFF), uint8_t(found >> 8)});
}

}  // namespace sim
