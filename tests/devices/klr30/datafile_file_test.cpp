// КЛР-Н30 data file as a whole: sections, section choice, round trips and
// the values of the current-values and settings sections, on a stand-in page.
#include <gtest/gtest.h>

#include <QPalette>
#include <tuple>

#include "app/services/saveselect.h"
#include "devices/common/datafile.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/devices/klr30/datafile_page.h"

using namespace klr30test;
using namespace devcommon;

namespace {

constexpr const char* Key = "\\Software\\Kestrane\\Parvolite\\KLR30";

class KLR30DataFile : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetSettings();
        saved_ = SaveSelectForm;
        SaveSelectForm = &form;
        form.SetVisibleMask(927);
        SetServiceHost(&host);
    }
    void TearDown() override {
        SaveSelectForm = saved_;
        SetServiceHost(nullptr);
    }
    void SetSaveParams(int32_t mask) {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        reg.WriteInteger("SaveParams", mask);
    }
    TSaveSelectForm form;
    TSaveSelectForm* saved_ = nullptr;
    TSaveNameHost host;
};

std::vector<std::string> ChildNames(pugi::xml_node e) {
    std::vector<std::string> out;
    for (pugi::xml_node c : e.children()) out.push_back(c.name());
    return out;
}

}  // namespace

TEST_F(KLR30DataFile, SaveLoadSaveGivesTheSameDocument)
{
    TPage a;
    a.Fill(1);
    FillRecords(a, 5);
    const std::string first = Save(a);

    TPage b;
    b.Fill(500);
    b.version = "other";
    const QString password = b.Find<QLineEdit>("Password")->text();
    Load(b, first);
    EXPECT_EQ(b.version, a.version);
    EXPECT_EQ(b.Find<QLineEdit>("VersionFirmware")->text().toStdString(), a.version);
    EXPECT_EQ(Save(b), first);

    ASSERT_EQ(b.hours.size(), a.hours.size());
    for (size_t i = 0; i < a.hours.size(); ++i) EXPECT_EQ(0, std::memcmp(&a.hours[i], &b.hours[i], 100)) << i;
    ASSERT_EQ(b.days.size(), 3u);
    ASSERT_EQ(b.months.size(), 3u);
    EXPECT_EQ(0, std::memcmp(a.days.data(), b.days.data(), 3 * sizeof(DayArchiveStruct)));
    EXPECT_EQ(0, std::memcmp(a.months.data(), b.months.data(), 3 * sizeof(DayArchiveStruct)));
    EXPECT_EQ(0, std::memcmp(a.notStaff.data(), b.notStaff.data(), 4 * sizeof(JournalStruct)));
    EXPECT_EQ(0, std::memcmp(a.journal.data(), b.journal.data(), 4 * sizeof(JournalStruct)));
    EXPECT_EQ(0, std::memcmp(a.points.data(), b.points.data(), 2 * sizeof(CalibrationDataType)));
    EXPECT_EQ(b.calls, (std::vector<std::string>{"scheme", "enable", "hour", "day", "month", "ns", "journal",
                                                  "calibration", "show"}));
    EXPECT_EQ(host.clears, 1);
    EXPECT_EQ(b.Find<QLineEdit>("Password")->text(), password);  // the setup password is not in the file
    // The loaded schemes are the current scheme numbers.
    EXPECT_EQ(b.holding[SchemeNumberWord], b.Find<QComboBox>("ShemeConture_1")->currentIndex());
    EXPECT_EQ(b.holding[SchemeNumberWord + 1], b.Find<QComboBox>("ShemeConture_2")->currentIndex());
}

