#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/common/deviceframe.h"
#include "devices/common/heatscheme.h"
#include "devices/common/modbusexchange.h"
#include "devices/klr130/klr130exchange.h"
#include "devices/klr130/klr130tables.h"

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

namespace KLR_130_namespace {

// The heat schemes are those of the КЛР family.
using devcommon::Q1FormulaFlags;
using devcommon::Q2FormulaFlags;
using devcommon::SchemeFlags;
using devcommon::SchemeGroup;
using devcommon::SchemeTable;
using devcommon::Sheme1Items;
using devcommon::Sheme2Items;
using devcommon::TSchemeEntry;

// The page positions of the frame.
enum TPage : int {
    pgCurrentParam = 0, pgArchive, pgNotStaffArchive, pgJournal, pgMainAdjust, pgImpulseAdjust,
    pgTemperatureAdjust, pgMainMeasurePage, pgThermoContureSetup, pgChanelReaction, pgContureReaction,
    pgNotStaffConture, pgOutputs, pgSetupPage, pgSetupPage1, pgSetupPage2, pgServicePage, pgTabSheet1,
    pgDiagnostic, pgCalibrationPage, pgSMS, PageCount
};

// The device page of the КЛР-Н130 heat computer: a tree of pages on the left,
// the pages on the right, the register images and records of the exchange,
// the poll timer, the answer display, the writes and the heat-scheme view.
class TKLR130_Frame : public TDeviceFrame, public devcommon::IExchangeView {
    Q_OBJECT
public:
    explicit TKLR130_Frame(QWidget* owner);
    ~TKLR130_Frame() override;

    // What the main window calls.
    void OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id) override;
    void OnLostPacket(TRequestId id) override;
    void InitTables() override;
    void ResetIdentification() override;
    void ReadAll() override;
    void GetParamsMessage() override { GetParamsMessage(nullptr); }
    std::string GetDefaultFileName() override;
    // The data file (klr130datafile.cpp).
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    // The workbook export (klr130export.cpp).
    void ExportToExcel() override;

    // Handlers bound to the pages.
    void SelectTreeChange(QObject* sender, QTreeWidgetItem* node);
    void GetParamsMessage(QObject* sender);
    void PageControl1Resize();
    void PollTimerTimer();
    void UpDownChanging(devcommon::TUpDown* sender);
    void SetParam(QObject* sender);
    void ShemeConture_Change(QObject* sender) { Scheme.Change(sender); }
    // Paints item index of a scheme drop-down's list.
    void ShemeConture_DrawItem(QComboBox* control, int index, QPainter& canvas, const QRect& rect, bool selected)
    {
        Scheme.DrawItem(control, index, canvas, rect, selected);
    }
    void ShemePaintBoxPaint(QPainter& canvas) { Scheme.Paint(canvas); }
    void ExtendedPrecisionClick() { ShowCurrentParams(); }
    void HourArchiveKeyPress(TGoodTable* sender, QChar& key);
    void ProviderNamesChange();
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

    // The archive, journal and calibration pages.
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
    void FillCalibrationTable() { CalibrationPage.FillCalibrationTable(); }
    // OnClick of StartCalibration, AddCalibration, RemoveCalibration,
    // ClearCalibration and AproxCalibration.
    void CalibrationAction(QObject* sender);

    void ShowSchemeConfiguration() { Scheme.ShowConfiguration(); }
    void EnableSchemeControls() { Scheme.EnableControls(); }
    void ShowCurrentParams() { Scheme.ShowCurrentParams(); }
    // kind 0 hour, 1 day, 2 month; date bytes: year - 2000, month, day, hour.
    bool FindArchiveRecordByDate(int kind, const uint8_t* date, int& index) const;

    // The control with this objectName, or null.
    template <class T>
    T* Control(const QString& name) const
    {
        return qobject_cast<T*>(controls_.value(name));
    }
    QWidget* ControlWidget(const QString& name) const { return controls_.value(name); }

    // The exchange keeps the images, the identification, the transfer state
    // and the records; the frame names them as the rest of the program does.
    TKLR130Exchange Exchange;
    std::vector<uint16_t>& InputImage = Exchange.InputImage;
    std::vector<uint16_t>& HoldingImage = Exchange.HoldingImage;
    int& IdentificationState = Exchange.IdentificationState;
    std::string& VersionText = Exchange.VersionText;
    int& TransferState = Exchange.TransferState;
    std::vector<DayArchiveStruct>& MonthRecords = Exchange.MonthRecords;
    std::vector<DayArchiveStruct>& DayRecords = Exchange.DayRecords;
    std::vector<HourArchiveStruct>& HourRecords = Exchange.HourRecords;
    std::vector<JournalStruct>& NotStaffRecords = Exchange.NotStaffRecords;
    std::vector<JournalStruct>& JournalRecords = Exchange.JournalRecords;
    std::vector<NotStaffPreDecodedStruct> NotStaffEvents;

    int PageIndex = 0;
    int SubPage = 0;
    bool ClearArchivePending = false;
    // The ADC calibration: its statistics, its points and whether it polls.
    TKLR130Calibration Calibration;
    bool& CalibrationPolling = Calibration.CalibrationPolling;
    std::vector<CalibrationDataType>& CalibrationPoints = Calibration.CalibrationPoints;
    TKLR130ArchivePages ArchivePages;
    TKLR130CalibrationPage CalibrationPage;
    // The schemes stand at 40153 and 40154; the configuration follows the drop-downs.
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
extern const char* const BadTime;          // "Некоректное время"
extern const char* const ClearArchive;     // "Очистить"
extern const char* const CancelClear;      // "Отменить"
}  // namespace frame_text

}  // namespace KLR_130_namespace
