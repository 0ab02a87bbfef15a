/*
 * Tests for the two-heat-system exchange, run against simulated instruments through a queue sender
 * that records every request frame and console line. The TwoExchange fixture builds either the
 * КЛР-Н90 exchange from its profile or the ЗНТ-9 subclass, attaches a TView that records every
 * view callback and answers the exchange's queries from its fields, and pumps queued requests to
 * the matching simulated instrument. Most tests identify first, clear what was sent, and then
 * start a page read, a read-all, an archive or journal read or a write. They check the request ids
 * and frames, the register images, the decoded records and the console lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/family-twosystem/klrtwoexchange.h"
#include "devices/klr90/klr90exchange.h"
#include "devices/znt9/znt9exchange.h"
#include "tests/devices/kit/klr/klrexchange_fixture.h"
#include "tests/sim/klrtwoinstrument.h"
#include "tests/sim/znt9instrument.h"

using namespace devcommon;
using namespace devcommon::klrtwo;
using sim::Bytes;
using TSender = klrtest::TQueueSender;

namespace {

// Short wrappers over the two model profiles, so the tests can construct exchanges with either.
const TExchangeProfile& Klr90Profile()
{
    return KLR90_namespace::KLR90Profile();
}
const TExchangeProfile& Znt9Profile()
{
    return ZNT9_namespace::ZNT9Profile();
}

// Records what the exchange shows: each ShowReply, WriteConfirmed, FillTables and ShowMicroId call
// is appended in order, so tests can count how often a window was shown. The query methods answer
// from plain fields that a test sets before starting a transfer.
class TView : public IExchangeView {
public:
    void ShowReply(TRequestId id) override { shown.push_back(id); }
    void ShowVersion(const std::string& text) override { version = text; }
    void ShowMicroId(const TMicroId& id) override { micro.push_back(id); }
    void WriteConfirmed(TRequestId id) override { confirmed.push_back(id); }
    void FillTables(TTableSet set) override { filled.push_back(set); }
    bool PeriodRead() override { return period; }
    TPeriodDate PeriodBegin() override { return begin; }
    TPeriodDate PeriodEnd() override { return end; }
    bool ArchiveWanted(TArchiveKind kind) override { return wanted[kind]; }
    // The argument is ignored: the test's parts mask is returned as it stands.
    uint8_t ArchiveParts(uint8_t all) override { return parts; }

    std::vector<TRequestId> shown, confirmed;
    std::vector<TTableSet> filled;
    std::vector<TMicroId> micro;
    std::string version;
    bool period = false;
    // Begin and end default to the same day, which the period-search test expects as the date sent
    // in its begin searches.
    TPeriodDate begin{2023, 12, 31}, end{2023, 12, 31};
    // All seven archive kinds are wanted unless a test clears some, as the record-size test does
    // to read only the month archive.
    bool wanted[ArchiveKindCount] = {true, true, true, true, true, true, true};
    // By the tests' own comments 0x28 asks for the general part and heat system 2 and 0x18 for the
    // general part and heat system 1, so 0x38 asks for all three parts.
    uint8_t parts = 0x38;
};

// An archive record as the instrument keeps it, its three parts whole.
Bytes ArchiveRecord(uint8_t marker)
{
    // The record is zero-filled, so any part the exchange did not ask for or did not place reads
    // back as 0.
    Bytes r(RecordSize, 0);
    r[0] = 24, r[1] = 3, r[2] = 5, r[3] = marker;  // date, the hour byte tells records apart
    r[4] = marker;                                 // in Qgen
    // The high nibble marks the part and the low nibble the record: for marker 2, heat system 1
    // holds 0x12 and heat system 2 holds 0x22, the value the archive test checks.
    r[GeneralPartSize] = uint8_t(0x10 | marker);   // heat system 1
    r[GeneralPartSize + TsPartSize] = uint8_t(0x20 | marker);
    return r;
}

// The members are initialised in declaration order, so sender exists before owned hands it to the
// exchange, and ex is bound only after owned holds the object. Reordering the members would pass
// an unconstructed sender.
class TwoExchange : public ::testing::Test {
protected:
    // The КЛР-Н90's exchange, or with znt the ЗНТ-9's, whose identification
    // its own instrument answers.
    explicit TwoExchange(bool znt = false)
        : owned(znt ? std::unique_ptr<TTwoSystemExchange>(std::make_unique<ZNT9_namespace::TZNT9Exchange>(sender))
                    : std::make_unique<TTwoSystemExchange>(Klr90Profile(), sender)),
          ex(*owned), isZnt(znt)
    {
        // The view is attached before any request, so every callback from the first answer on
        // lands in view.
        ex.SetView(&view);
    }

    void Pump()
    {
        // SIZE_MAX lets delivery run until the queue is empty, so one call carries a whole
        // multi-request through to its end.
        klrtest::DeliverWith(
            sender,
            [this](const Bytes& request) {
                // For a ЗНТ-9 fixture only function 17, the identification request, goes to the
                // ЗНТ-9 simulator. Register and archive reads still go to the two-system device.
                return isZnt && request[1] == 17 ? znt.Respond(request) : device.Respond(request);
            },
            ex, SIZE_MAX);
    }
    // Identification must reach state 2 before the test goes on. The sent list is cleared
    // afterwards, so Ids() later holds only the requests of the step under test.
    void Identify()
    {
        ex.SendSlaveIdRequest(false);
        Pump();
        ASSERT_EQ(ex.IdentificationState, 2);
        sender.sent.clear();
    }
    std::vector<TRequestId> Ids() const { return klrtest::SentIds(sender); }
    std::vector<Bytes> FunctionData(uint8_t function) const { return klrtest::FunctionData(sender, function); }
    void Answer(const Bytes& frame, TRequestId id) { klrtest::AnswerWithCrc(ex, frame, id); }

    TSender sender;
    TView view;
    sim::TKlrTwoInstrument device;
    sim::TZnt9Instrument znt;
    std::unique_ptr<TTwoSystemExchange> owned;
    TTwoSystemExchange& ex;
    bool isZnt;
};

// Builds the expected read frame for slave 1. The wire address is the register number without its
// leading digit, minus one: 30243 becomes 242, which goes out as 0x00 0xF2, followed by the
// big-endian count, with the CRC appended by WithCrc.
Bytes Read(uint8_t function, uint16_t reg, uint16_t count)
{
    const uint16_t wire = uint16_t(reg % 10000 - 1);
    return sim::TModbusInstrument::WithCrc(
        {1, function, uint8_t(wire >> 8), uint8_t(wire), uint8_t(count >> 8), uint8_t(count)});
}

}  // namespace

// ---- identification ------------------------------------------------------------------

TEST_F(TwoExchange, IdentificationByTag)
{
    struct Case {
        const char* tag;
        uint8_t major, minor;
        size_t length;
        int state;
        uint8_t flag;
        const char* version;
        const char* line;
    } cases[] = {
        {"KLR090", 1, 5, 15, 2, 0, "КЛР-Н90 версия 1.5", nullptr},
        {"KLR060", 0, 9, 15, 2, 1, "КЛР-Н60 версия 0.9", nullptr},
        // Another instrument's tag is refused; its version bytes are not taken.
        {"KLR030", 1, 0, 15, 1, 1, "", "Неизвестная модификация"},
        {"KLR090", 2, 0, 15, 1, 0, "", "Неизвестная версия прибора"},
        {"KLR090", 1, 0, 14, 1, 1, "", "Неизвестная версия прибора"},
    };
    // Each case gets a fresh sender and exchange, so no identification state or console line
    // carries over from the previous case.
    for (const auto& c : cases) {
        TSender s;
        TTwoSystemExchange e(Klr90Profile(), s);
        ASSERT_EQ(e.ModelFlag, 1) << "a КЛР-Н60 until an answer says otherwise";
        // The reply holds address, function 17, byte count 10, the six-byte tag, two zero bytes,
        // major and minor. That is 13 bytes, resized to length minus 2 before the CRC: length 15
        // keeps all 13, while length 14 drops the minor byte and is refused.
        Bytes a{1, 17, 10};
        a.insert(a.end(), c.tag, c.tag + 6);
        a.insert(a.end(), {0, 0, c.major, c.minor});
        a.resize(c.length - 2);
        a = sim::TModbusInstrument::WithCrc(a);
        e.OnRecvPacket(a.data(), uint16_t(a.size()), 0);
        EXPECT_EQ(e.IdentificationState, c.state) << c.tag;
        EXPECT_EQ(e.ModelFlag, c.flag) << c.tag;
        EXPECT_EQ(e.VersionText, c.version) << c.tag;
        EXPECT_EQ(s.console, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.tag;
        // Only the unknown-tag case checks that the version bytes were not taken, since in the
        // other refused cases major could be 0 for other reasons.
        if (c.line && std::string(c.line) == "Неизвестная модификация") {
            EXPECT_EQ(e.VersionMajor, 0) << "an unknown tag leaves the stored version";
        }
    }
}

// The same decoding through the ЗНТ-9 profile on the base exchange class. The byte count is 8,
// then a four-byte tag, the modification, a zero, major and minor: 11 bytes plus CRC makes 13.
TEST_F(TwoExchange, IdentificationByModification)
{
    struct Case {
        const char* tag;
        uint8_t modification, major, minor;
        size_t length;
        int state;
        uint8_t flag;
        const char* version;
        const char* line;
    } cases[] = {
        {"ZNT9", 1, 1, 2, 13, 2, 1, "ЗНТ-9-01 версия 1.2", nullptr},
        {"ZNT9", 2, 1, 0, 13, 2, 2, "ЗНТ-9-02 версия 1.0", nullptr},
        // The family is known: identified, with no version text and the model kept.
        {"ZNT9", 3, 1, 2, 13, 2, 1, "", "Неизвестная модификация"},
        {"ZNT9", 1, 2, 0, 13, 1, 1, "", "Неизвестная версия прибора"},
        {"ZNT8", 1, 1, 0, 13, 1, 1, "", "Неизвестная версия прибора"},
        {"ZNT9", 1, 1, 0, 14, 1, 1, "", "Неизвестная версия прибора"},
    };
    for (const auto& c : cases) {
        TSender s;
        TView v;
        TTwoSystemExchange e(Znt9Profile(), s);
        e.SetView(&v);
        Bytes a{1, 17, 8};
        a.insert(a.end(), c.tag, c.tag + 4);
        a.insert(a.end(), {c.modification, 0, c.major, c.minor});
        // For length 14, resize pads one zero byte after minor, and that longer answer is refused
        // like a wrong version.
        a.resize(c.length - 2);
        a = sim::TModbusInstrument::WithCrc(a);
        e.OnRecvPacket(a.data(), uint16_t(a.size()), 0);
        EXPECT_EQ(e.IdentificationState, c.state) << int(c.modification);
        EXPECT_EQ(e.ModelFlag, c.flag) << int(c.modification);
        EXPECT_EQ(e.VersionText, c.version) << int(c.modification);
        // The minor version is checked only when the case identifies; a refused answer may leave
        // it as it was.
        if (c.state == 2) {
            EXPECT_EQ(e.VersionMinor, c.minor);
        }
        EXPECT_EQ(s.console, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

// ---- pages, heat systems and the read-all -----------------------------------------

TEST_F(TwoExchange, PagesReadTheWindowsOfTheirHeatSystem)
{
    Identify();
    struct Case {
        int page, heatSystem;
        std::vector<TRequestId> ids;
    } cases[] = {
        {1, 0, {5}}, {1, 1, {6}}, {1, 7, {6}}, {11, 0, {17}}, {12, 1, {18}},
        {5, 0, {10, 11}}, {20, 0, {24, 23}}, {2, 0, {}}, {21, 0, {}},
    };
    // Heat system 7 reads the same window as heat system 1, so any non-zero heat system past 1 is
    // shown here to select the second block. Pages 2 and 21 send nothing for this model, and pages
    // 5 and 20 each need two windows.
    for (const auto& c : cases) {
        sender.sent.clear();
        ex.RequestPage(c.page, c.heatSystem, true);
        EXPECT_EQ(Ids(), c.ids) << c.page << "/" << c.heatSystem;
    }
    sender.sent.clear();
    ex.RequestPage(1, 1, true);
    // Page 1 of heat system 1 is a single function-4 read of 121 input registers from 30243.
    EXPECT_EQ(sender.sent[0].Data, Read(4, 30243, 121));
}

TEST_F(TwoExchange, ReadAllIdentifiesOnceThenReadsTenChunks)
{
    // Each input register holds its offset from the first one, so InputWord(30020) reading 19
    // shows that words land at register minus 30001.
    for (uint16_t r = 0; r < InputWords; ++r) device.Reg(uint16_t(klrtwo::InputFirst + r)) = r;
    device.SetU32(30042, 0x01020304);
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    // Identification (id 0) comes first because nothing is identified yet, then the ten chunks
    // 61..70 in order.
    std::vector<TRequestId> expected{0};
    for (TRequestId id = 61; id <= 70; ++id) expected.push_back(id);
    EXPECT_EQ(Ids(), expected);
    // The first chunk reads 127 input words from 30001, the fifth reads 34 from 30509, and the
    // last is a function-3 read of 66 holding words from 40509.
    EXPECT_EQ(sender.sent[1].Data, Read(4, 30001, 127));
    EXPECT_EQ(sender.sent[5].Data, Read(4, 30509, 34));
    EXPECT_EQ(sender.sent[10].Data, Read(3, 40509, 66));
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_EQ(ex.InputWord(30020), 19);
    uint32_t value;
    // The two registers set as one 32-bit value must read back as that value when copied from the
    // image, so the words are stored in host order only after the final chunk.
    std::memcpy(&value, &ex.InputWord(30042), 4);
    EXPECT_EQ(value, 0x01020304u) << "the images are in host order after the last chunk";
    // Every page window is shown once, the heat-system settings window too.
    EXPECT_EQ(std::count(view.shown.begin(), view.shown.end(), idTs1Settings), 1);
    EXPECT_EQ(std::count(view.shown.begin(), view.shown.end(), idTs2Settings), 1);

    // A second read-all starts straight at chunk 61, with no identification request before it.
    sender.sent.clear();
    ex.MultiRequest(TModbusExchange::mrReadAll);
    ASSERT_FALSE(sender.sent.empty());
    EXPECT_EQ(sender.sent[0].Id, 61) << "an identified instrument is not asked again";
}

TEST_F(TwoExchange, AReadAllThatEndsEarlyLeavesTheImagesAsTheyWere)
{
    device.SetU32(30042, 0x01020304);
    device.Reg(30020) = 19;
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    ASSERT_EQ(ex.TransferState, tsIdle);
    // A snapshot of both images after a whole read, to compare against after each broken read.
    const std::vector<uint16_t> input = ex.InputImage, holding = ex.HoldingImage;

    // Ended by the user after two chunks, then by losses after one.
    device.SetU32(30042, 0x0A0B0C0D);
    device.Reg(30020) = 77;
    // Each round starts a read-all and delivers one or two chunks, then ends it. A second
    // MultiRequest(mrReadAll) during the read stops it, and replies that are never answered
    // exhaust the retries.
    for (const bool byLoss : {false, true}) {
        ex.MultiRequest(TModbusExchange::mrReadAll);
        klrtest::DeliverWith(sender, [this](const Bytes& r) { return device.Respond(r); }, ex, byLoss ? 1 : 2);
        ASSERT_NE(ex.TransferState, tsIdle);
        if (byLoss)
            klrtest::DeliverWith(sender, [](const Bytes&) { return sim::TModbusInstrument::TReply{}; }, ex, SIZE_MAX);
        else
            ex.MultiRequest(TModbusExchange::mrReadAll);
        EXPECT_EQ(ex.TransferState, tsIdle);
        EXPECT_EQ(ex.InputImage, input) << "a page shown now shows what the last whole read brought";
        EXPECT_EQ(ex.HoldingImage, holding);
        // Requests still queued from the broken read are dropped, so they cannot reach the next
        // round or the final read.
        sender.queue.clear();
    }
    // A whole read afterwards brings the new values in host order.
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    uint32_t value;
    std::memcpy(&value, &ex.InputWord(30042), 4);
    EXPECT_EQ(value, 0x0A0B0C0Du);
    EXPECT_EQ(ex.InputWord(30020), 77);
}

TEST_F(TwoExchange, PageReadsAndWritesWaitForTheReadAll)
{
    // The read-all is started before identification, so its first request is the identification.
    ex.MultiRequest(TModbusExchange::mrReadAll);
    ex.RequestPage(0, 0, false);
    // While the read-all is only identifying, a page request is still sent.
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{0, 0, 4})) << "identifying is not reading yet";
    sender.queue.clear();
    sender.sent.clear();
    // The identification answer is given by hand, which moves the read-all on to its first chunk,
    // 61.
    Answer({1, 17, 10, 'K', 'L', 'R', '0', '9', '0', 0, 0, 1, 0}, 0);
    ASSERT_EQ(Ids(), (std::vector<TRequestId>{61}));
    // Once chunks are being read, both a page read and a write are refused, each with one console
    // line and no request.
    ex.RequestPage(0, 0, false);
    ex.SendWriteRequest(28, 40001, 2);
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{61}));
    EXPECT_EQ(sender.console, std::vector<std::string>(2, "Повторите запрос после чтения параметров"));
    // RefuseWhileReadAll stays true until the transfer is ended, after which pages and writes are
    // accepted again.
    EXPECT_TRUE(ex.RefuseWhileReadAll());
    ex.EndTransfer();
    EXPECT_FALSE(ex.RefuseWhileReadAll());
}

TEST_F(TwoExchange, MicroIdentificationAnswer)
{
    ex.SendMicroIdRequest();
    // No identification precedes this request: it goes out on its own, as address and function 79
    // plus CRC.
    ASSERT_EQ(sender.sent.size(), 1u) << "sent whether or not the instrument is identified";
    EXPECT_EQ(sender.sent[0].Id, idMicroId);
    EXPECT_EQ(sender.sent[0].Data, sim::TModbusInstrument::WithCrc({1, 79}));
    // Twelve data bytes follow address and function. Multi-byte fields are little-endian, so 0x44
    // 0x33 0x22 0x11 gives lot id 0x11223344, and the raw bytes are kept as well.
    const Bytes fields{1, 79, 0xA1, 0x07, 0x44, 0x33, 0x22, 0x11, 0x34, 0x12, 0x78, 0x56, 0xCD, 0xAB};
    // One byte short, with the CRC recomputed, so the answer is dropped only for its length and
    // not for a bad CRC.
    Answer(Bytes(fields.begin(), fields.end() - 1), idMicroId);
    EXPECT_TRUE(view.micro.empty()) << "an answer of another length is ignored";
    Answer(fields, idMicroId);
    ASSERT_EQ(view.micro.size(), 1u);
    const TMicroId& m = view.micro[0];
    EXPECT_EQ(m.HardRev, 0xA1);
    EXPECT_EQ(m.FirmRev, 0x07);
    EXPECT_EQ(m.LotId, 0x11223344u);
    EXPECT_EQ(m.XPos, 0x1234);
    EXPECT_EQ(m.YPos, 0x5678);
    EXPECT_EQ(m.Test, 0xABCD);
    EXPECT_EQ(m.Bytes[0], 0xA1);
    EXPECT_EQ(m.Bytes[11], 0xAB);
}

// ---- archives ------------------------------------------------------------------------

TEST_F(TwoExchange, ArchivesAreReadInTableOrderWithThePartsAskedFor)
{
    Identify();
    // Ring kinds as their comments name them: 2 month, 6 total month, 1 day, 3 total day, 0 hour.
    device.SetRing(2, {ArchiveRecord(1), ArchiveRecord(2)}, 0, 2);  // month
    device.SetRing(6, {ArchiveRecord(3)}, 0, 1);                    // total month
    device.SetRing(1, {}, 0, 0);                                    // day: empty
    device.SetRing(3, {ArchiveRecord(4)}, 0, 1);                    // total day
    std::vector<Bytes> hours;
    for (uint8_t i = 0; i < 3; ++i) hours.push_back(ArchiveRecord(uint8_t(10 + i)));
    device.SetRing(0, hours, 0, 3);
    // Two records per page, so the three hour records take two page requests.
    device.PerPage = 2;
    view.parts = 0x28;  // the general part and heat system 2
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();

    // Before any page, request id 1 reads 21 input words from 30008.
    EXPECT_EQ(sender.sent[0].Data, Read(4, 30008, 21));
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{1, 1000, 1001, 1002, 1003, 1004}));
    // Each page request holds the kind, the parts byte, a two-byte start index and the count. The
    // hour archive is asked from 0 for 3 records and then from 2 for 1, since the first page
    // brought only two. The empty day archive gets no page request at all.
    const std::vector<Bytes> expected{
        {2, 0x28, 0, 0, 2}, {6, 0x28, 0, 0, 1}, {3, 0x28, 0, 0, 1}, {0, 0x28, 0, 0, 3}, {0, 0x28, 2, 0, 1},
    };
    EXPECT_EQ(FunctionData(65), expected);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Архив считан"});
    EXPECT_EQ(view.filled, std::vector<TTableSet>{tsArchiveTables});

    ASSERT_EQ(ex.MonthRecords.size(), 2u);
    ASSERT_EQ(ex.TotalMonthRecords.size(), 1u);
    ASSERT_EQ(ex.TotalDayRecords.size(), 1u);
    ASSERT_EQ(ex.HourRecords.size(), 3u);
    EXPECT_TRUE(ex.DayRecords.empty());
    // Records are checked as raw bytes at the part offsets used by ArchiveRecord.
    const auto* month = reinterpret_cast<const uint8_t*>(&ex.MonthRecords[1]);
    EXPECT_EQ(month[3], 2);
    EXPECT_EQ(month[GeneralPartSize], 0) << "heat system 1 was not asked for";
    EXPECT_EQ(month[GeneralPartSize + TsPartSize], 0x22) << "heat system 2 lands at its place";
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&ex.TotalDayRecords[0])[3], 4);
    // Hour record 2 was built with marker 12, so its heat-system-2 byte is 0x20 | 12, which is
    // 0x2C.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&ex.HourRecords[2])[GeneralPartSize + TsPartSize], 0x2C);
}

TEST_F(TwoExchange, RecordSizesFollowThePartsTheAnswerCarries)
{
    Identify();
    device.SetRing(2, {ArchiveRecord(1), ArchiveRecord(2)}, 0, 2);
    // Only the month archive stays wanted, so every page request here is for kind 2.
    for (TArchiveKind k : {akDay, akHour, akTotalDay, akTotalMonth}) view.wanted[k] = false;
    // The page says it carries heat system 1 although heat system 2 was asked
    // for; then a page that names no part, and one whose last record is cut,
    // are asked again with the same id.
    device.PartsAnswered = {0x00, -1, 0x18};
    device.Shortened = {0, 10, 0};
    view.parts = 0x28;
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    // One page, id 1000, is sent three times: the two answers that fail the checks are asked again
    // and the third is accepted.
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{1, 1000, 1000, 1000}));
    ASSERT_EQ(ex.MonthRecords.size(), 2u);
    const auto* r = reinterpret_cast<const uint8_t*>(&ex.MonthRecords[0]);
    EXPECT_EQ(r[0], 24);
    EXPECT_EQ(r[3], 1);
    // The accepted answer names the general part and heat system 1, so heat system 1's bytes are
    // placed and heat system 2 stays zero, whatever parts byte was asked for.
    EXPECT_EQ(r[GeneralPartSize], 0x11);
    EXPECT_EQ(r[GeneralPartSize + TsPartSize], 0);
}

TEST_F(TwoExchange, PeriodSearchesTenStepsInTableOrder)
{
    Identify();
    view.period = true;
    // month 0..2, total month 1..1 (none), day 5..9, total day 3..4, hour 98..2 of 100
    device.Found = {0, 2, 1, 1, 5, 9, 3, 4, 98, 2};
    for (uint8_t kind : {0, 1, 2, 3, 6}) {
        // The hour ring has gone round: slots 0..100.
        std::vector<Bytes> ring(kind == 0 ? 101 : 10);
        for (size_t i = 0; i < ring.size(); ++i) ring[i] = ArchiveRecord(uint8_t(i));
        device.SetRing(kind, ring, 0, kind == 0 ? 2 : 10, kind == 0);
    }
    // A large frame lets the five hour records of the period come in one page.
    device.FrameSize = 4096;
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    std::vector<TRequestId> searchIds;
    for (TRequestId id : Ids())
        if (id >= 71 && id <= 80) searchIds.push_back(id);
    EXPECT_EQ(searchIds, (std::vector<TRequestId>{71, 72, 73, 74, 75, 76, 77, 78, 79, 80}));
    // Each search holds the kind and a year, month and day. The begin search uses the period date
    // 23-12-31. The end search moves it one month on for month kinds (month 13) and one day on for
    // day and hour kinds (day 32), as the values are sent without wrapping.
    const std::vector<Bytes> searches{
        {2, 23, 12, 31}, {2, 23, 13, 31}, {6, 23, 12, 31}, {6, 23, 13, 31}, {1, 23, 12, 31},
        {1, 23, 12, 32}, {3, 23, 12, 31}, {3, 23, 12, 32}, {0, 23, 12, 31}, {0, 23, 12, 32},
    };
    EXPECT_EQ(FunctionData(66), searches);
    // Counts are end index minus begin index: month 2-0 gives 2, day 9-5 gives 4, total day 4-3
    // gives 1, and total month 1-1 gives 0, so no total-month page is requested.
    EXPECT_EQ(ex.MonthCount, 2);
    EXPECT_EQ(ex.RangeCount[akTotalMonth], 0);
    EXPECT_EQ(ex.DayCount, 4);
    EXPECT_EQ(ex.RangeCount[akTotalDay], 1);
    // Begin 98 and end 2 of a ring with slots 0..100 give slots 98, 99, 100, 0 and 1.
    EXPECT_EQ(ex.HourCount, 100 - 98 + 2 + 1) << "the hour ring goes round";
    const std::vector<Bytes> pages{
        {2, 0x38, 0, 0, 2}, {1, 0x38, 5, 0, 4}, {3, 0x38, 3, 0, 1}, {0, 0x38, 98, 0, 5},
    };
    auto data = FunctionData(65);
    ASSERT_GE(data.size(), 4u);
    EXPECT_EQ(std::vector<Bytes>(data.begin(), data.begin() + 4), pages);
    EXPECT_EQ(sender.console.back(), "Архив считан");
    ASSERT_EQ(ex.HourRecords.size(), 5u);
    // ArchiveRecord puts its marker in the hour byte, and each ring slot was built with its own
    // index, so the hour value names the slot the record came from.
    EXPECT_EQ(ex.HourRecords[2].General.Hour, 100) << "the last slot of the ring";
    EXPECT_EQ(ex.HourRecords[4].General.Hour, 1);
}

TEST_F(TwoExchange, PeriodFoundByTheRecordsDates)
{
    Identify();
    view.period = true;
    // No search results are set on the device here. The period runs from 23-12-01 to the default
    // end 23-12-31, and of the three month records only the one dated December 2023 is kept.
    view.begin = {2023, 12, 1};
    std::vector<Bytes> months;
    for (auto [year, month] : {std::pair{23, 11}, {23, 12}, {24, 1}}) {
        Bytes r = ArchiveRecord(0);
        r[0] = uint8_t(year), r[1] = uint8_t(month), r[2] = 1;
        months.push_back(r);
    }
    device.SetRing(2, months, 0, 3);
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    ASSERT_EQ(ex.MonthRecords.size(), 1u);
    EXPECT_EQ(ex.MonthRecords[0].General.Month, 12);
    EXPECT_EQ(sender.console.back(), "Архив считан");
}

TEST_F(TwoExchange, JournalsUseTheirKindsAndTheLastPartsByte)
{
    Identify();
    std::vector<Bytes> ns;
    // Journal records are 16 bytes. Byte 5 carries the record number i, read back as Sec, and byte
    // 6 holds 3, read back as Index.
    for (uint8_t i = 0; i < 3; ++i) ns.push_back(Bytes{24, 3, 5, 1, 2, i, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    device.SetRing(4, ns, 0, 3);
    device.SetRing(5, {ns[0]}, 0, 1);
    device.PerPage = 2;
    ex.MultiRequest(TModbusExchange::mrNotStaff);
    Pump();
    // Request id 2 comes before the journal pages, and every page of this journal uses id 5000.
    // Two per page splits three records into pages from 0 and from 2.
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{2, 5000, 5000}));
    EXPECT_EQ(FunctionData(65), (std::vector<Bytes>{{4, 0, 0, 0, 3}, {4, 0, 2, 0, 1}}))
        << "no archive read yet: parts byte 0";
    ASSERT_EQ(ex.NotStaffJournal.size(), 3u);
    EXPECT_EQ(ex.NotStaffJournal[2].Sec, 2);
    EXPECT_EQ(ex.NotStaffJournal[2].Index, 3);

    device.SetRing(2, {ArchiveRecord(1)}, 0, 1);
    // An archive read with parts 0x18 sets the parts byte that the next journal read sends, where
    // the first journal read sent 0.
    view.parts = 0x18;
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    sender.sent.clear();
    ex.MultiRequest(TModbusExchange::mrJournal);
    Pump();
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{3, 15000}));
    EXPECT_EQ(FunctionData(65), (std::vector<Bytes>{{5, 0x18, 0, 0, 1}}));
    EXPECT_EQ(ex.OperatorJournal.size(), 1u);
    EXPECT_EQ(sender.console.back(), "Журнал оператора считан");
}

TEST_F(TwoExchange, LostChunksAreRetriedThreeTimes)
{
    Identify();
    ex.MultiRequest(TModbusExchange::mrReadAll);
    // The first chunk is answered and every later send is lost. Id 62 goes out four times, the
    // first try and three retries, before the read-all ends with one console line.
    device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNoAnswer,
                     sim::TModbusInstrument::fNoAnswer, sim::TModbusInstrument::fNoAnswer,
                     sim::TModbusInstrument::fNoAnswer};
    Pump();
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{61, 62, 62, 62, 62}));
    EXPECT_EQ(sender.console, std::vector<std::string>{"Истекли попытки запроса"});
    EXPECT_EQ(ex.TransferState, tsIdle);
}

class ZntExchange : public TwoExchange {
protected:
    ZntExchange() : TwoExchange(true) {}
    // The downcast holds because this fixture always constructs the exchange as a TZNT9Exchange.
    ZNT9_namespace::TZNT9Exchange& Znt() { return static_cast<ZNT9_namespace::TZNT9Exchange&>(ex); }
};

TEST_F(ZntExchange, TwinIdsOfBulkReadAndSearches)
{
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    // The ЗНТ-9 uses chunk ids 60..69, one below the КЛР-Н90's 61..70.
    std::vector<TRequestId> expected{0};
    for (TRequestId id = 60; id <= 69; ++id) expected.push_back(id);
    EXPECT_EQ(Ids(), expected);

    sender.sent.clear();
    view.period = true;
    // Every search reports index 0, so every range is empty. The searches use 70..79, again one
    // below the КЛР-Н90's, and no page request follows.
    device.Found = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    std::vector<TRequestId> searches{1};
    for (TRequestId id = 70; id <= 79; ++id) searches.push_back(id);
    EXPECT_EQ(Ids(), searches);
    EXPECT_EQ(sender.console.back(), "Нет записей в заданном периоде");
    // The vectors were emptied when the pointers came: the grids show that too.
    EXPECT_FALSE(view.filled.empty());
}

TEST_F(TwoExchange, SharedWriteConfirmations)
{
    // Each id gets the same write echo. Id 36 prints no line and is not passed to WriteConfirmed,
    // while 28, 53 and 55 are confirmed in order.
    for (TRequestId id : {28, 36, 53, 55}) Answer({1, 16, 0, 0, 0, 1}, id);
    EXPECT_EQ(sender.console, (std::vector<std::string>{"Заводской номер установлен",
                                                        "Калибровочные коэффициенты АЦП установлены",
                                                        "Счетчики сброшены"}));
    // Only the serial-number confirmation, id 28, resets the sender once.
    EXPECT_EQ(sender.resets, 1) << "a new serial number proposes a new file name";
    EXPECT_EQ(view.confirmed, (std::vector<TRequestId>{28, 53, 55}));
}

TEST_F(TwoExchange, ModelWritesAndTheirConfirmations)
{
    // These confirmations are handled before identification, so they do not depend on the model
    // being known.
    for (TRequestId id : {56, 57, 58}) Answer({1, 16, 0, 0, 0, 1}, id);
    EXPECT_EQ(sender.console, (std::vector<std::string>{"Счетчики обнулены",
                                                        "Счетчики потребления энергии от батареи сброшены",
                                                        "Калибровка ЖКИ установлена"}));

    Identify();
    // Each write goes out over its own window; the heat systems' settings and
    // reactions land in their own blocks.
    struct Case {
        TRequestId id;
        uint16_t reg, count;
    } cases[] = {{35, 40103, 108}, {43, 40364, 9}, {44, 40425, 9}, {45, 40375, 38},
                 {46, 40436, 38},  {50, 40490, 30}, {57, 40562, 1}, {58, 40087, 1}};
    for (const auto& c : cases) {
        sender.sent.clear();
        ex.SendWrite(c.id);
        ASSERT_EQ(sender.sent.size(), 1u) << c.id;
        const Bytes& q = sender.sent[0].Data;
        EXPECT_EQ(q[1], 16) << c.id;
        EXPECT_EQ((q[2] << 8 | q[3]) + 40001, c.reg) << c.id;
        EXPECT_EQ(q[4] << 8 | q[5], c.count) << c.id;
        // A write frame has address, function, two address bytes, two count bytes, a byte count,
        // two data bytes per register and a two-byte CRC, so 9 + 2 × count: 40103 with 108
        // registers is 225 bytes.
        EXPECT_EQ(q.size(), 9u + 2u * c.count) << c.id;
    }
}

TEST(Klr90Model, FileNameFollowsTheModelFlag)
{
    // The initial model flag selects the КЛР-Н60 prefix, and flag 0 selects the КЛР-Н90 one,
    // matching the model flags that identification sets.
    EXPECT_STREQ(KLR90_namespace::FileNamePrefix(KLR90_namespace::KLR90Model().Identification.InitialModelFlag),
                 "KLR60_");
    EXPECT_STREQ(KLR90_namespace::FileNamePrefix(0), "KLR90_");
}

// ---- the ЗНТ-9's own -----------------------------------------------------------------

TEST_F(ZntExchange, SimulatedInstrumentIdentifies)
{
    struct Case {
        uint8_t modification, major, minor;
        sim::TModbusInstrument::TFault fault;
        int state;
        uint8_t flag;
        bool firmware10;
        const char* version;
        const char* line;
    } cases[] = {
        {1, 1, 2, sim::TModbusInstrument::fNone, 2, 1, false, "ЗНТ-9-01 версия 1.2", nullptr},
        {2, 1, 0, sim::TModbusInstrument::fNone, 2, 2, true, "ЗНТ-9-02 версия 1.0", nullptr},
        {2, 0, 9, sim::TModbusInstrument::fNone, 2, 2, false, "ЗНТ-9-02 версия 0.9", nullptr},
        // An unknown modification still identifies, without a version text.
        {3, 1, 2, sim::TModbusInstrument::fNone, 2, 1, false, "", "Неизвестная модификация"},
        {1, 1, 2, sim::TModbusInstrument::fUnsupported, 1, 1, false, "", "Неизвестная версия прибора"},
        {1, 1, 2, sim::TModbusInstrument::fWrongTag, 1, 1, false, "", "Неизвестная версия прибора"},
    };
    for (const auto& c : cases) {
        // The trace packs modification, major and minor into one number, such as 112 for
        // modification 1 version 1.2.
        SCOPED_TRACE(int(c.modification) * 100 + c.major * 10 + c.minor);
        TSender s;
        ZNT9_namespace::TZNT9Exchange e(s);
        sim::TZnt9Instrument d;
        d.Modification = c.modification, d.Major = c.major, d.Minor = c.minor;
        d.Faults = {c.fault};
        e.SendSlaveIdRequest(false);
        ASSERT_EQ(s.sent.size(), 1u);
        // The simulator's answer goes straight to OnRecvPacket, without Pump or the fixture's
        // exchange, so each case starts from a fresh exchange and console.
        const auto a = d.Answer(s.sent[0].Data);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->size(), 13u);
        e.OnRecvPacket(a->data(), uint16_t(a->size()), 0);
        EXPECT_EQ(e.IdentificationState, c.state);
        EXPECT_EQ(e.ModelFlag, c.flag);
        EXPECT_EQ(e.VersionText, c.version);
        EXPECT_EQ(s.console, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

TEST_F(ZntExchange, EfficiencyPageAndTheModelsWrites)
{
    Identify();
    // Page 21, which the КЛР-Н90 does not read, reads 8 input words from 30535 and 12 holding
    // words from 40563 on the ЗНТ-9.
    ex.RequestPage(21, 0, true);
    EXPECT_EQ(Ids(), (std::vector<TRequestId>{25, 26}));
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[0].Data, Read(4, 30535, 8));
    EXPECT_EQ(sender.sent[1].Data, Read(3, 40563, 12));
    const auto& live = Znt9Profile().LivePages;
    EXPECT_NE(std::find(live.begin(), live.end(), 21), live.end()) << "the poll re-reads the page";

    struct Case {
        TRequestId id;
        uint16_t reg, count;
        const char* line;
    } cases[] = {{56, 40562, 1, "Счетчики потребления энергии от батареи сброшены"},
                 {57, 40087, 1, "Калибровка ЖКИ установлена"},
                 {58, 40563, 12, "Параметры эффективности установлены"},
                 {59, 40053, 1, "Счетчики эффективности сброшены"}};
    for (const auto& c : cases) {
        sender.sent.clear();
        sender.console.clear();
        ex.SendWrite(c.id);
        ASSERT_EQ(sender.sent.size(), 1u) << c.id;
        const Bytes& q = sender.sent[0].Data;
        EXPECT_EQ((q[2] << 8 | q[3]) + 40001, c.reg) << c.id;
        EXPECT_EQ(q[4] << 8 | q[5], c.count) << c.id;
        // The answer echoes the request's address and count bytes, as a function-16 reply does.
        Answer({1, 16, q[2], q[3], q[4], q[5]}, c.id);
        EXPECT_EQ(sender.console, std::vector<std::string>{c.line}) << c.id;
    }
}

namespace {

// A heat-system part as firmware 1.0 lays it out, from byte 60 of the part:
// t1..t3, a second triple whose t2 is 0, dt1..dt3 and P1..P3 one field on,
// Twork and Tstop at 84 and 86, CHNS, TSNS and the scheme at 88..94.
const uint8_t OldTsTail[46] = {
    0x01, 0x10, 0x02, 0x20, 0x03, 0x30,  // 60: t1..t3
    0x11, 0x11, 0x00, 0x00, 0x13, 0x13,  // 66: the second triple
    0x21, 0x21, 0x22, 0x22, 0x23, 0x23,  // 72: dt1..dt3
    0x31, 0x31, 0x32, 0x32, 0x33, 0x33,  // 78: P1..P3
    0x41, 0x41, 0x42, 0x42,              // 84: Twork, Tstop
    0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57,  // 88: CHNS, TSNS, scheme
    0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
};
// The same part in the current layout.
const uint8_t FixedTsTail[46] = {
    0x11, 0x11, 0x02, 0x20, 0x13, 0x13,  // 60: t1..t3, t2 kept where the second triple has 0
    0x21, 0x21, 0x22, 0x22, 0x23, 0x23,  // 66: dt1..dt3
    0x31, 0x31, 0x32, 0x32, 0x33, 0x33,  // 72: P1..P3
    0x41, 0x41, 0x42, 0x42,              // 78: Twork, Tstop
    0x41, 0x41, 0, 0, 0, 0, 0, 0, 0x42, 0x42, 0, 0,  // 82: Tns1 = Twork, Tns5 = Tstop
    0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57,        // 94: CHNS, TSNS, scheme
    0xEE, 0xEE, 0xEE, 0xEE, 0xEE,                    // 101..105 untouched
};

// Starts from a whole record with marker 7 and overwrites bytes 60..105 of both heat-system parts
// with the old layout, leaving the general part and each part's first 60 bytes unchanged.
Bytes OldRecord()
{
    Bytes r = ArchiveRecord(7);
    for (size_t part : {GeneralPartSize, GeneralPartSize + TsPartSize})
        std::copy(std::begin(OldTsTail), std::end(OldTsTail), r.begin() + long(part + 60));
    return r;
}

}  // namespace

TEST_F(ZntExchange, Firmware10RecordsAreCorrectedOnReceipt)
{
    Bytes total = ArchiveRecord(9);
    // The total-day record's times are little-endian 32-bit fields from byte 60 of each
    // heat-system part; the six NS times follow Tstop up to byte 91.
    for (size_t part : {GeneralPartSize, GeneralPartSize + TsPartSize}) {
        // Twork 0x01020304 at 60, Tstop 0x05060708 at 64, the six NS times set.
        const uint8_t times[32] = {4, 3, 2, 1, 8, 7, 6, 5, 1, 1, 1, 1, 2, 2, 2, 2,
                                   3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6};
        std::copy(std::begin(times), std::end(times), total.begin() + long(part + 60));
    }
    // The same reads run with and without the firmware flag. Identify runs each time and the rings
    // are set again, so the second round starts from a freshly identified instrument.
    for (bool firmware10 : {false, true}) {
        SCOPED_TRACE(firmware10);
        Identify();
        Znt().Firmware10 = firmware10;
        device.SetRing(0, {OldRecord()}, 0, 1);
        device.SetRing(3, {total}, 0, 1);
        // The other archive kinds are empty, so only the hour and total-day pages are read.
        for (int k : {1, 2, 6}) device.SetRing(uint8_t(k), {}, 0, 0);
        ex.MultiRequest(TModbusExchange::mrArchive);
        Pump();
        ASSERT_EQ(ex.HourRecords.size(), 1u);
        ASSERT_EQ(ex.TotalDayRecords.size(), 1u);
        const auto* r = reinterpret_cast<const uint8_t*>(&ex.HourRecords[0]);
        const Bytes old = OldRecord();
        EXPECT_TRUE(std::equal(r, r + GeneralPartSize, old.begin())) << "the general part stays";
        for (size_t part : {GeneralPartSize, GeneralPartSize + TsPartSize}) {
            EXPECT_TRUE(std::equal(r + part, r + part + 60, old.begin() + long(part))) << "the counters stay";
            const Bytes tail(r + part + 60, r + part + TsPartSize);
            EXPECT_EQ(tail, firmware10 ? Bytes(std::begin(FixedTsTail), std::end(FixedTsTail))
                                       : Bytes(std::begin(OldTsTail), std::end(OldTsTail)));
        }
        const auto* t = reinterpret_cast<const uint8_t*>(&ex.TotalDayRecords[0]);
        for (size_t part : {GeneralPartSize, GeneralPartSize + TsPartSize}) {
            const Bytes times(t + part + 60, t + part + 92);
            // With firmware 1.0, Twork is also copied to the first NS time at 68 and Tstop to the
            // fifth at 84, and the other NS times are zeroed. Otherwise the bytes stay exactly as
            // the instrument sent them.
            const Bytes expected = firmware10 ? Bytes{4, 3, 2, 1, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0,
                                                      0, 0, 0, 0, 0, 0, 0, 0, 8, 7, 6, 5, 0, 0, 0, 0}
                                              : Bytes(total.begin() + long(part + 60), total.begin() + long(part + 92));
            EXPECT_EQ(times, expected);
            EXPECT_EQ(t[part + 92], total[part + 92]) << "the scheme stays";
        }
    }
}

TEST_F(ZntExchange, ReadAllEndsWithALostIdentificationAndStaysEnded)
{
    // Only the ЗНТ-9 simulator loses its answer, so the identification request is the one lost;
    // the exchange's first identify attempt gets no reply.
    znt.Faults = {sim::TModbusInstrument::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    // Only id 0 is sent: a lost identification during a read-all ends it with no chunk request.
    EXPECT_EQ(Ids(), std::vector<TRequestId>{0});
    EXPECT_EQ(ex.TransferState, tsIdle) << "a lost identification ends the read-all";

    // A chunk answered after the read-all was given up changes nothing.
    Identify();
    ex.MultiRequest(TModbusExchange::mrReadAll);
    ASSERT_EQ(Ids(), std::vector<TRequestId>{60});
    // The queued chunk request is dropped and the transfer ended, so the answer built next arrives
    // after the read-all was given up.
    sender.queue.clear();
    ex.EndTransfer();
    device.Reg(30001) = 0x1234;
    const auto late = device.Answer(sender.sent[0].Data);
    ASSERT_TRUE(late);
    // The late answer carries the chunk's own id, 60, and is still neither stored nor followed by
    // the next chunk.
    ex.OnRecvPacket(late->data(), uint16_t(late->size()), 60);
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_EQ(sender.sent.size(), 1u) << "no next chunk";
    EXPECT_EQ(ex.InputWord(30001), 0) << "nothing lands in the images";
}
