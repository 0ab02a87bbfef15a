// The one-heat-system frames against the simulated instrument through the real
// serial queue channel on a pseudo-terminal and the real TCP adapter channel
// over loopback: pages, a write, the archives and the read-all.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <ostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "widgets/goodtable.h"
#include "services/services.h"
#include "channels/comchanels.h"
#include "channels/moxachanel.h"
#include "devices/klr120/klr120frame.h"
#include "devices/klr20/klr20frame.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/framehost.h"
#include "tests/sim/klroneinstrument.h"
#include "tests/sim/netpeer.h"

using devcommon::klrone::TOneSystemFrame;
using enum devcommon::klrone::TOnePage;

namespace {

// What the tests need to know of a model beyond its frame.
struct TFrameRow {
    // The Name goes into the test names through RowName, which gives, for example,
    // OneFrameOverPty/PagesWriteArchivesAndReadAll/KLR120.
    const char* Name;
    // Make is called once per test by MakeFrame and builds the frame with no parent.
    std::function<std::unique_ptr<TOneSystemFrame>()> Make;
    sim::TKLROneInstrument::TModel Instrument;
    // The two models keep the scheme in different registers. The test writes 9 there and expects
    // "4.1" after the read-all.
    uint16_t Conture;                 // the scheme register
    // host.Said waits for exactly this text after the temperature write; the two models word it
    // differently.
    const char* TemperaturesWritten;  // the confirmation of the temperature write
};

const std::vector<TFrameRow>& Rows()
{
    // Built once, on first use, and shared by both transport suites.
    static const std::vector<TFrameRow> rows = {
        {"KLR120", [] { return std::make_unique<KLR_120_namespace::TKLR120_Frame>(nullptr); },
         sim::TKLROneInstrument::mKlr120, 40109, "Параметры каналов температуры установлены"},
        {"KLR20", [] { return std::make_unique<KLR_20_namespace::TKLR20_Frame>(nullptr); },
         sim::TKLROneInstrument::mKlr20, 40110, "Параметры каналов температур и давления установлены"},
    };
    return rows;
}
std::string RowName(const ::testing::TestParamInfo<TFrameRow>& info) { return info.param.Name; }
void PrintTo(const TFrameRow& row, std::ostream* out) { *out << row.Name; }

// The node of a page in the tree (the first one).
QTreeWidgetItem* NodeOf(QTreeWidget* tree, int page)
{
    // The iterator walks the whole tree, children included, so a child node that shares its
    // parent's page is never chosen over the parent. The function returns null when no node has
    // that page.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == page) return *it;
    return nullptr;
}

sim::Bytes Record(size_t size, uint8_t month, uint8_t day, uint8_t hour)
{
    // Zero-filled, with year 24 and the given month, day and hour in bytes 0..3. For example,
    // Record(64, 3, 2, 1) starts 24, 3, 2, 1.
    sim::Bytes r(size, 0);
    r[0] = 24, r[1] = month, r[2] = day, r[3] = hour;
    return r;
}

// A frame of the model and the simulated instrument; each transport's
// fixture opens the channel between them.
template <class TChanel>
class OneFrame : public ::testing::TestWithParam<TFrameRow> {
protected:
    // The simulator model comes from the parameter row, so both models run through the same body.
    OneFrame() : dev(GetParam().Instrument) {}
    void MakeFrame()
    {
        // The service host is set before the frame is made. Its poll timer is stopped before the
        // frame is attached to the channel host.
        SetServiceHost(&host);
        frame = GetParam().Make();
        frame->InitTables();
        frame->PollTimer->stop();
        host.Attach(frame);
    }
    void CloseAll()
    {
        // The host is closed and waited for before the frame is destroyed, and the service host is
        // cleared last.
        host.CloseAndWait();
        frame.reset();
        SetServiceHost(nullptr);
    }
    // The instrument's answer, on the transport's thread.
    sim::TModbusInstrument::TReply Respond(const sim::Bytes& request)
    {
        // The transport's thread calls this while the test thread changes the instrument, so both
        // take the same lock.
        std::lock_guard<std::mutex> g(lock);
        return dev.Respond(request);
    }
    void PagesWriteArchivesAndReadAll();
    void Select(int page) { frame->SelectTree->setCurrentItem(NodeOf(frame->SelectTree, page)); }
    std::string Text(const char* name)
    {
        // A line edit is tried first, then a combo box. A missing control gives "<no name>", so a
        // failed comparison names it.
        if (auto* e = frame->Control<QLineEdit>(name)) return e->text().toStdString();
        if (auto* c = frame->Control<QComboBox>(name)) return c->currentText().toStdString();
        return std::string("<no ") + name + ">";
    }
    // Null when the named widget is not a TGoodTable.
    TGoodTable* Grid(const char* name) { return dynamic_cast<TGoodTable*>(frame->ControlWidget(name)); }
    bool Idle() { return frame->TransferState == 0; }

