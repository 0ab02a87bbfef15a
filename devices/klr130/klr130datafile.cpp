/*
 * Describes the КЛР-Н130 data file as two binding tables, one for the current values and one for
 * the device settings, and passes them with the model's root and key to the shared section-file
 * save and load. SaveToStream and LoadFromStream first gather the page links through LinkFrame.
 * Both tables are built afresh on each call, so they bind the controls of that frame's page.
 */
#include "devices/klr130/klr130datafile.h"

#include <QWidget>

#include "devices/klr130/klr130frame.h"

namespace KLR_130_namespace {

using namespace devcommon;
using namespace devcommon::klr;

// ---- controls -------------------------------------------------------------------------

TBindingTable CurrentParamsBindings(QWidget* page) {
    TBindingTable t;
    BindCurrentValues(t, page);
    BindNamed(t, "FreqOut", {"FreqOut1", "FreqOut2"});
    BindNamed(t, "InternetStatistic",
              {"GPRSSessionRx", "GPRSSessionTx", "GPRSTotalRx", "GPRSTotalTx", "IPAddressDevice", "IPAddressClient"});
    return t;
}

TBindingTable DeviceSettingBindings(const TKLR130DataLinks& links) {
    TBindingTable t;
    BindMainSettings(t);
    // The up-downs keep their position in the edit they are bound to.
    BindClockSettings(t, "TimeCorrection");
    BindChanelSettings(t);
    BindCalibrationSettings(t, links.Page);
    BindGeneralSettings(t);
    BindThermoSettings(t, links);
    BindReactionSettings(t);
    BindOutputSettings(t, 3, 2);
    // One binding per frequency output, k = 1 and 2, each named from the pattern OutFreq%d and
    // given its output number.
    for (int k = 1; k <= 2; ++k) BindFreqOutput(t, Nth("OutFreq%d", k).c_str(), k);

    // Page "Установки".
    BindPortSettings(t, "", true);
    BindModemSettings(t);
    BindFilterSettings(t, "ExpenseFilter");

    BindInternetSettings(t);
    BindSmsSettings(t);
    return t;
}

// ---- the file ---------------------------------------------------------------------

namespace {

const TSectionFileModel Model{DataFileRoot, DataFileModelKey};

TKLR130DataLinks LinksOf(TKLR130_Frame& f) {
    TKLR130DataLinks l;
    LinkFrame(l, f);
    return l;
}

}  // namespace

void SaveDataFile(const TKLR130DataLinks& links, std::ostream& out) {
    // Save and load build the same two tables, so a file written here reads back into the same
    // controls.
    SaveSectionFile(Model, links, CurrentParamsBindings(links.Page), DeviceSettingBindings(links), out);
}

void LoadDataFile(const TKLR130DataLinks& links, std::istream& in) {
    LoadSectionFile(Model, links, CurrentParamsBindings(links.Page), DeviceSettingBindings(links), in);
}

void TKLR130_Frame::SaveToStream(std::ostream& out) { SaveDataFile(LinksOf(*this), out); }

void TKLR130_Frame::LoadFromStream(std::istream& in) { LoadDataFile(LinksOf(*this), in); }

}  // namespace KLR_130_namespace
