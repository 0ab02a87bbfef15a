#include "devices/klr30/klr30export.h"

#include "devices/klr30/klr30frame.h"
#include "devices/klr30/klr30vocab.h"

namespace KLR_30_namespace {

using namespace devcommon;
namespace klr = devcommon::klr;

// Builds once the sheet model for export: current-value rows including the three battery voltages,
// then setting rows group by group with the measuring-period row after the channel rows.
// ExportToExcel hands the model to the family export.
const klr::TSheetModel& SheetModel() {
    static const klr::TSheetModel model = [] {
        const klr::TFamilyVocabulary& v = FamilyVocabulary();
        klr::TSheetModel m{ExportModelKey, RecordTables(), {}, {}};
        klr::AddCurrentValueRows(m.CurrentRows, v);
        // Labels and control names pair up by position.
        AddTextRows(m.CurrentRows, {"Напряжение без нагрузки", "Напряжение с нагрузкой", "Напряжение минимальное"},
                    {"BatteryNotLoad", "BatteryOnLoad", "BatteryMin"});
        TParamRows& r = m.SettingRows;
        klr::AddMainSettingRows(r);
        klr::AddChanelSettingRows(r);
        r.push_back(TextRow("Период измерения t,P", "MeasurePeriodTP"));
        klr::AddFamilySettingRows(r, v, 1, 1);
        klr::AddDoutTimetableRows(r);
        // Link rows without the modem rows.
        klr::AddLinkRows(r, v, /*modem=*/false);
        return m;
    }();
    return model;
}

void TKLR30_Frame::ExportToExcel() { klr::ExportFrame(SheetModel(), *this); }

}  // namespace KLR_30_namespace
