// The exchange engine's answer entry with the profiles of the one-heat-system
// КЛР models (the first byte picks the КЛР-Н120 or the КЛР-Н20) and the record
// decoders behind it: answers to whatever the engine asked last (or to any
// id), losses, poll ticks and transfers of every kind, then every stored
// record decoded the way the pages show them.
#include <cstdint>
#include <vector>

#include "devices/klr120/klr120exchange.h"
#include "devices/klr120/klr120records.h"
#include "devices/klr20/klr20exchange.h"
#include "devices/klr20/klr20records.h"
#include "tests/fuzz/answerdrive.h"
#include "tests/fuzz/fuzztarget.h"

namespace {

using namespace devcommon::klrone;

template <class Exchange, class Event>
void Run(fuzz::TBytes& in, const TOneRecordTables& tables,
         void (*preDecode)(const std::vector<JournalStruct>&, std::vector<Event>&), uint8_t Event::*flag)
{
    fuzz::TAnswerDrive<Exchange> drive;
    drive.Feed(in, 31);
    const Exchange& ex = drive.ex;
    TOneArchiveDecode archive(tables);
    TOneNotStaffArchiveDecode lists(tables);
    for (const auto& r : ex.HourRecords) archive.DecodeHourRecord(r), lists.DecodeHourRecord(r);
    for (const auto* v : {&ex.DayRecords, &ex.MonthRecords})
        for (const auto& r : *v) archive.DecodeDayRecord(r), lists.DecodeDayRecord(r);
    TOneJournalDecode journal(tables);
    for (const auto& r : ex.JournalRecords) journal.Decode(r);
    std::vector<Event> events;
    preDecode(ex.NotStaffRecords, events);
    TOneNotStaffDecode ns(tables);
    for (const auto& e : events) ns.Decode(e, flag);
}

}  // namespace

PARVOLITE_FUZZ_TARGET(klrone_answers)
{
    fuzz::TBytes in(data, size);
    if (in.U8() & 1)
        Run<KLR_20_namespace::TKLR20Exchange>(in, KLR_20_namespace::RecordTables(),
                                             &KLR_20_namespace::PreDecodeNotStaff,
                                             &KLR_20_namespace::NotStaffPreDecodedStruct::BitState);
    else
        Run<KLR_120_namespace::TKLR120Exchange>(in, KLR_120_namespace::RecordTables(),
                                               &KLR_120_namespace::PreDecodeNotStaff,
                                               &KLR_120_namespace::NotStaffPreDecodedStruct::BitAndState);
}
