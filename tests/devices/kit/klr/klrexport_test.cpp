// The family's archive sheet rows, written alike for every КЛР model from
// its own vocabulary: the same records give the same cells except where a
// model's flag lists differ.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/kit/klr/klrexport.h"
#include "devices/klr130/klr130core.h"
#include "devices/klr30/klr30core.h"

using namespace devcommon::klr;
using platform::TCellValue;

namespace {

// Each instantiation of KlrArchiveRows runs with one of these: name becomes the test-name suffix,
// tables supplies the record tables both exports read, and hardwareBits says how many characters
// of the expected hardware column the model shows.
struct TModel {
    const char* name;
    const TRecordTables& (*tables)();
    int hardwareBits;  // the flags of the hardware NS mask
};

// The 15-character hardware string "0-2-----------E" is cut to 15 characters for KLR30 and to 13
// for KLR130, so only KLR30 shows the E of bit 14.
const TModel Models[] = {
    {"KLR30", KLR_30_namespace::RecordTables, 15},
    {"KLR130", KLR_130_namespace::RecordTables, 13},
};

class KlrArchiveRows : public ::testing::TestWithParam<TModel> {
protected:
    const TRecordTables& Tables() const { return GetParam().tables(); }
};

// Every value here is traced by a case below: t1 2345 shows 23.45, t4mw -150 shows -1.5, P1 6000
// shows 6.0, tcw 512 shows 5.12, Ton 90 minutes shows "0-сут 01:30", and hour 23 shows as "24 ч".
HourArchiveStruct Hour(uint8_t day, uint8_t hour) {
    HourArchiveStruct h{};
    h.Year = 21, h.Month = 3, h.Date = day, h.Hour = hour;
    h.Ton = 90, h.Q1 = 1.5f, h.V5 = 0.25f;
    h.t1 = 2345, h.t4mw = -150, h.P1 = 6000, h.tcw = 512, h.Pcw = 1500;
    h.Sheme1 = 31, h.Sheme2 = 0;
    // SysNS sets bits 0, 2 and 14, which gives "0-2-----------E"; ExtrEvnt 0x80 is bit 7, giving
    // "-------7"; CHNS sets bits 0 and 31, giving "0" and "V" at the two ends of 32 characters.
    h.SysNS = 0b101 | 0x4000, h.ExtrEvnt = 0x80, h.CHNS = 0x80000001u, h.TCNS = 0;
    h.EV2 = 61, h.TworkV5 = 255;
    return h;
}

// Minute counts print as days, then hours and minutes: Ton 1500 is 25 h, "1-сут 01:00"; EV4 65535
// is 1092 h 15 min, "45-сут 12:15".
DayArchiveStruct Day(uint8_t month, uint8_t day) {
    DayArchiveStruct d{};
    d.Period.Year = 23, d.Period.Month = month, d.Period.Date = day;
    d.Period.Ton = 1500, d.Period.EV4 = 65535, d.Period.Sheme1 = 2, d.Period.Sheme2 = 24, d.Period.t1 = -5;
    d.Total.Ton = 1500, d.Total.Q1 = 100.5f, d.Total.V5 = 7.5f, d.Total.TworkV5 = 60;
    return d;
}

}  // namespace

TEST_P(KlrArchiveRows, CellsOfHourAndDayRecords) {
    // The cases read rows 1 to 4 of this block. A day row reaches column 61, while an hour row
    // ends at column 41.
    TExcelBlock block(1, 4, 1, 61);
    ExportHourRecord(Tables(), Hour(5, 23), block, 1, 1);
    ExportDayRecord(Tables(), Day(12, 31), block, 2, 1);
    DayArchiveStruct other = Day(12, 31);
    // 23 is the last scheme of heat system 2 ("5.12"), while 24 is past it. Ton 1440 gives exactly
    // "1-сут 00:00", and EV4 59 gives "0-сут 00:59".
    other.Period.Sheme2 = 23, other.Period.Ton = 1440, other.Period.EV4 = 59;
    ExportDayRecord(Tables(), other, block, 3, 1);
    // Hour 13 shows as "14 ч": the cell shows the hour plus one.
    ExportHourRecord(Tables(), Hour(5, 13), block, 4, 1);
    // The hardware column shows the model's flags; bit 14 lies past the КЛР-Н130's 13.
    const std::string hardware = std::string("0-2-----------E").substr(0, size_t(GetParam().hardwareBits));
    struct Case {
        int row, column;
        TCellValue value;
    };
    const Case cases[] = {
        {1, 1, TCellValue("05/03/21  24 ч")},
        {1, 2, TCellValue(1.5f)},
        {1, 12, TCellValue(float(23.45))},
        {1, 19, TCellValue(float(-1.5))},
        {1, 20, TCellValue(6.0f)},
        {1, 24, TCellValue(float(5.12))},
        {1, 25, TCellValue(1.5f)},
        {1, 26, TCellValue("")},  // scheme byte 31: past the list of heat system 1
        {1, 27, TCellValue("Не исп.")},
        {1, 28, TCellValue("0-сут 01:30")},
        {1, 33, TCellValue("0-сут 01:01")},
        {1, 36, TCellValue(0.25f)},
        {1, 37, TCellValue("0-сут 04:15")},
        {1, 38, TCellValue(hardware)},
        {1, 39, TCellValue("-------7")},
        {1, 40, TCellValue("0------------------------------V")},
        {1, 41, TCellValue(std::string(32, '-'))},
        {1, 42, TCellValue()},
        {2, 1, TCellValue("31/12/23")},
        {2, 12, TCellValue(float(-0.05))},
        {2, 26, TCellValue("1.3")},
        {2, 27, TCellValue("")},  // scheme byte 24: past the list of heat system 2
        {2, 28, TCellValue("1-сут 01:00")},
        {2, 35, TCellValue("45-сут 12:15")},
        {2, 42, TCellValue(100.5f)},
        {2, 52, TCellValue("1-сут 01:00")},
        {2, 60, TCellValue(7.5f)},
        {2, 61, TCellValue("0-сут 01:00")},
        {3, 27, TCellValue("5.12")},  // the last scheme of heat system 2
        {3, 28, TCellValue("1-сут 00:00")},
        {3, 35, TCellValue("0-сут 00:59")},
        {4, 1, TCellValue("05/03/21  14 ч")},
    };
    // A failing case names its own row and column, so one broken cell does not hide the others.
    for (const Case& c : cases) EXPECT_EQ(block(c.row, c.column), c.value) << "row " << c.row << " column " << c.column;
}

