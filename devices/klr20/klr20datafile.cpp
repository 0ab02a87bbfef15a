/*
 * Lists, row by row, which controls the КЛР-Н20 data file's current values and device settings are
 * read from and written to, mostly through the one-system family's binders.
 */
#include "devices/klr20/klr20datafile.h"

namespace KLR_20_namespace {

using namespace devcommon;
using namespace devcommon::klrone;

TBindingTable CurrentParamsBindings(QWidget* page) {
    TBindingTable t;
    BindOneCurrentValues(t, page);
    BindNamed(t, "Battery", {"BatteryNotLoad", "BatteryOnLoad", "BatteryMin"});
    return t;
}

TBindingTable DeviceSettingBindings(const TKLR20DataLinks& links) {
    TBindingTable t;
    // This model has no frequency output, so those controls are not bound.
    BindOneClockAndChanels(t, links.Page, /*withFout=*/false);
    BindValue(t, "MeasurePeriodTP", TValueForm::Index, "MeasurePeriodTP");
    BindOneGeneralSettings(t, links.Page);
    BindOneThermoSettings(t, links);
    // One output, DOUT1.
    BindOneOutputSettings(t, 1);
    klr::BindDoutTimetable(t);
    BindOnePorts(t, links.Page, /*withInterfaceMode=*/false);
    BindOneFilter(t, links.Page);
    klr::BindSmsSettings(t);
    return t;
}

const TOneFileModel DataFile = OneFileModel(DataFileRoot, DataFileModelKey, CurrentParamsBindings, DeviceSettingBindings);

}  // namespace KLR_20_namespace
