// The workbooks of both one-heat-system models: the archive row cells, and a
// whole export of a stand-in page read back from the written file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>

#include "platform/exception.h"
#include "tests/devices/kit/bookreader.h"
#include "tests/devices/family-onesystem/datafile/onefile_page.h"

using namespace devcommon;
using namespace devcommon::klrone;
using namespace onetest;
using platform::TCellValue;

namespace {

// A typed fixture over both models. It relies on its base for prompts_, host, Store and
// ExportWorkbook, and adds a helper that exports a prepared page.
template <class M>
class OneExport : public booktest::TExportTest<TOneFileTest<M>> {
protected:
    // The export of the page with the dialog answered result: the workbook
    // opened on the desktop, "" when none was.
    std::string ExportPage(TPage<M>& p, int result = QDialog::Accepted)
    {
        // The links hold pointers into p, so p must outlive the export. The export also writes
        // into p.events, which WholeWorkbookReadBack counts afterwards.
        TOneExportLinks<typename M::Event> l;
        l.Page = &p.page;
        l.HourRecords = &p.hours;
        l.DayRecords = &p.days;
        l.MonthRecords = &p.months;
        l.NotStaffRecords = &p.notStaff;
        l.JournalRecords = &p.journal;
        l.CalibrationPoints = &p.points;
        l.NotStaffEvents = &p.events;
        // Each model supplies its own flag value to the export.
        l.Flag = M::Flag;
        // Queues the single answer the export's dialog will receive: Accepted by default, or
        // Rejected when asked.
        this->prompts_->dialogResults = {result};
        // Cleared so that the back() read below reports only this export's workbook, never one
        // left over from an earlier call.
        this->prompts_->opened.clear();
        // Exports under the model's key. The callback writes one section for each bit it is
        // handed.
        ExportWorkbook(M::Sheets().ModelKey,
                       [&](TExcelExport& x, int bit) { ExportOneSection(x, M::Sheets(), l, bit); });
        // Returns the last path opened, or "" when nothing was opened.
        return this->prompts_->opened.empty() ? "" : this->prompts_->opened.back();
    }
};

using Models = ::testing::Types<T120, T20>;
// Every OneExport test runs once for T120 and once for T20.
TYPED_TEST_SUITE(OneExport, Models);

// Builds a journal record stamped 02/03/23 09:minute that holds a group's value before and after a
// change.
JournalStruct NsRecord(uint8_t minute, uint16_t group, uint32_t before, uint32_t after)
{
    JournalStruct j{};
    j.Year = 23, j.Month = 3, j.Date = 2, j.Hour = 9, j.Min = minute;
    // Only the low 12 bits of group are kept, so a group of 0x1002 would be stored as 2.
    j.Index = group & 0xFFF;
    j.OldVal = before, j.NewVal = after;
    return j;
}

}  // namespace

// Writes two hour rows and one day row into block, then checks the cells those rows produce.
TYPED_TEST(OneExport, ArchiveRowCells)
{
    using M = TypeParam;
    const TOneRecordTables& tables = M::Sheets().Tables;
    // The checks below read rows 1 to 4 and columns up to 40 of this block.
    TExcelBlock block(1, 4, 1, 40);
    HourArchiveStruct h = SampleHour(0);
    // Hour 23 is expected to show as "24 ч". The expected Ton cell reads 75 as a time of "0-сут
    // 01:15".
    h.Date = 5, h.Month = 3, h.Year = 21, h.Hour = 23, h.Ton = 75, h.t1 = -500, h.P1 = 1500, h.Sheme = 10;
    // Sets bits 0 and 12. The hardware cell at column 24 then shows '0' at position 0 and 'C' at
    // position 12.
    h.SysNS = 1 | 1 << 12;
    ExportHourRecord(tables, h, block, 1, 1);
    DayArchiveStruct d = SampleDay(0);
    // Total.Ton 1500 is expected as "1-сут 01:00" in column 33, since 1500 minutes is 1 day and 60
    // minutes.
    d.Period.Year = 23, d.Period.Month = 12, d.Period.Date = 31, d.Period.Sheme = 64, d.Total.Ton = 1500;
    ExportDayRecord(tables, d, block, 2, 1);
    HourArchiveStruct bad = h;
    // An impossible month changes the date cell to "Некоректное время", but column 16 is still
    // written.
    bad.Month = 13;
    ExportHourRecord(tables, bad, block, 3, 1);
    // An all-zero record is written as "Пропущ.страница" with an empty column 2.
    ExportHourRecord(tables, HourArchiveStruct{}, block, 4, 1);

    // Keeps one character for each hardware bit the model has. A model with 12 or fewer would lose
    // the 'C'.
    const std::string hardware = std::string("0-----------C--").substr(0, size_t(M::HardwareBits));
    struct Case {
        int row, column;
        TCellValue value;
    };
    const Case cases[] = {
        {1, 1, TCellValue("05/03/21  24 ч")},
        {1, 2, TCellValue(h.Q)},
        {1, 7, TCellValue(-5.0f)},
        {1, 11, TCellValue(float(1.5))},
        {1, 13, TCellValue(float(-5.12))},
        {1, 15, TCellValue("4.2")},
        {1, 16, TCellValue("0-сут 01:15")},
        {1, 22, TCellValue(h.V3)},
        {1, 24, TCellValue(hardware)},
        {1, 26, TCellValue("0-------------------")},  // bit 31 lies past the 20 channel NS
        {1, 27, TCellValue("0123456789ABCDEF")},
        {2, 1, TCellValue("31/12/23")},
        {2, 15, TCellValue("")},  // 64: the upper bits name no scheme here
        {2, 16, TCellValue("1-сут 00:00")},
        {2, 28, TCellValue(d.Total.Q)},
        {2, 33, TCellValue("1-сут 01:00")},
        {2, 40, TCellValue("0-сут 00:00")},
        {3, 1, TCellValue("Некоректное время")},
        {3, 16, TCellValue("0-сут 01:15")},
        {4, 1, TCellValue("Пропущ.страница")},
        {4, 2, TCellValue()},
    };
    for (const Case& c : cases) EXPECT_EQ(block(c.row, c.column), c.value) << c.row << ":" << c.column;
    EXPECT_TRUE(block(1, 28).IsEmpty());  // an hour row has 27 cells
}

