#include <QDateEdit>
#include <QDialog>
#include <QTimeEdit>
#include <sstream>

#include <pugixml.hpp>

#include "widgets/custombitedit.h"
#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/datafile/datafile.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/devices/wogu/wogu_fixture.h"

namespace wogutest {
namespace {

const char* const Key = "\\Software\\Kestrane\\Parvolite\\WOGU";

class WoguDataFile : public WoguTest {
protected:
    void SetUp() override
    {
        test::ResetSettings();
        WoguTest::SetUp();
    }
    void SetSaveParams(int32_t mask) { smallunittest::StoreMask(Key, "SaveParams", mask); }
    int32_t StoredSaveParams() { return smallunittest::StoredMask(Key, "SaveParams").value_or(-12345); }
    std::string Save() { return SaveFile(); }
    void Load(const std::string& text) { LoadFile(text); }
    static pugi::xml_node Root(pugi::xml_document& doc, const std::string& text)
    {
        EXPECT_TRUE(doc.load_string(text.c_str()));
        return doc.child("WOGU");
    }
    static std::vector<std::string> ChildNames(pugi::xml_node e)
    {
        std::vector<std::string> out;
        for (pugi::xml_node c : e.children()) out.push_back(c.name());
        return out;
    }
    void Fill()
    {
        SetText("CurrentExpense", "1.500");
        SetText("Vd", "00001234.500");
        SetText("Serial", "001234567");
        SetText("KP_A", "512");
        SetText("KP_B", "-12");
        SetText("NetAddr", "17");
        SetText("CalibrationCode", "1000");
        SetText("TestCode", "2000");
        C<QComboBox>("Du")->setCurrentIndex(9);
        C<QComboBox>("PressureSensorType")->setCurrentIndex(3);
        C<QComboBox>("TestMode")->setCurrentIndex(2);
        C<TCustomBitEdit>("NotStaffCurrent")->SetBitFlags(0x85);
        C<QDateEdit>("CurrentDatePicker")->setDate(QDate(2024, 3, 5));
        C<QTimeEdit>("CurrentTimePicker")->setTime(QTime(14, 30, 15));
        C<QDateEdit>("InitDatePicker")->setDate(QDate(2023, 11, 20));
        C<QTimeEdit>("InitTimePicker")->setTime(QTime(8, 9, 10));
        frame->VersionText = "ВО-Г.1.2 версия 2.5";
        ArchiveStruct erased;
        std::memset(&erased, 0xFF, sizeof erased);
        frame->HourRecords = {AsArchive(ArchiveRecord(2024, 3, 5, 23, 0.1f, 2.5f, 100, 7, 0x05, 12345)), erased};
        frame->DayRecords = {AsArchive(ArchiveRecord(2024, 3, 5, 0, 10.f))};
        frame->MonthRecords = {AsArchive(ArchiveRecord(2024, 3, 1, 0, 10.f))};
        frame->JournalRecords = {Journal(2024, 3, 5, 10, 20, 30, 4095, 15, 0xFFFFFFFF, 7)};
    }
};

TEST_F(WoguDataFile, SavedDocumentAndItsValueForms)
{
    Fill();
    const std::string text = Save();
    pugi::xml_document doc;
    const pugi::xml_node root = Root(doc, text);
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.attribute("VersionFirmware").value(), "ВО-Г.1.2 версия 2.5");
    EXPECT_EQ(ChildNames(root),
              (std::vector<std::string>{"CurrentParams", "DeviceSetting", "HourArchive", "DayArchive", "Journal"}));
    const pugi::xml_node cur = root.child("CurrentParams");
    std::vector<std::string> attrs;
    for (pugi::xml_attribute a : cur.attributes()) attrs.push_back(a.name());
    // Empty edits are left out; the switch-on time is never written.
    EXPECT_EQ(attrs, (std::vector<std::string>{"Gv", "VD", "NS", "CurrentDate", "CurrentTime", "InitArchiveDate",
                                               "InitArchiveTime", "Serial", "Du"}));
    EXPECT_STREQ(cur.attribute("NS").value(), "133");
    EXPECT_STREQ(cur.attribute("Du").value(), "9");
    EXPECT_STREQ(cur.attribute("CurrentTime").value(), "14:30:15");
    const pugi::xml_node set = root.child("DeviceSetting");
    std::vector<std::string> setAttrs;
    for (pugi::xml_attribute a : set.attributes()) setAttrs.push_back(std::string(a.name()) + "=" + a.value());
    EXPECT_EQ(setAttrs, (std::vector<std::string>{"NetAddr=17", "PressureSensorType=3", "KP_A=512", "KP_B=-12",
                                                  "CalibrationCode=1000", "TestCode=2000", "TestMode=2"}));
    const pugi::xml_node hour = root.child("HourArchive").first_child();
    std::vector<std::string> fields;
    for (pugi::xml_attribute a : hour.attributes()) fields.push_back(std::string(a.name()) + "=" + a.value());
    EXPECT_EQ(fields, (std::vector<std::string>{"Year=24", "Month=3", "Date=5", "Hour=23", "VD=0.100000001490116",
                                                "VR=2.5", "Twork=100", "Toff=7", "P=12345", "NS=5"}));
    EXPECT_STREQ(hour.next_sibling().attribute("Twork").value(), "-1");
    const pugi::xml_node journal = root.child("Journal").first_child();
    EXPECT_STREQ(journal.attribute("Index").value(), "4095");
    EXPECT_STREQ(journal.attribute("Type").value(), "15");
    EXPECT_STREQ(journal.attribute("OldVal").value(), "-1");
    EXPECT_EQ(text.find("\r\n    <CurrentParams") != std::string::npos, true);
    EXPECT_EQ(StoredSaveParams(), -12345);  // the default choice, confirmed, stays unstored
}

TEST_F(WoguDataFile, SaveLoadRoundTrip)
{
    Fill();
    const std::string first = Save();
    const auto hours = frame->HourRecords;

    // A fresh page with other values takes everything back.
    frame = std::make_unique<TWOGU_Frame>(nullptr);
    SetText("Gmax", "99");  // not in the file: kept
    C<QComboBox>("Du")->setCurrentIndex(1);
    SetText("NetAddr", "3");
    Load(first);
    EXPECT_EQ(frame->VersionText, "ВО-Г.1.2 версия 2.5");
    EXPECT_EQ(Text("VersionFirmware"), "ВО-Г.1.2 версия 2.5");
    EXPECT_EQ(Text("CurrentExpense"), "1.500");
    EXPECT_EQ(Text("Gmax"), "99");
    EXPECT_EQ(Text("NetAddr"), "17");
    EXPECT_EQ(Text("Du"), "65");
    EXPECT_EQ(C<TCustomBitEdit>("NotStaffCurrent")->BitFlags(), 0x85);
    EXPECT_EQ(C<QDateEdit>("InitDatePicker")->date(), QDate(2023, 11, 20));
    EXPECT_EQ(C<QTimeEdit>("InitTimePicker")->time(), QTime(8, 9, 10));
    ASSERT_EQ(frame->HourRecords.size(), 2u);
    EXPECT_EQ(frame->HourRecords[1].Twork, 4294967295u);
    EXPECT_EQ(frame->HourRecords[0].VD, 0.1f);
    EXPECT_EQ(frame->HourRecords[0].NS, 5);
    EXPECT_EQ(frame->HourRecords[0].P, 12345);
    EXPECT_EQ(frame->HourArchive->RowCount(), 2);
    EXPECT_EQ(Cell(frame->HourArchive, 0, 0), "05/03/24  24 ч");
    ASSERT_EQ(frame->JournalRecords.size(), 1u);
    EXPECT_EQ(frame->JournalRecords[0].Index, 4095);
    EXPECT_EQ(frame->JournalRecords[0].Type, 15);
    EXPECT_EQ(frame->JournalRecords[0].OldVal, 0xFFFFFFFFu);
    EXPECT_TRUE(frame->MonthRecords.empty());
    EXPECT_EQ(frame->JournalListView->RowCount(), 1);
    SetText("Gmax", "");
    EXPECT_EQ(Save(), first);
    EXPECT_EQ(host.saveNameClears, 0);  // the ВО-Г reader keeps the remembered file name
}

TEST_F(WoguDataFile, SectionChoiceAndRefusals)
{
    Fill();
    // The file has no place for the month archive: the save does not offer
    // its box, the export (the page's own offer) still does.
    SetSaveParams(287);
    pugi::xml_document doc;
    EXPECT_EQ(ChildNames(Root(doc, Save())),
              (std::vector<std::string>{"CurrentParams", "DeviceSetting", "HourArchive", "DayArchive", "Journal"}));
    EXPECT_EQ(saveSelect->VisibleMask(), 287u);
    EXPECT_EQ(StoredSaveParams(), 287) << "the unshown box keeps its stored check";
    // A choice of the month archive alone is a choice of nothing the file holds.
    SetSaveParams(1 << 4);
    test::Prompts().dialogResults.push_back(QDialog::Accepted);
    std::ostringstream none;
    try {
        frame->SaveToStream(none);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Нет данных для сохранения");
    }

    // Hour archive checked but empty: no element.
    frame->HourRecords.clear();
    SetSaveParams((1 << 2) | (1 << 8));
    EXPECT_EQ(ChildNames(Root(doc, Save())), (std::vector<std::string>{"Journal"}));
    EXPECT_EQ(StoredSaveParams(), (1 << 2) | (1 << 8));

    // Cancel and an empty choice write nothing and keep the stored mask.
    std::ostringstream out;
    test::Prompts().dialogResults.push_back(QDialog::Rejected);
    try {
        frame->SaveToStream(out);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Данные не сохранены");
    }
    SetSaveParams(1 << 9);  // a hidden section only
    test::Prompts().dialogResults.push_back(QDialog::Accepted);
    try {
        frame->SaveToStream(out);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Нет данных для сохранения");
    }
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(StoredSaveParams(), 1 << 9);

    // Another model's file changes nothing.
    try {
        Load("<?xml version=\"1.0\"?><GU02 VersionFirmware=\"x\"/>");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Структура файа не соответствует выбранному типу прибора");
    }
    EXPECT_EQ(frame->JournalRecords.size(), 1u);
}

TEST_F(WoguDataFile, LoadOfPartialFiles)
{
    Fill();
    // No sections: the archives and journal empty, the controls stay; empty version.
    Load("<?xml version=\"1.0\"?><WOGU VersionFirmware=\"\"/>");
    EXPECT_TRUE(frame->HourRecords.empty());
    EXPECT_TRUE(frame->DayRecords.empty());
    EXPECT_TRUE(frame->JournalRecords.empty());
    EXPECT_FALSE(frame->MonthRecords.empty());
    EXPECT_EQ(Text("VersionFirmware"), "");
    EXPECT_EQ(Text("Du"), "65");

    // Sections in any order; combos whose index is absent lose their choice;
    // spin values out of range stand at their bound; other children are skipped.
    Load("<?xml version=\"1.0\"?><WOGU>"
         "<Journal><Other Year=\"1\"/><JournalPage Year=\"24\" Month=\"3\" Date=\"5\" Hour=\"1\" Min=\"2\" Sec=\"3\" "
         "Index=\"17\" Type=\"4\" OldVal=\"1\" NewVal=\"2\"/></Journal>"
         "<DeviceSetting NetAddr=\"300\" TestCode=\"-5\"/><CurrentParams Gv=\"7\"/></WOGU>");
    EXPECT_EQ(Text("CurrentExpense"), "7");
    EXPECT_EQ(C<QComboBox>("Du")->currentIndex(), -1);
    EXPECT_EQ(C<QComboBox>("PressureSensorType")->currentIndex(), -1);
    EXPECT_EQ(Text("NetAddr"), "254");
    EXPECT_EQ(Text("TestCode"), "0");
    EXPECT_EQ(Text("CalibrationCode"), "1000");
    ASSERT_EQ(frame->JournalRecords.size(), 1u);
    EXPECT_EQ(Cell(frame->JournalListView, 0, 1), "Код 20 мА");

    // A value that does not convert stops the load with the conversion error.
    EXPECT_THROW(Load("<?xml version=\"1.0\"?><WOGU><HourArchive><HourPage Year=\"x\"/></HourArchive></WOGU>"),
                 EConvertError);
}

// A spin edit holds its range as its value is set, so a load that stops at a
// later value that does not convert leaves no out-of-range value to be saved.
TEST_F(WoguDataFile, SpinEditsHoldTheirRangeWhenALoadStops)
{
    Fill();
    EXPECT_THROW(Load("<?xml version=\"1.0\"?><WOGU><DeviceSetting NetAddr=\"0\" PressureSensorType=\"x\" "
                      "CalibrationCode=\"20000\"/></WOGU>"),
                 EConvertError);
    EXPECT_EQ(Text("NetAddr"), "1");
    EXPECT_EQ(Text("CalibrationCode"), "1000");  // after the failing value: untouched
    pugi::xml_document doc;
    EXPECT_STREQ(Root(doc, Save()).child("DeviceSetting").attribute("NetAddr").value(), "1");
    // A value typed past the range is held at the bound too when it is read.
    SetText("TestCode", "99999");
    EXPECT_STREQ(Root(doc, Save()).child("DeviceSetting").attribute("TestCode").value(), "16383");
}

// A nominal diameter typed that is no item of the list has no index: the
// file leaves it out instead of naming the item shown before the typing.
TEST_F(WoguDataFile, TypedDuIsWrittenOnlyAsTheItemItNames)
{
    auto* du = C<QComboBox>("Du");
    struct Case {
        const char* typed;
        const char* written;  // nullptr: no attribute
    };
    const Case cases[] = {{"33", nullptr}, {"65", "9"}, {"", nullptr}};
    for (const Case& c : cases) {
        du->setCurrentIndex(2);
        du->setEditText(QString::fromUtf8(c.typed));
        pugi::xml_document doc;
        const pugi::xml_attribute a = Root(doc, Save()).child("CurrentParams").attribute("Du");
        if (c.written) EXPECT_STREQ(a.value(), c.written) << c.typed;
        else EXPECT_FALSE(a) << c.typed;
    }
}

TEST_F(WoguDataFile, EveryBoundControlExists)
{
    EXPECT_TRUE(devcommon::UnboundControls(WOGUCurrentBindings(), frame.get()).empty());
}

}  // namespace
}  // namespace wogutest
