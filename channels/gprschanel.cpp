/*
 * Implements the GPRS queue channel on top of the adapter queue channel, which is given this
 * channel's connect steps and its highest packet number. Connect stores the common settings,
 * refuses any link kind but the relay or UDP, and ends in a server wait step of 5000 ms. A timeout
 * of that step fails the connection. Each link gets a GPRS protocol whose Modbus answers reach
 * DataAnswer. DataAnswer delivers them only in the exchange step.
 */
#include "channels/gprschanel.h"

namespace GPRS_Chanel {

using namespace adapter;

namespace {
constexpr int32_t kServerWaitMs = 5000;
}  // namespace

TGPRSQueueIDChanel::TGPRSQueueIDChanel()
    : TAdapterQueueChanel({stServerVersion, stClientInfo, stAssociate, stConnection, stRedirect, stActivate,
                           stExchange},
                          kLastPacketNumber) {}

int32_t TGPRSQueueIDChanel::Connect(int32_t linkKind, const std::string& deviceId, const std::string& host,
                                    int32_t port, int32_t timeout, const uint8_t* clientRecord) {
    StoreCommon(linkKind, timeout, deviceId, clientRecord);
    // Only the relay server and the device's public address are ways to a GPRS device.
    if (int32_t r = BeginConnect(linkKind, linkKind == lkRelay || linkKind == lkUdp); r != kOpenDone) return r;
    TAdapterLinkParams p;
    p.host = host;
    p.port = port;
    return FinishConnect(p, stServerWait, kServerWaitMs);
}

std::unique_ptr<TAdapterProtocol> TGPRSQueueIDChanel::MakeProtocol(TAsyncChanel* link, int32_t kind) {
    return std::make_unique<TGPRSChanel>(link, kind == lkRelay);
}

void TGPRSQueueIDChanel::WireProtocol(TAdapterProtocol& p) {
    TAdapterQueueChanel::WireProtocol(p);
    p.SetOnModbusAnwer(Bound(&p, this, &TGPRSQueueIDChanel::DataAnswer));
}

void TGPRSQueueIDChanel::AfterActivation() {
    // The exchange step is set before the state turns open, so answers are accepted from the
    // moment the channel is open.
    SetStep(stExchange, 0);
    SetState(csOpen);
}

bool TGPRSQueueIDChanel::OwnStepTimedOut(int32_t step) {
    // Only the server wait step is handled here; false leaves every other step to the caller.
    if (step != stServerWait) return false;
    Fail("Истек таймаут соединения с сервером");
    return true;
}

void TGPRSQueueIDChanel::DataAnswer(uint16_t packetID, uint16_t numRecvByte, const uint8_t* data) {
    // Answers arriving in any other step are dropped.
    if (Step() == stExchange) DeliverAnswer(packetID, data, numRecvByte);
}

bool TGPRSQueueIDChanel::Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent) {
    // A refused send takes no packet number.
    if (!CanSend()) return false;
    uint16_t number = TakePacketNumber();
    // The number is tied to the request id before the packet goes out, so its answer can be
    // matched when it comes.
    AddPending(number, id, silent);
    Gprs()->SendModbus(data, length, number);
    ShowActivity(false, true);
    return true;
}

}  // namespace GPRS_Chanel
