// Not part of the suite (run with --gtest_also_run_disabled_tests, or
// scripts/bench.sh): the serial queue channel against an instrument that
// keeps a real line's pace, each request timed from its send to its answer
// event, against the wire time of its bytes plus the pauses the exchange
// must keep (1 ms per request byte before the read, 20 ms after the answer).
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "channels/comchanels.h"
#include "channels/modbus.h"
#include "tests/main/testsupport.h"
#include "tests/sim/ptyinstrument.h"

using Bytes = std::vector<uint8_t>;

TEST(ExchangeBenchmark, DISABLED_RequestTimeOverWireTimeAndPauses) {
    const auto saved = comprt::ComPort::ComList().All();
    struct Line {
        uint32_t baud;
        int requests;
    } lines[] = {{9600, 8}, {115200, 30}};
    const uint16_t registerCounts[] = {2, 50, 125};  // answers of 9, 105 and 255 bytes
    for (const Line& line : lines) {
        sim::TPtyInstrument dev;
        dev.SetPace(line.baud);
        dev.SetScript([](const Bytes& r) -> std::optional<sim::TPtyInstrument::Reply> {
            if (r.size() != 8 || r[1] != MODBUS_FC_READ_HOLDING_REGISTERS) return std::nullopt;
            return sim::TPtyInstrument::Reply{sim::TPtyInstrument::ReadAnswer(r[0], r[1], Bytes(size_t(r[5]) * 2, 0x5A)), 0, {}};
        });
        comprt::ComPort::ComList().Replace({dev.SlavePath()});
        TComPortQueueIDChanel chanel;
        uint16_t answered = 0;
        QEventLoop loop;
        chanel.SetOnRecvPacketEvent([&](const uint8_t*, uint16_t n, TRequestId) {
            answered = n;
            loop.quit();
        });
        chanel.SetOnLostPacketEvent([&](TRequestId) {
            answered = 0;
            loop.quit();
        });
        // The serial settings' defaults: 1000 ms in all, 20 ms between bytes.
        ASSERT_EQ(chanel.Open(1, line.baud, 1000, 20, false, false, false), kOpenConnecting);
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 3000));
        for (uint16_t count : registerCounts) {
            uint8_t request[8];
            size_t length = sizeof request;
            ASSERT_TRUE(BuildReadRegistersRequest(request, length, 1, 40001, count));
            const size_t answerLength = 5 + 2 * size_t(count);
            const double byteMs = 10000.0 / line.baud;
            const double ideal = double(length + answerLength) * byteMs + double(length) + 20.0;
            // The pause before the read runs while the bytes are still on the
            // wire, so this is the least any exchange can take.
            const double least = std::max(double(length + answerLength) * byteMs, double(length)) + 20.0;
            std::vector<double> ratios, tight;
            int disturbed = 0;
            for (int i = 0; i < line.requests; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                ASSERT_TRUE(chanel.Send(request, uint16_t(length), 1, false));
                QTimer::singleShot(5000, &loop, &QEventLoop::quit);
                loop.exec();
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                // A loaded machine can stall the simulated line past the byte
                // time-out and cut an answer: that request says nothing of the read.
                if (answered != answerLength) {
                    ++disturbed;
                    continue;
                }
                ratios.push_back(ms / ideal);
                tight.push_back(ms / least);
            }
            ASSERT_FALSE(ratios.empty()) << "every answer was cut";
            std::sort(ratios.begin(), ratios.end());
            std::sort(tight.begin(), tight.end());
            std::printf("exchange %6u baud, %3zu-byte answer: wire + pauses %.1f ms, ratio min %.3f median %.3f "
                        "(goal <= 1.05); over the overlapped least %.1f ms: median %.3f%s\n",
                        line.baud, answerLength, ideal, ratios.front(), ratios[ratios.size() / 2], least,
                        tight[tight.size() / 2], disturbed ? " (answers cut by a stalled line left out)" : "");
        }
        chanel.Close();
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csClosed; }, 3000));
    }
    comprt::ComPort::ComList().Replace(saved);
}
