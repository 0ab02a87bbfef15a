// The КЛР-Н100 page against the simulated four-contour instrument through
// the real serial queue channel on a pseudo-terminal: contour pages, writes,
// the archives per contour and the NS journal with its filter.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPalette>
#include <QTimeEdit>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <bit>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "widgets/goodtable.h"
#include "services/chanelpoolintf.h"
#include "services/services.h"
#include "channels/comchanels.h"
#include "devices/klr100/klr100frame.h"
#include "tests/devices/klr100/klr100fixture.h"
#include "tests/main/testsupport.h"
#include "tests/sim/framehost.h"
#include "tests/sim/ptyinstrument.h"

using namespace KLR_100_namespace;
using sim::Bytes;

namespace {

// The frame talks over a real serial queue channel to a pseudo-terminal whose far end is the
// simulated instrument. The mutex is shared by the port wrapper and the tests, so registers are
// changed only while it is held.
class Klr100FrameOverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service host is installed before the frame is built and removed only after the frame
        // is destroyed.
        SetServiceHost(&host);
        frame = std::make_unique<TKLR100_Frame>(nullptr);
        // With the timer stopped, exchanges start only when the test calls GetParamsMessage,
        // clicks a button or calls PollTimerTimer.
        frame->PollTimer->stop();
        host.Attach(frame);
        ASSERT_TRUE(line.Open(host.chanel));
    }
    void TearDown() override
    {
        // The channel is closed and waited on before the frame goes, the reverse of the order
        // SetUp built them in.
        host.CloseAndWait();
        frame.reset();
        SetServiceHost(nullptr);
    }
    // Node k of the tree, in tree order.
    void Select(int k)
    {
        // Walks the whole tree in display order, counting k down. Select(0) is the first top-level
        // node. A k past the last node adds a failure and selects nothing.
        for (QTreeWidgetItemIterator it(frame->SelectTree); *it; ++it)
            if (k-- == 0) {
                frame->SelectTree->setCurrentItem(*it);
                return;
            }
        ADD_FAILURE() << "no such node";
    }
    std::string Text(const char* name) { return frame->Control<QLineEdit>(name)->text().toStdString(); }
    TGoodTable* Grid(const char* name) { return dynamic_cast<TGoodTable*>(frame->ControlWidget(name)); }
    // A TransferState of zero is read as no transfer running, which the archive waits combine with
    // row counts.
    bool Idle() { return frame->TransferState == 0; }
    std::string Console() const
    {
        std::string all;
        // Joins the console lines with " | " so a failed wait prints everything said.
        for (const auto& l : host.console) all += l + " | ";
        return all;
    }

    std::mutex lock;
    sim::TKlr100Instrument dev;
    // The instrument is wrapped with the same lock the tests take, so the port thread never reads
    // registers mid-change.
    sim::TPtyPort line{sim::Locked(lock, dev)};
    sim::TChanelHost<TComPortQueueIDChanel> host;
    std::unique_ptr<TKLR100_Frame> frame;
};

}  // namespace

TEST(Klr100Water, EnthalpyAndDensityByTheirTables)
{
    EXPECT_NEAR(double(WaterEnthalpy(5000, 5000)), 50.11, 0.005);
    EXPECT_NEAR(WaterDensity(5000, 5000), 988.29, 0.005);
    // Negative temperatures read the first rows; 0 °C for the density.
    EXPECT_EQ(WaterDensity(-100, 5000), WaterDensity(0, 5000));
    EXPECT_NE(WaterEnthalpy(1000, 4000), WaterEnthalpy(1000, 4001));
}

