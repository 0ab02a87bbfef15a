/*
 * Checks helpers of the device exchange: distance around a ring, conversion between a register
 * image and its wire bytes for a layout of words, dwords and text, and decoding of archive record
 * date bytes into a state and its caption.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devices/kit/exchange/modbusexchange.h"
#include "devices/kit/exchange/recorddate.h"
#include "devices/kit/exchange/registerimage.h"

using namespace devcommon;

TEST(RingCount, WrapsAroundTheRing)
{
    // The values fit (second − first) modulo (third + 1): 4 − 10 + 21 gives 15, and 5 − 90 + 101
    // gives 16.
    EXPECT_EQ(RingCount(10, 4, 20), 15);
    EXPECT_EQ(RingCount(4, 10, 20), 6);
    EXPECT_EQ(RingCount(7, 7, 20), 0);
    EXPECT_EQ(RingCount(90, 5, 100), 16);
}

TEST(RegisterImage, WindowsAndItems)
{
    // word 0, dword 1-2, text 3, dword 4-5
    static const TLayoutEntry layout[] = {{LAYOUT_WORD, 1}, {LAYOUT_DWORD, 1}, {LAYOUT_TEXT, 1}, {LAYOUT_DWORD, 1}};
    const TImageShape shape{40001, 6, layout, 4};
    EXPECT_EQ(LayoutWords(layout, 4), 6u);
    // Words 1-3 hold the dword and the text whole. Windows 2-3 and 0-1 cut the dword at 1-2.
    EXPECT_TRUE(WindowKeepsValues(shape, 1, 3));
    EXPECT_FALSE(WindowKeepsValues(shape, 2, 2));
    EXPECT_FALSE(WindowKeepsValues(shape, 0, 2));
    EXPECT_FALSE(WindowKeepsValues(shape, 4, 3));  // past the image
    // Counts words of whole items, clipped to the image: 0-4 stops before the cut dword, giving 4.
    EXPECT_EQ(WholeItemsCount(shape, 0, 2), 1u);
    EXPECT_EQ(WholeItemsCount(shape, 0, 5), 4u);
    EXPECT_EQ(WholeItemsCount(shape, 3, 10), 3u);

    uint16_t image[6];
    const uint8_t wire[12] = {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 'a', 'b', 0x10, 0x20, 0x30, 0x40};
    std::memcpy(image, wire, 12);
    // The dword's wire bytes 00 02 00 03 become the host value 0x00020003, while the text keeps
    // its byte order.
    ConvertWindow(image, shape, 1, 3);
    EXPECT_EQ(0, std::memcmp(image, wire, 2));  // outside the window
    uint32_t v;
    std::memcpy(&v, &image[1], 4);
    EXPECT_EQ(v, 0x00020003u);
    EXPECT_EQ(0, std::memcmp(&image[3], "ab", 2));
    EXPECT_EQ(0, std::memcmp(&image[4], wire + 8, 4));  // outside the window
    uint8_t out[6];
    SliceToWire(image, shape, 1, 3, out);
    EXPECT_EQ(0, std::memcmp(out, wire + 2, 6));
}

TEST(RecordDate, States)
{
    struct Case {
        uint8_t bytes[4];
        TRecordDateState state;
        const char* text;
    };
    // Missed and erased need every byte zero or 0xFF, and 29 February is valid only in a leap
    // year.
    const Case cases[] = {
        {{24, 2, 29, 0}, rdValid, ""},
        {{0, 0, 0, 0}, rdMissed, "Пропущ.страница"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, rdErased, "Стертая страница"},
        {{23, 2, 29, 0}, rdInvalid, "Некоректное время"},
        {{0, 0, 0, 1}, rdInvalid, "Некоректное время"},
        {{0xFF, 0xFF, 0xFF, 0}, rdInvalid, "Некоректное время"},
    };
    for (const auto& c : cases) {
        TDateTime date = -1;
        EXPECT_EQ(RecordDate(c.bytes, date), c.state);
        EXPECT_STREQ(RecordDateStateText(c.state), c.text);
        EXPECT_EQ(RecordIsReadable(c.state), c.state == rdValid || c.state == rdInvalid);
        if (c.state != rdValid) { EXPECT_EQ(date, -1); }  // the previous value stays
    }
    const uint8_t rec[4] = {24, 3, 5, 14};
    EXPECT_EQ(FormatRecordDate(rec), "05/03/24");
    EXPECT_EQ(FormatRecordTime(14, 30, 5), "14:30:05");
    const uint8_t badTime[2] = {60, 0};
    TDateTime d = 0, t = 0;
    // A time byte of 60 makes the record invalid.
    EXPECT_EQ(RecordDateTime(rec, badTime, d, t), rdInvalid);
}
