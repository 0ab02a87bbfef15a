#pragma once
#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>

#include "channels/chanelcore.h"

class TAsyncSocket;

// A TCP connection as a byte stream on the UI thread: connecting (1) until the
// connect event, open (2) until the peer closes or the channel is closed.
class TTCPAsyncChanel : public TAsyncChanel {
    Q_OBJECT
public:
    TTCPAsyncChanel();
    ~TTCPAsyncChanel() override;

    // 1 connecting, -1 failed (reason on the console), -2 not closed, -3 the
    // socket of an earlier connection was released (open again).
    int32_t Open(const std::string& host, int32_t port);

    void Close() override;
    bool Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent) override;
    int32_t Receive(uint8_t* buffer, int32_t size) override;
    int32_t GetType() override { return ctTCPAsync; }
    int32_t GetCount() override;

private:
    void OnConnect(int error);
    void OnClose(int error);

    std::unique_ptr<TAsyncSocket> socket_;
};

// UDP datagrams to and from one peer fixed at open. The peer is resolved once
// when the channel opens; datagrams from any other address or port are dropped.
class TUDPAsyncChanel : public TAsyncChanel {
    Q_OBJECT
public:
    TUDPAsyncChanel();
    ~TUDPAsyncChanel() override;

    // 0 open, -1 failed, -2 not closed, -3 an earlier socket was released.
    int32_t Open(const std::string& host, int32_t port);

    void Close() override;
    bool Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent) override;
    int32_t Receive(uint8_t* buffer, int32_t size) override;
    int32_t GetType() override { return ctUDPAsync; }
    int32_t GetCount() override;

private:
    std::string host_;
    int32_t port_ = 0;
    sockaddr_in peer_{};
    std::unique_ptr<TAsyncSocket> socket_;
};
