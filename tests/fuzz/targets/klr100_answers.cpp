// The exchange engine's answer entry with the КЛР-Н100's profile, whose
// archive records come in parts over several pages, and the decoders of what
// it stores: answers to whatever the engine asked last (or to any id),
// losses, transfers of every kind, then every record decoded.
#include <cstdint>
#include <vector>

#include "channels/crc16.h"
#include "devices/klr100/klr100exchange.h"
#include "devices/klr100/klr100records.h"
#include "tests/fuzz/fuzztarget.h"

using namespace KLR_100_namespace;

namespace {

// Records only the id of the request sent last, so answer and loss ops can aim at it.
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
    // Ignores the offered mask: the parts last set by an op, with the general part always added.
    uint8_t ArchiveParts(uint8_t all) override { return parts | GeneralPartFlag; }
    bool period = false;
    uint8_t parts = AllPartsMask;
};

}  // namespace

PARVOLITE_FUZZ_TARGET(klr100_answers)
{
    fuzz::TBytes in(data, size);
    TLastSent sender;
    TView view;
    TKLR100Exchange ex(sender);
    ex.SetView(&view);
    while (!in.Empty()) {
        const uint8_t op = in.U8();
        // The low three bits pick the op; 3 to 7 all deliver an answer.
        switch (op & 7) {
        case 0:
            view.period = op & 8;
            // Bits 4-5 serve both the parts and the kind of transfer: op 0x38 reads by period,
            // with parts 0x30 and transfer kind 3.
            view.parts = uint8_t(op & 0xF0);
            ex.MultiRequest(TKLR100Exchange::TMultiRequest((op >> 4) & 3));
            break;
        case 1: ex.OnLostPacket(sender.last); break;
        // Page from bits 3-7 and second argument from bits 5-6, so the two overlap: op 0x62 asks
        // for page 12 with 3.
        case 2: ex.RequestPage((op >> 3) & 31, (op >> 5) & 3, true); break;
        default: {
            // Bit 3 takes a two-byte id from the input instead of the last one sent; bit 4 passes
            // the answer without its CRC. Op 3 answers the last request with a CRC added.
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
    // Each stored record is decoded once with part -1 and once for each of the ContourCount
    // contours.
    for (int part = -1; part < ContourCount; ++part) {
        for (const auto& r : ex.HourRecords) archive.DecodeHourRecord(r, part), lists.DecodeHourRecord(r, part);
        for (const auto* v : {&ex.DayRecords, &ex.MonthRecords})
            for (const auto& r : *v) archive.DecodeDayRecord(r, part), lists.DecodeDayRecord(r, part);
    }
    JournalDecodeStruct journal;
    for (const auto& r : ex.JournalRecords) journal.Decode(r);
    std::vector<NotStaffPreDecodedStruct> events;
    PreDecodeNotStaff(ex.NotStaffRecords, events, 0xFF);
    NotStaffDecodedStruct ns;
    for (const auto& e : events) ns.Decode(e);
}
