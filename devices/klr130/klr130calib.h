#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "devices/kit/klr/klrcalibration.h"

// The ADC calibration of the КЛР-Н130 is that of the КЛР family: poll window
// 30204 x 11 (request id 22). The model keeps its points with the statistics,
// names the channel in front of an out-of-range pressure line, and its pages
// know the statistics by their own names.
namespace KLR_130_namespace {

using devcommon::klr::CalibrationDataType;
using devcommon::klr::CalibrationWindowWords;
using devcommon::klr::TCalibrationField;
using devcommon::klr::TCalibrationResult;
using devcommon::klr::TCalibrationSample;
namespace calib_text = devcommon::klr::calib_text;

constexpr uint16_t CalibrationStatusRegister = devcommon::klr::CalibrationFlagRegister;

class TKLR130Calibration : public devcommon::klr::TAdcCalibration {
public:
    TKLR130Calibration() = default;
    // The names below refer into this object.
    TKLR130Calibration(const TKLR130Calibration&) = delete;
    TKLR130Calibration& operator=(const TKLR130Calibration&) = delete;

    void Add(const CalibrationDataType& point) { CalibrationPoints.push_back(point); }
    // Removes the point of a grid row; any other row is ignored.
    void Remove(int row) { TAdcCalibration::Remove(CalibrationPoints, row); }
    void Clear() { CalibrationPoints.clear(); }
    void Approximate(TCalibrationResult& result) const
    {
        TAdcCalibration::Approximate(CalibrationPoints, result, true);
    }

    std::vector<CalibrationDataType> CalibrationPoints;
    bool& CalibrationPolling = CalibrationRunning;
    std::array<double, Codes>& FirstCodes = CalibrationFirst;
    std::array<double, Codes>& PreviousCodes = CalibrationPrevious;
    std::array<double, Codes>& CodeSums = CalibrationSums;
    std::array<double, Codes>& NoiseSums = CalibrationNoise;
    int32_t& SampleCount = CalibrationCount;
};

}  // namespace KLR_130_namespace
