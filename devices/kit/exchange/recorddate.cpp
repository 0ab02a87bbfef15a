/*
 * Turns the date bytes of archive and journal records into a date, a time and display texts, and
 * turns journal values into text by their type. RecordDate and RecordDateTime try the conversion
 * and, when it throws the conversion error, let ClassifyBadDate decide from the first four bytes;
 * RecordDateStateText gives the matching display text.
 */
#include "devices/kit/exchange/recorddate.h"

#include <cstdio>
#include <cstring>

#include "util/sysutil.h"
#include "platform/exception.h"

namespace devcommon {

const char* const MissedPageText = "Пропущ.страница";
const char* const ErasedPageText = "Стертая страница";
const char* const BadTimeText = "Некоректное время";

TRecordDateState ClassifyBadDate(const uint8_t* record)
{
    // The two fills exclude each other, so the order of these checks does not matter; a mix such
    // as 00 00 FF 00 is rdInvalid.
    if (AllBytesEqual(record, 0x00, 4)) return rdMissed;
    if (AllBytesEqual(record, 0xFF, 4)) return rdErased;
    return rdInvalid;
}

const char* RecordDateStateText(TRecordDateState state)
{
    switch (state) {
    case rdMissed: return MissedPageText;
    case rdErased: return ErasedPageText;
    case rdInvalid: return BadTimeText;
    default: return "";
    }
}

TRecordDateState RecordDate(const uint8_t* record, TDateTime& date)
{
    try {
        date = DateFromBytes(record);
        return rdValid;
    } catch (const EConvertError&) {
        return ClassifyBadDate(record);
    }
}

TRecordDateState RecordDateTime(const uint8_t* record, const uint8_t* minSec, TDateTime& date, TDateTime& time)
{
    try {
        date = DateFromBytes(record);
        time = TimeFromBytes(record, minSec);
        return rdValid;
    } catch (const EConvertError&) {
        return ClassifyBadDate(record);
    }
}

std::string FormatRecordDate(const uint8_t* record)
{
    char text[16];
    // Day, month, year: bytes {24, 3, 7} give "07/03/24". A year byte above 99 still gives two
    // digits: 125 becomes 2125 % 100 = 25.
    std::snprintf(text, sizeof text, "%02u/%02u/%02u", unsigned(record[2]), unsigned(record[1]),
                  unsigned((record[0] + 2000) % 100));
    return text;
}

std::string FormatRecordTime(uint8_t hour, uint8_t minute, uint8_t second)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned(hour), unsigned(minute), unsigned(second));
    return text;
}

std::string JournalValueText(unsigned type, uint32_t v)
{
    switch (type) {
    case 1: return (v & 0xFF) ? "Да" : "Нет";
    case 2: return FormatValue("%u", unsigned(v & 0xFF));
    // The low byte is read as signed, so v = 0xFF gives "-1" while type 2 gives "255".
    case 3: return FormatValue("%d", int(int8_t(v & 0xFF)));
    case 4: return FormatValue("%u", unsigned(v & 0xFFFF));
    case 5: return FormatValue("%d", int(int16_t(v & 0xFFFF)));
    case 6: return FormatValue("%u", unsigned(v));
    case 7: return FormatValue("%d", int(int32_t(v)));
    case 8: {
        float f;
        // The 32 bits are copied into the float as they stand, not converted from an integer
        // value.
        std::memcpy(&f, &v, sizeof f);
        return FormatValue("%g", f);
    }
    default: return "";
    }
}

}  // namespace devcommon
