// Not part of the suite (run with --gtest_also_run_disabled_tests, or
// scripts/bench.sh): a whole archive of every model that keeps one, read from
// its simulated unit through the serial queue channel over a line that keeps
// the pace of 115200 baud, timed against the least time its requests and
// answers can take. The models take turns, round after round, so a spell of
// load on the machine falls on all of them alike.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "services/saveselect.h"
#include "services/services.h"
#include "channels/comchanels.h"
#include "devices/gu02/gu02frame.h"
#include "devices/gu03/gu03exchange.h"
#include "devices/klr100/klr100exchange.h"
#include "devices/klr90/klr90frame.h"
#include "devices/va01/va01exchange.h"
#include "devices/wogu/woguframe.h"
#include "devices/znt9/znt9frame.h"
#include "tests/devices/kit/treenode.h"
#include "tests/main/testsupport.h"
#include "tests/sim/framehost.h"
#include "tests/sim/gu03instrument.h"
#include "tests/sim/klr100instrument.h"
#include "tests/sim/klrtwoinstrument.h"
#include "tests/sim/ringinstrument.h"
#include "tests/sim/va01unit.h"
#include "tests/sim/znt9instrument.h"

using namespace devcommon;
using sim::Bytes;

namespace {

constexpr uint32_t kBaud = 115200;
constexpr double kByteMs = 10000.0 / kBaud;
constexpr int kReadMs = 120000;

using Clock = std::chrono::steady_clock;

// The paced line to one simulated unit, counting what crosses it.
class TCountedLine {
public:
    using Answer = std::function<std::optional<Bytes>(const Bytes&)>;
    explicit TCountedLine(Answer answer)
        : port_([this, answer = std::move(answer)](const Bytes& q) {
              const auto heard = Clock::now();
              auto a = answer(q);
              // The channel's read ends no sooner than the answer's last byte
              // and the pause after it, or than its whole time-out.
              const double readMs = a ? double(a->size()) * kByteMs + 20.0 : kTotalTimeoutMs;
              std::lock_guard<std::mutex> g(lock_);
              requests_.push_back({q.size(), a ? a->size() : 0, a.has_value(),
                                   heard + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double, std::milli>(readMs))});
              return a;
          })
    {
        port_.pty.SetPace(kBaud);
    }
    // The serial settings' defaults: 1000 ms in all, 20 ms between bytes.
    static constexpr double kTotalTimeoutMs = 1000;
    bool Open(TComPortQueueIDChanel& chanel) { return port_.Open(chanel, uint32_t(kTotalTimeoutMs), 20); }
    void Restart()
    {
        std::lock_guard<std::mutex> g(lock_);
        requests_.clear();
        stopped_.reset();
    }
    // The clock stopped at: a request whose read had not ended by then (a
    // closing command sent as the read ends) is not part of the read.
    void Stop(Clock::time_point at)
    {
        std::lock_guard<std::mutex> g(lock_);
        stopped_ = at;
    }
    // The least a read of what crossed since Restart (until Stop) can take.
    // The channel pauses 1 ms per request byte before it reads, but the line
    // runs on meanwhile: the answer may come in during the pause, so a
    // request costs the longer of that pause and the wire time of it and its
    // answer, then the 20 ms after the answer. A request the unit leaves
    // unanswered costs the channel its whole read time-out instead.
    double LeastMs()
    {
        std::lock_guard<std::mutex> g(lock_);
        double least = 0;
        for (const auto& r : Charged())
            least += r.answered ? std::max(double(r.bytes), double(r.bytes + r.answer) * kByteMs) + 20.0
                                : std::max(double(r.bytes), double(r.bytes) * kByteMs) + kTotalTimeoutMs;
        return least;
    }
    // The same with the answer kept apart from the pause, as if it could only
    // start once the pause is over: longer than the least where the pause
    // outlasts the request's own wire time (above 10,000 baud).
    double PauseThenAnswerMs()
    {
        std::lock_guard<std::mutex> g(lock_);
        double least = 0;
        for (const auto& r : Charged())
            least += std::max(double(r.bytes) * kByteMs, double(r.bytes)) + double(r.answer) * kByteMs +
                     (r.answered ? 20.0 : kTotalTimeoutMs);
        return least;
    }
    size_t Requests()
    {
        std::lock_guard<std::mutex> g(lock_);
        return Charged().size();
    }
    size_t Unanswered()
    {
        std::lock_guard<std::mutex> g(lock_);
        const auto charged = Charged();
        return size_t(std::count_if(charged.begin(), charged.end(), [](const auto& r) { return !r.answered; }));
    }
    sim::TPtyInstrument& Pty() { return port_.pty; }

private:
    struct TRequest {
        size_t bytes, answer;
        bool answered;
        Clock::time_point readEnd;
    };
    // The requests whose reads ended before the clock stopped; the caller holds lock_.
    std::vector<TRequest> Charged() const
    {
        std::vector<TRequest> charged;
        for (const auto& r : requests_)
            if (!stopped_ || r.readEnd <= *stopped_) charged.push_back(r);
        return charged;
    }
    std::mutex lock_;
    std::vector<TRequest> requests_;
    std::optional<Clock::time_point> stopped_;
    sim::TPtyPort port_;
};

