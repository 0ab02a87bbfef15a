/*
 * Checks that register values placed in the simulated instrument reach the frame's controls after
 * a page read: formatted texts, check boxes, bit masks, colours, dates and times, the handling of
 * bad clock values, an edit being typed in, and the current-value page. Every step follows one
 * order: write registers of dev, call Read for the page that covers them, then inspect the named
 * control through Text, C or ControlWidget. Registers keep their values between reads within a
 * test, so later steps build on earlier writes, and several steps need valid clock words first.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QTimeEdit>
#include <QWidget>
#include <functional>

#include "widgets/custombitedit.h"
#include "util/cp1251.h"
#include "frame_fixture.h"

using namespace KLR_30_namespace;
using klr30frametest::FrameTest;

namespace {

using Dev = sim::TKLR30Instrument;
// Stores the two's-complement pattern of a signed value in a 16-bit register; -1234 becomes 64302,
// that is 0xFB2E.
void SetI16(Dev& d, uint16_t reg, int16_t v) { d.Reg(reg) = uint16_t(v); }

TEST_F(FrameTest, AnswersShowInTheirControls)
{
    struct Case {
        int page;
        std::function<void(Dev&)> set;
        const char* control;
        const char* expected;
    };
    // Each case pairs a page with a register write and the text its control must show. The
    // expectations give the formats: 0x01FE shows as -2 and 0x001F as 31, signed hundredths print
    // as -12.34 and thousandths as 2.500, an eight-word password shows eight stars whatever its
    // length, a serial of 123 pads to nine digits, and a code with no item, 6 for ChanelReaction0,
    // leaves the combo text empty.
    const Case cases[] = {
        {pgMainAdjust, [](Dev& d) { d.SetU32(40001, 12345678); }, "SerialNumber", "12345678"},
        {pgMainAdjust, [](Dev& d) { d.Reg(40009) = 0x01FE; }, "TimeCorrection", "-2"},
        {pgMainAdjust, [](Dev& d) { d.Reg(40009) = 0x001F; }, "TimeCorrection", "31"},
        {pgMainAdjust, [](Dev& d) { d.SetText(40011, "0123456789ABCDEF", 16); }, "ObjectName", "0123456789ABCDEF"},
        {pgMainAdjust, [](Dev& d) { d.SetText(40011, Utf8ToCp1251("Котельная"), 16); }, "ObjectName", "Котельная"},
        {pgMainAdjust, [](Dev& d) { d.SetText(40019, "secret", 8); }, "Password", "********"},
        {pgImpulseAdjust, [](Dev& d) { d.SetFloat(40028, 0.001f); }, "ImpulseWeight1", "0.001"},
        {pgImpulseAdjust, [](Dev& d) { d.SetFloat(40046, 12.5f); }, "Contract_g5", "12.5000"},
        {pgImpulseAdjust, [](Dev& d) { d.SetU32(40080, 123); }, "Serial_V2", "000000123"},
        {pgTemperatureAdjust, [](Dev& d) { SetI16(d, 40095, -1234); }, "Contract_t1", "-12.34"},
        {pgTemperatureAdjust, [](Dev& d) { d.Reg(40126) = 2500; }, "Lo_P4", "2.500"},
        {pgTemperatureAdjust, [](Dev& d) { d.Reg(40092) = 1; }, "ChanelT2", "100П (0.00391)"},
        {pgTemperatureAdjust, [](Dev& d) { d.Reg(40127) = 3; }, "MeasurePeriodTP", "600 сек"},
        {pgMainMeasurePage, [](Dev& d) { d.Reg(40141) = 1; }, "UnitOfMeasure", "ГДж"},
        {pgMainMeasurePage, [](Dev& d) { d.Reg(40146) = 25; }, "DayMonthArchiveCreation", "25"},
        {pgMainMeasurePage, [](Dev& d) { d.Reg(40143) = 515; }, "ColdWaterTWinter", "5.15"},
        {pgMainMeasurePage, [](Dev& d) { d.Reg(40145) = 1250; }, "ColdWaterPWinter", "1.250"},
        {pgThermoContureSetup, [](Dev& d) { d.SetFloat(40162, 1.02f); }, "KprConture", "1.020"},
        {pgThermoContureSetup, [](Dev& d) { SetI16(d, 40161, -250); }, "dt_Lo", "-2.50"},
        {pgThermoContureSetup, [](Dev& d) { d.SetFloat(40159, 3.5f); }, "W2_Contract", "3.5000"},
        {pgChanelReaction, [](Dev& d) { d.Reg(40199) = 6; }, "ChanelReactionV", "Значение = порог"},
        {pgChanelReaction, [](Dev& d) { d.Reg(40168) = 6; }, "ChanelReaction0", ""},
        {pgContureReaction, [](Dev& d) { d.Reg(40210) = 4; }, "ContureReactionA", "G1=G2=(G1+G2)/2"},
        {pgContureReaction, [](Dev& d) { d.Reg(40221) = 4; }, "ContureReactionL", ""},
        {pgOutputs, [](Dev& d) { d.SetU32(40255, 0x00020301); }, "ComboCondition1", "П1>П2*К"},
        {pgOutputs, [](Dev& d) { d.SetU32(40255, 0x00020301); }, "Param1Condition1", "Частота V2"},
        {pgOutputs, [](Dev& d) { d.SetU32(40255, 0x00020301); }, "Param2Condition1", "Частота V1"},
        {pgOutputs, [](Dev& d) { d.SetFloat(40257, 2.5f); }, "Koef1Condition1", "2.500000"},
        {pgOutputs, [](Dev& d) { d.Reg(40259) = 2; }, "DoutTimetableMode", "Месячное расписание"},
        {pgSetupPage, [](Dev& d) { d.Reg(40238) = 17; }, "NetAddress", "17"},
        {pgSetupPage, [](Dev& d) { d.Reg(40241) = 200; }, "PacketDelay2", "200"},
        {pgSetupPage, [](Dev& d) { d.Reg(40243) = 3; }, "ExpenseFilter", "3"},
        {pgSetupPage, [](Dev& d) { d.SetFloat(40244, 1.5f); }, "ResetFilterKoef", "1.500"},
        {pgServicePage, [](Dev& d) { d.SetU32(30139, 4000000000u); }, "ImpulseCounter1", "4000000000"},
        {pgServicePage, [](Dev& d) { d.SetFloat(30157, 0.25f); }, "Expense5", "0.2500"},
        {pgServicePage, [](Dev& d) { d.Reg(30160) = 1; }, "V_Error2", "К/з линии"},
        {pgTabSheet1, [](Dev& d) { d.SetU32(30170, 110250); }, "Resistance4", "110.250"},
        {pgTabSheet1, [](Dev& d) { SetI16(d, 30172, 6512); }, "Temperature1", "65.12"},
        {pgTabSheet1, [](Dev& d) { d.Reg(30180) = 12000; }, "Current1", "12.000"},
        {pgDiagnostic, [](Dev& d) { d.Reg(30203) = 7; }, "SysError11", "7"},
        {pgDiagnostic, [](Dev& d) { d.Reg(30215) = 2047; }, "BatteryNotLoad", "4.00"},
        {pgDiagnostic, [](Dev& d) { d.Reg(30217) = 1535; }, "BatteryMin", "3.00"},
        {pgCalibrationPage, [](Dev& d) { d.SetU32(40129, 70000); }, "KT_100", "70000"},
        {pgCalibrationPage, [](Dev& d) { d.Reg(40140) = 20073; }, "KP_4", "20073"},
        {pgSMS, [](Dev& d) { d.Reg(40281) = 30; }, "SmsSendInterval", "30"},
        {pgSMS, [](Dev& d) { d.SetText(40273, "info", 16); }, "AdditionalInfo", "info"},
    };
    dev.Reg(40004) = dev.Reg(40005) = 1;  // a valid clock, so page 4 shows its whole window
    // The trace names the control and the expected text, so a failing case can be found in the
    // long list.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " = " + c.expected);
        // Registers are not reset between cases, so each case writes only the words its own
        // control reads.
        c.set(dev);
        Read(c.page);
        EXPECT_EQ(Text(c.control), c.expected);
    }
}

TEST_F(FrameTest, FlagsBitsTimesAndColoursFollowTheRegisters)
{
    // Valid clock words come first, since a bad clock stops the main page before the rest of its
    // fields.
    dev.Reg(40004) = dev.Reg(40005) = 1;
    dev.Reg(40009) = 0x01FE;
    dev.Reg(40010) = 1;
    dev.Reg(40027) = 3;
    Read(pgMainAdjust);
    EXPECT_TRUE(C<QCheckBox>("AutoTranslationTime")->isChecked());
    EXPECT_TRUE(C<QCheckBox>("EnablePassword")->isChecked());
    EXPECT_TRUE(C<QCheckBox>("ProtectSetup")->isChecked());
    EXPECT_TRUE(frame->ArchiveResetFlag);
    EXPECT_EQ(C<QPushButton>("ClearArchiveButton")->text().toStdString(), "Отменить");
    // Clearing these two words unchecks the password box and drops the archive-reset state, so the
    // button reads Очистить again, while 30008 drives the clear progress bar.
    dev.Reg(40010) = 0;
    dev.Reg(40027) = 0;
    dev.Reg(30008) = 40;
    Read(pgMainAdjust);
    EXPECT_FALSE(frame->ArchiveResetFlag);
    EXPECT_EQ(C<QPushButton>("ClearArchiveButton")->text().toStdString(), "Очистить");
    EXPECT_FALSE(C<QCheckBox>("EnablePassword")->isChecked());
    EXPECT_EQ(C<QProgressBar>("ClaerArchiveProgressBar")->value(), 40);

    dev.Reg(30159) = 0;
    dev.Reg(30160) = 3;
    Read(pgServicePage);
    // Error code 0 leaves the text black; code 3 turns it red.
    EXPECT_EQ(C<QComboBox>("V_Error1")->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(C<QComboBox>("V_Error2")->palette().color(QPalette::Text), QColor(Qt::red));

    dev.SetU32(40230, 0x80000005);
    Read(pgNotStaffConture);
    // The expected mask is cast to int32_t because its top bit is set, which makes it negative as
    // a signed value.
    EXPECT_EQ(dynamic_cast<TCustomBitEdit*>(frame->ControlWidget("NotStaffChanel3"))->BitFlags(), int32_t(0x80000005));

    // 1439 minutes is 23 * 60 + 59, shown as 23:59.
    dev.Reg(40263) = 1439;
    dev.Reg(40264) = 1440;  // no time of day: the picker keeps its own
    dev.SetU32(40261, 0x40000001);
    dev.Reg(40260) = 0x41;
    Read(pgOutputs);
    EXPECT_EQ(C<QTimeEdit>("StartDoutTime")->time(), QTime(23, 59));
    EXPECT_EQ(C<QTimeEdit>("StopDoutTime")->time(), QTime(0, 0));
    EXPECT_EQ(dynamic_cast<TCustomBitEdit*>(frame->ControlWidget("MonthDoutComboBox"))->BitFlags(), 0x40000001);
    EXPECT_EQ(dynamic_cast<TCustomBitEdit*>(frame->ControlWidget("WeekDoutComboBox"))->BitFlags(), 0x41);
}

TEST_F(FrameTest, DatesOfTheInstrumentAndTheirFaults)
{
    // The year words hold two digits, so 24 gives 2024, a leap year, and 29 February is a valid
    // date.
    dev.Reg(40003) = 24, dev.Reg(40004) = 2, dev.Reg(40005) = 29;
    dev.Reg(40006) = 14, dev.Reg(40007) = 7, dev.Reg(40008) = 9;
    dev.Reg(30002) = 23, dev.Reg(30003) = 12, dev.Reg(30004) = 31;
    dev.Reg(30005) = 23, dev.Reg(30006) = 59, dev.Reg(30007) = 58;
    dev.Reg(40150) = 2, dev.Reg(40151) = 29;  // 29 February exists in 2000
    dev.Reg(40152) = 10, dev.Reg(40153) = 15;
    Read(pgMainAdjust);
    Read(pgMainMeasurePage);
    EXPECT_EQ(C<QDateEdit>("CurrentDatePicker")->date(), QDate(2024, 2, 29));
    EXPECT_EQ(C<QTimeEdit>("CurrentTimePicker")->time(), QTime(14, 7, 9));
    EXPECT_EQ(C<QDateEdit>("InitDatePicker")->date(), QDate(2023, 12, 31));
    EXPECT_EQ(C<QTimeEdit>("InitTimePicker")->time(), QTime(23, 59, 58));
    EXPECT_EQ(C<QDateEdit>("SummerPeriodStart")->date(), QDate(2000, 2, 29));
    EXPECT_EQ(C<QDateEdit>("WinterPeriodStart")->date(), QDate(2000, 10, 15));
    // Valid dates write nothing to the console.
    EXPECT_TRUE(host.console.empty());

    // A bad clock: the message, and the rest of the window is not shown.
    dev.Reg(40004) = 13;
    // A new name is written so that the test can see whether the read went past the bad clock.
    dev.SetText(40011, "new name", 16);
    Read(pgMainAdjust);
    EXPECT_EQ(LastLine(), "Некоректное время");
    EXPECT_NE(Text("ObjectName"), "new name");
    // A bad start of work is ignored without a message.
    host.console.clear();
    dev.Reg(40004) = 1;
    // Month 13 in the start-of-work words: the pickers keep 31.12.2023, and the rest of the
    // window, including the new name, is shown.
    dev.Reg(30003) = 13;
    Read(pgMainAdjust);
    EXPECT_TRUE(host.console.empty());
    EXPECT_EQ(C<QDateEdit>("InitDatePicker")->date(), QDate(2023, 12, 31));
    EXPECT_EQ(Text("ObjectName"), "new name");
    // A bad summer start ends the window before the winter date.
    dev.Reg(40150) = 2, dev.Reg(40151) = 30;
    dev.Reg(40152) = 11, dev.Reg(40153) = 1;
    Read(pgMainMeasurePage);
    EXPECT_EQ(LastLine(), "Некоректное время");
    EXPECT_EQ(C<QDateEdit>("WinterPeriodStart")->date(), QDate(2000, 10, 15));
}

TEST_F(FrameTest, AnEditBeingTypedIsNotOverwritten)
{
    // setFocus only takes effect in a shown, active window, and WaitFor polls up to 2000 ms for
    // the focus to arrive.
    QWidget window;
    frame->setParent(&window);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    Read(pgMainAdjust);
    QLineEdit* name = C<QLineEdit>("ObjectName");
    name->setFocus();
    ASSERT_TRUE(test::WaitFor([&] { return name->hasFocus(); }, 2000));
    name->setText("typing");
    dev.Reg(40004) = dev.Reg(40005) = 1;
    dev.SetText(40011, "from device", 16);
    dev.SetU32(40001, 42);
    // The same read that leaves the focused name alone still updates the serial number, padded to
    // eight digits.
    Read(pgMainAdjust);
    EXPECT_EQ(Text("ObjectName"), "typing");
    EXPECT_EQ(Text("SerialNumber"), "00000042") << "the other edits still follow the answer";

    // Up-down positions are placed whatever the focus.
    Read(pgSetupPage);
    QLineEdit* address = C<QLineEdit>("NetAddress");
    address->setFocus();
    ASSERT_TRUE(test::WaitFor([&] { return address->hasFocus(); }, 2000));
    address->setText("9");
    dev.Reg(40238) = 17;
    Read(pgSetupPage);
    EXPECT_EQ(Text("NetAddress"), "17");
    // Detached before window goes out of scope, since a QWidget deletes its children when
    // destroyed and the frame belongs to the fixture.
    frame->setParent(nullptr);
}

TEST_F(FrameTest, CurrentValuesCountersAndSchemes)
{
    Identified();
    dev.SetU32(30018, 123);  // Q1: integer part 123, fraction 0.4567
    dev.SetFloat(30020, 0.4567f);
    dev.Reg(30112) = 0x85;   // "2.2", ГДж
    dev.Reg(30113) = 0x80;   // not used, V5 in use
    dev.SetU32(30009, 1500);
    SetI16(dev, 30096, -125);
    dev.SetU32(30084, 0x3);
    Read(pgCurrentParam);
    // Integer part 123 plus 0.4567 prints with nine integer digits and three decimals; extended
    // precision below gives seven and six.
    EXPECT_EQ(Text("Q1Current"), "000000123.457");
    EXPECT_EQ(Text("Sheme1Current"), "2.2  ГДж");
    EXPECT_EQ(Text("Sheme2Current"), "Не исп.  ГДж");
    // 1500 counted as minutes is 25 hours, shown as one day and 01:00.
    EXPECT_EQ(Text("TotalWorkTime"), "1-сут 01:00");
    EXPECT_EQ(Text("dt1Current"), "-1.25");
    EXPECT_EQ(dynamic_cast<TCustomBitEdit*>(frame->ControlWidget("NotStaffChanelCurrent"))->BitFlags(), 3);
    C<QCheckBox>("ExtendedPrecision")->click();
    EXPECT_EQ(Text("Q1Current"), "0000123.456700") << "ticking re-formats at once";

    // "2.2" uses V1, V2, t1/P1, t2/P2; V5 is on.
    auto colour = [this](const char* name) { return C<QLineEdit>(name)->palette().color(QPalette::Text); };
    const QColor black(Qt::black);
    EXPECT_EQ(colour("G1Current"), black);
    EXPECT_NE(colour("G3Current"), black);
    EXPECT_EQ(colour("V5Current"), black);
    EXPECT_EQ(colour("TworkV5"), black);
    EXPECT_EQ(colour("t2Current"), black);
    EXPECT_NE(colour("P3Current"), black);
    EXPECT_NE(colour("Q2Current"), black);
    EXPECT_EQ(colour("dt1Current"), black);
    EXPECT_NE(colour("dt2Current"), black);

    // Scheme 31 counts as scheme 0.
    dev.Reg(30112) = 0x1F;
    dev.Reg(30113) = 0;
    // With 0 in the second scheme word, V5 is off and its field is no longer black.
    Read(pgCurrentParam);
    EXPECT_EQ(Text("Sheme1Current"), "1.1  Гкал");
    EXPECT_NE(colour("V5Current"), black);
}

}  // namespace
