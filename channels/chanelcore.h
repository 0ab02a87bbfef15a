#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <string>

#include "services/chaneltypes.h"

#include <QWidget>

// An activity lamp: the main window's "RX" and "TX" panels.
enum class TIndicatorColor { Green, Yellow };

class TIndicator {
public:
    virtual ~TIndicator() = default;
    virtual void Paint(TIndicatorColor color) = 0;
};

// Paints a panel of the main window; a panel that is gone is left alone.
class TPanelIndicator : public TIndicator {
public:
    explicit TPanelIndicator(QWidget* panel) : panel_(panel) {}
    void Paint(TIndicatorColor color) override;

private:
    QPointer<QWidget> panel_;
};

// Channel type numbers (GetType).
enum TChanelType : int32_t {
    ctBase = 0,
    ctComPortAsync = 1,
    ctTapiAsync = 2,
    ctTCPAsync = 3,
    ctUDPAsync = 4,
    ctComPortQueue = 5,
    ctTapiQueue = 6,
    ctMoxaQueue = 7,
    ctOv02Queue = 8,
    ctGPRSQueue = 9,
};

// Open results of every channel's open routine.
constexpr int kOpenDone = 0;
constexpr int kOpenConnecting = 1;
constexpr int kOpenFailed = -1;
constexpr int kOpenNotClosed = -2;
constexpr int kOpenReleased = -3;

// The root of every channel: state, console output, activity lamps and the
// eight operations through which the pool and the adapter channels use any
// channel alike. Lives on the UI thread; every event it raises is raised there.
//
// Rule for subclasses: the destructor of every concrete channel starts with
// Shutdown(), so that the closing of a channel that is still open runs while
// the object is whole (a base destructor cannot reach the derived Close).
class TChanelObject : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 50;

    TChanelObject();
    ~TChanelObject() override;

    // The eight operations, in this order.
    virtual void Close();
    virtual bool Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent);
    virtual int32_t Receive(uint8_t* buffer, int32_t size);
    virtual int32_t GetType();
    virtual void WakeUp(uint8_t flag);
    virtual void Tick();
    virtual int32_t GetCount();
    virtual void LineDrop();

    ChanelState State() const { return state_; }
    // Raises OnChanelStateEvent only when the state really changes.
    void SetState(ChanelState state);
    void WriteConsole(const std::string& text);
    // Lights the lamp of each direction that saw traffic; it goes green again
    // on the second tick after the last activity.
    void ShowActivity(bool received, bool transmitted);
    // Every 50 ms: the lamps' countdowns, then Tick. Tests call it by hand.
    void OnTimer();
    // Continues the lamp countdowns of a channel about to be freed that shares
    // this channel's lamps, so a lamp it lit still goes green on time.
    void TakeOverActivity(const TChanelObject& from);
    QTimer& Timer() { return timer_; }

    void SetOnChanelStateEvent(TChanelStateEvent e) { onState_ = std::move(e); }
    const TChanelStateEvent& OnChanelStateEvent() const { return onState_; }
    void SetConsoleFunction(TConsoleFunction f) { console_ = std::move(f); }
    const TConsoleFunction& ConsoleFunction() const { return console_; }
    void SetRxControl(TIndicator* c) { rx_ = c; }
    void SetTxControl(TIndicator* c) { tx_ = c; }
    TIndicator* RxControl() const { return rx_; }
    TIndicator* TxControl() const { return tx_; }

protected:
    // Silences the events, closes the channel when it is not closed (through
    // CloseOnDestroy) and releases what must go first (Release). Idempotent.
    void Shutdown();
    // How a channel that is freed while not closed closes itself; Close by default.
    virtual void CloseOnDestroy() { Close(); }
    // Stops whatever runs on its own (a worker thread) before members go.
    virtual void Release() {}
    // True from the start of Shutdown: nobody is left to hear events.
    bool ShuttingDown() const { return down_; }
    // Runs fn on the UI thread later, unless this channel is gone by then.
    // Safe from any thread.
    void Post(std::function<void()> fn);

private:
    ChanelState state_ = csClosed;
    TChanelStateEvent onState_;
    TConsoleFunction console_;
    TIndicator* rx_ = nullptr;
    TIndicator* tx_ = nullptr;
    int32_t rxCount_ = 0, txCount_ = 0;
    QTimer timer_;
    bool down_ = false;
};

// A channel whose every request carries an id that comes back with its
// answer or its loss.
class TQueueIDChanel : public TChanelObject {
    Q_OBJECT
public:
    int32_t GetCount() override { return -1; }

    void SetOnRecvPacketEvent(TRecvPacketEvent e) { onRecv_ = std::move(e); }
    const TRecvPacketEvent& OnRecvPacketEvent() const { return onRecv_; }
    void SetOnLostPacketEvent(TLostPacketEvent e) { onLost_ = std::move(e); }
    const TLostPacketEvent& OnLostPacketEvent() const { return onLost_; }
    // Send, and when a channel that is not open refuses the request, its loss
    // event later: a transfer that repeats lost requests then runs out of
    // repeats and ends, as after a lost answer, instead of waiting for ever.
    bool SendOrLose(const uint8_t* data, uint16_t length, TRequestId id, bool silent);

    // Adapter channels report an adapter's error for a request here when set.
    void SetOnErrorPacketEvent(TLostPacketEvent e) { onError_ = std::move(e); }
    const TLostPacketEvent& OnErrorPacketEvent() const { return onError_; }

protected:
    void RaiseRecvPacket(const uint8_t* data, uint16_t length, TRequestId id) {
        if (onRecv_) onRecv_(data, length, id);
    }
    void RaiseLostPacket(TRequestId id) {
        if (onLost_) onLost_(id);
    }

private:
    TRecvPacketEvent onRecv_;
    TLostPacketEvent onLost_;
    TLostPacketEvent onError_;
};

// A plain byte stream; it only announces that bytes wait, and its owner
// fetches them with Receive.
class TAsyncChanel : public TChanelObject {
    Q_OBJECT
public:
    int32_t GetCount() override { return 0; }

    void SetOnRecvDataEvent(TRecvDataEvent e) { onData_ = std::move(e); }
    const TRecvDataEvent& OnRecvDataEvent() const { return onData_; }

protected:
    void RaiseRecvData() {
        if (onData_) onData_();
    }

private:
    TRecvDataEvent onData_;
};
