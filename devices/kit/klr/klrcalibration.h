#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/kit/klr/klrrecords.h"

// The ADC calibration of the КЛР heat computers without its page: the
// statistics of the polled converter codes and the coefficients fitted to
// the stored calibration points. The page shows what this computes.
namespace devcommon::klr {

// A value of the calibration page as it is shown: its text and whether it is
// painted red.
struct TCalibrationField {
    std::string Text;
    bool Red = false;
};

// What one measurement shows on the page (index 0 of an array is channel 1).
struct TCalibrationSample {
    TCalibrationField MeasureCount, DeltaTChanels, TMidleCode, DriftCodeT, NoiseT;
    std::array<TCalibrationField, 6> PCode, DriftCodeP, NoiseP;
};

// The coefficients a fit found; a channel or range without data leaves its
// coefficient empty (its edit keeps what it shows).
struct TCalibrationResult {
    std::array<std::optional<int32_t>, 6> KP;      // shown with "%u"
    std::array<std::optional<int32_t>, 2> KT, BT;  // [0] the 100 Ом range, [1] the 500 Ом range; "%d"
    std::string Report;                            // the console text
};

// Registers of the measurement window: the sample flag, then t1..t4, P1..P4.
constexpr uint16_t CalibrationFlagRegister = 30204;
constexpr uint16_t CalibrationWindowWords = 11;

class TAdcCalibration {
public:
    static constexpr int Codes = 14;  // at most: the temperature codes, then the pressure codes

    // The codes a model's measurement window carries after its flag: t1..t4
    // and P1..P4 on the two-heat-system models, t1, t2, P1, P2 on the
    // one-heat-system ones.
    explicit TAdcCalibration(int temperatures = 4, int pressures = 4)
        : Temperatures(temperatures), Pressures(pressures)
    {
    }

    // The Start button: switches polling and returns whether it is now on; a
    // switch-on starts the statistics afresh and discards the next sample,
    // which may have begun before the engineer pressed Start.
    bool Start();
    // One poll answer: the flag and the codes (host order). channels: bit j
    // selects temperature code j for the temperature statistics. false when nothing is to be shown (flag 0, or the discarded
    // first sample).
    bool Sample(const uint16_t* window, uint32_t channels, TCalibrationSample& shown);

    // Pressure factors from the mean codes and one line per resistance range
    // through appr::Approximate. result is filled as the work goes on, so a
    // fit that throws leaves the pressure factors found before it.
    // chanelOnRangeError: the model names the channel in front of an
    // out-of-range pressure line too (other lines always name it). A point is
    // its mean pressure codes, then T and R, all doubles.
    template <class Point>
    static void Approximate(const std::vector<Point>& points, TCalibrationResult& result,
                            bool chanelOnRangeError = false);
    // Removes the point of a grid row; a row outside the list is ignored.
    template <class Point>
    static void Remove(std::vector<Point>& points, int row)
    {
        if (row >= 0 && size_t(row) < points.size()) points.erase(points.begin() + row);
    }

    int Temperatures, Pressures;
    bool CalibrationRunning = false;
    std::array<double, Codes> CalibrationFirst{}, CalibrationPrevious{}, CalibrationSums{}, CalibrationNoise{};
    int32_t CalibrationCount = -1;
};

// A calibration point of a model with two pressure channels: their mean
// codes, then the mean temperature code and the reference resistance.
struct TTwoPressurePoint {
    double P1 = 0, P2 = 0, T = 0, R = 0;
};
static_assert(sizeof(TTwoPressurePoint) == 32);

// A calibration point of a model with six pressure channels: their mean
// codes, then the mean temperature code and the reference resistance.
struct TSixPressurePoint {
    double P1 = 0, P2 = 0, P3 = 0, P4 = 0, P5 = 0, P6 = 0, T = 0, R = 0;
};
static_assert(sizeof(TSixPressurePoint) == 64);

namespace calib_text {
extern const char* const Start;  // "Старт"
extern const char* const Stop;   // "Стоп"
}  // namespace calib_text

}  // namespace devcommon::klr
