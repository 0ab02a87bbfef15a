// The КЛР-Н130 ADC calibration without its page: measurement statistics,
// the red marks and the coefficients of an approximation.
#include <gtest/gtest.h>

#include <array>

#include "devices/klr130/klr130calib.h"
#include "platform/exception.h"

using namespace KLR_130_namespace;

namespace {

// Status 1 and codes t1..t4, P1..P4.
std::array<uint16_t, 9> Window(std::array<uint16_t, 8> codes, uint16_t status = 1)
{
    // Aggregate initialisation puts the status in slot 0 and zeroes the rest; the copy then fills
    // slots 1..8.
    std::array<uint16_t, 9> w{status};
    std::copy(codes.begin(), codes.end(), w.begin() + 1);
    return w;
}

CalibrationDataType Point(double p1, double p2, double p3, double p4, double t, double r)
{
    return {p1, p2, p3, p4, t, r};
}

}  // namespace

TEST(CalibrationCore, FirstMeasurementAfterStartIsDiscardedAndStatusZeroIgnored)
{
    TKLR130Calibration c;
    // Start toggles: true when it starts a run, false when it stops one. A started run begins at
    // SampleCount -1 with zeroed code sums.
    EXPECT_TRUE(c.Start());
    EXPECT_EQ(c.SampleCount, -1);
    TCalibrationSample s;
    auto w = Window({1000, 1000, 1000, 1000, 2000, 2000, 2000, 2000});
    // Mask bit i selects channel t(i+1); 0xF takes all four. A status-0 window is ignored and
    // changes nothing.
    EXPECT_FALSE(c.Sample(Window({9, 9, 9, 9, 9, 9, 9, 9}, 0).data(), 0xF, s));
    EXPECT_EQ(c.SampleCount, -1) << "status 0: no new measurement";
    // The first window with status 1 only moves SampleCount from -1 to 0 and returns false.
    EXPECT_FALSE(c.Sample(Window({7, 7, 7, 7, 7, 7, 7, 7}).data(), 0xF, s));
    EXPECT_EQ(c.SampleCount, 0);
    // The first counted sample has means equal to its codes (t 1000, P1 2000), and with one sample
    // every drift and noise is 0.
    ASSERT_TRUE(c.Sample(w.data(), 0xF, s));
    EXPECT_EQ(s.MeasureCount.Text, "1");
    EXPECT_EQ(s.PCode[0].Text, "2000.00");
    EXPECT_EQ(s.TMidleCode.Text, "1000.00");
    for (const auto* f : {&s.DriftCodeT, &s.DriftCodeP[0], &s.DriftCodeP[3], &s.NoiseT, &s.NoiseP[2]}) {
        EXPECT_EQ(f->Text, "0.00");
        EXPECT_FALSE(f->Red);
    }
    // Switching off and on again starts afresh.
    EXPECT_FALSE(c.Start());
    EXPECT_TRUE(c.Start());
    EXPECT_EQ(c.SampleCount, -1);
    EXPECT_EQ(c.CodeSums[4], 0.0);
}

TEST(CalibrationCore, StatisticsOfTheSelectedChannelsAndRedMarks)
{
    TKLR130Calibration c;
    c.Start();
    TCalibrationSample s;
    c.Sample(Window({0, 0, 0, 0, 0, 0, 0, 0}).data(), 0, s);  // discarded
    // Only t2 and t4 count; t1 and t3 carry codes far away.
    const uint32_t t2t4 = 0b1010;
    const uint16_t p1[] = {2000, 2004, 2000, 2004, 2000};
    const uint16_t t2[] = {1000, 1001, 1002, 1001, 1002};
    const uint16_t t4[] = {1010, 1009, 1008, 1009, 1008};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(c.Sample(Window({5000, t2[i], 9000, t4[i], p1[i], 3000, 3000, 3000}).data(), t2t4, s));
        if (i == 0) {
            // The mid code averages the selected channel means, (1000 + 1010)/2 = 1005, and
            // DeltaTChanels is half their gap, 10/2 = 5.
            EXPECT_EQ(s.TMidleCode.Text, "1005.00");
            EXPECT_EQ(s.DeltaTChanels.Text, "5.00");
            EXPECT_TRUE(s.DeltaTChanels.Red);
        }
        if (i == 3) {
            // P1 drifted by 4 codes from its first sample; t2 (+1) and t4 (-1):
            // the first of equal magnitudes.
            EXPECT_EQ(s.DriftCodeP[0].Text, "4.00");
            EXPECT_TRUE(s.DriftCodeP[0].Red);
            EXPECT_EQ(s.DriftCodeT.Text, "1.00");
            // Noise is the sum of absolute step changes over the sample count: P1 has 4+4+4 = 12
            // over 4 samples, which is 3.00.
            EXPECT_EQ(s.NoiseP[0].Text, "3.00");
            EXPECT_FALSE(s.NoiseP[0].Red) << "3 itself is not above the limit";
        }
    }
    EXPECT_EQ(s.MeasureCount.Text, "5");
    // After five samples the noise is 16/5 = 3.20.
    EXPECT_EQ(s.NoiseP[0].Text, "3.20");
    EXPECT_TRUE(s.NoiseP[0].Red);
    EXPECT_EQ(s.NoiseP[1].Text, "0.00");
    // t2 moved 1+1+1+1 = 4, t4 likewise: the larger noise sum over 5 samples.
    EXPECT_EQ(s.NoiseT.Text, "0.80");
    EXPECT_FALSE(s.NoiseT.Red);
    // Means over the five samples: t2 1001.2, t4 1008.8.
    EXPECT_EQ(s.TMidleCode.Text, "1005.00");
    // Half the gap between the means: (1008.8 - 1001.2)/2 = 3.8.
    EXPECT_EQ(s.DeltaTChanels.Text, "3.80");
    // (2000 + 2004 + 2000 + 2004 + 2000)/5 = 2001.6; the last code equals the first, so the drift
    // is 0.
    EXPECT_EQ(s.PCode[0].Text, "2001.60");
    EXPECT_EQ(s.DriftCodeP[0].Text, "0.00");
}

