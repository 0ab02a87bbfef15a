#pragma once
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/chanelpoolintf.h"
#include "channels/chanelcore.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TChanelPoolForm;

// What the pool knows of one channel kind: its drop-down text, its settings
// frame (made and loaded; it saves itself when destroyed), its channel object,
// and how the frame's values open that channel. A kind whose transport is not
// built yet has no frame, no channel and no open routine. The transports that
// live in their own files fill their rows of ChanelKinds().
struct TChanelKindDef {
    const char* text = "";
    std::function<QWidget*(QWidget* owner)> makeFrame;
    std::function<std::unique_ptr<TChanelObject>()> makeChanel;
    // The open result (0 open, 1 connecting, < 0 refused or failed).
    std::function<int(TChanelPoolForm& pool, QWidget* frame, TChanelObject* chanel)> open;
    // Asks the adapter to send again the answer it holds for a request id.
    std::function<bool(TQueueIDChanel* chanel, TRequestId id, uint8_t flag)> repeat;
};

// The nine kinds in drop-down order; kinds 6 to 8 are offered only when
// UsingAsyncChanel is set.
std::vector<TChanelKindDef>& ChanelKinds();

// The channel setup dialog "Настройка канала" and the owner of the one
// channel through which every device frame talks to its instrument. Everything
// runs on the UI thread; the channel's events are relayed to the subscribers.
class TChanelPoolForm : public QDialog, public TChanelPoolIntf {
    Q_OBJECT
public:
    static constexpr const char* kKey = "\\Software\\Kestrane\\Parvolite\\ChanelSetup";
    static constexpr int kQueueKinds = 6;
    // What one event of the asynchronous channel reads at most: each Receive
    // (and so each data log line) at most one chunk.
    static constexpr int32_t kRelayChunk = 4096;
    static constexpr int32_t kRelayPerEvent = 4 * kRelayChunk;

    TChanelPoolForm(QWidget* owner, QWidget* rxPanel, QWidget* txPanel);
    ~TChanelPoolForm() override;

    void FormCreate();
    void ChanelComboChange();

    // TChanelPoolIntf. OpenChanel gives the channel's open result (>= 0:
    // accepted, the outcome comes as a state change); SendPacket 1 when the
    // channel took the request, else 0.
    int OpenChanel() override;
    void CloseChanel() override;
    bool IsOpen() override;
    int SendPacket(const uint8_t* data, uint16_t length, TRequestId id, uint8_t silent) override;
    bool RepeatPacket(TRequestId id) override { return RepeatPacket(id, 0); }
    // Only the RE-02 kind can have its adapter repeat an answer.
    bool RepeatPacket(TRequestId id, uint8_t flag);
    int GetQueueCount() override;
    void WakeUp(uint8_t flag) override;
    uint8_t GetNetAddress() override { return netAddress_; }
    void ShowSetup() override;
    void SetOnRecvPacketEvent(TRecvPacketEvent e) override { onRecv_ = std::move(e); }
    void SetOnLostPacketEvent(TLostPacketEvent e) override { onLost_ = std::move(e); }
    void SetOnChanelStateEvent(TChanelStateEvent e) override { onState_ = std::move(e); }

    // Relays wired to the channel object.
    void ConsoleRelay(const std::string& text);
    void RecvDataRelay();
    void StateRelay(ChanelState state);
    void RecvPacketRelay(const uint8_t* data, uint16_t length, TRequestId id);
    void LostPacketRelay(TRequestId id);

    int ChanelKind() const { return kind_; }
    TQueueIDChanel* QueueChanel() const { return queue_; }
    TAsyncChanel* AsyncChanel() const { return async_; }
    QWidget* SettingsFrame() const { return frame_; }

    // For the kinds' open routines: takes the device address from the frame's
    // NetAddress edit; an address above 255 is refused with a console line.
    bool TakeNetAddress(QWidget* frame);
    void SetNetAddress(uint8_t address) { netAddress_ = address; }
    // "PARVOL" and the program's four version numbers, for the adapter channels.
    static std::array<uint8_t, 10> ClientRecord();

    QLabel* Label1 = nullptr;
    QGroupBox* GroupBox = nullptr;
    QComboBox* ChanelCombo = nullptr;
    QPushButton* OkButton = nullptr;

private:
    void FreeChanel();

    int kind_ = -1;
    std::unique_ptr<TChanelObject> chanel_;
    TQueueIDChanel* queue_ = nullptr;
    TAsyncChanel* async_ = nullptr;
    QWidget* frame_ = nullptr;
    TPanelIndicator rx_, tx_;
    TChanelStateEvent onState_;
    TRecvPacketEvent onRecv_;
    TLostPacketEvent onLost_;
    uint8_t netAddress_ = 0;
};
