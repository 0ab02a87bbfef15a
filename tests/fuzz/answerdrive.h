#pragma once
// Drives an exchange's answer entry from fuzz input: answers to whatever the
// exchange asked last (or to any id), with their CRC or as they came, losses,
// poll ticks and transfers of every kind.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "channels/crc16.h"
#include "devices/kit/exchange/modbusexchange.h"
#include "tests/fuzz/fuzztarget.h"

namespace fuzz {

class TLastSent : public devcommon::IExchangeSender {
public:
    void Send(const uint8_t*, uint16_t, TRequestId id, bool, const TPacketSecrets*) override { last = id; }
    void Console(const std::string&) override {}
    uint8_t NetAddress() override { return 1; }
    void ResetSaveFileName() override {}
    TRequestId last = 0;
};

// A page that wants every archive and reads by period when told, with the
// record parts it is told (all of them unless told otherwise).
class TPeriodView : public devcommon::IExchangeView {
public:
    bool PeriodRead() override { return period; }
    devcommon::TPeriodDate PeriodBegin() override { return {2024, 1, 1}; }
    devcommon::TPeriodDate PeriodEnd() override { return {2024, 12, 31}; }
    uint8_t ArchiveParts(uint8_t all) override { return all & parts; }
    bool period = false;
    uint8_t parts = 0xFF;
};

template <class Exchange>
class TAnswerDrive {
public:
    TAnswerDrive() { ex.SetView(&view); }

    // Runs the input out; a poll tick's counter is the op's upper bits under tickMask.
    void Feed(TBytes& in, uint8_t tickMask)
    {
        while (!in.Empty()) {
            const uint8_t op = in.U8();
            switch (op & 7) {
            case 0: view.period = op & 8; ex.MultiRequest(typename Exchange::TMultiRequest((op >> 4) & 3)); break;
            case 1: ex.OnLostPacket(sender.last); break;
            case 2:
                if (Tick)
                    Tick(uint8_t(op >> 3));
                else
                    ex.PollTick(true, true, (op >> 3) & tickMask, 0);
                break;
            default: {
                const TRequestId id = (op & 8) ? TRequestId(in.U16()) : sender.last;
                std::vector<uint8_t> answer = in.Take(in.U16() % 600);
                if (!(op & 16)) {
                    answer.resize(answer.size() + 2);
                    AppendCrc16(answer.data(), answer.size() - 2);
                }
                ex.OnRecvPacket(answer.data(), uint16_t(answer.size()), id);
            }
            }
        }
    }

    TLastSent sender;
    TPeriodView view;
    Exchange ex{sender};
    // What a tick op does instead of a poll, given the op's upper five bits:
    // a model whose pages the poll does not all reach asks for them here.
    std::function<void(uint8_t arg)> Tick;
};

}  // namespace fuzz
