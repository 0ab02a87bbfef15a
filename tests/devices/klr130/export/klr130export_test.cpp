// The КЛР-Н130 workbook: the row tables against the frame, the record row
// writers, and whole exports of a frame read from the simulated instrument,
// read back from the written .xlsx file.
#include "devices/klr130/klr130export.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include <pugixml.hpp>
#include <xlsxwriter.h>

#include "services/saveselect.h"
#include "util/cp1251.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/devices/klr130/frame_fixture.h"

using namespace KLR_130_namespace;
using frametest::FrameTest;
using platform::TCellValue;

namespace {

// ---- reading a written workbook back ------------------------------------------

std::string Ref(int row, int column) {
    // Column numbers are turned into letters counting from 1 with no zero digit. Column 28 gives B
    // and then A, so row 3 becomes "AB3". Column 26 gives "Z".
    std::string letters;
    for (int c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

// One worksheet part as read back. A cell that has a type but no value still gets an entry. A cell
// with neither a type nor a v child is left out, so Has is false for it.
struct TSheetXml {
    std::map<std::string, std::string> cells;  // ref -> text; "b:1" for a truth value
    std::map<std::string, bool> numbers;       // ref -> written as a number
    std::vector<std::string> merges;
    std::map<int, double> widths;
    // Returns "" both for a missing cell and for an empty text, so tests that need to tell these
    // apart use Has.
    std::string Cell(int row, int column) const {
        auto it = cells.find(Ref(row, column));
        return it == cells.end() ? "" : it->second;
    }
    bool Has(int row, int column) const { return cells.count(Ref(row, column)) != 0; }
    bool Number(int row, int column) const { return numbers.count(Ref(row, column)) != 0; }
};

struct TBookXml {
    std::vector<std::string> names;
    std::vector<TSheetXml> sheets;
};

// Returns nothing when the zip entry cannot be read. A part that fails to parse is reported as a
// test failure but still returned.
std::optional<pugi::xml_document> Part(const std::string& path, const std::string& entry) {
    auto text = test::ReadZipEntry(path, entry);
    if (!text) return std::nullopt;
    // std::in_place builds the document inside the optional, which is then returned from there.
    std::optional<pugi::xml_document> doc(std::in_place);
    EXPECT_TRUE(doc->load_string(text->c_str())) << entry;
    return doc;
}

// Every sheet part parsed; nothing when unzip is missing.
std::optional<TBookXml> ReadBook(const std::string& path) {
    // Without the workbook part, nothing is returned and the callers skip their checks.
    auto book = Part(path, "xl/workbook.xml");
    if (!book) return std::nullopt;
    TBookXml r;
    for (pugi::xml_node s : book->child("workbook").child("sheets").children("sheet"))
        r.names.push_back(s.attribute("name").value());
    std::vector<std::string> strings;
    // The shared-strings part is optional. Without it, any cell of type "s" makes strings.at
    // throw.
    if (auto sst = Part(path, "xl/sharedStrings.xml"))
        for (pugi::xml_node si : sst->child("sst").children("si")) strings.push_back(si.child("t").text().get());
    // Sheet parts are expected to be named sheet1.xml to sheetN.xml in the workbook's order. A
    // missing part ends the read with nothing.
    for (size_t n = 1; n <= r.names.size(); ++n) {
        auto sheet = Part(path, "xl/worksheets/sheet" + std::to_string(n) + ".xml");
        EXPECT_TRUE(sheet.has_value());
        TSheetXml s;
        if (!sheet) return std::nullopt;
        pugi::xml_node ws = sheet->child("worksheet");
        // A col element that spans min to max gives every column in that range the same width.
        for (pugi::xml_node col : ws.child("cols").children("col"))
            for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c)
                s.widths[c] = col.attribute("width").as_double();
        for (pugi::xml_node row : ws.child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c")) {
                const std::string ref = c.attribute("r").value(), t = c.attribute("t").value();
                // Shared strings are looked up by their index with at, so a bad index throws.
                // Inline strings are taken as they are, and truth values are stored as "b:" plus
                // the value. Any other cell with a v child is recorded as a number.
                if (t == "s")
                    s.cells[ref] = strings.at(size_t(c.child("v").text().as_int()));
                else if (t == "inlineStr")
                    s.cells[ref] = c.child("is").child("t").text().get();
                else if (t == "b")
                    s.cells[ref] = std::string("b:") + c.child("v").text().get();
                else if (c.child("v")) {
                    s.cells[ref] = c.child("v").text().get();
                    s.numbers[ref] = true;
                }
            }
        for (pugi::xml_node m : ws.child("mergeCells").children("mergeCell")) s.merges.push_back(m.attribute("ref").value());
        r.sheets.push_back(std::move(s));
    }
    return r;
}

// Returns 0 for text that does not start with a number, and for an empty cell too.
double Num(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// ---- records ------------------------------------------------------------------

template <class T>
std::vector<uint8_t> Bytes(const T& record) {
    // The record's raw bytes, the form in which the simulated instrument's rings take their
    // records.
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + sizeof(T));
}

// A fixed hour record for 2021-03 on the given day and hour. The tests below check several of
// these values as sheet cells.
HourArchiveStruct Hour(uint8_t day, uint8_t hour) {
    HourArchiveStruct h{};
    h.Year = 21, h.Month = 3, h.Date = day, h.Hour = hour;
    h.Ton = 90, h.Q1 = 1.5f, h.V5 = 0.25f;
    h.t1 = 2345, h.t4mw = -150, h.P1 = 6000, h.tcw = 512, h.Pcw = 1500;
    h.Sheme1 = 31, h.Sheme2 = 0;
    // CHNS has bits 0 and 31 set. The hour sheet shows this as "0", thirty dashes and "V".
    h.SysNS = 0b101, h.ExtrEvnt = 0x80, h.CHNS = 0x80000001u, h.TCNS = 0;
    h.EV2 = 61, h.TworkV5 = 255;
    return h;
}

DayArchiveStruct Day(uint8_t month, uint8_t day) {
    DayArchiveStruct d{};
    d.Period.Year = 23, d.Period.Month = month, d.Period.Date = day;
    d.Period.Ton = 1440, d.Period.EV4 = 65535, d.Period.Sheme1 = 2, d.Period.Sheme2 = 23, d.Period.t1 = -5;
    d.Total.Ton = 1500, d.Total.Q1 = 100.5f, d.Total.V5 = 7.5f, d.Total.TworkV5 = 60;
    return d;
}

// Index keeps only the low 12 bits of the group. The flags that changed are the bits in which
// before and after differ: 0 to 0b10101 changes three, 7 to 7 changes none, and 1 to 0 changes
// one.
JournalStruct NsRecord(uint8_t minute, uint16_t group, uint32_t before, uint32_t after) {
    JournalStruct j{};
    j.Year = 23, j.Month = 3, j.Date = 2, j.Hour = 9, j.Min = minute, j.Sec = 0;
    j.Index = group & 0xFFF;
    j.OldVal = before, j.NewVal = after;
    return j;
}

// ---- a frame with the dialog, a settings store and an export folder ---------------

class ExportTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        test::ResetSettings();
        saved_ = SaveSelectForm;
        SaveSelectForm = &form_;
        // The frame's constructor sets the sections of its model on the dialog
        // of the process; the test's own dialog is told the same.
        form_.SetVisibleMask(927);
        // Exports are written into the temporary folder, so that Files can list what an export
        // left behind.
        TExcelExport::SetExportFolder(dir_.path().toStdString());
        // The scripted prompts are taken once, after ResetSettings, and their results are reset
        // before each export.
        prompts_ = &test::Prompts();  // cleared once, here
    }
    void TearDown() override {
        // The folder is cleared before dir_ is destroyed with the fixture.
        TExcelExport::SetExportFolder("");
        SaveSelectForm = saved_;
        FrameTest::TearDown();
    }
    std::optional<int32_t> Stored() const {
        platform::TRegistry r;
        // Opening with false does not create the key. A missing key or a missing value both give
        // nothing.
        if (!r.OpenKey("\\Software\\Kestrane\\Parvolite\\KLR130", false) || !r.ValueExists("ExportParams"))
            return std::nullopt;
        return r.ReadInteger("ExportParams");
    }
    void Store(int32_t mask) {
        platform::TRegistry r;
        // Opening with true creates the key, so a stored choice can exist before the first export.
        ASSERT_TRUE(r.OpenKey("\\Software\\Kestrane\\Parvolite\\KLR130", true));
        r.WriteInteger("ExportParams", mask);
    }
    // Exports with the dialog answered by result; the path written, "" for none.
    std::string Export(int result = QDialog::Accepted) {
        prompts_->dialogResults = {result};
        // opened is cleared so that its last entry, if any, is the file this export opened.
        prompts_->opened.clear();
        frame->ExportToExcel();
        return prompts_->opened.empty() ? "" : prompts_->opened.back();
    }
    // Returns the exception's text, or "" when the export throws nothing.
    std::string Raised(int result) {
        try {
            Export(result);
        } catch (const Exception& e) {
            return e.what();
        }
        return "";
    }
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files); }

    TSaveSelectForm form_;
    TSaveSelectForm* saved_ = nullptr;
    test::TScriptedPrompts* prompts_ = nullptr;
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(FrameTest, ExportRowTablesMatchThePage) {
    const devcommon::TParamRows& current = SheetModel().CurrentRows;
    const devcommon::TParamRows& settings = SheetModel().SettingRows;
    // An empty list means that every control named by a row exists on the frame.
    EXPECT_EQ(devcommon::MissingParamControls(current, frame.get()), std::vector<std::string>{});
    EXPECT_EQ(devcommon::MissingParamControls(settings, frame.get()), std::vector<std::string>{});
    ASSERT_EQ(current.size(), 116u);
    ASSERT_EQ(settings.size(), 237u);
    struct Row {
        const devcommon::TParamRows& rows;
        size_t n;  // from 1, as the sheet's row n + 1
        const char* caption;
        const char* control;
    };
    const Row rows[] = {
        {current, 17, "g1 (м3/ч)", "v1_Current"},
        {current, 44, "Аппаратные НС", "SystemErrors"},
        {current, 52, "Время начала работы", "InitTimePicker"},
        {current, 108, "Вход в режим КАЛИБРОВКА", "SysError11"},
        {current, 116, "IP адрес клиента", "IPAddressClient"},
        {settings, 33, "Тест линии", "LineTestBits"},
        {settings, 77, "AT_100", "KT_100"},
        {settings, 109, "Канальная реакция 0", "ChanelReaction0"},
        {settings, 140, "Канальная реакция V", "ChanelReactionV"},
        {settings, 162, "Реакция ТС L", "ContureReactionL"},
        {settings, 170, "Событие 4 НС ТС", "NotStaffConture4"},
        {settings, 187, "Коэффициент (Условие 2)", "Koef1Condition2"},
        {settings, 197, "Коэффициент 2 DOUT2", "Koef2Freq2"},
        {settings, 198, "Сетевой адрес 1", "UpDownNetAddress"},
        {settings, 212, "Пароль", ""},
        {settings, 221, "Месячное расписание", "MonthPollComboBox"},
        {settings, 237, "Маска SMS НС ТС", "SmsNotStaffContureMask"},
    };
    for (const Row& r : rows) {
        // Row n of a table appears on sheet row n + 1, below the header. For example, current row
        // 116, "IP адрес клиента", is expected at sheet cell (117, 1).
        EXPECT_EQ(r.rows[r.n - 1].caption, r.caption) << r.n;
        EXPECT_EQ(r.rows[r.n - 1].control, r.control) << r.n;
    }
}

