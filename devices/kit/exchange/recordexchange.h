#pragma once
#include <vector>

#include "devices/kit/exchange/modbusexchange.h"

namespace devcommon {

// The exchange of a model whose pages carry whole records: the five vectors
// the transfers fill, emptied when a read starts and appended page by page.
template <class Hour, class Period, class Journal>
class TRecordExchange : public TModbusExchange {
public:
    using TModbusExchange::TModbusExchange;

    std::vector<Period> MonthRecords, DayRecords;
    std::vector<Hour> HourRecords;
    std::vector<Journal> NotStaffRecords, JournalRecords;

protected:
    void ClearRecords(TArchiveKind kind) override
    {
        switch (kind) {
        case akHour: HourRecords.clear(); break;
        case akDay: DayRecords.clear(); break;
        case akMonth: MonthRecords.clear(); break;
        case akNotStaff: NotStaffRecords.clear(); break;
        case akJournal: JournalRecords.clear(); break;
        }
    }
    void AppendRecords(TArchiveKind kind, const uint8_t* data, size_t count) override
    {
        switch (kind) {
        case akHour: AppendRecordBytes(HourRecords, data, count); break;
        case akDay: AppendRecordBytes(DayRecords, data, count); break;
        case akMonth: AppendRecordBytes(MonthRecords, data, count); break;
        case akNotStaff: AppendRecordBytes(NotStaffRecords, data, count); break;
        case akJournal: AppendRecordBytes(JournalRecords, data, count); break;
        }
    }
};

}  // namespace devcommon
