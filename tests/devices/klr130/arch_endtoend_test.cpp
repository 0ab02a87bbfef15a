// Archives, journals and the bulk read of a simulated КЛР-Н130 through the
// real serial queue channel on a pseudo-terminal, into the grids.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QHash>
#include <QProgressBar>
#include <QRadioButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <memory>
#include <mutex>

#include "app/controls/goodtable.h"
#include "channels/comchanels.h"
#include "devices/klr130/klr130tables.h"
#include "tests/devices/klr130/arch_fixture.h"
#include "tests/main/testsupport.h"
#include "tests/sim/ptyinstrument.h"

using namespace archtest;

namespace {

// The frame's part in a transfer: requests into the channel, channel events
// into the exchange, the exchange's questions and results to the page controls.
class TChanelSender : public IExchangeSender {
public:
    explicit TChanelSender(TQueueIDChanel& c) : chanel(c) {}
    void Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent, const TPacketSecrets*) override
    {
        chanel.Send(data, length, id, silent);
    }
    void Console(const std::string& text) override { console.push_back(text); }
    uint8_t NetAddress() override { return 1; }
    void ResetSaveFileName() override {}
    bool Said(const std::string& text) const
    {
        return std::find(console.begin(), console.end(), text) != console.end();
    }

    TQueueIDChanel& chanel;
    std::vector<std::string> console;
};

class TPageView : public IExchangeView {
public:
    explicit TPageView(TKLR130ArchivePages& p) : pages(p) {}
    void FillTables(TTableSet set) override { pages.FillTables(set); }
    void ShowProgress(TProgressBar bar, int position, int maximum) override
    {
        pages.ShowProgress(bar, position, maximum);
    }
    bool PeriodRead() override { return pages.PeriodRead(); }
    TPeriodDate PeriodBegin() override { return pages.PeriodBegin(); }
    TPeriodDate PeriodEnd() override { return pages.PeriodEnd(); }
    bool ArchiveWanted(TArchiveKind kind) override { return pages.ArchiveWanted(kind); }
    TKLR130ArchivePages& pages;
};

class PtyTransfer : public ::testing::Test {
protected:
    PtyTransfer()
        : sender(chanel), ex(sender), pages(ex, events, [this](const QString& n) { return controls.value(n); }),
          view(pages)
    {
        for (const char* name : {"HourArchive", "DayArchive", "DayTotalArchive", "MonthArchive", "MonthTotalArchive",
                                 "NotStaffTable", "JournalTable"})
            Add<TGoodTable>(name);
        for (const char* name : {"ArchiveProgressBar", "NotStaffProgressBar", "JournalProgressBar"})
            Add<QProgressBar>(name);
        for (const char* name : {"HourCheckBox", "DayCheckBox", "MonthCheckBox"}) Add<QCheckBox>(name)->setChecked(true);
        Add<QRadioButton>("AllArchiveRead")->setChecked(true);
        Add<QRadioButton>("PeriodArchiveRead");
        Add<QDateEdit>("ArchiveTimeBegin");
        Add<QDateEdit>("ArchiveTimeEnd");
        pages.InitArchiveTable();
        // The frame gives the journal and calibration grids their columns.
        G("NotStaffTable")->SetColCount(3);
        G("JournalTable")->SetColCount(4);
        ex.SetView(&view);
    }
    template <class W>
    W* Add(const char* name)
    {
        auto* w = new W(&owner);
        w->setObjectName(name);
        controls.insert(name, w);
        return w;
    }
    TGoodTable* G(const char* name) { return static_cast<TGoodTable*>(controls.value(name)); }

