/*
 * Declares the TCP adapter channel frame: the settings key its load and save use, and the five
 * line edits they fill from that key and read back.
 */
#pragma once
#include <QFrame>

class QLineEdit;

// Settings of the TCP adapter channel, kept under ChanelSetup\EthernetChanel.
class TFrameEthernet : public QFrame {
    Q_OBJECT
public:
    static constexpr const char* kKey = "\\Software\\Kestrane\\Parvolite\\ChanelSetup\\EthernetChanel";

    explicit TFrameEthernet(QWidget* owner = nullptr);
    ~TFrameEthernet() override;

    void LoadSettings();
    void SaveSettings();

    QLineEdit* TotalTimeout = nullptr;
    QLineEdit* ByteTimeout = nullptr;
    QLineEdit* NetAddress = nullptr;
    QLineEdit* IPAddress = nullptr;
    QLineEdit* IPDataPort = nullptr;
};
