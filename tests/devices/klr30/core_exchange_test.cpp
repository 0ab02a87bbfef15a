#include <gtest/gtest.h>

#include <cstring>

#include "devices/klr30/klr30exchange.h"
#include "tests/devices/kit/klr/klrexchange_fixture.h"
#include "tests/sim/klr30instrument.h"

using namespace KLR_30_namespace;
using namespace devcommon;

namespace {

using klrtest::TQueueSender;

using Fault = sim::TModbusInstrument::TFault;

class KLR30Exchange : public klrtest::TExchangeTest<TKLR30Exchange, sim::TKLR30Instrument, 2000> {
protected:
    KLR30Exchange() : TExchangeTest({2023, 12, 15}, {2023, 12, 31}) {}

    void Clear() { sender.sent.clear(), sender.console.clear(), view.filled.clear(); }
    static sim::Bytes Record(size_t size, uint8_t month, uint8_t day, uint8_t hour = 0)
    {
        sim::Bytes r(size, 0);
        r[0] = 23, r[1] = month, r[2] = day, r[3] = hour;
        return r;
    }
    // Function and data of a request: no address, no CRC.
    static sim::Bytes Data(const TQueueSender::Sent& s) { return sim::Bytes(s.Data.begin() + 1, s.Data.end() - 2); }
};

sim::Bytes IdentAnswer(const char* tag, uint8_t major)
{
    sim::Bytes a{1, 17, 10};
    a.insert(a.end(), tag, tag + 6);
    a.insert(a.end(), {3, 0, major, 4});
    return sim::TModbusInstrument::WithCrc(a);
}

}  // namespace

TEST_F(KLR30Exchange, IdentificationTakesVersionOneAtMost)
{
    struct Case {
        const char* tag;
        uint8_t major;
        int state;
        const char* version;  // what the version edit shows
    };
    const Case cases[] = {
        {"KLR030", 0, 2, "KLR-Н30.3.0 версия 0.4"},
        {"KLR030", 1, 2, "KLR-Н30.3.0 версия 1.4"},
        {"KLR030", 2, 1, "KLR-Н30.3.0 версия 2.4"},
        {"KLR130", 1, 1, ""},
    };
    for (const auto& c : cases) {
        ex.ResetIdentification();
        Clear();
        view.version.clear();
        const sim::Bytes a = IdentAnswer(c.tag, c.major);
        ex.OnRecvPacket(a.data(), uint16_t(a.size()), IdentificationId);
        EXPECT_EQ(ex.IdentificationState, c.state) << c.tag << int(c.major);
        EXPECT_EQ(view.version, c.version);
        EXPECT_EQ(ex.VersionText, c.state == 2 ? c.version : "");
        EXPECT_EQ(sender.console.size(), c.state == 2 ? 0u : 1u);
    }
    EXPECT_EQ(sender.console, std::vector<std::string>{"Неизвестная версия прибора"});
    // The simulated instrument identifies itself as accepted.
    Identify();
    EXPECT_EQ(ex.VersionText, "KLR-Н30.3.0 версия 1.4");
}

TEST_F(KLR30Exchange, PageMapRequests)
{
    Identify();
    struct Window {
        TRequestId id;
        uint8_t function;
        uint16_t reg, count;
    };
    const std::vector<std::pair<int, std::vector<Window>>> pages = {
        {0, {{4, 4, 30009, 105}}},
        {1, {}},
        {2, {}},
        {3, {}},
        {4, {{5, 3, 40001, 27}, {6, 4, 30002, 7}}},
        {5, {{7, 3, 40028, 63}}},
        {6, {{8, 3, 40091, 37}}},
        {7, {{9, 3, 40141, 13}}},
        {8, {{10, 3, 40154, 14}}},
        {9, {{11, 3, 40168, 32}}},
        {10, {{12, 3, 40200, 22}}},
        {11, {{13, 3, 40222, 16}}},
        {12, {{14, 3, 40246, 19}}},
        {13, {{15, 3, 40238, 8}}},
        {14, {}},
        {15, {}},
        {16, {{18, 4, 30129, 35}}},
        {17, {{19, 4, 30164, 28}}},
        {18, {{20, 4, 30192, 12}, {25, 4, 30215, 3}}},
        {19, {{24, 3, 40129, 12}}},
        {20, {{26, 3, 40265, 23}}},
        {21, {}},
    };
    for (const auto& [page, windows] : pages) {
        Clear();
        ex.RequestPage(page, 0, true);
        ASSERT_EQ(sender.sent.size(), windows.size()) << page;
        for (size_t i = 0; i < windows.size(); ++i) {
            const auto& s = sender.sent[i];
            const auto& w = windows[i];
            EXPECT_EQ(s.Id, w.id) << page;
            EXPECT_TRUE(s.Silent);
            const uint16_t address = w.reg % 10000 - 1;
            EXPECT_EQ(Data(s), (sim::Bytes{w.function, uint8_t(address >> 8), uint8_t(address), 0, uint8_t(w.count)}))
                << page;
        }
    }
    sender.queue.clear();
    // Every window, block and write keeps its 32-bit values whole.
    for (const auto* list : {&KLR30Profile().Windows, &KLR30Profile().Chunks, &KLR30Profile().Writes}) {
        for (const auto& w : *list) {
            const TImageShape& shape = w.Register < 40000 ? InputImageShape : HoldingImageShape;
            ASSERT_TRUE(shape.Holds(w.Register, w.Count)) << w.Id;
            EXPECT_TRUE(WindowKeepsValues(shape, w.Register - shape.FirstRegister, w.Count)) << w.Id;
        }
    }
    EXPECT_EQ(LayoutWords(InputImageLayout, 11), 217u);
    EXPECT_EQ(LayoutWords(HoldingImageLayout, 26), 287u);
}

