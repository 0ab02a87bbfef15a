// The VA-01 page through the real serial queue channel on a pseudo-terminal,
// the simulated unit playing the far end: every button of the page, as the
// engineer presses them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <memory>

#include "widgets/goodtable.h"
#include "services/chanelpoolintf.h"
#include "services/services.h"
#include "channels/comchanels.h"
#include "devices/va01/va01frame.h"
#include "tests/main/testsupport.h"
#include "tests/sim/ptyinstrument.h"
#include "tests/sim/va01unit.h"

using namespace GU01_namespace;

namespace {

// The main window's part: the console and a pool that is the one channel.
// The channel's wake-up holds the line for its mandated pauses; the unit
// needs no waking, so the pool only counts it.
struct THost : TServiceHost, TNullChanelPool {
    TComPortQueueIDChanel* chanel = nullptr;
    std::vector<std::string> lines;
    std::vector<uint8_t> wakes;
    void AddConsoleLine(const std::string& line) override { lines.push_back(line); }
    TChanelPoolIntf* Pool() override { return this; }
    bool AutoRequestOn() override { return false; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override {}
    bool IsOpen() override { return chanel->State() == csOpen; }
    // As the channel pool does: a closed channel hands the request back as a loss.
    int SendPacket(const uint8_t* d, uint16_t n, TRequestId id, uint8_t silent) override
    {
        return chanel->SendOrLose(d, n, id, silent != 0) ? 1 : 0;
    }
    void WakeUp(uint8_t flag) override { wakes.push_back(flag); }
    bool Ends(const std::string& text) const
    {
        return !lines.empty() && lines.back().size() >= text.size() &&
               lines.back().compare(lines.back().size() - text.size(), text.size(), text) == 0;
    }
};

class Va01PageOverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetSettings();
        saved = comprt::ComPort::ComList().All();
        comprt::ComPort::ComList().Replace({pty.SlavePath()});
        pty.SetScript([this](const sim::TPtyInstrument::Bytes& q) -> std::optional<sim::TPtyInstrument::Reply> {
            auto reply = unit.Respond(q);
            if (!reply) return std::nullopt;
            return sim::TPtyInstrument::Reply{*reply, replyDelayMs.load()};
        });
        host.chanel = &chanel;
        SetServiceHost(&host);
        page = std::make_unique<TGU01_Frame>(nullptr);
        page->Now = [] { return QDateTime(QDate(2024, 6, 10), QTime(15, 0)); };
        chanel.SetOnRecvPacketEvent([this](const uint8_t* d, uint16_t n, TRequestId id) { page->OnRecvPacket(d, n, id); });
        chanel.SetOnLostPacketEvent([this](TRequestId id) { page->OnLostPacket(id); });
        // Every unanswered close costs the whole time-out, but a shorter one
        // would let a loaded machine's pause pass for a lost reply.
        ASSERT_EQ(chanel.Open(1, 9600, 400, 5, false, false, false), kOpenConnecting);
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 3000));
    }
    void TearDown() override
    {
        chanel.Close();
        test::WaitFor([&] { return chanel.State() == csClosed; }, 3000);
        page.reset();
        SetServiceHost(nullptr);
        comprt::ComPort::ComList().Replace(saved);
    }
    bool Press(const char* button, const std::string& done)
    {
        host.lines.clear();
        page->Control<QPushButton>(button)->click();
        return test::WaitFor([&] { return host.Ends(done) && page->TransferState == 0; }, 30000);
    }
    std::string Text(const char* edit) { return page->Control<QLineEdit>(edit)->text().toStdString(); }
    bool Said(const std::string& text) const
    {
        return std::any_of(host.lines.begin(), host.lines.end(), [&](const std::string& l) {
            return l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0;
        });
    }

    sim::TVa01Unit unit;
    std::atomic<int> replyDelayMs{0};
    sim::TPtyInstrument pty;
    TComPortQueueIDChanel chanel;
    THost host;
    std::unique_ptr<TGU01_Frame> page;
    std::vector<std::string> saved;
};

