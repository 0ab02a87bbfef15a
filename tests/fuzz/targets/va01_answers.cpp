// The VA-01 step machine's answer entry: its reads and writes started in any
// order, answers of any length to the request sent last (or to any id),
// losses and ended transfers, then every stored record turned into the texts
// the grids and the console show.
#include <cstdint>
#include <vector>

#include "devices/va01/va01exchange.h"
#include "devices/va01/va01texts.h"
#include "tests/fuzz/fuzztarget.h"

namespace {

using namespace GU01_namespace;

// The page's answers to the exchange come from the input too.
class TFuzzView : public IGU01View {
public:
    explicit TFuzzView(fuzz::TBytes& in) : In(in) {}
    bool CheckInitParams(uint8_t) override { return In.U8() & 1; }
    bool ZeroCountersOnInitialization() override { return In.U8() & 1; }
    bool PeriodRead() override { return In.U8() & 1; }
    TDateTime PeriodEnd() override { return 40000 + In.U8(); }
    bool HoursWanted() override { return In.U8() & 1; }
    int InterfaceKind() override { return In.U8() % 4 == 0 ? 1 : 0; }

private:
    fuzz::TBytes& In;
};

}  // namespace

PARVOLITE_FUZZ_TARGET(va01_answers)
{
    fuzz::TBytes in(data, size);
    TRequestId last = 0;
    TExchangeLink link;
    link.Send = [&last](const uint8_t*, uint16_t, TRequestId id, bool) { last = id; };
    link.Now = [] { return TDateTime(45453.625); };  // 10.06.2024 15:00
    TGU01Exchange ex(link);
    TFuzzView view(in);
    ex.SetView(&view);
    for (int step = 0; step < 4000 && !in.Empty(); ++step) {
        const uint8_t op = in.U8();
        switch (op & 7) {
        case 0: ex.SendPageRequest((op >> 3) % 5, false); break;
        case 1: ex.MultiRequest(op & 8 ? FlagJournal : FlagArchive); break;
        case 2: ex.SetParam(TGU01Exchange::TWriteKind((op >> 3) % 3)); break;
        case 3: ex.OnLostPacket(op & 8 ? TRequestId(in.U16()) : last); break;
        case 4: ex.EndTransfer(); break;
        default: {
            const TRequestId id = op & 8 ? TRequestId(in.U16()) : last;
            const std::vector<uint8_t> answer = in.Take(in.U8());
            ex.OnRecvPacket(answer.data(), uint16_t(answer.size()), id);
        }
        }
    }
    const auto& store = ex.ArchiveStore;
    ArchiveDecodeStruct archive;
    for (const auto& r : store.Days) archive.DecodeDayRecord(r), (void)FormatDayArchiveText(r);
    for (const auto& r : store.Hours) archive.DecodeHourRecord(r), (void)FormatHourArchiveText(r);
    JournalDecodeStruct journal;
    for (const auto& r : store.Journal) journal.Decode(r);
}
