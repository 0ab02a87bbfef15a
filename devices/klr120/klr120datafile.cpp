/*
 * Builds the tables that tie the data file's current values and device settings to the page's
 * controls, and joins them with the root and key into the file model. CurrentParamsBindings needs
 * only the page. DeviceSettingBindings needs the full links, because the thermo settings read more
 * than the page.
 */
#include "devices/klr120/klr120datafile.h"

namespace KLR_120_namespace {

using namespace devcommon;
using namespace devcommon::klrone;

// The family's current values come first. Then come this model's frequency output under "FreqOut",
// and its GPRS counters and IP addresses under "InternetStatistic", each stored under the
// control's own name.
TBindingTable CurrentParamsBindings(QWidget* page) {
    TBindingTable t;
    BindOneCurrentValues(t, page);
    BindNamed(t, "FreqOut", {"FreqOut1"});
    BindNamed(t, "InternetStatistic",
              {"GPRSSessionRx", "GPRSSessionTx", "GPRSTotalRx", "GPRSTotalTx", "IPAddressDevice", "IPAddressClient"});
    return t;
}

TBindingTable DeviceSettingBindings(const TKLR120DataLinks& links) {
    TBindingTable t;
    BindOneClockAndChanels(t, links.Page, /*withFout=*/true);
    BindOneGeneralSettings(t, links.Page);
    BindOneThermoSettings(t, links);
    BindOneOutputSettings(t, 2);
    // The frequency output's formula, parameters and coefficients are attributes of one "OutFreq"
    // element. The first three are saved as list indexes and the two coefficients as typed text.
    BindAttr(t, "OutFreq", "Formula", TValueForm::Index, "FreqFormula");
    BindAttr(t, "OutFreq", "Param1", TValueForm::Index, "Param1Freq");
    BindAttr(t, "OutFreq", "Param2", TValueForm::Index, "Param2Freq");
    BindAttr(t, "OutFreq", "Koef1", TValueForm::Text, "Koef1Freq");
    BindAttr(t, "OutFreq", "Koef2", TValueForm::Text, "Koef2Freq");
    BindOnePorts(t, links.Page, /*withInterfaceMode=*/true);
    klr::BindModemSettings(t);
    BindOneFilter(t, links.Page);
    klr::BindInternetSettings(t);
    klr::BindSmsSettings(t);
    return t;
}

const TOneFileModel DataFile = OneFileModel(DataFileRoot, DataFileModelKey, CurrentParamsBindings, DeviceSettingBindings);

}  // namespace KLR_120_namespace
