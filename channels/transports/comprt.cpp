/*
 * Drives one serial device through termios and poll(): it lists the machine's serial ports from
 * sysfs, opens a device for exclusive use, and emulates per-call read and write time-outs over a
 * non-blocking descriptor. OpenByIndex picks a name from the PortList that ComList builds once per
 * process; it and OpenByName go through OpenDevice, then SetState (termios plus DTR/RTS) and
 * SetTimeouts, and close the port again if either throws. Read and Write loop on poll() with an
 * optional cancel descriptor; Read holds lock_ so the event thread's samples cannot run inside a
 * read. StartEvents runs a thread that reports received characters, modem-line changes and hang-up
 * through a callback until StopEvents signals stopFd_; Close stops that thread before it gives up
 * the descriptor.
 */
#include "channels/transports/comprt.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fstream>

namespace comprt {

namespace {

const char* const kNotOpen = "COM-порт не открыт";
const char* const kNoAnswer = "Прибор не отвечает";
const char* const kBadHandle = "Неверный дескриптор порта";
// The device path buffer of the port layer held 256 characters.
constexpr size_t kMaxPathLength = 255;
// Scan keeps at most this many names after sorting, so OpenByIndex can reach positions 1 to 256 at
// most.
constexpr size_t kMaxPorts = 256;
// When the scan finds no device, this many ttyS names are offered, so the list handed to
// drop-downs is never empty.
constexpr int kFallbackPorts = 20;

// Pairs a numeric rate with its termios constant. Both conversions below search this table, so a
// rate missing from it cannot be set, and reads back as BaudRate 0.
struct SpeedCode {
    uint32_t baud;
    speed_t code;
};
const SpeedCode kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// Devices that cannot carry modem lines (pseudo-terminals) refuse the request this way.
bool Unsupported(int err) { return err == ENOTTY || err == EINVAL || err == ENOTSUP || err == EIO; }

using Clock = std::chrono::steady_clock;
// Clamps to 0, so a deadline already passed makes poll() return at once; a negative value would
// mean an endless wait to poll().
int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

// ttyS2 before ttyS10: digit runs compare as numbers.
bool NaturalLess(const std::string& a, const std::string& b) {
    // Trace for "ttyS2" against "ttyS10": the letters match pairwise, then the digit runs "2" and
    // "10" compare as 2 < 10, so the result is true. Plain character order would put "ttyS10"
    // first.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit((unsigned char)a[i]) && std::isdigit((unsigned char)b[j])) {
            size_t i2 = i, j2 = j;
            while (i2 < a.size() && std::isdigit((unsigned char)a[i2])) ++i2;
            while (j2 < b.size() && std::isdigit((unsigned char)b[j2])) ++j2;
            // Leading zeros do not count: "07" and "7" both give 7, the comparison goes on past
            // both runs, and such names end up equivalent for the sort.
            unsigned long long x = std::stoull(a.substr(i, i2 - i)), y = std::stoull(b.substr(j, j2 - j));
            if (x != y) return x < y;
            i = i2;
            j = j2;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One string ran out: the one with fewer characters left is less, so "ttyS" < "ttyS0". Equal
    // leftovers give false both ways.
    return a.size() - i < b.size() - j;
}

bool PathExists(const std::string& p) {
    struct stat st;
    // lstat is the fallback so that a dangling symlink still counts as present. stat alone would
    // fail on it.
    return ::stat(p.c_str(), &st) == 0 || ::lstat(p.c_str(), &st) == 0;
}

// The eventfd is non-blocking and not in semaphore mode, so the first read zeroes the counter and
// the next one fails with EAGAIN, ending the loop.
void DrainEventFd(int fd) {
    uint64_t v;
    while (::read(fd, &v, sizeof v) > 0) {
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Port list

std::vector<std::string> PortList::Scan(const std::string& sysClassTty) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(sysClassTty.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            // Skips "." and "..", and hidden entries as well.
            if (name.empty() || name[0] == '.') continue;
            std::string dir = sysClassTty + "/" + name;
            // Virtual terminals and pseudo-terminals have no device behind them.
            if (!PathExists(dir + "/device")) continue;
            // Legacy UART slots are listed whether or not a chip answers; type 0 is none.
            std::ifstream type(dir + "/type");
            int uart = -1;
            // Only a type file that reads as 0 drops the entry. A missing or unparsable file fails
            // the extraction, and the name is kept.
            if (type >> uart && uart == 0) continue;
            names.push_back(name);
        }
        ::closedir(d);
    }
    // The names are sorted before the cut, so the cut drops the highest names in natural order.
    std::sort(names.begin(), names.end(), NaturalLess);
    if (names.size() > kMaxPorts) names.resize(kMaxPorts);
    if (names.empty())
        for (int i = 0; i < kFallbackPorts; ++i) names.push_back("ttyS" + std::to_string(i));
    return names;
}

// The constructor is private, and ComPort is a friend, so ComList is the only place a list is
// built.
PortList::PortList() { Replace(Scan()); }

// text_ is rebuilt from scratch each time: {"ttyS0","ttyUSB0"} gives "ttyS0\nttyUSB0\n".
void PortList::Replace(std::vector<std::string> names) {
    names_ = std::move(names);
    text_.clear();
    for (const std::string& n : names_) text_ += n + "\n";
}

PortList& ComPort::ComList() {
    // A function-local static is initialised on first use, and that initialisation is thread-safe.
    // Devices plugged in later do not appear unless Replace is called.
    static PortList list;
    return list;
}

// ---------------------------------------------------------------------------
// Port

ComPort::ComPort() {
    // StopEvents writes to this descriptor, Run polls it, and DrainEventFd empties it. It is
    // non-blocking so the drain cannot hang.
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) throw win_error(errno);
}

// Close stops the event thread only while a port is open. StopEvents runs again to join the thread
// in every case before stopFd_ is closed. A std::thread destroyed while still joinable ends the
// program.
ComPort::~ComPort() {
    Close();
    StopEvents();
    ::close(stopFd_);
}

void ComPort::CheckOpen() const {
    if (fd_ < 0) throw Exception(kNotOpen);
}

void ComPort::OpenDevice(const std::string& name) {
    Close();
    // "ttyUSB0" becomes "/dev/ttyUSB0", while "/dev/pts/3" is used as given.
    std::string path = !name.empty() && name[0] == '/' ? name : "/dev/" + name;
    // An empty name, or a path longer than 255 characters, fails the same way as a device that
    // will not open.
    if (name.empty() || path.size() > kMaxPathLength) throw Exception(kNotOpen);
    // O_NONBLOCK keeps open from waiting for a carrier, and makes read and write return EAGAIN,
    // which the poll loops of Read and Write rely on. O_NOCTTY keeps the device from becoming the
    // controlling terminal. After the flock succeeds, TIOCEXCL also refuses further opens of the
    // tty; its result is ignored.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw Exception(kNotOpen);
    // No sharing: another holder of the line (any process) keeps us out.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        throw Exception(kNotOpen);
    }
    ::ioctl(fd, TIOCEXCL);
    fd_ = fd;
    // A new device starts with all time-outs at zero and its modem lines presumed present,
    // whatever the previous port had.
    adopted_ = false;
    modemLines_ = true;
    timeouts_ = CommTimeouts{};
}

