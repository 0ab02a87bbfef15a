/*
 * Tests for the spreadsheet export helpers: parameter sheets built from row tables, runs of
 * numbered rows, record sheets with a bold header over a formatted array, group captions and
 * colours read back from the saved file, and the whole-workbook flow that asks for sections,
 * writes them and remembers the choice. Book gives a test an in-memory workbook in its own
 * temporary export folder, and Page gives it named controls for rows to read. TConsole catches
 * console lines while it is the service host. File checks unzip single entries and search the raw
 * XML for exact fragments.
 */
#include "devices/kit/datafile/sheetexport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <memory>

#include "widgets/biteditcombobox.h"
#include "services/saveselect.h"
#include "services/services.h"
#include "devices/kit/pages/pagebuilder.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"

using namespace devcommon;
using platform::TCellValue;
using platform::THorzAlign;
using platform::TVertAlign;

namespace {

// Registers itself as the service host for its whole lifetime and clears the host when destroyed,
// so it must outlive every call that reports to the console; every other host query answers null
// or false.
struct TConsole : TServiceHost {
    std::vector<std::string> lines;
    TConsole() { SetServiceHost(this); }
    ~TConsole() override { SetServiceHost(nullptr); }
    void AddConsoleLine(const std::string& line) override { lines.push_back(line); }
    TChanelPoolIntf* Pool() override { return nullptr; }
    bool AutoRequestOn() override { return false; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override {}
};

// A workbook export into a folder of its own; nothing shown, so nothing is written.
struct Book {
    // Declared before x, so the temporary folder is destroyed only after the export that points
    // into it.
    QTemporaryDir dir;
    TExcelExport x;
    Book() {
        // The export folder is set through the class, not the instance, so it has to be set before
        // the server starts and reset by the destructor, or later tests would point at a deleted
        // folder.
        TExcelExport::SetExportFolder(dir.path().toStdString());
        x.StartServer();
        x.SetVisible(false);
        x.AddWorkbook(1);
    }
    ~Book() { TExcelExport::SetExportFolder(""); }
    const platform::TSheet& S() const { return x.Workbook()->Sheet(1); }
    // A cell never written reads as a default TCellValue, so a test can compare untouched cells
    // against TCellValue() or check IsEmpty.
    TCellValue V(int r, int c) const {
        const platform::TCell* cell = S().Find(r, c);
        return cell ? cell->value : TCellValue();
    }
    platform::TCellStyle St(int r, int c) const {
        const platform::TCell* cell = S().Find(r, c);
        return cell ? cell->style : platform::TCellStyle();
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files); }
};

// Indexed by bit number; a mask-list row prints each set bit as "[bit] - name", so mask 0b1010
// (bits 1 and 3) gives two lines.
const char* const kNames[] = {"Ноль", "Один", "Два", "Три"};

// A page with one control of each kind the rows read.
struct Page {
    // Every control is a Qt child of this widget, found by its object name and deleted with it.
    QWidget page;
    Page() {
        auto* e = new QLineEdit("12.5", &page);
        e->setObjectName("Edit");
        auto* c = new QComboBox(&page);
        c->setObjectName("Combo");
        c->addItems({"Гкал", "ГДж"});
        c->setCurrentIndex(1);
        auto* b = new QCheckBox(&page);
        b->setObjectName("Check");
        b->setChecked(true);
        auto* n = new QLineEdit("17", &page);
        n->setObjectName("Position");
        auto* d = new QDateEdit(QDate(2021, 3, 5), &page);
        d->setObjectName("Date");
        auto* t = new QTimeEdit(QTime(7, 5, 9), &page);
        t->setObjectName("Time");
        auto* m = new TBitEditComboBox(&page);
        m->setObjectName("Mask");
        m->SetItems({"a", "b", "c", "d"});
        m->SetBitFlags(0b1010);
        // The row named "UpDown" is expected to read 33 from the edit this wraps, as a number.
        auto* u = new TUpDown(new QLineEdit("33", &page), 0, 255, &page);
        u->setObjectName("UpDown");
        // No flags are ever set here, so its mask-list row yields an empty string rather than no
        // value.
        auto* z = new TBitEditComboBox(&page);
        z->setObjectName("Zero");
        z->SetItems({"a", "b", "c"});
    }
};

}  // namespace

