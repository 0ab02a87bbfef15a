// Archives, journals and the bulk read of a simulated КЛР-Н130 through the
// real serial queue channel on a pseudo-terminal, into the grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <memory>
#include <mutex>

#include "channels/comchanels.h"
#include "tests/devices/klr130/arch_chanel_fixture.h"
#include "tests/sim/ptyinstrument.h"

using namespace archtest;

namespace {

class PtyTransfer : public ChanelTransfer<TComPortQueueIDChanel> {
protected:
    void SetUp() override
    {
        saved = comprt::ComPort::ComList().All();
        comprt::ComPort::ComList().Replace({pty.SlavePath()});
        pty.SetScript([this](const sim::Bytes& request) -> std::optional<sim::TPtyInstrument::Reply> {
            const auto reply = Respond(request);
            if (!reply.Data) return std::nullopt;
            return sim::TPtyInstrument::Reply{*reply.Data, reply.DelayMs};
        });
        ASSERT_EQ(chanel.Open(1, 115200, totalTimeout, byteTimeout, false, false, false), kOpenConnecting);
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 3000));
    }
    void TearDown() override
    {
        CloseChanel();
        comprt::ComPort::ComList().Replace(saved);
    }

    sim::TPtyInstrument pty;
    std::vector<std::string> saved;
    uint32_t totalTimeout = 300, byteTimeout = 5;
};

// The serial settings' defaults: 1000 ms in all, 20 ms between bytes.
class PacedTransfer : public PtyTransfer {
protected:
    PacedTransfer()
    {
        totalTimeout = 1000;
        byteTimeout = 20;
    }
};

}  // namespace

TEST_F(PtyTransfer, ArchivesJournalsAndBulkReadArriveInTheGrids)
{
    {
        std::lock_guard<std::mutex> g(deviceLock);
        StoreRecords();
        device.SetText(40011, "BOILER-7", 32);
    }

    ASSERT_TRUE(Run(TModbusExchange::mrArchive, "Архив считан")) << sender.console.size();
    EXPECT_EQ(G("MonthArchive")->RowCount(), 3);
    EXPECT_EQ(G("MonthTotalArchive")->GetCells(2, 0), "03/24 (0|1)");
    EXPECT_EQ(G("DayArchive")->RowCount(), 5);
    EXPECT_EQ(G("HourArchive")->RowCount(), 9);
    EXPECT_EQ(G("HourArchive")->GetCells(8, 0), "03/03/24  01 ч");
    EXPECT_EQ(qobject_cast<QProgressBar*>(controls.value("ArchiveProgressBar"))->value(), 0);

    // A period: 2 to 3 March.
    qobject_cast<QRadioButton*>(controls.value("PeriodArchiveRead"))->setChecked(true);
    pages.PeriodArchiveReadClick();
    qobject_cast<QDateEdit*>(controls.value("ArchiveTimeBegin"))->setDate(QDate(2024, 3, 2));
    qobject_cast<QDateEdit*>(controls.value("ArchiveTimeEnd"))->setDate(QDate(2024, 3, 3));
    ASSERT_TRUE(Run(TModbusExchange::mrArchive, "Архив считан"));
    EXPECT_EQ(G("MonthArchive")->RowCount(), 1) << "March";
    EXPECT_EQ(G("DayArchive")->RowCount(), 2);
    EXPECT_EQ(G("DayArchive")->GetCells(0, 0), "02/03/24 (0)");
    EXPECT_EQ(G("HourArchive")->RowCount(), 5) << "hours of 2 and 3 March";

    ASSERT_TRUE(Run(TModbusExchange::mrNotStaff, "Журнал НС считан"));
    EXPECT_EQ(ex.NotStaffRecords.size(), 20u);
    EXPECT_EQ(G("NotStaffTable")->RowCount(), 20) << "one flag set per record";
    ASSERT_TRUE(Run(TModbusExchange::mrJournal, "Журнал оператора считан"));
    EXPECT_EQ(G("JournalTable")->RowCount(), 5);
    EXPECT_EQ(G("JournalTable")->GetCells(4, 0), "05/03/24 11:00:00");

    // A lost page on the line is asked again.
    {
        std::lock_guard<std::mutex> g(deviceLock);
        device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNoAnswer};
    }
    ASSERT_TRUE(Run(TModbusExchange::mrJournal, "Журнал оператора считан"));
    EXPECT_EQ(G("JournalTable")->RowCount(), 5);

    ASSERT_TRUE(Run(TModbusExchange::mrReadAll));
    EXPECT_EQ(0, std::memcmp(&ex.HoldingWord(40011), "BOILER-7", 8)) << "text bytes in order";
    EXPECT_EQ(ex.InputWord(30114), 19) << "hour ring size in host order";
}

// Not part of the suite: reads 10,000 hour records over a line that keeps
// the pace of 115200 baud and prints the time against the least any read of
// them can take. Run with --gtest_also_run_disabled_tests.
TEST_F(PacedTransfer, DISABLED_BenchmarkTenThousandHourRecords)
{
    {
        std::lock_guard<std::mutex> g(deviceLock);
        device.FrameSize = kQueuePacketSize;
        for (uint16_t i = 0; i < 10000; ++i)
            device.Hour.push_back(Record(100, 24, uint8_t(1 + i / 744 % 12), uint8_t(1 + i / 24 % 28), uint8_t(i % 24), i));
        device.SetRings();
    }
    pty.SetPace(115200);
    for (const char* name : {"DayCheckBox", "MonthCheckBox"})
        qobject_cast<QCheckBox*>(controls.value(name))->setChecked(false);
    answered = 0;
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(Run(TModbusExchange::mrArchive, "Архив считан", 600000)) << testing::PrintToString(sender.console);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(ex.HourRecords.size(), 10000u);
    // The least a read can take: per request the longer of the 1 ms-per-byte
    // pause before the read and the wire time of the request and its answer
    // (the answer may come in during the pause), then 20 ms after the answer.
    // Beside it, the same with the answer kept until the pause is over.
    constexpr double byteSeconds = 10.0 / 115200;
    size_t requested = 0, requests = 0;
    double least = 0, apart = 0;
    {
        std::lock_guard<std::mutex> g(deviceLock);
        for (size_t i = 0; i < device.Log.size() && i < answerSizes.size(); ++i) {
            const double out = double(device.Log[i].size()), in = double(answerSizes[i]);
            requested += device.Log[i].size(), ++requests;
            least += std::max(out / 1000, (out + in) * byteSeconds) + 0.020;
            apart += std::max(out * byteSeconds, out / 1000) + in * byteSeconds + 0.020;
        }
    }
    std::printf("archive: %zu requests, %zu bytes out, %zu bytes in, %.2f s: %.0f records/s; "
                "least %.2f s, ratio %.3f (goal <= 1.05); with the answer after the pause %.2f s, ratio %.3f\n",
                requests, requested, size_t(answered), seconds, 10000 / seconds, least, seconds / least, apart,
                seconds / apart);
}
