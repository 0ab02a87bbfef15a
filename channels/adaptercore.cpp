/*
 * Carries out the adapter exchange. TPacketBuilder makes command packets of a type byte,
 * little-endian fields and a CRC16, low byte first. TAdapterProtocol sends them over a
 * TAsyncChanel, framed or not, and turns the answers, whether deframed, whole or carried across
 * TCP reads, into callbacks while masking secret bytes in the log. TAdapterQueueChanel owns the
 * link and the protocol and walks the connect steps: the relay handshake for relay links, then the
 * connection request, a UDP port redirect for UDP, and activation. Each step is moved on by
 * answers or by Tick countdowns with retries. Sent packets are kept in pending_ by number until
 * answered, failed or timed out.
 */
#include "channels/adaptercore.h"

#include <cstdio>
#include <cstring>

#include "services/services.h"
#include "util/cp1251.h"
#include "channels/comchanels.h"
#include "channels/crc16.h"
#include "channels/modemchanel.h"
#include "channels/socketchanel.h"

namespace adapter {

namespace {
// Longest answer a TCP read may leave unfinished for the next one; a longer
// announced length is taken for garbage and dropped.
constexpr size_t kMaxCarry = kReceiveBufferSize;
// Relay-server answers of the handshake.
constexpr uint8_t kRelayVersion = 0x00;
// Type bytes and exact read lengths that RelayAnswer requires of the relay server's answers.
constexpr uint8_t kRelayClientInfo = 0x10;
constexpr uint8_t kRelayAssociate = 0x03;
constexpr size_t kRelayVersionLength = 12;
constexpr size_t kRelayClientLength = 11;
constexpr size_t kRelayAssociateLength = 17;
// Step waits in milliseconds; SetStep turns them into Tick counts.
constexpr int32_t kRelayStepMs = 3000;
constexpr int32_t kConnectionStepMs = 2000;
constexpr int32_t kActivationStepMs = 2000;
// Repeats allowed for the connection request once the link opens or the relay association
// succeeds; later steps get kStepRetries.
constexpr int32_t kLinkOpenRetries = 5;
constexpr int32_t kStepRetries = 2;
// Bound of the reads of one data event, so a link that keeps announcing bytes
// it never gives cannot hold the UI thread.
constexpr int kMaxReadsPerEvent = 256;
// One Receive takes at most 64 KiB even when GetCount announces more; the rest is read on the
// loop's next pass.
constexpr int32_t kMaxChunk = 65536;
}  // namespace

// The id field need not end in a NUL: strnlen stops at the first NUL or at kAdapterIdLength, and
// the CP1251 bytes are then shown as UTF-8.
std::string AdapterIdText(const char* id16) {
    return Cp1251ToUtf8(std::string_view(id16, strnlen(id16, kAdapterIdLength)));
}

TPacketBuilder& TPacketBuilder::U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
}

// Little-endian, unlike Modbus fields: 0x1234 goes as 34 12.
TPacketBuilder& TPacketBuilder::U16(uint16_t v) {
    bytes_.push_back(uint8_t(v));
    bytes_.push_back(uint8_t(v >> 8));
    return *this;
}

TPacketBuilder& TPacketBuilder::Data(const uint8_t* data, size_t length) {
    // A zero length adds nothing, so data is not read then.
    if (length) bytes_.insert(bytes_.end(), data, data + length);
    return *this;
}

TPacketBuilder& TPacketBuilder::Zeros(size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
}

// Appends the CRC of every byte so far, low byte first, so this must be the last call. The
// reference is to the builder's own vector and lives as long as the builder.
const std::vector<uint8_t>& TPacketBuilder::Finish() {
    uint16_t crc = CalcCrc16(bytes_.data(), bytes_.size());
    return U16(crc).bytes_;
}

// output must hold 2 * length + 2 bytes, which is every byte escaped plus two flags: 3 input bytes
// may need 8.
uint16_t FramePacket(const uint8_t* bytes, uint16_t length, uint8_t* output) {
    uint16_t n = 0;
    output[n++] = kFrameFlag;
    for (uint16_t i = 0; i < length; ++i) {
        uint8_t b = bytes[i];
        if (b == kFrameEscape || b == kFrameFlag || b < 0x20) {
            output[n++] = kFrameEscape;
            output[n++] = b ^ kEscapeXor;
        } else {
            output[n++] = b;
        }
    }
    output[n++] = kFrameFlag;
    return n;
}

