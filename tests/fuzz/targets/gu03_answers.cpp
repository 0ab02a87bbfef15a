// The ГУ-03 exchange's answer entry and its record decoders: answers to
// whatever the exchange asked last (or to any id), losses, transfers of every
// kind, then every stored record decoded the way the pages show them.
#include <cstdint>
#include <vector>

#include "channels/crc16.h"
#include "devices/gu03/gu03decode.h"
#include "devices/gu03/gu03exchange.h"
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

class TView : public devcommon::IExchangeView {
public:
    bool PeriodRead() override { return period; }
    devcommon::TPeriodDate PeriodBegin() override { return {2024, 1, 1}; }
    devcommon::TPeriodDate PeriodEnd() override { return {2024, 12, 31}; }
    bool period = false;
};

}  // namespace

PARVOLITE_FUZZ_TARGET(gu03_answers)
{
    using namespace GU03_namespace;
    fuzz::TBytes in(data, size);
    TLastSent sender;
    TView view;
    TGU03Exchange ex(sender);
    ex.SetView(&view);
    while (!in.Empty()) {
        const uint8_t op = in.U8();
        switch (op & 7) {
        case 0: view.period = op & 8; ex.MultiRequest(TGU03Exchange::TMultiRequest((op >> 4) & 3)); break;
        case 1: ex.OnLostPacket(sender.last); break;
        case 2: ex.PollTick(true, true, (op >> 3) & 31, 0); break;
        default: {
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
    ArchiveDecodeStruct archive;
    NotStaffArchiveDecodeStruct lists;
    for (const auto& r : ex.HourRecords) archive.DecodeHourRecord(r), lists.DecodeHourRecord(r);
    for (const auto* v : {&ex.DayRecords, &ex.MonthRecords})
        for (const auto& r : *v) archive.DecodeDayRecord(r), lists.DecodeDayRecord(r);
    JournalDecodeStruct journal;
    for (const auto& r : ex.JournalRecords) journal.Decode(r);
    std::vector<NotStaffPreDecodedStruct> events;
    PreDecodeNotStaff(ex.NotStaffRecords, events);
    NotStaffDecodedStruct ns;
    for (const auto& e : events) ns.Decode(e);
}
