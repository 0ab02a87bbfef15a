// The VI-02 page against the simulated unit behind a real serial channel on a
// pseudo-terminal: archives and journal through the channel pool's queue,
// into the grids, and a lost page asked again on the line.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <mutex>

#include "widgets/goodtable.h"
#include "channels/settings/chanelframe232.h"
#include "channels/chanelpool.h"
#include "channels/comchanels.h"
#include "platform/settings.h"
#include "tests/devices/gu02/gu02_fixture.h"
#include "tests/sim/ptyinstrument.h"

namespace {

using namespace GU02_namespace;

// Stands in for the service host: console lines are kept in order so tests can check the last one,
// and auto requests and logging are off so only button clicks reach the line.
struct THost : TServiceHost {
    std::vector<std::string> lines;
    TChanelPoolIntf* pool = nullptr;
    void AddConsoleLine(const std::string& line) override { lines.push_back(line); }
    TChanelPoolIntf* Pool() override { return pool; }
    bool AutoRequestOn() override { return false; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override {}
    // True only if a last line exists and ends with text. For example, a last line "Архив считан
    // не полностью" does not end with "Архив считан". The size check comes first because compare
    // throws when its start position is past the end.
    bool Ends(const std::string& text) const
    {
        return !lines.empty() && lines.back().size() >= text.size() &&
               lines.back().compare(lines.back().size() - text.size(), text.size(), text) == 0;
    }
};

class Gu02OverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fresh settings select port 0 under the RS-232 frame's key. The port list is then
        // replaced with only the pseudo-terminal's slave path, so index 0 opens it; TearDown
        // restores the saved list.
        test::ResetSettings();
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(TFrame232::kKey, true));
        reg.WriteInteger("ComPort", 0);
        saved = comprt::ComPort::ComList().All();
        comprt::ComPort::ComList().Replace({pty.SlavePath()});
        // These globals are set before the pool and the frame are created, and cleared in TearDown
        // only after both are destroyed.
        SetServiceHost(&host);
        saveSelect = std::make_unique<TSaveSelectForm>();
        SaveSelectForm = saveSelect.get();
        pool = std::make_unique<TChanelPoolForm>(nullptr, &rx, &tx);
        host.pool = pool.get();
        if (auto* f = qobject_cast<TFrame232*>(pool->SettingsFrame())) f->TotalTimeout->setText("200");
        frame = std::make_unique<TGU02_Frame>(nullptr);
        // With polling stopped, only the button reads put requests on the line, so the
        // instrument's fault script lines up with the pages.
        frame->PollTimer->stop();
        pool->SetOnRecvPacketEvent([this](const uint8_t* d, uint16_t n, TRequestId id) { frame->OnRecvPacket(d, n, id); });
        pool->SetOnLostPacketEvent([this](TRequestId id) { frame->OnLostPacket(id); });
        // Runs on the pseudo-terminal's thread; the lock keeps it from reading dev while the test
        // thread fills the rings. A missing reply leaves the line silent, which the channel
        // reports as a lost request.
        pty.SetScript([this](const sim::Bytes& request) -> std::optional<sim::TPtyInstrument::Reply> {
            std::lock_guard<std::mutex> g(lock);
            const auto answer = dev.Reply(request);
            if (!answer) return std::nullopt;
            return sim::TPtyInstrument::Reply{*answer, 0};
        });
        pool->OpenChanel();
        // The test cannot start until the channel reports open; three seconds are allowed.
        ASSERT_TRUE(test::WaitFor([this] { return pool->IsOpen(); }, 3000));
    }
    void TearDown() override
    {
        // Teardown runs in reverse of SetUp: the frame, then the pool, then the globals and the
        // port list.
        frame.reset();
        pool.reset();
        SetServiceHost(nullptr);
        SaveSelectForm = nullptr;
        comprt::ComPort::ComList().Replace(saved);
    }
    // Clears the console first, so Ends sees only this read's lines, then waits until the done
    // line is last and the transfer is idle.
    bool Read(const char* button, const std::string& done)
    {
        host.lines.clear();
        frame->Control<QPushButton>(button)->click();
        return test::WaitFor([&] { return host.Ends(done) && frame->TransferState == 0; }, 5000);
    }

    sim::TPtyInstrument pty;
    std::mutex lock;
    gu02test::TUnit dev;
    THost host;
    QLabel rx, tx;
    std::unique_ptr<TSaveSelectForm> saveSelect;
    std::unique_ptr<TChanelPoolForm> pool;
    std::unique_ptr<TGU02_Frame> frame;
    std::vector<std::string> saved;
};

