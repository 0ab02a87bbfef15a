// Golden request sequences of the VA-01 step machine against the simulated
// unit: current values, archive (day then hour), journal, block read and
// block writes, and the repeat paths of a record read.
#include <random>
#include <set>

#include "channels/modbus.h"

#include "tests/devices/va01/exchange_fixture.h"

using namespace va01test;
using Strings = std::vector<std::string>;

namespace {

// Reference day of the tests. StoreDays counts back from the day before it, and the expected
// timestamps are built from it and its neighbours.
const QDate June10(2024, 6, 10);

// Takes the simulated unit's own reply to CmdTimeVersion and replaces only byte 13 with the given
// value. The 0x5A case in WakeTimeAndCurrentReplies expects that reply to be refused right after
// the time and version request.
Bytes TimeReplyWithCheck(uint8_t low) {
    sim::TVa01Unit unit;
    Bytes r = *unit.Respond({CmdTimeVersion});
    r[13] = low;
    return r;
}

// The reply is cut to 78 bytes and 0x0C is put at CurrentG1. AppendCheck then recomputes the check
// over the altered bytes, so the check passes and only the digit decode can refuse the reply.
Bytes CurrentReplyWithBadDigit() {
    sim::TVa01Unit unit;
    Bytes r = unit.CurrentReply();
    r.resize(78);
    r[CurrentG1] = 0x0C;
    sim::TVa01Unit::AppendCheck(r);
    return r;
}

// Adds to the shared exchange fixture a helper that fills the simulated unit's day archive.
class Va01Exchange : public ExchangeFixture {
protected:
    // Days of the unit from 9 June back, 1 m3 a day.
    void StoreDays(int n) {
        // Record i is dated June10 minus 1 + i days, so StoreDays(2) stores 9 and 8 June, newest
        // first. The year is passed as two digits (2024 % 100 = 24), and the sixth argument falls
        // by 100000 a day from 10000000.
        for (int i = 0; i < n; ++i) {
            const QDate d = June10.addDays(-1 - i);
            unit.AddDay(d.year() % 100, d.month(), d.day(), 100000, 0, 10000000 - 100000 * i, 0);
        }
    }
};

}  // namespace

// The SetNow value 12345 comes back as g1 = 12.345, so the flow is carried in thousandths, and NS1
// 0x81 comes back unchanged.
TEST_F(Va01Exchange, CurrentValues) {
    unit.SetNow(12345, 0, 0x81, 0);
    ex.SendPageRequest(0, false);
    Run();
    EXPECT_EQ(wakes, (std::vector<uint8_t>{1}));
    EXPECT_EQ(Trace(), (Strings{"80#1", "06#2", "0D#0s", "08#3", "0D#0s", "0D#0s"}));
    EXPECT_EQ(console, (Strings{"Текущие параметры считаны"}));
    EXPECT_EQ(view.currentShown, 1);
    EXPECT_DOUBLE_EQ(ex.ArchiveStore.Current.g1, 12.345);
    EXPECT_EQ(ex.ArchiveStore.Current.NS1, 0x81);
    EXPECT_EQ(ex.ArchiveStore.Current.Serial, 1234);
    EXPECT_EQ(DateTimeToQDateTime(ex.ArchiveStore.DeviceClock), QDateTime(June10, QTime(12, 30), Qt::UTC));
}