void ComPort::OpenByName(const std::string& name, uint32_t speed, uint32_t readTotalTimeout) {
    OpenDevice(name);
    // If the speed is not in kSpeeds (win_error EINVAL) or termios fails, the port is closed
    // again, so no half-configured port stays open.
    try {
        CommState s;
        s.BaudRate = speed;
        SetState(s);
        CommTimeouts t;
        t.ReadTotalTimeoutConstant = readTotalTimeout;
        SetTimeouts(t);
    } catch (...) {
        Close();
        throw;
    }
}

void ComPort::OpenByIndex(uint32_t index, uint32_t speed, uint32_t readTotalTimeout, uint32_t readTotalMultiplier,
                          uint8_t dtrControl, uint8_t rtsControl, uint8_t stopBits) {
    // Index 1 maps to Item(0). Count() is at most 256.
    if (index == 0 || index > ComList().Count()) {
        // A position beyond the list names no port, as 0 does; opening it fails.
        Close();
        // Index 0 closes the current port and returns without error. Only an index past the list
        // throws.
        if (index == 0) return;
        throw Exception(kNotOpen);
    }
    OpenDevice(ComList().Item(index - 1));
    try {
        CommState s;
        s.BaudRate = speed;
        // Only the low two bits are kept. ApplyLines treats any value but 0 as raising the line.
        s.fDtrControl = dtrControl & 3;
        s.fRtsControl = rtsControl & 3;
        s.StopBits = stopBits;
        SetState(s);
        CommTimeouts t;
        t.ReadTotalTimeoutConstant = readTotalTimeout;
        t.ReadTotalTimeoutMultiplier = readTotalMultiplier;
        SetTimeouts(t);
    } catch (...) {
        Close();
        throw;
    }
}

