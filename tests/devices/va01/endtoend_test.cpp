// The VA-01 step machine through the real serial queue channel on a
// pseudo-terminal, against the simulated unit playing the far end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/comchanels.h"
#include "devices/va01/va01exchange.h"
#include "tests/devices/va01/exchange_fixture.h"
#include "tests/main/testsupport.h"
#include "tests/sim/ptyinstrument.h"
#include "tests/sim/va01unit.h"

using namespace GU01_namespace;
using va01test::At;
using va01test::RecordingView;

namespace {

class Va01OverPty : public ::testing::Test {
protected:
    void SetUp() override {
        saved = comprt::ComPort::ComList().All();
        comprt::ComPort::ComList().Replace({pty.SlavePath()});
        pty.SetScript([this](const sim::TPtyInstrument::Bytes& q) -> std::optional<sim::TPtyInstrument::Reply> {
            auto reply = unit.Respond(q);
            if (!reply) return std::nullopt;
            return sim::TPtyInstrument::Reply{*reply, 0};
        });
        chanel.SetOnRecvPacketEvent(
            [this](const uint8_t* d, uint16_t n, TRequestId id) { ex.OnRecvPacket(d, n, id); });
        chanel.SetOnLostPacketEvent([this](TRequestId id) { ex.OnLostPacket(id); });
        ex.SetView(&view);
        ASSERT_EQ(chanel.Open(1, 9600, 400, 5, false, false, false), kOpenConnecting);
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 3000));
    }
    void TearDown() override {
        chanel.Close();
        test::WaitFor([&] { return chanel.State() == csClosed; }, 3000);
        comprt::ComPort::ComList().Replace(saved);
    }

    TExchangeLink Link() {
        TExchangeLink l;
        l.Send = [this](const uint8_t* d, uint16_t n, TRequestId id, bool silent) { chanel.Send(d, n, id, silent); };
        // The channel's wake-up holds the line for its mandated 1.5 s; the
        // unit needs no waking, so the test only counts it.
        l.WakeUp = [this](uint8_t flag) { wakes.push_back(flag); };
        l.Console = [this](const std::string& text) { console.push_back(text); };
        l.Now = [] { return At(QDate(2024, 6, 10), 15, 0); };
        return l;
    }
    bool WaitLine(const std::string& text) {
        return test::WaitFor([&] { return !console.empty() && console.back() == text; }, 10000);
    }

    sim::TVa01Unit unit;
    sim::TPtyInstrument pty;
    TComPortQueueIDChanel chanel;
    RecordingView view;
    std::vector<uint8_t> wakes;
    std::vector<std::string> console;
    TGU01Exchange ex{Link()};
    std::vector<std::string> saved;
};

}  // namespace

TEST_F(Va01OverPty, ArchiveJournalAndBlockWrite) {
    unit.SetCloseAnswered(true);
    unit.SetLeadingFF(true);
    unit.SetClock({24, 6, 10, 1, 30});
    unit.SetInitTime({24, 6, 9, 0, 0});
    unit.AddDay(24, 6, 9, 250000, 0, 5000000, 0);
    // 1 h and 0 h of the 10th; a gap (refused), then the end of the 8th,
    // for which no day record was read: the hours end there.
    unit.AddHour(1, 10, 1000);
    unit.AddHour(0, 10, 2000);
    unit.AddHour(5, 9, 3000);
    unit.AddHour(0, 9, 3000);
    unit.AddJournal({24, 6, 9, 10, 0}, 4, {17, 0, 0, 0, 0, 0});
    unit.AddJournal({24, 6, 8, 10, 0}, 9, {100, 0, 0, 0, 0, 0});
    unit.AddJournal({24, 6, 1, 10, 0}, 4, {3, 0, 0, 0, 0, 0});
    unit.CorruptNextRecords(1);
    view.hoursWanted = true;

    ex.MultiRequest(FlagArchive);
    ASSERT_TRUE(WaitLine("Архив считан")) << console.size();
    // The unit's version 10 keeps no record of the day in progress: its hours make one.
    ASSERT_EQ(ex.ArchiveStore.Days.size(), 2u);
    EXPECT_EQ(ex.ArchiveStore.Days[0].FromHours, 1);
    EXPECT_DOUBLE_EQ(ex.ArchiveStore.Days[0].V1_total, 50.01);
    EXPECT_DOUBLE_EQ(ex.ArchiveStore.Days[1].V1, 2.5);
    EXPECT_EQ(ex.ArchiveStore.Hours.size(), 2u);

    ex.MultiRequest(FlagJournal);
    ASSERT_TRUE(WaitLine("Журнал считан"));
    ASSERT_EQ(ex.ArchiveStore.Journal.size(), 2u);
    EXPECT_EQ(ex.ArchiveStore.Journal[1].Index, 9);

    view.check = [this](uint8_t mode) {
        ex.Settings.InitDate = At(QDate(2024, 6, 1));
        ex.Settings.InitTime = At(QDate(1899, 12, 30), 9, 15);
        ex.Settings.Serial = 4321;
        ex.Settings.NetAddress = 7;
        return true;
    };
    ex.SendPageRequest(3, false);
    ASSERT_TRUE(WaitLine("Параметры инициализации считаны"));
    ex.SetParam(TGU01Exchange::wkParams);
    ASSERT_TRUE(WaitLine("Параметры инициализации установлены"));
    const auto block = unit.Block();
    EXPECT_EQ(block[42], 7);
    EXPECT_EQ(block[43] | block[44] << 8, 4321);
    EXPECT_EQ(block[53] | block[54] << 8, 300) << "the settings read before are written back";
    EXPECT_EQ(wakes, (std::vector<uint8_t>{1, 1, 0, 0}));
}