TEST(SheetExport, ParamSheetFromRowTable) {
    Book b;
    Page p;
    TParamRows rows = {
        TextRow("Текст", "Edit"),
        TextRow("Список", "Combo"),
        FlagRow("Флаг", "Check"),
        NumberRow("Число", "Position"),
        NumberRow("Адрес", "UpDown"),
        DateRow("Дата", "Date"),
        TimeRow("Время", "Time"),
        MaskListRow("Маска", "Mask", kNames, 4),
        BitTextRow("Биты", "Mask", 3),
        MaskListRow("Пусто", "Zero", kNames, 3),
        EmptyRow("Пароль"),
        ValueRow("Счёт", [] { return TCellValue(2.5f); }),
        TextRow("Нет такого", "Missing"),
        FlagRow("Не тот вид", "Edit"),
    };
    // Reported in row order: a control that does not exist, and one that exists but is not the
    // kind the row reads (an edit behind a flag row).
    EXPECT_EQ(MissingParamControls(rows, &p.page), (std::vector<std::string>{"Missing", "Edit"}));
    WriteParamSheet(b.x, rows, &p.page, 40, 20);

    EXPECT_EQ(b.V(1, 1), TCellValue("Параметр"));
    EXPECT_EQ(b.V(1, 2), TCellValue("Значение"));
    EXPECT_TRUE(b.St(1, 2).bold);
    EXPECT_EQ(b.St(1, 1).horz, THorzAlign::Center);
    EXPECT_EQ(b.St(1, 1).vert, TVertAlign::Justify);
    EXPECT_EQ(b.S().ColumnWidths(), (std::map<int, double>{{1, 40}, {2, 40}}));

    // One entry per row in row order; rows with nothing to read (EmptyRow, a missing control, the
    // wrong kind) leave column 2 without a value.
    const TCellValue expected[] = {
        TCellValue("12.5"), TCellValue("ГДж"), TCellValue(true), TCellValue(17), TCellValue(33),
        TCellValue(44260.0),  // 05.03.2021 as a date value
        TCellValue("07:05:09"), TCellValue("[1] - Один\n[3] - Три"), TCellValue("-2-"), TCellValue(""),
        TCellValue(), TCellValue(2.5), TCellValue(), TCellValue(),
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].caption);
        // Row i lands on sheet row i + 2, below the header; the date row, index 5, is row 7, whose
        // format is checked below.
        EXPECT_EQ(b.V(int(i) + 2, 1), TCellValue(rows[i].caption));
        EXPECT_EQ(b.V(int(i) + 2, 2), expected[i]);
        EXPECT_EQ(b.St(int(i) + 2, 1).horz, THorzAlign::Left);
    }
    EXPECT_EQ(b.St(7, 2).numberFormat, DateFormat);
    // The text format and alignment cover the whole array, used or not.
    EXPECT_EQ(b.St(20, 2).numberFormat, "@");
    // The array starts a row lower than the text format, so its last row is not text-formatted.
    EXPECT_EQ(b.St(21, 2).horz, THorzAlign::Left);
    EXPECT_EQ(b.St(21, 2).numberFormat, "");
}

