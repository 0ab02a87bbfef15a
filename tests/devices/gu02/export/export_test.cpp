// The VI-02 workbook read back from the written .xlsx file.
#include <QDialog>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <optional>

#include "widgets/custombitedit.h"
#include "services/excelexport.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/devices/kit/bookreader.h"
#include "tests/devices/gu02/gu02_fixture.h"

namespace gu02test {
namespace {

using namespace booktest;

// Settings path under which Stored looks up export and save choices.
const char* const Key = "\\Software\\Kestrane\\Parvolite\\GUO2";

// Joins the export harness with the VI-02 page fixture, so frame, SetText, C and Export all act on
// one page.
class Gu02Export : public TExportTest<Gu02Test> {
protected:
    // Gives the mask stored under Key for the given value name, or nullopt when none was stored;
    // the checks below use nullopt to prove a choice was left unsaved.
    std::optional<int32_t> Stored(const char* value) const { return smallunittest::StoredMask(Key, value); }
};

// MissingParamControls lists the row entries whose control the frame lacks, so an empty result
// means every row has its control; the counts pin the tables at 16 and 42 rows.
TEST_F(Gu02Export, RowTablesMatchThePage)
{
    EXPECT_TRUE(devcommon::MissingParamControls(GU02CurrentRows(), frame.get()).empty());
    EXPECT_TRUE(devcommon::MissingParamControls(GU02SetupRows(), frame.get()).empty());
    EXPECT_EQ(GU02CurrentRows().size(), 16u);
    EXPECT_EQ(GU02SetupRows().size(), 42u);
}

TEST_F(Gu02Export, EveryOfferedSheetReadsBack)
{
    SetText("TotalVolume", "000123.500");
    SetText("NetAddress", "17");
    // Bits 0 and 2 are set here, and they come back as the two lines of the cell on row 7.
    C<TCustomBitEdit>("NotStaffCurrent")->SetBitFlags(0x05);
    C<QTimeEdit>("InitTimePicker")->setTime(QTime(8, 30, 45));
    frame->HourRecords = {AsArchive(ArchiveRecord(2024, 3, 15, 0, 1.5f, 123, 125, 6000, 0x05, 0))};
    frame->JournalRecords = {Journal(2024, 3, 5, 10, 20, 30, 11, 2, 3, 9)};

    // An empty path means no file was written, and every read below would be meaningless, hence
    // the ASSERT.
    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(LastLine(), "Данные экспортированы");
    EXPECT_EQ(Stored("ExportParams"), std::nullopt);  // the default choice, confirmed, stays unstored
    EXPECT_EQ(Stored("SaveParams"), std::nullopt) << "the save keeps its own choice";
    auto book = ReadBook(path);
    // ReadBook yields nothing when unzip cannot run, and the test then skips instead of failing.
    if (!book) GTEST_SKIP() << "unzip is missing";
    EXPECT_EQ(book->names, (std::vector<std::string>{"Текущие параметры", "Настройки прибора", "Часовой архив",
                                                     "Суточный архив", "Журнал оператора"}));
    const TSheet& cur = book->sheets[0];
    // Cells are (row, column) from 1, with titles on row 1, so the first parameter lands on row 2.
    ExpectCells(cur, {{1, 2, "Значение"},
                      {2, 2, "000123.500"},
                      {7, 2, "[0] - К/з линии\n[2] - g < g_нп"},
                      {8, 2, ""},
                      {12, 1, "Время начала работы"},
                      {12, 2, "08:30:45"},
                      {17, 1, "Сбой данных в EEPROM"}});

    const TSheet& set = book->sheets[1];
    EXPECT_EQ(set.Cell(25, 1), "Сетевой адрес");
    EXPECT_EQ(set.Cell(25, 2), "17");
    // Number checks that the cell was stored as a number, not as text.
    EXPECT_TRUE(set.Number(25, 2));
    EXPECT_EQ(set.Cell(43, 1), "Автосброс дозатора");

    const TSheet& hour = book->sheets[2];
    EXPECT_EQ(hour.Cell(1, 1), "Дата/Время");
    EXPECT_EQ(hour.Cell(1, 7), "СО");
    // Traced from the record above: P 123 shows as "12.3", Ton 125 minutes as "02:05", Tns 6000
    // minutes as "100:00", and NS bits 0 and 2 as marks at positions 1 and 3.
    EXPECT_EQ((std::vector<std::string>{hour.Cell(2, 1), hour.Cell(2, 2), hour.Cell(2, 3), hour.Cell(2, 4),
                                        hour.Cell(2, 5), hour.Cell(2, 6), hour.Cell(2, 7)}),
              (std::vector<std::string>{"15/03/24  01 ч", "1.500", "12.3", "02:05", "100:00", "1-3-----", "--------"}));
    EXPECT_NEAR(hour.widths.at(7), 20, 0.75);
    EXPECT_EQ(book->sheets[3].Cell(1, 1), "Дата");
    EXPECT_EQ(book->sheets[3].LastRow(), 1) << "no day records: the titles alone";

    const TSheet& journal = book->sheets[4];
    ExpectCells(journal, {{2, 2, "Pmax датчика"},
                          {2, 3, "4 кгс/см2"},
                          {2, 4, "9"}});
    EXPECT_NEAR(journal.widths.at(2), 40, 0.75);

    // Cancelling opens no workbook and stores nothing.
    test::ResetSettings();
    // With settings reset, a rejected dialog makes Export throw; the checks after it show no
    // workbook was opened and no choice was stored.
    EXPECT_THROW(Export(QDialog::Rejected), Exception);
    EXPECT_TRUE(prompts_->opened.empty());
    EXPECT_EQ(Stored("ExportParams"), std::nullopt);
}

}  // namespace
}  // namespace gu02test
