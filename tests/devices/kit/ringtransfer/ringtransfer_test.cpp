// The one ring transfer of the small units, run for the ВО-Г and the VI-02
// against their simulated instruments: whole reads, periods, the journal and
// every way a page or a search can fail.
#include <QProgressBar>

#include "channels/modbus.h"

#include "tests/devices/gu02/gu02_fixture.h"
#include "tests/devices/wogu/wogu_fixture.h"

namespace {

using sim::TRingInstrument;

struct Wogu {
    using Frame = WOGU_namespace::TWOGU_Frame;
    using Sim = wogutest::TUnit;
    static constexpr int Day = WOGU_namespace::kindDay, Hour = WOGU_namespace::kindHour;
    static constexpr int Journal = WOGU_namespace::kindJournal;
    static constexpr size_t RecordSize = sizeof(WOGU_namespace::ArchiveStruct);
    static constexpr TRequestId ArchiveFirst = 1000, ArchiveLast = 9999, JournalFirst = 10000, JournalLast = 14999;
    static constexpr int DayPageState = 8, JournalState = 10;
    // The unit's own end of a period: the day byte raised as it is.
    static std::array<int, 3> EndOfDecember() { return {24, 12, 32}; }
    static std::vector<const char*> OtherBoxes() { return {"MonthCheckBox"}; }
    static sim::Bytes Record(int y, int m, int d, int h, float v) { return wogutest::ArchiveRecord(y, m, d, h, v); }
    static sim::Bytes JournalEntry(int i)
    {
        return wogutest::JournalBytes(wogutest::Journal(2024, 3, 5, 10, i, 0, 17, 4, uint32_t(i), uint32_t(i + 1)));
    }
    static auto& Days(Frame& f) { return f.DayRecords; }
    static auto& Hours(Frame& f) { return f.HourRecords; }
};

struct Gu02 {
    using Frame = GU02_namespace::TGU02_Frame;
    using Sim = gu02test::TUnit;
    static constexpr int Day = GU02_namespace::kindDay, Hour = GU02_namespace::kindHour;
    static constexpr int Journal = GU02_namespace::kindJournal;
    static constexpr size_t RecordSize = sizeof(GU02_namespace::ArchiveStruct);
    static constexpr TRequestId ArchiveFirst = 1000, ArchiveLast = 4999, JournalFirst = 5000, JournalLast = 9999;
    static constexpr int DayPageState = 5, JournalState = 7;
    // The calendar day after the period: 1 January of the next year.
    static std::array<int, 3> EndOfDecember() { return {25, 1, 1}; }
    static std::vector<const char*> OtherBoxes() { return {}; }
    static sim::Bytes Record(int y, int m, int d, int h, float v) { return gu02test::ArchiveRecord(y, m, d, h, v); }
    static sim::Bytes JournalEntry(int i)
    {
        return gu02test::JournalBytes(gu02test::Journal(2024, 3, 5, 10, i, 0, 2, 6, uint32_t(i), 0));
    }
    static auto& Days(Frame& f) { return f.DayRecords; }
    static auto& Hours(Frame& f) { return f.HourRecords; }
};

template <class U>
class RingTransfer : public smallunittest::TUnitTest<typename U::Frame> {
protected:
    void SetUp() override
    {
        saveSelect = std::make_unique<TSaveSelectForm>();
        SaveSelectForm = saveSelect.get();
        this->Start([this](const sim::Bytes& request) { return dev.Reply(request); },
                    [] { return std::make_unique<typename U::Frame>(nullptr); });
        this->frame->PollTimer->stop();
        this->frame->Now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)); };
        this->frame->IdentState = 2;
        for (const char* box : U::OtherBoxes()) Box(box, false);
    }
    void TearDown() override
    {
        smallunittest::TUnitTest<typename U::Frame>::TearDown();
        SaveSelectForm = nullptr;
        saveSelect.reset();
    }
    void Box(const char* name, bool on) { this->template C<QCheckBox>(name)->setChecked(on); }

    // n consecutive days from 1 March 2024 in a ring of `ringSize`, from slot first.
    void Days(int n, size_t ringSize, uint16_t first = 0)
    {
        dev.Rings[U::Day].assign(ringSize, sim::Bytes(U::RecordSize, 0));
        for (int i = 0; i < n; ++i) dev.Rings[U::Day][(first + i) % ringSize] = U::Record(2024, 3, 1 + i, 0, float(i));
        dev.SetRing(U::Day, first, uint16_t((first + n) % ringSize));
    }
    void Hours(int n, size_t ringSize)
    {
        dev.Rings[U::Hour].assign(ringSize, sim::Bytes(U::RecordSize, 0));
        for (int i = 0; i < n; ++i) dev.Rings[U::Hour][i] = U::Record(2024, 3, 1 + i / 24, i % 24, float(i));
        dev.SetRing(U::Hour, 0, uint16_t(n));
    }
    void Period(QDate begin, QDate end)
    {
        this->template C<QRadioButton>("PeriodArchiveRead")->click();
        this->template C<QDateEdit>("ArchiveTimeBegin")->setDate(begin);
        this->template C<QDateEdit>("ArchiveTimeEnd")->setDate(end);
    }
    // Page requests as sent: request id and the five data bytes.
    std::vector<std::pair<TRequestId, sim::Bytes>> Pages() const
    {
        std::vector<std::pair<TRequestId, sim::Bytes>> out;
        for (const auto& s : this->host.pool.sent)
            if (s.data.size() > 7 && s.data[1] == 65) out.push_back({s.id, {s.data.begin() + 2, s.data.end() - 2}});
        return out;
    }
    bool Said(const std::string& line) const
    {
        const auto l = this->Lines();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    // The transfer stands in the day pages with `remaining` records to go; the test answers by hand.
    void InDayPages(int remaining, TRequestId id)
    {
        this->host.pool.responder = [](const sim::Bytes&, TRequestId) { return std::nullopt; };
        this->host.pool.lost = [](TRequestId) {};
        auto& f = *this->frame;
        f.TransferState = U::DayPageState;
        f.TransferKind = U::Day;
        f.PageRemaining = uint16_t(remaining);
        f.PageRequestId = id;
        f.Retries = 3;
    }
    sim::Bytes PageOf(int kind, int n) const
    {
        sim::Bytes page{1, 65, uint8_t(kind), 0, 0, 0, uint8_t(n)};
        for (int i = 0; i < n; ++i) {
            const sim::Bytes r = kind == U::Journal ? U::JournalEntry(i) : U::Record(2024, 3, 1 + i, 0, 1);
            page.insert(page.end(), r.begin(), r.end());
        }
        return page;
    }

    typename U::Sim dev;
    std::unique_ptr<TSaveSelectForm> saveSelect;
};

