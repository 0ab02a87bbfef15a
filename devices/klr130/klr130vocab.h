#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "devices/kit/klr/klrfamily.h"

namespace KLR_130_namespace {

// The model's list texts, addressed by number: data files, decoders and the
// pages all name entries by index, so an entry never moves.
constexpr int VocabularySize = 326;
extern const char* const (&Vocabulary)[VocabularySize];

// Runs of the vocabulary that the pages' lists are filled from.
struct vocab : devcommon::klr::TFamilyRuns {
    static constexpr int SystemNsCount = 13;
    static constexpr int SystemFlagsFirst = 161;
    static constexpr int AditionalFirst = 169;
    static constexpr int V5ReactionFirst = 189;
    static constexpr int ChanelReactionFirst = 194;
    static constexpr int Conture1ReactionFirst = 201;
    static constexpr int Conture2ReactionFirst = 208;
    static constexpr int ImpulseWeightFirst = 215;
    static constexpr int SensorTypeFirst = 234;
    static constexpr int PressureRangeFirst = 238;
    static constexpr int CurrentRangeFirst = 247;
    static constexpr int SeasonFirst = 250;
    static constexpr int OutputModeFirst = 252;
    static constexpr int ConditionFirst = 257;
    static constexpr int FreqFormulaFirst = 261, FreqFormulaCount = 4;
    static constexpr int OutputParamFirst = 265;
    static constexpr int ConfigurationFirst = 312;
};

// One list of a page control: the control's name and its run of entries.
using devcommon::klr::VocabularyList;
// Where this model's runs lie, for the family's shared code.
const devcommon::klr::TFamilyVocabulary& FamilyVocabulary();
// Every combo box and bit editor filled from the vocabulary, by control name.
const std::vector<VocabularyList>& VocabularyLists();
// The run of a control, or nullptr when the control takes no vocabulary list.
const VocabularyList* FindVocabularyList(const std::string& control);

// The entries first..first+count-1 as separate texts, and joined by "\n" the
// way list controls take their items.
std::vector<std::string> VocabularyRun(int first, int count);
std::string VocabularyItems(int first, int count);
// Entry index, or "" for an index outside the table.
std::string VocabularyText(int index);

}  // namespace KLR_130_namespace
