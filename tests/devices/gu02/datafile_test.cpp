/*
 * Exercises saving and loading the unit's page as an XML data file. It covers a full round trip
 * from values read out of the simulated unit and the section choice remembered in settings. It
 * also checks how loaded values are bounded, which missing entries clear or keep a control, the
 * refusals of wrong files, and that every binding names an existing control. Settings are reset
 * before the base fixture starts, so no stored choice carries over between tests.
 */
#include <QDialog>
#include <QRadioButton>
#include <sstream>

#include <pugixml.hpp>

#include "widgets/goodtable.h"
#include "devices/kit/datafile/controlbinding.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/devices/gu02/gu02_fixture.h"

namespace gu02test {
namespace {

// The settings key under which the saved-sections mask is stored.
const char* const Key = "\\Software\\Kestrane\\Parvolite\\GUO2";

class Gu02DataFile : public Gu02Test {
protected:
    void SetUp() override
    {
        // Runs before the base SetUp so the frame it builds sees empty settings.
        test::ResetSettings();
        Gu02Test::SetUp();
    }
    void SetSaveParams(int32_t mask) { smallunittest::StoreMask(Key, "SaveParams", mask); }
    // -12345 stands for "nothing stored" under the key.
    int32_t StoredSaveParams() { return smallunittest::StoredMask(Key, "SaveParams").value_or(-12345); }
    std::string Save() { return SaveFile(); }
    void Load(const std::string& text) { LoadFile(text); }
    static pugi::xml_node Root(pugi::xml_document& doc, const std::string& text)
    {
        // A malformed string fails the test; the root element must be named GU02.
        EXPECT_TRUE(doc.load_string(text.c_str()));
        return doc.child("GU02");
    }
    // Every value, archive and journal entry the simulated unit has, read into the page.
    void FillFromUnit()
    {
        dev.SetU32(40001, 12345678);
        dev.Reg(40003) = 24, dev.Reg(40004) = 3, dev.Reg(40005) = 5, dev.Reg(40006) = 14, dev.Reg(40007) = 30;
        // Read as a signed 16-bit value, 0xFFFB is -5.
        dev.Reg(40009) = 0xFFFB;  // -5
        dev.SetText(40011, "Boiler 1", 16);
        dev.SetFloat(40019, 0.01f), dev.SetFloat(40021, 0.5f), dev.SetFloat(40023, 2.5f), dev.SetFloat(40025, 40);
        dev.Reg(40027) = 50, dev.Reg(40028) = 1, dev.Reg(40029) = 3, dev.Reg(40030) = 1, dev.Reg(40031) = 123;
        dev.Reg(40036) = 0x81, dev.Reg(40037) = 0x0C, dev.Reg(40038) = 1;
        dev.Reg(40041) = 2400, dev.Reg(40053) = 7, dev.Reg(40054) = 1, dev.Reg(40055) = 20;
        dev.SetText(40056, "ATZ", 40);
        dev.Reg(40076) = 3, dev.Reg(40077) = 510, dev.Reg(40078) = 1200, dev.Reg(40079) = 4;
        dev.SetFloat(40085, 12.5f), dev.Reg(40093) = 2, dev.Reg(40096) = 300, dev.Reg(40097) = 1;
        dev.SetU32(30009, 1234), dev.SetFloat(30011, 0.25f), dev.SetFloat(30017, 1.75f);
        dev.SetU32(30019, 1505), dev.Reg(30023) = 45, dev.Reg(30024) = 0x05, dev.Reg(30025) = 0x02;
        dev.Reg(30002) = 23, dev.Reg(30003) = 1, dev.Reg(30004) = 9, dev.Reg(30005) = 8;
        dev.Reg(30035) = 2, dev.Reg(30038) = 600, dev.SetFloat(30039, 3.5f), dev.SetU32(30041, 77);
        // The registers are set before ReadAll so it reads them; the rings below are filled before
        // the button that reads each one.
        frame->ReadAll();
        dev.Rings[kindDay].assign(10, sim::Bytes(16, 0));
        dev.Rings[kindHour].assign(10, sim::Bytes(16, 0));
        for (int i = 0; i < 3; ++i) {
            dev.Rings[kindDay][i] = ArchiveRecord(2024, 3, 1 + i, 24, 0.1f * float(i + 1), 12, 1440, 3, 0x41, 0x02);
            dev.Rings[kindHour][i] = ArchiveRecord(2024, 3, 1, i, 1.0f / 3, 7, 60, 0, 0, 0);
        }
        dev.SetRing(kindDay, 0, 3);
        dev.SetRing(kindHour, 0, 3);
        Click("GetArchive");
        dev.Rings[kindJournal].assign(5, sim::Bytes(22, 0));
        // 0xFFFFFFFF and 0x80000000 check that the file writes the journal values as signed 32-bit
        // numbers.
        dev.Rings[kindJournal][0] = JournalBytes(Journal(2024, 3, 5, 10, 20, 30, 2, 6, 0xFFFFFFFF, 0x80000000));
        dev.Rings[kindJournal][1] = JournalBytes(Journal(2024, 3, 5, 10, 21, 0, 11, 2, 3, 9));
        dev.SetRing(kindJournal, 0, 2);
        Click("GetJournal");
        ASSERT_EQ(frame->DayRecords.size(), 3u);
        ASSERT_EQ(frame->JournalRecords.size(), 2u);
    }
};

TEST_F(Gu02DataFile, FileFromTheUnitLoadsIntoAFreshPageAndSavesTheSame)
{
    Identify();
    FillFromUnit();
    const std::string first = Save();
    EXPECT_EQ(StoredSaveParams(), -12345);  // the default choice, confirmed, stays unstored

    // A fresh frame replaces the one that produced the file, so every value after the load comes
    // from the file.
    frame = std::make_unique<TGU02_Frame>(nullptr);
    frame->PollTimer->stop();
    // Set before the load so the loaded coefficient recomputes MeasureCurrent from it.
    SetText("AdcCode", "600");
    Load(first);
    EXPECT_EQ(frame->VersionText, "VI-02.1.0 версия 1.3");
    EXPECT_EQ(Text("SerialNumber"), "12345678");
    EXPECT_EQ(Text("TimeCorrection"), "-5");
    // The stored value 510 is minutes: 8 h 30 min.
    EXPECT_EQ(C<QTimeEdit>("StartLineCapture")->time(), QTime(8, 30));
    EXPECT_EQ(Text("MeasureCurrent"), "5") << "the loaded coefficient recomputes the current";
    EXPECT_EQ(frame->DayArchive->RowCount(), 3);
    const uint32_t oldValue = frame->JournalRecords[0].OldVal;  // a copy: the packed field is misaligned
    EXPECT_EQ(oldValue, 0xFFFFFFFFu);
    EXPECT_EQ(frame->JournalListView->GetCells(1, 2), "4 кгс/см2");
    // Saving the loaded page gives the same text, so the round trip loses nothing.
    EXPECT_EQ(Save(), first);

    pugi::xml_document doc;
    const pugi::xml_node root = Root(doc, first);
    // 0.1f widened to double prints with 15 significant digits.
    EXPECT_STREQ(root.child("DayArchive").child("DayPage").attribute("V").value(), "0.100000001490116");
    EXPECT_STREQ(root.child("Journal").child("JournalPage").attribute("OldVal").value(), "-1");
    EXPECT_STREQ(root.child("Journal").child("JournalPage").attribute("NewVal").value(), "-2147483648");
    const pugi::xml_node set = root.child("DeviceSetting");
    EXPECT_STREQ(set.attribute("TimeCorrection").value(), "-5");
    EXPECT_STREQ(set.attribute("StartLineCapture").value(), "510");
    EXPECT_STREQ(set.attribute("NetAddress").value(), "7");
    EXPECT_STREQ(set.attribute("TypePressureSensor").value(), "3");
    EXPECT_STREQ(set.attribute("LineTest").value(), "true");
    EXPECT_STREQ(root.child("CurrentParams").attribute("NS").value(), "5");
}

TEST_F(Gu02DataFile, SectionsValueFormsAndRefusals)
{
    // Only the current values; the choice is remembered.
    SetSaveParams(1);
    SetText("TotalVolume", "000123.500");
    SetText("FreqImpulse", "");
    pugi::xml_document doc;
    pugi::xml_node root = Root(doc, Save());
    EXPECT_EQ(StoredSaveParams(), 1);
    // No identification ran, so the version attribute is present but empty.
    EXPECT_STREQ(root.attribute("VersionFirmware").value(), "");
    EXPECT_TRUE(root.child("CurrentParams"));
    EXPECT_FALSE(root.child("DeviceSetting"));
    EXPECT_STREQ(root.child("CurrentParams").attribute("V").value(), "000123.500");
    EXPECT_FALSE(root.child("CurrentParams").attribute("FreqImpulse")) << "an empty text is left out";

    // Loading: a missing index clears its list, a missing text keeps the control's,
    // a position stands within its up-down's range, a missing record section empties its grid.
    C<QComboBox>("InterfaseMode")->setCurrentIndex(1);
    SetText("ObjectName", "kept");
    frame->DayRecords.push_back(AsArchive(ArchiveRecord(2024, 3, 1, 0, 1)));
    frame->FillDayArchiveTable();
    // The count before the load, so the single clear a load makes can be measured.
    const int clears = host.saveNameClears;
    Load("<?xml version=\"1.0\"?><GU02 VersionFirmware=\"v\"><DeviceSetting NetAddress=\"300\" "
         "ExpenseFilter=\"0\" StopLineCapture=\"75\"/></GU02>");
    EXPECT_EQ(C<QComboBox>("InterfaseMode")->currentIndex(), -1);
    EXPECT_EQ(Text("ObjectName"), "kept");
    // 300 is clamped to the top of the range, 255; ExpenseFilter 0 is raised to 1, and 75 minutes
    // becomes 1:15.
    EXPECT_EQ(Text("NetAddress"), "255");
    EXPECT_EQ(Text("ExpenseFilter"), "1");
    EXPECT_EQ(C<QTimeEdit>("StopLineCapture")->time(), QTime(1, 15));
    EXPECT_EQ(Text("VersionFirmware"), "v");
    EXPECT_EQ(host.saveNameClears, clears + 1);
    EXPECT_TRUE(frame->DayRecords.empty());
    EXPECT_EQ(frame->DayArchive->RowCount(), 0);

    // Another model's file, a capture time of 24 hours, a field that is no number.
    SetText("ObjectName", "same");
    try {
        Load("<?xml version=\"1.0\"?><WOGU><DeviceSetting ObjectName=\"x\"/></WOGU>");
        // Reached only if Load does not throw on the wrong root.
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Структура файа не соответствует выбранному типу прибора");
    }
    // A refused file leaves the controls as they were.
    EXPECT_EQ(Text("ObjectName"), "same");
    // 1440 minutes is 24:00, which is not a time of day, so the conversion throws.
    EXPECT_THROW(Load("<?xml version=\"1.0\"?><GU02><DeviceSetting StartLineCapture=\"1440\"/></GU02>"), EConvertError);
    EXPECT_THROW(Load("<?xml version=\"1.0\"?><GU02><DayArchive><DayPage V=\"x\"/></DayArchive></GU02>"), EConvertError);
}

TEST_F(Gu02DataFile, EveryBoundControlExists)
{
    EXPECT_TRUE(devcommon::UnboundControls(GU02CurrentBindings(), frame.get()).empty());
    EXPECT_TRUE(devcommon::UnboundControls(GU02SettingBindings(), frame.get()).empty());
    // The current-values bindings number 16.
    EXPECT_EQ(GU02CurrentBindings().size(), 16u);
}

}  // namespace
}  // namespace gu02test