// ---- protocol object ----

TAdapterProtocol::TAdapterProtocol(TAsyncChanel* link, bool framing, std::string tag, bool stream)
    : link_(link), framing_(framing), stream_(stream && !framing), tag_(std::move(tag)) {}

// The connection request is the command byte and its CRC only.
void TAdapterProtocol::SendConnectionRequest() { Send(TPacketBuilder(kCmdConnectionRequest).Finish()); }

void TAdapterProtocol::SendChangeUdpPort(uint8_t flag, uint16_t port) {
    Send(TPacketBuilder(kCmdChangeUdpPort).U8(flag).U16(port).Finish());
}

void TAdapterProtocol::SendConnectAction(uint8_t action) {
    Send(TPacketBuilder(kCmdConnectAction).U8(action).Finish());
}

// Packet number and data length go little-endian before the data: number 5 with 2 bytes gives
// type, 05 00, 02 00, d0 d1, CRC.
void TAdapterProtocol::SendModbus(const uint8_t* data, uint16_t length, uint16_t packetID) {
    Send(TPacketBuilder(kCmdModbus).U16(packetID).U16(length).Data(data, length).Finish());
}

// The callback's spans are relative to the payload and are shifted to buffer offsets at +
// PayloadOffset(type) + span offset. With at 0, length 20 and payload offset 5, span {3,4} becomes
// {8,4}, {12,10} is cut to {17,3}, and {18,5} starts past the end and is dropped.
void TAdapterProtocol::AddPayloadSecrets(const uint8_t* bytes, size_t length, size_t at, bool sent,
                                         std::vector<TSecretSpan>& out) const {
    // Bytes 1 and 2 hold the packet number the callback is asked about, so three bytes are the
    // least that can be looked up.
    if (!payloadSecrets_ || length < 3) return;
    int offset = PayloadOffset(bytes[0]);
    if (offset < 0) return;
    for (const TSecretSpan& s : payloadSecrets_(U16At(bytes + 1), sent)) {
        size_t begin = at + size_t(offset) + s.offset;
        if (begin >= at + length || begin > 0xFFFF) continue;
        size_t n = std::min<size_t>(s.length, at + length - begin);
        out.push_back({uint16_t(begin), uint16_t(n)});
    }
}

void TAdapterProtocol::MaskCrc(size_t length, size_t at, std::vector<TSecretSpan>& secrets) {
    // The CRC of a packet that carries a secret is a check of that secret: a
    // reader of the log could test guesses against it offline.
    if (secrets.empty() || length < 2 || at + length > 0xFFFF) return;
    secrets.push_back({uint16_t(at + length - 2), 2});
}

void TAdapterProtocol::SendPacket(const uint8_t* bytes, uint16_t length) {
    // Masks are worked out on the unframed bytes and the log is written before the link is
    // checked, so a send with no link is still logged.
    std::vector<TSecretSpan> secrets = LogSecrets(bytes, length);
    AddPayloadSecrets(bytes, length, 0, true, secrets);
    MaskCrc(length, 0, secrets);
    ChanelLog(bytes, length, tag_, true, secrets.empty() ? nullptr : &secrets);
    if (!link_) return;
    if (!framing_) {
        link_->Send(bytes, length, 0, false);
        return;
    }
    // Sized for the worst case of every byte escaped plus the two flags.
    std::vector<uint8_t> frame(size_t(length) * 2 + 2);
    uint16_t n = Frame(bytes, length, frame.data());
    link_->Send(frame.data(), n, 0, false);
}

// Framed links are deframed, datagram-like links take each read as whole answers, and stream links
// prepend the bytes left over from the last read.
void TAdapterProtocol::Receive(const uint8_t* bytes, int32_t length) {
    if (length <= 0) return;
    if (framing_) {
        Deframe(bytes, size_t(length));
    } else if (!stream_) {
        ParseAnswer(bytes, size_t(length));
    } else {
        carry_.insert(carry_.end(), bytes, bytes + length);
        // carry_ is emptied before parsing; ParseAnswer returns how many trailing bytes form an
        // unfinished answer, and only those are kept. With 3 carried and 10 new bytes and 4 left,
        // the last 4 of the 13 stay.
        std::vector<uint8_t> buffer = std::move(carry_);
        carry_.clear();
        size_t left = ParseAnswer(buffer.data(), buffer.size());
        if (left) carry_.assign(buffer.end() - std::ptrdiff_t(left), buffer.end());
    }
}

