#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/kit/datafile/datafilesections.h"
#include "devices/kit/klr/klrcalibration.h"
#include "devices/kit/klr/klrframe.h"
#include "devices/kit/frame/modbusframe.h"
#include "devices/kit/datafile/sheetexport.h"
#include "devices/gu03/gu03decode.h"
#include "devices/gu03/gu03exchange.h"

class QTimer;
class TGoodTable;

namespace GU03_namespace {

// Page positions of the frame.
enum TPage : int {
    pgCurrent = 0, pgArchive, pgNotStaff, pgJournal, pgMainAdjust, pgImpulse, pgPressure, pgMeasure,
    pgReaction, pgEvents, pgOutputs, pgSetup, pgSetup1, pgSetup2, pgService, pgDiagnostic, pgCalibration,
    pgSms, pgDozator, PageCount
};

// One calibration point: the mean ADC code of each pressure channel.
struct CalibrationDataType {
    double P1 = 0, P2 = 0, P3 = 0, P4 = 0;
};

// What the approximation finds: the offset when any channel had both
// references, a coefficient for each channel with a low reference, the report.
struct TCalibrationFit {
    std::optional<int32_t> AdcOffset;
    std::array<std::optional<int64_t>, 4> KP;
    std::string Report;
};
TCalibrationFit ApproximateCalibration(const std::vector<CalibrationDataType>& points);

const devcommon::TFrameTables& GU03FrameTables();
// What the data file copies between the page's controls and its sections
// "CurrentParams" and "DeviceSetting" (the reading table differs in the rows
// it reads only under a condition).
devcommon::TBindingTable GU03CurrentBindings(QWidget* page);
devcommon::TBindingTable GU03SettingBindings(QWidget* page, bool reading);
// The rows of the workbook's parameter sheets.
devcommon::TParamRows GU03CurrentRows();
devcommon::TParamRows GU03SettingRows();

class TGU03_Frame : public devcommon::TModbusFrame {
    Q_OBJECT
public:
    explicit TGU03_Frame(QWidget* owner);
    ~TGU03_Frame() override;

    TGU03Exchange& Exchange() const { return static_cast<TGU03Exchange&>(ModbusExchange()); }

    void InitTables() override;
    // OnClick of every write button: checks and stores the values of its
    // write, then sends it; a value out of range ends it with its message.
    void SetParam(QObject* sender) override;

    // What the exchange shows.
    void ShowReply(TRequestId id) override;
    void ShowVersion(const std::string& text) override;
    void Identified() override;
    void WriteConfirmed(TRequestId id) override;
    void FillTables(devcommon::TTableSet set) override;

    // Shows or hides what the connected model lacks, by ConfigFlags.
    void ShowChannelControls();
    void ShowCurrentParams();
    void ExtendedPrecisionClick() { ShowCurrentParams(); }
    void ProviderNamesChange();
    std::string GetDefaultFileName() override;
    void SaveToStream(std::ostream& out) override;
    void ExportToExcel() override;
    // One record into one row of a sheet's value block, from column on.
    void ExportHourRecord(const HourArchiveStruct& r, TExcelBlock& block, int row, int column);
    void ExportDayRecord(const DayArchiveStruct& r, TExcelBlock& block, int row, int column);
    void ExportJournalRecord(const JournalStruct& r, TExcelBlock& block, int row, int column);
    void ExportNotStaffRecord(const NotStaffPreDecodedStruct& e, TExcelBlock& block, int row, int column);
    void LoadFromStream(std::istream& in) override;

    // The calibration page.
    void CalibrationAction(QObject* sender);
    void ShowCalibrationButton();
    void FillCalibrationTable();
    // OnTimer of DozatorTimer: the dozer's state while its page is shown.
    void DozatorTimerTimer();

    // The archive and journal grids.
    void InitArchiveTable();
    void FillHourArchiveTable();
    void FillDayArchiveTable();
    void FillMonthArchiveTable();
    void FillNotStaffTable();
    void FillJournalTable();
    void ArchiveSelChange(TGoodTable* sender);
    void HourArchiveKeyPress(TGoodTable* sender);
    // Kind 0 hour, 1 day, 2 month: the first record whose leading date bytes
    // (4, 3 or 2) are not earlier than those of date.
    bool FindArchiveRecordByDate(int kind, const uint8_t* date, unsigned& position) const;

    uint8_t HiModVer = 0, LoModVer = 0, VersionMajor = 0, VersionMinor = 0, ConfigFlags = 0;
    int& IdentState = ModbusExchange().IdentificationState;
    bool ArchiveClearPending = false;
    std::vector<DayArchiveStruct>& MonthRecords = Exchange().MonthRecords;
    std::vector<DayArchiveStruct>& DayRecords = Exchange().DayRecords;
    std::vector<HourArchiveStruct>& HourRecords = Exchange().HourRecords;
    std::vector<JournalStruct>& NotStaffRecords = Exchange().NotStaffRecords;
    std::vector<JournalStruct>& JournalRecords = Exchange().JournalRecords;
    std::vector<NotStaffPreDecodedStruct> NotStaffEvents;
    std::vector<CalibrationDataType> CalibrationData;
    // The sums, first and previous codes of the running measurement (the
    // pressure codes only).
    devcommon::klr::TAdcCalibration Calibration{0, 4};
    bool& CalibrationRunning = Calibration.CalibrationRunning;
    QTimer* DozatorTimer = nullptr;

    static constexpr int DozatorInterval = 150;

protected:
    void BuildPages(const std::vector<QWidget*>& pages) override;
    std::vector<devcommon::TListItems> Lists() const override;
    void BindHandlers() override;
    void PollMore() override;

private:
    void Write(const QString& button);
    void ShowMainSettings();
    void ShowWorkStart();
    void ShowPortTimes();
    void ShowSchedule();
    void ShowOutputBytes();
    void ShowDozator();
    void ShowCalibrationPoll();
    void ShowDateTime(const char* datePicker, const char* timePicker, uint16_t first, bool focusTest);
    TGoodTable* Grid(const char* name) const;
    devcommon::TSectionFileLinks DataFileLinks();

    devcommon::klr::TArchiveChoices Choices{Lookup()};
    bool SelectionFollowing = false;
};

}  // namespace GU03_namespace
