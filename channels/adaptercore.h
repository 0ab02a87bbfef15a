#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "channels/chanelcore.h"
#include "channels/modbus.h"

// The adapter packet protocol shared by the RE-02 and GPRS channels: packets
// of a type byte, little-endian fields and a CRC-16; on serial and modem
// links each packet travels in a '~' frame with '}' escapes.

#pragma pack(push, 1)
// Answer 0: what the adapter says about itself when asked for a connection.
struct CONNECTION_REQUEST_COMMAND {
    uint8_t type;          // 0
    char adapterType[4];   // "OV02" for the RE-02 adapter
    uint8_t reserved[5];
    char adapterId[16];    // zero-padded when shorter
    uint16_t crc;
};
#pragma pack(pop)
static_assert(sizeof(CONNECTION_REQUEST_COMMAND) == 28);

namespace adapter {

// Packet types (commands and their answers).
enum : uint8_t {
    kCmdConnectionRequest = 0,
    kCmdChangeUdpPort = 1,
    kCmdConnectAction = 2,
    kCmdRepeatQueue = 3,
    kCmdQueueStatus = 4,
    kCmdPassword = 5,
    kCmdUart1Params = 16,
    kCmdUart1Data = 17,
    kCmdUart1Signals = 18,
    kCmdUart2Params = 32,
    kCmdUart2Data = 33,
    kCmdInOutSignals = 48,
    kCmdKlrRequest = 64,
    kCmdModbus = 80,
    kErrorBit = 0x80,
};

constexpr uint8_t kFrameFlag = 0x7E;    // '~' opens and closes a frame
constexpr uint8_t kFrameEscape = 0x7D;  // '}' escapes the next byte (XOR 0x20)
constexpr uint8_t kEscapeXor = 0x20;
// A frame holds one packet: its head (at most 7 bytes: type, packet number,
// request field and length of the serial-data answers), the instrument's
// longest answer and the CRC.
constexpr size_t kReceiveBufferSize = 7 + MODBUS_MAX_ANSWER_LENGTH + 2;
constexpr size_t kAnswer0Length = sizeof(CONNECTION_REQUEST_COMMAND);
constexpr size_t kErrorAnswerLength = 6;
constexpr size_t kPasswordLength = 8;
constexpr size_t kAdapterIdLength = 16;

// The id field of answer 0 as text: up to its first zero byte, at most 16
// bytes, converted from the adapter's code page.
std::string AdapterIdText(const char* id16);

// A packet under construction: fields little-endian, CRC appended by Finish.
class TPacketBuilder {
public:
    explicit TPacketBuilder(uint8_t type) { bytes_.push_back(type); }
    TPacketBuilder& U8(uint8_t v);
    TPacketBuilder& U16(uint16_t v);
    TPacketBuilder& Data(const uint8_t* data, size_t length);
    TPacketBuilder& Zeros(size_t count);
    const std::vector<uint8_t>& Finish();

private:
    std::vector<uint8_t> bytes_;
};

// Escapes a packet into a frame; output holds 2 * length + 2 bytes. Returns
// the frame's length.
uint16_t FramePacket(const uint8_t* bytes, uint16_t length, uint8_t* output);

// The events of the answers every adapter understands.
using TConnectionRequestEvent = std::function<void(const CONNECTION_REQUEST_COMMAND* request)>;
using TFlagPortEvent = std::function<void(uint8_t flag, uint16_t port)>;
using TActionEvent = std::function<void(uint8_t action)>;
using TDataAnswerEvent = std::function<void(uint16_t packetID, uint16_t numRecvByte, const uint8_t* data)>;
using TCommandErrorEvent = std::function<void(uint16_t packetID, uint8_t error, uint8_t command)>;

// The protocol object on a byte-stream link: builds, logs, frames and sends
// packets; de-frames, splits, checks and dispatches answers. Keeps no
// exchange state; runs on the UI thread.
class TAdapterProtocol {
public:
    // framing: serial and modem links. stream: a TCP link, whose reads may
    // cut an answer in two; the cut part waits for the next read.
    TAdapterProtocol(TAsyncChanel* link, bool framing, std::string tag, bool stream = false);
    virtual ~TAdapterProtocol() = default;
    TAdapterProtocol(const TAdapterProtocol&) = delete;
    TAdapterProtocol& operator=(const TAdapterProtocol&) = delete;

