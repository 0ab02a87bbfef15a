/*
 * Builds the modem settings frame: an editable modem list with a setup button, a telephone number
 * and two time-outs, all kept under kKey. LoadSettings lists the modems and then restores the
 * stored values. The destructor saves them. The setup button passes the current modem choice to
 * SetupModem.
 */
#include "channels/chanelframetapi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "channels/framesettings.h"
#include "platform/uithread.h"

using namespace framesettings;

TFrameTapi::TFrameTapi(QWidget* owner) : QFrame(owner) {
    setObjectName("FrameTapi");
    setProperty("HelpKeyword", "tapi_chanel");
    ModemCombo = Named(new QComboBox(this), "ModemCombo");
    // Editable, so a stored modem name that is not listed can still be shown and saved back
    // unchanged.
    ModemCombo->setEditable(true);
    ModemSetup = ModemSetupButton(this);
    Telephone = Named(new QLineEdit(this), "Telephone");
    TotalTimeout = Named(new QLineEdit(this), "TotalTimeout");
    ByteTimeout = Named(new QLineEdit(this), "ByteTimeout");

    auto* grid = new QGridLayout(this);
    AddModemRow(grid, 0, ModemCombo, ModemSetup);
    // The rows start at row 1 because the modem row with its setup button takes row 0.
    int row = AddRows(grid,
                      {{"Телефон", Telephone},
                       {"Таймаут чтения, мС", TotalTimeout},
                       {"Межбайтовый таймаут, мС", ByteTimeout}},
                      1);
    grid->setRowStretch(row, 1);
    // The click runs through platform::Guarded, as the pool's kind-change handler does.
    connect(ModemSetup, &QToolButton::clicked, this, [this] { platform::Guarded([this] { ModemSetupClick(); }); });
}

// The frame saves whenever the pool deletes it.
TFrameTapi::~TFrameTapi() { SaveSettings(); }

void TFrameTapi::LoadSettings() {
    // The list is filled before the stored name is set as edit text, so the stored name shows
    // whether or not that modem is listed.
    FillModems(ModemCombo);
    platform::TRegistry reg;
    if (!reg.OpenKey(kKey, true)) return;
    ModemCombo->setEditText(TextOr(reg, "ModemName", ""));
    Telephone->setText(TextOr(reg, "Telephone", ""));
    TotalTimeout->setText(TextOr(reg, "TotalTimeout", "3000"));
    ByteTimeout->setText(TextOr(reg, "ByteTimeout", "50"));
    reg.CloseKey();
}

void TFrameTapi::SaveSettings() {
    platform::TRegistry reg;
    if (!reg.OpenKey(kKey, true)) return;
    // The modem is saved as the edit text, not as an index, so the choice survives a change in the
    // modem list.
    reg.WriteString("ModemName", ModemCombo->currentText().toStdString());
    reg.WriteString("Telephone", Telephone->text().toStdString());
    reg.WriteString("TotalTimeout", TotalTimeout->text().toStdString());
    reg.WriteString("ByteTimeout", ByteTimeout->text().toStdString());
    reg.CloseKey();
}

void TFrameTapi::ModemSetupClick() { SetupModem(ModemCombo, this); }
