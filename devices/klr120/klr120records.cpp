#include "devices/klr120/klr120records.h"

#include "devices/common/klronetexts.h"
#include "devices/klr120/klr120vocab.h"

namespace KLR_120_namespace {


const TOneRecordTables& RecordTables()
{
    static const TOneRecordTables tables = [] {
        TOneRecordTables t;
        t.Vocabulary = Vocabulary;
        t.FlagNames = {TEntryRun{vocab::SystemNsFirst, vocab::SystemNsCount},
                       TEntryRun{vocab::SystemFlagsFirst, vocab::SystemFlagsCount},
                       TEntryRun{vocab::ChanelNsFirst, vocab::ChanelNsCount},
                       TEntryRun{vocab::ContureNsFirst, vocab::ContureNsCount}};
        t.MaskBits = {vocab::SystemNsCount, vocab::SystemFlagsCount, vocab::ChanelNsCount, vocab::ContureNsCount};
        t.Params = OneJournalParams(OneParamRuns<vocab>());
        return t;
    }();
    return tables;
}

void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events)
{
    devcommon::klrone::PreDecodeNotStaff(RecordTables(), records, events, &NotStaffPreDecodedStruct::BitAndState);
}

}  // namespace KLR_120_namespace