TEST_F(Va01PageOverPty, ReadsEverythingAndWritesItsSettings)
{
    unit.SetLeadingFF(true);
    unit.SetClock({24, 6, 10, 1, 30});
    unit.SetInitTime({24, 6, 9, 0, 0});
    unit.SetNow(2500, 0, 0x02, 0);
    unit.AddDay(24, 6, 9, 250000, 0, 5000000, 0, 1440, 1440, 0, 0, 0x02, 0);
    // One day since the initialisation: 24 hours, the 10th's first and the 9th's.
    for (int n = 0, stamp = 1, day = 10; n < 24; ++n, stamp = (stamp + 23) % 24) {
        unit.AddHour(stamp, day, 1000 + n);
        if (stamp == 0) day = 9;
    }
    unit.AddJournal({24, 6, 9, 10, 0}, 4, {17, 0, 0, 0, 0, 0});
    unit.AddJournal({24, 5, 1, 10, 0}, 4, {3, 0, 0, 0, 0, 0});

    ASSERT_TRUE(Press("GetMainParamButton", "Текущие параметры считаны"));
    EXPECT_EQ(Text("CurrentExpense1"), "2.50000");
    EXPECT_EQ(Text("Serial"), "00001234");

    page->Control<QCheckBox>("HourCheckBox")->setChecked(true);
    unit.LoseNextRecords(2);  // the line drops two replies: both are asked again
    ASSERT_TRUE(Press("GetArchive", "Архив считан"));
    EXPECT_EQ(page->DayArchive->RowCount(), 2);
    EXPECT_EQ(page->DayArchive->GetCells(0, 1), "2.500");
    EXPECT_EQ(page->HourArchive->RowCount(), 24);
    EXPECT_EQ(page->HourArchive->GetCells(23, 0), "10/06/24 01 ч");

    ASSERT_TRUE(Press("GetJournal", "Журнал считан")) << (host.lines.empty() ? "" : host.lines.back());
    EXPECT_EQ(page->JournalListView->RowCount(), 1);
    EXPECT_EQ(page->JournalListView->GetCells(0, 2), "17");

    for (QTreeWidgetItemIterator it(page->SelectTree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == 3) page->SelectTree->setCurrentItem(*it);
    ASSERT_TRUE(Press("GetMainAdjustButton", "Параметры инициализации считаны"));
    page->Control<QLineEdit>("NetAddr")->setText("9");
    ASSERT_TRUE(Press("SetIniParams", "Параметры инициализации установлены"));
    EXPECT_EQ(unit.Block()[42], 9);
    EXPECT_EQ(host.wakes, (std::vector<uint8_t>{1, 1, 1, 0, 0}));
}

// The channel closed in the middle of an archive read: the loss of the record
// in flight ends the read with what came and says so; once the channel is
// open again, one press reads the archive whole.
TEST_F(Va01PageOverPty, ClosingTheChannelEndsTheArchiveReadAndTheNextPressReads)
{
    unit.SetClock({24, 6, 10, 1, 30});
    unit.SetInitTime({24, 5, 21, 0, 0});
    for (int n = 0; n < 20; ++n) {
        const QDate d = QDate(2024, 6, 9).addDays(-n);
        unit.AddDay(24, d.month(), d.day(), 250000, 0, 5000000, 0);
    }
    replyDelayMs = 20;
    host.lines.clear();
    page->Control<QPushButton>("GetArchive")->click();
    ASSERT_TRUE(test::WaitFor([&] { return page->ArchiveStore.Days.size() >= 3; }, 10000));
    chanel.Close();
    ASSERT_TRUE(test::WaitFor([&] { return page->TransferState == 0 && chanel.State() == csClosed; }, 10000));
    EXPECT_TRUE(Said("Архив считан не полностью"));
    EXPECT_FALSE(Said("Архив считан"));
    EXPECT_FALSE(Said("Истекли попытки запроса")) << "ended by the closing, not by its repeats";
    const int kept = page->DayArchive->RowCount();
    EXPECT_GE(kept, 3);
    EXPECT_LT(kept, 20);

    replyDelayMs = 0;
    ASSERT_EQ(chanel.Open(1, 9600, 400, 5, false, false, false), kOpenConnecting);
    ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 3000));
    ASSERT_TRUE(Press("GetArchive", "Архив считан"));
    EXPECT_EQ(page->DayArchive->RowCount(), 20);
}

}  // namespace