// A negative descriptor is ignored, and the current port stays as it is. No flock or TIOCEXCL is
// applied, since the line stays shared with its owner, and Close will not close it.
void ComPort::Adopt(int fd) {
    if (fd < 0) return;
    Close();
    struct stat st;
    // When this check fails, the previous port has already been closed and the descriptor has not
    // been taken.
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) throw Exception(kBadHandle);
    fd_ = fd;
    adopted_ = true;
    modemLines_ = true;
    timeouts_ = CommTimeouts{};
}

void ComPort::Close() {
    if (fd_ < 0) return;
    // The event thread is joined first, so it never samples a descriptor that is closed or already
    // reused.
    StopEvents();
    if (!adopted_) {
        // The exclusive flag outlives our descriptor on a pseudo-terminal.
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
    }
    // adopted_ is cleared here, so a later OpenDevice or Adopt starts clean.
    fd_ = -1;
    adopted_ = false;
}

// The deadline is ReadTotalTimeoutConstant plus the multiplier times size: constant 1000,
// multiplier 2 and size 100 give 1200 ms. With no total and no interval, poll waits without end
// until a byte comes. After the first byte, a non-zero interval limits each wait to the time left
// since the last arrival.
uint32_t ComPort::Read(void* buffer, uint32_t size, const AnswerComplete& complete) {
    CheckOpen();
    uint32_t got = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        const CommTimeouts& t = timeouts_;
        uint64_t total = uint64_t(t.ReadTotalTimeoutConstant) + uint64_t(t.ReadTotalTimeoutMultiplier) * size;
        // With an interval of MAXDWORD and zero totals, every poll waits 0 ms: queued bytes are
        // returned, and an empty queue ends in the no-answer exception.
        bool immediate = t.ReadIntervalTimeout == MAXDWORD && total == 0;
        Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(total);
        Clock::time_point lastByte{};
        auto* out = static_cast<uint8_t*>(buffer);
        bool hungUp = false;
        while (got < size) {
            int wait = -1;
            if (immediate) wait = 0;
            if (total > 0) wait = MsLeft(deadline);
            if (got > 0 && t.ReadIntervalTimeout > 0 && t.ReadIntervalTimeout != MAXDWORD) {
                int interval = MsLeft(lastByte + std::chrono::milliseconds(t.ReadIntervalTimeout));
                wait = wait < 0 ? interval : std::min(wait, interval);
            }
            // Once hung up, poll() stops blocking, so the loop drains whatever is still queued
            // without waiting.
            if (hungUp) wait = 0;
            pollfd fds[2] = {{fd_, POLLIN, 0}, {cancelFd_, POLLIN, 0}};
            // The count of 1 leaves fds[1] unused when no cancel descriptor is set.
            int rc = ::poll(fds, cancelFd_ >= 0 ? 2 : 1, wait);
            // The wake-up is the arrival: the interval runs from there, not from
            // whenever this thread got round to reading.
            const Clock::time_point woke = Clock::now();
            // On EINTR the loop starts over, and the wait is worked out again from the same
            // deadline, so an interrupted call does not extend the time-out.
            if (rc < 0) {
                if (errno == EINTR) continue;
                throw win_error(errno);
            }
            // Cancellation is checked before the read, so it wins even when data is waiting.
            if (cancelFd_ >= 0 && (fds[1].revents & POLLIN)) throw ECancelled();
            // A time-out ends the loop. With bytes already read they are returned; with none, the
            // exception after the loop follows.
            if (rc == 0 && !hungUp) break;
            ssize_t n = ::read(fd_, out + got, size - got);
            if (n > 0) {
                got += uint32_t(n);
                // The count lets the event thread tell a refilled queue from one left unread.
                ++reads_;
                lastByte = woke;
                // complete sees every byte so far, from the buffer start, so it can stop on a
                // terminator or a length field without waiting out the time-out.
                if (complete && complete(out, got)) break;
            } else if (n < 0 && EPortGone::Means(errno)) {
                // The device is gone: what came before is still an answer, and
                // the next read says the rest.
                if (got > 0) break;
                // EPortGone::Means decides which errno values count as the device being gone.
                // Other failures fall through to win_error.
                throw EPortGone(errno);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                throw win_error(errno);
            } else if (hungUp) {
                // A hung-up line reads as its end: nothing more will come on it.
                if (got == 0) throw EPortGone(EIO);
                // Bytes already read before the hang-up are returned. The next Read then finds
                // nothing and throws EPortGone.
                break;
            } else if (fds[0].revents & (POLLHUP | POLLERR)) {
                // The far end is gone: take what is left, then stop.
                hungUp = true;
            }
        }
    }
    // Checked outside the lock, so an empty answer does not hold up the event thread while it is
    // thrown.
    if (got == 0) throw Exception(kNoAnswer);
    return got;
}