using Units = ::testing::Types<Wogu, Gu02>;
TYPED_TEST_SUITE(RingTransfer, Units);

TYPED_TEST(RingTransfer, WholeArchiveReadsDaysThenHoursInPagesOfSixteen)
{
    using U = TypeParam;
    this->Days(20, 100, 90);  // wraps past slot 99
    this->Hours(40, 200);
    this->Click("GetArchive");
    EXPECT_EQ(this->LastLine(), "Архив считан");
    auto& f = *this->frame;
    EXPECT_EQ(f.TransferState, 0);
    ASSERT_EQ(U::Days(f).size(), 20u);
    ASSERT_EQ(U::Hours(f).size(), 40u);
    EXPECT_EQ(U::Days(f)[19].Date, 20);
    EXPECT_EQ(U::Hours(f)[39].Hour, 15);
    // Day pages 16 + 4 from slot 90 on, then hour pages 16 + 16 + 8; the ids count on across archives.
    const auto pages = this->Pages();
    ASSERT_EQ(pages.size(), 5u);
    const sim::Bytes firstDay{uint8_t(U::Day), 0, 90, 0, 16}, secondDay{uint8_t(U::Day), 0, 6, 0, 4};
    const sim::Bytes lastHour{uint8_t(U::Hour), 0, 32, 0, 8};
    EXPECT_EQ(pages[0], std::make_pair(U::ArchiveFirst, firstDay));
    EXPECT_EQ(pages[1], std::make_pair(U::ArchiveFirst + 1, secondDay));
    EXPECT_EQ(pages[4], std::make_pair(U::ArchiveFirst + 4, lastHour));
    EXPECT_EQ(f.DayArchive->RowCount(), 20);
    EXPECT_EQ(f.HourArchive->RowCount(), 40);
    EXPECT_EQ(f.ArchiveProgressBar->value(), 0);

    // A day selected moves the hour grid to that day's first hour, and back.
    f.DayArchive->SetRow(1);
    EXPECT_EQ(f.HourArchive->Row(), 24);
    f.HourArchive->SetRow(3);
    EXPECT_EQ(f.DayArchive->Row(), 0);
    // A day without hour records leaves the hour grid where it is.
    f.DayArchive->SetRow(5);
    EXPECT_EQ(f.HourArchive->Row(), 3);
}