// Each case answers one command with a crafted reply. Every other request falls through to the
// simulated unit because the intercept returns nullopt. Version 13 is reported on the console but
// the read still goes on to the current values.
TEST_F(Va01Exchange, WakeTimeAndCurrentReplies) {
    struct Case {
        uint8_t command;
        Bytes reply;
        uint8_t version;
        Strings trace;
        Strings console;
    } cases[] = {
        {CmdWake, {0x81}, 10, {"80#1", "0D#0s", "06#2", "0D#0s", "08#3", "0D#0s", "0D#0s"}, {"Текущие параметры считаны"}},
        {CmdWake, {0x80, 0x80}, 10, {"80#1"}, {"Ошибка при выводе из спящего режима"}},
        {0, {}, 13, {"80#1", "06#2", "0D#0s", "08#3", "0D#0s", "0D#0s"},
         {"Неправильная версия прибора", "Текущие параметры считаны"}},
        {CmdTimeVersion, TimeReplyWithCheck(0x5A), 10, {"80#1", "06#2"}, {"Ошибка при времени и версии"}},
        // Correct check, but a flow digit that is no digit: refused like a wrong check.
        {CmdCurrentValues, CurrentReplyWithBadDigit(), 10, {"80#1", "06#2", "0D#0s", "08#3"},
         {"Ошибка при чтении текущих параметров"}},
    };
    // Only sent and console are cleared per case; view.currentShown keeps counting. The final 2
    // comes from the first and third cases, the only ones whose current values were accepted.
    for (const Case& c : cases) {
        sent.clear();
        console.clear();
        unit.SetVersion(c.version);
        // c is captured by reference, so the intercept always serves the case of the current
        // iteration.
        intercept = [&](const Bytes& q, TRequestId) -> std::optional<Bytes> {
            if (q[0] == c.command) return c.reply;
            return std::nullopt;
        };
        // The true argument marks the page's automatic read. That changes only the first trace
        // entry, which is normalised below so one expected trace fits both kinds of read.
        ex.SendPageRequest(0, true);
        Run();
        EXPECT_EQ(Trace()[0], "80#1s") << "the page's automatic read is silent";
        Strings trace = Trace();
        trace[0] = "80#1";
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(console, c.console);
    }
    EXPECT_EQ(view.currentShown, 2) << "a refused reply shows nothing";
}

// Clock 10 June 01:30, initialised 9 June 00:00. The day of 8 June lies before the initialisation
// and is not read, leaving one day. Of the 25 stored hours, 24 are read, matching archiveMax = 1 +
// 24.
TEST_F(Va01Exchange, ArchiveDaysThenHours) {
    unit.SetClock({24, 6, 10, 1, 30});
    unit.SetInitTime({24, 6, 9, 0, 0});
    unit.SetVersion(5);
    StoreDays(2);
    // 1 h and 0 h of the 10th, then 23 h down to 2 h of the 9th.
    unit.AddHour(1, 10, 1000);
    unit.AddHour(0, 10, 2000);
    // The loop goes down to hour 1, so 23 hours of the 9th are added. The hour added as 0 h of the
    // 10th with 2000 is read back stamped 23:00 of the 9th with V1 0.02.
    for (int h = 23; h >= 1; --h) unit.AddHour(h, 9, 3000);
    view.hoursWanted = true;

    ex.MultiRequest(FlagArchive);
    Run();
    // One day request and one hour request, then 23 next-record requests that alternate between
    // two commands. That makes 1 + 24 records, the count archiveMax allows.
    Strings want{"80#801", "06#802", "0D#0s", "08#803", "0D#0s", "0C#A", "0D#0s", "07#A"};
    for (int i = 0; i < 23; ++i) want.push_back(i % 2 == 0 ? "0B#As" : "0A#As");
    want.insert(want.end(), {"0D#0s", "0D#0s"});
    // The unit leaves every CmdClose unanswered: those losses cost nothing.
    EXPECT_EQ(Trace(), want);
    EXPECT_EQ(console, (Strings{"Архив считан"}));
    EXPECT_EQ(view.archiveMax, 25) << "one day and 24 hours";
    ASSERT_EQ(ex.ArchiveStore.Days.size(), 1u);
    EXPECT_EQ(DateTimeToQDateTime(ex.ArchiveStore.Days[0].TimeStamp).date(), June10.addDays(-1));
    ASSERT_EQ(ex.ArchiveStore.Hours.size(), 24u);
    EXPECT_EQ(DateTimeToQDateTime(ex.ArchiveStore.Hours[0].TimeStamp), QDateTime(June10, QTime(0, 0), Qt::UTC));
    EXPECT_EQ(DateTimeToQDateTime(ex.ArchiveStore.Hours[1].TimeStamp),
              QDateTime(June10.addDays(-1), QTime(23, 0), Qt::UTC));
    EXPECT_DOUBLE_EQ(ex.ArchiveStore.Hours[1].V1, 0.02);
    EXPECT_EQ(ex.TransferState, TGU01Exchange::tsIdle);
    EXPECT_GE(view.dayFills, 1);
    EXPECT_GE(view.hourFills, 1);
}

