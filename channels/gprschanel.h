#pragma once
#include <cstdint>
#include <string>

#include "channels/adaptercore.h"

namespace GPRS_Chanel {

using adapter::QUEUE_IDENT_STRUCT;

// The adapter packets a GPRS device understands: connection request, UDP
// redirection, activation and Modbus (tag "GPRS" in the channel log); never framed.
class TGPRSChanel : public adapter::TAdapterProtocol {
public:
    // stream: a TCP link, whose reads may cut an answer in two.
    explicit TGPRSChanel(TAsyncChanel* link, bool stream = false) : TAdapterProtocol(link, false, "GPRS", stream) {}
};

// The channel to an instrument behind a GPRS device, reached through the
// relay server over TCP or straight over UDP at its public address
// ("Real IP"). Requests go as Modbus packets numbered 1 to 0xFFFF.
class TGPRSQueueIDChanel : public adapter::TAdapterQueueChanel {
    Q_OBJECT
public:
    // Connect steps of this channel.
    enum : int32_t {
        stNone = 0,
        stServerWait = 1,
        stServerVersion = 2,
        stClientInfo = 3,
        stAssociate = 4,
        stConnection = 5,
        stRedirect = 6,
        stActivate = 7,
        stExchange = 8,
    };
    static constexpr uint8_t kActivateAction = 1;
    static constexpr uint16_t kLastPacketNumber = 0xFFFF;

    TGPRSQueueIDChanel();
    ~TGPRSQueueIDChanel() override { Shutdown(); }

    // linkKind: 3 the relay server over TCP, 4 UDP to the device. 1 the link is
    // being opened, -1 refused or the link did not open, -3 the channel was
    // not closed (it is closed now).
    int32_t Connect(int32_t linkKind, const std::string& deviceId, const std::string& host, int32_t port,
                    int32_t timeout, const uint8_t* clientRecord);

    bool Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent) override;
    int32_t GetType() override { return ctGPRSQueue; }

    TGPRSChanel* Gprs() const { return static_cast<TGPRSChanel*>(Protocol()); }

protected:
    std::unique_ptr<adapter::TAdapterProtocol> MakeProtocol(TAsyncChanel* link, int32_t kind) override;
    void WireProtocol(adapter::TAdapterProtocol& p) override;
    void AfterActivation() override;
    uint8_t ActivationAction() const override { return kActivateAction; }
    bool OwnStepTimedOut(int32_t step) override;

private:
    void DataAnswer(uint16_t packetID, uint16_t numRecvByte, const uint8_t* data);
};

}  // namespace GPRS_Chanel
