// The line dies in the middle of a read, for every family of Modbus heat
// computers: the instrument's end of the pseudo-terminal closes when the
// second page is asked for (or, on the TCP adapter, its server closes the
// connection), the queue channel closes itself saying why, and the exchange
// ends the read at once with the records of the first page, saying the read
// is incomplete; nothing is repeated into the closed channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "channels/comchanels.h"
#include "channels/moxachanel.h"
#include "devices/gu03/gu03exchange.h"
#include "devices/klr100/klr100exchange.h"
#include "devices/klr120/klr120exchange.h"
#include "devices/klr130/klr130exchange.h"
#include "devices/klr90/klr90exchange.h"
#include "tests/main/testsupport.h"
#include "tests/sim/framehost.h"
#include "tests/sim/gu03instrument.h"
#include "tests/sim/klr100instrument.h"
#include "tests/sim/klroneinstrument.h"
#include "tests/sim/klrtwoinstrument.h"
#include "tests/sim/moxapeer.h"

using namespace devcommon;
using sim::Bytes;

namespace {

// A dated record of `size` bytes, the rest filled.
Bytes Record(size_t size, int i)
{
    Bytes r(size, 0x21);
    r[0] = 24, r[1] = 3, r[2] = uint8_t(1 + i % 28), r[3] = uint8_t(i % 24);
    return r;
}
std::vector<Bytes> Records(size_t size, int n)
{
    std::vector<Bytes> all;
    for (int i = 0; i < n; ++i) all.push_back(Record(size, i));
    return all;
}

// The rings of each simulated instrument: the hour archive or a journal
// (akHour, akNotStaff, akJournal) with n records.
void Fill(sim::TKLR130Instrument& dev, const TExchangeProfile& profile, TArchiveKind kind, int n)
{
    auto& ring = kind == akHour ? dev.Hour : kind == akNotStaff ? dev.NotStaff : dev.Journal;
    ring = Records(profile.RecordSize[kind], n);
    dev.SetRings();
}
void Fill(sim::TKlrTwoInstrument& dev, const TExchangeProfile&, TArchiveKind kind, int n)
{
    const uint8_t ring = kind == akHour ? 0 : kind == akNotStaff ? 4 : 5;
    const size_t size = kind == akHour ? sim::TKlrTwoInstrument::RecordSize : sim::TKlrTwoInstrument::JournalSize;
    dev.SetRing(ring, Records(size, n), 0, uint16_t(n));
}
void Fill(sim::TKlr100Instrument& dev, const TExchangeProfile&, TArchiveKind kind, int n)
{
    const uint8_t ring = kind == akHour ? 0 : kind == akNotStaff ? 3 : 4;
    dev.SetRing(ring, Records(sim::TKlr100Instrument::RecordSize(ring), n), 0, uint16_t(n));
}
void Fill(sim::TGu03Instrument& dev, const TExchangeProfile&, TArchiveKind kind, int n)
{
    const uint8_t ring = kind == akHour ? 0 : kind == akNotStaff ? 3 : 4;
    dev.SetRing(ring, Records(sim::TGu03Instrument::RecordSizes[ring], n), 0, uint16_t(n));
}

// One model's exchange and simulated instrument, as the table sees them.
class TUnit {
public:
    virtual ~TUnit() = default;
    virtual TModbusExchange& Ex() = 0;
    // On the line's thread, under the test's lock.
    virtual std::optional<Bytes> Answer(const Bytes& request) = 0;
    virtual void Fill(TArchiveKind kind, int n) = 0;
    // Records of the hour archive or a journal the exchange holds.
    virtual size_t Kept(TArchiveKind kind) = 0;
};

template <class Exchange, class Instrument>
class TUnitOf : public TUnit {
public:
    template <class... Args>
    explicit TUnitOf(IExchangeSender& sender, Args... args) : dev(args...), ex(sender)
    {
    }
    TModbusExchange& Ex() override { return ex; }
    std::optional<Bytes> Answer(const Bytes& request) override { return dev.Respond(request).Data; }
    void Fill(TArchiveKind kind, int n) override { ::Fill(dev, ex.Profile(), kind, n); }
    size_t Kept(TArchiveKind kind) override
    {
        if (kind == akHour) return ex.HourRecords.size();
        if constexpr (std::is_base_of_v<klrtwo::TTwoSystemExchange, Exchange>)
            return (kind == akNotStaff ? ex.NotStaffJournal : ex.OperatorJournal).size();
        else
            return (kind == akNotStaff ? ex.NotStaffRecords : ex.JournalRecords).size();
    }