void TAdapterProtocol::Deframe(const uint8_t* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        uint8_t b = bytes[i];
        if (b == kFrameFlag) {
            // Escape, overflow and length state persist across calls, so a frame may span several
            // reads. A flag closes the frame, and an empty frame, as between two flags in a row,
            // is skipped.
            size_t n = rxLength_;
            rxLength_ = 0;
            if (overflow_) {
                overflow_ = false;
            } else if (n != 0) {
                ParseAnswer(rx_.data(), n);
            }
        } else if (b == kFrameEscape) {
            escape_ = true;
        } else {
            if (escape_) {
                b ^= kEscapeXor;
                escape_ = false;
            }
            // A frame longer than the buffer is no answer of ours: it is
            // dropped whole at its closing flag.
            if (rxLength_ == rx_.size()) {
                // From here until the next flag bytes are dropped, and the flag then clears
                // overflow_ without parsing.
                overflow_ = true;
                rxLength_ = 0;
            }
            if (!overflow_) rx_[rxLength_++] = b;
        }
    }
}

// Returns the whole answer length with its CRC, or 0 for an unknown type. A Modbus answer is type,
// number (2), length (2), data and CRC (2), so length field 4 gives 11. Below 5 bytes the length
// field cannot be read yet and 5 is returned, which ParseAnswer treats as incomplete.
size_t TAdapterProtocol::AnswerLength(uint8_t type, const uint8_t* data, size_t a) const {
    switch (type) {
    case kCmdConnectionRequest: return kAnswer0Length;
    case kCmdChangeUdpPort: return 6;
    case kCmdConnectAction: return 4;
    case kCmdModbus: return a < 5 ? 5 : size_t(U16At(data + 3)) + 7;
    default: return 0;
    }
}

// Fields sit at fixed offsets: flag at 1 and port at 2, action at 1, or Modbus number at 1, length
// at 3 and data from 5.
void TAdapterProtocol::RaiseAnswer(uint8_t type, const uint8_t* data, size_t length) {
    switch (type) {
    case kCmdConnectionRequest:
        if (onConnectionRequest_) onConnectionRequest_(reinterpret_cast<const CONNECTION_REQUEST_COMMAND*>(data));
        break;
    case kCmdChangeUdpPort:
        if (onChangeUdpPort_) onChangeUdpPort_(data[1], U16At(data + 2));
        break;
    case kCmdConnectAction:
        if (onConnectAction_) onConnectAction_(data[1]);
        break;
    case kCmdModbus:
        if (onModbus_) onModbus_(U16At(data + 1), U16At(data + 3), data + 5);
        break;
    default: break;
    }
}

// Returns the number of trailing bytes to carry to the next read, which is only ever non-zero on a
// stream link. The buffer is logged once, with masks found by a first walk that mirrors the parse.
size_t TAdapterProtocol::ParseAnswer(const uint8_t* bytes, size_t length) {
    std::vector<TSecretSpan> secrets;
    if (payloadSecrets_) {
        // Walk the answers the buffer holds, as below, only to find the
        // instrument's bytes that must not reach the log.
        for (size_t pos = 0; pos < length;) {
            const uint8_t* p = bytes + pos;
            size_t a = length - pos;
            // The masking walk stops at an error answer or an unknown type, where the parse below
            // stops too.
            if (p[0] & kErrorBit) break;
            size_t L = AnswerLength(p[0], p, a);
            if (L == 0) break;
            std::vector<TSecretSpan> own;
            AddPayloadSecrets(p, std::min(L, a), pos, false, own);
            // The CRC is masked only when the whole answer is in the buffer.
            if (L <= a) MaskCrc(L, pos, own);
            secrets.insert(secrets.end(), own.begin(), own.end());
            if (L > a) break;
            pos += L;
        }
    }
    ChanelLog(bytes, uint16_t(std::min<size_t>(length, 0xFFFF)), tag_, false, secrets.empty() ? nullptr : &secrets);
    size_t pos = 0;
    while (pos < length) {
        const uint8_t* p = bytes + pos;
        size_t a = length - pos;
        uint8_t type = p[0];
        if (type & kErrorBit) {
            // An error answer ends the parse: bytes after it are dropped, and a short one is
            // carried only on a stream link.
            if (a < kErrorAnswerLength) return stream_ ? a : 0;
            if (CalcCrc16(p, 4) == U16At(p + 4) && onCommandError_)
                onCommandError_(U16At(p + 1), p[3], uint8_t(type & ~kErrorBit));
            return 0;
        }
        size_t L = AnswerLength(type, p, a);
        if (L == 0) return 0;
        // An unfinished answer is carried only if its announced length fits kMaxCarry: a Modbus
        // header announcing 300 data bytes needs 307.
        if (L > a) return stream_ && L <= kMaxCarry ? a : 0;
        // An answer with a bad CRC is skipped silently, and parsing goes on after it.
        if (CalcCrc16(p, L - 2) == U16At(p + L - 2)) RaiseAnswer(type, p, L);
        pos += L;
    }
    return 0;
}

