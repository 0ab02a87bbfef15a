#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/kit/klr/klrframe.h"
#include "devices/kit/frame/modbusframe.h"
#include "devices/klr100/klr100datafile.h"
#include "devices/klr100/klr100exchange.h"
#include "devices/klr100/klr100records.h"

class QComboBox;
class QPainter;
class QRect;
class TGoodTable;

namespace KLR_100_namespace {

// Page positions of the frame.
enum TPage : int {
    pgCurrentParam = 0, pgContureCurrentParam, pgArchive, pgJournal, pgMainAdjust, pgImpulseAdjust,
    pgTemperaturePressureAdjust, pgPressureAdjust, pgInputOutputAdjust, pgMainMeasure, pgContureParamAdjust,
    pgChanelThermoconture, pgReactionChanel, pgNotStaffConture, pgSetupPage, pgServicePage, pgServicePage1,
    pgDiagnostic, pgCalibrationPage, pgNotStaffArchive, pgOutputs, pgOutputs1, pgSetupPage1, pgSetupPage2,
    pgSMSTabSheet, PageCount
};

const devcommon::TFrameTables& KLR100FrameTables();

// Specific enthalpy of water, kcal/kg, and its density, kg/m3, from a
// temperature in 0.01 °C and a pressure in 0.001 kgf/cm2.
long double WaterEnthalpy(int16_t t, uint16_t p);
double WaterDensity(int16_t t, uint16_t p);

// One heat scheme: its configuration mask and its heating and hot-water
// formula numbers.
struct TSchemeRow {
    uint16_t Configuration;
    uint8_t Heating, HotWater;
};
extern const TSchemeRow ShemeTable[SchemeCount];
extern const uint16_t QotoplFormulaMasks[14];
extern const uint16_t QgvsFormulaMasks[7];
extern const uint8_t ShemeGroups[SchemeCount];
// What a contour's scheme uses: the scheme mask (configuration bits 0-8,
// the cold-water comparisons 10-12, dt1 13, dt2 14-15) and the formulas.
struct TSchemeUse {
    uint16_t Mask;
    int Heating, HotWater;
};
// From a current-values scheme word (the free scheme uses everything) and
// from a settings copy (the free scheme's own configuration and formulas).
TSchemeUse CurrentSchemeUse(uint16_t shemeWord);
TSchemeUse SettingsSchemeUse(const std::array<uint16_t, ContourSettingsWords>& block);

// The device page of the КЛР-Н100: four heat contours chosen in the tree.
class TKLR100_Frame : public devcommon::TModbusFrame {
    Q_OBJECT
public:
    explicit TKLR100_Frame(QWidget* owner);

    TKLR100Exchange& Exchange() const { return static_cast<TKLR100Exchange&>(ModbusExchange()); }
    void InitTables() override;
    void SetParam(QObject* sender) override;
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    void ExportToExcel() override;

    void ShowReply(TRequestId id) override;
    void WriteConfirmed(TRequestId id) override;
    // The calibration coefficients as the instrument holds them: black again.
    void CoefficientsBlack();
    // A channel's diagnosis code as the item of its box, red unless 0.
    void ShowDiagnosis(const QString& combo, uint16_t code);
    void FillTables(devcommon::TTableSet set) override;
    uint8_t ArchiveParts(uint8_t all) override;

    // One contour's current values from its copy.
    void ShowTsCurrentParams(int contour);
    // Sections (flags 1, 2, 4, 8) of a contour's settings copy on the pages,
    // and back from the pages with their range checks.
    void ShowTsSettings(int contour, int flags);
    void GetTsSettings(int contour, int flags);
    // The scheme view of the settings page and the look of the controls the
    // contour's scheme leaves unused.
    void ShowSchemeConfiguration(int contour);
    void ShemeContureChange();
    void ConfigurationChange();
    void EnableSchemeControls(int contour);
    void ShemeContureDrawItem(QComboBox* combo, int index, QPainter& canvas, const QRect& rect, bool selected);
    void ShemePaintBoxPaint(QPainter& canvas);
    // The internet fields from the chosen operator's presets.
    void ProviderNamesChange();
    QWidget* ShemePaintBox = nullptr;
    void ExtendedPrecisionClick();
    // The archive grids: the general part's columns or a contour's.
    void InitHourArchiveTable(bool contour);
    void InitDayArchiveTable(bool contour);
    void FillHourArchiveTable();
    void FillDayArchiveTable();
    void FillMonthArchiveTable();
    void FillNotStaffTable();
    void FillJournalTable();
    // OnSelChange of the archive grids: the other two follow by date.
    void ArchiveSelChange(TGoodTable* sender);
    // A key in an archive grid writes the NS flags of its record to the console.
    void HourArchiveKeyPress(TGoodTable* sender);
    // Kind 0 hour, 1 day, 2 month: the first record not before the key.
    bool FindArchiveRecordByDate(int kind, const uint8_t* key, unsigned& index) const;

    int& CurrentConture = CurrentSubPage;
    // The part the archive grids show: -1 the general part, 0..3 a contour.
    int ArchiveConture = -1;
    bool ArchiveClearFlag = false;
    std::vector<NotStaffPreDecodedStruct> NotStaffEvents;
    std::vector<CalibrationDataType> CalibrationRecords;
    // Eight temperature codes, then six pressure codes.
    devcommon::klr::TAdcCalibration Calibration{8, 6};
    // The five buttons of the calibration page, by name.
    void CalibrationAction(const QString& sender);
    void FillCalibrationTable();

protected:
    void BuildPages(const std::vector<QWidget*>& pages) override;
    std::vector<devcommon::TListItems> Lists() const override;
    void BindHandlers() override;
    void PageSelected() override;
    void PollMore() override;

private:
    // A bit editor's mask and a check box's state, when the page has them.
    void SetBits(const QString& name, uint32_t mask);
    void SetChecked(const QString& name, bool on);
    void BuildContourPages(const std::vector<QWidget*>& pages);
    void BuildAdjustPages(const std::vector<QWidget*>& pages);
    void BuildLinkPages(const std::vector<QWidget*>& pages);
    void BuildServicePages(const std::vector<QWidget*>& pages);
    void BuildCalibrationPage(QWidget* page);
    void InitCalibration();
    void ShowCalibrationSample();
    std::vector<devcommon::TListItems> ServiceLists() const;
    bool ShowServiceWindow(TRequestId id);

    std::vector<devcommon::TListItems> LinkLists() const;
    bool ShowLinkWindow(TRequestId id);
    // -1: refused with its console line, nothing sent.
    TRequestId WriteLink(const QString& button, devcommon::THoldingWriter& w);
    std::vector<devcommon::TListItems> AdjustLists() const;
    // The instrument-wide settings windows; false for another id.
    bool ShowAdjustWindow(TRequestId id);
    // The write of an instrument-wide settings button, stored in the image;
    // 0 for another button.
    TRequestId WriteAdjust(const QString& button, devcommon::THoldingWriter& w);

    std::vector<devcommon::TListItems> ContourLists() const;
    void ShowGeneral();
    void ShowMainAdjust();
    void ShowWorkStart();
    void SelectRow(const char* grid, int kind, const uint8_t* key);
    bool SelectionBusy = false;
    devcommon::klr::TArchiveChoices Choices;
};

}  // namespace KLR_100_namespace
