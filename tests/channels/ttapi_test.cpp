/*
 * Tests TTapiConnection and the modem list behind Tapi() against the simulated modem of
 * ModemFixture: address translation, lines built from the stored modem entries, dialling through
 * AT commands, the port handed over after a connect, failed calls, hang-up on close or free, and
 * the config dialogs. States and texts reach the test only through OnState and OnText from the
 * event loop, so it waits and pumps before checking them. A connect is seen as state 1 then 2, and
 * a failed or dropped call ends with a single 0.
 */
#include "channels/transports/ttapi.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QLineEdit>

#include "tests/channels/modemtestsupport.h"

using Bytes = std::vector<uint8_t>;

namespace {

// Everything a connection reports, in order.
struct CallLog {
    std::vector<std::string> texts;
    std::vector<int> states;
    void Bind(TTapiConnection& c) {
        c.OnText = [this](const std::string& t) { texts.push_back(t); };
        c.OnState = [this](int s) { states.push_back(s); };
    }
    bool Said(const std::string& t) const { return std::find(texts.begin(), texts.end(), t) != texts.end(); }
};

// Reads until n bytes have come, a poll of ms passes with nothing, or read ends; it may return
// fewer than n.
Bytes ReadFd(int fd, size_t n, int ms) {
    Bytes out;
    while (out.size() < n) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) break;
        uint8_t buf[64];
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r <= 0) break;
        out.insert(out.end(), buf, buf + r);
    }
    return out;
}

}  // namespace

TEST(TapiLine, TranslateAddressKeepsDialableCharacters) {
    struct {
        const char* typed;
        std::string dialable;
    } cases[] = {
        {"+7 (812) 123-45-67", "+78121234567"},
        {"8,w 812.555", "8,W812555"},
        {"p*#t9", "P*#T9"},
        {"абв", ""},
        {"", ""},
    };
    // Digits, +, comma, * and # stay, W, P and T are upper-cased, and spaces, brackets, dashes,
    // dots and any other letters go: "8,w 812.555" becomes "8,W812555".
    for (const auto& c : cases) EXPECT_EQ(TTapiConnection::TranslateAddress(c.typed), c.dialable) << c.typed;
    // The result is cut to 80 characters.
    EXPECT_EQ(TTapiConnection::TranslateAddress(std::string(100, '5')), std::string(80, '5'));
}

TEST_F(ModemFixture, DeviceListComesFromTheStoredModems) {
    TModemEntry second;
    second.Name = "Второй";
    second.Device = "/nonexistent/tty";
    TModemEntry unnamed;
    Tapi()->SetModems({Tapi()->Modems()[0], unnamed, second});
    Tapi()->Reload();
    ASSERT_EQ(Tapi()->DeviceCount(), 2);  // an entry without a name is no line
    EXPECT_EQ(Tapi()->DeviceName(1), "Второй");
    EXPECT_EQ(Tapi()->DeviceId(1), 2);
    EXPECT_EQ(Tapi()->IndexOf("Второй"), 1);
    // The name lookup is case-sensitive; an index out of range gives "" or -1.
    EXPECT_EQ(Tapi()->IndexOf("второй"), -1);
    EXPECT_EQ(Tapi()->DeviceName(5), "");
    EXPECT_EQ(Tapi()->DeviceId(-1), -1);
    ASSERT_NE(Tapi()->Modem(2), nullptr);
    EXPECT_EQ(Tapi()->Modem(2)->Device, "/nonexistent/tty");

    TTapiConnection c(Tapi());
    EXPECT_FALSE(c.Open(-1));
    EXPECT_FALSE(c.Open(1));  // the port does not exist
    // Dial needs an opened line.
    EXPECT_FALSE(c.Dial("123"));

    // With the stored settings cleared, a reload leaves no lines.
    test::ResetSettings();
    Tapi()->Reload();
    EXPECT_EQ(Tapi()->DeviceCount(), 0);
}

