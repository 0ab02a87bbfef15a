// The RE-02 settings file: what a page writes, what a load restores, the
// stored day keys with their letter l, and the refusals.
#include <QDateEdit>
#include <QTimeEdit>
#include <sstream>

#include "devices/kit/datafile/datafile.h"
#include "platform/exception.h"
#include "tests/devices/ov02/ov02_fixture.h"

using namespace OV_02_namespace;
using ov02test::Ov02Test;

namespace {

// Returns exactly what SaveToStream writes, for comparison or for a later Load.
std::string Save(TOV02_Frame& f)
{
    std::ostringstream out;
    f.SaveToStream(out);
    return out.str();
}

// Exceptions from LoadFromStream reach the caller; BadFilesAreRefused relies on this.
void Load(TOV02_Frame& f, const std::string& text)
{
    std::istringstream in(text);
    f.LoadFromStream(in);
}

// doc must outlive the returned node, because pugixml nodes point into their document. A parse
// failure is recorded, and the empty node then yields no attributes.
pugi::xml_node Section(pugi::xml_document& doc, const std::string& text, const char* name)
{
    EXPECT_TRUE(doc.load_string(text.c_str()));
    return doc.child("OV02").child("DeviceSetting").child(name);
}

// Names are kept in file order, so the tests check order as well as content.
std::vector<std::string> Attributes(pugi::xml_node e)
{
    std::vector<std::string> names;
    for (pugi::xml_attribute a : e.attributes()) names.push_back(a.name());
    return names;
}

// Declaration line ending in CRLF, prefixed to the hand-built files below.
const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

}  // namespace

TEST_F(Ov02Test, DataFileTableMatchesThePage)
{
    // Every entry in OV02Bindings must find its control on the page.
    EXPECT_EQ(devcommon::UnboundControls(OV02Bindings(), frame.get()), std::vector<std::string>{});
}

// A page with nothing typed still writes its date and time, its flags and its four poll minutes;
// other sections stay without attributes.
TEST_F(Ov02Test, EmptyPageWritesOnlyItsDateTimeFlagsAndMinutes)
{
    // 7:30:45 is stored as 7·60 + 30 = 450 minutes; the seconds are dropped.
    C<QTimeEdit>("StartPoll1")->setTime(QTime(7, 30, 45));
    const std::string text = Save(*frame);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_NE(text.find("\r\n    <DeviceSetting>\r\n        <Identification "), std::string::npos) << text;
    pugi::xml_document doc;
    EXPECT_EQ(Attributes(Section(doc, text, "Identification")), (std::vector<std::string>{"CurrentDate", "CurrentTime"}));
    EXPECT_TRUE(Attributes(Section(doc, text, "Internet")).empty());
    EXPECT_STREQ(doc.child("OV02").attribute("VersionFirmware").value(), "");
    // The attribute is present even though its value is empty.
    EXPECT_TRUE(doc.child("OV02").attribute("VersionFirmware"));

    const std::vector<std::string> poll = Attributes(Section(doc, text, "PollTimetable"));
    // The first seven entries are weekday flags, and entry 7 + k is month day k + 1. Day keys
    // write the digit 1 as the letter l, so day 21 becomes "2l" while day 10 keeps its digits.
    ASSERT_EQ(poll.size(), 42u);  // 7 + 31 flags, 4 minutes
    EXPECT_EQ(poll[0], "MondayPoll");
    EXPECT_EQ(poll[6], "SundayPoll");
    EXPECT_EQ(poll[7 + 20], "MonthPoll2l");
    EXPECT_EQ(poll[7 + 30], "MonthPoll3l");
    EXPECT_EQ(poll[7 + 9], "MonthPoll10");
    EXPECT_EQ(poll[38], "StartPoll1");
    EXPECT_STREQ(Section(doc, text, "PollTimetable").attribute("StartPoll1").value(), "450");
    EXPECT_STREQ(Section(doc, text, "PollTimetable").attribute("MondayPoll").value(), "false");

    const std::vector<std::string> capture = Attributes(Section(doc, text, "CaptureTimetable"));
    ASSERT_EQ(capture.size(), 42u);
    EXPECT_EQ(capture[7 + 9], "MonthCapture10");
    // Capture keys show the same pattern: day 11 is "l1" and day 19 is "l9".
    EXPECT_EQ(capture[7 + 10], "MonthCapturel1");
    EXPECT_EQ(capture[7 + 18], "MonthCapturel9");
    EXPECT_EQ(capture[7 + 19], "MonthCapture20");
    EXPECT_EQ(capture[7 + 20], "MonthCapture2l");
    EXPECT_EQ(capture[7 + 30], "MonthCapture3l");
    EXPECT_EQ(Attributes(Section(doc, text, "PortSetting")),
              (std::vector<std::string>{"FlowControl_0", "AsyncMode_1", "HalfDuplex_1", "FlowControl_1", "DTR_1",
                                        "RTS_1", "AsyncMode_2"}));
    EXPECT_EQ(Attributes(Section(doc, text, "Addition")),
              (std::vector<std::string>{"DiscreteOut1", "DiscreteOut2", "AsyncDiscreteInputMode",
                                        "IncomingRingSense"}));
}