TEST(SheetExport, RunsNumberCaptionsAndControlsTogether) {
    TParamRows rows;
    // Three rows from 1..3, then twelve with BitSymbol of 0..11 (rows 3-14, digits then letters:
    // index 9 gives '9', index 11 gives 'B'), then two paired rows: 3 + 12 + 2 = 17.
    AddTextRun(rows, "Частота V%d (Гц)", "FreqImpulse%d", 1, 3);
    AddSymbolRun(rows, "Реакция ТС %c", "ContureReaction%c", 12);
    AddTextRows(rows, {"Q1", "W1"}, {"Q1Current", "W1Current"});
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[0].caption, "Частота V1 (Гц)");
    EXPECT_EQ(rows[2].control, "FreqImpulse3");
    EXPECT_EQ(rows[3].caption, "Реакция ТС 0");
    EXPECT_EQ(rows[12].control, "ContureReaction9");
    EXPECT_EQ(rows[14].caption, "Реакция ТС B");
    EXPECT_EQ(rows[16].control, "W1Current");
    // Letters continue past 'B': bit 31 is 'A' + 21, which is 'V'.
    EXPECT_EQ(BitSymbol(31), 'V');
}

TEST(SheetExport, RecordSheetHeaderBodyAndAlignment) {
    for (size_t count : {size_t(0), size_t(3)}) {
        SCOPED_TRACE(count);
        Book b;
        // Five columns 15 wide by default; {2, 2, 27} widens columns 2 and 3 and {4, 1, 37} column
        // 4, as the width check shows; the checks find column 2 left-aligned and column 3 centred.
        TRecordSheetLayout layout{5, {"Дата", "A", "B", "C", "D"}, 15, {{2, 2, 27}, {4, 1, 37}}, {{2, 1}}};
        std::vector<int> records(count);
        for (size_t i = 0; i < count; ++i) records[i] = int(i) * 10;
        // Called once per record with the row and first column it goes to; writing at column + 4
        // reaches column 5.
        WriteRecordSheet(b.x, layout, records, [](int r, TExcelBlock& block, int row, int column) {
            block(row, column) = "r" + std::to_string(r);
            block(row, column + 4) = float(r) / 4;
        });
        EXPECT_EQ(b.S().ColumnWidths(), (std::map<int, double>{{1, 15}, {2, 27}, {3, 27}, {4, 37}, {5, 15}}));
        EXPECT_EQ(b.V(1, 5), TCellValue("D"));
        EXPECT_TRUE(b.St(1, 5).bold);
        EXPECT_TRUE(b.St(1, 3).bold);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(b.V(int(i) + 2, 1), TCellValue("r" + std::to_string(i * 10)));
            EXPECT_EQ(b.V(int(i) + 2, 5), TCellValue(float(i * 10) / 4));
        }
        // Records fill rows 2 to count + 1 and the array takes one more, empty but formatted; with
        // no records that row is row 2, so the row-2 alignment checks still hold.
        const int last = int(count) + 2;  // the array's empty last row
        EXPECT_TRUE(b.V(last, 1).IsEmpty());
        EXPECT_EQ(b.St(last, 5).numberFormat, "@");
        EXPECT_EQ(b.St(last, 5).horz, THorzAlign::Center);
        EXPECT_EQ(b.St(last, 2).horz, THorzAlign::Left);
        EXPECT_EQ(b.St(2, 2).horz, THorzAlign::Left);
        EXPECT_EQ(b.St(2, 3).horz, THorzAlign::Center);
        EXPECT_EQ(b.S().Find(last + 1, 1), nullptr);
        EXPECT_EQ(b.St(1, 1).numberFormat, "");
    }
}