// ---- links ----

const TAdapterLinkDefs& DefaultAdapterLinks() {
    // Built once, as a function-local static. Each entry pairs a maker of the link with an opener;
    // FinishConnect treats an opener result below 0 as failure.
    static const TAdapterLinkDefs defs = [] {
        TAdapterLinkDefs d;
        d[lkSerial] = {[] { return std::unique_ptr<TAsyncChanel>(new TComPortAsyncChanel); },
                       [](TAsyncChanel& l, const TAdapterLinkParams& p) {
                           auto& c = static_cast<TComPortAsyncChanel&>(l);
                           // DTR off and RTS on: the adapter's own line settings.
                           return p.portName.empty()
                                      ? c.Open(p.portNumber, p.portSpeed, p.readTimeout, 0, false, true)
                                      : c.OpenByName(p.portName, p.portSpeed, p.readTimeout, 0, false, true, 0);
                       }};
        d[lkModem] = {[] { return std::unique_ptr<TAsyncChanel>(new TTapiAsyncChanel); },
                      [](TAsyncChanel& l, const TAdapterLinkParams& p) {
                          return static_cast<TTapiAsyncChanel&>(l).Dial(p.modemName, p.telephone, p.readTimeout, 0);
                      }};
        d[lkRelay] = {[] { return std::unique_ptr<TAsyncChanel>(new TTCPAsyncChanel); },
                      [](TAsyncChanel& l, const TAdapterLinkParams& p) {
                          return static_cast<TTCPAsyncChanel&>(l).Open(p.host, p.port);
                      }};
        d[lkUdp] = {[] { return std::unique_ptr<TAsyncChanel>(new TUDPAsyncChanel); },
                    [](TAsyncChanel& l, const TAdapterLinkParams& p) {
                        return static_cast<TUDPAsyncChanel&>(l).Open(p.host, p.port);
                    }};
        return d;
    }();
    return defs;
}

// ---- queue channel core ----

TAdapterQueueChanel::TAdapterQueueChanel(const TStepPlan& plan, uint16_t lastPacketNumber)
    : plan_(plan), lastPacketNumber_(lastPacketNumber), links_(DefaultAdapterLinks()) {}

// Shutdown comes first; Close checks ShuttingDown before reporting lost packets.
TAdapterQueueChanel::~TAdapterQueueChanel() {
    Shutdown();
    // A link left over from a refusal goes with the channel.
    if (protocol_) ReleaseProtocol();
    if (link_) ReleaseLink();
    // Deletes what was deferred while a callback was running.
    released_.clear();
}

// Kinds outside lkSerial..lkUdp are ignored.
void TAdapterQueueChanel::SetLinkDef(int32_t kind, TAdapterLinkDef def) {
    if (kind >= lkSerial && kind <= lkUdp) links_[size_t(kind)] = std::move(def);
}

void TAdapterQueueChanel::StoreCommon(int32_t kind, int32_t timeout, const std::string& deviceId,
                                      const uint8_t* clientRecord) {
    linkKind_ = kind;
    // A time-out that did not read as a number must not switch the step
    // time-outs and the packet losses off.
    timeout_ = timeout >= kTickMs ? timeout : kDefaultChanelTimeout;
    deviceId_ = deviceId;
    // Exactly client_.size() bytes are copied, so clientRecord must hold that many.
    if (clientRecord) std::memcpy(client_.data(), clientRecord, client_.size());
}

int32_t TAdapterQueueChanel::BeginConnect(int32_t kind, bool kindAllowed) {
    // Called on a channel that is not closed, this closes it instead and reports kOpenReleased.
    if (State() != csClosed) {
        Close();
        return kOpenReleased;
    }
    // A link or protocol left from a refusal is released before a new one is made.
    if (Link() || Protocol()) Close();
    // A failure leaves the channel closed with no retries and no countdown running.
    if (!kindAllowed || !CreateLink(kind)) {
        SetRetries(0);
        StopCountdown();
        SetState(csClosed);
        return kOpenFailed;
    }
    return kOpenDone;
}

