/*
 * Exercises the async and the queue telephone channels against the fake modem that ModemFixture
 * sets up under the name "Fake". Each test dials and waits for the open state, or for the state
 * the outcome leads to. It carries data through the modem's responder where one is set. The call
 * then ends by a local close, a remote drop or a busy line, or by destroying the channel while
 * dialling. Recorders bound to each channel collect the states, console lines, data and answers it
 * reports, and the checks compare those lists.
 */
#include "channels/modemchanel.h"

#include <gtest/gtest.h>

#include "tests/channels/chanelrecorders.h"
#include "tests/channels/modemtestsupport.h"

using Bytes = std::vector<uint8_t>;

namespace {

// The answer is the request with 0x3C appended, so the received bytes show the request went
// through and came back.
Bytes Instrument(const Bytes& r) {
    Bytes a = r;
    a.push_back(0x3C);
    return a;
}

bool Has(const std::vector<std::string>& lines, const std::string& t) {
    return std::find(lines.begin(), lines.end(), t) != lines.end();
}

}  // namespace

using ModemChanel = ModemFixture;

TEST_F(ModemChanel, AsyncCallCarriesDataUntilTheRemoteDrops) {
    modem->SetResponder(Instrument);
    TTapiAsyncChanel c;
    AsyncRecorder rec;
    rec.Bind(c);
    // Dial returns 1 once the call is under way, and the states 1 and 2 follow as recorded below.
    EXPECT_EQ(c.GetType(), 2);
    ASSERT_EQ(c.Dial("Fake", "555-01", 500, 30), 1);
    ASSERT_TRUE(test::WaitFor([&] { return c.State() == csOpen; }));
    EXPECT_EQ(rec.states, (std::vector<int>{1, 2}));
    EXPECT_TRUE(Has(rec.console, "Соединение установлено"));
    const uint8_t req[] = {1, 4, 0, 1};
    ASSERT_TRUE(c.Send(req, sizeof req, 0, true));
    ASSERT_TRUE(test::WaitFor([&] { return rec.data.size() == 5; }));
    EXPECT_EQ(rec.data, (Bytes{1, 4, 0, 1, 0x3C}));

    modem->DropLine();
    ASSERT_TRUE(test::WaitFor([&] { return c.State() == csClosed; }));
    // Pumps pending events so that the closed state's notification has reached the recorder before
    // the list is compared.
    for (int i = 0; i < 10; ++i) test::Pump();
    EXPECT_EQ(rec.states, (std::vector<int>{1, 2, 0}));
    EXPECT_TRUE(Has(rec.console, "Соединение разорвано"));
    // The ended call is still held: the next dial releases it.
    EXPECT_EQ(c.Dial("Fake", "1", 500, 30), -3);
    EXPECT_EQ(rec.console.back(), "Отмена звонка");
}

TEST_F(ModemChanel, DialRefusals) {
    struct {
        const char* modem;
        const char* number;
        std::vector<std::string> console;
    } cases[] = {
        {"", "1", {"Не выбран модем"}},
        {"Fake", "", {"Нет номера телефона"}},
        {"Нет такого", "1", {"Ошибка открытия линии", "Вызов завершен"}},
    };
    // Each refusal returns -1 and logs the same console lines on both kinds. An empty modem name
    // or number is refused before any line is opened. An unknown modem fails at the opening of the
    // line and also logs the end of the call.
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.console[0]);
        TTapiAsyncChanel a;
        AsyncRecorder ra;
        ra.Bind(a);
        EXPECT_EQ(a.Dial(cs.modem, cs.number, 500, 30), -1);
        EXPECT_EQ(ra.console, cs.console);
        EXPECT_EQ(a.State(), csClosed);
        TTapiQueueIDChanel q;
        QueueRecorder rq;
        rq.Bind(q);
        EXPECT_EQ(q.Dial(cs.modem, cs.number, 500, 30), -1);
        EXPECT_EQ(rq.console, cs.console);
    }
    // After Reset there is no telephony object, so even a valid modem and number are refused, with
    // a console line of their own.
    TTapiVault::Reset();
    TTapiAsyncChanel a;
    AsyncRecorder ra;
    ra.Bind(a);
    EXPECT_EQ(a.Dial("Fake", "1", 500, 30), -1);
    EXPECT_EQ(ra.console, (std::vector<std::string>{"Библиотека TAPI не инициализирована"}));
}

