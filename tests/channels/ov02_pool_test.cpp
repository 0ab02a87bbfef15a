#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <string>
#include <vector>

#include "services/services.h"
#include "channels/settings/chanelframeov02.h"
#include "channels/chanelpool.h"
#include "channels/modbus.h"
#include "channels/ov02chanel.h"
#include "platform/appversion.h"
#include "tests/main/testsupport.h"
#include "tests/sim/modbusinstrument.h"
#include "tests/sim/netpeer.h"
#include "tests/sim/ov02adapter.h"

using sim::Bytes;

namespace {

// The main window's side: the console lines, for the failure messages.
class ConsoleHost : public TServiceHost {
public:
    void AddConsoleLine(const std::string& line) override { text += line + "\n"; }
    TChanelPoolIntf* Pool() override { return pool; }
    bool AutoRequestOn() override { return false; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return true; }
    void ClearSaveFileName() override {}
    TChanelPoolIntf* pool = nullptr;
    std::string text;
};

// The setup dialog's RE-02 kind on the public-address link to a peer on this machine.
void ChooseRealIpLink(TChanelPoolForm& pool, int port) {
    pool.ChanelCombo->setCurrentIndex(4);
    pool.ChanelComboChange();
    auto* f = qobject_cast<TFrameOv02*>(pool.SettingsFrame());
    ASSERT_NE(f, nullptr);
    f->Ov02Chanel->setCurrentIndex(TAdapterFrame::kRealIPLink - 1);
    f->Ov02ChanelChange();
    f->IPAddress->setText("127.0.0.1");
    f->IPDataPort->setText(QString::number(port));
    f->NetAddress->setText("3");
    f->DeviceID->setEditText("RE02-0001");
}

// A request as a device frame hands it to the pool reaches the instrument
// behind the adapter, chosen and opened through the setup dialog's RE-02 kind.
TEST(Ov02Pool, DeviceRequestThroughThePoolOverRealIp) {
    test::ResetSettings();
    sim::TModbusInstrument instrument(30001, 4, 40001, 4);
    instrument.Address = 3;
    instrument.DelayMs = 0;
    instrument.Reg(40002) = 0x0102;
    sim::TOv02Adapter adapter;
    adapter.Device = [&](const Bytes& r) { return instrument.Answer(r); };
    sim::TUdpPeer peer([&](const Bytes& d) { return adapter.HandleStream(d); });

    TChanelPoolForm pool(nullptr, nullptr, nullptr);
    ConsoleHost host;
    host.pool = &pool;
    SetServiceHost(&host);
    pool.ChanelCombo->setCurrentIndex(4);
    pool.ChanelComboChange();
    auto* f = qobject_cast<TFrameOv02*>(pool.SettingsFrame());
    ASSERT_NE(f, nullptr);
    f->Ov02Chanel->setCurrentIndex(TAdapterFrame::kRealIPLink - 1);
    f->Ov02ChanelChange();
    f->IPAddress->setText("127.0.0.1");
    f->IPDataPort->setText(QString::number(peer.Port()));
    f->Ov02Port->setCurrentIndex(OV02_Chanel::pmRS485);
    f->Ov02PortChange();
    f->NetAddress->setText("3");
    f->DeviceID->setEditText("RE02-0001");

    std::vector<std::pair<TRequestId, Bytes>> answers;
    pool.SetOnRecvPacketEvent([&](const uint8_t* d, uint16_t n, TRequestId id) { answers.emplace_back(id, Bytes(d, d + n)); });
    EXPECT_EQ(pool.OpenChanel(), 1);
    ASSERT_TRUE(test::WaitFor([&] { return pool.IsOpen(); }, 8000)) << host.text;
    ASSERT_NE(qobject_cast<OV02_Chanel::TOv02QueueIDChanel*>(pool.QueueChanel()), nullptr);

    uint8_t req[16];
    size_t len = sizeof req;
    ASSERT_TRUE(BuildReadRegistersRequest(req, len, pool.GetNetAddress(), 40002, 1));
    EXPECT_EQ(pool.SendPacket(req, uint16_t(len), 31, 0), 1);
    ASSERT_TRUE(test::WaitFor([&] { return !answers.empty(); }, 5000)) << host.text;
    EXPECT_EQ(answers[0], (std::pair<TRequestId, Bytes>{31, sim::TModbusInstrument::WithCrc({3, 3, 2, 0x01, 0x02})}));
    // RS-485: the request went as command 33.
    EXPECT_EQ(adapter.CountOf(33), 1u);
    EXPECT_FALSE(pool.RepeatPacket(31)) << "nothing lost, nothing to repeat";
    pool.CloseChanel();
    EXPECT_FALSE(pool.IsOpen());
    SetServiceHost(nullptr);
}

// Secret bytes a frame marks in its request and in the answer (passwords) are
// masked in the channel log too, where the adapter packets carry them inside.
TEST(Ov02Pool, InstrumentSecretsStayMaskedInTheChanelLog) {
    test::ResetSettings();
    sim::TModbusInstrument instrument(30001, 4, 40001, 4);
    instrument.Address = 3;
    instrument.DelayMs = 0;
    instrument.Reg(40002) = 0xA55A;
    sim::TOv02Adapter adapter;
    adapter.Device = [&](const Bytes& r) { return instrument.Answer(r); };
    sim::TUdpPeer peer([&](const Bytes& d) { return adapter.HandleStream(d); });

    TChanelPoolForm pool(nullptr, nullptr, nullptr);
    ConsoleHost host;
    host.pool = &pool;
    SetServiceHost(&host);
    ASSERT_NO_FATAL_FAILURE(ChooseRealIpLink(pool, peer.Port()));
    int answers = 0;
    pool.SetOnRecvPacketEvent([&](const uint8_t*, uint16_t, TRequestId) { ++answers; });
    EXPECT_EQ(pool.OpenChanel(), 1);
    ASSERT_TRUE(test::WaitFor([&] { return pool.IsOpen(); }, 8000)) << host.text;

    // A password write: the four data bytes are secret in the request.
    const uint8_t password[4] = {0x50, 0x57, 0x31, 0x32};
    uint8_t req[32];
    size_t len = sizeof req;
    ASSERT_TRUE(BuildPresetMultipleRegistersRequest(req, len, 3, password, 40003, 2));
    TPacketSecrets writeSecrets{{{7, 4}}, {}};
    EXPECT_EQ(SendPacket(req, uint16_t(len), 41, 0, &writeSecrets), 1);
    ASSERT_TRUE(test::WaitFor([&] { return answers == 1; }, 5000)) << host.text;
    // A password read: the two data bytes are secret in the answer.
    len = sizeof req;
    ASSERT_TRUE(BuildReadRegistersRequest(req, len, 3, 40002, 1));
    TPacketSecrets readSecrets{{}, {{3, 2}}};
    EXPECT_EQ(SendPacket(req, uint16_t(len), 42, 0, &readSecrets), 1);
    ASSERT_TRUE(test::WaitFor([&] { return answers == 2; }, 5000)) << host.text;
    pool.CloseChanel();
    SetServiceHost(nullptr);

    EXPECT_EQ(host.text.find("50 57 31 32"), std::string::npos) << host.text;
    EXPECT_EQ(host.text.find("A5 5A"), std::string::npos) << host.text;
    EXPECT_NE(host.text.find("** ** ** **"), std::string::npos) << host.text;
    EXPECT_NE(host.text.find("<<<  "), std::string::npos) << host.text;
    // Each adapter packet that carries a secret hides its own CRC too.
    int masked = 0;
    for (size_t at = 0, end; (end = host.text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = host.text.substr(at, end - at);
        if (line.find("( ") == std::string::npos || line.find("** ") == std::string::npos) continue;
        ++masked;
        EXPECT_EQ(line.substr(line.size() - 6), "** ** ") << line;
    }
    EXPECT_EQ(masked, 2) << host.text;
}

// Closing on the public-address link sends the adapter one last command over a
// link that is freed at once; the lamps it lit must still go green.
TEST(Ov02Pool, LampsGoGreenAfterClosingAPublicAddressLink) {
    test::ResetSettings();
    sim::TModbusInstrument instrument(30001, 4, 40001, 4);
    instrument.Address = 3;
    instrument.DelayMs = 0;
    sim::TOv02Adapter adapter;
    adapter.Device = [&](const Bytes& r) { return instrument.Answer(r); };
    sim::TUdpPeer peer([&](const Bytes& d) { return adapter.HandleStream(d); });

    QLabel rx, tx;
    TChanelPoolForm pool(nullptr, &rx, &tx);
    ConsoleHost host;
    host.pool = &pool;
    SetServiceHost(&host);
    ASSERT_NO_FATAL_FAILURE(ChooseRealIpLink(pool, peer.Port()));
    EXPECT_EQ(pool.OpenChanel(), 1);
    ASSERT_TRUE(test::WaitFor([&] { return pool.IsOpen(); }, 8000)) << host.text;
    auto* chanel = pool.QueueChanel();
    ASSERT_NE(chanel, nullptr);

    pool.CloseChanel();
    EXPECT_FALSE(pool.IsOpen());
    EXPECT_EQ(tx.styleSheet().toStdString(), "background-color: yellow;") << "the close command lit it";
    for (int i = 0; i < 3; ++i) chanel->OnTimer();
    EXPECT_EQ(tx.styleSheet().toStdString(), "background-color: green;");
    EXPECT_EQ(rx.styleSheet().toStdString(), "background-color: green;");
    SetServiceHost(nullptr);
}

TEST(Ov02Pool, ClientRecordCarriesTheProgramVersion) {
    std::array<uint8_t, 10> r = TChanelPoolForm::ClientRecord();
    EXPECT_EQ(std::string(r.begin(), r.begin() + 6), "PARVOL");
    std::array<uint8_t, 4> v = platform::ProgramVersion();
    EXPECT_TRUE(std::equal(v.begin(), v.end(), r.begin() + 6));
}

}  // namespace
