#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace KLR_130_namespace {

// One calibration point: mean pressure codes, mean temperature code and the
// reference resistance in ohms. The data file keeps the points in this order.
struct CalibrationDataType {
    double P1 = 0, P2 = 0, P3 = 0, P4 = 0, T = 0, R = 0;
};

// A value of the calibration page as it is shown: its text and whether it is
// painted red.
struct TCalibrationField {
    std::string Text;
    bool Red = false;
};

// What one measurement shows on the page (index 0 of an array is channel 1).
struct TCalibrationSample {
    TCalibrationField MeasureCount, DeltaTChanels, TMidleCode, DriftCodeT, NoiseT;
    std::array<TCalibrationField, 4> PCode, DriftCodeP, NoiseP;
};

// The coefficients an approximation found; a channel or range without data
// leaves its coefficient empty (the edit keeps what it shows).
struct TCalibrationResult {
    std::array<std::optional<int32_t>, 4> KP;      // shown with "%u"
    std::array<std::optional<int32_t>, 2> KT, BT;  // [0] the 100 Ом range, [1] the 500 Ом range; "%d"
    std::string Report;                            // the console text
};

// Registers of the measurement window (request id 22): status, t1..t4, P1..P4.
constexpr uint16_t CalibrationStatusRegister = 30204;
constexpr uint16_t CalibrationWindowWords = 11;

// The ADC calibration of the КЛР-Н130 without its page: the measurement
// statistics, the calibration points and the coefficients they give. The
// page shows what this computes; tests drive it directly.
class TKLR130Calibration {
public:
    static constexpr int Codes = 8;  // t1..t4, then P1..P4

    // The Start button: switches polling and returns whether it is now on; a
    // switch-on starts the statistics afresh and discards the next measurement,
    // which may have begun before the engineer pressed Start.
    bool Start();
    // One measurement: status and the eight codes (registers 30204..30212, host
    // order). channels: bits 0..3 select t1..t4 for the temperature statistics.
    // false when nothing is to be shown (status 0, or the discarded first one).
    bool Sample(const uint16_t* window, uint32_t channels, TCalibrationSample& shown);

    void Add(const CalibrationDataType& point) { CalibrationPoints.push_back(point); }
    // Removes the point of a grid row; any other row is ignored.
    void Remove(int row);
    void Clear() { CalibrationPoints.clear(); }
    // Pressure factors from the mean codes and one line per resistance range
    // through appr::Approximate. result is filled as the work goes on, so a fit
    // that throws leaves the pressure factors found before it.
    void Approximate(TCalibrationResult& result) const;

    bool CalibrationPolling = false;
    std::array<double, Codes> FirstCodes{}, PreviousCodes{}, CodeSums{}, NoiseSums{};
    int32_t SampleCount = -1;
    std::vector<CalibrationDataType> CalibrationPoints;
};

namespace calib_text {
extern const char* const Start;  // "Старт"
extern const char* const Stop;   // "Стоп"
}  // namespace calib_text

}  // namespace KLR_130_namespace
