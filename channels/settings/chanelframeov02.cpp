/*
 * Shows and stores the settings of the RE-02 adapter channel in two columns. On the left is the
 * exchange with the instrument through the adapter's port; on the right is the link from the
 * computer to the adapter by serial port, modem or internet. Ov02ChanelChange enables only the
 * link controls of the chosen kind and records that kind. Ov02PortChange disables the exchange
 * controls and shows the password when the configuration port is picked. Most values go through
 * the Stored list, while the password is read and written separately with the protected-string
 * calls inside the same open key.
 */
#include "channels/settings/chanelframeov02.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "services/services.h"
#include "channels/settings/framesettings.h"
#include "platform/exception.h"
#include "platform/protect.h"
#include "platform/settings.h"
#include "platform/uithread.h"

using namespace framesettings;

namespace {

QComboBox* ListCombo(QWidget* owner, const char* name, std::initializer_list<const char*> items) {
    auto* c = Named(new QComboBox(owner), name);
    for (const char* s : items) c->addItem(U(s));
    return c;
}

// ComPort and Ov02Chanel are stored as list indexes, so a stored ComPort means the same port only
// while the port list keeps its order; its default of -1 selects none. The Ov02Chanel default,
// kRelayLink - 1, is the index of the item whose link kind is kRelayLink.
std::vector<TStoredValue> Stored(const TFrameOv02& f) {
    return {TextValue("ChanelSpeed", f.ChanelSpeed, "19200"),
            TextValue("TotalTimeout", f.TotalTimeout, "1000"),
            TextValue("ByteTimeout", f.ByteTimeout, "20"),
            TextValue("NetAddress", f.NetAddress, "0"),
            IntValue("DTR", f.DTR),
            IntValue("RTS", f.RTS),
            IntValue("Ov02Chanel", f.Ov02Chanel, TFrameOv02::kRelayLink - 1),
            IntValue("Ov02Port", f.Ov02Port, 0),
            IntValue("ComPort", f.ComPortCombo, -1),
            TextValue("ComPortSpeed", f.ComPortSpeed, "115200"),
            TextValue("ModemName", f.ModemCombo, ""),
            TextValue("Telephone", f.Telephone, ""),
            TextValue("DeviceID", f.DeviceID, "OV02_00000")};
}

void EnableAll(std::initializer_list<QWidget*> widgets, bool on) {
    for (QWidget* w : widgets) w->setEnabled(on);
}

}  // namespace

TFrameOv02::TFrameOv02(QWidget* owner) : TAdapterFrame(owner) {
    setObjectName("FrameOv02");
    setProperty("HelpKeyword", "ov_02_chanel");
    ChanelSpeed = SpeedCombo(this, "ChanelSpeed");
    TotalTimeout = Named(new QLineEdit(this), "TotalTimeout");
    ByteTimeout = Named(new QLineEdit(this), "ByteTimeout");
    NetAddress = Named(new QLineEdit(this), "NetAddress");
    DTR = Named(new QCheckBox("DTR", this), "DTR");
    RTS = Named(new QCheckBox("RTS", this), "RTS");
    Ov02Port = ListCombo(this, "Ov02Port", {"RS-232", "RS-485", "KLR_REQ", "MODBUS_CFG"});
    Ov02Chanel = ListCombo(this, "Ov02Chanel",
                           {"COM порт (RS-232)", "Модем (TAPI)", "Интернет (GPRS сервер)", "Интернет (Real IP)"});
    ComPortCombo = Named(new QComboBox(this), "ComPortCombo");
    ComPortSpeed = SpeedCombo(this, "ComPortSpeed");
    ModemCombo = Named(new QComboBox(this), "ModemCombo");
    ModemCombo->setEditable(true);
    ModemSetup = ModemSetupButton(this);
    Telephone = Named(new QLineEdit(this), "Telephone");
    Password = Named(new QLineEdit(this), "Password");
    Password->setEchoMode(QLineEdit::Password);
    PassLabel = Named(new QLabel(U("Пароль"), this), "PassLabel");

    auto* columns = new QHBoxLayout(this);
    auto* exchange = new QGridLayout;
    columns->addLayout(exchange);
    int row = AddRows(exchange, {{"Порт ОВ-02", Ov02Port},
                                 {"Скорость обмена", ChanelSpeed},
                                 {"Таймаут чтения, мС", TotalTimeout},
                                 {"Межбайтовый таймаут, мС", ByteTimeout},
                                 {"Сетевой адрес", NetAddress}});
    row = AddLineBoxes(exchange, row, DTR, RTS);
    // The password row is added by hand so that PassLabel and Password can be shown and hidden
    // together.
    exchange->addWidget(PassLabel, row, 0);
    exchange->addWidget(Password, row++, 1);
    exchange->setRowStretch(row, 1);

    auto* link = new QGridLayout;
    columns->addLayout(link);
    row = AddRows(link, {{"Канал ОВ-02", Ov02Chanel},
                         {"COM порт", ComPortCombo},
                         {"Скорость COM порта", ComPortSpeed}});
    // AddModemRow returns no row, hence the explicit increment before the next rows continue below
    // it.
    AddModemRow(link, row++, ModemCombo, ModemSetup);
    row = AddRows(link, {{"Телефон", Telephone},
                         {"IP адрес", IPAddress},
                         {"UDP/TCP порт", IPDataPort},
                         {"Таймаут канала, мС", GprsTimeout},
                         {"ID адаптера", DeviceID}},
                  row);
    link->setRowStretch(row, 1);

    // The engineer's choices only: loading applies them itself.
    connect(Ov02Port, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { platform::Guarded([this] { Ov02PortChange(); }); });
    connect(Ov02Chanel, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { platform::Guarded([this] { Ov02ChanelChange(); }); });
    connect(ModemSetup, &QToolButton::clicked, this, [this] { platform::Guarded([this] { ModemSetupClick(); }); });
    DeviceID->onDropDown = [this] { DeviceIDDropDown(); };
    // Applies the first Ov02Port item, which the combo holds after its first addItem, so the
    // password row starts hidden.
    Ov02PortChange();
}

