#pragma once
// An exchange's sender over a real channel, for transfer tests that run
// without a frame.
#include <algorithm>
#include <string>
#include <vector>

#include "channels/chanelcore.h"
#include "devices/kit/exchange/modbusexchange.h"

namespace klrtest {

// The frame's part in a transfer: requests into the channel, channel events
// into the exchange, the exchange's questions and results to the page controls.
class TChanelSender : public devcommon::IExchangeSender {
public:
    explicit TChanelSender(TQueueIDChanel& c) : chanel(c) {}
    void Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent, const TPacketSecrets*) override
    {
        chanel.SendOrLose(data, length, id, silent);
    }
    void Console(const std::string& text) override { console.push_back(text); }
    uint8_t NetAddress() override { return 1; }
    void ResetSaveFileName() override {}
    bool IsChanelOpen() override { return chanel.State() == csOpen; }
    bool Said(const std::string& text) const
    {
        return std::find(console.begin(), console.end(), text) != console.end();
    }

    TQueueIDChanel& chanel;
    std::vector<std::string> console;
};

}  // namespace klrtest
