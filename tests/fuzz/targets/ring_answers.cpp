// The answer entry of the two small units that read their archives and
// journal out of rings (the first byte picks the ВО-Г or the VI-02): page
// reads, the ring pointers, searches by date and pages of records through the
// ring transfer, losses and a closing channel; the records taken are then
// shown in their grids.
#include <QDateTime>
#include <memory>

#include "devices/gu02/gu02frame.h"
#include "devices/wogu/woguframe.h"
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/unitdrive.h"

namespace {

template <class Frame>
void Run(fuzz::TBytes& in)
{
    fuzz::TUnitDrive<Frame> drive([] { return std::make_unique<Frame>(nullptr); },
                                  {"GetArchive", "GetJournal", "AllArchiveRead", "PeriodArchiveRead", "HourCheckBox",
                                   "DayCheckBox", "MonthCheckBox"});
    drive.frame->PollTimer->stop();
    // The period pickers start at the computer's date: a fixed one keeps runs alike.
    drive.frame->Now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)); };
    drive.Feed(in);
    // A read cut short shows what it took.
    drive.frame->EndTransfer();
}

}  // namespace

PARVOLITE_FUZZ_TARGET(ring_answers)
{
    fuzz::TBytes in(data, size);
    if (in.U8() & 1)
        Run<GU02_namespace::TGU02_Frame>(in);
    else
        Run<WOGU_namespace::TWOGU_Frame>(in);
}