TEST_F(KLR30Exchange, ReadAllBringsBothImagesToHostOrder)
{
    device.SetFloat(30009, 1.5f);                 // a current value, 32-bit
    device.Reg(30217) = 0x1234;                   // the last input register
    device.SetU32(40001, 87654321);               // serial number
    device.SetText(40011, "Котельная", 16);       // object name stays a byte string
    device.SetFloat(40284, -2.0f);                // the last item of the layout
    device.Reg(40300) = 0xABCD;                   // beyond the layout: as received
    ex.MultiRequest(TModbusExchange::mrReadAll);
    EXPECT_EQ(ex.TransferState, tsReadAllIdent);
    Pump();
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 57, 58, 59, 60, 61}));
    const std::vector<std::pair<uint16_t, uint16_t>> blocks = {
        {30001, 127}, {30128, 90}, {40001, 127}, {40128, 127}, {40255, 83}};
    for (size_t i = 0; i < blocks.size(); ++i) {
        const uint16_t address = blocks[i].first % 10000 - 1;
        const sim::Bytes d = Data(sender.sent[i + 1]);
        EXPECT_EQ(d[1] << 8 | d[2], address);
        EXPECT_EQ(d[4], blocks[i].second);
    }
    EXPECT_EQ(ex.TransferState, tsIdle);
    float f;
    std::memcpy(&f, &ex.InputWord(30009), 4);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(ex.InputWord(30217), 0x1234);
    uint32_t serial;
    std::memcpy(&serial, &ex.HoldingWord(40001), 4);
    EXPECT_EQ(serial, 87654321u);
    EXPECT_EQ(std::memcmp(&ex.HoldingWord(40011), "Котельная", 16), 0);
    std::memcpy(&f, &ex.HoldingWord(40284), 4);
    EXPECT_EQ(f, -2.0f);
    EXPECT_EQ(ex.HoldingWord(40300), 0xCDAB);
    // Every page is shown once, in id order.
    EXPECT_EQ(view.shown, (std::vector<TRequestId>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 24, 25, 26}));
}

