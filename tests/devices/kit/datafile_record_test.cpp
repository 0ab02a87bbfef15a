#include <gtest/gtest.h>

#include <QDialog>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

#include "services/saveselect.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/datafile/recordtable.h"
#include "platform/exception.h"
#include "tests/main/testsupport.h"

using namespace devcommon;

namespace {

// A field of a packed record, by value: EXPECT_EQ binds its arguments to
// references, and a reference to a misaligned field is undefined behaviour.
template <class T>
T Field(T value)
{
    return value;
}

#pragma pack(push, 1)
struct TSample {
    uint8_t Day;
    uint16_t Count;
    int16_t t;
    uint16_t P;
    uint32_t Flags;
    float Q;
    double R;
    uint16_t Word;  // Index bits 0-11, Type bits 12-15
    uint8_t Spare;  // carried by no attribute
};
struct TSampleTotal {
    uint32_t Ton;
};
struct TSampleDay {
    TSample Period;
    TSampleTotal Total;
};
#pragma pack(pop)

const TField kSampleFields[] = {
    DEVCOMMON_FIELD(TSample, Day, Unsigned),
    DEVCOMMON_FIELD(TSample, Count, Unsigned),
    DEVCOMMON_FIELD(TSample, t, Hundredths),
    DEVCOMMON_FIELD(TSample, P, Thousandths),
    DEVCOMMON_FIELD(TSample, Flags, Number),
    DEVCOMMON_FIELD(TSample, Q, Real),
    DEVCOMMON_FIELD(TSample, R, Real),
    {"Index", offsetof(TSample, Word), 2, TFieldType::Bits, 0, 12},
    {"Type", offsetof(TSample, Word), 2, TFieldType::Bits, 12, 4},
};
const TField kTotalFields[] = {DEVCOMMON_FIELD(TSampleTotal, Ton, Number)};
const TRecordPart kSampleParts[] = {{nullptr, kSampleFields}};
const TRecordPart kDayParts[] = {{"Period", kSampleFields, offsetof(TSampleDay, Period)},
                                 {"Total", kTotalFields, offsetof(TSampleDay, Total)}};
const TRecordLayout kSampleLayout{"Archive", "Page", sizeof(TSample), kSampleParts};
const TRecordLayout kDayLayout{"DayArchive", "DayPage", sizeof(TSampleDay), kDayParts};

TSample Sample(uint8_t day) {
    TSample s{};
    s.Day = day;
    s.Count = 1440;
    s.t = -5;
    s.P = 65535;
    s.Flags = 0x80000001u;
    s.Q = 23.45f;
    s.R = 100.123456789012345;
    s.Word = 0xABCD;
    return s;
}

std::string Text(const pugi::xml_document& doc) {
    std::string s = DataDocumentText(doc);
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

}  // namespace

TEST(RecordTable, PageAttributesAndRoundTrip)
{
    pugi::xml_document doc;
    pugi::xml_node root = NewDataDocument(doc, "R");
    std::vector<TSample> records = {Sample(1), Sample(2)};
    records[1].Q = -0.0f;
    records[1].Word = 0;
    WriteRecordSection(root, kSampleLayout, records);
    const pugi::xml_node page = root.child("Archive").child("Page");
    EXPECT_NE(std::string(DataDocumentText(doc)).find(
                  "<Page Day=\"1\" Count=\"1440\" t=\"-0.0500000007450581\" P=\"65.5350036621094\" "
                  "Flags=\"-2147483647\" Q=\"23.4500007629395\" R=\"100.123456789012\" Index=\"3021\" Type=\"10\" />"),
              std::string::npos)
        << Text(doc);
    ASSERT_TRUE(page);

    std::vector<TSample> back;
    ReadRecordSection(root, kSampleLayout, back);
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        TSample expect = records[i];
        expect.R = 100.123456789012;  // doubles keep 15 digits
        EXPECT_EQ(0, std::memcmp(&back[i], &expect, sizeof expect)) << i;
    }
}

