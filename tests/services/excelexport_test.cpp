/*
 * Tests the export service, which drives a workbook through a cursor: a workbook is opened, a cell
 * or range is selected, values and styles are applied to the cursor, and the cursor moves after
 * each value as the chosen move says. Fixture points the shared export folder at a temporary
 * directory, and TConsole installs itself as the global service host to capture console lines and
 * supply the document name used as the file name prefix. A file is written, opened through
 * test::Prompts and reported only for a workbook that was made visible, when the export object is
 * destroyed or Finish is called. Before a workbook exists, calls return false or 0; after it
 * exists, bad arguments raise Exception with fixed messages.
 */
#include "services/excelexport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "services/services.h"
#include "platform/exception.h"
#include "tests/main/testsupport.h"

using platform::TCellRange;

namespace {
// Collects console lines.
struct TConsole : TServiceHost {
    // Every AddConsoleLine call appends here.
    std::vector<std::string> lines;
    // Registers as host in the constructor and clears the host in the destructor. Each test
    // declares it before its exports, so it outlives them.
    TConsole() { SetServiceHost(this); }
    ~TConsole() override { SetServiceHost(nullptr); }
    void AddConsoleLine(const std::string& line) override { lines.push_back(line); }
    TChanelPoolIntf* Pool() override { return nullptr; }
    bool AutoRequestOn() override { return false; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override {}
    // The written file name starts with this name followed by "_", as the tests below check.
    std::string ExportDocumentName() override { return "КЛР_Н130_77"; }
};

// Returns the message of a thrown Exception, or an empty string when nothing is thrown. Other
// exception types pass through.
std::string Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

struct Fixture {
    QTemporaryDir dir;
    Fixture() {
        // The export folder is shared by every TExcelExport. It is cleared on teardown so it does
        // not keep pointing at the deleted temporary folder.
        TExcelExport::SetExportFolder(dir.path().toStdString());
    }
    ~Fixture() { TExcelExport::SetExportFolder(""); }
    // Hidden files are listed too, so a leftover dot file would be counted.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

// A workbook with n sheets, not shown, so nothing is written at its end.
void Open(TExcelExport& x, int n = 3) {
    // The order is start, hide, then add the workbook. An ASSERT in a void helper only returns
    // from the helper, so the caller carries on after a failed open.
    x.StartServer();
    x.SetVisible(false);
    ASSERT_TRUE(x.AddWorkbook(n));
}

std::pair<int, int> Cursor(TExcelExport& x) { return {x.GetRow(), x.GetColumn()}; }
}  // namespace

TEST(ExcelExport, PrerequisitesGiveFalseOrZero) {
    Fixture f;
    TExcelExport x;
    // With no server or workbook, each call gives false or 0 rather than raising. AddWorkbook(0)
    // also gives false.
    EXPECT_FALSE(x.SelectCell(1, 1));
    EXPECT_FALSE(x.ResizeRange(2, 2));
    EXPECT_FALSE(x.SetValue(1, kMoveRight));
    EXPECT_FALSE(x.Merge());
    EXPECT_FALSE(x.SetFont(true, false, xl::UnderlineStyleNone));
    EXPECT_EQ(x.GetRow(), 0);
    EXPECT_EQ(x.GetRowsCount(), 0);
    EXPECT_FALSE(x.SetSheetName(1, "a"));
    EXPECT_FALSE(x.AddWorkbook(0));
    Open(x, 3);
    EXPECT_EQ(x.GetSheetCount(), 3);
    EXPECT_FALSE(x.SetSheetName(4, "a"));
    EXPECT_FALSE(x.SetSheetName(0, "a"));
    EXPECT_FALSE(x.SelectSheet(4));
    // After opening, the cursor sits at (1, 1). Sheet indices 0 and 4 give false, while
    // AddWorkbook(256) raises.
    EXPECT_EQ(Cursor(x), std::make_pair(1, 1));
    EXPECT_EQ(Raised([&] { x.AddWorkbook(256); }), "Ошибка добавления документа");
}

TEST(ExcelExport, MovesAfterValues) {
    Fixture f;
    TExcelExport x;
    Open(x);
    struct Case {
        int row, column, rows, columns, move;
        std::pair<int, int> after;
        int rowsAfter;
    };
    // Each case gives the start cell, the block size (0 means a single value), the move, the
    // expected cursor and the expected GetRowsCount. For a 130×2 block at (3, 2), kMoveNextRow
    // goes to row 3+130=133, column 1, and kMoveRight from (1, 1) goes to column 3. Move 9 leaves
    // the cursor in place and sized to the block, so 130 rows remain.
    const Case cases[] = {
        {1, 1, 0, 0, kMoveRight, {1, 2}, 1},    {5, 4, 0, 0, kMoveNextRow, {6, 1}, 1},
        {5, 4, 0, 0, kMoveDown, {6, 4}, 1},     {5, 4, 0, 0, kMoveNone, {5, 4}, 1},
        {1, 1, 130, 2, kMoveDown, {131, 1}, 1}, {1, 1, 130, 2, kMoveRight, {1, 3}, 1},
        {3, 2, 130, 2, kMoveNextRow, {133, 1}, 1}, {1, 1, 130, 2, 9, {1, 1}, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column << " " << c.rows << "x" << c.columns << " move "
                                        << c.move);
        ASSERT_TRUE(x.SelectCell(c.row, c.column));
        if (c.rows == 0) {
            EXPECT_TRUE(x.SetValue("v", c.move));
        } else {
            // This block is indexed from 1, so b(i, 1) and b(i, 2) are filled for i = 1..rows.
            TExcelBlock b(1, c.rows, 1, c.columns);
            for (int i = 1; i <= c.rows; ++i) b(i, 1) = i, b(i, 2) = "t" + std::to_string(i);
            EXPECT_TRUE(x.SetValue(b, c.move));
        }
        EXPECT_EQ(Cursor(x), c.after);
        EXPECT_EQ(x.GetRowsCount(), c.rowsAfter);
    }
    const platform::TSheet& s = x.Workbook()->Sheet(1);
    // The block written at (1, 1) puts 130 and t130 in row 130. The same block at (3, 2) is
    // shifted two rows and one column.
    EXPECT_EQ(s.Find(130, 1)->value.AsNumber(), 130);
    EXPECT_EQ(s.Find(130, 2)->value.AsText(), "t130");
    EXPECT_EQ(s.Find(132, 3)->value.AsText(), "t130");  // the block written at (3, 2)

    // Bounds of the sheet: the move off the last column and a block past the last row fail.
    x.SelectCell(1, platform::kMaxSheetColumns);
    EXPECT_EQ(Raised([&] { x.SetValue(1, kMoveRight); }), "Ошибка установки значения ячейки");
    x.SelectCell(platform::kMaxSheetRows, 1);
    EXPECT_EQ(Raised([&] { x.SetValue(TExcelBlock(2, 1), kMoveNone); }), "Ошибка установки значения ячейки");
    EXPECT_EQ(Raised([&] { x.SelectCell(0, 1); }), "Ошибка выбора ячейки");
    EXPECT_EQ(Raised([&] { x.SelectCell(1, platform::kMaxSheetColumns + 1); }), "Ошибка выбора ячейки");
    x.SelectCell(platform::kMaxSheetRows - 1, 5);
    // Three rows from kMaxSheetRows-1 would end one past the last row. A 0×0 resize is accepted
    // and leaves a one-row cursor.
    EXPECT_EQ(Raised([&] { x.ResizeRange(3, 1); }), "Ошибка выбора диапазона ячеек");
    EXPECT_TRUE(x.ResizeRange(0, 0));
    EXPECT_EQ(x.GetRowsCount(), 1);
}

TEST(ExcelExport, FormatsAccumulateOnTheCursor) {
    Fixture f;
    TExcelExport x;
    Open(x);
    // Row 2, column 2, two rows, three columns, as the style at (3, 4) and the widths on columns
    // 2–4 confirm.
    ASSERT_TRUE(x.SelectRange(2, 2, 2, 3));
    EXPECT_TRUE(x.SetValue(0.5, kMoveNone));  // a scalar fills the whole cursor
    EXPECT_TRUE(x.SetFont(true, false, xl::UnderlineStyleSingle));
    EXPECT_TRUE(x.SetNumberFormat("0.00"));
    EXPECT_TRUE(x.SetColumnWidth(14));
    // Narrowing the cursor to (2, 2) means the later styles reach only that cell, and (3, 4) keeps
    // only bold from the range call.
    x.SelectCell(2, 2);
    EXPECT_TRUE(x.SetColor(0x0000FF));  // red, low byte first
    EXPECT_TRUE(x.SetAlignment(xl::Center, xl::Top));
    EXPECT_TRUE(x.SetFont(true, true, xl::UnderlineStyleSingle));

    const platform::TSheet& s = x.Workbook()->Sheet(1);
    const platform::TCellStyle& a = s.Find(2, 2)->style;
    EXPECT_TRUE(a.bold && a.italic && a.filled);
    // The value 0x0000FF is stored as fill 0xFF0000 because the byte order is swapped.
    // ExcelColorToRgb shows the same swap: 0x123456 becomes 0x563412.
    EXPECT_EQ(a.fillRgb, 0xFF0000u);
    EXPECT_EQ(a.numberFormat, "0.00");
    EXPECT_EQ(a.horz, platform::THorzAlign::Center);
    EXPECT_EQ(a.vert, platform::TVertAlign::Top);
    EXPECT_EQ(a.underline, platform::TUnderline::Single);
    const platform::TCellStyle& b = s.Find(3, 4)->style;
    EXPECT_TRUE(b.bold && !b.italic && !b.filled);
    EXPECT_EQ(s.Find(3, 4)->value.AsNumber(), 0.5);
    EXPECT_EQ(s.ColumnWidths(), (std::map<int, double>{{2, 14}, {3, 14}, {4, 14}}));

    EXPECT_EQ(ExcelColorToRgb(0x123456), 0x563412u);
    EXPECT_EQ(ExcelColorToRgb(0xFFFFFF), 0xFFFFFFu);
    // Colors outside 0..0xFFFFFF raise.
    EXPECT_EQ(Raised([&] { x.SetColor(-1); }), "Ошибка установки цвета ячеек");
    EXPECT_EQ(Raised([&] { x.SetColor(0x1000000); }), "Ошибка установки цвета ячеек");
    EXPECT_EQ(Raised([&] { x.SetAlignment(8, xl::Top); }), "Ошибка установки выравнивания текста в ячейках");
    EXPECT_EQ(Raised([&] { x.SetAlignment(3, 6); }), "Ошибка установки выравнивания текста в ячейках");
    // 8 for horizontal and 6 for vertical are refused, while 3 and 4 are accepted.
    EXPECT_TRUE(x.SetAlignment(3, 4));  // the older numbering: centre, justify
    EXPECT_EQ(s.Find(2, 2)->style.horz, platform::THorzAlign::Center);
    EXPECT_EQ(s.Find(2, 2)->style.vert, platform::TVertAlign::Justify);
    EXPECT_EQ(Raised([&] { x.SetFont(false, false, 77); }), "Ошибка установки аттрибутов шрифта ячеек");
    EXPECT_EQ(Raised([&] { x.SetColumnWidth(300); }), "Ошибка установки ширины столбцов");

    ASSERT_TRUE(x.SelectRange(1, 1, 1, 3));
    EXPECT_TRUE(x.Merge());
    // This is column 3 over rows 1–2, which overlaps the merge A1:C1 at (1, 3). The merge raises
    // and only the first merge is kept.
    x.SelectRange(1, 3, 2, 1);
    EXPECT_EQ(Raised([&] { x.Merge(); }), "Ошибка объединения ячеек");
    EXPECT_EQ(s.Merges(), (std::vector<TCellRange>{{1, 1, 1, 3}}));

    // Sheet names follow the workbook rules: a bad character, a duplicate and 32 characters all
    // raise.
    EXPECT_EQ(Raised([&] { x.SetSheetName(1, "a/b"); }), "Ошибка установки имени страницы");
    EXPECT_TRUE(x.SetSheetName(1, "Архив НС"));
    EXPECT_EQ(Raised([&] { x.SetSheetName(2, "Архив НС"); }), "Ошибка установки имени страницы");
    EXPECT_EQ(Raised([&] { x.SetSheetName(2, std::string(32, 'x')); }), "Ошибка установки имени страницы");
}

TEST(ExcelExport, ShownWorkbookIsWrittenOpenedAndNamed) {
    Fixture f;
    TConsole console;
    // Records every path the export asks to open.
    auto& prompts = test::Prompts();
    {
        TExcelExport x;
        x.StartServer();
        x.SetVisible(false);
        x.AddWorkbook(2);
        x.SetSheetName(1, "Текущие параметры");
        x.SetSheetName(2, "Архив НС");
        x.SetVisible(true);
        x.SelectSheet(2);
        // This block is indexed from 0. The 17 in b(1, 1) is expected at B2 below.
        TExcelBlock b(2, 2);
        b(0, 0) = "Дата";
        b(0, 1) = "Код";
        b(1, 0) = "01.02.2020";
        b(1, 1) = 17;
        x.SetValue(b, kMoveDown);
        x.SelectRange(1, 1, 1, 2);
        x.SetFont(true, false, xl::UnderlineStyleNone);
        x.SetColor(0xC0C0C0);
        EXPECT_TRUE(f.Files().isEmpty());  // nothing before the export ends
    }
    // Destroying x at the end of the block wrote exactly one file. That file was opened once and
    // reported in one console line naming its full path.
    ASSERT_EQ(f.Files().size(), 1);
    QString name = f.Files()[0];
    EXPECT_TRUE(name.startsWith(QString::fromUtf8("КЛР_Н130_77_"))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(".xlsx"));
    std::string path = QDir(f.dir.path()).filePath(name).toStdString();
    ASSERT_EQ(prompts.opened, std::vector<std::string>{path});
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].find("Файл " + path + " сохранен"), std::string::npos);

