/*
 * Exercises TMoxaPort, a client for a serial-over-network server that opens a data connection and
 * optionally a command connection, against the simulated sim::TMoxaPeer on the loopback address.
 * Each test opens the port through OpenOn with the peer's base ports for one serial port. It then
 * drives SetSpeed, SetLines, Write and Read, and checks both the return codes and what the peer
 * recorded. Negative codes map to fixed texts through ErrorText, and Check turns them into
 * Exception. The test that stops the socket layer starts it again afterwards, so later tests still
 * run.
 */
#include "channels/transports/moxaport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <mutex>

#include "channels/transports/socketcore.h"
#include "platform/exception.h"
#include "tests/main/testsupport.h"
#include "tests/sim/moxapeer.h"

using sim::Bytes;

namespace {

// Every test talks to the simulated peer on this machine only.
const char* kLoopback = "127.0.0.1";

// Opens serial port n of the peer; timeout goes in as Open's third argument. With command false a
// command base of 0 is passed, which the tests below use to open the data connection alone.
int OpenOn(TMoxaPort& port, sim::TMoxaPeer& peer, int n, int timeout = 500, bool command = true) {
    return port.Open(kLoopback, n, timeout, 50, peer.DataBaseFor(n), command ? peer.CommandBaseFor(n) : 0);
}

}  // namespace

