// The КЛР-Н100 exchange against the simulated four-contour instrument
// through the real serial queue channel on a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "channels/comchanels.h"
#include "tests/devices/kit/klr/chanelsender.h"
#include "tests/devices/klr100/klr100fixture.h"
#include "tests/main/testsupport.h"
#include "tests/sim/ptyinstrument.h"

using namespace devcommon;
using namespace KLR_100_namespace;
using sim::Bytes;

namespace {

class Klr100OverPty : public ::testing::Test {
protected:
    // sender is built on chanel and ex on sender; this relies on the members being declared in
    // that same order, and reordering the declarations would hand an unconstructed object to a
    // constructor.
    Klr100OverPty() : sender(chanel), ex(sender)
    {
        ex.SetView(&view);
        // Packets and losses reported by the channel are passed to the exchange, and console lines
        // are collected in sender.console, which Run and Console read.
        chanel.SetOnRecvPacketEvent([this](const uint8_t* d, uint16_t n, TRequestId id) { ex.OnRecvPacket(d, n, id); });
        chanel.SetOnLostPacketEvent([this](TRequestId id) { ex.OnLostPacket(id); });
        chanel.SetConsoleFunction([this](const std::string& t) { sender.console.push_back(t); });
    }
    void SetUp() override
    {
        // The global port list is saved and replaced with the pseudo-terminal's slave path alone;
        // TearDown restores it.
        saved = comprt::ComPort::ComList().All();
        comprt::ComPort::ComList().Replace({pty.SlavePath()});
        // The script touches device under lock, the same mutex the test body holds while it sets
        // registers, rings and faults. When the device has no data for a request, no reply is
        // given.
        pty.SetScript([this](const Bytes& request) -> std::optional<sim::TPtyInstrument::Reply> {
            std::lock_guard<std::mutex> g(lock);
            const auto reply = device.Respond(request);
            if (!reply.Data) return std::nullopt;
            return sim::TPtyInstrument::Reply{*reply.Data, 0};
        });
        // Open reports that it is still connecting, and the open state is then awaited for up to 3
        // s.
        ASSERT_EQ(chanel.Open(1, 115200, 300, 5, false, false, false), kOpenConnecting);
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 3000));
    }
    void TearDown() override
    {
        // The channel is closed and its closed state awaited before the port list is restored; the
        // result of that wait is not checked.
        chanel.Close();
        test::WaitFor([&] { return chanel.State() == csClosed; }, 3000);
        comprt::ComPort::ComList().Replace(saved);
    }
    // Clearing the console first keeps a message from an earlier run from satisfying until.
    // Success needs both an idle exchange and the message, within 20 s.
    bool Run(TModbusExchange::TMultiRequest what, const char* until)
    {
        sender.console.clear();
        ex.MultiRequest(what);
        return test::WaitFor([&] { return ex.TransferState == tsIdle && sender.Said(until); }, 20000);
    }
    // Joins all console lines with " | " for the failure messages.
    std::string Console() const
    {
        std::string all;
        for (const auto& l : sender.console) all += l + " | ";
        return all;
    }

    std::mutex lock;
    sim::TKlr100Instrument device;
    sim::TPtyInstrument pty;
    TComPortQueueIDChanel chanel;
    klrtest::TChanelSender sender;
    klr100test::TView view;
    TKLR100Exchange ex;
    std::vector<std::string> saved;
};

}  // namespace

