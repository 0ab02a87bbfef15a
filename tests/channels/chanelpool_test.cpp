/*
 * Drives TChanelPoolForm, the form that picks a channel kind, against a pseudo-terminal
 * instrument. The fixture puts that instrument's slave path first in the global port list, so port
 * index 0 reaches the simulated device. A RecordingHost acts as the service host: it collects
 * console lines and reports auto request and data logging as on. The tests check how the stored
 * UsingAsyncChanel and CurrentChanel values shape the kind list and the selection, and that
 * switching kinds keeps frame settings. They also run asynchronous and queued serial exchanges end
 * to end, including logging order and lost requests, and check the network address range and the
 * TFrame232 defaults and saving. Teardown destroys the pool first, then detaches the host and
 * restores the port list.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "services/services.h"
#include "channels/settings/chanelframe232.h"
#include "channels/chanelpool.h"
#include "channels/comchanels.h"
#include "channels/modbus.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"
#include "tests/sim/ptyinstrument.h"

using Bytes = std::vector<uint8_t>;

namespace {

// The main window's side of the services: console and data-log lines in order.
struct RecordingHost : TServiceHost {
    std::vector<std::string> lines;
    // Set by MakePool, so any service that asks the host for Pool() gets the form under test.
    TChanelPoolIntf* pool = nullptr;
    void AddConsoleLine(const std::string& line) override { lines.push_back(line); }
    TChanelPoolIntf* Pool() override { return pool; }
    // Fixed answers: auto request and data logging on, channel logging off. The exchange test
    // relies on the ">>>" and "<<<" lines reaching lines under these settings.
    bool AutoRequestOn() override { return true; }
    bool DataLogOn() override { return true; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override {}
    // Matches a substring in any collected line, so a test can check for a message without knowing
    // its full text or position.
    bool Has(const std::string& text) const {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// The two Store overloads plant an integer or a string under a key, creating the key if needed.
// Wrong-type cases depend on being able to write either type.
void Store(const char* key, const char* name, int value) {
    platform::TRegistry reg;
    reg.OpenKey(key, true);
    reg.WriteInteger(name, value);
}
void Store(const char* key, const char* name, const char* value) {
    platform::TRegistry reg;
    reg.OpenKey(key, true);
    reg.WriteString(name, value);
}
// -100 is a value none of these settings take, so it marks a name the store does not hold.
int StoredInt(const char* key, const char* name) {
    platform::TRegistry reg;
    reg.OpenKey(key, true);
    return reg.ReadIntegerOr(name, -100);
}

class ChanelPoolTest : public ::testing::Test {
protected:
    // Saves the global port list and replaces it with the pty slave plus two names. TFrame232
    // therefore lists exactly 3 ports, and index 0 opens the simulated instrument.
    void SetUp() override {
        test::ResetSettings();
        saved_ = comprt::ComPort::ComList().All();
        comprt::ComPort::ComList().Replace({dev.SlavePath(), "ttyS1", "ttyS2"});
        SetServiceHost(&host);
    }
    void TearDown() override {
        // The pool is destroyed while the host is still set, since its destruction closes the
        // channel and saves the chosen kind. Only then is the host cleared and the port list
        // restored.
        pool.reset();
        SetServiceHost(nullptr);
        comprt::ComPort::ComList().Replace(saved_);
    }
    TChanelPoolForm& MakePool() {
        // The form has no parent and gets the two labels as its receive and transmit panels.
        pool = std::make_unique<TChanelPoolForm>(nullptr, &rxPanel, &txPanel);
        host.pool = pool.get();
        return *pool;
    }
    // Null when the current settings frame is not a TFrame232 or when no kind is chosen.
    TFrame232* Frame() { return qobject_cast<TFrame232*>(pool->SettingsFrame()); }
    void Choose(int kind) {
        // Selects a kind and then runs the change handler explicitly, so a kind switch happens at
        // a known point in the test.
        pool->ChanelCombo->setCurrentIndex(kind);
        pool->ChanelComboChange();
    }

    // Declared first, the instrument is destroyed last, after the pool and the host that may still
    // use its slave path.
    sim::TPtyInstrument dev;
    RecordingHost host;
    QLabel rxPanel, txPanel;
    std::unique_ptr<TChanelPoolForm> pool;
    std::vector<std::string> saved_;
};

}  // namespace

TEST_F(ChanelPoolTest, KindListFollowsUsingAsyncChanel) {
    struct Case {
        int stored;  // -1: not stored; -2: stored as text "1"
        int kinds;
    } cases[] = {{-1, 6}, {0, 6}, {1, 9}, {-2, 6}};
    for (const Case& c : cases) {
        // Each case starts from an empty store and a new pool, because the pool reads
        // UsingAsyncChanel only when it is built.
        test::ResetSettings();
        if (c.stored >= 0) Store(TChanelPoolForm::kKey, "UsingAsyncChanel", c.stored);
        if (c.stored == -2) Store(TChanelPoolForm::kKey, "UsingAsyncChanel", "1");
        MakePool();
        EXPECT_EQ(pool->ChanelCombo->count(), c.kinds) << c.stored;
        EXPECT_EQ(pool->ChanelCombo->itemText(0).toStdString(), "Последовательный порт");
        EXPECT_EQ(pool->windowTitle().toStdString(), "Настройка канала");
        pool.reset();
    }
}

TEST_F(ChanelPoolTest, StoredKind) {
    // Stored as text: kind 0 with its frame and channel.
    Store(TChanelPoolForm::kKey, "CurrentChanel", "3");
    MakePool();
    EXPECT_EQ(pool->ChanelKind(), 0);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(pool->property("HelpKeyword").toString(), "serial_chanel");
    ASSERT_NE(pool->QueueChanel(), nullptr);
    EXPECT_EQ(pool->QueueChanel()->GetType(), ctComPortQueue);
    EXPECT_EQ(pool->GetQueueCount(), 0);
    // Nothing has been sent, so there is nothing to repeat.
    EXPECT_FALSE(pool->RepeatPacket(1));
    pool.reset();
    // Destroying the pool rewrites the chosen kind as the integer 0.
    EXPECT_EQ(StoredInt(TChanelPoolForm::kKey, "CurrentChanel"), 0);

    // An asynchronous kind while those are off: nothing chosen, nothing opens.
    Store(TChanelPoolForm::kKey, "CurrentChanel", 7);
    MakePool();
    EXPECT_EQ(pool->ChanelKind(), -1);
    EXPECT_EQ(pool->SettingsFrame(), nullptr);
    EXPECT_EQ(pool->QueueChanel(), nullptr);
    EXPECT_EQ(pool->property("HelpKeyword").toString(), "chanel_setup");
    host.lines.clear();
    EXPECT_LT(pool->OpenChanel(), 0);
    EXPECT_TRUE(host.lines.empty());
    // -1 tells the absence of a queue channel apart from an empty queue, which reports 0.
    // SendPacket likewise accepts nothing.
    EXPECT_EQ(pool->GetQueueCount(), -1);
    EXPECT_EQ(pool->SendPacket(reinterpret_cast<const uint8_t*>("x"), 1, 1, 0), 0);
    pool.reset();
    // The unmatched kind is saved back as -1.
    EXPECT_EQ(StoredInt(TChanelPoolForm::kKey, "CurrentChanel"), -1);
}

TEST_F(ChanelPoolTest, KindChangesAndFrameSettingsSurvive) {
    MakePool();
    QWidget* frame = pool->SettingsFrame();
    TQueueIDChanel* chanel = pool->QueueChanel();
    Choose(0);
    // Choosing the kind already chosen keeps both the frame and the channel objects.
    EXPECT_EQ(pool->SettingsFrame(), frame) << "the same kind recreates nothing";
    EXPECT_EQ(pool->QueueChanel(), chanel);

    Frame()->TotalTimeout->setText("777");
    Frame()->ComPortCombo->setCurrentIndex(2);
    // A kind whose transport is not built (the modem kind stripped for the test).
    TChanelKindDef modem = ChanelKinds()[1];
    // Table entry 1 is replaced by one that holds only its text, so choosing it builds no
    // transport. Opening then fails with a console message.
    ChanelKinds()[1] = TChanelKindDef{modem.text};
    Choose(1);
    EXPECT_EQ(pool->QueueChanel(), nullptr);
    host.lines.clear();
    EXPECT_LT(pool->OpenChanel(), 0);
    EXPECT_TRUE(host.Has("Канал этого типа пока недоступен"));
    // The table entry is restored before switching back; the serial frame then still shows the
    // timeout and port edited before the detour.
    ChanelKinds()[1] = modem;
    Choose(0);
    EXPECT_EQ(Frame()->TotalTimeout->text(), "777");
    EXPECT_EQ(Frame()->ComPortCombo->currentIndex(), 2);
}

TEST_F(ChanelPoolTest, AsynchronousSerialKind) {
    // Enables the asynchronous kinds and points the serial frame at port 0, the pty. Kind 6 is
    // then chosen.
    Store(TChanelPoolForm::kKey, "UsingAsyncChanel", 1);
    Store(TFrame232::kKey, "ComPort", 0);
    MakePool();
    Choose(6);
    ASSERT_NE(pool->AsyncChanel(), nullptr);
    EXPECT_EQ(pool->QueueChanel(), nullptr);
    // An asynchronous kind has only AsyncChanel, so there is no queue to count.
    EXPECT_EQ(pool->GetQueueCount(), -1);
    std::vector<std::pair<Bytes, TRequestId>> got;
    pool->SetOnRecvPacketEvent([&](const uint8_t* d, uint16_t n, TRequestId id) { got.push_back({Bytes(d, d + n), id}); });
    EXPECT_EQ(pool->OpenChanel(), 0);
    EXPECT_TRUE(pool->IsOpen());
    // The instrument answers every request with 0xAA followed by the request's first byte.
    dev.SetScript([](const Bytes& r) { return sim::TPtyInstrument::Reply{{0xAA, r[0]}, 0}; });
    Bytes req{0x42};
    EXPECT_EQ(pool->SendPacket(req.data(), 1, 5, 0), 1);
    ASSERT_TRUE(test::WaitFor([&] { return !got.empty(); }, 3000));
    EXPECT_EQ(got[0].first, (Bytes{0xAA, 0x42}));
    // The answer arrives with id 0 although the request used id 5: this channel does not pair
    // answers with request ids.
    EXPECT_EQ(got[0].second, 0);
    pool->CloseChanel();
    EXPECT_FALSE(pool->IsOpen());
}

TEST_F(ChanelPoolTest, SerialExchangeEndToEnd) {
    // TotalTimeout is stored as text "300", which keeps the lost-request wait below short, and the
    // address is 5.
    Store(TFrame232::kKey, "ComPort", 0);
    Store(TFrame232::kKey, "TotalTimeout", "300");
    Store(TFrame232::kKey, "NetAddress", "5");
    MakePool();
    std::vector<std::string> order;
    std::vector<ChanelState> states;
    std::vector<TRequestId> lost;
    pool->SetOnChanelStateEvent([&](ChanelState s) { states.push_back(s); });
    pool->SetOnLostPacketEvent([&](TRequestId id) { lost.push_back(id); });
    pool->SetOnRecvPacketEvent([&](const uint8_t* d, uint16_t n, TRequestId id) {
        order.push_back("handler " + std::to_string(id) + " " + std::to_string(n) + " after " +
                        std::to_string(host.lines.size()));
    });

    // The instrument answers a correct read of two registers at its address.
    dev.SetScript([](const Bytes& r) -> std::optional<sim::TPtyInstrument::Reply> {
        // Anything other than an 8-byte read-holding-registers request to address 5 gets no reply.
        // That is how the 0x11 request below is lost.
        if (r.size() != 8 || r[0] != 5 || r[1] != MODBUS_FC_READ_HOLDING_REGISTERS) return std::nullopt;
        return sim::TPtyInstrument::Reply{sim::TPtyInstrument::ReadAnswer(5, 3, {0x12, 0x34, 0x56, 0x78}), 5};
    });

    // The queued serial kind returns 1 here, where the asynchronous kind returned 0. While the
    // channel is open the settings group and the kind combo are locked. The state moves to
    // csConnecting and then csOpen asynchronously, which is why the test waits.
    EXPECT_EQ(pool->OpenChanel(), 1);
    EXPECT_FALSE(pool->GroupBox->isEnabled());
    EXPECT_FALSE(pool->ChanelCombo->isEnabled());
    ASSERT_TRUE(test::WaitFor([&] { return pool->IsOpen(); }, 3000));
    EXPECT_EQ(states, (std::vector<ChanelState>{csConnecting, csOpen}));
    EXPECT_EQ(pool->GetNetAddress(), 5);

    uint8_t req[MODBUS_MAX_REQUEST_LENGTH];
    size_t len = sizeof req;
    // len enters as the buffer size and comes back as the request length, for two registers from
    // 40001 at the pool's address.
    ASSERT_TRUE(BuildReadRegistersRequest(req, len, pool->GetNetAddress(), 40001, 2));
    host.lines.clear();
    // The free SendPacket from the services header is used here; the host's Pool() returns this
    // form.
    EXPECT_EQ(SendPacket(req, uint16_t(len), 77, 0), 1);
    ASSERT_TRUE(test::WaitFor([&] { return !order.empty(); }, 3000));
    // The "<<<" line is written before the handler runs.
    EXPECT_EQ(order[0], "handler 77 9 after 2");
    ASSERT_EQ(host.lines.size(), 2u);
    EXPECT_NE(host.lines[0].find(">>>"), std::string::npos);
    EXPECT_NE(host.lines[1].find("(    77 ) <<<  05 03 04 12 34 56 78"), std::string::npos) << host.lines[1];

    // Without a handler the answer is neither logged nor delivered.
    pool->SetOnRecvPacketEvent({});
    host.lines.clear();
    EXPECT_EQ(pool->SendPacket(req, uint16_t(len), 78, 0), 1);
    ASSERT_TRUE(dev.WaitRequests(2, 2000));
    test::WaitFor([&] { return pool->GetQueueCount() == 0; }, 2000);
    EXPECT_EQ(pool->GetQueueCount(), 0);
    EXPECT_TRUE(host.lines.empty());

    // A request the instrument ignores is lost.
    Bytes odd{5, 0x11};
    // Function 0x11 fails the script, so no reply comes. After the 300 ms total timeout the
    // channel reports id 79 as lost.
    pool->SendPacket(odd.data(), 2, 79, 1);
    ASSERT_TRUE(test::WaitFor([&] { return !lost.empty(); }, 3000));
    EXPECT_EQ(lost, (std::vector<TRequestId>{79}));

    pool->CloseChanel();
    // Closing is asynchronous, so the test waits for csClosed before expecting the settings group
    // to be unlocked again.
    ASSERT_TRUE(test::WaitFor([&] { return states.back() == csClosed; }, 3000));
    EXPECT_TRUE(pool->GroupBox->isEnabled());
    EXPECT_FALSE(pool->IsOpen());
}

TEST_F(ChanelPoolTest, NetAddressAbove255IsRefused) {
    Store(TFrame232::kKey, "ComPort", 0);
    // Stored as text "300", the address fails the 0...255 check when the channel opens. The
    // channel stays closed and the reported address stays 0.
    Store(TFrame232::kKey, "NetAddress", "300");
    MakePool();
    EXPECT_LT(pool->OpenChanel(), 0);
    EXPECT_TRUE(host.Has("Сетевой адрес должен быть в диапазоне 0...255"));
    EXPECT_EQ(pool->QueueChanel()->State(), csClosed);
    EXPECT_EQ(pool->GetNetAddress(), 0);
}

// ---------------------------------------------------------------------------

TEST_F(ChanelPoolTest, Frame232DefaultsLoadAndSave) {
    {
        // With nothing stored, the port combo lists the fixture's 3 ports and selects none. Speed
        // is 19200, timeouts are 1000 and 20, and the address is 0.
        TFrame232 f;
        f.LoadSettings();
        EXPECT_EQ(f.ComPortCombo->count(), 3);
        EXPECT_EQ(f.ComPortCombo->currentIndex(), -1);
        EXPECT_EQ(f.ChanelSpeed->currentText(), "19200");
        EXPECT_EQ(f.TotalTimeout->text(), "1000");
        EXPECT_EQ(f.ByteTimeout->text(), "20");
        EXPECT_EQ(f.NetAddress->text(), "0");
        EXPECT_FALSE(f.DTR->isChecked() || f.RTS->isChecked() || f.UseKAV->isChecked());
        EXPECT_EQ(f.property("HelpKeyword").toString(), "serial_chanel");
    }
    // Leaving the frame saves its settings, but a port index of -1 is not written as ComPort.
    EXPECT_EQ(StoredInt(TFrame232::kKey, "ComPort"), -100) << "the default written back stays unstored";

    // Mistyped and out-of-list values fall back; the adapter rests four controls.
    Store(TFrame232::kKey, "TotalTimeout", 5000);
    Store(TFrame232::kKey, "ComPort", 5);
    Store(TFrame232::kKey, "ChanelSpeed", "9600");
    Store(TFrame232::kKey, "UseKAV", 1);
    {
        TFrame232 f;
        f.LoadSettings();
        EXPECT_EQ(f.TotalTimeout->text(), "1000");
        EXPECT_EQ(f.ComPortCombo->currentIndex(), -1);
        EXPECT_EQ(f.ChanelSpeed->currentText(), "9600");
        EXPECT_TRUE(f.UseKAV->isChecked());
        // With UseKAV checked, DTR, RTS and both timeouts are disabled; unchecking re-enables
        // them.
        for (QWidget* w : {(QWidget*)f.DTR, (QWidget*)f.RTS, (QWidget*)f.TotalTimeout, (QWidget*)f.ByteTimeout})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        f.UseKAV->setChecked(false);
        EXPECT_TRUE(f.TotalTimeout->isEnabled());
    }
    platform::TRegistry reg;
    reg.OpenKey(TFrame232::kKey, false);
    // On save, the integer-typed TotalTimeout is rewritten as the text "1000", and UseKAV is
    // stored as the integer 0 after being unchecked.
    EXPECT_EQ(reg.GetDataType("TotalTimeout"), platform::TValueKind::Text);
    EXPECT_EQ(reg.ReadString("TotalTimeout"), "1000");
    EXPECT_EQ(reg.ReadIntegerOr("UseKAV", -1), 0);
}
