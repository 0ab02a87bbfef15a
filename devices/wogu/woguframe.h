#pragma once
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/frame/ringtransfer.h"
#include "devices/kit/datafile/sheetexport.h"
#include "devices/wogu/wogucore.h"

class QProgressBar;
class TGoodTable;

namespace WOGU_namespace {

// Request ids of the page.
enum : int32_t {
    idIdentification = 0,
    idArchivePointers = 1,
    idJournalPointers = 2,
    idCurrent = 3,
    idStartTime = 4,
    idClock = 5,
    idSetup = 6,
    idOutputs = 7,
    idCurrents = 8,
    idWriteClock = 10,
    idWriteClear = 11,
    idWriteAddress = 12,
    idWriteSensor = 13,
    idWriteCode = 14,
    idWriteInputCalibration = 15,
    idWriteOutputCalibration = 16,
    idWriteTest = 17,
    idWriteSerialGU = 18,
    idReadAllInput = 19,
    idReadAllHolding = 20,
    idSearchHourBegin = 21,
    idSearchHourEnd = 22,
    idSearchDayBegin = 23,
    idSearchDayEnd = 24,
    idSearchMonthBegin = 25,
    idSearchMonthEnd = 26,
    idArchivePage = 1000,
    idJournalPage = 10000,
};

constexpr uint8_t FnArchivePage = 65;
constexpr uint8_t FnArchiveIndex = 66;
constexpr int MaxPageRecords = 16;

// The fixed constant of the correction-permission code, a setting of the
// build (the unit derives its expected code with the same value).
#ifndef WOGU_CODE_GUARD
#define WOGU_CODE_GUARD 0x5A3C
#endif
constexpr uint16_t CodeGuard = WOGU_CODE_GUARD;

// The ВО-Г page: values, settings, clock, current input and output, archives
// and the operator journal of the unit.
class TWOGU_Frame : public devcommon::TRingUnitFrame {
    Q_OBJECT
public:
    explicit TWOGU_Frame(QWidget* owner);
    ~TWOGU_Frame() override;

    void ReadAll() override;
    std::string GetDefaultFileName() override;
    // The data file (wogudatafile.cpp).
    // The workbook (woguexport.cpp).
    void ExportToExcel() override;
    // One record and its page element of the data file; nothing without an element.
    void SaveArchiveRecord(const ArchiveStruct& record, pugi::xml_node page);
    void LoadArchiveRecord(ArchiveStruct& record, pugi::xml_node page);
    void SaveJournalRecord(const JournalStruct& record, pugi::xml_node page);
    void LoadJournalRecord(JournalStruct& record, pugi::xml_node page);
    // The texts of one record into a sheet's block at (row, column + k).
    void ExportArchiveRecord(const ArchiveStruct& record, int kind, TExcelBlock& block, int row, int column);
    void ExportJournalRecord(const JournalStruct& record, TExcelBlock& block, int row, int column);

    // Handlers of the page.
    void PageControl1Resize();
    void ArchivePanelResize();
    void Splitter2Moved();
    void ArchiveSelChange(QObject* sender);
    void CodeButtonClick();

    void RequestPage(int page, bool silent) override;
    void ShowReply(TRequestId id) override;

    // Grids (Part of the records): column set-up and filling from the vectors.
    void InitArchiveTable();
    void FillHourArchiveTable();
    void FillDayArchiveTable();
    void FillMonthArchiveTable();
    void FillJournalTable();

    bool ClearArchiveFlag = false;
    // The transfer's place in each archive (read month, day, hour).
    uint16_t &MonthBegin = Cursor[0].Begin, &MonthCount = Cursor[0].Count, &MonthRingSize = Cursor[0].RingSize;
    uint16_t &DayBegin = Cursor[1].Begin, &DayCount = Cursor[1].Count, &DayRingSize = Cursor[1].RingSize;
    uint16_t &HourBegin = Cursor[2].Begin, &HourCount = Cursor[2].Count, &HourRingSize = Cursor[2].RingSize;
    std::vector<ArchiveStruct> HourRecords, DayRecords, MonthRecords;
    std::vector<JournalStruct> JournalRecords;
    float DayGridRatio = 0.3f;
    uint32_t PairedSerial = 0;
    uint16_t ClockDay = 0, ClockHour = 0;

    TGoodTable* HourArchive = nullptr;
    TGoodTable* DayArchive = nullptr;
    TGoodTable* MonthArchive = nullptr;
    TGoodTable* JournalListView = nullptr;

    static constexpr int PollInterval = 2000;

protected:
    bool TakeWrite(const QString& button, devcommon::THoldingWriter& w) override;
    void ClearRecords(int archive) override;
    void TakeRecord(int archive, const uint8_t* bytes) override;
    void FillRecords(int archive) override;
    size_t RecordCount(int archive) const override;
    const uint8_t* RecordBytes(int archive, size_t i) const override;

private:
    void BuildPages(const std::vector<QWidget*>& page);
    void ShowClock();
    void ShowStartTime();
    int SpinValue(const char* upDown) const;
    std::vector<ArchiveStruct>* Archive(int archive);
    TRingDataFile DataFile() override;
    void FillArchiveTable(TGoodTable* grid, const std::vector<ArchiveStruct>& records, int kind);
};


// The values of "CurrentParams" in the order they are written (for tests of the table against the page).
const std::vector<devcommon::TBinding>& WOGUCurrentBindings();

// The rows of the current-values and settings sheets, in sheet order from row 2.
devcommon::TParamRows WOGUCurrentRows();
devcommon::TParamRows WOGUSetupRows();

namespace wogu_text {
extern const char* const UnknownVersion;  // "Неизвестная версия прибора"
}  // namespace wogu_text

}  // namespace WOGU_namespace
