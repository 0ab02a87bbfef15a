// The ГУ-03 exchange's answer entry and its record decoders: answers to
// whatever the exchange asked last (or to any id), losses, transfers of every
// kind, then every stored record decoded the way the pages show them.
#include <cstdint>
#include <vector>

#include "devices/gu03/gu03decode.h"
#include "devices/gu03/gu03exchange.h"
#include "tests/fuzz/answerdrive.h"
#include "tests/fuzz/fuzztarget.h"

PARVOLITE_FUZZ_TARGET(gu03_answers)
{
    using namespace GU03_namespace;
    fuzz::TBytes in(data, size);
    fuzz::TAnswerDrive<TGU03Exchange> drive;
    drive.Feed(in, 31);
    const TGU03Exchange& ex = drive.ex;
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