TEST_F(KLR30DataFile, DocumentLayoutAndNames)
{
    TPage a;
    a.Fill(1);
    FillRecords(a, 1);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    const pugi::xml_node root = doc.child("KLR30");
    EXPECT_STREQ(root.attribute("VersionFirmware").value(), "KLR-Н30.1.0 версия 2.5");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"CurrentParams", "DeviceSetting", "HourArchive", "DayArchive",
                                                          "MonthArchive", "NotStaffArchive", "Journal",
                                                          "CalibrationTable"}));
    EXPECT_EQ(ChildNames(root.child("CurrentParams")),
              (std::vector<std::string>{"MainParams", "CurrentDate", "CurrentTime", "InitArchiveDate", "InitArchiveTime",
                                        "V_Freq", "V_Counter", "V_Expense", "V_Diagnostic", "t_Resistance",
                                        "t_Temperature", "t_Diagnostic", "P_Current", "P_Pressure", "P_Diagnostic",
                                        "SysErrCounters", "Battery"}));
    const pugi::xml_node main = root.child("CurrentParams").child("MainParams");
    EXPECT_EQ(std::distance(main.attributes_begin(), main.attributes_end()), 50);
    EXPECT_STREQ(root.child("CurrentParams").child("SysErrCounters").last_attribute().name(), "Err11");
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
    EXPECT_STREQ(ds.child("ChanelReaction").last_attribute().name(), "Reaction_31");
    EXPECT_STREQ(ds.child("ContureReaction").last_attribute().name(), "Reaction_21");
    EXPECT_STREQ(ds.child("koefK_P").first_attribute().name(), "AP_1");
    EXPECT_STREQ(ds.child("ThermoParams").attribute("dt_lo").value(), a.Find<QLineEdit>("dt_Lo")->text().toUtf8());
    EXPECT_STREQ(ds.child("AT_100").child_value(), a.Find<QLineEdit>("KT_100")->text().toUtf8());
    EXPECT_STREQ(ds.child("TimeCorrection").child_value(),
                 std::to_string(a.Find<TUpDown>("UpDownTimeCorrection")->Position()).c_str());
    std::vector<std::string> names;
    for (pugi::xml_attribute x : ds.child("Interface").attributes()) names.push_back(x.name());
    EXPECT_EQ(names, (std::vector<std::string>{"NetAddress", "PacketDelay", "NetAddress2", "PacketDelay2"}));
    names.clear();
    for (pugi::xml_attribute x : ds.child("DoutTimetable").attributes()) names.push_back(x.name());
    EXPECT_EQ(names, (std::vector<std::string>{"TimetableMode", "WeekTimetable", "MonthTimetable", "StartDout",
                                               "StopDout"}));
    const QTime start = a.Find<QTimeEdit>("StartDoutTime")->time();
    EXPECT_EQ(ds.child("DoutTimetable").attribute("StartDout").as_int(), start.hour() * 60 + start.minute());
    const pugi::xml_node day = root.child("DayArchive").child("DayPage");
    EXPECT_STREQ(day.child("Total").attribute("Ton").value(), "100000");
    EXPECT_STREQ(day.child("Total").attribute("EV4").value(), "-1");
    EXPECT_STREQ(root.child("CalibrationTable").child("Measure").attribute("T").value(), "123456.789");
}

TEST_F(KLR30DataFile, AFreshPageSavesItsDefaults)
{
    TPage p;  // nothing read, nothing typed: empty edits, no choices, clear masks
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

TEST_F(KLR30DataFile, SectionChoice)
{
    TPage a;
    a.Fill(1);
    FillRecords(a, 1);
    std::string text;
    EXPECT_THROW(text = Save(a, 0), Exception);  // cancelled
    EXPECT_TRUE(text.empty());
    {
        platform::TRegistry reg;
        EXPECT_FALSE(reg.OpenKey(Key, false) && reg.ValueExists("SaveParams"));
    }

    SetSaveParams(0);
    try {
        Save(a);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Нет данных для сохранения");
    }

    // Only the archives while the lists are empty: the declaration and the root.
    SetSaveParams(SectionHourArchive | SectionDayArchive);
    TPage empty;
    EXPECT_EQ(Save(empty), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<KLR30 VersionFirmware=\"KLR-Н30.1.0 версия 2.5\" />\r\n");

    // NS and operator journal checked, only the NS journal holds records.
    SetSaveParams(SectionNotStaffArchive | SectionJournal);
    a.journal.clear();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    EXPECT_EQ(ChildNames(doc.child("KLR30")), std::vector<std::string>{"NotStaffArchive"});
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, false));
    EXPECT_EQ(reg.ReadInteger("SaveParams"), int32_t(SectionNotStaffArchive | SectionJournal));
}

TEST_F(KLR30DataFile, RefusedFilesChangeNothing)
{
    TPage a;
    a.Fill(1);
    FillRecords(a, 2);
    const std::string before = Save(a);
    for (const char* text : {"<?xml version=\"1.0\"?><KLR130 VersionFirmware=\"x\"><CurrentParams/></KLR130>",
                             "<KLR30 VersionFirmware=\"x\"><CurrentParams></KLR30>", ""}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Load(a, text), Exception);
        EXPECT_EQ(a.version, "KLR-Н30.1.0 версия 2.5");
        EXPECT_TRUE(a.calls.empty());
        EXPECT_EQ(Save(a), before);
    }
}

