#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "channels/chanelcore.h"

namespace sim {

using Bytes = std::vector<uint8_t>;

// A byte-stream link with no wire: the test sees what was sent and hands in
// what arrives, one chunk per read, and moves its state by hand.
class TFakeLink : public TAsyncChanel {
public:
    ~TFakeLink() override { Shutdown(); }

    // What an open does: its result and the state it reports before returning.
    int32_t Open();
    bool Send(const uint8_t* data, uint16_t length, TRequestId, bool) override;
    int32_t Receive(uint8_t* buffer, int32_t size) override;
    int32_t GetCount() override { return inbox.empty() ? 0 : int32_t(inbox.front().size()); }
    int32_t GetType() override { return ctUDPAsync; }
    void Close() override { SetState(csClosed); }

    // Bytes arrive now: the data event is raised.
    void Deliver(const Bytes& chunk);
    void Report(ChanelState s) { SetState(s); }

    int32_t openResult = 0;
    ChanelState openState = csOpen;
    int opens = 0;
    std::vector<Bytes> sent;
    std::deque<Bytes> inbox;
    // Sees every send, also after the link is gone from the test's reach.
    std::function<void(const Bytes&)> onSend;
};

}  // namespace sim
