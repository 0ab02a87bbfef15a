// КЛР-Н30 data file: what only this model has in its current-values and
// settings sections, on a stand-in page (what every КЛР model shares is
// tested with the family's kit).
#include <gtest/gtest.h>

#include <QPalette>
#include <tuple>

#include "services/saveselect.h"
#include "devices/kit/datafile/datafile.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/devices/kit/klr/klrdatafile_page.h"

using namespace klrtest;
using namespace devcommon;
using namespace KLR_30_namespace;
using TPage30 = klrtest::TPage<klrtest::TKLR30>;

namespace {


// The fixture body is empty. Saving, loading, record filling, child listing and the host counters
// come from the kit's data-file test base for TKLR30.
class KLR30DataFile : public klrtest::TDataFileTest<klrtest::TKLR30> {};

}  // namespace

// Fills a page and its records, saves it and parses the XML. ChildNames is compared as an ordered
// vector, so reordering the elements that the save code writes under CurrentParams or
// DeviceSetting fails here.
TEST_F(KLR30DataFile, DocumentLayoutAndNames)
{
    TPage30 a;
    a.Fill(1);
    FillRecords(a, 1);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    const pugi::xml_node root = doc.child("KLR30");
    EXPECT_EQ(ChildNames(root.child("CurrentParams")),
              (std::vector<std::string>{"MainParams", "CurrentDate", "CurrentTime", "InitArchiveDate", "InitArchiveTime",
                                        "V_Freq", "V_Counter", "V_Expense", "V_Diagnostic", "t_Resistance",
                                        "t_Temperature", "t_Diagnostic", "P_Current", "P_Pressure", "P_Diagnostic",
                                        "SysErrCounters", "Battery"}));
    // Battery must end with BatteryMin as its last attribute.
    EXPECT_STREQ(root.child("CurrentParams").child("Battery").last_attribute().name(), "BatteryMin");
    EXPECT_EQ(ChildNames(root.child("DeviceSetting")),
              (std::vector<std::string>{
                  "SerialNumber", "ObjectName", "EnablePassword", "ProtectSetup", "TimeCorrection",
                  "EnableTimeCorrection", "ImpulseWeight", "G_contract", "G_hi", "G_low", "Gmin", "Serial_V",
                  "LineTest", "PowerControl", "InputPolarity", "ThermoSensorType", "t_contract", "t_hi", "t_low",
                  "PressureSensorType", "PressureCurrent", "P_contract", "P_hi", "P_low", "MeasurePeriodTP", "AT_100",
                  "BT_100", "AT_500", "BT_500", "koefK_P", "UnitOfMeasure", "ColdWater", "DayMonthArchiveCreation",
                  "ReconstructionArchive", "MeasurePeriod", "ThermoParams", "ChanelReaction", "ContureReaction",
                  "Events_HS", "OutputRegister", "OutputPolarity", "OutputMode1", "OutputMask", "OutCondition1",
                  "DoutTimetable", "Interface", "ExpenseFilter", "ResetFilterKoef", "SMS"}));
    const pugi::xml_node ds = root.child("DeviceSetting");
    // TimeCorrection is written as the plain position of its spin control.
    EXPECT_STREQ(ds.child("TimeCorrection").child_value(),
                 std::to_string(a.Find<TUpDown>("UpDownTimeCorrection")->Position()).c_str());
    std::vector<std::string> names;
    for (pugi::xml_attribute x : ds.child("Interface").attributes()) names.push_back(x.name());
    // The unsuffixed address and delay pair comes first, then the pair ending in 2.
    EXPECT_EQ(names, (std::vector<std::string>{"NetAddress", "PacketDelay", "NetAddress2", "PacketDelay2"}));
    names.clear();
    for (pugi::xml_attribute x : ds.child("DoutTimetable").attributes()) names.push_back(x.name());
    EXPECT_EQ(names, (std::vector<std::string>{"TimetableMode", "WeekTimetable", "MonthTimetable", "StartDout",
                                               "StopDout"}));
    const QTime start = a.Find<QTimeEdit>("StartDoutTime")->time();
    // StartDout is stored as minutes after midnight, so 07:30 would be 7 * 60 + 30 = 450.
    EXPECT_EQ(ds.child("DoutTimetable").attribute("StartDout").as_int(), start.hour() * 60 + start.minute());
}

