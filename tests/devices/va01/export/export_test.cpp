// The VA-01 workbook read back from the written .xlsx file.
#include <QComboBox>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <optional>

#include "widgets/custombitedit.h"
#include "services/excelexport.h"
#include "devices/va01/va01export.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/devices/kit/bookreader.h"
#include "tests/devices/va01/page_fixture.h"

namespace va01test {
namespace {

using namespace booktest;

// Settings key under which the export keeps its stored sheet choice.
const char* const Key = "\\Software\\Kestrane\\Parvolite\\GUO1";

class Va01Export : public TExportTest<Va01Page> {
protected:
    // Returns nullopt when no value named value is stored under Key.
    std::optional<int32_t> Stored(const char* value) const { return smallunittest::StoredMask(Key, value); }
};

// MissingParamControls lists the rows that have no matching control on the page. Both tables must
// be fully backed, and their sizes are fixed at 15 and 29 rows.
TEST_F(Va01Export, RowTablesMatchThePage)
{
    EXPECT_TRUE(devcommon::MissingParamControls(GU01CurrentRows(), frame.get()).empty());
    EXPECT_TRUE(devcommon::MissingParamControls(GU01SetupRows(), frame.get()).empty());
    EXPECT_EQ(GU01CurrentRows().size(), 15u);
    EXPECT_EQ(GU01SetupRows().size(), 29u);
}

TEST_F(Va01Export, EveryOfferedSheetReadsBack)
{
    ArchiveOnUnit();
    unit.AddJournal({24, 6, 9, 10, 20}, 4, {17, 0, 0, 0, 0, 0});
    unit.AddJournal({24, 5, 1, 0, 0}, 4, {1, 0, 0, 0, 0, 0});
    Click("GetArchive");
    Click("GetJournal");
    SetText("CurrentVolume2", "0000012.50000");
    SetText("gHi2", "40.000");
    C<QComboBox>("Weight2")->setCurrentIndex(3);
    // NotStaffEnable1 set to 0x05 holds bits 0 and 2, which come back as two lines in row 18.
    // NotStaffEnable2 set to 0x10 holds bit 4, which comes back in row 19.
    C<TCustomBitEdit>("NotStaffEnable1")->SetBitFlags(0x05);
    C<TCustomBitEdit>("NotStaffEnable2")->SetBitFlags(0x10);
    C<QTimeEdit>("AlarmStart")->setTime(QTime(8, 30, 0));

    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(LastLine(), "Данные экспортированы");
    // Accepting the default choice stores nothing, and the data file's own SaveParams choice is
    // left untouched.
    EXPECT_EQ(Stored("ExportParams"), std::nullopt);  // the default choice, confirmed, stays unstored
    EXPECT_EQ(Stored("SaveParams"), std::nullopt) << "the data file keeps its own choice";
    auto book = ReadBook(path);
    // ReadBook returns nothing when the .xlsx cannot be unpacked, and the sheet checks are then
    // skipped.
    if (!book) GTEST_SKIP() << "unzip is missing";
    EXPECT_EQ(book->names, (std::vector<std::string>{"Текущие параметры", "Настройки прибора", "Часовой архив",
                                                     "Суточный архив", "Журнал оператора"}));
    const TSheet& cur = book->sheets[0];
    EXPECT_EQ(cur.Cell(4, 1), "Объем V2 (м3)");
    EXPECT_EQ(cur.Cell(4, 2), "0000012.50000");
    EXPECT_EQ(cur.Cell(11, 2), "") << "an empty mask";
    EXPECT_EQ(cur.Cell(16, 1), "Время инициализации");
    // Column widths are compared within 0.75 of the set width.
    EXPECT_NEAR(cur.widths.at(2), 40, 0.75);

    const TSheet& set = book->sheets[1];
    EXPECT_EQ(set.Cell(5, 2), "0");
    EXPECT_TRUE(set.Number(5, 2)) << "the correction is a number";
    ExpectCells(set, {{6, 2, "08:30:00"},
                      {13, 2, "0.001"},
                      {17, 1, "Верхний порог 2 g_вп2 (м3/ч)"},
                      {17, 2, "40.000"},
                      {18, 2, "[0] - Неисправность линии ПР1\n[2] - g1 < g_нп1"}});
    EXPECT_EQ(set.Cell(19, 2), "[4] - Сигнал таймера") << "channel 2's tests over channel 2's names";
    EXPECT_EQ(set.Cell(30, 1), "Наличие реакций на пар.каналов 2 от НС5_2");

    const TSheet& hour = book->sheets[2];
    EXPECT_EQ(hour.Cell(1, 9), "НС2");
    EXPECT_EQ(hour.Cell(2, 1), "10/06/24 03 ч") << "newest first, as the unit sent them";
    EXPECT_EQ(hour.LastRow(), 49);
    const TSheet& day = book->sheets[3];
    ExpectCells(day, {{1, 10, "V1_итог (м3)"},
                      {3, 1, "09/06/24"},
                      {3, 10, "50.000"},
                      {3, 8, "1-3-----"}});
    const TSheet& journal = book->sheets[4];
    EXPECT_EQ(journal.Cell(2, 2), "Сетевой адрес");
    EXPECT_EQ(journal.Cell(2, 3), "17");
    EXPECT_NEAR(journal.widths.at(2), 60, 0.75);
    EXPECT_NEAR(journal.widths.at(3), 20, 0.75);
}

TEST_F(Va01Export, OnlyTheJournalOfAnUnreadPage)
{
    // A stored mask of 256 selects only the journal sheet. With no journal read, the sheet holds
    // its header row alone.
    smallunittest::StoreMask(Key, "ExportParams", 256);
    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    auto book = ReadBook(path);
    if (!book) GTEST_SKIP() << "unzip is missing";
    EXPECT_EQ(book->names, (std::vector<std::string>{"Журнал оператора"}));
    EXPECT_EQ(book->sheets[0].Cell(1, 3), "Новое значение");
    EXPECT_EQ(book->sheets[0].LastRow(), 1);

    // After the settings are reset, a rejected dialog makes Export throw Exception and stores no
    // choice.
    test::ResetSettings();
    EXPECT_THROW(Export(QDialog::Rejected), Exception);
    EXPECT_EQ(Stored("ExportParams"), std::nullopt);
}

}  // namespace
}  // namespace va01test
