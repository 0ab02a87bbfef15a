/*
 * Tests the socket layer under the channels: the start-up count and error texts, TSyncSocket's
 * blocking receive and send with a whole time-out and a per-byte time-out, and TAsyncSocket's
 * callbacks delivered through the event loop. The sync tests drive a TTcpPeer or TUdpPeer that
 * writes chunks after set delays and check both the result and the time spent, with wide upper
 * bounds. Failures are read back through SocketLastError and SocketErrorText. The async tests bind
 * AsyncEvents, which logs every callback with its error code in order of arrival.
 */
#include "channels/transports/socketcore.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QElapsedTimer>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "tests/main/testsupport.h"
#include "tests/sim/netpeer.h"

using sim::Bytes;
namespace net = sim::net;

namespace {

const char* kLoopback = "127.0.0.1";

// Creates and connects with EXPECT rather than ASSERT, so a failure is reported but the socket is
// still returned; SocketErrorText(-1) prints the last error.
std::unique_ptr<TSyncSocket> SyncConnected(uint16_t port, int timeout, int byteTimeout) {
    auto s = std::make_unique<TSyncSocket>(timeout, byteTimeout);
    EXPECT_TRUE(s->CreateSocket(0, "0", SOCK_STREAM, IPPROTO_TCP));
    EXPECT_TRUE(s->Connect(kLoopback, port)) << SocketErrorText(-1);
    return s;
}

}  // namespace

// The unit is already started, so one more start-up and cleanup pair must leave it started:
// start-ups are counted, not toggled.
TEST(SocketLibrary, StartupIsCountedAndErrorTextsAreOurOwn) {
    EXPECT_TRUE(SocketsStarted());  // the socket unit's own start-up
    SocketStartup();
    SocketCleanup();
    EXPECT_TRUE(SocketsStarted());

    struct Case {
        int code;
        std::string text;
    } cases[] = {
        {ECONNREFUSED, "Ошибка - " + std::to_string(ECONNREFUSED) + " \"В подключении отказано\""},
        {ETIMEDOUT, "Ошибка - " + std::to_string(ETIMEDOUT) + " \"Время ожидания истекло\""},
        {99999, "Ошибка - 99999 \"\""},
    };
    // Each text is the prefix, the code and a quoted message of the unit's own; an unknown code
    // such as 99999 gets empty quotes.
    for (const auto& c : cases) EXPECT_EQ(SocketErrorText(c.code), c.text);
    SetSocketLastError(ECONNRESET);
    // An argument of -1 means the last error set.
    EXPECT_EQ(SocketErrorText(-1), SocketErrorText(ECONNRESET));
}

TEST(SocketLibrary, CreateSocketFailuresCloseAndClearEvents) {
    TAsyncSocket s;
    // A bad address fails with EINVAL and leaves no handle.
    EXPECT_FALSE(s.CreateSocket(0, "not an address", FD_READ, SOCK_DGRAM, IPPROTO_UDP));
    EXPECT_EQ(SocketLastError(), EINVAL);
    EXPECT_EQ(s.Handle(), -1);

    ASSERT_TRUE(s.CreateSocket(0, "", FD_READ, SOCK_DGRAM, IPPROTO_UDP));
    s.OnRead = [](TAsyncSocket*, int) {};
    // A second CreateSocket on a socket that already has one fails, and the failure closes the
    // handle and clears the OnRead handler too.
    EXPECT_FALSE(s.CreateSocket(0, "0", FD_READ, SOCK_DGRAM, IPPROTO_UDP));
    EXPECT_EQ(s.Handle(), -1);
    EXPECT_FALSE(s.OnRead);
    // Without a socket nothing reaches the system.
    char b[4];
    // With no handle, each call returns its failure value without a system call.
    EXPECT_EQ(s.Recv(b, 4, 0), -1);
    EXPECT_EQ(s.Send(b, 4, 0), -1);
    EXPECT_FALSE(s.Connect(kLoopback, 1));
    EXPECT_EQ(s.Available(), 0);
}

