/*
 * Implements the helpers the channel frames share. These are the generic load and save of a
 * TStoredValue list through an open registry key, the standard speed list, the DTR and RTS row and
 * the modem row. The port and modem lists are filled from the serial port and telephony objects.
 */
#include "channels/settings/framesettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "channels/transports/comprt.h"
#include "channels/transports/ttapi.h"

namespace framesettings {

void LoadValues(const platform::TRegistry& reg, const std::vector<TStoredValue>& values) {
    for (const TStoredValue& v : values) {
        // A non-null textDefault marks a text value; controls of any type other than those tested
        // are skipped.
        if (v.textDefault) {
            QString text = TextOr(reg, v.name, v.textDefault);
            if (auto* edit = qobject_cast<QLineEdit*>(v.control))
                edit->setText(text);
            else if (auto* combo = qobject_cast<QComboBox*>(v.control))
                // A list without typing: a text that is no item selects nothing.
                combo->isEditable() ? combo->setEditText(text) : combo->setCurrentIndex(combo->findText(text));
        } else {
            // The stored integer or intDefault, for example -1 for the OV-02 COM port, which
            // SelectStored turns into no selection.
            int value = reg.ReadIntegerOr(v.name, v.intDefault);
            if (auto* box = qobject_cast<QCheckBox*>(v.control))
                box->setChecked(value != 0);
            else if (auto* combo = qobject_cast<QComboBox*>(v.control))
                SelectStored(combo, value);
        }
    }
}

void SaveValues(platform::TRegistry& reg, const std::vector<TStoredValue>& values) {
    for (const TStoredValue& v : values) {
        auto* edit = qobject_cast<QLineEdit*>(v.control);
        auto* combo = qobject_cast<QComboBox*>(v.control);
        auto* box = qobject_cast<QCheckBox*>(v.control);
        // Text values take a line edit's text or a combo's current text, else an empty string.
        // Integer values take 1 or 0 from a check box, the current index from a combo (-1 with
        // none selected), else 0.
        if (v.textDefault)
            reg.WriteString(v.name, (edit ? edit->text() : combo ? combo->currentText() : QString()).toStdString());
        else
            reg.WriteInteger(v.name, box ? (box->isChecked() ? 1 : 0) : combo ? combo->currentIndex() : 0);
    }
}

void LoadValues(const char* key, const std::vector<TStoredValue>& values) {
    platform::TRegistry reg;
    if (!reg.OpenKey(key, true)) return;
    LoadValues(reg, values);
    reg.CloseKey();
}

void SaveValues(const char* key, const std::vector<TStoredValue>& values) {
    platform::TRegistry reg;
    if (!reg.OpenKey(key, true)) return;
    SaveValues(reg, values);
    reg.CloseKey();
}

// Example: index 5 in a list of 4 items, or -1, gives -1, so nothing is selected.
void SelectStored(QComboBox* c, int index) { c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1); }

QComboBox* SpeedCombo(QWidget* owner, const char* name) {
    auto* c = Named(new QComboBox(owner), name);
    c->setEditable(true);
    // Editable, so a stored speed outside these eight is kept as typed text.
    for (const char* s : {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}) c->addItem(s);
    return c;
}

int AddLineBoxes(QGridLayout* grid, int row, QCheckBox* dtr, QCheckBox* rts) {
    auto* lines = new QHBoxLayout;
    lines->addWidget(dtr);
    lines->addWidget(rts);
    lines->addStretch();
    grid->addLayout(lines, row, 0, 1, 2);
    return row + 1;
}

void FillComPorts(QComboBox* c) {
    c->clear();
    for (const std::string& name : comprt::ComPort::ComList().All()) c->addItem(QString::fromStdString(name));
    c->setCurrentIndex(-1);
}

QToolButton* ModemSetupButton(QWidget* owner) {
    auto* b = Named(new QToolButton(owner), "ModemSetup");
    b->setIcon(owner->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    return b;
}

void AddModemRow(QGridLayout* grid, int row, QComboBox* modems, QToolButton* setup) {
    auto* modemRow = new QHBoxLayout;
    // Stretch factor 1 gives the combo the width the button leaves; the caller advances its own
    // row counter, as nothing is returned.
    modemRow->addWidget(modems, 1);
    modemRow->addWidget(setup);
    grid->addLayout(modemRow, row, 0, 1, 2);
}

void FillModems(QComboBox* modems) {
    // Read before clear, which would empty the edit text, and put back after the refill.
    QString text = modems->currentText();
    modems->clear();
    if (TTapi* tapi = TTapiVault::Get())
        for (const TAPI_DEVICE& d : tapi->Devices()) modems->addItem(QString::fromStdString(d.name));
    modems->setEditText(text);
}

void SetupModem(QComboBox* modems, QWidget* owner) {
    std::string name = modems->currentText().toStdString();
    TTapi* tapi = TTapiVault::Get();
    if (name.empty() || !tapi) return;
    int index = tapi->IndexOf(name);
    // A known name opens its configuration dialog; any other name adds a new modem under that
    // name.
    bool saved = index >= 0 ? tapi->ConfigDialog(index, owner) : tapi->AddDialog(name, owner);
    if (!saved) return;
    FillModems(modems);
    // A new modem is taken to be the last device after the dialog; for example, with three modems
    // before, the name at index 3 is shown.
    int now = index >= 0 ? index : tapi->DeviceCount() - 1;
    modems->setEditText(QString::fromStdString(tapi->DeviceName(now)));
}

}  // namespace framesettings
