// Requests through the pool reach a simulated instrument and come back over
// every network and modem kind, as a device frame's requests do.
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "services/services.h"
#include "channels/chanelpool.h"
#include "channels/modbus.h"
#include "channels/socketchanel.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/channels/chanelrecorders.h"
#include "tests/channels/modemtestsupport.h"
#include "tests/sim/modbusinstrument.h"
#include "tests/sim/moxapeer.h"

using sim::Bytes;

namespace {

// Service host that collects console lines and returns whatever pool the fixture set; auto
// requests are on and both logs are off.
struct Host : TServiceHost {
    std::vector<std::string> lines;
    TChanelPoolIntf* pool = nullptr;
    void AddConsoleLine(const std::string& line) override { lines.push_back(line); }
    TChanelPoolIntf* Pool() override { return pool; }
    bool AutoRequestOn() override { return true; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override {}
};

// Writes each name/value pair as a string value under key, one entry per pair.
void Store(const std::string& key, std::initializer_list<std::pair<const char*, const char*>> texts) {
    platform::TRegistry reg;
    reg.OpenKey(key, true);
    for (const auto& [name, value] : texts) reg.WriteString(name, value);
}

// n goes in as the buffer size and comes back as the request length.
Bytes ReadRequest(uint8_t address, uint16_t reg, uint16_t count) {
    uint8_t buf[16];
    size_t n = sizeof buf;
    EXPECT_TRUE(BuildReadRegistersRequest(buf, n, address, reg, count));
    return Bytes(buf, buf + n);
}

class NetworkPool : public ModemFixture {
protected:
    // Registers 40001 and 40002 are the two the round trip reads. The modem answers through the
    // same instrument, so every kind should yield the instrument's own answer.
    void SetUp() override {
        ModemFixture::SetUp();
        inst.Reg(40001) = 0x1234;
        inst.Reg(40002) = 0xBEEF;
        AnswerThroughModem();
        SetServiceHost(&host);
    }
    void AnswerThroughModem() {
        modem->SetResponder([this](const Bytes& r) { return inst.Answer(r).value_or(Bytes{}); });
    }
    void TearDown() override {
        // The pool is destroyed while the service host is still set, and the modem fixture is torn
        // down last.
        pool.reset();
        SetServiceHost(nullptr);
        ModemFixture::TearDown();
    }

    // Opens the stored kind, sends one read and returns the answer that came back.
    Bytes RoundTrip(int kind) {
        // The kind and the asynchronous flag are stored before the pool is built so that its
        // constructor reads them; ChanelKind confirms it did.
        platform::TRegistry reg;
        reg.OpenKey(TChanelPoolForm::kKey, true);
        reg.WriteInteger("CurrentChanel", kind);
        reg.WriteInteger("UsingAsyncChanel", 1);
        reg.CloseKey();
        pool = std::make_unique<TChanelPoolForm>(nullptr, &rx, &tx);
        host.pool = pool.get();
        EXPECT_EQ(pool->ChanelKind(), kind);
        Bytes answer;
        TRequestId got = -1;
        pool->SetOnRecvPacketEvent([&](const uint8_t* d, uint16_t n, TRequestId id) {
            answer.insert(answer.end(), d, d + n);
            got = id;
        });
        EXPECT_GE(pool->OpenChanel(), 0);
        // An empty answer comes back when the channel does not open within 4 s, and the caller's
        // comparison then fails.
        if (!test::WaitFor([&] { return pool->IsOpen(); }, 4000)) return {};
        Bytes request = ReadRequest(1, 40001, 2);
        // expected is taken from the instrument directly, so the caller compares the channel's
        // answer with what the instrument itself sends.
        expected = *inst.Answer(request);
        // 1234 is the request id passed in; the callback records the id that came back with the
        // answer.
        EXPECT_EQ(pool->SendPacket(request.data(), uint16_t(request.size()), 1234, 0), 1);
        test::WaitFor([&] { return answer.size() >= expected.size(); }, 3000);
        // The asynchronous kinds carry no request id.
        EXPECT_EQ(got, pool->QueueChanel() ? 1234 : 0);
        pool->CloseChanel();
        // Waits for the queue channel to reach csClosed; kinds without a queue channel pass at
        // once.
        test::WaitFor([&] { return !pool->QueueChanel() || pool->QueueChanel()->State() == csClosed; });
        pool.reset();
        return answer;
    }