TYPED_TEST(RingTransfer, PeriodEndingOnNewYearsEveSearchesTheUnitsDayAfter)
{
    using U = TypeParam;
    this->Days(31, 100);
    this->Hours(48, 200);
    this->Period(QDate(2024, 12, 30), QDate(2024, 12, 31));
    const auto end = U::EndOfDecember();
    this->dev.Found[{U::Day, 24, 12, 30}] = 10;
    this->dev.Found[{U::Day, end[0], end[1], end[2]}] = 12;
    this->Click("GetArchive");
    const auto& searches = this->dev.Searches;
    const auto sent = [&](int kind, std::array<int, 3> d) {
        return std::any_of(searches.begin(), searches.end(), [&](const sim::Bytes& q) {
            return q[2] == kind && q[3] == d[0] && q[4] == d[1] && q[5] == d[2];
        });
    };
    EXPECT_TRUE(sent(U::Day, {24, 12, 30}));
    EXPECT_TRUE(sent(U::Day, end));
    EXPECT_TRUE(sent(U::Hour, end));
    auto& f = *this->frame;
    ASSERT_EQ(U::Days(f).size(), 2u);
    EXPECT_EQ(U::Days(f)[0].Date, 11);
    EXPECT_TRUE(U::Hours(f).empty()) << "both hour searches found index 0";
    EXPECT_EQ(this->LastLine(), "Архив считан");

    // Nothing in the period, and a period the wrong way round.
    this->dev.Found.clear();
    this->Click("GetArchive");
    EXPECT_EQ(this->LastLine(), "Нет записей в заданном периоде");
    EXPECT_EQ(f.DayArchive->RowCount(), 0);
    this->dev.Searches.clear();
    this->template C<QDateEdit>("ArchiveTimeBegin")->setDate(QDate(2025, 1, 1));
    this->Click("GetArchive");
    EXPECT_EQ(this->LastLine(), "Неправильно указан период архива");
    EXPECT_TRUE(this->dev.Searches.empty());
    EXPECT_EQ(f.TransferState, 0);
}

TYPED_TEST(RingTransfer, JournalReadsInPagesAndAnEmptyRingSaysSo)
{
    using U = TypeParam;
    this->dev.Rings[U::Journal].assign(30, sim::Bytes(U::JournalEntry(0).size(), 0));
    for (int i = 0; i < 20; ++i) this->dev.Rings[U::Journal][i] = U::JournalEntry(i);
    this->dev.SetRing(U::Journal, 0, 20);
    this->Click("GetJournal");
    EXPECT_EQ(this->LastLine(), "Журнал оператора считан");
    auto& f = *this->frame;
    ASSERT_EQ(f.JournalRecords.size(), 20u);
    EXPECT_EQ(f.JournalRecords[19].Min, 19);
    EXPECT_EQ(f.JournalListView->RowCount(), 20);
    EXPECT_EQ(this->SentIds().back(), U::JournalFirst + 1);

    this->dev.SetRing(U::Journal, 5, 5);
    this->Click("GetJournal");
    EXPECT_EQ(this->LastLine(), "Журнал оператора пуст");
    EXPECT_EQ(f.JournalListView->RowCount(), 0);
}

