/*
 * Turns ADC codes read from the instrument into calibration figures. Start toggles a run and
 * clears its accumulators; each Sample call then adds one window of codes to per-channel sums and
 * fills the shown fields with mean, drift, noise and spread, red where they exceed the settling
 * limit. Approximate works on a list of points: it derives a factor per pressure channel from its
 * mean code and fits one line per resistance range, writing a text report of both.
 */
#include "devices/kit/klr/klrcalibration.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdarg>
#include <cstdio>

#include "util/appr.h"
#include "util/sysutil.h"

namespace devcommon::klr {

namespace calib_text {
const char* const Start = "Старт";
const char* const Stop = "Стоп";
}  // namespace calib_text

namespace {

// Drift, noise and spread above this many codes mean the input has not settled.
constexpr double RedLimit = 3.0;
// The pressure factor maps the mean code of the reference current onto this.
constexpr double PressureScale = 1310752768.0;
// Accepted band for the mean pressure code; a mean outside it still gets its factor but is
// reported as out of range.
constexpr double PressureCodeLow = 65200.0, PressureCodeHigh = 65500.0;
// Codes of 1000 and less: no current on the input, not a calibration point.
constexpr double PressureNoSignal = 1000.0;
// Resistances from this value belong to the 500 Ом range.
constexpr double HighRangeFrom = 300.0;
// Largest deviation, in degrees, of a point from its fitted line before the report flags it.
constexpr double NonLinearity = 0.015;
// Degrees per unit of the fitted resistance (in mΩ) of each range.
constexpr double DegreesPerUnit[2] = {0.0025, 0.0005};
const char* const RangeHeads[2] = {"Канал T (Диапазон 100 Ом) :\r\n", "Канал T (Диапазон 500 Ом) :\r\n"};
const char* const NoData = "Нет данных\r\n";
const char* const OutOfRange = "Код на канале выходит за границы 65200,0...65500,0\r\n";

// The formatted text is cut to 159 characters by the fixed buffer.
std::string Format(const char* format, ...)
{
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Two decimals; marked red only when markable and the magnitude exceeds RedLimit, e.g. -3.5 is
// red, 3.0 is not.
TCalibrationField Field(double value, bool markable = true)
{
    return {Format("%.2f", value), markable && std::fabs(value) > RedLimit};
}

}  // namespace

bool TAdcCalibration::Start()
{
    CalibrationRunning = !CalibrationRunning;
    if (CalibrationRunning) {
        CalibrationFirst.fill(0), CalibrationPrevious.fill(0), CalibrationSums.fill(0), CalibrationNoise.fill(0);
        // Starting at -1 makes the first counted window be discarded by Sample, which returns
        // false for it.
        CalibrationCount = -1;
    }
    return CalibrationRunning;
}

bool TAdcCalibration::Sample(const uint16_t* window, uint32_t channels, TCalibrationSample& shown)
{
    // A window whose first word is 0 is ignored without advancing the count.
    if (window[0] == 0) return false;
    if (++CalibrationCount <= 0) return false;
    const uint16_t* c = window + 1;
    const int codes = Temperatures + Pressures;
    for (int k = 0; k < codes; ++k) CalibrationSums[k] += c[k];
    // After one sample the sums equal the first codes, so they serve as the drift reference.
    if (CalibrationCount == 1) CalibrationFirst = CalibrationSums;
    // Noise accumulates the absolute step between consecutive samples, so it needs a previous
    // sample.
    if (CalibrationCount > 1)
        for (int k = 0; k < codes; ++k) CalibrationNoise[k] += std::fabs(CalibrationPrevious[k] - c[k]);

    double mean = 0, noiseT = 0, driftT = 0, spread = 0;
    int selected = 0;
    // Only the temperature channels whose bit is set in channels take part. Drift keeps the sign
    // of the largest-magnitude drift among them.
    for (int j = 0; j < Temperatures; ++j) {
        if (!(channels & (1u << j))) continue;
        ++selected;
        mean += CalibrationSums[j];
        noiseT = std::max(noiseT, CalibrationNoise[j]);
        const double drift = c[j] - CalibrationFirst[j];
        if (std::fabs(drift) > std::fabs(driftT)) driftT = drift;
    }
    // With no channel selected, mean and spread stay 0.
    if (selected) {
        mean /= selected;
        for (int j = 0; j < Temperatures; ++j)
            if (channels & (1u << j)) spread = std::max(spread, std::fabs(CalibrationSums[j] - mean));
    }
    // Sums become per-sample values: with count 2 and sums 200 and 204, mean is 202/2 = 101 and
    // spread 2/2 = 1.
    const double n = CalibrationCount;
    mean /= n;
    spread /= n;

    // Drift is shown as 0 and never marked until two samples exist.
    const bool drifts = CalibrationCount >= 2;
    shown.MeasureCount = {Format("%u", unsigned(CalibrationCount)), false};
    shown.DeltaTChanels = Field(spread);
    shown.TMidleCode = Field(mean, false);
    shown.DriftCodeT = Field(drifts ? driftT : 0.0, drifts);
    shown.NoiseT = Field(noiseT / n);
    const int t = Temperatures;
    for (int i = 0; i < Pressures; ++i) {
        shown.PCode[i] = Field(CalibrationSums[t + i] / n, false);
        shown.DriftCodeP[i] = Field(drifts ? c[t + i] - CalibrationFirst[t + i] : 0.0, drifts);
        shown.NoiseP[i] = Field(CalibrationNoise[t + i] / n);
    }
    for (int k = 0; k < codes; ++k) CalibrationPrevious[k] = c[k];
    return true;
}

template <class Point>
void TAdcCalibration::Approximate(const std::vector<Point>& points, TCalibrationResult& result,
                                  bool chanelOnRangeError)
{
    // The pressure codes come first, then T and R.
    constexpr int pressures = int(sizeof(Point) / sizeof(double)) - 2;
    // The point type must hold its pressure codes as consecutive doubles starting at P1, directly
    // followed by T, so (&p.P1)[i] reaches code i.
    static_assert(pressures >= 1 && pressures <= 6 && offsetof(Point, T) == pressures * sizeof(double));
    result = {};
    std::string& text = result.Report;
    text = "Апроксимация...\r\n";
    for (int i = 0; i < pressures; ++i) {
        double sum = 0;
        int count = 0;
        for (const Point& p : points) {
            const double code = (&p.P1)[i];
            // Codes at or below PressureNoSignal are left out of the mean; with none left the
            // channel reports no data.
            if (code > PressureNoSignal) sum += code, ++count;
        }
        const double avg = count ? sum / count : 0;
        const std::string chanel = Format("Канал P%u - ", unsigned(i + 1));
        if (avg == 0) {
            text += chanel + NoData;
            continue;
        }
        // For instance an average of 65350 gives 1310752768 / 65350 ≈ 20057.4, stored as 20057.
        result.KP[size_t(i)] = RoundToInt(PressureScale / avg);
        // The factor of an out-of-range code is shown all the same.
        if (avg >= PressureCodeLow && avg <= PressureCodeHigh)
            text += chanel + "OK\r\n";
        else
            text += (chanelOnRangeError ? chanel : std::string()) + OutOfRange;
    }

    for (int range = 0; range < 2; ++range) {
        std::vector<const Point*> inRange;
        for (const Point& p : points)
            if ((p.R >= HighRangeFrom) == (range == 1)) inRange.push_back(&p);
        std::string block = RangeHeads[range];
        // A line needs at least two points.
        if (inRange.size() < 2) {
            text += block + NoData;
            continue;
        }
        appr::Records records;
        for (const Point* p : inRange) {
            appr::Record r;
            r.X = p->T;
            // R is fitted in milliohms against the code T.
            r.Y = p->R * 1000;
            r.Key = p->T;
            records.push_back(r);
        }
        appr::Params params;
        params.Flags = appr::kModeLine | appr::kBySpread;
        params.Count = 0;
        params.Spread = 0.05L;
        params.MaxDeviation = 0;
        appr::Lines lines;
        appr::Approximate(records, params, lines);
        const double slope = double(lines.front().Slope), offset = double(lines.front().Offset);
        // The slope is stored in 16.16 fixed point.
        const int32_t k = RoundToInt(slope * 65536);
        const int32_t b = RoundToInt(offset);
        result.KT[size_t(range)] = k;
        result.BT[size_t(range)] = b;
        block += "  Код          R      Отклонение С\r\n";
        // The deviation uses the rounded coefficients the instrument will get.
        for (const Point* p : inRange) {
            const double x = p->T, y = p->R * 1000;
            const double deviation = (y - (x * k / 65536 + b)) * DegreesPerUnit[range];
            block += Format("%8.2f   %7.2f      %+.5f", x, y * 0.001, deviation);
            if (std::fabs(deviation) > NonLinearity) block += "  - нелинейность > 0.015";
            block += "\r\n";
        }
        text += block;
    }
}

// One instantiation for each point layout the callers pass.
template void TAdcCalibration::Approximate(const std::vector<CalibrationDataType>&, TCalibrationResult&, bool);
template void TAdcCalibration::Approximate(const std::vector<TTwoPressurePoint>&, TCalibrationResult&,
                                           bool);
template void TAdcCalibration::Approximate(const std::vector<TSixPressurePoint>&, TCalibrationResult&, bool);

}  // namespace devcommon::klr
