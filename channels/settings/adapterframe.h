#pragma once
#include <QComboBox>
#include <QFrame>
#include <QString>
#include <functional>

class QLineEdit;

namespace platform {
class TRegistry;
}

// A combo box that tells its owner when its list is about to drop down.
class TDropDownComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    void showPopup() override;
};

// What the settings frames of the RE-02 and GPRS channels share: the device
// id with the relay server's list, the address, port and channel time-out,
// and the address and port remembered for the relay server and for Real IP.
class TAdapterFrame : public QFrame {
    Q_OBJECT
public:
    // Link kinds with an address of their own.
    enum : int { kRelayLink = 3, kRealIPLink = 4 };

    TDropDownComboBox* DeviceID = nullptr;
    QLineEdit* IPAddress = nullptr;
    QLineEdit* IPDataPort = nullptr;
    QLineEdit* GprsTimeout = nullptr;

    // The remembered address and port of a link kind (3 or 4).
    QString RememberedAddress(int link) const { return link == kRealIPLink ? realAddress_ : relayAddress_; }
    QString RememberedPort(int link) const { return link == kRealIPLink ? realPort_ : relayPort_; }

protected:
    explicit TAdapterFrame(QWidget* owner);

    // The remembered pairs and the channel time-out from the frame's key.
    void LoadAddresses(const platform::TRegistry& reg);
    // Writes IPAddress and IPDataPort under the names of the link (nothing
    // for another link) and the channel time-out.
    void SaveAddresses(platform::TRegistry& reg, int link);
    // Shows the remembered pair of the link.
    void ShowAddress(int link);
    // Asks the relay server at IPAddress:IPDataPort for its devices when
    // askRelay, and lists their ids (sorted when asked); empties the list on
    // failure or without asking. The id typed in DeviceID stays. Throws
    // EConvertError when the port is not a number (the list is not changed).
    void FillDeviceList(bool askRelay, bool sorted);

private:
    QString relayAddress_, relayPort_, realAddress_, realPort_;
};
