// The one-heat-system records in a data file: every field of the 64-, 128-
// and 16-byte records and of the calibration points back byte for byte, and
// the conversions at the edges of their forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "devices/family-onesystem/klronedatafile.h"
#include "platform/exception.h"
#include "tests/devices/family-onesystem/datafile/onefile_page.h"

using namespace devcommon;
using namespace devcommon::klrone;
using namespace onetest;

namespace onetest {

// Fills every field of an hour page with values at or near the limits of their types: INT16_MIN
// and INT16_MAX, all-ones masks, a tiny float and a large one. A few fields vary with i so that
// each sample record differs from the others.
HourArchiveStruct SampleHour(int i)
{
    // Value-initialisation zeroes the whole record, reserved bytes included. Those bytes then
    // compare equal in a byte-for-byte check.
    HourArchiveStruct h{};
    h.Year = 24, h.Month = uint8_t(1 + i % 12), h.Date = uint8_t(1 + i % 28), h.Hour = uint8_t(i % 24);
    h.Ton = 60, h.Toff = uint8_t(i), h.tcw = int16_t(-512 + i), h.Pcw = 1234;
    h.SysNS = 0x1FFF, h.ExtrEvnt = 0x3F;
    h.Q = 23.45f + float(i), h.G1 = -1.5f, h.G2 = 1e-7f, h.V1 = 123456.789f, h.V2 = 0, h.V3 = 65535.5f;
    h.t1 = -5, h.t2 = 2345, h.t1mw = INT16_MIN, h.t2mw = INT16_MAX, h.P1 = 65535, h.P2 = 1;
    h.Sheme = uint8_t(i % 11), h.CHNS = 0x80000001u, h.TCNS = 0xFFFF;
    h.EV1 = 1, h.EV2 = 2, h.EV3 = 255, h.TCwork = 59, h.TworkV3 = uint8_t(i);
    return h;
}

// Fills the Period half with the same field set as an hour page and the Total half with 32-bit
// counters. Total.Toff holds 0x80000000 and Total.EV1 holds 0xFFFFFFFF; these show in the file as
// -2147483648 and -1.
DayArchiveStruct SampleDay(int i)
{
    DayArchiveStruct d{};
    DayArchivePeriod& p = d.Period;
    p.Year = 24, p.Month = uint8_t(1 + i % 12), p.Date = 1, p.Hour = 0;
    p.Ton = 1440, p.Toff = 65535, p.tcw = -150, p.Pcw = 65535, p.SysNS = 0x7FFF, p.ExtrEvnt = 1;
    p.Q = 1.5f * float(i), p.G1 = 100, p.G2 = -0.125f, p.V1 = 7.5f, p.V2 = 1e6f, p.V3 = 3.25f;
    p.t1 = 0, p.t2 = -1, p.t1mw = 9999, p.t2mw = -9999, p.P1 = 1500, p.P2 = 64;
    p.Sheme = 0x47, p.CHNS = 0xFFFFFFFFu, p.TCNS = 0x8001;
    p.EV1 = 300, p.EV2 = 1, p.EV3 = 65535, p.TCwork = 1439, p.TworkV3 = 2;
    DayArchiveTotal& t = d.Total;
    t.Ton = 100000, t.Toff = 0x80000000u, t.Q = 1e5f, t.G1 = 0.5f, t.G2 = 2.5f, t.V1 = 3, t.V2 = 4, t.V3 = 5;
    t.EV1 = 0xFFFFFFFFu, t.EV2 = 7, t.EV3 = 8, t.TCwork = 0x7FFFFFFFu, t.TworkV3 = uint32_t(i);
    return d;
}

// Index counts down from 0xFFF, the largest 12-bit value, and Type keeps only the low four bits of
// i. In the hand-written test both read back from a single 16-bit word.
JournalStruct SampleJournal(int i)
{
    JournalStruct j{};
    j.Year = 24, j.Month = 2, j.Date = 29, j.Hour = 23, j.Min = 59, j.Sec = uint8_t(i);
    j.Index = uint16_t(0xFFF - i), j.Type = uint16_t(i & 0xF);
    j.OldVal = 0xBF800000u;  // the bit pattern of -1.0f
    // The unsigned product wraps at 32 bits, so each i gives a different bit pattern, and i = 0
    // gives 0.
    j.NewVal = uint32_t(i) * 2654435761u;
    return j;
}

}  // namespace onetest

