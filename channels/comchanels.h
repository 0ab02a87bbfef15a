#pragma once
#include <cstdint>
#include <string>

#include "channels/chanelqueue.h"
#include "channels/transports/comprt.h"

// The serial queue channel: requests travel one at a time on the worker.
// The modem queue channel derives from it and reuses Send and WakeUp.
class TComPortQueueIDChanel : public TQueueIDThreadChanel {
    Q_OBJECT
public:
    ~TComPortQueueIDChanel() override { Shutdown(); }

    // port: 1-based place in the port list. 1 when the open is under way
    // (its outcome comes as a state change), -2 when the channel is not closed.
    int32_t Open(uint8_t port, uint32_t speed, uint32_t totalTimeout, uint32_t byteTimeout, bool dtr, bool rts,
                 bool adapter);

    void Close() override;
    bool Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent) override;
    int32_t GetType() override { return ctComPortQueue; }
    // Pulses the control lines to wake a sleeping instrument; a non-zero flag
    // also sends one 0xFF byte.
    void WakeUp(uint8_t flag) override;
};

// The asynchronous serial channel: a byte stream on the UI thread whose
// port's event thread announces received characters. The asynchronous modem
// channel derives from it.
class TComPortAsyncChanel : public TAsyncChanel {
    Q_OBJECT
public:
    ~TComPortAsyncChanel() override { Shutdown(); }

    // port: 1-based place in the port list. 0 open, -1 failed (reason on the
    // console), -2 not closed.
    int32_t Open(uint8_t port, uint32_t speed, uint32_t totalTimeout, uint32_t byteTimeout, bool dtr, bool rts);
    int32_t OpenByName(const std::string& name, uint32_t speed, uint32_t totalTimeout, uint32_t byteTimeout,
                       bool dtr, bool rts, uint8_t parity);

    void Close() override;
    bool Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent) override;
    int32_t Receive(uint8_t* buffer, int32_t size) override;
    int32_t GetType() override { return ctComPortAsync; }
    int32_t GetCount() override;

    comprt::ComPort& Port() { return port_; }

protected:
    // A line event of this channel's port, on the UI thread.
    virtual void OnPortEvent(uint32_t mask);
    // Time-outs of an open, then the event thread posting to OnPortEvent.
    void StartPort(uint32_t totalTimeout, uint32_t byteTimeout, uint32_t eventMask);

    comprt::ComPort port_;

private:
    // The port's device went away: the channel says why and closes itself.
    void PortGone(const EPortGone& e);
    int32_t OpenWith(const std::function<void()>& open, uint32_t totalTimeout, uint32_t byteTimeout, bool dtr,
                     bool rts);
};
