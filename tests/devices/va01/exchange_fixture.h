#pragma once
// The VA-01 step machine against the simulated unit, without a wire: every
// request goes to the unit in the order sent, and its reply (or its loss when
// the unit stays silent) comes back to the machine, as the serial queue does.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devices/va01/va01exchange.h"
#include "tests/sim/va01unit.h"

namespace va01test {

using namespace GU01_namespace;
using Bytes = std::vector<uint8_t>;

struct RecordingView : IGU01View {
    void ShowCurrentValues() override { ++currentShown; }
    void ShowInitParams(uint8_t mode) override { paramsShown.push_back(mode); }
    bool CheckInitParams(uint8_t mode) override {
        checks.push_back(mode);
        return check ? check(mode) : true;
    }
    bool ZeroCountersOnInitialization() override { return zeroCounters; }
    void FillDayArchiveTable() override { ++dayFills; }
    void FillHourArchiveTable() override { ++hourFills; }
    void FillJournalTable() override { ++journalFills; }
    void ShowProgress(TGU01Bar bar, int position, int maximum) override {
        (bar == gbArchive ? archiveMax : journalMax) = maximum;
    }
    bool PeriodRead() override { return periodRead; }
    TDateTime PeriodEnd() override { return periodEnd; }
    bool HoursWanted() override { return hoursWanted; }
    int InterfaceKind() override { return interfaceKind; }

    int currentShown = 0, dayFills = 0, hourFills = 0, journalFills = 0;
    int archiveMax = -1, journalMax = -1;
    std::vector<uint8_t> paramsShown, checks;
    std::function<bool(uint8_t)> check;
    bool zeroCounters = false, periodRead = false, hoursWanted = false;
    TDateTime periodEnd = 0;
    int interfaceKind = 0;
};

inline TDateTime At(QDate d, int hour = 0, int minute = 0) {
    return QDateTimeToDateTime(QDateTime(d, QTime(hour, minute), Qt::UTC));
}

class ExchangeFixture : public ::testing::Test {
protected:
    struct Sent {
        Bytes data;
        TRequestId id;
        bool silent;
    };

    ExchangeFixture() : ex(Link()) { ex.SetView(&view); }

    TExchangeLink Link() {
        TExchangeLink l;
        l.Send = [this](const uint8_t* d, uint16_t n, TRequestId id, bool silent) {
            sent.push_back({Bytes(d, d + n), id, silent});
            pending.push_back(sent.back());
        };
        l.WakeUp = [this](uint8_t flag) { wakes.push_back(flag); };
        l.Console = [this](const std::string& text) { console.push_back(text); };
        l.Now = [this] { return now; };
        return l;
    }

    // Delivers replies and losses until nothing is pending (or `limit` requests).
    void Run(size_t limit = 10000) {
        while (!pending.empty() && limit-- > 0) {
            const Sent s = pending.front();
            pending.pop_front();
            std::optional<Bytes> reply = intercept ? intercept(s.data, s.id) : std::nullopt;
            if (!reply) reply = unit.Respond(s.data);
            if (reply)
                ex.OnRecvPacket(reply->data(), uint16_t(reply->size()), s.id);
            else
                ex.OnLostPacket(s.id);
        }
    }

    // The requests sent, one text each: the command byte (or the first byte
    // and [length] of a block), '#', the id in hex, 's' when silent.
    std::vector<std::string> Trace() const {
        std::vector<std::string> out;
        for (const Sent& s : sent) {
            char text[32];
            if (s.data.size() == 1)
                std::snprintf(text, sizeof text, "%02X#%X%s", s.data[0], unsigned(s.id), s.silent ? "s" : "");
            else
                std::snprintf(text, sizeof text, "%02X[%zu]#%X%s", s.data[0], s.data.size(), unsigned(s.id),
                              s.silent ? "s" : "");
            out.push_back(text);
        }
        return out;
    }

    sim::TVa01Unit unit;
    RecordingView view;
    std::vector<Sent> sent;
    std::deque<Sent> pending;
    std::vector<uint8_t> wakes;
    std::vector<std::string> console;
    TDateTime now = At(QDate(2024, 6, 10), 15, 0);
    // Answers a request in the unit's place when it returns a reply.
    std::function<std::optional<Bytes>(const Bytes&, TRequestId)> intercept;
    TGU01Exchange ex;
};

}  // namespace va01test