TEST_F(Klr100FrameOverPty, ContoursWritesArchivesAndNsJournal)
{
    EXPECT_EQ(frame->SelectTree->topLevelItemCount(), 5);
    EXPECT_EQ(frame->GetDefaultFileName(), "КЛР_Н100_");
    {
        std::lock_guard<std::mutex> g(lock);
        for (int n = 0; n < 4; ++n) {
            // Contour n's current block starts at 30020 + 74n. Offset 65 holds t1, so contour 3
            // gets 3000, shown as "30.00".
            dev.Reg(uint16_t(30020 + 74 * n + 65)) = uint16_t(1000 * (n + 1));  // t1
            // Offset 73 holds the scheme, with 0x80 set; contour 3's value is shown as "1.3  ГДж".
            dev.Reg(uint16_t(30020 + 74 * n + 73)) = uint16_t(0x80 | (n + 1));  // scheme, in ГДж
        }
        // Ring 1 gets two archive records from the fixture, each dated 1 + record in December '23.
        // Ring 3 gets two NS journal records.
        dev.SetRing(1, {klr100test::ArchiveRecord(1, 0), klr100test::ArchiveRecord(1, 1)}, 0, 2);
        dev.SetRing(3, {Bytes{23, 12, 1, 5, 0, 0, 4, 0, 1, 0, 0, 0, 6, 0, 0, 0},
                        Bytes{23, 12, 1, 6, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}}, 0, 2);
        const uint16_t clock[6] = {23, 12, 15, 10, 20, 30};
        for (int i = 0; i < 6; ++i) dev.Reg(uint16_t(40003 + i)) = clock[i];
        // Read back as correction -5 with the FTOut box ticked. After writing +5 with both boxes
        // cleared, the register holds 0x25.
        dev.Reg(40009) = 0x0145;
        // A nonzero 40010 makes the clear button offer "Отменить".
        dev.Reg(40010) = 1;
    }
    // Node 3: "Тепловая система 3" of the current values.
    Select(3);
    frame->GetParamsMessage();
    ASSERT_TRUE(test::WaitFor([&] { return Text("t1Current") == "30.00"; }, 5000)) << Console();
    EXPECT_EQ(Text("ShemeCurrent"), "1.3  ГДж");
    EXPECT_EQ(frame->Control<QGroupBox>("ContureGroupBox")->title().toStdString(), "Текущие параметры тепловой ситемы 3");
    Select(4);
    frame->GetParamsMessage();
    ASSERT_TRUE(test::WaitFor([&] { return Text("t1Current") == "40.00"; }, 5000));
    // Another contour shows its last values at once; a closed channel clears them.
    Select(3);
    // Contour 3's values are still held after contour 4 was read, so they show without a new
    // exchange.
    EXPECT_EQ(Text("t1Current"), "30.00");
    // Once the identification is reset, a contour shows zeros until it is read again.
    frame->ResetIdentification();
    Select(2);
    EXPECT_EQ(Text("t1Current"), "0.00");

    // The main settings: the clock word and the clearing flag; writes go out
    // and a correction out of range is refused.
    Select(12);
    frame->GetParamsMessage();
    ASSERT_TRUE(test::WaitFor([&] { return frame->Control<QLineEdit>("TimeCorrection")->text() == "-5"; }, 5000));
    EXPECT_TRUE(frame->Control<QCheckBox>("FTOutBox")->isChecked());
    EXPECT_EQ(frame->Control<QPushButton>("ClearArchiveButton")->text().toStdString(), "Отменить");
    frame->Control<QLineEdit>("TimeCorrection")->setText("5");
    frame->Control<QCheckBox>("FTOutBox")->setChecked(false);
    frame->Control<QCheckBox>("AutoTranslationTime")->setChecked(false);
    frame->Control<QPushButton>("TimeCorrectionButton")->click();
    ASSERT_TRUE(test::WaitFor([&] { return host.Said("Величина корректировки времени установлена"); }, 5000));
    {
        std::lock_guard<std::mutex> g(lock);
        EXPECT_EQ(dev.RegValue(40009), 0x25);
    }
    frame->Control<QLineEdit>("TimeCorrection")->setText("31");
    frame->Control<QPushButton>("TimeCorrectionButton")->click();
    // The refusal is checked at once without a wait, because a correction of 31 is rejected before
    // anything is sent.
    EXPECT_TRUE(host.Said("Величина корректировке должна быть в диапазоне -30...30"));

    // The archive of contour 2 (node 7), then the general part (node 5).
    Select(7);
    // With hour and month unticked, only the day archive of contour 2 is read.
    frame->Control<QCheckBox>("HourCheckBox")->setChecked(false);
    frame->Control<QCheckBox>("MonthCheckBox")->setChecked(false);
    frame->Control<QPushButton>("GetArchive")->click();
    ASSERT_TRUE(test::WaitFor([&] { return Idle() && Grid("DayArchive")->RowCount() == 2; }, 10000)) << Console();
    // A contour's part of the day archive has 22 columns, while the general part under node 5 has
    // 11.
    EXPECT_EQ(Grid("DayArchive")->ColCount(), 22);
    EXPECT_EQ(Grid("DayArchive")->GetCells(1, 0), "02/12/23 (0)");
    EXPECT_EQ(Grid("DayTotalArchive")->RowCount(), 2);
    // A key in the day grid writes the chosen record's NS flags of contour 2.
    Grid("DayArchive")->SetRow(1);
    host.console.clear();
    // The key press prints exactly one console line. It opens with the kind, the contour and the
    // date of row 1, then a dashed rule.
    frame->HourArchiveKeyPress(Grid("DayArchive"));
    ASSERT_EQ(host.console.size(), 1u);
    EXPECT_EQ(host.console[0].rfind("суточный архив ТС2 02/12/23\r\n", 0), 0u) << host.console[0];
    EXPECT_NE(host.console[0].find("-----------------------------------------"), std::string::npos);
    Select(5);
    // Switching to the general part rebuilds the grid from the records already read, with no new
    // read.
    EXPECT_EQ(Grid("DayArchive")->ColCount(), 11);
    EXPECT_EQ(Grid("DayArchive")->RowCount(), 2);

    // The NS journal, all of it and then contour 2's groups alone.
    Select(10);
    frame->Control<QPushButton>("GetNotStaffArchive")->click();
    ASSERT_TRUE(test::WaitFor([&] { return Idle() && Grid("NotStaffTable")->RowCount() == 4; }, 10000)) << Console();
    // Clicking unticks four of the filters. Only contour 2's groups remain, so 3 rows are left of
    // the 4.
    for (const char* box : {"TotalNsFilter", "ContureNs1Filter", "ContureNs3Filter", "ContureNs4Filter"})
        frame->Control<QCheckBox>(box)->click();
    EXPECT_EQ(Grid("NotStaffTable")->RowCount(), 3);
    EXPECT_EQ(Grid("NotStaffTable")->GetCells(1, 1), "[ТС2] Отказ ПР2 (Канальные НС)");
}

