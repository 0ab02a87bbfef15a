// The family's data files: the page elements of archive, journal and
// calibration records, against the byte offsets of the records as the
// instrument sends them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <pugixml.hpp>

#include "devices/kit/klr/klrdatafile.h"
#include "platform/exception.h"

using namespace devcommon::klr;

namespace {

// A field of a packed record, by value: EXPECT_EQ binds its arguments to
// references, and a reference to a misaligned field is undefined behaviour.
template <class T>
T Field(T value)
{
    return value;
}

// The names are returned in document order, so comparing with a list also checks the order in
// which they were written.
std::vector<std::string> AttributeNames(pugi::xml_node e) {
    std::vector<std::string> out;
    for (pugi::xml_attribute a : e.attributes()) out.push_back(a.name());
    return out;
}

// This copies the low `size` bytes of value to byte offset `offset`. On a little-endian host these
// are its low-order bytes, so Put(h, 57, 2345, 2) stores 2345 as a 16-bit field.
template <class T>
void Put(T& record, size_t offset, uint32_t value, size_t size) {
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + offset, &value, size);  // little-endian host
}

// The hour page and the day page's Period element use this same attribute list.
const std::vector<std::string> PeriodOrder = {
    "Year", "Month", "Date", "Hour", "Ton",  "Toff", "tcw",  "Pcw",    "SysNS",  "ExtrEvnt", "Q1",
    "Q2",   "G1",    "G2",   "G3",   "G4",   "V1",   "V2",   "V3",     "V4",     "V5",       "t1",
    "t2",   "t3",    "t4",   "t1mw", "t2mw", "t3mw", "t4mw", "P1",     "P2",     "P3",       "P4",
    "Sheme1", "Sheme2", "CHNS", "TCNS", "T1work", "T2work", "TworkV5", "EV1", "EV2", "EV3", "EV4"};

}  // namespace

TEST(KlrRecordPages, AttributeOrderOfEveryPage) {
    pugi::xml_document doc;
    pugi::xml_node hour = doc.append_child("HourPage");
    // A zeroed record still writes every attribute, so the full order can be checked.
    SaveHourRecord(HourArchiveStruct{}, hour);
    EXPECT_EQ(AttributeNames(hour), PeriodOrder);

    pugi::xml_node day = doc.append_child("DayPage");
    SaveDayRecord(DayArchiveStruct{}, day);
    // A day page carries no attributes of its own, only a Period child followed by a Total child.
    EXPECT_EQ(day.first_attribute(), pugi::xml_attribute());
    EXPECT_STREQ(day.first_child().name(), "Period");
    EXPECT_STREQ(day.last_child().name(), "Total");
    EXPECT_EQ(AttributeNames(day.child("Period")), PeriodOrder);
    EXPECT_EQ(AttributeNames(day.child("Total")),
              (std::vector<std::string>{"Ton", "Toff", "Q1", "Q2", "G1", "G2", "G3", "G4", "V1", "V2", "V3", "V4",
                                        "V5", "T1work", "T2work", "TworkV5", "EV1", "EV2", "EV3", "EV4"}));

    pugi::xml_node journal = doc.append_child("JournalPage");
    SaveJournalRecord(JournalStruct{}, journal);
    EXPECT_EQ(AttributeNames(journal), (std::vector<std::string>{"Year", "Month", "Date", "Hour", "Min", "Sec", "Index",
                                                                 "Type", "OldVal", "NewVal"}));
    SaveJournalRecord(JournalStruct{}, pugi::xml_node());  // no element: nothing happens
}