TEST_P(KlrArchiveRows, PagesWithoutADate) {
    // Missed and erased pages write their first cell only; a wrong date still writes the row.
    struct Page {
        uint8_t fill, month;
        const char* first;
        bool rest;
    };
    // Fill 0 with month 0 is a missed page and fill 0xFF is an erased page; fill 0 with month 13
    // is a wrong date, and that row is still written in full.
    for (const Page& p : {Page{0x00, 0x00, "Пропущ.страница", false}, Page{0xFF, 0xFF, "Стертая страница", false},
                          Page{0x00, 13, "Некоректное время", true}}) {
        HourArchiveStruct h = Hour(5, 0);
        DayArchiveStruct d = Day(1, 1);
        // The first four bytes are Year, Month, Date and Hour, in both the hour record and the day
        // record's Period; the month is then set on its own.
        std::memset(&h, p.fill, 4);
        std::memset(&d, p.fill, 4);
        h.Month = d.Period.Month = p.month;
        TExcelBlock b(1, 2, 1, 61);
        ExportHourRecord(Tables(), h, b, 1, 1);
        ExportDayRecord(Tables(), d, b, 2, 1);
        for (int row : {1, 2}) {
            SCOPED_TRACE(std::string(p.first) + " row " + std::to_string(row));
            EXPECT_EQ(b(row, 1), TCellValue(p.first));
            // Columns 2 and 41 stand for the rest of the row: they are empty exactly when only the
            // first cell is written.
            EXPECT_EQ(b(row, 2).IsEmpty(), !p.rest);
            EXPECT_EQ(b(row, 41).IsEmpty(), !p.rest);
        }
        // An hour row never reaches column 42, whatever the page.
        EXPECT_TRUE(b(1, 42).IsEmpty());
        EXPECT_EQ(b(2, 61).IsEmpty(), !p.rest);
    }
}

TEST_P(KlrArchiveRows, DateCellHasTheTwoDigitYearTheGridShows) {
    // A record of 2105 or 2125 converts; its sheet cell shows the year as the
    // grid does, in two digits, never the raw year byte.
    struct Case {
        uint8_t year;
        const char* hour;
        const char* day;
    };
    // The year byte prints modulo 100 in these cases: 105 shows "05" like 5, and 125 shows "25".
    for (const Case& c : {Case{5, "05/03/05  01 ч", "01/03/05"}, Case{105, "05/03/05  01 ч", "01/03/05"},
                          Case{125, "05/03/25  01 ч", "01/03/25"}}) {
        SCOPED_TRACE(int(c.year));
        HourArchiveStruct h = Hour(5, 0);
        DayArchiveStruct d = Day(3, 1);
        h.Year = d.Period.Year = c.year;
        TExcelBlock b(1, 2, 1, 61);
        ExportHourRecord(Tables(), h, b, 1, 1);
        ExportDayRecord(Tables(), d, b, 2, 1);
        EXPECT_EQ(b(1, 1), TCellValue(c.hour));
        EXPECT_EQ(b(2, 1), TCellValue(c.day));
        // The grid decodes the same hour record, and the sheet cell must match its DateText.
        TArchiveDecode grid(Tables());
        ASSERT_TRUE(grid.DecodeHourRecord(h));
        EXPECT_EQ(b(1, 1), TCellValue(grid.DateText));
    }
}

// The model name becomes the test's parameter suffix, for example ".../KLR130".
INSTANTIATE_TEST_SUITE_P(Family, KlrArchiveRows, ::testing::ValuesIn(Models),
                         [](const auto& info) { return std::string(info.param.name); });