int32_t TAdapterQueueChanel::FinishConnect(const TAdapterLinkParams& p, int32_t step, int32_t waitMs) {
    if (OpenLink(p) < 0) return kOpenFailed;
    SetStep(step, waitMs);
    // An open already reported while the open call ran is not set back to connecting.
    if (State() != csOpen) SetState(csConnecting);
    return kOpenConnecting;
}

bool TAdapterQueueChanel::CreateLink(int32_t kind) {
    if (kind < lkSerial || kind > lkUdp || !links_[size_t(kind)].make) return false;
    link_ = links_[size_t(kind)].make();
    if (!link_) return false;
    TAsyncChanel* l = link_.get();
    std::weak_ptr<int> alive = alive_;
    // Each handler holds a weak reference to alive_ and the link pointer, so events after the
    // channel is gone, or from a link already replaced, are ignored.
    l->SetConsoleFunction([this, alive](const std::string& line) {
        if (!alive.expired()) WriteConsole(line);
    });
    l->SetOnChanelStateEvent([this, alive, l](ChanelState s) {
        if (!alive.expired()) OnLinkState(l, s);
    });
    l->SetOnRecvDataEvent([this, alive, l] {
        if (!alive.expired()) OnLinkData(l);
    });
    l->SetRxControl(RxControl());
    l->SetTxControl(TxControl());
    protocol_ = MakeProtocol(l, kind);
    WireProtocol(*protocol_);
    // Secrets are found through pending_ by packet number; an unknown number gives no spans.
    protocol_->SetPayloadSecrets([this](uint16_t number, bool sent) {
        auto it = pending_.find(number);
        const TPacketSecrets* s = it == pending_.end() ? nullptr : PendingSecrets(it->second.requestID);
        if (!s) return std::vector<TSecretSpan>{};
        return sent ? s->request : s->answer;
    });
    return true;
}

int32_t TAdapterQueueChanel::OpenLink(const TAdapterLinkParams& p) {
    if (!link_) return kOpenFailed;
    // The opener is picked by linkKind_ set in StoreCommon, not by the kind given to CreateLink.
    const TAdapterLinkDef& def = links_[size_t(linkKind_)];
    if (!def.open) return kOpenFailed;
    // The link may report itself open, or closed, before the open returns.
    ++callbackDepth_;
    // Raising callbackDepth_ around the open defers deleting a link that Close releases from
    // inside this call.
    int32_t r = def.open(*link_, p);
    EndCallback();
    return r;
}

void TAdapterQueueChanel::WireProtocol(TAdapterProtocol& p) {
    p.SetOnConnectionRequest(Bound(&p, this, &TAdapterQueueChanel::ConnectionRequestAnswer));
    p.SetOnConnectActionAnsver(Bound(&p, this, &TAdapterQueueChanel::ConnectActionAnswer));
    p.SetOnChangeUdpPortAnsver(Bound(&p, this, &TAdapterQueueChanel::ChangeUdpPortAnswer));
    p.SetOnCommandError(Bound(&p, this, &TAdapterQueueChanel::CommandErrorAnswer));
}

void TAdapterQueueChanel::SetStep(int32_t step, int32_t timeoutMs) {
    // Steps only move forward, so a late answer of an earlier step cannot set the step back; 0
    // always goes through. A wait shorter than one tick gives countdown 0, which Tick never times
    // out.
    if (step != 0 && step < step_) return;
    step_ = step;
    countdown_ = timeoutMs / kTickMs;
}

void TAdapterQueueChanel::EndCallback() {
    // Objects released during callbacks are deleted when the outermost callback returns.
    if (--callbackDepth_ == 0) released_.clear();
}

void TAdapterQueueChanel::OnLinkState(TAsyncChanel* l, ChanelState s) {
    if (link_.get() != l) return;
    ++callbackDepth_;
    if (s == csOpen) {
        // An open link restarts the retries, and relay links begin with the server-version
        // handshake.
        retries_ = kLinkOpenRetries;
        if (linkKind_ == lkRelay)
            RequestServerVersion();
        else
            RequestConnection();
    } else if (s == csClosed) {
        // A link that closes takes the whole channel down with it.
        Close();
    }
    EndCallback();
}

