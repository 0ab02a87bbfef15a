/*
 * Builds and parses the RE-02 adapter's packets and drives one channel through connecting, port
 * set-up and request exchange. TOv02Chanel turns each send call into one packet through
 * TPacketBuilder, tells the base protocol how long each answer type is and where its payload
 * starts, and hands each parsed answer to the callback set for its type. TOv02QueueIDChanel
 * chooses the protocol object for the link kind and wires only the callbacks its port mode needs.
 * After activation it either sets the password (Modbus configuration) or sets the UART parameters
 * and then the RS-232 lines, each step with its own time-out, before entering the exchange. In the
 * exchange each request takes a packet number recorded as pending, and a lost request can be asked
 * for again by its number.
 */
#include "channels/ov02chanel.h"

#include "util/cp1251.h"

namespace OV02_Chanel {

using namespace adapter;

namespace {
// Command 16's two trailing values as the adapter expects them for RS-232.
constexpr uint16_t kUart1Value16 = 9000;
constexpr uint8_t kUart1Value8 = 0;
constexpr uint8_t kLineOn = 1;
constexpr uint8_t kLineOff = 2;
constexpr int32_t kLinkWaitMs = 60000;
constexpr int32_t kServerWaitMs = 5000;
}  // namespace

// Maps a baud rate to the adapter's speed code. Any rate not listed, 19200 included, yields 4,
// which is also the channel's default speedCode_; e.g. 38400 gives 5, while 14400 falls to 4.
uint8_t SpeedCode(uint32_t baud) {
    switch (baud) {
    case 1200: return 0;
    case 2400: return 1;
    case 4800: return 2;
    case 9600: return 3;
    case 38400: return 5;
    case 57600: return 6;
    case 115200: return 7;
    default: return 4;  // 19200
    }
}

// ---- protocol object ----

void TOv02Chanel::SendRepeatQueue(uint8_t flag, uint16_t packetID) {
    // Packet layout: command byte, flag, then the 16-bit number of the packet whose answer is
    // wanted.
    Send(TPacketBuilder(kCmdRepeatQueue).U8(flag).U16(packetID).Finish());
}

void TOv02Chanel::SendPassword(const std::string& password) {
    // Converts to the single-byte code page before cutting, so the limit counts the adapter's
    // bytes, not UTF-8 bytes. Because substr caps the size, the zero padding below is never
    // negative and the field always has kPasswordLength bytes.
    std::string bytes = Utf8ToCp1251(password).substr(0, kPasswordLength);
    Send(TPacketBuilder(kCmdPassword)
             .Data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())
             .Zeros(kPasswordLength - bytes.size())
             .Finish());
}

void TOv02Chanel::SendUart1Params(uint8_t speedCode, uint16_t readTimeout, uint16_t byteTimeout, uint16_t value16,
                                  uint8_t value8, uint16_t packetID) {
    // The field order differs from the parameter order: packet number first, then speed code, the
    // two time-outs, value16 and value8.
    Send(TPacketBuilder(kCmdUart1Params)
             .U16(packetID).U8(speedCode).U16(readTimeout).U16(byteTimeout).U16(value16).U8(value8)
             .Finish());
}

void TOv02Chanel::SendUart2Params(uint8_t speedCode, uint16_t readTimeout, uint16_t byteTimeout, uint8_t value8,
                                  uint16_t packetID) {
    // Same layout as the UART1 command, but the 16-bit value always goes as zero.
    Send(TPacketBuilder(kCmdUart2Params)
             .U16(packetID).U8(speedCode).U16(readTimeout).U16(byteTimeout).U16(0).U8(value8)
             .Finish());
}

void TOv02Chanel::SendUartData(uint8_t command, const uint8_t* data, uint16_t length, uint16_t field,
                               uint16_t packetID) {
    // Layout: command, packet number, field, length, then length bytes of data, which must hold
    // that many. The data thus begins at offset 7, the value PayloadOffset gives for these
    // commands.
    Send(TPacketBuilder(command).U16(packetID).U16(field).U16(length).Data(data, length).Finish());
}

