#include "devices/klr30/klr30export.h"

#include "devices/klr30/klr30frame.h"
#include "devices/klr30/klr30vocab.h"

namespace KLR_30_namespace {

using namespace devcommon;
namespace klr = devcommon::klr;

namespace {

TParamRows MakeCurrentParamsRows() {
    TParamRows r;
    klr::AddCurrentValueRows(r, FamilyVocabulary());
    AddTextRows(r, {"Напряжение без нагрузки", "Напряжение с нагрузкой", "Напряжение минимальное"},
                {"BatteryNotLoad", "BatteryOnLoad", "BatteryMin"});
    return r;
}

TParamRows MakeDeviceSettingRows() {
    const klr::TFamilyVocabulary& v = FamilyVocabulary();
    TParamRows r;
    klr::AddMainSettingRows(r);
    klr::AddChanelSettingRows(r);
    r.push_back(TextRow("Период измерения t,P", "MeasurePeriodTP"));
    klr::AddFamilySettingRows(r, v, 1, 1);
    klr::AddDoutTimetableRows(r);
    klr::AddPortRows(r, false);
    klr::AddFilterRows(r);
    klr::AddSmsRows(r, v);
    return r;
}

}  // namespace

const klr::TSheetModel& SheetModel() {
    static const klr::TSheetModel model{ExportModelKey, RecordTables(), MakeCurrentParamsRows(),
                                        MakeDeviceSettingRows()};
    return model;
}

void TKLR30_Frame::ExportToExcel() { klr::ExportFrame(SheetModel(), *this); }

}  // namespace KLR_30_namespace
