// Not part of the suite (run with --gtest_also_run_disabled_tests, or
// scripts/bench.sh): the serial queue channel against an instrument that
// keeps a real line's pace, each request timed from its send to its answer
// event, against the least time an exchange can take: the 1 ms-per-byte
// pause before the read or the wire time of the request and its answer,
// whichever is longer (the answer may come in during the pause), then the
// 20 ms pause after the answer.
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

TEST(ExchangeBenchmark, DISABLED_RequestTimeOverLeastTime) {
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
        // One guard for every request, started anew with each: a guard left
        // over from an earlier request would end a later wait early.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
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
        const double byteMs = 10000.0 / line.baud;
        struct Size {
            uint16_t count;
            size_t requestLength = 0, answerLength = 0;
            uint8_t request[8] = {};
            double least = 0, apart = 0;
            std::vector<double> ratios, apartRatios;
            int cut = 0;
        };
        std::vector<Size> sizes;
        for (uint16_t count : registerCounts) {
            Size z{count};
            z.requestLength = sizeof z.request;
            ASSERT_TRUE(BuildReadRegistersRequest(z.request, z.requestLength, 1, 40001, count));
            z.answerLength = 5 + 2 * size_t(count);
            // The pause before the read runs while the request and the
            // answer are on the wire (the answer waits in the port's buffer),
            // then the pause after the answer.
            z.least = std::max(double(z.requestLength), double(z.requestLength + z.answerLength) * byteMs) + 20.0;
            // As if the answer could only start once that pause is over.
            z.apart = std::max(double(z.requestLength) * byteMs, double(z.requestLength)) +
                      double(z.answerLength) * byteMs + 20.0;
            sizes.push_back(z);
        }
        // The sizes take turns, so a spell of load falls on all of them alike.
        for (int i = 0; i < line.requests; ++i)
            for (Size& z : sizes) {
                const auto t0 = std::chrono::steady_clock::now();
                ASSERT_TRUE(chanel.Send(z.request, uint16_t(z.requestLength), 1, false));
                guard.start(5000);
                loop.exec();
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                // A cut answer took its time like any other: it stays in the figures.
                if (answered != z.answerLength) ++z.cut;
                z.ratios.push_back(ms / z.least);
                z.apartRatios.push_back(ms / z.apart);
            }
        for (Size& z : sizes) {
            std::sort(z.ratios.begin(), z.ratios.end());
            std::sort(z.apartRatios.begin(), z.apartRatios.end());
            std::printf("exchange %6u baud, %3zu-byte answer: least %.1f ms, ratio min %.3f median %.3f "
                        "(goal <= 1.05); with the answer after the pause %.1f ms, median %.3f; %d of %zu answers cut\n",
                        line.baud, z.answerLength, z.least, z.ratios.front(), z.ratios[z.ratios.size() / 2], z.apart,
                        z.apartRatios[z.apartRatios.size() / 2], z.cut, z.ratios.size());
        }
        chanel.Close();
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csClosed; }, 3000));
    }
    comprt::ComPort::ComList().Replace(saved);
}
