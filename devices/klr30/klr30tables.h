#pragma once
#include <QString>
#include <string>
#include <vector>

#include "devices/common/klrcolumns.h"
#include "devices/common/modbusexchange.h"
#include "devices/common/registerrows.h"
#include "devices/klr30/klr30core.h"
#include "devices/klr30/klr30exchange.h"

class QWidget;
class TGoodTable;

namespace KLR_30_namespace {

using devcommon::klr::ArchiveColumnCount;
using devcommon::klr::ArchiveColumns;
using devcommon::klr::TArchiveColumn;
using devcommon::klr::TotalColumnCount;
using devcommon::klr::TotalColumns;

// Every grid may be null (a frame without that page).
void InitArchiveTable(TGoodTable* hour, TGoodTable* day, TGoodTable* dayTotal, TGoodTable* month,
                      TGoodTable* monthTotal);
void FillHourArchiveTable(TGoodTable* hour, const std::vector<HourArchiveStruct>& records);
void FillDayArchiveTable(TGoodTable* day, TGoodTable* dayTotal, const std::vector<DayArchiveStruct>& records);
void FillMonthArchiveTable(TGoodTable* month, TGoodTable* monthTotal, const std::vector<DayArchiveStruct>& records);
// Rebuilds events (one per flag that changed) and shows one row per event.
void FillNotStaffTable(TGoodTable* grid, const std::vector<JournalStruct>& records,
                       std::vector<NotStaffPreDecodedStruct>& events);
void FillJournalTable(TGoodTable* grid, const std::vector<JournalStruct>& records);
void FillCalibrationTable(TGoodTable* grid, const std::vector<CalibrationDataType>& points);

// The archive and journal pages of the frame: the choices the transfers ask
// for, the grids they fill, their progress bars and the linked selection of
// the three archive grids.
class TKLR30ArchivePages {
public:
    TKLR30ArchivePages(TKLR30Exchange& exchange, std::vector<NotStaffPreDecodedStruct>& events,
                       devcommon::TControlLookup lookup);

    // Columns of the five archive grids; binds the linked selection.
    void InitArchiveTable();
    void FillTables(devcommon::TTableSet set);
    void FillHourArchiveTable();
    void FillDayArchiveTable();
    void FillMonthArchiveTable();
    void FillNotStaffTable();
    void FillJournalTable();
    void ShowProgress(devcommon::TProgressBar bar, int position, int maximum);

    bool PeriodRead() const;
    devcommon::TPeriodDate PeriodBegin() const;
    devcommon::TPeriodDate PeriodEnd() const;
    bool ArchiveWanted(devcommon::TArchiveKind kind) const;
    void AllArchiveReadClick();
    void PeriodArchiveReadClick();

    // OnSelChange of the archive grids: the other two follow by date.
    void ArchiveSelChange(TGoodTable* sender);

private:
    TGoodTable* Grid(const char* name) const;
    void SelectRecord(const char* grid, int kind, const uint8_t* key);

    TKLR30Exchange& Exchange;
    std::vector<NotStaffPreDecodedStruct>& NotStaffEvents;
    devcommon::TControlLookup Lookup;
};

}  // namespace KLR_30_namespace
