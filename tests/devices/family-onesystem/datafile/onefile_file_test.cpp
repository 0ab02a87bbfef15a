// The data files of both one-heat-system models on a stand-in page: the
// document's outline, a save -> load -> save round trip, hand-written and
// older files, and the scheme the page shows after a load.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimeEdit>
#include <algorithm>

#include "devices/kit/datafile/datafile.h"
#include "platform/exception.h"
#include "tests/devices/family-onesystem/datafile/onefile_page.h"

using namespace devcommon;
using namespace devcommon::klrone;
using namespace onetest;

namespace {

// Puts three sample records into each archive list, seeded apart (hours and days 0 to 2, months 10
// to 12, not-staff 0 to 2, journal 20 to 22) so that records of different lists differ byte for
// byte. It then adds a default hour record and two calibration points, so a round trip must keep
// an all-default record and a point as small as 1e-9.
template <class M>
void FillRecords(TPage<M>& p)
{
    for (int i = 0; i < 3; ++i) {
        p.hours.push_back(SampleHour(i));
        p.days.push_back(SampleDay(i));
        p.months.push_back(SampleDay(i + 10));
        p.notStaff.push_back(SampleJournal(i));
        p.journal.push_back(SampleJournal(i + 20));
    }
    // The hours list ends with four entries, and the round-trip test compares each of them byte
    // for byte.
    p.hours.push_back(HourArchiveStruct{});  // a missed page
    p.points = {{1.5, 2.5, 3.5, 100.0}, {0.1, 0.2, 1e-9, 750.0}};
}

// A typed fixture: TOneFileTest resets the settings, installs the section dialog and gives a host
// that counts the cleared file names.
template <class M>
class OneDataFile : public TOneFileTest<M> {};

using Models = ::testing::Types<T120, T20>;
// Each test below runs once for T120 and once for T20.
TYPED_TEST_SUITE(OneDataFile, Models);

}  // namespace

TYPED_TEST(OneDataFile, SaveLoadSaveGivesTheSameDocument)
{
    using M = TypeParam;
    TPage<M> a;
    a.Fill(1);
    FillRecords(a);
    const std::string first = Save(a);
    ASSERT_FALSE(first.empty());

    TPage<M> b;
    // Seed 5 and an emptied version make any value read back after the load come from the file,
    // not from what the page held before.
    b.Fill(5);
    b.version.clear();
    Load(b, first);
    EXPECT_EQ(b.version, M::Version);
    EXPECT_EQ(b.template Find<QLineEdit>("VersionFirmware")->text().toStdString(), M::Version);
    // A second save equal to the first shows the load restored every value the save writes.
    EXPECT_EQ(Save(b), first);
    ASSERT_EQ(b.hours.size(), a.hours.size());
    for (size_t i = 0; i < a.hours.size(); ++i) EXPECT_EQ(Bytes(b.hours[i]), Bytes(a.hours[i]));
    // Months got no extra default record, so three are expected, and the last is compared.
    ASSERT_EQ(b.months.size(), 3u);
    EXPECT_EQ(Bytes(b.months[2]), Bytes(a.months[2]));
    ASSERT_EQ(b.points.size(), 2u);
    // An exact comparison on 1e-9 means its text form in the file must convert back without loss.
    EXPECT_EQ(b.points[1].T, 1e-9);
    // host.clears counts ClearSaveFileName calls, so one load gives one call.
    EXPECT_EQ(this->host.clears, 1);  // the next save proposes the loaded serial number
    // ShowPage is the last page refresh the load asks for.
    EXPECT_EQ(b.calls.back(), "show");
}

