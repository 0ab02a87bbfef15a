#pragma once
#include <iosfwd>
#include <vector>

#include "devices/family-onesystem/klronemodelframe.h"
#include "devices/klr20/klr20exchange.h"
#include "devices/klr20/klr20records.h"

namespace KLR_20_namespace {

// The page positions of the one-heat-system family; 13 and 14 stay empty here.
using enum devcommon::klrone::TOnePage;

// The device page of the battery-powered КЛР-Н20 heat computer: the family's
// frame with this model's output with its timer, its ports and filter, its
// error counters and battery voltages, its answer display and writes.
class TKLR20_Frame : public devcommon::klrone::TOneModelFrame<NotStaffPreDecodedStruct> {
    Q_OBJECT
public:
    explicit TKLR20_Frame(QWidget* owner);

    int& PageIndex = CurrentPage;
    int& ContureIndex = CurrentSubPage;
    bool& ArchiveClearPending = ArchiveResetFlag;

protected:
    const devcommon::klrone::TOneSheetModel& WorkbookModel() const override;
    void BuildPages(const std::vector<QWidget*>& pages) override;
    void ShowTimeCorrection() override;
    void ShowModelWindow(TRequestId id) override;
    std::vector<devcommon::TShowRow> ModelRows() const override;
    bool StoreModelWrite(devcommon::THoldingWriter& w, TRequestId id) override;
};

}  // namespace KLR_20_namespace
