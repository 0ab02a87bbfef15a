#include "devices/klr20/klr20datafile.h"

#include "devices/klr20/klr20frame.h"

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
    BindOneClockAndChanels(t, links.Page, /*withFout=*/false);
    BindValue(t, "MeasurePeriodTP", TValueForm::Index, "MeasurePeriodTP");
    BindOneGeneralSettings(t, links.Page);
    BindOneThermoSettings(t, links);
    BindOneOutputSettings(t, 1);
    klr::BindDoutTimetable(t);
    BindOnePorts(t, links.Page, /*withInterfaceMode=*/false);
    BindOneFilter(t, links.Page);
    klr::BindSmsSettings(t);
    return t;
}

namespace {

// A value element without text has no value, text elements included.
const TOneFileModel Model{{DataFileRoot, DataFileModelKey, TEmptyElement::NoValue}, CurrentParamsBindings,
                          DeviceSettingBindings};

}  // namespace

void SaveDataFile(const TKLR20DataLinks& links, std::ostream& out) { SaveOneDataFile(Model, links, out); }

void LoadDataFile(const TKLR20DataLinks& links, std::istream& in) { LoadOneDataFile(Model, links, in); }

const TOneFileModel& TKLR20_Frame::DataFileModel() const { return Model; }

}  // namespace KLR_20_namespace
