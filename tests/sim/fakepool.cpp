/*
 * A scripted channel pool. SendPacket records each request and, given a responder, delivers its
 * answer or a loss either at once or queued on the UI thread. State changes call the owner's state
 * event. OpenChanel maps result 0 to open, 1 to connecting, and any other value to no state
 * change.
 */
#include "tests/sim/fakepool.h"

#include "services/services.h"
#include "platform/uithread.h"

namespace sim {

int TFakeChanelPool::OpenChanel() {
    ++opens;
    if (openResult == 0) SetState(csOpen);
    if (openResult == 1) SetState(csConnecting);
    return openResult;
}

void TFakeChanelPool::CloseChanel() {
    ++closes;
    SetState(csClosed);
}

void TFakeChanelPool::SetState(ChanelState s) {
    state_ = s;
    if (state) state(s);
}

int TFakeChanelPool::SendPacket(const uint8_t* data, uint16_t length, TRequestId id, uint8_t silent) {
    Bytes req(data, data + length);
    sent.push_back({req, id, silent});
    // With no responder, the request is recorded but never answered or lost.
    if (!responder) return 1;
    std::optional<Bytes> answer = responder(req, id);
    auto finish = [this, answer, id] {
        if (answer)
            Deliver(*answer, id);
        else
            Lose(id);
    };
    if (answerSynchronously)
        finish();
    else
        platform::RunOnUiThread(finish);
    return 1;
}

bool TFakeChanelPool::RepeatPacket(TRequestId id) {
    repeats.push_back(id);
    return false;
}

void TFakeChanelPool::Deliver(const Bytes& answer, TRequestId id) {
    DataLog(answer.data(), uint16_t(answer.size()), id, false);
    if (recv) recv(answer.data(), uint16_t(answer.size()), id);
}

void TFakeChanelPool::Lose(TRequestId id) {
    if (lost) lost(id);
}

}  // namespace sim
