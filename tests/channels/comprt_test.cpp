/*
 * Tests comprt's PortList and ComPort, a serial port layer built on termios with CommState,
 * CommTimeouts and event masks. It works against pseudo-terminals from sim::TPtyInstrument and
 * against fake sysfs tty trees in temporary folders. The tests cover how ports are listed and the
 * fallback list, the error texts for closed ports and failed opens, and exclusive opening across
 * objects and processes. They also cover read timeout rules, writing and purging, conversion
 * between CommState and termios, modem lines on a pty, adopting descriptors, the receive event
 * thread, and cancelling a blocking read through an eventfd.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <termios.h>

#include "channels/transports/comprt.h"
#include "tests/sim/ptyinstrument.h"

using namespace comprt;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

namespace {

// Uses the steady clock, so changes to the wall clock cannot skew the timing checks.
int ElapsedMs(Clock::time_point since) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Returns what() of a thrown std::exception, or a marker text when nothing is thrown. An exception
// not derived from std::exception is not caught here.
std::string ThrownText(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// A sysfs tty folder with the given entries: name, has a device, uart type (-1: no type file).
struct FakeTty {
    const char* name;
    bool device;
    int type;
};

// Each entry becomes a folder, an optional device subfolder and an optional type file holding the
// number and a newline. The temporary tree lives until Scan has returned its names.
std::vector<std::string> ScanFake(const std::vector<FakeTty>& entries) {
    QTemporaryDir dir;
    for (const FakeTty& e : entries) {
        QString base = dir.path() + "/" + e.name;
        QDir().mkpath(base);
        if (e.device) QDir().mkpath(base + "/device");
        if (e.type >= 0) {
            QFile f(base + "/type");
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray::number(e.type) + "\n");
        }
    }
    return PortList::Scan(dir.path().toStdString());
}

}  // namespace

TEST(ComList, TakesRealDevicesInNaturalOrder) {
    // Kept are entries with a device folder and either a nonzero type or no type file at all.
    // ttyS1 (type 0) and tty0 (no device) are dropped. Natural order puts ttyS2 before ttyS10, and
    // the prefixes sort ACM, then S, then USB.
    auto names = ScanFake({{"ttyS10", true, 4},
                           {"ttyS1", true, 0},  // an empty legacy slot
                           {"ttyS2", true, 4},
                           {"tty0", false, -1},  // a virtual terminal
                           {"ttyUSB0", true, -1},
                           {"ttyACM3", true, -1}});
    EXPECT_EQ(names, (std::vector<std::string>{"ttyACM3", "ttyS2", "ttyS10", "ttyUSB0"}));
}

TEST(ComList, FallsBackToTwentyLegacyPorts) {
    // When no real device is found, either because every entry is filtered out or because the
    // folder does not exist, Scan gives ttyS0 through ttyS19.
    for (const auto& names : {ScanFake({{"tty0", false, -1}, {"ttyS0", true, 0}}),
                              PortList::Scan("/nonexistent/sys/class/tty")}) {
        ASSERT_EQ(names.size(), 20u);
        EXPECT_EQ(names.front(), "ttyS0");
        EXPECT_EQ(names.back(), "ttyS19");
    }
}

TEST(ComList, NamesTextMatchesItems) {
    PortList& list = ComPort::ComList();
    std::vector<std::string> saved = list.All();
    list.Replace({"ttyS0", "/dev/pts/9"});
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Item(1), "/dev/pts/9");
    // Names ends every item, the last included, with a newline.
    EXPECT_EQ(list.Names(), "ttyS0\n/dev/pts/9\n");
    list.Replace(saved);
}

TEST(ComPortTest, ClosedPortAndFailedOpens) {
    ComPort port;
    // Asking a closed port for its input count throws the same text as a failed open.
    EXPECT_EQ(ThrownText([&] { port.InQueue(); }), "COM-порт не открыт");
    EXPECT_EQ(ThrownText([&] { port.OpenByName("/dev/no-such-port-here", 9600, 100); }), "COM-порт не открыт");
    EXPECT_FALSE(port.IsOpen());
    // Index 0 names no port: the port is only closed.
    EXPECT_NO_THROW(port.OpenByIndex(0, 9600, 100, 0, 0, 0, 0));
    EXPECT_FALSE(port.IsOpen());

    sim::TPtyInstrument dev;
    ComPort holder;
    holder.OpenByName(dev.SlavePath(), 9600, 100);
    // A slave already held by another ComPort in this process cannot be opened again. Once the
    // holder closes, it can.
    EXPECT_EQ(ThrownText([&] { port.OpenByName(dev.SlavePath(), 9600, 100); }), "COM-порт не открыт");
    EXPECT_FALSE(port.IsOpen());
    holder.Close();
    EXPECT_NO_THROW(port.OpenByName(dev.SlavePath(), 9600, 100));
}

TEST(ComPortTest, HeldByAnotherProcess) {
    sim::TPtyInstrument dev;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child opens the port, signals over the pipe and waits in pause(). The parent's open is
    // only attempted after that byte arrives, so it is refused because another process holds the
    // line. The child is killed and reaped at the end.
    pid_t child = ::fork();
    if (child == 0) {
        ComPort p;
        p.OpenByName(dev.SlavePath(), 9600, 100);
        char c = 1;
        ssize_t w = ::write(ready[1], &c, 1);
        (void)w;
        ::pause();
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ComPort port;
    EXPECT_EQ(ThrownText([&] { port.OpenByName(dev.SlavePath(), 9600, 100); }), "COM-порт не открыт");
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(ComPortTest, ReadTimeouts) {
    sim::TPtyInstrument dev;
    ComPort port;
    port.OpenByName(dev.SlavePath(), 19200, 150);
    uint8_t buf[64];

    // Nothing within the total time-out.
    auto t0 = Clock::now();
    // Silence for the whole 150 ms total throws. The bounds allow 10 ms of early wake-up and up to
    // 1000 ms of scheduling slack.
    EXPECT_EQ(ThrownText([&] { port.Read(buf, sizeof buf); }), "Прибор не отвечает");
    EXPECT_GE(ElapsedMs(t0), 140);
    EXPECT_LT(ElapsedMs(t0), 1000);

    // Fewer bytes than asked come back without an error once the total passes.
    dev.Send({1, 2, 3});
    // 3 of 64 bytes come back once the total passes, without an error.
    EXPECT_EQ(port.Read(buf, sizeof buf), 3u);
    EXPECT_EQ(buf[2], 3);

    // All asked bytes end the read at once.
    dev.Send({9, 8, 7, 6});
    t0 = Clock::now();
    EXPECT_EQ(port.Read(buf, 4), 4u);
    EXPECT_LT(ElapsedMs(t0), 100);

    // The interval after the last byte ends the read long before the total.
    CommTimeouts t = port.GetTimeouts();
    t.ReadTotalTimeoutConstant = 3000;
    t.ReadIntervalTimeout = 30;
    port.SetTimeouts(t);
    dev.Send({5, 5});
    t0 = Clock::now();
    EXPECT_EQ(port.Read(buf, sizeof buf), 2u);
    EXPECT_LT(ElapsedMs(t0), 1000);
}

TEST(ComPortTest, WriteReachesTheLineAndPurgeDropsInput) {
    sim::TPtyInstrument dev;
    ComPort port;
    port.OpenByName(dev.SlavePath(), 9600, 100);
    port.Write("\x01\x03\x00\x00", 4);
    ASSERT_TRUE(dev.WaitRequests(1, 2000));
    EXPECT_EQ(dev.Requests()[0], (Bytes{1, 3, 0, 0}));

    dev.Send({1, 2, 3});
    // Polls up to 100 times at 5 ms until the 3 sent bytes are queued, then checks that Purge
    // empties the input queue.
    for (int i = 0; i < 100 && port.InQueue() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(port.InQueue(), 3u);
    port.Purge();
    EXPECT_EQ(port.InQueue(), 0u);
}

TEST(ComPortTest, LineSettingsInTermiosForm) {
    struct Case {
        uint32_t baud;
        uint8_t parity;
        uint8_t stopBits;
    } cases[] = {{1200, NOPARITY, ONESTOPBIT},
                 {9600, ODDPARITY, ONESTOPBIT},
                 {19200, EVENPARITY, TWOSTOPBITS},
                 {57600, MARKPARITY, ONESTOPBIT},
                 {115200, SPACEPARITY, ONESTOPBIT}};
    // Every case must round-trip through termios with its baud, parity flag and kind, and stop
    // bits intact, always 8 data bits, and canonical mode and echo cleared.
    for (const Case& c : cases) {
        CommState s;
        s.BaudRate = c.baud;
        s.fParity = c.parity != NOPARITY;
        s.Parity = c.parity;
        s.StopBits = c.stopBits;
        termios tio{};
        StateToTermios(s, tio);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u) << "raw bytes";
        CommState r = TermiosToState(tio);
        EXPECT_EQ(r.BaudRate, c.baud);
        EXPECT_EQ(r.Parity, c.parity) << c.baud;
        EXPECT_EQ(r.fParity, c.parity != NOPARITY) << c.baud;
        EXPECT_EQ(r.StopBits, c.stopBits) << c.baud;
        EXPECT_EQ(r.ByteSize, 8);
    }

    // On a line: the speed sticks; a speed the line cannot take is a system
    // error and the port stays open.
    sim::TPtyInstrument dev;
    ComPort port;
    port.OpenByName(dev.SlavePath(), 57600, 100);
    EXPECT_EQ(port.GetState().BaudRate, 57600u);
    CommState bad;
    // 12345 is not a rate the line takes, so SetState throws win_error and the port remains open.
    bad.BaudRate = 12345;
    EXPECT_THROW(port.SetState(bad), win_error);
    EXPECT_TRUE(port.IsOpen());
}

TEST(ComPortTest, PseudoTerminalHasNoModemLines) {
    sim::TPtyInstrument dev;
    ComPort port;
    port.OpenByName(dev.SlavePath(), 9600, 100);
    // On a pty, DTR and RTS calls do not throw even though the line has no modem lines, and
    // carrier detect reports true.
    EXPECT_NO_THROW(port.SetDtr());
    EXPECT_NO_THROW(port.ClearRts());
    EXPECT_FALSE(port.HasModemLines());
    EXPECT_TRUE(port.CarrierDetect());
}

TEST(ComPortTest, AdoptKeepsForeignHandle) {
    ComPort port;
    // Adopt refuses a descriptor that is not a terminal and leaves the port closed; the test
    // closes the file itself.
    int file = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    EXPECT_EQ(ThrownText([&] { port.Adopt(file); }), "Неверный дескриптор порта");
    EXPECT_FALSE(port.IsOpen());
    ::close(file);

    sim::TPtyInstrument dev;
    int line = ::open(dev.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    port.Adopt(line);
    EXPECT_TRUE(port.IsOpen());
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    // Close on an adopted descriptor leaves it valid, so the test must close it.
    EXPECT_NE(::fcntl(line, F_GETFD), -1) << "an adopted handle belongs to its owner";
    ::close(line);
}

TEST(ComPortTest, EventThreadReportsReceivedCharacters) {
    sim::TPtyInstrument dev;
    ComPort port;
    port.OpenByName(dev.SlavePath(), 9600, 100);
    std::atomic<uint32_t> seen{0};
    std::atomic<int> calls{0};
    // The callback runs on the port's event thread, so the test records into atomics and polls up
    // to 200 times at 5 ms.
    port.StartEvents(EV_RXCHAR, [&](uint32_t mask) {
        seen |= mask;
        ++calls;
    });
    dev.Send({0x55});
    for (int i = 0; i < 200 && calls == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(seen.load(), EV_RXCHAR);
    // Unread characters are not reported again and again.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // After 100 more ms, one unread byte has still produced exactly one call.
    EXPECT_EQ(calls.load(), 1);
    auto t0 = Clock::now();
    port.Close();
    // Close must stop the event thread within 500 ms.
    EXPECT_LT(ElapsedMs(t0), 500);
}

TEST(ComPortTest, CancelFdCutsAnEndlessReadShort) {
    sim::TPtyInstrument dev;
    ComPort port;
    // A total of 0 means the read would wait forever. The eventfd written after 50 ms by the
    // second thread makes Read throw ECancelled instead, well within a second.
    port.OpenByName(dev.SlavePath(), 9600, 0);  // no time-out at all
    int cancel = ::eventfd(0, EFD_CLOEXEC);
    port.SetCancelFd(cancel);
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        uint64_t one = 1;
        ssize_t w = ::write(cancel, &one, sizeof one);
        (void)w;
    });
    auto t0 = Clock::now();
    uint8_t buf[8];
    EXPECT_THROW(port.Read(buf, sizeof buf), ECancelled);
    EXPECT_LT(ElapsedMs(t0), 1000);
    t.join();
    ::close(cancel);
}

// An answer larger than the line holds, to a program that stopped reading,
// does not keep the instrument from stopping.
TEST(PtyInstrument, StopsWhileAnAnswerWaitsForAReader) {
    auto dev = std::make_unique<sim::TPtyInstrument>();
    // A 1 MiB answer is more than the pty buffer holds. The port is closed at the end of the scope
    // without reading it, and dev.reset() must still return.
    dev->SetScript([](const Bytes&) { return sim::TPtyInstrument::Reply{Bytes(1 << 20, 0x55), 0}; });
    {
        ComPort port;
        port.OpenByName(dev->SlavePath(), 9600, 100);
        port.Write("\x01\x03\x00\x00", 4);
        ASSERT_TRUE(dev->WaitRequests(1, 2000));
    }
    dev.reset();
}