TEST_F(ExportTest, FrameReadFromTheInstrumentGoesIntoEveryChosenSheet) {
    dev.SetU32(30018, 5);  // Q1 integer part
    dev.SetU32(40001, 1234);
    // Three hour records for day 5, hours 0 to 2. The test expects hour 0 at row 2 labelled "01 ч"
    // and hour 2 at row 4 labelled "03 ч".
    dev.Reg(40004) = dev.Reg(40005) = 1;  // a valid clock, so the settings page shows its whole window
    dev.SetText(40011, Utf8ToCp1251("Котельная"), 16);
    dev.Reg(40237) = 17;  // NetAddress
    dev.Reg(40149) = 4;   // summer from 15 April
    dev.Reg(40150) = 15;
    dev.SetText(40299, "internet", 20);
    for (uint8_t h = 0; h < 3; ++h) dev.Hour.push_back(Bytes(Hour(5, h)));
    dev.Day.push_back(Bytes(Day(3, 5)));
    dev.Month.push_back(Bytes(Day(3, 1)));
    dev.Month.push_back(Bytes(Day(4, 1)));
    // Three flags change in the first record, none in the second, one in the third.
    dev.NotStaff.push_back(Bytes(NsRecord(1, 2, 0, 0b10101)));
    dev.NotStaff.push_back(Bytes(NsRecord(2, 2, 7, 7)));
    dev.NotStaff.push_back(Bytes(NsRecord(3, 0, 1, 0)));
    for (uint8_t i = 0; i < 2; ++i) dev.Journal.push_back(Bytes(NsRecord(i, 1, 10, 20)));
    // Publishes the queued records into the instrument's rings, so that the archive reads below
    // find them.
    dev.SetRings();
    frame->ReadAll();
    ASSERT_EQ(frame->TransferState, 0);
    // The archive boxes must be checked before GetArchive, so that all three archives are read.
    for (const char* box : {"HourCheckBox", "DayCheckBox", "MonthCheckBox"}) C<QCheckBox>(box)->setChecked(true);
    Click("GetArchive");
    Click("GetNotStaffArchive");
    Click("GetJournal");
    ASSERT_EQ(frame->HourRecords.size(), 3u);
    ASSERT_EQ(frame->MonthRecords.size(), 2u);
    ASSERT_EQ(frame->NotStaffRecords.size(), 3u);
    for (int i = 0; i < 3; ++i) frame->CalibrationPoints.push_back({1.5 * i, 2.0, 3.0, 4.0, 5.25, 100.0});
    Edit("Password")->setText("секрет");
    // Emptied so that the count after the export comes from the export itself: three flags set
    // plus one cleared gives 4.
    frame->NotStaffEvents.clear();

    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(LastLine(), "Данные экспортированы");
    // -1 & 1023 is 1023, the ten low bits, one for each of the ten sheets named below.
    EXPECT_EQ(Stored(), -1 & 1023);  // every box was offered checked
    EXPECT_EQ(frame->NotStaffEvents.size(), 4u);

    auto book = ReadBook(path);
    // Without unzip the workbook cannot be read back, so the rest of the test is skipped rather
    // than failed.
    if (!book) GTEST_SKIP() << "no unzip";
    // The hidden total archives are checked too: named sheets left empty.
    EXPECT_EQ(book->names, (std::vector<std::string>{"Текущие параметры", "Настройки прибора", "Часовой архив",
                                                     "Суточный архив", "Месячный архив", "Итоговый суточный архив",
                                                     "Итоговый месячный архив", "Архив НС", "Журнал оператора",
                                                     "Таблица калибровки"}));
    ASSERT_EQ(book->sheets.size(), 10u);
    // Sheets 5 and 6 are the total archives: they are named, but not even their header cell is
    // written.
    EXPECT_FALSE(book->sheets[5].Has(1, 1));
    EXPECT_FALSE(book->sheets[6].Has(1, 1));
    for (const TSheetXml& s : book->sheets) EXPECT_TRUE(s.merges.empty());

    const TSheetXml& cur = book->sheets[0];
    EXPECT_EQ(cur.Cell(1, 1), "Параметр");
    EXPECT_EQ(cur.Cell(1, 2), "Значение");
    // On the current-parameters sheet, the value column is as wide as the parameter column.
    EXPECT_EQ(cur.widths.at(2), cur.widths.at(1));
    EXPECT_EQ(cur.Cell(2, 1), "Q1");
    EXPECT_EQ(cur.Cell(2, 2), Text("Q1Current"));
    EXPECT_EQ(cur.Cell(117, 1), "IP адрес клиента");
    EXPECT_FALSE(cur.Has(118, 1));
    EXPECT_TRUE(cur.Number(50, 2));  // "Текущая дата": a date value
    EXPECT_EQ(cur.Cell(51, 2).size(), 8u);  // "Текущее время" hh:mm:ss

    const TSheetXml& set = book->sheets[1];
    EXPECT_GT(set.widths.at(1), cur.widths.at(1));
    EXPECT_EQ(set.Cell(2, 2), Text("SerialNumber"));
    EXPECT_EQ(set.Cell(3, 2), "Котельная");
    // This value is written as a truth value, and false reads back as "b:0".
    EXPECT_EQ(set.Cell(4, 2), "b:0");
    EXPECT_EQ(set.Cell(199, 1), "Сетевой адрес 1");
    EXPECT_EQ(set.Cell(199, 2), "17");
    EXPECT_TRUE(set.Number(199, 2));
    EXPECT_EQ(set.Cell(210, 2), "internet");
    EXPECT_EQ(set.Cell(213, 1), "Пароль");
    // Settings row 212, the password, names no control, so its sheet row has a caption but no
    // value cell. This keeps the password text out of the workbook.
    EXPECT_FALSE(set.Has(213, 2));
    // This date is built from holding registers 40149 (month 4) and 40150 (day 15), written above.
    EXPECT_EQ(Num(set.Cell(95, 2)), 36631);  // 15.04.2000

    const TSheetXml& hour = book->sheets[2];
    EXPECT_EQ(hour.Cell(1, 1), "Дата/Время");
    EXPECT_EQ(hour.Cell(1, 41), "НС ТС");
    // Column widths come back from the file as the chosen width plus the same fraction, 0.7109375,
    // in every case.
    EXPECT_EQ(hour.widths.at(38), 27 + 0.7109375);
    EXPECT_EQ(hour.widths.at(41), 37 + 0.7109375);
    EXPECT_EQ(hour.widths.at(1), 15 + 0.7109375);
    EXPECT_EQ(hour.Cell(2, 1), "05/03/21  01 ч");
    EXPECT_EQ(hour.Cell(4, 1), "05/03/21  03 ч");
    // Compared at float precision, so the digits the double is printed with do not matter.
    EXPECT_EQ(float(Num(hour.Cell(3, 12))), float(23.45));
    // 32 characters, one per CHNS bit. Bits 0 and 31 are set, which gives a mark at each end and
    // dashes for the thirty clear bits.
    EXPECT_EQ(hour.Cell(3, 40), "0------------------------------V");
    // Three hour records fill rows 2 to 4, so row 5 is empty.
    EXPECT_FALSE(hour.Has(5, 1));

    const TSheetXml& day = book->sheets[3];
    EXPECT_EQ(day.Cell(1, 1), "Дата");
    EXPECT_EQ(day.Cell(1, 61), "Траб.V5_итог");
    EXPECT_EQ(day.Cell(2, 1), "05/03/23");
    EXPECT_EQ(day.Cell(2, 52), "1-сут 01:00");
    const TSheetXml& month = book->sheets[4];
    EXPECT_EQ(month.Cell(3, 1), "01/04/23");
    // Column 60 of the month sheet holds the 7.5 that Day puts into Total.V5.
    EXPECT_EQ(Num(month.Cell(3, 60)), 7.5);

    const TSheetXml& ns = book->sheets[7];
    EXPECT_EQ(ns.Cell(1, 2), "Флаг / НС");
    EXPECT_EQ(ns.widths.at(2), 50 + 0.7109375);
    // Four change rows, one for each changed flag: three from the first record and one from the
    // third.
    for (int row = 2; row <= 5; ++row) EXPECT_TRUE(ns.Has(row, 3)) << row;
    EXPECT_FALSE(ns.Has(6, 1));
    EXPECT_EQ(ns.Cell(2, 1), "02/03/23 09:01:00");
    EXPECT_NE(ns.Cell(2, 2).find("(Канальные НС)"), std::string::npos) << ns.Cell(2, 2);
    EXPECT_EQ(ns.Cell(2, 3), "Установлен(а)");
    EXPECT_EQ(ns.Cell(5, 3), "Снят(а)");

    const TSheetXml& journal = book->sheets[8];
    EXPECT_EQ(journal.Cell(1, 4), "Новое значение");
    EXPECT_TRUE(journal.Has(3, 1));
    // Two journal records fill rows 2 and 3 under the header.
    EXPECT_FALSE(journal.Has(4, 1));

    const TSheetXml& cal = book->sheets[9];
    EXPECT_EQ(cal.Cell(1, 6), "R");
    EXPECT_FALSE(cal.Has(1, 7));
    EXPECT_EQ(cal.widths.at(8), 10 + 0.7109375);
    // Row 4 holds the third point, whose first value is 1.5*2 = 3.0. Only six columns are written,
    // so column 7 stays empty.
    EXPECT_EQ(Num(cal.Cell(4, 1)), 3.0);
    EXPECT_EQ(Num(cal.Cell(4, 5)), 5.25);
    EXPECT_FALSE(cal.Has(4, 7));
}

