/*
 * Tests the asynchronous TCP and UDP channels through a recorder bound to their events, with the
 * simulated peers answering on loopback. The TCP Open returns 1 when a connect has started, -2
 * while one is already under way or open, -1 on bad input, and -3 on the first Open after a close
 * or a failure, after which the next Open starts again. The UDP Open returns 0 and the channel is
 * open at once. Events arrive through the event loop, so the tests wait with test::WaitFor and
 * pump with test::Pump before counting what was recorded.
 */
#include "channels/socketchanel.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "channels/transports/socketcore.h"
#include "tests/channels/chanelrecorders.h"
#include "tests/main/testsupport.h"
#include "tests/sim/netpeer.h"

using sim::Bytes;
namespace net = sim::net;

namespace {

const char* kLoopback = "127.0.0.1";

using Recorder = AsyncRecorder;

// The peer's answer is the request plus 0xA5, so echoed bytes show the peer did answer.
Bytes Echo(const Bytes& r) {
    Bytes a = r;
    a.push_back(0xA5);
    return a;
}

}  // namespace

TEST(TcpAsyncChanel, OpenExchangeAndPeerClose) {
    sim::TTcpPeer peer([](int fd) {
        Bytes r = net::ReadExactly(fd, 3, 2000);
        net::WriteAll(fd, Echo(r));
        net::SleepMs(30);
    });
    TTCPAsyncChanel c;
    Recorder rec;
    rec.Bind(c);
    EXPECT_EQ(c.GetType(), 3);
    ASSERT_EQ(c.Open(kLoopback, peer.Port()), 1);
    EXPECT_EQ(c.Open(kLoopback, peer.Port()), -2);
    ASSERT_TRUE(test::WaitFor([&] { return c.State() == csOpen; }));
    const uint8_t req[] = {1, 2, 3};
    ASSERT_TRUE(c.Send(req, 3, 0, true));
    ASSERT_TRUE(test::WaitFor([&] { return rec.data.size() == 4; }));
    EXPECT_EQ(rec.data, (Bytes{1, 2, 3, 0xA5}));
    // The peer hangs up: closed, once; the socket waits for the next open.
    ASSERT_TRUE(test::WaitFor([&] { return c.State() == csClosed; }));
    for (int i = 0; i < 10; ++i) test::Pump();
    // The ten extra pumps give any duplicate close event a chance to show up; the recorded states
    // have to end with a single 0.
    EXPECT_EQ(rec.states, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(c.Open(kLoopback, peer.Port()), -3);
    EXPECT_EQ(c.Open(kLoopback, peer.Port()), 1);
    ASSERT_TRUE(test::WaitFor([&] { return c.State() == csOpen; }));
    c.Close();
    EXPECT_EQ(c.State(), csClosed);
    EXPECT_FALSE(c.Send(req, 3, 0, true));
    // After Close a receive yields 0 bytes rather than reading from a dead socket.
    EXPECT_EQ(c.Receive(rec.data.data(), 1), 0);
    EXPECT_TRUE(rec.console.empty());
}

TEST(TcpAsyncChanel, RefusedConnectionIsAFailure) {
    TTCPAsyncChanel c;
    Recorder rec;
    rec.Bind(c);
    int r = c.Open(kLoopback, sim::ClosedPort());
    // A refused loopback connect may be known at once or later; when Open returns 1, the failure
    // comes through the console, so the test waits for it.
    if (r == 1) { ASSERT_TRUE(test::WaitFor([&] { return !rec.console.empty(); })); }
    for (int i = 0; i < 10; ++i) test::Pump();
    EXPECT_EQ(c.State(), csClosed);
    ASSERT_EQ(rec.console.size(), 1u);
    EXPECT_EQ(rec.console[0], SocketErrorText(ECONNREFUSED));
    // No open state may be recorded for a connect that never succeeded.
    EXPECT_EQ(std::count(rec.states.begin(), rec.states.end(), int(csOpen)), 0);
    // Bad input never reaches a connect.
    TTCPAsyncChanel d;
    Recorder rd;
    rd.Bind(d);
    EXPECT_EQ(d.Open("", 4001), -1);
    // The failed Open leaves the channel in the same state as a peer close, so the next Open
    // answers -3.
    EXPECT_EQ(d.Open("", 4001), -3);
    EXPECT_EQ(d.Open(kLoopback, 70000), -1);
    EXPECT_EQ(rd.console.back(), SocketErrorText(EINVAL));
}

TEST(TcpAsyncChanel, FreedWhileOpenReportsNothing) {
    sim::TTcpPeer peer([](int fd) { net::WaitClosed(fd, 2000); });
    auto c = std::make_unique<TTCPAsyncChanel>();
    Recorder rec;
    rec.Bind(*c);
    ASSERT_EQ(c->Open(kLoopback, peer.Port()), 1);
    ASSERT_TRUE(test::WaitFor([&] { return c->State() == csOpen; }));
    size_t states = rec.states.size();
    // Freeing the channel while it is open must not send any further state or console event to the
    // recorder, which outlives it.
    c.reset();
    for (int i = 0; i < 10; ++i) test::Pump();
    EXPECT_EQ(rec.states.size(), states);
    EXPECT_TRUE(rec.console.empty());
}

TEST(UdpAsyncChanel, ExchangeWithOnePeer) {
    sim::TUdpPeer peer(Echo);
    TUDPAsyncChanel c;
    Recorder rec;
    rec.Bind(c);
    EXPECT_EQ(c.GetType(), 4);
    // UDP has no connection step, so the open state is set before Open returns.
    ASSERT_EQ(c.Open(kLoopback, peer.Port()), 0);
    EXPECT_EQ(c.State(), csOpen);
    EXPECT_EQ(c.Open(kLoopback, peer.Port()), -2);
    const uint8_t req[] = {9, 8};
    ASSERT_TRUE(c.Send(req, 2, 0, true));
    ASSERT_TRUE(test::WaitFor([&] { return rec.data.size() == 3; }));
    EXPECT_EQ(rec.data, (Bytes{9, 8, 0xA5}));
    c.Close();
    EXPECT_EQ(c.State(), csClosed);
}

// A datagram from the peer's address but another port is consumed and dropped.
TEST(UdpAsyncChanel, DatagramsFromOtherPortsAreDropped) {
    std::atomic<int> requests{0};
    // The peer gives an empty answer to the first request and echoes the later ones.
    sim::TUdpPeer peer([&](const Bytes& r) { return ++requests == 1 ? Bytes{} : Echo(r); });
    TUDPAsyncChanel c;
    Recorder rec;
    rec.Bind(c);
    ASSERT_EQ(c.Open(kLoopback, peer.Port()), 0);
    const uint8_t req[] = {7};
    ASSERT_TRUE(c.Send(req, 1, 0, true));
    ASSERT_TRUE(test::WaitFor([&] { return peer.Received().size() == 1; }));

    int intruder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The junk goes to the channel's own port, from a fresh socket whose port is not the peer's.
    to.sin_port = htons(peer.LastSenderPort());
    const uint8_t junk[] = {0xEE, 0xEE};
    ASSERT_EQ(::sendto(intruder, junk, 2, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 2);
    // The channel still announces the datagram, but it delivers no data and GetCount stays 0.
    ASSERT_TRUE(test::WaitFor([&] { return rec.announcements >= 1; }));
    EXPECT_TRUE(rec.data.empty());
    EXPECT_EQ(c.GetCount(), 0);

    ASSERT_TRUE(c.Send(req, 1, 0, true));
    ASSERT_TRUE(test::WaitFor([&] { return rec.data.size() == 2; }));
    EXPECT_EQ(rec.data, (Bytes{7, 0xA5}));
    EXPECT_TRUE(rec.console.empty());
    ::close(intruder);
}

TEST(UdpAsyncChanel, UnusablePeerFailsTheOpen) {
    TUDPAsyncChanel c;
    Recorder rec;
    rec.Bind(c);
    // Port 0 is refused at once with EINVAL on the console and no state change.
    EXPECT_EQ(c.Open(kLoopback, 0), -1);
    EXPECT_EQ(c.State(), csClosed);
    EXPECT_EQ(rec.console, (std::vector<std::string>{SocketErrorText(EINVAL)}));
}
