/*
 * Checks the three channel settings frames against a settings store that is reset before each
 * test. It covers the defaults shown when nothing is stored, edits that are written when a frame
 * is destroyed and read back by the next LoadSettings, and stored values of the wrong type that
 * read as defaults. It also covers the modem list and its setup action. Helpers turn each named
 * child control into its visible text, so a whole frame compares in one map expectation. The
 * fixture rebuilds the TTapiVault singleton, so no modem list carries over from one test to the
 * next.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <map>
#include <memory>

#include "channels/settings/chanelframeethernet.h"
#include "channels/settings/chanelframemoxa.h"
#include "channels/settings/chanelframetapi.h"
#include "channels/transports/ttapi.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"

namespace {

// Reduces a control to the one string the tests compare: a line edit gives its text, a combo box
// its current text, and a check box "checked" or "unchecked". Any other widget class gives "?", so
// a control of an unexpected type shows up as a mismatch rather than a crash.
std::string TextOf(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
    if (auto* b = qobject_cast<QCheckBox*>(w)) return b->isChecked() ? "checked" : "unchecked";
    return "?";
}

// Every named control of a frame and what it shows.
template <class F>
std::map<std::string, std::string> Shown(F& f, const std::vector<std::string>& names) {
    std::map<std::string, std::string> out;
    for (const auto& n : names) {
        // The template keyword is needed because F is a dependent type. A name with no matching
        // child maps to a marker string, so an absent control shows up in the map difference.
        auto* w = f.template findChild<QWidget*>(QString::fromStdString(n));
        out[n] = w ? TextOf(w) : "missing";
    }
    return out;
}

// Builds a frame and calls LoadSettings once, which every test needs before it reads controls.
// Holding the frame in a unique_ptr ties its destruction, where the tests expect its settings to
// be saved, to the end of a scope or to reset().
template <class F>
std::unique_ptr<F> Loaded() {
    auto f = std::make_unique<F>();
    f->LoadSettings();
    return f;
}

}  // namespace

class ChanelFrames : public ::testing::Test {
protected:
    // Order matters: the store is cleared first, then the vault is reset and created again empty.
    // TFrameTapi then finds no modems, which is why ModemCombo has count 0 in the defaults test.
    void SetUp() override {
        test::ResetSettings();
        TTapiVault::Reset();
        TTapiVault::Create();
    }
    void TearDown() override { TTapiVault::Reset(); }
};

// With an empty store the TAPI frame has no modems and no text, with timeouts of 3000 and 50. The
// Moxa and Ethernet frames share the timeouts 1000 and 250, address 0 and the same IP defaults.
TEST_F(ChanelFrames, DefaultsWithAnEmptyStore) {
    auto tapi = Loaded<TFrameTapi>();
    EXPECT_EQ(Shown(*tapi, {"ModemCombo", "Telephone", "TotalTimeout", "ByteTimeout"}),
              (std::map<std::string, std::string>{
                  {"ModemCombo", ""}, {"Telephone", ""}, {"TotalTimeout", "3000"}, {"ByteTimeout", "50"}}));
    EXPECT_EQ(tapi->ModemCombo->count(), 0);
    EXPECT_EQ(tapi->property("HelpKeyword").toString(), "tapi_chanel");

    auto moxa = Loaded<TFrameMoxa>();
    EXPECT_EQ(Shown(*moxa, {"ChanelSpeed", "TotalTimeout", "ByteTimeout", "NetAddress", "DTR", "RTS", "IPAddress",
                            "IPDataPort", "IPCommandPort", "DevicePortNum"}),
              (std::map<std::string, std::string>{{"ChanelSpeed", "19200"},
                                                  {"TotalTimeout", "1000"},
                                                  {"ByteTimeout", "250"},
                                                  {"NetAddress", "0"},
                                                  {"DTR", "unchecked"},
                                                  {"RTS", "unchecked"},
                                                  {"IPAddress", "192.168.0.200"},
                                                  {"IPDataPort", "4001"},
                                                  {"IPCommandPort", "966"},
                                                  {"DevicePortNum", "1"}}));
    // The device port list holds 16 fixed, non-editable entries, so index 15 below is the last
    // one. A stored value that is not among them leaves currentIndex at -1, as the next test
    // shows.
    EXPECT_EQ(moxa->DevicePortNum->count(), 16);
    EXPECT_FALSE(moxa->DevicePortNum->isEditable());
    EXPECT_EQ(moxa->property("HelpKeyword").toString(), "moxa_chanel");

    auto eth = Loaded<TFrameEthernet>();
    EXPECT_EQ(Shown(*eth, {"TotalTimeout", "ByteTimeout", "NetAddress", "IPAddress", "IPDataPort"}),
              (std::map<std::string, std::string>{{"TotalTimeout", "1000"},
                                                  {"ByteTimeout", "250"},
                                                  {"NetAddress", "0"},
                                                  {"IPAddress", "192.168.0.200"},
                                                  {"IPDataPort", "4001"}}));
    // The Ethernet frame reuses the Moxa help keyword rather than having its own.
    EXPECT_EQ(eth->property("HelpKeyword").toString(), "moxa_chanel");
}

// The first scope edits controls and saves them on destruction. The second scope checks the stored
// value types and then plants values of the wrong type. The final load shows which values survive
// and which fall back to defaults.
TEST_F(ChanelFrames, ValuesSurviveTheFrameAndMistypedOnesReadAsDefaults) {
    {
        auto moxa = Loaded<TFrameMoxa>();
        moxa->IPAddress->setText("127.0.0.1");
        moxa->DevicePortNum->setCurrentIndex(15);
        moxa->DTR->setChecked(true);
        moxa->TotalTimeout->setText("abc");  // kept as typed
    }  // saved here
    {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(TFrameMoxa::kKey, false));
        // The device port number is stored as text, while DTR is stored as an integer.
        EXPECT_EQ(reg.GetDataType("DevicePortNum"), platform::TValueKind::Text);
        EXPECT_EQ(reg.GetDataType("DTR"), platform::TValueKind::Integer);
        // The integer planted here reads back as the default 250. Once the frame is destroyed
        // again, ByteTimeout is found stored as Text, so the default is rewritten with the right
        // type.
        reg.WriteInteger("ByteTimeout", 77);  // an integer where a string belongs
        reg.WriteString("DevicePortNum", "17");
    }
    auto moxa = Loaded<TFrameMoxa>();
    EXPECT_EQ(moxa->IPAddress->text(), "127.0.0.1");
    EXPECT_EQ(moxa->TotalTimeout->text(), "abc");
    EXPECT_EQ(moxa->ByteTimeout->text(), "250");
    EXPECT_TRUE(moxa->DTR->isChecked());
    // "17" matches none of the 16 entries, so the combo selects nothing.
    EXPECT_EQ(moxa->DevicePortNum->currentIndex(), -1);  // no such item
    // Destroying the frame here saves it before the store is opened again for the type check.
    moxa.reset();
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(TFrameMoxa::kKey, false));
    EXPECT_EQ(reg.GetDataType("ByteTimeout"), platform::TValueKind::Text);

    {
        auto tapi = Loaded<TFrameTapi>();
        tapi->Telephone->setText("8-812-555");
    }
    {
        platform::TRegistry r;
        r.OpenKey(TFrameTapi::kKey, false);
        // An integer where TotalTimeout expects text reads back as the TAPI default 3000, while
        // the saved Telephone text is kept.
        r.WriteInteger("TotalTimeout", 5);
    }
    auto tapi = Loaded<TFrameTapi>();
    EXPECT_EQ(tapi->Telephone->text(), "8-812-555");
    EXPECT_EQ(tapi->TotalTimeout->text(), "3000");
}

TEST_F(ChanelFrames, ModemListAndSetupButton) {
    // The vault is seeded with one modem whose device path does not exist. The combo lists its
    // name, but the current text stays the stored name, which is empty.
    TModemEntry a;
    a.Name = "Модем 1";
    a.Device = "/nonexistent/a";
    TTapiVault::Get()->SetModems({a});
    auto f = Loaded<TFrameTapi>();
    ASSERT_EQ(f->ModemCombo->count(), 1);
    EXPECT_EQ(f->ModemCombo->itemText(0), "Модем 1");
    EXPECT_EQ(f->ModemCombo->currentText(), "");  // the stored name, empty

    auto& prompts = test::Prompts();
    f->ModemSetupClick();  // no name: nothing opens
    EXPECT_TRUE(prompts.dialogResults.empty());
    int shown = 0;
    // onDialog counts each dialog the frame shows, and dialogResults queues Accepted as the answer
    // to the next one.
    prompts.onDialog = [&](QWidget*) { ++shown; };
    prompts.dialogResults = {QDialog::Accepted};
    f->ModemCombo->setEditText("Модем 2");
    // An unknown typed name opens one dialog and is appended as a second item, which becomes
    // current. It also lands at vault index 1, after the seeded modem.
    f->ModemSetupClick();  // a new name becomes a new modem
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f->ModemCombo->count(), 2);
    EXPECT_EQ(f->ModemCombo->currentText(), "Модем 2");
    EXPECT_EQ(TTapiVault::Get()->IndexOf("Модем 2"), 1);
}
