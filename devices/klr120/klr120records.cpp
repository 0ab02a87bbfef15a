/*
 * Builds this model's record tables once, from its vocabulary and NS channel count, and passes
 * them with the BitAndState field to the family's NS pre-decoder. Every decoder and sheet uses
 * this one instance.
 */
#include "devices/klr120/klr120records.h"

#include "devices/family-onesystem/klronetexts.h"
#include "devices/klr120/klr120vocab.h"

namespace KLR_120_namespace {

const TOneRecordTables& RecordTables()
{
    static const TOneRecordTables tables =
        MakeOneRecordTables<vocab>(Vocabulary, vocab::ChanelNsCount, /*markBlankNsRecords=*/false);
    return tables;
}

void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events)
{
    devcommon::klrone::PreDecodeNotStaff(RecordTables(), records, events, &NotStaffPreDecodedStruct::BitAndState);
}

}  // namespace KLR_120_namespace
