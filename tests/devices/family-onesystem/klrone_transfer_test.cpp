// Archives, journals and the read-all of a simulated one-heat-system КЛР
// through the real serial queue channel on a pseudo-terminal and the real TCP
// adapter channel over loopback, for both models.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>

#include "channels/comchanels.h"
#include "channels/moxachanel.h"
#include "tests/devices/kit/klr/chanelsender.h"
#include "tests/devices/family-onesystem/klrone_fixture.h"
#include "tests/main/testsupport.h"
#include "tests/sim/netpeer.h"
#include "tests/sim/ptyinstrument.h"

using namespace devcommon;
using klronetest::TModelRow;
using sim::Bytes;

namespace {

// The fixture holds a simulated instrument, a channel, a sender over it, a recording view and the
// exchange. Members are built in declaration order, so chanel exists before sender takes it and
// sender before ex.
template <class TChanel>
class OneTransfer : public ::testing::TestWithParam<TModelRow> {
protected:
    // The view bounds 2 to 3 March 2024 take effect only once view.period is set.
    OneTransfer()
        : device(GetParam().Instrument), sender(chanel), view({2024, 3, 2}, {2024, 3, 3}),
          ex(GetParam().Profile(), sender)
    {
        ex.SetView(&view);
        // Packets and losses reach the exchange on the channel's thread through these callbacks.
        chanel.SetOnRecvPacketEvent([this](const uint8_t* d, uint16_t n, TRequestId id) { ex.OnRecvPacket(d, n, id); });
        chanel.SetOnLostPacketEvent([this](TRequestId id) { ex.OnLostPacket(id); });
        chanel.SetConsoleFunction([this](const std::string& t) { sender.console.push_back(t); });
        // Three months, five days of March, nine hours of 1 to 3 March, 30 NS
        // and 5 operator records.
        auto record = [](size_t size, uint8_t m, uint8_t d, uint8_t h) {
            Bytes r(size, 0);
            r[0] = 24, r[1] = m, r[2] = d, r[3] = h;
            // The last byte tags each record as day*16+hour, so day 3 hour 0 is 48.
            r[size - 1] = uint8_t(d * 16 + h);
            return r;
        };
        for (uint8_t m = 1; m <= 3; ++m) device.Month.push_back(record(128, m, 1, 0));
        for (uint8_t d = 1; d <= 5; ++d) device.Day.push_back(record(128, 3, d, 0));
        // h/4 and h%4 spread nine hours over days 1..3, hours 0..3; h=8 is day 3 hour 0.
        for (uint8_t h = 0; h < 9; ++h) device.Hour.push_back(record(64, 3, uint8_t(1 + h / 4), uint8_t(h % 4)));
        for (uint8_t i = 0; i < 30; ++i) device.NotStaff.push_back(record(16, 3, 5, i));
        for (uint8_t i = 0; i < 5; ++i) device.Journal.push_back(record(16, 3, 6, i));
        device.SetRings();
    }
    void TearDown() override
    {
        chanel.Close();
        // Waits up to 2 s for the close so the next test starts from a closed channel.
        test::WaitFor([&] { return chanel.State() == csClosed; }, 2000);
    }
    // The instrument's answer, on the transport's thread.
    sim::TModbusInstrument::TReply Respond(const Bytes& request)
    {
        // The test thread changes faults and registers under the same lock.
        std::lock_guard<std::mutex> g(deviceLock);
        return device.Respond(request);
    }
    // Starts a transfer and waits for its end and its closing line.
    bool Run(TModbusExchange::TMultiRequest what, const char* until)
    {
        // Clearing first lets Said match only lines from this run.
        sender.console.clear();
        ex.MultiRequest(what);
        return test::WaitFor([&] { return ex.TransferState == tsIdle && sender.Said(until); }, 20000);
    }

    void ReadsEverything();
    void ReadsDamagedPagesAgain();

