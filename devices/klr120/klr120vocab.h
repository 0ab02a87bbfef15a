#pragma once
#include <string>
#include <vector>

#include "devices/kit/klr/klrfamily.h"

namespace KLR_120_namespace {

// The model's list texts, addressed by number: data files, decoders and the
// pages all name entries by index, so an entry never moves.
constexpr int VocabularySize = 190;
extern const char* const (&Vocabulary)[VocabularySize];

// Where the runs the pages, decoders and sheets name begin.
struct vocab {
    static constexpr int UnitsFirst = 0, SchemeFirst = 2, FormulaFirst = 13;
    static constexpr int ChanelNsFirst = 21, ChanelNsCount = 20;
    static constexpr int ContureNsFirst = 41, ContureNsCount = 16;
    static constexpr int SystemNsFirst = 57, SystemNsCount = 13;
    static constexpr int SystemFlagsFirst = 70, SystemFlagsCount = 6;
    static constexpr int AditionalFirst = 76, AditionalCount = 13;
    static constexpr int V3ReactionFirst = 89;
    static constexpr int ChanelReactionFirst = 94;
    static constexpr int ContureReactionFirst = 101;
    static constexpr int ImpulseWeightFirst = 108, ImpulseWeightCount = 19;
    static constexpr int SensorTypeFirst = 127, PressureRangeFirst = 131, CurrentRangeFirst = 140;
    static constexpr int SeasonFirst = 143;
    static constexpr int OutputModeFirst = 145;
    static constexpr int ConditionFirst = 149;
    static constexpr int FreqFormulaFirst = 153;
    static constexpr int OutputParamFirst = 157, OutputParamCount = 26;
    static constexpr int ConfigurationFirst = 183, ConfigurationCount = 7;
};

using devcommon::klr::VocabularyList;
// Every combo box and bit editor filled from the vocabulary, by control name.
const std::vector<VocabularyList>& VocabularyLists();

// The entries first..first+count-1 as separate texts; nothing past the table.
std::vector<std::string> VocabularyRun(int first, int count);
// Entry index, or "" for an index outside the table.
std::string VocabularyText(int index);

}  // namespace KLR_120_namespace
