/*
 * Tests the settings frames of the OV02 adapter and the GPRS channel: their defaults on an empty
 * store, the controls each link choice enables, saving when a frame is destroyed and loading back,
 * stored values that are out of range or of the wrong kind, the sealed password, and the device
 * list fetched from a relay server. Each test starts from reset settings and scripted prompts,
 * with a console host installed so console lines can be checked. Helpers find controls by object
 * name and read their text, enabled state or items. Frames are built and loaded through Loaded,
 * and choices are made through Choose, which emits activated as a user's pick would.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <map>
#include <memory>

#include "services/services.h"
#include "channels/settings/chanelframegprs.h"
#include "channels/settings/chanelframeov02.h"
#include "platform/protect.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"
#include "tests/sim/relaylistpeer.h"

namespace {

// Keeps console lines for checks; it offers no channel pool and turns auto requests and logging
// off.
struct ConsoleHost : TServiceHost {
    std::vector<std::string> lines;
    void AddConsoleLine(const std::string& line) override { lines.push_back(line); }
    TChanelPoolIntf* Pool() override { return nullptr; }
    bool AutoRequestOn() override { return false; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override {}
};

// Line edits give their text, combo boxes their current text, check boxes "checked" or
// "unchecked", and any other widget "?".
std::string TextOf(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
    if (auto* b = qobject_cast<QCheckBox*>(w)) return b->isChecked() ? "checked" : "unchecked";
    return "?";
}

std::map<std::string, std::string> Shown(QWidget& f, const std::vector<std::string>& names) {
    std::map<std::string, std::string> out;
    for (const auto& n : names) {
        auto* w = f.findChild<QWidget*>(QString::fromStdString(n));
        // A name with no matching child shows as "missing", so a renamed control fails the map
        // comparison without a null dereference.
        out[n] = w ? TextOf(w) : "missing";
    }
    return out;
}

// The named controls of the frame that are enabled.
std::vector<std::string> Enabled(QWidget& f, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& n : names)
        if (auto* w = f.findChild<QWidget*>(QString::fromStdString(n)); w && w->isEnabled()) out.push_back(n);
    return out;
}

std::vector<std::string> Items(const QComboBox* c) {
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
    return out;
}

template <class F>
std::unique_ptr<F> Loaded() {
    // Every frame in these tests is filled from the store right after it is made.
    auto f = std::make_unique<F>();
    f->LoadSettings();
    return f;
}

void Choose(QComboBox* c, const char* text) {
    // setCurrentIndex alone does not emit activated, so it is emitted by hand to run the frame's
    // handlers as a user's choice would. The assertion returns only from this helper when the text
    // is not in the list.
    c->setCurrentIndex(c->findText(QString::fromUtf8(text)));
    ASSERT_GE(c->currentIndex(), 0) << text;
    emit c->activated(c->currentIndex());
}

// Drops the device list down as the engineer would, and closes it again.
void DropDown(QComboBox* c) {
    // Showing the popup is what makes the frames query the relay server, as the device-list tests
    // count.
    c->showPopup();
    c->hidePopup();
}

// Controls that depend on the link choice, in the order Enabled returns them.
const std::vector<std::string> kOv02Link = {"ComPortCombo", "ComPortSpeed", "ModemCombo", "ModemSetup", "Telephone",
                                            "DeviceID",     "IPAddress",    "IPDataPort", "GprsTimeout"};
// Exchange controls, all disabled under MODBUS_CFG.
const std::vector<std::string> kOv02Exchange = {"ChanelSpeed", "TotalTimeout", "ByteTimeout",
                                                "NetAddress",  "DTR",          "RTS"};

}  // namespace

class AdapterFrames : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from an empty store and scripted prompts; TearDown removes the host
        // before it is destroyed.
        test::ResetSettings();
        test::Prompts();
        SetServiceHost(&host);
    }
    void TearDown() override { SetServiceHost(nullptr); }
    ConsoleHost host;
};

TEST_F(AdapterFrames, DefaultsWithAnEmptyStore) {
    auto ov = Loaded<TFrameOv02>();
    EXPECT_EQ(Shown(*ov, {"Ov02Chanel", "IPAddress", "IPDataPort", "GprsTimeout", "Ov02Port", "ChanelSpeed",
                          "TotalTimeout", "ByteTimeout", "NetAddress", "ComPortSpeed", "DeviceID", "DTR", "RTS",
                          "ModemCombo", "Telephone", "Password"}),
              (std::map<std::string, std::string>{{"Ov02Chanel", "Интернет (GPRS сервер)"},
                                                  {"IPAddress", "192.168.0.1"},
                                                  {"IPDataPort", "5100"},
                                                  {"GprsTimeout", "6000"},
                                                  {"Ov02Port", "RS-232"},
                                                  {"ChanelSpeed", "19200"},
                                                  {"TotalTimeout", "1000"},
                                                  {"ByteTimeout", "20"},
                                                  {"NetAddress", "0"},
                                                  {"ComPortSpeed", "115200"},
                                                  {"DeviceID", "OV02_00000"},
                                                  {"DTR", "unchecked"},
                                                  {"RTS", "unchecked"},
                                                  {"ModemCombo", ""},
                                                  {"Telephone", ""},
                                                  {"Password", ""}}));
    // No COM port is chosen on an empty store, and the GPRS server link gives kind 3.
    EXPECT_EQ(ov->ComPortCombo->currentIndex(), -1);
    EXPECT_EQ(ov->LinkKind(), 3);
    // The password and its label stay hidden until MODBUS_CFG is chosen, and the field masks its
    // input.
    EXPECT_TRUE(ov->Password->isHidden());
    EXPECT_TRUE(ov->PassLabel->isHidden());
    EXPECT_EQ(ov->Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(ov->property("HelpKeyword").toString(), "ov_02_chanel");
    EXPECT_EQ(Items(ov->Ov02Port), (std::vector<std::string>{"RS-232", "RS-485", "KLR_REQ", "MODBUS_CFG"}));
    EXPECT_EQ(Items(ov->ChanelSpeed), Items(ov->ComPortSpeed));
    EXPECT_TRUE(ov->DeviceID->isEditable());
    EXPECT_FALSE(ov->Ov02Chanel->isEditable());
    // The public address is the engineer's to type: none is built in.
    EXPECT_EQ(ov->RememberedAddress(4), "");
    // Kind 4 (Real IP) remembers port 5000 and no address.
    EXPECT_EQ(ov->RememberedPort(4), "5000");

    auto gprs = Loaded<TFrameGPRS>();
    EXPECT_EQ(Shown(*gprs, {"GPRSChanel", "DeviceID", "IPAddress", "IPDataPort", "GprsTimeout"}),
              (std::map<std::string, std::string>{{"GPRSChanel", "GPRS сервер"},
                                                  {"DeviceID", ""},
                                                  {"IPAddress", "192.168.0.1"},
                                                  {"IPDataPort", "5100"},
                                                  {"GprsTimeout", "6000"}}));
    // The GPRS frame also starts in mode 3 and, unlike the OV02 frame, has no help keyword.
    // Choosing Real IP switches it to mode 4 with that link's own empty address and port 5000.
    EXPECT_EQ(gprs->Mode(), 3);
    EXPECT_FALSE(gprs->property("HelpKeyword").isValid());
    Choose(gprs->GPRSChanel, "Real IP");
    EXPECT_EQ(gprs->Mode(), 4);
    EXPECT_EQ(Shown(*gprs, {"IPAddress", "IPDataPort"}),
              (std::map<std::string, std::string>{{"IPAddress", ""}, {"IPDataPort", "5000"}}));
}

TEST_F(AdapterFrames, LinkChoiceEnablesItsControls) {
    auto f = Loaded<TFrameOv02>();
    struct Case {
        const char* item;
        int kind;
        std::vector<std::string> enabled;
    };
    const Case cases[] = {
        {"COM порт (RS-232)", 1, {"ComPortCombo", "ComPortSpeed", "DeviceID", "GprsTimeout"}},
        {"Модем (TAPI)", 2, {"ModemCombo", "ModemSetup", "Telephone", "DeviceID", "GprsTimeout"}},
        {"Интернет (GPRS сервер)", 3, {"DeviceID", "IPAddress", "IPDataPort", "GprsTimeout"}},
        {"Интернет (Real IP)", 4, {"DeviceID", "IPAddress", "IPDataPort", "GprsTimeout"}},
    };
    // Each item gives its kind from 1 to 4 and enables only its own controls; DeviceID and
    // GprsTimeout stay enabled under every link.
    for (const Case& c : cases) {
        Choose(f->Ov02Chanel, c.item);
        EXPECT_EQ(f->LinkKind(), c.kind) << c.item;
        EXPECT_EQ(Enabled(*f, kOv02Link), c.enabled) << c.item;
    }
}

TEST_F(AdapterFrames, ModbusCfgGreysTheExchangeAndShowsThePassword) {
    auto f = Loaded<TFrameOv02>();
    // Before any port choice every exchange control is enabled.
    EXPECT_EQ(Enabled(*f, kOv02Exchange), kOv02Exchange);
    Choose(f->Ov02Port, "MODBUS_CFG");
    EXPECT_EQ(Enabled(*f, kOv02Exchange), std::vector<std::string>{});
    EXPECT_FALSE(f->Password->isHidden());
    EXPECT_FALSE(f->PassLabel->isHidden());
    EXPECT_EQ(f->PassLabel->text(), "Пароль");
    // Going back to another port enables the exchange again and hides the password and its label.
    Choose(f->Ov02Port, "KLR_REQ");
    EXPECT_EQ(Enabled(*f, kOv02Exchange), kOv02Exchange);
    EXPECT_TRUE(f->Password->isHidden());
    EXPECT_TRUE(f->PassLabel->isHidden());
}

TEST_F(AdapterFrames, SavedWhenDestroyedAndLoadedBack) {
    {
        auto f = Loaded<TFrameOv02>();
        Choose(f->Ov02Chanel, "Интернет (Real IP)");
        f->IPAddress->setText("127.0.0.1");
        f->IPDataPort->setText("5001");
        // Edits under the other link are not kept.
        Choose(f->Ov02Chanel, "Интернет (GPRS сервер)");
        // Switching links shows the address remembered for the other link; returning to Real IP
        // shows its stored empty address, so the first edits are dropped.
        EXPECT_EQ(f->IPAddress->text(), "192.168.0.1");
        Choose(f->Ov02Chanel, "Интернет (Real IP)");
        EXPECT_EQ(f->IPAddress->text(), "");
        f->IPAddress->setText("127.0.0.2");
        f->IPDataPort->setText("5002");
        Choose(f->Ov02Port, "MODBUS_CFG");
        f->ChanelSpeed->setEditText("9600");
        f->DTR->setChecked(true);
        f->DeviceID->setEditText("RE02-0001");
        f->GprsTimeout->setText("2000");
        f->Password->setText("секрет12");
    }
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(TFrameOv02::kKey, false));
    // Choices are stored as zero-based list indexes: Real IP, kind 4, is stored as 3, and
    // MODBUS_CFG, the fourth port, also as 3.
    EXPECT_EQ(reg.ReadInteger("Ov02Chanel"), 3);
    EXPECT_EQ(reg.ReadInteger("Ov02Port"), 3);
    EXPECT_EQ(reg.ReadInteger("DTR"), 1);
    EXPECT_EQ(reg.ReadString("RealIPAddress"), "127.0.0.2");
    EXPECT_EQ(reg.ReadString("RealIPPort"), "5002");
    // Only the chosen link's address pair is written.
    EXPECT_FALSE(reg.ValueExists("GprsServerIPAddress"));
    // The password is stored as binary, not as text.
    EXPECT_EQ(reg.GetDataType("Password"), platform::TValueKind::Binary);
    reg.CloseKey();

    auto f = Loaded<TFrameOv02>();
    EXPECT_EQ(Shown(*f, {"Ov02Chanel", "IPAddress", "IPDataPort", "Ov02Port", "ChanelSpeed", "DTR", "DeviceID",
                         "GprsTimeout", "Password"}),
              (std::map<std::string, std::string>{{"Ov02Chanel", "Интернет (Real IP)"},
                                                  {"IPAddress", "127.0.0.2"},
                                                  {"IPDataPort", "5002"},
                                                  {"Ov02Port", "MODBUS_CFG"},
                                                  {"ChanelSpeed", "9600"},
                                                  {"DTR", "checked"},
                                                  {"DeviceID", "RE02-0001"},
                                                  {"GprsTimeout", "2000"},
                                                  {"Password", "секрет12"}}));
    // The password shows on reload because the stored port is MODBUS_CFG; nothing was written to
    // the console.
    EXPECT_FALSE(f->Password->isHidden());
    EXPECT_TRUE(host.lines.empty());
}

// A modem link writes neither address pair, nor does a GPRS frame left with no choice. The
// untouched timeout is not stored, while the telephone is.
TEST_F(AdapterFrames, SerialOrModemLinkWritesNeitherAddressPair) {
    {
        auto f = Loaded<TFrameOv02>();
        Choose(f->Ov02Chanel, "Модем (TAPI)");
        f->IPAddress->setText("10.0.0.1");
        f->Telephone->setText("+7 900 000");
    }
    {
        auto g = Loaded<TFrameGPRS>();
        g->GPRSChanel->setCurrentIndex(-1);
    }
    for (const char* key : {TFrameOv02::kKey, TFrameGPRS::kKey}) {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, false));
        for (const char* name : {"GprsServerIPAddress", "GprsServerPort", "RealIPAddress", "RealIPPort"})
            EXPECT_FALSE(reg.ValueExists(name)) << key << " " << name;
        EXPECT_FALSE(reg.ValueExists("GprsTimeout")) << key << ": the default written back stays unstored";
    }
    platform::TRegistry reg;
    reg.OpenKey(TFrameOv02::kKey, false);
    EXPECT_EQ(reg.ReadString("Telephone"), "+7 900 000");
}

// Stored indexes outside the lists leave each combo at -1, link kind 0 and mode 0, with only
// GprsTimeout enabled. DTR and TotalTimeout, stored with the other value kind, fall back to
// unchecked and 1000.
TEST_F(AdapterFrames, StoredChoicesOutsideTheListsLeaveNoChoice) {
    {
        platform::TRegistry reg;
        reg.OpenKey(TFrameOv02::kKey, true);
        reg.WriteInteger("Ov02Chanel", 7);
        reg.WriteInteger("Ov02Port", -2);
        reg.WriteInteger("ComPort", 999);
        // Values of another kind count as missing.
        reg.WriteString("DTR", "1");
        reg.WriteInteger("TotalTimeout", 5);
        reg.OpenKey(TFrameGPRS::kKey, true);
        reg.WriteInteger("GPRSChanel", 2);
    }
    auto f = Loaded<TFrameOv02>();
    EXPECT_EQ(f->Ov02Chanel->currentIndex(), -1);
    EXPECT_EQ(f->Ov02Port->currentIndex(), -1);
    EXPECT_EQ(f->ComPortCombo->currentIndex(), -1);
    EXPECT_EQ(f->LinkKind(), 0);
    EXPECT_FALSE(f->DTR->isChecked());
    EXPECT_EQ(f->TotalTimeout->text(), "1000");
    EXPECT_EQ(Enabled(*f, kOv02Link), std::vector<std::string>{"GprsTimeout"});
    auto g = Loaded<TFrameGPRS>();
    EXPECT_EQ(g->GPRSChanel->currentIndex(), -1);
    EXPECT_EQ(g->Mode(), 0);
}

// A password stored as text is read and rewritten sealed as binary. Flipping a bit in byte 5 of
// the sealed value gives an empty password and one console line that mentions the password without
// showing it.
TEST_F(AdapterFrames, PasswordKeptSealed) {
    {
        platform::TRegistry reg;
        reg.OpenKey(TFrameOv02::kKey, true);
        reg.WriteString("Password", "plain-pw");
    }
    {
        // A password left in the clear by an older store is read, and sealed at once.
        auto f = Loaded<TFrameOv02>();
        EXPECT_EQ(f->Password->text(), "plain-pw");
        platform::TRegistry reg;
        reg.OpenKey(TFrameOv02::kKey, false);
        EXPECT_EQ(reg.GetDataType("Password"), platform::TValueKind::Binary);
    }
    {
        // One sealed with another key gives an empty password and a console line.
        platform::TRegistry reg;
        reg.OpenKey(TFrameOv02::kKey, false);
        std::vector<uint8_t> sealed = reg.ReadBinary("Password");
        // Indexing byte 5 relies on the sealed value being longer than five bytes.
        sealed[5] ^= 0x40;
        reg.WriteBinary("Password", sealed);
    }
    auto f = Loaded<TFrameOv02>();
    EXPECT_EQ(f->Password->text(), "");
    ASSERT_EQ(host.lines.size(), 1u);
    EXPECT_NE(host.lines[0].find("пароль"), std::string::npos);
    EXPECT_EQ(host.lines[0].find("plain-pw"), std::string::npos);
}

TEST_F(AdapterFrames, DeviceListFromTheRelayServer) {
    // The peer lists these five ids in this order.
    sim::TRelayListPeer relay({"ZETA-7", "alpha", "OV02_00001", "Beta", "0123456789ABCDEF"});
    auto ov = Loaded<TFrameOv02>();
    auto gprs = Loaded<TFrameGPRS>();
    for (TAdapterFrame* f : {static_cast<TAdapterFrame*>(ov.get()), static_cast<TAdapterFrame*>(gprs.get())}) {
        f->IPAddress->setText("127.0.0.1");
        f->IPDataPort->setText(QString::number(relay.Port()));
        f->DeviceID->setEditText("typed");
    }
    DropDown(ov->DeviceID);
    // The OV02 frame keeps the server's order, and the text already typed stays.
    EXPECT_EQ(Items(ov->DeviceID),
              (std::vector<std::string>{"ZETA-7", "alpha", "OV02_00001", "Beta", "0123456789ABCDEF"}));
    EXPECT_EQ(ov->DeviceID->currentText(), "typed");
    DropDown(gprs->DeviceID);
    // The GPRS frame sorts the list ignoring case, so "alpha" comes before "Beta".
    EXPECT_EQ(Items(gprs->DeviceID),
              (std::vector<std::string>{"0123456789ABCDEF", "alpha", "Beta", "OV02_00001", "ZETA-7"}));
    EXPECT_EQ(gprs->DeviceID->currentText(), "typed");
    EXPECT_EQ(relay.Queries(), 2);

    // With Real IP chosen nothing is asked and the list goes.
    Choose(ov->Ov02Chanel, "Интернет (Real IP)");
    Choose(gprs->GPRSChanel, "Real IP");
    DropDown(ov->DeviceID);
    DropDown(gprs->DeviceID);
    EXPECT_EQ(ov->DeviceID->count(), 0);
    EXPECT_EQ(gprs->DeviceID->count(), 0);
    EXPECT_EQ(relay.Queries(), 2);
    EXPECT_EQ(ov->DeviceID->currentText(), "typed");
}

TEST_F(AdapterFrames, DeviceListFailures) {
    sim::TRelayListPeer relay({"A1", "B2"});
    test::TScriptedPrompts& prompts = test::Prompts();
    auto f = Loaded<TFrameGPRS>();
    f->IPAddress->setText("127.0.0.1");
    f->IPDataPort->setText(QString::number(relay.Port()));
    DropDown(f->DeviceID);
    ASSERT_EQ(f->DeviceID->count(), 2);

    // A port that is no number: the conversion error in the error box, the list as it was.
    f->IPDataPort->setText("51x");
    DropDown(f->DeviceID);
    EXPECT_EQ(f->DeviceID->count(), 2);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].find("51x"), std::string::npos);

    // A server that fails the query, and one that is not there: the list is emptied.
    relay.BadGreeting = true;
    f->IPDataPort->setText(QString::number(relay.Port()));
    DropDown(f->DeviceID);
    EXPECT_EQ(f->DeviceID->count(), 0);
    f->DeviceID->addItem("stale");
    f->IPDataPort->setText(QString::number(sim::ClosedPort()));
    DropDown(f->DeviceID);
    EXPECT_EQ(f->DeviceID->count(), 0);
}