    Instrument dev;
    Exchange ex;
};

using TMake = std::function<std::unique_ptr<TUnit>(IExchangeSender&)>;

struct TFamily {
    const char* name;
    TMake make;
};
const std::vector<TFamily>& Families()
{
    static const std::vector<TFamily> families = {
        {"Klr130",
         [](IExchangeSender& s) { return std::make_unique<TUnitOf<KLR_130_namespace::TKLR130Exchange, sim::TKLR130Instrument>>(s); }},
        {"Klr120",
         [](IExchangeSender& s) {
             return std::make_unique<TUnitOf<KLR_120_namespace::TKLR120Exchange, sim::TKLROneInstrument>>(
                 s, sim::TKLROneInstrument::mKlr120);
         }},
        {"Klr90",
         [](IExchangeSender& s) { return std::make_unique<TUnitOf<KLR90_namespace::TKLR90Exchange, sim::TKlrTwoInstrument>>(s); }},
        {"Klr100",
         [](IExchangeSender& s) { return std::make_unique<TUnitOf<KLR_100_namespace::TKLR100Exchange, sim::TKlr100Instrument>>(s); }},
        {"Gu03",
         [](IExchangeSender& s) { return std::make_unique<TUnitOf<GU03_namespace::TGU03Exchange, sim::TGu03Instrument>>(s); }},
    };
    return families;
}

struct TCase {
    const TFamily* family;
    TArchiveKind kind;  // the hour archive or a journal
    bool tcpAdapter;    // the TCP adapter channel instead of the serial one
};
std::vector<TCase> Cases()
{
    std::vector<TCase> cases;
    for (const TFamily& f : Families())
        for (TArchiveKind kind : {akHour, akNotStaff, akJournal}) cases.push_back({&f, kind, false});
    // The channel's part is the same for every family.
    for (TArchiveKind kind : {akHour, akNotStaff, akJournal}) cases.push_back({&Families().front(), kind, true});
    return cases;
}
std::string CaseText(const TCase& c)
{
    return std::string(c.tcpAdapter ? "TcpAdapter" : "") + c.family->name +
           (c.kind == akHour ? "Archive" : c.kind == akNotStaff ? "NotStaff" : "Journal");
}
std::string CaseName(const ::testing::TestParamInfo<TCase>& info) { return CaseText(info.param); }
void PrintTo(const TCase& c, std::ostream* out) { *out << CaseText(c); }

// Requests go into the real channel; the channel's lines and the exchange's
// share one console.
class TSender : public IExchangeSender {
public:
    void Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent, const TPacketSecrets*) override
    {
        ids.push_back(id);
        chanel->SendOrLose(data, length, id, silent);
    }
    void Console(const std::string& text) override { console.push_back(text); }
    uint8_t NetAddress() override { return 1; }
    void ResetSaveFileName() override {}
    bool IsChanelOpen() override { return chanel->State() == csOpen; }
    size_t Count(const std::string& text) const { return size_t(std::count(console.begin(), console.end(), text)); }

    TQueueIDChanel* chanel = nullptr;
    std::vector<TRequestId> ids;
    std::vector<std::string> console;
};

constexpr uint8_t kFnPage = 65;
const char* const kPortGone = "Устройство порта отключено. Системная ошибка. Код: 5. Input/output error";
const char* const kServerGone = "Нет связи с адаптером";

