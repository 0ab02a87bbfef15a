/*
 * Checks that register values set in the simulated instrument appear, correctly formatted, in the
 * frame's controls after a page read. Each test writes registers through the instrument's setters,
 * calls the fixture's Read for one page, and inspects line edits, combo boxes, pickers, bit edits
 * and text colours. Most cases set the month and day registers 40004 and 40005 to a valid value
 * first, because the main settings window shows nothing past the clock when the date is invalid.
 * The last test also covers how the heat schemes grey unused current-value fields.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QWidget>
#include <functional>

#include "widgets/custombitedit.h"
#include "util/cp1251.h"
#include "frame_fixture.h"

using namespace KLR_130_namespace;
using frametest::FrameTest;

namespace {

// Stores a signed value in one 16-bit register as its two's-complement bit pattern, so -1234
// becomes 0xFB2E and the frame is expected to read it back as signed.
void SetI16(sim::TKLR130Instrument& d, uint16_t reg, int16_t v) { d.Reg(reg) = uint16_t(v); }

// Table-driven: each case names a page, a setter, a control and the exact text it must show, so
// one loop checks every format at once.
TEST_F(FrameTest, AnswersShowInTheirControls)
{
    // The setter runs on the shared instrument, so registers set by earlier cases stay set for
    // later ones.
    struct Case {
        int page;
        std::function<void(sim::TKLR130Instrument&)> set;
        const char* control;
        const char* expected;
    };
    const Case cases[] = {
        {pgMainAdjust, [](auto& d) { d.SetU32(40001, 1234); }, "SerialNumber", "00001234"},
        {pgMainAdjust, [](auto& d) { d.Reg(40009) = 0x25; }, "TimeCorrection", "5"},
        {pgMainAdjust, [](auto& d) { d.Reg(40009) = 0x05; }, "TimeCorrection", "-5"},
        {pgMainAdjust, [](auto& d) { d.SetText(40011, Utf8ToCp1251("Котельная №2"), 16); }, "ObjectName",
         "Котельная №2"},
        {pgMainAdjust, [](auto&) {}, "Password", "********"},
        {pgImpulseAdjust, [](auto& d) { d.SetFloat(40028, 0.001f); }, "ImpulseWeight1", "0.001"},
        {pgImpulseAdjust, [](auto& d) { d.SetFloat(40046, 12.5f); }, "Contract_g5", "12.5000"},
        {pgImpulseAdjust, [](auto& d) { d.SetU32(40080, 123); }, "Serial_V2", "000000123"},
        {pgTemperatureAdjust, [](auto& d) { SetI16(d, 40095, -1234); }, "Contract_t1", "-12.34"},
        {pgTemperatureAdjust, [](auto& d) { d.Reg(40126) = 2500; }, "Lo_P4", "2.500"},
        {pgTemperatureAdjust, [](auto& d) { d.Reg(40092) = 1; }, "ChanelT2", "100П (0.00391)"},
        {pgMainMeasurePage, [](auto& d) { d.Reg(40145) = 25; }, "DayMonthArchiveCreation", "25"},
        {pgMainMeasurePage, [](auto& d) { d.Reg(40142) = 515; }, "ColdWaterTWinter", "5.15"},
        {pgThermoContureSetup, [](auto& d) { d.SetFloat(40161, 1.02f); }, "KprConture", "1.020"},
        {pgThermoContureSetup, [](auto& d) { SetI16(d, 40160, -250); }, "dt_Lo", "-2.50"},
        {pgChanelReaction, [](auto& d) { d.Reg(40198) = 6; }, "ChanelReactionV", "Значение = порог"},
        {pgContureReaction, [](auto& d) { d.Reg(40209) = 4; }, "ContureReactionA", "G1=G2=(G1+G2)/2"},
        {pgOutputs, [](auto& d) { d.SetU32(40287, 0xAA020301); }, "Param1Freq1", "Частота V2"},
        {pgOutputs, [](auto& d) { d.SetU32(40287, 0xAA020301); }, "Param2Freq1", "Частота V1"},
        {pgOutputs, [](auto& d) { d.SetFloat(40281, 2.5f); }, "Koef1Condition1", "2.500000"},
        {pgSetupPage, [](auto& d) { d.Reg(40237) = 17; }, "NetAddress", "17"},
        {pgSetupPage, [](auto& d) { d.SetText(40242, "AT&F", 40); }, "ModemInitString", "AT&F"},
        {pgSetupPage, [](auto& d) { d.SetFloat(40266, 1.5f); }, "ResetFilterKoef", "1.500"},
        {pgSetupPage1, [](auto& d) { d.SetU32(40333, 16777226); }, "IpServerAddr", "10.0.0.1"},
        {pgSetupPage1, [](auto& d) { d.Reg(40335) = 5000; }, "UdpServerPort", "5000"},
        {pgSetupPage2, [](auto& d) { d.Reg(40346) = 60; }, "PollPause", "60"},
        {pgServicePage, [](auto& d) { d.SetU32(30139, 4000000000u); }, "ImpulseCounter1", "4000000000"},
        {pgServicePage, [](auto& d) { d.SetFloat(30157, 0.25f); }, "Expense5", "0.2500"},
        {pgTabSheet1, [](auto& d) { d.SetU32(30170, 110250); }, "Resistance4", "110.250"},
        {pgTabSheet1, [](auto& d) { SetI16(d, 30172, 6512); }, "Temperature1", "65.12"},
        {pgTabSheet1, [](auto& d) { d.Reg(30180) = 12000; }, "Current1", "12.000"},
        {pgDiagnostic, [](auto& d) { d.Reg(30203) = 7; }, "SysError11", "7"},
        {pgDiagnostic, [](auto& d) { d.SetU32(30221, 0x0101A8C0); }, "IPAddressClient", "192.168.1.1"},
        {pgCalibrationPage, [](auto& d) { d.SetU32(40128, 70000); }, "KT_100", "70000"},
        {pgSMS, [](auto& d) { d.Reg(40372) = 30; }, "SmsSendInterval", "30"},
    };
    dev.Reg(40004) = dev.Reg(40005) = 1;  // a valid clock, so page 4 shows its whole window
    for (const Case& c : cases) {
        // Names the failing case in the gtest output, since every case shares one EXPECT line.
        SCOPED_TRACE(std::string(c.control) + " = " + c.expected);
        c.set(dev);
        // Read selects the page and then asks for it, so the setter must run before it.
        Read(c.page);
        EXPECT_EQ(Text(c.control), c.expected);
    }
}

// The later halves of this test rely on registers the earlier halves left set.
TEST_F(FrameTest, FlagsBitsAndColoursFollowTheRegisters)
{
    dev.Reg(40004) = dev.Reg(40005) = 1;
    // Bits above the low correction value turn on the two checkboxes, and bit 0x20 stays clear, so
    // the correction still reads -5.
    dev.Reg(40009) = 0x0145;
    dev.Reg(40010) = 1;
    // With 0x02, EnablePassword is expected clear and ProtectSetup set.
    dev.Reg(40027) = 0x02;
    Read(pgMainAdjust);
    EXPECT_EQ(Text("TimeCorrection"), "-5");
    EXPECT_TRUE(C<QCheckBox>("FTOutBox")->isChecked());
    EXPECT_TRUE(C<QCheckBox>("AutoTranslationTime")->isChecked());
    EXPECT_FALSE(C<QCheckBox>("EnablePassword")->isChecked());
    EXPECT_TRUE(C<QCheckBox>("ProtectSetup")->isChecked());
    // Register 40010 set to 1 marks an archive clear as pending, and the button then offers to
    // cancel it.
    EXPECT_TRUE(frame->ClearArchivePending);
    EXPECT_EQ(C<QPushButton>("ClearArchiveButton")->text().toStdString(), "Отменить");
    EXPECT_EQ(host.saveNameClears, 1) << "a new serial number clears the remembered file name";
    // Clearing the register and reading again must switch the button back to its clear caption.
    dev.Reg(40010) = 0;
    Read(pgMainAdjust);
    EXPECT_EQ(C<QPushButton>("ClearArchiveButton")->text().toStdString(), "Очистить");

    // An error index of 3 selects item 3 and paints the text red, while V_Error1 at 0 stays black.
    dev.Reg(30160) = 3;
    Read(pgServicePage);
    EXPECT_EQ(C<QComboBox>("V_Error2")->currentIndex(), 3);
    EXPECT_EQ(C<QComboBox>("V_Error2")->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(C<QComboBox>("V_Error1")->palette().color(QPalette::Text), QColor(Qt::black));

    // Every bit of the 32-bit mask, including the top bit, must come back unchanged from BitFlags.
    dev.SetU32(40229, 0x80000005);
    dev.Reg(40088) = 0x1F;
    Read(pgNotStaffConture);
    EXPECT_EQ(uint32_t(dynamic_cast<TCustomBitEdit*>(frame->ControlWidget("NotStaffChanel3"))->BitFlags()),
              0x80000005u);
    dev.Reg(40092) = 9;  // beyond the list: no item
    Read(pgTemperatureAdjust);
    // An index past the list leaves the combo with no current item (-1) rather than the last one.
    EXPECT_EQ(C<QComboBox>("ChanelT2")->currentIndex(), -1);
}

// Registers 40003 to 40008 hold year, month, day, hour, minute and second, with the year as two
// digits, so 24 shows as 2024.
TEST_F(FrameTest, ClockAndTimesAreShownOrRefused)
{
    dev.Reg(40003) = 24;
    dev.Reg(40004) = 2;
    dev.Reg(40005) = 29;
    dev.Reg(40006) = 14;
    dev.Reg(40007) = 7;
    dev.Reg(40008) = 9;
    // The test expects 750 to show as 12:30, which is 750 minutes. 1500 would be 25 hours, past
    // the end of a day.
    dev.Reg(40263) = 750;   // 12:30
    dev.Reg(40264) = 1500;  // no time of day
    // Season start dates have no year register and are shown in 2000, a leap year, so 29 February
    // can be held.
    dev.Reg(40151) = 2;     // 29 February exists in 2000
    dev.Reg(40152) = 29;
    dev.Reg(40149) = 4;
    dev.Reg(40150) = 15;
    Read(pgMainAdjust);
    EXPECT_EQ(C<QDateEdit>("CurrentDatePicker")->date(), QDate(2024, 2, 29));
    EXPECT_EQ(C<QTimeEdit>("CurrentTimePicker")->time(), QTime(14, 7, 9));
    Read(pgSetupPage);
    EXPECT_EQ(C<QTimeEdit>("StartLineCapture")->time(), QTime(12, 30));
    // The picker keeps its initial 00:00 because the invalid value is not applied.
    EXPECT_EQ(C<QTimeEdit>("StopLineCapture")->time(), QTime(0, 0)) << "an invalid time leaves the picker";
    Read(pgMainMeasurePage);
    EXPECT_EQ(C<QDateEdit>("WinterPeriodStart")->date(), QDate(2000, 2, 29));
    EXPECT_EQ(C<QDateEdit>("SummerPeriodStart")->date(), QDate(2000, 4, 15));

    // A month 13 ends the display of the window with the console line.
    host.console.clear();
    // Month 13 is invalid. The read stops at the clock, so the new object name written on the next
    // line must not reach its edit.
    dev.Reg(40004) = 13;
    dev.SetText(40011, "new name", 16);
    Read(pgMainAdjust);
    EXPECT_EQ(LastLine(), "Некоректное время");
    EXPECT_EQ(Text("ObjectName"), "") << "the rest of the window is not shown";
    // The date picker keeps the 29 February it showed after the first read.
    EXPECT_EQ(C<QDateEdit>("CurrentDatePicker")->date(), QDate(2024, 2, 29));
}

// A line edit that has focus while the engineer types must keep its text when an answer arrives.
TEST_F(FrameTest, AnEditBeingTypedIsNotOverwritten)
{
    // Focus needs a shown, active top-level window, so the frame is parented into one for this
    // test only.
    QWidget window;
    frame->setParent(&window);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    Select(pgMainAdjust);
    QLineEdit* name = Edit("ObjectName");
    name->setFocus();
    // Waits up to 2000 ms for the window system to give focus; the test stops here if it never
    // does.
    ASSERT_TRUE(test::WaitFor([&] { return name->hasFocus(); }, 2000));
    name->setText("typing");
    dev.Reg(40004) = dev.Reg(40005) = 1;
    dev.SetText(40011, "from device", 16);
    dev.SetU32(40001, 42);
    Read(pgMainAdjust);
    EXPECT_EQ(Text("ObjectName"), "typing");
    EXPECT_EQ(Text("SerialNumber"), "00000042") << "the other edits still follow the answer";
    // Unparents the frame before the local window is destroyed; otherwise Qt would delete the
    // frame too, and the fixture's unique_ptr still owns it.
    frame->setParent(nullptr);
}

TEST_F(FrameTest, CurrentValuesCountersAndSchemes)
{
    // Marks the instrument as identified; the current-values page relies on this state.
    Identified();
    // Counter of integer part 123 and fraction 0.4567 in Q1 (30018).
    dev.SetU32(30018, 123);
    dev.SetFloat(30020, 0.4567f);
    dev.Reg(30112) = 0x83;  // "1.4", ГДж
    dev.Reg(30113) = 0x80;  // not used, V5 in use
    // Total work time in minutes: 1441 is one day and one minute, shown as 1-сут 00:01.
    dev.SetU32(30009, 1441);
    SetI16(dev, 30096, -125);
    Read(pgCurrentParam);
    // 123 plus 0.4567 is shown to three decimals, zero-padded to 13 characters.
    EXPECT_EQ(Text("Q1Current"), "000000123.457");
    EXPECT_EQ(Text("Sheme1Current"), "1.4  ГДж");
    EXPECT_EQ(Text("Sheme2Current"), "Не исп.  ГДж");
    EXPECT_EQ(Text("TotalWorkTime"), "1-сут 00:01");
    EXPECT_EQ(Text("dt1Current"), "-1.25");
    C<QCheckBox>("ExtendedPrecision")->setChecked(true);
    // No new read is needed: toggling the checkbox re-formats the stored value with six decimals
    // and a width of 14.
    EXPECT_EQ(Text("Q1Current"), "0000123.456700");

    // Greyed by the schemes: "1.4" uses V1, V2, t1/P1, t2/P2; V5 is on.
    auto colour = [this](const char* name) { return C<QLineEdit>(name)->palette().color(QPalette::Text); };
    // The grey used for fields that the selected schemes leave unused. Fields in use keep black
    // text.
    const QColor gray(109, 109, 109);
    EXPECT_EQ(colour("G1Current"), QColor(Qt::black));
    EXPECT_EQ(colour("G3Current"), gray);
    EXPECT_EQ(colour("V5Current"), QColor(Qt::black));
    EXPECT_EQ(colour("t2Current"), QColor(Qt::black));
    EXPECT_EQ(colour("P3Current"), gray);
    EXPECT_EQ(colour("Q2Current"), gray);
    EXPECT_EQ(colour("dt1Current"), QColor(Qt::black));
    EXPECT_EQ(colour("dt2Current"), gray);
}

}  // namespace
