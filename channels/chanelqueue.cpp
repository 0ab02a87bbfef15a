#include "channels/chanelqueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "channels/modbus.h"

namespace {
// The serial settings' defaults, used when both read time-outs are zero.
constexpr uint32_t kDefaultTotalTimeout = 1000;
constexpr uint32_t kDefaultByteTimeout = 20;
constexpr int kPauseAfterOpen = 300;
constexpr int kPauseAfterAnswer = 20;
constexpr int kWakeHigh = 800, kWakeRtsLow = 100, kWakeAfter = 600;
constexpr uint8_t kWakeByte = 0xFF;
}  // namespace

// ---------------------------------------------------------------------------
// Worker

TChanelThread::TChanelThread(TQueueIDThreadChanel& owner) : owner_(owner) {
    cancelFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (cancelFd_ < 0) throw win_error(errno);
    Port.SetCancelFd(cancelFd_);
}

TChanelThread::~TChanelThread() {
    Stop();
    Port.Close();
    ::close(cancelFd_);
}

void TChanelThread::Execute(int32_t command, ChanelCommonStruct& data) { owner_.ExecuteCommand(command, data); }

void TChanelThread::Abort() {
    uint64_t one = 1;
    ssize_t ignored = ::write(cancelFd_, &one, sizeof one);
    (void)ignored;
}

// ---------------------------------------------------------------------------
// Queue channel on a worker

TQueueIDThreadChanel::TQueueIDThreadChanel() : worker_(*this) {
    worker_.SetWindow([this](int message, intptr_t wParam) {
        Post([this, message, wParam] { WndProc(message, wParam); });
    });
}

TQueueIDThreadChanel::~TQueueIDThreadChanel() { Shutdown(); }

void ApplyReadTimeouts(comprt::ComPort& port, uint32_t total, uint32_t byteTimeout) {
    if (total == 0) {
        total = kDefaultTotalTimeout;
        if (byteTimeout == 0) byteTimeout = kDefaultByteTimeout;
    }
    comprt::CommTimeouts t = port.GetTimeouts();
    t.ReadTotalTimeoutConstant = total;
    t.ReadIntervalTimeout = byteTimeout;
    t.ReadTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutConstant = 0;
    port.SetTimeouts(t);
}

void TQueueIDThreadChanel::ExecuteCommand(int32_t command, ChanelCommonStruct& d) {
    comprt::ComPort& port = worker_.Port;
    switch (command) {
        case qcOpenSerial:
            port.OpenByIndex(d.PortNumber, d.Speed, 0, 0, 0, 0, 0);
            // A device that goes away while nothing is sent closes the
            // channel then, not at the next request.
            port.StartEvents(comprt::EV_HANGUP, [this](uint32_t mask) { worker_.PostMessage(kMsgPortEvent, mask); });
            if (d.Adapter) {
                // The adapter keeps its own pace and needs its lines left as the open left them.
                ApplyReadTimeouts(port, 6000, 100);
                return;
            }
            ApplyReadTimeouts(port, d.TotalTimeout, d.ByteTimeout);
            d.Dtr ? port.SetDtr() : port.ClearDtr();
            d.Rts ? port.SetRts() : port.ClearRts();
            worker_.Pause(kPauseAfterOpen);
            break;
        case qcCloseSerial:
            port.Close();
            break;
        case qcAdoptModem:
            port.Adopt(d.PortHandle);
            ApplyReadTimeouts(port, d.TotalTimeout, d.ByteTimeout);
            port.StartEvents(comprt::EV_RLSD, [this](uint32_t mask) { worker_.PostMessage(kMsgPortEvent, mask); });
            worker_.Pause(kPauseAfterOpen);
            break;
        case qcRequest:
        case qcSilentRequest:
            d.PortGone = 0;
            try {
                port.Purge();
                worker_.PostMessage(kMsgActivity, 1);
                port.Write(d.Request, d.RequestLength);
                // The line needs about a millisecond per byte before the answer can start.
                worker_.Pause(d.RequestLength);
                d.AnswerLength = uint16_t(port.Read(d.Answer, kQueueAnswerSize, [&d](const uint8_t* a, uint32_t got) {
                    return ModbusAnswerComplete(d.Request, d.RequestLength, a, got);
                }));
            } catch (const EPortGone&) {
                // Nothing more can pass: the port goes now, so the requests
                // queued behind this one fail at once instead of each waiting.
                d.PortGone = 1;
                port.Close();
                throw;
            }
            worker_.PostMessage(kMsgActivity, 0);
            worker_.Pause(kPauseAfterAnswer);
            break;
        case qcWakePulse:
            port.SetDtr();
            port.SetRts();
            worker_.Pause(kWakeHigh);
            port.ClearRts();
            worker_.Pause(kWakeRtsLow);
            if (d.PortNumber != 0) port.Write(&kWakeByte, 1);
            worker_.Pause(kWakeAfter);
            break;
        default:
            break;
    }
}

