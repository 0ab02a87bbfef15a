/*
 * Plays a relay server in front of one adapter. Each connection checks the hello byte and sends a
 * greeting built from Version. It then stores and echoes an 11-byte record of type 0x10 and a
 * 17-byte record of type 0x03. After that, every received chunk goes to the adapter and its answer
 * is written back until the peer closes, the server stops or Gone is set.
 */
#include "tests/sim/relaypeer.h"

#include <poll.h>
#include <sys/socket.h>

namespace sim {

TRelayPeer::TRelayPeer(TOv02Adapter& adapter) : adapter_(adapter) {
    tcp_ = std::make_unique<TTcpPeer>([this](int fd) { Serve(fd); });
}

// Copied under the mutex, since Serve fills it from the connection's thread.
Bytes TRelayPeer::ClientRecord() {
    std::lock_guard<std::mutex> g(mutex_);
    return client_;
}

Bytes TRelayPeer::DeviceId() {
    std::lock_guard<std::mutex> g(mutex_);
    return device_;
}

void TRelayPeer::Serve(int fd) {
    constexpr int kStepMs = 3000;
    if (Gone) return;
    Bytes b = net::ReadExactly(fd, 1, kStepMs);
    if (b != Bytes{0x00}) return;
    Bytes greeting{0x00, 'R', 'U', 'D', 'I', 'R', 'U', 'R', Version[0], Version[1], Version[2], Version[3]};
    net::WriteAll(fd, greeting);
    b = net::ReadExactly(fd, 11, kStepMs);
    // A short read or a wrong type byte ends the session without an echo, leaving the stored
    // record as it was.
    if (b.size() != 11 || b[0] != 0x10) return;
    {
        std::lock_guard<std::mutex> g(mutex_);
        client_.assign(b.begin() + 1, b.end());
    }
    net::WriteAll(fd, b);
    b = net::ReadExactly(fd, 17, kStepMs);
    if (b.size() != 17 || b[0] != 0x03) return;
    {
        std::lock_guard<std::mutex> g(mutex_);
        device_.assign(b.begin() + 1, b.end());
    }
    net::WriteAll(fd, b);
    // Passing packets on until the program hangs up or the server stops.
    uint8_t buf[2048];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, 100);
        if (r < 0) return;
        // The 100 ms poll timeout is what lets an idle session notice that the server has stopped.
        if (r == 0) {
            if (!tcp_->Running()) return;
            continue;
        }
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        if (Gone) return;
        Bytes answer = adapter_.HandleStream(Bytes(buf, buf + n));
        // Checked again after HandleStream, so an answer made while Gone was being set is never
        // written.
        if (Gone) return;
        if (!answer.empty()) net::WriteAll(fd, answer);
    }
}

}  // namespace sim
