/*
 * Checks the register-image helpers. The layouts' word counts must match the image sizes, and no
 * window of the KLR130 profile may split a 32-bit value. The wire/host conversions are checked on
 * whole images, on windows and on write slices. Conversion turns wire data, high byte and high
 * word first, into host values, and applying it twice gives back the input; text bytes pass
 * through unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "devices/klr130/klr130exchange.h"

using namespace KLR_130_namespace;
using namespace devcommon;

namespace {
// Fills words with seed + i * 0x0101 + (i << 12), cut to 16 bits, so both bytes vary from word to
// word; for seed 7, word 1 is 0x1108.
std::vector<uint16_t> Pattern(size_t words, uint16_t seed)
{
    std::vector<uint16_t> v(words);
    for (size_t i = 0; i < words; ++i) v[i] = uint16_t(seed + i * 0x0101 + (i << 12));
    return v;
}
}  // namespace

TEST(KLR130Image, LayoutsCoverTheImagesExactly)
{
    // Each layout's entries must add up to exactly the image word count.
    EXPECT_EQ(LayoutWords(InputImageLayout, 12), InputImageWords);
    EXPECT_EQ(LayoutWords(HoldingImageLayout, 32), HoldingImageWords);
}

// Window conversions rely on it: no read, write or chunk edge splits a 32-bit value.
TEST(KLR130Image, NoWindowOfTheProfileSplitsAValue)
{
    const TExchangeProfile& p = KLR130Profile();
    std::vector<TRegisterWindow> all = p.Windows;
    all.insert(all.end(), p.Chunks.begin(), p.Chunks.end());
    all.insert(all.end(), p.Writes.begin(), p.Writes.end());
    for (const auto& w : all) {
        // A 3xxxx register selects the input image, anything else the holding image; 30213 / 10000
        // is 3.
        const TImageShape& shape = w.Register / 10000 == 3 ? p.Input : p.Holding;
        ASSERT_TRUE(shape.Holds(w.Register, w.Count)) << "id " << w.Id;
        // Offsets are counted from the image's first register.
        EXPECT_TRUE(WindowKeepsValues(shape, w.Register - shape.FirstRegister, w.Count)) << "id " << w.Id;
    }
    // The chunks read both images whole.
    size_t input = 0, holding = 0;
    // The summed chunk counts must equal the image sizes.
    for (const auto& c : p.Chunks) (c.Register / 10000 == 3 ? input : holding) += c.Count;
    EXPECT_EQ(input, InputImageWords);
    EXPECT_EQ(holding, HoldingImageWords);
    // A window that starts inside 40001-40002 does split one.
    EXPECT_FALSE(WindowKeepsValues(p.Holding, 1, 3));
}

TEST(KLR130Image, ConversionIsAnInvolution)
{
    auto input = Pattern(InputImageWords, 3), holding = Pattern(HoldingImageWords, 7);
    const auto input0 = input, holding0 = holding;
    // The first pass must change the pattern, or the round trip would prove nothing.
    ConvertInputImage(input.data());
    ConvertHoldingImage(holding.data());
    EXPECT_NE(input, input0);
    ConvertInputImage(input.data());
    ConvertHoldingImage(holding.data());
    EXPECT_EQ(input, input0);
    EXPECT_EQ(holding, holding0);
    // A window converted twice is back as it was: each arrival is converted once.
    ConvertHoldingWindow(holding.data(), 27, 63);
    ConvertHoldingWindow(holding.data(), 27, 63);
    EXPECT_EQ(holding, holding0);
}

TEST(KLR130Image, WindowConversionTouchesOnlyItsWindow)
{
    auto image = Pattern(HoldingImageWords, 1);
    const auto before = image;
    auto whole = image;
    ConvertHoldingImage(whole.data());
    ConvertHoldingWindow(image.data(), 139, 13);  // 40140 x 13
    // Inside words 139 to 151 the result equals the whole-image conversion; outside them the words
    // are untouched.
    for (size_t i = 0; i < HoldingImageWords; ++i)
        EXPECT_EQ(image[i], (i >= 139 && i < 152) ? whole[i] : before[i]) << i;
}

TEST(KLR130Image, WireBytesReadAsHostValues)
{
    std::vector<uint16_t> image(InputImageWords, 0);
    const uint8_t reg30001[2] = {0x01, 0x02};
    const uint8_t reg30009[4] = {0x00, 0x01, 0x00, 0x02};
    std::memcpy(&image[0], reg30001, 2);
    std::memcpy(&image[8], reg30009, 4);
    // Wire bytes 01 02 read as 258, and 00 01 00 02 at 30009-30010 read as 65538, high word first.
    ConvertInputWindow(image.data(), 0, 1);
    ConvertInputWindow(image.data(), 8, 2);
    EXPECT_EQ(image[0], 258);
    uint32_t v;
    std::memcpy(&v, &image[8], 4);
    EXPECT_EQ(v, 65538u);

    // Text keeps its bytes in both directions.
    std::vector<uint16_t> holding(HoldingImageWords, 0);
    std::memcpy(&holding[10], "ObjName!", 8);
    const auto text = holding;
    // The 16-word object-name window at 40011 holds text, so its bytes stay where they are.
    ConvertHoldingWindow(holding.data(), 10, 16);
    EXPECT_EQ(holding, text);
}

TEST(KLR130Image, WriteSliceIsWireOrderAndImageStaysHost)
{
    std::vector<uint16_t> holding(HoldingImageWords, 0);
    const uint32_t serial = 65538;
    std::memcpy(&holding[0], &serial, 4);
    holding[2] = 0x1234;  // 40003, a 16-bit register
    uint8_t out[6];
    // Words 0 to 2 go out as wire bytes, the serial high word first and then 0x1234 as 12 34,
    // while the image itself keeps host order.
    HoldingSliceToWire(holding.data(), 0, 3, out);
    const uint8_t expected[6] = {0x00, 0x01, 0x00, 0x02, 0x12, 0x34};
    EXPECT_EQ(0, std::memcmp(out, expected, 6));
    uint32_t still;
    std::memcpy(&still, &holding[0], 4);
    EXPECT_EQ(still, serial);
    EXPECT_EQ(holding[2], 0x1234);
}
