#pragma once
#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

// Socket library state: a reference count of start-ups. The socket unit holds
// one start-up of its own for the whole run and the channel pool another.
void SocketStartup();
void SocketCleanup();
bool SocketsStarted();

// The calling thread's last socket error (an errno code), kept apart from
// errno so that unrelated library calls cannot overwrite it.
int SocketLastError();
void SetSocketLastError(int code);

// "Ошибка - <code> "<text>"" with a Russian text of our own; -1 means the
// thread's last socket error. Codes without a text leave the quotes empty.
std::string SocketErrorText(int code);

// A host in dotted decimal or as a name, resolved to one IPv4 address
// (the first one). False with EINVAL when there is none.
bool ResolveHost(const std::string& host, in_addr& address);

// Network events, as bits of the event mask given to CreateSocket.
enum : int {
    FD_READ = 1,
    FD_WRITE = 2,
    FD_OOB = 4,
    FD_ACCEPT = 8,
    FD_CONNECT = 16,
    FD_CLOSE = 32,
    FD_ALL_EVENTS = 63,
};

class TAsyncSocket;
using TSocketEvent = std::function<void(TAsyncSocket* sender, int error)>;

// A non-blocking IPv4 socket. Its network events arrive on the thread that
// created the socket (the UI thread) through socket notifiers and are passed
// to the six events. Failures return false or -1 with the thread's last socket
// error set; nothing throws.
class TAsyncSocket {
public:
    TAsyncSocket();
    virtual ~TAsyncSocket();
    TAsyncSocket(const TAsyncSocket&) = delete;
    TAsyncSocket& operator=(const TAsyncSocket&) = delete;

    // localAddress "" or "0" binds to any address.
    bool CreateSocket(uint16_t localPort, const std::string& localAddress, int eventMask, int type,
                      int protocol);
    bool Connect(const std::string& host, uint16_t port);
    int SendTo(const void* data, int length, uint16_t port, const std::string& host, int flags);
    int RecvFrom(void* buffer, int size, std::string& senderAddress, uint16_t& senderPort, int flags);
    // Bytes waiting to be read; 0 when the query fails.
    int Available();
    int Handle() const { return socket_; }

    virtual bool Accept(TAsyncSocket& newSocket, sockaddr_in* address, socklen_t* addressLength);
    virtual void Close();
    virtual int Recv(void* buffer, int size, int flags);
    virtual int Send(const void* data, int length, int flags);
    virtual bool Connect(const sockaddr_in& address);
    virtual int RecvFrom(void* buffer, int size, sockaddr_in* address, socklen_t* addressLength,
                         int flags);
    virtual int SendTo(const void* data, int length, const sockaddr_in& address, int flags);

    TSocketEvent OnAccept, OnClose, OnConnect, OnOutOfBand, OnRead, OnWrite;

protected:
    virtual void DoAccept(int error);
    virtual void DoClose(int error);
    virtual void DoConnect(int error);
    virtual void DoOutOfBand(int error);
    virtual void DoRead(int error);
    virtual void DoWrite(int error);

    // The blocking form waits with poll() and wants no notifiers.
    virtual bool UsesNotifiers() const { return true; }
    void CloseHandle();

    int socket_ = -1;

private:
    void MakeNotifiers();
    void DropNotifiers();
    void Arm(QSocketNotifier* n, bool on);
    void OnReadable();
    void OnWritable();
    void OnException();

    int mask_ = 0;
    bool stream_ = false;
    bool connecting_ = false;
    bool peerClosed_ = false;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    QSocketNotifier* exceptNotifier_ = nullptr;
    // Cleared by the destructor: a handler that frees this socket from inside
    // its own event must leave the notification code untouched afterwards.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The same socket used as a blocking one: every wait is a poll() on the one
// socket with the object's time-outs, so it also works on a worker thread that
// runs no event loop.
class TSyncSocket : public TAsyncSocket {
public:
    // timeout: the wait for a connect, for each send step and for the first
    // byte of a receive; byteTimeout: the wait for each further chunk of a
    // receive (0 ends a receive with its first chunk).
    TSyncSocket(int timeout, int byteTimeout);

    bool CreateSocket(uint16_t localPort, const std::string& localAddress, int type, int protocol);
    using TAsyncSocket::Connect;
    using TAsyncSocket::RecvFrom;
    using TAsyncSocket::SendTo;

    bool Accept(TAsyncSocket& newSocket, sockaddr_in* address, socklen_t* addressLength) override;
    void Close() override;
    int Recv(void* buffer, int size, int flags) override;
    // Tells, from the bytes received so far, that the answer is whole.
    using AnswerComplete = std::function<bool(const uint8_t* data, int got)>;
    // Recv that also stops as soon as `complete` holds for what came.
    int RecvUntil(void* buffer, int size, int flags, const AnswerComplete& complete);
    int Send(const void* data, int length, int flags) override;
    bool Connect(const sockaddr_in& address) override;
    int RecvFrom(void* buffer, int size, sockaddr_in* address, socklen_t* addressLength,
                 int flags) override;
    int SendTo(const void* data, int length, const sockaddr_in& address, int flags) override;

    int Timeout() const { return timeout_; }
    int ByteTimeout() const { return byteTimeout_; }
    // A descriptor that, once readable, cuts every wait short with EINTR (the
    // owner's worker is being stopped); -1 for none. The owner keeps it open.
    void SetCancelFd(int fd) { cancelFd_ = fd; }

protected:
    bool UsesNotifiers() const override { return false; }

private:
    // 1 ready, 0 timed out (ETIMEDOUT), -1 failed; ms < 0 waits without limit.
    int Wait(short events, int ms);

    int timeout_;
    int byteTimeout_;
    int cancelFd_ = -1;
};
