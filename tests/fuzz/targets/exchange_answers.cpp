// The exchange engine's answer entry of the КЛР models and the record
// decoders behind it: answers to whatever the engine asked last (or to any
// id), losses, transfers of every kind, then every stored record decoded the
// way the pages show them.
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/kit/klr/klrrecords.h"
#include "devices/klr130/klr130core.h"
#include "devices/klr130/klr130exchange.h"
#include "devices/klr30/klr30core.h"
#include "devices/klr30/klr30exchange.h"
#include "tests/fuzz/answerdrive.h"
#include "tests/fuzz/fuzztarget.h"

namespace {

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
    fuzz::TAnswerDrive<Exchange> drive;
    drive.Feed(in, 15);
    Decode(drive.ex, tables);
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
