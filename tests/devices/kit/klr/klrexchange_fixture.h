#pragma once
// An exchange of a КЛР model against its simulated instrument: requests wait
// in a queue, as in a channel, until the test pumps them to the instrument;
// answers and losses go back to the exchange, and the view records what the
// exchange shows.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "devices/kit/exchange/modbusexchange.h"
#include "tests/sim/modbusinstrument.h"

namespace klrtest {

class TQueueSender : public devcommon::IExchangeSender {
public:
    struct Sent {
        sim::Bytes Data;
        TRequestId Id;
        bool Silent;
        TPacketSecrets Secrets;
    };
    void Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent,
              const TPacketSecrets* secrets) override
    {
        Sent s{sim::Bytes(data, data + length), id, silent, secrets ? *secrets : TPacketSecrets{}};
        sent.push_back(s);
        queue.push_back(s);
    }
    void Console(const std::string& text) override { console.push_back(text); }
    uint8_t NetAddress() override { return 1; }
    void ResetSaveFileName() override { ++resets; }
    bool IsChanelOpen() override { return open; }

    std::vector<Sent> sent;
    std::deque<Sent> queue;
    std::vector<std::string> console;
    int resets = 0;
    bool open = true;  // whether the channel the requests go to is open
};

class TRecordingView : public devcommon::IExchangeView {
public:
    TRecordingView(devcommon::TPeriodDate from, devcommon::TPeriodDate to) : begin(from), end(to) {}
    void ShowReply(TRequestId id) override { shown.push_back(id); }
    void ShowVersion(const std::string& text) override { version = text; }
    void FillTables(devcommon::TTableSet set) override { filled.push_back(set); }
    void WriteConfirmed(TRequestId id) override { confirmed.push_back(id); }
    bool PeriodRead() override { return period; }
    devcommon::TPeriodDate PeriodBegin() override { return begin; }
    devcommon::TPeriodDate PeriodEnd() override { return end; }
    bool ArchiveWanted(devcommon::TArchiveKind kind) override { return wanted[kind]; }

    std::vector<TRequestId> shown, confirmed;
    std::vector<devcommon::TTableSet> filled;
    std::string version;
    bool period = false;
    devcommon::TPeriodDate begin, end;
    bool wanted[3] = {true, true, true};
};

// Delivers queued requests until the queue is empty (or `limit` requests),
// each answered by respond(request) (an instrument's reply); answers and
// losses go back to the exchange.
template <class TRespond>
void DeliverWith(TQueueSender& sender, TRespond&& respond, devcommon::TModbusExchange& ex, size_t limit)
{
    while (!sender.queue.empty() && limit--) {
        const auto s = sender.queue.front();
        sender.queue.pop_front();
        const auto reply = respond(s.Data);
        if (reply.Data)
            ex.OnRecvPacket(reply.Data->data(), uint16_t(reply.Data->size()), s.Id);
        else
            ex.OnLostPacket(s.Id);
    }
}

// The same with one instrument answering; its own Respond, where it has one.
template <class TInstrument>
void Deliver(TQueueSender& sender, TInstrument& device, devcommon::TModbusExchange& ex, size_t limit)
{
    DeliverWith(sender, [&device](const sim::Bytes& request) { return device.Respond(request); }, ex, limit);
}

inline std::vector<TRequestId> SentIds(const TQueueSender& sender)
{
    std::vector<TRequestId> ids;
    for (const auto& s : sender.sent) ids.push_back(s.Id);
    return ids;
}

// The data of every request sent with this function: the bytes after the
// function, before the CRC.
inline std::vector<sim::Bytes> FunctionData(const TQueueSender& sender, uint8_t function)
{
    std::vector<sim::Bytes> out;
    for (const auto& s : sender.sent)
        if (s.Data[1] == function) out.emplace_back(s.Data.begin() + 2, s.Data.end() - 2);
    return out;
}

// An answer the test writes, its CRC appended, into the exchange.
inline void AnswerWithCrc(devcommon::TModbusExchange& ex, const sim::Bytes& frame, TRequestId id)
{
    const sim::Bytes a = sim::TModbusInstrument::WithCrc(frame);
    ex.OnRecvPacket(a.data(), uint16_t(a.size()), id);
}

// Exchange: the model's exchange; Instrument: its simulated instrument;
// pumpLimit: how many requests one Pump delivers at the most.
template <class Exchange, class Instrument, size_t pumpLimit>
class TExchangeTest : public ::testing::Test {
protected:
    TExchangeTest(devcommon::TPeriodDate begin, devcommon::TPeriodDate end) : view(begin, end), ex(sender)
    {
        ex.SetView(&view);
    }

    // Delivers queued requests until the queue is empty (or `limit` requests).
    void Pump(size_t limit = pumpLimit) { Deliver(sender, device, ex, limit); }
    std::vector<TRequestId> SentIds() const { return klrtest::SentIds(sender); }
    void Identify()
    {
        ex.SendSlaveIdRequest(false);
        Pump();
        ASSERT_EQ(ex.IdentificationState, 2);
        sender.sent.clear();
    }

    TQueueSender sender;
    TRecordingView view;
    Instrument device;
    Exchange ex;
};

}  // namespace klrtest
