/*
 * Describes the КЛР-Н130 input and holding register images for the shared converters, and binds
 * the family's archive, journal and NS decoders to this model's record tables. The convert and
 * wire calls all pass the matching image shape, which pairs a first register and word count with
 * its layout. The decoders share one record table, built on first use.
 */
#include "devices/klr130/klr130core.h"

#include "devices/klr130/klr130vocab.h"

namespace KLR_130_namespace {

using namespace devcommon;
using namespace devcommon::klr;

// ---- register images -------------------------------------------------------

const TLayoutEntry InputImageLayout[12] = {
    {0, 8},  {1, 2}, {0, 5},  {1, 35}, {0, 10}, {1, 7},  // 30001..30111
    {0, 17}, {1, 15}, {0, 5}, {1, 4},  {0, 43}, {1, 8},  // 30112..30230
};

// The range comments add up only if a kind-1 count is taken twice and kinds 0 and 2 count one word
// each. The first row gives 1·2+8+16+1+30·2+40+4·2+17 = 152 words, which is 40001..40152. The four
// rows together give the 378 holding words.
const TLayoutEntry HoldingImageLayout[32] = {
    {1, 1},  {0, 8},  {2, 16}, {0, 1},  {1, 30}, {0, 40}, {1, 4}, {0, 17},  // 40001..40152
    {0, 3},  {1, 2},  {0, 1},  {1, 1},  {0, 2},  {1, 1},  {0, 54}, {1, 8},  // 40153..40236
    {0, 5},  {2, 20}, {0, 4},  {1, 1},  {0, 7},  {1, 12}, {2, 34}, {1, 1},  // 40237..40334
    {0, 7},  {1, 1},  {0, 5},  {1, 2},  {0, 3},  {2, 16}, {0, 3},  {1, 2},  // 40335..40378
};

// The 12 and 32 are passed separately from the arrays, so they must match the array lengths above.
const TImageShape InputImageShape{InputImageFirst, InputImageWords, InputImageLayout, 12};
const TImageShape HoldingImageShape{HoldingImageFirst, HoldingImageWords, HoldingImageLayout, 32};

void ConvertInputImage(uint16_t* image) { ConvertImage(image, InputImageShape); }
void ConvertHoldingImage(uint16_t* image) { ConvertImage(image, HoldingImageShape); }
void ConvertInputWindow(uint16_t* image, size_t first, size_t count)
{
    ConvertWindow(image, InputImageShape, first, count);
}
void ConvertHoldingWindow(uint16_t* image, size_t first, size_t count)
{
    ConvertWindow(image, HoldingImageShape, first, count);
}
void HoldingSliceToWire(const uint16_t* image, size_t first, size_t count, uint8_t* out)
{
    SliceToWire(image, HoldingImageShape, first, count, out);
}

// ---- records -----------------------------------------------------------------

const TRecordTables& RecordTables()
{
    // Built once from the family vocabulary. Every decoder and scheme lookup below shares it.
    static const TRecordTables tables = FamilyRecordTables(FamilyVocabulary());
    return tables;
}

// The 1 or 2 selects the heat system whose scheme list is searched.
std::string Sheme1Name(uint8_t sheme) { return ShemeName(RecordTables(), 1, sheme); }
std::string Sheme2Name(uint8_t sheme) { return ShemeName(RecordTables(), 2, sheme); }

bool NotStaffArchiveDecodeStruct::DecodeHourRecord(const HourArchiveStruct& r)
{
    // Hour and day records decode into the same six fields. Only the record type differs.
    return DecodeNotStaffLists(RecordTables(), r, {DateValue, DateText, SysNSList, ExtrEvntList, CHNSList, TCNSList});
}

bool NotStaffArchiveDecodeStruct::DecodeDayRecord(const DayArchiveStruct& r)
{
    return DecodeNotStaffLists(RecordTables(), r, {DateValue, DateText, SysNSList, ExtrEvntList, CHNSList, TCNSList});
}

bool JournalDecodeStruct::Decode(const JournalStruct& r)
{
    return DecodeJournal(RecordTables(), r, {DateValue, TimeValue, DateTimeText, ParamName, OldValue, NewValue});
}

void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events)
{
    // No record tables are needed at this step, only the journal records and the member that
    // receives each changed bit and its state.
    klr::PreDecodeNotStaff(records, events, &NotStaffPreDecodedStruct::BitAndState);
}

bool NotStaffDecodedStruct::Decode(const NotStaffPreDecodedStruct& e)
{
    // &e.Year starts the six date bytes Year..Sec, which pack(1) keeps adjacent. Group and
    // BitAndState then choose the event and state texts.
    return DecodeNotStaff(RecordTables(), &e.Year, e.Group, e.BitAndState,
                          {DateValue, TimeValue, DateTimeText, EventText, StateText});
}

}  // namespace KLR_130_namespace
