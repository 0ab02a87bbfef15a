#pragma once
#include <iosfwd>
#include <vector>

#include "devices/family-onesystem/klronemodelframe.h"
#include "devices/klr120/klr120exchange.h"
#include "devices/klr120/klr120records.h"

namespace KLR_120_namespace {

// The page positions of the one-heat-system family, the set-up pages 12..14 included.
using enum devcommon::klrone::TOnePage;

// The device page of the КЛР-Н120 heat computer: the family's frame with the
// outputs, ports, modem and filter, internet, schedule and diagnostic pages
// of this model, its answer display and writes, and the GPRS operator presets.
class TKLR120_Frame : public devcommon::klrone::TOneModelFrame<NotStaffPreDecodedStruct> {
    Q_OBJECT
public:
    explicit TKLR120_Frame(QWidget* owner);

    int& PageIndex = CurrentPage;
    bool& ClearArchiveActive = ArchiveResetFlag;

protected:
    const devcommon::klrone::TOneSheetModel& WorkbookModel() const override;
    void BuildPages(const std::vector<QWidget*>& pages) override;
    void BindHandlers() override;
    void ShowTimeCorrection() override;
    void ShowModelWindow(TRequestId id) override;
    std::vector<devcommon::TShowRow> ModelRows() const override;
    std::vector<devcommon::TCharsRow> ModelChars() const override;
    bool StoreModelWrite(devcommon::THoldingWriter& w, TRequestId id) override;
};

}  // namespace KLR_120_namespace