    std::mutex deviceLock;
    sim::TKLROneInstrument device;
    TChanel chanel;
    klrtest::TChanelSender sender;
    klrtest::TRecordingView view;
    klrone::TOneSystemExchange ex;
};

// Points port 1 at the pseudo-terminal's slave and restores the saved port list after the channel
// closes.
class OnePty : public OneTransfer<TComPortQueueIDChanel> {
protected:
    void SetUp() override
    {
        saved = comprt::ComPort::ComList().All();
        comprt::ComPort::ComList().Replace({pty.SlavePath()});
        pty.SetScript([this](const Bytes& request) -> std::optional<sim::TPtyInstrument::Reply> {
            const auto reply = Respond(request);
            // No data means the instrument stays silent, as on a lost request.
            if (!reply.Data) return std::nullopt;
            return sim::TPtyInstrument::Reply{*reply.Data, reply.DelayMs};
        });
        ASSERT_EQ(chanel.Open(1, 115200, 300, 5, false, false, false), kOpenConnecting);
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 3000));
    }
    void TearDown() override
    {
        OneTransfer::TearDown();
        comprt::ComPort::ComList().Replace(saved);
    }

    sim::TPtyInstrument pty;
    std::vector<std::string> saved;
};

// The adapter on the instrument's line answers each request in two pieces,
// as the line delivers them.
class OneTcp : public OneTransfer<TMoxaQueueIDChanel> {
protected:
    // Setting stop ends the Serve loop within one poll interval.
    ~OneTcp() override { stop = true; }
    void SetUp() override
    {
        // As the pool's TCP adapter kind opens it: port 1, 19200 baud, no lines, no command port.
        ASSERT_EQ(chanel.Open("127.0.0.1", 1, 19200, 500, 100, false, false, adapter.Port(), 0), kOpenConnecting);
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 3000));
    }
    void Serve(int fd)
    {
        while (!stop) {
            pollfd p{fd, POLLIN, 0};
            // The 50 ms poll timeout makes the loop recheck stop while idle.
            if (::poll(&p, 1, 50) <= 0) continue;
            uint8_t buf[512];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;  // the channel closed
            Bytes request(buf, buf + n);
            // Gathers bytes that arrive shortly after, so a request split in transit is answered
            // whole.
            const Bytes more = sim::net::ReadSome(fd, 5, 5);
            request.insert(request.end(), more.begin(), more.end());
            const auto reply = Respond(request);
            if (!reply.Data) continue;
            // Splits the reply at its middle, e.g. 9 bytes go as 4 then 5, 5 ms apart.
            const auto half = reply.Data->begin() + std::ptrdiff_t(reply.Data->size() / 2);
            sim::net::WriteAll(fd, Bytes(reply.Data->begin(), half));
            sim::net::SleepMs(5);
            sim::net::WriteAll(fd, Bytes(half, reply.Data->end()));
        }
    }

    std::atomic<bool> stop{false};
    sim::TTcpPeer adapter{[this](int fd) { Serve(fd); }};
};

}  // namespace