void TAdapterQueueChanel::OnLinkData(TAsyncChanel* l) {
    if (link_.get() != l) return;
    ++callbackDepth_;
    // The loop stops when a handler has replaced or released the link, as Close does. Zero-byte
    // reads still count toward the bound.
    for (int reads = 0; reads < kMaxReadsPerEvent && link_.get() == l; ++reads) {
        int32_t count = l->GetCount();
        if (count <= 0) break;
        std::vector<uint8_t> chunk(size_t(std::min(count, kMaxChunk)));
        int32_t n = l->Receive(chunk.data(), int32_t(chunk.size()));
        if (n < 0) break;
        if (n == 0) continue;
        // During the relay steps raw reads go to RelayAnswer, and afterwards they go through the
        // protocol.
        if (step_ == plan_.serverVersion || step_ == plan_.clientInfo || step_ == plan_.associate)
            RelayAnswer(chunk.data(), size_t(n));
        else if (protocol_)
            protocol_->Receive(chunk.data(), n);
    }
    EndCallback();
}

void TAdapterQueueChanel::RelayAnswer(const uint8_t* d, size_t n) {
    // Each read is one whole answer of the relay server; anything else fails
    // the step at the next tick.
    if (step_ == plan_.serverVersion && n == kRelayVersionLength && d[0] == kRelayVersion &&
        std::memcmp(d + 1, kRelayGreeting, 7) == 0) {
        char line[64];
        // Bytes 8 to 11 of the version answer are shown as the four parts of the server version.
        std::snprintf(line, sizeof line, "GPRS сервер Версия: %d.%d.%d.%d", d[8], d[9], d[10], d[11]);
        WriteConsole(line);
        SendClientInfo();
    } else if (step_ == plan_.clientInfo && n == kRelayClientLength && d[0] == kRelayClientInfo) {
        AssociateUdpChanel();
    } else if (step_ == plan_.associate && n == kRelayAssociateLength && d[0] == kRelayAssociate) {
        // A full set of connection retries follows a successful association.
        retries_ = kLinkOpenRetries;
        ActivateExchange();
    } else {
        // Countdown 1 makes the next Tick time the step out.
        countdown_ = 1;
    }
}

void TAdapterQueueChanel::RequestServerVersion() {
    const uint8_t b = kRelayVersion;
    if (link_) link_->Send(&b, 1, 0, false);
    WriteConsole("Запрос версии сервера");
    SetStep(plan_.serverVersion, kRelayStepMs);
}

void TAdapterQueueChanel::SendClientInfo() {
    // The client record follows the type byte.
    uint8_t b[1 + kClientRecordLength] = {kRelayClientInfo};
    std::memcpy(b + 1, client_.data(), client_.size());
    if (link_) link_->Send(b, sizeof b, 0, false);
    WriteConsole("Установка информации о клиенте");
    SetStep(plan_.clientInfo, kRelayStepMs);
}

void TAdapterQueueChanel::AssociateUdpChanel() {
    uint8_t b[1 + kAdapterIdLength] = {kRelayAssociate};
    std::string id = Utf8ToCp1251(deviceId_);
    // The id is sent in CP1251, cut to kAdapterIdLength bytes, with the rest of b zero-filled.
    std::memcpy(b + 1, id.data(), std::min(id.size(), kAdapterIdLength));
    if (link_) link_->Send(b, sizeof b, 0, false);
    // The mixed Latin letter is part of the established text.
    WriteConsole("Асcоциация клиента с UDP каналом");
    SetStep(plan_.associate, kRelayStepMs);
}

void TAdapterQueueChanel::RequestConnection() {
    if (protocol_) protocol_->SendConnectionRequest();
    WriteConsole("Запрос соединения");
    SetStep(plan_.connection, kConnectionStepMs);
}

void TAdapterQueueChanel::RedirectUdpPort(uint8_t flag) {
    if (protocol_) protocol_->SendChangeUdpPort(flag, 0);
    WriteConsole("Перенаправление UDP порта");
    // The redirect waits the channel time-out rather than a fixed step time.
    SetStep(plan_.redirect, timeout_);
}

void TAdapterQueueChanel::ActivateExchange() {
    if (protocol_) protocol_->SendConnectAction(ActivationAction());
    WriteConsole("Активация начала обмена");
    SetStep(plan_.activate, kActivationStepMs);
}

bool TAdapterQueueChanel::Repeat(const std::function<void()>& again) {
    // With retries_ at 2, the step is repeated twice and the third time-out fails.
    if (retries_ <= 0) return false;
    again();
    --retries_;
    return true;
}

