// The frame against the simulated instrument: every page read and shown, a
// setting written and confirmed, the bulk read showing every page.
#include <QCheckBox>
#include <QStackedWidget>

#include "widgets/custombitedit.h"
#include "util/cp1251.h"
#include "frame_fixture.h"

using namespace KLR_130_namespace;
using frametest::FrameTest;

namespace {

// One distinctive value per page window, and the text each page shows for it.
void Fill(sim::TKLR130Instrument& d)
{
    // Each value below is chosen so that the text it produces differs from an empty or zero
    // control, and each row of kShown depends on one of them.
    d.SetU32(30018, 5);                 // Q1 integer part
    d.Reg(30112) = 2;                   // heat system 1 "1.3"
    // An eight-digit serial fills the SerialNumber edit with no leading zeros.
    d.SetU32(40001, 20240305);
    d.Reg(40003) = 24;
    d.Reg(40004) = 3;
    d.Reg(40005) = 5;
    d.SetText(40011, Utf8ToCp1251("Объект"), 16);
    d.Reg(30002) = 23;                  // start of work 2023-12-31 23:59:00
    d.Reg(30003) = 12;
    d.Reg(30004) = 31;
    d.Reg(30005) = 23;
    d.Reg(30006) = 59;
    d.SetFloat(40038, 1.25f);           // Contract_g1
    // Temperatures are stored in hundredths, so 9000 shows as 90.00.
    d.Reg(40097) = 9000;                // Contract_t3
    // 1 selects ГДж on the measure page. The current-values scheme text in kShown is still
    // expected in Гкал, because the current page takes its unit from elsewhere.
    d.Reg(40140) = 1;                   // ГДж
    d.Reg(40149) = 4;                   // summer from 15 April, winter from 15 October
    d.Reg(40150) = 15;
    d.Reg(40151) = 10;
    d.Reg(40152) = 15;
    d.Reg(40153) = 13;                  // "5.3"
    d.Reg(40154) = 14;
    d.Reg(40167) = 2;                   // ChanelReaction0
    d.Reg(40220) = 3;                   // ContureReactionL
    d.SetU32(40235, 0x10);              // NotStaffConture4
    d.Reg(40270) = 4;                   // ModeDOUT1 "Частотный"
    d.Reg(40240) = 7;                   // NetAddress2
    // Text registers are written with a fixed length in characters: 20 here, 16 for the name and
    // the phone number.
    d.SetText(40299, "internet", 20);
    d.Reg(40354) = 15;                  // WatchDogModemTimer
    d.SetFloat(30129, 50.0f);           // FreqImpulse1
    d.Reg(30175) = 2200;                // Temperature4
    d.Reg(30192) = 3;                   // SysError0
    d.SetU32(30229, 99);                // GPRSTotalTx
    d.Reg(40139) = 20057;               // KP_4
    d.SetText(40356, "+70000000000", 16);
}

// Pairs a control on a page with the text that Fill must make it show.
struct Shown {
    int page;
    const char* control;
    const char* text;
};
// Both tests in this file check this same list, so Fill and this table must be changed together.
const Shown kShown[] = {
    {pgCurrentParam, "Q1Current", "000000005.000"},
    {pgCurrentParam, "Sheme1Current", "1.3  Гкал"},
    {pgMainAdjust, "SerialNumber", "20240305"},
    {pgMainAdjust, "ObjectName", "Объект"},
    {pgImpulseAdjust, "Contract_g1", "1.2500"},
    {pgTemperatureAdjust, "Contract_t3", "90.00"},
    {pgMainMeasurePage, "UnitOfMeasure", "ГДж"},
    {pgThermoContureSetup, "ShemeConture_2", "5.3"},
    {pgThermoContureSetup, "Q1ComboBox", "Q1=G2(h1-h2)"},
    {pgChanelReaction, "ChanelReaction0", "Останов со счетом"},
    {pgContureReaction, "ContureReactionL", "Значение = 0"},
    {pgOutputs, "ModeDOUT1", "Частотный"},
    {pgSetupPage, "NetAddress2", "7"},
    {pgSetupPage1, "ApnString", "internet"},
    {pgSetupPage2, "WatchDogModemTimer", "15"},
    {pgServicePage, "FreqImpulse1", "50"},
    {pgTabSheet1, "Temperature4", "22.00"},
    {pgDiagnostic, "SysError0", "3"},
    {pgDiagnostic, "GPRSTotalTx", "99"},
    {pgCalibrationPage, "KP_4", "20057"},
    {pgSMS, "DispatcherNumber", "+70000000000"},
};

TEST_F(FrameTest, EveryPageReadsAndShowsTheInstrument)
{
    Fill(dev);
    // The fixture keeps autoRequest on, so selecting each page sends its silent read. Because the
    // pool answers synchronously, each page is filled before the next one is selected.
    for (int page = 0; page < PageCount; ++page) {
        SCOPED_TRACE(page);
        Select(page);
        // Fails at once if a page cannot be reached, because the checks below would then only
        // report missing text.
        ASSERT_EQ(frame->PageControl1->currentIndex(), page);
    }
    // All checks run after the loop, so values must stay shown once a page has been left.
    for (const Shown& s : kShown) EXPECT_EQ(Text(s.control), s.text) << s.control;
    auto* mask = dynamic_cast<TCustomBitEdit*>(frame->ControlWidget("NotStaffConture4"));
    EXPECT_EQ(mask->BitFlags(), 0x10);
    // The message after << is only built when the check fails, so front() is only called when the
    // console holds a line.
    EXPECT_TRUE(host.console.empty()) << host.console.front();
}

TEST_F(FrameTest, WrittenSettingIsConfirmed)
{
    Select(pgSetupPage);
    // Both port-2 fields are set before the single button sends them together.
    Edit("NetAddress2")->setText("42");
    Edit("PacketDelay2")->setText("200");
    Click("UartButton2");
    // RegValue reads what the instrument stored, which confirms the write reached it and not just
    // the edit.
    EXPECT_EQ(dev.RegValue(40240), 42);
    EXPECT_EQ(dev.RegValue(40241), 200);
    EXPECT_EQ(LastLine(), "Настройки порта 2 установлены");
    // The full console line carries the time prefix that LastLine strips off.
    EXPECT_NE(host.console.back().find(" - "), std::string::npos);
}

TEST_F(FrameTest, BulkReadShowsEveryPage)
{
    Fill(dev);
    // ReadAll runs the bulk transfer of every page window without any page being selected.
    frame->ReadAll();
    // The transfer must be back in state 0 before the values are compared.
    ASSERT_EQ(frame->TransferState, 0);
    for (const Shown& s : kShown) EXPECT_EQ(Text(s.control), s.text) << s.control;
}

}  // namespace