// The channel may end its read with a reply of fixed length instead of
// waiting out the byte time-out: the length the exchange gives follows the
// command and what is being read (a next-record command is answered by a
// day, an hour or a journal record); the wake-up's reply and refusals are
// left to the time-out, and no rule outlives its exchange.
TEST_F(Va01Exchange, RecordRepliesEndAtTheLengthOfWhatIsRead) {
    // The intercept checks ModbusAnswerComplete against every real reply. A record command must
    // end exactly at its full length and never one byte short, and any other reply must not end
    // early. ended gathers the command and length pairs seen.
    unit.SetClock({24, 6, 10, 1, 30});
    unit.SetVersion(5);
    StoreDays(2);
    unit.AddHour(1, 10, 1000);
    unit.AddHour(0, 10, 2000);
    for (int h = 23; h >= 1; --h) unit.AddHour(h, 9, 3000);
    // Four entries on the 9th and one on 1 June. Under the 9 June initialisation set before the
    // journal read, the 1 June entry lies before the initialisation.
    for (int h = 20; h >= 14; h -= 2) unit.AddJournal({24, 6, 9, h, 0}, 4, {17, 0, 0, 0, 0, 0});
    unit.AddJournal({24, 6, 1, 10, 0}, 4, {17, 0, 0, 0, 0, 0});
    std::set<std::pair<uint8_t, size_t>> ended;  // command and reply length
    std::vector<std::string> faults;
    intercept = [&](const Bytes& q, TRequestId) -> std::optional<Bytes> {
        auto reply = unit.Respond(q);
        if (!reply) return reply;
        const Bytes& r = *reply;
        const bool record = q[0] == CmdDayArchive || q[0] == CmdHourArchive || q[0] == CmdJournal ||
                            q[0] == CmdNextRecordA || q[0] == CmdNextRecordB || q[0] == CmdTimeVersion ||
                            q[0] == CmdCurrentValues;
        const bool whole = ModbusAnswerComplete(q.data(), q.size(), r.data(), r.size());
        if (whole) ended.insert({q[0], r.size()});
        if (whole != record) faults.push_back("reply to " + std::to_string(q[0]) + (whole ? " ended" : " not ended"));
        if (ModbusAnswerComplete(q.data(), q.size(), r.data(), r.size() - 1))
            faults.push_back("reply to " + std::to_string(q[0]) + " cut a byte short");
        return reply;
    };
    // Two days alone, then a day and its hours, then the journal.
    unit.SetInitTime({24, 6, 8, 0, 0});
    // First run: initialised 8 June with no hours wanted, so only days are read.
    ex.MultiRequest(FlagArchive);
    Run();
    unit.SetInitTime({24, 6, 9, 0, 0});
    view.hoursWanted = true;
    ex.MultiRequest(FlagArchive);
    Run();
    ex.MultiRequest(FlagJournal);
    Run();
    EXPECT_EQ(console, (Strings{"Архив считан", "Архив считан", "Журнал считан"}));
    EXPECT_EQ(faults, Strings{});
    const std::set<std::pair<uint8_t, size_t>> want{
        {CmdDayArchive, DayReplyLength}, {CmdNextRecordB, DayReplyLength},   {CmdHourArchive, HourReplyLength},
        {CmdNextRecordB, HourReplyLength}, {CmdNextRecordA, HourReplyLength}, {CmdJournal, JournalReplyLength},
        {CmdNextRecordB, JournalReplyLength}, {CmdNextRecordA, JournalReplyLength},
        {CmdTimeVersion, TimeVersionLength}, {CmdCurrentValues, CurrentValuesLength}};
    EXPECT_EQ(ended, want);

    // A refusal is left to the time-out.
    const Bytes day{CmdDayArchive};
    const Bytes refusal{NotInitMode};
    EXPECT_FALSE(ModbusAnswerComplete(day.data(), day.size(), refusal.data(), refusal.size()));
    // The last exchange made holds the rule, and takes it along.
    Bytes dayRecord(DayReplyLength, 0);
    dayRecord[0] = CmdDayArchive;
    EXPECT_TRUE(ModbusAnswerComplete(day.data(), day.size(), dayRecord.data(), dayRecord.size()));
    { TGU01Exchange other{Link()}; }
    EXPECT_FALSE(ModbusAnswerComplete(day.data(), day.size(), dayRecord.data(), dayRecord.size()));
}

