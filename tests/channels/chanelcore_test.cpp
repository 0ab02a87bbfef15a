/*
 * Tests the channel core in three layers. The first is the channel object's state events and
 * activity lamps, with timer ticks driven by hand. The second is the queue thread's ring and
 * admission rule, with a worker that runs only when a semaphore lets it. The third is the serial
 * queue channel and the asynchronous serial channel against an instrument on a pseudo-terminal
 * that the port list is pointed at. EventLog gathers each channel callback in order so that the
 * tests can compare states, console lines, answers and losses after the fact.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <semaphore>

#include "channels/chanelqueue.h"
#include "channels/comchanels.h"
#include "tests/main/testsupport.h"
#include "tests/sim/ptyinstrument.h"

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

namespace {

// Keeps every colour it is painted, so a test can check both the last colour and whether a tick
// painted at all.
struct RecordingIndicator : TIndicator {
    std::vector<TIndicatorColor> paints;
    void Paint(TIndicatorColor c) override { paints.push_back(c); }
    TIndicatorColor Last() const { return paints.back(); }
};

// Counts Tick calls, so a test can see that each OnTimer runs the subclass tick. Shutdown runs in
// the destructor so that it happens while the subclass still exists.
struct TickCounter : TChanelObject {
    int ticks = 0;
    void Tick() override { ++ticks; }
    ~TickCounter() override { Shutdown(); }
};

// What a channel raised, in order, as text.
struct EventLog {
    std::vector<std::string> lines;
    std::vector<ChanelState> states;
    std::vector<std::pair<TRequestId, Bytes>> answers;
    std::vector<TRequestId> losses;

    void Wire(TQueueIDChanel& c) {
        c.SetOnChanelStateEvent([this](ChanelState s) { states.push_back(s); });
        c.SetConsoleFunction([this](const std::string& t) { lines.push_back(t); });
        c.SetOnRecvPacketEvent([this](const uint8_t* d, uint16_t n, TRequestId id) {
            answers.push_back({id, Bytes(d, d + n)});
        });
        c.SetOnLostPacketEvent([this](TRequestId id) { losses.push_back(id); });
    }
    // Each request ends in exactly one answer or one loss, so this sum is the number of requests
    // that have finished.
    size_t Results() const { return answers.size() + losses.size(); }
};

int ElapsedMs(Clock::time_point since) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

}  // namespace

// A channel starts closed, so setting csClosed raises nothing, and a repeated state is raised only
// once.
TEST(ChanelObject, StateEventOnlyOnChange) {
    TickCounter c;
    std::vector<ChanelState> seen;
    c.SetOnChanelStateEvent([&](ChanelState s) { seen.push_back(s); });
    c.SetState(csClosed);
    c.SetState(csConnecting);
    c.SetState(csConnecting);
    c.SetState(csOpen);
    EXPECT_EQ(seen, (std::vector<ChanelState>{csConnecting, csOpen}));
}

// The lamp is painted yellow on activity and stays yellow through the next tick. It turns green on
// the second tick after the last activity. Here the second ShowActivity restarts the count, so
// green only comes with the fourth tick in all.
TEST(ChanelObject, LampsGoGreenOnSecondTickAfterLastActivity) {
    TickCounter c;
    c.Timer().stop();  // ticks by hand
    RecordingIndicator rx, tx;
    c.SetRxControl(&rx);
    c.SetTxControl(&tx);

    c.ShowActivity(false, true);
    EXPECT_TRUE(rx.paints.empty());
    EXPECT_EQ(tx.Last(), TIndicatorColor::Yellow);
    c.OnTimer();
    EXPECT_EQ(tx.Last(), TIndicatorColor::Yellow);
    // Activity while yellow restarts the countdown.
    c.ShowActivity(true, true);
    c.OnTimer();
    EXPECT_EQ(tx.Last(), TIndicatorColor::Yellow);
    EXPECT_EQ(rx.Last(), TIndicatorColor::Yellow);
    c.OnTimer();
    EXPECT_EQ(tx.Last(), TIndicatorColor::Green);
    EXPECT_EQ(rx.Last(), TIndicatorColor::Green);
    size_t painted = tx.paints.size();
    c.OnTimer();
    EXPECT_EQ(tx.paints.size(), painted) << "an idle lamp is not repainted";
    EXPECT_EQ(c.ticks, 4);
}

// The handlers are set after the channel is already open, so only the destruction could call them,
// and it calls neither.
TEST(ChanelObject, FreeingAnOpenChanelReportsNothing) {
    std::vector<ChanelState> seen;
    std::vector<std::string> lines;
    {
        TickCounter c;
        c.SetState(csOpen);
        c.SetOnChanelStateEvent([&](ChanelState s) { seen.push_back(s); });
        c.SetConsoleFunction([&](const std::string& t) { lines.push_back(t); });
    }
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(lines.empty());
}

// ---------------------------------------------------------------------------
// The ring and its admission rule, with a worker that runs when told.

namespace {
// Execute blocks on the gate until the test releases it, so pushes pile up in the ring. Each
// finished item is posted to the window callback as {message, w}, with w 1 on success and 0 when
// Execute throws. Command 99 throws once its data is recorded.
struct GatedQueue : QueueThread<int> {
    std::counting_semaphore<64> gate{0};
    std::mutex lock;
    std::vector<int> ran;
    std::vector<std::pair<int, intptr_t>> posted;

    GatedQueue() {
        SetWindow([this](int m, intptr_t w) {
            std::lock_guard<std::mutex> g(lock);
            posted.push_back({m, w});
        });
    }
    ~GatedQueue() override { Stop(); }
    void Execute(int32_t command, int& data) override {
        gate.acquire();
        std::lock_guard<std::mutex> g(lock);
        ran.push_back(data);
        if (command == 99) throw Exception("сбой");
    }
    // Writes the data into the slot that the next Push will admit; a dropped Push leaves the slot
    // for the next Prepare.
    void Prepare(int value) { Current().Data = value; }
};
}  // namespace

// Six slots are in use before the sixth request arrives; count five. With kDropWhenBusy it is then
// refused and the count stays 5. kAdmitAlways keeps admitting until 9 are counted, and a tenth
// throws "Queue overflow" without changing the count.
TEST(QueueThreadTest, AdmissionCounts) {
    GatedQueue q;
    // Five requests in a row are admitted (while at most four are counted)...
    for (int i = 0; i < 5; ++i) {
        q.Prepare(i);
        EXPECT_TRUE(q.Push(4, q.Count() > 4 ? kDropWhenBusy : kAdmitAlways)) << i;
    }
    EXPECT_EQ(q.Count(), 5);
    // ...the sixth is dropped and its slot prepared again.
    q.Prepare(100);
    EXPECT_FALSE(q.Push(4, kDropWhenBusy));
    EXPECT_EQ(q.Count(), 5);
    // Opens, closes and wake pulses always get in, up to nine counted.
    for (int i = 5; i < 9; ++i) {
        q.Prepare(i);
        EXPECT_TRUE(q.Push(6, kAdmitAlways));
    }
    EXPECT_EQ(q.Count(), 9);
    q.Prepare(200);
    try {
        q.Push(6, kAdmitAlways);
        FAIL() << "no overflow";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Queue overflow");
    }
    EXPECT_EQ(q.Count(), 9);

    // Every admitted item runs once, in order, with one result each.
    q.gate.release(9);
    test::WaitFor(
        [&] {
            std::lock_guard<std::mutex> g(q.lock);
            return q.posted.size() == 9;
        },
        3000);
    std::lock_guard<std::mutex> g(q.lock);
    EXPECT_EQ(q.ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(q.posted.size(), 9u);
    for (auto& p : q.posted) EXPECT_EQ(p, (std::pair<int, intptr_t>{kMsgResult, 1}));
}

// The thrown text is kept on the head item as ErrorText and the posted w is 0. Destroying the
// queue while its worker waits on its semaphore must take well under 200 ms.
TEST(QueueThreadTest, FailureKeepsItsTextAndStopEndsAWaitingWorker) {
    auto q = std::make_unique<GatedQueue>();
    q->Prepare(7);
    q->Push(99, kAdmitAlways);
    q->gate.release();
    ASSERT_TRUE(test::WaitFor(
        [&] {
            std::lock_guard<std::mutex> g(q->lock);
            return !q->posted.empty();
        },
        2000));
    EXPECT_EQ(q->posted[0].second, 0);
    EXPECT_EQ(q->Head().ErrorText, "сбой");
    // A worker idle on its semaphore ends at once.
    auto t0 = Clock::now();
    q.reset();
    EXPECT_LT(ElapsedMs(t0), 200);
}

// ---------------------------------------------------------------------------
// The serial queue channel against an instrument on a pseudo-terminal.

namespace {
class SerialQueueTest : public ::testing::Test {
protected:
    // Port 1 is the pseudo-terminal and port 2 a path that does not exist, so tests pick either by
    // its number.
    void SetUp() override {
        saved_ = comprt::ComPort::ComList().All();
        comprt::ComPort::ComList().Replace({dev.SlavePath(), "/dev/no-such-serial-port"});
        chanel = std::make_unique<TComPortQueueIDChanel>();
        log.Wire(*chanel);
    }
    void TearDown() override {
        chanel.reset();
        comprt::ComPort::ComList().Replace(saved_);
    }
    // Open only starts the connection: it returns kOpenConnecting and csOpen comes later, so the
    // state is waited for.
    void OpenOk(uint32_t total = 200, uint32_t byteTimeout = 20) {
        ASSERT_EQ(chanel->Open(1, 19200, total, byteTimeout, true, false, false), kOpenConnecting);
        ASSERT_TRUE(test::WaitFor([&] { return chanel->State() == csOpen; }, 3000));
    }
    // Answers with the request reversed, after delay ms.
    void Echo(int delay = 0) {
        dev.SetScript([delay](const Bytes& r) {
            return sim::TPtyInstrument::Reply{Bytes(r.rbegin(), r.rend()), delay};
        });
    }

    sim::TPtyInstrument dev;
    std::unique_ptr<TComPortQueueIDChanel> chanel;
    EventLog log;
    std::vector<std::string> saved_;
};
}  // namespace

// A second Open on an open channel returns kOpenNotClosed and changes nothing. Three requests are
// answered in the order sent, each with its own id, and the count runs from 3 back to 0.
TEST_F(SerialQueueTest, OpenRequestsInOrderAndClose) {
    Echo();
    OpenOk();
    EXPECT_EQ(log.states, (std::vector<ChanelState>{csConnecting, csOpen}));
    EXPECT_EQ(chanel->GetType(), ctComPortQueue);
    EXPECT_EQ(chanel->Open(1, 19200, 200, 20, false, false, false), kOpenNotClosed);

    const Bytes reqs[] = {{1, 3, 0, 0, 0, 2}, {1, 4, 0, 5}, {2, 17}};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(chanel->Send(reqs[i].data(), uint16_t(reqs[i].size()), 10 + i, false));
    EXPECT_EQ(chanel->GetCount(), 3);
    ASSERT_TRUE(test::WaitFor([&] { return log.Results() == 3; }, 5000));
    ASSERT_EQ(log.answers.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log.answers[i].first, 10 + i);
        EXPECT_EQ(log.answers[i].second, Bytes(reqs[i].rbegin(), reqs[i].rend()));
    }
    EXPECT_EQ(dev.Requests().size(), 3u);
    EXPECT_EQ(chanel->GetCount(), 0);

    chanel->Close();
    ASSERT_TRUE(test::WaitFor([&] { return chanel->State() == csClosed; }, 2000));
    EXPECT_FALSE(chanel->Send(reqs[0].data(), 6, 1, false)) << "a closed channel takes no request";
    EXPECT_TRUE(log.lines.empty());
}

// With the last Send argument true a loss is silent; with false it also writes one console line.
// Both losses are still reported, in order.
TEST_F(SerialQueueTest, SilentAndLoudLoss) {
    OpenOk(100);  // the instrument has no script: it never answers
    Bytes r{1, 3, 0, 0, 0, 1};
    chanel->Send(r.data(), 6, 21, true);
    chanel->Send(r.data(), 6, 22, false);
    ASSERT_TRUE(test::WaitFor([&] { return log.losses.size() == 2; }, 3000));
    EXPECT_EQ(log.losses, (std::vector<TRequestId>{21, 22}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Прибор не отвечает"}));
}

// The missing port and the port held by another ComPort both fail the same way: the channel goes
// from connecting to closed with one console line.
TEST_F(SerialQueueTest, FailedOpens) {
    // A port missing from the machine, then one that another holder keeps.
    comprt::ComPort holder;
    holder.OpenByName(dev.SlavePath(), 9600, 100);
    for (uint8_t port : {uint8_t(2), uint8_t(1)}) {
        log = EventLog{};
        log.Wire(*chanel);
        EXPECT_EQ(chanel->Open(port, 19200, 100, 20, false, false, false), kOpenConnecting);
        ASSERT_TRUE(test::WaitFor([&] { return log.states.size() == 2; }, 3000));
        EXPECT_EQ(log.states, (std::vector<ChanelState>{csConnecting, csClosed}));
        EXPECT_EQ(log.lines, (std::vector<std::string>{"COM-порт не открыт"}));
    }
}

// The sixth request is refused by the ring yet Send returns true and the request is reported lost.
// The four wake pulses fill the ring to 9, so the Close that also needs a slot throws. The pump
// delivers the queued loss.
TEST_F(SerialQueueTest, DroppedRequestIsReportedLostAndOverflowThrows) {
    OpenOk(3000, 3000);  // silent instrument, long reads: nothing finishes during the test
    Bytes r{1, 3, 0, 0, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(chanel->Send(r.data(), 6, 100 + i, true));
    EXPECT_EQ(chanel->GetCount(), 5);
    for (int i = 0; i < 4; ++i) chanel->WakeUp(0);
    EXPECT_EQ(chanel->GetCount(), 9);
    EXPECT_THROW(chanel->Close(), Exception);
    test::Pump();
    EXPECT_EQ(log.losses, (std::vector<TRequestId>{105})) << "the dropped request must not be waited for";

    // A packet longer than kQueuePacketSize is refused: Send returns false, and the request is
    // reported lost with one console line.
    Bytes huge(kQueuePacketSize + 1, 0);
    log.lines.clear();
    EXPECT_FALSE(chanel->Send(huge.data(), uint16_t(huge.size()), 300, false));
    test::Pump();
    EXPECT_EQ(log.losses.back(), 300);
    EXPECT_EQ(log.lines.size(), 1u);
}

// The read is left waiting with 10 s time-outs; destruction must still end it within 300 ms and
// raise no state, line, answer or loss afterwards.
TEST_F(SerialQueueTest, DestroyDuringBlockedReadIsPromptAndSilent) {
    OpenOk(10000, 10000);
    Bytes r{1, 3, 0, 0, 0, 1};
    chanel->Send(r.data(), 6, 7, false);
    ASSERT_TRUE(dev.WaitRequests(1, 2000));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the worker now waits in its read
    EventLog before = log;
    auto t0 = Clock::now();
    chanel.reset();
    EXPECT_LT(ElapsedMs(t0), 300);
    test::WaitFor([] { return false; }, 100);
    EXPECT_EQ(log.states, before.states);
    EXPECT_EQ(log.lines, before.lines);
    EXPECT_EQ(log.Results(), 0u);
}

// The ticks are stopped so that the lamps change only on OnTimer. After the answer the rx lamp is
// yellow, and two ticks later both lamps are green.
TEST_F(SerialQueueTest, LampsFollowTheExchange) {
    Echo(20);
    OpenOk();
    chanel->Timer().stop();
    RecordingIndicator rx, tx;
    chanel->SetRxControl(&rx);
    chanel->SetTxControl(&tx);
    Bytes r{1, 2, 3};
    chanel->Send(r.data(), 3, 1, false);
    ASSERT_TRUE(test::WaitFor([&] { return log.answers.size() == 1; }, 3000));
    ASSERT_FALSE(tx.paints.empty());
    ASSERT_FALSE(rx.paints.empty());
    EXPECT_EQ(rx.Last(), TIndicatorColor::Yellow);
    chanel->OnTimer();
    chanel->OnTimer();
    EXPECT_EQ(rx.Last(), TIndicatorColor::Green);
    EXPECT_EQ(tx.Last(), TIndicatorColor::Green);
}

// A read ends as soon as a Modbus answer is whole; anything it cannot tell
// whole waits out the byte time-out as before, so bytes that follow within it
// (here 0xEE 0xEE, 80 ms later) still join the answer.
TEST_F(SerialQueueTest, ReadEndsAtAWholeModbusAnswerOnly) {
    // The byte time-out is 400 ms and the trailer comes 80 ms after the last chunk. An answer that
    // ends early therefore leaves the trailer out, while one that waits out the time-out takes it
    // in. Chunks 30 ms apart still make up a whole answer.
    const Bytes read = sim::TPtyInstrument::WithCrc({1, 3, 0, 0, 0, 2});
    const Bytes whole = sim::TPtyInstrument::ReadAnswer(1, 3, {0, 7, 0, 9});
    Bytes spoiled = whole;
    spoiled.back() ^= 0xFF;
    const Bytes cut = Bytes(whole.begin(), whole.end() - 3);
    const Bytes exception = sim::TPtyInstrument::WithCrc({1, 0x83, 2});
    const Bytes foreign = {0x7E, 0x01, 0x22, 0x7E};  // another protocol's request: no Modbus CRC
    const Bytes trailer = {0xEE, 0xEE};
    auto plus = [&](Bytes b) {
        b.insert(b.end(), trailer.begin(), trailer.end());
        return b;
    };
    struct Case {
        const char* name;
        Bytes request;
        std::vector<sim::TPtyInstrument::Chunk> chunks;
        Bytes expected;
    } cases[] = {
        {"whole at once", read, {{whole, 0}}, whole},
        {"whole in chunks",
         read,
         {{Bytes(whole.begin(), whole.begin() + 2), 0}, {Bytes(whole.begin() + 2, whole.begin() + 5), 30},
          {Bytes(whole.begin() + 5, whole.end()), 30}},
         whole},
        {"exception answer", read, {{exception, 0}}, exception},
        {"wrong CRC", read, {{spoiled, 0}}, plus(spoiled)},
        {"cut short", read, {{cut, 0}}, plus(cut)},
        {"not Modbus", foreign, {{whole, 0}}, plus(whole)},
    };
    // Points the script at the case being run; the script answers only that case's own request and
    // stays silent for anything else.
    std::atomic<const Case*> current{nullptr};
    dev.SetScript([&](const Bytes& r) -> std::optional<sim::TPtyInstrument::Reply> {
        const Case* c = current;
        if (!c || c->request != r) return std::nullopt;
        sim::TPtyInstrument::Reply reply{c->chunks[0].bytes, 0, {}};
        reply.more.assign(c->chunks.begin() + 1, c->chunks.end());
        reply.more.push_back({trailer, 80});
        return reply;
    });
    OpenOk(3000, 400);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        const size_t before = log.answers.size();
        ASSERT_TRUE(chanel->Send(c.request.data(), uint16_t(c.request.size()), 1, false));
        ASSERT_TRUE(test::WaitFor([&] { return log.Results() > before; }, 5000));
        ASSERT_EQ(log.answers.size(), before + 1);
        EXPECT_EQ(log.answers.back().second, c.expected);
        // The trailer of an early end must not spill into the next answer.
        test::WaitFor([] { return false; }, 120);
    }
    EXPECT_TRUE(log.lines.empty());
}

namespace {
// What a request meets on a line whose device has gone.
const char* const kPortGone = "Устройство порта отключено. Системная ошибка. Код: 5. Input/output error";
}  // namespace

// An adapter pulled out of an idle port: the channel hears the hang-up with
// nothing sent, says why once, on the line a request would have met, and is
// closed; the close it queued for itself changes nothing more, a request is
// refused, and the channel opens again on a line that is there.
TEST_F(SerialQueueTest, IdleLineThatHangsUpClosesTheChanelSayingWhy) {
    // The hang-up comes with no request sent. The channel closes itself and reports the error
    // once, and its own queued close leaves the count at 0 and adds no second line.
    OpenOk();
    dev.HangUpNow();
    ASSERT_TRUE(test::WaitFor([&] { return chanel->State() == csClosed && chanel->GetCount() == 0; }, 5000))
        << testing::PrintToString(log.lines);
    test::Pump();
    EXPECT_EQ(log.states, (std::vector<ChanelState>{csConnecting, csOpen, csClosed}));
    EXPECT_EQ(log.lines, std::vector<std::string>{kPortGone});
    EXPECT_TRUE(dev.Requests().empty());
    Bytes r{1, 3, 0, 0, 0, 1};
    EXPECT_FALSE(chanel->Send(r.data(), 6, 1, false));

    // Opening again on a new pseudo-terminal goes through connecting to open once more and writes
    // no further line.
    sim::TPtyInstrument other;
    comprt::ComPort::ComList().Replace({other.SlavePath()});
    OpenOk();
    EXPECT_EQ(log.states, (std::vector<ChanelState>{csConnecting, csOpen, csClosed, csConnecting, csOpen}));
    EXPECT_EQ(log.lines.size(), 1u);
    chanel.reset();
}

// The same for the asynchronous serial channel, which sends only when its
// owner writes.
TEST(SerialAsync, IdleLineThatHangsUpClosesTheChanelSayingWhy) {
    // The asynchronous channel opens at once, returning kOpenDone, so no connecting state comes
    // before csOpen. The hang-up alone closes it with the same one line.
    sim::TPtyInstrument dev;
    const std::vector<std::string> saved = comprt::ComPort::ComList().All();
    comprt::ComPort::ComList().Replace({dev.SlavePath()});
    std::vector<std::string> lines;
    std::vector<ChanelState> states;
    {
        TComPortAsyncChanel chanel;
        chanel.SetConsoleFunction([&](const std::string& t) { lines.push_back(t); });
        chanel.SetOnChanelStateEvent([&](ChanelState s) { states.push_back(s); });
        ASSERT_EQ(chanel.Open(1, 19200, 200, 20, false, false), kOpenDone);
        dev.HangUpNow();
        EXPECT_TRUE(test::WaitFor([&] { return chanel.State() == csClosed; }, 5000));
        test::Pump();
    }
    EXPECT_EQ(states, (std::vector<ChanelState>{csOpen, csClosed}));
    EXPECT_EQ(lines, std::vector<std::string>{kPortGone});
    comprt::ComPort::ComList().Replace(saved);
}
