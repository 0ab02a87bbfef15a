/*
 * Runs the RE-02 queue channel TOv02QueueIDChanel end to end: requests pass through the simulated
 * sim::TOv02Adapter to a simulated Modbus instrument over a UDP peer, a relay server or a
 * pseudo-terminal serial line. The fixture wires the adapter to the instrument and records console
 * lines and answers with their request ids. Connect opens the channel with one link kind and port
 * mode, and each test waits for csOpen before sending. Checks cover the answer bytes and how many
 * packets of each kind the adapter counted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channels/transports/comprt.h"
#include "channels/modbus.h"
#include "channels/ov02chanel.h"
#include "tests/main/testsupport.h"
#include "tests/sim/modbusinstrument.h"
#include "tests/sim/netpeer.h"
#include "tests/sim/ov02adapter.h"
#include "tests/sim/ptyinstrument.h"
#include "tests/sim/relaypeer.h"

using namespace OV02_Chanel;
using sim::Bytes;

namespace {

// Ten-byte client record passed to Connect; the relay test expects the relay to receive it
// unchanged.
const uint8_t kClient[10] = {'P', 'A', 'R', 'V', 'O', 'L', 1, 0, 0, 1};

// The RE-02 channel with its real links and timer, an adapter and an instrument behind it.
class Ov02EndToEnd : public ::testing::Test {
protected:
    // Registers 40003 and 40004 hold the values ReadTwoRegisters expects, and DelayMs is set to 0.
    Ov02EndToEnd() : instrument(30001, 16, 40001, 16) {
        instrument.Address = 1;
        instrument.DelayMs = 0;
        instrument.Reg(40003) = 0x1234;
        instrument.Reg(40004) = 0xABCD;
        // The adapter hands each request it unwraps to the instrument and returns the instrument's
        // answer.
        adapter.Device = [this](const Bytes& r) { return instrument.Answer(r); };
        chanel.SetConsoleFunction([this](const std::string& s) { console.push_back(s); });
        chanel.SetOnRecvPacketEvent([this](const uint8_t* d, uint16_t n, TRequestId id) {
            answers.emplace_back(id, Bytes(d, d + n));
        });
    }

    // Only the link kind, port mode, host and port vary between tests; the device id is always
    // RE02-0001.
    int32_t Connect(int32_t kind, uint8_t mode, const std::string& host, int32_t port) {
        return chanel.Connect(19200, 500, 20, true, true, mode, kind, 1, "", 19200, "", "", "RE02-0001", host, port,
                              3000, "pass", kClient);
    }

    // Reads two holding registers through the open channel and checks the answer.
    void ReadTwoRegisters() {
        // Opening can take several seconds, hence the 8 s wait; the console lines are printed on
        // failure.
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 8000)) << Console();
        uint8_t req[16];
        size_t size = sizeof req;
        ASSERT_TRUE(BuildReadRegistersRequest(req, size, 1, 40003, 2));
        // 4242 is the request id that must come back with the answer.
        ASSERT_TRUE(chanel.Send(req, uint16_t(size), 4242, false));
        ASSERT_TRUE(test::WaitFor([&] { return !answers.empty(); }, 5000)) << Console();
        EXPECT_EQ(answers[0].first, 4242);
        // Address 1, function 3, a count of 4 data bytes and the two register values, with the CRC
        // appended.
        EXPECT_EQ(answers[0].second,
                  sim::TModbusInstrument::WithCrc({1, 3, 4, 0x12, 0x34, 0xAB, 0xCD}));
        // No request remains counted once the single answer has arrived.
        EXPECT_EQ(chanel.GetCount(), 0);
    }

    std::string Console() const {
        std::string all;
        for (const std::string& s : console) all += s + "\n";
        return all;
    }

    sim::TModbusInstrument instrument;
    sim::TOv02Adapter adapter;
    TOv02QueueIDChanel chanel;
    std::vector<std::string> console;
    std::vector<std::pair<TRequestId, Bytes>> answers;
};

TEST_F(Ov02EndToEnd, RealIpOverUdp) {
    // The UDP peer feeds each datagram to the adapter's stream handler and sends back what the
    // handler returns.
    sim::TUdpPeer peer([this](const Bytes& d) { return adapter.HandleStream(d); });
    ASSERT_EQ(Connect(adapter::lkUdp, pmRS485, "127.0.0.1", peer.Port()), 1);
    ReadTwoRegisters();
    EXPECT_EQ(adapter.CountOf(1), 1u);  // redirection
    // Each of the packet kinds 32 and 33 was counted once for the single read.
    EXPECT_EQ(adapter.CountOf(32), 1u);
    EXPECT_EQ(adapter.CountOf(33), 1u);
    chanel.Close();
    // The port is redirected back before the link goes.
    ASSERT_TRUE(test::WaitFor([&] { return adapter.CountOf(1) == 2; }, 2000));
    EXPECT_EQ(adapter.Packets().back(), sim::TOv02Adapter::Packet({1, 192, 0, 0}));
}

TEST_F(Ov02EndToEnd, RelayServer) {
    // The relay peer forwards to the same adapter; no connection-request packet reaches the
    // adapter, as the later check shows.
    sim::TRelayPeer relay(adapter);
    ASSERT_EQ(Connect(adapter::lkRelay, pmModbusCfg, "127.0.0.1", relay.Port()), 1);
    ReadTwoRegisters();
    EXPECT_EQ(relay.ClientRecord(), Bytes(kClient, kClient + 10));
    Bytes id(16, 0);
    std::string wanted = "RE02-0001";
    // The relay receives the device id as 16 bytes: the text RE02-0001 followed by zeros.
    std::copy(wanted.begin(), wanted.end(), id.begin());
    EXPECT_EQ(relay.DeviceId(), id);
    EXPECT_EQ(adapter.CountOf(0), 0u) << "the relay's association stands for the connection request";
    EXPECT_EQ(adapter.CountOf(5), 1u);
    EXPECT_EQ(adapter.CountOf(80), 1u);
}

TEST_F(Ov02EndToEnd, FramedSerialLine) {
    sim::TPtyInstrument line;
    // Each raw chunk from the line goes through the adapter's framed handler; an empty result
    // writes no reply.
    line.SetScript([this](const Bytes& raw) -> std::optional<sim::TPtyInstrument::Reply> {
        Bytes out = adapter.HandleFramed(raw);
        if (out.empty()) return std::nullopt;
        return sim::TPtyInstrument::Reply{out, 0};
    });
    // The serial port list is replaced by the pseudo-terminal alone so that the channel opens it,
    // and the saved list is put back at the end.
    std::vector<std::string> saved = comprt::ComPort::ComList().All();
    comprt::ComPort::ComList().Replace({line.SlavePath()});
    ASSERT_EQ(Connect(adapter::lkSerial, pmRS232, "", 0), 1);
    ReadTwoRegisters();
    EXPECT_EQ(adapter.CountOf(18), 1u);  // the port's signals
    EXPECT_EQ(adapter.CountOf(17), 1u);
    // Every packet went framed: the adapter saw each one whole.
    EXPECT_EQ(adapter.Packets().front(), (Bytes{0x00, 0xBF, 0x40}));
    chanel.Close();
    comprt::ComPort::ComList().Replace(saved);
}

// A page of 255 records of 256 bytes reaches the frame whole through the
// adapter's framing on a serial line.
TEST_F(Ov02EndToEnd, FramedSerialLineCarriesTheLongestAnswer) {
    // The page starts with address 1, function 65 and the five request data bytes echoed, then
    // filler up to the longest answer less its CRC.
    Bytes page{1, 65, 2, 0x38, 0, 0, 255};
    // i * 13 cut to a byte gives varied filler, so a dropped or reordered byte changes the
    // comparison.
    for (size_t i = page.size(); i < MODBUS_MAX_ANSWER_LENGTH - MODBUS_CRC_LENGTH; ++i) page.push_back(uint8_t(i * 13));
    // Function 65 is answered with the whole page and its CRC, whatever the request holds.
    instrument.UserFunctions[65] = [&page](const Bytes&) { return sim::TModbusInstrument::WithCrc(page); };
    sim::TPtyInstrument line;
    line.SetScript([this](const Bytes& raw) -> std::optional<sim::TPtyInstrument::Reply> {
        Bytes out = adapter.HandleFramed(raw);
        if (out.empty()) return std::nullopt;
        return sim::TPtyInstrument::Reply{out, 0};
    });
    std::vector<std::string> saved = comprt::ComPort::ComList().All();
    comprt::ComPort::ComList().Replace({line.SlavePath()});
    ASSERT_EQ(Connect(adapter::lkSerial, pmRS232, "", 0), 1);
    ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 8000)) << Console();
    const uint8_t data[5] = {2, 0x38, 0, 0, 255};
    uint8_t req[16];
    size_t size = sizeof req;
    ASSERT_TRUE(BuildFunctionRequest(req, size, 1, 65, data, sizeof data));
    // 1000 is the request id; the answer is checked by content only.
    ASSERT_TRUE(chanel.Send(req, uint16_t(size), 1000, false));
    ASSERT_TRUE(test::WaitFor([&] { return !answers.empty(); }, 8000)) << Console();
    EXPECT_EQ(answers[0].second, sim::TModbusInstrument::WithCrc(page));
    chanel.Close();
    comprt::ComPort::ComList().Replace(saved);
}

TEST_F(Ov02EndToEnd, LostAnswerIsRepeatedByTheAdapter) {
    sim::TUdpPeer peer([this](const Bytes& d) { return adapter.HandleStream(d); });
    ASSERT_EQ(Connect(adapter::lkUdp, pmModbusCfg, "127.0.0.1", peer.Port()), 1);
    ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 8000)) << Console();
    std::vector<TRequestId> lost;
    chanel.SetOnLostPacketEvent([&](TRequestId id) { lost.push_back(id); });
    // The adapter drops one answer, so the channel reports request 7 as lost.
    adapter.DropAnswers = 1;
    uint8_t req[16];
    size_t size = sizeof req;
    ASSERT_TRUE(BuildReadRegistersRequest(req, size, 1, 40003, 2));
    ASSERT_TRUE(chanel.Send(req, uint16_t(size), 7, true));
    ASSERT_TRUE(test::WaitFor([&] { return !lost.empty(); }, 6000));
    // Request 7 is sent again, and its answer then arrives carrying id 7.
    ASSERT_TRUE(chanel.RepeatPacket(7, false));
    ASSERT_TRUE(test::WaitFor([&] { return !answers.empty(); }, 3000));
    EXPECT_EQ(answers[0].first, 7);
    EXPECT_EQ(answers[0].second, sim::TModbusInstrument::WithCrc({1, 3, 4, 0x12, 0x34, 0xAB, 0xCD}));
}

}  // namespace