// Clock 10 June with initialisation 1 June 09:15 gives 9 days, and 225 = 9 days + 216 hours.
// Initialisation two years back hits the caps of 365 days and 1080 hours. A period ending the day
// after the clock is refused: the state stays idle and archiveMax stays -1.
TEST_F(Va01Exchange, ArchiveInterval) {
    // Clock 10 June, initialised 1 June: 9 days; two years back: the limits.
    struct Case {
        TGU01Exchange::TTransferState state;
        sim::TVa01Unit::DateTime init;
        bool hours, period;
        int maximum;
    } cases[] = {
        {TGU01Exchange::tsDays, {24, 6, 1, 9, 15}, true, false, 225},
        {TGU01Exchange::tsDays, {24, 6, 1, 9, 15}, false, false, 9},
        {TGU01Exchange::tsDays, {22, 6, 1, 9, 15}, true, false, 365 + 1080},
        {TGU01Exchange::tsIdle, {24, 6, 1, 9, 15}, true, true, -1},
    };
    for (const Case& c : cases) {
        sent.clear();
        console.clear();
        // Requests queued by the previous case are dropped, and EndTransfer below stops its read,
        // so each case starts idle.
        pending.clear();
        view.archiveMax = -1;
        unit.SetInitTime(c.init);
        view.hoursWanted = c.hours;
        view.periodRead = c.period;
        view.periodEnd = At(June10.addDays(1));
        ex.MultiRequest(FlagArchive);
        // Five steps reach the first record request, enough to see the interval and the state
        // without reading records.
        Run(5);  // up to the first record request
        EXPECT_EQ(ex.TransferState, c.state) << c.maximum;
        EXPECT_EQ(view.archiveMax, c.maximum);
        if (c.period) {
            EXPECT_EQ(console, (Strings{"Неправильный интервал архива"}));
        }
        ex.EndTransfer();
    }
}

// The first entry comes from the start command, and each next-record command brings one more. The
// fourth entry, 20 May, lies before the initialisation: it is refused and ends the read, so three
// entries are kept. journalMax is 100 whatever the number of entries.
TEST_F(Va01Exchange, Journal) {
    const sim::TVa01Unit::DateTime entries[] = {{24, 6, 9, 10, 0}, {24, 6, 5, 8, 30}, {24, 6, 2, 7, 0},
                                                {24, 5, 20, 7, 0}};
    for (const auto& e : entries) unit.AddJournal(e, 4, {17, 0, 0, 0, 0, 0});
    ex.MultiRequest(FlagJournal);
    Run();
    EXPECT_EQ(Trace(), (Strings{"80#1001", "06#1002", "0D#0s", "08#1003", "0D#0s", "11#B", "0B#Bs", "0A#Bs",
                                "0B#Bs", "0D#0s", "0D#0s"}));
    EXPECT_EQ(console, (Strings{"Журнал считан"}));
    EXPECT_EQ(ex.ArchiveStore.Journal.size(), 3u) << "the entry before the initialisation ends the read";
    EXPECT_EQ(view.journalMax, 100);
}

// Whether or not the simulated unit sends a leading 0xFF, the requests, console lines and decoded
// values are the same. view.paramsShown is not cleared between the two runs, so it holds one value
// per run.
TEST_F(Va01Exchange, BlockRead) {
    for (bool leadingFF : {false, true}) {
        sent.clear();
        console.clear();
        wakes.clear();
        unit.SetLeadingFF(leadingFF);
        ex.SendPageRequest(3, false);
        Run();
        EXPECT_EQ(wakes, (std::vector<uint8_t>{0}));
        EXPECT_EQ(Trace(), (Strings{"05#4", "04#5", "04#6"}));
        EXPECT_EQ(console, (Strings{"Версия протокола - 0x01, Версия прошивки - 1.2, CRC - 0x1234",
                                    "Параметры инициализации считаны"}));
        EXPECT_EQ(ex.Settings.Serial, 1234);
        EXPECT_DOUBLE_EQ(ex.Settings.g_min1, 0.3);
    }
    EXPECT_EQ(view.paramsShown, (std::vector<uint8_t>{255, 255}));
}