TEST_F(Klr100FrameOverPty, ContourSettingsShowAndWriteTheirOwnContour)
{
    // Contour settings blocks are 118 registers apart from 40120, so contour 3 starts at 40120 +
    // 236.
    const uint16_t c3 = 40120 + 118 * 2;  // contour 3's settings
    {
        std::lock_guard<std::mutex> g(lock);
        dev.Reg(c3) = 9;                  // scheme "2.1"
        dev.SetFloat(uint16_t(c3 + 7), 1.02f);  // Kпр
        // -250 is shown as "-2.50", hundredths as units.
        dev.Reg(uint16_t(c3 + 5)) = uint16_t(-250);  // dt1 нп
        // The scheme is not the free one, so a write of the settings clears this configuration
        // register to 0.
        dev.Reg(uint16_t(c3 + 12)) = 0x1FF;  // the free scheme's configuration
    }
    // Node 26: "Тепловая система 3" of the settings.
    Select(26);
    frame->GetParamsMessage();
    ASSERT_TRUE(test::WaitFor([&] { return Text("KprConture") == "1.020"; }, 5000)) << Console();
    EXPECT_EQ(Text("dt1_Lo"), "-2.50");
    EXPECT_EQ(frame->Control<QComboBox>("ShemeConture")->currentText().toStdString(), "2.1");
    EXPECT_EQ(frame->Control<QGroupBox>("ContureParamGroupBox")->title().toStdString(), "Настройки тепловой сиcтемы 3");

    struct Case {
        const char* kpr;
        bool sent;
    } cases[] = {{"1,041", false}, {"0,99", false}, {"1,04", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kpr);
        host.console.clear();
        frame->Control<QLineEdit>("KprConture")->setText(c.kpr);
        frame->Control<QPushButton>("SetContureSetup")->click();
        if (!c.sent) {
            EXPECT_TRUE(host.Said("Величина Кпр должна быть в диапазоне 1,0...1,04"));
            continue;
        }
        ASSERT_TRUE(test::WaitFor([&] { return host.Said("Настройки тепловой системы 3 установлены"); }, 5000));
    }
    {
        std::lock_guard<std::mutex> g(lock);
        // The float's two registers are compared bit for bit with 1.04f.
        EXPECT_EQ(dev.U32(uint16_t(c3 + 7)), std::bit_cast<uint32_t>(1.04f));
        EXPECT_EQ(dev.RegValue(uint16_t(c3 + 12)), 0);  // not the free scheme: no configuration
        // Offset 7 of contour 1 still holds 0, so only the selected contour was written.
        EXPECT_EQ(dev.RegValue(uint16_t(40120 + 7)), 0);  // contour 1 untouched
    }

    // Channels of contour 2 (node 23): a temperature past 150 °C is refused.
    Select(23);
    // 150.01 is past the 0…150 °C range, so that write is refused. Exactly 150 is accepted on the
    // next click.
    frame->Control<QLineEdit>("Hi_t2")->setText("150.01");
    frame->Control<QPushButton>("SetContureChanelSetup")->click();
    EXPECT_TRUE(host.Said("Температура должна быть в диапазоне 0...150 °С"));
    frame->Control<QLineEdit>("Hi_t2")->setText("150");
    frame->Control<QLineEdit>("Lo_P3")->setText("25");
    frame->Control<QPushButton>("SetContureChanelSetup")->click();
    ASSERT_TRUE(test::WaitFor([&] { return host.Said("Настройки каналов тепловой системы 2 установлены"); }, 5000));
    {
        std::lock_guard<std::mutex> g(lock);
        // Hi_t2 is 150, stored at offset 48 of contour 2 as 15000, hundredths. Lo_P3 is 25, stored
        // at offset 64 as 25000.
        EXPECT_EQ(dev.RegValue(uint16_t(40120 + 118 + 48)), 15000);  // Hi_t2
        EXPECT_EQ(dev.RegValue(uint16_t(40120 + 118 + 64)), 25000);  // Lo_P3
    }
}

