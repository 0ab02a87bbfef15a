/*
 * Implements the program's socket layer on POSIX sockets: a count of start-ups, a per-thread last
 * error with Russian texts, IPv4 name resolution, and two socket classes. TAsyncSocket opens
 * non-blocking descriptors. When the creating thread has a Qt event dispatcher, it watches each
 * descriptor with three QSocketNotifiers that Arm switches on and off, so that each readiness
 * reaches the On* events once; reading is armed again only by Recv. TSyncSocket creates no
 * notifiers. It polls the descriptor, and an optional cancel descriptor, with its own time-outs,
 * and loops when a call would block. Both classes report failure through the thread_local last
 * error and never throw.
 */
#include "channels/transports/socketcore.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/uithread.h"

namespace {

// Raised by SocketStartup and lowered by SocketCleanup, but never below zero.
std::atomic<int> startups{0};
// Each thread keeps its own last error, so a worker's failure cannot overwrite the UI thread's
// error.
thread_local int lastError = 0;

// Held for the whole run, as the socket unit's own start-up.
struct SockInit {
    // Counts one start-up while the unit's statics are built and gives it back when they are
    // destroyed.
    SockInit() { SocketStartup(); }
    ~SockInit() { SocketCleanup(); }
} sockInit;

struct ErrorText {
    int code;
    const char* text;
};

// Our own wording: the system's texts are English and must never reach the engineer.
const ErrorText errorTexts[] = {
    {EINTR, "Операция прервана"},
    {EBADF, "Неверный дескриптор сокета"},
    {EACCES, "Доступ запрещен"},
    {EFAULT, "Неверный адрес буфера"},
    {EINVAL, "Неверный параметр"},
    {EMFILE, "Слишком много открытых сокетов"},
    {EAGAIN, "Операция не может быть выполнена немедленно"},
    {EINPROGRESS, "Операция выполняется"},
    {EALREADY, "Операция уже выполняется"},
    {ENOTSOCK, "Дескриптор не является сокетом"},
    {EDESTADDRREQ, "Не указан адрес назначения"},
    {EMSGSIZE, "Слишком длинное сообщение"},
    {EPROTOTYPE, "Неподходящий тип протокола для сокета"},
    {ENOPROTOOPT, "Неизвестный параметр протокола"},
    {EPROTONOSUPPORT, "Протокол не поддерживается"},
    {ESOCKTNOSUPPORT, "Тип сокета не поддерживается"},
    {EOPNOTSUPP, "Операция не поддерживается"},
    {EPFNOSUPPORT, "Семейство протоколов не поддерживается"},
    {EAFNOSUPPORT, "Семейство адресов не поддерживается"},
    {EADDRINUSE, "Адрес уже используется"},
    {EADDRNOTAVAIL, "Адрес недоступен"},
    {ENETDOWN, "Сеть не работает"},
    {ENETUNREACH, "Сеть недоступна"},
    {ENETRESET, "Соединение сброшено сетью"},
    {ECONNABORTED, "Соединение прервано"},
    {ECONNRESET, "Соединение разорвано удаленной стороной"},
    {ENOBUFS, "Недостаточно места в буфере"},
    {EISCONN, "Сокет уже подключен"},
    {ENOTCONN, "Сокет не подключен"},
    {ESHUTDOWN, "Передача после закрытия сокета невозможна"},
    {ETIMEDOUT, "Время ожидания истекло"},
    {ECONNREFUSED, "В подключении отказано"},
    {EHOSTDOWN, "Узел не работает"},
    {EHOSTUNREACH, "Узел недоступен"},
    {EPIPE, "Соединение закрыто"},
    {ENOMEM, "Недостаточно памяти"},
};

// Returns -1 so int methods can write return Fail(e), and bool methods can write Fail(e), false.
int Fail(int code) {
    lastError = code;
    return -1;
}

// Reads the socket's pending error, which reading also clears. If getsockopt itself fails, its
// errno is returned instead.
int PendingError(int fd) {
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    return err;
}

}  // namespace

void SocketStartup() { ++startups; }

void SocketCleanup() {
    int n = startups.load();
    // A failed exchange reloads n and tries again. An extra cleanup at zero leaves the count at
    // zero.
    while (n > 0 && !startups.compare_exchange_weak(n, n - 1)) {
    }
}

bool SocketsStarted() { return startups.load() > 0; }

int SocketLastError() { return lastError; }
void SetSocketLastError(int code) { lastError = code; }

