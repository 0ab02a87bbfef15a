#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "util/klrutil.h"

namespace devcommon {

// What the date of an archive or journal record turned out to be. A record
// whose first four bytes (year, month, day, hour) are all 0x00 is a page the
// instrument never wrote, all 0xFF an erased page; both carry nothing else.
// Any other date that does not convert is shown as such and the record is
// still decoded.
enum TRecordDateState { rdValid, rdMissed, rdErased, rdInvalid };

extern const char* const MissedPageText;  // "Пропущ.страница"
extern const char* const ErasedPageText;  // "Стертая страница"
extern const char* const BadTimeText;     // "Некоректное время"

// The state of a record whose date did not convert, from its first four bytes.
TRecordDateState ClassifyBadDate(const uint8_t* record);
// The text that stands for a missed, erased or invalid date ("" for rdValid).
const char* RecordDateStateText(TRecordDateState state);
// false for a missed or erased record: such a record is not decoded further.
inline bool RecordIsReadable(TRecordDateState state) { return state == rdValid || state == rdInvalid; }

// record: year - 2000, month, day, hour. On success `date` is set and the state
// is rdValid; otherwise `date` keeps its value. Only the conversion error is
// caught; any other error passes on.
TRecordDateState RecordDate(const uint8_t* record, TDateTime& date);
// The same for a date with a time of day: hour from record byte 3, minute and
// second from minSec.
TRecordDateState RecordDateTime(const uint8_t* record, const uint8_t* minSec, TDateTime& date, TDateTime& time);

// "dd/mm/yy" of a record's date bytes and "hh:nn:ss" of its time bytes; only
// meaningful for bytes that converted.
std::string FormatRecordDate(const uint8_t* record);
std::string FormatRecordTime(uint8_t hour, uint8_t minute, uint8_t second);

// The text of one journal value by its type: 1 yes/no, 2 and 3 a byte
// (unsigned, signed), 4 and 5 a 16-bit word, 6 and 7 a 32-bit word, 8 a
// float; any other type gives "".
std::string JournalValueText(unsigned type, uint32_t value);

// The first record of the same year, month and day as `record` (hours are
// not compared, so an hour archive gives the first hour of that day).
template <class R>
bool FindRecordByDate(const std::vector<R>& records, const R& record, int& index)
{
    for (size_t i = 0; i < records.size(); ++i) {
        const R& r = records[i];
        if (r.Year == record.Year && r.Month == record.Month && r.Date == record.Date) {
            index = int(i);
            return true;
        }
    }
    return false;
}

}  // namespace devcommon