TEST_F(KLR30DataFile, MissingSectionsAreSkipped)
{
    TPage a;
    a.Fill(1);
    FillRecords(a, 2);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    pugi::xml_node root = doc.child("KLR30");
    root.remove_attribute("VersionFirmware");
    for (const char* name : {"CurrentParams", "HourArchive", "DayArchive", "MonthArchive", "NotStaffArchive",
                             "Journal", "CalibrationTable"})
        root.remove_child(name);
    root.child("DeviceSetting").remove_child("ThermoParams");
    // Other elements between the pages are skipped.
    pugi::xml_node hours = root.append_child("HourArchive");
    hours.append_child("HourPage").append_attribute("Year") = 21;
    hours.append_child("Comment");
    hours.append_child("HourPage").append_attribute("Year") = 22;

    TPage b;
    b.Fill(7);
    FillRecords(b, 3);
    b.version = "mine";
    b.holding[SchemeNumberWord] = 77;
    const QString q1 = b.Find<QLineEdit>("Q1Current")->text();
    Load(b, DataDocumentText(doc));
    EXPECT_EQ(b.version, "mine");
    EXPECT_EQ(b.Find<QLineEdit>("VersionFirmware")->text(), "mine");
    EXPECT_EQ(b.Find<QLineEdit>("Q1Current")->text(), q1);  // current values kept
    EXPECT_EQ(b.Find<QLineEdit>("SerialNumber")->text(), a.Find<QLineEdit>("SerialNumber")->text());
    ASSERT_EQ(b.hours.size(), 2u);
    EXPECT_EQ(b.hours[1].Year, 22);
    EXPECT_TRUE(b.days.empty() && b.months.empty() && b.notStaff.empty() && b.journal.empty() && b.points.empty());
    // No ThermoParams: the schemes are left alone; every grid refilled.
    EXPECT_EQ(b.holding[SchemeNumberWord], 77);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"hour", "day", "month", "ns", "journal", "calibration", "show"}));
}

TEST_F(KLR30DataFile, ABadValueEndsTheLoadThere)
{
    TPage a;
    a.Fill(1);
    FillRecords(a, 3);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    pugi::xml_node root = doc.child("KLR30");
    // The second day page carries letters where a number belongs.
    root.child("DayArchive").first_child().next_sibling().child("Total").attribute("Ton").set_value("много");

    TPage b;
    b.Fill(9);
    FillRecords(b, 1);
    const size_t months = b.months.size();
    try {
        Load(b, DataDocumentText(doc));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("много"), std::string::npos);
    }
    EXPECT_EQ(b.Find<QLineEdit>("SerialNumber")->text(), a.Find<QLineEdit>("SerialNumber")->text());
    EXPECT_EQ(b.hours.size(), a.hours.size());  // read and refilled
    EXPECT_EQ(b.days.size(), 1u);               // the pages before the bad one
    EXPECT_EQ(b.months.size(), months);         // not reached
    EXPECT_EQ(b.calls, (std::vector<std::string>{"scheme", "enable", "hour"}));  // the day grid is not refilled
}

TEST_F(KLR30DataFile, HandWrittenValues)
{
    TPage p;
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
    EXPECT_EQ(p.Find<QComboBox>("V_Error1")->currentIndex(), -1);
    EXPECT_EQ(p.Find<QComboBox>("V_Error2")->currentIndex(), 0);
    EXPECT_EQ(p.Find<QComboBox>("V_Error3")->currentIndex(), -1);
    EXPECT_EQ(p.Find<QComboBox>("V_Error1")->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(p.Find<QComboBox>("V_Error2")->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(uint32_t(p.Find<TBitEditComboBox>("NotStaffChanelCurrent")->BitFlags()), 0x80000001u);
    EXPECT_EQ(p.Find<QTimeEdit>("CurrentTimePicker")->time(), QTime(7, 5, 9));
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
    EXPECT_EQ(p.holding[SchemeNumberWord + 1], 65535);
    EXPECT_EQ(host.clears, 1);

    // A timer of 24 hours or more is no time of day.
    EXPECT_THROW(Load(p, "<KLR30><DeviceSetting><DoutTimetable StartDout=\"1440\"/></DeviceSetting></KLR30>"),
                 EConvertError);
}

TEST_F(KLR30DataFile, ALoadedTimeCorrectionNotifiesLikeAnArrowClick)
{
    TPage p;
    auto* u = p.Find<TUpDown>("UpDownTimeCorrection");
    u->SetPosition(3);
    int notified = 0;
    u->OnChanging = [&](TUpDown* sender) {
        EXPECT_EQ(sender, u);
        ++notified;
    };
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
