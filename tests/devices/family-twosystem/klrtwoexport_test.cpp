// The КЛР-Н90/Н60 workbook read back from the written file: the row tables
// against the page, the record sheets with both heat systems and their dV,
// the parameter sheets' heat-system blocks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "services/saveselect.h"
#include "services/services.h"
#include "devices/family-twosystem/klrtwoexport.h"
#include "devices/klr90/klr90export.h"
#include "devices/klr90/klr90frame.h"
#include "devices/znt9/znt9export.h"
#include "devices/znt9/znt9frame.h"
#include "platform/exception.h"
#include "tests/devices/kit/bookreader.h"
#include "tests/devices/kit/treenode.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/framehost.h"

using namespace KLR90_namespace;
namespace klrtwo = devcommon::klrtwo;

namespace {

// The section form offers every sheet.
template <class Frame>
class TFrameHolder : public booktest::TPageHolder<Frame> {
protected:
    // The mask is set after the base SetUp has built the form, and it sets the low nine bits. With
    // it in place, the export test below reads back ten sheet names.
    void SetUp() override
    {
        booktest::TPageHolder<Frame>::SetUp();
        this->form.SetVisibleMask(511);
    }
};

using Klr90FrameHolder = TFrameHolder<TKLR90_Frame>;
using Klr90Export = booktest::TExportTest<Klr90FrameHolder>;
using Znt9FrameHolder = TFrameHolder<ZNT9_namespace::TZNT9_Frame>;
using Znt9Export = booktest::TExportTest<Znt9FrameHolder>;

// Builds one archive record whose fields each have a known look in the book: tcw -1234 reads back
// as -12.34, Pcw 65535 as 6.5535, t1 2345 as 23.45, and Ton 1500 minutes as "25:00". Both
// heat-system blocks get the same volumes and scheme, so the same dV must appear in each block.
klrtwo::ArchiveStruct Record(uint8_t day, uint8_t scheme)
{
    klrtwo::ArchiveStruct r{};
    // Hour 23 is written out as "24 ч" in the date cell, so a record of 5 March, hour 23, reads
    // "05/03/24  24 ч" on the hour sheet.
    r.General.Year = 24, r.General.Month = 3, r.General.Date = day, r.General.Hour = 23;
    r.General.Qgen = 1.5f, r.General.tcw = -1234, r.General.Pcw = 65535, r.General.Ton = 1500;
    // Bits 0 and 2 are set. The general NS cell shows each set bit as its digit and each clear bit
    // as '-', giving "0-2------------" across 15 places.
    r.General.SysNS = 0b101;
    for (auto& ts : r.Ts) {
        ts.Sheme = scheme;
        ts.V1 = 10, ts.V2 = 4, ts.V3 = 1, ts.VR1 = 1, ts.VR2 = 0.5f, ts.VR3 = 0.25f;
        // Bits 0 and 29 are set. The block's 30-place flag cell therefore shows "0", then 28
        // dashes, then "T" in the place of bit 29.
        ts.t1 = 2345, ts.CHNS = 0x20000001u;
    }
    // Only the second block's t1 differs, and -50 reads back as -0.5, so a swap of the two blocks
    // in the sheet would fail the checks.
    r.Ts[1].t1 = -50;
    return r;
}

}  // namespace

// An empty MissingParamControls list means each row names a control the page has. A row's index in
// the vector sits two rows lower on the sheet: index 64 is sheet row 66 in the parameter test
// below.
TEST_F(Klr90FrameHolder, SheetRowsNameOnlyControlsOfThePage)
{
    const auto current = CurrentParamsSheetRows(*frame), settings = DeviceSettingSheetRows(*frame);
    EXPECT_EQ(devcommon::MissingParamControls(current, frame.get()), std::vector<std::string>{});
    EXPECT_EQ(devcommon::MissingParamControls(settings, frame.get()), std::vector<std::string>{});
    // The sheets' fixed rows: the heat-system blocks and the last rows.
    ASSERT_EQ(current.size(), 226u);
    EXPECT_EQ(current[19].caption, "Тепловая система 1");
    EXPECT_EQ(current[64].caption, "Тепловая система 2");
    EXPECT_EQ(current[225].caption, "Расчетное время до разряда (сут)");
    ASSERT_EQ(settings.size(), 345u);
    EXPECT_EQ(settings[176].caption, "Тепловая система 1");
    EXPECT_EQ(settings[185].caption, "Реакции для зимней схемы");
    EXPECT_EQ(settings[227].caption, "Тепловая система 2");
    EXPECT_EQ(settings[344].caption, "Емкость батареи (мА*ч)");
}