    std::mutex lock;
    sim::TKLROneInstrument dev;
    sim::TChanelHost<TChanel> host;
    std::unique_ptr<TOneSystemFrame> frame;
};

class OneFrameOverPty : public OneFrame<TComPortQueueIDChanel> {
protected:
    void SetUp() override
    {
        MakeFrame();
        // The pseudo-terminal opens on the channel that MakeFrame attached to the host.
        ASSERT_TRUE(line.Open(host.chanel));
    }
    void TearDown() override { CloseAll(); }

    // The port writes back only the reply's Data.
    sim::TPtyPort line{[this](const sim::Bytes& request) { return Respond(request).Data; }};
};

// The TCP adapter on the instrument's line over loopback, each answer in two pieces.
class OneFrameOverTcp : public OneFrame<TMoxaQueueIDChanel> {
protected:
    // Setting stop in the destructor body, before the members are destroyed, lets Serve leave its
    // loop within one 50 ms poll.
    ~OneFrameOverTcp() override { stop = true; }
    void SetUp() override
    {
        MakeFrame();
        // The open must report kOpenConnecting at once; the connection is then awaited separately.
        ASSERT_EQ(host.chanel.Open("127.0.0.1", 1, 19200, 500, 100, false, false, adapter.Port(), 0), kOpenConnecting);
        ASSERT_TRUE(host.WaitOpen());
    }
    void TearDown() override { CloseAll(); }
    void Serve(int fd)
    {
        // The 50 ms poll timeout keeps the stop flag checked while no request comes. A recv of
        // zero or less ends the connection.
        while (!stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            uint8_t buf[512];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            sim::Bytes request(buf, buf + n);
            // Bytes that follow shortly after the first read join the same request, so a request
            // split by TCP is answered once.
            const sim::Bytes more = sim::net::ReadSome(fd, 5, 5);
            request.insert(request.end(), more.begin(), more.end());
            const auto reply = Respond(request);
            // When the instrument gives no reply, nothing is sent.
            if (!reply.Data) continue;
            // The reply goes out in two halves 5 ms apart, so the channel must join them. For
            // example, a 9-byte reply goes as 4 bytes, then 5.
            const auto half = reply.Data->begin() + std::ptrdiff_t(reply.Data->size() / 2);
            sim::net::WriteAll(fd, sim::Bytes(reply.Data->begin(), half));
            sim::net::SleepMs(5);
            sim::net::WriteAll(fd, sim::Bytes(half, reply.Data->end()));
        }
    }

    std::atomic<bool> stop{false};
    sim::TTcpPeer adapter{[this](int fd) { Serve(fd); }};
};

}  // namespace

