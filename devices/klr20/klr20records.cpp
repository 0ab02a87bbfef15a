#include "devices/klr20/klr20records.h"

#include "devices/family-onesystem/klronetexts.h"
#include "devices/klr20/klr20vocab.h"

namespace KLR_20_namespace {

// The NS journal names channel events 20..23 by the heat-system NS names
// that follow the channel NS names, shows a blank NS page as an event, and
// the measuring period moves the journal parameters from 34 on.
const TOneRecordTables& RecordTables()
{
    static const TOneRecordTables tables = MakeOneRecordTables<vocab>(
        Vocabulary, vocab::ChanelEventCount, /*markBlankNsRecords=*/true, vocab::MeasurePeriodFirst);
    return tables;
}

void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events)
{
    devcommon::klrone::PreDecodeNotStaff(RecordTables(), records, events, &NotStaffPreDecodedStruct::BitState);
}

}  // namespace KLR_20_namespace
