/*
 * Supplies the family archive pages with the КЛР-Н130's decoding: the record tables, a not-staff
 * filler, a journal filler and a note decoder for hour or day records. The not-staff filler
 * pre-decodes journal-layout records into the frame's event list before showing three columns; the
 * journal filler shows four columns. TKLR130ArchivePages binds the exchange's five record vectors
 * to these hooks.
 */
#include "devices/klr130/klr130tables.h"

#include "widgets/goodtable.h"

namespace KLR_130_namespace {

devcommon::klr::TFamilyHooks FamilyHooks(std::vector<NotStaffPreDecodedStruct>& events)
{
    using devcommon::klr::FillDecodedRows;
    return {
        RecordTables(),
        [&events](TGoodTable* grid, const std::vector<JournalStruct>& records) {
            // events is captured by reference, so it must outlive the hooks; the frame passes its
            // own NotStaffEvents.
            PreDecodeNotStaff(records, events);
            static std::string NotStaffDecodedStruct::* const columns[] = {
                &NotStaffDecodedStruct::DateTimeText, &NotStaffDecodedStruct::EventText,
                &NotStaffDecodedStruct::StateText};
            FillDecodedRows(grid, events, NotStaffDecodedStruct(), columns);
        },
        [](TGoodTable* grid, const std::vector<JournalStruct>& records) {
            static std::string JournalDecodeStruct::* const columns[] = {
                &JournalDecodeStruct::DateTimeText, &JournalDecodeStruct::ParamName, &JournalDecodeStruct::OldValue,
                &JournalDecodeStruct::NewValue};
            FillDecodedRows(grid, records, JournalDecodeStruct(), columns);
        },
        [](const HourArchiveStruct* hour, const DayArchiveStruct* day, devcommon::klr::TRecordNotes& notes) {
            NotStaffArchiveDecodeStruct d;
            // Decodes the hour record when hour is non-null, otherwise the day record, which must
            // then be non-null. A failed decode returns false and leaves notes unchanged.
            if (hour ? !d.DecodeHourRecord(*hour) : !d.DecodeDayRecord(*day)) return false;
            notes = {d.DateText, d.SysNSList, d.ExtrEvntList, d.CHNSList, d.TCNSList};
            return true;
        },
    };
}

TKLR130ArchivePages::TKLR130ArchivePages(TKLR130Exchange& exchange, std::vector<NotStaffPreDecodedStruct>& events,
                                         TControlLookup lookup)
    : TArchivePages(exchange,
                    {exchange.HourRecords, exchange.DayRecords, exchange.MonthRecords, exchange.NotStaffRecords,
                     exchange.JournalRecords},
                    Hooks, std::move(lookup)),
      Hooks(FamilyHooks(events))
{
}

}  // namespace KLR_130_namespace
