#pragma once
#include <string>

#include "util/klrutil.h"
#include "devices/va01/va01archive.h"

// The records of the VA-01 as text: the grids' cells, the workbook's cells
// and the block printed on the console for one archive record.
namespace GU01_namespace {

// The texts of one hour or day record, in the order of the grid columns.
struct ArchiveDecodeStruct {
    TDateTime TimeStamp = 0;
    std::string DateText, V1, V2, Tw1, Tw2, Tns1, Tns2, NS1, NS2, V1_total, V2_total;

    void DecodeHourRecord(const rv2_layout::hour_record& record);
    void DecodeDayRecord(const rv2_layout::day_record& record);
    // Column k of the grid (0: DateText).
    const std::string& Column(int k) const;
};

struct JournalDecodeStruct {
    TDateTime TimeStamp = 0;
    std::string DateText, Parameter, Value;

    void Decode(const rv2_layout::journal_record& record);
};

// The printable blocks, lines ended by CR LF.
std::string FormatDayArchiveText(const rv2_layout::day_record& record);
std::string FormatHourArchiveText(const rv2_layout::hour_record& record);

// The text of a time stamp that forms no date.
extern const char* const BadTimeText;  // "Некоректное время"

// Grid columns: captions and widths in pixels.
constexpr int HourColumns = 9, DayColumns = 11, JournalColumns = 3;
extern const char* const HourColumnTitles[HourColumns];
extern const int HourColumnWidths[HourColumns];
extern const char* const DayColumnTitles[DayColumns];
extern const int DayColumnWidths[DayColumns];
extern const char* const JournalColumnTitles[JournalColumns];
extern const int JournalColumnWidths[JournalColumns];

}  // namespace GU01_namespace
