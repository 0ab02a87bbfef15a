// The RE-02 settings workbook: the row table against the page, and whole
// exports read back from the written .xlsx file.
#include <QDateEdit>
#include <QDir>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <map>

#include "services/excelexport.h"
#include "tests/devices/ov02/ov02_fixture.h"

using namespace OV_02_namespace;
using ov02test::Ov02Test;

namespace {

// Cells of sheet 1 by reference ("B21"); a truth value as "b:1" / "b:0".
struct TSheet {
    // The workbook's first `sheet` element gives this name, so any later sheets of the file go
    // unchecked.
    std::string name;
    std::map<std::string, std::string> cells;
    // Only refs of cells stored as bare `v` values get an entry, and it is always true, so tests
    // ask `count(ref)` rather than reading the flag.
    std::map<std::string, bool> numbers;
    // An absent cell and a cell stored as empty text both give "", which is what the tests' checks
    // for empty values rely on.
    std::string Cell(const std::string& ref) const
    {
        auto it = cells.find(ref);
        return it == cells.end() ? "" : it->second;
    }
};

// Returns nullopt when either the workbook or the first worksheet entry cannot be read. A missing
// shared-string table is allowed and leaves `strings` empty.
std::optional<TSheet> ReadSheet(const std::string& path)
{
    auto book = test::ReadZipEntry(path, "xl/workbook.xml");
    auto sheet = test::ReadZipEntry(path, "xl/worksheets/sheet1.xml");
    if (!book || !sheet) return std::nullopt;
    TSheet s;
    pugi::xml_document b, w, t;
    b.load_string(book->c_str());
    w.load_string(sheet->c_str());
    s.name = b.child("workbook").child("sheets").child("sheet").attribute("name").value();
    std::vector<std::string> strings;
    if (auto sst = test::ReadZipEntry(path, "xl/sharedStrings.xml")) {
        t.load_string(sst->c_str());
        // A shared string is taken from its direct `t` child only, so a rich-text entry split into
        // runs reads as empty.
        for (pugi::xml_node si : t.child("sst").children("si")) strings.push_back(si.child("t").text().get());
    }
    for (pugi::xml_node row : w.child("worksheet").child("sheetData").children("row"))
        for (pugi::xml_node c : row.children("c")) {
            // The `t` attribute picks the reading: "s" indexes the shared strings, "inlineStr"
            // takes inline text, "b" keeps the raw 0/1 behind "b:", and anything else counts as a
            // number only if it has a `v`. Cells with none of these are left out.
            const std::string ref = c.attribute("r").value(), type = c.attribute("t").value();
            // `at` throws if the index lies past the shared strings read above.
            if (type == "s")
                s.cells[ref] = strings.at(size_t(c.child("v").text().as_int()));
            else if (type == "inlineStr")
                s.cells[ref] = c.child("is").child("t").text().get();
            else if (type == "b")
                s.cells[ref] = std::string("b:") + c.child("v").text().get();
            else if (c.child("v")) {
                s.cells[ref] = c.child("v").text().get();
                s.numbers[ref] = true;
            }
        }
    return s;
}

// Each test writes into its own temporary folder and reads the prompts recorded by the scripted
// prompt service.
class Ov02ExportTest : public Ov02Test {
protected:
    void SetUp() override
    {
        Ov02Test::SetUp();
        TExcelExport::SetExportFolder(dir_.path().toStdString());
        prompts_ = &test::Prompts();
    }
    void TearDown() override
    {
        // The folder is cleared before `dir_` is destroyed with the fixture, so the exporter is
        // not left pointing at a deleted path.
        TExcelExport::SetExportFolder("");
        Ov02Test::TearDown();
    }
    // Exports the page and reads the sheet back; nothing without unzip.
    std::optional<TSheet> Export()
    {
        // Clearing first makes the size check count this export's opened file only.
        prompts_->opened.clear();
        frame->ExportToExcel();
        EXPECT_EQ(prompts_->opened.size(), 1u);
        EXPECT_TRUE(prompts_->dialogResults.empty());  // no section question
        return prompts_->opened.empty() ? std::nullopt : ReadSheet(prompts_->opened.back());
    }

    QTemporaryDir dir_;
    test::TScriptedPrompts* prompts_ = nullptr;
};

}  // namespace

TEST_F(Ov02Test, ExportRowsMatchThePage)
{
    // 57 rows plus the header row fill sheet rows 1 to 58, which is why the last caption is
    // expected in A58.
    const devcommon::TParamRows rows = OV02ExportRows(*frame);
    EXPECT_EQ(rows.size(), 57u);
    EXPECT_EQ(devcommon::MissingParamControls(rows, frame.get()), std::vector<std::string>{});
    EXPECT_EQ(rows[11].caption, "Имя ");
    EXPECT_EQ(rows.back().caption, "Выход сброса");
}

