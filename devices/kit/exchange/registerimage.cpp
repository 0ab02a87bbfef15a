/*
 * Converts register images between wire and host order using the layout of each shape, and finds
 * which windows of an image split a two-word value. The layout swap runs over a whole image from
 * its first word, so ConvertWindow and SliceToWire apply it to a scratch copy and take only the
 * window back. PairTails marks the second word of each two-word item; WindowKeepsValues and
 * WholeItemsCount use those marks to check or trim window edges.
 */
#include "devices/kit/exchange/registerimage.h"

#include <algorithm>
#include <cstring>

namespace devcommon {

void ConvertImage(uint16_t* image, const TImageShape& shape)
{
    SwapAnswerByLayout(image, shape.Words, shape.Layout, shape.Entries);
}

void ConvertWindow(uint16_t* image, const TImageShape& shape, size_t first, size_t count)
{
    if (first >= shape.Words) return;
    count = std::min(count, shape.Words - first);
    // The layout is positional from word 0, so the whole image is converted in a copy and only the
    // window returns. With Words 12, first 10 and count 4, only 2 words are copied.
    std::vector<uint16_t> scratch(image, image + shape.Words);
    ConvertImage(scratch.data(), shape);
    std::copy_n(scratch.begin() + first, count, image + first);
}

void SliceToWire(const uint16_t* image, const TImageShape& shape, size_t first, size_t count, uint8_t* out)
{
    if (first >= shape.Words) return;
    count = std::min(count, shape.Words - first);
    std::vector<uint16_t> scratch(image, image + shape.Words);
    ConvertImage(scratch.data(), shape);
    std::memcpy(out, scratch.data() + first, 2 * count);
}

size_t LayoutWords(const TLayoutEntry* layout, size_t entries)
{
    size_t words = 0;
    for (size_t i = 0; i < entries; ++i) {
        // Words are counted up to the first entry of another kind; entries after it add nothing.
        if (layout[i].Kind == LAYOUT_WORD || layout[i].Kind == LAYOUT_TEXT)
            words += layout[i].Count;
        else if (layout[i].Kind == LAYOUT_DWORD)
            words += 2u * layout[i].Count;
        else
            break;
    }
    return words;
}

std::vector<bool> PairTails(const TImageShape& shape)
{
    // One extra slot lets a window ending at the last word index tails[Words].
    std::vector<bool> tails(shape.Words + 1, false);
    size_t word = 0;
    for (size_t i = 0; i < shape.Entries && word < shape.Words; ++i) {
        const auto& e = shape.Layout[i];
        if (e.Kind == LAYOUT_DWORD) {
            for (unsigned k = 0; k < e.Count && word + 1 < shape.Words; ++k, word += 2) tails[word + 1] = true;
        } else if (e.Kind == LAYOUT_WORD || e.Kind == LAYOUT_TEXT) {
            word += e.Count;
        } else {
            break;
        }
    }
    return tails;
}

bool WindowKeepsValues(const TImageShape& shape, size_t first, size_t count)
{
    if (first + count > shape.Words) return false;
    const auto tails = PairTails(shape);
    // With a word and then a two-word value, tails[2] is set; window 0..1 ends inside that value
    // and gives false.
    return !tails[first] && !tails[first + count];
}

size_t WholeItemsCount(const TImageShape& shape, size_t first, size_t count)
{
    if (first >= shape.Words) return 0;
    count = std::min(count, shape.Words - first);
    const auto tails = PairTails(shape);
    while (count > 0 && tails[first + count]) --count;
    return count;
}

}  // namespace devcommon