TEST_F(Klr100OverPty, ContoursArchivesInPiecesJournalAndReadAll)
{
    using F = sim::TKlr100Instrument::TPageFault;
    {
        std::lock_guard<std::mutex> g(lock);
        // Four floats, one every 74 registers from 30020: for n = 2 the register is 30168 and the
        // value 3.5. They are read back below from the first four bytes of each contour block.
        for (int n = 0; n < 4; ++n) device.SetFloat(uint16_t(30020 + 74 * n), 1.5f + float(n));
        std::vector<Bytes> days, hours, ns;
        for (uint8_t i = 0; i < 3; ++i) days.push_back(klr100test::ArchiveRecord(1, i));
        for (uint8_t i = 0; i < 4; ++i) hours.push_back(klr100test::ArchiveRecord(0, i));
        for (uint8_t i = 0; i < 20; ++i) ns.push_back(Bytes{23, 12, 1, i, 0, 0, 4, 0, 1, 0, 0, 0, 6, 0, 0, 0});
        device.SetRing(0, hours, 0, 4);
        device.SetRing(1, days, 0, 3);
        device.SetRing(3, ns, 0, 20);
        // Split day records, and on the way an empty page, a spoiled one and a lost one.
        device.FrameSize = 200;
        device.PageFaults = {F::pfNone, F::pfZeroRecords, F::pfNone, F::pfBadCrc, F::pfNone, F::pfLost};
    }
    ex.SendSlaveIdRequest(false);
    ASSERT_TRUE(test::WaitFor([&] { return ex.IdentificationState == 2; }, 5000)) << Console();
    // All four contour pages are requested; the wait ends once view.shown holds 8 exactly once.
    for (int n = 0; n < 4; ++n) ex.RequestPage(1, n, false);
    ASSERT_TRUE(test::WaitFor([&] { return std::count(view.shown.begin(), view.shown.end(), 8) == 1; }, 5000))
        << Console();
    for (int n = 0; n < 4; ++n) {
        float value;
        // The first four bytes are read as a float in host byte order and must equal the value set
        // above for that contour.
        std::memcpy(&value, ex.ContureCurrent[size_t(n)].data(), 4);
        EXPECT_EQ(value, 1.5f + float(n)) << n;
    }

    // With the month archive unchecked, the run below must read only the day and hour rings.
    view.wanted[akMonth] = false;
    ASSERT_TRUE(Run(TModbusExchange::mrArchive, "Архив считан")) << Console();
    ASSERT_EQ(ex.DayRecords.size(), 3u);
    ASSERT_EQ(ex.HourRecords.size(), 4u);
    for (uint8_t i = 0; i < 3; ++i) EXPECT_EQ(klr100test::BytesOf(ex.DayRecords[i]), klr100test::Expected(1, i, 0xF8));
    for (uint8_t i = 0; i < 4; ++i) EXPECT_EQ(klr100test::BytesOf(ex.HourRecords[i]), klr100test::Expected(0, i, 0xF8));
    // Even with an empty page, a bad-CRC page and a lost page among the replies, all three day and
    // all four hour records arrive, and the CRC fault is reported on the console.
    EXPECT_TRUE(sender.Said("Ошибка CRC"));

    ASSERT_TRUE(Run(TModbusExchange::mrNotStaff, "Журнал НС считан")) << Console();
    ASSERT_EQ(ex.NotStaffRecords.size(), 20u);
    std::vector<NotStaffPreDecodedStruct> events;
    PreDecodeNotStaff(ex.NotStaffRecords, events, 0x20);
    // 20 records × 3 flags = 60 events.
    EXPECT_EQ(events.size(), 60u);  // group 4 is contour 1's, three flags a record

    {
        std::lock_guard<std::mutex> g(lock);
        // The register is set and the page faults are cleared, so the read-all run below meets no
        // faults and must bring this value back.
        device.Reg(40738) = 0x0BAD;
        device.PageFaults.clear();
    }
    // Clearing shown makes the wait below need a fresh show caused by the read-all run.
    view.shown.clear();
    ex.MultiRequest(TModbusExchange::mrReadAll);
    ASSERT_TRUE(test::WaitFor([&] { return ex.TransferState == tsIdle && !view.shown.empty(); }, 20000)) << Console();
    EXPECT_EQ(ex.HoldingWord(40738), 0x0BAD);
    EXPECT_EQ(view.shown.back(), 44);
}
