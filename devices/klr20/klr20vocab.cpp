/*
 * Builds the КЛР-Н20's 192-entry text table by joining this model's own short runs with fixed
 * slices of the family vocabulary. The size is checked at compile time. The table is then served
 * three ways: by index, as a run of entries, and as the named control lists, which are the
 * family's one-system runs plus the measuring-period run.
 */
#include "devices/klr20/klr20vocab.h"

#include <iterator>

#include "devices/family-onesystem/klronetexts.h"

namespace KLR_20_namespace {

namespace klr = devcommon::klr;
using namespace devcommon::klrone;

namespace {

constexpr TTexts<2> BatteryNs{{"Разряд батареи", "Внешнее питание"}};
// Entries 145..148, the run that vocab::MeasurePeriodFirst names and that the MeasurePeriodTP list
// draws its four items from.
constexpr TTexts<4> MeasurePeriods{{"60 сек", "180 сек", "360 сек", "600 сек"}};
constexpr TTexts<2> OutputModes{{"Условие выхода", "Таймер"}};

// The two-heat-system runs hold the hardware NS names, the external flags,
// the reactions, weights, sensors, ranges, seasons and conditions alike.
constexpr auto Table = klr::JoinTexts(
    OneHead,                                        // 0..56
    klr::SliceTexts<148, 13>(klr::VocabularyHead),  // 57..69 hardware NS
    BatteryNs,                                      // 70..71
    klr::SliceTexts<0, 4>(klr::VocabularyFlags),    // 72..75 DIN1..DIN4
    klr::SliceTexts<6, 2>(klr::VocabularyFlags),    // 76..77 seasons
    OneAditional,                                   // 78..90
    OneV3Reactions,                                 // 91..95
    klr::SliceTexts<33, 14>(klr::VocabularyFlags),  // 96..109 channel and heat-system reactions
    klr::SliceTexts<54, 35>(klr::VocabularyFlags),  // 110..144 weights, sensors, ranges, currents
    MeasurePeriods,                                 // 145..148
    klr::SliceTexts<89, 4>(klr::VocabularyFlags),   // 149..152 seasons, first output modes
    OutputModes,                                    // 153..154
    klr::VocabularyConditions,                      // 155..158
    OneOutputParams,                                // 159..184
    OneConfiguration);                              // 185..191
// The joined runs must add up to exactly VocabularySize entries. A run that is added, dropped or
// sliced to the wrong length fails to compile instead of silently shifting every later index.
static_assert(std::size(Table.Items) == VocabularySize);

}  // namespace

// The exported reference binds to the array inside Table, which lives for the whole program, so
// the text pointers handed out stay valid.
const char* const (&Vocabulary)[VocabularySize] = Table.Items;

const std::vector<VocabularyList>& VocabularyLists()
{
    // Built once on first use and then shared by every caller.
    static const std::vector<VocabularyList> lists = [] {
        std::vector<klr::TNamedRun> runs = OneListRuns<vocab>();
        // Adds the MeasurePeriodTP list on top of the family runs: 4 entries starting at index
        // 145.
        runs.push_back({"MeasurePeriodTP", 0, 0, vocab::MeasurePeriodFirst, 4});
        return klr::ExpandVocabularyLists(runs);
    }();
    return lists;
}

// TextRun is bounded by VocabularySize, so a run that reaches past entry 191 stops at the table's
// end.
std::vector<std::string> VocabularyRun(int first, int count)
{
    return TextRun(Vocabulary, VocabularySize, first, count);
}

// For example, index 191 gives the last configuration text, while -1 or 192 gives "".
std::string VocabularyText(int index) { return index >= 0 && index < VocabularySize ? Vocabulary[index] : ""; }

}  // namespace KLR_20_namespace