TEST_F(ExportTest, RememberedChoiceRefusalsAndThePassword) {
    Edit("Login")->setText("user");
    Edit("Password")->setText("секрет");
    // Bit 1 alone selects only the settings sheet. The export keeps that choice and stores it
    // again.
    Store(2);
    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(Stored(), 2);
    if (auto book = ReadBook(path)) {
        EXPECT_EQ(book->names, std::vector<std::string>{"Настройки прибора"});
        const TSheetXml& s = book->sheets.at(0);
        // Row 212 holds the login "user". The check over every cell shows that the password text
        // appears nowhere in the sheet.
        EXPECT_EQ(s.Cell(212, 2), "user");
        // Row 238 is the last of the 237 setting rows plus the header.
        EXPECT_EQ(s.Cell(238, 1), "Маска SMS НС ТС");
        EXPECT_FALSE(s.Has(239, 1));
        for (const auto& [ref, text] : s.cells) EXPECT_EQ(text.find("секрет"), std::string::npos) << ref;
    }

    // Cancel and a choice of hidden sections only: their texts, no workbook,
    // the remembered choice kept.
    const QStringList before = Files();
    // Cancelling raises "Данные не экспортированы" instead of writing a file.
    EXPECT_EQ(Raised(QDialog::Rejected), "Данные не экспортированы");
    // Bits 5 and 6 select only the hidden total archives. That gives no data, the stored choice
    // stays as it was, no file appears and nothing is opened.
    Store(32 | 64);
    EXPECT_EQ(Raised(QDialog::Accepted), "Нет данных для экспорта");
    EXPECT_EQ(Stored(), 32 | 64);
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(prompts_->opened.empty());
}