std::string SocketErrorText(int code) {
    // Every code without a text, for example 9999, still yields the number followed by empty
    // quotes.
    if (code == -1) code = lastError;
    const char* text = "";
    for (const auto& e : errorTexts)
        if (e.code == code) {
            text = e.text;
            break;
        }
    return "Ошибка - " + std::to_string(code) + " \"" + text + "\"";
}

bool ResolveHost(const std::string& host, in_addr& address) {
    // Dotted decimal is parsed without any lookup; only other text goes to getaddrinfo.
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    // inet_pton rejects an empty host, so it is refused here before any lookup. Every lookup
    // failure is reported as EINVAL.
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) {
        lastError = EINVAL;
        return false;
    }
    // Only the first address is used, and it is copied out before the result list is freed.
    address = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
    freeaddrinfo(res);
    return true;
}

// ---------------------------------------------------------------- TAsyncSocket

TAsyncSocket::TAsyncSocket() = default;

TAsyncSocket::~TAsyncSocket() {
    *alive_ = false;
    TAsyncSocket::Close();
}

bool TAsyncSocket::CreateSocket(uint16_t localPort, const std::string& localAddress, int eventMask,
                                int type, int protocol) {
    int err = 0;
    if (socket_ != -1) {
        err = EINVAL;
    } else {
        // Non-blocking and close-on-exec from the start: Connect, OnReadable and every TSyncSocket
        // wait rely on calls that return rather than block.
        socket_ = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
        if (socket_ == -1) {
            err = errno;
        } else {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_port = htons(localPort);
            // An empty localAddress leaves sin_addr zero, which binds to any address. bind always
            // runs, and port 0 lets the system choose the port.
            if (!localAddress.empty() && inet_aton(localAddress.c_str(), &local.sin_addr) == 0)
                err = EINVAL;
            else if (::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
                err = errno;
        }
    }
    // The half-made socket is closed and its error stored, so the caller sees the first failure.
    if (err != 0) {
        Close();
        lastError = err;
        return false;
    }
    mask_ = eventMask;
    // stream_ decides, in OnReadable, whether a readable socket with no data means the peer closed
    // or an empty datagram.
    stream_ = type == SOCK_STREAM;
    MakeNotifiers();
    // A stream socket is watched for reading only once it is connected: an
    // unconnected one polls as hung up.
    if (!stream_) Arm(readNotifier_, true);
    return true;
}

void TAsyncSocket::MakeNotifiers() {
    // No notifiers exist for the blocking form or on a thread without an event loop. Every Arm
    // call then does nothing, because the pointers stay null.
    if (!UsesNotifiers() || !QThread::currentThread()->eventDispatcher()) return;
    auto make = [this](QSocketNotifier::Type type, void (TAsyncSocket::*handler)()) {
        auto* n = new QSocketNotifier(socket_, type);
        n->setEnabled(false);
        // The lambda holds its own copy of alive_, so an activation after the destructor skips the
        // handler. The handler runs inside platform::Guarded.
        QObject::connect(n, &QSocketNotifier::activated, n, [this, handler, alive = alive_] {
            if (*alive) platform::Guarded([&] { (this->*handler)(); });
        });
        return n;
    };
    readNotifier_ = make(QSocketNotifier::Read, &TAsyncSocket::OnReadable);
    writeNotifier_ = make(QSocketNotifier::Write, &TAsyncSocket::OnWritable);
    exceptNotifier_ = make(QSocketNotifier::Exception, &TAsyncSocket::OnException);
    // Out-of-band data is watched only when FD_OOB is in the mask.
    Arm(exceptNotifier_, mask_ & FD_OOB);
}

void TAsyncSocket::DropNotifiers() {
    // Deferred: this may run inside one of the notifiers' own signals.
    for (QSocketNotifier** n : {&readNotifier_, &writeNotifier_, &exceptNotifier_}) {
        if (!*n) continue;
        (*n)->setEnabled(false);
        // Disconnecting first means that an activation already queued cannot reach the handler
        // before the deferred delete.
        QObject::disconnect(*n, nullptr, nullptr, nullptr);
        (*n)->deleteLater();
        *n = nullptr;
    }
}

void TAsyncSocket::Arm(QSocketNotifier* n, bool on) {
    // setEnabled is called only on a real change, and a null notifier is ignored.
    if (n && n->isEnabled() != on) n->setEnabled(on);
}

void TAsyncSocket::OnWritable() {
    // The write notifier fires once: Connect arms it again, and so does a Send that would block.
    Arm(writeNotifier_, false);
    // Kept because the OnConnect handler may destroy this object; the check below then stops
    // before any member is touched.
    auto alive = alive_;
    if (connecting_) {
        connecting_ = false;
        // A refused non-blocking connect also turns writable: the outcome is in SO_ERROR.
        int err = PendingError(socket_);
        // Reading is watched only after a successful connect, and only for FD_READ or FD_CLOSE.
        if (err == 0) Arm(readNotifier_, mask_ & (FD_READ | FD_CLOSE));
        if (mask_ & FD_CONNECT) DoConnect(err);
        // After a failed connect no write event is raised.
        if (err != 0 || !*alive || socket_ == -1) return;
    }
    if (mask_ & FD_WRITE) DoWrite(0);
}

void TAsyncSocket::OnReadable() {
    // As with the platform's socket notifications, the next read event comes only after
    // the owner has called Recv, so unread data cannot spin the event loop.
    Arm(readNotifier_, false);
    // FIONREAD tells waiting data apart from a closed connection, since both make the socket
    // readable.
    int waiting = 0;
    if (::ioctl(socket_, FIONREAD, &waiting) != 0) {
        lastError = errno;
        return;
    }
    if (waiting > 0) {
        // Without FD_READ in the mask the notifier stays off until the next Recv.
        if (mask_ & FD_READ) DoRead(0);
        return;
    }
    if (stream_) {
        // Readable with nothing to read: the peer closed (or reset) the connection.
        peerClosed_ = true;
        if (mask_ & FD_CLOSE) DoClose(PendingError(socket_));
        return;
    }
    // An empty datagram or a pending error: consume it and keep listening.
    char none;
    ::recv(socket_, &none, 0, MSG_DONTWAIT);
    Arm(readNotifier_, true);
}

void TAsyncSocket::OnException() {
    Arm(exceptNotifier_, false);
    // Also fires once: a Recv with MSG_OOB arms the notifier again.
    DoOutOfBand(0);
}

bool TAsyncSocket::Connect(const std::string& host, uint16_t port) {
    if (socket_ == -1 || host.empty()) {
        lastError = socket_ == -1 ? ENOTSOCK : EINVAL;
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!ResolveHost(host, address.sin_addr)) return false;
    return Connect(address);
}

bool TAsyncSocket::Connect(const sockaddr_in& address) {
    if (socket_ == -1) return Fail(ENOTSOCK), false;
    int r = ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // A non-blocking connect usually fails with EINPROGRESS, which counts as started. lastError
    // becomes 0 or EINPROGRESS, so TSyncSocket::Connect can tell whether to wait.
    if (r != 0 && errno != EINPROGRESS) return Fail(errno), false;
    lastError = r == 0 ? 0 : EINPROGRESS;
    // Only a stream connect has an outcome to wait for; a datagram connect only sets the default
    // peer.
    if (stream_) {
        connecting_ = true;
        Arm(writeNotifier_, true);
    }
    return true;
}

bool TAsyncSocket::Accept(TAsyncSocket& newSocket, sockaddr_in* address, socklen_t* addressLength) {
    // The target must still be unopened; a socket already open in it is refused with EINVAL.
    if (socket_ == -1 || newSocket.socket_ != -1) return Fail(socket_ == -1 ? ENOTSOCK : EINVAL), false;
    int fd = ::accept4(socket_, reinterpret_cast<sockaddr*>(address), addressLength,
                       SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd == -1) return Fail(errno), false;
    newSocket.socket_ = fd;
    newSocket.mask_ = mask_;
    newSocket.stream_ = true;
    newSocket.MakeNotifiers();
    // The accepted socket inherits this socket's mask, and reading is watched at once because it
    // is already connected.
    newSocket.Arm(newSocket.readNotifier_, newSocket.mask_ & (FD_READ | FD_CLOSE));
    return true;
}

void TAsyncSocket::CloseHandle() {
    DropNotifiers();
    if (socket_ != -1) ::close(socket_);
    socket_ = -1;
    connecting_ = false;
    peerClosed_ = false;
}

void TAsyncSocket::Close() {
    CloseHandle();
    // Close also drops the events, so no handler runs after it. CloseHandle keeps them.
    OnAccept = OnClose = OnConnect = OnOutOfBand = OnRead = OnWrite = nullptr;
}

int TAsyncSocket::Recv(void* buffer, int size, int flags) {
    if (socket_ == -1) return Fail(ENOTSOCK);
    ssize_t n = ::recv(socket_, buffer, size, flags);
    // errno is saved before Arm, because setEnabled could change it.
    int err = errno;
    // Reading is re-armed unless the peer has closed or a connect is pending, so a closed stream
    // cannot raise events forever.
    if (!peerClosed_ && !connecting_) Arm(readNotifier_, mask_ & (FD_READ | FD_CLOSE));
    if (flags & MSG_OOB) Arm(exceptNotifier_, mask_ & FD_OOB);
    return n < 0 ? Fail(err) : int(n);
}

int TAsyncSocket::Send(const void* data, int length, int flags) {
    if (socket_ == -1) return Fail(ENOTSOCK);
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of SIGPIPE.
    ssize_t n = ::send(socket_, data, length, flags | MSG_NOSIGNAL);
    if (n < 0) {
        int err = errno;
        // FD_WRITE is raised only after a send would have blocked, when space frees up again.
        if (err == EAGAIN || err == EWOULDBLOCK) Arm(writeNotifier_, mask_ & FD_WRITE);
        return Fail(err);
    }
    return int(n);
}

int TAsyncSocket::RecvFrom(void* buffer, int size, sockaddr_in* address, socklen_t* addressLength,
                           int flags) {
    if (socket_ == -1) return Fail(ENOTSOCK);
    ssize_t n = ::recvfrom(socket_, buffer, size, flags, reinterpret_cast<sockaddr*>(address),
                           addressLength);
    int err = errno;
    Arm(readNotifier_, mask_ & FD_READ);
    return n < 0 ? Fail(err) : int(n);
}

int TAsyncSocket::SendTo(const void* data, int length, const sockaddr_in& address, int flags) {
    if (socket_ == -1) return Fail(ENOTSOCK);
    ssize_t n = ::sendto(socket_, data, length, flags | MSG_NOSIGNAL,
                         reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return n < 0 ? Fail(errno) : int(n);
}

int TAsyncSocket::SendTo(const void* data, int length, uint16_t port, const std::string& host,
                         int flags) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (host.empty())
        address.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    else if (!ResolveHost(host, address.sin_addr))
        return -1;
    return SendTo(data, length, address, flags);
}

int TAsyncSocket::RecvFrom(void* buffer, int size, std::string& senderAddress, uint16_t& senderPort,
                           int flags) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    int n = RecvFrom(buffer, size, &from, &len, flags);
    // The sender's address and port are filled in only when the receive succeeded.
    if (n != -1) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        senderAddress = text;
        senderPort = ntohs(from.sin_port);
    }
    return n;
}