TEST_F(Klr90Export, RecordSheetsCarryBothHeatSystemsAndTheSchemesDifference)
{
    auto& x = frame->Exchange();
    // Scheme 1.1's bits give dV = (V1 - V2) - (VR1 - VR2); a scheme past the table gives none.
    const unsigned scheme = 1;
    // With V1 10, V2 4, VR1 1 and VR2 0.5, the expected value traces to 6 - 0.5 = 5.5. VR3 takes
    // no part in this scheme's difference.
    const float dv = klrtwo::CalcSchemeDeltaM(scheme, 10, 4, 1, 1, 0.5f, 0.25f);
    // The second record carries scheme 60, past the scheme table. Row 4 of the hour sheet checks
    // how that record is written.
    x.HourRecords = {Record(5, uint8_t(scheme)), Record(6, 60)};
    klrtwo::ArchiveStruct erased;
    // An all-0xFF record is an erased page. Its row shows "Стертая страница" in column 1 and
    // leaves the next cell empty.
    std::memset(&erased, 0xFF, sizeof erased);
    x.DayRecords = {erased};
    klrtwo::ArchiveTotalStruct total{};
    total.General.Year = 24, total.General.Month = 4, total.General.Date = 1;
    // 0xFFFFFFFF minutes is 4294967295, which is 71582788 hours and 15 minutes. The totals sheet
    // must show this whole, as "71582788:15", without wrapping.
    total.General.Ton = 0xFFFFFFFFu;
    // Scheme 0 in the second block reads back as "Не использ." in that block's scheme column of
    // the totals sheet.
    total.Ts[1].Sheme = 0;
    x.TotalMonthRecords = {total};

    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    const auto book = booktest::ReadBook(path);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->names.size(), 10u);  // the hidden calibration table last, empty
    EXPECT_EQ(book->names[6], "Итоговый месячный архив");

    // Sheets are read by position: 2 is the hour archive, 3 the day archive and 6 the total-month
    // archive. Row 1 holds the part captions, row 2 the column heads, and records start at row 3.
    const booktest::TSheet& hour = book->sheets[2];
    ExpectCells(hour, {{1, 1, "Общие"},
                       {1, 17, "Тепловая система 1"},
                       {1, 53, "Тепловая система 2"},
                       {2, 32, "dV(м3)"},
                       {3, 1, "05/03/24  24 ч"}});
    EXPECT_NEAR(hour.Value(3, 3), -12.34, 1e-5);
    EXPECT_NEAR(hour.Value(3, 4), 6.5535, 1e-5);
    EXPECT_EQ(hour.Cell(3, 6), "25:00");
    EXPECT_EQ(hour.Cell(3, 8), "0-2------------");
    EXPECT_NE(dv, 0.0f);
    // The first heat system's block starts at column 17 and the second at column 53, 36 columns
    // apart. Within a block, offsets 15, 16, 25 and 34 hold dV, t1, the scheme name and the flag
    // cell.
    EXPECT_NEAR(hour.Value(3, 17 + 15), dv, 1e-5);
    EXPECT_NEAR(hour.Value(3, 53 + 15), dv, 1e-5);
    EXPECT_NEAR(hour.Value(3, 17 + 16), 23.45, 1e-5);
    EXPECT_NEAR(hour.Value(3, 53 + 16), -0.5, 1e-5);
    EXPECT_EQ(hour.Cell(3, 17 + 25), "1.1");
    EXPECT_EQ(hour.Cell(3, 17 + 34), "0" + std::string(28, '-') + "T");
    // A scheme past the table: no name and no difference read outside it.
    EXPECT_EQ(hour.Cell(4, 17 + 25), "");
    // Row 4 is the scheme-60 record. Its dV cell reads 0 because a scheme outside the table yields
    // no difference.
    EXPECT_NEAR(hour.Value(4, 17 + 15), 0, 1e-9);

    const booktest::TSheet& day = book->sheets[3];
    EXPECT_EQ(day.Cell(3, 1), "Стертая страница");
    EXPECT_EQ(day.Cell(3, 2), "");

    const booktest::TSheet& totals = book->sheets[6];
    EXPECT_EQ(totals.Cell(1, 36), "Тепловая система 2");
    EXPECT_EQ(totals.Cell(3, 1), "01/04/24");
    EXPECT_EQ(totals.Cell(3, 3), "71582788:15");  // 2^32 - 1 minutes
    EXPECT_EQ(totals.Cell(3, 36 + 16), "Не использ.");
}