// A zero total time-out makes poll() wait without end for room to write. Otherwise the whole write
// must finish by one deadline, fixed at the start.
void ComPort::Write(const void* data, uint32_t count) {
    CheckOpen();
    const CommTimeouts& t = timeouts_;
    uint64_t total = uint64_t(t.WriteTotalTimeoutConstant) + uint64_t(t.WriteTotalTimeoutMultiplier) * count;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(total);
    auto* in = static_cast<const uint8_t*>(data);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd_, in + done, count - done);
        if (n > 0) {
            done += uint32_t(n);
            continue;
        }
        // A device that has gone away throws EPortGone, so the caller can tell it from an ordinary
        // write error.
        if (n < 0 && EPortGone::Means(errno)) throw EPortGone(errno);
        if (n < 0 && errno != EAGAIN && errno != EINTR) throw win_error(errno);
        pollfd fds[2] = {{fd_, POLLOUT, 0}, {cancelFd_, POLLIN, 0}};
        // Reached only when the write took nothing (EAGAIN or EINTR). It waits for room, or for
        // the cancel descriptor, before the next try.
        int rc = ::poll(fds, cancelFd_ >= 0 ? 2 : 1, total > 0 ? MsLeft(deadline) : -1);
        // On EINTR, revents may hold nothing, and rc is negative rather than 0, so the loop simply
        // writes again.
        if (rc < 0 && errno != EINTR) throw win_error(errno);
        if (cancelFd_ >= 0 && (fds[1].revents & POLLIN)) throw ECancelled();
        // A write that could not finish in its time is a write fault.
        if (rc == 0) throw win_error(EIO);
    }
}