// Values set on one page, saved, then loaded into a freshly set-up page must come back as text,
// index, check state and time.
TEST_F(Ov02Test, SavedSettingsLoadIntoAFreshPage)
{
    frame->VersionText = "RE-02.3.1 версия 1.7";
    SetText("ObjectName", "Котельная №5");
    SetText("DevicePassword", "pw");
    SetText("SmsRecvInterval", " 12 ");  // as typed, no trimming
    SetText("IpServerAddr", "server.example");
    SetText("ByteTimeout_2", "15");
    SetText("WatchDogModemTimer", "60");
    C<QComboBox>("PollTimetableMode")->setCurrentIndex(4);
    C<QComboBox>("UartSpeed_1")->setCurrentIndex(7);
    C<QComboBox>("AutoResetOut")->setCurrentIndex(0);
    // ProviderNames is not in the file, so after the load the fresh page shows index -1.
    C<QComboBox>("ProviderNames")->setCurrentIndex(1);  // not stored
    for (const char* b : {"PollWeek1", "PollMonth21", "CaptureMonth11", "CaptureWeek4", "RTS_1", "DiscreteOut2"})
        Box(b)->setChecked(true);
    C<QTimeEdit>("StopCapture2")->setTime(QTime(23, 59, 30));
    C<QDateEdit>("CurrentDatePicker")->setDate(QDate(2020, 5, 5));
    const std::string text = Save(*frame);

    // Replaces the frame with a new one, so everything checked below comes from the file.
    ov02test::Ov02Test::TearDown();
    ov02test::Ov02Test::SetUp();
    Load(*frame, text);
    EXPECT_EQ(frame->VersionText, "RE-02.3.1 версия 1.7");
    EXPECT_EQ(Text("VersionFirmware"), "RE-02.3.1 версия 1.7");
    EXPECT_EQ(Text("ObjectName"), "Котельная №5");
    EXPECT_EQ(Text("DevicePassword"), "pw");
    EXPECT_EQ(Text("SmsRecvInterval"), " 12 ");
    EXPECT_EQ(Text("IpServerAddr"), "server.example");
    EXPECT_EQ(Text("ByteTimeout_2"), "15");
    EXPECT_EQ(Text("WatchDogModemTimer"), "60");
    EXPECT_EQ(Text("PollTimetableMode"), "Никогда");
    EXPECT_EQ(Text("UartSpeed_1"), "115200");
    EXPECT_EQ(C<QComboBox>("AutoResetOut")->currentIndex(), 0);
    EXPECT_EQ(C<QComboBox>("ProviderNames")->currentIndex(), -1);
    EXPECT_EQ(C<QComboBox>("UartSpeed_0")->currentIndex(), -1);
    for (const char* b : {"PollWeek1", "PollMonth21", "CaptureMonth11", "CaptureWeek4", "RTS_1", "DiscreteOut2"})
        EXPECT_TRUE(Box(b)->isChecked()) << b;
    EXPECT_FALSE(Box("PollMonth11")->isChecked());
    // Seconds are lost: 23:59:30 comes back as 23:59.
    EXPECT_EQ(C<QTimeEdit>("StopCapture2")->time(), QTime(23, 59));
    EXPECT_NE(C<QDateEdit>("CurrentDatePicker")->date(), QDate(2020, 5, 5));  // never read back
    EXPECT_EQ(host.saveNameClears, 1);
    // Everything stored came back: with the adapter date set alike, the file is the same.
    C<QDateEdit>("CurrentDatePicker")->setDate(QDate(2020, 5, 5));
    // With the one unread value set again by hand, a second save must be byte-identical to the
    // first.
    EXPECT_EQ(Save(*frame), text);
}