TEST_F(Klr100FrameOverPty, InstrumentSettingsShowAndWrite)
{
    {
        std::lock_guard<std::mutex> g(lock);
        dev.SetFloat(40028, 0.001f);       // V1's pulse weight
        // With weight 0.001, a period of 3600 is shown as Gmin1 "3.6". Period 0 for V2 shows "10",
        // and the unset 0xFFFFFFFF for V3 shows "0".
        dev.SetU32(40040, 3600);           // its period at the minimum flow
        dev.SetU32(40042, 0);              // V2: no period
        dev.SetU32(40044, 0xFFFFFFFFu);    // V3: none set
        // Month and day pairs in separate registers. 4 and 15 become QDate(2000, 4, 15), since the
        // year is fixed at 2000.
        dev.Reg(40116) = 4, dev.Reg(40117) = 15;  // summer from 15 April
        dev.Reg(40118) = 10, dev.Reg(40119) = 1;
        dev.Reg(40592) = 7;
        dev.Reg(40618) = 605;
    }
    Select(14);  // "Каналы V"
    frame->GetParamsMessage();
    ASSERT_TRUE(test::WaitFor([&] { return Text("Gmin1") == "3.6"; }, 5000)) << Console();
    EXPECT_EQ(Text("Gmin2"), "10");
    EXPECT_EQ(Text("Gmin3"), "0");
    EXPECT_EQ(frame->Control<QComboBox>("ImpulseWeight1")->currentText().toStdString(), "0.001");

    // A price of 1 with a minimum flow of 0.5 gives 25 920 000; an empty
    // minimum flow is refused before anything goes out.
    for (int j = 1; j <= 6; ++j) {
        frame->Control<QComboBox>(QString("ImpulseWeight%1").arg(j))->setEditText("1");
        frame->Control<QLineEdit>(QString("Gmin%1").arg(j))->setText("0,5");
    }
    // An empty minimum flow is refused before any register is sent, and the next click with 0.5
    // goes through.
    frame->Control<QLineEdit>("Gmin6")->setText("");
    frame->Control<QPushButton>("SetImpulseChanelSetup")->click();
    EXPECT_TRUE(host.Said("Минимальный расход должен быть больше 0"));
    frame->Control<QLineEdit>("Gmin6")->setText("0.5");
    frame->Control<QPushButton>("SetImpulseChanelSetup")->click();
    ASSERT_TRUE(test::WaitFor([&] { return host.Said("Параметры каналов расхода установлены"); }, 5000));
    {
        std::lock_guard<std::mutex> g(lock);
        EXPECT_EQ(dev.U32(40040), 25920000u);
        // Each channel's period takes two registers, so channel 6's is at 40040 + 2 × 5.
        EXPECT_EQ(dev.U32(40050), 25920000u);
    }

    Select(17);  // "Измерение": the general parameters
    frame->GetParamsMessage();
    ASSERT_TRUE(test::WaitFor([&] { return frame->Control<QDateEdit>("SummerPeriodStart")->date() == QDate(2000, 4, 15); },
                              5000));
    frame->Control<QLineEdit>("DayMonthArchiveCreation")->setText("32");
    frame->Control<QPushButton>("SetMainMeasureParams")->click();
    // 32 lies outside 1…31, so nothing is written.
    EXPECT_TRUE(host.Said("Дата должна быть в диапазоне 1...31"));

    Select(38);  // "Порты, Модем, Фильтр"
    frame->GetParamsMessage();
    ASSERT_TRUE(test::WaitFor([&] { return Text("NetAddress") == "7"; }, 5000));
    // Register 40618 held 605 minutes, which is 10 × 60 + 5, shown as 10:05.
    EXPECT_EQ(frame->Control<QTimeEdit>("StartLineCapture")->time(), QTime(10, 5));
    frame->Control<QLineEdit>("ExpenseFilter")->setText("4");
    frame->Control<QLineEdit>("ResetFilterKoef")->setText("1,04");
    frame->Control<QPushButton>("FilterSetupButton")->click();
    // 1,04 is below the 1.05 lower bound of the reset coefficient.
    EXPECT_TRUE(host.Said("Коэффициент сброса должен быть в диапазоне 1.05..100"));
}

