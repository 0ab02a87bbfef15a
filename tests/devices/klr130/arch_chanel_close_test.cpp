// A transfer whose line goes away half way, on every kind of channel: the
// pseudo-terminal closed, the TCP connection reset, the relay server gone in
// front of a GPRS device and of an RE-02 adapter. Each time the transfer ends
// with its console line, what was read so far is in the grids, and nothing is
// left waiting.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "channels/comchanels.h"
#include "channels/gprschanel.h"
#include "channels/moxachanel.h"
#include "channels/ov02chanel.h"
#include "tests/devices/klr130/arch_chanel_fixture.h"
#include "tests/sim/netpeer.h"
#include "tests/sim/ov02adapter.h"
#include "tests/sim/ptyinstrument.h"
#include "tests/sim/relaypeer.h"

using namespace archtest;

namespace {

const char* const kRetriesOut = "Истекли попытки запроса";
const char* const kIncomplete = "Архив считан не полностью";
const uint8_t kClient[10] = {'P', 'A', 'R', 'V', 'O', 'L', 1, 0, 0, 1};
// Requests the instrument answers before its line goes: the archive pointers,
// the searches, the month pages and the first page of days.
constexpr int kAnsweredBeforeGone = 9;

template <class TChanel>
class LineGoes : public ChanelTransfer<TChanel> {
protected:
    using Base = ChanelTransfer<TChanel>;

    // The instrument's answer, or nothing once it has answered enough; gone
    // is called (once) in place of the first answer it no longer gives.
    std::optional<sim::Bytes> Answer(const sim::Bytes& request, const std::function<void()>& gone)
    {
        if (served.fetch_add(1) >= kAnsweredBeforeGone) {
            if (!goneOnce.exchange(true)) gone();
            return std::nullopt;
        }
        return this->Respond(request).Data;
    }

    // Reads the archives until the line goes and checks how the transfer ended.
    void ExpectTransferEndsWithWhatArrived()
    {
        {
            std::lock_guard<std::mutex> g(this->deviceLock);
            this->StoreRecords();
        }
        ASSERT_TRUE(this->Run(TModbusExchange::mrArchive, kIncomplete, 20000)) << Console();
        EXPECT_TRUE(goneOnce);
        // The months and the first page of days arrived before the line went.
        EXPECT_EQ(this->G("MonthArchive")->RowCount(), 3) << Console();
        EXPECT_EQ(this->G("DayArchive")->RowCount(), 4) << Console();
        EXPECT_EQ(this->G("HourArchive")->RowCount(), 0);
        EXPECT_EQ(qobject_cast<QProgressBar*>(this->controls.value("ArchiveProgressBar"))->value(), 0);
        EXPECT_FALSE(this->sender.Said("Архив считан"));
        EXPECT_EQ(std::count(this->sender.console.begin(), this->sender.console.end(), kIncomplete), 1) << Console();
        // Nothing is left waiting on the channel. A channel that closed
        // itself counts as closed at once; its worker may still be running
        // the close it queued, which is gone soon after.
        EXPECT_TRUE(test::WaitFor([this] { return this->chanel.GetCount() <= 0; }, 5000))
            << this->chanel.GetCount() << " left waiting";
    }

    std::string Console() const
    {
        std::string all;
        for (const std::string& s : this->sender.console) all += s + "\n";
        return all;
    }

    std::atomic<int> served{0};
    std::atomic<bool> goneOnce{false};
};

class PtyClosed : public LineGoes<TComPortQueueIDChanel> {
protected:
    void SetUp() override
    {
        saved = comprt::ComPort::ComList().All();
        comprt::ComPort::ComList().Replace({pty.SlavePath()});
        pty.SetScript([this](const sim::Bytes& request) -> std::optional<sim::TPtyInstrument::Reply> {
            auto data = Answer(request, [this] { pty.HangUp(); });
            if (!data) return std::nullopt;
            return sim::TPtyInstrument::Reply{*data, 0};
        });
        ASSERT_EQ(chanel.Open(1, 115200, 300, 5, false, false, false), kOpenConnecting);
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 3000));
    }
    void TearDown() override
    {
        CloseChanel();
        comprt::ComPort::ComList().Replace(saved);
    }
    sim::TPtyInstrument pty;
    std::vector<std::string> saved;
};