TEST(RecordTable, DayPagesCarryPeriodAndTotal)
{
    pugi::xml_document doc;
    pugi::xml_node root = NewDataDocument(doc, "R");
    TSampleDay day{};
    day.Period = Sample(3);
    day.Total.Ton = 100000;
    TSampleDay big = day;
    big.Total.Ton = 0xFFFFFFFFu;  // a counter past 2^31 is written negative and comes back
    WriteRecordSection(root, kDayLayout, std::vector<TSampleDay>{day, big});
    EXPECT_STREQ(root.child("DayArchive").child("DayPage").child("Total").attribute("Ton").value(), "100000");
    EXPECT_STREQ(root.child("DayArchive").last_child().child("Total").attribute("Ton").value(), "-1");
    std::vector<TSampleDay> back;
    ReadRecordSection(root, kDayLayout, back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(Field(back[0].Period.Count), 1440);
    EXPECT_EQ(Field(back[0].Total.Ton), 100000u);
    EXPECT_EQ(Field(back[1].Total.Ton), 0xFFFFFFFFu);
}

TEST(RecordTable, MissedAndErasedRecordsSurvive)
{
    // Records of skipped (all 0x00) and erased (all 0xFF) pages are kept as they are.
    TSample missed{}, erased;
    std::memset(&erased, 0xFF, sizeof erased);
    erased.Spare = 0;  // no attribute carries it: a load leaves the working record's byte
    pugi::xml_document doc;
    pugi::xml_node root = NewDataDocument(doc, "R");
    WriteRecordSection(root, kSampleLayout, std::vector<TSample>{missed, erased});
    std::vector<TSample> back;
    ReadRecordSection(root, kSampleLayout, back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(0, std::memcmp(&back[0], &missed, sizeof missed));
    // NaN floats of an erased page are written "NAN" and read back.
    EXPECT_STREQ(root.child("Archive").last_child().attribute("Q").value(), "NAN");
    // The text form has no room for a NaN's payload: a NaN comes back as a NaN.
    EXPECT_TRUE(std::isnan(back[1].Q));
    EXPECT_TRUE(std::isnan(back[1].R));
    EXPECT_EQ(Field(back[1].Day), 0xFF);
    EXPECT_EQ(Field(back[1].Count), 0xFFFF);
    EXPECT_EQ(Field(back[1].Flags), 0xFFFFFFFFu);
    EXPECT_EQ(Field(back[1].Word), 0xFFFF);
    EXPECT_EQ(Field(back[1].t), -1);
    EXPECT_EQ(Field(back[1].P), 0xFFFF);
}

TEST(RecordTable, ReadingFromHandWrittenFiles)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        "<R><Archive>"
        "<Page Day=\"1\" Count=\"7\" t=\"-0,05\" P=\"1.2345\" Index=\"904\" Type=\"1\"/>"
        "<!-- a comment -->"
        "<Other Day=\"9\"/>"
        "<Page Day=\"2\"/>"  // the rest comes from the previous page
        "<Page Day=\"3\" Count=\"x\"/>"
        "<Page Day=\"4\"/>"
        "</Archive><Archive><Page Day=\"99\"/></Archive></R>"));
    std::vector<TSample> list = {Sample(50)};
    EXPECT_THROW(ReadRecordSection(doc.child("R"), kSampleLayout, list), EConvertError);
    ASSERT_EQ(list.size(), 2u);  // the pages before the bad value stay, the bad one is not appended
    EXPECT_EQ(Field(list[0].t), -5);
    EXPECT_EQ(Field(list[0].P), 1235);
    EXPECT_EQ(Field(list[0].Word), (1u << 12) | 904u);
    EXPECT_EQ(Field(list[1].Day), 2);
    EXPECT_EQ(Field(list[1].Count), 7);
    EXPECT_EQ(Field(list[1].Word), Field(list[0].Word));

    ASSERT_TRUE(doc.load_string("<R><Archive><Page Day=\"256\"/></Archive></R>"));
    EXPECT_THROW(ReadRecordSection(doc.child("R"), kSampleLayout, list), EConvertError);
    EXPECT_TRUE(list.empty());

    ASSERT_TRUE(doc.load_string("<R/>"));
    list = {Sample(1)};
    ReadRecordSection(doc.child("R"), kSampleLayout, list);  // no section: an empty list
    EXPECT_TRUE(list.empty());
}

