/*
 * Implements the TCP and UDP channels over TAsyncSocket. Open creates the socket with its event
 * handlers. For TCP the state goes from csClosed to csConnecting and OnConnect later sets csOpen;
 * for UDP it goes straight to csOpen. Read events call RaiseRecvData, after which the caller reads
 * with GetCount and Receive. Close drops the handlers, frees the socket and sets csClosed, and
 * errors reach the console as SocketErrorText of the last socket error.
 */
#include "channels/socketchanel.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "channels/transports/socketcore.h"

namespace {

// Longest wait for the socket to become writable, for each stall within one Send.
constexpr int kSendWaitMs = 1000;

// Port 0 and anything above 65535 are refused before the cast to 16 bits.
bool ValidPort(int32_t port) { return port > 0 && port <= 65535; }

}  // namespace

// ---------------------------------------------------------------- TCP

TTCPAsyncChanel::TTCPAsyncChanel() = default;

TTCPAsyncChanel::~TTCPAsyncChanel() { Shutdown(); }

int32_t TTCPAsyncChanel::Open(const std::string& host, int32_t port) {
    if (State() != csClosed) return kOpenNotClosed;
    // The channel is closed but still holds a socket, as after OnClose or a failed Open; the
    // socket is freed here and the caller must call Open again.
    if (socket_) {
        Close();
        return kOpenReleased;
    }
    socket_ = std::make_unique<TAsyncSocket>();
    socket_->OnConnect = [this](TAsyncSocket*, int e) { OnConnect(e); };
    socket_->OnClose = [this](TAsyncSocket*, int e) { OnClose(e); };
    socket_->OnRead = [this](TAsyncSocket*, int) { RaiseRecvData(); };
    bool ok = socket_->CreateSocket(0, "0", FD_READ | FD_CONNECT | FD_CLOSE, SOCK_STREAM, IPPROTO_TCP);
    // An invalid port is reported through the same message path as a socket failure, with EINVAL
    // as the last error.
    if (ok && !ValidPort(port)) {
        SetSocketLastError(EINVAL);
        ok = false;
    }
    if (!ok || !socket_->Connect(host, uint16_t(port))) {
        WriteConsole(SocketErrorText(-1));
        return kOpenFailed;
    }
    SetState(csConnecting);
    return kOpenConnecting;
}

void TTCPAsyncChanel::OnConnect(int error) {
    if (error == 0) {
        SetState(csOpen);
        return;
    }
    WriteConsole(SocketErrorText(error));
    // A failed connection keeps the socket object, so the next Open releases it first.
    SetState(csClosed);
}

void TTCPAsyncChanel::OnClose(int) { SetState(csClosed); }

void TTCPAsyncChanel::Close() {
    if (!socket_) return;
    // The socket may be the one whose event is running: it never touches
    // itself after a handler freed it.
    socket_->OnConnect = socket_->OnClose = socket_->OnRead = nullptr;
    socket_.reset();
    SetState(csClosed);
}

bool TTCPAsyncChanel::Send(const uint8_t* data, uint16_t length, TRequestId, bool) {
    if (!socket_) return false;
    int sent = 0;
    // The whole request or a failure: half a request only confuses the instrument.
    while (sent < length) {
        int n = socket_->Send(data + sent, length - sent, 0);
        if (n >= 0) {
            sent += n;
            continue;
        }
        // Example: a full send buffer gives EAGAIN, and poll waits up to 1000 ms for room before
        // the loop retries. A wait that ends without room reports ETIMEDOUT.
        if (SocketLastError() == EAGAIN || SocketLastError() == EWOULDBLOCK) {
            pollfd p{socket_->Handle(), POLLOUT, 0};
            if (::poll(&p, 1, kSendWaitMs) > 0) continue;
            SetSocketLastError(ETIMEDOUT);
        }
        WriteConsole(SocketErrorText(-1));
        return false;
    }
    ShowActivity(false, true);
    return true;
}