void TOv02Chanel::SendUart1Data(const uint8_t* data, uint16_t length, uint16_t field, uint16_t packetID) {
    SendUartData(kCmdUart1Data, data, length, field, packetID);
}

void TOv02Chanel::SendUart2Data(const uint8_t* data, uint16_t length, uint16_t field, uint16_t packetID) {
    SendUartData(kCmdUart2Data, data, length, field, packetID);
}

void TOv02Chanel::SendUart1Signals(uint8_t dtr, uint8_t rts, uint16_t packetID) {
    // Packs both line states into one byte: DTR in bits 0–1, RTS in bits 2–3. With DTR on (1) and
    // RTS off (2) the byte is 1 | (2 << 2) = 9.
    Send(TPacketBuilder(kCmdUart1Signals).U16(packetID).U8(uint8_t((dtr & 3) | ((rts & 3) << 2))).Finish());
}

void TOv02Chanel::SendKlrRequest(const uint8_t* data, uint16_t words, uint16_t packetID) {
    // Sends words * 2 bytes after the word count, so data must hold that many; the payload starts
    // at offset 5 (command, packet number, count).
    Send(TPacketBuilder(kCmdKlrRequest).U16(packetID).U16(words).Data(data, size_t(words) * 2).Finish());
}

std::vector<TSecretSpan> TOv02Chanel::LogSecrets(const uint8_t* bytes, uint16_t length) const {
    // Marks the kPasswordLength bytes after the command byte of an outgoing password packet, which
    // is exactly the padded password field.
    if (length > 0 && bytes[0] == kCmdPassword) return {{1, uint16_t(kPasswordLength)}};
    return {};
}

int TOv02Chanel::PayloadOffset(uint8_t type) const {
    switch (type) {
    case kCmdUart1Data:
    case kCmdUart2Data: return 7;
    case kCmdKlrRequest: return 5;
    default: return TAdapterProtocol::PayloadOffset(type);
    }
}

// Fixed answer types return their full length. For UART data the length word sits at offset 5, so
// while fewer than 7 bytes (a) are at hand it asks for 7, then returns that word plus 9; e.g. an
// answer announcing 10 bytes is 19 bytes long. Instrument answers read the word at offset 3 and
// add 7, after first asking for 5 bytes.
size_t TOv02Chanel::AnswerLength(uint8_t type, const uint8_t* data, size_t a) const {
    switch (type) {
    case kCmdRepeatQueue: return 6;
    case kCmdQueueStatus: return 11;
    case kCmdPassword: return 4;
    case kCmdUart1Params:
    case kCmdUart2Params: return 13;
    case kCmdUart1Data:
    case kCmdUart2Data: return a < 7 ? 7 : size_t(U16At(data + 5)) + 9;
    case kCmdUart1Signals:
    case kCmdInOutSignals: return 6;
    case kCmdKlrRequest: return a < 5 ? 5 : size_t(U16At(data + 3)) + 7;
    default: return TAdapterProtocol::AnswerLength(type, data, a);
    }
}

