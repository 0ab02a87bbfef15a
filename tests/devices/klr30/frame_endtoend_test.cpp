// The frame against the simulated КЛР-Н30: the bulk read showing every page,
// archives and journals read through their buttons into their grids.
#include <QCheckBox>

#include "widgets/goodtable.h"
#include "util/cp1251.h"
#include "frame_fixture.h"

using namespace KLR_30_namespace;
using klr30frametest::FrameTest;

namespace {

// Builds a raw hour-archive record for the simulated device: a zero-filled buffer the size of
// HourArchiveStruct, with only bytes 0 to 3 set to year, month, day and hour.
sim::Bytes HourRecord(int y, int m, int d, int h)
{
    sim::Bytes r(sizeof(HourArchiveStruct), 0);
    r[0] = uint8_t(y), r[1] = uint8_t(m), r[2] = uint8_t(d), r[3] = uint8_t(h);
    return r;
}
// Builds a raw journal record. The stamp in bytes 0 to 3 is fixed at 24, 3, 5, 10. The group goes
// in byte 6, and the old and new masks go in bytes 8 to 11 and 12 to 15.
sim::Bytes JournalRecord(int group, uint32_t oldMask, uint32_t newMask)
{
    sim::Bytes r(sizeof(JournalStruct), 0);
    r[0] = 24, r[1] = 3, r[2] = 5, r[3] = 10;
    r[6] = uint8_t(group);
    // Each mask is stored low byte first: byte i takes bits 8i to 8i+7. For example, newMask 0x5
    // gives r[12] = 5 and r[13..15] = 0.
    for (int i = 0; i < 4; ++i) r[8 + i] = uint8_t(oldMask >> (8 * i)), r[12 + i] = uint8_t(newMask >> (8 * i));
    return r;
}

class FrameEndToEnd : public FrameTest {
protected:
    // Yields null when the control is missing or is not a TGoodTable; the tests dereference it
    // without checking.
    TGoodTable* Grid(const char* name) { return dynamic_cast<TGoodTable*>(frame->ControlWidget(name)); }
};

TEST_F(FrameEndToEnd, ReadAllShowsEveryPage)
{
    dev.SetU32(30018, 5);        // Q1 integer part
    dev.SetU32(40001, 20240305);
    dev.Reg(40004) = 3, dev.Reg(40005) = 5;
    dev.SetText(40011, Utf8ToCp1251("Объект"), 16);
    dev.SetFloat(40038, 1.25f);  // Contract_g1
    dev.Reg(40097) = 9000;       // Contract_t3
    dev.Reg(40154) = 13;         // "5.3"
    dev.Reg(40155) = 14;
    dev.Reg(40221) = 3;          // ContureReactionL
    dev.Reg(40240) = 7;          // NetAddress2
    dev.Reg(30192) = 3;          // SysError0
    dev.Reg(30216) = 2047;       // BatteryOnLoad
    dev.Reg(40140) = 20057;      // KP_4
    dev.SetText(40265, "+70000000000", 16);
    dev.Reg(40281) = 45;         // SmsSendInterval, past the layout's last word but one
    // The fixture's pool answers synchronously, so the whole bulk read has run by the time ReadAll
    // returns, and TransferState is expected back at 0.
    frame->ReadAll();
    EXPECT_EQ(frame->TransferState, 0);
    // Each pair is a control name and the text it must show after the read. For example,
    // Contract_t3 register 9000 shows as "90.00", and scheme registers 13 and 14 both show "5.3".
    const std::pair<const char*, const char*> shown[] = {
        {"Q1Current", "000000005.000"}, {"SerialNumber", "20240305"},  {"ObjectName", "Объект"},
        {"Contract_g1", "1.2500"},      {"Contract_t3", "90.00"},     {"ShemeConture_1", "5.3"},
        {"ShemeConture_2", "5.3"},      {"ContureReactionL", "Значение = 0"}, {"NetAddress2", "7"},
        {"SysError0", "3"},             {"BatteryOnLoad", "4.00"},    {"KP_4", "20057"},
        {"DispatcherNumber", "+70000000000"}, {"SmsSendInterval", "45"},
    };
    // Streaming the control name into the failure message tells which of the fourteen pairs went
    // wrong.
    for (const auto& [control, text] : shown) EXPECT_EQ(Text(control), text) << control;
}

TEST_F(FrameEndToEnd, ArchivesAndJournalsFillTheirGrids)
{
    // Thirty hourly records running from 5 March hour 0 to 6 March hour 5: h / 24 moves the day
    // after 24 records and h % 24 cycles the hour.
    for (int h = 0; h < 30; ++h) dev.Hour.push_back(HourRecord(24, 3, 5 + h / 24, h % 24));
    dev.NotStaff = {JournalRecord(0, 0x1, 0x3), JournalRecord(2, 0, 0x5)};
    dev.SetRings();
    // With auto-request off, choosing the archive page only switches to it; the archive is read
    // only by the GetArchive click.
    host.autoRequest = false;
    Select(pgArchive);
    // Only the hour archive is ticked, so the day grid stays empty.
    C<QCheckBox>("HourCheckBox")->setChecked(true);
    C<QCheckBox>("DayCheckBox")->setChecked(false);
    C<QCheckBox>("MonthCheckBox")->setChecked(false);
    Click("GetArchive");
    EXPECT_EQ(LastLine(), "Архив считан");
    EXPECT_EQ(frame->TransferState, 0);
    ASSERT_EQ(Grid("HourArchive")->RowCount(), int(frame->HourRecords.size()));
    // At least 29 of the 30 records must arrive. The grid has one row per record held, with the
    // date as DD/MM/YY and the hour shown one ahead, so hour 0 reads "01 ч".
    EXPECT_GE(frame->HourRecords.size(), 29u);
    EXPECT_EQ(Grid("HourArchive")->GetCells(0, 0), "05/03/24  01 ч");
    EXPECT_EQ(Grid("DayArchive")->RowCount(), 0);

    Click("GetNotStaffArchive");
    EXPECT_EQ(LastLine(), "Журнал НС считан");
    // Three rows come from the two records. 0x1 to 0x3 sets bit 1, and 0 to 0x5 sets bits 0 and 2.
    EXPECT_EQ(Grid("NotStaffTable")->RowCount(), 3) << "one row per changed flag";
    EXPECT_EQ(Grid("NotStaffTable")->GetCells(2, 1), "Отказ ПР3 (Канальные НС)");

    Click("GetJournal");
    // No operator journal records were given to the simulator, so the read reports an empty
    // journal and the grid stays empty.
    EXPECT_EQ(LastLine(), "Журнал оператора пуст");
    EXPECT_EQ(Grid("JournalTable")->RowCount(), 0);
}

}  // namespace