// Each code must give the same text from ErrorText and from the Exception that Check throws; -5,
// which has no text of its own here, gets the generic unknown-error text.
TEST(MoxaPort, ResultTexts) {
    struct {
        int code;
        const char* text;
    } cases[] = {
        {-1, "Нет порта или порт не открыт"}, {-2, "Неправильный параметр"},
        {-3, "Ошибка потока"},                {-4, "Ошибка выделения памяти"},
        {-100, "Неправильный пароль"},        {-101, "Таймаут сброса истек"},
        {-102, "Нет связи с адаптером"},      {-200, "Ошибка соединения с адаптером"},
        {-201, "Ошибка инициализации SOCKET"}, {-202, "Ошибка SOCKET"},
        {-203, "Истек таймаут"},              {-5, "Неизвестная ошибка"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TMoxaPort::ErrorText(c.code), c.text);
        try {
            TMoxaPort::Check(c.code);
            // Reached only if Check returned for a negative code instead of throwing.
            ADD_FAILURE() << c.code;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    // Zero and positive results are not errors, so Check must not throw for them.
    EXPECT_NO_THROW(TMoxaPort::Check(0));
    EXPECT_NO_THROW(TMoxaPort::Check(7));
}

// Serial port N of the server lives at the base ports + N - 1.
TEST(MoxaPort, PortNumbersAndExactCommandBytes) {
    // Ports 1 and 16 are the ends of the accepted range; the failed-open test shows that 0 and 17
    // are refused.
    for (int n : {1, 16}) {
        SCOPED_TRACE(n);
        sim::TMoxaPeer peer;
        TMoxaPort port;
        ASSERT_EQ(OpenOn(port, peer, n), 0);
        EXPECT_TRUE(port.IsOpen());
        EXPECT_EQ(port.SetSpeed(9600), 0);
        EXPECT_EQ(port.SetLines(true, false), 0);
        EXPECT_EQ(port.SetSpeed(115200), 0);
        // The peer records each write on the command connection. SetSpeed and SetLines each send
        // exactly one command in call order, so three calls give these three entries exactly.
        EXPECT_EQ(peer.Commands(), (std::vector<Bytes>{{0x17, 0x04, 0x80, 0x25, 0x00, 0x00},
                                                       {0x12, 0x02, 0x01, 0x00},
                                                       {0x17, 0x04, 0x00, 0xC2, 0x01, 0x00}}));
        // Speed, Dtr and Rts report the last values the server accepted, so the second SetSpeed
        // wins.
        EXPECT_EQ(port.Speed(), 115200u);
        EXPECT_TRUE(port.Dtr());
        EXPECT_FALSE(port.Rts());
        // Each loop pass has its own peer, so counts of 1 mean all three commands reused the
        // connections that Open made.
        EXPECT_EQ(peer.DataConnections(), 1);
        EXPECT_EQ(peer.CommandConnections(), 1);
    }
}

TEST(MoxaPort, CommandAnswers) {
    // The mutex guards reply because the peer's command callback may run on another thread while
    // the test changes the answer between calls.
    std::mutex m;
    Bytes reply;
    sim::TMoxaPeer peer(nullptr, [&](const Bytes&) {
        std::lock_guard<std::mutex> g(m);
        return reply;
    });
    // An answer is accepted when it starts with the command byte sent followed by 'O','K', and any
    // extra bytes are ignored; a shorter, mismatched or missing answer gives -1.
    struct {
        const char* name;
        Bytes answer;
        int expected;
    } cases[] = {
        {"exact", {0x17, 'O', 'K'}, 0},
        {"longer", {0x17, 'O', 'K', 0x00, 0x55}, 0},
        {"too short", {0x17, 'O'}, -1},
        {"other command", {0x12, 'O', 'K'}, -1},
        {"not OK", {0x17, 'N', 'O'}, -1},
        {"silence", {}, -1},
    };
    TMoxaPort port;
    // The 200 ms time-out keeps the silence case short.
    ASSERT_EQ(OpenOn(port, peer, 1, 200), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<std::mutex> g(m);
            reply = c.answer;
        }
        int r = port.SetSpeed(4800);
        EXPECT_EQ(r, c.expected);
        // Every failure code returned must also be one that Check throws for.
        if (r < 0) { EXPECT_THROW(TMoxaPort::Check(r), Exception); }
    }
    // Lines are kept only when the server confirmed them.
    {
        std::lock_guard<std::mutex> g(m);
        reply = {0x12, 'O', 'K'};
    }
    ASSERT_EQ(port.SetLines(true, true), 0);
    {
        std::lock_guard<std::mutex> g(m);
        reply = {0x12, 'N', 'O'};
    }
    EXPECT_EQ(port.SetLines(false, false), -1);
    // The refused SetLines(false, false) leaves the earlier confirmed true, true in place.
    EXPECT_TRUE(port.Dtr());
    EXPECT_TRUE(port.Rts());
}

TEST(MoxaPort, DataRequestAndAnswer) {
    // The peer echoes each data request with 0x99 appended, except a lone 0xAA, for which it sends
    // nothing.
    sim::TMoxaPeer peer([](const Bytes& r) {
        if (r == Bytes{0xAA}) return Bytes{};  // the instrument stays silent
        Bytes a = r;
        a.push_back(0x99);
        return a;
    });
    TMoxaPort port;
    ASSERT_EQ(OpenOn(port, peer, 3, 300), 0);
    const uint8_t req[] = {1, 3, 0, 0, 0, 2};
    EXPECT_EQ(port.Write(req, sizeof req), 6);
    uint8_t answer[512];
    // Six request bytes plus the appended one give 7.
    EXPECT_EQ(port.Read(answer, sizeof answer), 7);
    EXPECT_EQ(answer[6], 0x99);
    const uint8_t quiet[] = {0xAA};
    // Write reports the byte count even when no answer will come.
    EXPECT_EQ(port.Write(quiet, 1), 1);
    EXPECT_EQ(port.Read(answer, sizeof answer), -1);  // nothing within the time-out
    // Both writes reached the peer, including the one that got no answer.
    EXPECT_EQ(peer.Requests().size(), 2u);
}

TEST(MoxaPort, WithoutCommandPortOnlyDataIsConnected) {
    sim::TMoxaPeer peer;
    TMoxaPort port;
    ASSERT_EQ(OpenOn(port, peer, 1, 300, false), 0);
    // With no command connection, SetSpeed and SetLines return 0 without sending anything.
    EXPECT_EQ(port.SetSpeed(9600), 0);
    EXPECT_EQ(port.SetLines(true, true), 0);
    EXPECT_EQ(port.Speed(), 19200u);  // nothing was set
    EXPECT_TRUE(peer.Commands().empty());
    // The count is polled, since the peer may register the connection after Open has returned.
    EXPECT_TRUE(test::WaitFor([&] { return peer.DataConnections() == 1; }));
    EXPECT_EQ(peer.CommandConnections(), 0);
}

TEST(MoxaPort, FailedOpensLeaveThePortClosed) {
    sim::TMoxaPeer peer;
    TMoxaPort port;
    ASSERT_EQ(OpenOn(port, peer, 1), 0);
    // 0 and 17 fall outside 1..16 and give -1; a failed Open also closes the port that was open
    // before.
    for (int n : {0, 17}) {
        EXPECT_EQ(port.Open(kLoopback, n, 300, 50, peer.DataPort(), peer.CommandPort()), -1);
        EXPECT_FALSE(port.IsOpen());
    }
    // A refused data connection.
    EXPECT_EQ(port.Open(kLoopback, 1, 300, 50, sim::ClosedPort(), peer.CommandPort()), -200);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(TMoxaPort::ErrorText(-200), "Ошибка соединения с адаптером");
    // A refused command connection closes the data connection as well.
    EXPECT_EQ(port.Open(kLoopback, 1, 300, 50, peer.DataPort(), sim::ClosedPort()), -200);
    EXPECT_FALSE(port.IsOpen());
    uint8_t b[4] = {};
    // After a failed Open, Write and Read return -1, as for a port never opened.
    EXPECT_EQ(port.Write(b, 4), -1);
    EXPECT_EQ(port.Read(b, 4), -1);
}

TEST(MoxaPort, SocketsNotStarted) {
    sim::TMoxaPeer peer;
    TMoxaPort port;
    ASSERT_EQ(OpenOn(port, peer, 1), 0);
    int held = 0;
    // Cleanup is repeated until the socket layer reports stopped, and the calls are counted so
    // that the same number of SocketStartup calls can restore it for later tests.
    while (SocketsStarted()) {
        SocketCleanup();
        ++held;
    }
    uint8_t b[4] = {};
    // With the socket layer down, even an open port's Write and Read report -201 rather than -1.
    EXPECT_EQ(port.Write(b, 4), -201);
    EXPECT_EQ(port.Read(b, 4), -201);
    EXPECT_EQ(port.Open(kLoopback, 1, 300, 50, peer.DataPort(), peer.CommandPort()), -201);
    for (int i = 0; i < held; ++i) SocketStartup();
    EXPECT_EQ(TMoxaPort::ErrorText(-201), "Ошибка инициализации SOCKET");
}

// An answer that comes after its request was given up must not be taken for
// the answer to the next request.
TEST(MoxaPort, LateAnswerIsDiscardedBeforeTheNextRequest) {
    // 0xBB is answered after 300 ms, longer than the 150 ms time-out used below; every other
    // request is answered at once with three bytes.
    sim::TMoxaPeer peer([](const Bytes& r) {
        if (r == Bytes{0xBB}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return Bytes{0xDE, 0xAD};
        }
        return Bytes{0x01, 0x02, 0x03};
    });
    TMoxaPort port;
    ASSERT_EQ(OpenOn(port, peer, 1, 150, false), 0);
    uint8_t answer[512];
    const uint8_t slow[] = {0xBB};
    ASSERT_EQ(port.Write(slow, 1), 1);
    // The read gives up before the slow answer arrives.
    EXPECT_EQ(port.Read(answer, sizeof answer), -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the late answer is in
    // Without this, the buffered 0xDE 0xAD would be read as the answer to the next request.
    port.DiscardInput();
    const uint8_t next[] = {0x11};
    ASSERT_EQ(port.Write(next, 1), 1);
    // Exactly 3 bytes starting with 0x01 show that none of the two late bytes remained.
    ASSERT_EQ(port.Read(answer, sizeof answer), 3);
    EXPECT_EQ(answer[0], 0x01);
}
