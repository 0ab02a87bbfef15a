// The RE-02 adapter's settings page: its identification and the answers to
// the reads of every page (clock, identification texts, internet, timetables,
// ports, inputs and outputs, statistics) and to the bulk read, with write
// confirmations and losses among them.
#include <memory>

#include "devices/ov02/ov02frame.h"
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/unitdrive.h"

PARVOLITE_FUZZ_TARGET(ov02_answers)
{
    using OV_02_namespace::TOV02_Frame;
    fuzz::TBytes in(data, size);
    fuzz::TUnitDrive<TOV02_Frame> drive([] { return std::make_unique<TOV02_Frame>(nullptr); },
                                        {"GetIdentificationParam", "GetInternetParamButton",
                                         "GetPollTimetibleParamButton", "GetCaptureTimetibleParamButton",
                                         "GetUartParamsButton", "GetAdditionParamButton", "GetStatisticButton"});
    drive.frame->PollTimer->stop();
    drive.Feed(in);
}
