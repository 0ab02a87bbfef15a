/*
 * Assembles the model's 190-entry text table at compile time from slices of family tables and a
 * few local runs, and checks its length. From the table it derives the lists that fill combos and
 * bit editors by control name, together with lookups of a run or of a single entry. The vocab
 * struct's start indexes depend on the order of the join below.
 */
#include "devices/klr120/klr120vocab.h"

#include <iterator>

#include "devices/family-onesystem/klronetexts.h"

namespace KLR_120_namespace {

namespace klr = devcommon::klr;
using namespace devcommon::klrone;

namespace {

// These are entries 147..148. With the two family flags at 145..146, they complete the output-mode
// run that begins at vocab::OutputModeFirst.
constexpr TTexts<2> OutputModes{{"Условие выхода", "Частотный"}};
// These are entries 153..156, in this order. A FreqFormula index picks one: index 2 gives entry
// 155.
constexpr TTexts<4> FreqFormulas{{"K1*(П1+K2*П2)", "K1*(П1+K2+П2)", "K1+П1+K2*П2", "K1*П1+K2*П2"}};

// The two-heat-system runs hold the hardware NS names, the external flags,
// the reactions, weights, sensors, ranges, seasons and conditions alike.
constexpr auto Table = klr::JoinTexts(
    OneHead,                                             // 0..56
    klr::SliceTexts<148, 13>(klr::VocabularyHead),       // 57..69 hardware NS
    klr::SliceTexts<0, 4>(klr::VocabularyFlags),         // 70..73 DIN1..DIN4
    klr::SliceTexts<6, 2>(klr::VocabularyFlags),         // 74..75 seasons
    OneAditional,                                        // 76..88
    OneV3Reactions,                                      // 89..93
    klr::SliceTexts<33, 14>(klr::VocabularyFlags),       // 94..107 channel and heat-system reactions
    klr::SliceTexts<54, 37>(klr::VocabularyFlags),       // 108..144 weights .. seasons
    klr::SliceTexts<91, 2>(klr::VocabularyFlags),        // 145..146 output modes
    OutputModes,                                         // 147..148
    klr::VocabularyConditions,                           // 149..152
    FreqFormulas,                                        // 153..156
    OneOutputParams,                                     // 157..182
    OneConfiguration);                                   // 183..189
// A changed slice length shifts every later index the vocab struct names, so the total is checked
// here. A reorder that keeps the total would still pass.
static_assert(std::size(Table.Items) == VocabularySize);

}  // namespace

// Callers get a reference to the compile-time array itself.
const char* const (&Vocabulary)[VocabularySize] = Table.Items;

const std::vector<VocabularyList>& VocabularyLists()
{
    static const std::vector<VocabularyList> lists = [] {
        using V = vocab;
        // The family's runs come first. Then come this model's GPRS event masks, the output modes,
        // and the formula and parameter lists of the frequency output.
        std::vector<klr::TNamedRun> runs = OneListRuns<V>();
        runs.insert(runs.end(), {
            {"GprsNotStaffChanelMask", 0, 0, V::ChanelNsFirst, V::ChanelNsCount},
            {"GprsNotStaffContureMask", 0, 0, V::ContureNsFirst, V::ContureNsCount},
            {"GprsSysNotStaffMask", 0, 0, V::SystemNsFirst, V::SystemNsCount},
            {"GprsSystemFlagsMask", 0, 0, V::SystemFlagsFirst, V::SystemFlagsCount},
            // The second output has no frequency mode.
            {"ModeDOUT2", 0, 0, V::OutputModeFirst, 3},
            {"FreqFormula", 0, 0, V::FreqFormulaFirst, 4},
            {"Param1Freq", 0, 0, V::OutputParamFirst, V::OutputParamCount},
            {"Param2Freq", 0, 0, V::OutputParamFirst, V::OutputParamCount},
        });
        // Each run is expanded once and kept in the function-local static.
        return klr::ExpandVocabularyLists(runs);
    }();
    return lists;
}

std::vector<std::string> VocabularyRun(int first, int count)
{
    return TextRun(Vocabulary, VocabularySize, first, count);
}

// Valid indexes are 0..189, so VocabularySize itself already gives "".
std::string VocabularyText(int index) { return index >= 0 && index < VocabularySize ? Vocabulary[index] : ""; }

}  // namespace KLR_120_namespace