// An erased float (all bits set) in a record with a valid date and a
// calibration value that is not a number: the workbook is still written, the
// cell of each such value is left empty and its neighbours keep theirs.
TEST_F(ExportTest, NonFiniteValuesBecomeEmptyCells) {
    HourArchiveStruct erased = Hour(5, 0);
    // All bits set in a float make a NaN.
    std::memset(&erased.Q1, 0xFF, sizeof erased.Q1);
    frame->HourRecords = {erased};
    frame->CalibrationPoints = {{std::nan(""), 2.0, 3.0, 4.0, 5.25, 100.0}};
    // Bits 2 and 9 select the hour sheet and the calibration sheet, so exactly two sheets are
    // written.
    Store((1 << 2) | (1 << 9));
    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(LastLine(), "Данные экспортированы");
    EXPECT_EQ(Stored(), (1 << 2) | (1 << 9));
    auto book = ReadBook(path);
    if (!book) GTEST_SKIP() << "no unzip";
    ASSERT_EQ(book->sheets.size(), 2u);
    const TSheetXml& hour = book->sheets[0];
    EXPECT_EQ(hour.Cell(1, 2), "Q1");
    EXPECT_EQ(hour.Cell(2, 1), "05/03/21  01 ч");
    // The NaN in Q1 leaves cell (2, 2) out entirely, while column 3 of the same row is still a
    // number.
    EXPECT_FALSE(hour.Has(2, 2));
    EXPECT_TRUE(hour.Number(2, 3));
    const TSheetXml& cal = book->sheets[1];
    // The NaN first value of the point leaves column 1 empty, and the other five values are still
    // written.
    EXPECT_FALSE(cal.Has(2, 1));
    EXPECT_EQ(Num(cal.Cell(2, 2)), 2.0);
    EXPECT_EQ(Num(cal.Cell(2, 5)), 5.25);
}