TEST_F(ModemChanel, BusyLineEndsTheDial) {
    // The fake modem answers the dial with BUSY, so the call ends without the channel ever
    // reaching the open state.
    modem->SetOutcome({"BUSY", 10});
    TTapiQueueIDChanel c;
    QueueRecorder rec;
    rec.Bind(c);
    ASSERT_EQ(c.Dial("Fake", "1", 500, 30), 1);
    ASSERT_TRUE(test::WaitFor([&] { return Has(rec.console, "Соединение разорвано"); }));
    ASSERT_TRUE(test::WaitFor([&] { return c.State() == csClosed; }));
    EXPECT_TRUE(Has(rec.console, "Линия занята"));
    EXPECT_EQ(std::count(rec.states.begin(), rec.states.end(), int(csOpen)), 0);
}

TEST_F(ModemChanel, QueueCallCarriesRequestsAndClosesWithTheCall) {
    modem->SetResponder(Instrument);
    TTapiQueueIDChanel c;
    QueueRecorder rec;
    rec.Bind(c);
    EXPECT_EQ(c.GetType(), 6);
    ASSERT_EQ(c.Dial("Fake", "12", 500, 30), 1);
    ASSERT_TRUE(test::WaitFor([&] { return c.State() == csOpen; }));
    const uint8_t req[] = {1, 3, 0, 0, 0, 2};
    // The answer carries back the id 77 given to Send.
    ASSERT_TRUE(c.Send(req, sizeof req, 77, false));
    ASSERT_TRUE(test::WaitFor([&] { return rec.answers.size() == 1; }));
    EXPECT_EQ(rec.answers[0].first, (Bytes{1, 3, 0, 0, 0, 2, 0x3C}));
    EXPECT_EQ(rec.answers[0].second, 77);

    c.Close();
    EXPECT_EQ(c.State(), csClosed);
    EXPECT_EQ(rec.console.back(), "Вызов завершен");
    // Close sets the closed state at once. The queue empties afterwards, and WaitHangUps is
    // awaited before ATH0 is looked for on the modem.
    ASSERT_TRUE(test::WaitFor([&] { return c.GetCount() == 0; }));
    Tapi()->WaitHangUps();
    EXPECT_TRUE(modem->WaitCommand("ATH0", 1000));
}

TEST_F(ModemChanel, QueueCallDroppedByTheRemote) {
    TTapiQueueIDChanel c;
    QueueRecorder rec;
    rec.Bind(c);
    ASSERT_EQ(c.Dial("Fake", "12", 500, 30), 1);
    ASSERT_TRUE(test::WaitFor([&] { return c.State() == csOpen; }));
    modem->DropLine();
    ASSERT_TRUE(test::WaitFor([&] { return c.State() == csClosed; }));
    ASSERT_TRUE(test::WaitFor([&] { return c.GetCount() == 0; }));
    EXPECT_TRUE(Has(rec.console, "Соединение разорвано"));
    // As in the async case, a dial on a channel whose call the remote ended returns -3.
    EXPECT_EQ(c.Dial("Fake", "12", 500, 30), -3);
}

TEST_F(ModemChanel, FreedWhileDiallingHangsUpQuietly) {
    // An empty outcome leaves the dial pending after ATD, so the channel is destroyed while
    // connecting. The modem still receives ATH0, and no state past 1 is reported.
    modem->SetOutcome({"", 0});
    auto c = std::make_unique<TTapiQueueIDChanel>();
    QueueRecorder rec;
    rec.Bind(*c);
    ASSERT_EQ(c->Dial("Fake", "12", 500, 30), 1);
    ASSERT_TRUE(test::WaitFor([&] { return c->State() == csConnecting && modem->WaitCommand("ATD", 0); }));
    c.reset();
    Tapi()->WaitHangUps();
    EXPECT_TRUE(modem->WaitCommand("ATH0", 1000));
    EXPECT_EQ(rec.states, (std::vector<int>{1}));
}
