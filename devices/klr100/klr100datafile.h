#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>

#include <pugixml.hpp>

#include "devices/kit/klr/klrcalibration.h"
#include "devices/kit/datafile/recordtable.h"
#include "devices/klr100/klr100core.h"

// The КЛР-Н100 data file: root "KLR100", the contours' current values, the
// archives with the general part and the four contours as child elements,
// both journals and the calibration measurements.
namespace KLR_100_namespace {

class TKLR100_Frame;

constexpr const char* DataFileRoot = "KLR100";

// One calibration measurement: the pressure codes, the temperature code and
// the reference resistance.
using CalibrationDataType = devcommon::klr::TSixPressurePoint;

extern const devcommon::TRecordLayout HourArchiveLayout;
extern const devcommon::TRecordLayout DayArchiveLayout;
extern const devcommon::TRecordLayout MonthArchiveLayout;
extern const devcommon::TRecordLayout NotStaffArchiveLayout;
extern const devcommon::TRecordLayout JournalLayout;
extern const devcommon::TRecordLayout CalibrationLayout;

// One contour's current values on its "ThermoConture_n" element, and back:
// only the values whose attributes the element has change.
using TsCurrentBlock = std::array<uint16_t, ContourCurrentWords>;
void SaveTsCurrentParams(const TsCurrentBlock& block, pugi::xml_node element);
void LoadTsCurrentParams(TsCurrentBlock& block, pugi::xml_node element);

// Asks the sections, builds the document and writes it to out in one step.
void SaveDataFile(TKLR100_Frame& frame, std::ostream& out);
// Refuses malformed text and other models' files before anything changes,
// then fills the page section by section and shows the page again.
void LoadDataFile(TKLR100_Frame& frame, std::istream& in);

}  // namespace KLR_100_namespace