// FIONREAD gives the number of received bytes not yet read from the device.
uint32_t ComPort::InQueue() {
    CheckOpen();
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0) throw win_error(errno);
    return uint32_t(n);
}

void ComPort::Purge() {
    CheckOpen();
    // Pseudo-terminals may refuse the flush; those refusals are ignored, while other failures
    // throw.
    if (::tcflush(fd_, TCIOFLUSH) != 0 && !Unsupported(errno)) throw win_error(errno);
}

// The first refusal that counts as unsupported switches modem lines off until the next open. From
// then on, each request returns quietly.
void ComPort::ModemLines(int request, int bits) {
    CheckOpen();
    if (!modemLines_) return;
    if (::ioctl(fd_, request, &bits) != 0) {
        if (!Unsupported(errno)) throw win_error(errno);
        modemLines_ = false;
    }
}

// No CheckOpen here: CarrierDetect checks before calling, and Run only runs while the port is
// open. Without modem lines it reports carrier only, so CarrierDetect returns true.
int ComPort::ModemStatus() {
    int bits = 0;
    if (!modemLines_) return TIOCM_CAR;
    if (::ioctl(fd_, TIOCMGET, &bits) != 0) {
        if (!Unsupported(errno)) throw win_error(errno);
        modemLines_ = false;
        return TIOCM_CAR;
    }
    return bits;
}

bool ComPort::CarrierDetect() {
    CheckOpen();
    return (ModemStatus() & TIOCM_CAR) != 0;
}

CommTimeouts ComPort::GetTimeouts() {
    CheckOpen();
    return timeouts_;
}

// The values are only stored. Read and Write apply them on each call, because the device itself is
// kept at VMIN = VTIME = 0.
void ComPort::SetTimeouts(const CommTimeouts& t) {
    CheckOpen();
    timeouts_ = t;
}

