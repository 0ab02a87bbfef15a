/*
 * Builds the КЛР-Н130 vocabulary at compile time by joining the family's shared text runs with
 * this model's output-mode and frequency-formula texts, and serves it through the family's lookup
 * functions. FamilyVocabulary and VocabularyLists are function-local statics built on their first
 * call. Every lookup goes through FamilyVocabulary(), so the functions need no call order.
 */
#include "devices/klr130/klr130vocab.h"

#include <iterator>

#include "util/klrutil.h"
#include "devices/kit/klr/klrtexts.h"

namespace KLR_130_namespace {

namespace klr = devcommon::klr;

namespace {

// This model's own texts between the family's runs.
constexpr klr::TTexts<3> OutputModes{{
    /* 254 */ "Условие выхода 1",
    /* 255 */ "Условие выхода 2",
    /* 256 */ "Частотный",
}};
// Four formulas at 261..264, exactly the run that vocab::FreqFormulaFirst and FreqFormulaCount
// name.
constexpr klr::TTexts<4> FreqFormulas{{
    /* 261 */ "K1*(П1+K2*П2)",
    /* 262 */ "K1*(П1+K2+П2)",
    /* 263 */ "K1+П1+K2*П2",
    /* 264 */ "K1*П1+K2*П2",
}};

// Entries 0, 161, 254, 257, 261 and 265 start the runs.
constexpr auto Table = klr::JoinTexts(klr::VocabularyHead, klr::VocabularyFlags, OutputModes, klr::VocabularyConditions,
                                      FreqFormulas, klr::VocabularyTail);
// Adding or dropping a text anywhere in the joined runs changes the total and stops the build,
// instead of shifting every later index.
static_assert(std::size(Table.Items) == VocabularySize);

}  // namespace

// Binds to the constexpr table's own storage, so the exported array and the joined runs are one
// object.
const char* const (&Vocabulary)[VocabularySize] = Table.Items;

const klr::TFamilyVocabulary& FamilyVocabulary()
{
    static const klr::TFamilyVocabulary v = klr::FamilyVocabularyOf<vocab>(Vocabulary, VocabularySize);
    return v;
}

const std::vector<VocabularyList>& VocabularyLists()
{
    using V = vocab;
    // ModeDOUT's five entries from 252 run to 256, "Частотный", while ModeDOUT3 takes four and
    // stops at 255, which leaves out the frequency mode.
    static const std::vector<VocabularyList> lists = klr::FamilyVocabularyLists(FamilyVocabulary(), {
        {"GprsNotStaffChanelMask", 0, 0, V::ChanelNsFirst, V::ChanelNsCount},
        {"GprsNotStaffContureMask", 0, 0, V::ContureNsFirst, V::ContureNsCount},
        {"GprsSysNotStaffMask", 0, 0, V::SystemNsFirst, V::SystemNsCount},
        {"GprsSystemFlagsMask", 0, 0, V::SystemFlagsFirst, V::SystemFlagsCount},
        // The third output has no frequency mode.
        {"ModeDOUT", '1', '2', V::OutputModeFirst, 5},
        {"ModeDOUT3", 0, 0, V::OutputModeFirst, 4},
        {"ComboCondition2", 0, 0, V::ConditionFirst, V::ConditionCount},
        {"FreqFormula", '1', '2', V::FreqFormulaFirst, V::FreqFormulaCount},
        {"Param1Condition2", 0, 0, V::OutputParamFirst, V::OutputParamCount},
        {"Param2Condition2", 0, 0, V::OutputParamFirst, V::OutputParamCount},
        {"Param1Freq", '1', '2', V::OutputParamFirst, V::OutputParamCount},
        {"Param2Freq", '1', '2', V::OutputParamFirst, V::OutputParamCount},
    });
    return lists;
}

// The lookups are the family's over this model's vocabulary.
const VocabularyList* FindVocabularyList(const std::string& c) { return klr::FindVocabularyList(VocabularyLists(), c); }
std::string VocabularyText(int i) { return klr::VocabularyText(FamilyVocabulary(), i); }
std::vector<std::string> VocabularyRun(int first, int n) { return klr::VocabularyRun(FamilyVocabulary(), first, n); }
std::string VocabularyItems(int first, int n) { return klr::VocabularyItems(FamilyVocabulary(), first, n); }

}  // namespace KLR_130_namespace
