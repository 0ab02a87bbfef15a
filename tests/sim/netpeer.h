#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

// Plain POSIX helpers for the peer side, so the peers never share code with
// the sockets they test. Every wait is bounded.
namespace net {
// Bytes that arrive within ms of the call (then within gapMs of each other).
Bytes ReadSome(int fd, int ms, int gapMs = 30);
// Exactly n bytes within ms, else what arrived.
Bytes ReadExactly(int fd, size_t n, int ms);
bool WriteAll(int fd, const Bytes& data);
// True when the peer closed the connection within ms.
bool WaitClosed(int fd, int ms);
void SleepMs(int ms);
}  // namespace net

// A TCP server on 127.0.0.1 with a port of the system's choosing. Each accepted
// connection is handed to the handler on the server's thread, one at a time;
// the connection is closed when the handler returns. Stopped by the destructor.
class TTcpPeer {
public:
    using Handler = std::function<void(int fd)>;
    explicit TTcpPeer(Handler handler);
    ~TTcpPeer();
    uint16_t Port() const { return port_; }
    int Accepted() const { return accepted_; }
    // True while the destructor has not begun: long handlers should give up when false.
    bool Running() const { return !stop_; }

private:
    void Run();
    Handler handler_;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::atomic<int> accepted_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A UDP socket on 127.0.0.1 whose datagrams are answered by the responder
// (an empty answer sends nothing).
class TUdpPeer {
public:
    using Responder = std::function<Bytes(const Bytes& request)>;
    explicit TUdpPeer(Responder responder);
    ~TUdpPeer();
    uint16_t Port() const { return port_; }
    std::vector<Bytes> Received();
    // The port the last datagram came from.
    uint16_t LastSenderPort();

private:
    void Run();
    Responder responder_;
    int fd_ = -1;
    int wake_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::mutex mutex_;
    std::vector<Bytes> received_;
    uint16_t lastSenderPort_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on (connections are refused).
uint16_t ClosedPort();

}  // namespace sim
