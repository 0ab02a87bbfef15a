#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "devices/common/klrtwoarchive.h"
#include "devices/common/klrtwoframe.h"
#include "devices/common/klrtwojournal.h"
#include "devices/klr90/klr90exchange.h"

class QPainter;
class TGoodTable;

namespace KLR90_namespace {

// Page positions of the frame.
enum TPage : int {
    pgGeneral = 0, pgTsCurrent, pgArchive, pgNotStaffArchive, pgJournal, pgMainAdjust, pgImpulseAdjust,
    pgTemperatureAdjust, pgPressureAdjust, pgDin, pgMainMeasure, pgTsSetup, pgChanelReaction,
    pgAdditionalReaction, pgInterface, pgOutputs, pgDiagnostic, pgService, pgServiceTP, pgCalibration, pgBattery,
    PageCount
};

const devcommon::TFrameTables& KLR90FrameTables();
// The archive page: the read button and its choices, the five archive grids.
void BuildKlr90ArchivePage(QWidget* page);
// The NS-journal page (with its group filter) or the operator-journal page.
void BuildKlr90JournalPage(QWidget* page, bool notStaff);
// The units the operator journal gives the pulse weights.
const devcommon::klrtwo::TJournalUnits& KLR90JournalUnits();
// The buttons whose click is SetParam.
const std::vector<const char*>& KLR90WriteButtons();

// The frame of the КЛР-Н90 and КЛР-Н60.
class TKLR90_Frame : public devcommon::klrtwo::TTwoSystemFrame {
    Q_OBJECT
public:
    explicit TKLR90_Frame(QWidget* owner);

    // OnClick of every write button: checks and stores the values of its
    // write, then sends it; a value out of range ends it with its message.
    void SetParam(QObject* sender) override;
    // The calibration coefficients as written: no longer marked as edited.
    void WriteConfirmed(TRequestId id) override;
    void ShowMicroId(const devcommon::TMicroId& id) override;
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

    void FillTables(devcommon::TTableSet set) override;
    void ShowProgress(devcommon::TProgressBar bar, int position, int maximum) override;
    bool PeriodRead() override;
    devcommon::TPeriodDate PeriodBegin() override;
    devcommon::TPeriodDate PeriodEnd() override;
    bool ArchiveWanted(devcommon::TArchiveKind kind) override;
    uint8_t ArchiveParts(uint8_t all) override;

    // The data file of the frame.
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    // The workbook of the frame.
    void ExportToExcel() override;
    // Words 0-48 of a heat-system settings block (61 words) from the settings
    // page, unchecked, as a save keeps what the page shows.
    void TsSettingsFromPage(uint16_t* block);
    // The current-value pages from the images, after a file brought them.
    void ShowLoadedCurrentValues();

    // The part the archive grids show: -2 none yet, -1 the general part, 0 ТС1, 1 ТС2.
    int ArchiveTs = 0;
    // The scheme of the chosen season tab: its formulas on the settings page.
    void ShowSchemeConfiguration();
    // OnPaint of ShemePaintBox: the picture of the scheme shown.
    void ShemePaintBoxPaint(QPainter& canvas);
    int ShemeIndex = 0;
    uint32_t ShemeFlags = 0;

    // The NS events of the journal records the filter lets through.
    std::vector<devcommon::klr::NotStaffPreDecodedStruct> NotStaffEvents;

    // Register 40011 was set at the last display of the main settings; the
    // clear button sends its negation.
    bool ArchiveClearFlag = false;

protected:
    void BuildPages(const std::vector<QWidget*>& pages) override;
    std::vector<devcommon::TListItems> Lists() const override;
    void BindHandlers() override;
    void ShowWindow(TRequestId id) override;
    void PageSelected() override;

private:
    devcommon::klrtwo::TTwoArchiveGrids ArchiveGrids() const;
    // The archive node's heat system, when it changed: columns and rows again.
    void ShowArchivePart();
    void Write(const QString& button);
    void Send(const devcommon::THoldingWriter& w, TRequestId id);
    void StoreDateTime(devcommon::THoldingWriter& w);
    void StorePort(devcommon::THoldingWriter& w, int port);
    void WriteFlowChanels(devcommon::THoldingWriter& w);
    void WriteMainMeasure(devcommon::THoldingWriter& w);
    void WriteOutputs(devcommon::THoldingWriter& w);
    // The chosen heat system's settings record from the controls; dt_нп checked.
    void GetTsSettings(devcommon::THoldingWriter& w, uint16_t first, bool check = true);
    void ShowMainSettings();
    void ShowWorkStart();
    void ShowMainMeasure();
    void ShowMinuteTimes();
    void CoefficientsConfirmed();
    void ShowLcdCalibration();
    // The mean current drawn from the battery, from its ten counters.
    void ShowMiddleCurrent();
    // Minutes as days and time when the box is ticked, else as hours and minutes.
    void ShowMinutes(const char* edit, uint16_t reg, const char* daysBox);
    std::string CounterFormat(const char* precisionBox) const;
};

}  // namespace KLR90_namespace
