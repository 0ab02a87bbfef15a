/*
 * Drives archive and journal downloads against a ring-buffer simulation of the unit: whole-archive
 * reads in pages of month, day and hour records, period searches, journal reads, retries of lost
 * pages and odd page answers. WoguTransferTest starts each test identified so transfers begin with
 * their own requests. MakeRing fills one ring and sets its head and tail pointers. PageRequests
 * picks the page requests out of the unit's log by function code 65. Tests check request bytes,
 * collected records, grid contents, messages, and that TransferState returns to 0 when a transfer
 * ends.
 */
#include <QDateEdit>
#include <QProgressBar>

#include "tests/devices/wogu/wogu_fixture.h"

namespace wogutest {
namespace {

using Ids = std::vector<TRequestId>;

class WoguTransferTest : public WoguTest {
protected:
    void SetUp() override
    {
        WoguTest::SetUp();
        // Pre-identified, so a transfer starts with its pointer request instead of identification.
        frame->IdentState = 2;
    }
    // Ring kind with `count` records of consecutive hours/days/months from slot 0; `slotCount` slotCount in all.
    void MakeRing(int kind, int count, size_t slotCount, uint16_t first = 0)
    {
        dev.Rings[kind].assign(slotCount, sim::Bytes(sizeof(ArchiveStruct), 0));
        for (int i = 0; i < count; ++i) {
            // Slots wrap modulo slotCount: with first 90 and 100 slots, record 10 lands in slot 0.
            const size_t slot = (first + i) % slotCount;
            // Hour record i falls on day 5 + i/24 at hour i%24 with value i, e.g. i = 30 is March
            // 6 at hour 6.
            if (kind == kindHour) dev.Rings[kind][slot] = ArchiveRecord(2024, 3, 5 + i / 24, i % 24, float(i));
            else if (kind == kindDay) dev.Rings[kind][slot] = ArchiveRecord(2024, 3, 1 + i, 0, float(10 * i));
            else dev.Rings[kind][slot] = ArchiveRecord(2024, 1 + i, 1, 0, float(100 * i));
        }
        // The pointers are the first slot and one past the last record, wrapped: 90 + 20 in 100
        // slots gives 10.
        dev.SetRing(kind, first, uint16_t((first + count) % slotCount));
    }
    void Check(const char* name, bool on) { C<QCheckBox>(name)->setChecked(on); }
    std::vector<sim::Bytes> PageRequests() const
    {
        std::vector<sim::Bytes> out;
        for (const auto& r : dev.Log)
            if (r.size() > 1 && r[1] == 65) out.push_back(r);
        return out;
    }
};

TEST_F(WoguTransferTest, WholeArchiveReadsMonthDayHourInPages)
{
    MakeRing(kindMonth, 3, 40);
    MakeRing(kindDay, 20, 100, 90);  // wraps past slot 99
    MakeRing(kindHour, 40, 200);
    Click("GetArchive");
    EXPECT_EQ(LastLine(), "Архив считан");
    EXPECT_EQ(frame->TransferState, 0);
    ASSERT_EQ(frame->MonthRecords.size(), 3u);
    ASSERT_EQ(frame->DayRecords.size(), 20u);
    ASSERT_EQ(frame->HourRecords.size(), 40u);
    // Day record i carries date 1 + i, so the twentieth has date 20.
    EXPECT_EQ(frame->DayRecords[19].Date, 20);
    // Pages: 1 month, 2 day (16 + 4), 3 hour (16 + 16 + 8); ids count on across sections.
    const auto pages = PageRequests();
    ASSERT_EQ(pages.size(), 6u);
    // Month kind 2, start slot 0, count 3.
    EXPECT_EQ(pages[0], sim::TModbusInstrument::WithCrc({1, 65, 2, 0, 0, 0, 3}));
    EXPECT_EQ(pages[1], sim::TModbusInstrument::WithCrc({1, 65, 1, 0, 90, 0, 16}));
    // The day ring wraps: 90 + 16 = 106 mod 100 = 6 for the remaining 4 records.
    EXPECT_EQ(pages[2], sim::TModbusInstrument::WithCrc({1, 65, 1, 0, 6, 0, 4}));
    // The third hour page starts at slot 32 after 16 + 16 and carries the last 8.
    EXPECT_EQ(pages[5], sim::TModbusInstrument::WithCrc({1, 65, 0, 0, 32, 0, 8}));
    // Page request ids keep counting across sections, so six pages end at idArchivePage + 5.
    EXPECT_EQ(SentIds().back(), idArchivePage + 5);

    // Grids are filled at the end; row 0 has no differences.
    EXPECT_EQ(frame->HourArchive->RowCount(), 40);
    EXPECT_EQ(Cell(frame->HourArchive, 0, 0), "05/03/24  01 ч");
    // The first row has no previous record to subtract, hence "---".
    EXPECT_EQ(Cell(frame->HourArchive, 0, 2), "---");
    // Hour values grow by 1 per record, so each later difference is 1.000.
    EXPECT_EQ(Cell(frame->HourArchive, 1, 2), "1.000");
    EXPECT_EQ(Cell(frame->DayArchive, 1, 0), "02/03/24");
    EXPECT_EQ(Cell(frame->MonthArchive, 2, 0), "03/24");
    EXPECT_EQ(Cell(frame->MonthArchive, 2, 10), "--------");

    // Selecting a day moves the hour grid to that day's first hour.
    frame->DayArchive->SetRow(5);
    EXPECT_EQ(frame->HourArchive->Row(), 24);
    frame->HourArchive->SetRow(3);
    // Hour row 3 falls on March 5, which is day row 4 because day dates start at 1.
    EXPECT_EQ(frame->DayArchive->Row(), 4);
    // A day without hour records leaves the hour grid where it is.
    frame->DayArchive->SetRow(1);
    EXPECT_EQ(frame->HourArchive->Row(), 3);
}

TEST_F(WoguTransferTest, CheckBoxesChooseSectionsAndEmptyRings)
{
    MakeRing(kindMonth, 0, 10);
    MakeRing(kindDay, 2, 10);
    MakeRing(kindHour, 2, 10);
    Check("HourCheckBox", false);
    Check("DayCheckBox", false);
    Check("MonthCheckBox", false);
    Click("GetArchive");
    // With no section chosen nothing is sent and the choice message appears.
    EXPECT_TRUE(host.pool.sent.empty());
    EXPECT_EQ(LastLine(), "Не выбран тип скачиваемого архива");

    Check("MonthCheckBox", true);
    Click("GetArchive");
    // An empty month ring is found from the pointers alone, so no page is requested.
    EXPECT_EQ(SentIds(), (Ids{idArchivePointers}));
    EXPECT_EQ(LastLine(), "Нет архивных записей");

    Clear();
    Check("MonthCheckBox", false);
    Check("DayCheckBox", true);
    Click("GetArchive");
    EXPECT_EQ(frame->DayRecords.size(), 2u);
    EXPECT_TRUE(frame->HourRecords.empty());
    EXPECT_EQ(LastLine(), "Архив считан");
}

TEST_F(WoguTransferTest, PeriodSearchesMonthDayHourWithRaisedEnds)
{
    MakeRing(kindMonth, 5, 20);
    MakeRing(kindDay, 31, 100);
    MakeRing(kindHour, 48, 200);
    C<QRadioButton>("PeriodArchiveRead")->click();
    EXPECT_TRUE(C<QDateEdit>("ArchiveTimeBegin")->isEnabled());
    EXPECT_EQ(C<QDateEdit>("ArchiveTimeEnd")->date(), QDate(2024, 3, 5));
    C<QDateEdit>("ArchiveTimeBegin")->setDate(QDate(2024, 12, 30));
    C<QDateEdit>("ArchiveTimeEnd")->setDate(QDate(2024, 12, 31));
    // Keys are {kind, year, month, day} and values are ring slots; each begin and end pair gives
    // the record count, e.g. day slots 10…12 yield two records starting at date 11.
    dev.Found[{2, 24, 12, 30}] = 1;
    dev.Found[{2, 24, 13, 31}] = 3;
    dev.Found[{1, 24, 12, 30}] = 10;
    dev.Found[{1, 24, 12, 32}] = 12;
    dev.Found[{0, 24, 12, 30}] = 0;
    dev.Found[{0, 24, 12, 32}] = 0;  // no hour records in the period
    Click("GetArchive");
    ASSERT_EQ(dev.Searches.size(), 6u);
    EXPECT_EQ(dev.Searches[0], sim::TModbusInstrument::WithCrc({1, 66, 2, 24, 12, 30}));
    // The month search raises its end by one month, to 13.
    EXPECT_EQ(dev.Searches[1], sim::TModbusInstrument::WithCrc({1, 66, 2, 24, 13, 31}));
    // The day search raises its end by one day, to 32; the hour search does the same.
    EXPECT_EQ(dev.Searches[3], sim::TModbusInstrument::WithCrc({1, 66, 1, 24, 12, 32}));
    EXPECT_EQ(dev.Searches[5], sim::TModbusInstrument::WithCrc({1, 66, 0, 24, 12, 32}));
    EXPECT_EQ(frame->MonthRecords.size(), 2u);
    EXPECT_EQ(frame->DayRecords.size(), 2u);
    EXPECT_EQ(frame->DayRecords[0].Date, 11);
    // Hour slots 0 to 0 give no records.
    EXPECT_TRUE(frame->HourRecords.empty());
    EXPECT_EQ(LastLine(), "Архив считан");

    // Nothing in the period.
    dev.Found.clear();
    Click("GetArchive");
    EXPECT_EQ(LastLine(), "Нет записей в заданном периоде");
    EXPECT_EQ(frame->DayArchive->RowCount(), 0);

    // A reversed period ends the transfer.
    C<QDateEdit>("ArchiveTimeBegin")->setDate(QDate(2025, 1, 1));
    Click("GetArchive");
    EXPECT_EQ(LastLine(), "Неправильно указан период архива");
    EXPECT_EQ(frame->TransferState, 0);

    // Not identified: the search identifies and ends.
    C<QDateEdit>("ArchiveTimeBegin")->setDate(QDate(2024, 12, 30));
    // With identification failing, no search request is sent.
    dev.IdentTag = "XXXX";
    frame->IdentState = 0;
    dev.Searches.clear();
    Click("GetArchive");
    EXPECT_TRUE(dev.Searches.empty());
    EXPECT_EQ(frame->TransferState, 0);
}

TEST_F(WoguTransferTest, JournalReadsAndEmptyRing)
{
    // Journal records are 16 bytes each.
    dev.Rings[kindJournal].assign(30, sim::Bytes(16, 0));
    for (int i = 0; i < 20; ++i)
        dev.Rings[kindJournal][i] = JournalBytes(Journal(2024, 3, 5, 10, i, 0, 17, 4, uint32_t(i), uint32_t(i + 1)));
    dev.SetRing(kindJournal, 0, 20);
    Click("GetJournal");
    EXPECT_EQ(LastLine(), "Журнал оператора считан");
    ASSERT_EQ(frame->JournalRecords.size(), 20u);
    EXPECT_EQ(frame->JournalListView->RowCount(), 20);
    EXPECT_EQ(Cell(frame->JournalListView, 19, 0), "05/03/24 10:19:00");
    EXPECT_EQ(Cell(frame->JournalListView, 19, 1), "Код 20 мА");
    EXPECT_EQ(Cell(frame->JournalListView, 19, 3), "20");
    // Twenty records take two pages, ending at idJournalPage + 1.
    EXPECT_EQ(SentIds().back(), idJournalPage + 1);

    // Equal head and tail mean an empty journal, and the grid is cleared.
    dev.SetRing(kindJournal, 5, 5);
    Click("GetJournal");
    EXPECT_EQ(LastLine(), "Журнал оператора пуст");
    EXPECT_EQ(frame->JournalListView->RowCount(), 0);
}

TEST_F(WoguTransferTest, LostPagesAreRepeatedThreeTimes)
{
    MakeRing(kindDay, 4, 10);
    Check("HourCheckBox", false);
    Check("MonthCheckBox", false);
    // Three losses then the page: read in the end.
    dev.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNoAnswer,
                  sim::TModbusInstrument::fNoAnswer, sim::TModbusInstrument::fBadCrc};
    Click("GetArchive");
    EXPECT_EQ(frame->DayRecords.size(), 4u);
    // A repeated page keeps its request id 1000.
    EXPECT_EQ(SentIds(), (Ids{idArchivePointers, 1000, 1000, 1000, 1000}));
    const auto lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Ошибка CRC"), lines.end());