void TQueueIDThreadChanel::WndProc(int message, intptr_t wParam) {
    switch (message) {
        case kMsgResult: {
            if (worker_.Count() == 0) return;
            HandleResult(worker_.Head(), wParam == 1);
            break;
        }
        case kMsgActivity:
            if (wParam == 1) ShowActivity(false, true);
            if (wParam == 0) ShowActivity(true, false);
            break;
        case kMsgPortEvent:
            if (wParam & comprt::EV_HANGUP)
                PortHungUp();
            else
                LineDrop();
            break;
        default:
            break;
    }
}

void TQueueIDThreadChanel::HandleResult(TChanelThread::QueueItem& item, bool ok) {
    // The result is taken before any handler runs: a handler that opens a
    // modal box lets the next results in, and none may see this one again.
    int32_t command = item.Command;
    std::string error = item.ErrorText;
    TRequestId id = item.Data.RequestId;
    uint16_t length = item.Data.AnswerLength;
    const bool gone = !ok && item.Data.PortGone;
    std::vector<uint8_t> answer;
    if (ok && (command == qcRequest || command == qcSilentRequest || command == qcMoxaRequest ||
               command == qcSilentMoxaRequest))
        answer.assign(item.Data.Answer, item.Data.Answer + length);
    worker_.NextResult();

    switch (command) {
        case qcOpenSerial:
        case qcAdoptModem:
        case qcMoxaOpen: {
            portGone_ = false;
            const bool hungUp = hungUpOpening_;
            hungUpOpening_ = false;
            if (ok) {
                SetState(csOpen);
                // The line went while the open still paused.
                if (hungUp) CloseGone(EPortGone(EIO).what());
            } else {
                WriteConsole(error);
                SetState(csClosed);
            }
            break;
        }
        case qcCloseSerial:
        case qcMoxaClose:
            if (!ok && !portGone_) WriteConsole(error);
            // A channel that closed itself is closed already, and may be
            // opening again by now.
            if (!portGone_) SetState(csClosed);
            portGone_ = false;
            hungUpOpening_ = false;
            break;
        case qcRequest:
        case qcSilentRequest:
        case qcMoxaRequest:
        case qcSilentMoxaRequest:
            if (ok) {
                RaiseRecvPacket(answer.data(), length, id);
            } else if (gone && !portGone_) {
                // Said once, silent request or not: the engineer must learn
                // why the channel closed under the transfer.
                CloseGone(error);
                RaiseLostPacket(id);
            } else {
                if ((command == qcRequest || command == qcMoxaRequest) && !portGone_) WriteConsole(error);
                RaiseLostPacket(id);
            }
            break;
        default:
            break;
    }
}

void TQueueIDThreadChanel::CloseGone(const std::string& why) {
    portGone_ = true;
    WriteConsole(why);
    Close();
    // Closed from now on, not once the worker reaches the close: whoever
    // hears of a loss from here must not send a repeat into the dead line.
    SetState(csClosed);
}

void TQueueIDThreadChanel::PortHungUp() {
    if (portGone_ || State() == csClosed) return;
    // Before the open's result the channel cannot close yet: the result does.
    if (State() == csConnecting) {
        hungUpOpening_ = true;
        return;
    }
    CloseGone(EPortGone(EIO).what());
}

bool TQueueIDThreadChanel::QueueRequest(const uint8_t* data, uint16_t length, TRequestId id, bool silent,
                                        int32_t command, int32_t silentCommand) {
    if (State() != csOpen) return false;
    if (length > kQueuePacketSize) {
        WriteConsole("Слишком длинный запрос");
        Post([this, id] { RaiseLostPacket(id); });
        return false;
    }
    TChanelThread::QueueItem& item = worker_.Current();
    std::memcpy(item.Data.Request, data, length);
    item.Data.RequestLength = length;
    item.Data.RequestId = id;
    uint32_t flags = worker_.Count() > 4 ? kDropWhenBusy : kAdmitAlways;
    if (!worker_.Push(silent ? silentCommand : command, flags)) Post([this, id] { RaiseLostPacket(id); });
    return true;
}
