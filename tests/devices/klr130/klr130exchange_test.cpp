/*
 * Drives TKLR130Exchange through a fixture that pairs it with a simulated KLR130 Modbus
 * instrument. Requests land in sender.sent, Pump delivers the instrument's answers back, and
 * console lines, resets and view calls are recorded for checking. The tests cover identification
 * and how it gates reads and writes, how answer windows are copied into the holding and input
 * register images in host order, and the secret byte ranges of requests and answers. They also
 * cover answer errors and the multi-request transfers (bulk read, journals, archive pages, date
 * search) with their retry rules. IdentificationState reads 0 before any answer, 2 once an answer
 * is accepted and 1 once it is refused.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devices/klr130/klr130exchange.h"
#include "tests/devices/kit/klr/klrexchange_fixture.h"
#include "tests/sim/modbusinstrument.h"

using namespace KLR_130_namespace;
using namespace devcommon;

namespace {

using klrtest::TQueueSender;

// Fixture over the shared exchange test base, which supplies ex, device, sender and view; the two
// dates given to the base fall in 2024.
class KLR130Exchange : public klrtest::TExchangeTest<TKLR130Exchange, sim::TKLR130Instrument, 1000> {
protected:
    KLR130Exchange() : TExchangeTest({2024, 3, 1}, {2024, 3, 31}) {}

    // Hands a frame to the exchange as if the sender had received it for request id; the length is
    // cast to uint16_t, which is enough for every frame built here.
    void Answer(const sim::Bytes& frame, TRequestId id)
    {
        ex.OnRecvPacket(frame.data(), uint16_t(frame.size()), id);
    }
    // Reads two consecutive image words starting at word as one uint32_t in host byte order;
    // memcpy avoids an aliasing cast, and word + 1 must lie inside the image.
    uint32_t HostU32(const std::vector<uint16_t>& image, size_t word)
    {
        uint32_t v;
        std::memcpy(&v, &image[word], 4);
        return v;
    }
};

// Builds a function-17 answer with byte count 10, a six-byte tag and the bytes 1, 0, major, 7,
// then cuts or zero-pads it to length minus the two CRC bytes. For length 15 the 13 built bytes
// stay as they are and the CRC makes 15, so only 15 matches the declared byte count; 14 drops the
// final 7 and 16 adds one zero.
sim::Bytes IdentAnswer(size_t length, const char* tag, uint8_t major)
{
    sim::Bytes a{1, 17, 10};
    // Exactly six bytes are taken, so tag needs at least six characters.
    a.insert(a.end(), tag, tag + 6);
    a.insert(a.end(), {1, 0, major, 7});
    a.resize(length - 2, 0);
    return sim::TModbusInstrument::WithCrc(a);
}

}  // namespace

TEST_F(KLR130Exchange, IdentificationAnswers)
{
    struct Case {
        size_t length;
        const char* tag;
        uint8_t major;
        int state;
    };
    // Length, tag, major and expected state: majors 0 and 2 are accepted, major 3 is refused, and
    // so is any length other than 15 or a different tag.
    const Case cases[] = {
        {15, "KLR130", 2, 2}, {15, "KLR130", 0, 2}, {15, "KLR130", 3, 1},
        {14, "KLR130", 2, 1}, {16, "KLR130", 2, 1}, {15, "KLR030", 1, 1},
    };
    for (const auto& c : cases) {
        // Each case starts unidentified, with an empty version edit and console, so one case's
        // result cannot leak into the next.
        ex.ResetIdentification();
        view.version.clear();
        sender.console.clear();
        Answer(IdentAnswer(c.length, c.tag, c.major), IdentificationId);
        EXPECT_EQ(ex.IdentificationState, c.state) << c.length << c.tag << int(c.major);
        // An accepted answer builds the version text from major and the trailing 7 and writes no
        // console line; any refusal leaves the text empty and writes one line.
        if (c.state == 2) {
            EXPECT_EQ(ex.VersionText, "KLR-Н130.1.0 версия " + std::to_string(c.major) + ".7");
            EXPECT_TRUE(sender.console.empty());
        } else {
            EXPECT_EQ(ex.VersionText, "");
            EXPECT_EQ(sender.console, std::vector<std::string>{"Неизвестная версия прибора"});
        }
    }
    // A refused version is still shown in the version edit.
    EXPECT_EQ(view.version, "");
    // The loop ended on a tag refusal, which left the edit empty; a refusal by major alone still
    // fills it and stores VersionMajor.
    Answer(IdentAnswer(15, "KLR130", 3), IdentificationId);
    EXPECT_EQ(view.version, "KLR-Н130.1.0 версия 3.7");
    EXPECT_EQ(ex.VersionMajor, 3);
}

TEST_F(KLR130Exchange, PageReadWhileUnidentifiedIdentifiesFirst)
{
    device.SetU32(40001, 12345678);                         // serial number, 32-bit
    device.Reg(40003) = 24;                                 // year
    device.SetText(40011, "Boiler-7", 16);                  // object name
    device.Reg(30002) = 23;
    // Unidentified, a page-4 read sends identification before each of the page's two windows, ids
    // 5 and 6; with the third argument true every request is marked Silent.
    ex.RequestPage(4, 0, true);
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 5, 0, 6}));
    for (const auto& s : sender.sent) EXPECT_TRUE(s.Silent);
    EXPECT_EQ(ex.IdentificationState, 0);  // nothing changes before the first answer
    // Answers arrive only in Pump, which is why state 0 held above; afterwards both windows are
    // shown and the 32-bit serial reads back in host order from words 0 and 1.
    Pump();
    EXPECT_EQ(ex.IdentificationState, 2);
    EXPECT_EQ(view.shown, (std::vector<TRequestId>{5, 6}));
    EXPECT_EQ(HostU32(ex.HoldingImage, 0), 12345678u);
    EXPECT_EQ(ex.HoldingWord(40003), 24);
    EXPECT_EQ(0, std::memcmp(&ex.HoldingWord(40011), "Boiler-7", 8));
    EXPECT_EQ(ex.InputWord(30002), 23);

    // The page-4 read carries the password registers 40019-40026: the data
    // log masks them in the answer, and the answer's CRC after its registers.
    const auto& read = sender.sent[1];
    // Register count of the read, from request bytes 4 and 5, high byte first.
    const int count = read.Data[4] << 8 | read.Data[5];
    ASSERT_EQ(read.Secrets.answer.size(), 2u);
    // 3 header bytes (address, function, byte count) plus 18 registers from 40001 put 40019 at
    // offset 39; the 8 password registers are 16 bytes.
    EXPECT_EQ(read.Secrets.answer[0].offset, 3 + 2 * 18);
    EXPECT_EQ(read.Secrets.answer[0].length, 16);
    // The CRC follows the count registers: offset 3 + 2 * count, two bytes.
    EXPECT_EQ(read.Secrets.answer[1].offset, 3 + 2 * count);
    EXPECT_EQ(read.Secrets.answer[1].length, 2);

    // Identified: a read goes out alone.
    sender.sent.clear();
    // Once identified, page 0 maps to the single id 4, with no identification before it, and is
    // not Silent.
    ex.RequestPage(0, 0, false);
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{4}));
    EXPECT_FALSE(sender.sent[0].Silent);
    // Pages 1 and 21 send nothing, so the count stays at one.
    ex.RequestPage(1, 0, false);
    ex.RequestPage(21, 0, false);
    EXPECT_EQ(sender.sent.size(), 1u);
}

TEST_F(KLR130Exchange, PageReadLeavesOtherWindowsAlone)
{
    Identify();
    // Every 32-bit pair from 40028 to 40090 gets the float (r - 40000) / 4, so 40030 holds 7.5.
    for (uint16_t r = 40028; r < 40091; r += 2) device.SetFloat(r, float(r - 40000) / 4);
    device.SetU32(40001, 77);
    ex.RequestPage(4, 0, false);
    ex.RequestPage(5, 0, false);
    ex.RequestPage(0, 0, false);
    Pump();
    // Snapshot after pages 4, 5 and 0; the instrument's serial then changes to 99, so a stray
    // holding read would show.
    const auto holding = ex.HoldingImage;
    const auto input = ex.InputImage;
    device.SetU32(40001, 99);
    ex.RequestPage(18, 0, false);  // input windows only
    Pump();
    EXPECT_EQ(ex.HoldingImage, holding);
    // Only input words 191 to 229, registers 30192 to 30230, may change on page 18.
    for (size_t i = 0; i < input.size(); ++i)
        if (i < 191 || i >= 230) { EXPECT_EQ(ex.InputImage[i], input[i]) << i; }
    float f;
    std::memcpy(&f, &ex.HoldingWord(40030), 4);
    EXPECT_FLOAT_EQ(f, 30 / 4.0f);
    // Still 77: page 18 did not read the serial again.
    EXPECT_EQ(HostU32(ex.HoldingImage, 0), 77u);
}

TEST_F(KLR130Exchange, WriteWhileUnidentifiedSendsOnlyIdentification)
{
    // 65538 is 0x00010002, the words 1 and 2 that appear in the expected frame.
    const uint32_t serial = 65538;
    std::memcpy(&ex.HoldingWord(40001), &serial, 4);
    // Unidentified, a write sends only identification, and that request is not Silent.
    ex.SendWrite(idWriteSerial);
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0}));
    EXPECT_FALSE(sender.sent[0].Silent);
    Pump();
    EXPECT_EQ(device.U32(40001), 0u);  // the write was dropped

    sender.sent.clear();
    ex.SendWrite(idWriteSerial);
    ASSERT_EQ(SentIds(), (std::vector<TRequestId>{27}));
    // Function 16 at address 0 (40001), 2 registers, 4 bytes: the serial goes high word first as
    // 00 01 00 02, while the image keeps host order.
    const sim::Bytes expected = sim::TModbusInstrument::WithCrc({1, 16, 0, 0, 0, 2, 4, 0, 1, 0, 2});
    EXPECT_EQ(sender.sent[0].Data, expected);
    EXPECT_EQ(HostU32(ex.HoldingImage, 0), serial);
    Pump();
    // The confirmed write ends with a console line, one reset of the sender and id 27 reported to
    // the view.
    EXPECT_EQ(device.U32(40001), serial);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Заводской номер установлен"});
    EXPECT_EQ(sender.resets, 1);
    EXPECT_EQ(view.confirmed, std::vector<TRequestId>{27});

    // Password writes are marked secret in the request.
    sender.sent.clear();
    std::memcpy(&ex.HoldingWord(40019), "secret12", 8);
    ex.SendWrite(30);
    ASSERT_EQ(sender.sent.size(), 1u);
    ASSERT_EQ(sender.sent[0].Secrets.request.size(), 2u);
    // Offset 7 skips address, function, start, count and byte count (1 + 1 + 2 + 2 + 1); the
    // second range masks the trailing CRC.
    EXPECT_EQ(sender.sent[0].Secrets.request[0].offset, 7);
    EXPECT_EQ(sender.sent[0].Secrets.request[0].length, 8);
    EXPECT_EQ(sender.sent[0].Secrets.request[1].offset, sender.sent[0].Data.size() - 2);
    EXPECT_EQ(sender.sent[0].Secrets.request[1].length, 2);
}

TEST_F(KLR130Exchange, ErrorsOfAnswers)
{
    Identify();
    // CRC error outside a transfer: only the console line.
    device.Faults = {sim::TModbusInstrument::fBadCrc};
    ex.RequestPage(0, 0, false);
    Pump();
    EXPECT_EQ(sender.console, std::vector<std::string>{"Ошибка CRC"});
    // A bad CRC leaves the page unshown.
    EXPECT_TRUE(view.shown.empty());

    // Exception 7 and a short answer.
    sender.console.clear();
    device.Faults = {sim::TModbusInstrument::fException};
    ex.RequestPage(0, 0, false);
    Pump();
    EXPECT_EQ(sender.console, std::vector<std::string>{"Доступ к регистру закрыт"});
    // A three-byte answer for id 4, with no data or CRC, adds no further console line.
    Answer({1, 4, 2}, 4);
    EXPECT_EQ(sender.console.size(), 1u);

    // Answers to unused ids change nothing.
    const auto input = ex.InputImage;
    // Each id gets the instrument's valid answer to the last request, so only the id decides that
    // nothing is taken.
    for (TRequestId id : {55, 56, 63, 64, 65, 66, 67}) Answer(device.Answer(sender.sent.back().Data).value(), id);
    EXPECT_EQ(ex.InputImage, input);
    EXPECT_EQ(sender.console.size(), 1u);
}

TEST_F(KLR130Exchange, AnswerWindowsLongerAndShorterThanAsked)
{
    Identify();
    // Longer: 4 registers claimed for the 1-register temperature window.
    ex.InputWord(30214) = 0x1111;
    // Only the first register lands, high byte first as 0x0A0B; the 0xEE bytes are not copied.
    Answer(sim::TModbusInstrument::WithCrc({1, 4, 8, 0x0A, 0x0B, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}),
           idInternalTemperature);
    EXPECT_EQ(ex.InputWord(30213), 0x0A0B);
    EXPECT_EQ(ex.InputWord(30214), 0x1111);
    // A byte count beyond what the answer carries copies only what is there.
    ex.InputWord(30010) = 0x2222;
    // Byte count 210 but five data bytes: 00 00 00 05 fill 30009-30010 as 5, overwriting the
    // 0x2222 set just before.
    Answer(sim::TModbusInstrument::WithCrc({1, 4, 210, 0, 0, 0, 5, 0xAB}), idCurrentParams);
    EXPECT_EQ(HostU32(ex.InputImage, 8), 5u);
    // Shorter, ending inside a 32-bit value: that value keeps its old content.
    ex.InputWord(30011) = 0x3333;
    ex.InputWord(30012) = 0x4444;
    // Six bytes are three registers: 30009-30010 become 6, and the third would start the pair
    // 30011-30012, which it cannot complete, so both keep 0x3333 and 0x4444.
    Answer(sim::TModbusInstrument::WithCrc({1, 4, 6, 0, 0, 0, 6, 0x55, 0x55}), idCurrentParams);
    EXPECT_EQ(HostU32(ex.InputImage, 8), 6u);
    EXPECT_EQ(ex.InputWord(30011), 0x3333);
    EXPECT_EQ(ex.InputWord(30012), 0x4444);
    // The truncation fault of the instrument: still a valid, shorter answer.
    device.SetU32(30009, 0x01020304);
    device.Faults = {sim::TModbusInstrument::fTruncated};
    ex.RequestPage(0, 0, false);
    Pump();
    // The shortened answer still delivers 30009-30010 whole.
    EXPECT_EQ(HostU32(ex.InputImage, 8), 0x01020304u);
}

TEST_F(KLR130Exchange, BulkReadFillsBothImagesInHostOrder)
{
    // Each 32-bit pair from 40028 to 40086 holds 0x10000 * r + 7, a different value for each
    // register and below 2^32.
    for (uint16_t r = 40028; r < 40088; r += 2) device.SetU32(r, 0x10000u * r + 7);
    device.SetU32(30215, 0xCAFEBABE);
    device.Reg(30214) = 0x0102;
    device.SetText(40356, "+79001234567", 16);
    // The transfer state changes at once, before any answer.
    ex.MultiRequest(TModbusExchange::mrReadAll);
    EXPECT_EQ(ex.TransferState, tsReadAllIdent);
    Pump();
    // Identification, then chunk ids 58 to 62.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 58, 59, 60, 61, 62}));
    EXPECT_EQ(ex.TransferState, tsIdle);
    // The register r sits at image word r - 40001.
    for (uint16_t r = 40028; r < 40088; r += 2) EXPECT_EQ(HostU32(ex.HoldingImage, r - 40001), 0x10000u * r + 7) << r;
    EXPECT_EQ(HostU32(ex.InputImage, 30215 - 30001), 0xCAFEBABEu);
    EXPECT_EQ(ex.InputWord(30214), 0x0102);
    EXPECT_EQ(0, std::memcmp(&ex.HoldingWord(40356), "+79001234567", 12));
    // Every page is shown once, in id order.
    EXPECT_EQ(view.shown, (std::vector<TRequestId>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 24,
                                                   25, 26}));
    // The 127-register chunks are answered with 259 bytes.
    const auto answer = device.Answer(sender.sent[1].Data);
    EXPECT_EQ(answer->size(), 259u);
}

TEST_F(KLR130Exchange, BulkReadRetriesAndRefusal)
{
    // A chunk after the first is retried three times, then the read ends.
    device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNone,
                     sim::TModbusInstrument::fNoAnswer, sim::TModbusInstrument::fNoAnswer,
                     sim::TModbusInstrument::fNoAnswer, sim::TModbusInstrument::fNoAnswer};
    // Faults are taken one per request: identification and chunk 58 answer, then 59 goes
    // unanswered four times, the first send and three retries.
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 58, 59, 59, 59, 59}));
    // Running out of retries writes one line and returns to idle.
    EXPECT_EQ(sender.console, std::vector<std::string>{"Истекли попытки запроса"});
    EXPECT_EQ(ex.TransferState, tsIdle);

    // The first chunk goes out with no retries left.
    sender.sent.clear(), sender.console.clear();
    // One unanswered send of 58 ends the read with the same line.
    device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 58}));
    EXPECT_EQ(sender.console, std::vector<std::string>{"Истекли попытки запроса"});

    // A refused identification ends the bulk read.
    sender.sent.clear(), sender.console.clear();
    // Reset, so identification is asked again; fUnsupported makes the instrument refuse it, and
    // state 1 stops the read before any chunk.
    ex.ResetIdentification();
    device.Faults = {sim::TModbusInstrument::fUnsupported};
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0}));
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_EQ(ex.IdentificationState, 1);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Неизвестная версия прибора"});

    // A lost identification ends the bulk read with a line, so polling resumes.
    sender.sent.clear(), sender.console.clear();
    // The unanswered identification request is not sent again.
    device.Faults = {sim::TModbusInstrument::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Истекли попытки запроса"});
}

TEST_F(KLR130Exchange, CrcErrorInsideATransferCountsAsLoss)
{
    Identify();
    // The third request, chunk 59, gets a bad CRC.
    device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNone,
                     sim::TModbusInstrument::fBadCrc};
    ex.MultiRequest(TModbusExchange::mrReadAll);
    Pump();
    // Inside a transfer the bad CRC counts as a lost answer: 59 is sent again, the read goes on to
    // 62, and the CRC line is the only console line.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 58, 59, 59, 60, 61, 62}));
    EXPECT_EQ(sender.console, std::vector<std::string>{"Ошибка CRC"});
    EXPECT_EQ(ex.TransferState, tsIdle);
}

TEST_F(KLR130Exchange, JournalTransferInPages)
{
    Identify();
    // Forty 16-byte records; as the checks show, byte 4 becomes Min, byte 6 Index and byte 8 the
    // low byte of OldVal.
    for (int i = 0; i < 40; ++i) {
        sim::Bytes rec(16, 0);
        rec[0] = 24, rec[1] = 3, rec[2] = 5, rec[3] = 10, rec[4] = uint8_t(i), rec[6] = 2;
        rec[8] = uint8_t(i);
        device.NotStaff.push_back(rec);
    }
    device.SetRings();
    ex.MultiRequest(TModbusExchange::mrNotStaff);
    Pump();
    ASSERT_EQ(ex.NotStaffRecords.size(), 40u);
    EXPECT_EQ(ex.NotStaffRecords[39].Min, 39);
    EXPECT_EQ(ex.NotStaffRecords[39].OldVal, 39u);
    EXPECT_EQ(ex.NotStaffRecords[0].Index, 2);
    // 15 records per answer: three pages, all with id 5000.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{2, 5000, 5000, 5000}));
    EXPECT_EQ(sender.console, std::vector<std::string>{"Журнал НС считан"});
    // The table is filled once, after the last page.
    EXPECT_EQ(view.filled, std::vector<TTableSet>{tsNotStaffTable});

    // An empty operator journal.
    sender.console.clear();
    // With no operator records the transfer ends with its own line.
    ex.MultiRequest(TModbusExchange::mrJournal);
    Pump();
    EXPECT_EQ(sender.console, std::vector<std::string>{"Журнал оператора пуст"});
}

TEST_F(KLR130Exchange, ArchivePagesContinueTheIdCount)
{
    Identify();
    // Builds an archive record of size bytes dated 24/3/day in its first three bytes, the rest
    // zero.
    auto record = [](size_t size, uint8_t day) {
        sim::Bytes r(size, 0);
        r[0] = 24, r[1] = 3, r[2] = day;
        return r;
    };
    for (uint8_t d = 1; d <= 2; ++d) device.Month.push_back(record(191, d));
    for (uint8_t d = 1; d <= 3; ++d) device.Day.push_back(record(191, d));
    for (uint8_t d = 1; d <= 3; ++d) device.Hour.push_back(record(100, d));
    device.SetRings();
    // Hour records are not wanted, so only month and day records are asked for.
    view.wanted[akHour] = false;
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    // One day or month record per answer: pages 1000, 1001 (month), 1002.. (day).
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{1, 1000, 1001, 1002, 1003, 1004}));
    EXPECT_EQ(ex.MonthRecords.size(), 2u);
    EXPECT_EQ(ex.DayRecords.size(), 3u);
    EXPECT_TRUE(ex.HourRecords.empty());
    EXPECT_EQ(ex.DayRecords[2].Period.Date, 3);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Архив считан"});

    // A lost page is sent again with the same id, then the answer goes on.
    sender.sent.clear(), sender.console.clear();
    view.wanted[akMonth] = view.wanted[akDay] = false;
    view.wanted[akHour] = true;
    // Request 1 is answered; the first page, 1000, is not.
    device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    // The three 100-byte hour records come in two pages, with 1000 sent again in between.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{1, 1000, 1000, 1001}));
    EXPECT_EQ(ex.HourRecords.size(), 3u);
}

TEST_F(KLR130Exchange, DateSearchRetriesOnlyAfterTheFirstStep)
{
    Identify();
    // With period set, the archive request runs the steps 68 to 73 after request 1.
    view.period = true;
    device.SetRings();
    // A CRC error on the second step repeats it, then the line is written.
    device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fNone, sim::TModbusInstrument::fBadCrc};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    // 69 is repeated once and the search goes on to 73, which finds nothing in the period.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{1, 68, 69, 69, 70, 71, 72, 73}));
    EXPECT_EQ(sender.console, (std::vector<std::string>{"Ошибка CRC", "Нет записей в заданном периоде"}));
    // The end of December is searched as month 13 and day 32.
    EXPECT_EQ(sender.sent[2].Data[3], 24);
    sender.sent.clear(), sender.console.clear();
    view.end = {2023, 12, 31};
    view.begin = {2023, 12, 1};
    // This time step 68 itself gets the bad CRC.
    device.Faults = {sim::TModbusInstrument::fNone, sim::TModbusInstrument::fBadCrc};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    // The first step goes out with no retries: the search ends at once.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{1, 68}));
    // The retries line comes before the CRC line.
    EXPECT_EQ(sender.console, (std::vector<std::string>{"Истекли попытки запроса", "Ошибка CRC"}));
    EXPECT_EQ(ex.TransferState, tsIdle);

    sender.sent.clear(), sender.console.clear();
    // No faults left: all seven requests go out.
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    ASSERT_EQ(sender.sent.size(), 7u);
    // Payload without address, function and CRC: for the December 2023 period, step 69 asks month
    // 13, day 31, and step 71 asks month 12, day 32.
    EXPECT_EQ(sim::Bytes(sender.sent[2].Data.begin() + 2, sender.sent[2].Data.end() - 2),
              (sim::Bytes{2, 23, 13, 31}));
    EXPECT_EQ(sim::Bytes(sender.sent[4].Data.begin() + 2, sender.sent[4].Data.end() - 2),
              (sim::Bytes{1, 23, 12, 32}));
}

TEST_F(KLR130Exchange, PollTick)
{
    // Unidentified, PollTick with page 4 sends the same ids as the page-4 read.
    ex.PollTick(true, true, 4, 0);
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 5, 0, 6}));
    Pump();
    sender.sent.clear();
    ex.PollTick(true, true, 5, 0);
    // Once identified, page 5, and a false second argument, send nothing.
    ex.PollTick(true, false, 0, 0);
    EXPECT_TRUE(sender.sent.empty());
    // A false first argument drops the identification and its version text.
    ex.PollTick(false, true, 0, 0);
    EXPECT_EQ(ex.IdentificationState, 0);
    EXPECT_EQ(ex.VersionText, "");
}