// Each attribute comes from its own offset and width: a value put there
// alone shows in that attribute alone.
TEST(KlrRecordPages, FieldsComeFromTheirOffsets) {
    struct Case {
        int kind;  // 0 hour, 1 day period, 2 day total
        size_t offset, size;
        uint32_t value;
        const char* attribute;
        const char* text;
    };
    // Scaled fields print their raw value divided: tcw 0xFE0C is -500 signed, shown -5; Pcw 6000
    // shows 6; t1 2345 shows 23.45 printed through a float; 0xFB2E is -1234, shown -12.34. CHNS
    // 0xFFFFFFFF prints as the signed -1, and V5 0x41A00000 is the float 20. Ton is one byte at
    // offset 4 in an hour record, two bytes at 4 in a day's Period, and four bytes at 109 in its
    // Total.
    const Case cases[] = {
        {0, 4, 1, 200, "Ton", "200"},         {0, 5, 1, 7, "Toff", "7"},
        {0, 10, 2, 0x7FFF, "SysNS", "32767"}, {0, 12, 1, 0x81, "ExtrEvnt", "129"},
        {0, 81, 1, 30, "Sheme1", "30"},       {0, 82, 1, 23, "Sheme2", "23"},
        {0, 83, 4, 0xFFFFFFFF, "CHNS", "-1"}, {0, 87, 4, 0x80000000, "TCNS", "-2147483648"},
        {0, 91, 1, 11, "EV1", "11"},          {0, 94, 1, 14, "EV4", "14"},
        {0, 95, 1, 15, "T1work", "15"},       {0, 96, 1, 16, "T2work", "16"},
        {0, 97, 1, 17, "TworkV5", "17"},      {0, 6, 2, 0xFE0C, "tcw", "-5"},
        {0, 8, 2, 6000, "Pcw", "6"},          {0, 57, 2, 2345, "t1", "23.4500007629395"},
        {0, 71, 2, 0xFB2E, "t4mw", "-12.3400001525879"}, {0, 73, 2, 1, "P1", "0.00100000004749745"},
        {0, 79, 2, 65535, "P4", "65.5350036621094"},      {0, 53, 4, 0x41A00000, "V5", "20"},
        {1, 4, 2, 1440, "Ton", "1440"},       {1, 6, 2, 65535, "Toff", "65535"},
        {1, 8, 2, 2000, "tcw", "20"},         {1, 14, 1, 3, "ExtrEvnt", "3"},
        {1, 83, 1, 5, "Sheme1", "5"},         {1, 84, 1, 6, "Sheme2", "6"},
        {1, 85, 4, 9, "CHNS", "9"},           {1, 93, 2, 1000, "EV1", "1000"},
        {1, 99, 2, 1003, "EV4", "1003"},      {1, 101, 2, 1004, "T1work", "1004"},
        {1, 105, 2, 1006, "TworkV5", "1006"}, {1, 55, 4, 0x3F800000, "V5", "1"},
        {2, 109, 4, 100000, "Ton", "100000"}, {2, 113, 4, 5, "Toff", "5"},
        {2, 157, 4, 0x40000000, "V5", "2"},   {2, 161, 4, 0xFFFFFFFF, "EV1", "-1"},
        {2, 173, 4, 4, "EV4", "4"},           {2, 177, 4, 77, "T1work", "77"},
        {2, 185, 4, 79, "TworkV5", "79"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " at " + std::to_string(c.offset));
        pugi::xml_document doc;
        pugi::xml_node page = doc.append_child("Page");
        // Kind 0 reads the hour page itself. For the other kinds the attributes are checked on the
        // day page's Period or Total child.
        if (c.kind == 0) {
            HourArchiveStruct h{};
            Put(h, c.offset, c.value, c.size);
            SaveHourRecord(h, page);
        } else {
            DayArchiveStruct d{};
            Put(d, c.offset, c.value, c.size);
            SaveDayRecord(d, page);
            page = page.child(c.kind == 1 ? "Period" : "Total");
        }
        // Every other attribute must read "0", which proves the bytes fed one field only.
        for (pugi::xml_attribute a : page.attributes())
            EXPECT_STREQ(a.value(), a.name() == std::string(c.attribute) ? c.text : "0") << a.name();

        // ... and goes back to the same bytes.
        if (c.kind == 0) {
            // The round trip is checked for hour records only. Each value fits its width, so
            // reading `size` bytes back must give it unchanged.
            HourArchiveStruct back{};
            LoadHourRecord(back, page);
            uint32_t v = 0;
            std::memcpy(&v, reinterpret_cast<uint8_t*>(&back) + c.offset, c.size);
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(KlrRecordPages, ReadingScaledFieldsJournalWordsAndPartialPages) {
    pugi::xml_document doc;
    // Traced below: "21,5" with a decimal comma reads 2150; "-5" reads -500; P1 65.535… reads
    // 65535; P2 1.2345 rounds to 1235; "нет" reads 0; CHNS -1 reads 0xFFFFFFFF. The last
    // HourPage's Hour "x" does not convert.
    ASSERT_TRUE(doc.load_string(
        "<r><HourPage t1='21,5' t2='-5' P1='65.5350036621094' P2='1.2345' tcw='нет' CHNS='-1'/>"
        "<JournalPage Type='3' Index='70'/><JournalPage Index='70' Type='3'/><JournalPage Type='19'/>"
        "<DayPage><Period Ton='10'/></DayPage><DayPage><Total Ton='20'/></DayPage>"
        "<Measure P1='1.5' R='750'/><HourPage Hour='x'/></r>"));
    pugi::xml_node r = doc.child("r");

    HourArchiveStruct h{};
    // Presetting tcw to 99 shows that the non-number overwrites it with 0 instead of leaving it.
    // The Reserved bytes test which bytes are left alone.
    h.tcw = 99;
    h.Reserved[0] = h.Reserved[1] = 0xAA;
    LoadHourRecord(h, r.child("HourPage"));
    EXPECT_EQ(Field(h.t1), 2150);
    EXPECT_EQ(Field(h.t2), -500);
    EXPECT_EQ(Field(h.P1), 65535);
    EXPECT_EQ(Field(h.P2), 1235);
    EXPECT_EQ(h.tcw, 0);  // a scaled text that is no number reads 0
    EXPECT_EQ(Field(h.CHNS), 0xFFFFFFFFu);
    EXPECT_EQ(h.Reserved[0], 0xAA);  // bytes the file does not carry stay
    // The last child is the HourPage with Hour='x'.
    EXPECT_THROW(LoadHourRecord(h, r.last_child()), EConvertError);

    // Index and Type each keep to their bits of the word at offset 6, whatever their order.
    for (pugi::xml_node page : {r.child("JournalPage"), r.child("JournalPage").next_sibling()}) {
        JournalStruct j{};
        LoadJournalRecord(j, page);
        uint16_t word = 0;
        std::memcpy(&word, reinterpret_cast<uint8_t*>(&j) + 6, 2);
        // Type fills the top four bits and Index the low twelve: 3 and 70 give 0x3046.
        EXPECT_EQ(word, (3u << 12) | 70u);
    }
    JournalStruct j{};
    j.Index = 0x123;
    // 19 does not fit four bits: refused, the word keeps its index.
    EXPECT_THROW(LoadJournalRecord(j, r.child("JournalPage").next_sibling().next_sibling()), EConvertError);
    EXPECT_EQ(Field(j.Index), 0x123);

    DayArchiveStruct d{};
    d.Period.Ton = 1, d.Total.Ton = 2;
    // A page with only Period leaves Total as it was, and the next page with only Total leaves
    // Period as it was.
    LoadDayRecord(d, r.child("DayPage"));
    EXPECT_EQ(Field(d.Period.Ton), 10);
    EXPECT_EQ(Field(d.Total.Ton), 2u);
    LoadDayRecord(d, r.child("DayPage").next_sibling());
    EXPECT_EQ(Field(d.Period.Ton), 10);
    EXPECT_EQ(Field(d.Total.Ton), 20u);

    // The Measure element has no P2, so P2 keeps its preset 9.
    CalibrationDataType c{9, 9, 9, 9, 9, 9};
    devcommon::ReadRecord(CalibrationLayout, &c, r.child("Measure"));
    EXPECT_EQ(c.P1, 1.5);
    EXPECT_EQ(c.P2, 9);
    EXPECT_EQ(c.R, 750);
}