int TAsyncSocket::Available() {
    int waiting = 0;
    // A closed socket and a failed query both report 0.
    if (socket_ == -1 || ::ioctl(socket_, FIONREAD, &waiting) != 0) return 0;
    return waiting;
}

namespace {
template <class F>
void Raise(const F& event, TAsyncSocket* self, int error) {
    // A copy: the handler may close this socket, which clears the event itself.
    auto f = event;
    if (f) f(self, error);
}
}  // namespace

void TAsyncSocket::DoAccept(int error) { Raise(OnAccept, this, error); }
void TAsyncSocket::DoClose(int error) { Raise(OnClose, this, error); }
void TAsyncSocket::DoConnect(int error) { Raise(OnConnect, this, error); }
void TAsyncSocket::DoOutOfBand(int error) { Raise(OnOutOfBand, this, error); }
void TAsyncSocket::DoRead(int error) { Raise(OnRead, this, error); }
void TAsyncSocket::DoWrite(int error) { Raise(OnWrite, this, error); }

// ---------------------------------------------------------------- TSyncSocket

TSyncSocket::TSyncSocket(int timeout, int byteTimeout) : timeout_(timeout), byteTimeout_(byteTimeout) {}

bool TSyncSocket::CreateSocket(uint16_t localPort, const std::string& localAddress, int type,
                               int protocol) {
    return TAsyncSocket::CreateSocket(localPort, localAddress, FD_ALL_EVENTS, type, protocol);
}