// Each answer goes only to its own callback, and an unset callback drops it; unlisted types go to
// the base protocol. Offsets match AnswerLength: in data answers the packet number is at 1, the
// two counts at 3 and 5 and the bytes at 7.
void TOv02Chanel::RaiseAnswer(uint8_t type, const uint8_t* d, size_t length) {
    switch (type) {
    case kCmdRepeatQueue:
        if (onRepeatQueue_) onRepeatQueue_(d[1], U16At(d + 2));
        break;
    case kCmdQueueStatus:
        if (onQueueStatus_) onQueueStatus_(U16At(d + 1), U16At(d + 3), U16At(d + 5), U16At(d + 7));
        break;
    case kCmdPassword:
        if (onPassword_) onPassword_(d[1]);
        break;
    case kCmdUart1Params:
        if (onUart1Params_) onUart1Params_(U16At(d + 1));
        break;
    case kCmdUart2Params:
        if (onUart2Params_) onUart2Params_(U16At(d + 1));
        break;
    case kCmdUart1Data:
        if (onUart1Data_) onUart1Data_(U16At(d + 1), U16At(d + 3), U16At(d + 5), d + 7);
        break;
    case kCmdUart2Data:
        if (onUart2Data_) onUart2Data_(U16At(d + 1), U16At(d + 3), U16At(d + 5), d + 7);
        break;
    case kCmdUart1Signals:
        if (onUart1Signal_) onUart1Signal_(U16At(d + 1), d[3]);
        break;
    case kCmdInOutSignals:
        if (onInOutSignal_) onInOutSignal_(U16At(d + 1), d[3]);
        break;
    case kCmdKlrRequest:
        if (onKlrRequest_) onKlrRequest_(U16At(d + 1), U16At(d + 3), d + 5);
        break;
    default: TAdapterProtocol::RaiseAnswer(type, d, length);
    }
}

// ---- queue channel ----

TOv02QueueIDChanel::TOv02QueueIDChanel()
    : TAdapterQueueChanel({stServerVersion, stClientInfo, stAssociate, stConnection, stRedirect, stActivate,
                           stExchange},
                          kLastPacketNumber) {}

int32_t TOv02QueueIDChanel::Connect(uint32_t speed, uint32_t readTimeout, uint32_t byteTimeout, bool dtr, bool rts,
                                    uint8_t portMode, int32_t linkKind, uint8_t portNumber,
                                    const std::string& portName, uint32_t portSpeed, const std::string& modemName,
                                    const std::string& telephone, const std::string& deviceId,
                                    const std::string& host, int32_t port, int32_t timeout,
                                    const std::string& password, const uint8_t* clientRecord) {
    // Every setting is stored before any check, so a refused port mode still leaves them in the
    // channel.
    StoreCommon(linkKind, timeout, deviceId, clientRecord);
    portMode_ = portMode;
    password_ = password;
    readTimeout_ = readTimeout;
    byteTimeout_ = byteTimeout;
    dtr_ = dtr;
    rts_ = rts;
    speedCode_ = SpeedCode(speed);
    // Port modes above Modbus configuration are refused before the link is touched.
    if (portMode > pmModbusCfg) return kOpenFailed;
    // Any result of BeginConnect other than kOpenDone is returned as it stands.
    if (int32_t r = BeginConnect(linkKind); r != kOpenDone) return r;
    TAdapterLinkParams p;
    p.portNumber = portNumber;
    p.portName = portName;
    p.portSpeed = portSpeed;
    p.readTimeout = readTimeout;
    p.modemName = modemName;
    p.telephone = telephone;
    p.host = host;
    p.port = port;
    // Serial and modem links wait for the link for up to 60 s; network links wait 5 s for the
    // server.
    bool line = linkKind == lkSerial || linkKind == lkModem;
    return FinishConnect(p, line ? stLinkWait : stServerWait, line ? kLinkWaitMs : kServerWaitMs);
}

std::unique_ptr<TAdapterProtocol> TOv02QueueIDChanel::MakeProtocol(TAsyncChanel* link, int32_t kind) {
    // Serial and modem links get packet framing; only the relay link puts the protocol object in
    // stream mode.
    bool framing = kind == lkSerial || kind == lkModem;
    return std::make_unique<TOv02Chanel>(link, framing, kind == lkRelay);
}

