#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "channels/adaptercore.h"

namespace OV02_Chanel {

using adapter::QUEUE_IDENT_STRUCT;

using TRepeatQueueEvent = adapter::TFlagPortEvent;
using TQueueStatusEvent = std::function<void(uint16_t commandQueueSize, uint16_t commandQueueUsed,
                                             uint16_t answerQueueSize, uint16_t answerQueueUsed)>;
using TPasswordEvent = adapter::TActionEvent;
using TPacketIdEvent = std::function<void(uint16_t packetID)>;
using TSendRecvEvent =
    std::function<void(uint16_t packetID, uint16_t numRequestByte, uint16_t numRecvByte, const uint8_t* data)>;
using TSignalEvent = std::function<void(uint16_t packetID, uint8_t signalState)>;

// Speed codes of the adapter's UART commands.
uint8_t SpeedCode(uint32_t baud);

// The RE-02 adapter's packet protocol on one link (tag "OV02" in the channel log).
class TOv02Chanel : public adapter::TAdapterProtocol {
public:
    TOv02Chanel(TAsyncChanel* link, bool framing, bool stream = false)
        : TAdapterProtocol(link, framing, "OV02", stream) {}

    void SendRepeatQueue(uint8_t flag, uint16_t packetID);
    void SendPassword(const std::string& password);
    void SendUart1Params(uint8_t speedCode, uint16_t readTimeout, uint16_t byteTimeout, uint16_t value16,
                         uint8_t value8, uint16_t packetID);
    void SendUart2Params(uint8_t speedCode, uint16_t readTimeout, uint16_t byteTimeout, uint8_t value8,
                         uint16_t packetID);
    void SendUart1Data(const uint8_t* data, uint16_t length, uint16_t field, uint16_t packetID);
    void SendUart2Data(const uint8_t* data, uint16_t length, uint16_t field, uint16_t packetID);
    // dtr, rts: 1 on, 2 off.
    void SendUart1Signals(uint8_t dtr, uint8_t rts, uint16_t packetID);
    // Sends 2 * words bytes of data.
    void SendKlrRequest(const uint8_t* data, uint16_t words, uint16_t packetID);

    void SetOnRepeatQueueAnsver(TRepeatQueueEvent e) { onRepeatQueue_ = std::move(e); }
    void SetOnGetQueueStatusAnsver(TQueueStatusEvent e) { onQueueStatus_ = std::move(e); }
    void SetOnPasswordAnsver(TPasswordEvent e) { onPassword_ = std::move(e); }
    void SetOnSetUart1ParamsAnwer(TPacketIdEvent e) { onUart1Params_ = std::move(e); }
    void SetOnSetUart2ParamsAnwer(TPacketIdEvent e) { onUart2Params_ = std::move(e); }
    void SetOnSendRecvUart1Anwer(TSendRecvEvent e) { onUart1Data_ = std::move(e); }
    void SetOnSendRecvUart2Anwer(TSendRecvEvent e) { onUart2Data_ = std::move(e); }
    void SetOnSignalUart1Anwer(TSignalEvent e) { onUart1Signal_ = std::move(e); }
    void SetOnInOutSignalAnwer(TSignalEvent e) { onInOutSignal_ = std::move(e); }
    void SetOnKlrRequestAnwer(adapter::TDataAnswerEvent e) { onKlrRequest_ = std::move(e); }

protected:
    size_t AnswerLength(uint8_t type, const uint8_t* data, size_t a) const override;
    void RaiseAnswer(uint8_t type, const uint8_t* data, size_t length) override;
    // The password of command 5 never reaches the log.
    std::vector<TSecretSpan> LogSecrets(const uint8_t* bytes, uint16_t length) const override;
    int PayloadOffset(uint8_t type) const override;

private:
    void SendUartData(uint8_t command, const uint8_t* data, uint16_t length, uint16_t field, uint16_t packetID);