// A page that brings no record, one that claims more than it carries, a lost
// page and a search answer without its whole index are each a loss of their
// request: three repeats with the same id, then the read ends (in the pages
// saying the archive is incomplete) and the grids show what came before. A
// search answer cut inside its index has a right CRC too: its CRC bytes are no index.
TYPED_TEST(RingTransfer, FaultsAreRepeatedThreeTimesThenEndTheRead)
{
    using U = TypeParam;
    using F = TRingInstrument::TRingFault;
    const F z = TRingInstrument::rfZeroRecords, s = TRingInstrument::rfShortPage, n = TRingInstrument::rfNoAnswer;
    const F q = TRingInstrument::rfShortSearch, x = TRingInstrument::rfException, ok = TRingInstrument::rfNone;
    const F i0 = TRingInstrument::rfSearchNoIndex, i1 = TRingInstrument::rfSearchHalfIndex;
    const char* const incomplete = "Архив считан не полностью";
    const char* const retriesOut = "Истекли попытки запроса";
    struct Case {
        const char* name;
        std::deque<F> faults;
        bool period;
        const char* last;  // nullptr: the exception's text
        size_t days;
    };
    const Case cases[] = {
        {"one empty page", {z}, false, "Архив считан", 20},
        {"empty pages", {z, z, z, z}, false, incomplete, 0},
        {"one short page", {s}, false, "Архив считан", 20},
        {"short pages", {ok, s, s, s, s}, false, incomplete, 16},
        {"lost pages", {n, n, n, n}, false, incomplete, 0},
        {"one short search", {q}, true, "Архив считан", 2},
        {"short searches", {q, q, q, q}, true, retriesOut, 0},
        {"a search ending before its index", {i0}, true, "Архив считан", 2},
        {"a search ending inside its index", {ok, i1}, true, "Архив считан", 2},
        {"searches ending in their CRC", {i0, i1, i1, i0}, true, retriesOut, 0},
        {"exception mid-read", {ok, x}, false, nullptr, 16},
    };
    this->Days(20, 100);
    this->Box("HourCheckBox", false);
    auto& f = *this->frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->Clear();
        this->dev.Found = {{{U::Day, 24, 3, 5}, 4}, {{U::Day, 24, 3, 7}, 6}};
        if (c.period) this->Period(QDate(2024, 3, 5), QDate(2024, 3, 6));
        else this->template C<QRadioButton>("AllArchiveRead")->click();
        this->dev.RingFaults = c.faults;
        this->Click("GetArchive");
        EXPECT_EQ(f.TransferState, 0);
        if (c.last) EXPECT_EQ(this->LastLine(), c.last);
        else EXPECT_FALSE(this->Said("Архив считан"));
        EXPECT_EQ(this->Said(retriesOut), c.last == incomplete || c.last == retriesOut);
        EXPECT_EQ(U::Days(f).size(), c.days);
        EXPECT_EQ(size_t(f.DayArchive->RowCount()), c.days);
        EXPECT_TRUE(this->dev.RingFaults.empty());
        if (c.faults.size() >= 4 && !c.period) {
            // The failing page went out four times with one id.
            const auto pages = this->Pages();
            ASSERT_GE(pages.size(), 4u);
            for (size_t k = pages.size() - 4; k < pages.size(); ++k) EXPECT_EQ(pages[k], pages.back());
        }
    }
}

TYPED_TEST(RingTransfer, PageIdsPastTheirRangeEndTheReadSayingSo)
{
    using U = TypeParam;
    auto& f = *this->frame;
    this->InDayPages(20, U::ArchiveLast);
    this->Deliver(this->PageOf(U::Day, 16), U::ArchiveLast);
    EXPECT_EQ(this->LastLine(), "Архив считан не полностью");
    EXPECT_EQ(f.TransferState, 0);
    EXPECT_EQ(U::Days(f).size(), 16u);
    EXPECT_EQ(f.DayArchive->RowCount(), 16);
    EXPECT_TRUE(this->host.pool.sent.empty());

    // The last id may still finish the read.
    this->InDayPages(16, U::ArchiveLast);
    U::Days(f).clear();
    this->Deliver(this->PageOf(U::Day, 16), U::ArchiveLast);
    EXPECT_EQ(this->LastLine(), "Архив считан");

    this->InDayPages(20, U::JournalLast);
    f.TransferState = U::JournalState;
    f.TransferKind = U::Journal;
    this->Deliver(this->PageOf(U::Journal, 16), U::JournalLast);
    EXPECT_EQ(this->LastLine(), "Архив считан не полностью");
    EXPECT_EQ(f.JournalRecords.size(), 16u);
    EXPECT_EQ(f.JournalListView->RowCount(), 16);
    EXPECT_TRUE(this->host.pool.sent.empty());
}