// Page 4 reads the block twice. The intercept counts CmdReadInit requests and replaces only the
// second reply, with byte 60 flipped, so the two copies differ.
TEST_F(Va01Exchange, BlockReadRefusals) {
    // Two copies that differ, a unit not in initialisation mode, a block that
    // does not decode.
    int reads = 0;
    intercept = [&](const Bytes& q, TRequestId) -> std::optional<Bytes> {
        if (q[0] != CmdReadInit || ++reads != 2) return std::nullopt;
        auto b = unit.Block();
        b[60] ^= 1;
        return Bytes(b.begin(), b.end());
    };
    ex.SendPageRequest(4, false);
    Run();
    EXPECT_EQ(console.back(), "Данные инициализации не совпадают");
    EXPECT_TRUE(view.paramsShown.empty());

    intercept = nullptr;
    console.clear();
    unit.SetInitMode(false);
    ex.SendPageRequest(3, false);
    Run();
    EXPECT_EQ(console, (Strings{"Необходимо перейти в режим инициализации"}));

    console.clear();
    unit.SetInitMode(true);
    auto bad = unit.Block();
    // Byte 4 set to 0x13 is the change that FieldCodings shows decoding to a date that does not
    // exist. The read then ends with the re-initialise message and nothing is shown.
    bad[4] = 0x13;
    unit.SetBlock(bad);
    ex.SendPageRequest(3, false);
    Run();
    EXPECT_EQ(console.back(), "Cчитаны некоректные параметры. Необходимо проинициализировать прибор");
    EXPECT_TRUE(view.paramsShown.empty());

    console.clear();
    // Over interface kind 1, a block read and a block write are both refused before anything is
    // sent.
    view.interfaceKind = 1;
    sent.clear();
    ex.SendPageRequest(3, false);
    ex.SetParam(TGU01Exchange::wkParams);
    ex.SendPageRequest(0, false);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(console, (Strings{"Данные доступны только через адаптер КАВ в режиме инициализации",
                                "Команда доступна только через адаптер КАВ в режиме инициализации"}));
}

// view.check is called before each write. It alters the settings according to the mode bits, and
// returning true lets the write go ahead.
TEST_F(Va01Exchange, BlockWrites) {
    const auto before = unit.Block();
    view.check = [&](uint8_t mode) {
        // Each write first reads the block again (three requests) and then sends the full 74
        // bytes.
        if (mode & EncodeParams) ex.Settings.Serial = 4321;
        if (mode & EncodeCounters) ex.Settings.Ton = 61;
        return true;
    };
    struct Case {
        TGU01Exchange::TWriteKind kind;
        Strings trace;
        std::string done;
    } cases[] = {
        {TGU01Exchange::wkParams, {"05#204", "04#205", "04#206", "12[74]#8"}, "Параметры инициализации установлены"},
        {TGU01Exchange::wkCounters, {"05#404", "04#405", "04#406", "12[74]#9"}, "Счетчики установлены"},
        {TGU01Exchange::wkInitialise, {"05#104", "04#105", "04#106", "00[74]#7"}, "Прибор проинициализирован"},
    };
    for (const Case& c : cases) {
        unit.SetBlock(before);
        sent.clear();
        console.clear();
        // Counters are zeroed only for the initialise write.
        view.zeroCounters = c.kind == TGU01Exchange::wkInitialise;
        ex.SetParam(c.kind);
        Run();
        EXPECT_EQ(Trace(), c.trace);
        EXPECT_EQ(console.back(), c.done);
        const auto after = unit.Block();
        // The serial sits little-endian in bytes 43 and 44.
        const uint16_t serial = uint16_t(after[43] | after[44] << 8);
        switch (c.kind) {
            case TGU01Exchange::wkParams:
                EXPECT_EQ(serial, 4321);
                EXPECT_TRUE(std::equal(before.begin() + 6, before.begin() + 38, after.begin() + 6));
                break;
            case TGU01Exchange::wkCounters:
                EXPECT_EQ(serial, 1234);
                // Ton is kept in minutes, with byte 6 the minutes and byte 7 the hours in BCD. So
                // 61 gives 0x01 and 0x01, the same layout that decodes kGolden's 0x36 0x57 0x20
                // 0x00 as 123456.
                EXPECT_EQ(after[6], 0x01) << "61 minutes";
                EXPECT_EQ(after[7], 0x01);
                break;
            case TGU01Exchange::wkInitialise:
                EXPECT_EQ(serial, 4321);
                EXPECT_TRUE(std::all_of(after.begin() + 6, after.begin() + 38, [](uint8_t b) { return b == 0; }));
                // Date and time of the initialisation from the computer's clock.
                EXPECT_EQ((std::vector<uint8_t>(after.begin() + 1, after.begin() + 6)),
                          (std::vector<uint8_t>{0x00, 0x15, 0x10, 0x06, 0x24}));
                break;
        }
    }
    // view.checks records the mode passed to every call of view.check across the three writes.
    EXPECT_EQ(view.checks, (std::vector<uint8_t>{1, 1, 2, 2, 1, 255}));

    // A refused value sends nothing.
    sent.clear();
    // With the check refusing, SetParam returns without queuing any request.
    view.check = [](uint8_t) { return false; };
    ex.SetParam(TGU01Exchange::wkParams);
    EXPECT_TRUE(sent.empty());
}

