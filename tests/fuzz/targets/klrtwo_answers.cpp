// The exchange of the two-heat-system heat computers (the КЛР-Н90/Н60's and
// the ЗНТ-9's profile, chosen by the first byte) and the decoders behind it:
// answers to whatever the exchange asked last (or to any id), losses, page
// reads of either heat system, the microcontroller identification, archive
// reads with any record parts, then every stored record decoded the way the
// pages show them.
#include <cstdint>
#include <vector>

#include "devices/family-twosystem/klrtwoarchive.h"
#include "devices/klr90/klr90frame.h"
#include "devices/znt9/znt9frame.h"
#include "tests/fuzz/answerdrive.h"
#include "tests/fuzz/fuzztarget.h"

namespace {

using namespace devcommon::klrtwo;

template <class Exchange>
void Decode(const Exchange& ex, const TJournalUnits& units)
{
    ArchiveDecodeStruct archive;
    NotStaffArchiveDecodeStruct lists;
    for (int part = GeneralPart; part <= 1; ++part) {
        for (const auto& [records, kind] : {std::pair{&ex.HourRecords, tkHour}, std::pair{&ex.DayRecords, tkDay},
                                            std::pair{&ex.MonthRecords, tkMonth}})
            for (const auto& r : *records)
                archive.DecodeArchiveRecord(r, kind, part), lists.DecodeArchiveRecord(r, kind, part);
        for (const auto* records : {&ex.TotalDayRecords, &ex.TotalMonthRecords})
            for (const auto& r : *records) archive.DecodeTotalRecord(r, part);
    }
    // The grids follow one another's dates: each archive searched by the date of another's record.
    for (const auto* records : {&ex.HourRecords, &ex.DayRecords, &ex.MonthRecords})
        for (const auto& r : *records) {
            unsigned index = 0;
            for (int kind : {0, 1, 2, 3, 6})
                FindTwoArchiveRecord(ex, kind, reinterpret_cast<const uint8_t*>(&r), index);
        }
    JournalDecodeStruct journal(units);
    for (const auto& r : ex.OperatorJournal) journal.Decode(r);
    std::vector<NotStaffPreDecodedStruct> events;
    FillTwoNotStaffTable(nullptr, ex.NotStaffJournal, ~0u, events);
    NotStaffDecodedStruct ns;
    for (const auto& e : events) ns.Decode(e);
}

// Tick ops: the pages of the first heat system by number, those of the second,
// the microcontroller identification, the record parts of archive reads, a
// closed channel, a write; 31 is the model's own.
template <class Exchange>
void Tick(fuzz::TAnswerDrive<Exchange>& drive, uint8_t arg)
{
    Exchange& ex = drive.ex;
    switch (arg) {
    case 22: ex.RequestPage(pgTsCurrent, 1, true); break;
    case 23: ex.RequestPage(pgTsSetup, 1, true); break;
    case 24: ex.SendMicroIdRequest(); break;
    case 25: case 26: case 27: case 28: {
        const uint8_t ts[] = {0, Ts1PartFlag, Ts2PartFlag, Ts1PartFlag | Ts2PartFlag};
        drive.view.parts = uint8_t(GeneralPartFlag | ts[arg - 25]);
        break;
    }
    case 29: ex.PollTick(false, false, 0, 0); break;
    case 30: ex.SendWrite(idWriteSerial); break;
    case 31: break;
    default: ex.RequestPage(arg, 0, true);
    }
}

}  // namespace

PARVOLITE_FUZZ_TARGET(klrtwo_answers)
{
    fuzz::TBytes in(data, size);
    if (in.U8() & 1) {
        using namespace ZNT9_namespace;
        fuzz::TAnswerDrive<TZNT9Exchange> drive;
        drive.Tick = [&drive](uint8_t arg) {
            // Records of firmware 1.0 are brought into the current layout as they come.
            if (arg == 31) drive.ex.Firmware10 = !drive.ex.Firmware10;
            Tick(drive, arg);
        };
        drive.Feed(in, 0);
        Decode(drive.ex, ZNT9ModelTables().JournalUnits);
    } else {
        using namespace KLR90_namespace;
        fuzz::TAnswerDrive<TKLR90Exchange> drive;
        drive.Tick = [&drive](uint8_t arg) { Tick(drive, arg); };
        drive.Feed(in, 0);
        Decode(drive.ex, KLR90ModelTables().JournalUnits);
    }
}