CommState TermiosToState(const termios& tio) {
    CommState s;
    speed_t code = cfgetospeed(&tio);
    // A rate that is not in the table leaves BaudRate at its default of 0.
    for (const SpeedCode& sc : kSpeeds)
        if (sc.code == code) s.BaudRate = sc.baud;
    switch (tio.c_cflag & CSIZE) {
        case CS5: s.ByteSize = 5; break;
        case CS6: s.ByteSize = 6; break;
        case CS7: s.ByteSize = 7; break;
        // CS8 and any other size pattern both read back as 8 bits.
        default: s.ByteSize = 8; break;
    }
    // Parity checking on input is what fParity means, and StateToTermios sets INPCK only when a
    // parity is in use.
    s.fParity = (tio.c_iflag & INPCK) != 0;
    if (!(tio.c_cflag & PARENB))
        s.Parity = NOPARITY;
    else if (tio.c_cflag & CMSPAR)
        s.Parity = (tio.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
    else
        s.Parity = (tio.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
    // ONE5STOPBITS has no termios form. StateToTermios sets two stop bits for it, and it reads
    // back as TWOSTOPBITS.
    s.StopBits = (tio.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    return s;
}

void StateToTermios(const CommState& s, termios& tio) {
    const SpeedCode* speed = nullptr;
    for (const SpeedCode& sc : kSpeeds)
        if (sc.baud == s.BaudRate) speed = &sc;
    // The speed is checked before tio is touched, so a failed call leaves the caller's termios
    // unchanged.
    if (!speed) throw win_error(EINVAL);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, speed->code);
    ::cfsetospeed(&tio, speed->code);
    // cfmakeraw has already switched off echo, line editing and character translation. CLOCAL
    // stops open and read from depending on the carrier, and CREAD turns on the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    // Every field is cleared before it is set, so settings from the device's old termios cannot
    // carry over. Clearing CRTSCTS together with IXON, IXOFF and IXANY below leaves no flow
    // control at all.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // Any size other than 5, 6 or 7, such as 0 or 9, becomes 8 bits.
    tio.c_cflag |= s.ByteSize == 5 ? CS5 : s.ByteSize == 6 ? CS6 : s.ByteSize == 7 ? CS7 : CS8;
    switch (s.Parity) {
        case ODDPARITY: tio.c_cflag |= PARENB | PARODD; break;
        case EVENPARITY: tio.c_cflag |= PARENB; break;
        case MARKPARITY: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case SPACEPARITY: tio.c_cflag |= PARENB | CMSPAR; break;
        default: break;
    }
    tio.c_iflag &= ~INPCK;
    // Input parity checking is turned on only when it is asked for and a parity is actually set.
    if (s.fParity && s.Parity != NOPARITY) tio.c_iflag |= INPCK;
    if (s.StopBits != ONESTOPBIT) tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN and VTIME both 0, a read returns at once with whatever is queued. All waiting is
    // done by poll() in Read.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
}

CommState ComPort::GetState() {
    CheckOpen();
    termios tio;
    if (::tcgetattr(fd_, &tio) != 0) throw win_error(errno);
    CommState s = TermiosToState(tio);
    // DTR and RTS control have no place in termios. They come from the last ApplyLines call.
    s.fDtrControl = dtrControl_;
    s.fRtsControl = rtsControl_;
    return s;
}

void ComPort::SetState(const CommState& s) {
    CheckOpen();
    termios tio;
    if (::tcgetattr(fd_, &tio) != 0) throw win_error(errno);
    StateToTermios(s, tio);
    // TCSANOW applies the settings at once, without waiting for pending output to drain.
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) throw win_error(errno);
    // The control values are recorded even on a device without modem lines, so GetState returns
    // what was asked for.
    ApplyLines(s.fDtrControl, s.fRtsControl);
}

void ComPort::ApplyLines(uint8_t dtrControl, uint8_t rtsControl) {
    dtrControl_ = dtrControl;
    rtsControl_ = rtsControl;
    // Only the disable code clears a line. Any other value, including 2 or 3 from OpenByIndex,
    // raises it.
    ModemLines(dtrControl == DTR_CONTROL_DISABLE ? TIOCMBIC : TIOCMBIS, TIOCM_DTR);
    ModemLines(rtsControl == RTS_CONTROL_DISABLE ? TIOCMBIC : TIOCMBIS, TIOCM_RTS);
}

void ComPort::SetDtr() { ModemLines(TIOCMBIS, TIOCM_DTR); }
void ComPort::ClearDtr() { ModemLines(TIOCMBIC, TIOCM_DTR); }
void ComPort::SetRts() { ModemLines(TIOCMBIS, TIOCM_RTS); }
void ComPort::ClearRts() { ModemLines(TIOCMBIC, TIOCM_RTS); }

// Any running thread is stopped first, so only one thread ever watches the port. The stale stop
// signal is drained so the new thread does not exit at once. The mask and callback are set before
// the thread starts, and starting a thread makes them visible to it.
void ComPort::StartEvents(uint32_t mask, EventNotify notify) {
    CheckOpen();
    StopEvents();
    eventMask_ = mask;
    notify_ = std::move(notify);
    DrainEventFd(stopFd_);
    events_ = std::thread([this] { Run(); });
}

void ComPort::StopEvents() {
    if (!events_.joinable()) return;
    uint64_t one = 1;
    // Writing to the eventfd makes stopFd_ readable, which wakes the thread's poll(). The thread
    // then returns.
    ssize_t ignored = ::write(stopFd_, &one, sizeof one);
    (void)ignored;
    events_.join();
    // The counter is emptied so the next StartEvents begins without a pending stop.
    DrainEventFd(stopFd_);
}

// The event thread. Line changes have no wait of their own on a tty, so the
// modem lines are sampled every 50 ms while they are watched; received
// characters and a hang-up wake the thread through poll().
void ComPort::Run() {
    // These events all come from sampling the modem lines, not from poll().
    const uint32_t lineEvents = EV_CTS | EV_DSR | EV_RLSD | EV_RING;
    // Samples are taken under lock_, so they never run during the loop of a Read. If FIONREAD
    // fails, the count stays 0, and ModemStatus errors are swallowed, leaving the lines at 0.
    auto sample = [this](int& count, int& lines) {
        std::lock_guard<std::mutex> guard(lock_);
        count = 0;
        ::ioctl(fd_, FIONREAD, &count);
        lines = 0;
        try {
            lines = ModemStatus();
        } catch (...) {
        }
    };
    // Characters already waiting when the events start are reported too.
    int prevCount = 0, prevLines = 0, ignored = 0;
    // prevCount starts at 0, so characters already queued are reported on the first sample.
    // prevLines is taken now, so lines that are already up do not count as a change.
    uint64_t prevReads = reads_;
    sample(ignored, prevLines);
    bool hungUp = false;
    try {
        for (;;) {
            bool wantRx = (eventMask_ & EV_RXCHAR) != 0;
            bool watchLines = (eventMask_ & lineEvents) && modemLines_;
            // Watching the hang-up alone samples nothing: the thread sleeps
            // until the line goes, and after that until it is stopped.
            const bool sampling = wantRx || watchLines;
            int timeout = -1;
            // While modem lines are watched, the lines are looked at every 50 ms.
            if (watchLines) timeout = 50;
            // Characters nobody fetched yet keep the line readable: look again later.
            bool waitRx = wantRx && prevCount == 0 && !hungUp;
            // With unread bytes, the queue is sampled every 20 ms. When lines are watched too,
            // min(50, 20) gives 20.
            if (wantRx && !waitRx) timeout = timeout < 0 ? 20 : std::min(timeout, 20);
            // A hung-up line stays readable for ever; stop polling it and only
            // sample now and then, or this thread would spin until the port closes.
            if (hungUp && sampling && (timeout < 0 || timeout > 50)) timeout = 50;
            // No event asked for: poll() still reports a hang-up or an error.
            pollfd fds[2] = {{stopFd_, POLLIN, 0}, {hungUp ? -1 : fd_, short(waitRx ? POLLIN : 0), 0}};
            // A descriptor of -1 is skipped by poll(). With events 0, fd_ can still report POLLHUP
            // or POLLERR, which is how a hang-up is noticed.
            int rc = ::poll(fds, 2, timeout);
            // Any poll() failure other than EINTR ends the thread without a word.
            if (rc < 0 && errno != EINTR) return;
            if (fds[0].revents & POLLIN) return;
            uint32_t mask = 0;
            if (fds[1].revents & (POLLHUP | POLLERR)) {
                hungUp = true;
                mask |= EV_HANGUP;
            }
            if (sampling) {
                int count = 0, lines = 0;
                const uint64_t reads = reads_;
                sample(count, lines);
                // A full queue that was read and filled again shows the same
                // count: the read since the last look says the bytes are new.
                if (count > 0 && (count != prevCount || reads != prevReads)) mask |= EV_RXCHAR;
                prevReads = reads;
                if ((lines ^ prevLines) & TIOCM_CTS) mask |= EV_CTS;
                if ((lines ^ prevLines) & TIOCM_DSR) mask |= EV_DSR;
                if ((lines ^ prevLines) & TIOCM_RNG) mask |= EV_RING;
                if ((lines ^ prevLines) & TIOCM_CAR) mask |= EV_RLSD;
                prevCount = count;
                prevLines = lines;
            }
            // Only the events that were asked for go out. EV_HANGUP fires once, because after it
            // fd_ is replaced by -1 in the poll set.
            mask &= eventMask_;
            // The callback runs on this thread without lock_ held. If it throws, the catch below
            // ends the thread.
            if (mask && notify_) notify_(mask);
        }
    } catch (...) {
        // The event thread never throws; a failed notification ends it.
    }
}

}  // namespace comprt
