/*
 * Tests the workbook model and its writer: sheet name rules, cell ranges and their bounds, styles
 * that build up over several calls, merges, column widths, and the saved zip package, which is
 * checked by reading its XML entries back. Every range here is written as {row, column, rows,
 * columns}; for example {2, 2, 2, 3} covers rows 2–3 and columns 2–4. The saving tests also check
 * the mode a new or replaced file gets, and that a failed save raises Exception and leaves no file
 * behind.
 */
#include "platform/spreadsheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/exception.h"
#include "tests/main/testsupport.h"

using namespace platform;

namespace {
// Reads the whole file in binary mode, so the zip signature bytes come back unchanged.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// A plain substring search on XML text, so each expected fragment must match attribute order and
// quoting exactly.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}  // namespace

TEST(Spreadsheet, SheetNames) {
    struct Case {
        const char* name;
        bool valid;
    };
    // The limit is 31 characters counted as letters, not bytes: the line of two-byte letters is 62
    // bytes and still valid. An apostrophe is refused only at the start or end of a name.
    const Case cases[] = {
        {"Текущие параметры", true},
        {"Итоговый суточный архив", true},
        {"1234567890123456789012345678901", true},  // 31
        {"12345678901234567890123456789012", false},
        {"Ёжик-ёжик-ёжик-ёжик-ёжик-ёжик-ё", true},  // 31 letters of two bytes each
        {"", false},
        {"a[b", false}, {"a]b", false}, {"a:b", false}, {"a*b", false},
        {"a?b", false}, {"a/b", false}, {"a\\b", false}, {"'ab", false}, {"ab'", false}, {"a'b", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TWorkbook::IsValidSheetName(c.name), c.valid) << c.name;
    }

    // Sheets are numbered from 1, and a new sheet is named Лист followed by its number. Index 4 is
    // past the three sheets, and a refused rename leaves the old name in place.
    TWorkbook wb(3);
    EXPECT_EQ(wb.Sheet(2).Name(), "Лист2");
    EXPECT_TRUE(wb.SetSheetName(1, "Архив НС"));
    EXPECT_FALSE(wb.SetSheetName(2, "архив нс"));  // unique without regard to case
    EXPECT_TRUE(wb.SetSheetName(1, "АРХИВ НС"));   // a sheet may take its own name
    EXPECT_FALSE(wb.SetSheetName(4, "x"));
    EXPECT_FALSE(wb.SetSheetName(2, "a:b"));
    EXPECT_EQ(wb.Sheet(2).Name(), "Лист2");
}

TEST(Spreadsheet, CellsFormatsAndMerges) {
    TSheet s("x");
    // This covers rows 2–3 and columns 2–4, so six cells each hold 7, and (3, 4) is the bottom
    // right cell.
    EXPECT_TRUE(s.SetValue({2, 2, 2, 3}, 7));
    EXPECT_EQ(s.Cells().size(), 6u);
    EXPECT_EQ(s.Find(3, 4)->value.AsNumber(), 7);
    // One row starting at kMaxSheetRows would fit, but two rows run one past the end. Text of
    // exactly kMaxCellTextLength is accepted and one character more is refused.
    EXPECT_FALSE(s.SetValue({kMaxSheetRows, 1, 2, 1}, 1));
    EXPECT_FALSE(s.SetValue({1, kMaxSheetColumns + 1, 1, 1}, 1));
    EXPECT_FALSE(s.SetValue({1, 1, 1, 1}, std::string(kMaxCellTextLength + 1, 'a')));
    EXPECT_TRUE(s.SetValue({1, 1, 1, 1}, std::string(kMaxCellTextLength, 'a')));

    // Formatting keeps what earlier calls set.
    s.Format({2, 2, 1, 1}, [](TCellStyle& st) { st.bold = true; });
    // This call sets only numberFormat, so (2, 2) keeps bold from the call before, while (2, 3)
    // gets the format but no bold.
    s.Format({2, 2, 1, 2}, [](TCellStyle& st) { st.numberFormat = "0.00"; });
    EXPECT_TRUE(s.Find(2, 2)->style.bold);
    EXPECT_EQ(s.Find(2, 2)->style.numberFormat, "0.00");
    EXPECT_FALSE(s.Find(2, 3)->style.bold);

    // The range covers columns 2–4 of row 2. It includes (2, 3), which held 7 from the first
    // SetValue.
    EXPECT_TRUE(s.Merge({2, 2, 1, 3}));
    EXPECT_EQ(s.Find(2, 2)->value.AsNumber(), 7);
    EXPECT_TRUE(s.Find(2, 3)->value.IsEmpty());  // only the top left value stays
    EXPECT_FALSE(s.Merge({1, 4, 2, 1}));       // overlaps the first
    EXPECT_TRUE(s.Merge({5, 5, 1, 1}));        // one cell: nothing to do
    // The count stays at one because the one-cell merge is accepted but not recorded.
    EXPECT_EQ(s.Merges().size(), 1u);

    // The width goes to each column of the range, here columns 3 and 4. The refused widths 256 and
    // -1 leave the map as it was.
    EXPECT_TRUE(s.SetColumnWidth({1, 3, 1, 2}, 12.5));
    EXPECT_FALSE(s.SetColumnWidth({1, 1, 1, 1}, 256));
    EXPECT_FALSE(s.SetColumnWidth({1, 1, 1, 1}, -1));
    EXPECT_EQ(s.ColumnWidths(), (std::map<int, double>{{3, 12.5}, {4, 12.5}}));
}

TEST(Spreadsheet, WrittenFileReadsBack) {
    QTemporaryDir dir;
    // A file name with non-ASCII letters checks that the path is encoded correctly on save.
    std::string path = (dir.path() + "/Книга.xlsx").toStdString();
    TWorkbook wb(2);
    ASSERT_TRUE(wb.SetSheetName(1, "Текущие параметры"));
    TSheet& s = wb.Sheet(1);
    s.SetValue({1, 1, 1, 1}, "Параметр");
    s.SetValue({2, 2, 1, 1}, 12.5);
    s.SetValue({3, 1, 1, 1}, true);
    s.Format({1, 1, 1, 1}, [](TCellStyle& st) {
        st.bold = true;
        st.filled = true;
        st.fillRgb = 0x00FF00;
    });
    s.Format({2, 2, 1, 1}, [](TCellStyle& st) { st.numberFormat = "0.000"; });
    s.Merge({1, 1, 1, 3});
    s.SetColumnWidth({1, 1, 1, 1}, 30);
    // An unrelated file already sits at the target path. The save must replace it, and the file
    // count below shows no side file is left.
    std::ofstream(path) << "old";
    wb.SaveAs(path);
    // A zip archive begins with the bytes "PK".
    EXPECT_EQ(Slurp(path).substr(0, 2), "PK");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left

    // Only this first read may skip the test when no unzip tool is available; the later entries
    // are asserted to exist.
    auto sheet = test::ReadZipEntry(path, "xl/worksheets/sheet1.xml");
    if (!sheet) GTEST_SKIP() << "no unzip";
    // B2 carries a style index because of its number format, and the boolean true is written with
    // type b and value 1.
    EXPECT_TRUE(Has(*sheet, "<mergeCell ref=\"A1:C1\"/>")) << *sheet;
    EXPECT_TRUE(Has(*sheet, "<c r=\"B2\" s=\"")) << *sheet;
    EXPECT_TRUE(Has(*sheet, "<v>12.5</v>"));
    EXPECT_TRUE(Has(*sheet, "<c r=\"A3\" t=\"b\"><v>1</v></c>"));
    EXPECT_TRUE(Has(*sheet, "<col min=\"1\" max=\"1\" width=\"30.7109375\" customWidth=\"1\"/>")) << *sheet;
    auto strings = test::ReadZipEntry(path, "xl/sharedStrings.xml");
    ASSERT_TRUE(strings);
    // Text is stored in the shared strings table, not in the sheet entry.
    EXPECT_TRUE(Has(*strings, "<t>Параметр</t>"));
    auto styles = test::ReadZipEntry(path, "xl/styles.xml");
    ASSERT_TRUE(styles);
    EXPECT_TRUE(Has(*styles, "formatCode=\"0.000\""));
    // The fill 0x00FF00 is written with an FF prefix, as FF00FF00.
    EXPECT_TRUE(Has(*styles, "<fgColor rgb=\"FF00FF00\"/>")) << *styles;
    EXPECT_TRUE(Has(*styles, "<b/>"));
    auto book = test::ReadZipEntry(path, "xl/workbook.xml");
    ASSERT_TRUE(book);
    EXPECT_TRUE(Has(*book, "name=\"Текущие параметры\""));
    // The second sheet, never renamed, keeps its default name.
    EXPECT_TRUE(Has(*book, "name=\"Лист2\""));
}

// A workbook is as readable as any other file the program saves: a new one
// gets the mode a saved data file gets, an existing one keeps its own.
TEST(Spreadsheet, WorkbookGetsTheModeOfAnySavedFile) {
    // A file committed through QSaveFile in the same folder supplies the mode a newly created
    // workbook is expected to match.
    QTemporaryDir dir;
    const QString data = dir.path() + "/data.xml";
    QSaveFile saved(data);
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write("<x/>");
    ASSERT_TRUE(saved.commit());
    auto modeOf = [](const QString& path) {
        struct stat st {};
        // Compares only permission bits (07777) and gives -1 when stat fails.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    TWorkbook wb(1);
    const QString book = dir.path() + "/book.xlsx";
    wb.SaveAs(book.toStdString());
    EXPECT_EQ(modeOf(book), modeOf(data));

    // After chmod to 0640, a second save over the existing file must keep 0640 and not fall back
    // to the new-file mode.
    ASSERT_EQ(::chmod(QFile::encodeName(book).constData(), 0640), 0);
    wb.SaveAs(book.toStdString());
    EXPECT_EQ(modeOf(book), 0640);
}

TEST(Spreadsheet, UnwritableFolderRaisesAndLeavesNothing) {
    TWorkbook wb(1);
    QTemporaryDir dir;
    std::string missing = (dir.path() + "/no/such/folder/a.xlsx").toStdString();
    EXPECT_THROW(wb.SaveAs(missing), Exception);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));