    void SendConnectionRequest();
    void SendChangeUdpPort(uint8_t flag, uint16_t port);
    void SendConnectAction(uint8_t action);
    void SendModbus(const uint8_t* data, uint16_t length, uint16_t packetID);

    // Logs the packet (">>>"), frames it when framing is on and hands it to the link.
    void SendPacket(const uint8_t* bytes, uint16_t length);
    static uint16_t Frame(const uint8_t* bytes, uint16_t length, uint8_t* output) {
        return FramePacket(bytes, length, output);
    }
    // One chunk as the link delivered it.
    void Receive(const uint8_t* bytes, int32_t length);
    // Logs the buffer ("<<<") and raises one event per good answer in it.
    // Returns how many bytes at its end are an answer still incomplete.
    size_t ParseAnswer(const uint8_t* bytes, size_t length);

    void SetOnConnectionRequest(TConnectionRequestEvent e) { onConnectionRequest_ = std::move(e); }
    void SetOnConnectActionAnsver(TActionEvent e) { onConnectAction_ = std::move(e); }
    void SetOnChangeUdpPortAnsver(TFlagPortEvent e) { onChangeUdpPort_ = std::move(e); }
    void SetOnModbusAnwer(TDataAnswerEvent e) { onModbus_ = std::move(e); }
    void SetOnCommandError(TCommandErrorEvent e) { onCommandError_ = std::move(e); }
    // The secret spans, within the instrument's bytes, of the request sent
    // under a packet number (sent) or of its answer; the channel log masks them.
    using TPayloadSecrets = std::function<std::vector<TSecretSpan>(uint16_t packetID, bool sent)>;
    void SetPayloadSecrets(TPayloadSecrets f) { payloadSecrets_ = std::move(f); }

    bool Framing() const { return framing_; }
    size_t ReceiveLength() const { return rxLength_; }
    bool EscapePending() const { return escape_; }
    const std::string& Tag() const { return tag_; }

protected:
    // The whole length of the answer of type t that starts at data (a bytes
    // there, a >= 1); 0 for a type this protocol does not know. When its count
    // is not there yet, the length up to and including the count.
    virtual size_t AnswerLength(uint8_t type, const uint8_t* data, size_t a) const;
    // Raises the event of a complete answer whose CRC is good.
    virtual void RaiseAnswer(uint8_t type, const uint8_t* data, size_t length);
    // Bytes of an outgoing packet that the log must not show.
    virtual std::vector<TSecretSpan> LogSecrets(const uint8_t* bytes, uint16_t length) const { return {}; }
    // Where the instrument's own bytes start in a packet of this type that
    // carries them (sent or answered), after the type byte and packet number;
    // -1 for a type that carries none.
    virtual int PayloadOffset(uint8_t type) const { return type == kCmdModbus ? 5 : -1; }