// Clock 10 June 12:00 with initialisation 6 June gives the four stored days. Only the requests
// whose trace holds "#A" are compared, and each fault costs exactly one extra request.
TEST_F(Va01Exchange, RepeatsAskForTheSameRecord) {
    StoreDays(4);
    unit.SetClock({24, 6, 10, 12, 0});
    unit.SetInitTime({24, 6, 6, 0, 0});
    struct Case {
        const char* name;
        std::function<void()> fault;
        Strings records;
    } cases[] = {
        // The first reply's check is wrong: the current byte 0x0A asks again;
        // the start command is never repeated.
        {"wrong check", [&] { unit.CorruptNextRecords(1); }, {"0C#A", "0A#As", "0B#As", "0A#As", "0B#As"}},
        // The reply to 0x0B is lost after the unit moved on: 0x0B again.
        {"lost reply",
         [&] {
             // The counter lives in the mutable lambda, so only the first CmdNextRecordB request
             // loses its reply.
             intercept = [&, n = 0](const Bytes& q, TRequestId) mutable -> std::optional<Bytes> {
                 if (q[0] == CmdNextRecordB && ++n == 1) unit.LoseNextRecords(1);
                 return std::nullopt;
             };
         },
         {"0C#A", "0B#As", "0B#As", "0A#As", "0B#As"}},
    };
    for (const Case& c : cases) {
        sent.clear();
        console.clear();
        intercept = nullptr;
        // The intercept is reset before each fault is installed, so the lost-reply intercept does
        // not carry over.
        c.fault();
        ex.MultiRequest(FlagArchive);
        Run();
        Strings records;
        for (const std::string& t : Trace())
            if (t.find("#A") != std::string::npos) records.push_back(t);
        EXPECT_EQ(records, c.records) << c.name;
        ASSERT_EQ(ex.ArchiveStore.Days.size(), 4u) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(DateTimeToQDateTime(ex.ArchiveStore.Days[i].TimeStamp).date(), June10.addDays(-1 - i));
        EXPECT_EQ(console, (Strings{"Архив считан"})) << c.name;
    }
}

// The unit holds a single day. After it, every next-record request goes unanswered: one request
// and three repeats all fail, and the fourth failure ends the read. The day already read is kept
// and shown.
TEST_F(Va01Exchange, FourthFailureInARowEndsTheRead) {
    StoreDays(1);  // the unit falls silent after one record
    unit.SetInitTime({24, 6, 1, 0, 0});
    ex.MultiRequest(FlagArchive);
    Run();
    const Strings trace = Trace();
    const Strings tail(trace.end() - 5, trace.end());
    EXPECT_EQ(tail, (Strings{"0C#A", "0B#As", "0B#As", "0B#As", "0B#As"}));
    EXPECT_EQ(console, (Strings{"Истекли попытки запроса"}));
    EXPECT_EQ(ex.ArchiveStore.Days.size(), 1u);
    EXPECT_EQ(ex.TransferState, TGU01Exchange::tsIdle);
    EXPECT_GE(view.dayFills, 1) << "the grids show what was read";

    // A line that keeps corrupting the check ends the same way.
    sent.clear();
    console.clear();
    // Corrupting the next 100 replies keeps every check wrong for longer than the repeats last.
    unit.CorruptNextRecords(100);
    ex.MultiRequest(FlagArchive);
    Run();
    EXPECT_EQ(console, (Strings{"Истекли попытки запроса"}));

    // The read button during a read stops it at once, without a word.
    sent.clear();
    console.clear();
    // CorruptNextRecords(0) returns the unit to correct replies. Six steps leave the read in its
    // day phase, and a second archive request then stops it with no console line.
    unit.CorruptNextRecords(0);
    ex.MultiRequest(FlagArchive);
    Run(6);
    ASSERT_EQ(ex.TransferState, TGU01Exchange::tsDays);
    ex.MultiRequest(FlagArchive);
    EXPECT_EQ(ex.TransferState, TGU01Exchange::tsIdle);
    EXPECT_TRUE(console.empty());
}