TEST_F(Klr100FrameOverPty, OutputsAndCommunicationSettings)
{
    {
        std::lock_guard<std::mutex> g(lock);
        // The low bytes 01, 03 and 02 come back as combo indexes 1, 3 and 2 for the condition and
        // its two parameters.
        dev.SetU32(40637, 0x00020301);     // condition 1
        // Index 3 of FreqFormula3 replaces only the low byte 02 with 03; the fourth byte 0xAB is
        // kept.
        dev.SetU32(40653, 0xAB000102);     // DOUT3's frequency, its fourth byte set
        // The APN fills all 20 characters with no closing zero and still reads back whole.
        dev.SetText(40665, "internet.apn.example", 20);  // 20 characters, no closing zero
    }
    Select(36);  // "Условия, Частоты"
    frame->GetParamsMessage();
    ASSERT_TRUE(test::WaitFor([&] { return frame->Control<QComboBox>("ComboCondition1")->currentIndex() == 1; }, 5000))
        << Console();
    EXPECT_EQ(frame->Control<QComboBox>("Param1Condition1")->currentIndex(), 3);
    EXPECT_EQ(frame->Control<QComboBox>("Param2Condition1")->currentIndex(), 2);
    EXPECT_EQ(frame->Control<QComboBox>("Param1Condition1")->count(), 105);
    frame->Control<QComboBox>("FreqFormula3")->setCurrentIndex(3);
    frame->Control<QPushButton>("SetOutputCondFreq")->click();
    ASSERT_TRUE(test::WaitFor([&] { return host.Said("Параметры событий и частот выходов установлены"); }, 5000));
    {
        std::lock_guard<std::mutex> g(lock);
        EXPECT_EQ(dev.U32(40637), 0x00020301u);
        EXPECT_EQ(dev.U32(40653), 0xAB000103u);
    }

    Select(39);  // "Интернет"
    frame->GetParamsMessage();
    ASSERT_TRUE(test::WaitFor([&] { return Text("ApnString") == "internet.apn.example"; }, 5000));
    struct Case {
        const char* apn;
        const char* server;
        const char* port;
        const char* line;
    } cases[] = {
        {"internet.apn.example1", "10.1.2.3", "5000", "Длинна точки входа превышает 20 символов"},
        {"apn", "10.1.2.3", "0", "Номер UDP порта должен быть в диапазоне 1...65535"},
        {"apn", "", "5000", "Введен некоректный IP адрес"},  // no name lookup in a test
    };
    for (const auto& c : cases) {
        host.console.clear();
        frame->Control<QLineEdit>("ApnString")->setText(c.apn);
        frame->Control<QLineEdit>("IpServerAddr")->setText(c.server);
        frame->Control<QLineEdit>("UdpServerPort")->setText(c.port);
        frame->Control<QLineEdit>("UdpDevicePort")->setText("5001");
        frame->Control<QPushButton>("SetInternetParam")->click();
        frame->Control<QPushButton>("SetUdpParam")->click();
        EXPECT_TRUE(host.Said(c.line)) << c.line;
    }
    frame->Control<QLineEdit>("UdpServerPort")->setText("5000");
    frame->Control<QLineEdit>("IpServerAddr")->setText("10.1.2.3");
    frame->Control<QPushButton>("SetUdpParam")->click();
    ASSERT_TRUE(test::WaitFor([&] { return host.Said("Параметры UDP канала установлены"); }, 5000));
    {
        std::lock_guard<std::mutex> g(lock);
        EXPECT_EQ(dev.U32(40699), 0x0302010Au);
        EXPECT_EQ(dev.RegValue(40701), 5000);
    }
}