    sim::TModbusInstrument inst{30001, 4, 40001, 4};
    Host host;
    QLabel rx, tx;
    std::unique_ptr<TChanelPoolForm> pool;
    Bytes expected;
};

}  // namespace

TEST_F(NetworkPool, EveryKindCarriesARequest) {
    // The same instrument answers behind this peer as behind the modem.
    sim::TMoxaPeer peer([this](const Bytes& r) { return inst.Answer(r).value_or(Bytes{}); });
    const std::string data = std::to_string(peer.DataPort());
    // Serial port 3's data and command bases, matching the DevicePortNum of 3 stored below.
    const std::string moxaData = std::to_string(peer.DataBaseFor(3));
    const std::string moxaCommand = std::to_string(peer.CommandBaseFor(3));
    const std::string setup = "\\Software\\Kestrane\\Parvolite\\ChanelSetup\\";
    Store(setup + "TapiChanel", {{"ModemName", "Fake"}, {"Telephone", "123"}, {"TotalTimeout", "500"},
                                 {"ByteTimeout", "30"}});
    Store(setup + "EthernetChanel", {{"IPAddress", "127.0.0.1"}, {"IPDataPort", data.c_str()},
                                     {"TotalTimeout", "500"}, {"ByteTimeout", "30"}, {"NetAddress", "1"}});
    // Kinds 2 and 8 read the MoxaChanel settings: kind 2 gets serial port 3's data base and kind 8
    // the peer's plain data port. Kind 3 uses the Ethernet settings, and kinds 1 and 7 go through
    // the modem.
    struct {
        int kind;
        std::string dataPort;
    } cases[] = {{1, ""}, {2, moxaData}, {3, ""}, {7, ""}, {8, data}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        if (!c.dataPort.empty())
            Store(setup + "MoxaChanel", {{"IPAddress", "127.0.0.1"}, {"IPDataPort", c.dataPort.c_str()},
                                         {"IPCommandPort", moxaCommand.c_str()}, {"DevicePortNum", "3"},
                                         {"TotalTimeout", "500"}, {"ByteTimeout", "30"}, {"NetAddress", "1"}});
        EXPECT_EQ(RoundTrip(c.kind), expected);
        // Modem hang-ups must finish before the next kind opens.
        Tapi()->WaitHangUps();
        // Kinds 1 and 7 used the modem, so a new one is made and wired to the instrument again.
        if (c.kind == 1 || c.kind == 7) {
            NewModem();
            AnswerThroughModem();
        }
    }
    // The NPort kind set the line speed and lines through the command port.
    ASSERT_FALSE(peer.Commands().empty());
    // The first command recorded is a speed command, which starts with 0x17 as in the port's own
    // tests.
    EXPECT_EQ(peer.Commands()[0][0], 0x17);
}

TEST_F(NetworkPool, SecondConnectWhileConnectingIsRefused) {
    sim::TMoxaPeer peer;
    const std::string setup = "\\Software\\Kestrane\\Parvolite\\ChanelSetup\\";
    Store(setup + "EthernetChanel", {{"IPAddress", "127.0.0.1"}, {"IPDataPort", std::to_string(peer.DataPort()).c_str()}});
    platform::TRegistry reg;
    reg.OpenKey(TChanelPoolForm::kKey, true);
    reg.WriteInteger("CurrentChanel", 3);
    reg.CloseKey();
    pool = std::make_unique<TChanelPoolForm>(nullptr, &rx, &tx);
    // OpenChanel returns 1 while the connection is still being set up, and a second call during
    // that time throws with the fixed message.
    ASSERT_EQ(pool->OpenChanel(), 1);
    try {
        pool->OpenChanel();
        ADD_FAILURE() << "no refusal";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Канал устанавливает соединение");
    }
}

// Drives TUDPAsyncChanel directly against a UDP peer, without the pool.
TEST_F(NetworkPool, UdpChanelCarriesARequest) {
    sim::TUdpPeer peer([this](const Bytes& r) { return inst.Answer(r).value_or(Bytes{}); });
    TUDPAsyncChanel c;
    AsyncRecorder rec;
    rec.Bind(c);
    ASSERT_EQ(c.Open("127.0.0.1", peer.Port()), 0);
    Bytes request = ReadRequest(1, 40001, 2);
    ASSERT_TRUE(c.Send(request.data(), uint16_t(request.size()), 0, true));
    Bytes want = *inst.Answer(request);
    // The test waits until at least the expected length has arrived and then compares the whole,
    // which catches both short and wrong answers.
    ASSERT_TRUE(test::WaitFor([&] { return rec.data.size() >= want.size(); }));
    EXPECT_EQ(rec.data, want);
}
