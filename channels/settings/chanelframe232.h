#pragma once
#include <QFrame>

class QCheckBox;
class QComboBox;
class QLineEdit;

// Settings of the serial channels, kept under ChanelSetup\SerialChanel:
// loaded when the setup dialog creates the frame, saved when it is destroyed.
class TFrame232 : public QFrame {
    Q_OBJECT
public:
    static constexpr const char* kKey = "\\Software\\Kestrane\\Parvolite\\ChanelSetup\\SerialChanel";

    explicit TFrame232(QWidget* owner = nullptr);
    ~TFrame232() override;

    // The port list, then the stored values (defaults for missing or mistyped ones).
    void LoadSettings();
    void SaveSettings();
    // The adapter sets its own time-outs and lines: their controls rest while it is used.
    void UseKAVClick();

    QComboBox* ComPortCombo = nullptr;
    QComboBox* ChanelSpeed = nullptr;
    QLineEdit* TotalTimeout = nullptr;
    QLineEdit* ByteTimeout = nullptr;
    QLineEdit* NetAddress = nullptr;
    QCheckBox* RTS = nullptr;
    QCheckBox* DTR = nullptr;
    QCheckBox* UseKAV = nullptr;
};