TEST_F(KLR30Exchange, WritesAndTheirConfirmations)
{
    // Unidentified: only the identification goes out.
    ex.SendWrite(idWriteContureSetup);
    EXPECT_EQ(SentIds(), std::vector<TRequestId>{0});
    Pump();
    Clear();
    ex.HoldingWord(40154) = 5, ex.HoldingWord(40155) = 0x0102;
    const float w1 = 12.5f;
    std::memcpy(&ex.HoldingWord(40157), &w1, 4);
    const auto image = ex.HoldingImage;
    ex.SendWrite(idWriteContureSetup);
    ASSERT_EQ(sender.sent.size(), 1u);
    const sim::Bytes d = Data(sender.sent[0]);
    // Function 16, 40154 x 14, 28 bytes, each register high byte first, the
    // float high half first.
    EXPECT_EQ(sim::Bytes(d.begin(), d.begin() + 5), (sim::Bytes{16, 0, 153, 0, 14}));
    EXPECT_EQ(d[5], 28);
    EXPECT_EQ(sim::Bytes(d.begin() + 6, d.begin() + 10), (sim::Bytes{0, 5, 1, 2}));
    EXPECT_EQ(sim::Bytes(d.begin() + 12, d.begin() + 16), (sim::Bytes{0x41, 0x48, 0, 0}));
    EXPECT_EQ(ex.HoldingImage, image);
    Pump();
    EXPECT_EQ(device.RegValue(40155), 0x0102);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Настройки тепловой системы установлены"});

    struct Case {
        TRequestId id;
        const char* text;
    };
    const Case cases[] = {
        {27, "Заводской номер установлен"},
        {35, "Параметры каналов температур и давления установлены"},
        {44, "Настройки порта 2 установлены"},
        {46, "Настройки фильтра установлены"},
        {47, "Счетчики сброшены"},
        {48, "SMS параметры установлены"},
        {56, "Калибровочные коэффициенты АЦП установлены"},
    };
    for (const auto& c : cases) {
        Clear();
        ex.SendWrite(c.id);
        Pump();
        EXPECT_EQ(sender.console, std::vector<std::string>{c.text}) << c.id;
    }
    EXPECT_EQ(sender.resets, 1);  // only the serial number changes the file name
    EXPECT_EQ(view.confirmed.back(), 56);
    // No write has the id 45; an answer under it is ignored.
    Clear();
    ex.SendWrite(45);
    EXPECT_TRUE(sender.sent.empty());
    const sim::Bytes ok = sim::TModbusInstrument::WithCrc({1, 16, 0, 0, 0, 1});
    ex.OnRecvPacket(ok.data(), uint16_t(ok.size()), 45);
    EXPECT_TRUE(sender.console.empty());

    // Both passwords are kept out of the data log, and the CRC of their frames.
    ex.SendWrite(idWritePassword);
    ex.SendWrite(idEnterPassword);
    ASSERT_EQ(sender.sent.size(), 2u);
    for (const auto& s : sender.sent) {
        ASSERT_EQ(s.Secrets.request.size(), 2u);
        EXPECT_EQ(s.Secrets.request[0].length, 8);
        EXPECT_EQ(s.Secrets.request[1].offset, s.Data.size() - 2);
        EXPECT_EQ(s.Secrets.request[1].length, 2);
    }
    sender.queue.clear();
}

TEST_F(KLR30Exchange, FullArchiveReadOverAWrappedRing)
{
    Identify();
    for (int i = 0; i <= 100; ++i) device.Hour.push_back(Record(100, 12, uint8_t(1 + i / 24), uint8_t(i % 24)));
    device.SetWrappedRing(0, 90, 10);
    device.Month.push_back(Record(191, 11, 1));
    device.Day.push_back(Record(191, 12, 1));
    device.SetRings();  // month and day: first 0, last 1
    device.SetWrappedRing(0, 90, 10);
    view.wanted[akMonth] = view.wanted[akDay] = false;
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    // 100 - 90 + 10 + 1 records, two to a page of at most 256 bytes.
    ASSERT_EQ(ex.HourRecords.size(), 21u);
    EXPECT_EQ(ex.HourRecords[0].Hour, 90 % 24);
    EXPECT_EQ(ex.HourRecords[20].Hour, 9);  // ring index 9: the last pointer is not a record yet
    EXPECT_TRUE(ex.MonthRecords.empty());
    EXPECT_TRUE(ex.DayRecords.empty());
    EXPECT_EQ(sender.sent[1].Id, 1000);
    EXPECT_EQ(sender.sent.back().Id, 1010);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Архив считан"});
    EXPECT_EQ(view.filled, std::vector<TTableSet>{tsArchiveTables});

    // A lost page is sent again three times; the fourth loss ends the
    // transfer, shows what was read and says it is not the whole archive.
    Clear();
    view.wanted[akHour] = false, view.wanted[akDay] = true;
    device.Faults = {Fault::fNone, Fault::fNoAnswer, Fault::fNoAnswer, Fault::fNoAnswer, Fault::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{1, 1000, 1000, 1000, 1000}));
    EXPECT_EQ(sender.console, (std::vector<std::string>{"Истекли попытки запроса", "Архив считан не полностью"}));
    EXPECT_EQ(view.filled, std::vector<TTableSet>{tsArchiveTables});
    EXPECT_EQ(ex.TransferState, tsIdle);
}