TEST(Ov02Lists, MasksBecomeNameAndNumberLists)
{
    EXPECT_EQ(WeekList(0), "");
    // 0x41 has bits 0 and 6 set, naming Sunday and Saturday, so bit 0 is Sunday. In 0x82, bit 1
    // gives Monday.
    EXPECT_EQ(WeekList(0x41), "Воскресенье, Суббота");
    EXPECT_EQ(WeekList(0x82), "Понедельник");  // bit 7 is no day
    EXPECT_EQ(DayList(0), "");
    // Bits 0, 14 and 30 give days 1, 15 and 31, and bit 31 adds nothing because there is no day
    // 32.
    EXPECT_EQ(DayList(1u | 1u << 14 | 1u << 30 | 1u << 31), "1, 15, 31");
}

TEST_F(Ov02ExportTest, FreshPageExportsItsDesignTimeContents)
{
    auto sheet = Export();
    if (!sheet) GTEST_SKIP() << "no unzip";
    EXPECT_EQ(sheet->name, "Настройки ОВ-02");
    EXPECT_EQ(sheet->Cell("A1"), "Параметр");
    EXPECT_EQ(sheet->Cell("B1"), "Значение");
    EXPECT_EQ(sheet->Cell("A2"), "Текущая дата");
    EXPECT_TRUE(sheet->numbers.count("B2"));  // a date value
    EXPECT_EQ(sheet->Cell("B3"), "00:00:00");
    EXPECT_EQ(sheet->Cell("A58"), "Выход сброса");
    for (const char* empty : {"B4", "B20", "B21", "B22", "B29", "B30", "B58"}) EXPECT_EQ(sheet->Cell(empty), "") << empty;
    EXPECT_EQ(sheet->Cell("B37"), "b:0");
    for (const auto& [ref, text] : sheet->cells) {
        // `substr(1)` takes everything after the first character as the row, so this assumes
        // single-letter columns, which holds for A and B.
        const int row = std::stoi(ref.substr(1));
        EXPECT_LE(row, 58) << ref;
    }
    EXPECT_EQ(LastLine(), "Данные экспортированы");
}

TEST_F(Ov02ExportTest, FilledPageExportsListsClocksFlagsAndHidesPasswords)
{
    SetText("ObjectName", "Котельная");
    SetText("DevicePassword", "secret");
    SetText("PinCode", "1234");
    SetText("Password", "conn");
    SetText("Login", "user");
    Box("PollWeek1")->setChecked(true);
    Box("PollWeek7")->setChecked(true);
    for (const char* d : {"PollMonth1", "PollMonth15", "PollMonth31", "CaptureMonth2"}) Box(d)->setChecked(true);
    Box("CaptureWeek2")->setChecked(true);
    C<QTimeEdit>("StartPoll1")->setTime(QTime(7, 30, 45));
    C<QComboBox>("UartSpeed_0")->setCurrentIndex(3);
    C<QComboBox>("AutoResetOut")->setCurrentIndex(1);
    Box("FlowControl_0")->setChecked(true);
    C<QDateEdit>("CurrentDatePicker")->setDate(QDate(2024, 3, 1));
    auto sheet = Export();
    if (!sheet) GTEST_SKIP() << "no unzip";
    EXPECT_EQ(sheet->Cell("B2"), "45352");  // 1 March 2024 as a date value
    EXPECT_EQ(sheet->Cell("B4"), "Котельная");
    EXPECT_EQ(sheet->Cell("A5"), "Пароль настройки");
    EXPECT_EQ(sheet->Cell("A6"), "PIN код SIM карты");
    EXPECT_EQ(sheet->Cell("A14"), "Пароль");
    // The three password fields keep their captions but export no value.
    for (const char* hidden : {"B5", "B6", "B14"}) EXPECT_EQ(sheet->Cell(hidden), "") << hidden;
    EXPECT_EQ(sheet->Cell("B13"), "user");
    EXPECT_EQ(sheet->Cell("B21"), "Воскресенье, Суббота");
    EXPECT_EQ(sheet->Cell("B22"), "1, 15, 31");
    EXPECT_EQ(sheet->Cell("B23"), "07:30:45");
    EXPECT_EQ(sheet->Cell("B29"), "Понедельник");
    // CaptureMonth2 alone gives the day list "2".
    EXPECT_EQ(sheet->Cell("B30"), "2");
    EXPECT_EQ(sheet->Cell("B36"), "9600");
    EXPECT_EQ(sheet->Cell("B37"), "b:1");
    EXPECT_EQ(sheet->Cell("B58"), "Выход 1");
    // Each cell is compared whole against each secret. A secret embedded inside longer text would
    // not be caught here.
    for (const auto& [ref, text] : sheet->cells)
        for (const char* secret : {"secret", "1234", "conn"}) EXPECT_NE(text, secret) << ref;
}