void TAdapterQueueChanel::Fail(const std::string& text) {
    WriteConsole(text);
    Close();
}

void TAdapterQueueChanel::SharedStepTimedOut(int32_t step) {
    // Relay steps fail at once, connection and redirect are repeated first, and activation ends by
    // going on.
    if (step == plan_.serverVersion) {
        Fail("Ошибка при запросе версии сервера");
    } else if (step == plan_.clientInfo) {
        Fail("Ошибка при отсылки версии клиента");
    } else if (step == plan_.associate) {
        Fail("Канал с требуемым идентификатором отсутствует");
    } else if (step == plan_.connection) {
        if (!Repeat([this] { RequestConnection(); })) Fail("Истек таймаут при запросе соединения");
    } else if (step == plan_.redirect) {
        if (!Repeat([this] { RedirectUdpPort(kRedirectOpen); })) Fail("Истек таймаут при перенаправлении порта");
    } else if (step == plan_.activate) {
        // An adapter that keeps quiet about the activation is taken as activated.
        if (!Repeat([this] { ActivateExchange(); })) {
            // A fresh set of retries is given for what follows activation.
            retries_ = kStepRetries;
            AfterActivation();
        }
    }
}

void TAdapterQueueChanel::Tick() {
    // A tick that ends a step's countdown does not age pending packets. OwnStepTimedOut can take a
    // step first, and SharedStepTimedOut runs only if it does not.
    if (countdown_ != 0 && --countdown_ == 0) {
        if (!OwnStepTimedOut(step_)) SharedStepTimedOut(step_);
        return;
    }
    std::vector<QUEUE_IDENT_STRUCT> lost;
    for (auto it = pending_.begin(); it != pending_.end();) {
        QUEUE_IDENT_STRUCT& q = it->second;
        // A packet entered with ticks 3 is lost on the third Tick after it, and one with ticks 0
        // on the next Tick.
        if (q.ticks == 0 || --q.ticks == 0) {
            lost.push_back(q);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Reported after the walk: a handler may send or close.
    for (const QUEUE_IDENT_STRUCT& q : lost) {
        if (!q.silent) WriteConsole("Пакет потерян");
        RememberLost(q.requestID, q.packetID);
        RaiseLostPacket(q.requestID);
    }
}

void TAdapterQueueChanel::ConnectionRequestAnswer(const CONNECTION_REQUEST_COMMAND* r) {
    // Answers outside the connection step are ignored.
    if (step_ != plan_.connection) return;
    if (CheckAdapterType() && std::memcmp(r->adapterType, "OV02", 4) != 0) {
        WriteConsole("Не верный тип адаптера");
        // Zeroing retries and countdown keeps any later time-out from firing on the closed
        // channel.
        retries_ = countdown_ = 0;
        SetState(csClosed);
        return;
    }
    WriteConsole("ID адаптера: " + AdapterIdText(r->adapterId));
    std::string wanted = Utf8ToCp1251(deviceId_);
    std::string_view got(r->adapterId, strnlen(r->adapterId, kAdapterIdLength));
    // An empty device id accepts any adapter; otherwise the CP1251 bytes up to the first NUL must
    // match.
    if (!deviceId_.empty() && wanted != got) {
        WriteConsole("ID адаптера не совпадает");
        retries_ = countdown_ = 0;
        SetState(csClosed);
        return;
    }
    // UDP links redirect the port before activating, and other links activate at once.
    retries_ = kStepRetries;
    if (linkKind_ == lkUdp)
        RedirectUdpPort(kRedirectOpen);
    else
        ActivateExchange();
}

void TAdapterQueueChanel::ChangeUdpPortAnswer(uint8_t, uint16_t) {
    if (step_ != plan_.redirect) return;
    retries_ = kStepRetries;
    ActivateExchange();
}

void TAdapterQueueChanel::ConnectActionAnswer(uint8_t) {
    if (step_ != plan_.activate) return;
    retries_ = kStepRetries;
    AfterActivation();
}

bool TAdapterQueueChanel::CanSend() const {
    // Sending needs the exchange step and a free place among kMaxPending packets in flight.
    return step_ == plan_.exchange && protocol_ && pending_.size() < size_t(kMaxPending);
}

uint16_t TAdapterQueueChanel::TakePacketNumber() {
    uint16_t n = packetNumber_;
    // Numbers cycle through 1..lastPacketNumber_: with the last at 3 they go 1, 2, 3, 1. Close
    // sets the count back to 1.
    packetNumber_ = packetNumber_ >= lastPacketNumber_ ? 1 : uint16_t(packetNumber_ + 1);
    return n;
}

void TAdapterQueueChanel::AddPending(uint16_t number, TRequestId id, bool silent) {
    // emplace keeps an existing entry of the same number; the allowance is the channel time-out in
    // ticks.
    pending_.emplace(number, QUEUE_IDENT_STRUCT{number, id, uint8_t(silent ? 1 : 0), timeout_ / kTickMs});
}

void TAdapterQueueChanel::DeliverAnswer(uint16_t packetID, const uint8_t* data, uint16_t n) {
    auto it = pending_.find(packetID);
    if (it != pending_.end()) {
        QUEUE_IDENT_STRUCT q = it->second;
        pending_.erase(it);
        // The answer is passed on only when OnRecvPacketEvent is set, though the entry is removed
        // either way.
        if (OnRecvPacketEvent()) {
            ShowActivity(true, false);
            RaiseRecvPacket(data, n, q.requestID);
        }
        // A zero-length answer is reported as no answer unless the packet was sent silent.
        if (!q.silent && n == 0) WriteConsole("Нет ответа на команду");
    }
    // The adapter answers in order: what was sent before this answer is
    // still on its way, with a shorter allowance.
    uint16_t t = uint16_t(timeout_);
    // Even an unknown number shortens the others: a 5000 ms time-out gives them 4000 ms, while
    // 2000 ms stays 2000.
    int32_t ticks = (t >= 3000 ? t - 1000 : t) / kTickMs;
    for (auto& [number, q] : pending_)
        if (number != packetID) q.ticks = ticks;
}

void TAdapterQueueChanel::PacketError(uint16_t packetID) {
    auto it = pending_.find(packetID);
    if (it == pending_.end()) return;
    TRequestId id = it->second.requestID;
    pending_.erase(it);
    WriteConsole("Ошибка пакета");
    // A set error handler takes the failure, and otherwise it is reported as a loss.
    if (OnErrorPacketEvent())
        OnErrorPacketEvent()(id);
    else
        RaiseLostPacket(id);
}

void TAdapterQueueChanel::CommandErrorAnswer(uint16_t packetID, uint8_t, uint8_t) {
    if (step_ == plan_.exchange) PacketError(packetID);
}

void TAdapterQueueChanel::ReleaseProtocol() {
    std::unique_ptr<TAdapterProtocol> p = std::move(protocol_);
    // A protocol object whose answer is being handled is still parsing.
    if (callbackDepth_ > 0) released_.push_back(std::move(p));
}

void TAdapterQueueChanel::ReleaseLink() {
    std::unique_ptr<TAsyncChanel> l = std::move(link_);
    // The link's last send (the close command) lit a lamp its own timer would
    // have put out; the lamps are ours too, so our timer finishes the job.
    TakeOverActivity(*l);
    l->SetRxControl(nullptr);
    l->SetTxControl(nullptr);
    if (callbackDepth_ > 0) {
        // Its own event is still running: it goes when the event loop next turns.
        l.release()->deleteLater();
        return;
    }
    l->SetConsoleFunction({});
    l->SetOnChanelStateEvent({});
    l->SetOnRecvDataEvent({});
    l.reset();
}

void TAdapterQueueChanel::Close() {
    if (protocol_) {
        // The UDP close redirect is sent while the protocol still exists to carry it.
        if (step_ == plan_.exchange && linkKind_ == lkUdp) RedirectUdpPort(kRedirectClose);
        ReleaseProtocol();
    }
    if (link_) ReleaseLink();
    std::map<uint16_t, QUEUE_IDENT_STRUCT> owed;
    // pending_ is emptied before anything is reported, so a handler that sends again starts from
    // an empty list.
    owed.swap(pending_);
    SetState(csClosed);
    retries_ = countdown_ = 0;
    packetNumber_ = 1;
    ResetOwn();
    step_ = 0;
    // A packet still on its way when the link went will never be answered: its
    // sender hears of it as of any loss, or a transfer would wait for ever.
    // Reported last, on a closed channel, since a handler may send or close.
    if (ShuttingDown()) return;
    for (const auto& [number, q] : owed) {
        if (!q.silent) WriteConsole("Пакет потерян");
        RaiseLostPacket(q.requestID);
    }
}

}  // namespace adapter
