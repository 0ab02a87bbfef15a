#include "devices/klr20/klr20records.h"

#include "devices/common/klronetexts.h"
#include "devices/klr20/klr20vocab.h"

namespace KLR_20_namespace {

const TOneRecordTables& RecordTables()
{
    static const TOneRecordTables tables = [] {
        TOneRecordTables t;
        t.Vocabulary = Vocabulary;
        // The NS journal names channel events 20..23 by the heat-system NS
        // names that follow the channel NS names; the archive masks carry 20.
        t.FlagNames = {TEntryRun{vocab::SystemNsFirst, vocab::SystemNsCount},
                       TEntryRun{vocab::SystemFlagsFirst, vocab::SystemFlagsCount},
                       TEntryRun{vocab::ChanelNsFirst, vocab::ChanelEventCount},
                       TEntryRun{vocab::ContureNsFirst, vocab::ContureNsCount}};
        t.MaskBits = {vocab::SystemNsCount, vocab::SystemFlagsCount, vocab::ChanelNsCount, vocab::ContureNsCount};
        t.MarkBlankNsRecords = true;
        TOneParamRuns runs = OneParamRuns<vocab>();
        runs.MeasurePeriods = vocab::MeasurePeriodFirst;
        t.Params = OneJournalParams(runs);
        return t;
    }();
    return tables;
}

void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events)
{
    devcommon::klrone::PreDecodeNotStaff(RecordTables(), records, events, &NotStaffPreDecodedStruct::BitState);
}

}  // namespace KLR_20_namespace
