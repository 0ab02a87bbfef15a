/*
 * Drives the queued OV02 channel through connection, port set-up, data exchange and close, using a
 * TFakeLink and no running timer. The fixture registers a TFakeLink factory for every link kind
 * and stops the channel's timer. It advances time by calling OnTimer, each call standing for 50
 * ms, so 40 ticks are 2000 ms. Answers reach the channel through the link's Deliver, as one read
 * each. The fixture records console lines, state changes, delivered answers and lost request ids
 * for the checks. Some tests watch link objects with QPointer to see whether they are deleted at
 * once or by a deferred delete.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <string>
#include <vector>

#include "channels/ov02chanel.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakelink.h"
#include "tests/sim/ov02adapter.h"

using namespace OV02_Chanel;
using sim::Bytes;

namespace {

Bytes Packet(Bytes body) { return sim::TOv02Adapter::Packet(std::move(body)); }

// Runs the deletions deferred to the event loop.
bool FreedLater(const QPointer<TAsyncChanel>& watch) {
    // Flushes only deferred deletions, so a link queued for deferred delete is gone once this
    // returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return watch.isNull();
}

// Ten client bytes that the relay handshake sends after 0x10; an echo of the whole packet is
// accepted.
const uint8_t kClient[10] = {'P', 'A', 'R', 'V', 'O', 'L', 1, 0, 0, 1};

// An RE-02 channel on a fake link, its 50 ms timer driven by hand.
class Ov02Queue : public ::testing::Test {
protected:
    void SetUp() override {
        // Stopping the real timer leaves Ticks as the only thing that moves time, so counts such
        // as 39 and 40 are exact.
        chanel.Timer().stop();
        chanel.SetConsoleFunction([this](const std::string& s) { console.push_back(s); });
        chanel.SetOnChanelStateEvent([this](ChanelState s) { states.push_back(s); });
        chanel.SetOnRecvPacketEvent([this](const uint8_t* d, uint16_t n, TRequestId id) {
            answers.emplace_back(id, Bytes(d, d + n));
        });
        chanel.SetOnLostPacketEvent([this](TRequestId id) { lost.push_back(id); });
        // Registers a factory and an opener for each link kind from serial to UDP. Every link is a
        // TFakeLink, so Link() can be cast back to it.
        for (int kind = adapter::lkSerial; kind <= adapter::lkUdp; ++kind)
            chanel.SetLinkDef(kind, {[this, kind] {
                                         auto l = std::make_unique<sim::TFakeLink>();
                                         // A TCP link connects later; the others are open at once.
                                         l->openResult = kind == adapter::lkRelay ? 1 : 0;
                                         l->openState = kind == adapter::lkRelay ? csConnecting : csOpen;
                                         // Serial links take serialState, which a test sets to
                                         // csConnecting before Connect to model a port that never
                                         // opens.
                                         if (kind == adapter::lkSerial) l->openState = serialState;
                                         return l;
                                     },
                                     [](TAsyncChanel& l, const adapter::TAdapterLinkParams& p) {
                                         // The opener ignores the link parameters and returns
                                         // whatever the link's Open reports.
                                         return static_cast<sim::TFakeLink&>(l).Open();
                                     }});
    }

    // Among the fixed arguments, 1000 and 50 reappear as E8 03 and 32 00 in the port-parameters
    // packet, and "pass" is the password that PasswordRefused expects to be sent.
    int32_t Connect(int32_t kind, uint8_t mode = pmRS232, const std::string& id = "", int32_t timeout = 6000,
                    uint32_t speed = 9600) {
        return chanel.Connect(speed, 1000, 50, true, false, mode, kind, 1, "", 19200, "", "", id, "127.0.0.1", 5000,
                              timeout, "pass", kClient);
    }
    // Valid only while a link exists; the cast relies on every factory making a TFakeLink.
    sim::TFakeLink* Link() { return static_cast<sim::TFakeLink*>(chanel.Link()); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) chanel.OnTimer();
    }
    // Types of the packets sent since the last call (unframed links only).
    std::vector<uint8_t> SentTypes() {
        std::vector<uint8_t> t;
        // A write with no bytes is marked 0xFF, so an empty write still appears in the list.
        for (const Bytes& b : Link()->sent) t.push_back(b.empty() ? 0xFF : b[0]);
        Link()->sent.clear();
        return t;
    }
    // Deliver hands the bytes to the channel as one read from the link.
    void Answer(const Bytes& b) { Link()->Deliver(b); }
    bool Said(const std::string& s) const { return std::find(console.begin(), console.end(), s) != console.end(); }

    // UDP up to the exchange in the given port mode, answering every step.
    void OpenUdp(uint8_t mode = pmModbusCfg, int32_t timeout = 6000) {
        // 1 means the connect was started; the steps then advance only on the answers below.
        ASSERT_EQ(Connect(adapter::lkUdp, mode, "", timeout), 1);
        // Type 0 answer: tag OV02, five zero bytes, then the id ADP padded with zeros to 16 bytes.
        Answer(Packet({0, 'O', 'V', '0', '2', 0, 0, 0, 0, 0, 'A', 'D', 'P', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        Answer(Packet({1, 3, 0, 0}));
        Answer(Packet({2, 25}));
        // In Modbus configuration mode the password answer (5, 1) completes set-up. Other modes
        // need a parameters answer (16 for RS-232, 32 otherwise), and RS-232 also needs the
        // signals answer.
        if (mode == pmModbusCfg) {
            Answer(Packet({5, 1}));
        } else {
            Answer(Packet({uint8_t(mode == pmRS232 ? 16 : 32), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
            if (mode == pmRS232) Answer(Packet({18, 0, 0, 9}));
        }
        // Both checks pass only once every set-up answer has been accepted, so a changed sequence
        // fails here rather than in the test body.
        ASSERT_EQ(chanel.Step(), TOv02QueueIDChanel::stExchange);
        ASSERT_EQ(chanel.State(), csOpen);
        // Clears the set-up writes so that tests see only exchange packets.
        Link()->sent.clear();
    }
    // The packet number of the last data packet sent (command 80).
    uint16_t LastNumber() {
        // Bytes 1 and 2 of the last write hold its packet number, low byte first; this reading is
        // right only on unframed links.
        const Bytes& b = Link()->sent.back();
        return uint16_t(b[1] | (b[2] << 8));
    }
    Bytes ModbusAnswer(uint16_t number, const Bytes& data) {
        // The length goes in one byte with a zero high byte, so this helper covers data of up to
        // 255 bytes.
        Bytes b{80, uint8_t(number), uint8_t(number >> 8), uint8_t(data.size()), 0};
        b.insert(b.end(), data.begin(), data.end());
        return Packet(b);
    }

    // Read by the serial factory when the link is created, so a test must change it before
    // Connect.
    ChanelState serialState = csOpen;
    TOv02QueueIDChanel chanel;
    std::vector<std::string> console;
    std::vector<ChanelState> states;
    std::vector<std::pair<TRequestId, Bytes>> answers;
    std::vector<TRequestId> lost;
};

TEST_F(Ov02Queue, SilentAdapterGetsSixRequestsThenTheTimeOutText) {
    ASSERT_EQ(Connect(adapter::lkUdp), 1);
    EXPECT_EQ(chanel.State(), csConnecting);
    EXPECT_EQ(chanel.Step(), TOv02QueueIDChanel::stConnection);
    // Copies what Connect already sent, then onSend collects the rest, because the link is freed
    // before the test ends.
    std::vector<Bytes> sent = Link()->sent;
    Link()->onSend = [&](const Bytes& b) { sent.push_back(b); };
    QPointer<TAsyncChanel> watch(Link());
    // In each round, 39 ticks bring no resend and the 40th (2000 ms) does. After the sixth round's
    // 40 ticks, no seventh request goes out and the attempt ends.
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(sent.size(), size_t(i + 1));
        Ticks(39);
        EXPECT_EQ(sent.size(), size_t(i + 1)) << "2000 ms apart";
        Ticks(1);
    }
    for (const Bytes& b : sent) EXPECT_EQ(b, (Bytes{0x00, 0xBF, 0x40}));
    EXPECT_TRUE(Said("Истек таймаут при запросе соединения"));
    EXPECT_EQ(chanel.State(), csClosed);
    EXPECT_EQ(chanel.Step(), 0);
    // The time-out runs from the timer rather than from the link's own callback, so the link is
    // dropped and deleted at once.
    EXPECT_EQ(chanel.Link(), nullptr);
    EXPECT_TRUE(watch.isNull()) << "freed outside its own callback: at once";
}

TEST_F(Ov02Queue, RelayHandshakeBytesAndActivation) {
    ASSERT_EQ(Connect(adapter::lkRelay, pmRS485, "DEVICE-0123456789XYZ"), 1);
    EXPECT_EQ(chanel.Step(), TOv02QueueIDChanel::stServerWait);
    // Report raises the link's state event. Reaching csOpen makes the channel send the single 0x00
    // that starts the relay handshake.
    Link()->Report(csOpen);
    EXPECT_EQ(Link()->sent, (std::vector<Bytes>{{0x00}}));
    Link()->sent.clear();
    // Server greeting: 0x00, a 7-byte tag, then four version bytes, printed with dots as 3.1.4.1.
    Answer({0x00, 'R', 'U', 'D', 'I', 'R', 'U', 'R', 3, 1, 4, 1});
    EXPECT_TRUE(Said("GPRS сервер Версия: 3.1.4.1"));
    Bytes client{0x10};
    client.insert(client.end(), kClient, kClient + 10);
    EXPECT_EQ(Link()->sent, std::vector<Bytes>{client});
    Link()->sent.clear();
    // The server echoes the client packet, and the echo counts as acceptance.
    Answer(client);
    // The device id goes in 16 bytes: its first 16 characters.
    Bytes assoc{0x03, 'D', 'E', 'V', 'I', 'C', 'E', '-', '0', '1', '2', '3', '4', '5', '6', '7', '8'};
    EXPECT_EQ(Link()->sent, std::vector<Bytes>{assoc});
    Link()->sent.clear();
    Answer(assoc);
    // The relay association stands for the connection request: straight to activation, 6 sends.
    EXPECT_EQ(chanel.Step(), TOv02QueueIDChanel::stActivate);
    // 6 × 40 ticks: one activation request every 2000 ms, with no answer given to any of them.
    Ticks(40 * 6);
    std::vector<uint8_t> types = SentTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), 2), 6);
    EXPECT_EQ(types.back(), 32) << "moves on to the port set-up unanswered";
    EXPECT_EQ(chanel.Step(), TOv02QueueIDChanel::stPortParams);
    Answer(Packet({32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The channel reaches csOpen after the UART2 parameters answer alone; in RS-485 mode no
    // signals step follows.
    EXPECT_EQ(chanel.State(), csOpen);
    EXPECT_TRUE(Said("Установка служебных сигналов"));
}

TEST_F(Ov02Queue, RelayAnswersThatDoNotMatchFailTheStep) {
    struct Case {
        int answered;  // relay answers given before the bad one
        Bytes bad;
        const char* text;
    };
    Bytes client{0x10};
    client.insert(client.end(), kClient, kClient + 10);
    const Bytes greeting{0x00, 'R', 'U', 'D', 'I', 'R', 'U', 'R', 1, 0, 0, 0};
    // The cases are a greeting one byte too long, a greeting with one tag byte changed, a client
    // answer starting 0x11 instead of 0x10, and 16 bytes where the 17-byte association echo is
    // expected.
    const Case cases[] = {
        {0, {0x00, 'R', 'U', 'D', 'I', 'R', 'U', 'R', 1, 0, 0, 0, 0}, "Ошибка при запросе версии сервера"},
        {0, {0x00, 'R', 'U', 'D', 'I', 'R', 'U', 'X', 1, 0, 0, 0}, "Ошибка при запросе версии сервера"},
        {1, {0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Ошибка при отсылки версии клиента"},
        {2, Bytes(16, 0x03), "Канал с требуемым идентификатором отсутствует"},
    };
    for (const Case& c : cases) {
        console.clear();
        ASSERT_EQ(Connect(adapter::lkRelay), 1);
        // Each run repeats the good path up to the bad answer, so every failure hits its own step.
        Link()->Report(csOpen);
        if (c.answered > 0) Answer(greeting);
        if (c.answered > 1) Answer(client);
        Answer(c.bad);
        // The failure text is not printed when the bad answer arrives; it appears only after the
        // next timer tick, together with the close.
        EXPECT_FALSE(Said(c.text));
        Ticks(1);
        EXPECT_TRUE(Said(c.text)) << c.text;
        EXPECT_EQ(chanel.State(), csClosed);
    }
}

TEST_F(Ov02Queue, PortModeTable) {
    struct Case {
        uint8_t mode;
        std::vector<uint8_t> setup;  // sent after the activation answer, answered in turn
        uint8_t data;
    };
    // Set-up packet types per port mode, and the data packet type that Send then uses: 17 and 33
    // for the two UARTs, 64 for pmKlrReq, 80 for Modbus.
    const Case cases[] = {
        {pmRS232, {16, 18}, 17},
        {pmRS485, {32}, 33},
        {pmKlrReq, {32}, 64},
        {pmModbusCfg, {5}, 80},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Connect(adapter::lkUdp, c.mode), 1);
        Answer(Packet({0, 'O', 'V', '0', '2', 0, 0, 0, 0, 0, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        Answer(Packet({1, 3, 0, 0}));
        // After the type 0 and type 1 answers, three packets are out: the connection request, the
        // UDP port change and the connect action.
        EXPECT_EQ(SentTypes(), (std::vector<uint8_t>{0, 1, 2}));
        Answer(Packet({2, 25}));
        for (uint8_t type : c.setup) {
            EXPECT_EQ(SentTypes(), std::vector<uint8_t>{type}) << int(c.mode);
            // The channel stays below csOpen until the last set-up answer.
            EXPECT_NE(chanel.State(), csOpen);
            if (type == 5)
                Answer(Packet({5, 1}));
            else if (type == 18)
                Answer(Packet({18, 0, 0, 9}));
            else
                Answer(Packet({type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        }
        EXPECT_EQ(chanel.State(), csOpen) << int(c.mode);
        const uint8_t req[] = {1, 3, 0, 0, 0, 1};
        // The third argument is the request id, which is reported with the answer.
        EXPECT_TRUE(chanel.Send(req, 6, 42, false));
        EXPECT_EQ(SentTypes(), std::vector<uint8_t>{c.data}) << int(c.mode);
        // Closing here lets the next case Connect from a closed channel.
        chanel.Close();
    }
}

TEST_F(Ov02Queue, PortParametersAndSignalsCarryTheSettings) {
    ASSERT_EQ(Connect(adapter::lkUdp, pmRS232, "", 6000, 57600), 1);
    Answer(Packet({0, 'O', 'V', '0', '2', 0, 0, 0, 0, 0, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    Answer(Packet({1, 3, 0, 0}));
    Answer(Packet({2, 25}));
    // Speed code 6, read 1000 ms, inter-byte 50 ms, then 9000 and 0; packet number 0.
    EXPECT_EQ(Link()->sent.back(), Packet({16, 0, 0, 6, 0xE8, 0x03, 50, 0, 0x28, 0x23, 0}));
    Answer(Packet({16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // DTR on (1), RTS off (2 in bits 2-3).
    EXPECT_EQ(Link()->sent.back(), Packet({18, 0, 0, 1 | (2 << 2)}));
}

// SpeedCode maps the eight listed rates to codes 0 to 7; 300, which is not listed, gets 4.
TEST_F(Ov02Queue, SpeedCodes) {
    const std::pair<uint32_t, uint8_t> cases[] = {{1200, 0},  {2400, 1},  {4800, 2},   {9600, 3},
                                                  {19200, 4}, {38400, 5}, {57600, 6}, {115200, 7}, {300, 4}};
    for (auto [baud, code] : cases) EXPECT_EQ(SpeedCode(baud), code) << baud;
}

TEST_F(Ov02Queue, AnswerZeroTagAndIdChecks) {
    struct Case {
        const char* tag;
        const char* adapterId;
        const char* setting;
        bool accepted;
        const char* text;
    };
    // An empty setting accepts any id. A set id must match exactly, so AB (a prefix) and ABCD
    // (longer) are both refused. A tag other than OV02 is refused even when no id is set.
    const Case cases[] = {
        {"OV02", "ABC", "", true, "ID адаптера: ABC"},
        {"OV02", "ABC", "ABC", true, "ID адаптера: ABC"},
        {"OV02", "0123456789ABCDEF", "0123456789ABCDEF", true, "ID адаптера: 0123456789ABCDEF"},
        {"OV02", "ABC", "AB", false, "ID адаптера не совпадает"},
        {"OV02", "ABC", "ABCD", false, "ID адаптера не совпадает"},
        {"OV03", "ABC", "", false, "Не верный тип адаптера"},
    };
    for (const Case& c : cases) {
        console.clear();
        ASSERT_EQ(Connect(adapter::lkUdp, pmRS232, c.setting), 1);
        Bytes a{0};
        a.insert(a.end(), c.tag, c.tag + 4);
        a.insert(a.end(), 5, 0);
        std::string id = c.adapterId;
        id.resize(16, '\0');
        a.insert(a.end(), id.begin(), id.end());
        Answer(Packet(a));
        EXPECT_TRUE(Said(c.text)) << c.adapterId << "/" << c.setting;
        if (c.accepted) {
            // Once accepted, the step becomes stRedirect and Retries() reads 2 right after the
            // move.
            EXPECT_EQ(chanel.Step(), TOv02QueueIDChanel::stRedirect);
            EXPECT_EQ(chanel.Retries(), 2);
        } else {
            // Once refused, the channel is closed with no step countdown left, but the link object
            // remains.
            EXPECT_EQ(chanel.State(), csClosed);
            EXPECT_EQ(chanel.StepCountdown(), 0);
            EXPECT_NE(chanel.Link(), nullptr) << "kept until the next connect or close";
            // 200 ticks (10 s) bring no further connection request.
            Ticks(200);
            EXPECT_EQ(Link()->sent.size(), 1u) << "no more requests after a refusal";
        }
        chanel.Close();
    }
}

TEST_F(Ov02Queue, PendingLimitAndNumberWrap) {
    OpenUdp();
    const uint8_t req[] = {1, 3, 0, 0, 0, 1};
    // Twenty sends are accepted, with numbers 1 to 20; the 21st is refused and the count stays at
    // 20.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(chanel.Send(req, 6, i, false));
    EXPECT_EQ(chanel.GetCount(), 20);
    EXPECT_FALSE(chanel.Send(req, 6, 20, false));
    EXPECT_EQ(chanel.GetCount(), 20);
    // Answer them all, then run the number up to its end.
    for (uint16_t n = 1; n <= 20; ++n) Answer(ModbusAnswer(n, {1}));
    EXPECT_EQ(chanel.GetCount(), 0);
    // Each round sends one packet and answers it at once, so the pending limit never interferes
    // while the number climbs.
    while (chanel.NextPacketNumber() != 0x7FFF) {
        ASSERT_TRUE(chanel.Send(req, 6, 1, true));
        Answer(ModbusAnswer(LastNumber(), {1}));
    }
    ASSERT_TRUE(chanel.Send(req, 6, 1, true));
    EXPECT_EQ(LastNumber(), 0x7FFF);
    // After 0x7FFF the next number is 1, never 0.
    EXPECT_EQ(chanel.NextPacketNumber(), 1);
    ASSERT_TRUE(chanel.Send(req, 6, 1, true));
    EXPECT_EQ(LastNumber(), 1);
}

TEST_F(Ov02Queue, LossTimingAndRestartByOtherAnswers) {
    for (int32_t timeout : {6000, 2000}) {
        OpenUdp(pmModbusCfg, timeout);
        lost.clear();
        const uint8_t req[] = {1, 3, 0, 0, 0, 1};
        ASSERT_TRUE(chanel.Send(req, 6, 100, false));
        ASSERT_TRUE(chanel.Send(req, 6, 200, false));
        // In ticks: 6000 ms gives full = 120 and restarted = 100, that is 1000 ms less. 2000 ms is
        // below 3000, so restarted equals full at 40.
        int full = timeout / 50, restarted = (timeout >= 3000 ? timeout - 1000 : timeout) / 50;
        Ticks(10);
        // An answer to the second restarts the first with the shorter allowance...
        Answer(ModbusAnswer(2, {7}));
        // ...and so does an answer to a packet that is not pending.
        Ticks(5);
        Answer(ModbusAnswer(77, {7}));
        ASSERT_EQ(chanel.GetCount(), 1);
        // Packet 100 had run 10 ticks, was restarted, then ran 5 more. The answer to 77 reset it
        // to restarted again instead of letting it keep counting.
        EXPECT_EQ(chanel.Pending().begin()->second.ticks, restarted);
        Ticks(restarted - 1);
        EXPECT_TRUE(lost.empty());
        Ticks(1);
        EXPECT_EQ(lost, std::vector<TRequestId>{100}) << timeout;
        EXPECT_TRUE(Said("Пакет потерян"));
        // Unanswered from the start, a packet lasts the full time-out.
        ASSERT_TRUE(chanel.Send(req, 6, 300, false));
        // With no answer in between, packet 300 is lost only after the full count.
        Ticks(full - 1);
        EXPECT_EQ(lost.size(), 1u);
        Ticks(1);
        EXPECT_EQ(lost.back(), 300);
        // Only the answer to number 2 was delivered; the answer to 77 matched no pending packet
        // and did not go up.
        EXPECT_EQ(answers.size(), 1u);
        chanel.Close();
        answers.clear();
    }
}

// A time-out of 0 falls back to 6000 ms, that is 120 ticks.
TEST_F(Ov02Queue, UnreadableTimeoutUsesTheDefault) {
    OpenUdp(pmModbusCfg, 0);
    const uint8_t req[] = {1};
    ASSERT_TRUE(chanel.Send(req, 1, 1, false));
    EXPECT_EQ(chanel.Pending().begin()->second.ticks, 6000 / 50);
}

TEST_F(Ov02Queue, EmptyAnswersErrorsAndSilentRequests) {
    OpenUdp();
    std::vector<TRequestId> errors;
    const uint8_t req[] = {1, 3};
    ASSERT_TRUE(chanel.Send(req, 2, 10, false));
    // An empty answer still reaches the handler, with an empty payload. The console line checked
    // next appears only when Send's last flag was false.
    Answer(ModbusAnswer(1, {}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (std::pair<TRequestId, Bytes>{10, {}}));
    EXPECT_TRUE(Said("Нет ответа на команду"));

    console.clear();
    ASSERT_TRUE(chanel.Send(req, 2, 11, true));
    Answer(ModbusAnswer(2, {}));
    EXPECT_FALSE(Said("Нет ответа на команду"));

    // An error answer: the loss event without an error handler, the error event with one.
    ASSERT_TRUE(chanel.Send(req, 2, 12, true));
    // 0xD0 is type 80 with the top bit set: an error answer for packet number 3. With no error
    // handler set, request 12 counts as lost.
    Answer(Packet({0xD0, 3, 0, 1}));
    EXPECT_TRUE(Said("Ошибка пакета"));
    EXPECT_EQ(lost, std::vector<TRequestId>{12});
    // Once an error handler is set, it gets the id instead, and lost stays at one entry.
    chanel.SetOnErrorPacketEvent([&](TRequestId id) { errors.push_back(id); });
    ASSERT_TRUE(chanel.Send(req, 2, 13, false));
    Answer(Packet({0xD0, 4, 0, 1}));
    EXPECT_EQ(errors, std::vector<TRequestId>{13});
    EXPECT_EQ(lost.size(), 1u);
    // Answered and failed packets alike leave the pending list.
    EXPECT_EQ(chanel.GetCount(), 0);
}

TEST_F(Ov02Queue, InstrumentRequestOfOddLengthLosesItsLastByte) {
    OpenUdp(pmKlrReq);
    const uint8_t req[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(chanel.Send(req, 5, 1, false));
    // Five bytes go out as count 2 followed by four data bytes; as in SendKlrRequest, the count is
    // in two-byte units.
    EXPECT_EQ(Link()->sent.back(), Packet({64, 1, 0, 2, 0, 1, 2, 3, 4}));
    // A port set-up answer in the exchange goes up as an empty answer under its packet number.
    Answer(Packet({32, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (std::pair<TRequestId, Bytes>{9, {}}));
}

TEST_F(Ov02Queue, RepeatAsksForTheFirstLostPacketNumber) {
    OpenUdp();
    const uint8_t req[] = {1, 3};
    // Nothing has been lost under id 500 yet, so there is nothing to repeat.
    EXPECT_FALSE(chanel.RepeatPacket(500, false));
    ASSERT_TRUE(chanel.Send(req, 2, 500, false));  // number 1
    // 120 ticks is the default 6000 ms, enough to lose each packet in turn.
    Ticks(120);
    ASSERT_TRUE(chanel.Send(req, 2, 500, false));  // number 2, same request id
    Ticks(120);
    EXPECT_EQ(lost, (std::vector<TRequestId>{500, 500}));
    // With two losses under one id, the map keeps the first number, 1.
    EXPECT_EQ(chanel.LostPackets().at(500), 1);
    Link()->sent.clear();
    ASSERT_TRUE(chanel.RepeatPacket(500, false));
    // The repeat request is type 3, a byte 1, then number 1 little-endian, the same layout that
    // SendRepeatQueue(1, n) builds.
    EXPECT_EQ(Link()->sent.back(), Packet({3, 1, 1, 0}));
    Answer(ModbusAnswer(1, {0xAB}));
    ASSERT_EQ(answers.size(), 1u);
    // The repeated answer goes up under request id 500, although the packet left the pending list
    // when it was lost.
    EXPECT_EQ(answers[0], (std::pair<TRequestId, Bytes>{500, {0xAB}}));
    EXPECT_EQ(chanel.LostPackets().count(500), 1u) << "the lost entry stays";
    chanel.Close();
    EXPECT_TRUE(chanel.LostPackets().empty());
}

TEST_F(Ov02Queue, ClosingRealIpRedirectsThePortBack) {
    OpenUdp();
    std::vector<Bytes> sent;
    Link()->onSend = [&](const Bytes& b) { sent.push_back(b); };
    QPointer<TAsyncChanel> watch(Link());
    chanel.Close();
    // Over UDP the close sends one type 1 packet carrying 192, 0, 0, and only then frees the link.
    EXPECT_EQ(sent, std::vector<Bytes>{Packet({1, 192, 0, 0})});
    EXPECT_TRUE(Said("Перенаправление UDP порта"));
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(chanel.State(), csClosed);
    // Packet numbering starts again from 1 after a close.
    EXPECT_EQ(chanel.NextPacketNumber(), 1);

    // Over the relay server the close sends nothing first.
    ASSERT_EQ(Connect(adapter::lkRelay), 1);
    Link()->onSend = [&](const Bytes& b) { sent.push_back(b); };
    sent.clear();
    chanel.Close();
    EXPECT_TRUE(sent.empty());
}

TEST_F(Ov02Queue, ConnectRefusalsAndCancel) {
    // Port mode 4 is refused with -1 before any link is made; link kind 7 gets the same result.
    EXPECT_EQ(Connect(adapter::lkUdp, 4), -1);
    EXPECT_EQ(chanel.Link(), nullptr);
    EXPECT_EQ(Connect(7), -1);
    EXPECT_EQ(chanel.State(), csClosed);
    ASSERT_EQ(Connect(adapter::lkRelay), 1);
    EXPECT_EQ(chanel.State(), csConnecting);
    // A second Connect while connecting returns -3 and leaves the channel closed with no link.
    EXPECT_EQ(Connect(adapter::lkRelay), -3);
    EXPECT_EQ(chanel.State(), csClosed);
    EXPECT_EQ(chanel.Link(), nullptr);
    // A serial link that never opens fails after 60 s with the general text.
    serialState = csConnecting;
    ASSERT_EQ(Connect(adapter::lkSerial), 1);
    EXPECT_EQ(chanel.Step(), TOv02QueueIDChanel::stLinkWait);
    // 1200 ticks = 60 s; the text appears on the 1200th tick, not before.
    Ticks(1199);
    EXPECT_FALSE(Said("Истек таймаут команды"));
    Ticks(1);
    EXPECT_TRUE(Said("Истек таймаут команды"));
}

TEST_F(Ov02Queue, LinkLostInsideItsOwnEventIsFreedLater) {
    OpenUdp();
    QPointer<TAsyncChanel> watch(chanel.Link());
    // The link reports csClosed from inside its own state event, so the channel drops its pointer
    // at once but leaves the deletion to the event loop.
    Link()->Report(csClosed);
    EXPECT_EQ(chanel.State(), csClosed);
    EXPECT_EQ(chanel.Link(), nullptr);
    EXPECT_FALSE(watch.isNull()) << "still inside its own state event";
    EXPECT_TRUE(FreedLater(watch));
}

TEST_F(Ov02Queue, HandlerClosingTheChanelInsideAnAnswerIsSafe) {
    OpenUdp();
    chanel.SetOnRecvPacketEvent([this](const uint8_t*, uint16_t, TRequestId id) {
        answers.emplace_back(id, Bytes{});
        // Closing inside the first answer's handler must stop parsing of the rest of the same
        // read.
        chanel.Close();
    });
    const uint8_t req[] = {1};
    ASSERT_TRUE(chanel.Send(req, 1, 1, false));
    ASSERT_TRUE(chanel.Send(req, 1, 2, false));
    sim::TFakeLink* link = Link();
    QPointer<TAsyncChanel> watch(link);
    Bytes both = ModbusAnswer(1, {1});
    Bytes second = ModbusAnswer(2, {2});
    both.insert(both.end(), second.begin(), second.end());
    // Both answers arrive in one read.
    link->Deliver(both);
    EXPECT_EQ(answers.size(), 1u) << "the rest of the read belongs to a closed channel";
    EXPECT_EQ(chanel.State(), csClosed);
    EXPECT_TRUE(FreedLater(watch));
}

TEST_F(Ov02Queue, PasswordRefused) {
    ASSERT_EQ(Connect(adapter::lkUdp, pmModbusCfg), 1);
    Answer(Packet({0, 'O', 'V', '0', '2', 0, 0, 0, 0, 0, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    Answer(Packet({1, 3, 0, 0}));
    Answer(Packet({2, 25}));
    // The configured password "pass" is padded with zeros to eight bytes.
    EXPECT_EQ(Link()->sent.back(), Packet({5, 'p', 'a', 's', 's', 0, 0, 0, 0}));
    // A 0 in the password answer means refusal: the channel closes with no step countdown left.
    Answer(Packet({5, 0}));
    EXPECT_TRUE(Said("Неправильный пароль"));
    EXPECT_EQ(chanel.State(), csClosed);
    EXPECT_EQ(chanel.StepCountdown(), 0);
}

}  // namespace
