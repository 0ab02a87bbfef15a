#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "devices/klr120/klr120core.h"
#include "devices/klr20/klr20core.h"

using devcommon::TImageShape;

namespace {

struct ImageCase {
    const char* name;
    const TImageShape& shape;
    size_t covered;  // words the layout converts; the rest stay as they came
};

}  // namespace

TEST(OneHeatImages, LayoutsCoverTheirImagesAndConvertBackAndForth)
{
    const ImageCase cases[] = {
        {"KLR120 input", KLR_120_namespace::InputImageShape, 155},
        {"KLR120 holding", KLR_120_namespace::HoldingImageShape, 283},
        {"KLR20 input", KLR_20_namespace::InputImageShape, 144},
        {"KLR20 holding", KLR_20_namespace::HoldingImageShape, 204},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(devcommon::LayoutWords(c.shape.Layout, c.shape.Entries), c.covered) << c.name;
        std::vector<uint16_t> image(c.shape.Words);
        std::iota(image.begin(), image.end(), uint16_t(0x0102));
        const auto wire = image;
        devcommon::ConvertImage(image.data(), c.shape);
        // Words past the layout stay as they came.
        for (size_t i = c.covered; i < image.size(); ++i) EXPECT_EQ(image[i], wire[i]) << c.name << " word " << i;
        devcommon::ConvertImage(image.data(), c.shape);
        EXPECT_EQ(image, wire) << c.name;
    }
    // A 32-bit value of the КЛР-Н120's holding block 40196..40205 comes out whole.
    std::vector<uint16_t> holding(KLR_120_namespace::HoldingImageWords);
    // High register first, high byte first.
    const uint8_t wire[4] = {0x12, 0x34, 0x56, 0x78};
    std::memcpy(&holding[40200 - 40001], wire, 4);
    KLR_120_namespace::ConvertHoldingImage(holding.data());
    uint32_t value;
    std::memcpy(&value, &holding[40200 - 40001], 4);
    EXPECT_EQ(value, 0x12345678u);
}