TFrameOv02::~TFrameOv02() { SaveSettings(); }

void TFrameOv02::LoadSettings() {
    // The lists are filled first so that the stored ComPort index and modem name have items to
    // select.
    FillComPorts(ComPortCombo);
    FillModems(ModemCombo);

    platform::TRegistry reg;
    if (!reg.OpenKey(kKey, true)) return;
    LoadValues(reg, Stored(*this));
    LoadAddresses(reg);
    std::string password;
    // A broken protected value is reported, and the edit still takes whatever the read left in
    // password.
    if (platform::ReadProtectedString(reg, "Password", password) == platform::TProtectedRead::Broken)
        ConsoleMessage("Сохраненный пароль адаптера не удалось прочитать, введите его заново");
    Password->setText(QString::fromStdString(password));
    reg.CloseKey();
    // Applies the loaded link and port choices to the enabled and visible controls.
    Ov02ChanelChange();
    Ov02PortChange();
}

void TFrameOv02::SaveSettings() {
    platform::TRegistry reg;
    if (!reg.OpenKey(kKey, true)) return;
    SaveValues(reg, Stored(*this));
    // The list index plus one is the link kind, as in Ov02ChanelChange; with nothing selected this
    // passes 0.
    SaveAddresses(reg, Ov02Chanel->currentIndex() + 1);
    try {
        platform::WriteProtectedString(reg, "Password", Password->text().toStdString());
    } catch (const Exception& e) {
        // Never kept in the clear: the stored one stays as it was.
        ConsoleMessage(std::string("Пароль адаптера не сохранен. ") + e.what());
    }
    reg.CloseKey();
}

void TFrameOv02::Ov02ChanelChange() {
    // Every link control starts disabled, so switching from modem to serial, for example, leaves
    // the telephone and modem controls off.
    EnableAll({ComPortCombo, ComPortSpeed, ModemCombo, ModemSetup, Telephone, DeviceID, IPAddress, IPDataPort}, false);
    GprsTimeout->setEnabled(true);
    // Example: index 1 gives 2, kModemLink, which enables the modem list, its set-up button, the
    // telephone and the device ID. With nothing selected the sum is 0, no case matches, all link
    // controls stay disabled and linkKind_ keeps its last value.
    switch (Ov02Chanel->currentIndex() + 1) {
    case kSerialLink:
        EnableAll({ComPortCombo, ComPortSpeed, DeviceID}, true);
        linkKind_ = kSerialLink;
        break;
    case kModemLink:
        EnableAll({ModemCombo, ModemSetup, Telephone, DeviceID}, true);
        linkKind_ = kModemLink;
        break;
    case kRelayLink:
    case kRealIPLink:
        EnableAll({DeviceID, IPAddress, IPDataPort}, true);
        linkKind_ = Ov02Chanel->currentIndex() + 1;
        // Only the two internet kinds switch the shown address to the one kept for that kind.
        ShowAddress(linkKind_);
        break;
    default: break;
    }
}

void TFrameOv02::Ov02PortChange() {
    // kModbusCfgPort is the MODBUS_CFG item; while it is chosen, the line speed, time-outs,
    // address and line boxes are disabled and only the password applies.
    bool config = Ov02Port->currentIndex() == kModbusCfgPort;
    EnableAll({ChanelSpeed, TotalTimeout, ByteTimeout, NetAddress, DTR, RTS}, !config);
    Password->setVisible(config);
    PassLabel->setVisible(config);
}

// Passes true as the first argument only for the relay-server link, and false as the second, where
// the GPRS frame passes true.
void TFrameOv02::DeviceIDDropDown() { FillDeviceList(Ov02Chanel->currentIndex() + 1 == kRelayLink, false); }

void TFrameOv02::ModemSetupClick() { SetupModem(ModemCombo, this); }