TEST_F(Klr90Export, ParameterSheetsShowImagesAndTheShownHeatSystem)
{
    // 30243 is the first register of the second heat system's current block. The stored 123.25
    // reads back on sheet row 68, two rows below that block's caption row 66.
    FloatToCounter(&frame->Reg(30243), 123.25);  // ТС2 Qo
    // t1 sits at block offset 97. The value -50 reads back as -0.5 on row 92, which is 66 + 26.
    frame->Reg(30243 + 97) = uint16_t(-50);     // ТС2 t1
    // 40425 starts the second heat system's settings block. Scheme 60 leaves its scheme cell, row
    // 230, empty.
    frame->Reg(40425) = 60;                      // ТС2 winter scheme past the table
    frame->Reg(40425 + 11) = 3;                  // ТС2 winter "Отказ V1": "Значение = 0"
    frame->Control<QCheckBox>("ShowDayInTimes")->setChecked(true);
    uint32_t minutes = 1500;
    // With the day box checked, 1500 minutes reads back as "1-сут 01:00", that is one day and one
    // hour.
    std::memcpy(&frame->Reg(30197), &minutes, 4);
    // The settings page shows ТС1 with a dt_нп typed with a comma.
    treetest::SelectNode(frame->SelectTree, "ТС1", 2);
    frame->Control<QLineEdit>("dt_Lo")->setText("12,5");

    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    const auto book = booktest::ReadBook(path);
    ASSERT_TRUE(book);
    const booktest::TSheet& current = book->sheets[0];
    EXPECT_EQ(current.Cell(66, 1), "Тепловая система 2");
    EXPECT_NEAR(current.Value(68, 2), 123.25, 1e-4);
    EXPECT_NEAR(current.Value(66 + 26, 2), -0.5, 1e-6);
    EXPECT_EQ(current.Cell(21 + 35, 2), "1-сут 01:00");

    const booktest::TSheet& settings = book->sheets[1];
    EXPECT_EQ(settings.Cell(178, 1), "Тепловая система 1");
    // "12,5" reads back as 12.5 because the comma is taken as the decimal sign. The page's value
    // is also stored in the first block as 1250.
    EXPECT_NEAR(settings.Value(181, 2), 12.5, 1e-6);
    EXPECT_EQ(frame->Reg(40364 + 2), 1250);  // the shown heat system's block keeps the page's values
    EXPECT_EQ(settings.Cell(230, 2), "");
    // The value 3 at block offset 11 shows on row 239, which is 229 + 10.
    EXPECT_EQ(settings.Cell(229 + 10, 2), "Значение = 0");
    EXPECT_EQ(settings.Cell(229 + 13, 2), settings.Cell(229 + 12, 2));  // the repeated "Отказ V3"
}

// 200 lies past 0...180, so Export throws with that message. Reaching ADD_FAILURE means the export
// went through.
TEST_F(Klr90Export, OutOfRangeDtOnTheShownPageStopsTheExport)
{
    treetest::SelectNode(frame->SelectTree, "ТС2", 2);
    frame->Control<QLineEdit>("dt_Lo")->setText("200");
    try {
        Export();
        ADD_FAILURE() << "exported";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Температура должна быть в диапазоне 0...180 °С");
    }
}

// ---- the ЗНТ-9's workbook ------------------------------------------------------------