struct TRead {
    double ms = 0, leastMs = 0, pauseThenAnswerMs = 0;
    size_t records = 0, requests = 0, unanswered = 0;
    std::string fault;  // empty when the read ended as it should
};

// Times what start() sets off until done() holds, on a line restarted just
// before. done() turns true while the answer that ends the read is handled.
TRead Timed(TCountedLine& line, const std::function<void()>& start, const std::function<bool()>& done)
{
    TRead r;
    line.Restart();
    const auto t0 = Clock::now();
    start();
    if (!test::WaitWoken(done, kReadMs)) r.fault = "the read did not end";
    const auto t1 = Clock::now();
    line.Stop(t1);
    r.ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    r.leastMs = line.LeastMs();
    r.pauseThenAnswerMs = line.PauseThenAnswerMs();
    r.requests = line.Requests();
    r.unanswered = line.Unanswered();
    return r;
}

bool EndsWith(const std::vector<std::string>& console, const std::string& text)
{
    return !console.empty() && console.back().size() >= text.size() &&
           console.back().compare(console.back().size() - text.size(), text.size(), text) == 0;
}

// The exchange's part of a frame, for the models read without their page.
class TSender : public IExchangeSender {
public:
    explicit TSender(TComPortQueueIDChanel& c) : chanel(c) {}
    void Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent, const TPacketSecrets*) override
    {
        chanel.SendOrLose(data, length, id, silent);
    }
    void Console(const std::string& text) override { console.push_back(text); }
    uint8_t NetAddress() override { return 1; }
    void ResetSaveFileName() override {}
    bool IsChanelOpen() override { return chanel.State() == csOpen; }
    TComPortQueueIDChanel& chanel;
    std::vector<std::string> console;
};

class TAllKinds : public IExchangeView {
public:
    bool ArchiveWanted(TArchiveKind) override { return true; }
};

template <class TExchange, class TInstrument>
TRead ReadExchange(TInstrument& dev, std::mutex& lock)
{
    TCountedLine line([&](const Bytes& q) {
        std::lock_guard<std::mutex> g(lock);
        return dev.Respond(q).Data;
    });
    TComPortQueueIDChanel chanel;
    TSender sender(chanel);
    TAllKinds view;
    TExchange ex(sender);
    ex.SetView(&view);
    chanel.SetOnRecvPacketEvent([&](const uint8_t* d, uint16_t n, TRequestId id) { ex.OnRecvPacket(d, n, id); });
    chanel.SetOnLostPacketEvent([&](TRequestId id) { ex.OnLostPacket(id); });
    TRead r;
    if (!line.Open(chanel)) {
        r.fault = "the channel did not open";
        return r;
    }
    ex.SendSlaveIdRequest(false);
    if (!test::WaitFor([&] { return ex.IdentificationState == 2; }, 5000)) {
        r.fault = "not identified";
    } else {
        r = Timed(
            line, [&] { ex.MultiRequest(TModbusExchange::mrArchive); },
            [&] { return ex.TransferState == tsIdle && !sender.console.empty(); });
        if (r.fault.empty() && !EndsWith(sender.console, "Архив считан")) r.fault = sender.console.back();
        r.records = ex.HourRecords.size() + ex.DayRecords.size() + ex.MonthRecords.size();
    }
    chanel.Close();
    test::WaitFor([&] { return chanel.State() == csClosed; }, 3000);
    return r;
}

