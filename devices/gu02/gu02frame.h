#pragma once
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "devices/kit/frame/ringtransfer.h"
#include "devices/kit/datafile/sheetexport.h"
#include "devices/gu02/gu02core.h"

class QTimer;
class TGoodTable;

namespace GU02_namespace {

// Request ids of the page.
enum : int32_t {
    idIdentification = 0,
    idArchivePointers = 1,
    idJournalPointers = 2,
    idCurrent = 3,
    idMainAdjust = 4,
    idStartTime = 5,
    idImpulse = 6,
    idPressure = 7,
    idInOut = 8,
    idSetup = 9,
    idService = 10,
    idCalibration = 11,
    idDozator = 12,
    idDozatorFast = 13,
    idWriteFirst = 14,
    idWriteLast = 28,
    idReadAllInput = 29,
    idReadAllHolding = 30,
    idSearchDayBegin = 31,
    idSearchDayEnd = 32,
    idSearchHourBegin = 33,
    idSearchHourEnd = 34,
    idArchivePage = 1000,
    idJournalPage = 5000,
};

// The VI-02 page: current values, settings, service values, the dozer, the
// day and hour archives and the operator journal of the unit over Modbus RTU.
class TGU02_Frame : public devcommon::TRingUnitFrame {
    Q_OBJECT
public:
    explicit TGU02_Frame(QWidget* owner);
    ~TGU02_Frame() override;

    void ReadAll() override;
    std::string GetDefaultFileName() override;
    // The data file (gu02datafile.cpp).
    // One record and its page element of the data file; nothing without an element.
    void SaveArchiveRecord(const ArchiveStruct& record, pugi::xml_node page);
    void LoadArchiveRecord(ArchiveStruct& record, pugi::xml_node page);
    void SaveJournalRecord(const JournalStruct& record, pugi::xml_node page);
    void LoadJournalRecord(JournalStruct& record, pugi::xml_node page);
    // The workbook (gu02export.cpp).
    void ExportToExcel() override;
    // The texts of one record into a sheet's block at (row, column + k).
    void ExportArchiveRecord(const ArchiveStruct& record, bool hour, TExcelBlock& block, int row, int column);
    void ExportJournalRecord(const JournalStruct& record, TExcelBlock& block, int row, int column);

    void DozatorTimerTimer();
    void CalibrationKoefChange();

    void ShowReply(TRequestId id) override;
    // Column set-up of the two archive grids and the journal grid.
    void InitArchiveTable();
    void FillDayArchiveTable();
    void FillHourArchiveTable();
    void FillJournalTable();
    bool FindArchiveRecordByDate(const std::vector<ArchiveStruct>& records, const ArchiveStruct& record,
                                 int& index) const;
    // Handlers of the archive grids.
    void ArchiveSelChange(QObject* sender);
    void ArchiveKeyDown(TGoodTable* sender, int key);
    void ArchiveInfo(TGoodTable* sender);

    bool ClearArchiveFlag = false;
    // The transfer's place in each archive (read day, then hour).
    uint16_t &DayRingSize = Cursor[0].RingSize;
    uint16_t &HourBegin = Cursor[1].Begin, &HourCount = Cursor[1].Count, &HourRingSize = Cursor[1].RingSize;
    std::vector<ArchiveStruct> DayRecords, HourRecords;
    std::vector<JournalStruct> JournalRecords;
    float DayGridRatio = 0.3f;

    QTimer* DozatorTimer = nullptr;
    TGoodTable* DayArchive = nullptr;
    TGoodTable* HourArchive = nullptr;
    TGoodTable* JournalListView = nullptr;

protected:
    bool TakeWrite(const QString& button, devcommon::THoldingWriter& w) override;
    void ClearRecords(int archive) override;
    void TakeRecord(int archive, const uint8_t* bytes) override;
    void FillRecords(int archive) override;
    size_t RecordCount(int archive) const override;
    const uint8_t* RecordBytes(int archive, size_t i) const override;

private:
    TRingDataFile DataFile() override;
    void FillArchiveTable(TGoodTable* grid, const std::vector<ArchiveStruct>& records, int kind);
    void BuildPages(const std::vector<QWidget*>& page);
    void ShowClock();
    void ShowLineCapture();
    void Position(const char* upDown, int value);
};

// The values of "CurrentParams" and "DeviceSetting" in the order they are written.
const devcommon::TBindingTable& GU02CurrentBindings();
const devcommon::TBindingTable& GU02SettingBindings();

// The rows of the current-values and settings sheets, in sheet order from row 2.
devcommon::TParamRows GU02CurrentRows();
devcommon::TParamRows GU02SetupRows();

}  // namespace GU02_namespace
