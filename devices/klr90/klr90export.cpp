/*
 * Exports the КЛР-Н90/Н60 workbook through the family's two-model export. The sheet rows are
 * passed as callbacks, so they are built only when the export asks for them.
 */
#include "devices/klr90/klr90export.h"

#include "devices/klr90/klr90frame.h"

namespace KLR90_namespace {

using namespace devcommon;

TParamRows CurrentParamsSheetRows(TKLR90_Frame& frame) { return TwoCurrentParamsSheetRows(frame); }

TParamRows DeviceSettingSheetRows(TKLR90_Frame& frame) { return TwoDeviceSettingSheetRows(frame); }

void TKLR90_Frame::ExportToExcel()
{
    ExportTwoModelWorkbook(
        *this, ExportModelKey, [this] { return CurrentParamsSheetRows(*this); },
        [this] { return DeviceSettingSheetRows(*this); });
}

}  // namespace KLR90_namespace
