/*
 * Implements two serial channels. The queue channel never touches its port here: it fills the
 * payload of the ring's current slot and admits it with Push, and the worker carries out the open,
 * close, request or wake pulse. The asynchronous channel opens and drives its port on the UI
 * thread. Its port's event thread posts each line event back to the UI thread, where received
 * characters, hang-ups and carrier loss are handled. A vanished device, whether seen by an event,
 * a read or a write, closes that channel once, through PortGone.
 */
#include "channels/comchanels.h"

// ---------------------------------------------------------------------------
// Serial queue channel

int32_t TComPortQueueIDChanel::Open(uint8_t port, uint32_t speed, uint32_t totalTimeout, uint32_t byteTimeout,
                                    bool dtr, bool rts, bool adapter) {
    if (State() != csClosed) return kOpenNotClosed;
    // The payload is written into the slot Push is about to admit; the worker reads it only after
    // the semaphore hands the item over.
    ChanelCommonStruct& d = Worker().Current().Data;
    d.PortNumber = port;
    d.Speed = speed;
    d.TotalTimeout = totalTimeout;
    d.ByteTimeout = byteTimeout;
    d.Dtr = dtr;
    d.Rts = rts;
    d.Adapter = adapter;
    // kAdmitAlways keeps the open from being dropped behind waiting requests; with more than eight
    // waiting Push throws instead, and its return value is not checked.
    Worker().Push(qcOpenSerial, kAdmitAlways);
    // The state goes to connecting at once; the worker's result decides what follows.
    SetState(csConnecting);
    return kOpenConnecting;
}

// Only the close command is queued; the state is not changed here.
void TComPortQueueIDChanel::Close() { Worker().Push(qcCloseSerial, kAdmitAlways); }

bool TComPortQueueIDChanel::Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent) {
    return QueueRequest(data, length, id, silent, qcRequest, qcSilentRequest);
}

void TComPortQueueIDChanel::WakeUp(uint8_t flag) {
    // For qcWakePulse the PortNumber field carries the wake flag, not a port.
    Worker().Current().Data.PortNumber = flag;
    Worker().Push(qcWakePulse, kAdmitAlways);
}

// ---------------------------------------------------------------------------
// Asynchronous serial channel

int32_t TComPortAsyncChanel::OpenWith(const std::function<void()>& open, uint32_t totalTimeout,
                                      uint32_t byteTimeout, bool dtr, bool rts) {
    if (State() != csClosed) return kOpenNotClosed;
    // Only Exception is caught, so any step from the open to the control lines that throws one
    // leaves the channel closed with the reason on the console.
    try {
        open();
        // A device that goes away while nothing is sent closes the channel then.
        StartPort(totalTimeout, byteTimeout, comprt::EV_RXCHAR | comprt::EV_HANGUP);
        dtr ? port_.SetDtr() : port_.ClearDtr();
        rts ? port_.SetRts() : port_.ClearRts();
        SetState(csOpen);
        return kOpenDone;
    } catch (const Exception& e) {
        // Closes a port the open may have left half set up before reporting the failure.
        port_.Close();
        WriteConsole(e.what());
        SetState(csClosed);
        return kOpenFailed;
    }
}

int32_t TComPortAsyncChanel::Open(uint8_t port, uint32_t speed, uint32_t totalTimeout, uint32_t byteTimeout,
                                  bool dtr, bool rts) {
    // The lambda runs inside OpenWith, before this call returns, so its reference captures still
    // point at live arguments.
    return OpenWith([&] { port_.OpenByIndex(port, speed, 0, 0, 0, 0, 0); }, totalTimeout, byteTimeout, dtr, rts);
}

int32_t TComPortAsyncChanel::OpenByName(const std::string& name, uint32_t speed, uint32_t totalTimeout,
                                        uint32_t byteTimeout, bool dtr, bool rts, uint8_t parity) {
    return OpenWith(
        [&] {
            port_.OpenByName(name, speed, 0);
            // Parity is changed by reading the port's state and writing it back, so only the
            // parity fields differ from the settings the open already set.
            if (parity != comprt::NOPARITY) {
                comprt::CommState s = port_.GetState();
                s.fParity = true;
                s.Parity = parity;
                port_.SetState(s);
            }
        },
        totalTimeout, byteTimeout, dtr, rts);
}

void TComPortAsyncChanel::StartPort(uint32_t totalTimeout, uint32_t byteTimeout, uint32_t eventMask) {
    ApplyReadTimeouts(port_, totalTimeout, byteTimeout);
    // The callback runs on the port's event thread; Post moves the work to the UI thread, and the
    // mask is captured by value for that later call.
    port_.StartEvents(eventMask, [this](uint32_t mask) { Post([this, mask] { OnPortEvent(mask); }); });
}

void TComPortAsyncChanel::OnPortEvent(uint32_t mask) {
    if (mask & comprt::EV_RXCHAR) RaiseRecvData();
    // What a read or write would say once the line is gone (the bytes it gave
    // before are fetched first).
    if (mask & comprt::EV_HANGUP) PortGone(EPortGone(EIO));
    // The open here watches only RXCHAR and HANGUP, so this acts only when a StartPort caller adds
    // EV_RLSD; the IsOpen check skips a port the hang-up above already closed.
    if ((mask & comprt::EV_RLSD) && port_.IsOpen() && !port_.CarrierDetect()) LineDrop();
}

void TComPortAsyncChanel::Close() {
    port_.Close();
    SetState(csClosed);
}

bool TComPortAsyncChanel::Send(const uint8_t* data, uint16_t length, TRequestId, bool) {
    try {
        port_.Write(data, length);
        ShowActivity(false, true);
        return true;
    } catch (const EPortGone& e) {
        PortGone(e);
        return false;
    } catch (const Exception& e) {
        WriteConsole(e.what());
        return false;
    }
}

int32_t TComPortAsyncChanel::Receive(uint8_t* buffer, int32_t size) {
    try {
        // size is passed on as unsigned, so callers keep it non-negative; a read of zero bytes
        // shows no activity.
        int32_t n = int32_t(port_.Read(buffer, uint32_t(size)));
        if (n > 0) ShowActivity(true, false);
        return n;
    } catch (const EPortGone& e) {
        PortGone(e);
        return -1;
    } catch (const Exception& e) {
        WriteConsole(e.what());
        return -1;
    }
}

void TComPortAsyncChanel::PortGone(const EPortGone& e) {
    // Every later read and write would fail the same way: say it once and close.
    if (State() == csClosed) return;
    WriteConsole(e.what());
    Close();
}

int32_t TComPortAsyncChanel::GetCount() {
    try {
        // A failing query counts as nothing waiting rather than an error.
        return int32_t(port_.InQueue());
    } catch (const Exception&) {
        return 0;
    }
}
