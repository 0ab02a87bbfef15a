#include "channels/chanelframetapi.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "channels/framesettings.h"
#include "channels/ttapi.h"
#include "platform/uithread.h"

using namespace framesettings;

TFrameTapi::TFrameTapi(QWidget* owner) : QFrame(owner) {
    setObjectName("FrameTapi");
    setProperty("HelpKeyword", "tapi_chanel");
    ModemCombo = Named(new QComboBox(this), "ModemCombo");
    ModemCombo->setEditable(true);
    ModemSetup = Named(new QToolButton(this), "ModemSetup");
    ModemSetup->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Telephone = Named(new QLineEdit(this), "Telephone");
    TotalTimeout = Named(new QLineEdit(this), "TotalTimeout");
    ByteTimeout = Named(new QLineEdit(this), "ByteTimeout");

    auto* grid = new QGridLayout(this);
    auto* modemRow = new QHBoxLayout;
    modemRow->addWidget(ModemCombo, 1);
    modemRow->addWidget(ModemSetup);
    grid->addLayout(modemRow, 0, 0, 1, 2);
    int row = AddRows(grid,
                      {{"Телефон", Telephone},
                       {"Таймаут чтения, мС", TotalTimeout},
                       {"Межбайтовый таймаут, мС", ByteTimeout}},
                      1);
    grid->setRowStretch(row, 1);
    connect(ModemSetup, &QToolButton::clicked, this, [this] { platform::Guarded([this] { ModemSetupClick(); }); });
}

TFrameTapi::~TFrameTapi() { SaveSettings(); }

void TFrameTapi::FillModems() {
    QString text = ModemCombo->currentText();
    ModemCombo->clear();
    if (TTapi* tapi = TTapiVault::Get())
        for (const TAPI_DEVICE& d : tapi->Devices()) ModemCombo->addItem(QString::fromStdString(d.name));
    ModemCombo->setEditText(text);
}

void TFrameTapi::LoadSettings() {
    FillModems();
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
    reg.WriteString("ModemName", ModemCombo->currentText().toStdString());
    reg.WriteString("Telephone", Telephone->text().toStdString());
    reg.WriteString("TotalTimeout", TotalTimeout->text().toStdString());
    reg.WriteString("ByteTimeout", ByteTimeout->text().toStdString());
    reg.CloseKey();
}

void TFrameTapi::ModemSetupClick() {
    std::string name = ModemCombo->currentText().toStdString();
    TTapi* tapi = TTapiVault::Get();
    if (name.empty() || !tapi) return;
    int index = tapi->IndexOf(name);
    // The modems are the engineer's own list: a new name is a new modem.
    bool saved = index >= 0 ? tapi->ConfigDialog(index, this) : tapi->AddDialog(name, this);
    if (!saved) return;
    FillModems();
    // A renamed modem keeps being the chosen one.
    int now = index >= 0 ? index : tapi->DeviceCount() - 1;
    ModemCombo->setEditText(QString::fromStdString(tapi->DeviceName(now)));
}