// КЛР-Н100: records longer than a page arrive in parts.
TRead ReadKlr100()
{
    std::mutex lock;
    sim::TKlr100Instrument dev;
    std::vector<Bytes> rings[3];
    for (uint8_t kind = 0; kind < 3; ++kind) {
        const int n = kind == 0 ? 120 : kind == 1 ? 40 : 12;
        for (int i = 0; i < n; ++i) {
            Bytes r(sim::TKlr100Instrument::RecordSize(kind), 0x33);
            r[0] = 23, r[1] = uint8_t(1 + i / 28 % 12), r[2] = uint8_t(1 + i % 28), r[3] = uint8_t(i % 24);
            rings[kind].push_back(r);
        }
        dev.SetRing(kind, rings[kind], 0, uint16_t(n));
    }
    dev.FrameSize = 512;
    return ReadExchange<KLR_100_namespace::TKLR100Exchange>(dev, lock);
}

TRead ReadGu03()
{
    std::mutex lock;
    sim::TGu03Instrument dev;
    for (uint8_t kind = 0; kind < 3; ++kind) {
        const int n = kind == 0 ? 300 : kind == 1 ? 60 : 12;
        std::vector<Bytes> records;
        for (int i = 0; i < n; ++i)
            records.push_back({23, uint8_t(1 + i / 28 % 12), uint8_t(1 + i % 28), uint8_t(i % 24)});
        dev.SetRing(kind, records, 0, uint16_t(n));
    }
    dev.FrameSize = 512;
    return ReadExchange<GU03_namespace::TGU03Exchange>(dev, lock);
}

// A frame on its page with the one channel as its pool.
template <class TFrame>
struct TFrameOnLine {
    template <class TAnswer>
    explicit TFrameOnLine(TAnswer answer) : line(std::move(answer))
    {
        SetServiceHost(&host);
        saveSelect = std::make_unique<TSaveSelectForm>();
        SaveSelectForm = saveSelect.get();
        frame = std::make_unique<TFrame>(nullptr);
        host.Attach(frame);
        opened = line.Open(host.chanel);
    }
    ~TFrameOnLine()
    {
        host.CloseAndWait();
        frame.reset();
        SaveSelectForm = nullptr;
        SetServiceHost(nullptr);
    }
    TCountedLine line;
    sim::TChanelHost<TComPortQueueIDChanel> host;
    std::unique_ptr<TSaveSelectForm> saveSelect;
    std::unique_ptr<TFrame> frame;
    bool opened = false;
};

// КЛР-Н90 and ЗНТ-9: the two-heat-system archives of hour, day and month
// records, and the ЗНТ-9's own identification.
template <class TFrame>
TRead ReadTwoSystems(bool znt9)
{
    std::mutex lock;
    sim::TKlrTwoInstrument dev;
    sim::TZnt9Instrument zntDev;
    for (uint8_t kind = 0; kind < 3; ++kind) {
        const int n = kind == 0 ? 200 : kind == 1 ? 40 : 12;
        std::vector<Bytes> records;
        for (int i = 0; i < n; ++i) {
            Bytes r(sim::TKlrTwoInstrument::RecordSize, 0x21);
            r[0] = 24, r[1] = uint8_t(1 + i / 28 % 12), r[2] = uint8_t(1 + i % 28), r[3] = uint8_t(i % 24);
            records.push_back(r);
        }
        dev.SetRing(kind, records, 0, uint16_t(n));
    }
    dev.FrameSize = 512;
    TFrameOnLine<TFrame> on([&](const Bytes& q) {
        std::lock_guard<std::mutex> g(lock);
        return (znt9 && q[1] == 17 ? zntDev.Respond(q) : dev.Respond(q)).Data;
    });
    TRead r;
    if (!on.opened) {
        r.fault = "the channel did not open";
        return r;
    }
    auto& frame = *on.frame;
    frame.InitTables();
    frame.PollTimer->stop();
    frame.GetParamsMessage();
    if (!test::WaitFor([&] { return !frame.VersionText.empty() && frame.TransferState == 0; }, 5000)) {
        r.fault = "not identified";
        return r;
    }
    treetest::SelectNode(frame.SelectTree, "Архивы");
    r = Timed(
        on.line, [&] { frame.template Control<QPushButton>("GetArchive")->click(); },
        [&] { return frame.TransferState == 0 && on.host.Said("Архив считан"); });
    if (on.host.Said("не полностью")) r.fault = "read incompletely";
    auto& ex = frame.Exchange();
    r.records = ex.HourRecords.size() + ex.DayRecords.size() + ex.MonthRecords.size();
    return r;
}

