/*
 * Exercises TAdcCalibration with one-heat-system data. One test samples seven-word windows,
 * reading three of them, and checks the statistics shown as text. The other fits calibration
 * points with Approximate and checks the pressure and temperature coefficients together with the
 * report lines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "devices/kit/klr/klrcalibration.h"
#include "devices/family-onesystem/klronerecords.h"

using devcommon::klr::TAdcCalibration;
using devcommon::klr::TCalibrationResult;
using devcommon::klr::TCalibrationSample;
using Point = devcommon::klrone::CalibrationDataType;

// The one-heat-system window: flag, t1, t2, P1, P2 (and two words the
// calibration does not read).
TEST(OneHeatCalibration, SamplesTwoTemperaturesAndTwoPressures)
{
    TAdcCalibration c(2, 2);
    ASSERT_TRUE(c.Start());
    const uint16_t first[7] = {1, 1000, 1010, 65300, 65400, 7777, 7777};
    const uint16_t second[7] = {1, 1004, 1012, 65310, 65400, 9999, 9999};
    TCalibrationSample shown;
    // Reading three words per window covers the flag, t1 and t2 positions only.
    EXPECT_FALSE(c.Sample(first, 3, shown));  // primes the run
    ASSERT_TRUE(c.Sample(first, 3, shown));
    ASSERT_TRUE(c.Sample(second, 3, shown));
    EXPECT_EQ(shown.MeasureCount.Text, "2");
    EXPECT_EQ(shown.TMidleCode.Text, "1006.50");  // (1000 + 1010 + 1004 + 1012) / 4
    EXPECT_EQ(shown.DeltaTChanels.Text, "4.50");
    EXPECT_TRUE(shown.DeltaTChanels.Red);
    EXPECT_EQ(shown.DriftCodeT.Text, "4.00");
    // The P1 mean of 65300 and 65310 is 65305.
    EXPECT_EQ(shown.PCode[0].Text, "65305.00");
    EXPECT_EQ(shown.PCode[1].Text, "65400.00");
    // The P1 drift is 65310 − 65300 across the two samples.
    EXPECT_EQ(shown.DriftCodeP[0].Text, "10.00");
    EXPECT_EQ(shown.NoiseP[0].Text, "5.00");
    // P2 is 65400 in both samples, so its noise is zero.
    EXPECT_EQ(shown.NoiseP[1].Text, "0.00");
    // The words after P2 never enter the statistics.
    EXPECT_EQ(c.CalibrationSums[4], 0);
    EXPECT_EQ(shown.PCode[2].Text, "");
}

TEST(OneHeatCalibration, FitReportsTwoPressureChannels)
{
    const std::vector<Point> points = {
        {65350, 500, 20000, 100.0}, {65350, 900, 26000, 130.0}, {65350, 0, 32000, 160.0},
    };
    TCalibrationResult r;
    TAdcCalibration::Approximate(points, r);
    ASSERT_TRUE(r.KP[0].has_value());
    EXPECT_EQ(*r.KP[0], 20057);  // 1310752768 / 65350
    EXPECT_FALSE(r.KP[1].has_value());
    EXPECT_FALSE(r.KP[2].has_value());
    EXPECT_NE(r.Report.find("Канал P1 - OK\r\n"), std::string::npos);
    EXPECT_NE(r.Report.find("Канал P2 - Нет данных\r\n"), std::string::npos);
    // Only two pressure channels are reported, so no P3 line appears at all.
    EXPECT_EQ(r.Report.find("Канал P3"), std::string::npos);
    EXPECT_TRUE(r.KT[0].has_value());
    EXPECT_FALSE(r.KT[1].has_value());
    EXPECT_NE(r.Report.find("Канал T (Диапазон 500 Ом) :\r\nНет данных\r\n"), std::string::npos);
}
