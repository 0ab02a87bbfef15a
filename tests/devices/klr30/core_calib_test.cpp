#include <gtest/gtest.h>

#include "devices/klr30/klr30calib.h"
#include "platform/exception.h"

using namespace KLR_30_namespace;

namespace {
// Flag, t1..t4, P1..P4.
std::array<uint16_t, 9> Window(uint16_t t, uint16_t p, uint16_t flag = 1)
{
    return {flag, t, t, t, t, p, p, p, p};
}
}  // namespace

TEST(KLR30Calibration, FirstSampleIsDiscardedThenStatisticsShow)
{
    TKLR30Calibration c;
    TCalibrationSample s;
    EXPECT_TRUE(c.Start());
    EXPECT_FALSE(c.Sample(Window(100, 65300, 0).data(), 0xF, s));  // no sample in it
    EXPECT_FALSE(c.Sample(Window(100, 65300).data(), 0xF, s));     // discarded
    ASSERT_TRUE(c.Sample(Window(20000, 65300).data(), 0xF, s));
    EXPECT_EQ(s.MeasureCount.Text, "1");
    EXPECT_EQ(s.TMidleCode.Text, "20000.00");
    EXPECT_EQ(s.PCode[3].Text, "65300.00");
    EXPECT_EQ(s.DriftCodeT.Text, "0.00");
    EXPECT_FALSE(s.DriftCodeT.Red);
    EXPECT_EQ(s.NoiseP[0].Text, "0.00");

    // Drifts and noises of exactly 3 stay black, above 3 turn red.
    ASSERT_TRUE(c.Sample(Window(20003, 65304).data(), 0xF, s));
    EXPECT_EQ(s.MeasureCount.Text, "2");
    EXPECT_EQ(s.DriftCodeT.Text, "3.00");
    EXPECT_FALSE(s.DriftCodeT.Red);
    EXPECT_EQ(s.DriftCodeP[0].Text, "4.00");
    EXPECT_TRUE(s.DriftCodeP[0].Red);
    EXPECT_EQ(s.NoiseP[0].Text, "2.00");  // the sum of one difference over N = 2
    EXPECT_FALSE(s.NoiseP[0].Red);

    // A stop keeps everything; a second start clears the statistics.
    EXPECT_FALSE(c.Start());
    EXPECT_EQ(c.CalibrationCount, 2);
    EXPECT_TRUE(c.Start());
    EXPECT_EQ(c.CalibrationCount, -1);
    EXPECT_EQ(c.CalibrationSums[0], 0);
}

TEST(KLR30Calibration, TemperatureChannelSelection)
{
    TKLR30Calibration c;
    TCalibrationSample s;
    c.Start();
    c.Sample(Window(1, 1).data(), 0, s);
    // No channel selected: every temperature value is 0.
    ASSERT_TRUE(c.Sample(Window(500, 70000 % 65536).data(), 0, s));
    EXPECT_EQ(s.TMidleCode.Text, "0.00");
    EXPECT_EQ(s.DeltaTChanels.Text, "0.00");
    EXPECT_EQ(s.NoiseT.Text, "0.00");
    EXPECT_EQ(s.DriftCodeT.Text, "0.00");

    // t1 and t3 with code sums 20000 and 20060 after two samples.
    TKLR30Calibration d;
    d.Start();
    d.Sample(Window(1, 1).data(), 0x5, s);
    std::array<uint16_t, 9> w = {1, 10000, 0, 10030, 0, 0, 0, 0, 0};
    d.Sample(w.data(), 0x5, s);
    ASSERT_TRUE(d.Sample(w.data(), 0x5, s));
    EXPECT_EQ(s.TMidleCode.Text, "10015.00");
    EXPECT_EQ(s.DeltaTChanels.Text, "15.00");
    EXPECT_TRUE(s.DeltaTChanels.Red);
}

TEST(KLR30Calibration, Approximation)
{
    std::vector<CalibrationDataType> points = {
        {900, 0, 70000, 0, 30000, 100.0},
        {65300, 0, 70000, 0, 40000, 160.0},
    };
    TCalibrationResult r;
    TKLR30Calibration::Approximate(points, r);
    ASSERT_TRUE(r.KP[0]);
    EXPECT_EQ(*r.KP[0], 20073);
    EXPECT_FALSE(r.KP[1]);
    ASSERT_TRUE(r.KP[2]);
    EXPECT_TRUE(r.KT[0] && r.BT[0]);
    EXPECT_FALSE(r.KT[1]);
    EXPECT_EQ(r.Report.rfind("Апроксимация...\r\nКанал P1 - OK\r\nКанал P2 - Нет данных\r\n"
                             "Код на канале выходит за границы 65200,0...65500,0\r\nКанал P4 - Нет данных\r\n"
                             "Канал T (Диапазон 100 Ом) :\r\n  Код          R      Отклонение С\r\n",
                             0),
              0u)
        << r.Report;
    EXPECT_NE(r.Report.find("Канал T (Диапазон 500 Ом) :\r\nНет данных\r\n"), std::string::npos);

    // Two points of one group cannot give a line; the pressure factors found
    // before the fit stay.
    points = {{65300, 0, 0, 0, 30000, 100.0}, {65300, 0, 0, 0, 30010, 100.0}};
    EXPECT_THROW(TKLR30Calibration::Approximate(points, r), Exception);
    EXPECT_EQ(*r.KP[0], 20073);

    TKLR30Calibration::Remove(points, 5);
    TKLR30Calibration::Remove(points, -1);
    EXPECT_EQ(points.size(), 2u);
    TKLR30Calibration::Remove(points, 0);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].T, 30010);
}
