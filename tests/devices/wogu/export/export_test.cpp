// The ВО-Г workbook read back from the written .xlsx file.
#include <QDateEdit>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <map>
#include <optional>

#include <pugixml.hpp>

#include "widgets/custombitedit.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/devices/kit/bookreader.h"
#include "tests/devices/wogu/wogu_fixture.h"

namespace wogutest {
namespace {

using namespace booktest;

// This is the settings key under which the export choice is remembered as the ExportParams mask.
const char* const Key = "\\Software\\Kestrane\\Parvolite\\WOGU";

// The fixture drives the export of the ВО-Г page. Store writes the remembered section mask, and
// Stored returns nullopt when no mask is stored.
class WoguExport : public TExportTest<WoguTest> {
protected:
    void Store(int32_t mask) { smallunittest::StoreMask(Key, "ExportParams", mask); }
    std::optional<int32_t> Stored() const { return smallunittest::StoredMask(Key, "ExportParams"); }
};

TEST_F(WoguExport, RowTablesMatchThePage)
{
    // Each parameter row of both tables has its control on the page. The row counts fix the sheet
    // lengths checked below, so the current sheet ends at row 21 and the setup sheet at row 8.
    EXPECT_TRUE(devcommon::MissingParamControls(WOGUCurrentRows(), frame.get()).empty());
    EXPECT_TRUE(devcommon::MissingParamControls(WOGUSetupRows(), frame.get()).empty());
    EXPECT_EQ(WOGUCurrentRows().size(), 20u);
    EXPECT_EQ(WOGUSetupRows().size(), 7u);
}

TEST_F(WoguExport, EveryOfferedSheet)
{
    SetText("CurrentExpense", "1.500");
    SetText("NetAddr", "17");
    SetText("KP_B", "-12");
    // The НС bits 0x05 are listed on the sheet numbered from zero, as [0] and [2], one entry per
    // line.
    C<TCustomBitEdit>("NotStaffCurrent")->SetBitFlags(0x05);
    C<QTimeEdit>("CurrentTimePicker")->setTime(QTime(14, 30, 15));
    ArchiveStruct erased;
    std::memset(&erased, 0xFF, sizeof erased);
    frame->HourRecords = {AsArchive(ArchiveRecord(2024, 3, 5, 23, 1.5f, 0, 61, 0, 0x05, 6000)), erased};
    frame->MonthRecords = {AsArchive(ArchiveRecord(2024, 3, 5, 0, 2))};
    frame->JournalRecords = {Journal(2024, 3, 5, 10, 20, 30, 20, 2, 1, 9)};

    // Export runs with the default choice. The book is read back only when unzip is available,
    // otherwise the rest of the test is skipped.
    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(LastLine(), "Данные экспортированы");
    EXPECT_EQ(Stored(), std::nullopt);  // the default choice, confirmed, stays unstored
    auto book = ReadBook(path);
    if (!book) GTEST_SKIP() << "unzip is missing";
    EXPECT_EQ(book->names, (std::vector<std::string>{"Текущие параметры", "Настройки прибора", "Часовой архив",
                                                     "Суточный архив", "Месячный архив", "Журнал оператора"}));
    const TSheet& cur = book->sheets[0];
    ExpectCells(cur, {{1, 1, "Параметр"},
                      {2, 1, "G (Текущий расход м3/ч)"},
                      {2, 2, "1.500"},
                      {8, 2, "[0] - Неисправность\n[2] - g < g_пор"},
                      {10, 2, "14:30:15"}});
    // The current date cell is written as a number, not as text.
    EXPECT_TRUE(cur.Number(9, 2));  // a date value
    EXPECT_EQ(cur.Cell(21, 1), "Ток выхода (мА)");
    EXPECT_NEAR(cur.widths.at(1), 40, 0.75);

    const TSheet& set = book->sheets[1];
    EXPECT_EQ(set.Cell(2, 1), "Сетевой адрес");
    EXPECT_EQ(set.Cell(2, 2), "17");
    EXPECT_TRUE(set.Number(2, 2));
    EXPECT_EQ(set.Cell(5, 2), "-12");
    // With no pressure sensor chosen the combo has no index, so the cell is empty.
    EXPECT_EQ(set.Cell(3, 2), "");  // no sensor chosen
    EXPECT_EQ(set.LastRow(), 8);

    const TSheet& hour = book->sheets[2];
    // P 6000 prints as 0.6000 and Twork 61 as 01:01. The erased second record gets its page text
    // in the date column and empty value cells.
    ExpectCells(hour, {{1, 1, "Дата/Время"},
                       {1, 6, "НС"},
                       {2, 1, "05/03/24  24 ч"},
                       {2, 2, "00000001.500"},
                       {2, 4, "0.6000"},
                       {2, 5, "01:01"},
                       {2, 6, "1-3-----"},
                       {3, 1, "Стертая страница"},
                       {3, 2, ""}});
    EXPECT_NEAR(hour.widths.at(6), 20, 0.75);
    // With no day records the day sheet keeps its title row, so its last row is 1.
    EXPECT_EQ(book->sheets[3].LastRow(), 1);  // no day records: the titles alone
    EXPECT_EQ(book->sheets[3].Cell(1, 1), "Дата");
    EXPECT_EQ(book->sheets[4].Cell(2, 1), "03/24");

    const TSheet& journal = book->sheets[5];
    // Index 20 of type 2 with old value 1 prints as 1.0 МПа. The new value 9 prints plainly.
    ExpectCells(journal, {{1, 4, "Новое значение"},
                          {2, 1, "05/03/24 10:20:30"},
                          {2, 2, "Pmax датчика"},
                          {2, 3, "1.0 МПа"},
                          {2, 4, "9"}});
    EXPECT_NEAR(journal.widths.at(2), 40, 0.75);
    EXPECT_NEAR(journal.widths.at(1), 20, 0.75);
}

TEST_F(WoguExport, RememberedChoiceAndRefusals)
{
    // Bit 4 selects the month archive and bit 9 selects a section the dialog does not show.
    Store((1 << 4) | (1 << 9));  // the month archive and a hidden section
    frame->MonthRecords = {AsArchive(ArchiveRecord(2024, 3, 5, 0, 2))};
    frame->HourRecords = frame->MonthRecords;
    const std::string path = Export();
    if (auto book = ReadBook(path)) {
        // A checked hidden section gets its named sheet, left empty; the month
        // sheet holds the month records whatever the other archives hold.
        EXPECT_EQ(book->names, (std::vector<std::string>{"Месячный архив", "Таблица калибровки"}));
        // The month sheet has a title row and one record. The hidden section's sheet has no rows
        // at all.
        EXPECT_EQ(book->sheets[0].LastRow(), 2);
        EXPECT_EQ(book->sheets[1].LastRow(), 0);
    }

    // Either a cancel with the default mask 287 or an accepted choice of only the hidden section
    // raises its message. In both cases the stored mask stays as it was and no file is opened.
    for (auto [result, mask, message] : {std::tuple{int(QDialog::Rejected), 287, "Данные не экспортированы"},
                                         std::tuple{int(QDialog::Accepted), 1 << 9, "Нет данных для экспорта"}}) {
        Store(mask);
        try {
            Export(result);
            ADD_FAILURE() << message;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), message);
        }
        EXPECT_EQ(Stored(), mask);
        EXPECT_TRUE(prompts_->opened.empty());
    }
}

}  // namespace
}  // namespace wogutest
