// The КЛР-Н100 workbook read back from the written file: sheet names,
// headers, merged group captions, group colours and the record rows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <cstring>
#include <string>
#include <map>
#include <memory>
#include <set>

#include "services/saveselect.h"
#include "util/klrutil.h"
#include "platform/settings.h"
#include "devices/klr100/klr100frame.h"
#include "tests/devices/kit/bookreader.h"

using namespace KLR_100_namespace;

namespace {

// Each test gets a frame with no parent whose poll timer is stopped. While the test runs, the
// global SaveSelectForm points at a local form. That form's visible mask is taken from the frame's
// own tables.
class TFrameBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous global is kept so that TearDown can put it back once the frame is gone.
        saved = SaveSelectForm;
        SaveSelectForm = &form;
        form.SetVisibleMask(KLR100FrameTables().VisibleMask);
        frame = std::make_unique<TKLR100_Frame>(nullptr);
        frame->PollTimer->stop();
    }
    void TearDown() override
    {
        // The frame is destroyed before the global is restored, which undoes SetUp in reverse
        // order.
        frame.reset();
        SaveSelectForm = saved;
    }
    TSaveSelectForm form;
    TSaveSelectForm* saved = nullptr;
    std::unique_ptr<TKLR100_Frame> frame;
};

// What the common reader leaves out: merged blocks and the fill colour of a cell.
struct TLook {
    // Each merged block is stored as its ref text, for example "A1:I1".
    std::set<std::string> merges;
    std::map<std::string, std::string> fills;  // ref -> "RRGGBB"
};
// Reads styles.xml and sheetN.xml straight from the written file, where N counts from 1. It maps
// each fill to its fgColor rgb, then each cell style (xf) to its fill's colour, then each cell
// reference to that colour. Only eight-digit colours count, and the first two digits are dropped:
// "FFFFB6C1" becomes "FFB6C1".
TLook ReadLook(const std::string& path, int sheet)
{
    TLook look;
    auto styles = booktest::Part(path, "xl/styles.xml");
    auto ws = booktest::Part(path, "xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
    // If either part is missing, both sets come back empty. A later fills.at() then throws instead
    // of passing.
    if (!styles || !ws) return look;
    std::vector<std::string> fills, xfFill;
    for (pugi::xml_node f : styles->child("styleSheet").child("fills").children("fill"))
        fills.push_back(f.child("patternFill").child("fgColor").attribute("rgb").value());
    for (pugi::xml_node xf : styles->child("styleSheet").child("cellXfs").children("xf")) {
        const size_t id = xf.attribute("fillId").as_uint();
        // A fillId past the fill list gives an empty colour, which the eight-digit check below
        // skips.
        xfFill.push_back(id < fills.size() ? fills[id] : "");
    }
    pugi::xml_node w = ws->child("worksheet");
    for (pugi::xml_node m : w.child("mergeCells").children("mergeCell")) look.merges.insert(m.attribute("ref").value());
    for (pugi::xml_node row : w.child("sheetData").children("row"))
        for (pugi::xml_node c : row.children("c")) {
            // A cell with no s attribute reads as style 0, so its colour is taken from the first
            // xf.
            const size_t s = c.attribute("s").as_uint();
            if (s < xfFill.size() && xfFill[s].size() == 8) look.fills[c.attribute("r").value()] = xfFill[s].substr(2);
        }
    return look;
}

// A cell of any column (the common reader names columns A..Z only).
std::string Ref(int row, int column)
{
    std::string letters;
    // Columns are numbered from 1 in bijective base 26. Tracing column 30: (29 % 26) gives 'D',
    // then c = 29 / 26 = 1 gives 'A', so the result is "AD". Column 26 gives "Z".
    for (int c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}
std::string Cell(const booktest::TSheet& s, int row, int column)
{
    // A cell that is missing reads as "", the same as an empty one.
    auto it = s.cells.find(Ref(row, column));
    return it == s.cells.end() ? "" : it->second;
}

class Klr100Export : public booktest::TExportTest<TFrameBase> {};

}  // namespace

// Loads one real and one erased hour record, a day record, a journal record and a calibration row.
// It then checks the sheet order, group captions, merges, fills and the texts of the rows.
TEST_F(Klr100Export, SheetsInSectionOrderWithGroupedArchiveColumns)
{
    auto& e = frame->Exchange();
    HourArchiveVaultStruct h{};
    h.General.Year = 21, h.General.Month = 12, h.General.Date = 31, h.General.Hour = 23;
    // A tcw of -125 comes back as the numeric cell "-1.25", hundredths shown as units.
    h.General.tcw = -125;
    h.General.SysNS = 1;
    h.Conture[3].Sheme = 40;
    // Bits 0 and 29 of the fourth contour's CHNS. Row 3 shows them as '0' at the first place and
    // 'T' at the thirtieth, with 28 dashes between.
    h.Conture[3].CHNS = 1u | 1u << 29;
    HourArchiveVaultStruct erased;
    // Every byte of the second record is 0xFF. Its row shows only "Стертая страница", and its
    // other cells are empty.
    std::memset(&erased, 0xFF, sizeof erased);
    e.HourRecords = {h, erased};
    DayArchiveVaultStruct d{};
    d.General.Year = 21, d.General.Month = 3, d.General.Date = 5, d.General.Ton = 90, d.General.Ton_tot = 1500;
    d.Conture[0].Qo_tot = 2.5f;
    e.DayRecords = {d};
    JournalStruct j{};
    j.Year = 21, j.Month = 3, j.Date = 5, j.Index = 4, j.OldVal = 1, j.NewVal = 6;
    e.NotStaffRecords = {j};
    frame->CalibrationRecords = {{32767.5, 1, 2, 3, 4, 5, 6, 100}};
    // The page's filter hides contour 2; the workbook shows every category.
    frame->Control<QCheckBox>("ContureNs2Filter")->setChecked(false);
    frame->FillNotStaffTable();
    ASSERT_TRUE(frame->NotStaffEvents.empty());

    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    auto book = booktest::ReadBook(path);
    ASSERT_TRUE(book);
    // No stored choice: the hidden total archives get their named, empty sheets.
    EXPECT_EQ(book->names, (std::vector<std::string>{"Текущие параметры", "Настройки прибора", "Часовой архив",
                                                     "Суточный архив", "Месячный архив", "Итоговый суточный архив",
                                                     "Итоговый месячный архив", "Архив НС", "Журнал оператора",
                                                     "Таблица калибровки"}));
    // Sheets 5 and 6 are the hidden total archives. They are present by name but have no rows.
    EXPECT_EQ(book->sheets[5].LastRow(), 0);
    EXPECT_EQ(book->sheets[6].LastRow(), 0);

    const booktest::TSheet& hour = book->sheets[2];
    EXPECT_EQ(Cell(hour, 1, 1), "Общие");
    EXPECT_EQ(Cell(hour, 1, 10), "Тепловая система 1");
    EXPECT_EQ(Cell(hour, 2, 1), "Дата/Время");
    EXPECT_EQ(Cell(hour, 2, 10), "Qoтопл");
    // Hour 23 is written as "24 ч".
    EXPECT_EQ(Cell(hour, 3, 1), "31/12/21  24 ч");
    EXPECT_TRUE(hour.Number(3, 4));
    EXPECT_EQ(Cell(hour, 3, 4), "-1.25");
    EXPECT_EQ(Cell(hour, 3, 7), "0-------------");
    // Column 10 + 63 = 73 (BU) opens the fourth contour's group, matching the merge BU1:CO1. Each
    // contour group spans 21 columns: J..AD is 10..30.
    EXPECT_EQ(Cell(hour, 3, 10 + 63 + 14), "4.8");
    EXPECT_EQ(Cell(hour, 3, 10 + 63 + 15), "0" + std::string(28, '-') + "T");
    EXPECT_EQ(Cell(hour, 4, 1), "Стертая страница");
    EXPECT_EQ(Cell(hour, 4, 2), "");
    EXPECT_NEAR(hour.widths.at(25), 27, 1);
    // Part numbers count from 1, so sheet3.xml is book->sheets[2], the hour sheet.
    const TLook hourLook = ReadLook(path, 3);
    for (const char* m : {"A1:I1", "J1:AD1", "AE1:AY1", "AZ1:BT1", "BU1:CO1"}) EXPECT_TRUE(hourLook.merges.count(m)) << m;
    EXPECT_EQ(hourLook.fills.at("J2"), "FFB6C1");
    EXPECT_EQ(hourLook.fills.at("AE3"), "F0E68C");
    // CO is the last column of contour 4, and the erased row 4 still carries the group's colour.
    EXPECT_EQ(hourLook.fills.at("CO4"), "AFEEEE");
    EXPECT_EQ(hourLook.fills.count("I3"), 0u);

    const booktest::TSheet& day = book->sheets[3];
    EXPECT_EQ(Cell(day, 2, 1), "Дата");
    EXPECT_EQ(Cell(day, 1, 33), "Тепловая система 1 (итоговые)");
    EXPECT_EQ(Cell(day, 2, 33), "Qoтопл_итог");
    EXPECT_EQ(Cell(day, 3, 1), "05/03/21");
    // Ton 90 appears as "0-сут 01:30". Ton_tot 1500 appears as "1-сут 01:00", since 1500 minutes
    // is one day plus 60 minutes.
    EXPECT_EQ(Cell(day, 3, 2), "0-сут 01:30");
    EXPECT_EQ(Cell(day, 3, 10), "1-сут 01:00");
    EXPECT_EQ(Cell(day, 3, 33), "2.5");
    EXPECT_EQ(Cell(day, 2, 143), "Тсоб.3_итог");
    // sheet4.xml is the day sheet. Its contour 1 totals caption spans AG..AR, which is columns
    // 33..44.
    EXPECT_TRUE(ReadLook(path, 4).merges.count("AG1:AR1"));
    // The month sheet has its headers even though it has no records.
    EXPECT_EQ(Cell(book->sheets[4], 2, 11), "Твыкл_итог");  // the month sheet, no records

    const booktest::TSheet& ns = book->sheets[7];
    EXPECT_EQ(Cell(ns, 1, 2), "Флаг / НС");
    EXPECT_EQ(ns.LastRow(), 4);
    EXPECT_EQ(Cell(ns, 3, 2), "[ТС2] Отказ ПР2 (Канальные НС)");
    EXPECT_NEAR(ns.widths.at(2), 50, 1);
    const booktest::TSheet& calibration = book->sheets[9];
    EXPECT_EQ(Cell(calibration, 1, 7), "T");
    EXPECT_TRUE(calibration.Number(2, 1));
    // 32767.5 stays a number and is written with its fraction.
    EXPECT_EQ(Cell(calibration, 2, 1), "32767.5");
    EXPECT_EQ(Cell(calibration, 2, 8), "100");
}

// Stored choice 3 under ExportParams limits the workbook to the two parameter sheets. The test
// checks the rows of each contour block and how settings values are shown.
TEST_F(Klr100Export, ParameterSheetsListTheValuesWithABlockPerContour)
{
    auto& e = frame->Exchange();
    // Contour 2's current counter is 123.75, read back beside "Qсумм" at row 136.
    FloatToCounter(e.ContureCurrent[1].data(), 123.75);
    auto& s = e.ContureSettings[3];
    s[0] = 17;  // "2.9": the table's configuration and formulas
    const float kpr = 1.02f;
    // The float's bytes are copied into s[7] onward. They come back at block4 + 6 as a numeric
    // cell.
    std::memcpy(&s[7], &kpr, 4);
    // Index 65 + 29 is row block4 + 80, where value 6 is shown as "Значение = порог".
    s[65 + 29] = 6;  // channel reaction T
    // The password cell shows only asterisks, never the text typed.
    frame->Control<QLineEdit>("Password")->setText("1234");
    frame->Control<QLineEdit>("Koef2Freq6")->setText("0.5");
    {
        platform::TRegistry r;
        ASSERT_TRUE(r.OpenKey("\\Software\\Kestrane\\Parvolite\\KLR100", true));
        // Written in its own scope so that the key is closed before Export reads the choice.
        r.WriteInteger("ExportParams", 3);
    }
    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    auto book = booktest::ReadBook(path);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->names, (std::vector<std::string>{"Текущие параметры", "Настройки прибора"}));

    const booktest::TSheet& current = book->sheets[0];
    EXPECT_EQ(current.Cell(1, 1), "Параметр");
    EXPECT_EQ(current.Cell(101, 1), "IP адрес клиента");
    // Contour blocks on the current sheet are 66 rows apart: contour 2's caption is at 135 and
    // contour 4's at 201, which is 135 + 2 × 66.
    EXPECT_EQ(current.Cell(135, 1), "Тепловая система 2");
    EXPECT_EQ(current.Cell(136, 1), "Qсумм");
    EXPECT_EQ(current.Cell(136, 2), "123.75");
    EXPECT_EQ(current.Cell(201, 1), "Тепловая система 4");
    EXPECT_EQ(current.Cell(233, 1), "НС ТС");
    const TLook currentLook = ReadLook(path, 1);
    EXPECT_TRUE(currentLook.merges.count("A135:B135"));
    // A value inside contour 2's block carries the contour colour, the same F0E68C as the hour
    // sheet's second group.
    EXPECT_EQ(currentLook.fills.at("B140"), "F0E68C");

    const booktest::TSheet& settings = book->sheets[1];
    EXPECT_EQ(settings.Cell(111, 1), "Формула DOUT6");
    EXPECT_EQ(settings.Cell(115, 1), "Коэффициент 2 DOUT6");
    EXPECT_EQ(settings.Cell(115, 2), "0.5");
    EXPECT_EQ(settings.Cell(130, 1), "Пароль");
    EXPECT_EQ(settings.Cell(130, 2), "********");
    EXPECT_EQ(settings.Cell(153, 1), "Маска SMS Флагов событий ТС");
    // Settings blocks are 101 rows each, starting at 154. Contour 4's caption is therefore at 457,
    // matching the merge A457:B457, and its last row is 557.
    const int block4 = 154 + 3 * 101;
    EXPECT_EQ(settings.Cell(block4, 1), "Тепловая система 4");
    EXPECT_EQ(settings.Cell(block4 + 1, 2), "2.9");
    EXPECT_TRUE(settings.Number(block4 + 6, 2));
    // The text is compared as a float, because the double printed in the cell must round-trip to
    // 1.02f.
    EXPECT_EQ(float(std::stod(settings.Cell(block4 + 6, 2))), 1.02f);
    EXPECT_EQ(settings.Cell(block4 + 9, 2), "[0] - V1(G1)\n[1] - V2(G2)\n[3] - t1, P1\n[4] - t2, P2\n[6] - Контроль G2>G1\n[8] - G3=G1-G2");
    EXPECT_EQ(settings.Cell(block4 + 11, 2), "Q=(G1-G2)(h2-hх)");
    EXPECT_EQ(settings.Cell(block4 + 80, 1), "Канальная реакция T");
    EXPECT_EQ(settings.Cell(block4 + 80, 2), "Значение = порог");
    EXPECT_EQ(settings.Cell(557, 1), "Событие 3 НС ТС");
    EXPECT_TRUE(ReadLook(path, 2).merges.count("A457:B457"));
}