    void SetUp() override
    {
        saved = comprt::ComPort::ComList().All();
        comprt::ComPort::ComList().Replace({pty.SlavePath()});
        pty.SetScript([this](const sim::Bytes& request) -> std::optional<sim::TPtyInstrument::Reply> {
            std::lock_guard<std::mutex> g(deviceLock);
            const auto reply = device.Respond(request);
            if (!reply.Data) return std::nullopt;
            answered += reply.Data->size();
            return sim::TPtyInstrument::Reply{*reply.Data, reply.DelayMs};
        });
        chanel.SetOnRecvPacketEvent(
            [this](const uint8_t* d, uint16_t n, TRequestId id) { ex.OnRecvPacket(d, n, id); });
        chanel.SetOnLostPacketEvent([this](TRequestId id) { ex.OnLostPacket(id); });
        chanel.SetConsoleFunction([this](const std::string& t) { sender.console.push_back(t); });
        ASSERT_EQ(chanel.Open(1, 115200, 300, 5, false, false, false), kOpenConnecting);
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 3000));
    }
    void TearDown() override
    {
        chanel.Close();
        test::WaitFor([&] { return chanel.State() == csClosed; }, 2000);
        comprt::ComPort::ComList().Replace(saved);
    }
    // Starts a transfer and waits for its end (and its closing line, if any).
    bool Run(TModbusExchange::TMultiRequest what, const char* until = nullptr, int ms = 20000)
    {
        sender.console.clear();
        ex.MultiRequest(what);
        return test::WaitFor([&] { return ex.TransferState == tsIdle && (!until || sender.Said(until)); }, ms);
    }

    QWidget owner;
    QHash<QString, QWidget*> controls;
    sim::TPtyInstrument pty;
    std::mutex deviceLock;
    sim::TKLR130Instrument device;  // played on the pty's thread once the channel is open
    std::atomic<size_t> answered{0};
    std::vector<std::string> saved;
    TComPortQueueIDChanel chanel;
    TChanelSender sender;
    TKLR130Exchange ex;
    std::vector<NotStaffPreDecodedStruct> events;
    TKLR130ArchivePages pages;
    TPageView view;
};

}  // namespace

TEST_F(PtyTransfer, ArchivesJournalsAndBulkReadArriveInTheGrids)
{
    {
        std::lock_guard<std::mutex> g(deviceLock);
        for (uint8_t m = 1; m <= 3; ++m) device.Month.push_back(Record(191, 24, m, 1, 0, m));
        for (uint8_t d = 1; d <= 5; ++d) device.Day.push_back(Record(191, 24, 3, d, 0, d));
        for (uint8_t h = 0; h < 9; ++h) device.Hour.push_back(Record(100, 24, 3, 1 + h / 4, uint8_t(h % 4), h));
        for (uint16_t i = 0; i < 20; ++i) {
            auto r = Record(16, 24, 3, 5, 10, 0);
            r[12] = uint8_t(1u << (i % 8));  // each record sets one flag
            device.NotStaff.push_back(r);
        }
        for (uint16_t i = 0; i < 5; ++i) device.Journal.push_back(Record(16, 24, 3, 5, 11, i));
        device.SetRings();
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

// Not part of the suite: reads 10,000 hour records with no line delay and
// prints records per second and the time the same bytes need at 115200 baud.
// Run with --gtest_also_run_disabled_tests.
TEST_F(PtyTransfer, DISABLED_BenchmarkTenThousandHourRecords)
{
    {
        std::lock_guard<std::mutex> g(deviceLock);
        device.FrameSize = kQueuePacketSize;
        for (uint16_t i = 0; i < 10000; ++i)
            device.Hour.push_back(Record(100, 24, uint8_t(1 + i / 744 % 12), uint8_t(1 + i / 24 % 28), uint8_t(i % 24), i));
        device.SetRings();
    }
    for (const char* name : {"DayCheckBox", "MonthCheckBox"})
        qobject_cast<QCheckBox*>(controls.value(name))->setChecked(false);
    answered = 0;
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(Run(TModbusExchange::mrArchive, "Архив считан", 600000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(ex.HourRecords.size(), 10000u);
    size_t requested = 0, requests = 0;
    {
        std::lock_guard<std::mutex> g(deviceLock);
        for (const auto& r : device.Log) requested += r.size(), ++requests;
    }
    const double wire = double(requested + answered) * 10 / 115200;
    std::printf("%zu requests, %zu bytes out, %zu bytes in, %.2f s: %.0f records/s; "
                "at 115200 baud the bytes take %.2f s, measured/wire = %.2f\n",
                requests, requested, size_t(answered), seconds, 10000 / seconds, wire, seconds / wire);
}
