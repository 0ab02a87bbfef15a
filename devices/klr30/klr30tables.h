#pragma once
#include "devices/common/klrcolumns.h"
#include "devices/common/klrframe.h"
#include "devices/klr30/klr30core.h"
#include "devices/klr30/klr30exchange.h"

// The grids of the КЛР-Н30 are those of the КЛР family.
namespace KLR_30_namespace {

using devcommon::klr::ArchiveColumnCount;
using devcommon::klr::ArchiveColumns;
using devcommon::klr::TArchiveColumn;
using devcommon::klr::TotalColumnCount;
using devcommon::klr::TotalColumns;
using devcommon::klr::FillCalibrationTable;

}  // namespace KLR_30_namespace