TYPED_TEST(RingTransfer, PagesOfOtherIdsOrStatesAreIgnored)
{
    using U = TypeParam;
    auto& f = *this->frame;
    this->InDayPages(20, U::ArchiveFirst + 1);
    this->Deliver(this->PageOf(U::Day, 2), U::ArchiveFirst);  // an old page
    this->Deliver(this->PageOf(U::Journal, 2), U::JournalFirst);
    EXPECT_TRUE(U::Days(f).empty());
    EXPECT_EQ(f.PageRequestId, U::ArchiveFirst + 1);
    EXPECT_TRUE(this->host.pool.sent.empty());
    EXPECT_EQ(f.Retries, 3);
}

// A closing channel hands back its pending requests as losses: an archive or
// journal read ends with what it has, says it is incomplete and sends nothing more.
TYPED_TEST(RingTransfer, ALossAfterTheChannelClosedEndsTheRead)
{
    using U = TypeParam;
    auto& f = *this->frame;
    struct Case {
        const char* name;
        bool journal;
        const char* line;
    } cases[] = {
        {"day pages", false, "Архив считан не полностью"},
        {"journal pages", true, "Журнал считан не полностью"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRequestId id = (c.journal ? U::JournalFirst : U::ArchiveFirst) + 1;
        this->host.pool.SetState(csOpen);
        this->InDayPages(20, id);
        if (c.journal) {
            f.TransferState = U::JournalState;
            f.TransferKind = U::Journal;
        }
        this->Deliver(this->PageOf(c.journal ? U::Journal : U::Day, 16), id);
        this->Clear();
        this->host.pool.SetState(csClosed);
        f.OnLostPacket(f.PageRequestId);
        EXPECT_EQ(f.TransferState, 0);
        EXPECT_TRUE(this->host.pool.sent.empty());
        EXPECT_EQ((c.journal ? f.JournalListView : f.DayArchive)->RowCount(), 16);
        EXPECT_EQ(this->Lines(), std::vector<std::string>{c.line}) << "not by its repeats";
    }
}

// The channel may end its read with a page instead of waiting out the byte
// time-out: the length the frame gives follows the records asked for, the
// journal's size on journal pages, whatever the kind byte says, and no rule
// outlives the frame.
TYPED_TEST(RingTransfer, PageAnswersEndAtTheLengthOfTheRecordsAskedFor)
{
    using U = TypeParam;
    this->Days(20, 100);
    this->dev.Rings[U::Journal].assign(30, sim::Bytes(U::JournalEntry(0).size(), 0));
    for (int i = 0; i < 20; ++i) this->dev.Rings[U::Journal][i] = U::JournalEntry(i);
    this->dev.SetRing(U::Journal, 0, 20);
    // Each page as the unit answers it, checked while the frame's read waits for it.
    std::vector<std::string> faults;
    int pages = 0;
    this->host.pool.responder = [&](const sim::Bytes& request, TRequestId) {
        auto answer = this->dev.Reply(request);
        if (!answer || request[1] != 65) return answer;
        ++pages;
        const sim::Bytes& a = *answer;
        if (ModbusAnswerComplete(request.data(), request.size(), a.data(), a.size() - 1))
            faults.push_back("cut a byte short, page " + std::to_string(pages));
        if (!ModbusAnswerComplete(request.data(), request.size(), a.data(), a.size()))
            faults.push_back("not ended, page " + std::to_string(pages));
        if (ModbusAnswerLength(request.data(), request.size(), a.data(), 6) != 0)
            faults.push_back("sized before the record count came, page " + std::to_string(pages));
        return answer;
    };
    this->Click("GetArchive");
    this->Click("GetJournal");
    EXPECT_EQ(pages, 4) << "two day pages, two journal pages";
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(this->frame->JournalListView->RowCount(), 20);

    const sim::Bytes request = sim::TModbusInstrument::WithCrc({1, 65, uint8_t(U::Day), 0, 0, 0, 1});
    const sim::Bytes page = sim::TModbusInstrument::WithCrc(this->PageOf(U::Day, 1));
    this->frame.reset();
    EXPECT_FALSE(ModbusAnswerComplete(request.data(), request.size(), page.data(), page.size()))
        << "the rule went with its frame";
}

}  // namespace
