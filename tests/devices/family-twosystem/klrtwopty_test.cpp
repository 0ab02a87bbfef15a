// The КЛР-Н90/Н60 and ЗНТ-9 frames against the simulated instrument through the real
// serial queue channel on a pseudo-terminal: pages, a write, the archives and
// the read-all.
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
#include "devices/klr90/klr90frame.h"
#include "devices/znt9/znt9frame.h"
#include "tests/devices/kit/treenode.h"
#include "tests/main/testsupport.h"
#include "tests/sim/framehost.h"
#include "tests/sim/klrtwoinstrument.h"
#include "tests/sim/znt9instrument.h"

using namespace KLR90_namespace;

namespace {

// Parameter: the ЗНТ-9, whose identification its own instrument answers.
class Klr90OverPty : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        SetServiceHost(&host);
        if (GetParam())
            frame = std::make_unique<ZNT9_namespace::TZNT9_Frame>(nullptr);
        else
            frame = std::make_unique<TKLR90_Frame>(nullptr);
        frame->InitTables();
        frame->PollTimer->stop();
        host.Attach(frame);
        // A page of 255 whole records is 65 KB: it must not be cut by a pause of the
        // loaded test machine, only by a fault of the channel.
        ASSERT_TRUE(line.Open(host.chanel, 10000, 500));
    }
    void TearDown() override
    {
        host.CloseAndWait();
        frame.reset();
        SetServiceHost(nullptr);
    }
    // The ЗНТ-9's identification comes from its own instrument.
    std::optional<sim::Bytes> Answer(const sim::Bytes& request)
    {
        std::lock_guard<std::mutex> g(lock);
        return (GetParam() && request[1] == 17 ? zntDev.Respond(request) : dev.Respond(request)).Data;
    }
    void Select(const char* caption, int n = 0) { treetest::SelectNode(frame->SelectTree, caption, n); }
    std::string Text(const char* name) { return frame->Control<QLineEdit>(name)->text().toStdString(); }
    bool Idle() { return frame->TransferState == 0; }

    std::mutex lock;
    sim::TKlrTwoInstrument dev;
    sim::TZnt9Instrument zntDev;
    sim::TPtyPort line{[this](const sim::Bytes& request) { return Answer(request); }};
    sim::TChanelHost<TComPortQueueIDChanel> host;
    std::unique_ptr<TTwoModelFrame> frame;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(BothModels, Klr90OverPty, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Znt9" : "Klr90"; });

TEST_P(Klr90OverPty, PagesWriteArchivesAndReadAll)
{
    {
        std::lock_guard<std::mutex> g(lock);
        dev.Reg(30243 + 97) = 4321;  // ТС2 t1
        dev.Reg(30119 + 97) = 1111;  // ТС1 t1
        dev.Reg(40425 + 2) = 150;    // ТС2 dt_нп
        sim::Bytes record(sim::TKlrTwoInstrument::RecordSize, 0);
        record[0] = 24, record[1] = 3, record[2] = 5;
        dev.SetRing(2, {record, record}, 0, 2);
    }
    Select("ТС2");
    frame->GetParamsMessage();
    ASSERT_TRUE(test::WaitFor([&] { return Text("t1Current") == "43.21"; }, 5000)) << Text("t1Current");
    EXPECT_EQ(frame->VersionText, GetParam() ? "ЗНТ-9-02 версия 1.2" : "КЛР-Н90 версия 1.5");

    // A write goes out and is confirmed.
    Select("Каналы t");
    frame->Control<QLineEdit>("Hi_t2")->setText("95");
    frame->Control<QPushButton>("SetTemperatureSetup")->click();
    ASSERT_TRUE(test::WaitFor([&] { return host.Said("Параметры каналов температур установлены"); }, 5000));
    {
        std::lock_guard<std::mutex> g(lock);
        EXPECT_EQ(dev.RegValue(40249), 9500);
    }

    // The archives into the grids.
    Select("Архивы");
    frame->Control<QPushButton>("GetArchive")->click();
    auto* month = dynamic_cast<TGoodTable*>(frame->ControlWidget("MonthArchive"));
    ASSERT_TRUE(test::WaitFor([&] { return Idle() && month->RowCount() == 2; }, 10000)) << month->RowCount() << " " << [&] { std::string all; for (auto& l : host.console) all += l + "|"; return all; }();

    // The read-all keeps the chosen heat system on its page.
    Select("ТС1");
    frame->ReadAll();
    ASSERT_TRUE(test::WaitFor([&] { return Idle() && Text("t1Current") == "11.11"; }, 10000)) << Text("t1Current");
    Select("ТС2", 2);
    EXPECT_EQ(Text("dt_Lo"), "1.50");

    if (!GetParam()) return;
    // The ЗНТ-9's own page: its indicators and parameters, and a write of them.
    {
        std::lock_guard<std::mutex> g(lock);
        dev.SetFloat(30541, 321.25f);
        dev.Reg(40570) = 2000;
    }
    Select("Эффективность");
    frame->GetParamsMessage();
    ASSERT_TRUE(test::WaitFor([&] { return Text("EconomicEffectTS2") == "321.25" && Text("t_intProjTS2") == "20.00"; },
                              5000))
        << Text("EconomicEffectTS2") << " " << Text("t_intProjTS2");
    frame->Control<QLineEdit>("t_intProjTS2")->setText("22.5");
    frame->Control<QPushButton>("SetEffectParams")->click();
    ASSERT_TRUE(test::WaitFor([&] { return host.Said("Параметры эффективности установлены"); }, 5000));
    std::lock_guard<std::mutex> g(lock);
    EXPECT_EQ(dev.RegValue(40570), 2250);
}

TEST_P(Klr90OverPty, LongestPageOfWholeRecordsArrivesInOneAnswer)
{
    {
        std::lock_guard<std::mutex> g(lock);
        std::vector<sim::Bytes> records(255, sim::Bytes(sim::TKlrTwoInstrument::RecordSize, 0));
        for (size_t i = 0; i < records.size(); ++i) {
            records[i][0] = uint8_t(4 + i / 12), records[i][1] = uint8_t(1 + i % 12), records[i][2] = 1;
            records[i][255] = uint8_t(i);  // the last byte of the second heat system's part
        }
        dev.SetRing(2, records, 0, 255);
        dev.FrameSize = MODBUS_MAX_ANSWER_LENGTH;
    }
    Select("Архивы");
    frame->GetParamsMessage();
    frame->Control<QPushButton>("GetArchive")->click();
    auto* month = dynamic_cast<TGoodTable*>(frame->ControlWidget("MonthArchive"));
    ASSERT_TRUE(test::WaitFor([&] { return Idle() && month->RowCount() == 255; }, 20000)) << month->RowCount();
    ASSERT_EQ(frame->Exchange().MonthRecords.size(), 255u);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&frame->Exchange().MonthRecords[254])[255], 254);
    std::lock_guard<std::mutex> g(lock);
    size_t pages = 0;
    for (const auto& q : dev.Log)
        if (q.size() > 2 && q[1] == 65 && q[2] == 2) ++pages;
    EXPECT_EQ(pages, 1u);
}
