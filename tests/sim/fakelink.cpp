/*
 * Records each send and hands queued inbound chunks out one per Receive. It raises the data event
 * as each chunk is delivered.
 */
#include "tests/sim/fakelink.h"

#include <algorithm>
#include <cstring>

namespace sim {

int32_t TFakeLink::Open() {
    ++opens;
    if (openResult >= 0) SetState(openState);
    return openResult;
}

bool TFakeLink::Send(const uint8_t* data, uint16_t length, TRequestId, bool) {
    sent.emplace_back(data, data + length);
    if (onSend) onSend(sent.back());
    return true;
}

int32_t TFakeLink::Receive(uint8_t* buffer, int32_t size) {
    if (inbox.empty() || size <= 0) return 0;
    Bytes& front = inbox.front();
    // A read smaller than the front chunk takes its head and leaves the rest for the next Receive.
    size_t n = std::min(front.size(), size_t(size));
    std::memcpy(buffer, front.data(), n);
    front.erase(front.begin(), front.begin() + ptrdiff_t(n));
    if (front.empty()) inbox.pop_front();
    return int32_t(n);
}

void TFakeLink::Deliver(const Bytes& chunk) {
    inbox.push_back(chunk);
    RaiseRecvData();
}

}  // namespace sim
