#pragma once
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "devices/common/controlbinding.h"
#include "devices/common/smallunit.h"
#include "devices/common/sheetexport.h"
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
// and the operator journal of the unit. At most one request of a transfer is
// in flight; the next goes out from the answer or the loss of the previous one.
class TWOGU_Frame : public devcommon::TSmallUnitFrame {
    Q_OBJECT
public:
    explicit TWOGU_Frame(QWidget* owner);
    ~TWOGU_Frame() override;

    void OnLostPacket(TRequestId id) override;
    void ReadAll() override;
    std::string GetDefaultFileName() override;
    // The data file (woguDatafile.cpp).
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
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
    void MultiRequest(QObject* sender);
    void ArchivePanelResize();
    void Splitter2Moved();
    void ArchiveSelChange(QObject* sender);
    void CodeButtonClick();

    void SendArchivePageRequest(TRequestId id, int kind, uint16_t start, uint16_t count);
    void SendArchiveIndexRequest();
    void RequestPage(int page, bool silent) override;
    void ShowReply(TRequestId id) override;
    void EndTransfer() override;

    // Grids (Part of the records): column set-up and filling from the vectors.
    void InitArchiveTable();
    void FillHourArchiveTable();
    void FillDayArchiveTable();
    void FillMonthArchiveTable();
    void FillJournalTable();

    bool ClearArchiveFlag = false;
    int32_t TransferKind = 0;
    uint16_t PageStart = 0, PageRemaining = 0;
    uint16_t MonthBegin = 0, MonthCount = 0, DayBegin = 0, DayCount = 0, HourBegin = 0, HourCount = 0;
    std::vector<ArchiveStruct> HourRecords, DayRecords, MonthRecords;
    std::vector<JournalStruct> JournalRecords;
    int32_t Retries = 0;
    int32_t PageRequestId = 0;
    uint16_t SearchIndex = 0;
    uint16_t DayRingSize = 0, HourRingSize = 0, MonthRingSize = 0;
    float DayGridRatio = 0.3f;
    uint32_t PairedSerial = 0;
    uint16_t ClockDay = 0, ClockHour = 0;
    // Set while one archive grid moves the other.
    static bool SyncFlag;

    TGoodTable* HourArchive = nullptr;
    TGoodTable* DayArchive = nullptr;
    TGoodTable* MonthArchive = nullptr;
    TGoodTable* JournalListView = nullptr;
    QProgressBar* ArchiveProgressBar = nullptr;
    QProgressBar* JournalProgressBar = nullptr;

    static constexpr int PollInterval = 2000;

protected:
    void OtherAnswer(const uint8_t* data, uint16_t length, TRequestId id) override;
    bool TakeWrite(const QString& button, devcommon::THoldingWriter& w) override;

private:
    void BuildPages(const std::vector<QWidget*>& page);
    void ShowClock();
    void ShowStartTime();
    int SpinValue(const char* upDown) const;
    void SectionStart();
    void ArchivePage(const uint8_t* data, uint16_t length);
    void JournalPage(const uint8_t* data, uint16_t length);
    void JournalPointers();
    void ArchivePointers();
    void SearchAnswer(TRequestId id);
    void FillArchiveTable(TGoodTable* grid, const std::vector<ArchiveStruct>& records, int kind);
};


// The values of "CurrentParams" in the order they are written (for tests of the table against the page).
const std::vector<devcommon::TBinding>& WOGUCurrentBindings();

// The rows of the current-values and settings sheets, in sheet order from row 2.
devcommon::TParamRows WOGUCurrentRows();
devcommon::TParamRows WOGUSetupRows();

namespace wogu_text {
extern const char* const UnknownVersion;  // "Неизвестная версия прибора"
extern const char* const RetriesOut;      // "Истекли попытки запроса"
}  // namespace wogu_text

}  // namespace WOGU_namespace