namespace {

// Writes the records into a fresh pugixml document with the given layout and reads them back into
// an empty vector. Reader and writer are therefore exercised with the same layout.
template <class T>
std::vector<T> RoundTrip(const TRecordLayout& layout, const std::vector<T>& records)
{
    pugi::xml_document doc;
    WriteRecordSection(doc, layout, records);
    std::vector<T> back;
    ReadRecordSection(doc, layout, back);
    return back;
}

// The size is asserted first so the loop cannot index past the shorter vector. Comparing through
// Bytes catches NaN patterns and reserved bytes, which comparing floats with == would miss.
template <class T>
void ExpectSameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(Bytes(a[i]), Bytes(b[i])) << "record " << i;
}

// Missed (all 0x00) and erased (all 0xFF) pages are records like any other.
template <class T>
T Blank(uint8_t byte)
{
    // The memset covers the whole object, padding and reserved bytes too. T must be trivially
    // copyable for this to be meaningful.
    T r;
    std::memset(&r, byte, sizeof r);
    return r;
}

}  // namespace

TEST(OneRecordFile, EveryRecordComesBackByteForByte)
{
    std::vector<HourArchiveStruct> hours;
    std::vector<DayArchiveStruct> days;
    std::vector<JournalStruct> journal;
    // Five varied samples of each kind of record.
    for (int i = 0; i < 5; ++i) {
        hours.push_back(SampleHour(i));
        days.push_back(SampleDay(i));
        journal.push_back(SampleJournal(i));
    }
    // A value-initialised record stands for an all-zero page.
    hours.push_back(HourArchiveStruct{});
    days.push_back(DayArchiveStruct{});
    journal.push_back(Blank<JournalStruct>(0));
    journal.push_back(Blank<JournalStruct>(0xFF));
    // An erased page: every field 0xFF (a float NaN among them), the reserved
    // bytes left as a load leaves them.
    HourArchiveStruct erased = Blank<HourArchiveStruct>(0xFF);
    // Only the reserved bytes are zero; every data field keeps its 0xFF bytes.
    std::memset(erased.Reserved, 0, sizeof erased.Reserved);
    // Packed fields: stored through memcpy, never through a float pointer.
    const float inf = std::numeric_limits<float>::infinity();
    // The six listed float fields become +infinity. Every other field keeps its 0xFF bytes.
    for (void* f : {(void*)&erased.Q, (void*)&erased.G1, (void*)&erased.G2, (void*)&erased.V1, (void*)&erased.V2,
                    (void*)&erased.V3})
        std::memcpy(f, &inf, sizeof inf);
    hours.push_back(erased);

    // The Day and Month layouts share DayArchiveStruct, and NotStaff and Journal share
    // JournalStruct. The same vectors therefore go through both layouts of each pair.
    ExpectSameBytes(RoundTrip(HourArchiveLayout, hours), hours);
    ExpectSameBytes(RoundTrip(DayArchiveLayout, days), days);
    ExpectSameBytes(RoundTrip(MonthArchiveLayout, days), days);
    ExpectSameBytes(RoundTrip(NotStaffArchiveLayout, journal), journal);
    ExpectSameBytes(RoundTrip(JournalLayout, journal), journal);
    // The second point brings a negative value and a very small exponent.
    const std::vector<CalibrationDataType> points = {{1.5, 2.5, 123456.789, 100.0}, {0.1, -0.2, 1e-9, 750.0}};
    ExpectSameBytes(RoundTrip(CalibrationLayout, points), points);
}

