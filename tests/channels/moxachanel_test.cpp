/*
 * Tests the queue channel that reaches an instrument through a network serial adapter, simulated
 * by TMoxaPeer. In one mode the channel opens a command connection beside the data connection, and
 * it sends the port's speed and line settings before it reports open. In the other mode it uses
 * the data port alone. Requests carry ids and come back through the recorder as answers or losses.
 * The cases cover a silent instrument, a server that closes or resets, failed opens, and
 * destroying the channel in the middle of a request.
 */
#include "channels/moxachanel.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "tests/channels/chanelrecorders.h"
#include "tests/main/testsupport.h"
#include "tests/sim/moxapeer.h"

using sim::Bytes;

namespace {

const char* kLoopback = "127.0.0.1";

// An instrument that answers with the request and one byte more, and keeps
// quiet for a request that starts with 0xAA.
Bytes Instrument(const Bytes& r) {
    // A request starting with 0xAA gets no answer, which makes the channel time out and count a
    // loss.
    if (!r.empty() && r[0] == 0xAA) return {};
    Bytes a = r;
    a.push_back(0x5A);
    return a;
}

}  // namespace

TEST(MoxaQueueChanel, NPortOpenSetsSpeedAndLinesThenCarriesRequests) {
    sim::TMoxaPeer peer(Instrument);
    TMoxaQueueIDChanel c;
    QueueRecorder rec;
    rec.Bind(c);
    EXPECT_EQ(c.GetType(), 7);
    // The true flag and the peer's bases for port 2 give both a data and a command connection.
    // Open returns 1 while the state is still connecting.
    ASSERT_EQ(c.Open(kLoopback, 2, 9600, 300, 30, true, false, peer.DataBaseFor(2), peer.CommandBaseFor(2)), 1);
    EXPECT_EQ(c.State(), csConnecting);
    ASSERT_TRUE(test::WaitFor([&] { return c.State() == csOpen; }));
    // By the time the state is open, the peer has received exactly these two commands, in this
    // order.
    EXPECT_EQ(peer.Commands(), (std::vector<Bytes>{{0x17, 0x04, 0x80, 0x25, 0, 0}, {0x12, 0x02, 1, 0}}));

    const uint8_t req[] = {1, 3, 0, 0, 0, 1};
    ASSERT_TRUE(c.Send(req, sizeof req, 41, false));
    const uint8_t quiet[] = {0xAA, 1};
    ASSERT_TRUE(c.Send(quiet, sizeof quiet, 42, true));   // silent: only the loss
    ASSERT_TRUE(c.Send(quiet, sizeof quiet, 43, false));  // ordinary: a console line first
    // Both quiet requests time out. The one sent silent reports only its loss, while the other
    // also logs one console line, so the console ends up with a single line.
    ASSERT_TRUE(test::WaitFor([&] { return rec.lost.size() == 2; }));
    ASSERT_EQ(rec.answers.size(), 1u);
    EXPECT_EQ(rec.answers[0].first, (Bytes{1, 3, 0, 0, 0, 1, 0x5A}));
    EXPECT_EQ(rec.answers[0].second, 41);
    EXPECT_EQ(rec.lost, (std::vector<TRequestId>{42, 43}));
    EXPECT_EQ(rec.console, (std::vector<std::string>{"Ошибка при чтении"}));

    c.Close();
    ASSERT_TRUE(test::WaitFor([&] { return c.State() == csClosed; }));
    EXPECT_EQ(rec.states, (std::vector<int>{1, 2, 0}));
    // Once closed, the channel refuses Send at once.
    EXPECT_FALSE(c.Send(req, sizeof req, 44, false));
}

TEST(MoxaQueueChanel, TcpAdapterUsesTheDataPortOnly) {
    sim::TMoxaPeer peer(Instrument);
    TMoxaQueueIDChanel c;
    QueueRecorder rec;
    rec.Bind(c);
    // The false flag and a zero command port leave only the data connection, so the peer sees no
    // command connection and no commands.
    ASSERT_EQ(c.Open(kLoopback, 1, 19200, 300, 30, false, false, peer.DataPort(), 0), 1);
    ASSERT_TRUE(test::WaitFor([&] { return c.State() == csOpen; }));
    const uint8_t req[] = {5};
    ASSERT_TRUE(c.Send(req, 1, 7, false));
    ASSERT_TRUE(test::WaitFor([&] { return rec.answers.size() == 1; }));
    EXPECT_EQ(rec.answers[0].first, (Bytes{5, 0x5A}));
    EXPECT_EQ(peer.CommandConnections(), 0);
    EXPECT_TRUE(peer.Commands().empty());
}

