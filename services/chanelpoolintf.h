#pragma once
#include <cstdint>

#include "services/chaneltypes.h"

class QWidget;

// What the main window and the services need of the channel pool. The real
// pool lives with the channels; until one is plugged in the null pool answers.
class TChanelPoolIntf {
public:
    virtual ~TChanelPoolIntf() = default;

    // 0 open, 1 connecting, -1 failed, -2 not closed, -3 stale object released.
    virtual int OpenChanel() = 0;
    virtual void CloseChanel() = 0;
    virtual bool IsOpen() = 0;
    virtual int SendPacket(const uint8_t* data, uint16_t length, TRequestId id, uint8_t silent) = 0;
    virtual bool RepeatPacket(TRequestId id) = 0;
    virtual int GetQueueCount() = 0;
    virtual void WakeUp(uint8_t flag) = 0;
    virtual uint8_t GetNetAddress() = 0;
    // Shows the setup dialog modally.
    virtual void ShowSetup() = 0;

    virtual void SetOnRecvPacketEvent(TRecvPacketEvent e) = 0;
    virtual void SetOnLostPacketEvent(TLostPacketEvent e) = 0;
    virtual void SetOnChanelStateEvent(TChanelStateEvent e) = 0;
};

// Stands in until a real pool exists: nothing opens, nothing is sent.
class TNullChanelPool : public TChanelPoolIntf {
public:
    int OpenChanel() override { return -1; }
    void CloseChanel() override {}
    bool IsOpen() override { return false; }
    int SendPacket(const uint8_t*, uint16_t, TRequestId, uint8_t) override { return 0; }
    bool RepeatPacket(TRequestId) override { return false; }
    int GetQueueCount() override { return -1; }
    void WakeUp(uint8_t) override {}
    uint8_t GetNetAddress() override { return 0; }
    void ShowSetup() override {}
    void SetOnRecvPacketEvent(TRecvPacketEvent e) override { recv = std::move(e); }
    void SetOnLostPacketEvent(TLostPacketEvent e) override { lost = std::move(e); }
    void SetOnChanelStateEvent(TChanelStateEvent e) override { state = std::move(e); }

    TRecvPacketEvent recv;
    TLostPacketEvent lost;
    TChanelStateEvent state;
};
