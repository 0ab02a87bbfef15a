/*
 * Shows and stores the five settings of the TCP adapter channel. The constructor lays out one
 * labelled line edit per value. Stored pairs each edit with its value name and default, and
 * LoadSettings and SaveSettings pass that list to the shared framesettings loaders under kKey. The
 * destructor saves, so whatever the edits hold when the frame goes away is written.
 */
#include "channels/settings/chanelframeethernet.h"

#include <QLineEdit>

#include "channels/settings/framesettings.h"

using namespace framesettings;

namespace {
// Built anew on each call, so it always refers to this frame's current edits; all five are text
// values.
std::vector<TStoredValue> Stored(const TFrameEthernet& f) {
    return {TextValue("TotalTimeout", f.TotalTimeout, "1000"), TextValue("ByteTimeout", f.ByteTimeout, "250"),
            TextValue("NetAddress", f.NetAddress, "0"), TextValue("IPAddress", f.IPAddress, "192.168.0.200"),
            TextValue("IPDataPort", f.IPDataPort, "4001")};
}
}  // namespace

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
    grid->setRowStretch(row, 1);
}

TFrameEthernet::~TFrameEthernet() { SaveSettings(); }

void TFrameEthernet::LoadSettings() { LoadValues(kKey, Stored(*this)); }

void TFrameEthernet::SaveSettings() { SaveValues(kKey, Stored(*this)); }