// VI-02 and ВО-Г: the ring transfer, sixteen records a page.
template <class TFrame>
TRead ReadRing(sim::TRingInstrument& dev, std::vector<int> kinds, size_t recordSize, int records)
{
    std::mutex lock;
    for (int kind : kinds) {
        dev.Rings[kind].assign(size_t(records) + 10, Bytes(recordSize, 0));
        for (int i = 0; i < records; ++i) {
            Bytes& r = dev.Rings[kind][size_t(i)];
            std::fill(r.begin() + 4, r.end(), uint8_t(0x11));
            r[0] = 24, r[1] = uint8_t(1 + i / 28 % 12), r[2] = uint8_t(1 + i % 28), r[3] = uint8_t(i % 24);
        }
        dev.SetRing(kind, 0, uint16_t(records));
    }
    TFrameOnLine<TFrame> on([&](const Bytes& q) {
        std::lock_guard<std::mutex> g(lock);
        return dev.Reply(q);
    });
    TRead r;
    if (!on.opened) {
        r.fault = "the channel did not open";
        return r;
    }
    auto& frame = *on.frame;
    frame.PollTimer->stop();
    frame.IdentState = 2;
    for (const char* box : {"MonthCheckBox", "DayCheckBox", "HourCheckBox"})
        if (auto* b = frame.template Control<QCheckBox>(box)) b->setChecked(true);
    r = Timed(
        on.line, [&] { frame.template Control<QPushButton>("GetArchive")->click(); },
        [&] { return frame.TransferState == 0 && EndsWith(on.host.console, "Архив считан"); });
    r.records = frame.DayRecords.size() + frame.HourRecords.size();
    if constexpr (std::is_same_v<TFrame, WOGU_namespace::TWOGU_Frame>) r.records += frame.MonthRecords.size();
    return r;
}

TRead ReadGu02()
{
    sim::TRingInstrument dev(30001, 42, 40001, 97, "GU02", {1, 0, 1, 3}, {30026, 30029, 30032});
    return ReadRing<GU02_namespace::TGU02_Frame>(
        dev, {GU02_namespace::kindDay, GU02_namespace::kindHour}, sizeof(GU02_namespace::ArchiveStruct), 400);
}

TRead ReadWogu()
{
    sim::TRingInstrument dev(30001, 58, 40001, 17, "WOGU", {1, 2, 2, 5}, {30007, 30010, 30013, 30016});
    return ReadRing<WOGU_namespace::TWOGU_Frame>(
        dev, {WOGU_namespace::kindMonth, WOGU_namespace::kindDay, WOGU_namespace::kindHour},
        sizeof(WOGU_namespace::ArchiveStruct), 200);
}

