/*
 * Simulates a two-heat-system КЛР (tag KLR090). Functions 65, 66 and 79 are added to the base
 * handling. SetRing writes size, first and last words at PointerBlock + 3 × kind, which Search
 * reads back. Page can answer with a different parts byte or lose bytes through the PartsAnswered
 * and Shortened queues, taking one entry of each per valid page request.
 */
#include "tests/sim/klrtwoinstrument.h"

#include <algorithm>

namespace sim {

namespace {
constexpr uint16_t PointerBlock = 30008;
// Journals are kinds 4 and 5. Search refuses them and Page sends them whole, whatever the parts
// byte says.
bool IsJournal(uint8_t kind) { return kind == 4 || kind == 5; }
}  // namespace

TKlrTwoInstrument::TKlrTwoInstrument() : TModbusInstrument(30001, 542, 40001, 574)
{
    Tag = "KLR090";
    VersionBytes[2] = 1, VersionBytes[3] = 5;
    UserFunctions[65] = [this](const Bytes& q) { return Page(q); };
    UserFunctions[66] = [this](const Bytes& q) { return Search(q); };
    // The identification answer is the address, 79, the twelve MicroId bytes and a CRC.
    UserFunctions[79] = [this](const Bytes& q) {
        Bytes a{Address, 79};
        a.insert(a.end(), MicroId.begin(), MicroId.end());
        return WithCrc(a);
    };
}

void TKlrTwoInstrument::SetRing(uint8_t kind, std::vector<Bytes> records, uint16_t first, uint16_t last, bool wrapped)
{
    Wrapped[kind] = wrapped;
    const uint16_t at = uint16_t(PointerBlock + 3 * kind);
    // A wrapped ring's size word is one less than its record count.
    Reg(at) = uint16_t(records.size() - (wrapped ? 1 : 0));
    Reg(at + 1) = first;
    Reg(at + 2) = last;
    Rings[kind] = std::move(records);
}

std::optional<Bytes> TKlrTwoInstrument::Page(const Bytes& q)
{
    if (q.size() != 9 || q[2] >= Rings.size()) return Exception(Address, 65, 3);
    const uint8_t kind = q[2];
    int parts = q[3];
    if (!PartsAnswered.empty()) {
        // An entry of -1 keeps the parts asked for but is still used up. Any other entry replaces
        // the parts byte used for the size, the copying and the echo.
        if (PartsAnswered.front() >= 0) parts = PartsAnswered.front();
        PartsAnswered.pop_front();
    }
    size_t size = JournalSize;
    if (!IsJournal(kind))
        size = (parts & 0x08 ? GeneralPartSize : 0) + (parts & 0x10 ? TsPartSize : 0) + (parts & 0x20 ? TsPartSize : 0);
    const auto& ring = Rings[kind];
    const size_t start = size_t(q[4] | q[5] << 8);
    const size_t left = Wrapped[kind] ? ring.size() : ring.size() - std::min(start, ring.size());
    size_t n = std::min<size_t>({q[6], PerPage, left});
    // With FrameSize 1024, 1015 / 256 gives 3 whole records per page; PerPage and the count asked
    // can only lower this.
    if (size) n = std::min(n, (FrameSize - 9) / size);
    Bytes a{Address, 65, kind, uint8_t(parts), 0, 0, 0};
    size_t i = start;
    for (size_t k = 0; k < n; ++k, i = Wrapped[kind] ? (i + 1) % ring.size() : i + 1) {
        const Bytes& r = ring[i];
        if (IsJournal(kind)) {
            a.insert(a.end(), r.begin(), r.begin() + JournalSize);
            continue;
        }
        if (parts & 0x08) a.insert(a.end(), r.begin(), r.begin() + GeneralPartSize);
        if (parts & 0x10) a.insert(a.end(), r.begin() + GeneralPartSize, r.begin() + GeneralPartSize + TsPartSize);
        if (parts & 0x20) a.insert(a.end(), r.begin() + GeneralPartSize + TsPartSize, r.begin() + RecordSize);
    }
    a[4] = uint8_t(i & 0xFF), a[5] = uint8_t(i >> 8), a[6] = uint8_t(n);
    if (!Shortened.empty()) {
        // The bytes are removed before the CRC is computed, so the frame stays valid but short. A
        // value past the frame length leaves only the CRC.
        a.resize(a.size() - std::min(Shortened.front(), a.size()));
        Shortened.pop_front();
    }
    return WithCrc(a);
}

std::optional<Bytes> TKlrTwoInstrument::Search(const Bytes& q)
{
    if (q.size() != 8 || q[2] >= Rings.size() || IsJournal(q[2])) return Exception(Address, 66, 3);
    const uint8_t kind = q[2];
    const uint16_t first = RegValue(uint16_t(PointerBlock + 3 * kind + 1));
    const uint16_t last = RegValue(uint16_t(PointerBlock + 3 * kind + 2));
    if (!Found.empty()) {
        const size_t found = Found.front();
        Found.pop_front();
        return SearchAnswer(q, found);
    }
    // Month (2) and total month (6) compare two date bytes; the other archives compare three.
    return SearchAnswer(q, SearchFound(q, Rings[kind], first, last, Wrapped[kind], kind == 2 || kind == 6 ? 2 : 3));
}

}  // namespace sim
