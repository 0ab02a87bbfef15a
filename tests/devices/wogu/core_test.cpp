/*
 * Checks the ВО-Г decoding core against records built by fixture helpers. Archive records and
 * journal entries are turned into display texts, and archive differences are taken against the
 * previous record. Input and holding register images are byte-swapped from wire order. A ring
 * count is computed, and an archive record is found by its date. The decode structs are filled by
 * Decode, and DecodeDifference is then called on an archive struct already decoded. Decode returns
 * false for missed, erased or undated pages and then leaves the value texts empty.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devices/wogu/wogucore.h"
#include "tests/devices/wogu/wogu_fixture.h"

namespace wogutest {
namespace {

TEST(WoguCore, ArchiveDateTextsByKindAndBadPages)
{
    // The same record is decoded under each kind. Hour 23 shows as 24 ч for an hour record, as the
    // date alone for a day record and as month/year for a month record.
    const ArchiveStruct hour = AsArchive(ArchiveRecord(2024, 3, 5, 23, 1.5f));
    struct Case {
        int kind;
        const char* text;
    } cases[] = {{kindHour, "05/03/24  24 ч"}, {kindDay, "05/03/24"}, {kindMonth, "03/24"}};
    for (const Case& c : cases) {
        ArchiveDecodeStruct d;
        EXPECT_TRUE(d.Decode(hour, c.kind));
        EXPECT_EQ(d.DateText, c.text) << c.kind;
    }

    struct Bad {
        uint8_t bytes[4];
        const char* text;
    } bad[] = {{{0, 0, 0, 0}, "Пропущ.страница"},
               {{0xFF, 0xFF, 0xFF, 0xFF}, "Стертая страница"},
               {{24, 13, 5, 1}, "Некоректное время"}};
    for (const Bad& b : bad) {
        ArchiveStruct r = hour;
        std::memcpy(&r, b.bytes, 4);
        ArchiveDecodeStruct d;
        EXPECT_FALSE(d.Decode(r, kindDay));
        EXPECT_EQ(d.DateText, b.text);
        EXPECT_EQ(d.VDText, "");
        EXPECT_EQ(d.NSText, "");
    }
}

TEST(WoguCore, ArchiveValueTextsAndDifferences)
{
    const ArchiveStruct prev = AsArchive(ArchiveRecord(2024, 3, 5, 1, 10.25f, 2.5f, 100, 7, 0, 0));
    const ArchiveStruct cur = AsArchive(ArchiveRecord(2024, 3, 5, 2, 12.5f, 2.0f, 99, 67, 0x05, 12345));
    ArchiveDecodeStruct d;
    ASSERT_TRUE(d.Decode(cur, kindHour));
    // VD and VR print as twelve characters with three decimals, zero-padded. Twork 99 prints as
    // 01:39 and Toff 67 as 01:07. P 12345 prints as 1.2345, and NS 0x05 sets bits 0 and 2.
    EXPECT_EQ(d.VDText, "00000012.500");
    EXPECT_EQ(d.VRText, "00000002.000");
    EXPECT_EQ(d.TworkText, "01:39");
    EXPECT_EQ(d.ToffText, "01:07");
    EXPECT_EQ(d.PText, "1.2345");
    EXPECT_EQ(d.NSText, "1-3-----");
    d.DecodeDifference(cur, prev);
    // The differences are 12.5 − 10.25 = 2.25 and 2.0 − 2.5 = −0.5. For Twork, 99 − 100 wraps to
    // 4294967295 minutes, which is 71582788 hours and 15 minutes. For Toff, 67 − 7 = 60 minutes,
    // which prints as 01:00.
    EXPECT_EQ(d.DeltaVDText, "2.250");
    EXPECT_EQ(d.DeltaVRText, "-0.500");
    // One minute less: the unsigned 32-bit difference, 2^32 - 1 minutes.
    EXPECT_EQ(d.DeltaTworkText, "71582788:15");
    EXPECT_EQ(d.DeltaToffText, "01:00");
}

TEST(WoguCore, JournalTextsByTypeAndIndex)
{
    float f15 = 1.5f;
    uint32_t bits15;
    // The float bit patterns are copied into 32-bit words, so a type 8 value and the type 10
    // fraction are read back as floats.
    std::memcpy(&bits15, &f15, 4);
    float fraction = 0.25f;
    uint32_t bitsFraction;
    std::memcpy(&bitsFraction, &fraction, 4);
    // Date bytes 24/03/05 10:20:30 in OldVal (year, month, day, hour) and NewVal (minute, second).
    const uint32_t stampOld = 24 | 3 << 8 | 5 << 16 | 10u << 24;
    const uint32_t stampNew = 20 | 30 << 8;
    // The type selects the reading of each value. Type 1 is yes/no of the low byte. Types 2 and 3
    // are the low byte unsigned and signed. Types 4 and 5 are the low 16 bits unsigned and signed.
    // Types 6 and 7 are 32 bits unsigned and signed, and type 8 is a float. Type 9 is a date with
    // an empty new text. Type 10 joins an integer part with a float fraction.
    struct Case {
        unsigned index, type;
        uint32_t oldVal, newVal;
        const char *param, *oldText, *newText;
    } cases[] = {
        {0, 0, 5, 6, "Включение питания", "", ""},
        {1, 1, 0x100, 1, "Режим РАБОТА", "Нет", "Да"},
        {2, 2, 0x1FF, 7, "Режим НАСТРОЙКА", "255", "7"},
        {3, 3, 0xFF, 1, "Текущее время", "-1", "1"},
        {4, 4, 0x1FFFF, 2, "Режим КАЛИБРОВКА", "65535", "2"},
        {16, 5, 0xFFFF, 3, "Сброс архива", "-1", "3"},
        {17, 6, 0xFFFFFFFF, 4, "Код 20 мА", "4294967295", "4"},
        {18, 7, 0xFFFFFFFE, 4, "K_PA", "-2", "4"},
        {19, 8, bits15, bits15, "K_PB", "1.5", "1.5"},
        {20, 2, 2, 7, "Pmax датчика", "1.6 МПа", "7"},
        {21, 9, stampOld, stampNew, "Заводской номер ГУ", "05/03/24 10:20:30", ""},
        {5, 10, 123, bitsFraction, "Параметр 5", "000000123.250", "000000000.000"},
        {32, 8, bits15, bits15, "V+", "1.5 м3", "1.5 м3"},
        {33, 0, 0, 0, "V-", " м3", " м3"},
        {34, 6, 1441, 9, "Время работы", "1-сут 00:01", "0:00"},
        {4095, 11, 1, 2, "Параметр 4095", "", ""},
    };
    // Some indexes override the type's text. Index 20 prints 2 as 1.6 МПа, indexes 32 and 33 add
    // м3, and index 34 prints 1441 minutes as 1-сут 00:01. An unknown index is named Параметр N,
    // and type 11 yields empty texts.
    for (const Case& c : cases) {
        JournalDecodeStruct d;
        EXPECT_TRUE(d.Decode(Journal(2024, 3, 5, 14, 30, 15, c.index, c.type, c.oldVal, c.newVal)));
        EXPECT_EQ(d.DateTimeText, "05/03/24 14:30:15");
        EXPECT_EQ(d.ParamText, c.param) << c.index;
        EXPECT_EQ(d.OldText, c.oldText) << c.index;
        EXPECT_EQ(d.NewText, c.newText) << c.index;
    }
}

TEST(WoguCore, JournalBadDates)
{
    JournalStruct erased;
    // A fully erased entry returns false and fills every text except the date with xxxx.
    std::memset(&erased, 0xFF, sizeof erased);
    JournalDecodeStruct d;
    EXPECT_FALSE(d.Decode(erased));
    EXPECT_EQ(d.DateTimeText, "Стертая страница");
    EXPECT_EQ(d.ParamText, "xxxx");
    EXPECT_EQ(d.OldText, "xxxx");
    EXPECT_EQ(d.NewText, "xxxx");

    JournalStruct missed{};
    EXPECT_FALSE(d.Decode(missed));
    EXPECT_EQ(d.DateTimeText, "Пропущ.страница");

    // A bad time still decodes its values.
    JournalDecodeStruct t;
    // Hour 25 spoils only the date text. Decode still returns true and decodes the parameter and
    // its values.
    EXPECT_TRUE(t.Decode(Journal(2024, 3, 5, 25, 0, 0, 17, 4, 9, 10)));
    EXPECT_EQ(t.DateTimeText, "Некоректное время");
    EXPECT_EQ(t.ParamText, "Код 20 мА");
    EXPECT_EQ(t.NewText, "10");
}

// Wire bytes laid into an image as they arrive.
template <size_t N>
void Wire(std::array<uint16_t, N>& image, size_t word, std::initializer_list<uint8_t> bytes)
{
    // The bytes are copied in the order they arrive, so on a little-endian host 0x00 0x05 sits in
    // the word as 0x0500 until it is converted.
    std::memcpy(&image[word], bytes.begin(), bytes.size());
}

TEST(WoguCore, ImageLayouts)
{
    std::array<uint16_t, InputWords> input{};
    Wire(input, 18, {0x00, 0x05});                  // 30019 = 5
    Wire(input, 32, {0x12, 0x34, 0x56, 0x78});      // 30033-30034
    Wire(input, 56, {0x00, 0x00, 0x00, 0x2A});      // 30057-30058 = 42, the image's last value
    Wire(input, 17, {0xAB, 0xCD});                  // 30018, outside the window
    // The conversion covers 40 words from word 18, that is words 18 to 57. Each word is swapped,
    // and the 32-bit values read high word first, so 0x12 0x34 0x56 0x78 becomes 0x12345678. Word
    // 17, before the window, keeps its raw bytes.
    ConvertInputImage(input.data(), 18, 40);        // window 30019-30058
    EXPECT_EQ(input[18], 5);
    uint32_t v;
    std::memcpy(&v, &input[32], 4);
    EXPECT_EQ(v, 0x12345678u);
    std::memcpy(&v, &input[56], 4);
    EXPECT_EQ(v, 42u);
    EXPECT_EQ(input[17], 0xCDAB);  // untouched

    std::array<uint16_t, HoldingWords> holding{};
    Wire(holding, 13, {0xFF, 0xFE});                // 40014 = -2
    Wire(holding, 14, {0x00, 0x01, 0x86, 0xA0});    // 40015-40016 = 100000
    Wire(holding, 16, {0x12, 0x34});                // 40017
    // Conversion of the whole holding image handles both 16-bit words and the 32-bit pair at words
    // 14 and 15, where 0x00 0x01 0x86 0xA0 is 100000.
    ConvertHoldingImage(holding.data(), 0, HoldingWords);
    EXPECT_EQ(int16_t(holding[13]), -2);
    std::memcpy(&v, &holding[14], 4);
    EXPECT_EQ(v, 100000u);
    EXPECT_EQ(holding[16], 0x1234);
    // Its own inverse.
    ConvertHoldingImage(holding.data(), 0, HoldingWords);
    EXPECT_EQ(holding[16], 0x3412);
}

TEST(WoguCore, RingCountAndFindByDate)
{
    // Equal positions give 0, and (10, 30) gives the plain difference 20. (90, 10) goes across the
    // end of a ring of 100 and gives 21.
    EXPECT_EQ(devcommon::RingCount(90, 10, 100), 21);
    EXPECT_EQ(devcommon::RingCount(10, 10, 100), 0);
    EXPECT_EQ(devcommon::RingCount(10, 30, 100), 20);

    const std::vector<ArchiveStruct> hours = {AsArchive(ArchiveRecord(2024, 3, 4, 23, 0)),
                                              AsArchive(ArchiveRecord(2024, 3, 5, 0, 0)),
                                              AsArchive(ArchiveRecord(2024, 3, 5, 1, 0))};
    int index = -1;
    // The lookup matches by date rather than hour. The 17:00 target finds index 1, the first
    // record of 5 March. A date not in the list returns false.
    EXPECT_TRUE(FindArchiveRecordByDate(hours, AsArchive(ArchiveRecord(2024, 3, 5, 17, 0)), index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(FindArchiveRecordByDate(hours, AsArchive(ArchiveRecord(2024, 4, 5, 0, 0)), index));
}

}  // namespace
}  // namespace wogutest