TYPED_TEST(OneDataFile, DocumentOutline)
{
    using M = TypeParam;
    TPage<M> a;
    a.Fill(1);
    FillRecords(a);
    // The journal list is emptied, and the expected outline below has no journal element.
    a.journal.clear();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    const pugi::xml_node root = doc.child(M::Root);
    ASSERT_TRUE(root);
    // ChildNames keeps document order, so this checks the order of the sections as well as their
    // names.
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"CurrentParams", "DeviceSetting", "HourArchive", "DayArchive",
                                                          "MonthArchive", "NotStaffArchive", "CalibrationTable"}));
    // The names both models share; each model's branch below adds its own.
    std::vector<std::string> current = {"MainParams",  "CurrentDate",   "CurrentTime",   "InitArchiveDate",
                                        "InitArchiveTime", "V_Freq",    "V_Counter",     "V_Expense",
                                        "V_Diagnostic", "t_Resistance", "t_Temperature", "t_Diagnostic",
                                        "P_Current",   "P_Pressure",    "P_Diagnostic",  "SysErrCounters"};
    std::vector<std::string> settings = {
        "SerialNumber", "ObjectName", "EnablePassword", "ProtectSetup", "TimeCorrection", "EnableTimeCorrection",
        "ImpulseWeight", "G_contract", "G_hi", "G_low", "Gmin", "Serial_V", "LineTest", "PowerControl",
        "InputPolarity", "ThermoSensorType", "t_contract", "t_hi", "t_low", "PressureSensorType", "PressureCurrent",
        "P_contract", "P_hi", "P_low", "AT_100", "BT_100", "AT_500", "BT_500", "koefK_P", "UnitOfMeasure",
        "ColdWater", "DayMonthArchiveCreation", "ReconstructionArchive", "MeasurePeriod", "ThermoParams",
        "ChanelReaction", "ContureReaction", "Events_HS", "OutputRegister", "OutputPolarity", "OutputMode1"};
    // Inserts names right after an existing one; for example, after("P_low", {"MeasurePeriodTP"})
    // places it between P_low and AT_100.
    auto after = [&settings](const char* name, std::vector<std::string> more) {
        settings.insert(std::find(settings.begin(), settings.end(), name) + 1, more.begin(), more.end());
    };
    // Only the branch for this test's model is compiled.
    if constexpr (std::is_same_v<M, T120>) {
        current.insert(current.end(), {"FreqOut", "InternetStatistic"});
        after("EnableTimeCorrection", {"FOUT"});
        settings.insert(settings.end(),
                        {"OutputMode2", "OutputMask", "OutCondition", "OutFreq", "Interface", "Modem", "ExpenseFilter",
                         "ResetFilterKoef", "Internet", "UdpChanel", "InternetTimetable", "InternetEvents",
                         "AutoReset", "SMS"});
    } else {
        current.push_back("Battery");
        after("P_low", {"MeasurePeriodTP"});
        settings.insert(settings.end(), {"OutputMask", "OutCondition", "DoutTimetable", "Interface", "ExpenseFilter",
                                         "ResetFilterKoef", "SMS"});
    }
    EXPECT_EQ(ChildNames(root.child("CurrentParams")), current);
    EXPECT_EQ(ChildNames(root.child("DeviceSetting")), settings);

    const pugi::xml_node ds = root.child("DeviceSetting");
    std::vector<std::string> thermo;
    // Attributes are collected in document order, so their order is checked too.
    for (pugi::xml_attribute at : ds.child("ThermoParams").attributes()) thermo.push_back(at.name());
    EXPECT_EQ(thermo, (std::vector<std::string>{"Sheme", "ChanelEnableV3", "W_Contract", "dt_lo", "Kpr",
                                                "SystemFlagMask", "AditionalParams"}));
    // Each present and absent pair pins the last attribute of a numbered group, so a group written
    // one longer or one shorter fails here.
    EXPECT_TRUE(ds.child("ChanelReaction").attribute("Reaction_19"));
    EXPECT_FALSE(ds.child("ChanelReaction").attribute("Reaction_20"));
    EXPECT_TRUE(ds.child("ContureReaction").attribute("Reaction_08"));
    EXPECT_FALSE(ds.child("ContureReaction").attribute("Reaction_09"));
    EXPECT_TRUE(ds.child("koefK_P").attribute("AP_2"));
    EXPECT_FALSE(ds.child("koefK_P").attribute("AP_3"));
    EXPECT_TRUE(ds.child("Events_HS").attribute("EventContureMask_3"));
    EXPECT_FALSE(ds.child("Events_HS").attribute("EventChanelMask_4"));
    // Only the T120 file has an InterfaseMode attribute on Interface.
    EXPECT_EQ(bool(ds.child("Interface").attribute("InterfaseMode")), (std::is_same_v<M, T120>));
    // The set-up password and the PPP password never reach a file.
    a.template Find<QLineEdit>("Password")->setText("секрет");
    // The whole saved text is searched for the text just put into Password.
    EXPECT_EQ(Save(a).find("секрет"), std::string::npos);
    // ds still belongs to the document parsed above, so this checks the earlier save.
    EXPECT_FALSE(ds.child("Internet").attribute("PPPPassword"));
}

