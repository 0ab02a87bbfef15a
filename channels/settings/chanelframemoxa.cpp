/*
 * Shows and stores the settings of an NPort serial-over-network channel: line speed, time-outs,
 * network address, the adapter's IP address, serial port number, data and command ports, and the
 * DTR and RTS lines. Stored pairs each control with its value name and default, and the load and
 * save methods pass that list to the framesettings helpers under kKey. The destructor saves.
 */
#include "channels/settings/chanelframemoxa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "channels/settings/framesettings.h"

using namespace framesettings;

namespace {
// DevicePortNum is a plain list kept as text, so a stored number from 1 to 16 selects its item and
// any other text selects none. ChanelSpeed is editable, so any stored speed text shows as typed.
std::vector<TStoredValue> Stored(const TFrameMoxa& f) {
    return {TextValue("ChanelSpeed", f.ChanelSpeed, "19200"),     TextValue("TotalTimeout", f.TotalTimeout, "1000"),
            TextValue("ByteTimeout", f.ByteTimeout, "250"),       TextValue("NetAddress", f.NetAddress, "0"),
            IntValue("DTR", f.DTR),                               IntValue("RTS", f.RTS),
            TextValue("IPAddress", f.IPAddress, "192.168.0.200"), TextValue("IPDataPort", f.IPDataPort, "4001"),
            TextValue("IPCommandPort", f.IPCommandPort, "966"),   TextValue("DevicePortNum", f.DevicePortNum, "1")};
}
}  // namespace

TFrameMoxa::TFrameMoxa(QWidget* owner) : QFrame(owner) {
    setObjectName("FrameMoxa");
    setProperty("HelpKeyword", "moxa_chanel");
    ChanelSpeed = SpeedCombo(this, "ChanelSpeed");
    TotalTimeout = Named(new QLineEdit(this), "TotalTimeout");
    ByteTimeout = Named(new QLineEdit(this), "ByteTimeout");
    NetAddress = Named(new QLineEdit(this), "NetAddress");
    IPAddress = Named(new QLineEdit(this), "IPAddress");
    DevicePortNum = Named(new QComboBox(this), "DevicePortNum");
    // Items 1 to 16 in order, so an item's index is its port number minus one; index 0 stays
    // current until a stored value replaces it.
    for (int i = 1; i <= 16; ++i) DevicePortNum->addItem(QString::number(i));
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
    row = AddLineBoxes(grid, row, DTR, RTS);
    grid->setRowStretch(row, 1);
}

TFrameMoxa::~TFrameMoxa() { SaveSettings(); }

void TFrameMoxa::LoadSettings() { LoadValues(kKey, Stored(*this)); }

void TFrameMoxa::SaveSettings() { SaveValues(kKey, Stored(*this)); }