// Wires only the answers the current port mode can produce, so an answer for another port finds no
// callback and is dropped. It reads portMode_, which Connect sets before the link is opened.
// RS-232 and RS-485 data answers pass through UartDataAnswer, which drops the request count;
// instrument and Modbus answers go straight to DataAnswer.
void TOv02QueueIDChanel::WireProtocol(TAdapterProtocol& base) {
    TAdapterQueueChanel::WireProtocol(base);
    auto& p = static_cast<TOv02Chanel&>(base);
    auto data = Bound(&p, this, &TOv02QueueIDChanel::DataAnswer);
    auto params = Bound(&p, this, &TOv02QueueIDChanel::PortParamsAnswer);
    switch (portMode_) {
    case pmRS232:
        p.SetOnSetUart1ParamsAnwer(params);
        p.SetOnSendRecvUart1Anwer(Bound(&p, this, &TOv02QueueIDChanel::UartDataAnswer));
        p.SetOnSignalUart1Anwer(Bound(&p, this, &TOv02QueueIDChanel::PortSignalsAnswer));
        break;
    case pmRS485:
        p.SetOnSetUart2ParamsAnwer(params);
        p.SetOnSendRecvUart2Anwer(Bound(&p, this, &TOv02QueueIDChanel::UartDataAnswer));
        break;
    case pmKlrReq:
        p.SetOnSetUart2ParamsAnwer(params);
        p.SetOnKlrRequestAnwer(data);
        break;
    default:
        p.SetOnModbusAnwer(data);
        p.SetOnPasswordAnsver(Bound(&p, this, &TOv02QueueIDChanel::PasswordAnswer));
        break;
    }
}

// Modbus configuration needs only the password; the other modes set the port parameters and then
// the lines.
void TOv02QueueIDChanel::AfterActivation() {
    if (portMode_ == pmModbusCfg)
        SetPassword();
    else
        ConfigurePort();
}

// Sends the parameters for UART1 in RS-232 mode and for UART2 in every other mode, with packet
// number 0.
void TOv02QueueIDChanel::ConfigurePort() {
    if (TOv02Chanel* p = Ov02()) {
        if (portMode_ == pmRS232)
            p->SendUart1Params(speedCode_, uint16_t(readTimeout_), uint16_t(byteTimeout_), kUart1Value16,
                               kUart1Value8, 0);
        else
            p->SendUart2Params(speedCode_, uint16_t(readTimeout_), uint16_t(byteTimeout_), 0, 0);
    }
    // The step and its time-out are armed even without a protocol object, so the time-out path
    // then repeats or fails the step.
    WriteConsole("Конфигурация параметров порта");
    SetStep(stPortParams, ChanelTimeout());
}

void TOv02QueueIDChanel::SetPortSignals() {
    // Only RS-232 has lines to set; its answer or time-out moves the channel on.
    if (portMode_ == pmRS232) {
        if (TOv02Chanel* p = Ov02()) p->SendUart1Signals(dtr_ ? kLineOn : kLineOff, rts_ ? kLineOn : kLineOff, 0);
        WriteConsole("Установка служебных сигналов");
        SetStep(stPortSignals, ChanelTimeout());
    } else {
        // RS-485 and instrument requests have no lines to set.
        WriteConsole("Установка служебных сигналов");
        Opened();
    }
}

void TOv02QueueIDChanel::SetPassword() {
    if (TOv02Chanel* p = Ov02()) p->SendPassword(password_);
    WriteConsole("Установка пароля");
    SetStep(stPassword, ChanelTimeout());
}

// Enters the exchange with no time-out and clears the retry count before reporting the channel
// open.
void TOv02QueueIDChanel::Opened() {
    SetStep(stExchange, 0);
    SetRetries(0);
    SetState(csOpen);
}

