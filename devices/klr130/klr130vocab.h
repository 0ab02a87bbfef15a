#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "devices/common/klrfamily.h"

namespace KLR_130_namespace {

// The model's list texts, addressed by number: data files, decoders and the
// pages all name entries by index, so an entry never moves.
constexpr int VocabularySize = 326;
extern const char* const Vocabulary[VocabularySize];

// Runs of the vocabulary that the pages' lists are filled from.
struct vocab {
    static constexpr int UnitsFirst = 0, UnitsCount = 2;  // "Гкал", "ГДж"
    static constexpr int Sheme1First = 2, Sheme1Count = 31;
    static constexpr int Sheme2First = 33, Sheme2Count = 24;
    static constexpr int Q1First = 57, Q1Count = 14;
    static constexpr int Q2First = 71, Q2Count = 13;
    static constexpr int ChanelNsFirst = 84, ChanelNsCount = 32;
    static constexpr int ContureNsFirst = 116, ContureNsCount = 32;
    static constexpr int SystemNsFirst = 148, SystemNsCount = 13;
    static constexpr int SystemFlagsFirst = 161, SystemFlagsCount = 8;
    static constexpr int AditionalFirst = 169, AditionalCount = 20;
    static constexpr int V5ReactionFirst = 189, V5ReactionCount = 5;
    static constexpr int ChanelReactionFirst = 194, ChanelReactionCount = 7;
    static constexpr int Conture1ReactionFirst = 201, Conture1ReactionCount = 7;
    static constexpr int Conture2ReactionFirst = 208, Conture2ReactionCount = 7;
    static constexpr int ImpulseWeightFirst = 215, ImpulseWeightCount = 19;
    static constexpr int SensorTypeFirst = 234, SensorTypeCount = 4;
    static constexpr int PressureRangeFirst = 238, PressureRangeCount = 9;
    static constexpr int CurrentRangeFirst = 247, CurrentRangeCount = 3;
    static constexpr int SeasonFirst = 250, SeasonCount = 2;
    static constexpr int OutputModeFirst = 252;
    static constexpr int ConditionFirst = 257, ConditionCount = 4;
    static constexpr int FreqFormulaFirst = 261, FreqFormulaCount = 4;
    static constexpr int OutputParamFirst = 265, OutputParamCount = 47;
    static constexpr int ConfigurationFirst = 312, ConfigurationCount = 14;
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
