#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devices/kit/frame/deviceframe.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeWidget;

namespace TEST_namespace {

// The composing buffer's size: no packet of the frame is longer.
constexpr size_t kPacketBufferSize = 1024;
// A queue item carries at most this many request bytes.
constexpr size_t kQueuePacketLimit = 512;

// Composes raw packets (Modbus RTU, hexadecimal bytes, text), sends them,
// keeps them in a list with notes and repeats a send on a timer, so a channel
// can be tried without a device model. Answers show only in the data log.
class TTest_Frame : public TDeviceFrame {
    Q_OBJECT
public:
    explicit TTest_Frame(QWidget* owner);

    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;

    void AddButtonClick();
    void SendButtonClick();
    void MultiTimerTimer();
    void MenuClick(QAction* sender);
    void Button1Click();

    // The packet the controls describe now; length 0 when there is none.
    void BuildPacket();
    void BuildModbusPacket();
    void BuildHexPacket();
    void BuildAsciiPacket();
    void PppFrame();
    const std::vector<uint8_t>& Packet() const { return packet_; }
    const std::string& Note() const { return note_; }

    // Blanks dropped, then pairs of hex digits until a pair is not one, the
    // text ends or limit bytes are read.
    static size_t HexToBytes(const std::string& text, uint8_t* buffer, size_t limit);
    // "%02X " per byte.
    static std::string BytesToHex(const uint8_t* bytes, size_t count);
    void AddPacketItem(const std::string& hex, const std::string& note);

    QComboBox* RtuFunction = nullptr;
    QLineEdit* RtuAddress = nullptr;
    QLineEdit* RtuStart = nullptr;
    QLineEdit* RtuRegsNum = nullptr;
    QLineEdit* Data = nullptr;
    QRadioButton* ModbusButton = nullptr;
    QRadioButton* AsciiButton = nullptr;
    QRadioButton* HexButton = nullptr;
    QCheckBox* CrcBox = nullptr;
    QCheckBox* CrBox = nullptr;
    QCheckBox* PPPBox = nullptr;
    QLineEdit* PacketID = nullptr;
    QCheckBox* MultiPacket = nullptr;
    QLineEdit* MultiPeriod = nullptr;
    QPushButton* SendButton = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* Button1 = nullptr;
    QTreeWidget* ListView = nullptr;
    QTimer* MultiTimer = nullptr;
    QAction* SendItem = nullptr;
    QAction* CopyItem = nullptr;
    QAction* DeleteItem = nullptr;

private:
    void BuildControls();
    // Sends packet_ with the id of PacketID and advances it.
    void SendCurrent();
    // The packet of the controls, wrapped when "PPP" is checked; false when none.
    bool ComposePacket();

    std::vector<uint8_t> packet_;
    std::string note_;
};

}  // namespace TEST_namespace