template <class TChanel>
void OneFrame<TChanel>::PagesWriteArchivesAndReadAll()
{
    // One body, shared by both transport fixtures.
    const TFrameRow& row = this->GetParam();
    {
        // The transport may already be answering, so the instrument is set up under the lock.
        std::lock_guard<std::mutex> g(lock);
        // 4321 must show as "43.21" on the current page.
        dev.Reg(30057) = 4321;               // t1
        dev.Reg(30072) = 0x80 | 4;           // "2.1", ГДж
        // This is what the read-all must show as the serial number.
        dev.SetU32(40001, 20240305);
        dev.Reg(row.Conture) = 9;            // "4.1"
        for (uint8_t m = 1; m <= 3; ++m) dev.Month.push_back(Record(128, m, 1, 0));
        for (uint8_t d = 1; d <= 5; ++d) dev.Day.push_back(Record(128, 3, d, 0));
        // Nine hour records, four per day. h / 4 gives the days 1, 1, 1, 1, 2, 2, 2, 2, 3 and h %
        // 4 the hours, so the first hour of 2 March is row 4.
        for (uint8_t h = 0; h < 9; ++h) dev.Hour.push_back(Record(64, 3, uint8_t(1 + h / 4), uint8_t(h % 4)));
        // SetRings is called after all three lists are filled.
        dev.SetRings();
        // The serial channel takes answers of up to 512 bytes.
        dev.FrameSize = 512;
    }
    Select(opCurrentParam);
    frame->GetParamsMessage();
    // Waits up to 5 s for the current page; on failure it prints what was shown.
    ASSERT_TRUE(test::WaitFor([&] { return Text("t1Current") == "43.21"; }, 5000)) << Text("t1Current");
    EXPECT_EQ(Text("ShemeCurrent"), "2.1  ГДж");

    // A write goes out, is confirmed, and the instrument holds the value.
    Select(opTemperatureAdjust);
    frame->Control<QLineEdit>("Hi_t1")->setText("95");
    frame->Control<QPushButton>("SetTemperatureSetup")->click();
    // 95 goes out as 9500, two decimals in the register; the read-all later brings it back as
    // "95.00".
    ASSERT_TRUE(test::WaitFor([&] { return host.Said(row.TemperaturesWritten); }, 5000));
    {
        std::lock_guard<std::mutex> g(lock);
        EXPECT_EQ(dev.RegValue(40071), 9500);
    }

    // The archives into their grids; a row chosen in the day grid chooses its month.
    Select(opArchive);
    frame->Control<QPushButton>("GetArchive")->click();
    // Waits for the transfer to end and the last grid to fill. A failure prints the row count and
    // the last console line.
    ASSERT_TRUE(test::WaitFor([&] { return Idle() && Grid("HourArchive")->RowCount() == 9; }, 10000))
        << Grid("HourArchive")->RowCount() << " " << host.console.back();
    EXPECT_EQ(Grid("MonthArchive")->RowCount(), 3);
    EXPECT_EQ(Grid("DayArchive")->RowCount(), 5);
    EXPECT_EQ(Grid("DayTotalArchive")->RowCount(), 5);
    // Day row 1 is 2 March. The month rows are January to March, so March is row 2.
    Grid("DayArchive")->SetRow(1);
    frame->ArchivePages.ArchiveSelChange(Grid("DayArchive"));
    EXPECT_EQ(Grid("MonthArchive")->Row(), 2) << "March";
    EXPECT_EQ(Grid("HourArchive")->Row(), 4) << "the first hour of 2 March";

    // The read-all fills every page from the images.
    frame->ReadAll();
    // The serial number is the last check of the wait, together with the end of the transfer.
    ASSERT_TRUE(test::WaitFor([&] { return Idle() && Text("SerialNumber") == "20240305"; }, 10000))
        << Text("SerialNumber");
    EXPECT_EQ(Text("ShemeConture"), "4.1");
    EXPECT_EQ(Text("QComboBox"), "Q=0") << "the scheme's formula";
    EXPECT_EQ(Text("Hi_t1"), "95.00");
}

// Each transport suite runs the same body for both models.
TEST_P(OneFrameOverPty, PagesWriteArchivesAndReadAll) { PagesWriteArchivesAndReadAll(); }
TEST_P(OneFrameOverTcp, PagesWriteArchivesAndReadAll) { PagesWriteArchivesAndReadAll(); }

// Both suites run over every row of Rows(), named by model.
INSTANTIATE_TEST_SUITE_P(Models, OneFrameOverPty, ::testing::ValuesIn(Rows()), RowName);
INSTANTIATE_TEST_SUITE_P(Models, OneFrameOverTcp, ::testing::ValuesIn(Rows()), RowName);