// A value its record field cannot hold ends the load with the conversion
// error naming the text, whatever the field's kind; the last value a field
// holds on either side comes back exactly.
TEST(RecordTable, ValuesTheirFieldCannotHoldAreRefused)
{
    const std::string refused = "";  // no value comes back
    const struct {
        const char* attribute;
        std::string text;
        std::string back;  // as a save writes the loaded field again
    } cases[] = {
        {"t", "327.67", FormatHundredths(32767)},
        {"t", "-327.68", FormatHundredths(-32768)},
        {"t", "327.68", refused},
        {"t", "-327.69", refused},
        {"t", "1e40", refused},
        {"P", "65.535", FormatThousandths(65535)},
        {"P", "65.536", refused},
        {"P", "-0.002", refused},
        {"Q", FormatReal(std::numeric_limits<float>::max()), FormatReal(std::numeric_limits<float>::max())},
        {"Q", "-3.5e38", refused},
        {"Q", "1e40", refused},
        {"Q", "INF", "INF"},  // what a save writes for an instrument's infinity
        {"Q", "NAN", "NAN"},
        {"R", "1e300", "1e+300"},
        {"Index", "4095", "4095"},
        {"Index", "4096", refused},
        {"Index", "-1", refused},
        {"Type", "15", "15"},
        {"Type", "16", refused},
        {"Count", "65536", refused},
        {"Day", "-1", refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=" + c.text);
        pugi::xml_document doc;
        pugi::xml_node page = doc.append_child("R").append_child("Archive").append_child("Page");
        page.append_attribute(c.attribute) = c.text.c_str();
        std::vector<TSample> list;
        if (c.back.empty()) {
            try {
                ReadRecordSection(doc.child("R"), kSampleLayout, list);
                ADD_FAILURE() << "loaded";
            } catch (const EConvertError& e) {
                EXPECT_NE(std::string(e.what()).find("\"" + c.text + "\""), std::string::npos) << e.what();
            }
            EXPECT_TRUE(list.empty());
            continue;
        }
        ReadRecordSection(doc.child("R"), kSampleLayout, list);
        ASSERT_EQ(list.size(), 1u);
        pugi::xml_document again;
        WriteRecordSection(again.append_child("R"), kSampleLayout, list);
        EXPECT_EQ(again.child("R").child("Archive").child("Page").attribute(c.attribute).value(), c.back);
    }
}

// A save prints its record sections straight from the records; the file must
// be the very text the document would print with every page built in it.
TEST(RecordTable, SavePrintsRecordsAsTheDocumentWould)
{
    test::ResetSettings();
    TSaveSelectForm form;
    TSaveSelectForm* const saved = SaveSelectForm;
    SaveSelectForm = &form;
    form.SetVisibleMask(927);

    TSample erased;
    std::memset(&erased, 0xFF, sizeof erased);
    TSample odd = Sample(9);
    odd.Q = -0.0f;
    odd.R = std::numeric_limits<double>::infinity();
    TSample tiny = Sample(10);
    tiny.Q = std::numeric_limits<float>::denorm_min();
    tiny.R = -1.25e-300;
    const std::vector<TSample> samples = {Sample(1), TSample{}, erased, odd, tiny};
    TSampleDay day{};
    day.Period = Sample(3);
    day.Total.Ton = 0xFFFFFFFFu;
    const std::vector<TSampleDay> days = {day, day};
    // Page attributes and a child element on one page.
    const TRecordPart mixedParts[] = {{nullptr, kTotalFields, offsetof(TSampleDay, Total)},
                                      {"Period", kSampleFields, offsetof(TSampleDay, Period)}};
    const TRecordLayout mixed{"Mixed", "MixedPage", sizeof(TSampleDay), mixedParts};

    auto fill = [&](pugi::xml_node root) {
        root.append_attribute("VersionFirmware") = "1.2 <\"&>";
        root.append_child("CurrentParams").append_attribute("A") = "x";
        WriteRecordSection(root, kSampleLayout, samples);
        WriteRecordSection(root, kDayLayout, days);
        WriteRecordSection(root, mixed, days);
        WriteRecordSection(root, kSampleLayout, std::vector<TSample>{});
        root.append_child("After").append_child("Inner");
    };
    pugi::xml_document doc;
    fill(NewDataDocument(doc, "KLRTEST"));
    const std::string expected = DataDocumentText(doc);

    test::Prompts().dialogResults = {QDialog::Accepted};
    std::ostringstream out;
    {
        TDataFileSave save("KLRTEST", "KLRTEST");
        fill(save.Root());
        save.Finish(out);
    }
    EXPECT_EQ(out.str(), expected);
    EXPECT_NE(expected.find("<Archive />"), std::string::npos) << "an empty section";
    EXPECT_NE(expected.find("Q=\"NAN\""), std::string::npos);

    // And it reads back to the same records.
    pugi::xml_document back;
    std::istringstream in(out.str());
    const pugi::xml_node root = LoadDataDocument(back, in, "KLRTEST");
    std::vector<TSampleDay> mixedBack;
    ReadRecordSection(root, mixed, mixedBack);
    ASSERT_EQ(mixedBack.size(), 2u);
    EXPECT_EQ(Field(mixedBack[1].Total.Ton), 0xFFFFFFFFu);
    EXPECT_EQ(Field(mixedBack[1].Period.Count), 1440);
    SaveSelectForm = saved;
}
