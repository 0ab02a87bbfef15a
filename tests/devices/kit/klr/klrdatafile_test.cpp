// The data file of every КЛР model through the family's kit: round trips,
// the section choice, refused files, missing sections and a bad value, on a
// stand-in page of each model.
#include <gtest/gtest.h>

#include <algorithm>

#include "services/saveselect.h"
#include "devices/kit/datafile/datafile.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/devices/kit/klr/klrdatafile_page.h"

using namespace klrtest;

namespace {

template <class M>
class KlrDataFile : public TDataFileTest<M> {};

using Models = ::testing::Types<TKLR30, TKLR130>;
TYPED_TEST_SUITE(KlrDataFile, Models);

// The current scheme numbers a model keeps in its holding image (none: nothing to check).
template <class M>
void ExpectSchemesInTheImage(TPage<M>& p) {
    if constexpr (M::HoldingWords > 0) {
        EXPECT_EQ(p.holding[KLR_30_namespace::SchemeNumberWord],
                  p.template Find<QComboBox>("ShemeConture_1")->currentIndex());
        EXPECT_EQ(p.holding[KLR_30_namespace::SchemeNumberWord + 1],
                  p.template Find<QComboBox>("ShemeConture_2")->currentIndex());
    }
}

}  // namespace

TYPED_TEST(KlrDataFile, SaveLoadSaveGivesTheSameDocument) {
    using M = TypeParam;
    TPage<M> a;
    a.Fill(1);
    FillRecords(a, 5);
    const std::string first = Save(a);

    TPage<M> b;
    b.Fill(500);
    b.version = "other";
    const QString password = b.template Find<QLineEdit>("Password")->text();
    Load(b, first);
    EXPECT_EQ(b.version, a.version);
    EXPECT_EQ(b.template Find<QLineEdit>("VersionFirmware")->text().toStdString(), a.version);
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
    EXPECT_EQ(this->host.clears, 1);
    EXPECT_EQ(b.template Find<QLineEdit>("Password")->text(), password);  // the setup password is not in the file
    // The loaded schemes are the current scheme numbers.
    ExpectSchemesInTheImage(b);
}

TYPED_TEST(KlrDataFile, RecordPagesInTheDocument) {
    using M = TypeParam;
    TPage<M> a;
    a.Fill(1);
    FillRecords(a, 1);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    const pugi::xml_node root = doc.child(M::Root);
    EXPECT_STREQ(root.attribute("VersionFirmware").value(), M::Version);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"CurrentParams", "DeviceSetting", "HourArchive", "DayArchive",
                                                          "MonthArchive", "NotStaffArchive", "Journal",
                                                          "CalibrationTable"}));
    const pugi::xml_node main = root.child("CurrentParams").child("MainParams");
    EXPECT_EQ(std::distance(main.attributes_begin(), main.attributes_end()), 50);
    EXPECT_STREQ(root.child("CurrentParams").child("SysErrCounters").last_attribute().name(), "Err11");
    const pugi::xml_node ds = root.child("DeviceSetting");
    EXPECT_STREQ(ds.child("ChanelReaction").last_attribute().name(), "Reaction_31");
    EXPECT_STREQ(ds.child("ContureReaction").last_attribute().name(), "Reaction_21");
    EXPECT_STREQ(ds.child("koefK_P").first_attribute().name(), "AP_1");
    EXPECT_TRUE(ds.child("koefK_P").attribute("AP_4"));
    EXPECT_TRUE(ds.child("ThermoParams").attribute("AditionalParams"));
    EXPECT_STREQ(ds.child("ThermoParams").attribute("dt_lo").value(),
                 a.template Find<QLineEdit>("dt_Lo")->text().toUtf8());
    EXPECT_STREQ(ds.child("AT_100").child_value(), a.template Find<QLineEdit>("KT_100")->text().toUtf8());
    // Record pages: the scaled and real forms, the journal word split in two.
    const pugi::xml_node hour = root.child("HourArchive").child("HourPage");
    EXPECT_STREQ(hour.attribute("t1").value(), "-0.0500000007450581");
    EXPECT_STREQ(hour.attribute("P1").value(), "65.5350036621094");
    EXPECT_STREQ(hour.attribute("Q1").value(), "23.4500007629395");
    EXPECT_EQ(std::distance(hour.attributes_begin(), hour.attributes_end()), 44);
    EXPECT_STREQ(hour.last_attribute().name(), "EV4");
    const pugi::xml_node day = root.child("DayArchive").child("DayPage");
    EXPECT_EQ(ChildNames(day), (std::vector<std::string>{"Period", "Total"}));
    EXPECT_STREQ(day.child("Period").attribute("Ton").value(), "1440");
    EXPECT_STREQ(day.child("Total").attribute("Ton").value(), "100000");
    EXPECT_STREQ(day.child("Total").attribute("EV4").value(), "-1");
    EXPECT_STREQ(root.child("CalibrationTable").child("Measure").attribute("T").value(), "123456.789");
}

