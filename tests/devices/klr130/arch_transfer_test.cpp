// Archive and journal transfers of the КЛР-Н130 against the simulated
// instrument: ring counts, page sequencing, cancellation, losses and the
// guards against answers a faulty instrument might give.
#include <algorithm>
#include <cstring>

#include "tests/devices/klr130/arch_fixture.h"

using namespace archtest;
using Fault = sim::TModbusInstrument::TFault;
using PageFault = sim::TKLR130Instrument::TPageFault;

namespace {
uint16_t Serial(const HourArchiveStruct& r) { return uint16_t(r.tcw); }
uint16_t Serial(const JournalStruct& r) { return uint16_t(r.OldVal & 0xFFFF); }
}  // namespace

TEST(RingCount, PlainAndWrapped)
{
    struct Case {
        uint16_t first, last, size, count;
    } cases[] = {{10, 4, 20, 15}, {4, 10, 20, 6}, {7, 7, 20, 0}, {0, 0, 0, 0}, {20, 0, 20, 1}, {0, 65535, 65535, 65535}};
    for (const Case& c : cases) EXPECT_EQ(RingCount(c.first, c.last, c.size), c.count) << c.first << " " << c.last;
}

TEST_F(ArchiveTransfer, WrappedRingIsReadInRingOrder)
{
    Identify();
    // 21 slots (size 20), first 10, last 4: slots 10..20 then 0..3.
    for (uint16_t slot = 0; slot <= 20; ++slot) device.Hour.push_back(Record(100, 24, 3, 1, uint8_t(slot % 24), slot));
    device.SetWrappedRing(akHour, 10, 4);
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    ASSERT_EQ(ex.HourRecords.size(), 15u);
    std::vector<uint16_t> serials;
    for (const auto& r : ex.HourRecords) serials.push_back(Serial(r));
    EXPECT_EQ(serials, (std::vector<uint16_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 0, 1, 2, 3}));
    EXPECT_EQ(sender.console, std::vector<std::string>{"Архив считан"});
    EXPECT_EQ(view.filled, std::vector<TTableSet>{tsArchiveTables});
    EXPECT_EQ(view.progress[pbArchive].front(), (std::pair<int, int>{0, 15}));
    EXPECT_EQ(view.progress[pbArchive].back(), (std::pair<int, int>{0, 15})) << "the end zeroes the bar";
}

TEST_F(ArchiveTransfer, OnlyTheTickedKindIsRead)
{
    Identify();
    for (uint8_t d = 1; d <= 4; ++d) {
        device.Month.push_back(Record(191, 24, d, 1, 0, d));
        device.Day.push_back(Record(191, 24, 3, d, 0, d));
        device.Hour.push_back(Record(100, 24, 3, 1, d, d));
    }
    device.SetRings();
    view.wanted[akHour] = view.wanted[akMonth] = false;
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump(1);  // the pointers
    EXPECT_EQ(ex.TransferState, tsDayPages);
    EXPECT_EQ(ex.MonthCount, 0);
    EXPECT_EQ(ex.HourCount, 0);
    ASSERT_EQ(sender.sent.back().Id, 1000);
    EXPECT_EQ(PageRequests().front(), (sim::Bytes{1, 0, 0, 0, 4}));
    EXPECT_EQ(view.progress[pbArchive].front(), (std::pair<int, int>{0, 4}));
    Pump();
    EXPECT_EQ(ex.DayRecords.size(), 4u);
    EXPECT_TRUE(ex.MonthRecords.empty() && ex.HourRecords.empty());

    // Nothing ticked: nothing is sent.
    Clear();
    view.wanted[akDay] = false;
    ex.MultiRequest(TModbusExchange::mrArchive);
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(sender.console, std::vector<std::string>{"Не выбран тип скачиваемого архива"});
}

