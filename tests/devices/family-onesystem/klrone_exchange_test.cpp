/*
 * Runs every exchange test once per instrument model listed by Models(). The fixture provides the
 * exchange ex, a sender that records each outgoing frame with its id and silent flag, a simulated
 * device that answers, and a view that records what is shown. Pump delivers the device's answers
 * back to the exchange. The tests cover identification, page request windows, chunked read-all,
 * lost answers and retries, archive date search, record sizes, and writes that must wait for
 * identification.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/devices/family-onesystem/klrone_fixture.h"

using namespace devcommon;
using namespace klronetest;
using sim::Bytes;

namespace {

// Reads two consecutive image words as one host-order 32-bit value; the image must hold word + 1
// elements.
uint32_t HostU32(const std::vector<uint16_t>& image, size_t word)
{
    uint32_t v;
    std::memcpy(&v, &image[word], 4);
    return v;
}

}  // namespace

TEST_P(OneExchange, IdentificationRequestAndVersion)
{
    ex.SendSlaveIdRequest(true);
    ASSERT_EQ(sender.sent.size(), 1u);
    // Address 1, function 17, with the CRC appended.
    EXPECT_EQ(sender.sent[0].Data, sim::TModbusInstrument::WithCrc({1, 17}));
    EXPECT_EQ(sender.sent[0].Id, IdentificationId);
    EXPECT_TRUE(sender.sent[0].Silent);
    Pump();
    // A matching answer leaves IdentificationState at 2; a refused tag leaves it at 1.
    EXPECT_EQ(ex.IdentificationState, 2);
    EXPECT_EQ(view.version, GetParam().Version);

    // Another model's tag is refused.
    device.Tag = GetParam().Instrument == sim::TKLROneInstrument::mKlr120 ? "KLR020" : "KLR120";
    sender.console.clear();
    ex.SendSlaveIdRequest(false);
    Pump();
    EXPECT_EQ(ex.IdentificationState, 1);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Неизвестная версия прибора"});
}

TEST_P(OneExchange, EveryPageWindow)
{
    Identify();
    // Asks for pages 0 to 19, but only the pages in the model's table send a request, as the count
    // check shows.
    for (int page = 0; page <= 19; ++page) ex.RequestPage(page, 0, false);
    std::vector<std::pair<int, TWindowRow>> expected = GetParam().Pages;
    ASSERT_EQ(sender.sent.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const TWindowRow& w = expected[i].second;
        // The register becomes a zero-based offset, high byte first. For example, 40110 % 10000 −
        // 1 = 109, giving the bytes 0x00 and 0x6D. The count follows in the same order.
        const Bytes reg{uint8_t((w.Register % 10000 - 1) >> 8), uint8_t((w.Register % 10000 - 1) & 0xFF),
                        uint8_t(w.Count >> 8), uint8_t(w.Count & 0xFF)};
        EXPECT_EQ(sender.sent[i].Id, w.Id) << "page " << expected[i].first;
        EXPECT_EQ(sender.sent[i].Data, sim::TModbusInstrument::WithCrc(
                                           {1, w.Function, reg[0], reg[1], reg[2], reg[3]}))
            << "page " << expected[i].first << " id " << w.Id;
    }
    // Every window is answered by the simulator and shown by its id.
    Pump();
    std::vector<TRequestId> ids;
    for (const auto& p : expected) ids.push_back(p.second.Id);
    EXPECT_EQ(view.shown, ids);
}

TEST_P(OneExchange, ReadAllInChunksConvertsOnceAtTheEnd)
{
    // A 32-bit value whose top byte would come out wrong from a second
    // conversion, in each image.
    device.SetU32(40001, 0x01020304);
    device.SetU32(30009, 0xA1B2C3D4);
    // Read-all sends identification first and then each chunk in order.
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    std::vector<TRequestId> ids{IdentificationId};
    for (const auto& c : GetParam().Chunks) ids.push_back(c.Id);
    EXPECT_EQ(SentIds(), ids);
    for (size_t i = 0; i < GetParam().Chunks.size(); ++i) {
        const TWindowRow& c = GetParam().Chunks[i];
        const auto& data = sender.sent[i + 1].Data;
        EXPECT_EQ(data[1], c.Function);
        EXPECT_EQ(data[2] << 8 | data[3], c.Register % 10000 - 1);
        EXPECT_EQ(data[4] << 8 | data[5], c.Count);
    }
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_EQ(HostU32(ex.HoldingImage, 0), 0x01020304u);
    EXPECT_EQ(HostU32(ex.InputImage, 8), 0xA1B2C3D4u);
    EXPECT_EQ(view.shown, GetParam().ShownAfterReadAll);
}

TEST_P(OneExchange, ReadAllFaults)
{
    // A lost chunk after the first is sent again.
    device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    const TRequestId first = GetParam().Chunks[0].Id;
    // Assumes the model's chunk ids are consecutive: first + 1 is the lost chunk, and it is sent
    // twice.
    std::vector<TRequestId> ids{0, first, first + 1, first + 1};
    for (size_t i = 2; i < GetParam().Chunks.size(); ++i) ids.push_back(GetParam().Chunks[i].Id);
    EXPECT_EQ(SentIds(), ids);
    EXPECT_EQ(ex.TransferState, tsIdle);

    // The first chunk is retried only where the model starts it with fresh retries.
    sender.sent.clear(), sender.console.clear();
    device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    if (GetParam().RetryFirstSteps)
        EXPECT_EQ(sender.sent[2].Id, first);
    else
        EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, first}));

    // A lost identification ends the read-all, so polling resumes.
    sender.sent.clear(), sender.console.clear();
    // Losing the identification answer means no chunk is sent at all.
    device.Faults = {sim::TModbusInstrument::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0}));
}

TEST_P(OneExchange, DateSearchBytes)
{
    Identify();
    view.period = true;
    view.begin = {2023, 12, 1};
    view.end = {2023, 12, 31};
    device.SetRings();
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    const TRequestId s = GetParam().FirstSearchId;
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{1, s, s + 1, s + 2, s + 3, s + 4, s + 5}));
    // Three pairs of begin and end keys, tagged 2, 1 and 0, each with the year given as 23. The
    // first pair ends at month 13 and the others at day 32, one past the last month or day of the
    // period.
    const Bytes expected[6] = {{2, 23, 12, 1}, {2, 23, 13, 31}, {1, 23, 12, 1},
                               {1, 23, 12, 32}, {0, 23, 12, 1}, {0, 23, 12, 32}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sender.sent[size_t(i) + 1].Data[1], 66);
        EXPECT_EQ(Payload(sender.sent[size_t(i) + 1].Data), expected[i]) << i;
    }
    // The device rings hold no records, so every search comes back empty.
    EXPECT_EQ(sender.console, std::vector<std::string>{"Нет записей в заданном периоде"});

    // A lost first search step.
    sender.sent.clear(), sender.console.clear();
    device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    if (GetParam().RetryFirstSteps) {
        EXPECT_EQ(sender.sent[2].Id, s);
        EXPECT_EQ(sender.sent.size(), 8u);
    } else {
        EXPECT_EQ(SentIds(), (std::vector<TRequestId>{1, s}));
        EXPECT_EQ(sender.console, std::vector<std::string>{"Истекли попытки запроса"});
    }
}

TEST_P(OneExchange, ArchiveAndJournalRecordsKeepTheirSizes)
{
    Identify();
    // Builds a raw record of the given size with year 24, month 3, the day and the hour, and a
    // tell-tale last byte.
    auto record = [](size_t size, uint8_t day, uint8_t hour) {
        Bytes r(size, 0);
        r[0] = 24, r[1] = 3, r[2] = day, r[3] = hour;
        r[size - 1] = uint8_t(0xA0 | day);  // the last byte tells a cut record
        return r;
    };
    for (uint8_t d = 1; d <= 2; ++d) device.Month.push_back(record(128, d, 0));
    for (uint8_t d = 1; d <= 3; ++d) device.Day.push_back(record(128, d, 0));
    for (uint8_t h = 0; h < 5; ++h) device.Hour.push_back(record(64, 7, h));
    for (uint8_t i = 0; i < 20; ++i) device.NotStaff.push_back(record(16, 9, i));
    device.SetRings();
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    ASSERT_EQ(ex.MonthRecords.size(), 2u);
    ASSERT_EQ(ex.DayRecords.size(), 3u);
    ASSERT_EQ(ex.HourRecords.size(), 5u);
    EXPECT_EQ(ex.DayRecords[2].Period.Date, 3);
    // 0xA3 is the last byte of a 128-byte record for day 3, so that record arrived whole.
    EXPECT_EQ(ex.DayRecords[2].Total.Reserved[3], 0xA3);
    EXPECT_EQ(ex.HourRecords[4].Hour, 4);
    // 0xA7 is the last byte of a 64-byte hour record on day 7.
    EXPECT_EQ(ex.HourRecords[4].Reserved[2], 0xA7);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Архив считан"});
    EXPECT_EQ(sender.sent[1].Id, 1000);

    sender.sent.clear(), sender.console.clear();
    ex.MultiRequest(TModbusExchange::mrNotStaff);
    Pump();
    ASSERT_EQ(ex.NotStaffRecords.size(), 20u);
    EXPECT_EQ(ex.NotStaffRecords[19].Hour, 19);
    EXPECT_EQ(sender.sent[1].Id, NotStaffPageId);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Журнал НС считан"});
}

TEST_P(OneExchange, WriteBeforeIdentificationSendsOnlyIdentification)
{
    // Without identification the write is held back. Only a non-silent identification request goes
    // out.
    ex.SendWrite(GetParam().Profile().Writes.front().Id);
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{IdentificationId}));
    EXPECT_FALSE(sender.sent[0].Silent);
    Pump();
    // Identified: the serial number goes out as a 32-bit value, high word first.
    const uint32_t serial = 12345678;
    std::memcpy(&ex.HoldingWord(40001), &serial, 4);
    sender.sent.clear();
    ex.SendWrite(GetParam().Profile().Writes.front().Id);
    ASSERT_EQ(sender.sent.size(), 1u);
    // Register 0, count 2, byte count 4, then 12345678 = 0x00BC614E with the high word first.
    EXPECT_EQ(Payload(sender.sent[0].Data), (Bytes{0, 0, 0, 2, 4, 0x00, 0xBC, 0x61, 0x4E}));
    EXPECT_EQ(HostU32(ex.HoldingImage, 0), serial);  // the image stays in host order
    Pump();
    EXPECT_EQ(device.RegValue(40001), 0x00BC);
    EXPECT_EQ(device.RegValue(40002), 0x614E);
}

// One instantiation per model row, each named by RowName.
INSTANTIATE_TEST_SUITE_P(Models, OneExchange, ::testing::ValuesIn(Models()), RowName);
