#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "services/chanelpoolintf.h"

namespace sim {

using Bytes = std::vector<uint8_t>;

// A channel pool with no wire: requests go to a scripted responder and its
// answers (or losses) come back on the UI thread like a real channel's.
class TFakeChanelPool : public TChanelPoolIntf {
public:
    struct Sent {
        Bytes data;
        TRequestId id;
        uint8_t silent;
    };
    // Returns the answer to a request, or nothing for a lost request.
    using Responder = std::function<std::optional<Bytes>(const Bytes& request, TRequestId id)>;

    int OpenChanel() override;
    void CloseChanel() override;
    bool IsOpen() override { return state_ == csOpen; }
    int SendPacket(const uint8_t* data, uint16_t length, TRequestId id, uint8_t silent) override;
    bool RepeatPacket(TRequestId id) override;
    int GetQueueCount() override { return queueCount; }
    void WakeUp(uint8_t flag) override { wakeUps.push_back(flag); }
    uint8_t GetNetAddress() override { return netAddress; }
    void ShowSetup() override { ++setupShown; }
    void SetOnRecvPacketEvent(TRecvPacketEvent e) override { recv = std::move(e); }
    void SetOnLostPacketEvent(TLostPacketEvent e) override { lost = std::move(e); }
    void SetOnChanelStateEvent(TChanelStateEvent e) override { state = std::move(e); }

    // Moves to s and raises the state event, as the real pool does.
    void SetState(ChanelState s);
    // Delivers an answer or a loss now, as the pool's relay does.
    void Deliver(const Bytes& answer, TRequestId id);
    void Lose(TRequestId id);

    Responder responder;
    // When false, answers are delivered on the next event-loop turn instead of at once.
    bool answerSynchronously = false;
    int openResult = 0;
    int queueCount = 0;
    uint8_t netAddress = 1;
    int setupShown = 0;
    std::vector<Sent> sent;
    std::vector<uint8_t> wakeUps;
    std::vector<TRequestId> repeats;
    int opens = 0, closes = 0;

    TRecvPacketEvent recv;
    TLostPacketEvent lost;
    TChanelStateEvent state;

private:
    ChanelState state_ = csClosed;
};

}  // namespace sim