TYPED_TEST(KlrDataFile, SectionChoice) {
    using M = TypeParam;
    TPage<M> a;
    a.Fill(1);
    FillRecords(a, 1);
    std::string text;
    EXPECT_THROW(text = Save(a, 0), Exception);  // cancelled
    EXPECT_TRUE(text.empty());
    {
        platform::TRegistry reg;
        EXPECT_FALSE(reg.OpenKey(M::Key, false) && reg.ValueExists("SaveParams"));
    }

    this->SetSaveParams(0);
    try {
        Save(a);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Нет данных для сохранения");
    }

    // Only the archives while the lists are empty: the declaration and the root.
    this->SetSaveParams(devcommon::SectionHourArchive | devcommon::SectionDayArchive);
    TPage<M> empty;
    EXPECT_EQ(Save(empty), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<") + M::Root +
                               " VersionFirmware=\"" + M::Version + "\" />\r\n");

    // NS and operator journal checked, only the NS journal holds records.
    this->SetSaveParams(devcommon::SectionNotStaffArchive | devcommon::SectionJournal);
    a.journal.clear();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    EXPECT_EQ(ChildNames(doc.child(M::Root)), std::vector<std::string>{"NotStaffArchive"});
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(M::Key, false));
    EXPECT_EQ(reg.ReadInteger("SaveParams"), int32_t(devcommon::SectionNotStaffArchive | devcommon::SectionJournal));
}

TYPED_TEST(KlrDataFile, RefusedFilesChangeNothing) {
    using M = TypeParam;
    TPage<M> a;
    a.Fill(1);
    FillRecords(a, 2);
    const std::string before = Save(a);
    const std::string other = std::string("<?xml version=\"1.0\"?><") + M::OtherRoot +
                              " VersionFirmware=\"x\"><CurrentParams/></" + M::OtherRoot + ">";
    const std::string broken = std::string("<") + M::Root + " VersionFirmware=\"x\"><CurrentParams></" + M::Root + ">";
    for (const std::string& text : {other, broken, std::string()}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Load(a, text), Exception);
        EXPECT_EQ(a.version, M::Version);
        EXPECT_TRUE(a.calls.empty());
        EXPECT_EQ(Save(a), before);
    }
}

TYPED_TEST(KlrDataFile, MissingSectionsAreSkipped) {
    using M = TypeParam;
    TPage<M> a;
    a.Fill(1);
    FillRecords(a, 2);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    pugi::xml_node root = doc.child(M::Root);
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

    TPage<M> b;
    b.Fill(7);
    FillRecords(b, 3);
    b.version = "mine";
    if constexpr (M::HoldingWords > 0) {
        b.holding[KLR_30_namespace::SchemeNumberWord] = 77;
    }
    const QString q1 = b.template Find<QLineEdit>("Q1Current")->text();
    Load(b, devcommon::DataDocumentText(doc));
    EXPECT_EQ(b.version, "mine");
    EXPECT_EQ(b.template Find<QLineEdit>("VersionFirmware")->text(), "mine");
    EXPECT_EQ(b.template Find<QLineEdit>("Q1Current")->text(), q1);  // current values kept
    EXPECT_EQ(b.template Find<QLineEdit>("SerialNumber")->text(), a.template Find<QLineEdit>("SerialNumber")->text());
    ASSERT_EQ(b.hours.size(), 2u);
    EXPECT_EQ(b.hours[1].Year, 22);
    EXPECT_TRUE(b.days.empty() && b.months.empty() && b.notStaff.empty() && b.journal.empty() && b.points.empty());
    // No ThermoParams: the schemes are left alone; every grid refilled.
    if constexpr (M::HoldingWords > 0) {
        EXPECT_EQ(b.holding[KLR_30_namespace::SchemeNumberWord], 77);
    }
    EXPECT_EQ(b.calls, (std::vector<std::string>{"hour", "day", "month", "ns", "journal", "calibration", "show"}));
}

TYPED_TEST(KlrDataFile, ABadValueEndsTheLoadThere) {
    using M = TypeParam;
    TPage<M> a;
    a.Fill(1);
    FillRecords(a, 3);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    pugi::xml_node root = doc.child(M::Root);
    // The second day page carries letters where a number belongs.
    root.child("DayArchive").first_child().next_sibling().child("Total").attribute("Ton").set_value("много");

    TPage<M> b;
    b.Fill(9);
    FillRecords(b, 1);
    const size_t months = b.months.size();
    try {
        Load(b, devcommon::DataDocumentText(doc));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("много"), std::string::npos);
    }
    EXPECT_EQ(b.template Find<QLineEdit>("SerialNumber")->text(), a.template Find<QLineEdit>("SerialNumber")->text());
    EXPECT_EQ(b.hours.size(), a.hours.size());  // read and refilled
    EXPECT_EQ(b.days.size(), 1u);               // the pages before the bad one
    EXPECT_EQ(b.months.size(), months);         // not reached
    EXPECT_EQ(b.calls, (std::vector<std::string>{"scheme", "enable", "hour"}));  // the day grid is not refilled
}

// A value element that is there but holds no text: to the КЛР-Н30 it holds
// no value whatever its form, and the load stops there; to the КЛР-Н130 a
// text element holds an empty text and the load goes on, the other forms
// stop it. An attribute there with an empty value is an empty text to both.
TYPED_TEST(KlrDataFile, AValueElementWithoutText) {
    using M = TypeParam;
    TPage<M> a;
    a.Fill(1);
    standin::ExpectValueElementsWithoutText(a, Save(a), M::EmptyTextElementStops,
                                            [](TPage<M>& p, const std::string& text) { Load(p, text); });
}