TEST(CalibrationCore, ReferenceCoefficientsAndTheirReport)
{
    TKLR130Calibration c;
    // Points with R 80..140 fall in the 100-ohm range and those with R 500 and 600 in the 500-ohm
    // range; a P code of 0 counts as no data.
    c.Add(Point(65300, 65100, 0, 65500, 40000, 80));
    c.Add(Point(65400, 65100, 0, 65500, 60000, 110));
    c.Add(Point(500, 65100, 0, 65500, 80000, 140));
    c.Add(Point(0, 0, 0, 0, 55000, 500));
    c.Add(Point(0, 0, 0, 0, 65000, 600));
    TCalibrationResult r;
    c.Approximate(r);
    // P1: 65300 and 65400 (500 is no signal): 1310752768 / 65350 = 20057.43.
    EXPECT_EQ(r.KP[0], 20057);
    // 1310752768 / 65100 = 20134.45; the factor is kept even though 65100 lies below 65200.
    EXPECT_EQ(r.KP[1], 20134) << "out of range, still set";
    EXPECT_FALSE(r.KP[2].has_value());
    EXPECT_EQ(r.KP[3], 20011);
    // y = R * 1000 = 1.5 x + 20000 and = 10 x - 50000.
    EXPECT_EQ(r.KT[0], 98304);
    EXPECT_EQ(r.BT[0], 20000);
    EXPECT_EQ(r.KT[1], 655360);
    EXPECT_EQ(r.BT[1], -50000);
    EXPECT_EQ(r.Report,
              "Апроксимация...\r\n"
              "Канал P1 - OK\r\n"
              "Канал P2 - Код на канале выходит за границы 65200,0...65500,0\r\n"
              "Канал P3 - Нет данных\r\n"
              "Канал P4 - OK\r\n"
              "Канал T (Диапазон 100 Ом) :\r\n"
              "  Код          R      Отклонение С\r\n"
              "40000.00     80.00      +0.00000\r\n"
              "60000.00    110.00      +0.00000\r\n"
              "80000.00    140.00      +0.00000\r\n"
              "Канал T (Диапазон 500 Ом) :\r\n"
              "  Код          R      Отклонение С\r\n"
              "55000.00    500.00      +0.00000\r\n"
              "65000.00    600.00      +0.00000\r\n");
}

TEST(CalibrationCore, RangesSplitAtThreeHundredOhmsAndNeedTwoPoints)
{
    TKLR130Calibration c;
    TCalibrationResult r;
    c.Approximate(r);
    EXPECT_EQ(r.Report,
              "Апроксимация...\r\nКанал P1 - Нет данных\r\nКанал P2 - Нет данных\r\nКанал P3 - Нет данных\r\n"
              "Канал P4 - Нет данных\r\nКанал T (Диапазон 100 Ом) :\r\nНет данных\r\n"
              "Канал T (Диапазон 500 Ом) :\r\nНет данных\r\n");

    // R below 300 goes to the 100-ohm range and R of 300 or more to the 500-ohm range.
    c.Add(Point(0, 0, 0, 0, 30000, 299.9));
    c.Add(Point(0, 0, 0, 0, 60000, 300));
    c.Approximate(r);
    EXPECT_FALSE(r.KT[0] || r.KT[1]) << "one point in each range";
    c.Add(Point(0, 0, 0, 0, 20000, 200));
    c.Approximate(r);
    EXPECT_TRUE(r.KT[0].has_value());
    EXPECT_FALSE(r.KT[1].has_value());
    EXPECT_NE(r.Report.find("Диапазон 500 Ом) :\r\nНет данных"), std::string::npos);
    EXPECT_EQ(r.Report.find("нелинейность"), std::string::npos) << "two points lie on their line";
    // A third point far from the line of the other two is marked.
    c.Add(Point(0, 0, 0, 0, 25000, 230));
    c.Approximate(r);
    EXPECT_NE(r.Report.find("  - нелинейность > 0.015\r\n"), std::string::npos);

    // Remove takes out a grid row and ignores any other.
    c.Remove(5), c.Remove(-1);
    EXPECT_EQ(c.CalibrationPoints.size(), 4u);
    // Removing row 0 drops R = 299.9, so the old second point, R = 300, moves to the front.
    c.Remove(0);
    EXPECT_EQ(c.CalibrationPoints.front().R, 300);
}

TEST(CalibrationCore, FailedFitKeepsThePressureFactorsFoundBeforeIt)
{
    TKLR130Calibration c;
    // Two resistors measured at one code: one section, no line.
    c.Add(Point(65300, 0, 0, 0, 1000, 100));
    c.Add(Point(65300, 0, 0, 0, 1000, 130));
    TCalibrationResult r;
    try {
        c.Approximate(r);
        FAIL() << "no line through one point";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Ошибка аппроксимации");
    }
    // P1 is found before the throw: 1310752768 / 65300 = 20072.78, rounded to 20073.
    EXPECT_EQ(r.KP[0], 20073);
    EXPECT_FALSE(r.KT[0].has_value());
}