TEST_F(KLR30Exchange, PeriodReadSearchesWithoutCalendarCarry)
{
    Identify();
    view.period = true;
    device.Day.push_back(Record(191, 12, 20));
    device.SetRings();
    // The first search is retried like the others.
    device.Faults = {Fault::fNone, Fault::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{1, 67, 67, 68, 69, 70, 71, 72, 1000}));
    EXPECT_EQ(Data(sender.sent[1]), (sim::Bytes{66, 2, 23, 12, 15}));
    EXPECT_EQ(Data(sender.sent[3]), (sim::Bytes{66, 2, 23, 13, 31}));
    EXPECT_EQ(Data(sender.sent[5]), (sim::Bytes{66, 1, 23, 12, 32}));
    EXPECT_EQ(Data(sender.sent[7]), (sim::Bytes{66, 0, 23, 12, 32}));
    // Only day records lie in the period: the day pages are read.
    EXPECT_EQ(ex.DayRecords.size(), 1u);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Архив считан"});

    // An empty period says so and shows the emptied grids.
    Clear();
    view.begin = {2024, 1, 1}, view.end = {2024, 1, 31};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(sender.console, std::vector<std::string>{"Нет записей в заданном периоде"});
    EXPECT_EQ(view.filled, std::vector<TTableSet>{tsArchiveTables});

    // A begin after the end stops at once.
    Clear();
    view.begin = {2024, 2, 1};
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(SentIds(), std::vector<TRequestId>{1});
    EXPECT_EQ(sender.console, std::vector<std::string>{"Неправильно указан период архива"});
}

TEST_F(KLR30Exchange, JournalsAndLossesOutsideTransfers)
{
    Identify();
    for (uint8_t i = 0; i < 20; ++i) device.NotStaff.push_back(Record(16, 12, uint8_t(1 + i)));
    device.SetRings();
    ex.MultiRequest(TModbusExchange::mrNotStaff);
    Pump();
    ASSERT_EQ(ex.NotStaffRecords.size(), 20u);
    EXPECT_EQ(ex.NotStaffRecords[19].Date, 20);
    for (size_t i = 1; i < sender.sent.size(); ++i) EXPECT_EQ(sender.sent[i].Id, 5000);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Журнал НС считан"});

    Clear();
    ex.MultiRequest(TModbusExchange::mrJournal);
    Pump();
    EXPECT_EQ(sender.console, std::vector<std::string>{"Журнал оператора пуст"});
    EXPECT_EQ(view.filled, std::vector<TTableSet>{tsJournalTable});

    // Inside a transfer, a lost write or calibration read is not sent again
    // and the transfer goes on.
    Clear();
    device.NotStaff.resize(300, Record(16, 12, 1));
    device.SetRings();
    ex.MultiRequest(TModbusExchange::mrNotStaff);
    Pump(2);  // the pointers and the first page
    ASSERT_EQ(ex.TransferState, tsNotStaffPages);
    for (TRequestId id : {TRequestId(idWriteCalibration), TRequestId(idCalibrationPoll), TRequestId(idCurrentParams)})
        ex.OnLostPacket(id);
    EXPECT_EQ(ex.TransferState, tsNotStaffPages);
    EXPECT_EQ(sender.queue.size(), 1u);
    // Another read button ends the running transfer and starts nothing.
    ex.MultiRequest(TModbusExchange::mrArchive);
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_EQ(sender.queue.size(), 1u);
    sender.queue.clear();
}

TEST_F(KLR30Exchange, PollRefreshesOnlyTheLivePages)
{
    Identify();
    for (int page = 0; page <= 20; ++page) ex.PollTick(true, true, page, 0);
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{4, 5, 6, 18, 19, 20, 25}));
    Clear();
    ex.PollTick(true, false, 0, 0);
    EXPECT_TRUE(sender.sent.empty());
    sender.queue.clear();

    // No page is polled while a transfer waits for its identification; a
    // lost identification ends the read-all rather than leaving the poll off.
    device.Faults = {Fault::fNoAnswer};
    ex.MultiRequest(TModbusExchange::mrReadAll);
    ex.PollTick(true, true, 0, 0);
    EXPECT_EQ(SentIds(), std::vector<TRequestId>{0});
    Pump();
    EXPECT_EQ(ex.TransferState, tsIdle);
    EXPECT_EQ(sender.console, std::vector<std::string>{"Истекли попытки запроса"});

    // A closed channel forgets the instrument.
    ex.PollTick(false, true, 0, 0);
    EXPECT_EQ(ex.IdentificationState, 0);
    EXPECT_EQ(ex.VersionText, "");
}
