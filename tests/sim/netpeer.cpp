#include "tests/sim/netpeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace sim {

namespace {

// Port 0 lets bind pick any free port; BoundPort then reads the port it chose.
sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// The port comes back in host byte order, ready to hand to a client.
uint16_t BoundPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// Throws when either socket or bind fails, so a returned descriptor is always bound.
int Bound(int type) {
    int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("loopback bind failed");
    return fd;
}

// 1 when fd is readable, 0 when the wake pipe fired or ms passed.
int WaitReadable(int fd, int wake, int ms) {
    pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    // A wake byte returns 0 even when fd is readable too, so a stop request wins over pending
    // input.
    int r = ::poll(p, 2, ms);
    if (r <= 0 || (p[1].revents & POLLIN)) return 0;
    return 1;
}

}  // namespace

namespace net {

// Only the first wait uses ms; each later one uses gapMs. For example, with gapMs 30, a reply that
// arrives as 3 bytes and then 5 bytes 10 ms later comes back as all 8, and the read ends after 30
// quiet ms, on close, or on error.
Bytes ReadSome(int fd, int ms, int gapMs) {
    Bytes out;
    int wait = ms;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, wait) <= 0) break;
        uint8_t buf[1024];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
        wait = gapMs;
    }
    return out;
}

Bytes ReadExactly(int fd, size_t n, int ms) {
    Bytes out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // One deadline covers the whole read, so several short arrivals cannot stretch it past ms.
    while (out.size() < n) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0) break;
        uint8_t buf[1024];
        // Asks for no more than is still missing, so bytes after the n-th stay in the socket for
        // the next read.
        ssize_t r = ::recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
        if (r <= 0) break;
        out.insert(out.end(), buf, buf + r);
    }
    return out;
}

bool WriteAll(int fd, const Bytes& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a closed peer give an error instead of SIGPIPE; an error or a
        // zero-byte send returns false.
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

bool WaitClosed(int fd, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0) return false;
        uint8_t buf[256];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // Data that arrives before the close is read and thrown away; an orderly close (0) or an
        // error such as a reset both count as closed.
        if (n <= 0) return true;
    }
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace net

TTcpPeer::TTcpPeer(Handler handler) : handler_(std::move(handler)) {
    listen_ = Bound(SOCK_STREAM);
    ::listen(listen_, 4);
    port_ = BoundPort(listen_);
    // The wake pipe lets the destructor break Run out of its poll.
    if (::pipe(wake_) != 0) throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] { Run(); });
}

TTcpPeer::~TTcpPeer() {
    stop_ = true;
    (void)!::write(wake_[1], "x", 1);
    thread_.join();
    ::close(listen_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void TTcpPeer::Run() {
    while (!stop_) {
        // The 100 ms limit also makes the loop check stop_ again now and then.
        if (WaitReadable(listen_, wake_[0], 100) != 1) continue;
        int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Counted before the handler runs, so Accepted already includes a connection that is still
        // being served.
        ++accepted_;
        // While the handler runs, further connections wait in the listen backlog of 4.
        if (handler_) handler_(fd);
        ::close(fd);
    }
}

TUdpPeer::TUdpPeer(Responder responder) : responder_(std::move(responder)) {
    fd_ = Bound(SOCK_DGRAM);
    port_ = BoundPort(fd_);
    if (::pipe(wake_) != 0) throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] { Run(); });
}

TUdpPeer::~TUdpPeer() {
    stop_ = true;
    (void)!::write(wake_[1], "x", 1);
    thread_.join();
    ::close(fd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

std::vector<Bytes> TUdpPeer::Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

uint16_t TUdpPeer::LastSenderPort() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastSenderPort_;
}

void TUdpPeer::Run() {
    while (!stop_) {
        if (WaitReadable(fd_, wake_[0], 100) != 1) continue;
        uint8_t buf[2048];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // Only errors are skipped; an empty datagram is still recorded and passed to the
        // responder.
        if (n < 0) continue;
        Bytes request(buf, buf + n);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back(request);
            lastSenderPort_ = ntohs(from.sin_port);
        }
        Bytes answer = responder_ ? responder_(request) : Bytes{};
        if (!answer.empty())
            ::sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
    }
}

uint16_t ClosedPort() {
    // Bound but never listening: a connect to it is refused.
    static int fd = Bound(SOCK_STREAM);
    return BoundPort(fd);
}

}  // namespace sim
