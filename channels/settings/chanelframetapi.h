#pragma once
#include <QFrame>

class QComboBox;
class QLineEdit;
class QToolButton;

// Settings of the modem channels, kept under ChanelSetup\TapiChanel.
class TFrameTapi : public QFrame {
    Q_OBJECT
public:
    static constexpr const char* kKey = "\\Software\\Kestrane\\Parvolite\\ChanelSetup\\TapiChanel";

    explicit TFrameTapi(QWidget* owner = nullptr);
    ~TFrameTapi() override;

    // The modem names, then the stored values (defaults for missing or mistyped ones).
    void LoadSettings();
    void SaveSettings();
    // The configuration dialog of the modem named in ModemCombo.
    void ModemSetupClick();

    QComboBox* ModemCombo = nullptr;
    QToolButton* ModemSetup = nullptr;
    QLineEdit* Telephone = nullptr;
    QLineEdit* TotalTimeout = nullptr;
    QLineEdit* ByteTimeout = nullptr;
};
