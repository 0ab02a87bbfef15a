/*
 * Drives the instrument exchange against a simulated instrument through a queueing sender. It
 * checks the Modbus requests sent, identification, the contour copies, archive paging and retries,
 * and the pre-decoding of the non-staff journal. The fixture connects the exchange to the sender
 * and to a test view that says which archives and parts are wanted. Pump hands queued requests to
 * the device and its answers back to the exchange, up to a limit. Requests turns the sent log into
 * id, function, first register and count. Identify brings identification to state 2 and clears the
 * log, so that later checks see only the test's own traffic.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/devices/klr100/klr100fixture.h"

using namespace devcommon;
using namespace KLR_100_namespace;
using klr100test::TView;
using sim::Bytes;

namespace {

class Klr100Exchange : public ::testing::Test {
protected:
    // ex is built on sender, so sender must be declared before ex, as it is. The view is set
    // before any request goes out.
    Klr100Exchange() : ex(sender) { ex.SetView(&view); }

    void Pump(size_t limit = 200) { klrtest::Deliver(sender, device, ex, limit); }
    void Identify()
    {
        ex.SendSlaveIdRequest(false);
        Pump();
        ASSERT_EQ(ex.IdentificationState, 2);
        sender.sent.clear();
    }
    // {id, function, first register, count} of every request sent.
    struct Request {
        TRequestId id;
        int function, reg, count;
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> Requests() const
    {
        std::vector<Request> out;
        for (const auto& s : sender.sent) {
            const auto& d = s.Data;
            // The identification request carries no register.
            if (d.size() < 8) {
                out.push_back({s.Id, d[1], 0, 0});
                continue;
            }
            const bool input = d[1] == 4;
            // Function 4 counts from 30001 and every other function from 40001, with big-endian
            // address and count. For example, address 19 with function 4 gives 30020.
            out.push_back({s.Id, d[1], (input ? 30001 : 40001) + (d[2] << 8 | d[3]), d[4] << 8 | d[5]});
        }
        return out;
    }
    bool Said(const std::string& line) const
    {
        return std::find(sender.console.begin(), sender.console.end(), line) != sender.console.end();
    }
    // Reads the day archive alone, as the page would.
    void ReadDays()
    {
        // Only the day archive stays wanted.
        view.wanted[akHour] = view.wanted[akMonth] = false;
        ex.MultiRequest(TModbusExchange::mrArchive);
        Pump();
    }

    klrtest::TQueueSender sender;
    TView view;
    sim::TKlr100Instrument device;
    TKLR100Exchange ex;
};

}  // namespace

TEST_F(Klr100Exchange, LayoutTablesCoverTheImagesAndConvertBack)
{
    // The layout tables must add up exactly to the image sizes, with 18 and 75 entries.
    EXPECT_EQ(LayoutWords(InputLayout, 18), InputImageWords);
    EXPECT_EQ(LayoutWords(HoldingLayout, 75), HoldingImageWords);
    std::vector<uint16_t> image(InputImageWords);
    // Every word is distinct (7, 0x0109, 0x020B …), so any swap changes the image. Applying the
    // conversion twice must restore it.
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint16_t(0x0102 * i + 7);
    const auto before = image;
    ConvertInputImage(image.data());
    EXPECT_NE(image, before);
    ConvertInputImage(image.data());
    EXPECT_EQ(image, before);
}

TEST_F(Klr100Exchange, ContourWindowsAndWritesRunPerContour)
{
    Identify();
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        sender.sent.clear();
        for (int page : {1, 10, 11, 12, 13}) ex.RequestPage(page, n, false);
        for (int section = 0; section < 4; ++section) ex.WriteContourSection(section, n);
        // Holding windows are 118 registers apart per contour. 14 + 51 + 44 + 9 = 118, so the four
        // sections cover one contour exactly.
        const int s = 118 * n;
        // For n = 2, the input window starts at 30168 (30020 + 148) and the first section at 40356
        // (40120 + 236). Ids step by one per contour, and writes use function 16 on the same
        // ranges.
        const std::vector<Request> golden = {
            {5 + n, 4, 30020 + 74 * n, 74},   {20 + n, 3, 40120 + s, 14}, {24 + n, 3, 40134 + s, 51},
            {28 + n, 3, 40185 + s, 44},       {32 + n, 3, 40229 + s, 9},  {58 + n, 16, 40120 + s, 14},
            {62 + n, 16, 40134 + s, 51},      {66 + n, 16, 40185 + s, 44}, {70 + n, 16, 40229 + s, 9},
        };
        EXPECT_EQ(Requests(), golden);
    }
    // Out of range, the contour pages and writes send nothing; the pages of
    // two windows send both, in order.
    sender.sent.clear();
    for (int n : {-1, 4})
        for (int page : {1, 10, 11, 12, 13}) ex.RequestPage(page, n, false);
    ex.WriteContourSection(0, 4);
    ex.WriteContourSection(4, 0);
    ex.RequestPage(2, -1, false);
    ex.RequestPage(7, 0, false);
    ex.RequestPage(4, 3, false);
    ex.RequestPage(17, 0, false);
    // All the out-of-range calls together send nothing, so these four requests come only from the
    // last four page calls.
    EXPECT_EQ(Requests(), (std::vector<Request>{
                              {9, 3, 40001, 27}, {10, 4, 30002, 7}, {40, 4, 30423, 12}, {44, 4, 30452, 16}}));
}

TEST_F(Klr100Exchange, ReadAllChunksAndPeriodEndsAsTheInstrumentExpects)
{
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    std::vector<TRequestId> ids;
    for (const auto& r : Requests()) ids.push_back(r.id);
    // Identification, id 0, comes first, then ids 91 to 100 in order.
    EXPECT_EQ(ids, (std::vector<TRequestId>{0, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100}));
    EXPECT_EQ(Requests()[4], (Request{94, 4, 30382, 86}));
    EXPECT_EQ(Requests()[10], (Request{100, 3, 40636, 103}));
    EXPECT_EQ(ex.TransferState, tsIdle);
    // Every page window shown once, the start of operation before the contours.
    ASSERT_EQ(view.shown.size(), 38u);
    EXPECT_EQ(std::vector<TRequestId>(view.shown.begin(), view.shown.begin() + 8),
              (std::vector<TRequestId>{4, 10, 5, 6, 7, 8, 9, 11}));
    EXPECT_EQ(view.shown.back(), 44);

    // 15.12.2023 to 31.12.2023: the ends raised byte-wise, without carry.
    sender.sent.clear();
    // With a period set, one search (function 66) is sent for the start and one for the end of
    // each archive kind, kind 2 first. The payload is the bytes between the function code and the
    // CRC.
    view.period = true;
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    std::vector<Bytes> searches;
    for (const auto& s : sender.sent)
        if (s.Data[1] == 66) searches.emplace_back(s.Data.begin() + 2, s.Data.end() - 2);
    // Each end is raised by one in a single byte, without carry: kind 2 goes from month 12 to 13,
    // and kinds 1 and 0 from day 31 to 32.
    EXPECT_EQ(searches, (std::vector<Bytes>{{2, 23, 12, 15}, {2, 23, 13, 31}, {1, 23, 12, 15}, {1, 23, 12, 32},
                                            {0, 23, 12, 15}, {0, 23, 12, 32}}));
}

TEST_F(Klr100Exchange, IdentificationTakesTheTagAndMajorVersionUpToTwo)
{
    struct Case {
        const char* tag;
        uint8_t major;
        int state;
        const char* version;
    } cases[] = {
        {"KLR100", 2, 2, "KLR-Н100.1.0 версия 2.3"},
        {"KLR100", 3, 1, ""},
        {"KLR130", 2, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag + std::to_string(c.major));
        device.Tag = c.tag;
        // Byte 2 is the major version. A major of 3, or another tag, leaves identification at
        // state 1 and logs the console message.
        device.VersionBytes[2] = c.major;
        sender.console.clear();
        ex.SendSlaveIdRequest(false);
        Pump();
        EXPECT_EQ(ex.IdentificationState, c.state);
        EXPECT_EQ(ex.VersionText, c.version);
        EXPECT_EQ(Said("Неизвестная версия прибора"), c.state == 1);
    }
    // A refused version still shows its text.
    EXPECT_EQ(view.version, "KLR-Н100.1.0 версия 3.3");
}

TEST_F(Klr100Exchange, ContourCopiesFollowTheirWindowsAndClearWhenTheChanelCloses)
{
    device.SetFloat(30020 + 74 * 2, 12.5f);         // contour 2, first value
    // Contour 3's window starts at 40474 (40120 + 354), so register +14 is word 14 of
    // ContureSettings[3].
    device.Reg(40120 + 118 * 3 + 14) = 0x1234;      // contour 3, first word of its channels
    device.SetU32(40120 + 118 * 3 + 1, 0xA1B2C3D4);  // contour 3, a 32-bit setting
    Identify();
    ex.RequestPage(1, 2, false);
    ex.RequestPage(11, 3, false);
    ex.RequestPage(10, 3, false);
    Pump();
    float q;
    std::memcpy(&q, ex.ContureCurrent[2].data(), 4);
    EXPECT_EQ(q, 12.5f);
    EXPECT_EQ(ex.ContureSettings[3][14], 0x1234);
    uint32_t u;
    // The 32-bit value kept over words 1 and 2 reads back unchanged.
    std::memcpy(&u, &ex.ContureSettings[3][1], 4);
    EXPECT_EQ(u, 0xA1B2C3D4u);

    // A changed setting goes back to its contour's registers only.
    ex.ContureSettings[3][14] = 0x4321;
    ex.WriteContourSection(1, 3);
    Pump();
    EXPECT_EQ(device.RegValue(40120 + 118 * 3 + 14), 0x4321);
    // The console message counts contours from one, so contour index 3 is reported as system 4.
    EXPECT_TRUE(Said("Настройки каналов тепловой системы 4 установлены"));

    // Resetting identification zeroes every current copy but keeps the settings.
    ex.ResetIdentification();
    EXPECT_EQ(ex.IdentificationState, 0);
    for (const auto& c : ex.ContureCurrent)
        for (uint16_t w : c) ASSERT_EQ(w, 0);
    EXPECT_EQ(ex.ContureSettings[3][14], 0x4321);  // the settings stay
}

// How the records come together, page by page, for the frame sizes and parts
// wanted that make the instrument split them or pack them.
TEST_F(Klr100Exchange, RecordsAreAssembledAcrossPagesAndPackedWithinThem)
{
    struct Case {
        const char* name;
        uint8_t kind;
        size_t frame;
        uint8_t parts;
        uint8_t records;
        std::vector<uint8_t> asked;  // parts byte of each page request
    } cases[] = {
        {"day split in four: general and contour 0, then one contour a page", 1, 200, 0xF8, 2,
         {0xF8, 0xE0, 0xC0, 0x80, 0xF8, 0xE0, 0xC0, 0x80}},
        {"day split in two", 1, 300, 0xF8, 2, {0xF8, 0xC0, 0xF8, 0xC0}},
        {"day general parts only, eight a page", 1, 300, 0x08, 10, {0x08, 0x08}},
        {"hour whole, one a page", 0, 300, 0xF8, 3, {0xF8, 0xF8, 0xF8}},
        {"hour general and contour 3, three a page", 0, 300, 0x88, 5, {0x88, 0x88}},
        {"month contours 1 and 3", 2, 200, 0xA0, 2, {0xA0, 0x80, 0xA0, 0x80}},
    };
    Identify();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bytes> ring;
        for (uint8_t i = 0; i < c.records; ++i) ring.push_back(klr100test::ArchiveRecord(c.kind, i));
        // Only the wanted kind's ring holds records. The other rings are emptied, so no stray
        // record can come back.
        for (uint8_t k = 0; k < 3; ++k) device.SetRing(k, k == c.kind ? ring : std::vector<Bytes>{}, 0, k == c.kind ? c.records : 0);
        device.FrameSize = c.frame;
        device.PartsAsked.clear();
        view.parts = c.parts;
        for (int k = 0; k < 3; ++k) view.wanted[k] = k == c.kind;
        sender.console.clear();
        ex.MultiRequest(TModbusExchange::mrArchive);
        Pump();
        // Each page asks for the parts still missing. In the day case split in four, 0xF8 is
        // followed by 0xE0, 0xC0 and 0x80 as the pages arrive.
        EXPECT_EQ(device.PartsAsked, c.asked);
        EXPECT_TRUE(Said("Архив считан"));
        std::vector<Bytes> got;
        if (c.kind == 0)
            for (const auto& r : ex.HourRecords) got.push_back(klr100test::BytesOf(r));
        else
            for (const auto& r : (c.kind == 1 ? ex.DayRecords : ex.MonthRecords)) got.push_back(klr100test::BytesOf(r));
        ASSERT_EQ(got.size(), c.records);
        for (uint8_t i = 0; i < c.records; ++i) EXPECT_EQ(got[i], klr100test::Expected(c.kind, i, c.parts)) << int(i);
        // The received-parts mask is back to zero once the transfer has finished.
        EXPECT_EQ(ex.ReceivedParts, 0);
    }
}

// A page that moves nothing on is a loss: asked again three times at the
// same start for the same parts, then the transfer ends with what it has.
TEST_F(Klr100Exchange, PagesThatBringNothingAreLossesAndEndTheTransferAfterThreeRetries)
{
    using F = sim::TKlr100Instrument::TPageFault;
    struct Case {
        const char* name;
        std::vector<F> faults;
        size_t records;  // kept when the transfer ends
        bool exhausted;
        std::vector<uint8_t> asked;
    } cases[] = {
        {"zero records, then the page", {F::pfNone, F::pfZeroRecords}, 2, false, {0xF8, 0xC0, 0xC0, 0xF8, 0xC0}},
        {"zero records four times", {F::pfZeroRecords, F::pfZeroRecords, F::pfZeroRecords, F::pfZeroRecords}, 0, true,
         {0xF8, 0xF8, 0xF8, 0xF8}},
        {"a count past the bytes, four times", {F::pfNone, F::pfNone, F::pfShortPage, F::pfShortPage,
                                                F::pfShortPage, F::pfShortPage}, 1, true,
         {0xF8, 0xC0, 0xF8, 0xF8, 0xF8, 0xF8}},
        {"lost and spoiled mid-record", {F::pfNone, F::pfLost, F::pfBadCrc}, 2, false,
         {0xF8, 0xC0, 0xC0, 0xC0, 0xF8, 0xC0}},
    };
    Identify();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two day records for each case. The faults are queued and taken one per page, in order.
        device.SetRing(1, {klr100test::ArchiveRecord(1, 0), klr100test::ArchiveRecord(1, 1)}, 0, 2);
        device.PageFaults.assign(c.faults.begin(), c.faults.end());
        device.PartsAsked.clear();
        sender.console.clear();
        ReadDays();
        EXPECT_EQ(ex.TransferState, tsIdle);
        EXPECT_EQ(ex.DayRecords.size(), c.records);
        EXPECT_EQ(Said("Истекли попытки запроса"), c.exhausted);
        EXPECT_EQ(Said("Архив считан не полностью"), c.exhausted);
        EXPECT_EQ(Said("Архив считан"), !c.exhausted);
        EXPECT_EQ(device.PartsAsked, c.asked);
        // Every retry carries the id of the page it repeats.
        for (size_t i = 1; i < sender.sent.size(); ++i) {
            const auto &s = sender.sent[i], &before = sender.sent[i - 1];
            // A retry is an identical page request (function 65) sent right after the one it
            // repeats.
            if (s.Data[1] == 65 && s.Data == before.Data) {
                EXPECT_EQ(s.Id, before.Id);
            }
        }
        sender.sent.clear();
    }
}

// An answer that repeats parts already received, or claims more than it
// holds, is not taken; nothing is read past its end.
TEST_F(Klr100Exchange, AnAnswerThatRepeatsReceivedPartsIsALoss)
{
    device.SetRing(1, {klr100test::ArchiveRecord(1, 0)}, 0, 1);
    device.FrameSize = 200;
    Identify();
    view.wanted[akHour] = view.wanted[akMonth] = false;
    ex.MultiRequest(TModbusExchange::mrArchive);
    // A limit of two delivers just the pointer read and the first page, leaving the second page
    // request pending.
    klrtest::Deliver(sender, device, ex, 2);  // the pointers and the first page
    ASSERT_EQ(ex.ReceivedParts, 0x18);
    const auto page = sender.queue.back();
    sender.queue.clear();
    Bytes again{1, 65, 1, 0x10, 0, 0, 1};
    again.resize(7 + 111, 0x33);
    for (int i = 0; i < 4; ++i) {
        const Bytes a = sim::TModbusInstrument::WithCrc(again);
        // Given four times under the pending page's id: the first answer and three retries. All
        // are refused, because they repeat part 0x10, and then the attempts run out.
        ex.OnRecvPacket(a.data(), uint16_t(a.size()), page.Id);
    }
    EXPECT_TRUE(Said("Истекли попытки запроса"));
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_TRUE(ex.DayRecords.empty());
    // After the first page, every request asked for the parts missing.
    std::vector<int> asked;
    for (const auto& s : sender.sent)
        if (s.Data[1] == 65) asked.push_back(s.Data[3]);
    // After 0x18 has arrived, the missing parts are 0xF8 & ~0x18 = 0xE0, asked four times in all.
    EXPECT_EQ(asked, (std::vector<int>{0xF8, 0xE0, 0xE0, 0xE0, 0xE0}));
}

TEST_F(Klr100Exchange, NsCategoryFilterPicksTheGroupsOfTheTickedParts)
{
    auto record = [](uint16_t code, uint32_t old, uint32_t now) {
        JournalStruct r{};
        r.Year = 23, r.Month = 12, r.Date = 1;
        // The low 12 bits of the code are the index and the top 4 bits are the type. For example,
        // 0xF00B gives Index 11 and Type 15.
        r.Index = code & 0xFFF;
        r.Type = code >> 12;
        r.OldVal = old, r.NewVal = now;
        return r;
    };
    const std::vector<JournalStruct> records = {record(4, 0x1, 0x6), record(0, 0, 0x3), record(8, 0x1000, 0),
                                                record(0xF00B, 0, 1)};
    struct Case {
        uint8_t mask;
        std::vector<std::pair<uint16_t, uint8_t>> events;  // group, flag byte
    } cases[] = {
        {0x08, {{0, 0x80}, {0, 0x81}, {11, 0x80}}},
        {0x20, {{4, 0x00}, {4, 0x81}, {4, 0x82}, {8, 0x0C}}},
        {0x40, {}},
        {0xFF, {{4, 0x00}, {4, 0x81}, {4, 0x82}, {0, 0x80}, {0, 0x81}, {8, 0x0C}, {11, 0x80}}},
    };
    // Events follow the order of the records, and one record can give several events. Under 0xFF,
    // the record with code 4 alone gives three events. A mask of 0x40 selects no group.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mask));
        std::vector<NotStaffPreDecodedStruct> events;
        PreDecodeNotStaff(records, events, c.mask);
        std::vector<std::pair<uint16_t, uint8_t>> got;
        for (const auto& e : events) got.push_back({uint16_t(e.Group), uint8_t(e.Bit)});
        EXPECT_EQ(got, c.events);
    }
}