TEST(SheetExport, GroupCaptionsAndColoursReadBackFromTheFile) {
    TConsole console;
    QTemporaryDir dir;
    TExcelExport::SetExportFolder(dir.path().toStdString());
    std::string path;
    {
        TExcelExport x;
        x.StartServer();
        x.SetVisible(false);
        x.AddWorkbook(2);
        x.SetSheetName(1, "Часовой архив");
        // Made visible before writing, unlike Book, so that Finish leaves a file on disk to read
        // back.
        x.SetVisible(true);
        FormatHeader(x, 1, 1, 2, 6, 15);
        WriteGroupCaption(x, 1, 1, 2, "Общие");
        WriteGroupCaption(x, 1, 3, 4, "Тепловая система 1");
        WriteHeaderTexts(x, 2, 1, {"Дата", "Q1", "t1", "t2", "P1", "P2"});
        FillColor(x, 2, 3, 2, 4, 12695295);
        TExcelBlock block(1, 1, 1, 6);
        block(1, 1) = "05/03/21  14 ч";
        block(1, 2) = 1.5f;
        block(1, 3) = true;
        // The block is one row high and goes to row 3, under the two header rows; its alignment is
        // expected to show up as a style in the file.
        EXPECT_EQ(WriteBlock(x, 3, 1, block, xlalign::Center, xlalign::Justify), 1);
        path = x.Finish();
    }
    TExcelExport::SetExportFolder("");
    ASSERT_FALSE(path.empty());
    auto sheet = test::ReadZipEntry(path, "xl/worksheets/sheet1.xml");
    // Only this first read may skip when entries cannot be extracted; the entries after it are
    // required.
    if (!sheet) GTEST_SKIP() << "no unzip";
    for (const char* part : {"<mergeCell ref=\"A1:B1\"/>", "<mergeCell ref=\"C1:F1\"/>", "<v>1.5</v>",
                             "<c r=\"C3\" s=\"", "t=\"b\"><v>1</v>",
                             "<col min=\"6\" max=\"6\" width=\"15.7109375\" customWidth=\"1\"/>"})
        EXPECT_NE(sheet->find(part), std::string::npos) << part << "\n" << *sheet;
    auto strings = test::ReadZipEntry(path, "xl/sharedStrings.xml");
    ASSERT_TRUE(strings);
    for (const char* part : {"<t>Общие</t>", "<t>Тепловая система 1</t>", "<t>05/03/21  14 ч</t>", "<t>P2</t>"})
        EXPECT_NE(strings->find(part), std::string::npos) << part;
    auto styles = test::ReadZipEntry(path, "xl/styles.xml");
    ASSERT_TRUE(styles);
    EXPECT_NE(styles->find("<fgColor rgb=\"FFFFB6C1\"/>"), std::string::npos) << *styles;
    EXPECT_NE(styles->find("horizontal=\"center\" vertical=\"justify\""), std::string::npos) << *styles;
    auto book = test::ReadZipEntry(path, "xl/workbook.xml");
    ASSERT_TRUE(book);
    EXPECT_NE(book->find("name=\"Часовой архив\""), std::string::npos);
}