// Returns true for this channel's own steps so the caller treats them as handled. Link and server
// waits fail at once; the set-up steps are redone through Repeat and fail only when it declines.
bool TOv02QueueIDChanel::OwnStepTimedOut(int32_t step) {
    switch (step) {
    case stLinkWait: Fail("Истек таймаут команды"); return true;
    case stServerWait: Fail("Истек таймаут соединения с сервером"); return true;
    case stPortParams:
        if (!Repeat([this] { ConfigurePort(); })) Fail("Истек таймаут при конфигурировании порта");
        return true;
    case stPortSignals:
        if (!Repeat([this] { SetPortSignals(); })) Fail("Истек таймаут при установке сигнала порта");
        return true;
    case stPassword:
        if (!Repeat([this] { SetPassword(); })) Fail("Истек таймаут при установке пароля");
        return true;
    default: return false;
    }
}

void TOv02QueueIDChanel::SetupAnswerInExchange(uint16_t packetID) {
    // Reports the answer with no data under the request id of its packet number, only when someone
    // listens for received packets.
    if (OnRecvPacketEvent()) RaiseRecvPacket(nullptr, 0, TRequestId(packetID));
}

// During set-up the parameters answer moves on to the lines with the retry count set to 2; in the
// exchange it goes up as an empty answer; in any other step it is dropped.
void TOv02QueueIDChanel::PortParamsAnswer(uint16_t packetID) {
    if (Step() == stPortParams) {
        SetRetries(2);
        SetPortSignals();
    } else if (Step() == stExchange) {
        SetupAnswerInExchange(packetID);
    }
}

void TOv02QueueIDChanel::PortSignalsAnswer(uint16_t packetID, uint8_t) {
    if (Step() == stPortSignals)
        Opened();
    else if (Step() == stExchange)
        SetupAnswerInExchange(packetID);
}

// A nonzero verdict accepts the password. A zero verdict closes the channel at once, with retries
// cleared and the count-down stopped, so the wrong password is not sent again.
void TOv02QueueIDChanel::PasswordAnswer(uint8_t verdict) {
    if (Step() != stPassword) return;
    if (verdict != 0) {
        Opened();
        return;
    }
    WriteConsole("Неправильный пароль");
    SetRetries(0);
    StopCountdown();
    SetState(csClosed);
}

void TOv02QueueIDChanel::UartDataAnswer(uint16_t packetID, uint16_t, uint16_t numRecvByte, const uint8_t* data) {
    DataAnswer(packetID, numRecvByte, data);
}

// Answers outside the exchange step are dropped; numRecvByte bytes from data are handed on.
void TOv02QueueIDChanel::DataAnswer(uint16_t packetID, uint16_t numRecvByte, const uint8_t* data) {
    if (Step() == stExchange) DeliverAnswer(packetID, data, numRecvByte);
}

// Refused when CanSend says no. Otherwise the packet number is recorded as pending for the id
// before the packet goes out. RS-232 and RS-485 use their UART data commands with field 0; Modbus
// configuration uses the Modbus command.
bool TOv02QueueIDChanel::Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent) {
    if (!CanSend()) return false;
    uint16_t number = TakePacketNumber();
    AddPending(number, id, silent);
    TOv02Chanel* p = Ov02();
    switch (portMode_) {
    case pmRS232: p->SendUart1Data(data, length, 0, number); break;
    case pmRS485: p->SendUart2Data(data, length, 0, number); break;
    // Instrument requests go in whole words: an odd last byte stays behind.
    case pmKlrReq: p->SendKlrRequest(data, uint16_t(length / 2), number); break;
    default: p->SendModbus(data, length, number); break;
    }
    ShowActivity(false, true);
    return true;
}

// Works only in the exchange, with a protocol object, for an id stored by RememberLost. The old
// packet number is made pending again and the adapter is asked to resend that answer; the entry
// stays in lost_, so the same id can be repeated again.
bool TOv02QueueIDChanel::RepeatPacket(TRequestId id, bool silent) {
    auto it = lost_.find(id);
    if (Step() != stExchange || !Protocol() || it == lost_.end()) return false;
    AddPending(it->second, id, silent);
    Ov02()->SendRepeatQueue(kRepeatFlag, it->second);
    ShowActivity(false, true);
    return true;
}

}  // namespace OV02_Chanel