TEST_F(ArchiveTransfer, PeriodWithDayRecordsOnly)
{
    Identify();
    for (uint8_t d = 1; d <= 9; ++d) device.Day.push_back(Record(191, 24, 3, d, 0, d));
    device.SetRings();
    view.period = true;
    view.begin = {2024, 3, 3};
    view.end = {2024, 3, 5};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{1, 68, 69, 70, 71, 72, 73, 1000, 1001, 1002}));
    // The day search of the end asks for the 6th: days 3, 4 and 5 are read.
    ASSERT_EQ(ex.DayRecords.size(), 3u);
    EXPECT_EQ(ex.DayRecords.front().Period.Date, 3);
    EXPECT_EQ(ex.DayRecords.back().Period.Date, 5);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Архив считан"});

    // An empty period shows the emptied grids.
    Clear();
    view.begin = view.end = {2024, 4, 1};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_TRUE(ex.DayRecords.empty());
    EXPECT_EQ(sender.console, std::vector<std::string>{"Нет записей в заданном периоде"});
    EXPECT_EQ(view.filled, std::vector<TTableSet>{tsArchiveTables});

    Clear();
    view.begin = {2024, 4, 2};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{1}));
    EXPECT_EQ(sender.console, std::vector<std::string>{"Неправильно указан период архива"});
}

TEST_F(ArchiveTransfer, JournalOfSixHundredRecordsInFullPages)
{
    Identify();
    device.FrameSize = 9 + 255 * 16;  // room for 255 records a page
    for (uint16_t i = 0; i < 600; ++i) device.NotStaff.push_back(Record(16, 24, 3, 5, 10, i));
    device.SetRings();
    ex.MultiRequest(TModbusExchange::mrNotStaff);
    Pump();
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{2, 5000, 5000, 5000}));
    // 600 - 255 - 255 = 90 asked from the index the second answer gave.
    EXPECT_EQ(PageRequests(),
              (std::vector<sim::Bytes>{{3, 0, 0, 0, 255}, {3, 0, 255, 0, 255}, {3, 0, 254, 1, 90}}));
    ASSERT_EQ(ex.NotStaffRecords.size(), 600u);
    for (uint16_t i = 0; i < 600; ++i) ASSERT_EQ(Serial(ex.NotStaffRecords[i]), i);
    EXPECT_EQ(view.progress[pbNotStaff][2], (std::pair<int, int>{510, 600}));
    EXPECT_EQ(sender.console, std::vector<std::string>{"Журнал НС считан"});
}

TEST_F(ArchiveTransfer, PageWithMoreRecordsThanRemainEndsWithAllStored)
{
    Identify();
    for (uint8_t h = 0; h < 3; ++h) device.Hour.push_back(Record(100, 24, 3, 1, h, h));
    device.SetRings();
    view.wanted[akDay] = view.wanted[akMonth] = false;
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump(1);
    ASSERT_EQ(ex.TransferState, tsHourPages);
    sim::Bytes page{1, 65, 0, 0, 5, 0, 5};
    for (uint16_t i = 0; i < 5; ++i) {
        const auto r = Record(100, 24, 3, 1, uint8_t(i), i);
        page.insert(page.end(), r.begin(), r.end());
    }
    Answer(sim::TModbusInstrument::WithCrc(page), 1000);
    EXPECT_EQ(ex.HourRecords.size(), 5u);
    EXPECT_EQ(ex.PageRemaining, 0);
    EXPECT_EQ(ex.TransferState, tsIdle);
}

TEST_F(ArchiveTransfer, CancelShowsWhatArrived)
{
    Identify();
    for (uint16_t i = 0; i < 30; ++i) device.Hour.push_back(Record(100, 24, 3, 1 + i / 24, uint8_t(i % 24), i));
    device.SetRings();
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump(4);  // the pointers and three pages of two records
    ASSERT_EQ(ex.TransferState, tsHourPages);
    ASSERT_EQ(sender.queue.size(), 1u);
    ex.MultiRequest(TModbusExchange::mrArchive);  // "Считать" again
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_EQ(ex.HourRecords.size(), 6u);
    EXPECT_EQ(view.filled, std::vector<TTableSet>{tsArchiveTables});
    EXPECT_EQ(view.progress[pbArchive].back().first, 0);
    // The page still on its way is not taken.
    Pump();
    EXPECT_EQ(ex.HourRecords.size(), 6u);
    EXPECT_EQ(sender.sent.size(), 5u) << "nothing new is asked";
}

