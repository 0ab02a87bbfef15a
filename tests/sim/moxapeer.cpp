#include "tests/sim/moxapeer.h"

#include <poll.h>
#include <sys/socket.h>

namespace sim {

TMoxaPeer::TMoxaPeer(Responder data, CommandAnswer command)
    : responder_(std::move(data)), commandAnswer_(std::move(command)) {
    if (!commandAnswer_)
        commandAnswer_ = [](const Bytes& r) { return Bytes{r.empty() ? uint8_t(0) : r[0], 'O', 'K'}; };
    data_ = std::make_unique<TTcpPeer>([this](int fd) { Serve(fd, false); });
    command_ = std::make_unique<TTcpPeer>([this](int fd) { Serve(fd, true); });
}

TMoxaPeer::~TMoxaPeer() {
    // The handlers must not ask a server that is being reset whether it still runs.
    stop_ = true;
    data_.reset();
    command_.reset();
}

std::vector<Bytes> TMoxaPeer::Commands() {
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

std::vector<Bytes> TMoxaPeer::Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void TMoxaPeer::Serve(int fd, bool command) {
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        uint8_t buf[1024];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;  // the client closed
        Bytes request(buf, buf + n);
        // A request may come in pieces: take what follows at once as well.
        Bytes more = net::ReadSome(fd, 20, 20);
        request.insert(request.end(), more.begin(), more.end());
        {
            std::lock_guard<std::mutex> lock(mutex_);
            (command ? commands_ : requests_).push_back(request);
        }
        Bytes answer = command ? commandAnswer_(request) : (responder_ ? responder_(request) : request);
        if (const int how = command ? kNone : hangUp_.exchange(kNone); how != kNone) {
            if (how == kReset) {
                // No orderly close: the client's next read or write fails with a reset.
                linger l{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            }
            return;  // the server closes the connection
        }
        if (!answer.empty()) net::WriteAll(fd, answer);
    }
}

}  // namespace sim
