/*
 * Shows the GPRS channel's choice between the relay server and a real IP, on top of the device,
 * address, port and time-out controls that TAdapterFrame supplies. Load and save open kKey once
 * and pass the same registry handle to the shared value helpers and to the base frame's address
 * load or save. After loading, the stored choice is applied by calling GPRSChanelChange, because
 * the combo's handler fires only on the engineer's own picks.
 */
#include "channels/settings/chanelframegprs.h"

#include <QGridLayout>
#include <QLineEdit>

#include "channels/settings/framesettings.h"
#include "platform/settings.h"
#include "platform/uithread.h"

using namespace framesettings;

namespace {
std::vector<TStoredValue> Stored(const TFrameGPRS& f) {
    return {IntValue("GPRSChanel", f.GPRSChanel, 0), TextValue("DeviceID", f.DeviceID, "")};
}
}  // namespace

TFrameGPRS::TFrameGPRS(QWidget* owner) : TAdapterFrame(owner) {
    setObjectName("FrameGPRS");
    GPRSChanel = Named(new QComboBox(this), "GPRSChanel");
    GPRSChanel->addItem(U("GPRS сервер"));
    GPRSChanel->addItem("Real IP");

    auto* grid = new QGridLayout(this);
    int row = AddRows(grid, {{"Канал GPRS", GPRSChanel},
                             {"ID прибора", DeviceID},
                             {"IP адрес", IPAddress},
                             {"UDP/TCP порт", IPDataPort},
                             {"Таймаут канала, мС", GprsTimeout}});
    grid->setRowStretch(row, 1);

    connect(GPRSChanel, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { platform::Guarded([this] { GPRSChanelChange(); }); });
    DeviceID->onDropDown = [this] { DeviceIDDropDown(); };
}

TFrameGPRS::~TFrameGPRS() { SaveSettings(); }

void TFrameGPRS::LoadSettings() {
    platform::TRegistry reg;
    if (!reg.OpenKey(kKey, true)) return;
    LoadValues(reg, Stored(*this));
    LoadAddresses(reg);
    reg.CloseKey();
    GPRSChanelChange();
}

void TFrameGPRS::SaveSettings() {
    platform::TRegistry reg;
    if (!reg.OpenKey(kKey, true)) return;
    SaveValues(reg, Stored(*this));
    SaveAddresses(reg, GPRSChanel->currentIndex() + kRelayLink);
    reg.CloseKey();
}

void TFrameGPRS::GPRSChanelChange() {
    int index = GPRSChanel->currentIndex();
    // Nothing is selected when the stored index was outside the list; mode_ and the shown address
    // then stay as they were.
    if (index < 0) return;
    // List indexes map onto link kinds from kRelayLink up: index 0 gives kRelayLink, index 1 gives
    // kRelayLink + 1.
    mode_ = index + kRelayLink;
    ShowAddress(mode_);
}

// The first argument is true only while the relay-server item is chosen.
void TFrameGPRS::DeviceIDDropDown() { FillDeviceList(GPRSChanel->currentIndex() + kRelayLink == kRelayLink, true); }