// Resets every combo, date and spin control before saving the settings section, to show what an
// untouched control writes. Empty edits and unset combos drop their whole element, G_hi is still
// written but without attributes, flags save as false or 0, and a date goes out as day.month.year.
TEST_F(KLR30DataFile, AFreshPageSavesItsDefaults)
{
    TPage30 p;  // nothing read, nothing typed: empty edits, no choices, clear masks
    for (auto* c : p.page.findChildren<QComboBox*>()) c->setCurrentIndex(-1);
    for (auto* d : p.page.findChildren<QDateEdit*>()) d->setDate(QDate(2000, 1, 1));
    for (auto* u : p.page.findChildren<TUpDown*>()) u->SetPosition(0);
    SetSaveParams(SectionDeviceSetting);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(p).c_str()));
    const pugi::xml_node ds = doc.child("KLR30").child("DeviceSetting");
    EXPECT_FALSE(ds.child("SerialNumber"));
    EXPECT_FALSE(ds.child("ObjectName"));
    EXPECT_FALSE(ds.child("MeasurePeriodTP"));
    EXPECT_FALSE(ds.child("UnitOfMeasure"));
    EXPECT_FALSE(ds.child("AT_100"));
    EXPECT_FALSE(ds.child("OutputMode1"));
    EXPECT_FALSE(ds.child("ResetFilterKoef"));
    EXPECT_TRUE(ds.child("G_hi"));
    EXPECT_FALSE(ds.child("G_hi").first_attribute());
    EXPECT_FALSE(ds.child("ThermoParams").attribute("Sheme2"));
    EXPECT_STREQ(ds.child("EnablePassword").child_value(), "false");
    EXPECT_STREQ(ds.child("TimeCorrection").child_value(), "0");
    EXPECT_STREQ(ds.child("LineTest").child_value(), "0");
    EXPECT_STREQ(ds.child("MeasurePeriod").attribute("SummerStart").value(), "01.01.2000");
}