// A file of an older program or written by hand: the values it has are set,
// a value element it lacks empties its edit or list, a value it lacks in a
// group leaves its control alone; a PPP password goes to the PPP password edit.
TYPED_TEST(OneDataFile, OlderFileLeavesWhatItLacks)
{
    using M = TypeParam;
    TPage<M> p;
    p.Fill(1);
    // The file below gives only V1 of G_contract, so Contract_g2 must keep this value.
    const QString contract = p.template Find<QLineEdit>("Contract_g2")->text();
    const QString password = p.template Find<QLineEdit>("Password")->text();
    const int reaction = p.template Find<QComboBox>("ChanelReaction6")->currentIndex();
    // A hand-written file with a DeviceSetting that has only a few elements and no CurrentParams.
    Load(p, std::string("<") + M::Root +
                "><DeviceSetting>"
                "<G_contract V1='7.5'/><ChanelReaction Reaction_07='2'/><Internet PPPPassword='тайна'/>"
                "<DoutTimetable StartDout='450'/><Modem StopLineCapture='1439'/>"
                "<TimeCorrection>-31</TimeCorrection><LineTest>255</LineTest>"
                "</DeviceSetting></" + M::Root + ">");
    EXPECT_EQ(p.template Find<QLineEdit>("Contract_g1")->text(), "7.5");
    EXPECT_EQ(p.template Find<QLineEdit>("Contract_g2")->text(), contract);
    EXPECT_EQ(p.template Find<QComboBox>("ChanelReaction7")->currentIndex(), 2);
    EXPECT_EQ(p.template Find<QComboBox>("ChanelReaction6")->currentIndex(), -1);  // present group: cleared
    // Shows that the -1 above comes from the load and not from Fill.
    EXPECT_NE(reaction, -1);
    // The file has no SerialNumber element, so its edit is emptied.
    EXPECT_EQ(p.template Find<QLineEdit>("SerialNumber")->text(), "");
    EXPECT_EQ(p.template Find<QLineEdit>("KT_100")->text(), "");
    EXPECT_EQ(p.template Find<QComboBox>("UnitOfMeasure")->currentIndex(), -1);
    EXPECT_EQ(p.template Find<QLineEdit>("TimeCorrection")->text(), "-31");
    // LineTest 255 reaches the bit list LineTestBits with all eight low bits set.
    EXPECT_EQ(p.template Find<TBitEditComboBox>("LineTestBits")->BitFlags(), 255);
    EXPECT_EQ(p.template Find<QLineEdit>("Password")->text(), password);
    // Setting TimeCorrection fires its up-down's OnChanging, which the page logs under the
    // up-down's name.
    EXPECT_NE(std::find(p.calls.begin(), p.calls.end(), "changing UpDownTimeCorrection"), p.calls.end());
    EXPECT_EQ(std::count(p.calls.begin(), p.calls.end(), "scheme"), 0);  // no ThermoParams: no refresh
    if constexpr (std::is_same_v<M, T120>) {
        EXPECT_EQ(p.template Find<QLineEdit>("PPPPassword")->text(), "тайна");
        // 1439 minutes is 23 * 60 + 59, so 23:59.
        EXPECT_EQ(p.template Find<QTimeEdit>("StopLineCapture")->time(), QTime(23, 59));
    } else {
        // The T20 page has no PPP password edit, so that attribute goes nowhere.
        EXPECT_EQ(p.template Find<QLineEdit>("PPPPassword"), nullptr);
        // 450 minutes is 7 * 60 + 30, so 07:30.
        EXPECT_EQ(p.template Find<QTimeEdit>("StartDoutTime")->time(), QTime(7, 30));
    }
    // Still one clear: the load above was the only one that finished.
    EXPECT_EQ(this->host.clears, 1);

    // Values that do not convert stop the load there.
    for (const char* bad : {"<DeviceSetting><Modem StartLineCapture='1440'/><DoutTimetable StartDout='1440'/></DeviceSetting>",
                            "<DeviceSetting><EnablePassword>может</EnablePassword></DeviceSetting>",
                            "<DeviceSetting><UnitOfMeasure/></DeviceSetting>"})
        EXPECT_THROW(Load(p, std::string("<") + M::Root + ">" + bad + "</" + M::Root + ">"), EConvertError) << bad;
}

