/*
 * Runs archive and journal records from the simulated instrument through each model's exchange,
 * then fills the one-system grids from the collected records with the КЛР-Н120's record tables.
 * The archive test checks column counts, captions, date and value text, the markers for pages
 * without a usable date, and the date search. The journal test covers the operator and NS journals
 * and the calibration table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "widgets/goodtable.h"
#include "devices/family-onesystem/klronegrids.h"
#include "devices/klr120/klr120records.h"
#include "tests/devices/family-onesystem/klrone_fixture.h"

using namespace devcommon;
using namespace devcommon::klrone;
using klronetest::OneExchange;
using sim::Bytes;

namespace {

// A record of size bytes dated year 2000 + y, with Q (a float at offset q) set.
Bytes Record(size_t size, uint8_t y, uint8_t m, uint8_t d, uint8_t h, size_t q, float value)
{
    // The record is zero-filled, with the date in bytes 0..3 and the float copied at offset q in
    // native byte order. For example, Record(64, 24, 3, 5, 0, 13, 1.5f) starts 24, 3, 5, 0, with
    // 1.5 at bytes 13..16. q + 4 must not exceed size.
    Bytes r(size, 0);
    r[0] = y, r[1] = m, r[2] = d, r[3] = h;
    std::memcpy(&r[q], &value, 4);
    return r;
}

}  // namespace

// The archive as the simulator sends it, through the exchange, into the five
// grids: dates, values, pages without a date and the date search of a row.
TEST_P(OneExchange, ArchiveGridsFromTheInstrument)
{
    // Identification must finish first; Identify also clears the sent queue.
    Identify();
    // The second hour record has month 13, an impossible date. The third is all 0xFF, an erased
    // page.
    device.Hour = {Record(64, 24, 3, 5, 0, 13, 1.5f), Record(64, 24, 13, 5, 1, 13, 2.5f), Bytes(64, 0xFF),
                   Record(64, 24, 3, 5, 3, 13, 4.5f)};
    // The all-zero third day record stands for a skipped page.
    device.Day = {Record(128, 24, 3, 4, 9, 15, 10.25f), Record(128, 24, 3, 5, 9, 15, 11.25f), Bytes(128, 0)};
    device.Month = {Record(128, 24, 2, 1, 9, 15, 100.0f)};
    device.SetRings();
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    // Four hour records are kept, the erased one included, so each page of the ring gets a row.
    ASSERT_EQ(ex.HourRecords.size(), 4u);

    TGoodTable hour, day, dayTotal, month, monthTotal;
    // The tables get their columns and captions before any fill.
    InitOneArchiveTables(&hour, &day, &dayTotal, &month, &monthTotal);
    EXPECT_EQ(hour.ColCount(), 27);
    EXPECT_EQ(dayTotal.ColCount(), 14);
    EXPECT_EQ(hour.GetCaptions(0), "Дата/Время");
    EXPECT_EQ(day.GetCaptions(0), "Дата");
    EXPECT_EQ(day.GetCaptions(26), "НС ТС");
    EXPECT_EQ(monthTotal.GetCaptions(13), "Tраб.V3 итог");

    // Both parameter rows decode with the КЛР-Н120's tables, since only the grids are under test
    // here.
    const TOneRecordTables& tables = KLR_120_namespace::RecordTables();
    FillOneHourTable(&hour, ex.HourRecords, tables);
    FillOneDayTables(&day, &dayTotal, ex.DayRecords, tables);
    FillOneMonthTables(&month, &monthTotal, ex.MonthRecords, tables);
    ASSERT_EQ(hour.RowCount(), 4);
    // The record of hour 0 on 5 March shows as "01 ч". Its Q of 1.5 shows with five integer and
    // three decimal digits.
    EXPECT_EQ(hour.GetCells(0, 0), "05/03/24  01 ч");
    EXPECT_EQ(hour.GetCells(0, 1), "00001.500");
    // A date that does not convert is named, not replaced by the row before.
    EXPECT_EQ(hour.GetCells(1, 0), "Некоректное время");
    EXPECT_EQ(hour.GetCells(1, 1), "00002.500");
    // The erased page gets a marker in the date column and "xxxx" through the last column, 26 of
    // 27.
    EXPECT_EQ(hour.GetCells(2, 0), "Стертая страница");
    EXPECT_EQ(hour.GetCells(2, 1), "xxxx");
    EXPECT_EQ(hour.GetCells(2, 26), "xxxx");
    ASSERT_EQ(day.RowCount(), 3);
    // The day record's hour byte, 9, shows in parentheses after the date.
    EXPECT_EQ(day.GetCells(1, 0), "05/03/24 (9)");
    EXPECT_EQ(day.GetCells(1, 1), "00011.250");
    EXPECT_EQ(dayTotal.GetCells(1, 0), "05/03/24 (9)");
    EXPECT_EQ(day.GetCells(2, 0), "Пропущ.страница");
    EXPECT_EQ(dayTotal.GetCells(2, 1), "xxxx");
    // The month record 24, 2, 1, 9 shows as month/year with hour 9 and day 1 in the parentheses.
    EXPECT_EQ(month.GetCells(0, 0), "02/24 (9|1)");
    EXPECT_EQ(month.GetCells(0, 1), "00100.000");

    // The key is 2 o'clock on 5 March 2024. In the hour archive, row 0 (5 March, hour 0) is before
    // it, so row 1 is found. In the day archive, 5 March hour 9 is the first not before it, also
    // row 1.
    const uint8_t key[4] = {24, 3, 5, 2};
    unsigned row = 99;
    ASSERT_TRUE(FindOneRecordByDate(ex.HourRecords, ex.DayRecords, ex.MonthRecords, 0, key, row));
    EXPECT_EQ(row, 1u);  // month 13 sorts after the key
    ASSERT_TRUE(FindOneRecordByDate(ex.HourRecords, ex.DayRecords, ex.MonthRecords, 1, key, row));
    EXPECT_EQ(row, 1u);
    // Archive index 3 finds nothing.
    EXPECT_FALSE(FindOneRecordByDate(ex.HourRecords, ex.DayRecords, ex.MonthRecords, 3, key, row));
}

TEST_P(OneExchange, JournalGridsFromTheInstrument)
{
    Identify();
    // The record is built as a JournalStruct dated 5 March 2024 at 13:minute:00, and its first 16
    // bytes make the page.
    auto journal = [](uint8_t minute, uint16_t index, uint32_t oldVal, uint32_t newVal) {
        JournalStruct r{};
        r.Year = 24, r.Month = 3, r.Date = 5, r.Hour = 13, r.Min = minute, r.Sec = 0;
        r.Index = index, r.Type = 2;
        r.OldVal = oldVal, r.NewVal = newVal;
        Bytes b(16);
        std::memcpy(b.data(), &r, 16);
        return b;
    };
    // Two operator records. The second, with index 256 and values 1 to 10, gives the "[ТС] Схема"
    // row.
    device.Journal = {journal(1, 2, 0, 1), journal(2, 256, 1, 10)};
    // One NS record and one erased 16-byte page.
    device.NotStaff = {journal(3, 2, 0, 0x3), Bytes(16, 0xFF)};
    device.SetRings();
    // Each multi-request is pumped to the end before the next one starts.
    ex.MultiRequest(TModbusExchange::mrJournal);
    Pump();
    ex.MultiRequest(TModbusExchange::mrNotStaff);
    Pump();

    TGoodTable notStaff, operatorJournal, calibration;
    InitOneJournalTables(&notStaff, &operatorJournal, &calibration);
    EXPECT_EQ(calibration.ColCount(), 4);
    EXPECT_EQ(calibration.GetCaptions(2), "t");
    EXPECT_EQ(notStaff.GetCaptions(1), "Флаг / НС");
    const TOneRecordTables& tables = KLR_120_namespace::RecordTables();
    FillOneJournalTable(&operatorJournal, ex.JournalRecords, tables);
    ASSERT_EQ(operatorJournal.RowCount(), 2);
    EXPECT_EQ(operatorJournal.GetCells(0, 0), "05/03/24 13:01:00");
    EXPECT_EQ(operatorJournal.GetCells(1, 1), "[ТС] Схема");
    EXPECT_EQ(operatorJournal.GetCells(1, 3), "4.2");

    // events takes the pre-decoded entries; the BitAndState member pointer picks the КЛР-Н120's
    // decoding.
    std::vector<KLR_120_namespace::NotStaffPreDecodedStruct> events;
    FillOneNotStaffTable(&notStaff, ex.NotStaffRecords, events, &KLR_120_namespace::NotStaffPreDecodedStruct::BitAndState,
                         tables);
    // The КЛР-Н120 shows nothing of an erased NS page.
    ASSERT_EQ(notStaff.RowCount(), 2);
    // Two rows come from the single real record, while the erased page adds none.
    EXPECT_EQ(notStaff.GetCells(1, 1), "Отказ ПР2 (Канальные НС)");
    EXPECT_EQ(notStaff.GetCells(1, 2), "Установлен(а)");

    // One calibration row of four values; each shows with two decimals, so 65300.5 becomes
    // "65300.50".
    FillOneCalibrationTable(&calibration, {{65300.5, 12, 20000.125, 100}});
    EXPECT_EQ(calibration.GetCells(0, 0), "65300.50");
    EXPECT_EQ(calibration.GetCells(0, 3), "100.00");
}