// A lost or spoiled answer at each step is asked again three times; the
// fourth loss ends the transfer with what arrived.
TEST_F(ArchiveTransfer, LossesAndCrcErrorsAtEachStep)
{
    struct Case {
        const char* name;
        TModbusExchange::TMultiRequest what;
        bool period;
        size_t goodBefore;  // requests answered before the failing one
        Fault fault;
        TRequestId failing;
    } cases[] = {
        {"search end", TModbusExchange::mrArchive, true, 2, Fault::fNoAnswer, 69},
        {"search crc", TModbusExchange::mrArchive, true, 4, Fault::fBadCrc, 71},
        {"month page", TModbusExchange::mrArchive, false, 1, Fault::fNoAnswer, 1000},
        {"hour page crc", TModbusExchange::mrArchive, false, 4, Fault::fBadCrc, 1003},
        {"hour page cut", TModbusExchange::mrArchive, false, 4, Fault::fTruncated, 1003},
        {"journal page", TModbusExchange::mrJournal, false, 2, Fault::fBadCrc, 15000},
        {"bulk chunk", TModbusExchange::mrReadAll, false, 3, Fault::fNoAnswer, 60},
    };
    device.Month.push_back(Record(191, 24, 3, 1, 0, 1));
    for (uint8_t d = 1; d <= 2; ++d) device.Day.push_back(Record(191, 24, 3, d, 0, d));
    for (uint8_t h = 0; h < 4; ++h) device.Hour.push_back(Record(100, 24, 3, 1, h, h));
    for (uint16_t i = 0; i < 20; ++i) device.Journal.push_back(Record(16, 24, 3, 1, 0, i));
    device.SetRings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Identify();
        Clear();
        view.period = c.period;
        view.begin = {2024, 1, 1};
        device.Faults.assign(c.goodBefore, Fault::fNone);
        for (int i = 0; i < 4; ++i) device.Faults.push_back(c.fault);
        ex.MultiRequest(c.what);
        Pump();
        device.Faults.clear();
        const auto ids = SentIds();
        ASSERT_EQ(ids.size(), c.goodBefore + 4);
        for (size_t i = c.goodBefore; i < ids.size(); ++i) EXPECT_EQ(ids[i], c.failing);
        EXPECT_EQ(std::count(sender.console.begin(), sender.console.end(), "Истекли попытки запроса"), 1);
        const size_t crcLines = std::count(sender.console.begin(), sender.console.end(), "Ошибка CRC");
        EXPECT_EQ(crcLines, c.fault == Fault::fBadCrc ? 4u : 0u);
        EXPECT_EQ(ex.TransferState, tsIdle);
    }
    // What arrived before a page failed stays.
    EXPECT_EQ(ex.JournalRecords.size(), 15u);
    Identify();
    Clear();
    view.period = false;
    device.Faults = {Fault::fNone,     Fault::fNone,     Fault::fNone,     Fault::fNone,    Fault::fNone,
                     Fault::fNoAnswer, Fault::fNoAnswer, Fault::fNoAnswer, Fault::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(ex.MonthRecords.size(), 1u);
    EXPECT_EQ(ex.DayRecords.size(), 2u);
    EXPECT_EQ(ex.HourRecords.size(), 2u);
    EXPECT_EQ(view.filled, std::vector<TTableSet>{tsArchiveTables});
}