    // Four losses of one page end the transfer, saying the archive is not whole.
    Clear();
    // Four silences on one page exhaust the retries, so the transfer ends with what was read.
    dev.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNoAnswer,
                  sim::TModbusInstrument::fNoAnswer, sim::TModbusInstrument::fNoAnswer,
                  sim::TModbusInstrument::fNoAnswer};
    Click("GetArchive");
    EXPECT_EQ(SentIds(), (Ids{idArchivePointers, 1000, 1000, 1000, 1000}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Истекли попытки запроса", "Архив считан не полностью"}));
    EXPECT_EQ(frame->TransferState, 0);

    // Losses outside a transfer or of page reads are not repeated.
    Clear();
    // A lost request outside a transfer is not repeated.
    frame->OnLostPacket(idCurrent);
    EXPECT_TRUE(host.pool.sent.empty());
}

TEST_F(WoguTransferTest, PageAnswerEdgeCases)
{
    // No automatic answers or losses: the test delivers each page by hand.
    host.pool.responder = [](const sim::Bytes&, TRequestId) { return std::nullopt; };
    host.pool.lost = [](TRequestId) {};  // the test answers by hand
    // Presets a day transfer midway: 5 records left and page id 1001 outstanding.
    frame->TransferState = 8;
    frame->TransferKind = kindDay;
    frame->PageRemaining = 5;
    frame->DayCount = 5;
    frame->PageRequestId = 1001;
    frame->Retries = 3;

    // Records of an unknown kind are dropped but counted off.
    sim::Bytes page{1, 65, 5, 0, 9, 0, 2};
    for (int i = 0; i < 2; ++i) {
        const auto r = ArchiveRecord(2024, 3, 1 + i, 0, 1);
        page.insert(page.end(), r.begin(), r.end());
    }
    Deliver(page, 1001);
    // The two unknown records still count off, 5 − 2 = 3.
    EXPECT_EQ(frame->PageRemaining, 3);
    EXPECT_TRUE(frame->DayRecords.empty());
    EXPECT_EQ(LastSent().id, 1002);
    // The next request asks kind 1 for the remaining 3 records.
    EXPECT_EQ(LastSent().data, sim::TModbusInstrument::WithCrc({1, 65, 1, 0, 9, 0, 3}));

    // A count larger than the remaining records ends the section with all of them.
    page[2] = kindDay;
    Deliver(page, 1002);
    EXPECT_EQ(frame->DayRecords.size(), 2u);
    EXPECT_EQ(frame->TransferState, 8);
    // The page still carries 2 records while only 1 remains; both are kept and the section ends at
    // 4.
    page[6] = 2;
    frame->PageRemaining = 1;
    Deliver(page, 1003);
    EXPECT_EQ(frame->DayRecords.size(), 4u);
    EXPECT_EQ(frame->TransferState, 0);
    EXPECT_EQ(LastLine(), "Архив считан");

    // Pressing "Считать" during a transfer ends it and shows what was read.
    frame->TransferState = 8;
    frame->DayRecords.push_back(frame->DayRecords[0]);
    // Clicking GetArchive mid-transfer stops it and fills the grid with the 5 records held.
    Click("GetArchive");
    EXPECT_EQ(frame->TransferState, 0);
    EXPECT_EQ(frame->DayArchive->RowCount(), 5);

    // An exception answer ends a transfer too.
    frame->TransferState = 10;
    // 0xC1 is function 65 with the exception bit set; code 4 gives the device-error message.
    Deliver({1, 0xC1, 4}, 1003);
    EXPECT_EQ(frame->TransferState, 0);
    EXPECT_EQ(LastLine(), "Внутренняя ошибка прибора");
}

}  // namespace
}  // namespace wogutest