TEST_F(Znt9FrameHolder, SheetRowsCloseWithTheEfficiency)
{
    // The ЗНТ-9's current sheet has four rows more than the КЛР's 226, all after the battery row
    // 225. Its settings sheet adds nine rows after the battery-capacity row 344.
    const auto current = ZNT9_namespace::CurrentParamsSheetRows(*frame);
    const auto settings = ZNT9_namespace::DeviceSettingSheetRows(*frame);
    EXPECT_EQ(devcommon::MissingParamControls(current, frame.get()), std::vector<std::string>{});
    EXPECT_EQ(devcommon::MissingParamControls(settings, frame.get()), std::vector<std::string>{});
    ASSERT_EQ(current.size(), 230u);
    EXPECT_EQ(current[225].caption, "Расчетное время до разряда (сут)");
    EXPECT_EQ(current[226].caption, "Экономия энергии Qэ ТС1 (ГКал)");
    EXPECT_EQ(current[229].caption, "Экономический эффект ТС2 (руб)");
    ASSERT_EQ(settings.size(), 354u);
    EXPECT_EQ(settings[342].caption, "Диапазон ЖКИ");
    EXPECT_EQ(settings[344].caption, "Емкость батареи (мА*ч)");
    EXPECT_EQ(settings[345].caption, "Wо.пр ТС1 (ГКал/ч)");
    EXPECT_EQ(settings[350].caption, "tвнутр ТС2 (°C)");
    EXPECT_EQ(settings[353].caption, "Стоимомть энеогии (руб/ГКал)");
}

TEST_F(Znt9Export, EfficiencyAndTheDisplayRangeReadBack)
{
    // Values typed on the page go into the book. "1234.50" reads back as 1234.5 on row 231, which
    // is index 229 plus two.
    frame->Control<QLineEdit>("EconomicEffectTS2")->setText("1234.50");
    // "-25,5" is typed with a comma and lands as -25.5 on row 351.
    frame->Control<QLineEdit>("t_extProjTS2")->setText("-25,5");
    // Item 3 of the combo reads back as "Qo+Qгвс" on row 353.
    frame->Control<QComboBox>("QfactTS1")->setCurrentIndex(3);
    frame->Control<QComboBox>(QString::fromUtf8("СontrastRange"))->setCurrentIndex(1);
    frame->Control<QLineEdit>("PriceEnergy")->setText("");
    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    const auto book = booktest::ReadBook(path);
    ASSERT_TRUE(book);
    const booktest::TSheet& current = book->sheets[0];
    EXPECT_EQ(current.Cell(231, 1), "Экономический эффект ТС2 (руб)");
    EXPECT_NEAR(current.Value(231, 2), 1234.5, 1e-9);
    const booktest::TSheet& settings = book->sheets[1];
    EXPECT_EQ(settings.Cell(344, 2), "средний");
    EXPECT_EQ(settings.Cell(351, 1), "tнв.пр ТС2 (°C)");
    EXPECT_NEAR(settings.Value(351, 2), -25.5, 1e-9);
    EXPECT_EQ(settings.Cell(353, 2), "Qo+Qгвс");
    EXPECT_EQ(settings.Cell(355, 1), "Стоимомть энеогии (руб/ГКал)");
    EXPECT_NEAR(settings.Value(355, 2), 0, 1e-12) << "an empty price is 0";
}

// The total-heat formula row joins the four terms as the combos show them,
// the blank between sign and term kept.
TEST_F(Znt9Export, TotalHeatFormulaRowKeepsTheTermsAsShown)
{
    // Combos 0 and 2 get items 1 and 2, and combos 1 and 3 get item 0. The expected cell below is
    // their shown texts run together.
    for (auto [i, item] : {std::pair{0, 1}, {1, 0}, {2, 2}, {3, 0}})
        frame->Control<QComboBox>(QString("QgenFormula%1").arg(i))->setCurrentIndex(item);
    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    const auto book = booktest::ReadBook(path);
    ASSERT_TRUE(book);
    const booktest::TSheet& settings = book->sheets[1];
    int row = 0;
    // The formula row has no fixed index in this test. The loop takes the first row from 2 whose
    // first cell is the caption; row stays 0 if no row matches.
    for (int r = 2; r <= settings.LastRow() && !row; ++r)
        if (settings.Cell(r, 1) == "Формула Qобщ") row = r;
    ASSERT_NE(row, 0);
    EXPECT_EQ(settings.Cell(row, 2), "+ ТС1.Qо  - ТС2.Qо ");
}