    QDir(dir.path()).mkdir("ro");
    // The owner can read and enter this folder but not write to it. Root passes over permissions,
    // so a successful write counts as a failure only for other users.
    QFile::setPermissions(dir.path() + "/ro", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    std::string readOnly = (dir.path() + "/ro/a.xlsx").toStdString();
    try {
        wb.SaveAs(readOnly);
        if (getuid() != 0) {
            ADD_FAILURE() << "wrote into a read-only folder";
        }
    } catch (const Exception& e) {
        // On failure the message must name the full target path, and no partial file may remain.
        EXPECT_EQ(std::string(e.what()), "Невозможно записать файл " + readOnly);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(readOnly)));
    }
    // Write permission is restored so that QTemporaryDir can delete the folder.
    QFile::setPermissions(dir.path() + "/ro", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Cells written in any order, overwritten and formatted are all kept, and
// are visited in row, then column order.
TEST(Spreadsheet, CellsInAnyOrder) {
    TSheet s("x");
    ASSERT_TRUE(s.SetValue({5, 10, 1, 1}, "j"));
    ASSERT_TRUE(s.SetValue({5, 3, 1, 1}, 3.5));  // left of the row's first cell
    ASSERT_TRUE(s.SetValue({2, 7, 1, 1}, true));
    ASSERT_TRUE(s.SetValue({1, 1, 1, 1}, "a"));
    ASSERT_TRUE(s.SetValue({1, 1, 1, 1}, 2));      // a text overwritten by a number
    // This covers columns 2–4 of row 5. It marks the existing (5, 3) italic and creates empty
    // styled cells at (5, 2) and (5, 4), while (5, 10) stays plain.
    ASSERT_TRUE(s.Format({5, 2, 1, 3}, [](TCellStyle& st) { st.italic = true; }));
    EXPECT_EQ(s.Find(5, 5), nullptr) << "a gap in a row is no cell";
    EXPECT_EQ(s.Find(3, 1), nullptr);
    const TCell* a = s.Find(5, 3);
    const TCell* b = s.Find(5, 10);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->value.AsNumber(), 3.5);
    EXPECT_TRUE(a->style.italic);
    EXPECT_EQ(b->value.AsText(), "j");
    EXPECT_FALSE(b->style.italic);
    EXPECT_TRUE(s.Find(5, 2)->value.IsEmpty()) << "formatting made the cell";

    std::vector<std::pair<int, int>> order;
    // Cells() yields (row, column) keys in ascending order. The six cells are four written
    // positions, with (1, 1) counted once, plus two made by formatting.
    for (const auto& [at, cell] : s.Cells()) order.push_back(at);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 1}, {2, 7}, {5, 2}, {5, 3}, {5, 4}, {5, 10}}));
    EXPECT_EQ(s.Cells().size(), 6u);
    // Equality with TCellValue(2) shows the overwrite replaced the text entirely.
    EXPECT_EQ(s.Find(1, 1)->value, TCellValue(2));
    EXPECT_TRUE(s.Find(2, 7)->value.AsBool());
}