    auto sheet = test::ReadZipEntry(path, "xl/worksheets/sheet2.xml");
    if (!sheet) GTEST_SKIP() << "no unzip";
    // B2 has no style attribute because formatting went only to row 1.
    EXPECT_NE(sheet->find("<c r=\"B2\"><v>17</v></c>"), std::string::npos) << *sheet;
    auto book = test::ReadZipEntry(path, "xl/workbook.xml");
    EXPECT_NE(book->find("name=\"Архив НС\""), std::string::npos);
    auto styles = test::ReadZipEntry(path, "xl/styles.xml");
    // 0xC0C0C0 reads the same with its bytes swapped, so the written fill matches the argument.
    EXPECT_NE(styles->find("<fgColor rgb=\"FFC0C0C0\"/>"), std::string::npos);
}

TEST(ExcelExport, FailedOrHiddenExportWritesNoFile) {
    Fixture f;
    TConsole console;
    auto& prompts = test::Prompts();
    // An exception ends the export: no file.
    EXPECT_THROW(
        {
            TExcelExport x;
            x.StartServer();
            x.AddWorkbook(1);
            x.SetVisible(true);
            x.SelectCell(0, 0);
        },
        Exception);
    // Never shown: no file either.
    {
        TExcelExport x;
        Open(x, 1);
        x.SetValue(1, kMoveRight);
        // Finish on an export that was never shown returns an empty string and writes nothing.
        EXPECT_EQ(x.Finish(), "");
    }
    EXPECT_TRUE(f.Files().isEmpty());
    EXPECT_TRUE(prompts.opened.empty());

    // A folder that turns read-only after the start: the write fails, reported.
    TExcelExport::SetExportFolder(f.dir.path().toStdString());
    QFile::Permissions rw = QFile::permissions(f.dir.path());
    {
        TExcelExport x;
        Open(x, 1);
        x.SetVisible(true);
        // The folder loses write permission after the start succeeded, so only the final write can
        // fail. Non-root users must see the failure reported as an Exception.
        QFile::setPermissions(f.dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        std::string raised = Raised([&] { x.Finish(); });
        if (getuid() != 0) {
            EXPECT_NE(raised.find("Невозможно записать файл"), std::string::npos);
        }
    }
    // Permissions are restored before the checks, so QTemporaryDir can clean up.
    QFile::setPermissions(f.dir.path(), rw);
    if (getuid() != 0) {
        EXPECT_TRUE(f.Files().isEmpty());
        EXPECT_TRUE(prompts.opened.empty());
    }
}

// An export folder that cannot be made or written to: the start fails before
// any work, naming the file it could not write, as a data-file save does.
// Root passes over permissions, so the folders are ones nobody can make.
TEST(ExcelExport, AFolderThatCannotBeWrittenIsSaidWithTheFile) {
    Fixture f;
    TConsole console;
    const QString plainFile = f.dir.filePath("plain");
    {
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // One folder lies under a regular file and the other under /proc, so neither can be created
    // even by root. StartServer must raise with the full intended file path, which starts with the
    // document name prefix and ends in .xlsx.
    for (const QString& folder : {plainFile + "/Parvolite", QString("/proc/no-such-place/Parvolite")}) {
        SCOPED_TRACE(folder.toStdString());
        TExcelExport::SetExportFolder(folder.toStdString());
        TExcelExport x;
        const std::string raised = Raised([&] { x.StartServer(); });
        const std::string head = "Невозможно создать файл " + folder.toStdString() + "/КЛР_Н130_77_";
        EXPECT_EQ(raised.substr(0, head.size()), head) << raised;
        EXPECT_TRUE(raised.size() > 5 && raised.substr(raised.size() - 5) == ".xlsx") << raised;
    }
    // The failure reaches neither the console nor the folder, which still holds only the plain
    // file.
    EXPECT_TRUE(console.lines.empty());
    EXPECT_EQ(f.Files(), QStringList{"plain"});
}

TEST(ExcelExport, SafeFileNames) {
    // Slash and backslash become "_", a tab inside the name becomes "_", and outer spaces are
    // dropped. A name that is only ".." becomes empty.
    EXPECT_EQ(SafeFileName("КЛР_Н130_12/34"), "КЛР_Н130_12_34");
    EXPECT_EQ(SafeFileName("../..\\x"), ".._.._x");
    EXPECT_EQ(SafeFileName(".."), "");
    EXPECT_EQ(SafeFileName(" ОВ_02_объект\t1 "), "ОВ_02_объект_1");
}
