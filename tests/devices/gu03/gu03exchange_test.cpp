/*
 * Drives TGU03Exchange against a simulated ГУ-03 instrument. Requests go to a queueing sender,
 * Pump hands them to the device and its answers back to the exchange, and a recording view
 * captures what the exchange reports. The tests cover the identification answer, the registers
 * each page reads and how answers are copied into the images, and the chunked read-all with its
 * retries and cancelling. They also cover archive and journal transfers with period searches,
 * whole-ring paging, lost pages and clicks made during a transfer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "devices/gu03/gu03exchange.h"
#include "tests/devices/kit/klr/klrexchange_fixture.h"
#include "tests/sim/gu03instrument.h"

using namespace devcommon;
using namespace GU03_namespace;
using sim::Bytes;
using klrtest::TQueueSender;

namespace {

// Records every call the exchange makes on its view; period, begin, end and wanted are inputs a
// test sets before starting a transfer.
class TView : public IExchangeView {
public:
    void ShowReply(TRequestId id) override { shown.push_back(id); }
    void ShowVersion(const std::string& text) override { version = text; }
    void Identified() override { ++identified; }
    void WriteConfirmed(TRequestId id) override { confirmed.push_back(id); }
    void FillTables(TTableSet set) override { filled.push_back(set); }
    void ShowProgress(TProgressBar bar, int position, int maximum) override
    {
        // Only the archive bar's maximum is kept; tests compare it with the number of records
        // expected.
        if (bar == pbArchive) archiveMaximum = maximum;
    }
    bool PeriodRead() override { return period; }
    TPeriodDate PeriodBegin() override { return begin; }
    TPeriodDate PeriodEnd() override { return end; }
    bool ArchiveWanted(TArchiveKind kind) override { return wanted[kind]; }

    std::vector<TRequestId> shown, confirmed;
    std::vector<TTableSet> filled;
    std::string version;
    int identified = 0, archiveMaximum = 0;
    bool period = false;
    TPeriodDate begin{2023, 12, 5}, end{2023, 12, 31};
    // Every archive kind is wanted unless a test clears one.
    bool wanted[ArchiveKindCount] = {true, true, true, true, true, true, true};
};

// Gives a zeroed record of the size the simulator uses for that kind. The marker goes in the
// fourth byte, which the tests read back as the record's Hour to tell records apart.
Bytes Record(uint8_t kind, uint8_t year, uint8_t month, uint8_t day, uint8_t marker)
{
    Bytes r(sim::TGu03Instrument::RecordSizes[kind], 0);
    r[0] = year, r[1] = month, r[2] = day, r[3] = marker;
    return r;
}

// A 32-bit value of an image in host order.
template <class T = uint32_t>
T Value32(uint16_t& first)
{
    // Copies four bytes from first, so the word after it in the same image is read too.
    T v;
    std::memcpy(&v, &first, 4);
    return v;
}

// Builds the expected read request. Register 40001 is wire address 0 and 30009 is 8 (reg % 10000 -
// 1); the request goes to unit 1 with the address and count high byte first and a CRC added.
Bytes Read(uint8_t function, uint16_t reg, uint16_t count)
{
    const uint16_t wire = uint16_t(reg % 10000 - 1);
    return sim::TModbusInstrument::WithCrc(
        {1, function, uint8_t(wire >> 8), uint8_t(wire), uint8_t(count >> 8), uint8_t(count)});
}

class Gu03Exchange : public ::testing::Test {
protected:
    // sender is declared before ex, so it exists when the exchange that takes it is built.
    Gu03Exchange() : ex(sender) { ex.SetView(&view); }

    // Delivers up to limit requests to the device, and its answers back to ex.
    void Pump(size_t limit = SIZE_MAX) { klrtest::Deliver(sender, device, ex, limit); }
    void Identify()
    {
        ex.SendSlaveIdRequest(false);
        Pump();
        // State 2 means identified. sent and console are then emptied so each test sees only its
        // own traffic.
        ASSERT_EQ(ex.IdentificationState, 2);
        sender.sent.clear();
        sender.console.clear();
    }
    std::vector<TRequestId> Ids() const { return klrtest::SentIds(sender); }
    std::vector<Bytes> FunctionData(uint8_t function) const { return klrtest::FunctionData(sender, function); }
    // Adds a CRC and hands the frame to ex as the answer to id, without going through the device.
    void Answer(const Bytes& frame, TRequestId id) { klrtest::AnswerWithCrc(ex, frame, id); }

    TQueueSender sender;
    TView view;
    sim::TGu03Instrument device;
    TGU03Exchange ex;
};

}  // namespace

// ---- identification ------------------------------------------------------------

TEST_F(Gu03Exchange, IdentificationTable)
{
    struct Case {
        const char* tag;
        uint8_t hi, lo, major, minor;
        size_t length;
        int state;
        uint8_t flags;
        const char* shown;    // what the version edit gets
        const char* version;  // VersionText afterwards
        const char* line;
    } cases[] = {
        {"GU03", 4, 1, 1, 2, 13, 2, 6, "ГУ-03.4.1 версия 1.2", "ГУ-03.4.1 версия 1.2", nullptr},
        {"GU03", 2, 0, 0, 7, 13, 2, 1, "ГУ-03.2.0 версия 0.7", "ГУ-03.2.0 версия 0.7", nullptr},
        {"GU03", 2, 1, 1, 0, 13, 2, 5, "ГУ-03.2.1 версия 1.0", "ГУ-03.2.1 версия 1.0", nullptr},
        {"GU03", 3, 3, 1, 0, 13, 2, 4, "ГУ-03.3.3 версия 1.0", "ГУ-03.3.3 версия 1.0", nullptr},
        // A firmware this program does not know: the edit keeps the text.
        {"GU03", 4, 1, 2, 0, 13, 1, 6, "ГУ-03.4.1 версия 2.0", "", "Неизвестная версия прибора"},
        {"GU02", 4, 1, 1, 0, 13, 1, 0, "", "", "Неизвестная версия прибора"},
        {"GU03", 4, 1, 1, 0, 15, 1, 0, "", "", "Неизвестная версия прибора"},
        {"GU03", 4, 1, 1, 0, 12, 1, 0, "", "", "Неизвестная версия прибора"},
    };
    // Each case is a function 17 answer: byte count 8, the four-character tag, model hi and lo,
    // firmware major and minor, padded or cut to length bytes with the CRC. Only tag GU03 in a
    // 13-byte answer with known firmware reaches state 2. Flags follow the model: 4.1 gives 6, 2.0
    // gives 1, 2.1 gives 5 and 3.3 gives 4.
    for (const auto& c : cases) {
        TQueueSender s;
        TView v;
        TGU03Exchange e(s);
        e.SetView(&v);
        Bytes a{1, 17, 8, uint8_t(c.tag[0]), uint8_t(c.tag[1]), uint8_t(c.tag[2]), uint8_t(c.tag[3]), c.hi, c.lo,
                c.major, c.minor, 0, 0};
        // resize cuts the body or pads it with zeros, so the CRC brings it to length.
        a.resize(c.length - 2);
        a = sim::TModbusInstrument::WithCrc(a);
        e.OnRecvPacket(a.data(), uint16_t(a.size()), 0);
        const std::string name = std::string(c.tag) + " " + std::to_string(c.hi) + "." + std::to_string(c.lo) + " v" +
                                 std::to_string(c.major) + " len " + std::to_string(c.length);
        EXPECT_EQ(e.IdentificationState, c.state) << name;
        EXPECT_EQ(v.version, c.shown) << name;
        EXPECT_EQ(e.VersionText, c.version) << name;
        EXPECT_EQ(v.identified, c.state == 2 ? 1 : 0) << name;
        // IdentAnswer is checked whenever flags were derived, even when the firmware is unknown.
        if (c.state == 2 || c.flags) {
            ASSERT_EQ(e.IdentAnswer.size(), 13u) << name;
            EXPECT_EQ(ConfigFlagsOf(e.IdentAnswer[7], e.IdentAnswer[8]), c.flags) << name;
        }
        EXPECT_EQ(s.console, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << name;
    }
}

TEST_F(Gu03Exchange, ReadsAreIdentifiedFirstAndWritesWaitForIt)
{
    // Not identified yet, so each of the page's two reads follows its own identification request;
    // the first of those is sent silent.
    ex.RequestPage(15, 0, true);
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{0, idErrorCounters, 0, idNetCounters}));
    EXPECT_EQ(sender.sent[0].Data, sim::TModbusInstrument::WithCrc({1, 17}));
    EXPECT_TRUE(sender.sent[0].Silent);
    sender.sent.clear();
    sender.queue.clear();

    // Not identified: the write is replaced by an identification.
    ex.SendWrite(idWriteSerial);
    EXPECT_EQ(Ids(), std::vector<TRequestId>{0});
    Pump();
    ASSERT_EQ(ex.IdentificationState, 2);
    sender.sent.clear();
    const uint32_t serial = 123456;
    // 123456 is put in the image in host order; the write must send it as 00 01 E2 40, high word
    // first, with function 16 at address 0 for two registers.
    std::memcpy(&ex.HoldingWord(40001), &serial, 4);
    ex.SendWrite(idWriteSerial);
    ASSERT_EQ(Ids(), std::vector<TRequestId>{idWriteSerial});
    EXPECT_EQ(sender.sent[0].Data, sim::TModbusInstrument::WithCrc({1, 16, 0, 0, 0, 2, 4, 0x00, 0x01, 0xE2, 0x40}));
    Pump();
    // After the answer the device holds the value, the console confirms it, and the sender's reset
    // count is one.
    EXPECT_EQ(device.U32(40001), 123456u);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Заводской номер установлен"});
    EXPECT_EQ(sender.resets, 1);
}

// ---- page windows ----------------------------------------------------------------

TEST_F(Gu03Exchange, PageWindows)
{
    Identify();
    // Each page sends its reads in order, with function 3 for 4xxxx holding and 4 for 3xxxx input
    // registers. Pages 1 to 3 and 19 read nothing, and pages 4 and 15 read two windows.
    struct Case {
        int page;
        std::vector<std::vector<int>> reads;  // id, function, register, count
    } cases[] = {
        {0, {{4, 4, 30009, 105}}},
        {1, {}},
        {2, {}},
        {3, {}},
        {4, {{5, 3, 40001, 27}, {6, 4, 30002, 7}}},
        {5, {{7, 3, 40028, 51}}},
        {6, {{8, 3, 40079, 16}}},
        {7, {{9, 3, 40101, 9}}},
        {8, {{10, 3, 40110, 20}}},
        {9, {{11, 3, 40130, 8}}},
        {10, {{12, 3, 40169, 29}}},
        {11, {{13, 3, 40138, 31}}},
        {12, {{14, 3, 40217, 41}}},
        {13, {{15, 3, 40258, 14}}},
        {14, {{16, 4, 30091, 40}}},
        {15, {{17, 4, 30131, 12}, {21, 4, 30148, 16}}},
        {16, {{20, 3, 40096, 5}}},
        {17, {{22, 3, 40272, 21}}},
        {18, {{23, 3, 40198, 19}}},
        {19, {}},
    };
    for (const auto& c : cases) {
        sender.sent.clear();
        ex.RequestPage(c.page, 0, false);
        ASSERT_EQ(sender.sent.size(), c.reads.size()) << "page " << c.page;
        for (size_t i = 0; i < c.reads.size(); ++i) {
            const auto& r = c.reads[i];
            EXPECT_EQ(sender.sent[i].Id, TRequestId(r[0])) << "page " << c.page;
            EXPECT_EQ(sender.sent[i].Data, Read(uint8_t(r[1]), uint16_t(r[2]), uint16_t(r[3]))) << "page " << c.page;
        }
    }
    // Drops the queued requests so nothing is answered after the test.
    sender.queue.clear();
}

TEST_F(Gu03Exchange, PageAnswersAreConvertedOnceAndCopiedWithinTheirWindow)
{
    Identify();
    // The device stores values in register order; the checks read them from the images in host
    // order.
    device.SetU32(40001, 123456);
    device.SetText(40011, "Boiler-7", 16);
    device.Reg(40027) = 3;
    device.SetFloat(40028, 0.5f);
    ex.RequestPage(4, 0, false);
    ex.RequestPage(5, 0, false);
    Pump();
    EXPECT_EQ(Value32(ex.HoldingWord(40001)), 123456u);
    EXPECT_EQ(ex.HoldingWord(40027), 3);
    EXPECT_EQ(Value32<float>(ex.HoldingWord(40028)), 0.5f);
    // Text registers stay in the order the characters came.
    EXPECT_EQ(std::memcmp(ex.HoldingImage.data() + 10, "Boiler-7", 8), 0);
    EXPECT_EQ(view.shown, (std::vector<TRequestId>{idMainSettings, idWorkStart, idImpulse}));

    // An answer claiming more than its window asked for: only the window is taken.
    ex.HoldingWord(40101) = 0x1234;
    Bytes a{1, 3, 250};
    for (int i = 0; i < 250; ++i) a.push_back(uint8_t(i));
    // idCoefficients' window is 40096..40100. Five words are taken from the first ten data bytes,
    // high byte first, so 40100 is bytes 8 and 9, 0x0809, and 40101 is left alone.
    Answer(a, idCoefficients);
    EXPECT_EQ(ex.HoldingWord(40096), 0x0001);
    EXPECT_EQ(ex.HoldingWord(40100), 0x0809);
    EXPECT_EQ(ex.HoldingWord(40101), 0x1234);
    // One that says more than it carries: only what it carries.
    ex.HoldingWord(40099) = 0xBEEF;
    // The count says 10 bytes but only four arrive, so only 40096 and 40097 change.
    Answer({1, 3, 10, 0, 7, 0, 8}, idCoefficients);
    EXPECT_EQ(ex.HoldingWord(40096), 7);
    EXPECT_EQ(ex.HoldingWord(40097), 8);
    EXPECT_EQ(ex.HoldingWord(40099), 0xBEEF);
}

// ---- read-all ----------------------------------------------------------------------

TEST_F(Gu03Exchange, ReadAllChunksThenEveryPage)
{
    Identify();
    device.SetU32(40001, 654321);
    device.SetFloat(30148, 50.0f);
    device.SetU32(40291, 0x80000001);
    // Read-all always starts with an identification. Five chunks of at most 127 registers then
    // cover input 30001..30163 and holding 40001..40292, and every page that reads is shown from
    // those images.
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    // Identified or not, the read-all asks again.
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{0, 55, 56, 57, 58, 59}));
    EXPECT_EQ(sender.sent[1].Data, Read(4, 30001, 127));
    EXPECT_EQ(sender.sent[2].Data, Read(4, 30128, 36));
    EXPECT_EQ(sender.sent[3].Data, Read(3, 40001, 127));
    EXPECT_EQ(sender.sent[4].Data, Read(3, 40128, 127));
    EXPECT_EQ(sender.sent[5].Data, Read(3, 40255, 38));
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_EQ(view.shown, (std::vector<TRequestId>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23}));
    EXPECT_EQ(Value32(ex.HoldingWord(40001)), 654321u);
    EXPECT_EQ(Value32(ex.HoldingWord(40291)), 0x80000001u);
    EXPECT_EQ(Value32<float>(ex.InputWord(30148)), 50.0f);
    EXPECT_EQ(ex.HoldingWord(40027), 0) << "a 16-bit register after a long";
}

TEST_F(Gu03Exchange, ReadAllRetriesAllButItsFirstChunk)
{
    Identify();
    // The first chunk goes out with no retries left.
    device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{0, 55}));
    EXPECT_EQ(sender.console, std::vector<std::string>{"Истекли попытки запроса"});
    EXPECT_EQ(ex.TransferState, tsIdle);

    // A later chunk is asked again.
    sender.sent.clear();
    sender.console.clear();
    // This time chunk 56 gets no answer, then a bad CRC, then an answer. It is sent three times,
    // the read-all finishes, and only the CRC error reaches the console.
    device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNoAnswer,
                     sim::TModbusInstrument::fBadCrc};
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{0, 55, 56, 56, 56, 57, 58, 59}));
    EXPECT_EQ(sender.console, std::vector<std::string>{"Ошибка CRC"});
    EXPECT_EQ(ex.TransferState, tsIdle);
}

TEST_F(Gu03Exchange, LateChunkNeverRevivesACancelledReadAll)
{
    Identify();
    ex.MultiRequest(TModbusExchange::mrReadAll);
    // One delivery answers the identification and queues the first chunk; TransferState is then
    // 13, not idle.
    Pump(1);  // identification: the first chunk is on its way
    ASSERT_EQ(ex.TransferState, 13);
    ex.MultiRequest(TModbusExchange::mrReadAll);  // a second click cancels
    ASSERT_EQ(ex.TransferState, tsIdle);
    const size_t sent = sender.sent.size();
    // Pumping on sends nothing more and shows no page.
    Pump();
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_EQ(sender.sent.size(), sent);
    EXPECT_TRUE(view.shown.empty());
}

// ---- archives and journals ------------------------------------------------------------

TEST_F(Gu03Exchange, PeriodSearchesSendTheEndRaisedInItsByteAlone)
{
    Identify();
    view.period = true;
    // The positions the device reports to the searches, a pair for each archive: 3 and 5, 10 and
    // 12, 20 and 21.
    device.Found = {3, 5, 10, 12, 20, 21};
    device.SetRing(2, std::vector<Bytes>(12, Record(2, 23, 12, 1, 0)), 0, 11);
    device.SetRing(1, std::vector<Bytes>(30, Record(1, 23, 12, 1, 0)), 0, 29);
    device.SetRing(0, std::vector<Bytes>(30, Record(0, 23, 12, 1, 0)), 0, 29);
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    // The begin date goes as is. The end is raised by one in a single byte: month 12 to 13 for the
    // month archive, and day 31 to 32 for the day and hour archives.
    const std::vector<Bytes> expected = {{2, 23, 12, 5}, {2, 23, 13, 31}, {1, 23, 12, 5},
                                         {1, 23, 12, 32}, {0, 23, 12, 5}, {0, 23, 12, 32}};
    EXPECT_EQ(FunctionData(66), expected);
    auto ids = Ids();
    EXPECT_EQ(std::vector<TRequestId>(ids.begin(), ids.begin() + 7), (std::vector<TRequestId>{1, 65, 66, 67, 68, 69, 70}));
    // The counts match the found pairs, 5 - 3, 12 - 10 and 21 - 20, and their sum, 5, is the
    // progress maximum.
    EXPECT_EQ(ex.MonthRecords.size(), 2u);
    EXPECT_EQ(ex.DayRecords.size(), 2u);
    EXPECT_EQ(ex.HourRecords.size(), 1u);
    EXPECT_EQ(view.archiveMaximum, 5);
}

TEST_F(Gu03Exchange, FirstSearchIsNotRetriedButTheNextAre)
{
    Identify();
    view.period = true;
    device.SetRing(2, std::vector<Bytes>(2, Record(2, 23, 12, 1, 0)), 0, 1);
    // The first search gets no answer. It is not sent again, and the tables are filled with what
    // there is.
    device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{1, 65}));
    EXPECT_EQ(sender.console, std::vector<std::string>{"Истекли попытки запроса"});
    EXPECT_EQ(view.filled, std::vector<TTableSet>{tsArchiveTables});

    sender.sent.clear();
    // A begin after the end is refused after the pointer request, and no search is sent.
    view.begin = {2023, 12, 31};
    view.end = {2023, 12, 5};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{1}));
    EXPECT_EQ(sender.console.back(), "Неправильно указан период архива");
}

TEST_F(Gu03Exchange, WholeRingsInPagesWithLostPagesAskedAgain)
{
    Identify();
    // Month ring {12, 10, 3} has gone round: 12 - 10 + 3 + 1 = 6 records.
    std::vector<Bytes> months;
    for (uint8_t i = 0; i <= 12; ++i) months.push_back(Record(2, 23, uint8_t(i % 12 + 1), 1, i));
    device.SetRing(2, months, 10, 3, true);
    std::vector<Bytes> days;
    for (uint8_t i = 0; i < 7; ++i) days.push_back(Record(1, 23, 12, uint8_t(i + 1), i));
    device.SetRing(1, days, 3, 3);  // {7, 3, 3}: empty
    std::vector<Bytes> hours;
    for (uint8_t i = 0; i < 9; ++i) hours.push_back(Record(0, 23, 12, 1, i));
    device.SetRing(0, hours, 0, 9);
    // 256-byte answers: one month record, four hour records a page.
    device.PageFaults = {sim::TGu03Instrument::pfNone, sim::TGu03Instrument::pfLost,
                         sim::TGu03Instrument::pfShortPage, sim::TGu03Instrument::pfBadCrc};
    // Page 1001 is lost, cut short and spoiled before it arrives, so it goes out four times. 6
    // month pages and 3 hour pages (4, 4 and 1 records) make ids 1000 to 1008.
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(Ids(),
              (std::vector<TRequestId>{1, 1000, 1001, 1001, 1001, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008}));
    // Records come in ring order from slot 10 to 12 and then from slot 0, so the markers run 10,
    // 11, 12, 0, 1, 2.
    ASSERT_EQ(ex.MonthRecords.size(), 6u);
    EXPECT_EQ(ex.MonthRecords[0].Hour, 10);
    EXPECT_EQ(ex.MonthRecords[2].Hour, 12);
    EXPECT_EQ(ex.MonthRecords[3].Hour, 0) << "on from the last slot to slot 0";
    EXPECT_EQ(ex.DayRecords.size(), 0u);
    EXPECT_EQ(ex.HourRecords.size(), 9u);
    // 6 month records plus 9 hour records give the maximum 15.
    EXPECT_EQ(view.archiveMaximum, 15);
    EXPECT_EQ(sender.console.back(), "Архив считан");

    // With only the hour box ticked, only hour pages are read.
    sender.sent.clear();
    // With months and days unticked, the hour ring's 9 records take three pages and the maximum is
    // 9; the month list is still emptied.
    view.wanted[akMonth] = view.wanted[akDay] = false;
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{1, 1000, 1001, 1002}));
    EXPECT_EQ(FunctionData(65)[0], (Bytes{0, 0, 0, 0, 9}));
    EXPECT_EQ(view.archiveMaximum, 9);
    EXPECT_TRUE(ex.MonthRecords.empty());
}

TEST_F(Gu03Exchange, FourthLossOfAPageEndsTheTransferWithWhatWasRead)
{
    Identify();
    std::vector<Bytes> months;
    for (uint8_t i = 0; i < 3; ++i) months.push_back(Record(2, 23, uint8_t(i + 1), 1, i));
    device.SetRing(2, months, 0, 3);
    // Page 1001 is lost on its first sending and on all three repeats; the transfer then stops.
    device.PageFaults = {sim::TGu03Instrument::pfNone, sim::TGu03Instrument::pfLost, sim::TGu03Instrument::pfLost,
                         sim::TGu03Instrument::pfLost, sim::TGu03Instrument::pfLost};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{1, 1000, 1001, 1001, 1001, 1001}));
    // The pages that came stay, and the console says they are not all.
    EXPECT_EQ(sender.console, (std::vector<std::string>{"Истекли попытки запроса", "Архив считан не полностью"}));
    // The first page's record is kept, and the tables are still filled.
    EXPECT_EQ(ex.MonthRecords.size(), 1u);
    EXPECT_EQ(view.filled.back(), tsArchiveTables);
}

TEST_F(Gu03Exchange, JournalPagesKeepTheirId)
{
    Identify();
    std::vector<Bytes> records;
    // 20 records at 15 a page need two pages, both under id 5000; the last record's marker is 19.
    for (uint8_t i = 0; i < 20; ++i) records.push_back(Record(3, 24, 1, uint8_t(i + 1), i));
    device.SetRing(3, records, 0, 20);
    // An empty operator ring gives the empty-journal line and a journal table fill.
    device.SetRing(4, {}, 0, 0);
    ex.MultiRequest(TModbusExchange::mrNotStaff);
    Pump();
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{2, 5000, 5000}));  // 15 records a 256-byte page
    ASSERT_EQ(ex.NotStaffRecords.size(), 20u);
    EXPECT_EQ(ex.NotStaffRecords[19].Hour, 19);
    EXPECT_EQ(sender.console.back(), "Журнал НС считан");

    ex.MultiRequest(TModbusExchange::mrJournal);
    Pump();
    EXPECT_EQ(sender.console.back(), "Журнал оператора пуст");
    EXPECT_EQ(view.filled.back(), tsJournalTable);
}

TEST_F(Gu03Exchange, ClicksDuringATransferAndOverlappingWindows)
{
    Identify();
    // A journal click while the archive pages run ends that transfer and sends nothing.
    device.SetRing(2, std::vector<Bytes>(3, Record(2, 23, 1, 1, 0)), 0, 3);
    ex.MultiRequest(TModbusExchange::mrArchive);
    // Delivers the pointers and the first month page; the queue is then cleared, so the next
    // answer never comes.
    Pump(2);  // the pointers, then the first page
    ASSERT_EQ(ex.TransferState, tsMonthPages);
    sender.queue.clear();
    sender.sent.clear();
    // The journal click ends the transfer without sending anything and fills the archive tables
    // with the one month record read.
    ex.MultiRequest(TModbusExchange::mrJournal);
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(view.filled.back(), tsArchiveTables);
    EXPECT_EQ(ex.MonthRecords.size(), 1u) << "the grids show what was read";

    // A spoiled poll answer outside a transfer: the line and nothing else.
    sender.console.clear();
    // One bad CRC on a poll outside a transfer gives the error line only, and the poll is not
    // repeated.
    device.Faults = {sim::TModbusInstrument::fBadCrc};
    ex.RequestPage(0, 0, true);
    Pump();
    EXPECT_EQ(sender.console, std::vector<std::string>{"Ошибка CRC"});
    EXPECT_EQ(sender.sent.size(), 1u);

    // The dozer page and its fast poll share 40198..40202: each converts its own copy once.
    device.Reg(40198) = 1;
    device.SetFloat(40199, 2.5f);
    device.SetFloat(40201, 7.0f);
    // Page 18 reads 40198..40216 and the dozer poll reads 40198..40202. Each answer is converted
    // once, so the shared words hold the device's values.
    ex.RequestPage(18, 0, false);
    ex.SendReadRequest(idDozatorPoll, 40198, 5, true);
    Pump();
    EXPECT_EQ(ex.HoldingWord(40198), 1);
    EXPECT_EQ(Value32<float>(ex.HoldingWord(40199)), 2.5f);
    EXPECT_EQ(Value32<float>(ex.HoldingWord(40201)), 7.0f);
}
