/*
 * Drives the channel pool form end to end against simulated peers. A Modbus instrument sits behind
 * an adapter that answers for device "GPRS-1", and that adapter can be reached two ways: through a
 * UDP peer on a public address, or through a relay peer. The test picks the pool's GPRS kind and
 * then, for each route, fills the settings frame, opens the pool and sends one read request. It
 * checks that the answer comes back with its request id. The console host gathers console lines so
 * that a failed wait prints them.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <string>
#include <vector>

#include "services/services.h"
#include "channels/settings/chanelframegprs.h"
#include "channels/chanelpool.h"
#include "channels/gprschanel.h"
#include "channels/modbus.h"
#include "tests/main/testsupport.h"
#include "tests/sim/modbusinstrument.h"
#include "tests/sim/netpeer.h"
#include "tests/sim/ov02adapter.h"
#include "tests/sim/relaypeer.h"

using sim::Bytes;

namespace {

// Service host that appends each console line to text, which the failed-wait messages print. Pool
// returns whatever pool holds, so pool is set before SetServiceHost.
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

}  // namespace

// A device frame's request goes through the setup dialog's GPRS kind to the
// instrument behind a GPRS device, over its public address and over the relay.
TEST(GprsPool, DeviceRequestThroughThePool) {
    test::ResetSettings();
    // Four input registers from 30001 and four holding registers from 40001. Register 30004 holds
    // 0x0A0B, so a one-register read of it answers with the bytes 0x0A and 0x0B.
    sim::TModbusInstrument instrument(30001, 4, 40001, 4);
    instrument.Address = 0;
    instrument.DelayMs = 0;
    instrument.Reg(30004) = 0x0A0B;
    sim::TOv02Adapter device;
    device.Id = "GPRS-1";
    // The adapter hands each request to the instrument. Both the UDP peer and the relay feed the
    // same adapter, so both routes reach one instrument.
    device.Device = [&](const Bytes& r) { return instrument.Answer(r); };
    sim::TUdpPeer udp([&](const Bytes& d) { return device.HandleStream(d); });
    sim::TRelayPeer relay(device);

    TChanelPoolForm pool(nullptr, nullptr, nullptr);
    ConsoleHost host;
    host.pool = &pool;
    SetServiceHost(&host);
    // Index 5 must be the item whose settings frame is a TFrameGPRS and whose queue channel is a
    // TGPRSQueueIDChanel. The two ASSERT_NE checks below stop the test otherwise.
    pool.ChanelCombo->setCurrentIndex(5);
    pool.ChanelComboChange();
    auto* f = qobject_cast<TFrameGPRS*>(pool.SettingsFrame());
    ASSERT_NE(f, nullptr);
    ASSERT_NE(qobject_cast<GPRS_Chanel::TGPRSQueueIDChanel*>(pool.QueueChanel()), nullptr);
    std::vector<std::pair<TRequestId, Bytes>> answers;
    pool.SetOnRecvPacketEvent(
        [&](const uint8_t* d, uint16_t n, TRequestId id) { answers.emplace_back(id, Bytes(d, d + n)); });

    uint8_t req[16];
    size_t len = sizeof req;
    ASSERT_TRUE(BuildReadRegistersRequest(req, len, 0, 30004, 1));
    // Address 0, function 4, byte count 2, then the register's two bytes and the CRC.
    const Bytes expected = sim::TModbusInstrument::WithCrc({0, 4, 2, 0x0A, 0x0B});
    struct Way {
        const char* item;
        uint16_t port;
    };
    // Each pass closes the pool at its end, so the second route opens from scratch with the same
    // settings frame and the same instrument.
    for (const Way& w : {Way{"Real IP", udp.Port()}, Way{"GPRS сервер", relay.Port()}}) {
        answers.clear();
        f->GPRSChanel->setCurrentIndex(f->GPRSChanel->findText(QString::fromUtf8(w.item)));
        f->GPRSChanelChange();
        f->IPAddress->setText("127.0.0.1");
        f->IPDataPort->setText(QString::number(w.port));
        f->DeviceID->setEditText("GPRS-1");
        EXPECT_EQ(pool.OpenChanel(), 1) << w.item;
        ASSERT_TRUE(test::WaitFor([&] { return pool.IsOpen(); }, 8000)) << host.text;
        EXPECT_EQ(pool.GetNetAddress(), 0);
        EXPECT_EQ(pool.SendPacket(req, uint16_t(len), 44, 0), 1);
        ASSERT_TRUE(test::WaitFor([&] { return !answers.empty(); }, 5000)) << host.text;
        EXPECT_EQ(answers[0], (std::pair<TRequestId, Bytes>{44, expected})) << w.item;
        EXPECT_FALSE(pool.RepeatPacket(44)) << "no repeat on this kind";
        pool.CloseChanel();
        EXPECT_FALSE(pool.IsOpen());
    }
    EXPECT_EQ(device.CountOf(80), 2u);
    SetServiceHost(nullptr);
}
