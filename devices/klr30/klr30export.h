#pragma once
#include <vector>

#include "app/services/excelexport.h"
#include "devices/common/sheetexport.h"
#include "devices/klr30/klr30core.h"

class QWidget;

// The КЛР-Н30 workbook: one sheet per chosen section, from the page's
// controls and record lists. Nothing is sent to the instrument.
namespace KLR_30_namespace {

constexpr const char* ExportModelKey = "KLR30";

// What the export reads of the page; a null list counts as empty.
struct TKLR30ExportLinks {
    const QWidget* Page = nullptr;
    const std::vector<HourArchiveStruct>* HourRecords = nullptr;
    const std::vector<DayArchiveStruct>* DayRecords = nullptr;
    const std::vector<DayArchiveStruct>* MonthRecords = nullptr;
    const std::vector<JournalStruct>* NotStaffRecords = nullptr;
    const std::vector<JournalStruct>* JournalRecords = nullptr;
    // Rebuilt from NotStaffRecords by the NS sheet (the list the NS grid shows).
    std::vector<NotStaffPreDecodedStruct>* NotStaffEvents = nullptr;
    const std::vector<CalibrationDataType>* CalibrationRecords = nullptr;
};

// The rows of the two parameter sheets and the rows of their arrays.
const devcommon::TParamRows& CurrentParamsExportRows();
const devcommon::TParamRows& DeviceSettingExportRows();
constexpr int CurrentParamsArrayRows = 130;
constexpr int DeviceSettingArrayRows = 250;

// Layouts of the record sheets.
extern const devcommon::TRecordSheetLayout HourSheetLayout;
extern const devcommon::TRecordSheetLayout DaySheetLayout;  // day and month archives
extern const devcommon::TRecordSheetLayout NotStaffSheetLayout;
extern const devcommon::TRecordSheetLayout JournalSheetLayout;
extern const devcommon::TRecordSheetLayout CalibrationSheetLayout;

// Row writers: the cells of one record into array row `row` from `column`
// (41, 61, 4 and 3 cells). A missed or erased archive page writes its first
// cell only.
void ExportHourRecord(const HourArchiveStruct& record, TExcelBlock& block, int row, int column);
void ExportDayRecord(const DayArchiveStruct& record, TExcelBlock& block, int row, int column);
void ExportJournalRecord(const JournalStruct& record, TExcelBlock& block, int row, int column);
void ExportNotStaffRecord(const NotStaffPreDecodedStruct& event, TExcelBlock& block, int row, int column);

// The content of section bit on the selected sheet (5, 6 and others: nothing).
void ExportSection(TExcelExport& x, const TKLR30ExportLinks& links, int bit);
// The whole export (section question, workbook, "ExportParams").
void ExportToExcel(const TKLR30ExportLinks& links);

}  // namespace KLR_30_namespace