TEST(SheetExport, WorkbookFlowAsksWritesAndRemembers) {
    test::ResetSettings();
    TConsole console;
    QTemporaryDir dir;
    TExcelExport::SetExportFolder(dir.path().toStdString());
    // ExportWorkbook reaches the section dialog through this global, which is cleared again at the
    // end of the test.
    auto form = std::make_unique<TSaveSelectForm>();
    SaveSelectForm = form.get();
    // 927 is binary 1110011111: bits 0-4 and 7-9 visible, bits 5 and 6 hidden.
    form->SetVisibleMask(927);
    auto& prompts = test::Prompts();
    std::string caption;
    prompts.onDialog = [&](QWidget* d) { caption = d->windowTitle().toStdString(); };
    const std::string key = "\\Software\\Kestrane\\Parvolite\\SHEETTEST";
    // Reads the remembered mask back, or nothing when the key or value is absent.
    auto stored = [&]() -> std::optional<int32_t> {
        platform::TRegistry r;
        if (!r.OpenKey(key, false) || !r.ValueExists("ExportParams")) return std::nullopt;
        return r.ReadInteger("ExportParams");
    };
    std::vector<int> bits;
    // Called once per chosen section; each sheet must start at row 1, and it writes its bit number
    // there.
    auto write = [&](TExcelExport& x, int bit) {
        bits.push_back(bit);
        EXPECT_EQ(x.GetRow(), 1);
        x.SetValue(bit, kMoveNone);
    };

    // Cancel and an empty choice: their texts, no file, nothing remembered.
    struct Case {
        int result;
        uint32_t preset;
        const char* text;
    };
    // The second preset, 32 | 64, holds only the hidden bits 5 and 6, so accepting it chooses
    // nothing; in both cases the stored value is left as it was.
    for (const Case& c : {Case{QDialog::Rejected, 3, "Данные не экспортированы"},
                          Case{QDialog::Accepted, 32 | 64, "Нет данных для экспорта"}}) {
        {
            platform::TRegistry r;
            ASSERT_TRUE(r.OpenKey(key, true));
            r.WriteInteger("ExportParams", int32_t(c.preset));
        }
        prompts.dialogResults = {c.result};
        try {
            ExportWorkbook("SHEETTEST", write);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_EQ(caption, "Данные для экспорта");
        EXPECT_TRUE(bits.empty());
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(stored(), int32_t(c.preset));
    }

    // No usable stored choice (here one not stored as an integer): every box
    // is checked, the hidden 5 and 6 too, and each becomes a named sheet in bit
    // order, left to the model to fill or leave empty.
    platform::TRegistry r;
    ASSERT_TRUE(r.OpenKey(key, true));
    // Stored as a string, not an integer, so it does not count as a stored choice.
    r.WriteString("ExportParams", "927");
    prompts.dialogResults = {QDialog::Accepted};
    ExportWorkbook("SHEETTEST", write);
    EXPECT_EQ(bits, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // 1023 sets all ten bits, including the hidden 5 and 6.
    EXPECT_EQ(stored(), 1023) << "the hidden boxes stay chosen for the next export";
    ASSERT_EQ(prompts.opened.size(), 1u);
    // Sheets are expected in bit order, so their names appear in that order in workbook.xml.
    if (auto first = test::ReadZipEntry(prompts.opened[0], "xl/workbook.xml")) {
        const size_t m = first->find("\"Месячный архив\""), d = first->find("\"Итоговый суточный архив\""),
                     t = first->find("\"Итоговый месячный архив\""), n = first->find("\"Архив НС\"");
        EXPECT_TRUE(m < d && d < t && t < n && n != std::string::npos) << *first;
    }
    bits.clear();
    prompts.opened.clear();

    // Bits 0, 2 and 9, expected as three sheets in that order.
    r.WriteInteger("ExportParams", 4 | 1 | 512);
    prompts.dialogResults = {QDialog::Accepted};
    ExportWorkbook("SHEETTEST", write);
    EXPECT_EQ(bits, (std::vector<int>{0, 2, 9}));
    ASSERT_EQ(prompts.opened.size(), 1u);
    const std::string path = prompts.opened[0];
    ASSERT_FALSE(console.lines.empty());
    // Console lines carry a prefix before " - ", so only the text after it is matched.
    EXPECT_NE(console.lines.back().find(" - Данные экспортированы"), std::string::npos) << console.lines.back();
    EXPECT_EQ(stored(), 4 | 1 | 512);
    auto book = test::ReadZipEntry(path, "xl/workbook.xml");
    if (book) {
        const size_t a = book->find("\"Текущие параметры\""), h = book->find("\"Часовой архив\""),
                     t = book->find("\"Таблица калибровки\"");
        EXPECT_TRUE(a < h && h < t && t != std::string::npos) << *book;
    }

    // A sheet that fails leaves no file and the choice unstored.
    r.WriteInteger("ExportParams", 2);
    prompts.dialogResults = {QDialog::Accepted};
    prompts.opened.clear();
    // The callback's exception passes out of ExportWorkbook, no file is opened, and the stored
    // mask stays at the 2 written above.
    EXPECT_THROW(ExportWorkbook("SHEETTEST", [](TExcelExport&, int) { throw Exception("Ошибка установки значения ячейки"); }),
                 Exception);
    EXPECT_TRUE(prompts.opened.empty());
    EXPECT_EQ(stored(), 2);
    // Both globals are reset so that later tests do not see this form or the deleted folder.
    SaveSelectForm = nullptr;
    TExcelExport::SetExportFolder("");
}
