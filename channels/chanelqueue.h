#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>

#include "channels/chanelcore.h"
#include "channels/transports/comprt.h"
#include "channels/modbus.h"
#include "platform/exception.h"

// Worker commands of the queue channels.
enum TQueueCommand : int32_t {
    qcOpenSerial = 0,
    qcCloseSerial = 2,
    qcAdoptModem = 3,
    qcRequest = 4,
    qcSilentRequest = 5,
    qcWakePulse = 6,
    qcMoxaOpen = 7,
    qcMoxaClose = 8,
    qcMoxaRequest = 9,
    qcSilentMoxaRequest = 10,
};

// Admission flags of a queue item.
constexpr uint32_t kAdmitAlways = 0x10000;
constexpr uint32_t kDropWhenBusy = 0x40000;

// Messages from the worker to its channel on the UI thread.
constexpr int kMsgResult = 1024;    // wParam 1 success, 0 failure
constexpr int kMsgActivity = 1025;  // wParam 1 transmit, 0 receive
constexpr int kMsgPortEvent = 1026; // wParam the port's event mask

constexpr size_t kQueuePacketSize = 512;
constexpr size_t kQueueAnswerSize = MODBUS_MAX_ANSWER_LENGTH;
constexpr size_t kServerAddressSize = 256;

// One queue item's payload: requests use the first group, opens, the wake
// pulse and adoptions the second.
struct ChanelCommonStruct {
    // request
    TRequestId RequestId = 0;
    uint16_t RequestLength = 0;
    uint16_t AnswerLength = 0;
    uint8_t Request[kQueuePacketSize] = {};
    uint8_t Answer[kQueueAnswerSize] = {};
    // open
    uint8_t PortNumber = 0;   // 1-based place in the port list, the NPort port, or the wake flag
    int PortHandle = -1;      // the modem call's line
    uint32_t Speed = 0;
    uint32_t TotalTimeout = 0;
    uint32_t ByteTimeout = 0;
    uint8_t Dtr = 0;
    uint8_t Rts = 0;
    uint8_t Adapter = 0;
    // Set by the worker when the request found the port's device gone, or
    // the server's connection closed or reset.
    uint8_t PortGone = 0;
    char ServerAddress[kServerAddressSize + 1] = {};
    char PortName[kServerAddressSize + 1] = {};
    uint32_t DataPort = 0;
    uint32_t CommandPort = 0;
};

// The read time-outs of a channel's serial port after an open or an
// adoption (the write time-outs off). Zero totals would wait for ever on a
// silent line, so they fall back to the serial settings' defaults.
void ApplyReadTimeouts(comprt::ComPort& port, uint32_t total, uint32_t byteTimeout);

// A ring of ten items shared by the UI thread (prepare, admit, take results)
// and one worker thread (run). The semaphore hands an admitted item to the
// worker, the posted result hands it back, so no item is touched by both at
// once; one slot always stays free so the full ring differs from the empty one.
template <class Payload>
class QueueThread {
public:
    static constexpr int kSlots = 10;

    struct QueueItem {
        int32_t Command = 0;
        uint32_t Flags = 0;
        Payload Data;
        std::string ErrorText;
    };

    // How the worker hands a message to the UI thread.
    using Poster = std::function<void(int message, intptr_t wParam)>;

    QueueThread() = default;
    virtual ~QueueThread() { Stop(); }
    QueueThread(const QueueThread&) = delete;
    QueueThread& operator=(const QueueThread&) = delete;

    // Starts the worker; its messages go through poster from then on.
    void SetWindow(Poster poster) {
        poster_ = std::move(poster);
        if (!thread_.joinable() && !stopped_) thread_ = std::thread([this] { Run(); });
    }

    int Count() const { return (enqueue_ - result_ + kSlots) % kSlots; }
    QueueItem& Current() { return items_[enqueue_]; }
    QueueItem& Head() { return items_[result_]; }
    void NextResult() { result_ = (result_ + 1) % kSlots; }

    // Admits the current item: always with kAdmitAlways or an empty queue,
    // never with more than eight waiting. Returns false when the item was
    // dropped (kDropWhenBusy while others wait); its slot is prepared again.
    bool Push(int32_t command, uint32_t flags) {
        int n = Count();
        if (n > 8) throw Exception("Queue overflow");
        QueueItem& item = items_[enqueue_];
        item.Command = command;
        item.Flags = flags;
        if (n != 0 && !(flags & kAdmitAlways)) return false;
        item.ErrorText.clear();
        enqueue_ = (enqueue_ + 1) % kSlots;
        ready_.release();
        return true;
    }