class TcpReset : public LineGoes<TMoxaQueueIDChanel> {
protected:
    ~TcpReset() override { stop = true; }
    void SetUp() override
    {
        ASSERT_EQ(chanel.Open("127.0.0.1", 1, 19200, 300, 50, false, false, peer.Port(), 0), kOpenConnecting);
        ASSERT_TRUE(test::WaitFor([&] { return chanel.State() == csOpen; }, 3000));
    }
    void TearDown() override { CloseChanel(); }
    // Answers until the line goes, then resets the connection (no orderly
    // close) and refuses every later one.
    void Serve(int fd)
    {
        while (!stop && !goneOnce) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            uint8_t buf[512];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            sim::Bytes request(buf, buf + n);
            const sim::Bytes more = sim::net::ReadSome(fd, 5, 5);
            request.insert(request.end(), more.begin(), more.end());
            bool reset = false;
            auto data = Answer(request, [&] { reset = true; });
            if (reset) {
                linger l{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
                return;
            }
            if (data) sim::net::WriteAll(fd, *data);
        }
    }
    std::atomic<bool> stop{false};
    sim::TTcpPeer peer{[this](int fd) {
        if (!goneOnce) Serve(fd);
    }};
};

// The relay server passes the adapter's packets on until it goes; its
// adapter answers for the instrument.
template <class TChanel>
class RelayGone : public LineGoes<TChanel> {
protected:
    RelayGone()
    {
        adapter.Device = [this](const sim::Bytes& r) {
            return this->Answer(r, [this] { relay.Gone = true; });
        };
    }
    void TearDown() override { this->CloseChanel(); }
    void WaitOpen()
    {
        ASSERT_TRUE(test::WaitFor([&] { return this->chanel.State() == csOpen; }, 8000)) << this->Console();
    }
    sim::TOv02Adapter adapter;
    sim::TRelayPeer relay{adapter};
};

class GprsRelayGone : public RelayGone<GPRS_Chanel::TGPRSQueueIDChanel> {
protected:
    void SetUp() override
    {
        adapter.Type = "GPRS";
        adapter.Id = "GPRS-77";
        ASSERT_EQ(chanel.Connect(adapter::lkRelay, "GPRS-77", "127.0.0.1", relay.Port(), 1000, kClient), 1);
        WaitOpen();
    }
};

class Ov02RelayGone : public RelayGone<OV02_Chanel::TOv02QueueIDChanel> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(chanel.Connect(19200, 500, 20, true, true, OV02_Chanel::pmModbusCfg, adapter::lkRelay, 1, "", 19200,
                                 "", "", "RE02-0001", "127.0.0.1", relay.Port(), 1000, "pass", kClient),
                  1);
        WaitOpen();
    }
};

}  // namespace

// The line's device gone, the serial channel closes itself and says once
// why; the closed channel ends the transfer at once, with no repeat.
TEST_F(PtyClosed, TransferEndsWithWhatArrived)
{
    ExpectTransferEndsWithWhatArrived();
    EXPECT_EQ(chanel.State(), csClosed);
    EXPECT_EQ(std::count_if(sender.console.begin(), sender.console.end(),
                            [](const std::string& l) { return l.rfind("Устройство порта отключено", 0) == 0; }),
              1)
        << Console();
    EXPECT_FALSE(sender.Said(kRetriesOut)) << Console();
}
// A reset connection closes the channel with its cause said once; the closed
// channel ends the transfer at once, with no repeat into it.
TEST_F(TcpReset, TransferEndsWithWhatArrived)
{
    ExpectTransferEndsWithWhatArrived();
    EXPECT_EQ(chanel.State(), csClosed);
    EXPECT_EQ(std::count(sender.console.begin(), sender.console.end(), std::string("Нет связи с адаптером")), 1)
        << Console();
    EXPECT_FALSE(sender.Said(kRetriesOut)) << Console();
}
TEST_F(GprsRelayGone, TransferEndsWithWhatArrived)
{
    ExpectTransferEndsWithWhatArrived();
    EXPECT_EQ(chanel.State(), csClosed);
    EXPECT_TRUE(sender.Said("Пакет потерян")) << Console();
    EXPECT_FALSE(sender.Said(kRetriesOut)) << Console();
}
TEST_F(Ov02RelayGone, TransferEndsWithWhatArrived)
{
    ExpectTransferEndsWithWhatArrived();
    EXPECT_EQ(chanel.State(), csClosed);
    EXPECT_FALSE(sender.Said(kRetriesOut)) << Console();
}
