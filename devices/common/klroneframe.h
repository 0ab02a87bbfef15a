#pragma once
#include <functional>
#include <vector>

#include "devices/common/klrframe.h"
#include "devices/common/klroneexchange.h"
#include "devices/common/modbusframe.h"

class TGoodTable;

// The frame side of the one-heat-system КЛР heat computers.
namespace devcommon::klrone {

// The page positions both models share; 12..14 are the set-up pages (the
// КЛР-Н20 has only the first).
enum TOnePage : int {
    opCurrentParam = 0, opArchive, opNotStaffArchive, opJournal, opMainAdjust, opImpulseAdjust,
    opTemperatureAdjust, opMainMeasurePage, opThermoContureSetup, opReaction, opNotStaffConture, opOutputs,
    opSetupPage, opSetupPage1, opSetupPage2, opServicePage, opDiagnostic, opCalibrationPage, opSMS, OnePageCount
};

// What a model adds to the family's frame tables.
struct TOneFrameModel {
    const char* ObjectName;
    const char* Model;            // help keywords are klr_<Model>_<page>
    const char* FileNamePattern;  // %1: the serial number
    const char* OutputsNode;      // caption of the outputs node
    // Below "Установки" before "SMS": the nodes of the model's set-up pages;
    // with none, the positions 13 and 14 stay empty.
    bool InternetPages;
    std::vector<const char*> ReadButtons, UpDowns;
};

// The tree, the pages and their help keywords, the save sections offered.
TFrameTables OneFrameTables(const TOneFrameModel& model);

// The archive and journal pages: the choices and progress bars of the
// family, the one-heat-system grids filled from the exchange's records.
class TOneArchivePages : public klr::TArchiveChoices {
public:
    // Rebuilds the model's NS events from the records and shows one row per event.
    using TNotStaffFill = std::function<void(TGoodTable*, const std::vector<JournalStruct>&)>;

    TOneArchivePages(TOneSystemExchange& exchange, const TOneRecordTables& tables, TNotStaffFill notStaff,
                     TControlLookup lookup);

    // Columns of the five archive grids, the two journals and the calibration points.
    void InitTables();
    void FillTables(TTableSet set) override;
    void FillHourArchiveTable();
    void FillDayArchiveTable();
    void FillMonthArchiveTable();
    void FillNotStaffTable();
    void FillJournalTable();
    // kind 0 hour, 1 day, 2 month; key: year - 2000, month, day, hour.
    bool FindRecord(int kind, const uint8_t* key, unsigned& index) const;

private:
    TGoodTable* Grid(const char* name) const;

    TOneSystemExchange& Exchange;
    const TOneRecordTables& Tables;
    TNotStaffFill NotStaff;
};

}  // namespace devcommon::klrone
