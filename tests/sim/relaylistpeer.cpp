/*
 * Serves each accepted connection as a relay that lists device ids. It waits for a one-byte hello,
 * sends the greeting, answers a count query and, when there are ids, a list query whose answer
 * carries one record per id. A wrong or late read at any step ends the connection without a reply.
 */
#include "tests/sim/relaylistpeer.h"

namespace sim {

namespace {
constexpr int kStepMs = 2000;
constexpr size_t kRecordSize = 27;
constexpr size_t kIdOffset = 10;

// The type byte, 0x01, then n as four little-endian bytes: n = 3 gives {type, 1, 3, 0, 0, 0}.
Bytes CountAnswer(uint8_t type, uint32_t n) {
    return {type, 0x01, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
}
}  // namespace

TRelayListPeer::TRelayListPeer(std::vector<std::string> ids) : ids_(std::move(ids)) {
    tcp_ = std::make_unique<TTcpPeer>([this](int fd) { Serve(fd); });
}

void TRelayListPeer::Serve(int fd) {
    if (net::ReadExactly(fd, 1, kStepMs) != Bytes{0x00}) return;
    net::WriteAll(fd, {0x00, 'R', 'U', 'D', 'I', BadGreeting ? uint8_t('X') : uint8_t('R'), 'U', 'R', 1, 0, 0, 0});
    if (net::ReadExactly(fd, 2, kStepMs) != Bytes{0x01, 0x01}) return;
    net::WriteAll(fd, CountAnswer(0x01, uint32_t(ids_.size())));
    // With no ids the zero count is the last answer, and no list query is awaited.
    if (ids_.empty()) return;
    if (net::ReadExactly(fd, 2, kStepMs) != Bytes{0x02, 0x01}) return;
    Bytes answer = CountAnswer(0x02, uint32_t(ids_.size()));
    for (const std::string& id : ids_) {
        Bytes record(kRecordSize, 0);
        // Ids longer than 16 characters are cut off, and shorter ones leave the rest of the record
        // zero.
        for (size_t i = 0; i < id.size() && i < 16; ++i) record[kIdOffset + i] = uint8_t(id[i]);
        answer.insert(answer.end(), record.begin(), record.end());
    }
    net::WriteAll(fd, answer);
}

}  // namespace sim
