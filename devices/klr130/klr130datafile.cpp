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
    BindValue(t, "TimeCorrection", TValueForm::Position, "TimeCorrection");
    BindValue(t, "EnableTimeCorrection", TValueForm::Flag, "AutoTranslationTime");
    BindValue(t, "FOUT", TValueForm::Flag, "FTOutBox");
    BindChanelSettings(t);
    BindCalibrationSettings(t, links.Page);
    BindGeneralSettings(t);
    BindThermoSettings(t, links);
    BindReactionSettings(t);
    BindOutputSettings(t, 3, 2);
    for (int k = 1; k <= 2; ++k) {
        const std::string e = Nth("OutFreq%d", k);
        BindAttr(t, e.c_str(), "Formula", TValueForm::Index, Nth("FreqFormula%d", k).c_str());
        BindAttr(t, e.c_str(), "Param1", TValueForm::Index, Nth("Param1Freq%d", k).c_str());
        BindAttr(t, e.c_str(), "Param2", TValueForm::Index, Nth("Param2Freq%d", k).c_str());
        BindAttr(t, e.c_str(), "Koef1", TValueForm::Text, Nth("Koef1Freq%d", k).c_str());
        BindAttr(t, e.c_str(), "Koef2", TValueForm::Text, Nth("Koef2Freq%d", k).c_str());
    }

    // Page "Установки".
    BindAttr(t, "Interface", "NetAddress", TValueForm::Position, "NetAddress");
    BindAttr(t, "Interface", "InterfaseMode", TValueForm::Index, "InterfaseMode");
    BindAttr(t, "Interface", "PacketDelay", TValueForm::Position, "PacketDelay");
    BindAttr(t, "Interface", "NetAddress2", TValueForm::Position, "NetAddress2");
    BindAttr(t, "Interface", "PacketDelay2", TValueForm::Position, "PacketDelay2");
    BindModemSettings(t);
    BindValue(t, "ExpenseFilter", TValueForm::Position, "ExpenseFilter");
    BindValue(t, "ResetFilterKoef", TValueForm::Text, "ResetFilterKoef");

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
    SaveSectionFile(Model, links, CurrentParamsBindings(links.Page), DeviceSettingBindings(links), out);
}

void LoadDataFile(const TKLR130DataLinks& links, std::istream& in) {
    LoadSectionFile(Model, links, CurrentParamsBindings(links.Page), DeviceSettingBindings(links), in);
}

void TKLR130_Frame::SaveToStream(std::ostream& out) { SaveDataFile(LinksOf(*this), out); }

void TKLR130_Frame::LoadFromStream(std::istream& in) { LoadDataFile(LinksOf(*this), in); }

}  // namespace KLR_130_namespace