TYPED_TEST(OneExport, WholeWorkbookReadBack)
{
    using M = TypeParam;
    TPage<M> p;
    p.Fill(1);
    p.template Find<QLineEdit>("SerialNumber")->setText("007");
    p.template Find<QCheckBox>("EnablePassword")->setChecked(true);
    p.template Find<TBitEditComboBox>("SystemErrors")->SetBitFlags(0b101);
    p.template Find<QLineEdit>("Password")->setText("секрет");
    for (int i = 0; i < 3; ++i) p.hours.push_back(SampleHour(i));
    p.days.push_back(SampleDay(1));
    // The first record changes three bits (0 to 0b10101), the second changes none (7 to 7), and
    // the third changes one (1 to 0). That makes 4 events, and the NS sheet gets a header plus 4
    // rows, for a last row of 5.
    p.notStaff = {NsRecord(1, 2, 0, 0b10101), NsRecord(2, 2, 7, 7), NsRecord(3, 0, 1, 0)};
    p.journal = {SampleJournal(1)};
    // The second point's last value, 750, is expected in row 3, column 4 of the calibration sheet,
    // after the header and the first point.
    p.points = {{1.5, 2.5, 3.5, 100.0}, {0.5, 0.25, 4.5, 750.0}};

    const std::string path = this->ExportPage(p);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(this->host.lines.back().ends_with("Данные экспортированы"));
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(M::Key, false));
    // 1023 is 2^10 - 1, one bit for each of the ten sheets named below.
    EXPECT_EQ(reg.ReadInteger("ExportParams"), 1023);  // every box, the hidden two among them
    EXPECT_EQ(p.events.size(), 4u);  // one per changed flag

    auto book = booktest::ReadBook(path);
    // Skips the rest when the reader cannot unpack the written file.
    if (!book) GTEST_SKIP() << "no unzip";
    // The two hidden total archives get named sheets that stay empty.
    ASSERT_EQ(book->names, (std::vector<std::string>{"Текущие параметры", "Настройки прибора", "Часовой архив",
                                                     "Суточный архив", "Месячный архив", "Итоговый суточный архив",
                                                     "Итоговый месячный архив", "Архив НС", "Журнал оператора",
                                                     "Таблица калибровки"}));
    EXPECT_EQ(book->sheets[5].LastRow(), 0);
    EXPECT_EQ(book->sheets[6].LastRow(), 0);
    const booktest::TSheet& cur = book->sheets[0];
    EXPECT_EQ(cur.Cell(1, 1), "Параметр");
    EXPECT_EQ(cur.Cell(1, 2), "Значение");
    EXPECT_EQ(cur.Cell(2, 1), "Q");
    EXPECT_EQ(cur.Cell(2, 2), p.template Find<QLineEdit>("QCurrent")->text().toStdString());
    EXPECT_EQ(cur.Cell(28, 1), "Аппаратные НС");
    // SetBitFlags(0b101) lists bits 0 and 2, one per line.
    EXPECT_EQ(cur.Cell(28, 2), "[0] - Сброс питания\n[2] - Отказ АЦП");
    EXPECT_EQ(cur.Cell(72, 1), "Вход в режим КАЛИБРОВКА");
    if constexpr (std::is_same_v<M, T120>) {
        EXPECT_EQ(cur.Cell(79, 1), "IP адрес клиента");
        EXPECT_EQ(cur.LastRow(), 79);
    } else {
        EXPECT_EQ(cur.Cell(75, 1), "Напряжение минимальное");
        EXPECT_EQ(cur.LastRow(), 75);
    }

    const booktest::TSheet& set = book->sheets[1];
    EXPECT_EQ(set.Cell(2, 2), "007");  // a text cell keeps its leading zeros
    EXPECT_FALSE(set.Number(2, 2));
    EXPECT_EQ(set.Cell(4, 1), "Разрешить использование пароля");
    EXPECT_TRUE(set.Number(4, 2));  // a truth value
    if constexpr (std::is_same_v<M, T120>) {
        EXPECT_EQ(set.Cell(8, 1), "FOUT");
        EXPECT_EQ(set.Cell(126, 1), "Сетевой адрес 1");
        EXPECT_EQ(set.Cell(140, 1), "Пароль");
        EXPECT_EQ(set.Cell(140, 2), "");
        EXPECT_EQ(set.Cell(165, 1), "Маска SMS НС ТС");
        EXPECT_EQ(set.LastRow(), 165);
    } else {
        EXPECT_EQ(set.Cell(47, 1), "Период измерения t,P");
        EXPECT_EQ(set.LastRow(), 137);
    }
    // The password typed in above must not appear in any value cell.
    for (int row = 2; row <= set.LastRow(); ++row) EXPECT_NE(set.Cell(row, 2), "секрет");

    const booktest::TSheet& hour = book->sheets[2];
    EXPECT_EQ(hour.Cell(1, 27), "НС ТС");
    EXPECT_EQ(hour.Cell(1, 28), "");
    EXPECT_EQ(hour.widths.at(24), hour.widths.at(27));
    EXPECT_GT(hour.widths.at(24), hour.widths.at(23));
    // A header plus the three hour records.
    EXPECT_EQ(hour.LastRow(), 4);
    EXPECT_TRUE(hour.Number(2, 2));
    const booktest::TSheet& day = book->sheets[3];
    EXPECT_EQ(day.Cell(1, 1), "Дата");
    EXPECT_EQ(day.Cell(1, 40), "Траб.V3_итог");
    EXPECT_EQ(book->sheets[4].LastRow(), 1);  // no month records: the header alone
    const booktest::TSheet& ns = book->sheets[7];
    EXPECT_EQ(ns.Cell(1, 3), "Снят / Установлен");
    EXPECT_EQ(ns.LastRow(), 5);
    EXPECT_EQ(book->sheets[8].Cell(1, 4), "Новое значение");
    // A header plus the one journal record.
    EXPECT_EQ(book->sheets[8].LastRow(), 2);
    const booktest::TSheet& cal = book->sheets[9];
    EXPECT_EQ(cal.Cell(1, 3), "T");
    EXPECT_EQ(cal.Cell(1, 5), "");
    EXPECT_EQ(std::strtod(cal.Cell(3, 4).c_str(), nullptr), 750.0);
    EXPECT_TRUE(cal.Number(3, 4));
}