TEST(OneRecordFile, PagesCarryTheirAttributesInFileOrder)
{
    pugi::xml_document doc;
    std::vector<HourArchiveStruct> hours = {SampleHour(0)};
    std::vector<DayArchiveStruct> days = {SampleDay(0)};
    // Each layout writes its own section under the document.
    WriteRecordSection(doc, HourArchiveLayout, hours);
    WriteRecordSection(doc, MonthArchiveLayout, days);
    std::vector<std::string> names;
    // Attributes iterate in the order they were written. Comparing the whole vector fails on any
    // reordered, missing or extra attribute.
    for (pugi::xml_attribute a : doc.child("HourArchive").child("HourPage").attributes()) names.push_back(a.name());
    const std::vector<std::string> period = {"Year", "Month", "Date",  "Hour",  "Ton",     "Toff", "tcw", "Pcw",
                                             "SysNS", "ExtrEvnt", "Q", "G1",   "G2",      "V1",   "V2",  "V3",
                                             "t1",   "t2",    "t1mw",  "t2mw",  "P1",      "P2",   "Sheme", "CHNS",
                                             "TCNS", "TCwork", "TworkV3", "EV1", "EV2",    "EV3"};
    EXPECT_EQ(names, period);
    const pugi::xml_node month = doc.child("MonthArchive").child("MonthPage");
    // ChildNames lists the element children of the page, so a month page holds exactly a Period
    // and then a Total.
    EXPECT_EQ(ChildNames(month), (std::vector<std::string>{"Period", "Total"}));
    names.clear();
    for (pugi::xml_attribute a : month.child("Total").attributes()) names.push_back(a.name());
    EXPECT_EQ(names, (std::vector<std::string>{"Ton", "Toff", "Q", "G1", "G2", "V1", "V2", "V3", "TCwork", "TworkV3",
                                               "EV1", "EV2", "EV3"}));
    // Values at the edges of their forms.
    const pugi::xml_node h = doc.child("HourArchive").child("HourPage");
    // tcw -512 is written scaled by 1/100 and formed in single precision: float(-5.12) printed to
    // 15 significant digits gives -5.11999988555908.
    EXPECT_STREQ(h.attribute("tcw").value(), "-5.11999988555908");
    // Pcw 1234 is scaled by 1/1000, giving 1.234 as a float.
    EXPECT_STREQ(h.attribute("Pcw").value(), "1.23399996757507");
    // P1 65535 reads as unsigned, giving 65.535 as a float rather than a negative value.
    EXPECT_STREQ(h.attribute("P1").value(), "65.5350036621094");
    // CHNS 0x80000001 is written as signed 32-bit: 2147483649 − 4294967296 = −2147483647.
    EXPECT_STREQ(h.attribute("CHNS").value(), "-2147483647");
    // Q 23.45f printed to 15 significant digits.
    EXPECT_STREQ(h.attribute("Q").value(), "23.4500007629395");
    // EV1 0xFFFFFFFF written as signed 32-bit is -1.
    EXPECT_STREQ(month.child("Total").attribute("EV1").value(), "-1");
    // Toff 0x80000000 is INT32_MIN.
    EXPECT_STREQ(month.child("Total").attribute("Toff").value(), "-2147483648");
}

