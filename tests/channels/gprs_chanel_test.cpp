/*
 * Drives the GPRS adapter channel through its connection steps and its exchange. The fixture swaps
 * the relay and UDP links for fake links that copy every packet sent into wire, and it stops the
 * channel's timer so each OnTimer call is one 50 ms tick. Incoming packets are delivered by hand
 * through the current link. The channel's events are recorded into console, states, answers and
 * lost, and each test compares these with the packet types, texts and request ids it expects. The
 * last test runs the channel over real loopback sockets against a simulated adapter, relay and
 * Modbus instrument.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <algorithm>
#include <string>
#include <vector>

#include "channels/gprschanel.h"
#include "channels/modbus.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakelink.h"
#include "tests/sim/modbusinstrument.h"
#include "tests/sim/netpeer.h"
#include "tests/sim/ov02adapter.h"
#include "tests/sim/relaypeer.h"

using namespace GPRS_Chanel;
using sim::Bytes;

namespace {

// Frames a body the way the adapter simulation does; the body stays at the front, so byte 0 is the
// packet type and bytes 1 and 2 are its number.
Bytes Packet(Bytes body) { return sim::TOv02Adapter::Packet(std::move(body)); }

// Client record passed to every Connect; in the relay handshake it follows command 0x10, and the
// relay peer keeps it.
const uint8_t kClient[10] = {'P', 'A', 'R', 'V', 'O', 'L', 2, 5, 0, 9};
// A relay server greeting; the handshake test expects its last four bytes on the console as the
// server version 4.3.2.1.
const Bytes kGreeting{0x00, 'R', 'U', 'D', 'I', 'R', 'U', 'R', 4, 3, 2, 1};

// Answer 0 with the given type tag and device id.
Bytes Answer0(const std::string& tag, const std::string& id) {
    // Body layout: a zero type byte, the tag as given, five zero bytes, then the id padded with
    // zeros to 16 bytes. Tag "GPRS" and id "DEV1" give 1 + 4 + 5 + 16 = 26 bytes before framing.
    Bytes b{0};
    b.insert(b.end(), tag.begin(), tag.end());
    b.insert(b.end(), 5, 0);
    std::string padded = id;
    padded.resize(16, '\0');
    b.insert(b.end(), padded.begin(), padded.end());
    return Packet(b);
}

Bytes ModbusAnswer(uint16_t number, const Bytes& data) {
    // Body layout: type 80, the packet number low byte then high byte, the data length, a zero
    // byte, then the data. Number 0x1234 starts the body with 80, 0x34, 0x12.
    Bytes b{80, uint8_t(number), uint8_t(number >> 8), uint8_t(data.size()), 0};
    b.insert(b.end(), data.begin(), data.end());
    return Packet(b);
}

// A GPRS channel on a fake link, its 50 ms timer driven by hand.
class GprsChanel : public ::testing::Test {
protected:
    void SetUp() override {
        // With the timer stopped, only Ticks advances the channel's countdowns.
        chanel.Timer().stop();
        chanel.SetConsoleFunction([this](const std::string& s) { console.push_back(s); });
        chanel.SetOnChanelStateEvent([this](ChanelState s) { states.push_back(s); });
        chanel.SetOnRecvPacketEvent([this](const uint8_t* d, uint16_t n, TRequestId id) {
            answers.emplace_back(id, Bytes(d, d + n));
        });
        chanel.SetOnLostPacketEvent([this](TRequestId id) { lost.push_back(id); });
        // Each link kind gets a factory that builds a fake link and an opener that calls that
        // link's Open.
        for (int kind : {adapter::lkRelay, adapter::lkUdp})
            chanel.SetLinkDef(kind, {[this, kind] {
                                         auto l = std::make_unique<sim::TFakeLink>();
                                         // TCP connects later; UDP is open at once.
                                         l->openResult = kind == adapter::lkRelay ? 1 : 0;
                                         l->openState = kind == adapter::lkRelay ? csConnecting : csOpen;
                                         l->onSend = [this](const Bytes& b) { wire.push_back(b); };
                                         return l;
                                     },
                                     [](TAsyncChanel& l, const adapter::TAdapterLinkParams&) {
                                         // The opener ignores the link parameters, so the address
                                         // and port given to Connect reach no socket here.
                                         return static_cast<sim::TFakeLink&>(l).Open();
                                     }});
    }

    int32_t Connect(int32_t kind, const std::string& id = "", int32_t timeout = 6000) {
        return chanel.Connect(kind, id, "127.0.0.1", 5000, timeout, kClient);
    }
    // The cast holds only while the channel's link was made by a fake-link factory.
    sim::TFakeLink* Link() { return static_cast<sim::TFakeLink*>(chanel.Link()); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) chanel.OnTimer();
    }
    // Needs a current link, so it is only valid after a Connect that returned 1.
    void Answer(const Bytes& b) { Link()->Deliver(b); }
    bool Said(const std::string& s) const { return std::find(console.begin(), console.end(), s) != console.end(); }
    // Types of the packets sent since the last call.
    std::vector<uint8_t> Sent() {
        std::vector<uint8_t> t;
        // An empty packet is recorded as 0xFF so it cannot pass for a type-0 request.
        for (const Bytes& b : wire) t.push_back(b.empty() ? 0xFF : b[0]);
        wire.clear();
        return t;
    }

    // UDP up to the exchange, every step answered.
    void OpenUdp(int32_t timeout = 6000) {
        // Each answer moves one step: answer 0, the echoed redirection, then the activation
        // answer. Clearing wire and console afterwards leaves tests only what follows the opening.
        ASSERT_EQ(Connect(adapter::lkUdp, "", timeout), 1);
        Answer(Answer0("GPRS", "DEV1"));
        Answer(Packet({1, 3, 0, 0}));
        Answer(Packet({2, 1}));
        ASSERT_EQ(chanel.Step(), TGPRSQueueIDChanel::stExchange);
        ASSERT_EQ(chanel.State(), csOpen);
        wire.clear();
        console.clear();
    }
    // Reads bytes 1 and 2 of the last packet sent as a little-endian packet number; wire must not
    // be empty.
    uint16_t LastNumber() const { return uint16_t(wire.back()[1] | (wire.back()[2] << 8)); }

    std::vector<Bytes> wire;
    std::vector<std::string> console;
    std::vector<ChanelState> states;
    std::vector<std::pair<TRequestId, Bytes>> answers;
    std::vector<TRequestId> lost;
    // Last: it goes first, while what its events write to is still there.
    TGPRSQueueIDChanel chanel;
};

}  // namespace

// UDP opening: any type tag in answer 0 is accepted, activation goes out with action 1, and an
// activation answer of 0 still opens the channel, after exactly three packets.
TEST_F(GprsChanel, UdpSequenceAcceptsAnyTypeTag) {
    ASSERT_EQ(Connect(adapter::lkUdp), 1);
    EXPECT_EQ(chanel.State(), csConnecting);
    EXPECT_EQ(chanel.GetType(), 9);
    // On UDP the connection request is already on the wire when Connect returns.
    EXPECT_EQ(wire, std::vector<Bytes>{Bytes({0x00, 0xBF, 0x40})});
    Answer(Answer0("ZZ9?", "GPRS-0042"));
    EXPECT_TRUE(Said("ID адаптера: GPRS-0042"));
    EXPECT_EQ(wire.back(), Packet({1, 3, 0, 0}));
    Answer(Packet({1, 3, 0, 0}));
    EXPECT_EQ(wire.back(), Packet({2, 1})) << "activation action 1";
    Answer(Packet({2, 0}));
    EXPECT_EQ(chanel.Step(), TGPRSQueueIDChanel::stExchange);
    // The states are only connecting and then open, with no closed state in between.
    EXPECT_EQ(states, (std::vector<ChanelState>{csConnecting, csOpen}));
    EXPECT_EQ(console, (std::vector<std::string>{"Запрос соединения", "ID адаптера: GPRS-0042",
                                                 "Перенаправление UDP порта", "Активация начала обмена"}));
    EXPECT_EQ(wire.size(), 3u);
}

// Relay opening: once the link reports open, a bare 0x00 goes out. The greeting is answered with
// the client record, the echoed record with the association, and the echoed association leads to
// activation.
TEST_F(GprsChanel, RelayHandshakeThenUnansweredActivationOpensAfterSixSends) {
    ASSERT_EQ(Connect(adapter::lkRelay, "DEV-0123456789ABCDEF"), 1);
    EXPECT_EQ(chanel.Step(), TGPRSQueueIDChanel::stServerWait);
    Link()->Report(csOpen);
    EXPECT_EQ(wire, std::vector<Bytes>{Bytes{0x00}});
    Answer(kGreeting);
    EXPECT_TRUE(Said("GPRS сервер Версия: 4.3.2.1"));
    Bytes client{0x10};
    client.insert(client.end(), kClient, kClient + 10);
    EXPECT_EQ(wire.back(), client);
    Answer(client);
    // The association carries only the first 16 characters of the 20-character id.
    Bytes assoc{0x03, 'D', 'E', 'V', '-', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B'};
    EXPECT_EQ(wire.back(), assoc);
    wire.clear();
    Answer(assoc);
    EXPECT_EQ(chanel.Step(), TGPRSQueueIDChanel::stActivate);
    // Activation is resent every 40 ticks (2 s). One tick before the sixth period ends the channel
    // is still connecting; on the 240th tick it opens without an answer.
    Ticks(40 * 6 - 1);
    EXPECT_EQ(chanel.State(), csConnecting);
    Ticks(1);
    EXPECT_EQ(Sent(), std::vector<uint8_t>(6, 2));
    EXPECT_EQ(chanel.State(), csOpen);
    EXPECT_EQ(chanel.Step(), TGPRSQueueIDChanel::stExchange);
}

// Over UDP activation gives up after three sends and opens anyway.
TEST_F(GprsChanel, UnansweredActivationOverUdpOpensAfterThreeSends) {
    ASSERT_EQ(Connect(adapter::lkUdp), 1);
    Answer(Answer0("OV02", "X"));
    Answer(Packet({1, 3, 0, 0}));
    wire.clear();
    Ticks(40 * 3);
    EXPECT_EQ(Sent(), std::vector<uint8_t>(3 - 1, 2)) << "the first went with the redirection answer";
    EXPECT_EQ(chanel.State(), csOpen);
}

TEST_F(GprsChanel, StepTimeOuts) {
    struct Case {
        const char* text;
        int32_t kind;
        std::function<void()> lead;  // brings the channel into the step
        int ticks;                   // until the failure
        uint8_t repeated;            // the step's command
        size_t sends;
    };
    // Wait ticks per case: 100 for the server connection, 60 for the version request after one
    // send, 6 sends of 40 ticks for the UDP connection request, and 3 tries of 1000 ms (20 ticks
    // each) for the redirection.
    const Case cases[] = {
        {"Истек таймаут соединения с сервером", adapter::lkRelay, [] {}, 100, 0xFF, 0},
        {"Ошибка при запросе версии сервера", adapter::lkRelay, [this] { Link()->Report(csOpen); }, 60, 0x00, 1},
        {"Истек таймаут при запросе соединения", adapter::lkUdp, [] {}, 6 * 40, 0x00, 6},
        {"Истек таймаут при перенаправлении порта", adapter::lkUdp, [this] { Answer(Answer0("ANY.", "B")); },
         3 * 1000 / 50, 0x01, 3},
    };
    for (const Case& c : cases) {
        console.clear();
        ASSERT_EQ(Connect(c.kind, "", 1000), 1) << c.text;
        c.lead();
        QPointer<TAsyncChanel> link(chanel.Link());
        // Counts the step's sends already made by Connect and the lead-in; 0xFF marks a step with
        // nothing to count.
        size_t before = c.repeated == 0xFF ? 0 : size_t(std::count_if(wire.begin(), wire.end(), [&](const Bytes& b) {
                                                       return b[0] == c.repeated;
                                                   }));
        wire.erase(wire.begin(), wire.end());
        // One tick short of the limit, the failure must not have been reported yet.
        Ticks(c.ticks - 1);
        EXPECT_FALSE(Said(c.text)) << c.text;
        Ticks(1);
        EXPECT_TRUE(Said(c.text)) << c.text;
        if (c.repeated != 0xFF) {
            size_t after = size_t(std::count_if(wire.begin(), wire.end(), [&](const Bytes& b) { return b[0] == c.repeated; }));
            EXPECT_EQ(before + after, c.sends) << c.text;
        }
        EXPECT_EQ(chanel.State(), csClosed) << c.text;
        EXPECT_EQ(chanel.Link(), nullptr) << c.text;
        // The QPointer becomes null only when the link object is deleted, so this checks that the
        // link was destroyed and not just let go.
        EXPECT_TRUE(link.isNull()) << c.text;
        wire.clear();
    }
}

// A device id that differs from the one asked for closes the channel with no countdown left but
// keeps the link, and 200 ticks send nothing. A later Connect with the matching id goes on to the
// redirection step.
TEST_F(GprsChanel, IdMismatchRefusesAndKeepsTheLink) {
    ASSERT_EQ(Connect(adapter::lkUdp, "WANTED"), 1);
    Answer(Answer0("OV02", "OTHER"));
    EXPECT_TRUE(Said("ID адаптера: OTHER"));
    EXPECT_TRUE(Said("ID адаптера не совпадает"));
    EXPECT_EQ(chanel.State(), csClosed);
    EXPECT_EQ(chanel.StepCountdown(), 0);
    EXPECT_NE(chanel.Link(), nullptr);
    wire.clear();
    Ticks(200);
    EXPECT_TRUE(wire.empty()) << "nothing more is tried";
    // The next connect releases the old link and starts again.
    ASSERT_EQ(Connect(adapter::lkUdp, "OTHER"), 1);
    Answer(Answer0("OV02", "OTHER"));
    EXPECT_EQ(chanel.Step(), TGPRSQueueIDChanel::stRedirect);
}

// Kinds 0, serial, modem and 5 are refused with -1 and leave no link. A Connect while one is under
// way returns -3 and closes everything.
TEST_F(GprsChanel, ConnectRefusals) {
    for (int32_t kind : {0, int(adapter::lkSerial), int(adapter::lkModem), 5}) {
        EXPECT_EQ(Connect(kind), -1) << kind;
        EXPECT_EQ(chanel.Link(), nullptr);
        EXPECT_EQ(chanel.State(), csClosed);
    }
    ASSERT_EQ(Connect(adapter::lkRelay), 1);
    EXPECT_EQ(Connect(adapter::lkRelay), -3) << "a second connect cancels";
    EXPECT_EQ(chanel.State(), csClosed);
    EXPECT_EQ(chanel.Link(), nullptr);
    // A link that does not open.
    chanel.SetLinkDef(adapter::lkUdp, {[] { return std::unique_ptr<TAsyncChanel>(new sim::TFakeLink); },
                                       [](TAsyncChanel&, const adapter::TAdapterLinkParams&) { return -1; }});
    // An opener that returns -1 makes Connect return -1; any state reported last must be closed.
    EXPECT_EQ(Connect(adapter::lkUdp), -1);
    EXPECT_TRUE(states.empty() || states.back() == csClosed);
}

// Numbers 1 to 0xFFFF are used in turn, each answered, and the next request wraps to 1. The
// expected packet has the answer layout: 80, number 1 as 1 and 0, length 6, a zero byte, then the
// request.
TEST_F(GprsChanel, PacketNumbersRunToFfffThenStartAtOne) {
    OpenUdp();
    const Bytes request{1, 3, 0, 0, 0, 1};
    for (uint32_t n = 1; n <= 0xFFFF; ++n) {
        ASSERT_TRUE(chanel.Send(request.data(), uint16_t(request.size()), TRequestId(n), true));
        ASSERT_EQ(LastNumber(), uint16_t(n));
        Answer(ModbusAnswer(uint16_t(n), {1, 3}));
        wire.clear();
    }
    ASSERT_TRUE(chanel.Send(request.data(), uint16_t(request.size()), 7, true));
    EXPECT_EQ(LastNumber(), 1) << "0 is never used";
    Bytes expected{80, 1, 0, 6, 0};
    expected.insert(expected.end(), request.begin(), request.end());
    EXPECT_EQ(wire.back(), Packet(expected));
    EXPECT_EQ(answers.size(), 0xFFFFu);
}

// An error answer has type 0x80 | 80 with the packet's number in bytes 1 and 2.
TEST_F(GprsChanel, AnswersErrorsAndLosses) {
    std::vector<TRequestId> errors;
    OpenUdp(2000);
    const Bytes request{1, 3, 0, 0, 0, 1};
    auto send = [&](TRequestId id, bool silent) {
        EXPECT_TRUE(chanel.Send(request.data(), uint16_t(request.size()), id, silent));
        return LastNumber();
    };
    // An error answer with no error handler is a loss; with one, an error.
    uint16_t a = send(10, false);
    Answer(Packet({0x80 | 80, uint8_t(a), uint8_t(a >> 8), 4}));
    EXPECT_EQ(lost, std::vector<TRequestId>{10});
    chanel.SetOnErrorPacketEvent([&](TRequestId id) { errors.push_back(id); });
    uint16_t b = send(11, true);
    Answer(Packet({0x80 | 80, uint8_t(b), uint8_t(b >> 8), 4}));
    EXPECT_EQ(errors, std::vector<TRequestId>{11});
    EXPECT_EQ(std::count(console.begin(), console.end(), "Ошибка пакета"), 2) << "silent packets too";
    // An error for a packet not pending changes nothing.
    Answer(Packet({0x80 | 80, 0x55, 0x55, 4}));
    EXPECT_EQ(errors.size() + lost.size(), 2u);
    EXPECT_EQ(chanel.GetCount(), 0);

    // Losses: 2000 ms is 40 ticks; an answer to another packet restarts it at 40.
    console.clear();
    lost.clear();
    send(20, false);
    send(21, true);
    uint16_t c = send(22, false);
    Ticks(30);
    // Answering only the third packet delivers it with id 22 and reports on the console that the
    // two earlier ones went unanswered.
    Answer(ModbusAnswer(c, {}));
    EXPECT_EQ(answers.back(), (std::pair<TRequestId, Bytes>{22, {}}));
    EXPECT_TRUE(Said("Нет ответа на команду"));
    Ticks(39);
    EXPECT_TRUE(lost.empty());
    Ticks(1);
    // Both unanswered packets are lost on the 40th tick after the answer, loud and silent alike.
    EXPECT_EQ(lost, (std::vector<TRequestId>{20, 21}));
    EXPECT_EQ(std::count(console.begin(), console.end(), "Пакет потерян"), 1) << "only the loud one";
    EXPECT_EQ(chanel.GetCount(), 0);
}

// Send is refused before Connect and while connecting. In the exchange 20 requests may be pending,
// so the 21st is refused.
TEST_F(GprsChanel, SendRefusedOutsideTheExchangeOrWhenFull) {
    const Bytes request{1, 3, 0, 0, 0, 1};
    EXPECT_FALSE(chanel.Send(request.data(), 6, 1, false));
    ASSERT_EQ(Connect(adapter::lkUdp), 1);
    EXPECT_FALSE(chanel.Send(request.data(), 6, 1, false));
    chanel.Close();
    OpenUdp();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(chanel.Send(request.data(), 6, i, false));
    EXPECT_FALSE(chanel.Send(request.data(), 6, 20, false));
    EXPECT_EQ(chanel.GetCount(), 20);
    EXPECT_TRUE(lost.empty()) << "a refused request is not a loss";
}

// Closing in the exchange sends one more redirection packet, which differs from the opening one in
// its second byte, and resets the packet number to 1. Closing before the exchange sends nothing.
TEST_F(GprsChanel, CloseOnRealIpEndsTheRedirection) {
    OpenUdp();
    chanel.Close();
    EXPECT_EQ(wire, std::vector<Bytes>{Packet({1, 192, 0, 0})});
    EXPECT_EQ(console, std::vector<std::string>{"Перенаправление UDP порта"});
    EXPECT_EQ(chanel.State(), csClosed);
    EXPECT_EQ(chanel.NextPacketNumber(), 1);

    // Not before the exchange.
    wire.clear();
    ASSERT_EQ(Connect(adapter::lkUdp), 1);
    wire.clear();
    chanel.Close();
    EXPECT_TRUE(wire.empty());
}

// Over real sockets on 127.0.0.1: the device behind UDP and behind the relay server.
TEST(GprsLoopback, RequestsReachTheInstrumentOverUdpAndTheRelay) {
    sim::TModbusInstrument instrument(30001, 4, 40001, 4);
    instrument.Address = 1;
    instrument.DelayMs = 0;
    // The request reads this one register at address 1, so the expected answer is address 1,
    // function 3, two data bytes 0xA5 0x5A and the CRC.
    instrument.Reg(40003) = 0xA55A;
    sim::TOv02Adapter device;
    device.Type = "GPRS";
    device.Id = "GPRS-77";
    device.Device = [&](const Bytes& r) { return instrument.Answer(r); };
    // The UDP peer hands each datagram to the adapter simulation, and the relay peer fronts the
    // same device, so both runs reach one instrument.
    sim::TUdpPeer udp([&](const Bytes& d) { return device.HandleStream(d); });
    sim::TRelayPeer relay(device);

    uint8_t req[16];
    size_t len = sizeof req;
    ASSERT_TRUE(BuildReadRegistersRequest(req, len, 1, 40003, 1));
    const Bytes expected = sim::TModbusInstrument::WithCrc({1, 3, 2, 0xA5, 0x5A});

    // A fresh channel for each kind; every answer must carry request id 5.
    for (int32_t kind : {adapter::lkUdp, adapter::lkRelay}) {
        TGPRSQueueIDChanel chanel;
        std::string console;
        chanel.SetConsoleFunction([&](const std::string& s) { console += s + "\n"; });
        std::vector<Bytes> answers;
        chanel.SetOnRecvPacketEvent([&](const uint8_t* d, uint16_t n, TRequestId id) {
            EXPECT_EQ(id, 5);
            answers.emplace_back(d, d + n);
        });
        uint16_t port = kind == adapter::lkUdp ? udp.Port() : relay.Port();
        ASSERT_EQ(chanel.Connect(kind, "GPRS-77", "127.0.0.1", port, 3000, kClient), 1);
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 8000)) << console;
        ASSERT_TRUE(chanel.Send(req, uint16_t(len), 5, false));
        ASSERT_TRUE(test::WaitFor([&] { return !answers.empty(); }, 5000)) << console;
        EXPECT_EQ(answers[0], expected);
        chanel.Close();
    }
    // The relay kept the client record and the device id zero-padded to 16 bytes.
    EXPECT_EQ(relay.ClientRecord(), Bytes(kClient, kClient + 10));
    Bytes id(16, 0);
    std::copy_n("GPRS-77", 7, id.begin());
    EXPECT_EQ(relay.DeviceId(), id);
    // The Real IP channel ended its redirection as it closed; the relay one did not.
    ASSERT_TRUE(test::WaitFor([&] {
        auto p = device.Packets();
        return std::any_of(p.begin(), p.end(), [](const Bytes& b) { return b[0] == 1 && b[1] == 192; });
    }));
    // Type 1 packets are the UDP run's redirection at opening and its end at closing; each run
    // sent one type 80 request.
    EXPECT_EQ(device.CountOf(1), 2u);
    EXPECT_EQ(device.CountOf(80), 2u);
}