    static uint16_t U16At(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
    void Send(const std::vector<uint8_t>& packet) { SendPacket(packet.data(), uint16_t(packet.size())); }

private:
    void Deframe(const uint8_t* bytes, size_t length);

    TAsyncChanel* link_;
    bool framing_;
    bool stream_;
    std::string tag_;
    std::array<uint8_t, kReceiveBufferSize> rx_{};
    bool escape_ = false;
    size_t rxLength_ = 0;
    bool overflow_ = false;  // the frame grew past the buffer: dropped up to its closing flag
    std::vector<uint8_t> carry_;

    TConnectionRequestEvent onConnectionRequest_;
    TActionEvent onConnectAction_;
    TFlagPortEvent onChangeUdpPort_;
    TDataAnswerEvent onModbus_;
    TCommandErrorEvent onCommandError_;
    TPayloadSecrets payloadSecrets_;
    // Adds the span of the packet's closing CRC at [at, at + length) when the
    // packet has any secret span.
    static void MaskCrc(size_t length, size_t at, std::vector<TSecretSpan>& secrets);
    // Spans of one packet at bytes[0..length) holding instrument bytes.
    void AddPayloadSecrets(const uint8_t* bytes, size_t length, size_t at, bool sent,
                           std::vector<TSecretSpan>& out) const;
};

// One pending adapter packet.
struct QUEUE_IDENT_STRUCT {
    uint16_t packetID = 0;
    TRequestId requestID = 0;
    uint8_t silent = 0;
    int32_t ticks = 0;  // 50 ms ticks left
};

// How the adapter is reached.
enum TAdapterLinkKind : int32_t { lkSerial = 1, lkModem = 2, lkRelay = 3, lkUdp = 4 };

// Everything the links' open routines take.
struct TAdapterLinkParams {
    uint8_t portNumber = 0;    // 1-based in the serial port list
    std::string portName;      // opens by name when given
    uint32_t portSpeed = 0;
    uint32_t readTimeout = 0;
    std::string modemName, telephone;
    std::string host;
    int32_t port = 0;
};

// A link kind: how its channel is made and opened (the open result of the link).
struct TAdapterLinkDef {
    std::function<std::unique_ptr<TAsyncChanel>()> make;
    std::function<int32_t(TAsyncChanel& link, const TAdapterLinkParams& p)> open;
};
// The four kinds, indexed by TAdapterLinkKind (row 0 unused).
using TAdapterLinkDefs = std::array<TAdapterLinkDef, 5>;
const TAdapterLinkDefs& DefaultAdapterLinks();

// The relay server's greeting text.
constexpr char kRelayGreeting[] = "RUDIRUR";
constexpr size_t kClientRecordLength = 10;

// The connect sequence, the relay-server handshake and the pending packets of
// an adapter channel. Each channel numbers its connect steps its own way and
// adds what is its own (port set-up, password, repeat).
class TAdapterQueueChanel : public TQueueIDChanel {
    Q_OBJECT
public:
    // Step numbers of the shared steps.
    struct TStepPlan {
        int32_t serverVersion, clientInfo, associate, connection, redirect, activate, exchange;
    };
    static constexpr int32_t kMaxPending = 20;
    static constexpr int32_t kDefaultChanelTimeout = 6000;
    static constexpr uint8_t kRedirectOpen = 3;     // command 1 flag when the exchange starts over UDP
    static constexpr uint8_t kRedirectClose = 192;  // command 1 flag when it ends

    ~TAdapterQueueChanel() override;

    void Close() override;
    int32_t GetCount() override { return int32_t(pending_.size()); }
    void Tick() override;

    int32_t Step() const { return step_; }
    int32_t StepCountdown() const { return countdown_; }
    int32_t Retries() const { return retries_; }
    int32_t LinkKind() const { return linkKind_; }
    uint16_t NextPacketNumber() const { return packetNumber_; }
    int32_t ChanelTimeout() const { return timeout_; }
    const std::map<uint16_t, QUEUE_IDENT_STRUCT>& Pending() const { return pending_; }
    TAsyncChanel* Link() const { return link_.get(); }
    const std::array<uint8_t, kClientRecordLength>& ClientRecord() const { return client_; }
    // Tests put their own links in place of the real ones.
    void SetLinkDef(int32_t kind, TAdapterLinkDef def);

protected:
    TAdapterQueueChanel(const TStepPlan& plan, uint16_t lastPacketNumber);

    // Makes the link of the kind, wires it and makes the protocol object on it
    // (MakeProtocol). False for an unknown kind.
    bool CreateLink(int32_t kind);
    int32_t OpenLink(const TAdapterLinkParams& p);
    virtual std::unique_ptr<TAdapterProtocol> MakeProtocol(TAsyncChanel* link, int32_t kind) = 0;
    // Wires the protocol object's events to the channel.
    virtual void WireProtocol(TAdapterProtocol& p);
    TAdapterProtocol* Protocol() const { return protocol_.get(); }

