#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devices/kit/klr/klrframe.h"
#include "devices/klr30/klr30calib.h"
#include "devices/klr30/klr30exchange.h"

namespace KLR_30_namespace {

// The page positions of the family; 14 and 15 are reached by no node and stay empty.
using enum devcommon::klr::TFamilyPage;

// The device page of the КЛР-Н30 heat computer: the family's frame with this
// model's tables, pages, answer display and writes.
class TKLR30_Frame : public devcommon::klr::TFamilyFrame {
    Q_OBJECT
public:
    explicit TKLR30_Frame(QWidget* owner);

    // The data file (klr30datafile.cpp) and the workbook export (klr30export.cpp).
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    void ExportToExcel() override;

    // The calibration poll (id 22) is in the input image.
    void ShowCalibrationSample() { CalibrationPage.ShowMeasurement(); }

    // The exchange keeps the images, the identification, the transfer state
    // and the records; the frame names them as the rest of the program does.
    TKLR30Exchange& Exchange;
    int& IdentState = Exchange.IdentificationState;
    uint8_t& FirmwareMinor = Exchange.VersionMinor;
    uint8_t& FirmwareMajor = Exchange.VersionMajor;
    int& PageKind = Exchange.PageKind;
    uint16_t& PageStart = Exchange.PageStart;
    uint16_t& PageRemaining = Exchange.PageRemaining;
    uint32_t& RetryCount = Exchange.RetryCount;
    TRequestId& PageRequestId = Exchange.PageRequestId;
    uint16_t& SearchIndex = Exchange.SearchIndex;
    std::vector<NotStaffPreDecodedStruct> NotStaffEvents;
    std::vector<CalibrationDataType> CalibrationPoints;
    std::vector<CalibrationDataType>& CalibrationRecords = CalibrationPoints;

    // The ADC calibration's statistics and whether the poll timer asks for its codes.
    TKLR30Calibration Calibration;
    bool& CalibrationRunning = Calibration.CalibrationRunning;

protected:
    void BuildPages(const std::vector<QWidget*>& pages) override;
    std::vector<devcommon::TListItems> Lists() const override;
    void ShowWindow(TRequestId id) override;

    void Write(TRequestId id) override;
};

namespace frame_text = devcommon::klr::frame_text;

}  // namespace KLR_30_namespace