// The output's and the SMS's hardware masks list every hardware flag the
// model names, the last included, and nothing past them.
TYPED_TEST(OneExport, HardwareMasksListEveryFlagTheModelNames)
{
    using M = TypeParam;
    TPage<M> p;
    for (const char* name : {"OutSysNotStaffMask", "SmsSysNotStaffMask"}) {
        auto* bits = p.template Find<TBitEditComboBox>(name);
        ASSERT_NE(bits, nullptr) << name;
        // -1 sets every bit, so the export must cut the list at the model's last hardware flag.
        bits->SetBitFlags(-1);
    }
    const std::string path = this->ExportPage(p);
    ASSERT_FALSE(path.empty());
    auto book = booktest::ReadBook(path);
    if (!book) GTEST_SKIP() << "no unzip";
    const booktest::TSheet& set = book->sheets[1];
    for (const char* caption : {"Маска выхода Аппаратных НС", "Маска SMS аппартных НС"}) {
        // Searches down column 1 for the caption, starting below the header.
        int row = 2;
        while (row <= set.LastRow() && set.Cell(row, 1) != caption) ++row;
        ASSERT_LE(row, set.LastRow()) << caption;
        const std::string cell = set.Cell(row, 2);
        // The line count is the newline count plus one, which must equal HardwareBits.
        EXPECT_EQ(std::count(cell.begin(), cell.end(), '\n') + 1, M::HardwareBits) << caption << ": " << cell;
        EXPECT_TRUE(cell.starts_with("[0] - Сброс питания\n")) << caption << ": " << cell;
        EXPECT_TRUE(cell.ends_with(std::string("\n") + M::LastHardwareFlag)) << caption << ": " << cell;
    }
}

TYPED_TEST(OneExport, ChoiceRemembered)
{
    using M = TypeParam;
    TPage<M> p;
    // 96 is 32 + 64, the bits of the sixth and seventh sheets, which are the two hidden total
    // archives. The export is expected to throw whether the dialog is accepted or rejected.
    this->Store("ExportParams", 96);  // only the hidden boxes
    EXPECT_THROW(this->ExportPage(p), Exception);
    EXPECT_THROW(this->ExportPage(p, QDialog::Rejected), Exception);
    // 3 keeps bits 0 and 1, so the workbook holds just the first two sheets.
    this->Store("ExportParams", 3);
    const std::string path = this->ExportPage(p);
    auto book = booktest::ReadBook(path);
    if (!book) GTEST_SKIP() << "no unzip";
    EXPECT_EQ(book->names, (std::vector<std::string>{"Текущие параметры", "Настройки прибора"}));
}
