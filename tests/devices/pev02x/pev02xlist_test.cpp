#include <QPushButton>

#include "tests/devices/pev02x/pev02x_fixture.h"

namespace pevtest {

using sim::Bytes;
using Archive = sim::TPev02Collector::TArchive;
using Header = sim::TPev02Collector::THeader;
using Strings = std::vector<std::string>;

namespace {
Archive Make(uint16_t first, uint16_t sectors, Header h)
{
    return Archive{first, sectors, h};
}
Header Counts(uint8_t type, uint8_t flag)
{
    Header h;
    h.DeviceType = type;
    h.LayoutFlag = flag;
    h.Hour = 1100;
    h.Day = 300;
    h.Month = 24;
    h.NotStaff = 16;
    h.Journal = 65535;
    return h;
}
}  // namespace

// Each header layout, the marked, unknown and untagged archives, and the
// columns they fill.
TEST_F(PevTest, ArchiveListRows)
{
    Header untagged = Counts(14, 0);
    untagged.Tag = "PV02ARCX";
    dev.Archives = {
        Make(0, 10, Counts(14, 0)),    Make(10, 100, Counts(19, 1)), Make(110, 4, Counts(24, 1)),
        Make(114, 2, Counts(14, 1)),   Make(116, 3, Counts(0, 0)),   Make(300, 1, untagged),
        Make(301, 200, Counts(21, 0)),
    };
    dev.Reg(30004) = 1000;
    dev.SetArchives();
    Identify();
    frame->ArchiveInfoBitBtn->click();

    std::vector<TRequestId> ids = {5, 6, 7};
    for (TRequestId id = 8; id < 15; ++id) ids.push_back(id);
    EXPECT_EQ(SentIds(), ids);
    EXPECT_EQ(host.pool.sent[1].data, sim::TModbusInstrument::WithCrc({0, 4, 0, 16, 0, 100}));
    EXPECT_EQ(host.pool.sent[2].data, sim::TModbusInstrument::WithCrc({0, 4, 0, 116, 0, 100}));
    EXPECT_EQ(host.pool.sent[8].data, sim::TModbusInstrument::WithCrc({0, 67, 0x2C, 0x01}));  // sector 300
    EXPECT_EQ(dev.HeaderRequests, (std::vector<uint16_t>{0, 10, 110, 114, 116, 300, 301}));

    ASSERT_EQ(frame->ArchiveInfoTable->RowCount(), 6);
    EXPECT_EQ(Row(0), (Strings{"1", "КЛР-Н130", "2560 байт", "0", "10   (1.0 %)", "1100", "300", "24", "16",
                               "65535"}));
    EXPECT_EQ(Row(1), (Strings{"2", "КЛР-Н60", "25600 байт", "10", "100   (10.0 %)", "1100", "300", "24", "16",
                               "65535"}));
    EXPECT_EQ(Row(2), (Strings{"3", "ЮНД-01", "1024 байт", "110", "4   (0.4 %)", "1100", "300", "24", "16",
                               "65535"}));
    EXPECT_EQ(Row(3), (Strings{"4", "КЛР-Н130", "512 байт", "114", "2   (0.2 %)", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(Row(4), (Strings{"5", "Некоректные данные", "", "", "", "", "", "", "", ""}));
    // The untagged sixth archive leaves a gap in the numbers.
    EXPECT_EQ(Row(5), (Strings{"7", "Неизвестный тип", "51200 байт", "301", "200   (20.0 %)", "1100", "300", "24",
                               "16", "65535"}));
    EXPECT_EQ(frame->TransferState, 0);
    EXPECT_EQ(frame->ArchiveInfoProgressBar->maximum(), 7);
    EXPECT_EQ(frame->ArchiveInfoProgressBar->value(), 7);
    EXPECT_EQ(frame->ArchiveSectorTable[13], 200);
    EXPECT_TRUE(host.console.empty());
}

TEST_F(PevTest, DeviceTypeTexts)
{
    const std::pair<int, const char*> types[] = {
        {0, "Некоректные данные"}, {1, "Неизвестный тип"}, {2, "КЛР-Н1"},     {5, "VA-01.0.1"},
        {9, "VA-01.2.0"},          {10, "Неизвестный тип"}, {11, "VI-02"},     {17, "ГУ-03"},
        {18, "ЗНТ-9"},             {20, "КЛР-Н90"},        {21, "Неизвестный тип"}, {25, "ЮНД-02"},
        {255, "Неизвестный тип"},
    };
    for (const auto& [code, text] : types) EXPECT_EQ(PEV02x_namespace::DeviceTypeText(uint8_t(code)), text) << code;
}

// Headers cut short keep the fields they carry; one without its whole tag is left out.
TEST_F(PevTest, ShortHeaderAnswers)
{
    using PEV02x_namespace::DecodeArchiveHeader;
    Header h = Counts(14, 0);
    PEV02x_namespace::ArchiveFullInfo info;
    h.Length = 37;  // the data end after the NS count's low byte
    Bytes a = sim::TPev02Collector::HeaderAnswer(h);
    ASSERT_TRUE(DecodeArchiveHeader(a.data(), a.size(), info));
    EXPECT_EQ(info.MonthCount, 24);
    EXPECT_EQ(info.NotStaffCount, 16);  // low byte there, high byte 0 anyway
    EXPECT_EQ(info.JournalCount, 0);
    h.Length = 32;
    a = sim::TPev02Collector::HeaderAnswer(h);
    ASSERT_TRUE(DecodeArchiveHeader(a.data(), a.size(), info));
    EXPECT_EQ(info.MonthCount, 0);
    EXPECT_EQ(info.DayCount, 300);
    h.Length = 13;  // the tag cut short
    a = sim::TPev02Collector::HeaderAnswer(h);
    EXPECT_FALSE(DecodeArchiveHeader(a.data(), a.size(), info));
}

// With nothing stored the table empties and nothing follows the status.
TEST_F(PevTest, EmptyCollectorEmptiesTheTable)
{
    dev.Archives = {Make(0, 5, Counts(14, 0))};
    dev.SetArchives();
    Identify();
    frame->ArchiveInfoBitBtn->click();
    ASSERT_EQ(frame->ArchiveInfoTable->RowCount(), 1);
    dev.Archives.clear();
    dev.SetArchives();
    host.pool.sent.clear();
    frame->ArchiveInfoBitBtn->click();
    EXPECT_EQ(SentIds(), std::vector<TRequestId>{5});
    EXPECT_EQ(frame->ArchiveInfoTable->RowCount(), 0);
    EXPECT_TRUE(frame->Archives.empty());
    EXPECT_EQ(frame->ArchiveInfoProgressBar->value(), 0);
}

// More than a hundred stored: a hundred headers, the bar measured against all,
// answers arriving later as from a real channel.
TEST_F(PevTest, AtMostHundredArchivesListed)
{
    for (uint16_t k = 0; k < 100; ++k) dev.Archives.push_back(Make(uint16_t(k * 2), 2, Counts(16, 0)));
    dev.SetArchives(150);
    Identify();
    host.pool.answerSynchronously = false;
    frame->ArchiveInfoBitBtn->click();
    ASSERT_TRUE(test::WaitFor([&] { return host.pool.sent.size() >= 103 && frame->TransferState == 0; }));
    test::Pump();
    EXPECT_EQ(host.pool.sent.size(), 103u);
    EXPECT_EQ(host.pool.sent.back().id, 107);
    EXPECT_EQ(frame->ArchiveInfoTable->RowCount(), 100);
    EXPECT_EQ(Cell(99, 0), "100");
    EXPECT_EQ(Cell(99, 3), "198");
    EXPECT_EQ(frame->ArchiveInfoProgressBar->maximum(), 150);
    EXPECT_EQ(frame->ArchiveInfoProgressBar->value(), 100);
}

// Three repeats per header: the fourth loss ends the list with what was read.
TEST_F(PevTest, LostHeaders)
{
    for (int losses : {3, 4}) {
        SCOPED_TRACE(losses);
        dev.Archives = {Make(0, 1, Counts(14, 0)), Make(1, 1, Counts(14, 0)), Make(2, 1, Counts(14, 0))};
        dev.Archives[1].Header.Losses = losses;
        dev.SetArchives();
        dev.HeaderRequests.clear();
        host.console.clear();
        frame->IdentState = 2;
        frame->ArchiveInfoBitBtn->click();
        if (losses == 3) {
            EXPECT_EQ(dev.HeaderRequests, (std::vector<uint16_t>{0, 1, 1, 1, 1, 2}));
            EXPECT_EQ(frame->ArchiveInfoTable->RowCount(), 3);
            EXPECT_TRUE(host.console.empty());
        } else {
            EXPECT_EQ(dev.HeaderRequests, (std::vector<uint16_t>{0, 1, 1, 1, 1}));
            EXPECT_EQ(frame->ArchiveInfoTable->RowCount(), 1);
            EXPECT_EQ(Lines(), Strings{"Истекли попытки запроса"});
            EXPECT_EQ(frame->ArchiveInfoProgressBar->value(), 0);
        }
        EXPECT_EQ(frame->TransferState, 0);
        EXPECT_EQ(frame->Retries, 0);
    }
}

// Driven answer by answer: a spoiled header is asked again, a stale one is
// ignored, the button stops the list, an exception ends it.
TEST_F(PevTest, ListStoppedOrBrokenMidway)
{
    for (uint16_t k = 0; k < 5; ++k) dev.Archives.push_back(Make(uint16_t(k * 10), 10, Counts(14, 0)));
    dev.SetArchives();
    Identify();
    Hold();
    frame->ArchiveInfoBitBtn->click();
    for (int i = 0; i < 4; ++i) AnswerLast();  // status, two halves, header 0
    ASSERT_EQ(host.pool.sent.back().id, 9);
    EXPECT_EQ(frame->ArchiveInfoProgressBar->value(), 1);

    // The CRC of header 1 is spoiled: the same request goes out again.
    Bytes good = *dev.Answer(host.pool.sent.back().data);
    Bytes bad = good;
    bad.back() ^= 1;
    host.pool.Deliver(bad, 9);
    EXPECT_EQ(LastLine(), "Ошибка CRC");
    ASSERT_EQ(host.pool.sent.size(), 6u);
    EXPECT_EQ(host.pool.sent[5].data, host.pool.sent[4].data);
    EXPECT_EQ(frame->Retries, 2);
    // An answer under another id does not count.
    host.pool.Deliver(good, 8);
    EXPECT_EQ(host.pool.sent.size(), 6u);
    AnswerLast();  // header 1
    EXPECT_EQ(frame->Retries, 3);
    EXPECT_EQ(frame->ArchiveInfoTable->RowCount(), 0);  // filled only at the end

    frame->ArchiveInfoBitBtn->click();
    EXPECT_EQ(frame->TransferState, 0);
    EXPECT_EQ(frame->ArchiveInfoTable->RowCount(), 2);
    AnswerLast();  // header 2 arrives after the stop
    EXPECT_EQ(frame->Archives.size(), 2u);
    EXPECT_EQ(host.pool.sent.size(), 7u);

    // A new list; the collector refuses header 3.
    host.pool.sent.clear();
    frame->ArchiveInfoBitBtn->click();
    for (int i = 0; i < 6; ++i) AnswerLast();  // status, halves, headers 0..2
    ASSERT_EQ(host.pool.sent.back().id, 11);
    host.pool.Deliver(sim::TModbusInstrument::Exception(0, 67, 4), 11);
    EXPECT_EQ(LastLine(), "Внутренняя ошибка прибора");
    EXPECT_EQ(frame->TransferState, 0);
    EXPECT_EQ(frame->ArchiveInfoTable->RowCount(), 3);
    // Losses after the end are not repeated.
    host.pool.Lose(11);
    EXPECT_EQ(host.pool.sent.size(), 7u);
}

}  // namespace pevtest
