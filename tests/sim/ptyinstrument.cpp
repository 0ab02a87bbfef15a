#include "tests/sim/ptyinstrument.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>


namespace sim {

namespace {
// Written apart from the program's own CRC, so a fault there shows up here.
uint16_t ModbusCrc(const uint8_t* p, size_t n) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}
// Quiet time that ends a request; well under any read time-out of the tests.
constexpr int kRequestGapMs = 5;
}

TPtyInstrument::TPtyInstrument() {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    slavePath_ = name;
    // Raw from the start: an echoing line discipline would send requests back.
    termios tio;
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    hangUpNow_ = ::eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { Run(); });
}

TPtyInstrument::~TPtyInstrument() {
    uint64_t one = 1;
    ssize_t ignored = ::write(stop_, &one, sizeof one);
    (void)ignored;
    thread_.join();
    ::close(stop_);
    ::close(hangUpNow_);
    ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

void TPtyInstrument::HangUpNow() {
    // The line's thread closes its end, so no poll of it is left waiting on a
    // descriptor that is gone.
    uint64_t one = 1;
    ssize_t ignored = ::write(hangUpNow_, &one, sizeof one);
    (void)ignored;
}

void TPtyInstrument::SetScript(Script s) {
    std::lock_guard<std::mutex> g(lock_);
    script_ = std::move(s);
}

void TPtyInstrument::SetRequestEnd(std::function<bool(const Bytes&)> whole) {
    std::lock_guard<std::mutex> g(lock_);
    requestEnd_ = std::move(whole);
}

std::vector<TPtyInstrument::Bytes> TPtyInstrument::Requests() {
    std::lock_guard<std::mutex> g(lock_);
    return requests_;
}

size_t TPtyInstrument::RequestCount() {
    std::lock_guard<std::mutex> g(lock_);
    return requests_.size();
}

bool TPtyInstrument::WaitRequests(size_t n, int ms) {
    std::unique_lock<std::mutex> g(lock_);
    return seen_.wait_for(g, std::chrono::milliseconds(ms), [&] { return requests_.size() >= n; });
}

void TPtyInstrument::Send(const Bytes& b) {
    size_t done = 0;
    while (done < b.size()) {
        ssize_t n = ::write(master_, b.data() + done, b.size() - done);
        if (n > 0) {
            done += size_t(n);
        } else {
            // A program that stopped reading never drains the line: the
            // instrument gives the rest up when it is told to stop.
            pollfd p[2] = {{master_, POLLOUT, 0}, {stop_, POLLIN, 0}};
            if (::poll(p, 2, 10) > 0 && (p[1].revents & POLLIN)) return;
        }
    }
}

TPtyInstrument::Bytes TPtyInstrument::WithCrc(Bytes frame) {
    uint16_t crc = ModbusCrc(frame.data(), frame.size());
    frame.push_back(uint8_t(crc & 0xFF));
    frame.push_back(uint8_t(crc >> 8));
    return frame;
}

TPtyInstrument::Bytes TPtyInstrument::ReadAnswer(uint8_t address, uint8_t function, const Bytes& data) {
    Bytes f{address, function, uint8_t(data.size())};
    f.insert(f.end(), data.begin(), data.end());
    return WithCrc(f);
}

bool TPtyInstrument::SendPaced(const Bytes& b, TimePoint start) {
    // The default slack of 50 us would stretch every byte time at 115200 baud.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    const std::chrono::nanoseconds byteTime(10'000'000'000LL / pace_.load());
    // Byte k (from 1) leaves the line once its ten bits are through, at
    // start + k byte times: none is in the program's hands earlier.
    size_t sent = 0;
    while (sent < b.size()) {
        const auto now = std::chrono::steady_clock::now();
        size_t due = now < start ? 0 : size_t((now - start) / byteTime);
        if (due > b.size()) due = b.size();
        if (due > sent) {
            Send(Bytes(b.begin() + long(sent), b.begin() + long(due)));
            sent = due;
            continue;
        }
        pollfd s{stop_, POLLIN, 0};
        if (::poll(&s, 1, 0) > 0) return false;
        std::this_thread::sleep_until(start + byteTime * long(sent + 1));
    }
    return true;
}

void TPtyInstrument::Run() {
    Bytes pending;
    TimePoint firstArrival{};
    for (;;) {
        pollfd fds[3] = {{stop_, POLLIN, 0}, {master_, POLLIN, 0}, {hangUpNow_, POLLIN, 0}};
        int rc = ::poll(fds, 3, pending.empty() ? -1 : kRequestGapMs);
        if (rc < 0) continue;
        if (fds[0].revents & POLLIN) return;
        if (fds[2].revents & POLLIN) {
            ::close(master_);
            master_ = -1;
            return;
        }
        if (rc > 0 && (fds[1].revents & POLLIN)) {
            uint8_t buf[1024];
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                if (pending.empty()) firstArrival = std::chrono::steady_clock::now();
                pending.insert(pending.end(), buf, buf + n);
            }
            // A paced line hears a whole frame at once, without the quiet time.
            bool whole = false;
            if (pace_) {
                std::lock_guard<std::mutex> g(lock_);
                whole = requestEnd_ ? requestEnd_(pending)
                                    : pending.size() >= 4 && ModbusCrc(pending.data(), pending.size()) == 0;
            }
            if (!whole) continue;
        }
        if (fds[1].revents & (POLLHUP | POLLERR)) {
            // Nobody holds the slave: wait a little instead of spinning.
            pollfd s{stop_, POLLIN, 0};
            ::poll(&s, 1, 10);
        }
        if (pending.empty()) continue;
        Bytes request;
        request.swap(pending);
        Script script;
        {
            std::lock_guard<std::mutex> g(lock_);
            requests_.push_back(request);
            script = script_;
        }
        seen_.notify_all();
        std::optional<Reply> reply = script ? script(request) : std::nullopt;
        if (hangUp_) {
            ::close(master_);
            master_ = -1;
            return;
        }
        if (!reply) continue;
        if (pace_) {
            const auto byteTime = std::chrono::nanoseconds(10'000'000'000LL / pace_.load());
            TimePoint start = firstArrival + byteTime * long(request.size()) + std::chrono::milliseconds(reply->delayMs);
            if (!SendPaced(reply->bytes, start)) return;
            for (const Chunk& chunk : reply->more)
                if (!SendPaced(chunk.bytes, std::chrono::steady_clock::now() + std::chrono::milliseconds(chunk.delayMs)))
                    return;
            continue;
        }
        std::vector<Chunk> chunks{{reply->bytes, reply->delayMs}};
        chunks.insert(chunks.end(), reply->more.begin(), reply->more.end());
        for (const Chunk& chunk : chunks) {
            if (chunk.delayMs > 0) {
                pollfd s{stop_, POLLIN, 0};
                if (::poll(&s, 1, chunk.delayMs) > 0) return;
            }
            Send(chunk.bytes);
        }
    }
}

}  // namespace sim