    TRepeatQueueEvent onRepeatQueue_;
    TQueueStatusEvent onQueueStatus_;
    TPasswordEvent onPassword_;
    TPacketIdEvent onUart1Params_, onUart2Params_;
    TSendRecvEvent onUart1Data_, onUart2Data_;
    TSignalEvent onUart1Signal_, onInOutSignal_;
    adapter::TDataAnswerEvent onKlrRequest_;
};

// The adapter port that carries the requests.
enum TOv02PortMode : uint8_t { pmRS232 = 0, pmRS485 = 1, pmKlrReq = 2, pmModbusCfg = 3 };

// The channel to instruments behind an RE-02 adapter reached over a serial
// line, a modem, the relay server or UDP ("Real IP").
class TOv02QueueIDChanel : public adapter::TAdapterQueueChanel {
    Q_OBJECT
public:
    // Connect steps of this channel.
    enum : int32_t {
        stNone = 0,
        stLinkWait = 1,     // serial line or modem
        stServerWait = 2,   // TCP or UDP
        stServerVersion = 3,
        stClientInfo = 4,
        stAssociate = 5,
        stConnection = 6,
        stRedirect = 7,
        stActivate = 8,
        stPortParams = 9,
        stPortSignals = 10,
        stPassword = 11,
        stExchange = 12,
    };
    static constexpr uint8_t kActivateAction = 25;
    static constexpr uint8_t kRepeatFlag = 1;
    static constexpr uint16_t kLastPacketNumber = 0x7FFF;

    TOv02QueueIDChanel();
    ~TOv02QueueIDChanel() override { Shutdown(); }

    // 1 the link is being opened, -1 refused or the link did not open, -3 the
    // channel was not closed (it is closed now).
    int32_t Connect(uint32_t speed, uint32_t readTimeout, uint32_t byteTimeout, bool dtr, bool rts, uint8_t portMode,
                    int32_t linkKind, uint8_t portNumber, const std::string& portName, uint32_t portSpeed,
                    const std::string& modemName, const std::string& telephone, const std::string& deviceId,
                    const std::string& host, int32_t port, int32_t timeout, const std::string& password,
                    const uint8_t* clientRecord);

    bool Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent) override;
    int32_t GetType() override { return ctOv02Queue; }
    // Asks the adapter to send again the answer of a lost request.
    bool RepeatPacket(TRequestId id, bool silent);

    uint8_t PortMode() const { return portMode_; }
    uint8_t PortSpeedCode() const { return speedCode_; }
    const std::map<TRequestId, uint16_t>& LostPackets() const { return lost_; }
    TOv02Chanel* Ov02() const { return static_cast<TOv02Chanel*>(Protocol()); }

protected:
    std::unique_ptr<adapter::TAdapterProtocol> MakeProtocol(TAsyncChanel* link, int32_t kind) override;
    void WireProtocol(adapter::TAdapterProtocol& p) override;
    void AfterActivation() override;
    uint8_t ActivationAction() const override { return kActivateAction; }
    bool CheckAdapterType() const override { return true; }
    bool OwnStepTimedOut(int32_t step) override;
    void RememberLost(TRequestId id, uint16_t packetID) override { lost_.emplace(id, packetID); }
    void ResetOwn() override { lost_.clear(); }

private:
    void ConfigurePort();
    void SetPortSignals();
    void SetPassword();
    void PortParamsAnswer(uint16_t packetID);
    void PortSignalsAnswer(uint16_t packetID, uint8_t signalState);
    void PasswordAnswer(uint8_t verdict);
    void UartDataAnswer(uint16_t packetID, uint16_t numRequestByte, uint16_t numRecvByte, const uint8_t* data);
    void DataAnswer(uint16_t packetID, uint16_t numRecvByte, const uint8_t* data);
    // An answer to a set-up command in the exchange goes up as an empty answer.
    void SetupAnswerInExchange(uint16_t packetID);
    void Opened();

    std::map<TRequestId, uint16_t> lost_;
    uint8_t portMode_ = pmRS232;
    std::string password_;
    uint8_t speedCode_ = 4;
    uint32_t readTimeout_ = 0, byteTimeout_ = 0;
    bool dtr_ = false, rts_ = false;
};

}  // namespace OV02_Chanel
