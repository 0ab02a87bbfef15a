/*
 * Declares the NPort channel frame: its settings key and the controls its load and save bind to
 * stored values, among them the list of adapter port numbers and the DTR and RTS boxes.
 */
#pragma once
#include <QFrame>

class QCheckBox;
class QComboBox;
class QLineEdit;

// Settings of the NPort channels, kept under ChanelSetup\MoxaChanel.
class TFrameMoxa : public QFrame {
    Q_OBJECT
public:
    static constexpr const char* kKey = "\\Software\\Kestrane\\Parvolite\\ChanelSetup\\MoxaChanel";

    explicit TFrameMoxa(QWidget* owner = nullptr);
    ~TFrameMoxa() override;

    void LoadSettings();
    void SaveSettings();

    QComboBox* ChanelSpeed = nullptr;
    QLineEdit* TotalTimeout = nullptr;
    QLineEdit* ByteTimeout = nullptr;
    QLineEdit* NetAddress = nullptr;
    QLineEdit* IPAddress = nullptr;
    QLineEdit* IPCommandPort = nullptr;
    QLineEdit* IPDataPort = nullptr;
    QCheckBox* DTR = nullptr;
    QCheckBox* RTS = nullptr;
    QComboBox* DevicePortNum = nullptr;
};