TEST_F(Klr100FrameOverPty, ServicePagesShowTheChannelsAndTheInternalTemperature)
{
    {
        std::lock_guard<std::mutex> g(lock);
        // 107791 mΩ is shown as "107.791".
        dev.SetU32(30373, 107791);   // t1 resistance, mΩ
        dev.Reg(30389) = 2050;       // t1
        dev.Reg(30397) = 2;          // t1 diagnosis: "Больше ВП"
        dev.Reg(30451) = 20000;
    }
    Select(44);  // "Каналы температуры, давления"
    frame->GetParamsMessage();
    ASSERT_TRUE(test::WaitFor([&] { return Text("Temperature1") == "20.50"; }, 5000)) << Console();
    EXPECT_EQ(Text("Resistance1"), "107.791");
    auto* diagnosis = frame->Control<QComboBox>("t_Error1");
    EXPECT_EQ(diagnosis->currentText().toStdString(), "Больше ВП");
    // A diagnosis other than normal turns the combo's text red. Channel 2, with no diagnosis set,
    // keeps black.
    EXPECT_EQ(diagnosis->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(frame->Control<QComboBox>("t_Error2")->palette().color(QPalette::Text), QColor(Qt::black));

    Select(45);
    frame->Control<QPushButton>("GetInternalTemperature")->click();
    // 20000 / 65535 x 1444.44 - 273.15
    ASSERT_TRUE(test::WaitFor([&] { return host.Said("Температура внутри прибора 167.67 °С"); }, 5000)) << Console();
}

TEST_F(Klr100FrameOverPty, CalibrationAveragesFourteenCodesAndFitsTheCoefficients)
{
    // Loads 1 into 30435, 30000 into the eight T codes and 65350 into the six P codes, then
    // overrides P1 with p1. It runs one poll by hand and waits for the count to reach the expected
    // value.
    auto poll = [&](uint16_t p1, int expectedCount) {
        {
            std::lock_guard<std::mutex> g(lock);
            dev.Reg(30435) = 1;
            for (int k = 0; k < 8; ++k) dev.Reg(uint16_t(30436 + k)) = 30000;
            for (int k = 0; k < 6; ++k) dev.Reg(uint16_t(30444 + k)) = 65350;
            dev.Reg(30444) = p1;
        }
        frame->PollTimerTimer();
        // The answer is taken before the registers change again.
        ASSERT_TRUE(test::WaitFor([&] { return frame->Calibration.CalibrationCount == expectedCount; }, 5000))
            << Console();
    };
    Select(46);  // "Калибровка АЦП"
    // The start button shows play while stopped and stop while the codes are polled.
    QPushButton* start = frame->Control<QPushButton>("StartCalibration");
    auto shows = [start](QStyle::StandardPixmap picture) {
        const QImage want = start->style()->standardIcon(picture).pixmap(16).toImage();
        // A null wanted image fails the check, so a style without that icon cannot pass by chance.
        return !want.isNull() && start->icon().pixmap(16).toImage() == want;
    };
    EXPECT_EQ(start->text().toStdString(), "Старт");
    EXPECT_TRUE(shows(QStyle::SP_MediaPlay));
    start->click();
    EXPECT_EQ(start->text().toStdString(), "Стоп");
    EXPECT_TRUE(shows(QStyle::SP_MediaStop));
    poll(1, 0);  // the first answer after the start is not counted
    poll(65300, 1);
    EXPECT_EQ(Text("DriftCodeP1"), "0.00");
    poll(65310, 2);
    poll(65290, 3);
    // The three counted P1 codes average (65300 + 65310 + 65290) / 3 = 65300. The drift of -10
    // matches the last code minus the first, and the noise of 10 is the widest departure from that
    // mean.
    EXPECT_EQ(Text("PCode1"), "65300.00");
    EXPECT_EQ(Text("DriftCodeP1"), "-10.00");
    EXPECT_EQ(Text("NoiseP1"), "10.00");
    EXPECT_EQ(Text("PCode6"), "65350.00");
    EXPECT_EQ(Text("TMidleCode"), "30000.00");
    start->click();
    EXPECT_EQ(start->text().toStdString(), "Старт");
    EXPECT_TRUE(shows(QStyle::SP_MediaPlay));

    frame->Control<QPushButton>("AddCalibration")->click();
    frame->Control<QComboBox>("CalibrationResistence")->setEditText("130.0");
    frame->Control<QLineEdit>("TMidleCode")->setText("39000");
    // The first Add takes the averaged codes. The second takes the edited resistance 130.0 and T
    // code 39000, giving two rows for the fit.
    frame->Control<QPushButton>("AddCalibration")->click();
    EXPECT_EQ(Grid("CalibrationResultTable")->RowCount(), 2);
    EXPECT_EQ(Grid("CalibrationResultTable")->GetCells(1, 7), "130.00");
    frame->Control<QPushButton>("AproxCalibration")->click();
    EXPECT_EQ(Text("KP_1"), "20073");
    EXPECT_EQ(Text("KP_6"), "20057");
    EXPECT_FALSE(Text("KT_100").empty());
    EXPECT_TRUE(host.Said("Канал P6 - OK"));
    // The fit reports each channel. P6 is OK, while another line reports "Нет данных".
    EXPECT_TRUE(host.Said("Нет данных"));
}