// Hand-written pages: what each text reads as, and which fields a page that
// lacks attributes keeps from the page before it.
TEST(OneRecordFile, HandWrittenPages)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        "<KLR120>"
        "<HourArchive>"
        "<HourPage Year='24' Ton='60' tcw='abc' t1='0,125' t2='-0.125' P1='0.0625' CHNS='2147483649' Q='NAN' G1='-INF'/>"
        "<Comment/>"
        "<HourPage Month='7'/>"
        "</HourArchive>"
        "<DayArchive><DayPage><Period Ton='300'/><Total Ton='4294967295' Q='1.5'/></DayPage>"
        "<DayPage><Period Ton='7'/></DayPage></DayArchive>"
        "<Journal><JournalPage Index='2' Type='3'/><JournalPage Type='15'/><JournalPage Index='4096'/></Journal>"
        "</KLR120>"));
    // The reader is handed the root element rather than the document and finds the section among
    // its children.
    const pugi::xml_node root = doc.child("KLR120");
    std::vector<HourArchiveStruct> hours;
    ReadRecordSection(root, HourArchiveLayout, hours);
    ASSERT_EQ(hours.size(), 2u);
    EXPECT_EQ(Field(hours[0].tcw), 0);          // no number reads 0
    EXPECT_EQ(Field(hours[0].t1), 13);          // 12.5 away from zero
    // −0.125 × 100 = −12.5, which rounds away from zero to −13 and is stored as 0xFFF3.
    EXPECT_EQ(uint16_t(hours[0].t2), 0xFFF3u);  // -13
    // 0.0625 × 1000 = 62.5, which rounds away from zero to 63.
    EXPECT_EQ(Field(hours[0].P1), 63);
    // 2147483649 is read as unsigned and gives 0x80000001, the same field the writer shows as
    // −2147483647.
    EXPECT_EQ(Field(hours[0].CHNS), 0x80000001u);
    EXPECT_TRUE(std::isnan(Field(hours[0].Q)));
    EXPECT_EQ(Field(hours[0].G1), -std::numeric_limits<float>::infinity());
    // The second page keeps what the first gave the fields it lacks.
    EXPECT_EQ(Field(hours[1].Month), 7);
    EXPECT_EQ(Field(hours[1].Year), 24);
    EXPECT_EQ(Field(hours[1].Ton), 60);

    std::vector<DayArchiveStruct> days;
    ReadRecordSection(root, DayArchiveLayout, days);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(Field(days[0].Period.Ton), 300);
    // 4294967295 still fits the 32-bit Total.Ton.
    EXPECT_EQ(Field(days[0].Total.Ton), 0xFFFFFFFFu);
    EXPECT_EQ(Field(days[1].Period.Ton), 7);
    EXPECT_EQ(Field(days[1].Total.Q), 1.5f);  // no Total: the previous page's

    std::vector<JournalStruct> journal;
    // An index past its 12 bits is refused; the pages before it stay.
    EXPECT_THROW(ReadRecordSection(root, JournalLayout, journal), EConvertError);
    ASSERT_EQ(journal.size(), 2u);
    // Index and Type share the 16-bit word at byte offset 6. 0x3002 is Type 3 in the top four bits
    // and Index 2 in the low twelve.
    uint16_t word;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&journal[0]) + 6, 2);
    EXPECT_EQ(word, 0x3002);
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&journal[1]) + 6, 2);
    // 0xF002 is Type 15 in the top four bits, with Index 2 kept from the first page.
    EXPECT_EQ(word, 0xF002);  // Type alone: the index bits stay
}

// A value that does not fit its field ends the load there; the pages before
// it stay.
TEST(OneRecordFile, ValueOutOfItsFieldIsRefused)
{
    struct Case {
        const char* section;
        const char* text;
    };
    // Every case starts with one good page so that the partial result can be checked. The cases
    // are: Ton out of range, SysNS at 65536 (one past the largest 16-bit value), a negative Year,
    // a non-number in Period, and a malformed float. Here a non-number in Period throws, whereas
    // tcw='abc' in the earlier test reads 0.
    const Case cases[] = {
        {"HourArchive", "<HourArchive><HourPage Year='1'/><HourPage Ton='300'/></HourArchive>"},
        {"HourArchive", "<HourArchive><HourPage Year='1'/><HourPage SysNS='65536'/></HourArchive>"},
        {"HourArchive", "<HourArchive><HourPage Year='1'/><HourPage Year='-1'/></HourArchive>"},
        {"DayArchive", "<DayArchive><DayPage/><DayPage><Period Toff='x'/></DayPage></DayArchive>"},
        {"DayArchive", "<DayArchive><DayPage/><DayPage><Total Q='1.5.5'/></DayPage></DayArchive>"},
    };
    for (const Case& c : cases) {
        // A fresh document and fresh vectors for each case, so no page carries over between cases.
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.text));
        std::vector<HourArchiveStruct> hours;
        std::vector<DayArchiveStruct> days;
        // The section name picks the layout and the vector type.
        if (std::string(c.section) == "HourArchive") {
            EXPECT_THROW(ReadRecordSection(doc, HourArchiveLayout, hours), EConvertError) << c.text;
            EXPECT_EQ(hours.size(), 1u) << c.text;
        } else {
            EXPECT_THROW(ReadRecordSection(doc, DayArchiveLayout, days), EConvertError) << c.text;
            EXPECT_EQ(days.size(), 1u) << c.text;
        }
    }
}
