/*
 * Builds the family's archive and journal pages on a bare owner widget, as a frame builds them,
 * and makes them the exchange's view. The tests then drive archive and NS requests against the
 * simulator. They check that the archive check boxes and the period choice decide which archives
 * are read and what the grids show, and that an erased NS page shows differently on the two
 * models.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QRadioButton>

#include "widgets/goodtable.h"
#include "devices/family-onesystem/klroneframe.h"
#include "devices/family-onesystem/klronegrids.h"
#include "devices/klr120/klr120records.h"
#include "devices/klr20/klr20records.h"
#include "tests/devices/family-onesystem/klrone_fixture.h"

using namespace devcommon;
using namespace devcommon::klrone;
using klronetest::OneExchange;
using sim::Bytes;

namespace {

// The family's archive and journal pages, built as a frame builds them, with
// the one-heat-system grids behind them.
class Pages {
public:
    // The record tables and the NS fill are chosen by model; each fill writes its decoded events
    // into that model's vector. The last lambda finds widgets by name under owner. owner and the
    // event vectors are declared before pages, so they exist when pages is built.
    Pages(TOneSystemExchange& ex, bool klr20)
        : pages(ex, klr20 ? KLR_20_namespace::RecordTables() : KLR_120_namespace::RecordTables(),
                klr20 ? TOneArchivePages::TNotStaffFill([this](TGoodTable* g, const std::vector<JournalStruct>& r) {
                    FillOneNotStaffTable(g, r, events20, &KLR_20_namespace::NotStaffPreDecodedStruct::BitState,
                                         KLR_20_namespace::RecordTables());
                })
                      : TOneArchivePages::TNotStaffFill([this](TGoodTable* g, const std::vector<JournalStruct>& r) {
                            FillOneNotStaffTable(g, r, events120,
                                                 &KLR_120_namespace::NotStaffPreDecodedStruct::BitAndState,
                                                 KLR_120_namespace::RecordTables());
                        }),
                [this](const QString& name) { return owner.findChild<QWidget*>(name); })
    {
        // The pages are children of owner, so name lookups find them. InitTables runs only after
        // all three are built.
        klr::BuildArchivePage(new QWidget(&owner), true);
        klr::BuildJournalPage(new QWidget(&owner), "NotStaffPanel", "GetNotStaffArchive", "NotStaffProgressBar",
                              "NotStaffTable");
        klr::BuildJournalPage(new QWidget(&owner), "JournalPanel", "GetJournal", "JournalProgressBar",
                              "JournalTable");
        pages.InitTables();
    }
    template <class T = TGoodTable>
    T* Get(const char* name) const
    {
        return owner.findChild<T*>(name);
    }

    QWidget owner;
    std::vector<KLR_120_namespace::NotStaffPreDecodedStruct> events120;
    std::vector<KLR_20_namespace::NotStaffPreDecodedStruct> events20;
    TOneArchivePages pages;
};

Bytes Record(size_t size, uint8_t m, uint8_t d, uint8_t h)
{
    Bytes r(size, 0);
    r[0] = 24, r[1] = m, r[2] = d, r[3] = h;
    return r;
}

}  // namespace

TEST_P(OneExchange, ArchivePagesAskTheChoicesAndShowTheRecords)
{
    // The model is told apart by the simulator model of the parameter row.
    const bool klr20 = GetParam().Instrument == sim::TKLROneInstrument::mKlr20;
    Pages p(ex, klr20);
    // The pages replace the fixture's recording view before identification, so they receive every
    // exchange.
    ex.SetView(&p.pages);
    Identify();
    // Four days (1 to 4 March, hour byte 9), six hours of 2 March (0 to 5) and one March month
    // record.
    for (uint8_t d = 1; d <= 4; ++d) device.Day.push_back(Record(128, 3, d, 9));
    for (uint8_t h = 0; h < 6; ++h) device.Hour.push_back(Record(64, 3, 2, h));
    device.Month.push_back(Record(128, 3, 1, 9));
    Bytes blank(16, 0xFF);
    device.NotStaff = {blank};
    device.SetRings();

    // Only the day archive.
    p.Get<QCheckBox>("HourCheckBox")->setChecked(false);
    p.Get<QCheckBox>("MonthCheckBox")->setChecked(false);
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    EXPECT_EQ(p.Get("DayArchive")->RowCount(), 4);
    // Row 3 is 4 March, with its hour byte 9.
    EXPECT_EQ(p.Get("DayTotalArchive")->GetCells(3, 0), "04/03/24 (9)");
    EXPECT_EQ(p.Get("HourArchive")->RowCount(), 0);
    EXPECT_EQ(p.Get<QProgressBar>("ArchiveProgressBar")->value(), 0);

    // A period: 2 March, all three archives.
    p.Get<QCheckBox>("HourCheckBox")->setChecked(true);
    p.Get<QCheckBox>("MonthCheckBox")->setChecked(true);
    p.Get<QRadioButton>("PeriodArchiveRead")->setChecked(true);
    // The period mode is chosen before the dates are set, and the request reads the dates at send
    // time.
    p.pages.PeriodArchiveReadClick();
    p.Get<QDateEdit>("ArchiveTimeBegin")->setDate(QDate(2024, 3, 2));
    p.Get<QDateEdit>("ArchiveTimeEnd")->setDate(QDate(2024, 3, 2));
    ex.MultiRequest(TModbusExchange::mrArchive);
    Pump();
    // Only 2 March remains among the days, while all six hours of that day show.
    EXPECT_EQ(p.Get("DayArchive")->RowCount(), 1);
    EXPECT_EQ(p.Get("HourArchive")->RowCount(), 6);
    // The hour record 5 shows as "06 ч", the same shift as hour 0 to "01 ч".
    EXPECT_EQ(p.Get("HourArchive")->GetCells(5, 0), "02/03/24  06 ч");
    EXPECT_EQ(p.Get("MonthArchive")->GetCells(0, 0), "03/24 (9|1)");
    unsigned row = 0;
    // The key matches the hour record h = 4 exactly, so row 4 is found.
    const uint8_t key[4] = {24, 3, 2, 4};
    ASSERT_TRUE(p.pages.FindRecord(0, key, row));
    EXPECT_EQ(row, 4u);

    // An erased NS page: one marker row on the КЛР-Н20, nothing on the КЛР-Н120.
    ex.MultiRequest(TModbusExchange::mrNotStaff);
    Pump();
    // The blank page gives a marker row only on the КЛР-Н20.
    EXPECT_EQ(p.Get("NotStaffTable")->RowCount(), klr20 ? 1 : 0);
    EXPECT_EQ(p.Get("JournalTable")->ColCount(), 4);
    // These pages build no calibration table.
    EXPECT_EQ(p.Get("CalibrationResultTable"), nullptr);
}
