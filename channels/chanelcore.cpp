/*
 * Base channel behaviour shared by every channel. A timer fires every kTickMs and calls OnTimer,
 * which turns the receive and transmit indicators back to green once their countdowns run out and
 * then calls the virtual Tick. Most virtual operations do nothing or report failure by default.
 * Shutdown runs once, from the destructor or earlier: it drops the handlers before closing, so the
 * close raises no events.
 */
#include "channels/chanelcore.h"

#include <QMetaObject>
#include <QWidget>
#include <algorithm>

#include "platform/uithread.h"

void TPanelIndicator::Paint(TIndicatorColor color) {
    if (!panel_) return;
    panel_->setStyleSheet(color == TIndicatorColor::Yellow ? "background-color: yellow;"
                                                           : "background-color: green;");
}

TChanelObject::TChanelObject() {
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { platform::Guarded([this] { OnTimer(); }); });
    timer_.start();
}

TChanelObject::~TChanelObject() { Shutdown(); }

void TChanelObject::Shutdown() {
    // down_ lets the destructor call Shutdown again after an earlier call without repeating the
    // close.
    if (down_) return;
    down_ = true;
    // Events go first, so the close that follows reports nothing.
    rx_ = tx_ = nullptr;
    onState_ = {};
    console_ = {};
    timer_.stop();
    try {
        if (state_ != csClosed) CloseOnDestroy();
    } catch (...) {
        // Nobody is left to hear about a failing close.
    }
    Release();
}

void TChanelObject::Close() { SetState(csClosed); }
bool TChanelObject::Send(const uint8_t*, uint16_t, TRequestId, bool) { return false; }
int32_t TChanelObject::Receive(uint8_t*, int32_t) { return -1; }
int32_t TChanelObject::GetType() { return ctBase; }
void TChanelObject::WakeUp(uint8_t) {}
void TChanelObject::Tick() {}
int32_t TChanelObject::GetCount() { return -1; }
void TChanelObject::LineDrop() {}

void TChanelObject::SetState(ChanelState state) {
    // Setting the current state again raises no event.
    if (state == state_) return;
    state_ = state;
    if (onState_) onState_(state);
}

void TChanelObject::WriteConsole(const std::string& text) {
    if (console_) console_(text);
}

void TChanelObject::ShowActivity(bool received, bool transmitted) {
    if (received) {
        if (rx_) rx_->Paint(TIndicatorColor::Yellow);
        // The indicator stays yellow until the second timer tick after this: 2 becomes 1, then 0,
        // which paints it green.
        rxCount_ = 2;
    }
    if (transmitted) {
        if (tx_) tx_->Paint(TIndicatorColor::Yellow);
        txCount_ = 2;
    }
}

void TChanelObject::OnTimer() {
    // A count already at zero stays there, so green is painted once per burst of activity.
    if (rxCount_ != 0 && --rxCount_ == 0 && rx_) rx_->Paint(TIndicatorColor::Green);
    if (txCount_ != 0 && --txCount_ == 0 && tx_) tx_->Paint(TIndicatorColor::Green);
    Tick();
}

void TChanelObject::TakeOverActivity(const TChanelObject& from) {
    // Keeps the longer of the two remaining yellow periods.
    rxCount_ = std::max(rxCount_, from.rxCount_);
    txCount_ = std::max(txCount_, from.txCount_);
}

void TChanelObject::Post(std::function<void()> fn) {
    // The channel is the context: calls still queued when it is destroyed are dropped.
    QMetaObject::invokeMethod(
        this, [f = std::move(fn)] { platform::Guarded(f); }, Qt::QueuedConnection);
}

bool TQueueIDChanel::SendOrLose(const uint8_t* data, uint16_t length, TRequestId id, bool silent) {
    if (Send(data, length, id, silent)) return true;
    // A loss is reported only when the channel is not open, and it is queued so the event comes
    // after this call returns; an open channel returns false with no event.
    if (State() != csOpen) Post([this, id] { RaiseLostPacket(id); });
    return false;
}
