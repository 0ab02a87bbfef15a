#pragma once
#include <functional>
#include <string>
#include <vector>

#include "devices/kit/klr/klrframe.h"
#include "devices/klr130/klr130calib.h"
#include "devices/klr130/klr130core.h"
#include "devices/klr130/klr130exchange.h"

// The grids and pages of the КЛР-Н130 are those of the КЛР family; the model
// decodes its journals and the notes of its archive records itself.
namespace KLR_130_namespace {

using devcommon::klr::FillCalibrationTable;
using devcommon::TControlLookup;

// The journal grids and archive notes with this model's decoders; events
// receives the NS events the grid shows.
devcommon::klr::TFamilyHooks FamilyHooks(std::vector<NotStaffPreDecodedStruct>& events);

// The family's archive and journal pages over this model's exchange.
class TKLR130ArchivePages : public devcommon::klr::TArchivePages {
public:
    TKLR130ArchivePages(TKLR130Exchange& exchange, std::vector<NotStaffPreDecodedStruct>& events,
                        TControlLookup lookup);

private:
    devcommon::klr::TFamilyHooks Hooks;
};

// The family's calibration page over this model's calibration.
class TKLR130CalibrationPage : public devcommon::klr::TCalibrationPage {
public:
    TKLR130CalibrationPage(TKLR130Calibration& calibration, devcommon::TModbusExchange& exchange,
                           TControlLookup lookup, std::function<void(const std::string&)> console)
        : devcommon::klr::TCalibrationPage(calibration, calibration.CalibrationPoints, exchange, std::move(lookup), true,
                           std::move(console))
    {
    }
};

}  // namespace KLR_130_namespace
