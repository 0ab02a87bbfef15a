/*
 * Builds the settings frame for a network adapter channel: read and byte time-outs, device
 * address, IP address and data port, all kept under kKey. LoadSettings puts the stored text or a
 * default into each edit, and the destructor writes the edits back. Nothing is checked here; the
 * values are stored as typed.
 */
#include "channels/chanelframeethernet.h"

#include <QLineEdit>

#include "channels/framesettings.h"

using namespace framesettings;

TFrameEthernet::TFrameEthernet(QWidget* owner) : QFrame(owner) {
    setObjectName("FrameEthernet");
    setProperty("HelpKeyword", "moxa_chanel");
    TotalTimeout = Named(new QLineEdit(this), "TotalTimeout");
    ByteTimeout = Named(new QLineEdit(this), "ByteTimeout");
    NetAddress = Named(new QLineEdit(this), "NetAddress");
    IPAddress = Named(new QLineEdit(this), "IPAddress");
    IPDataPort = Named(new QLineEdit(this), "IPDataPort");
    auto* grid = new QGridLayout(this);
    int row = AddRows(grid, {{"Таймаут чтения, мС", TotalTimeout},
                             {"Межбайтовый таймаут, мС", ByteTimeout},
                             {"Сетевой адрес", NetAddress},
                             {"IP адрес", IPAddress},
                             {"Порт данных", IPDataPort}});
    // The stretch row keeps the five rows packed at the top of the group box.
    grid->setRowStretch(row, 1);
}

// The frame saves whenever the pool deletes it, on a kind change or when the pool closes.
TFrameEthernet::~TFrameEthernet() { SaveSettings(); }

void TFrameEthernet::LoadSettings() {
    platform::TRegistry reg;
    // If the key cannot be opened, the edits stay empty rather than taking the defaults.
    if (!reg.OpenKey(kKey, true)) return;
    TotalTimeout->setText(TextOr(reg, "TotalTimeout", "1000"));
    ByteTimeout->setText(TextOr(reg, "ByteTimeout", "250"));
    NetAddress->setText(TextOr(reg, "NetAddress", "0"));
    IPAddress->setText(TextOr(reg, "IPAddress", "192.168.0.200"));
    IPDataPort->setText(TextOr(reg, "IPDataPort", "4001"));
    reg.CloseKey();
}

void TFrameEthernet::SaveSettings() {
    platform::TRegistry reg;
    if (!reg.OpenKey(kKey, true)) return;
    // Every value goes back as the text as typed, so an invalid entry is stored and shown again
    // next time.
    reg.WriteString("TotalTimeout", TotalTimeout->text().toStdString());
    reg.WriteString("ByteTimeout", ByteTimeout->text().toStdString());
    reg.WriteString("NetAddress", NetAddress->text().toStdString());
    reg.WriteString("IPAddress", IPAddress->text().toStdString());
    reg.WriteString("IPDataPort", IPDataPort->text().toStdString());
    reg.CloseKey();
}