// VA-01: a record per command byte, days then their hours.
TRead ReadVa01()
{
    using namespace GU01_namespace;
    sim::TVa01Unit unit;
    unit.SetClock({24, 6, 10, 0, 30});
    unit.SetInitTime({24, 6, 2, 0, 0});
    unit.SetVersion(5);
    const QDate today(2024, 6, 10);
    for (int i = 0; i < 8; ++i) {
        const QDate d = today.addDays(-1 - i);
        unit.AddDay(d.year() % 100, d.month(), d.day(), 100000, 2000, 10000000 - 100000 * i, 300000);
    }
    for (int i = 0; i < 8 * 24; ++i) {
        // Newest first: the hour ending at 0 h of the 10th, then back hour by hour.
        const int hour = (24 - i % 24) % 24;
        const QDate d = today.addDays(-((i + 23) / 24));
        unit.AddHour(hour, d.day(), 1000 + i, 500);
    }
    TCountedLine line([&](const Bytes& q) { return unit.Respond(q); });
    // A command byte is a whole request: the unit answers when it has heard it.
    line.Pty().SetRequestEnd([](const Bytes& q) { return q.size() == 1; });
    TComPortQueueIDChanel chanel;
    struct TView : IGU01View {
        bool HoursWanted() override { return true; }
    } view;
    std::vector<std::string> console;
    TExchangeLink link;
    link.Send = [&](const uint8_t* d, uint16_t n, TRequestId id, bool silent) { chanel.Send(d, n, id, silent); };
    link.Console = [&](const std::string& text) { console.push_back(text); };
    link.Now = [] { return QDateTimeToDateTime(QDateTime(QDate(2024, 6, 10), QTime(0, 40), Qt::UTC)); };
    TGU01Exchange ex(link);
    ex.SetView(&view);
    chanel.SetOnRecvPacketEvent([&](const uint8_t* d, uint16_t n, TRequestId id) { ex.OnRecvPacket(d, n, id); });
    chanel.SetOnLostPacketEvent([&](TRequestId id) { ex.OnLostPacket(id); });
    TRead r;
    if (!line.Open(chanel)) {
        r.fault = "the channel did not open";
        return r;
    }
    r = Timed(
        line, [&] { ex.MultiRequest(FlagArchive); },
        [&] { return ex.TransferState == TGU01Exchange::tsIdle && !console.empty(); });
    if (r.fault.empty() && console.back() != "Архив считан") r.fault = console.back();
    r.records = ex.ArchiveStore.Days.size() + ex.ArchiveStore.Hours.size();
    chanel.Close();
    test::WaitFor([&] { return chanel.State() == csClosed; }, 3000);
    return r;
}

}  // namespace

TEST(ArchiveBenchmark, DISABLED_EveryModelsArchiveOverLeastTime)
{
    struct Model {
        const char* name;
        std::function<TRead()> read;
        std::vector<double> ratios, apart;
        TRead last;
    };
    std::vector<Model> models{
        {"КЛР-Н100", ReadKlr100},
        {"ГУ-03", ReadGu03},
        {"КЛР-Н90", [] { return ReadTwoSystems<KLR90_namespace::TKLR90_Frame>(false); }},
        {"ЗНТ-9", [] { return ReadTwoSystems<ZNT9_namespace::TZNT9_Frame>(true); }},
        {"VI-02", ReadGu02},
        {"ВО-Г", ReadWogu},
        {"VA-01", ReadVa01},
    };
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round)
        for (Model& m : models) {
            m.last = m.read();
            ASSERT_EQ(m.last.fault, "") << m.name;
            m.ratios.push_back(m.last.ms / m.last.leastMs);
            m.apart.push_back(m.last.ms / m.last.pauseThenAnswerMs);
        }
    for (Model& m : models) {
        std::sort(m.ratios.begin(), m.ratios.end());
        std::sort(m.apart.begin(), m.apart.end());
        std::printf("archive of %s: %zu records in %zu requests (%zu unanswered), least %.0f ms, ratio min %.3f "
                    "median %.3f (goal <= 1.05); with the answer after the pause %.0f ms, ratio min %.3f "
                    "median %.3f\n",
                    m.name, m.last.records, m.last.requests, m.last.unanswered, m.last.leastMs, m.ratios.front(),
                    m.ratios[m.ratios.size() / 2], m.last.pauseThenAnswerMs, m.apart.front(),
                    m.apart[m.apart.size() / 2]);
    }
}
