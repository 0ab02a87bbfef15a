/*
 * Shows and stores the modem channel: the modem chosen or typed in an editable list, the telephone
 * number and the read time-outs. The modem row takes grid row 0 and the labelled rows start at 1.
 * The set-up button opens the chosen modem's dialog through SetupModem.
 */
#include "channels/settings/chanelframetapi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "channels/settings/framesettings.h"
#include "platform/uithread.h"

using namespace framesettings;

namespace {
// The modem name goes into the editable combo's text, so a name no longer in the list is still
// shown.
std::vector<TStoredValue> Stored(const TFrameTapi& f) {
    return {TextValue("ModemName", f.ModemCombo, ""), TextValue("Telephone", f.Telephone, ""),
            TextValue("TotalTimeout", f.TotalTimeout, "3000"), TextValue("ByteTimeout", f.ByteTimeout, "50")};
}
}  // namespace

TFrameTapi::TFrameTapi(QWidget* owner) : QFrame(owner) {
    setObjectName("FrameTapi");
    setProperty("HelpKeyword", "tapi_chanel");
    ModemCombo = Named(new QComboBox(this), "ModemCombo");
    ModemCombo->setEditable(true);
    ModemSetup = ModemSetupButton(this);
    Telephone = Named(new QLineEdit(this), "Telephone");
    TotalTimeout = Named(new QLineEdit(this), "TotalTimeout");
    ByteTimeout = Named(new QLineEdit(this), "ByteTimeout");

    auto* grid = new QGridLayout(this);
    AddModemRow(grid, 0, ModemCombo, ModemSetup);
    int row = AddRows(grid,
                      {{"Телефон", Telephone},
                       {"Таймаут чтения, мС", TotalTimeout},
                       {"Межбайтовый таймаут, мС", ByteTimeout}},
                      1);
    grid->setRowStretch(row, 1);
    connect(ModemSetup, &QToolButton::clicked, this, [this] { platform::Guarded([this] { ModemSetupClick(); }); });
}

TFrameTapi::~TFrameTapi() { SaveSettings(); }

void TFrameTapi::LoadSettings() {
    // Filled before the values are loaded, which then replace the kept edit text with the stored
    // name.
    FillModems(ModemCombo);
    LoadValues(kKey, Stored(*this));
}

void TFrameTapi::SaveSettings() { SaveValues(kKey, Stored(*this)); }

void TFrameTapi::ModemSetupClick() { SetupModem(ModemCombo, this); }