    // Never goes back to a lower non-zero step; re-entering restarts the countdown.
    void SetStep(int32_t step, int32_t timeoutMs);
    void SetRetries(int32_t r) { retries_ = r; }
    void StopCountdown() { countdown_ = 0; }
    // Stores the common settings of a connect.
    void StoreCommon(int32_t kind, int32_t timeout, const std::string& deviceId, const uint8_t* clientRecord);
    // The first half of a connect: a channel that is not closed is closed
    // instead (kOpenReleased, connect again), what is left of an earlier link
    // goes, then the link of the kind is made unless the channel refuses the
    // kind (kOpenFailed). kOpenDone when the link is ready to open.
    int32_t BeginConnect(int32_t kind, bool kindAllowed = true);
    // The second half: opens the link and waits for it in the step given.
    int32_t FinishConnect(const TAdapterLinkParams& p, int32_t step, int32_t waitMs);

    // The shared steps.
    void RequestServerVersion();
    void SendClientInfo();
    void AssociateUdpChanel();
    void RequestConnection();
    void RedirectUdpPort(uint8_t flag);
    void ActivateExchange();
    // What follows the activation, answered or not.
    virtual void AfterActivation() = 0;
    virtual uint8_t ActivationAction() const = 0;
    // Answer 0: tag check (when checkTag), id line and comparison.
    virtual bool CheckAdapterType() const { return false; }

    // A step's time-out for the steps the channel adds; true when handled.
    virtual bool OwnStepTimedOut(int32_t step) { return false; }
    // Repeat of a step: its command again, the same step anew, one retry less.
    // False when no retry is left.
    bool Repeat(const std::function<void()>& again);
    void Fail(const std::string& text);

    // Pending packets.
    bool CanSend() const;
    // Records a pending packet (an entry already under the number stays) and
    // advances the packet number.
    uint16_t TakePacketNumber();
    void AddPending(uint16_t number, TRequestId id, bool silent);
    // A data answer: delivers it when pending, then restarts every other one.
    void DeliverAnswer(uint16_t packetID, const uint8_t* data, uint16_t n);
    // An error answer for a pending packet.
    void PacketError(uint16_t packetID);
    // A lost packet, before it leaves the pending map.
    virtual void RememberLost(TRequestId id, uint16_t packetID) {}
    // Where the channel's own state is dropped on close.
    virtual void ResetOwn() {}

    // Handlers of the common answers.
    void ConnectionRequestAnswer(const CONNECTION_REQUEST_COMMAND* request);
    void ConnectActionAnswer(uint8_t action);
    void ChangeUdpPortAnswer(uint8_t flag, uint16_t port);
    void CommandErrorAnswer(uint16_t packetID, uint8_t error, uint8_t command);

    // A protocol handler that runs only while its protocol object is the channel's.
    template <class C, class... A>
    std::function<void(A...)> Bound(TAdapterProtocol* p, C* self, void (C::*f)(A...)) {
        return [this, p, self, f](A... a) {
            if (protocol_.get() == p) (self->*f)(a...);
        };
    }

    const TStepPlan plan_;
    std::string deviceId_;

private:
    void OnLinkState(TAsyncChanel* link, ChanelState state);
    void OnLinkData(TAsyncChanel* link);
    void RelayAnswer(const uint8_t* data, size_t n);
    void SharedStepTimedOut(int32_t step);
    void ReleaseLink();
    void ReleaseProtocol();
    void EndCallback();

    int32_t countdown_ = 0;
    int32_t retries_ = 0;
    int32_t linkKind_ = 0;
    std::unique_ptr<TAsyncChanel> link_;
    std::unique_ptr<TAdapterProtocol> protocol_;
    int32_t step_ = 0;
    uint16_t packetNumber_ = 1;
    const uint16_t lastPacketNumber_;
    int32_t timeout_ = 0;
    std::array<uint8_t, kClientRecordLength> client_{};
    std::map<uint16_t, QUEUE_IDENT_STRUCT> pending_;
    TAdapterLinkDefs links_;
    // Calls from the link in progress; objects released inside them wait here.
    int callbackDepth_ = 0;
    // Expires with the channel, so a link that outlives it calls nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<std::unique_ptr<TAdapterProtocol>> released_;
};

}  // namespace adapter