// A value element that is there but holds no text holds no value, not even
// an empty text: whatever its form, the load stops there with what came
// before it set and nothing after it. An attribute there with an empty value
// is an empty text: a text one empties its control, an index one does not
// convert.
TYPED_TEST(OneDataFile, AValueElementWithoutTextStopsTheLoad)
{
    using M = TypeParam;
    TPage<M> a;
    a.Fill(1);
    // The saved text of a filled page and a loader go to a helper, with textStops set as the
    // comment above describes.
    standin::ExpectValueElementsWithoutText(a, Save(a), /*textStops=*/true,
                                            [](TPage<M>& p, const std::string& text) { Load(p, text); });
}

// Another model's file is refused before anything changes.
TYPED_TEST(OneDataFile, OtherModelsFileIsRefused)
{
    using M = TypeParam;
    TPage<M> p;
    p.Fill(1);
    // One hour record, so a refused load can be seen to leave the lists as they were.
    p.hours.push_back(SampleHour(1));
    const QString serial = p.template Find<QLineEdit>("SerialNumber")->text();
    try {
        // The other model's root element, so this file is the wrong one for M.
        Load(p, std::string("<") + M::OtherRoot + " VersionFirmware='x'><DeviceSetting/></" + M::OtherRoot + ">");
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
        // The message must be exactly kWrongFileStructure.
        EXPECT_STREQ(e.what(), kWrongFileStructure);
    }
    EXPECT_EQ(p.template Find<QLineEdit>("SerialNumber")->text(), serial);
    EXPECT_EQ(p.hours.size(), 1u);
    EXPECT_EQ(p.version, M::Version);
    // No table fill, scheme callback or page show was asked for.
    EXPECT_TRUE(p.calls.empty());
}

// What the scheme picture shows after a load: the loaded scheme, whether the
// additional channel's box changes or not.
TYPED_TEST(OneDataFile, SchemeAfterLoad)
{
    using M = TypeParam;
    struct Case {
        bool before;
        const char* v3;
    };
    // All four pairs of the box's state before the load and ChanelEnableV3 in the file.
    const Case cases[] = {{false, "false"}, {true, "true"}, {false, "true"}, {true, "false"}};
    for (const Case& c : cases) {
        TPage<M> p;
        p.template Find<QCheckBox>("ChanelEnableV3")->setChecked(c.before);
        Load(p, std::string("<") + M::Root + "><DeviceSetting><ThermoParams Sheme='3' ChanelEnableV3='" + c.v3 +
                    "'/></DeviceSetting></" + M::Root + ">");
        // Sheme='3' selects index 3.
        EXPECT_EQ(p.template Find<QComboBox>("ShemeConture")->currentIndex(), 3);
        std::vector<std::string> scheme;
        // Only the three scheme callbacks are kept, so each must run exactly once and in this
        // order, whatever the box did.
        for (const std::string& call : p.calls)
            if (call == "change" || call == "scheme" || call == "enable") scheme.push_back(call);
        EXPECT_EQ(scheme, (std::vector<std::string>{"change", "scheme", "enable"})) << c.before << " " << c.v3;
    }
}

TYPED_TEST(OneDataFile, EmptyListsWriteNoSectionsAndTheChoiceIsKept)
{
    using M = TypeParam;
    TPage<M> p;
    // Stores 4 | 128, which is 132, under SaveParams in the model's registry key.
    this->Store("SaveParams", 4 | 128);
    // When the section dialog opens, the form must already show the stored choice.
    test::Prompts().onDialog = [this](QWidget*) { EXPECT_EQ(this->form.GetSelectedMask(), 4 | 128); };
    // Only the not-staff list has records; all the others stay empty.
    p.notStaff.push_back(SampleJournal(1));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(p).c_str()));
    test::Prompts().onDialog = nullptr;
    // The root holds the not-staff archive and nothing else.
    EXPECT_EQ(ChildNames(doc.child(M::Root)), std::vector<std::string>{"NotStaffArchive"});
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(M::Key, false));
    // After an accepted dialog the choice is written back to the registry.
    EXPECT_EQ(reg.ReadInteger("SaveParams"), 4 | 128);
    // Save's second argument becomes the dialog's result, and 0 makes Save throw.
    EXPECT_THROW(Save(p, 0), Exception);  // cancelled: nothing written
}
