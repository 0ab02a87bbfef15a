#pragma once
#include "devices/kit/klr/klrexport.h"
#include "devices/klr30/klr30core.h"

// The КЛР-Н30 workbook: one sheet per chosen section, from the page's
// controls and record lists. Nothing is sent to the instrument.
namespace KLR_30_namespace {

constexpr const char* ExportModelKey = "KLR30";

// What the export reads of the page; a null list counts as empty.
using TKLR30ExportLinks = devcommon::klr::TExportLinks<NotStaffPreDecodedStruct>;

// This model's sheets (its parameter rows among them) for the family's
// export: devcommon::klr::ExportSection, ExportToExcel and the row writers.
const devcommon::klr::TSheetModel& SheetModel();

}  // namespace KLR_30_namespace