    // Ends the worker before anything it uses goes: a wait in progress is cut
    // short (Abort), items not yet run are not run.
    void Stop() {
        if (stopped_) return;
        stopped_ = true;
        stop_.store(enqueue_);
        {
            std::lock_guard<std::mutex> g(pauseLock_);
            aborting_ = true;
        }
        pauseWake_.notify_all();
        Abort();
        ready_.release();
        if (thread_.joinable()) thread_.join();
    }

    // A pause of the exchange timing; ends early when the worker is stopped.
    void Pause(int ms) {
        std::unique_lock<std::mutex> g(pauseLock_);
        pauseWake_.wait_for(g, std::chrono::milliseconds(ms), [this] { return aborting_; });
        if (aborting_) throw ECancelled();
    }

    // On the worker: hands a message to the UI thread.
    void PostMessage(int message, intptr_t wParam) {
        if (poster_) poster_(message, wParam);
    }

protected:
    // Runs one item on the worker. Throwing Exception (or a text) fails it.
    virtual void Execute(int32_t command, Payload& data) = 0;
    // Cuts a blocking transfer short; called from Stop on the stopping thread.
    virtual void Abort() {}

private:
    void Run() {
        int cursor = 0;
        for (;;) {
            ready_.acquire();
            if (cursor == stop_.load() || stopped_.load()) return;
            QueueItem& item = items_[cursor];
            bool ok = false;
            try {
                Execute(item.Command, item.Data);
                ok = true;
            } catch (const std::exception& e) {
                item.ErrorText = e.what();
            } catch (const char* text) {
                item.ErrorText = text;
            } catch (...) {
                item.ErrorText.clear();
            }
            PostMessage(kMsgResult, ok ? 1 : 0);
            cursor = (cursor + 1) % kSlots;
        }
    }

    QueueItem items_[kSlots];
    std::thread thread_;
    std::counting_semaphore<64> ready_{0};
    Poster poster_;
    int result_ = 0;
    int enqueue_ = 0;
    std::atomic<int> stop_{-1};
    std::atomic<bool> stopped_{false};
    std::mutex pauseLock_;
    std::condition_variable pauseWake_;
    bool aborting_ = false;
};

class TQueueIDThreadChanel;

// The worker of a queue channel: the ring and the serial port it drives.
// Other transports of a subclass live in the subclass and are reached through
// TQueueIDThreadChanel::ExecuteCommand; CancelFd() wakes their waits too.
class TChanelThread : public QueueThread<ChanelCommonStruct> {
public:
    explicit TChanelThread(TQueueIDThreadChanel& owner);
    ~TChanelThread() override;

    comprt::ComPort Port;
    // Readable once the worker is being stopped; add it to every blocking wait.
    int CancelFd() const { return cancelFd_; }

protected:
    void Execute(int32_t command, ChanelCommonStruct& data) override;
    void Abort() override;

private:
    TQueueIDThreadChanel& owner_;
    int cancelFd_ = -1;
};

// A queue channel whose exchange runs on a worker thread, one item at a time.
// Subclasses add their commands by overriding ExecuteCommand (on the worker;
// fall back to the base for the serial commands) and, when needed,
// HandleResult (on the UI thread). Their destructors start with Shutdown().
class TQueueIDThreadChanel : public TQueueIDChanel {
    Q_OBJECT
public:
    TQueueIDThreadChanel();
    ~TQueueIDThreadChanel() override;

    int32_t GetCount() override { return worker_.Count(); }
    void Close() override {}
    void LineDrop() override {}

    TChanelThread& Worker() { return worker_; }

    // Runs one item on the worker thread; the serial commands 0, 2, 3, 4, 5, 6.
    virtual void ExecuteCommand(int32_t command, ChanelCommonStruct& data);
    // A message of the worker or of the port's event thread, on the UI thread.
    virtual void WndProc(int message, intptr_t wParam);

protected:
    // What the UI thread does with a finished item (the head of the ring).
    virtual void HandleResult(TChanelThread::QueueItem& item, bool ok);
    // Queues a request with command (silentCommand when silent): refused when
    // not open or too long; a request dropped by the admission rule is
    // reported lost, so its sender never waits for it.
    bool QueueRequest(const uint8_t* data, uint16_t length, TRequestId id, bool silent, int32_t command,
                      int32_t silentCommand);
    // A queue channel freed while not closed queues nothing.
    void CloseOnDestroy() override {}
    void Release() override { worker_.Stop(); }

private:
    // The port's device went away: says why once and closes.
    void CloseGone(const std::string& why);
    // The port's line hung up, whether or not a request was running.
    void PortHungUp();

    TChanelThread worker_;
    // The port's device went away: the channel is closing itself, and the
    // requests still queued fail without a line each.
    bool portGone_ = false;
    // The line hung up before the open's result came: the result closes.
    bool hungUpOpening_ = false;
};