// Loads a sparse file over a filled page. An element that is present sets only the controls whose
// attributes it carries, and the combos it covers without an attribute go to -1, as
// ChanelReaction4 and ChanelT2 do. An absent element empties its text edits but keeps spin
// positions. An attribute missing from the present SMS element keeps its edit's text.
TEST_F(KLR30DataFile, HandWrittenValues)
{
    TPage30 p;
    p.Fill(1);
    for (const char* n : {"KT_100", "KP_2"}) SetFontColor(p.Find<QWidget>(n), Qt::red);
    const QString kp1 = p.Find<QLineEdit>("KP_1")->text();
    const int filter = p.Find<TUpDown>("UpDownExpenseFilter")->Position();
    const QString dispatcher = p.Find<QLineEdit>("DispatcherNumber")->text();
    p.Find<QComboBox>("ShemeConture_2")->setCurrentIndex(4);
    Load(p, "<KLR30><CurrentParams><V_Diagnostic V2=\"0\" V3=\"9\"/><MainParams CHNS=\"-2147483647\"/>"
            "<CurrentTime>07:05:09</CurrentTime></CurrentParams>"
            "<DeviceSetting><ChanelReaction Reaction_05=\"2\"/><ThermoSensorType t1=\"2\"/>"
            "<ThermoParams Sheme1=\"3\"/><Interface NetAddress=\"17\"/>"
            "<DoutTimetable StartDout=\"450\" StopDout=\"0\"/><SMS/></DeviceSetting></KLR30>");
    EXPECT_EQ(p.Find<QComboBox>("ChanelReaction5")->currentIndex(), 2);
    EXPECT_EQ(p.Find<QComboBox>("ChanelReaction4")->currentIndex(), -1);
    EXPECT_EQ(p.Find<QComboBox>("ChanelReactionV")->currentIndex(), -1);
    EXPECT_EQ(p.Find<QComboBox>("ChanelT1")->currentIndex(), 2);
    EXPECT_EQ(p.Find<QComboBox>("ChanelT2")->currentIndex(), -1);
    // V2=0 selects item 0 and shows it in black. V3=9 also ends at -1, and V_Error1, which has no
    // attribute, stays at -1 and is shown red.
    EXPECT_EQ(p.Find<QComboBox>("V_Error1")->currentIndex(), -1);
    EXPECT_EQ(p.Find<QComboBox>("V_Error2")->currentIndex(), 0);
    EXPECT_EQ(p.Find<QComboBox>("V_Error3")->currentIndex(), -1);
    EXPECT_EQ(p.Find<QComboBox>("V_Error1")->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(p.Find<QComboBox>("V_Error2")->palette().color(QPalette::Text), QColor(Qt::black));
    // CHNS is read as a signed 32-bit value: -2147483647 has the bit pattern 0x80000001, so bits 0
    // and 31 are set.
    EXPECT_EQ(uint32_t(p.Find<TBitEditComboBox>("NotStaffChanelCurrent")->BitFlags()), 0x80000001u);
    EXPECT_EQ(p.Find<QTimeEdit>("CurrentTimePicker")->time(), QTime(7, 5, 9));
    // 450 minutes is 7 * 60 + 30, so the start edit shows 07:30, and 0 gives midnight.
    EXPECT_EQ(p.Find<QTimeEdit>("StartDoutTime")->time(), QTime(7, 30));
    EXPECT_EQ(p.Find<QTimeEdit>("StopDoutTime")->time(), QTime(0, 0));
    EXPECT_EQ(p.Find<TUpDown>("UpDownNetAddress")->Position(), 17);
    EXPECT_EQ(p.Find<TUpDown>("UpDownExpenseFilter")->Position(), filter);  // a missing number is kept
    EXPECT_EQ(p.Find<QLineEdit>("ResetFilterKoef")->text(), "");           // a missing text element empties
    EXPECT_EQ(p.Find<QLineEdit>("DispatcherNumber")->text(), dispatcher);   // a missing attribute keeps
    EXPECT_EQ(p.Find<QLineEdit>("SerialNumber")->text(), "");
    EXPECT_EQ(p.Find<QLineEdit>("KT_100")->text(), "");
    EXPECT_EQ(p.Find<QLineEdit>("KP_1")->text(), kp1);  // no koefK_P: kept ...
    for (const char* n : {"KT_100", "KP_2"})             // ... and all eight black again
        EXPECT_EQ(p.Find<QWidget>(n)->palette().color(QPalette::Text), QColor(Qt::black)) << n;
    EXPECT_EQ(p.Find<QComboBox>("MeasurePeriodTP")->currentIndex(), -1);
    EXPECT_EQ(p.Find<QComboBox>("ModeDOUT1")->currentIndex(), -1);
    // Scheme 3 for heat system 1, none for heat system 2.
    EXPECT_EQ(p.holding[SchemeNumberWord], 3);
    // The second scheme word, which has no attribute in the file, holds 65535, all bits set.
    EXPECT_EQ(p.holding[SchemeNumberWord + 1], 65535);
    // This one load makes exactly one clear on the host.
    EXPECT_EQ(host.clears, 1);

    // A timer of 24 hours or more is no time of day.
    EXPECT_THROW(Load(p, "<KLR30><DeviceSetting><DoutTimetable StartDout=\"1440\"/></DeviceSetting></KLR30>"),
                 EConvertError);
}

// The spin control's OnChanging runs only when a loaded value differs from its position. "3"
// equals the current position and calls nothing, "-31" moves it and calls once, an absent element
// keeps -31 and calls nothing, and an empty element throws EConvertError.
TEST_F(KLR30DataFile, ALoadedTimeCorrectionNotifiesLikeAnArrowClick)
{
    TPage30 p;
    auto* u = p.Find<TUpDown>("UpDownTimeCorrection");
    u->SetPosition(3);
    int notified = 0;
    u->OnChanging = [&](TUpDown* sender) {
        EXPECT_EQ(sender, u);
        ++notified;
    };
    // Each case gives the file text, the expected position and the running total of notifications.
    for (const auto& [text, position, calls] : std::vector<std::tuple<const char*, int, int>>{
             {"3", 3, 0}, {"-31", -31, 1}, {nullptr, -31, 1}}) {
        std::string file = "<KLR30><DeviceSetting>";
        if (text) file += std::string("<TimeCorrection>") + text + "</TimeCorrection>";
        Load(p, file + "</DeviceSetting></KLR30>");
        EXPECT_EQ(u->Position(), position);
        EXPECT_EQ(notified, calls);
    }
    EXPECT_THROW(Load(p, "<KLR30><DeviceSetting><TimeCorrection/></DeviceSetting></KLR30>"), EConvertError);
}
