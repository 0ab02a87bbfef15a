#pragma once
#include <vector>

#include "devices/common/klronerecords.h"

class TGoodTable;

// The archive grids of the one-heat-system models: their columns, their rows
// from the record vectors and the search of a row by date. Every grid may be
// null (a frame or a test without that grid).
namespace devcommon::klrone {

void InitOneArchiveTables(TGoodTable* hour, TGoodTable* day, TGoodTable* dayTotal, TGoodTable* month,
                          TGoodTable* monthTotal);
// Column 0 the date (the decoder's text for a page without one), then the
// decoded texts, or "xxxx" each for a missed or erased page.
void FillOneHourTable(TGoodTable* hour, const std::vector<HourArchiveStruct>& records,
                      const TOneRecordTables& tables);
// Day rows are dated "dd/mm/yy (h)", month rows "mm/yy (h|d)".
void FillOneDayTables(TGoodTable* day, TGoodTable* total, const std::vector<DayArchiveStruct>& records,
                      const TOneRecordTables& tables);
void FillOneMonthTables(TGoodTable* month, TGoodTable* total, const std::vector<DayArchiveStruct>& records,
                        const TOneRecordTables& tables);

// Kind 0 hour (key: year - 2000, month, day, hour), 1 day, 2 month: the
// first record at or after the key; false for another kind or when none is.
bool FindOneRecordByDate(const std::vector<HourArchiveStruct>& hour, const std::vector<DayArchiveStruct>& day,
                         const std::vector<DayArchiveStruct>& month, int kind, const uint8_t* key, unsigned& index);

}  // namespace devcommon::klrone