TEST_F(Gu02OverPty, ArchivesAndJournalArriveInTheGrids)
{
    {
        std::lock_guard<std::mutex> g(lock);
        dev.Rings[kindDay].assign(40, sim::Bytes(16, 0));
        dev.Rings[kindHour].assign(100, sim::Bytes(16, 0));
        for (int i = 0; i < 20; ++i) dev.Rings[kindDay][i] = gu02test::ArchiveRecord(2024, 3, 1 + i, 24, float(i));
        for (int i = 0; i < 30; ++i)
            dev.Rings[kindHour][i] = gu02test::ArchiveRecord(2024, 3, 1 + i / 24, i % 24, float(i));
        dev.SetRing(kindDay, 0, 20);
        dev.SetRing(kindHour, 0, 30);
        dev.Rings[kindJournal].assign(10, sim::Bytes(22, 0));
        for (int i = 0; i < 5; ++i)
            dev.Rings[kindJournal][i] = gu02test::JournalBytes(gu02test::Journal(2024, 3, 5, 11, i, 0, 7, 8, 0, 0));
        dev.SetRing(kindJournal, 0, 5);
        // The second page of the read is lost once on the line.
        dev.RingFaults = {sim::TRingInstrument::rfNone, sim::TRingInstrument::rfNoAnswer};
    }
    ASSERT_TRUE(Read("GetArchive", "Архив считан"));
    EXPECT_EQ(frame->DayArchive->RowCount(), 20);
    EXPECT_EQ(frame->HourArchive->RowCount(), 30);
    // Hour record 29 has day 1 + 29 / 24 = 2 and hour 29 % 24 = 5; the grid shows it as "06 ч".
    EXPECT_EQ(frame->HourArchive->GetCells(29, 0), "02/03/24  06 ч");
    EXPECT_EQ(frame->DayArchive->GetCells(19, 0), "20/03/24");

    ASSERT_TRUE(Read("GetJournal", "Журнал оператора считан"));
    EXPECT_EQ(frame->JournalListView->RowCount(), 5);
    EXPECT_EQ(frame->JournalListView->GetCells(4, 1), "g_нп");
}

// Closing the channel in the middle of a read hands the pending page back as
// a loss: the read ends with what it has, instead of waiting for ever, and
// says it is incomplete.
TEST_F(Gu02OverPty, ClosingTheChannelEndsTheRead)
{
    {
        std::lock_guard<std::mutex> g(lock);
        dev.Rings[kindDay].assign(40, sim::Bytes(16, 0));
        for (int i = 0; i < 30; ++i) dev.Rings[kindDay][i] = gu02test::ArchiveRecord(2024, 3, 1, 0, float(i));
        dev.SetRing(kindDay, 0, 30);
        dev.SetRing(kindHour, 0, 0);
        // After the first page every page goes unanswered, so only its repeats could end this read
        // unless the closing does.
        dev.RingFaults = {sim::TRingInstrument::rfNone, sim::TRingInstrument::rfNoAnswer,
                          sim::TRingInstrument::rfNoAnswer, sim::TRingInstrument::rfNoAnswer};
    }
    frame->Control<QPushButton>("GetArchive")->click();
    // Sixteen day records mean the first page has been stored and the second is pending when the
    // channel closes.
    ASSERT_TRUE(test::WaitFor([this] { return frame->DayRecords.size() == 16; }, 5000));
    pool->CloseChanel();
    ASSERT_TRUE(test::WaitFor([this] { return frame->TransferState == 0; }, 5000));
    EXPECT_EQ(frame->DayArchive->RowCount(), 16);
    EXPECT_TRUE(host.Ends("Архив считан не полностью"));
    // The retry message would mean the read ended through repeated losses, not through the
    // closing.
    for (const std::string& line : host.lines)
        EXPECT_EQ(line.find("Истекли попытки запроса"), std::string::npos) << "ended by the closing, not by its repeats";
}

}  // namespace
