/*
 * Binds named page controls to the "CurrentParams" and "DeviceSetting" sections of the data file
 * and passes them, with the file model, to the family save and load routines. The frame's stream
 * methods build fresh links from the frame on every call. When thermo settings load, a hook also
 * copies the chosen schemes of both heat systems into the holding image.
 */
#include "devices/klr30/klr30datafile.h"

#include <QComboBox>
#include <QWidget>

#include "devices/klr30/klr30frame.h"

namespace KLR_30_namespace {

using namespace devcommon;
using namespace devcommon::klr;

// ---- controls -------------------------------------------------------------------------

TBindingTable CurrentParamsBindings(QWidget* page) {
    TBindingTable t;
    BindCurrentValues(t, page);
    // The three battery voltages are grouped under one "Battery" value.
    BindNamed(t, "Battery", {"BatteryNotLoad", "BatteryOnLoad", "BatteryMin"});
    return t;
}

TBindingTable DeviceSettingBindings(const TKLR30DataLinks& links) {
    QWidget* page = links.Page;
    TBindingTable t;
    BindMainSettings(t);
    BindUpDown(t, page, "TimeCorrection", "", "UpDownTimeCorrection");
    BindValue(t, "EnableTimeCorrection", TValueForm::Flag, "AutoTranslationTime");
    BindChanelSettings(t);
    BindValue(t, "MeasurePeriodTP", TValueForm::Index, "MeasurePeriodTP");
    BindCalibrationSettings(t, page);
    BindGeneralSettings(t);
    // The loaded schemes become the current scheme numbers.
    BindThermoSettings(t, links, [&links] {
        // With no image or no page, the loaded schemes are shown but not stored.
        if (!links.HoldingImage || !links.Page) return;
        int n = 0;
        // Word 153 takes the index from ShemeConture_1 and word 154 the index from ShemeConture_2.
        // A missing combo box, or one with no choice (index -1), stores 65535.
        for (const char* name : {"ShemeConture_1", "ShemeConture_2"}) {
            const auto* c = links.Page->findChild<QComboBox*>(name);
            links.HoldingImage[SchemeNumberWord + n++] = uint16_t(c ? c->currentIndex() : -1);
        }
    });
    BindReactionSettings(t);
    BindOutputSettings(t, 1, 1);
    BindDoutTimetable(t);

    // Page "Установки".
    BindPortSettings(t, "UpDown", false);
    // The expense filter is bound through its up-down control.
    BindFilterSettings(t, "UpDownExpenseFilter");
    BindSmsSettings(t);
    return t;
}

// ---- the file ---------------------------------------------------------------------

namespace {

// A value element without text has no value, text elements included.
const TSectionFileModel Model{DataFileRoot, DataFileModelKey, TEmptyElement::NoValue};

// Gathers the frame's shared links, then adds the holding image only when it can hold both scheme
// words.
TKLR30DataLinks LinksOf(TKLR30_Frame& f) {
    TKLR30DataLinks l;
    LinkFrame(l, f);
    // The image needs more than 154 words, since words 153 and 154 are written. For example, a
    // 337-word image is linked, while an empty one gives null and the scheme words are skipped.
    l.HoldingImage = f.HoldingImage.size() > SchemeNumberWord + 1 ? f.HoldingImage.data() : nullptr;
    return l;
}

}  // namespace

void SaveDataFile(const TKLR30DataLinks& links, std::ostream& out) {
    // Both binding tables are rebuilt from the links on every save and load, so they always refer
    // to the current page.
    SaveSectionFile(Model, links, CurrentParamsBindings(links.Page), DeviceSettingBindings(links), out);
}

void LoadDataFile(const TKLR30DataLinks& links, std::istream& in) {
    LoadSectionFile(Model, links, CurrentParamsBindings(links.Page), DeviceSettingBindings(links), in);
}

void TKLR30_Frame::SaveToStream(std::ostream& out) { SaveDataFile(LinksOf(*this), out); }

void TKLR30_Frame::LoadFromStream(std::istream& in) { LoadDataFile(LinksOf(*this), in); }

}  // namespace KLR_30_namespace
