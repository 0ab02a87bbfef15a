/*
 * Checks the OV02 protocol object against fixed bytes in both directions, over a TFakeLink that
 * records each write. Builder tests call one Send method on a new object and compare the single
 * write with the plain packet or with its framed form. A plain packet is the type byte, then
 * little-endian fields, then two CRC bytes, as built by the simulator's Packet. A framed packet is
 * the same bytes, escaped, between two 0x7E flags. Parser and de-framer tests feed bytes to
 * Receive and compare the events, which Recorder turns into text, in the order they fire. The last
 * test installs a logging host through the global SetServiceHost.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/chanelpoolintf.h"
#include "services/services.h"
#include "channels/ov02chanel.h"
#include "tests/sim/fakelink.h"
#include "tests/sim/ov02adapter.h"

using namespace OV02_Chanel;
using sim::Bytes;

namespace {

// Wraps a body that starts with its type byte the way the simulated adapter does, so expected CRC
// bytes come from the simulator instead of being written out.
Bytes Packet(Bytes body) { return sim::TOv02Adapter::Packet(std::move(body)); }

// One builder call with its expected write: plain is the bare packet, framed is those bytes
// escaped between two 0x7E flags.
struct BuilderCase {
    const char* name;
    std::function<void(TOv02Chanel&)> build;
    Bytes plain;
    Bytes framed;
};

// For example, the UDP-port case puts port 0x1234 as 34 12 after the one-byte 3. When framed, the
// bytes 01, 03, 12 and 15 lie below 0x20, so each becomes 0x7D followed by the byte XOR 0x20,
// while 34 and 67 pass unchanged. The two CRC bytes are escaped like any other byte.
TEST(Ov02Builders, GoldenBytesPlainAndFramed) {
    const BuilderCase cases[] = {
        {"connection request", [](TOv02Chanel& c) { c.SendConnectionRequest(); }, {0x00, 0xBF, 0x40},
         {0x7E, 0x7D, 0x20, 0xBF, 0x40, 0x7E}},
        {"change UDP port", [](TOv02Chanel& c) { c.SendChangeUdpPort(3, 0x1234); },
         {0x01, 0x03, 0x34, 0x12, 0x67, 0x15},
         {0x7E, 0x7D, 0x21, 0x7D, 0x23, 0x34, 0x7D, 0x32, 0x67, 0x7D, 0x35, 0x7E}},
        {"connect action", [](TOv02Chanel& c) { c.SendConnectAction(25); }, {0x02, 0x19, 0xC1, 0x1A},
         {0x7E, 0x7D, 0x22, 0x7D, 0x39, 0xC1, 0x7D, 0x3A, 0x7E}},
        {"UART1 parameters", [](TOv02Chanel& c) { c.SendUart1Params(3, 1000, 50, 9000, 0, 0x0102); },
         {0x10, 0x02, 0x01, 0x03, 0xE8, 0x03, 0x32, 0x00, 0x28, 0x23, 0x00, 0x76, 0xAA},
         {0x7E, 0x7D, 0x30, 0x7D, 0x22, 0x7D, 0x21, 0x7D, 0x23, 0xE8, 0x7D, 0x23, 0x32, 0x7D, 0x20, 0x28, 0x23,
          0x7D, 0x20, 0x76, 0xAA, 0x7E}},
        {"UART1 signals", [](TOv02Chanel& c) { c.SendUart1Signals(1, 2, 7); }, {0x12, 0x07, 0x00, 0x09, 0x74, 0x9B},
         {0x7E, 0x7D, 0x32, 0x7D, 0x27, 0x7D, 0x20, 0x7D, 0x29, 0x74, 0x9B, 0x7E}},
    };
    for (const BuilderCase& c : cases) {
        // Each case gets a new link and object for each framing mode, so the one recorded write
        // belongs to that call alone.
        for (bool framing : {false, true}) {
            sim::TFakeLink link;
            TOv02Chanel p(&link, framing);
            c.build(p);
            // ASSERT stops this case on a wrong write count before sent[0] is read.
            ASSERT_EQ(link.sent.size(), 1u) << c.name;
            EXPECT_EQ(link.sent[0], framing ? c.framed : c.plain) << c.name << (framing ? " framed" : " plain");
        }
    }
}

// Plain mode only. Payload bytes such as 0x7E and 0x7D are copied unescaped. The password "abc" is
// padded with five zeros to eight bytes. SendKlrRequest with a count of 1 puts out two data bytes
// (01 03) and leaves the 0xFF out.
TEST(Ov02Builders, RemainingCommandsPlain) {
    const std::pair<std::function<void(TOv02Chanel&)>, Bytes> cases[] = {
        {[](TOv02Chanel& c) { c.SendRepeatQueue(1, 5); }, {0x03, 0x01, 0x05, 0x00, 0x52, 0xF0}},
        {[](TOv02Chanel& c) { c.SendPassword("abc"); },
         {0x05, 0x61, 0x62, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB8, 0x11}},
        {[](TOv02Chanel& c) { c.SendUart2Params(4, 3000, 20, 0, 0); },
         {0x20, 0x00, 0x00, 0x04, 0xB8, 0x0B, 0x14, 0x00, 0x00, 0x00, 0x00, 0xA5, 0xA4}},
        {[](TOv02Chanel& c) {
             const uint8_t d[] = {0x7E, 0x7D, 0x05};
             c.SendUart1Data(d, 3, 0, 9);
         },
         {0x11, 0x09, 0x00, 0x00, 0x00, 0x03, 0x00, 0x7E, 0x7D, 0x05, 0x8F, 0x4C}},
        {[](TOv02Chanel& c) {
             const uint8_t d[] = {0x01, 0x03, 0xFF};
             c.SendKlrRequest(d, 1, 2);
         },
         {0x40, 0x02, 0x00, 0x01, 0x00, 0x01, 0x03, 0x1B, 0x4B}},
        {[](TOv02Chanel& c) {
             const uint8_t d[] = {0x11, 0x22};
             c.SendModbus(d, 2, 0x7FFF);
         },
         {0x50, 0xFF, 0x7F, 0x02, 0x00, 0x11, 0x22, 0xC7, 0x31}},
    };
    for (const auto& [build, expected] : cases) {
        sim::TFakeLink link;
        TOv02Chanel p(&link, false);
        build(p);
        ASSERT_EQ(link.sent.size(), 1u);
        EXPECT_EQ(link.sent[0], expected);
    }
}

// Only eight characters fit: of the twelve given, '8', '9', 'A' and 'B' are dropped, leaving type,
// eight bytes and two CRC bytes.
TEST(Ov02Builders, PasswordKeepsItsFirstEightCharacters) {
    sim::TFakeLink link;
    TOv02Chanel p(&link, false);
    p.SendPassword("0123456789AB");
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(Bytes(link.sent[0].begin(), link.sent[0].end()), Packet({5, '0', '1', '2', '3', '4', '5', '6', '7'}));
}

// Frame escapes a byte below 0x20, or equal to 0x7D or 0x7E, as 0x7D followed by the byte XOR
// 0x20. The bytes 0x20, 0x7F and 0xFF pass as they are. A one-byte input therefore needs at most
// four output bytes: flag, escape, byte, flag.
TEST(Ov02Framing, EscapeTable) {
    const std::pair<uint8_t, Bytes> cases[] = {
        {0x7E, {0x7D, 0x5E}}, {0x7D, {0x7D, 0x5D}}, {0x05, {0x7D, 0x25}}, {0x00, {0x7D, 0x20}},
        {0x1F, {0x7D, 0x3F}}, {0x20, {0x20}},       {0x7F, {0x7F}},       {0xFF, {0xFF}},
    };
    for (const auto& [in, out] : cases) {
        uint8_t buf[4];
        // Frame returns the number of bytes it wrote into buf.
        uint16_t n = TOv02Chanel::Frame(&in, 1, buf);
        Bytes expected{0x7E};
        expected.insert(expected.end(), out.begin(), out.end());
        expected.push_back(0x7E);
        EXPECT_EQ(Bytes(buf, buf + n), expected) << int(in);
    }
}

// Records every event of a protocol object as text.
struct Recorder {
    // One line per fired event, in firing order; the tests compare the whole vector, so an extra,
    // missing or reordered event fails.
    std::vector<std::string> events;
    void Attach(TOv02Chanel& p) {
        // Every handler captures add, which holds this, so the Recorder must stay alive for as
        // long as the protocol object may fire events.
        auto add = [this](std::string s) { events.push_back(std::move(s)); };
        p.SetOnConnectionRequest([add](const CONNECTION_REQUEST_COMMAND* r) {
            // adapterType is taken as exactly four bytes. AnswerTable shows that AdapterIdText
            // gives ABC for a zero-padded id and all sixteen characters when no byte is zero.
            add("conn " + std::string(r->adapterType, 4) + " " + adapter::AdapterIdText(r->adapterId));
        });
        p.SetOnChangeUdpPortAnsver([add](uint8_t f, uint16_t port) { add("udp " + std::to_string(f) + " " + std::to_string(port)); });
        p.SetOnConnectActionAnsver([add](uint8_t a) { add("action " + std::to_string(a)); });
        p.SetOnRepeatQueueAnsver([add](uint8_t f, uint16_t v) { add("repeat " + std::to_string(f) + " " + std::to_string(v)); });
        p.SetOnGetQueueStatusAnsver([add](uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
            add("status " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " + std::to_string(d));
        });
        p.SetOnPasswordAnsver([add](uint8_t v) { add("password " + std::to_string(v)); });
        p.SetOnSetUart1ParamsAnwer([add](uint16_t id) { add("params1 " + std::to_string(id)); });
        p.SetOnSetUart2ParamsAnwer([add](uint16_t id) { add("params2 " + std::to_string(id)); });
        // Builds the two UART data handlers, which differ only in their label. The data is
        // appended raw, so an answer with length 0 ends the line with a space.
        auto uart = [add](const char* name) {
            return [add, name](uint16_t id, uint16_t req, uint16_t n, const uint8_t* d) {
                add(std::string(name) + " " + std::to_string(id) + " " + std::to_string(req) + " " +
                    std::string(reinterpret_cast<const char*>(d), n));
            };
        };
        p.SetOnSendRecvUart1Anwer(uart("data1"));
        p.SetOnSendRecvUart2Anwer(uart("data2"));
        p.SetOnSignalUart1Anwer([add](uint16_t id, uint8_t s) { add("signal1 " + std::to_string(id) + " " + std::to_string(s)); });
        p.SetOnInOutSignalAnwer([add](uint16_t id, uint8_t s) { add("inout " + std::to_string(id) + " " + std::to_string(s)); });
        // Same as the UART factory but without a request field, for the KLR and Modbus answers.
        auto data = [add](const char* name) {
            return [add, name](uint16_t id, uint16_t n, const uint8_t* d) {
                add(std::string(name) + " " + std::to_string(id) + " " + std::string(reinterpret_cast<const char*>(d), n));
            };
        };
        p.SetOnKlrRequestAnwer(data("klr"));
        p.SetOnModbusAnwer(data("modbus"));
        // Prints id, e, then c. In AnswerTable the answer 0x91 5 0 3 prints 5 3 17, so c is 0x11,
        // the type byte with its top bit cleared.
        p.SetOnCommandError([add](uint16_t id, uint8_t e, uint8_t c) {
            add("error " + std::to_string(id) + " " + std::to_string(e) + " " + std::to_string(c));
        });
    }
};

// Concatenates packets so that one Receive call sees several answers back to back.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Builds a type 0 answer: the 4-byte tag, five 0xEE filler bytes, then the id padded with zeros or
// cut to 16 bytes.
Bytes Answer0(const std::string& tag, const std::string& id) {
    Bytes b{0};
    b.insert(b.end(), tag.begin(), tag.end());
    b.insert(b.end(), 5, 0xEE);
    std::string padded = id;
    padded.resize(16, '\0');
    b.insert(b.end(), padded.begin(), padded.end());
    return Packet(b);
}

// Drops the last CRC byte, leaving a packet one byte short.
Bytes Truncated(Bytes b) {
    b.pop_back();
    return b;
}

// Each case gets its own object on a plain link, so leftover bytes from one case never reach the
// next.
TEST(Ov02Parser, AnswerTable) {
    Bytes badCrc = Packet({2, 7});
    // Flipping the low bit of the last CRC byte makes the check fail while the length stays
    // correct.
    badCrc.back() ^= 1;
    // A Modbus answer: number 3, data length 02 00 (little-endian), then 'o' and 'k'.
    Bytes modbus = Packet({80, 3, 0, 2, 0, 'o', 'k'});
    const std::pair<Bytes, std::vector<std::string>> cases[] = {
        {Answer0("OV02", "ABC"), {"conn OV02 ABC"}},
        {Answer0("OV02", "0123456789ABCDEF"), {"conn OV02 0123456789ABCDEF"}},
        {Truncated(Answer0("OV02", "ABC")), {}},
        {Packet({1, 3, 0x88, 0x13}), {"udp 3 5000"}},
        {Packet({3, 1, 5, 0}), {"repeat 1 5"}},
        {Packet({4, 1, 0, 2, 0, 3, 0, 4, 0}), {"status 1 2 3 4"}},
        {Packet({5, 0}), {"password 0"}},
        {Packet({16, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8}), {"params1 9"}},
        {Packet({32, 9, 1, 1, 2, 3, 4, 5, 6, 7, 8}), {"params2 265"}},
        {Packet({17, 4, 0, 6, 0, 0, 0}), {"data1 4 6 "}},
        {Packet({33, 4, 0, 6, 0, 2, 0, 'h', 'i'}), {"data2 4 6 hi"}},
        {Packet({18, 1, 0, 9}), {"signal1 1 9"}},
        {Packet({48, 1, 0, 5}), {"inout 1 5"}},
        {Packet({64, 2, 0, 3, 0, 'a', 'b', 'c'}), {"klr 2 abc"}},
        // Several answers back to back, in order.
        {Join({Packet({2, 25}), modbus}), {"action 25", "modbus 3 ok"}},
        // A bad CRC skips its answer only.
        {Join({badCrc, Packet({2, 1})}), {"action 1"}},
        // An unknown type ends the buffer.
        {Join({modbus, {0x07}, Packet({2, 1})}), {"modbus 3 ok"}},
        // An error answer is reported and ends the buffer.
        {Join({Packet({0x91, 5, 0, 3}), Packet({2, 1})}), {"error 5 3 17"}},
        {Join({{0x91, 5, 0, 3, 0, 0}, Packet({2, 1})}), {}},
        {Join({Packet({2, 1}), Bytes{80, 1, 0}}), {"action 1"}},
    };
    for (const auto& [bytes, expected] : cases) {
        sim::TFakeLink link;
        TOv02Chanel p(&link, false);
        Recorder r;
        r.Attach(p);
        // Receive takes a signed 32-bit count. Each buffer goes in with one call, so these cases
        // never depend on how reads are split.
        p.Receive(bytes.data(), int32_t(bytes.size()));
        EXPECT_EQ(r.events, expected);
    }
}

// Only the Modbus handler is set. The action answer before it must be consumed and skipped without
// ending the buffer, or id 7 would never arrive.
TEST(Ov02Parser, UnsetEventIsSkipped) {
    sim::TFakeLink link;
    TOv02Chanel p(&link, false);
    std::vector<uint16_t> got;
    p.SetOnModbusAnwer([&](uint16_t id, uint16_t, const uint8_t*) { got.push_back(id); });
    // The second packet is a Modbus answer with number 7 and an empty payload (length 00 00).
    Bytes b = Join({Packet({2, 1}), Packet({80, 7, 0, 0, 0})});
    p.Receive(b.data(), int32_t(b.size()));
    EXPECT_EQ(got, std::vector<uint16_t>{7});
}

// Sends every byte value framed. It then decodes an answer whose number 0x7E7D puts the escape and
// flag values into the header as 7D 7E.
TEST(Ov02Deframer, RoundTripOfEveryByteValue) {
    sim::TFakeLink link;
    TOv02Chanel sender(&link, true);
    Bytes data(256);
    for (int i = 0; i < 256; ++i) data[size_t(i)] = uint8_t(i);
    sender.SendModbus(data.data(), uint16_t(data.size()), 0x7E7D);
    ASSERT_EQ(link.sent.size(), 1u);

    // The adapter answers with the same payload; fed back through the de-framer.
    Bytes answer = sim::TOv02Adapter::Frame(Packet(Join({{80, 0x7D, 0x7E, 0x00, 0x01}, data})));
    // The second object only decodes; it shares the link without sending anything.
    TOv02Chanel receiver(&link, true);
    Bytes got;
    uint16_t id = 0;
    receiver.SetOnModbusAnwer([&](uint16_t pid, uint16_t n, const uint8_t* d) {
        id = pid;
        got.assign(d, d + n);
    });
    receiver.Receive(answer.data(), int32_t(answer.size()));
    EXPECT_EQ(id, 0x7E7D);
    EXPECT_EQ(got, data);
    // Zero buffered bytes after the closing flag show that the frame was consumed whole.
    EXPECT_EQ(receiver.ReceiveLength(), 0u);
}

TEST(Ov02Deframer, ChunksFlagsAndEscapes) {
    sim::TFakeLink link;
    TOv02Chanel p(&link, true);
    Recorder r;
    r.Attach(p);
    auto feed = [&](const Bytes& b) { p.Receive(b.data(), int32_t(b.size())); };

    // Two flags with nothing between them form an empty frame, which must fire no event.
    feed({0x7E, 0x7E});
    EXPECT_TRUE(r.events.empty());

    // One frame byte by byte, carrying two answers.
    Bytes frame = sim::TOv02Adapter::Frame(Join({Packet({2, 25}), Packet({5, 1})}));
    // Feeding one byte per call checks that partial frame state carries across Receive calls.
    for (uint8_t b : frame) feed({b});
    EXPECT_EQ(r.events, (std::vector<std::string>{"action 25", "password 1"}));

    // An escape right before a flag stays pending for the next frame's first byte.
    r.events.clear();
    feed({0x7E, 0x41, 0x7D, 0x7E});
    EXPECT_TRUE(p.EscapePending());
    Bytes next = Packet({2, 3});
    Bytes shifted = next;
    shifted[0] ^= 0x20;  // 0x02 arrives as 0x22 and the pending escape turns it back
    // No opening flag is fed here: the last 0x7E of the earlier call starts this frame, and the
    // trailing 0x7E closes it.
    feed(Join({shifted, {next[1], next[2], next[3], 0x7E}}));
    EXPECT_EQ(r.events, std::vector<std::string>{"action 3"});
}

TEST(Ov02Deframer, OverlongFrameIsDroppedUpToItsClosingFlag) {
    sim::TFakeLink link;
    TOv02Chanel p(&link, true);
    Recorder r;
    r.Attach(p);
    // kReceiveBufferSize + 88 bytes after an opening flag, with no closing flag, are more than the
    // receive buffer holds; the next check requires the stored length to stay capped.
    Bytes junk(adapter::kReceiveBufferSize + 88, 0x41);
    junk.insert(junk.begin(), 0x7E);
    p.Receive(junk.data(), int32_t(junk.size()));
    EXPECT_LE(p.ReceiveLength(), adapter::kReceiveBufferSize);
    Bytes tail = Join({Packet({2, 9}), {0x7E}});  // still inside the long frame: dropped with it
    p.Receive(tail.data(), int32_t(tail.size()));
    EXPECT_TRUE(r.events.empty());
    // Only after the flag that ended the long frame does a new frame parse normally.
    Bytes good = sim::TOv02Adapter::Frame(Packet({2, 4}));
    p.Receive(good.data(), int32_t(good.size()));
    EXPECT_EQ(r.events, std::vector<std::string>{"action 4"});
}

TEST(Ov02Deframer, LongestInstrumentAnswerArrivesWhole) {
    // A page of 255 records of 256 bytes, framed and fed in serial-sized chunks.
    Bytes payload(MODBUS_MAX_ANSWER_LENGTH);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t('a' + i % 26);
    // Modbus header: type 80, number 7, then the payload length as two bytes, low byte first.
    Bytes body{80, 7, 0, uint8_t(payload.size() & 0xFF), uint8_t(payload.size() >> 8)};
    body.insert(body.end(), payload.begin(), payload.end());
    const Bytes framed = sim::TOv02Adapter::Frame(Packet(body));
    sim::TFakeLink link;
    TOv02Chanel p(&link, true);
    Recorder r;
    r.Attach(p);
    // 64-byte pieces split the frame in arbitrary places, including between an escape and its
    // byte. The buffer must still hold the full answer before it parses.
    for (size_t at = 0; at < framed.size(); at += 64)
        p.Receive(framed.data() + at, int32_t(std::min<size_t>(64, framed.size() - at)));
    EXPECT_EQ(r.events, std::vector<std::string>{"modbus 7 " + std::string(payload.begin(), payload.end())});
}

// Only with the stream flag (the third constructor argument) does the next read complete a packet
// cut after its first four bytes. Without it each read is parsed on its own: the first part is too
// short, and the rest starts with a 0 byte that reads as a short type 0 answer, so nothing fires.
TEST(Ov02Parser, StreamLinkCompletesAnAnswerSplitOverReads) {
    Bytes a = Packet({80, 1, 0, 3, 0, 'x', 'y', 'z'});
    for (bool stream : {false, true}) {
        sim::TFakeLink link;
        TOv02Chanel p(&link, false, stream);
        Recorder r;
        r.Attach(p);
        p.Receive(a.data(), 4);
        p.Receive(a.data() + 4, int32_t(a.size() - 4));
        if (stream)
            EXPECT_EQ(r.events, std::vector<std::string>{"modbus 1 xyz"});
        else
            EXPECT_TRUE(r.events.empty());
    }
}

// The main window's side of the logs, for the channel log lines.
class LogHost : public TServiceHost {
public:
    // Collects the console lines that the channel log writes because ChanelLogOn returns true.
    void AddConsoleLine(const std::string& line) override { lines.push_back(line); }
    // No pool, and automatic requests and the data log are off, so only channel log lines arrive.
    TChanelPoolIntf* Pool() override { return nullptr; }
    bool AutoRequestOn() override { return false; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return true; }
    void ClearSaveFileName() override {}
    std::vector<std::string> lines;
};

TEST(Ov02ChanelLog, PasswordBytesAreMasked) {
    LogHost host;
    SetServiceHost(&host);
    sim::TFakeLink link;
    TOv02Chanel p(&link, true);
    p.SendPassword("s3cret!!");
    p.SendConnectAction(25);
    Bytes answer = sim::TOv02Adapter::Frame(Packet({5, 1}));
    p.Receive(answer.data(), int32_t(answer.size()));
    // The host is global, so it is reset before the checks; a failing assertion then cannot leave
    // it pointing at this stack object.
    SetServiceHost(nullptr);

    // Three lines: two sends and one receive, in call order.
    ASSERT_EQ(host.lines.size(), 3u);
    Bytes sent = Packet({5, 's', '3', 'c', 'r', 'e', 't', '!', '!'});
    // The CRC would let a reader of the log test guesses of the password.
    EXPECT_EQ(host.lines[0], "( OV02 ) >>>  05 ** ** ** ** ** ** ** ** ** ** ");
    EXPECT_EQ(host.lines[1], "( OV02 ) >>>  02 19 C1 1A ");
    // Only the start of the received line is fixed; the CRC bytes after it are not spelled out.
    EXPECT_EQ(host.lines[2].rfind("( OV02 ) <<<  05 01 ", 0), 0u);
    // The link still got the real password.
    Bytes framed = sim::TOv02Adapter::Frame(sent);
    EXPECT_EQ(link.sent[0], framed);
}

}  // namespace
