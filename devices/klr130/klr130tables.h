#pragma once
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "devices/common/klrcolumns.h"
#include "devices/common/modbusexchange.h"
#include "devices/klr130/klr130calib.h"
#include "devices/klr130/klr130core.h"
#include "devices/klr130/klr130exchange.h"

class QWidget;
class TGoodTable;

namespace KLR_130_namespace {

// ---- grids -----------------------------------------------------------------

using devcommon::klr::ArchiveColumnCount;
using devcommon::klr::ArchiveColumns;
using devcommon::klr::TArchiveColumn;
using devcommon::klr::TotalColumnCount;
using devcommon::klr::TotalColumns;
// What a record that does not decode shows outside its date column.
extern const char* const UnreadableCell;  // "xxxx"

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

// The first record whose leading date bytes are not before date (year - 2000,
// month, day, hour): kind 0 hour compares four bytes, 1 day three, 2 month two.
// -1 when every record is earlier.
int FindArchiveRecord(const TKLR130Exchange& exchange, int kind, const uint8_t* date);

// ---- the pages -------------------------------------------------------------

// Finds a control of the frame by its objectName (null when there is none).
using TControlLookup = std::function<QWidget*(const QString& name)>;

// The archive and journal pages of a frame: the choices the transfers ask
// for, the grids they fill, their progress bars and the linked selection of
// the three archive grids.
class TKLR130ArchivePages {
public:
    TKLR130ArchivePages(TKLR130Exchange& exchange, std::vector<NotStaffPreDecodedStruct>& events,
                        TControlLookup lookup);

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
    void SelectRecord(const char* grid, int kind, const uint8_t* date);

    TKLR130Exchange& Exchange;
    std::vector<NotStaffPreDecodedStruct>& NotStaffEvents;
    TControlLookup Lookup;
};

// The calibration page: the buttons, the measurement display, the point grid,
// the coefficient edits and their write. The arithmetic is TKLR130Calibration's.
class TKLR130CalibrationPage {
public:
    TKLR130CalibrationPage(TKLR130Calibration& calibration, devcommon::TModbusExchange& exchange,
                           TControlLookup lookup, std::function<void(const std::string&)> console);

    // OnClick of StartCalibration, AddCalibration, RemoveCalibration,
    // ClearCalibration and AproxCalibration, told apart by the sender's name.
    void CalibrationAction(const QString& sender);
    // The measurement window (id 22) is in the input image.
    void ShowMeasurement();
    void FillCalibrationTable();

private:
    template <class T>
    T* Control(const char* name) const;
    void Start();
    void Approximate();

    TKLR130Calibration& Calibration;
    devcommon::TModbusExchange& Exchange;
    TControlLookup Lookup;
    std::function<void(const std::string&)> Console;
};

}  // namespace KLR_130_namespace
