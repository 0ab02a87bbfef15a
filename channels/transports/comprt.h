#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "channels/transports/syserror.h"

// One serial line on POSIX termios, offering what the channels expect of a
// serial port: line settings, read time-outs, modem lines, purge, receive
// count and a line-event thread.
struct termios;

namespace comprt {

// Line events, as the channels' handlers test them.
constexpr uint32_t EV_RXCHAR = 0x0001;
constexpr uint32_t EV_CTS = 0x0008;
constexpr uint32_t EV_DSR = 0x0010;
constexpr uint32_t EV_RLSD = 0x0020;
constexpr uint32_t EV_RING = 0x0100;
// The line hung up or failed (the device went away): said once, whether or
// not anything is being sent.
constexpr uint32_t EV_HANGUP = 0x10000;

// Parity codes (0 none).
constexpr uint8_t NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4;
// Stop-bit codes.
constexpr uint8_t ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2;
// Line control at open: 0 drops the line, 1 raises it.
constexpr uint8_t DTR_CONTROL_DISABLE = 0, DTR_CONTROL_ENABLE = 1;
constexpr uint8_t RTS_CONTROL_DISABLE = 0, RTS_CONTROL_ENABLE = 1;
// A read interval of this value with zero totals returns at once with what is there.
constexpr uint32_t MAXDWORD = 0xFFFFFFFFu;

struct CommTimeouts {
    uint32_t ReadIntervalTimeout = 0;
    uint32_t ReadTotalTimeoutMultiplier = 0;
    uint32_t ReadTotalTimeoutConstant = 0;
    uint32_t WriteTotalTimeoutMultiplier = 0;
    uint32_t WriteTotalTimeoutConstant = 0;
};

struct CommState {
    uint32_t BaudRate = 0;
    bool fParity = false;
    uint8_t ByteSize = 8;
    uint8_t Parity = NOPARITY;
    uint8_t StopBits = ONESTOPBIT;
    uint8_t fDtrControl = DTR_CONTROL_ENABLE;
    uint8_t fRtsControl = RTS_CONTROL_ENABLE;
};

// Line settings in termios form and back: raw bytes, no flow control, the
// parity and stop-bit codes. An unknown speed throws win_error (EINVAL).
void StateToTermios(const CommState& s, ::termios& tio);
CommState TermiosToState(const ::termios& tio);

// The serial port names of the machine, built once for the whole run.
class PortList {
public:
    size_t Count() const { return names_.size(); }
    // i counts from 0; the caller keeps it below Count().
    const std::string& Item(size_t i) const { return names_[i]; }
    // The names, each followed by a line feed (drop-downs are filled from it).
    const std::string& Names() const { return text_; }
    const std::vector<std::string>& All() const { return names_; }

    // Real serial devices under a sysfs tty folder, in natural order; ttyS0 to
    // ttyS19 when there are none.
    static std::vector<std::string> Scan(const std::string& sysClassTty = "/sys/class/tty");
    // Replaces the list; tests put a pseudo-terminal's path in it.
    void Replace(std::vector<std::string> names);

private:
    friend class ComPort;
    PortList();
    std::vector<std::string> names_;
    std::string text_;
};

class ComPort {
public:
    // Called on the event thread with the events seen.
    using EventNotify = std::function<void(uint32_t mask)>;

    ComPort();
    ~ComPort();
    ComPort(const ComPort&) = delete;
    ComPort& operator=(const ComPort&) = delete;

    // The process-wide port list.
    static PortList& ComList();

    // A name is a device under /dev ("ttyUSB0"); an absolute path is taken as is.
    void OpenDevice(const std::string& name);
    void OpenByName(const std::string& name, uint32_t speed, uint32_t readTotalTimeout);
    // index counts from 1 into ComList(); 0 closes the port and opens nothing.
    void OpenByIndex(uint32_t index, uint32_t speed, uint32_t readTotalTimeout, uint32_t readTotalMultiplier,
                     uint8_t dtrControl, uint8_t rtsControl, uint8_t stopBits);
    // Takes over a descriptor that belongs to someone else (a modem call's line).
    void Adopt(int fd);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Handle() const { return fd_; }

    // Tells, from the bytes read so far, that the answer is whole.
    using AnswerComplete = std::function<bool(const uint8_t* data, uint32_t got)>;

    // Reads until size bytes came, the interval passed after a byte's arrival,
    // the total time-out passed, or `complete` (when set) holds for the bytes
    // read; nothing at all throws "Прибор не отвечает". A device that went
    // away throws EPortGone from either (after the bytes it gave before).
    uint32_t Read(void* buffer, uint32_t size, const AnswerComplete& complete = {});
    void Write(const void* data, uint32_t count);
    uint32_t InQueue();
    void Purge();
    // Without modem lines (a pseudo-terminal) the carrier counts as present.
    bool CarrierDetect();
    // False once the device refused a modem-line request as unsupported.
    bool HasModemLines() const { return modemLines_.load(); }

    CommTimeouts GetTimeouts();
    void SetTimeouts(const CommTimeouts& t);
    CommState GetState();
    void SetState(const CommState& s);

    void SetDtr();
    void ClearDtr();
    void SetRts();
    void ClearRts();

    void StartEvents(uint32_t mask, EventNotify notify);
    void StopEvents();

    // A descriptor that, once readable, cuts every wait of Read and Write short
    // with ECancelled; -1 for none. The owner keeps it open.
    void SetCancelFd(int fd) { cancelFd_ = fd; }

private:
    void CheckOpen() const;
    void ModemLines(int request, int bits);
    int ModemStatus();
    void Run();
    void ApplyLines(uint8_t dtrControl, uint8_t rtsControl);

    int fd_ = -1;
    bool adopted_ = false;
    std::atomic<bool> modemLines_{true};
    int cancelFd_ = -1;
    int stopFd_ = -1;
    CommTimeouts timeouts_;
    uint8_t dtrControl_ = DTR_CONTROL_ENABLE, rtsControl_ = RTS_CONTROL_ENABLE;
    std::mutex lock_;
    std::thread events_;
    uint32_t eventMask_ = 0;
    EventNotify notify_;
    // Reads that took bytes, so the event thread can tell a queue refilled to
    // the same count from one nobody has fetched.
    std::atomic<uint64_t> reads_{0};
};

}  // namespace comprt