class LineGone : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override
    {
        tcp = GetParam().tcpAdapter;
        unit = GetParam().family->make(sender);
        if (tcp)
            chanel = std::make_unique<TMoxaQueueIDChanel>();
        else
            chanel = std::make_unique<TComPortQueueIDChanel>();
        sender.chanel = chanel.get();
        chanel->SetOnRecvPacketEvent([this](const uint8_t* d, uint16_t n, TRequestId id) { Ex().OnRecvPacket(d, n, id); });
        chanel->SetOnLostPacketEvent([this](TRequestId id) { Ex().OnLostPacket(id); });
        chanel->SetConsoleFunction([this](const std::string& t) { sender.console.push_back(t); });
        if (tcp) {
            auto& c = static_cast<TMoxaQueueIDChanel&>(*chanel);
            ASSERT_EQ(c.Open("127.0.0.1", 1, 19200, 1000, 50, false, false, server.DataPort(), 0), kOpenConnecting);
            ASSERT_TRUE(test::WaitFor([&] { return c.State() == csOpen; }, 3000));
        } else {
            ASSERT_TRUE(line.Open(static_cast<TComPortQueueIDChanel&>(*chanel)));
        }
        Ex().SendSlaveIdRequest(false);
        ASSERT_TRUE(test::WaitFor([&] { return Ex().IdentificationState == 2; }, 5000)) << Console();
    }
    void TearDown() override
    {
        if (!chanel) return;
        chanel->Close();
        test::WaitFor([&] { return chanel->State() == csClosed && chanel->GetCount() == 0; }, 3000);
    }
    TModbusExchange& Ex() { return unit->Ex(); }
    // The first page is answered; the line goes when the second is asked for.
    std::optional<Bytes> Answer(const Bytes& request)
    {
        std::lock_guard<std::mutex> g(lock);
        if (request.size() > 1 && request[1] == kFnPage && ++pages == 2) {
            if (tcp)
                server.HangUp();
            else
                line.pty.HangUp();
            return std::nullopt;
        }
        auto answer = unit->Answer(request);
        if (answer && pages == 1 && request[1] == kFnPage && answer->size() > 6) firstPage = (*answer)[6];
        return answer;
    }
    std::string Console() const
    {
        std::string all;
        for (const auto& l : sender.console) all += l + "\n";
        return all;
    }

    std::mutex lock;
    int pages = 0;
    size_t firstPage = 0;
    bool tcp = false;
    std::unique_ptr<TUnit> unit;
    sim::TPtyPort line{[this](const Bytes& request) { return Answer(request); }};
    sim::TMoxaPeer server{[this](const Bytes& request) { return Answer(request).value_or(Bytes{}); }};
    TSender sender;
    std::unique_ptr<TQueueIDThreadChanel> chanel;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Families, LineGone, ::testing::ValuesIn(Cases()), CaseName);

TEST_P(LineGone, TheReadEndsAtOnceWithWhatCame)
{
    const TArchiveKind kind = GetParam().kind;
    const bool archive = kind == akHour;
    // Enough for two pages of every model.
    const int total = archive ? 6 : 100;
    {
        std::lock_guard<std::mutex> g(lock);
        unit->Fill(kind, total);
    }
    sender.console.clear();
    sender.ids.clear();
    Ex().MultiRequest(archive ? TModbusExchange::mrArchive
                              : kind == akNotStaff ? TModbusExchange::mrNotStaff : TModbusExchange::mrJournal);
    ASSERT_TRUE(test::WaitFor(
        [&] { return Ex().TransferState == tsIdle && chanel->State() == csClosed && chanel->GetCount() == 0; }, 10000))
        << Console();
    test::Pump();

    // The pointers, the first page and the second, each once: no repeat.
    // Archive pages count their ids on, journal pages keep theirs.
    const TExchangeProfile& p = Ex().Profile();
    const TRequestId pointers = archive ? p.ArchivePointersId : kind == akNotStaff ? p.NotStaffPointersId : p.JournalPointersId;
    const TRequestId firstId = archive ? ArchivePageFirstId : kind == akNotStaff ? NotStaffPageId : JournalPageId;
    EXPECT_EQ(sender.ids, (std::vector<TRequestId>{pointers, firstId, archive ? firstId + 1 : firstId})) << Console();
    // Why the channel closed, then that the read is incomplete, each once.
    const std::string incomplete = archive ? "Архив считан не полностью" : "Журнал считан не полностью";
    EXPECT_EQ(sender.Count(tcp ? kServerGone : kPortGone), 1u) << Console();
    EXPECT_EQ(sender.Count(incomplete), 1u) << Console();
    ASSERT_FALSE(sender.console.empty());
    EXPECT_EQ(sender.console.back(), incomplete) << Console();
    EXPECT_EQ(sender.Count("Истекли попытки запроса"), 0u) << Console();
    EXPECT_EQ(sender.Count("COM-порт не открыт"), 0u) << Console();
    EXPECT_EQ(sender.Count("Нет порта или порт не открыт"), 0u) << Console();
    // The first page's records stay.
    std::lock_guard<std::mutex> g(lock);
    EXPECT_GT(firstPage, 0u);
    EXPECT_LT(firstPage, size_t(total));
    EXPECT_EQ(unit->Kept(kind), firstPage);
}