// A closed channel hands back what it was given as losses. In every state
// that would repeat, such a loss ends the transfer at once: nothing more goes
// out, what came stays, and only a read of records says it is incomplete
// (the channel has said why it closed).
TEST_F(ArchiveTransfer, ALossOnAClosedChanelEndsTheTransferAtOnce)
{
    const std::string archive = "Архив считан не полностью", journal = "Журнал считан не полностью";
    struct Case {
        const char* name;
        TModbusExchange::TMultiRequest what;
        bool period, identified;
        size_t goodBefore;  // requests answered before the channel closed
        TRequestId lost;
        std::vector<std::string> console;
        std::vector<TTableSet> filled;
        size_t kept;  // records of the transfer's kind
    } cases[] = {
        {"search", TModbusExchange::mrArchive, true, true, 2, 69, {}, {tsArchiveTables}, 0},
        {"second hour page", TModbusExchange::mrArchive, false, true, 5, 1004, {archive}, {tsArchiveTables}, 5},
        {"second NS page", TModbusExchange::mrNotStaff, false, true, 2, 5000, {journal}, {tsNotStaffTable}, 15},
        {"second journal page", TModbusExchange::mrJournal, false, true, 2, 15000, {journal}, {tsJournalTable}, 15},
        {"bulk chunk", TModbusExchange::mrReadAll, false, true, 3, 60, {}, {}, 0},
        {"bulk identification", TModbusExchange::mrReadAll, false, false, 0, 0, {}, {}, 0},
    };
    device.Month.push_back(Record(191, 24, 3, 1, 0, 1));
    for (uint8_t d = 1; d <= 2; ++d) device.Day.push_back(Record(191, 24, 3, d, 0, d));
    for (uint8_t h = 0; h < 4; ++h) device.Hour.push_back(Record(100, 24, 3, 1, h, h));
    for (uint16_t i = 0; i < 20; ++i) device.NotStaff.push_back(Record(16, 24, 3, 1, 0, i));
    for (uint16_t i = 0; i < 20; ++i) device.Journal.push_back(Record(16, 24, 3, 1, 0, i));
    device.SetRings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sender.open = true;
        if (c.identified)
            Identify();
        else
            ex.ResetIdentification();
        Clear();
        view.period = c.period;
        view.begin = {2024, 1, 1};
        ex.MultiRequest(c.what);
        Pump(c.goodBefore);
        ASSERT_EQ(sender.queue.size(), 1u);
        ASSERT_EQ(sender.queue.front().Id, c.lost);
        sender.queue.clear();
        sender.open = false;
        ex.OnLostPacket(c.lost);
        EXPECT_EQ(ex.TransferState, tsIdle);
        EXPECT_TRUE(sender.queue.empty()) << "nothing is repeated";
        EXPECT_EQ(sender.console, c.console);
        EXPECT_EQ(view.filled, c.filled);
        size_t kept = 0;
        if (c.what == TModbusExchange::mrArchive)
            kept = ex.MonthRecords.size() + ex.DayRecords.size() + ex.HourRecords.size();
        else if (c.what == TModbusExchange::mrNotStaff)
            kept = ex.NotStaffRecords.size();
        else if (c.what == TModbusExchange::mrJournal)
            kept = ex.JournalRecords.size();
        EXPECT_EQ(kept, c.kept);
    }
}

