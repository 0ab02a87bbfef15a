#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/common/deviceframe.h"
#include "devices/common/heatscheme.h"
#include "devices/common/modbusexchange.h"
#include "devices/klr30/klr30calib.h"
#include "devices/klr30/klr30exchange.h"
#include "devices/klr30/klr30tables.h"

class QComboBox;
class QPainter;
class QRect;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TGoodTable;

namespace devcommon {
class TUpDown;
}

namespace KLR_30_namespace {

// The page positions of the frame; 14 and 15 are reached by no node and stay empty.
enum TPage : int {
    pgCurrentParam = 0, pgArchive, pgNotStaffArchive, pgJournal, pgMainAdjust, pgImpulseAdjust,
    pgTemperatureAdjust, pgMainMeasurePage, pgThermoContureSetup, pgChanelReaction, pgContureReaction,
    pgNotStaffConture, pgOutputs, pgSetupPage, pgUnused14, pgUnused15, pgServicePage, pgTabSheet1,
    pgDiagnostic, pgCalibrationPage, pgSMS, PageCount
};

// The device page of the КЛР-Н30 heat computer: a tree of pages on the left,
// the pages on the right, the register images and records of the exchange,
// the poll timer, the answer display, the writes and the heat-scheme view.
class TKLR30_Frame : public TDeviceFrame, public devcommon::IExchangeView {
    Q_OBJECT
public:
    explicit TKLR30_Frame(QWidget* owner);
    ~TKLR30_Frame() override;

    // What the main window calls.
    void OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id) override;
    void OnLostPacket(TRequestId id) override;
    void InitTables() override;
    void ResetIdentification() override;
    void ReadAll() override;
    void GetParamsMessage() override { GetParamsMessage(nullptr); }
    std::string GetDefaultFileName() override;
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    void ExportToExcel() override;

    // Handlers bound to the pages.
    void SelectTreeChange(QObject* sender, QTreeWidgetItem* node);
    void GetParamsMessage(QObject* sender);
    void PageControl1Resize();
    void PollTimerTimer();
    void UpDownChanging(devcommon::TUpDown* sender);
    void SetParam(QObject* sender);
    void ShemeConture_Change(QObject* sender) { Scheme.Change(sender); }
    void ShemeConture_DrawItem(QComboBox* control, int index, QPainter& canvas, const QRect& rect, bool selected)
    {
        Scheme.DrawItem(control, index, canvas, rect, selected);
    }
    void ShemePaintBoxPaint(QPainter& canvas) { Scheme.Paint(canvas); }
    void ExtendedPrecisionClick() { ShowCurrentParams(); }
    void HourArchiveKeyPress(TGoodTable* sender, QChar& key);
    // Every combo box below component drops down at most 32 rows.
    static void ProcessChildControl(QObject* component);

    // What the exchange asks of the page.
    void ShowReply(TRequestId id) override;
    void ShowVersion(const std::string& text) override;
    void WriteConfirmed(TRequestId id) override;
    void FillTables(devcommon::TTableSet set) override { ArchivePages.FillTables(set); }
    void ShowProgress(devcommon::TProgressBar bar, int position, int maximum) override
    {
        ArchivePages.ShowProgress(bar, position, maximum);
    }
    bool PeriodRead() override { return ArchivePages.PeriodRead(); }
    devcommon::TPeriodDate PeriodBegin() override { return ArchivePages.PeriodBegin(); }
    devcommon::TPeriodDate PeriodEnd() override { return ArchivePages.PeriodEnd(); }
    bool ArchiveWanted(devcommon::TArchiveKind kind) override { return ArchivePages.ArchiveWanted(kind); }

    // The archive and journal pages.
    // OnClick of GetArchive, GetNotStaffArchive and GetJournal; no sender: the bulk read.
    void MultiRequest(QObject* sender);
    void AllArchiveReadClick() { ArchivePages.AllArchiveReadClick(); }
    void PeriodArchiveReadClick() { ArchivePages.PeriodArchiveReadClick(); }
    void ArchiveSelChange(TGoodTable* sender) { ArchivePages.ArchiveSelChange(sender); }
    void InitArchiveTable() { ArchivePages.InitArchiveTable(); }
    void FillHourArchiveTable() { ArchivePages.FillHourArchiveTable(); }
    void FillDayArchiveTable() { ArchivePages.FillDayArchiveTable(); }
    void FillMonthArchiveTable() { ArchivePages.FillMonthArchiveTable(); }
    void FillNotStaffTable() { ArchivePages.FillNotStaffTable(); }
    void FillJournalTable() { ArchivePages.FillJournalTable(); }
    void FillCalibrationTable();
    // OnClick of StartCalibration, AddCalibration, RemoveCalibration,
    // ClearCalibration and AproxCalibration.
    void CalibrationAction(QObject* sender);
    // The calibration poll (id 22) is in the input image.
    void ShowCalibrationSample();