int32_t TTCPAsyncChanel::Receive(uint8_t* buffer, int32_t size) {
    if (!socket_) return 0;
    int n = socket_->Recv(buffer, size, 0);
    if (n < 0) {
        // No data waiting is not an error and is not logged.
        if (SocketLastError() != EAGAIN && SocketLastError() != EWOULDBLOCK) WriteConsole(SocketErrorText(-1));
        return 0;
    }
    if (n > 0) ShowActivity(true, false);
    return n;
}

int32_t TTCPAsyncChanel::GetCount() { return socket_ ? socket_->Available() : 0; }

// ---------------------------------------------------------------- UDP

TUDPAsyncChanel::TUDPAsyncChanel() = default;

TUDPAsyncChanel::~TUDPAsyncChanel() { Shutdown(); }

int32_t TUDPAsyncChanel::Open(const std::string& host, int32_t port) {
    if (State() != csClosed) return kOpenNotClosed;
    if (socket_) {
        Close();
        return kOpenReleased;
    }
    host_ = host;
    port_ = port;
    // The peer address is built once here and reused by every SendTo and by the sender check in
    // Receive.
    peer_ = {};
    peer_.sin_family = AF_INET;
    peer_.sin_port = htons(uint16_t(port));
    bool resolved = true;
    if (!ValidPort(port)) {
        SetSocketLastError(EINVAL);
        resolved = false;
    } else if (host.empty()) {
        // An empty host sends to the broadcast address 255.255.255.255.
        peer_.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    } else {
        // Once, here: the sender check compares addresses, never the typed text.
        resolved = ResolveHost(host, peer_.sin_addr);
    }
    if (!resolved) {
        WriteConsole(SocketErrorText(-1));
        return kOpenFailed;
    }
    // The socket is made only after the address is resolved, so a bad host or port leaves no
    // socket behind.
    socket_ = std::make_unique<TAsyncSocket>();
    socket_->OnRead = [this](TAsyncSocket*, int) { RaiseRecvData(); };
    if (!socket_->CreateSocket(0, "0", FD_READ, SOCK_DGRAM, IPPROTO_UDP)) {
        WriteConsole(SocketErrorText(-1));
        return kOpenFailed;
    }
    // There is no handshake, so a UDP channel is open as soon as its socket exists.
    SetState(csOpen);
    return kOpenDone;
}

void TUDPAsyncChanel::Close() {
    if (!socket_) return;
    socket_->OnRead = nullptr;
    socket_.reset();
    SetState(csClosed);
}

bool TUDPAsyncChanel::Send(const uint8_t* data, uint16_t length, TRequestId, bool) {
    if (!socket_) return false;
    int n = socket_->SendTo(data, length, peer_, 0);
    // A datagram goes whole or not at all; a short count is reported as EMSGSIZE.
    if (n < 0 || n != length) {
        if (n >= 0) SetSocketLastError(EMSGSIZE);
        WriteConsole(SocketErrorText(-1));
        return false;
    }
    ShowActivity(false, true);
    return true;
}

int32_t TUDPAsyncChanel::Receive(uint8_t* buffer, int32_t size) {
    if (!socket_) return 0;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    int n = socket_->RecvFrom(buffer, size, &from, &len, 0);
    if (n < 0) {
        if (SocketLastError() != EAGAIN && SocketLastError() != EWOULDBLOCK) WriteConsole(SocketErrorText(-1));
        return 0;
    }
    if (n == 0) return 0;
    // Datagrams whose source address or port differ from peer_ are read, dropped and counted as 0.
    if (from.sin_addr.s_addr != peer_.sin_addr.s_addr || from.sin_port != peer_.sin_port) return 0;
    ShowActivity(true, false);
    return n;
}

int32_t TUDPAsyncChanel::GetCount() { return socket_ ? socket_->Available() : 0; }
