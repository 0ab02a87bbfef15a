// The simulated line that keeps a baud rate's pace, on which the exchange
// benchmarks rest: no answer byte reaches the program before the request's
// last byte and the answer's own bytes could have crossed the wire. Only
// lower bounds are checked, which a loaded machine cannot break.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "tests/sim/ptyinstrument.h"

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

TEST(PacedLine, AnswerBytesArriveNoSoonerThanTheWireAllows)
{
    constexpr uint32_t baud = 9600;
    const double byteMs = 10000.0 / baud;
    sim::TPtyInstrument dev;
    dev.SetPace(baud);
    const Bytes answer = sim::TPtyInstrument::ReadAnswer(1, 3, Bytes(20, 0x5A));
    dev.SetScript([&](const Bytes&) -> std::optional<sim::TPtyInstrument::Reply> {
        return sim::TPtyInstrument::Reply{answer, 0, {}};
    });
    const int fd = ::open(dev.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio;
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    const Bytes request = sim::TPtyInstrument::WithCrc({1, 3, 0, 0, 0, 10});
    const auto t0 = Clock::now();
    ASSERT_EQ(::write(fd, request.data(), request.size()), ssize_t(request.size()));
    // When each byte of the answer came, in ms after the request was written.
    std::vector<double> at;
    while (at.size() < answer.size()) {
        pollfd p{fd, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 3000), 0) << at.size() << " bytes came";
        uint8_t buf[64];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        ASSERT_GT(n, 0);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        at.insert(at.end(), size_t(n), ms);
    }
    ::close(fd);
    // Byte k of the answer (from 1) is through after the request's bytes and k of its own.
    for (size_t k : {size_t(1), answer.size() / 2, answer.size()})
        EXPECT_GE(at[k - 1], double(request.size() + k) * byteMs) << "answer byte " << k;
}