template <class TChanel>
void OneTransfer<TChanel>::ReadsEverything()
{
    ASSERT_TRUE(Run(TModbusExchange::mrArchive, "Архив считан"));
    EXPECT_EQ(ex.MonthRecords.size(), 3u);
    EXPECT_EQ(ex.DayRecords.size(), 5u);
    ASSERT_EQ(ex.HourRecords.size(), 9u);
    // The last hour record is day 3 hour 0, whose tag 3*16+0 the exchange must keep.
    EXPECT_EQ(ex.HourRecords[8].Reserved[2], 3 * 16 + 0);

    // 2 to 3 March: the month of March, two days and the hours of those days.
    view.period = true;
    // Within 2 to 3 March, hours h=4..8 fall on days 2 and 3, giving five hour records starting on
    // the 2nd.
    ASSERT_TRUE(Run(TModbusExchange::mrArchive, "Архив считан"));
    EXPECT_EQ(ex.MonthRecords.size(), 1u);
    EXPECT_EQ(ex.DayRecords.size(), 2u);
    ASSERT_EQ(ex.HourRecords.size(), 5u);
    EXPECT_EQ(ex.HourRecords[0].Date, 2);

    ASSERT_TRUE(Run(TModbusExchange::mrNotStaff, "Журнал НС считан"));
    EXPECT_EQ(ex.NotStaffRecords.size(), 30u);
    ASSERT_TRUE(Run(TModbusExchange::mrJournal, "Журнал оператора считан"));
    EXPECT_EQ(ex.JournalRecords.size(), 5u);

    {
        std::lock_guard<std::mutex> g(deviceLock);
        // The serial changed under the lock must come back through the read-all.
        device.SetU32(40001, 20240305);
    }
    sender.console.clear();
    view.shown.clear();
    ex.MultiRequest(TModbusExchange::mrReadAll);
    ASSERT_TRUE(test::WaitFor([&] { return ex.TransferState == tsIdle && !view.shown.empty(); }, 20000));
    EXPECT_EQ(view.shown, GetParam().ShownAfterReadAll);
    uint32_t serial;
    // Copies four bytes starting at the word for 40001, so the value spans that word and the next.
    std::memcpy(&serial, &ex.HoldingWord(40001), 4);
    EXPECT_EQ(serial, 20240305u);
}

template <class TChanel>
void OneTransfer<TChanel>::ReadsDamagedPagesAgain()
{
    using F = sim::TKLR130Instrument;
    {
        std::lock_guard<std::mutex> g(deviceLock);
        // One fault per archive page in request order.
        device.PageFaults = {F::pfZeroRecords, F::pfNone, F::pfShortPage, F::pfNone, F::pfBadCrc};
        // After the identification, the pointers and five pages, the sixth
        // page request goes unanswered.
        device.Faults.assign(7, sim::TModbusInstrument::fNone);
        device.Faults.push_back(sim::TModbusInstrument::fNoAnswer);
    }
    ASSERT_TRUE(Run(TModbusExchange::mrArchive, "Архив считан")) << ::testing::PrintToString(sender.console);
    EXPECT_EQ(ex.MonthRecords.size(), 3u);
    EXPECT_EQ(ex.DayRecords.size(), 5u);
    EXPECT_EQ(ex.HourRecords.size(), 9u);
    EXPECT_TRUE(sender.Said("Ошибка CRC"));
    // Each damaged or lost page is read again within the retry limit, so the exchange never gives
    // up.
    EXPECT_FALSE(sender.Said("Истекли попытки запроса"));

    // A lost identification ends the read-all; the poll may go on.
    {
        std::lock_guard<std::mutex> g(deviceLock);
        device.Faults = {sim::TModbusInstrument::fNoAnswer};
    }
    // Forces identification on the next read-all, where its single unanswered request ends the
    // transfer.
    ex.ResetIdentification();
    ASSERT_TRUE(Run(TModbusExchange::mrReadAll, "Истекли попытки запроса"));
    // A lost identification leaves the state back at 0.
    EXPECT_EQ(ex.IdentificationState, 0);
}

TEST_P(OnePty, WholeArchivePeriodJournalsAndReadAll) { ReadsEverything(); }
TEST_P(OnePty, DamagedAndLostPagesAreReadAgain) { ReadsDamagedPagesAgain(); }
TEST_P(OneTcp, WholeArchivePeriodJournalsAndReadAll) { ReadsEverything(); }
TEST_P(OneTcp, DamagedAndLostPagesAreReadAgain) { ReadsDamagedPagesAgain(); }

// Each suite runs once per model row, named by RowName.
INSTANTIATE_TEST_SUITE_P(Models, OnePty, ::testing::ValuesIn(klronetest::Models()), klronetest::RowName);
INSTANTIATE_TEST_SUITE_P(Models, OneTcp, ::testing::ValuesIn(klronetest::Models()), klronetest::RowName);