// Chunks the peer writes, each after a pause, and what one Recv must return.
TEST(SyncSocket, ReceiveTiming) {
    struct Chunk {
        int delayMs;
        Bytes data;
    };
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        int timeout, byteTimeout;
        int expected;  // bytes, or -1
    } cases[] = {
        {"chunks within the byte time-out join", {{0, {1, 2}}, {60, {3}}, {60, {4, 5}}}, 500, 150, 5},
        {"a late chunk is left for the next receive", {{0, {1, 2}}, {300, {3}}}, 500, 100, 2},
        {"the first chunk may come late", {{200, {9}}}, 500, 50, 1},
        {"byte time-out 0 ends with the first chunk", {{0, {1}}, {40, {2}}}, 500, 0, 1},
        {"nothing within the time-out", {}, 150, 50, -1},
    };
    // The byte time-out is the most allowed between chunks: in the first case gaps of 60 ms under
    // 150 let all 5 bytes join, in the second a 300 ms gap over 100 ends the receive with 2, and a
    // byte time-out of 0 ends it with the first chunk.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // WaitClosed keeps the peer's end open, so an end of stream never cuts a receive short;
        // the peer is freed at the end of each pass.
        sim::TTcpPeer peer([&](int fd) {
            for (const auto& ch : c.chunks) {
                net::SleepMs(ch.delayMs);
                net::WriteAll(fd, ch.data);
            }
            net::WaitClosed(fd, 2000);
        });
        auto s = SyncConnected(peer.Port(), c.timeout, c.byteTimeout);
        uint8_t buf[64];
        QElapsedTimer t;
        t.start();
        int n = s->Recv(buf, sizeof buf, 0);
        EXPECT_EQ(n, c.expected);
        if (n < 0) {
            EXPECT_EQ(SocketLastError(), ETIMEDOUT);
            // A time-out may end up to 20 ms early by the timer, and every case must end within
            // 400 ms of the whole time-out.
            EXPECT_GE(t.elapsed(), c.timeout - 20);
        }
        EXPECT_LT(t.elapsed(), c.timeout + 400);
    }
}

// A receive told how to recognise a whole answer stops there; what follows
// within the byte time-out is left for the next receive.
TEST(SyncSocket, ReceiveUntilTheAnswerIsWhole) {
    sim::TTcpPeer peer([](int fd) {
        net::WriteAll(fd, {1, 2});
        net::SleepMs(30);
        net::WriteAll(fd, {3});
        net::SleepMs(60);
        net::WriteAll(fd, {4, 5});
        net::WaitClosed(fd, 2000);
    });
    auto s = SyncConnected(peer.Port(), 3000, 1500);
    uint8_t buf[16];
    // The first receive stops at 3 bytes when the third is 3, though {4, 5} comes 60 ms later
    // within the 1500 ms byte time-out; the second receive then gets them.
    EXPECT_EQ(s->RecvUntil(buf, sizeof buf, 0, [](const uint8_t* p, int got) { return got >= 3 && p[2] == 3; }), 3);
    EXPECT_EQ(s->RecvUntil(buf, sizeof buf, 0, [](const uint8_t*, int got) { return got == 2; }), 2);
    EXPECT_EQ(buf[0], 4);
}

TEST(SyncSocket, ReceiveEndsWhenThePeerCloses) {
    sim::TTcpPeer peer([](int fd) { net::WriteAll(fd, {7, 8, 9}); });
    auto s = SyncConnected(peer.Port(), 3000, 3000);
    uint8_t buf[16];
    QElapsedTimer t;
    t.start();
    // The peer writes 3 bytes and closes, so the receive ends on the close instead of waiting out
    // the 3000 ms byte time-out, and the next returns 0 for the end of stream.
    EXPECT_EQ(s->Recv(buf, sizeof buf, 0), 3);
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(s->Recv(buf, sizeof buf, 0), 0);
    EXPECT_LT(t.elapsed(), 1000);
}

TEST(SyncSocket, RefusedConnectFails) {
    TSyncSocket s(2000, 0);
    ASSERT_TRUE(s.CreateSocket(0, "0", SOCK_STREAM, IPPROTO_TCP));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(s.Connect(kLoopback, sim::ClosedPort()));
    EXPECT_EQ(SocketLastError(), ECONNREFUSED);
    EXPECT_LT(t.elapsed(), 1500);  // known at once, not by the time-out
}