TEST_F(ModemFixture, DialConnectsAndHandsOverThePort) {
    modem->SetResponder([](const Bytes& r) {
        Bytes a = r;
        a.push_back(0x77);
        return a;
    });
    TTapiConnection c(Tapi());
    CallLog log;
    log.Bind(c);
    ASSERT_TRUE(c.Open(Tapi()->IndexOf("Fake")));
    ASSERT_TRUE(c.Dial("8 (812) 55-5"));
    EXPECT_TRUE(log.states.empty());  // progress comes from the event loop only
    ASSERT_TRUE(test::WaitFor([&] { return !log.states.empty() && log.states.back() == 2; }));
    EXPECT_EQ(log.states, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.texts, (std::vector<std::string>{"Линия готова", "Набор номера", "Соединение установлено"}));
    // ATZ comes before the dial, and the number is sent as translated: "8 (812) 55-5" becomes
    // 8812555.
    EXPECT_EQ(modem->Commands(), (std::vector<std::string>{"ATZ", "ATD881255" "5"}));

    // The port is handed over only once; a second release returns -1.
    int fd = c.ReleaseCommHandle();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(c.ReleaseCommHandle(), -1);
    const uint8_t req[] = {1, 3, 0, 0};
    ASSERT_EQ(::write(fd, req, sizeof req), 4);
    // Bytes on the released descriptor reach the modem's responder in data mode.
    EXPECT_EQ(ReadFd(fd, 5, 1000), (Bytes{1, 3, 0, 0, 0x77}));

    // Our own hang-up: escape, then ATH0, and no state event.
    c.Close();
    // The hang-up runs apart from Close, so the test waits for it before looking for ATH0.
    Tapi()->WaitHangUps();
    EXPECT_TRUE(modem->WaitCommand("ATH0", 1000));
    EXPECT_FALSE(modem->InDataMode());
    EXPECT_EQ(log.states.size(), 2u);
    // The handed-over port is the receiver's to close.
    EXPECT_EQ(::close(fd), 0);
}

