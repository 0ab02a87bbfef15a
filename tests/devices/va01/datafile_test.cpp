// The VA-01 data file: what it holds, what loads back, and what it refuses.
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <cmath>
#include <limits>
#include <sstream>

#include <pugixml.hpp>

#include "widgets/custombitedit.h"
#include "widgets/goodtable.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/va01/va01datafile.h"
#include "platform/exception.h"
#include "tests/devices/va01/page_fixture.h"

namespace va01test {
namespace {

// Registry-style key under which StoredMask looks up the page's remembered choices. A nullopt
// result means nothing is stored under that name.
const char* const Key = "\\Software\\Kestrane\\Parvolite\\GUO1";

class Va01DataFile : public Va01Page {
protected:
    std::string Save() { return SaveFile(); }
    void Load(const std::string& text) { LoadFile(text); }
    // A parse failure is recorded as a non-fatal expectation, and the GU01 child is returned
    // either way, so a bad text yields an empty node instead of stopping the test.
    static pugi::xml_node Root(pugi::xml_document& doc, const std::string& text)
    {
        EXPECT_TRUE(doc.load_string(text.c_str()));
        return doc.child("GU01");
    }
    // Everything the unit has, read into the page.
    void ReadEverything()
    {
        ArchiveOnUnit();
        // Three entries are put on the unit. The stores checked after the round trip hold two of
        // them.
        unit.AddJournal({24, 6, 9, 10, 20}, 4, {17, 0, 0, 0, 0, 0});
        unit.AddJournal({24, 6, 8, 11, 5}, 23, {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA});
        unit.AddJournal({24, 5, 1, 0, 0}, 4, {1, 0, 0, 0, 0, 0});
        // The checks below show 1500 as CurrentExpense1 "1.50000" and 0x21 as NotStaff1's bit
        // flags.
        unit.SetNow(1500, 250, 0x21, 0x03);
        Click("GetMainParamButton");
        Select(3);
        Click("GetMainAdjustButton");
        Click("GetArchive");
        // Asserting on the console line makes sure each read has finished before the next button
        // is clicked.
        ASSERT_EQ(LastLine(), "Архив считан");
        Click("GetJournal");
        ASSERT_EQ(LastLine(), "Журнал считан");
    }
};

TEST_F(Va01DataFile, WhatTheUnitGaveLoadsIntoAFreshPageAndSavesTheSame)
{
    ReadEverything();
    const std::string first = Save();
    EXPECT_EQ(smallunittest::StoredMask(Key, "SaveParams"), std::nullopt);  // the default choice, confirmed, stays unstored
    pugi::xml_document doc;
    pugi::xml_node root = Root(doc, first);
    EXPECT_FALSE(root.first_attribute()) << "the root carries no attributes";
    std::vector<std::string> sections;
    for (pugi::xml_node n : root.children()) sections.push_back(n.name());
    // Sections are written in a fixed order, and the saved text must match byte for byte after a
    // reload, so the order is part of the format.
    EXPECT_EQ(sections, (std::vector<std::string>{"CurrentParams", "DeviceSetting", "DayArchive", "HourArchive", "Journal"}));
    const pugi::xml_node day = root.child("DayArchive").first_child();
    EXPECT_STREQ(day.attribute("Date").value(), "10.06.2024");
    EXPECT_FALSE(day.attribute("Time")) << "a day has no time";
    EXPECT_FALSE(day.attribute("FromHours"));
    EXPECT_STREQ(root.child("HourArchive").first_child().attribute("Time").value(), "02:00:00");
    EXPECT_STREQ(root.child("DeviceSetting").attribute("Serial").value(), "00001234");
    EXPECT_STREQ(root.child("DeviceSetting").attribute("ImpulseWeight1").value(), "5");

    // Copies are taken before Renew, so the original records remain to compare against whatever
    // the fresh page loads.
    const auto days = frame->ArchiveStore.Days;
    const auto hours = frame->ArchiveStore.Hours;
    const auto journal = frame->ArchiveStore.Journal;
    Renew();
    host.saveNameClears = 0;
    Load(first);
    EXPECT_EQ(host.saveNameClears, 1);
    // Saving the loaded page must reproduce the first file exactly, which shows nothing is lost or
    // reformatted on the way through the store.
    EXPECT_EQ(Save(), first);
    ASSERT_EQ(frame->ArchiveStore.Days.size(), days.size());
    for (size_t i = 0; i < days.size(); ++i) {
        const auto &a = days[i], &b = frame->ArchiveStore.Days[i];
        EXPECT_EQ(a.V1_total, b.V1_total);
        EXPECT_EQ(a.Tns2, b.Tns2);
        // TimeStamp counts days, so 1.0 / 86400 allows one second of drift through the file's date
        // and time texts.
        EXPECT_NEAR(a.TimeStamp, b.TimeStamp, 1.0 / 86400);
        EXPECT_EQ(b.FromHours, 0) << "a loaded day was read, not made of hours";
    }
    ASSERT_EQ(frame->ArchiveStore.Hours.size(), hours.size());
    // Index 47 is the last of the 48 hour rows.
    EXPECT_EQ(frame->ArchiveStore.Hours[47].V1, hours[47].V1);
    EXPECT_NEAR(frame->ArchiveStore.Hours[47].TimeStamp, hours[47].TimeStamp, 1.0 / 86400);
    ASSERT_EQ(frame->ArchiveStore.Journal.size(), 2u);
    EXPECT_EQ(frame->ArchiveStore.Journal[1].NewValue, journal[1].NewValue);
    EXPECT_EQ(frame->HourArchive->RowCount(), 48);
    EXPECT_EQ(frame->JournalListView->GetCells(0, 1), "Наличие реакций на пар-ры 2 канала от НС5_2");
    EXPECT_EQ(Text("CurrentExpense1"), "1.50000");
    EXPECT_EQ(C<TCustomBitEdit>("NotStaff1")->BitFlags(), 0x21);
}

TEST_F(Va01DataFile, AnUnreadPageWritesOnlyWhatIsAlwaysThere)
{
    const std::string text = Save();
    pugi::xml_document doc;
    pugi::xml_node root = Root(doc, text);
    // With nothing read, CurrentParams still carries exactly six attributes in this order.
    // DeviceSetting leaves out the empty Serial and the unchosen weight but always writes
    // TimeCorrection and NSReaction5_2.
    EXPECT_FALSE(root.child("DayArchive") || root.child("HourArchive") || root.child("Journal"))
        << "a section without records is left out, not written empty";
    const pugi::xml_node cur = root.child("CurrentParams");
    std::vector<std::string> names;
    for (pugi::xml_attribute a : cur.attributes()) names.push_back(a.name());
    EXPECT_EQ(names, (std::vector<std::string>{"NS1", "NS2", "CurrentDate", "CurrentTime", "InitDate", "InitTime"}));
    const pugi::xml_node set = root.child("DeviceSetting");
    EXPECT_FALSE(set.attribute("Serial")) << "an empty edit";
    EXPECT_FALSE(set.attribute("ImpulseWeight1")) << "no weight chosen";
    EXPECT_STREQ(set.attribute("TimeCorrection").value(), "0");
    EXPECT_TRUE(set.attribute("NSReaction5_2"));

    // Loading it keeps typed texts and takes away the weight chosen meanwhile.
    SetText("gMin1", "0.500");
    C<QComboBox>("Weight1")->setCurrentIndex(3);
    Load(text);
    EXPECT_EQ(Text("gMin1"), "0.500");
    EXPECT_EQ(C<QComboBox>("Weight1")->currentIndex(), -1);
}

TEST_F(Va01DataFile, SectionsTheFileLacksEmptyTheGridsAndKeepTheControls)
{
    ReadEverything();
    SetText("Serial", "777");
    // The file holds only CurrentParams with Ton. That value reaches CurrentTotalTime, while the
    // typed Serial survives and every grid and the journal store are emptied.
    Load("<GU01><CurrentParams Ton=\"12:34\"/></GU01>");
    EXPECT_EQ(Text("CurrentTotalTime"), "12:34");
    EXPECT_EQ(Text("Serial"), "777");
    EXPECT_EQ(frame->DayArchive->RowCount(), 0);
    EXPECT_EQ(frame->HourArchive->RowCount(), 0);
    EXPECT_EQ(frame->JournalListView->RowCount(), 0);
    EXPECT_TRUE(frame->ArchiveStore.Journal.empty());
}

TEST_F(Va01DataFile, RecordPagesReadWhatTheyHold)
{
    // Date texts are read as dd.MM.yyyy. NewValue is a signed 64-bit number stored little-endian
    // in 8 bytes, so the minimum puts 0x80 in the last byte and the maximum puts 0x7F there after
    // seven 0xFF.
    Load("<GU01>"
         "<DayArchive><DayPage Date=\"02.06.2024\" V1=\"1.5\"/><Note/><DayPage Date=\"01.06.2024\"/></DayArchive>"
         "<HourArchive><HourPage Time=\"13:00:00\" Tw1=\"60\"/></HourArchive>"
         "<Journal><JournalPage Date=\"01.06.2024\" Time=\"10:20:00\" Index=\"4\" NewValue=\"-9223372036854775808\"/>"
         "<JournalPage NewValue=\"9223372036854775807\"/><JournalPage NewValue=\"0\"/></Journal>"
         "</GU01>");
    const auto& s = frame->ArchiveStore;
    ASSERT_EQ(s.Days.size(), 2u) << "a foreign child is no record";
    EXPECT_EQ(s.Days[0].V1, 1.5);
    EXPECT_EQ(s.Days[1].V1, 0) << "a missing number reads zero";
    ASSERT_EQ(s.Hours.size(), 1u);
    // 13.0 / 24 is the fraction of a day for 13:00, with no date part added.
    EXPECT_DOUBLE_EQ(s.Hours[0].TimeStamp, 13.0 / 24) << "a time alone is on day zero";
    ASSERT_EQ(s.Journal.size(), 3u);
    EXPECT_EQ(s.Journal[0].NewValue, (std::array<uint8_t, 8>{0, 0, 0, 0, 0, 0, 0, 0x80}));
    EXPECT_EQ(s.Journal[1].NewValue, (std::array<uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
    const std::string saved = Save();
    EXPECT_NE(saved.find("NewValue=\"-9223372036854775808\""), std::string::npos);
    EXPECT_NE(saved.find("NewValue=\"9223372036854775807\""), std::string::npos);
    EXPECT_NE(saved.find("NewValue=\"0\""), std::string::npos);
    // The file lists 2 June first, but the grid's first row is 1 June, shown as dd/MM/yy.
    EXPECT_EQ(frame->DayArchive->GetCells(0, 0), "01/06/24") << "oldest first";
}

TEST_F(Va01DataFile, RefusedFilesAndValues)
{
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"<GU02><CurrentParams Ton=\"1\"/></GU02>", "another model's root"},
        {"<GU01><CurrentParams Ton=\"1\"", "not well-formed"},
        {"<GU01><HourArchive><HourPage Tw1=\"256\"/></HourArchive></GU01>", "a minute count beyond its byte"},
        {"<GU01><DayArchive><DayPage V1=\"1,5\"/></DayArchive></GU01>", "a comma in a real"},
        {"<GU01><Journal><JournalPage NewValue=\"9223372036854775808\"/></Journal></GU01>", "beyond 64 bits"},
        {"<GU01><Journal><JournalPage NewValue=\"12x\"/></Journal></GU01>", "not a number"},
        {"<GU01><DayArchive><DayPage Date=\"31.02.2024\"/></DayArchive></GU01>", "no such day"},
    };
    // Each text must throw Exception, whether the fault is in the root, the XML, a value's range,
    // its syntax or its date.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_THROW(Load(c.text), Exception);
    }
    try {
        // Only the message for the wrong root is checked.
        Load(cases[0].text);
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Структура файа не соответствует выбранному типу прибора");
    }
}

TEST_F(Va01DataFile, AFailedWriteRemembersNoChoice)
{
    test::Prompts().dialogResults.push_back(QDialog::Accepted);
    std::ostringstream out;
    // badbit makes the write fail after the dialog is accepted. The choice made in that dialog
    // must not be stored when the save throws.
    out.setstate(std::ios::badbit);
    EXPECT_THROW(frame->SaveToStream(out), Exception);
    EXPECT_EQ(smallunittest::StoredMask(Key, "SaveParams"), std::nullopt);
}

TEST(Va01RecordReal, FixedDownToAHundredThousandthThenExponent)
{
    // Values from 0.00001 up to below 1e15 are written in fixed form with up to 15 significant
    // digits. Smaller or larger values use E notation with no plus sign or leading zeros. NaN and
    // the infinities get upper-case words.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {0.57, "0.57"},
        {-2.5, "-2.5"},
        {1.0 / 3, "0.333333333333333"},
        {0.00001, "0.00001"},
        {0.000012345, "0.000012345"},
        {0.000001, "1E-6"},
        {-1.5e-7, "-1.5E-7"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {2.5e20, "2.5E20"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FormatRecordReal(value), text);
        const double back = devcommon::ParseReal(FormatRecordReal(value));
        // NaN never equals itself, so it is checked with isnan. 1/3 comes back only as its
        // 15-digit text, so that case is compared with the truncated value.
        if (std::isnan(value))
            EXPECT_TRUE(std::isnan(back));
        else
            EXPECT_EQ(back, value == 1.0 / 3 ? 0.333333333333333 : value);
    }
}

}  // namespace
}  // namespace va01test