TEST(SyncSocket, SendToAClosedPeerFailsWithoutSignal) {
    sim::TTcpPeer peer([](int) {});  // accepts and closes at once
    auto s = SyncConnected(peer.Port(), 500, 0);
    ASSERT_TRUE(test::WaitFor([&] { return peer.Accepted() == 1; }));
    // Gives the peer's close time to reach this end before sending.
    net::SleepMs(50);
    Bytes block(4096, 0x55);
    int result = 0;
    // The first send may still be taken by the kernel; a later one meets the reset.
    for (int i = 0; i < 20 && result >= 0; ++i) {
        // The test can only finish if sending on the broken connection does not raise SIGPIPE,
        // whose default action ends the process.
        result = s->Send(block.data(), int(block.size()), 0);
        net::SleepMs(10);
    }
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(SocketLastError() == EPIPE || SocketLastError() == ECONNRESET) << SocketLastError();
}

TEST(SyncSocket, SendThatCannotFinishIsAFailure) {
    // The peer never reads, so the buffers fill and the send cannot complete.
    sim::TTcpPeer* self = nullptr;
    sim::TTcpPeer peer([&](int) {
        while (self && self->Running()) net::SleepMs(10);
    });
    self = &peer;
    auto s = SyncConnected(peer.Port(), 200, 0);
    // 32 MiB is far beyond the socket buffers of a peer that never reads, so the 200 ms time-out
    // runs out mid-send and the send reports -1 with ETIMEDOUT.
    Bytes big(32 << 20, 0xAA);
    EXPECT_EQ(s->Send(big.data(), int(big.size()), 0), -1);
    EXPECT_EQ(SocketLastError(), ETIMEDOUT);
}

TEST(SyncSocket, DatagramsCarrySenderAddress) {
    sim::TUdpPeer peer([](const Bytes& r) {
        Bytes a = r;
        a.push_back(0xEE);
        return a;
    });
    TSyncSocket s(1000, 0);
    ASSERT_TRUE(s.CreateSocket(0, "0", SOCK_DGRAM, IPPROTO_UDP));
    const uint8_t req[] = {1, 2, 3};
    EXPECT_EQ(s.SendTo(req, 3, peer.Port(), kLoopback, 0), 3);
    uint8_t buf[16];
    std::string from;
    uint16_t port = 0;
    // The echo adds 0xEE, so 4 bytes come back, and from and port are filled with the sender's
    // address.
    EXPECT_EQ(s.RecvFrom(buf, sizeof buf, from, port, 0), 4);
    EXPECT_EQ(from, kLoopback);
    EXPECT_EQ(port, peer.Port());
    EXPECT_EQ(buf[3], 0xEE);
}

struct AsyncEvents {
    std::vector<std::pair<std::string, int>> log;
    void Bind(TAsyncSocket& s) {
        s.OnConnect = [this](TAsyncSocket*, int e) { log.push_back({"connect", e}); };
        s.OnClose = [this](TAsyncSocket*, int e) { log.push_back({"close", e}); };
        s.OnRead = [this](TAsyncSocket*, int e) { log.push_back({"read", e}); };
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& [w, e] : log) n += w == what;
        return n;
    }
};

TEST(AsyncSocket, ConnectReadAndPeerCloseArriveAsEvents) {
    sim::TTcpPeer peer([](int fd) {
        Bytes r = net::ReadExactly(fd, 2, 2000);
        r.push_back(0x42);
        net::WriteAll(fd, r);
        net::SleepMs(50);
    });
    TAsyncSocket s;
    AsyncEvents ev;
    ASSERT_TRUE(s.CreateSocket(0, "0", FD_READ | FD_CONNECT | FD_CLOSE, SOCK_STREAM, IPPROTO_TCP));
    ev.Bind(s);
    ASSERT_TRUE(s.Connect(kLoopback, peer.Port()));
    ASSERT_TRUE(test::WaitFor([&] { return ev.Count("connect") == 1; }));
    // A successful connect is reported with error 0.
    EXPECT_EQ(ev.log[0].second, 0);

    const uint8_t req[] = {0x10, 0x11};
    EXPECT_EQ(s.Send(req, 2, 0), 2);
    Bytes got;
    // Replaced after connecting, so the handler reads inside its own event and still logs it for
    // the count.
    s.OnRead = [&](TAsyncSocket* self, int) {
        uint8_t buf[16];
        int n = self->Recv(buf, sizeof buf, 0);
        if (n > 0) got.insert(got.end(), buf, buf + n);
        ev.log.push_back({"read", 0});
    };
    ASSERT_TRUE(test::WaitFor([&] { return got.size() == 3; }));
    EXPECT_EQ(got, (Bytes{0x10, 0x11, 0x42}));
    ASSERT_TRUE(test::WaitFor([&] { return ev.Count("close") == 1; }));
    // End of stream is one close, never an endless readable.
    for (int i = 0; i < 20; ++i) test::Pump();
    EXPECT_EQ(ev.Count("close"), 1);
    EXPECT_LE(ev.Count("read"), 3);
}