// Attributes absent from the file leave text edits unchanged but set their combos to index -1.
TEST_F(Ov02Test, LoadKeepsMissingTextsAndClearsMissingLists)
{
    SetText("Login", "old");
    SetText("Password", "oldpw");
    C<QComboBox>("DiscreteInputSense1")->setCurrentIndex(2);
    C<QComboBox>("DiscreteInputSense2")->setCurrentIndex(2);
    Box("PollMonth21")->setChecked(false);
    Box("CaptureMonth11")->setChecked(false);
    C<QTimeEdit>("StartPoll2")->setTime(QTime(5, 6));
    Load(*frame, std::string(kHead) +
                     "<OV02><DeviceSetting>"
                     "<Internet Login=\"new\"/>"
                     "<PollTimetable MonthPoll21=\"true\" StartPoll1=\"0\" StopPoll1=\"1439\"/>"
                     "<CaptureTimetable MonthCapture11=\"true\" MonthCapturel1=\"false\"/>"
                     "<Addition DiscreteInputSense2=\"1\"/>"
                     "</DeviceSetting></OV02>");
    EXPECT_EQ(Text("Login"), "new");
    EXPECT_EQ(Text("Password"), "oldpw");
    EXPECT_EQ(C<QComboBox>("DiscreteInputSense1")->currentIndex(), -1);
    EXPECT_EQ(C<QComboBox>("DiscreteInputSense2")->currentIndex(), 1);
    // MonthPoll21 written with the digit is ignored, and the box stays unchecked;
    // MonthCapturel1="false" is applied to CaptureMonth11.
    EXPECT_FALSE(Box("PollMonth21")->isChecked());  // the digit key is not the stored key
    EXPECT_FALSE(Box("CaptureMonth11")->isChecked());
    EXPECT_EQ(C<QTimeEdit>("StartPoll1")->time(), QTime(0, 0));
    // 0 and 1439 minutes convert to 0:00 and 23:59.
    EXPECT_EQ(C<QTimeEdit>("StopPoll1")->time(), QTime(23, 59));
    EXPECT_EQ(C<QTimeEdit>("StartPoll2")->time(), QTime(5, 6));
    EXPECT_EQ(host.saveNameClears, 0);  // no "Identification"
}

// A root element carrying only the version changes the version and nothing else.
TEST_F(Ov02Test, RootOnlyFileSetsTheVersionAlone)
{
    SetText("ObjectName", "keep");
    Load(*frame, std::string(kHead) + "<OV02 VersionFirmware=\"RE-02.1.1 версия 1.0\"/>");
    EXPECT_EQ(frame->VersionText, "RE-02.1.1 версия 1.0");
    EXPECT_EQ(Text("VersionFirmware"), "RE-02.1.1 версия 1.0");
    EXPECT_EQ(Text("ObjectName"), "keep");
    EXPECT_EQ(host.saveNameClears, 0);

    // Without the attribute the edit still shows the version the page holds.
    SetText("VersionFirmware", "");
    // An empty Identification element keeps the held version text and still counts as one
    // save-name clear.
    Load(*frame, std::string(kHead) + "<OV02><DeviceSetting><Identification/></DeviceSetting></OV02>");
    EXPECT_EQ(Text("VersionFirmware"), "RE-02.1.1 версия 1.0");
    EXPECT_EQ(host.saveNameClears, 1);  // an empty "Identification" counts
}

// Refused files must leave the page exactly as it was, whatever the exception text.
TEST_F(Ov02Test, BadFilesAreRefused)
{
    SetText("ObjectName", "keep");
    C<QComboBox>("UartSpeed_0")->setCurrentIndex(3);
    struct TCase {
        std::string text;
        std::string message;  // "" any message
    };
    // Wrong root name gives a fixed message; an unterminated document may fail with any message.
    const TCase cases[] = {
        {std::string(kHead) + "<WOGU><DeviceSetting><Identification ObjectName=\"x\"/></DeviceSetting></WOGU>",
         "Структура файа не соответствует выбранному типу прибора"},
        {"<OV02><DeviceSetting>", ""},
    };
    for (const TCase& c : cases) {
        try {
            Load(*frame, c.text);
            ADD_FAILURE() << "loaded " << c.text;
        } catch (const Exception& e) {
            if (!c.message.empty()) {
                EXPECT_EQ(e.what(), c.message);
            }
        }
        EXPECT_EQ(Text("ObjectName"), "keep");
        EXPECT_EQ(C<QComboBox>("UartSpeed_0")->currentIndex(), 3);
    }

    // A value that does not convert stops the load there; earlier values stay loaded.
    for (const char* bad : {"StopPoll1=\"1440\"", "StopPoll1=\"x\"", "SundayPoll=\"maybe\""}) {
        SCOPED_TRACE(bad);
        Box("PollWeek2")->setChecked(false);
        C<QTimeEdit>("StopPoll2")->setTime(QTime(1, 1));
        EXPECT_THROW(Load(*frame, std::string(kHead) + "<OV02><DeviceSetting><PollTimetable MondayPoll=\"true\" " +
                                      bad + " StopPoll2=\"0\"/></DeviceSetting></OV02>"),
                     Exception);
        EXPECT_TRUE(Box("PollWeek2")->isChecked());
        EXPECT_EQ(C<QTimeEdit>("StopPoll2")->time(), QTime(1, 1));
    }
}