// Not a test: a 100,000-row hour archive sheet through the export against
// libxlsxwriter writing the same cells with the same formats directly, in
// interleaved rounds. Run with --gtest_also_run_disabled_tests.
TEST_F(ExportTest, DISABLED_Benchmark100kHourRows) {
    const char* rowsEnv = std::getenv("PARVOLITE_BENCH_ROWS");
    // A non-numeric value in the variable makes atol return 0, which gives an empty run.
    const size_t n = rowsEnv ? size_t(std::atol(rowsEnv)) : 100000;
    std::vector<HourArchiveStruct> records;
    records.reserve(n);
    // Days cycle through 1 to 28 and hours through 0 to 23, so every record has a valid date.
    for (size_t i = 0; i < n; ++i) records.push_back(Hour(uint8_t(1 + i % 28), uint8_t(i % 24)));
    // The cells the library is handed, made once and not timed.
    TExcelBlock block(1, int(n), 1, 41);
    for (size_t i = 0; i < n; ++i) devcommon::klr::ExportHourRecord(RecordTables(), records[i], block, int(i) + 1, 1);
    std::vector<double> ours, library, ratios;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        // The number format of each column, as the export gives it.
        std::vector<std::string> columnFormats(42);
        {
            TExcelExport x;
            x.StartServer();
            x.AddWorkbook(1);
            x.SetVisible(true);
            TKLR130ExportLinks links;
            links.HourRecords = &records;
            devcommon::klr::ExportSection(x, SheetModel(), links, 2);
            // The time spent filling the workbook. The Finish time is added to it after the format
            // lookup below, which is not timed.
            const double filled = double(t.elapsed());
            for (int c = 1; c <= 41; ++c)
                if (const platform::TCell* cell = x.Workbook()->Sheet(1).Find(int(n) + 1, c))
                    columnFormats[size_t(c)] = cell->style.numberFormat;
            t.restart();  // the look at the formats is not the export's
            x.Finish();
            ours.push_back(filled + double(t.elapsed()));
        }
        t.restart();
        const std::string raw = (dir_.path() + "/raw.xlsx").toStdString();
        lxw_workbook* wb = workbook_new(raw.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        // One format per number format, as the export makes one per style.
        std::vector<lxw_format*> formats(42, nullptr);
        std::map<std::string, lxw_format*> byText;
        for (size_t c = 1; c < formats.size(); ++c)
            if (!columnFormats[c].empty()) {
                lxw_format*& f = byText[columnFormats[c]];
                if (!f) {
                    f = workbook_add_format(wb);
                    format_set_num_format(f, columnFormats[c].c_str());
                }
                formats[c] = f;
            }
        for (size_t i = 0; i < n; ++i)
            for (int c = 1; c <= 41; ++c) {
                const TCellValue& v = block(int(i) + 1, c);
                // Rows and columns are zero-based in the library. Row i + 1 is the sheet's row i +
                // 2, the same data rows the export fills below its header. Cells that are neither
                // text nor a number are skipped.
                if (v.GetKind() == TCellValue::Kind::Text)
                    worksheet_write_string(ws, lxw_row_t(i + 1), lxw_col_t(c - 1), v.AsText().c_str(), formats[size_t(c)]);
                else if (v.GetKind() == TCellValue::Kind::Number)
                    worksheet_write_number(ws, lxw_row_t(i + 1), lxw_col_t(c - 1), v.AsNumber(), formats[size_t(c)]);
            }
        // Closing the workbook writes the file, so it is part of the timed work.
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
        library.push_back(double(t.elapsed()));
        ratios.push_back(ours.back() / library.back());
    }
    // Each list is sorted, so with three rounds the front is the minimum and index 1 is the
    // median.
    for (auto* v : {&ours, &library, &ratios}) std::sort(v->begin(), v->end());
    std::printf("export of %zu x 41 cells: export min %.0f median %.0f ms, libxlsxwriter directly min %.0f median "
                "%.0f ms; ratio min %.2f median %.2f (goal <= 1.3)\n",
                n, ours.front(), ours[1], library.front(), library[1], ratios.front(), ratios[1]);
}
