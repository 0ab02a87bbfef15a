#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "devices/family-onesystem/klronerecords.h"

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

// The journal grids and the calibration points: their columns.
void InitOneJournalTables(TGoodTable* notStaff, TGoodTable* journal, TGoodTable* calibration);
// One row per operator-journal record: moment, parameter, old and new value.
void FillOneJournalTable(TGoodTable* journal, const std::vector<JournalStruct>& records,
                         const TOneRecordTables& tables);
// Rebuilds the model's NS events from the records (see PreDecodeNotStaff),
// then one row per event: moment, flag and its state.
template <class Event>
void FillOneNotStaffTable(TGoodTable* grid, const std::vector<JournalStruct>& records, std::vector<Event>& events,
                          uint8_t Event::*flag, const TOneRecordTables& tables);
// One row per point: P1, P2, T and R, "%.2f".
void FillOneCalibrationTable(TGoodTable* grid, const std::vector<CalibrationDataType>& points);

// Kind 0 hour (key: year - 2000, month, day, hour), 1 day, 2 month: the
// first record at or after the key; false for another kind or when none is.
bool FindOneRecordByDate(const std::vector<HourArchiveStruct>& hour, const std::vector<DayArchiveStruct>& day,
                         const std::vector<DayArchiveStruct>& month, int kind, const uint8_t* key, unsigned& index);

// ---- template definitions ---------------------------------------------------------

void SetOneGridRow(TGoodTable* grid, int row, std::initializer_list<const std::string*> texts);
void SetOneGridRows(TGoodTable* grid, int rows);

template <class Event>
void FillOneNotStaffTable(TGoodTable* grid, const std::vector<JournalStruct>& records, std::vector<Event>& events,
                          uint8_t Event::*flag, const TOneRecordTables& tables)
{
    PreDecodeNotStaff(tables, records, events, flag);
    if (!grid) return;
    SetOneGridRows(grid, int(events.size()));
    TOneNotStaffDecode d(tables);
    for (size_t r = 0; r < events.size(); ++r) {
        d.Decode(events[r], flag);
        SetOneGridRow(grid, int(r), {&d.DateTimeText, &d.Name, &d.State});
    }
}

}  // namespace devcommon::klrone
