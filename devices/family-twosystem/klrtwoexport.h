#pragma once
#include <vector>

#include "services/excelexport.h"
#include "devices/family-twosystem/klrtwojournal.h"
#include "devices/family-twosystem/klrtworecords.h"
#include "devices/kit/datafile/sheetexport.h"

// The record sheets of the two-heat-system heat computers' workbooks: the
// archives and totals with a general group and one group per heat system
// under a caption row, and the two journals. A model adds its parameter
// sheets and chooses the sheet of each section.
namespace devcommon::klrtwo {

// 88 columns (16 general, 36 per heat system) and 60 (10, 25).
extern const TRecordSheetLayout ArchiveSheetLayout;
extern const TRecordSheetLayout TotalSheetLayout;

// Row writers: one record into array row `row` from `column`. The date cell
// is the one the grids show (an hour row with "  NN ч" of hour + 1); a
// missed or erased page writes its first cell only. The dV column carries
// the scheme's difference, as the grids show it.
void ExportArchiveRecord(const ArchiveStruct& record, int kind, TExcelBlock& block, int row, int column);
void ExportTotalRecord(const ArchiveTotalStruct& record, TExcelBlock& block, int row, int column);
void ExportNotStaffRecord(const NotStaffPreDecodedStruct& event, TExcelBlock& block, int row, int column);
void ExportJournalRecord(const TJournalUnits& units, const JournalStruct& record, TExcelBlock& block, int row,
                         int column);

// Whole sheets on the selected sheet: captions, records, the heat systems'
// colours. kind: tkHour, tkDay or tkMonth.
void WriteArchiveSheet(TExcelExport& x, const std::vector<ArchiveStruct>& records, int kind);
void WriteTotalSheet(TExcelExport& x, const std::vector<ArchiveTotalStruct>& records);
// The NS sheet shows the events of the records; events is rebuilt from them.
void WriteNotStaffSheet(TExcelExport& x, const std::vector<JournalStruct>& records,
                        std::vector<NotStaffPreDecodedStruct>& events);
void WriteJournalSheet(TExcelExport& x, const std::vector<JournalStruct>& records, const TJournalUnits& units);

// The colours of the two heat systems' columns.
constexpr int Ts1Color = 12695295, Ts2Color = 9234160;

}  // namespace devcommon::klrtwo