// Pages a faulty instrument might send: a count of records the answer does
// not carry, no records at all, or a spoiled CRC. None may lose or invent a
// record, and none may keep the transfer asking forever.
TEST_F(ArchiveTransfer, FaultyPagesAreAskedAgainWithoutLosingRecords)
{
    Identify();
    for (uint16_t i = 0; i < 9; ++i) device.Journal.push_back(Record(16, 24, 3, 1, 0, i));
    device.SetRings();
    device.FrameSize = 9 + 4 * 16;
    device.PageFaults = {PageFault::pfNone, PageFault::pfShortPage, PageFault::pfZeroRecords, PageFault::pfBadCrc};
    ex.MultiRequest(TModbusExchange::mrJournal);
    Pump();
    ASSERT_EQ(ex.JournalRecords.size(), 9u);
    for (uint16_t i = 0; i < 9; ++i) EXPECT_EQ(Serial(ex.JournalRecords[i]), i);
    EXPECT_EQ(PageRequests().size(), 6u);
    EXPECT_EQ(sender.console, (std::vector<std::string>{"Ошибка CRC", "Журнал оператора считан"}));

    // An instrument that keeps answering with empty pages: three more asks, then the end.
    Clear();
    device.PageFaults.assign(10, PageFault::pfZeroRecords);
    ex.MultiRequest(TModbusExchange::mrJournal);
    Pump();
    EXPECT_EQ(PageRequests().size(), 4u);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Истекли попытки запроса"});
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_TRUE(ex.JournalRecords.empty());
    EXPECT_EQ(view.filled, std::vector<TTableSet>{tsJournalTable});

    // Too short to carry the next index, and one carrying half a record.
    Clear();
    device.PageFaults.clear();
    ex.MultiRequest(TModbusExchange::mrJournal);
    Pump(1);
    ASSERT_EQ(ex.TransferState, tsJournalPages);
    // These two answer the page request in flight and its first repetition.
    Answer(sim::TModbusInstrument::WithCrc({1, 65, 4, 0, 4}), 15000);
    sim::Bytes half{1, 65, 4, 0, 1, 0, 1};
    half.resize(half.size() + 8, 0x11);
    Answer(sim::TModbusInstrument::WithCrc(half), 15000);
    EXPECT_TRUE(ex.JournalRecords.empty());
    EXPECT_EQ(ex.RetryCount, 1u);
    while (sender.queue.size() > 1) sender.queue.pop_front();
    Pump();
    EXPECT_EQ(ex.JournalRecords.size(), 9u);
}

// At two hour records a page the ids 1000..4999 carry 8000 records; the page
// after them would take a journal's id and never be answered.
TEST_F(ArchiveTransfer, ArchiveEndsWhenItsPageIdsAreSpent)
{
    Identify();
    for (uint16_t i = 0; i < 8005; ++i) device.Hour.push_back(Record(100, 24, 1 + i / 744 % 12, 1, 0, i));
    device.SetRings();
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(sender.sent.back().Id, 4999);
    EXPECT_EQ(ex.HourRecords.size(), 8000u);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Архив считан не полностью"});
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_EQ(view.filled, std::vector<TTableSet>{tsArchiveTables});
}

TEST_F(ArchiveTransfer, PointerAnswerDuringATransferDoesNotRestartIt)
{
    Identify();
    for (uint16_t i = 0; i < 40; ++i) device.Journal.push_back(Record(16, 24, 3, 1, 0, i));
    for (uint8_t h = 0; h < 4; ++h) device.Hour.push_back(Record(100, 24, 3, 1, h, h));
    device.SetRings();
    // Both buttons pressed before the first answer: the journal starts first.
    ex.MultiRequest(TModbusExchange::mrJournal);
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump(1);
    ASSERT_EQ(ex.TransferState, tsJournalPages);
    Pump();
    EXPECT_EQ(ex.JournalRecords.size(), 40u);
    EXPECT_TRUE(ex.HourRecords.empty());
    EXPECT_EQ(sender.console, std::vector<std::string>{"Журнал оператора считан"});
    for (const auto& s : sender.sent) EXPECT_FALSE(s.Id >= 1000 && s.Id <= 4999) << "no archive page was asked";
}

TEST_F(ArchiveTransfer, LostOrSpoiledIdentificationEndsTheBulkRead)
{
    for (Fault f : {Fault::fNoAnswer, Fault::fBadCrc}) {
        Clear();
        ex.ResetIdentification();
        device.Faults = {f};
        ex.MultiRequest(TModbusExchange::mrReadAll);
        Pump();
        EXPECT_EQ(ex.TransferState, tsIdle);
        EXPECT_EQ(sender.console.front(), "Истекли попытки запроса");
        EXPECT_EQ(SentIds(), std::vector<TRequestId>{0});
    }
    // The next press reads everything.
    Clear();
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 58, 59, 60, 61, 62}));
}
