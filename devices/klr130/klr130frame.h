#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devices/kit/klr/klrframe.h"
#include "devices/klr130/klr130calib.h"
#include "devices/klr130/klr130exchange.h"
#include "devices/klr130/klr130tables.h"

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

// The page positions of the family, the set-up pages 14 and 15 included.
using enum devcommon::klr::TFamilyPage;

// The device page of the КЛР-Н130 heat computer: the family's frame with this
// model's tables, pages, answer display and writes, and the GPRS operator presets.
class TKLR130_Frame : public devcommon::klr::TFamilyFrame {
    Q_OBJECT
public:
    explicit TKLR130_Frame(QWidget* owner);

    // The data file (klr130datafile.cpp).
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    // The workbook export (klr130export.cpp).
    void ExportToExcel() override;

    // kind 0 hour, 1 day, 2 month; date bytes: year - 2000, month, day, hour.
    bool FindArchiveRecordByDate(int kind, const uint8_t* date, int& index) const;

    // The exchange keeps the images, the identification, the transfer state
    // and the records; the frame names them as the rest of the program does.
    TKLR130Exchange& Exchange;
    int& IdentificationState = Exchange.IdentificationState;
    std::vector<NotStaffPreDecodedStruct> NotStaffEvents;

    int& PageIndex = CurrentPage;
    int& SubPage = CurrentSubPage;
    bool& ClearArchivePending = ArchiveResetFlag;
    // The ADC calibration: its statistics, its points and whether it polls.
    TKLR130Calibration Calibration;
    bool& CalibrationPolling = Calibration.CalibrationPolling;
    std::vector<CalibrationDataType>& CalibrationPoints = Calibration.CalibrationPoints;

protected:
    void BuildPages(const std::vector<QWidget*>& pages) override;
    std::vector<devcommon::TListItems> Lists() const override;
    void BindHandlers() override;
    void ShowWindow(TRequestId id) override;

    void Write(TRequestId id) override;
};

namespace frame_text = devcommon::klr::frame_text;

}  // namespace KLR_130_namespace
