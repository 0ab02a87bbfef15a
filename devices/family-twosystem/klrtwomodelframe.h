#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/family-twosystem/klrtwoarchive.h"
#include "devices/family-twosystem/klrtwoframe.h"
#include "devices/family-twosystem/klrtwojournal.h"
#include "devices/kit/exchange/registerrows.h"

class QPainter;
class TGoodTable;

namespace devcommon::klrtwo {

// Page positions of the frame.
enum TPage : int {
    pgGeneral = 0, pgTsCurrent, pgArchive, pgNotStaffArchive, pgJournal, pgMainAdjust, pgImpulseAdjust,
    pgTemperatureAdjust, pgPressureAdjust, pgDin, pgMainMeasure, pgTsSetup, pgChanelReaction,
    pgAdditionalReaction, pgInterface, pgOutputs, pgDiagnostic, pgService, pgServiceTP, pgCalibration, pgBattery,
    PageCount
};

// Where one two-heat-system model differs from the other on its pages.
struct TTwoModelTables {
    const TFrameTables* Frame;
    // The data file's name prefix by model flag.
    std::vector<std::string> FilePrefixes;
    // The model flag of the modification without flow channels in ТС2.
    uint8_t NoTs2FlowFlag;
    // The items of the pulse-weight lists and the range a weight must keep.
    std::vector<const char*> PulseWeights;
    double PulseWeightLo, PulseWeightHi;
    const char* PulseWeightMessage;
    // The pulse weights' column on the flow-channel page, in their unit, and
    // the cut-off flows' column, each as the model names it.
    const char* PulseWeightCaption;
    const char* CutOffCaption;
    // Steps of an archive clearing as the instrument counts them; 0: the bar's own.
    int ClearSteps = 0;
    TJournalUnits JournalUnits;
    // The battery write; the counters' zeroing write and its button, 0 and
    // null where the model has none.
    TRequestId BatteryWrite;
    TRequestId ZeroCountersWrite;
    const char* ZeroCountersButton;
    // The display calibration's write and the name of its range combo box;
    // 0 and null where the calibration page has no display group.
    TRequestId LcdWrite = 0;
    const char* ContrastRange = nullptr;
};

// The archive page: the read button and its choices, the five archive grids.
void BuildTwoArchivePage(QWidget* page);
// The NS-journal page (with its group filter) or the operator-journal page.
void BuildTwoJournalPage(QWidget* page, bool notStaff);
// The page tree, the pages (help topics after helpPrefix), the read buttons
// and the up-downs of both models; a model may add its own after them.
const std::vector<TTreeNode>& TwoSystemTree();
std::vector<TPageInfo> TwoSystemPages(const std::string& helpPrefix);
const std::vector<const char*>& TwoSystemReadButtons();
const std::vector<const char*>& TwoSystemUpDowns();
// The buttons whose click is SetParam on both models.
const std::vector<const char*>& TwoSystemWriteButtons();

// The frame both two-heat-system models build on: their pages, display,
// writes, archives and journals; a model gives its tables and adds what only
// it has.
class TTwoModelFrame : public TTwoSystemFrame {
    Q_OBJECT
public:
    TTwoModelFrame(QWidget* owner, std::unique_ptr<TTwoSystemExchange> exchange, const TTwoModelTables& tables);

    // OnClick of every write button: checks and stores the values of its
    // write, then sends it; a value out of range ends it with its message.
    void SetParam(QObject* sender) override;
    // The calibration coefficients as written: no longer marked as edited.
    void WriteConfirmed(TRequestId id) override;
    void ShowMicroId(const TMicroId& id) override;
    // A key in the hour, day or month grid of the archive page writes the
    // abnormal situations of its selected record to the console.
    void HourArchiveKeyPress(TGoodTable* sender);
    // OnDblClick of CRC_Calibration: the microcontroller identification box appears.
    void CRC_CalibrationDblClick();
    // OnClick of the precision and day-count boxes: the page again from the images.
    void ExtendedPrecisionClick(QObject* sender);
    // One heat system's current values, from its record in the input image.
    void ShowTsCurrentParams(int heatSystem);
    // The general page from the input image.
    void ShowGeneral();

    void InitTables() override;
    // The NS events the filter lets through; the operator journal.
    void FillNotStaffTable();
    void FillJournalTable();
    // The archive grids' columns: a heat system's or the general part's.
    void InitArchiveTable(bool heatSystem);
    // The five archive grids from the records, showing the part ArchiveTs.
    void FillArchiveTables();

    void FillTables(TTableSet set) override;
    void ShowProgress(TProgressBar bar, int position, int maximum) override;
    bool PeriodRead() override;
    TPeriodDate PeriodBegin() override;
    TPeriodDate PeriodEnd() override;
    bool ArchiveWanted(TArchiveKind kind) override;
    uint8_t ArchiveParts(uint8_t all) override;

    // The part the archive grids show: -2 none yet, -1 the general part, 0 ТС1, 1 ТС2.
    int ArchiveTs = 0;
    // The scheme of the chosen season tab: its formulas on the settings page.
    void ShowSchemeConfiguration();
    // OnPaint of ShemePaintBox: the picture of the scheme shown.
    void ShemePaintBoxPaint(QPainter& canvas);
    int ShemeIndex = 0;
    uint32_t ShemeFlags = 0;

    // The NS events of the journal records the filter lets through.
    std::vector<klr::NotStaffPreDecodedStruct> NotStaffEvents;

    // Register 40011 was set at the last display of the main settings; the
    // clear button sends its negation.
    bool ArchiveClearFlag = false;

    // A heat system's settings block from the controls of its two pages;
    // dt_нп checked unless check is off.
    void GetTsSettings(THoldingWriter& w, uint16_t first, bool check = true);
    // Words 0-48 of a heat-system settings block (61 words) from the settings
    // page, unchecked, as a save keeps what the page shows.
    void TsSettingsFromPage(uint16_t* block);
    // The current-value pages from the images, after a file brought them.
    virtual void ShowLoadedCurrentValues();

    const TTwoModelTables& ModelTables;

protected:
    // The model's own write buttons: true when button was one of them.
    virtual bool ModelWrite(const QString& button, THoldingWriter& w) { return false; }
    // Whether the flow-channel button sends the empty-pipe signals first.
    virtual bool SendsEmptyPipe() const { return true; }

    void BuildPages(const std::vector<QWidget*>& pages) override;
    std::vector<TListItems> Lists() const override;
    void BindHandlers() override;
    void ShowWindow(TRequestId id) override;
    void PageSelected() override;

private:
    klrtwo::TTwoArchiveGrids ArchiveGrids() const;
    // The archive node's heat system, when it changed: columns and rows again.
    void ShowArchivePart();
    void Write(const QString& button);
    void StoreDateTime(THoldingWriter& w);
    void StorePort(THoldingWriter& w, int port);
    void WriteFlowChanels(THoldingWriter& w);
    void WriteMainMeasure(THoldingWriter& w);
    void WriteOutputs(THoldingWriter& w);
    void ShowMainSettings();
    void ShowLcdCalibration();
    void ShowWorkStart();
    void ShowMainMeasure();
    void ShowMinuteTimes();
    void CoefficientsConfirmed();
    // The mean current drawn from the battery, from its ten counters.
    void ShowMiddleCurrent();
    // Minutes as days and time when the box is ticked, else as hours and minutes.
    void ShowMinutes(const char* edit, uint16_t reg, const char* daysBox);
    std::string CounterFormat(const char* precisionBox) const;
};

}  // namespace devcommon::klrtwo
