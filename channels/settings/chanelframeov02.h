#pragma once
#include "channels/settings/adapterframe.h"

class QCheckBox;
class QLabel;
class QToolButton;

// Settings of the RE-02 adapter channel, kept under ChanelSetup\Ov02Chanel:
// loaded when the setup dialog creates the frame, saved when it is destroyed.
// The adapter password is stored sealed for the current user.
class TFrameOv02 : public TAdapterFrame {
    Q_OBJECT
public:
    static constexpr const char* kKey = "\\Software\\Kestrane\\Parvolite\\ChanelSetup\\Ov02Chanel";
    // Link kinds in the order of the Ov02Chanel list, from 1.
    enum : int { kSerialLink = 1, kModemLink = 2 };
    // The Ov02Port item whose requests go to the adapter's own registers.
    static constexpr int kModbusCfgPort = 3;

    explicit TFrameOv02(QWidget* owner = nullptr);
    ~TFrameOv02() override;

    // The port and modem lists, then the stored values (defaults for missing
    // or mistyped ones), then the link and port choices applied.
    void LoadSettings();
    void SaveSettings();
    void Ov02PortChange();
    void Ov02ChanelChange();
    void DeviceIDDropDown();
    void ModemSetupClick();

    // 1 serial port, 2 modem, 3 relay server, 4 Real IP; 0 before a choice.
    int LinkKind() const { return linkKind_; }

    QComboBox* ChanelSpeed = nullptr;
    QLineEdit* TotalTimeout = nullptr;
    QLineEdit* ByteTimeout = nullptr;
    QLineEdit* NetAddress = nullptr;
    QCheckBox* DTR = nullptr;
    QCheckBox* RTS = nullptr;
    QComboBox* Ov02Port = nullptr;
    QComboBox* Ov02Chanel = nullptr;
    QComboBox* ComPortCombo = nullptr;
    QComboBox* ComPortSpeed = nullptr;
    QComboBox* ModemCombo = nullptr;
    QToolButton* ModemSetup = nullptr;
    QLineEdit* Telephone = nullptr;
    QLineEdit* Password = nullptr;
    QLabel* PassLabel = nullptr;

private:
    int linkKind_ = 0;
};
