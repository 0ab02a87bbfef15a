// The exchange engine's answer entry of the КЛР models and the record
// decoders behind it: answers to whatever the engine asked last (or to any
// id), losses, transfers of every kind, then every stored record decoded the
// way the pages show them.
#include <cstdint>
#include <memory>
#include <vector>

#include "channels/crc16.h"
#include "devices/common/klrrecords.h"
#include "devices/klr130/klr130core.h"
#include "devices/klr130/klr130exchange.h"
#include "devices/klr30/klr30core.h"
#include "devices/klr30/klr30exchange.h"
#include "tests/fuzz/fuzztarget.h"

namespace {

class TLastSent : public devcommon::IExchangeSender {
public:
    void Send(const uint8_t*, uint16_t, TRequestId id, bool, const TPacketSecrets*) override { last = id; }
    void Console(const std::string&) override {}
    uint8_t NetAddress() override { return 1; }
    void ResetSaveFileName() override {}
    TRequestId last = 0;
};

// A page that wants every archive and reads by period when told.
class TView : public devcommon::IExchangeView {
public:
    bool PeriodRead() override { return period; }
    devcommon::TPeriodDate PeriodBegin() override { return {2024, 1, 1}; }
    devcommon::TPeriodDate PeriodEnd() override { return {2024, 12, 31}; }
    bool period = false;
};

template <class Exchange>
void Decode(const Exchange& ex, const devcommon::klr::TRecordTables& tables)
{
    using namespace devcommon::klr;
    TArchiveDecode archive(tables);
    TNotStaffArchiveDecode lists(tables);
    for (const auto& r : ex.HourRecords) archive.DecodeHourRecord(r), lists.DecodeHourRecord(r);
    for (const auto* v : {&ex.DayRecords, &ex.MonthRecords})
        for (const auto& r : *v) archive.DecodeDayRecord(r), lists.DecodeDayRecord(r);
    TJournalDecode journal(tables);
    for (const auto& r : ex.JournalRecords) journal.Decode(r);
    std::vector<NotStaffPreDecodedStruct> events;
    PreDecodeNotStaff(ex.NotStaffRecords, events);
    TNotStaffDecode ns(tables);
    for (const auto& e : events) ns.Decode(e);
}

template <class Exchange>
void Run(fuzz::TBytes& in, const devcommon::klr::TRecordTables& tables)
{
    TLastSent sender;
    TView view;
    Exchange ex(sender);
    ex.SetView(&view);
    while (!in.Empty()) {
        const uint8_t op = in.U8();
        switch (op & 7) {
        case 0: view.period = op & 8; ex.MultiRequest(typename Exchange::TMultiRequest((op >> 4) & 3)); break;
        case 1: ex.OnLostPacket(sender.last); break;
        case 2: ex.PollTick(true, true, (op >> 3) & 15, 0); break;
        default: {
            // An answer: to the last request or to any id, with its CRC or as it came.
            const TRequestId id = (op & 8) ? TRequestId(in.U16()) : sender.last;
            std::vector<uint8_t> answer = in.Take(in.U16() % 600);
            if (!(op & 16)) {
                answer.resize(answer.size() + 2);
                AppendCrc16(answer.data(), answer.size() - 2);
            }
            ex.OnRecvPacket(answer.data(), uint16_t(answer.size()), id);
        }
        }
    }
    Decode(ex, tables);
}

}  // namespace

PARVOLITE_FUZZ_TARGET(exchange_answers)
{
    fuzz::TBytes in(data, size);
    if (in.U8() & 1)
        Run<KLR_30_namespace::TKLR30Exchange>(in, KLR_30_namespace::RecordTables());
    else
        Run<KLR_130_namespace::TKLR130Exchange>(in, KLR_130_namespace::RecordTables());
}
