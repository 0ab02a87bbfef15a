#pragma once
#include "devices/kit/klr/klrcalibration.h"
#include "devices/klr30/klr30core.h"

// The ADC calibration of the КЛР-Н30 is that of the КЛР family: poll window
// 30204 x 11 (request id 22), points of the frame's CalibrationPoints, and the
// coefficient write 40129..40140 (request id 56).
namespace KLR_30_namespace {

using TKLR30Calibration = devcommon::klr::TAdcCalibration;
using devcommon::klr::TCalibrationField;
using devcommon::klr::TCalibrationResult;
using devcommon::klr::TCalibrationSample;
namespace calib_text = devcommon::klr::calib_text;

}  // namespace KLR_30_namespace
