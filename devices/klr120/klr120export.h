#pragma once
#include "devices/family-onesystem/klroneexport.h"
#include "devices/klr120/klr120records.h"

// The КЛР-Н120 workbook: one sheet per chosen section, from the page's
// controls and record lists. Nothing is sent to the instrument.
namespace KLR_120_namespace {

constexpr const char* ExportModelKey = "KLR120";

// What the export reads of the page; a null list counts as empty.
using TKLR120ExportLinks = devcommon::klrone::TOneExportLinks<NotStaffPreDecodedStruct>;

// This model's sheets (its parameter rows among them) for the family's
// export: devcommon::klrone::ExportOneSection and the row writers.
const devcommon::klrone::TOneSheetModel& SheetModel();

}  // namespace KLR_120_namespace
