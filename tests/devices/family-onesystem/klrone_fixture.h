#pragma once
// The one-heat-system models side by side: each row names a model's profile,
// its simulated instrument and the ids and windows its requests must carry.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "devices/family-onesystem/klroneexchange.h"
#include "tests/devices/kit/klr/klrexchange_fixture.h"
#include "tests/sim/klroneinstrument.h"

namespace klronetest {

struct TWindowRow {
    TRequestId Id;
    uint8_t Function;
    uint16_t Register, Count;
};

struct TModelRow {
    const char* Name;
    const devcommon::TExchangeProfile& (*Profile)();
    sim::TKLROneInstrument::TModel Instrument;
    std::string Version;                 // the text of the simulator's identification
    std::vector<TWindowRow> Chunks;      // the read-all in order
    TRequestId FirstSearchId;
    bool RetryFirstSteps;
    // The page reads of pages 0..18 in order, each preceded by its page number.
    std::vector<std::pair<int, TWindowRow>> Pages;
    std::vector<TRequestId> ShownAfterReadAll;
};

const std::vector<TModelRow>& Models();

inline std::string RowName(const ::testing::TestParamInfo<TModelRow>& info) { return info.param.Name; }
inline void PrintTo(const TModelRow& row, std::ostream* out) { *out << row.Name; }

class OneExchange : public ::testing::TestWithParam<TModelRow> {
protected:
    OneExchange() : view({2024, 3, 1}, {2024, 3, 31}), device(GetParam().Instrument), ex(GetParam().Profile(), sender)
    {
        ex.SetView(&view);
    }

    void Pump(size_t limit = 1000) { klrtest::Deliver(sender, device, ex, limit); }
    std::vector<TRequestId> SentIds() const { return klrtest::SentIds(sender); }
    void Identify()
    {
        ex.SendSlaveIdRequest(false);
        Pump();
        ASSERT_EQ(ex.IdentificationState, 2);
        sender.sent.clear();
    }
    // The bytes of a request between the function and the CRC.
    static sim::Bytes Payload(const sim::Bytes& request) { return sim::Bytes(request.begin() + 2, request.end() - 2); }

    klrtest::TQueueSender sender;
    klrtest::TRecordingView view;
    sim::TKLROneInstrument device;
    devcommon::klrone::TOneSystemExchange ex;
};

}  // namespace klronetest
