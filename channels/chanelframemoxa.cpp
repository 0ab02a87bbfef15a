/*
 * Builds the settings frame for the adapter that carries a serial line over the network. It holds
 * speed, time-outs, device address, IP address, the adapter's port number, the data and command
 * ports, and the DTR and RTS lines. LoadSettings restores each value from kKey or a default, and
 * the destructor saves them all back. The port number is a fixed list of 1 to 16 and is kept as
 * its text, not as its index.
 */
#include "channels/chanelframemoxa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "channels/framesettings.h"

using namespace framesettings;

TFrameMoxa::TFrameMoxa(QWidget* owner) : QFrame(owner) {
    setObjectName("FrameMoxa");
    setProperty("HelpKeyword", "moxa_chanel");
    ChanelSpeed = SpeedCombo(this, "ChanelSpeed");
    TotalTimeout = Named(new QLineEdit(this), "TotalTimeout");
    ByteTimeout = Named(new QLineEdit(this), "ByteTimeout");
    NetAddress = Named(new QLineEdit(this), "NetAddress");
    IPAddress = Named(new QLineEdit(this), "IPAddress");
    DevicePortNum = Named(new QComboBox(this), "DevicePortNum");
    // Item index is the number minus one: index 0 is "1" and index 15 is "16".
    for (int i = 1; i <= 16; ++i) DevicePortNum->addItem(QString::number(i));
    // Port 1 is shown until LoadSettings runs; if the key cannot be opened, it stays on port 1.
    DevicePortNum->setCurrentIndex(0);
    IPDataPort = Named(new QLineEdit(this), "IPDataPort");
    IPCommandPort = Named(new QLineEdit(this), "IPCommandPort");
    DTR = Named(new QCheckBox("DTR", this), "DTR");
    RTS = Named(new QCheckBox("RTS", this), "RTS");

    auto* grid = new QGridLayout(this);
    int row = AddRows(grid, {{"Скорость обмена", ChanelSpeed},
                             {"Таймаут чтения, мС", TotalTimeout},
                             {"Межбайтовый таймаут, мС", ByteTimeout},
                             {"Сетевой адрес", NetAddress},
                             {"IP адрес", IPAddress},
                             {"Номер порта адаптера", DevicePortNum},
                             {"Порт данных", IPDataPort},
                             {"Командный порт", IPCommandPort}});
    // DTR and RTS share the row after the eight labelled rows; the returned row is the one below
    // them.
    row = AddLineBoxes(grid, row, DTR, RTS);
    // The stretch on the free row keeps the controls at the top.
    grid->setRowStretch(row, 1);
}

// The frame saves whenever the pool deletes it.
TFrameMoxa::~TFrameMoxa() { SaveSettings(); }

void TFrameMoxa::LoadSettings() {
    platform::TRegistry reg;
    if (!reg.OpenKey(kKey, true)) return;
    // The speed goes in as edit text, so a typed speed that is not in the list survives a reload.
    ChanelSpeed->setEditText(TextOr(reg, "ChanelSpeed", "19200"));
    TotalTimeout->setText(TextOr(reg, "TotalTimeout", "1000"));
    ByteTimeout->setText(TextOr(reg, "ByteTimeout", "250"));
    NetAddress->setText(TextOr(reg, "NetAddress", "0"));
    DTR->setChecked(reg.ReadIntegerOr("DTR", 0) != 0);
    RTS->setChecked(reg.ReadIntegerOr("RTS", 0) != 0);
    IPAddress->setText(TextOr(reg, "IPAddress", "192.168.0.200"));
    IPDataPort->setText(TextOr(reg, "IPDataPort", "4001"));
    IPCommandPort->setText(TextOr(reg, "IPCommandPort", "966"));
    // A list without typing: a text that is no item selects nothing.
    DevicePortNum->setCurrentIndex(DevicePortNum->findText(TextOr(reg, "DevicePortNum", "1")));
    reg.CloseKey();
}

void TFrameMoxa::SaveSettings() {
    platform::TRegistry reg;
    if (!reg.OpenKey(kKey, true)) return;
    reg.WriteString("ChanelSpeed", ChanelSpeed->currentText().toStdString());
    reg.WriteString("TotalTimeout", TotalTimeout->text().toStdString());
    reg.WriteString("ByteTimeout", ByteTimeout->text().toStdString());
    reg.WriteString("NetAddress", NetAddress->text().toStdString());
    reg.WriteInteger("DTR", DTR->isChecked() ? 1 : 0);
    reg.WriteInteger("RTS", RTS->isChecked() ? 1 : 0);
    reg.WriteString("IPAddress", IPAddress->text().toStdString());
    reg.WriteString("IPDataPort", IPDataPort->text().toStdString());
    reg.WriteString("IPCommandPort", IPCommandPort->text().toStdString());
    // The number is saved as its text, so the findText lookup in LoadSettings gets it back without
    // depending on item order.
    reg.WriteString("DevicePortNum", DevicePortNum->currentText().toStdString());
    reg.CloseKey();
}
