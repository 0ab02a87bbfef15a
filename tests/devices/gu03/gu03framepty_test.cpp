// The ГУ-03 frame against the simulated unit through the real serial queue
// channel on a pseudo-terminal: a page, a write, the archives with spoiled
// pages into their grids and the read-all.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "widgets/goodtable.h"
#include "services/services.h"
#include "channels/comchanels.h"
#include "devices/gu03/gu03frame.h"
#include "tests/devices/kit/treenode.h"
#include "tests/main/testsupport.h"
#include "tests/sim/framehost.h"
#include "tests/sim/gu03instrument.h"

using namespace GU03_namespace;

namespace {

// The frame runs over the real serial queue channel, and the simulated unit sits behind a
// pseudo-terminal. The unit is reached only through lock, which tests also hold while changing it.
class Gu03FrameOverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetServiceHost(&host);
        frame = std::make_unique<TGU03_Frame>(nullptr);
        frame->InitTables();
        frame->PollTimer->stop();
        // The frame is attached before the line opens on the host's channel, and SetUp fails if
        // the line cannot open.
        host.Attach(frame);
        ASSERT_TRUE(line.Open(host.chanel));
    }
    void TearDown() override
    {
        // The channel is closed and waited on before the frame is destroyed.
        host.CloseAndWait();
        frame.reset();
        SetServiceHost(nullptr);
    }
    void Select(const char* caption) { treetest::SelectNode(frame->SelectTree, caption); }
    std::string Text(const char* name) { return frame->Control<QLineEdit>(name)->text().toStdString(); }
    // TransferState 0 is taken to mean no transfer is running.
    bool Idle() { return frame->TransferState == 0; }

    std::mutex lock;
    sim::TGu03Instrument dev;
    sim::TPtyPort line{sim::Locked(lock, dev)};
    sim::TChanelHost<TComPortQueueIDChanel> host;
    std::unique_ptr<TGU03_Frame> frame;
};

}  // namespace

TEST_F(Gu03FrameOverPty, PageWriteArchivesWithFaultsAndReadAll)
{
    {
        std::lock_guard<std::mutex> g(lock);
        // Model 2.1, version 1.3 is a two-channel model with pressure, as checked below.
        dev.Ident = {2, 1, 1, 3};
        // 1500 is expected as "1.500" once the page read arrives.
        dev.Reg(30123) = 1500;  // P1
        std::vector<sim::Bytes> months, hours;
        for (uint8_t i = 0; i < 3; ++i) months.push_back({12, uint8_t(i + 1), 1, 0});
        for (uint8_t i = 0; i < 6; ++i) hours.push_back({12, 3, 1, i});
        // These give three month records, an empty middle ring and six hour records.
        dev.SetRing(2, months, 0, 3);
        dev.SetRing(1, {}, 0, 0);
        dev.SetRing(0, hours, 0, 6);
        dev.FrameSize = 512;
        // The archive read is expected to fill all 3 month rows and 6 hour rows despite these page
        // faults.
        dev.PageFaults = {sim::TGu03Instrument::pfNone, sim::TGu03Instrument::pfLost, sim::TGu03Instrument::pfShortPage,
                          sim::TGu03Instrument::pfBadCrc};
    }
    Select("Каналы V, P");
    frame->GetParamsMessage();
    // The read is asynchronous here, so the text is polled for up to 5000 ms.
    ASSERT_TRUE(test::WaitFor([&] { return Text("Pressure1") == "1.500"; }, 5000)) << Text("Pressure1");
    EXPECT_EQ(frame->VersionText, "ГУ-03.2.1 версия 1.3");
    EXPECT_TRUE(frame->ControlWidget("Pressure3")->isHidden()) << "a two-channel model";
    EXPECT_FALSE(frame->ControlWidget("GroupBox23")->isHidden()) << "with pressure channels";

    Select("Порты, Модем, Фильтр");
    frame->Control<QLineEdit>("ExpenseFilter")->setText("9");
    frame->Control<QLineEdit>("ResetFilterKoef")->setText("2.5");
    frame->Control<QPushButton>("FilterSetupButton")->click();
    // The write is done once the confirmation line appears; the register is then checked under the
    // lock.
    ASSERT_TRUE(test::WaitFor([&] { return host.Said("Настройки фильтра установлены"); }, 5000));
    {
        std::lock_guard<std::mutex> g(lock);
        EXPECT_EQ(dev.RegValue(40166), 9);
    }

    Select("Архивы");
    frame->Control<QPushButton>("GetArchive")->click();
    auto* month = dynamic_cast<TGoodTable*>(frame->ControlWidget("MonthArchive"));
    auto* hour = dynamic_cast<TGoodTable*>(frame->ControlWidget("HourArchive"));
    // Waits for the transfer to end as well as for the message, so the row counts are final.
    ASSERT_TRUE(test::WaitFor([&] { return Idle() && host.Said("Архив считан"); }, 10000));
    ASSERT_EQ(month->RowCount(), 3);
    EXPECT_EQ(month->GetCells(2, 0), "03/12 (0|1)");
    ASSERT_EQ(hour->RowCount(), 6);
    // Stored hour 5 shows as "06 ч".
    EXPECT_EQ(hour->GetCells(5, 0), "01/03/12  06 ч");

    {
        std::lock_guard<std::mutex> g(lock);
        dev.Reg(30123) = 2500;
    }
    // A changed P1 must show after ReadAll, with the transfer finished.
    frame->ReadAll();
    ASSERT_TRUE(test::WaitFor([&] { return Idle() && Text("Pressure1") == "2.500"; }, 10000)) << Text("Pressure1");
}
