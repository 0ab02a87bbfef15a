// Archives and journals of a simulated КЛР-Н130 through the real TCP adapter
// channel over loopback, into the grids.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>

#include "channels/moxachanel.h"
#include "tests/devices/klr130/arch_chanel_fixture.h"
#include "tests/sim/netpeer.h"

using namespace archtest;

namespace {

// Within the channel's byte time-out: the pieces of one answer belong together.
constexpr int kPieceGapMs = 10;

class TcpTransfer : public ChanelTransfer<TMoxaQueueIDChanel> {
protected:
    ~TcpTransfer() override { stop = true; }

    void SetUp() override
    {
        // As the pool's TCP adapter kind opens it: port 1, 19200 baud, no lines, no command port.
        ASSERT_EQ(chanel.Open("127.0.0.1", 1, 19200, 500, 100, false, false, adapter.Port(), 0), kOpenConnecting);
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 3000));
    }
    void TearDown() override { CloseChanel(); }

    // The adapter on the instrument's line: each request goes to the
    // instrument, its answer comes back in two pieces as the line delivers it.
    void Serve(int fd)
    {
        while (!stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            uint8_t buf[512];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;  // the channel closed
            sim::Bytes request(buf, buf + n);
            const sim::Bytes more = sim::net::ReadSome(fd, 5, 5);
            request.insert(request.end(), more.begin(), more.end());
            const auto reply = Respond(request);
            if (!reply.Data) continue;
            if (reply.DelayMs > 0) sim::net::SleepMs(reply.DelayMs);
            const auto half = reply.Data->begin() + std::ptrdiff_t(reply.Data->size() / 2);
            sim::net::WriteAll(fd, sim::Bytes(reply.Data->begin(), half));
            sim::net::SleepMs(kPieceGapMs);
            sim::net::WriteAll(fd, sim::Bytes(half, reply.Data->end()));
        }
    }

    std::atomic<bool> stop{false};
    sim::TTcpPeer adapter{[this](int fd) { Serve(fd); }};
};

}  // namespace

TEST_F(TcpTransfer, ArchivesAndJournalsArriveInTheGrids)
{
    {
        std::lock_guard<std::mutex> g(deviceLock);
        StoreRecords();
    }

    ASSERT_TRUE(Run(TModbusExchange::mrArchive, "Архив считан")) << sender.console.size();
    EXPECT_EQ(G("MonthArchive")->RowCount(), 3);
    EXPECT_EQ(G("MonthTotalArchive")->GetCells(2, 0), "03/24 (0|1)");
    EXPECT_EQ(G("DayArchive")->RowCount(), 5);
    EXPECT_EQ(G("HourArchive")->RowCount(), 9);
    EXPECT_EQ(G("HourArchive")->GetCells(8, 0), "03/03/24  01 ч");
    EXPECT_EQ(qobject_cast<QProgressBar*>(controls.value("ArchiveProgressBar"))->value(), 0);

    ASSERT_TRUE(Run(TModbusExchange::mrNotStaff, "Журнал НС считан"));
    EXPECT_EQ(G("NotStaffTable")->RowCount(), 20);
    ASSERT_TRUE(Run(TModbusExchange::mrJournal, "Журнал оператора считан"));
    EXPECT_EQ(G("JournalTable")->RowCount(), 5);
    EXPECT_EQ(G("JournalTable")->GetCells(4, 0), "05/03/24 11:00:00");

    // A page lost on the way is asked again.
    {
        std::lock_guard<std::mutex> g(deviceLock);
        device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNoAnswer};
        device.Log.clear();
    }
    ASSERT_TRUE(Run(TModbusExchange::mrJournal, "Журнал оператора считан"));
    EXPECT_EQ(G("JournalTable")->RowCount(), 5);
    {
        std::lock_guard<std::mutex> g(deviceLock);
        const auto& log = device.Log;
        EXPECT_NE(std::adjacent_find(log.begin(), log.end()), log.end()) << "the unanswered page went out again";
    }

    // The adapter's data connection alone: this kind has no command port.
    EXPECT_EQ(adapter.Accepted(), 1);
}
