#pragma once
#include "devices/family-onesystem/klroneexport.h"
#include "devices/klr20/klr20records.h"

// The КЛР-Н20 workbook: one sheet per chosen section, from the page's
// controls and record lists. Nothing is sent to the instrument.
namespace KLR_20_namespace {

constexpr const char* ExportModelKey = "KLR20";

// What the export reads of the page; a null list counts as empty.
using TKLR20ExportLinks = devcommon::klrone::TOneExportLinks<NotStaffPreDecodedStruct>;

// This model's sheets (its parameter rows among them) for the family's
// export: devcommon::klrone::ExportOneSection and the row writers.
const devcommon::klrone::TOneSheetModel& SheetModel();

}  // namespace KLR_20_namespace