TEST(AsyncSocket, RefusedConnectIsReportedAsAnError) {
    TAsyncSocket s;
    AsyncEvents ev;
    ASSERT_TRUE(s.CreateSocket(0, "0", FD_READ | FD_CONNECT | FD_CLOSE, SOCK_STREAM, IPPROTO_TCP));
    ev.Bind(s);
    // On loopback the refusal may come from Connect itself; otherwise it must come as exactly one
    // connect event carrying ECONNREFUSED.
    if (!s.Connect(kLoopback, sim::ClosedPort())) {
        EXPECT_EQ(SocketLastError(), ECONNREFUSED);
        return;
    }
    ASSERT_TRUE(test::WaitFor([&] { return !ev.log.empty(); }));
    for (int i = 0; i < 10; ++i) test::Pump();
    ASSERT_EQ(ev.log.size(), 1u);
    EXPECT_EQ(ev.log[0], (std::pair<std::string, int>{"connect", ECONNREFUSED}));
}

TEST(AsyncSocket, MayBeFreedFromItsOwnEvent) {
    sim::TTcpPeer peer([](int) {});
    auto* s = new TAsyncSocket;
    ASSERT_TRUE(s->CreateSocket(0, "0", FD_READ | FD_CONNECT | FD_CLOSE, SOCK_STREAM, IPPROTO_TCP));
    bool closed = false;
    s->OnClose = [&](TAsyncSocket* self, int) {
        closed = true;
        // The socket is deleted inside its own close event; the pumps after it give the loop a
        // chance to touch the freed object, which the test expects it not to do.
        delete self;
    };
    ASSERT_TRUE(s->Connect(kLoopback, peer.Port()));
    ASSERT_TRUE(test::WaitFor([&] { return closed; }));
    for (int i = 0; i < 10; ++i) test::Pump();
}

TEST(AsyncSocket, DatagramReadEventAndSender) {
    sim::TUdpPeer peer([](const Bytes& r) { return r; });
    TAsyncSocket s;
    ASSERT_TRUE(s.CreateSocket(0, "0", FD_READ, SOCK_DGRAM, IPPROTO_UDP));
    int reads = 0;
    Bytes got;
    std::string from;
    uint16_t port = 0;
    s.OnRead = [&](TAsyncSocket* self, int) {
        ++reads;
        // Inside the read event, Available already reports the waiting datagram's 2 bytes.
        EXPECT_EQ(self->Available(), 2);
        uint8_t buf[16];
        int n = self->RecvFrom(buf, sizeof buf, from, port, 0);
        got.assign(buf, buf + n);
    };
    const uint8_t req[] = {5, 6};
    EXPECT_EQ(s.SendTo(req, 2, peer.Port(), kLoopback, 0), 2);
    ASSERT_TRUE(test::WaitFor([&] { return reads == 1; }));
    EXPECT_EQ(got, (Bytes{5, 6}));
    EXPECT_EQ(from, kLoopback);
    EXPECT_EQ(port, peer.Port());
}

TEST(SyncSocket, CancelDescriptorCutsAWaitShort) {
    sim::TTcpPeer peer([](int fd) { net::WaitClosed(fd, 3000); });
    auto s = SyncConnected(peer.Port(), 5000, 100);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // A byte written to the pipe 50 ms in must end a receive that could otherwise wait 5000 ms,
    // with -1 and EINTR.
    s->SetCancelFd(pipeFds[0]);
    std::thread stopper([&] {
        net::SleepMs(50);
        (void)!::write(pipeFds[1], "x", 1);
    });
    QElapsedTimer t;
    t.start();
    uint8_t buf[8];
    EXPECT_EQ(s->Recv(buf, sizeof buf, 0), -1);
    EXPECT_EQ(SocketLastError(), EINTR);
    EXPECT_LT(t.elapsed(), 2000);
    stopper.join();
    // The socket is freed before the pipe's ends are closed, so it never holds a closed
    // descriptor.
    s.reset();
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}
