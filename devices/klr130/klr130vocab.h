#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace KLR_130_namespace {

// The model's list texts, addressed by number: data files, decoders and the
// pages all name entries by index, so an entry never moves.
constexpr int VocabularySize = 326;
extern const char* const Vocabulary[VocabularySize];

// Runs of the vocabulary that the pages' lists are filled from.
namespace vocab {
constexpr int UnitsFirst = 0;               // "Гкал", "ГДж"
constexpr int Sheme1First = 2, Sheme1Count = 31;
constexpr int Sheme2First = 33, Sheme2Count = 24;
constexpr int Q1First = 57, Q1Count = 14;
constexpr int Q2First = 71, Q2Count = 13;
constexpr int ChanelNsFirst = 84, ChanelNsCount = 32;
constexpr int ContureNsFirst = 116, ContureNsCount = 32;
constexpr int SystemNsFirst = 148, SystemNsCount = 13;
constexpr int SystemFlagsFirst = 161, SystemFlagsCount = 8;
constexpr int AditionalFirst = 169, AditionalCount = 20;
constexpr int V5ReactionFirst = 189;
constexpr int ChanelReactionFirst = 194;
constexpr int Conture1ReactionFirst = 201;
constexpr int Conture2ReactionFirst = 208;
constexpr int ImpulseWeightFirst = 215, ImpulseWeightCount = 19;
constexpr int SensorTypeFirst = 234, SensorTypeCount = 4;
constexpr int PressureRangeFirst = 238, PressureRangeCount = 9;
constexpr int CurrentRangeFirst = 247, CurrentRangeCount = 3;
constexpr int SeasonFirst = 250;
constexpr int OutputModeFirst = 252;
constexpr int ConditionFirst = 257, ConditionCount = 4;
constexpr int FreqFormulaFirst = 261, FreqFormulaCount = 4;
constexpr int OutputParamFirst = 265, OutputParamCount = 47;
constexpr int ConfigurationFirst = 312, ConfigurationCount = 14;
}  // namespace vocab

// One list of a page control: the control's name and its run of entries.
struct VocabularyList {
    const char* Control;
    int First;
    int Count;
};
// Every combo box and bit editor filled from the vocabulary, by control name.
extern const std::vector<VocabularyList>& VocabularyLists();
// The run of a control, or nullptr when the control takes no vocabulary list.
const VocabularyList* FindVocabularyList(const std::string& control);

// The entries first..first+count-1 as separate texts, and joined by "\n" the
// way list controls take their items.
std::vector<std::string> VocabularyRun(int first, int count);
std::string VocabularyItems(int first, int count);
// Entry index, or "" for an index outside the table.
std::string VocabularyText(int index);

}  // namespace KLR_130_namespace
