/*
 * Runs a simulated AT modem on a background thread over a pseudo-terminal's master end. The
 * constructor puts the slave in raw mode, opens a stop pipe and starts Run. Setters and readers
 * share state with that thread under lock_, and WaitCommand is woken through seen_ each time a
 * command line is recorded. Run polls the stop pipe and the master, timing out only for a pending
 * dial result or for a data request awaiting its quiet gap. A write to the stop pipe ends the
 * thread; a 'd' also closes the master first, which drops the line.
 */
#include "tests/sim/fakemodem.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace sim {

namespace {
using Clock = std::chrono::steady_clock;
// Milliseconds left until t, clamped to 0 once t has passed so poll returns at once.
int MsUntil(Clock::time_point t) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return ms < 0 ? 0 : int(ms);
}
}  // namespace

TFakeModem::TFakeModem() {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    termios t{};
    ::tcgetattr(slave_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    slavePath_ = name;
    if (::pipe(stop_) != 0) throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] { Run(); });
}

TFakeModem::~TFakeModem() {
    (void)!::write(stop_[1], "x", 1);
    // Joins before closing descriptors, since Run still reads master_ and the pipe. After
    // DropLine, master_ is already -1 and is skipped.
    thread_.join();
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
    ::close(stop_[0]);
    ::close(stop_[1]);
}

void TFakeModem::SetOutcome(Outcome o) {
    std::lock_guard<std::mutex> g(lock_);
    outcome_ = std::move(o);
}

void TFakeModem::SetCommandReply(std::string reply) {
    std::lock_guard<std::mutex> g(lock_);
    commandReply_ = std::move(reply);
}

void TFakeModem::SetResponder(Responder r) {
    std::lock_guard<std::mutex> g(lock_);
    responder_ = std::move(r);
}

std::vector<std::string> TFakeModem::Commands() {
    std::lock_guard<std::mutex> g(lock_);
    return commands_;
}

std::vector<TFakeModem::Bytes> TFakeModem::DataRequests() {
    std::lock_guard<std::mutex> g(lock_);
    return dataRequests_;
}

bool TFakeModem::WaitCommand(const std::string& prefix, int ms) {
    std::unique_lock<std::mutex> g(lock_);
    // The predicate scans every command recorded so far, so one seen before the call satisfies it
    // at once.
    return seen_.wait_for(g, std::chrono::milliseconds(ms), [&] {
        for (const auto& c : commands_)
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    });
}

void TFakeModem::DropLine() {
    drop_ = true;
    (void)!::write(stop_[1], "d", 1);
}

void TFakeModem::Reply(const std::string& line) {
    std::string s = "\r\n" + line + "\r\n";
    (void)!::write(master_, s.data(), s.size());
}

void TFakeModem::Run() {
    std::string line;
    Bytes request;
    bool dialling = false;
    Clock::time_point dialDone{};
    std::string dialResult;
    Clock::time_point requestQuiet{};
    for (;;) {
        int timeout = -1;
        // A dial with an empty result sets no timeout. It waits until a character arrives, which
        // ends it with NO CARRIER.
        if (dialling && !dialResult.empty()) timeout = MsUntil(dialDone);
        // Takes the sooner of the dial and quiet deadlines; -1 blocks until input arrives.
        if (!request.empty()) timeout = timeout < 0 ? MsUntil(requestQuiet) : std::min(timeout, MsUntil(requestQuiet));
        pollfd p[2] = {{stop_[0], POLLIN, 0}, {master_, POLLIN, 0}};
        ::poll(p, 2, timeout);
        if (p[0].revents & POLLIN) {
            char c;
            (void)!::read(stop_[0], &c, 1);
            if (c != 'd') return;
            // The remote side hung up: the line drops under the program.
            ::close(master_);
            master_ = -1;
            dataMode_ = false;
            return;
        }
        if (dialling && !dialResult.empty() && Clock::now() >= dialDone) {
            dialling = false;
            Reply(dialResult);
            // Only a result starting with CONNECT enters data mode; results such as BUSY stay in
            // command mode.
            if (dialResult.rfind("CONNECT", 0) == 0) dataMode_ = true;
        }
        if (!request.empty() && Clock::now() >= requestQuiet) {
            Responder r;
            {
                std::lock_guard<std::mutex> g(lock_);
                dataRequests_.push_back(request);
                r = responder_;
            }
            // With no responder, or with an empty answer, the request goes unanswered.
            Bytes answer = r ? r(request) : Bytes{};
            if (!answer.empty()) (void)!::write(master_, answer.data(), answer.size());
            request.clear();
        }
        if (!(p[1].revents & POLLIN)) {
            // With no reader on the slave, the master can report hang-up on every poll; the pause
            // keeps the loop from spinning.
            if (p[1].revents & (POLLHUP | POLLERR)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        uint8_t buf[512];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (dataMode_) {
            Bytes chunk(buf, buf + n);
            // The escape is recognised only when the three pluses arrive as one read with no
            // request pending. Otherwise they become request bytes.
            if (chunk == Bytes{'+', '+', '+'} && request.empty()) {
                dataMode_ = false;
                Reply("OK");
                continue;
            }
            request.insert(request.end(), chunk.begin(), chunk.end());
            // Each chunk pushes the deadline 10 ms out, so bytes arriving in a burst form one
            // request.
            requestQuiet = Clock::now() + std::chrono::milliseconds(10);
            continue;
        }
        for (ssize_t i = 0; i < n; ++i) {
            char c = char(buf[i]);
            if (dialling) {
                // Any character ends a dial in progress.
                dialling = false;
                Reply("NO CARRIER");
                continue;
            }
            if (c == '\n') continue;
            if (c != '\r') {
                line += c;
                continue;
            }
            // LF is ignored and CR ends a line, so a bare CR, or the CR of CR LF, records no empty
            // command.
            if (line.empty()) continue;
            std::string cmd;
            cmd.swap(line);
            Outcome o;
            std::string reply;
            {
                std::lock_guard<std::mutex> g(lock_);
                commands_.push_back(cmd);
                o = outcome_;
                reply = commandReply_;
            }
            seen_.notify_all();
            // The dial result is taken from the outcome at dial time, so a later SetOutcome does
            // not change this dial.
            if (cmd.rfind("ATD", 0) == 0) {
                dialling = true;
                dialResult = o.result;
                dialDone = Clock::now() + std::chrono::milliseconds(o.delayMs);
            } else if (cmd.rfind("ATH", 0) == 0) {
                Reply("OK");
            } else if (!reply.empty()) {
                Reply(reply);
            }
        }
    }
}


}  // namespace sim