int TSyncSocket::Wait(short events, int ms) {
    using clock = std::chrono::steady_clock;
    // The deadline is fixed once, so a poll restarted after a signal waits only what is left: with
    // ms 2000 and an interruption at 1500, it waits 500 more. ms < 0 passes -1 to poll, which
    // waits without limit.
    const auto deadline = clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    for (;;) {
        int left = -1;
        if (ms >= 0)
            left = int(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                deadline - clock::now())
                                                .count()));
        pollfd p[2] = {{socket_, events, 0}, {cancelFd_, POLLIN, 0}};
        int r = ::poll(p, cancelFd_ >= 0 ? 2 : 1, left);
        // A cancel wins even when the socket is ready too.
        if (r > 0 && cancelFd_ >= 0 && p[1].revents) return Fail(EINTR);
        if (r > 0) return 1;
        if (r == 0) return Fail(ETIMEDOUT), 0;
        // A signal during poll loops back with the time still left; any other poll error is
        // returned.
        if (errno != EINTR) return Fail(errno);
    }
}

bool TSyncSocket::Connect(const sockaddr_in& address) {
    if (!TAsyncSocket::Connect(address)) return false;
    // A connect that finished at once returns without any wait.
    if (SocketLastError() != EINPROGRESS) return true;
    // Wait has already set ETIMEDOUT, EINTR or the poll error.
    if (Wait(POLLOUT, timeout_) != 1) return false;
    // Writable also means refused: only SO_ERROR tells.
    int err = PendingError(socket_);
    if (err != 0) return Fail(err), false;
    // Clears the EINPROGRESS left by the base Connect.
    lastError = 0;
    return true;
}