TEST_F(ModemFixture, FailedCallsEndAsDisconnected) {
    struct {
        const char* name;
        std::string initReply;
        std::string result;
        std::vector<std::string> texts;
    } cases[] = {
        {"busy", "OK", "BUSY", {"Линия занята", "Соединение разорвано"}},
        {"no carrier", "OK", "NO CARRIER", {"Соединение разорвано"}},
        {"no dial tone", "OK", "NO DIALTONE", {"Соединение разорвано"}},
        {"error", "OK", "ERROR", {"Ошибка вызова TAPI функции", "Соединение разорвано"}},
        {"silence after dialling", "OK", "", {"Соединение разорвано"}},
        {"modem refuses the init string", "ERROR", "", {"Ошибка вызова TAPI функции", "Соединение разорвано"}},
        {"silent modem", "", "", {"Ошибка вызова TAPI функции", "Соединение разорвано"}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        // A fresh modem for each case, so no reply or outcome carries over.
        NewModem();
        modem->SetCommandReply(cs.initReply);
        modem->SetOutcome({cs.result, 10});
        TTapiConnection c(Tapi());
        CallLog log;
        log.Bind(c);
        ASSERT_TRUE(c.Open(0));
        ASSERT_TRUE(c.Dial("123"));
        // The silent cases end only after the modem's time-outs, hence 3000 ms.
        ASSERT_TRUE(test::WaitFor([&] { return !log.states.empty() && log.states.back() == 0; }, 3000));
        for (int i = 0; i < 5; ++i) test::Pump();
        EXPECT_EQ(std::count(log.states.begin(), log.states.end(), 0), 1);
        EXPECT_EQ(c.CommHandle(), -1);
        ASSERT_GE(log.texts.size(), cs.texts.size());
        // Only the last texts are compared, since what comes before them differs between cases.
        EXPECT_EQ(std::vector<std::string>(log.texts.end() - cs.texts.size(), log.texts.end()), cs.texts);
        Tapi()->WaitHangUps();
    }
}

TEST_F(ModemFixture, RemoteDropAfterConnectIsOneDisconnect) {
    TTapiConnection c(Tapi());
    CallLog log;
    log.Bind(c);
    ASSERT_TRUE(c.Open(0));
    ASSERT_TRUE(c.Dial("1"));
    ASSERT_TRUE(test::WaitFor([&] { return !log.states.empty() && log.states.back() == 2; }));
    // The remote drops the line after connecting; exactly one 0 must follow.
    modem->DropLine();
    ASSERT_TRUE(test::WaitFor([&] { return log.states.back() == 0; }));
    for (int i = 0; i < 10; ++i) test::Pump();
    EXPECT_EQ(log.states, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(log.texts.back(), "Соединение разорвано");
    EXPECT_EQ(c.CommHandle(), -1);
}

TEST_F(ModemFixture, CloseWhileDiallingHangsUpSilently) {
    modem->SetOutcome({"", 0});  // the remote never answers
    auto c = std::make_unique<TTapiConnection>(Tapi());
    CallLog log;
    log.Bind(*c);
    ASSERT_TRUE(c->Open(0));
    ASSERT_TRUE(c->Dial("1"));
    ASSERT_TRUE(test::WaitFor([&] { return !log.states.empty(); }));
    ASSERT_TRUE(modem->WaitCommand("ATD", 1000));
    c.reset();  // freeing the connection hangs up
    Tapi()->WaitHangUps();
    EXPECT_TRUE(modem->WaitCommand("ATH0", 1000));
    for (int i = 0; i < 10; ++i) test::Pump();
    // Freeing while dialling gives no 0 state: the hang-up is silent.
    EXPECT_EQ(log.states, (std::vector<int>{1}));
}

TEST_F(ModemFixture, ConnectionFreedFromItsOwnStateEvent) {
    modem->SetOutcome({"BUSY", 0});
    auto* c = new TTapiConnection(Tapi());
    bool freed = false;
    c->OnState = [&](int s) {
        if (s != 0) return;
        // The connection is deleted inside its own state event; the pumps after it must not touch
        // it again.
        delete c;
        freed = true;
    };
    ASSERT_TRUE(c->Open(0));
    ASSERT_TRUE(c->Dial("1"));
    ASSERT_TRUE(test::WaitFor([&] { return freed; }));
    for (int i = 0; i < 10; ++i) test::Pump();
}

TEST_F(ModemFixture, ConfigDialogEditsAndAddsModems) {
    auto& prompts = test::Prompts();
    prompts.dialogResults = {QDialog::Accepted};
    // The dialog's line edit is found by its object name and given a new init string before the
    // dialog is accepted.
    prompts.onDialog = [](QWidget* w) {
        auto* name = w->findChild<QLineEdit*>("InitString");
        ASSERT_NE(name, nullptr);
        name->setText("ATZ&C1");
    };
    EXPECT_FALSE(Tapi()->ConfigDialog(3, nullptr));  // not listed: nothing opens
    EXPECT_TRUE(Tapi()->ConfigDialog(0, nullptr));
    EXPECT_EQ(Tapi()->Modems()[0].InitString, "ATZ&C1");

    // Two dialogs in turn: the rejected one adds nothing and the line count stays 1, the accepted
    // one adds the line, and the first modem's edited init string survives the reload.
    prompts.dialogResults = {QDialog::Rejected, QDialog::Accepted};
    prompts.onDialog = nullptr;
    EXPECT_FALSE(Tapi()->AddDialog("Новый", nullptr));
    EXPECT_EQ(Tapi()->DeviceCount(), 1);
    EXPECT_TRUE(Tapi()->AddDialog("Новый", nullptr));
    Tapi()->Reload();
    EXPECT_EQ(Tapi()->IndexOf("Новый"), 1);
    EXPECT_EQ(Tapi()->Modems()[0].InitString, "ATZ&C1");
}

TEST_F(ModemFixture, ConnectionOutlivingItsTelephonyObject) {
    auto c = std::make_unique<TTapiConnection>(Tapi());
    ASSERT_TRUE(c->Open(0));
    // Freeing the telephony object leaves the connection unable to dial or open, but it can still
    // be freed.
    TTapiVault::Reset();
    EXPECT_FALSE(c->Dial("1"));  // the line went with the telephony object
    EXPECT_FALSE(c->Open(0));
    c.reset();
}
