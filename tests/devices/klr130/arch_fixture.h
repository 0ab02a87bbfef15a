#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "devices/klr130/klr130exchange.h"
#include "tests/devices/kit/klr/klrexchange_fixture.h"
#include "tests/sim/modbusinstrument.h"

namespace archtest {

using namespace KLR_130_namespace;
using namespace devcommon;

using klrtest::TQueueSender;

class TRecordingView : public IExchangeView {
public:
    void FillTables(TTableSet set) override { filled.push_back(set); }
    void ShowProgress(TProgressBar bar, int position, int maximum) override
    {
        progress[bar].push_back({position, maximum});
    }
    bool PeriodRead() override { return period; }
    TPeriodDate PeriodBegin() override { return begin; }
    TPeriodDate PeriodEnd() override { return end; }
    bool ArchiveWanted(TArchiveKind kind) override { return wanted[kind]; }

    std::vector<TTableSet> filled;
    std::vector<std::pair<int, int>> progress[3];
    bool period = false;
    TPeriodDate begin{2024, 3, 1}, end{2024, 3, 31};
    bool wanted[3] = {true, true, true};
};

// An archive record of `size` bytes dated year (- 2000), month, day, hour, with
// its serial number in the bytes after the date so tests can tell records apart.
inline sim::Bytes Record(size_t size, uint8_t year, uint8_t month, uint8_t day, uint8_t hour, uint16_t serial)
{
    sim::Bytes r(size, 0);
    r[0] = year, r[1] = month, r[2] = day, r[3] = hour;
    // Journal records keep minute and second there; archive records an hour count.
    r[size == 16 ? 8 : 6] = uint8_t(serial & 0xFF);
    r[size == 16 ? 9 : 7] = uint8_t(serial >> 8);
    return r;
}

class ArchiveTransfer : public ::testing::Test {
protected:
    ArchiveTransfer() : ex(sender) { ex.SetView(&view); }

    // Delivers queued requests until the queue is empty or `limit` were delivered.
    void Pump(size_t limit = 100000) { klrtest::Deliver(sender, device, ex, limit); }
    void Identify()
    {
        ex.SendSlaveIdRequest(false);
        Pump();
        ASSERT_EQ(ex.IdentificationState, 2);
        sender.sent.clear();
    }
    void Answer(const sim::Bytes& frame, TRequestId id) { ex.OnRecvPacket(frame.data(), uint16_t(frame.size()), id); }
    std::vector<TRequestId> SentIds() const { return klrtest::SentIds(sender); }
    // The data bytes of every page request sent (kind, 0, start lo, start hi, count).
    std::vector<sim::Bytes> PageRequests() const
    {
        std::vector<sim::Bytes> pages;
        for (const auto& s : sender.sent)
            if (s.Data.size() == 9 && s.Data[1] == 65) pages.emplace_back(s.Data.begin() + 2, s.Data.end() - 2);
        return pages;
    }
    void Clear()
    {
        sender.sent.clear(), sender.console.clear();
        view.filled.clear();
        for (auto& p : view.progress) p.clear();
    }

    TQueueSender sender;
    TRecordingView view;
    sim::TKLR130Instrument device;
    TKLR130Exchange ex;
};

}  // namespace archtest