int TSyncSocket::Send(const void* data, int length, int flags) {
    if (socket_ == -1) return Fail(ENOTSOCK);
    auto* p = static_cast<const uint8_t*>(data);
    int sent = 0;
    // Either every byte goes or the send fails: a partial request is useless to the peer.
    while (sent < length) {
        // Each step may take up to timeout_, so three partial sends can take almost three times
        // that. A failed wait returns -1 even after some bytes went out.
        if (Wait(POLLOUT, timeout_) != 1) return -1;
        ssize_t n = ::send(socket_, p + sent, length - sent, flags | MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return Fail(errno);
        }
        sent += int(n);
    }
    return sent;
}

int TSyncSocket::Recv(void* buffer, int size, int flags) { return RecvUntil(buffer, size, flags, {}); }

int TSyncSocket::RecvUntil(void* buffer, int size, int flags, const AnswerComplete& complete) {
    if (socket_ == -1) return Fail(ENOTSOCK);
    auto* p = static_cast<uint8_t*>(buffer);
    int got = 0;
    // The first chunk gets timeout_ and each later chunk byteTimeout_. With 2000 and 10, the
    // answer may take 2 s to start, and a 10 ms gap ends it.
    int wait = timeout_;
    bool timedOut = false;
    while (got < size) {
        int w = Wait(POLLIN, wait);
        // A cancel or poll failure after some bytes still returns those bytes.
        if (w < 0) return got > 0 ? got : -1;
        if (w == 0) {
            timedOut = true;
            break;
        }
        // MSG_DONTWAIT keeps this from blocking even if the readiness reported by poll has gone.
        ssize_t n = ::recv(socket_, p + got, size - got, flags | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            int err = errno;
            return got > 0 ? got : Fail(err);
        }
        // A close with nothing received returns 0 with no error set, unlike a time-out, which
        // returns -1 with ETIMEDOUT.
        if (n == 0) break;  // the peer closed: no further chunk can come
        got += int(n);
        if (complete && complete(p, got)) break;
        wait = byteTimeout_;
        if (byteTimeout_ == 0) break;
    }
    if (got == 0 && timedOut) return Fail(ETIMEDOUT);
    return got;
}

bool TSyncSocket::Accept(TAsyncSocket& newSocket, sockaddr_in* address, socklen_t* addressLength) {
    for (;;) {
        if (TAsyncSocket::Accept(newSocket, address, addressLength)) return true;
        if (SocketLastError() != EAGAIN && SocketLastError() != EWOULDBLOCK) return false;
        // A time-out of 0 or less waits without limit here; the same holds in RecvFrom and SendTo
        // below.
        if (Wait(POLLIN, timeout_ > 0 ? timeout_ : -1) != 1) return false;
    }
}

int TSyncSocket::RecvFrom(void* buffer, int size, sockaddr_in* address, socklen_t* addressLength,
                          int flags) {
    for (;;) {
        int n = TAsyncSocket::RecvFrom(buffer, size, address, addressLength, flags);
        // Any error other than would-block is returned at once, with the last error already set.
        if (n >= 0 || (SocketLastError() != EAGAIN && SocketLastError() != EWOULDBLOCK)) return n;
        if (Wait(POLLIN, timeout_ > 0 ? timeout_ : -1) != 1) return -1;
    }
}

int TSyncSocket::SendTo(const void* data, int length, const sockaddr_in& address, int flags) {
    for (;;) {
        int n = TAsyncSocket::SendTo(data, length, address, flags);
        if (n >= 0 || (SocketLastError() != EAGAIN && SocketLastError() != EWOULDBLOCK)) return n;
        if (Wait(POLLOUT, timeout_ > 0 ? timeout_ : -1) != 1) return -1;
    }
}

void TSyncSocket::Close() { TAsyncSocket::Close(); }
