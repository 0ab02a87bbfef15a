// The ГУ-03 exchange against the simulated unit through the real serial queue
// channel on a pseudo-terminal: identification, a page, the archives with
// lost and spoiled pages, the journal and the read-all.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "channels/comchanels.h"
#include "channels/transports/comprt.h"
#include "devices/gu03/gu03exchange.h"
#include "tests/main/testsupport.h"
#include "tests/sim/framehost.h"
#include "tests/sim/gu03instrument.h"

using namespace devcommon;
using namespace GU03_namespace;

namespace {

// Test double for the exchange's outgoing side. Every request goes straight into the real serial
// channel, and the ids and console lines are recorded for the test's checks.
class TChanelSender : public IExchangeSender {
public:
    explicit TChanelSender(TComPortQueueIDChanel& c) : chanel(c) {}
    void Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent, const TPacketSecrets*) override
    {
        // The id is recorded before the send, so it lands in ids even when the channel loses the
        // packet.
        ids.push_back(id);
        chanel.SendOrLose(data, length, id, silent);
    }
    void Console(const std::string& text) override { console.push_back(text); }
    // Every request uses the fixed address 1.
    uint8_t NetAddress() override { return 1; }
    void ResetSaveFileName() override {}
    bool IsChanelOpen() override { return chanel.State() == csOpen; }

    TComPortQueueIDChanel& chanel;
    std::vector<TRequestId> ids;
    std::vector<std::string> console;
};

// Records what the exchange shows. The test waits on the size of shown as its sign that the
// replies arrived.
class TView : public IExchangeView {
public:
    void ShowReply(TRequestId id) override { shown.push_back(id); }
    void FillTables(TTableSet set) override { ++filled; }
    std::vector<TRequestId> shown;
    int filled = 0;
};

class Gu03OverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ex.SetView(&view);
        // Channel events are wired to the exchange before the port is opened, so any answer that
        // comes back has a handler. The channel's own console text goes into the same list that
        // Said searches.
        chanel.SetOnRecvPacketEvent([this](const uint8_t* d, uint16_t n, TRequestId id) { ex.OnRecvPacket(d, n, id); });
        chanel.SetOnLostPacketEvent([this](TRequestId id) { ex.OnLostPacket(id); });
        chanel.SetConsoleFunction([this](const std::string& t) { sender.console.push_back(t); });
        ASSERT_TRUE(line.Open(chanel));
    }
    void TearDown() override
    {
        chanel.Close();
        // The channel is closed, with a wait of up to 3000 ms for csClosed, before the members are
        // destroyed.
        test::WaitFor([&] { return chanel.State() == csClosed; }, 3000);
    }
    bool Said(const std::string& text) const
    {
        for (const auto& l : sender.console)
            if (l == text) return true;
        return false;
    }

    // Declaration order is construction order: lock and dev come before the port built on them,
    // the channel before the sender that holds a reference to it, and the sender and view before
    // the exchange that uses them.
    std::mutex lock;
    sim::TGu03Instrument dev;
    sim::TPtyPort line{sim::Locked(lock, dev)};
    TComPortQueueIDChanel chanel;
    TChanelSender sender{chanel};
    TView view;
    TGU03Exchange ex{sender};
};

// Returns the 32-bit value held in the referenced word and the word after it, copied as raw bytes
// in host order. The reference must point into storage where the next word directly follows.
uint32_t Value32(uint16_t& first)
{
    uint32_t v;
    std::memcpy(&v, &first, 4);
    return v;
}

}  // namespace

TEST_F(Gu03OverPty, PagesArchivesWithFaultsJournalAndReadAll)
{
    {
        // The device state is changed only while holding the same lock that the port's locked
        // access to dev takes.
        std::lock_guard<std::mutex> g(lock);
        dev.SetU32(40001, 20240917);
        std::vector<sim::Bytes> months, hours, journal;
        for (uint8_t i = 0; i < 3; ++i) months.push_back({23, uint8_t(i + 1), 1, i});
        for (uint8_t i = 0; i < 10; ++i) hours.push_back({23, 12, 1, i});
        for (uint8_t i = 0; i < 40; ++i) journal.push_back({24, 1, 2, i});
        dev.SetRing(2, months, 0, 3);
        dev.SetRing(1, {}, 0, 0);
        dev.SetRing(0, hours, 0, 10);
        dev.SetRing(4, journal, 0, 40);
        // The serial channel takes answers of up to 512 bytes.
        dev.FrameSize = 512;
        // Even with these page faults set, the archive read below must finish with every month and
        // hour record, and "Ошибка CRC" must appear on the console.
        dev.PageFaults = {sim::TGu03Instrument::pfNone, sim::TGu03Instrument::pfLost, sim::TGu03Instrument::pfBadCrc,
                          sim::TGu03Instrument::pfShortPage};
    }
    ex.RequestPage(4, 0, false);
    // Two shown replies mark the end of the identification and the page exchange; only then are
    // the version text and the holding word checked.
    ASSERT_TRUE(test::WaitFor([&] { return view.shown.size() == 2; }, 5000));
    EXPECT_EQ(ex.VersionText, "ГУ-03.4.1 версия 1.2");
    EXPECT_EQ(Value32(ex.HoldingWord(40001)), 20240917u);

    ex.MultiRequest(TModbusExchange::mrArchive);
    ASSERT_TRUE(test::WaitFor([&] { return Said("Архив считан"); }, 10000));
    EXPECT_EQ(ex.TransferState, tsIdle);
    ASSERT_EQ(ex.MonthRecords.size(), 3u);
    EXPECT_EQ(ex.MonthRecords[2].Month, 3);
    ASSERT_EQ(ex.HourRecords.size(), 10u);
    EXPECT_EQ(ex.HourRecords[9].Hour, 9);
    EXPECT_TRUE(Said("Ошибка CRC"));

    ex.MultiRequest(TModbusExchange::mrJournal);
    ASSERT_TRUE(test::WaitFor([&] { return Said("Журнал оператора считан"); }, 10000));
    ASSERT_EQ(ex.JournalRecords.size(), 40u);
    EXPECT_EQ(ex.JournalRecords[39].Hour, 39);

    // The list is cleared so that the count of 18 covers only the replies of the read-all.
    view.shown.clear();
    {
        std::lock_guard<std::mutex> g(lock);
        // A new value at 40001 shows that the read-all fetched the holding words again instead of
        // keeping the value from the earlier page read.
        dev.SetU32(40001, 7);
    }
    ex.MultiRequest(TModbusExchange::mrReadAll);
    ASSERT_TRUE(test::WaitFor([&] { return view.shown.size() == 18; }, 10000));
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_EQ(Value32(ex.HoldingWord(40001)), 7u);
}