// A two-byte reply to CmdNextRecordB is no record, and the read ends at once with the message of
// its kind. The record fetched by the start command stays, giving one day and one journal entry.
TEST_F(Va01Exchange, ReplyThatIsNoRecordEndsTheRead) {
    StoreDays(3);
    unit.SetInitTime({24, 6, 1, 0, 0});
    for (int i = 0; i < 3; ++i) unit.AddJournal({24, 6, 9 - i, 10, 0}, 4, {1, 0, 0, 0, 0, 0});
    struct Case {
        TFlag read;
        std::string text;
    } cases[] = {{FlagArchive, "Ошибка при чтении архива"}, {FlagJournal, "Ошибка при чтении журнала"}};
    for (const Case& c : cases) {
        console.clear();
        intercept = [](const Bytes& q, TRequestId) -> std::optional<Bytes> {
            if (q[0] == CmdNextRecordB) return Bytes{0x0B, 0x00};
            return std::nullopt;
        };
        ex.MultiRequest(c.read);
        Run();
        EXPECT_EQ(console, (Strings{c.text}));
        EXPECT_EQ(ex.TransferState, TGU01Exchange::tsIdle);
    }
    EXPECT_EQ(ex.ArchiveStore.Days.size(), 1u) << "what was read stays";
    EXPECT_EQ(ex.ArchiveStore.Journal.size(), 1u);
    EXPECT_GE(view.dayFills, 1);
    EXPECT_GE(view.journalFills, 1);
}

// The fixed seed makes the runs repeatable: 40 rounds × 17 lengths × 13 steps. In three rounds out
// of four the first byte is one a step accepts. In even rounds any reply of at least 3 bytes loses
// its last two bytes and gets a check appended.
TEST_F(Va01Exchange, AnyBytesUnderAnyIdAreHandled) {
    // Replies of every length the protocol knows (and around them), with
    // random contents and right or wrong checks, for every step and state:
    // none may raise or read past the reply.
    std::mt19937 random(24);
    const uint16_t lengths[] = {0, 1, 2, 5, 6, 13, 14, 15, 16, 19, 20, 38, 39, 74, 75, 80, 81};
    for (int round = 0; round < 40; ++round) {
        for (uint16_t length : lengths) {
            for (int step = 0; step <= 12; ++step) {
                Bytes reply(length);
                for (uint8_t& b : reply) b = uint8_t(random());
                // Mostly a first byte that some step accepts, so the decoders are reached.
                const uint8_t firsts[] = {0x00, 0x04, 0x05, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x0C, 0x11, 0x12, 0xFF};
                if (length > 0 && round % 4 != 3) reply[0] = firsts[random() % std::size(firsts)];
                if (length >= 3 && round % 2 == 0) {
                    reply.resize(length - 2);
                    sim::TVa01Unit::AppendCheck(reply);
                }
                // The state is drawn from 0 to 3. The flag is one bit 1 << 0..5 masked with 0x1F,
                // so a draw of 5 gives 0x20 & 0x1F = 0, an id with no flag.
                ex.TransferState = int32_t(random() % 4);
                const uint8_t flags = uint8_t(1u << (random() % 6)) & 0x1F;
                EXPECT_NO_THROW(ex.OnRecvPacket(reply.data(), length, MakeRequestId(flags, uint8_t(step))));
                // The same id is also reported lost, and the requests queued by either call are
                // dropped so they do not pile up between draws.
                EXPECT_NO_THROW(ex.OnLostPacket(MakeRequestId(flags, uint8_t(step))));
                pending.clear();
            }
        }
    }
}