    void ShowSchemeConfiguration() { Scheme.ShowConfiguration(); }
    void EnableSchemeControls() { Scheme.EnableControls(); }
    void ShowCurrentParams() { Scheme.ShowCurrentParams(); }
    // kind 0 hour, 1 day, 2 month; key: year - 2000, month, day, hour.
    bool FindArchiveRecordByDate(int kind, const uint8_t* key, unsigned& index) const;

    // The control with this objectName, or null.
    template <class T>
    T* Control(const QString& name) const
    {
        return qobject_cast<T*>(controls_.value(name));
    }
    QWidget* ControlWidget(const QString& name) const { return controls_.value(name); }

    // The exchange keeps the images, the identification, the transfer state
    // and the records; the frame names them as the rest of the program does.
    TKLR30Exchange Exchange;
    std::vector<uint16_t>& InputImage = Exchange.InputImage;
    std::vector<uint16_t>& HoldingImage = Exchange.HoldingImage;
    int& IdentState = Exchange.IdentificationState;
    std::string& VersionText = Exchange.VersionText;
    uint8_t& FirmwareMinor = Exchange.VersionMinor;
    uint8_t& FirmwareMajor = Exchange.VersionMajor;
    int& TransferState = Exchange.TransferState;
    int& PageKind = Exchange.PageKind;
    uint16_t& PageStart = Exchange.PageStart;
    uint16_t& PageRemaining = Exchange.PageRemaining;
    uint32_t& RetryCount = Exchange.RetryCount;
    TRequestId& PageRequestId = Exchange.PageRequestId;
    uint16_t& SearchIndex = Exchange.SearchIndex;
    std::vector<DayArchiveStruct>& MonthRecords = Exchange.MonthRecords;
    std::vector<DayArchiveStruct>& DayRecords = Exchange.DayRecords;
    std::vector<HourArchiveStruct>& HourRecords = Exchange.HourRecords;
    std::vector<JournalStruct>& NotStaffRecords = Exchange.NotStaffRecords;
    std::vector<JournalStruct>& JournalRecords = Exchange.JournalRecords;
    std::vector<NotStaffPreDecodedStruct> NotStaffEvents;
    std::vector<CalibrationDataType> CalibrationPoints;
    std::vector<CalibrationDataType>& CalibrationRecords = CalibrationPoints;

    int CurrentPage = 0;
    int CurrentSubPage = 0;
    // Register 40010 was set at the last display of page 4; the clear button sends its negation.
    bool ArchiveResetFlag = false;
    // The ADC calibration's statistics and whether the poll timer asks for its codes.
    TKLR30Calibration Calibration;
    bool& CalibrationRunning = Calibration.CalibrationRunning;
    TKLR30ArchivePages ArchivePages;
    devcommon::THeatSchemeView Scheme;

    QTreeWidget* SelectTree = nullptr;
    QWidget* Panel1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QTimer* PollTimer = nullptr;

    // The clock of "Текущее время"; the computer's clock unless a test sets another.
    std::function<QDateTime()> Now;

    static constexpr int PollInterval = 2000;
    static constexpr const char* PasswordPlaceholder = "********";

    // Register values by register number (30001.. input, 40001.. holding).
    uint16_t& Reg(uint16_t reg);
    uint32_t Reg32(uint16_t reg);
    float RegFloat(uint16_t reg);

private:
    void BuildTree();
    void BuildPages();
    void FillLists();
    void BindHandlers();
    void Write(TRequestId id);

    QHash<QString, QWidget*> controls_;
};

// Texts of the frame that tests and other parts name.
namespace frame_text {
extern const char* const BadTime;       // "Некоректное время"
extern const char* const ClearArchive;  // "Очистить"
extern const char* const CancelClear;   // "Отменить"
}  // namespace frame_text

}  // namespace KLR_30_namespace