// The TCP adapter's server ends the connection while a request waits for
// its answer, or stays silent. A closed or reset connection closes the
// channel with one line saying why: the request queued behind is lost
// without a line of its own and never sent. A silent server costs the request
// its answer and nothing more.
TEST(MoxaQueueChanel, TcpAdapterServerThatClosesResetsOrStaysSilent) {
    const std::vector<std::string> noLink = {"Нет связи с адаптером"};
    struct Case {
        const char* name;
        uint8_t act;  // the request the server closes, resets or leaves unanswered
        std::vector<std::string> console;
        ChanelState state;
        std::vector<TRequestId> answered, lost;
    } cases[] = {
        {"closed", 0xC1, noLink, csClosed, {1}, {2, 3}},
        {"reset", 0xC2, noLink, csClosed, {1}, {2, 3}},
        {"silent", 0xAA, {"Ошибка при чтении"}, csOpen, {1, 3}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::TMoxaPeer* server = nullptr;
        // The handler needs the peer that owns it, so the pointer is filled in right after
        // construction and read only when a request arrives.
        sim::TMoxaPeer peer([&server](const Bytes& r) {
            if (r[0] == 0xC1 || r[0] == 0xC2) server->HangUp(r[0] == 0xC2);
            return Instrument(r);
        });
        server = &peer;
        TMoxaQueueIDChanel ch;
        QueueRecorder rec;
        rec.Bind(ch);
        // A read time-out a loaded machine cannot outrun before the server acts.
        ASSERT_EQ(ch.Open(kLoopback, 1, 19200, 1000, 30, false, false, peer.DataPort(), 0), 1);
        ASSERT_TRUE(test::WaitFor([&] { return ch.State() == csOpen; }));
        // Request 1 is plain, request 2 is the one the server acts on, and request 3 queues behind
        // it.
        const uint8_t plain[] = {5}, act[] = {c.act};
        ASSERT_TRUE(ch.Send(plain, 1, 1, false));
        ASSERT_TRUE(ch.Send(act, 1, 2, false));
        ASSERT_TRUE(ch.Send(plain, 1, 3, false));  // as a transfer's next request
        // Waits until each request is answered or lost and the queue is empty. The 10000 ms limit
        // leaves room for the 1000 ms read time-out.
        ASSERT_TRUE(test::WaitFor(
            [&] { return rec.answers.size() + rec.lost.size() == 3 && ch.GetCount() == 0; }, 10000));

        std::vector<TRequestId> answered;
        for (const auto& a : rec.answers) answered.push_back(a.second);
        EXPECT_EQ(answered, c.answered);
        EXPECT_EQ(rec.lost, c.lost);
        EXPECT_EQ(rec.console, c.console);
        EXPECT_EQ(ch.State(), c.state);
        if (c.state == csClosed) {
            EXPECT_EQ(rec.states, (std::vector<int>{1, 2, 0}));
            EXPECT_FALSE(ch.Send(plain, 1, 4, false));
            // Only two requests reached the peer, so request 3 was dropped without being sent.
            EXPECT_EQ(peer.Requests().size(), 2u);
        }
    }
}

TEST(MoxaQueueChanel, FailedOpens) {
    sim::TMoxaPeer peer;
    TMoxaQueueIDChanel c;
    QueueRecorder rec;
    rec.Bind(c);
    // Open returns 1 before connecting, so a refused data port shows up only later as one console
    // line and the closed state.
    ASSERT_EQ(c.Open(kLoopback, 1, 19200, 300, 30, false, false, sim::ClosedPort(), peer.CommandPort()), 1);
    ASSERT_TRUE(test::WaitFor([&] { return !rec.console.empty(); }));
    EXPECT_EQ(rec.console, (std::vector<std::string>{"Ошибка соединения с адаптером"}));
    EXPECT_EQ(c.State(), csClosed);

    rec.console.clear();
    // With port 17 the open also fails later, but with a different console line.
    ASSERT_EQ(c.Open(kLoopback, 17, 19200, 300, 30, false, false, peer.DataPort(), peer.CommandPort()), 1);
    ASSERT_TRUE(test::WaitFor([&] { return !rec.console.empty(); }));
    EXPECT_EQ(rec.console, (std::vector<std::string>{"Нет порта или порт не открыт"}));

    rec.console.clear();
    rec.states.clear();
    // A 257-character address is refused at once with -1 and one console line, and no state change
    // is reported.
    EXPECT_EQ(c.Open(std::string(257, '1'), 1, 19200, 300, 30, false, false, 4001, 966), -1);
    EXPECT_EQ(rec.console, (std::vector<std::string>{"Большая длинна адреса"}));
    EXPECT_TRUE(rec.states.empty());
}

TEST(MoxaQueueChanel, FreedDuringARequestStopsAtOnce) {
    sim::TMoxaPeer peer(Instrument);
    auto c = std::make_unique<TMoxaQueueIDChanel>();
    QueueRecorder rec;
    rec.Bind(*c);
    // The 10000 ms read time-out far exceeds the 2000 ms allowed below, so destruction must not
    // wait out the pending read.
    ASSERT_EQ(c->Open(kLoopback, 1, 19200, 10000, 30, false, false, peer.DataPort(), 0), 1);
    ASSERT_TRUE(test::WaitFor([&] { return c->State() == csOpen; }));
    const uint8_t quiet[] = {0xAA};
    ASSERT_TRUE(c->Send(quiet, 1, 1, false));
    ASSERT_TRUE(test::WaitFor([&] { return peer.Requests().size() == 1; }));
    QElapsedTimer t;
    t.start();
    c.reset();
    EXPECT_LT(t.elapsed(), 2000);
    // Pumping after destruction shows that neither a loss nor a console line is reported for the
    // abandoned request.
    for (int i = 0; i < 5; ++i) test::Pump();
    EXPECT_TRUE(rec.lost.empty());
    EXPECT_TRUE(rec.console.empty());
}
