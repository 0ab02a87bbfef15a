#pragma once
#include <string>
#include <vector>

#include "devices/kit/klr/klrfamily.h"

namespace KLR_20_namespace {

// The model's list texts, addressed by number: data files, decoders and the
// pages all name entries by index, so an entry never moves.
constexpr int VocabularySize = 192;
extern const char* const (&Vocabulary)[VocabularySize];

// Where the runs the pages, decoders and sheets name begin. The heat-system
// NS names follow the channel NS names: the NS journal names channel events
// 20..23 by them.
struct vocab {
    static constexpr int UnitsFirst = 0, SchemeFirst = 2, FormulaFirst = 13;
    static constexpr int ChanelNsFirst = 21, ChanelNsCount = 20, ChanelEventCount = 24;
    static constexpr int ContureNsFirst = 41, ContureNsCount = 16;
    static constexpr int SystemNsFirst = 57, SystemNsCount = 15;
    static constexpr int SystemFlagsFirst = 72, SystemFlagsCount = 6;
    static constexpr int AditionalFirst = 78, AditionalCount = 13;
    static constexpr int V3ReactionFirst = 91;
    static constexpr int ChanelReactionFirst = 96;
    static constexpr int ContureReactionFirst = 103;
    static constexpr int ImpulseWeightFirst = 110, ImpulseWeightCount = 19;
    static constexpr int SensorTypeFirst = 129, PressureRangeFirst = 133, CurrentRangeFirst = 142;
    static constexpr int MeasurePeriodFirst = 145;
    static constexpr int SeasonFirst = 149;
    static constexpr int OutputModeFirst = 151;
    static constexpr int ConditionFirst = 155;
    static constexpr int OutputParamFirst = 159, OutputParamCount = 26;
    static constexpr int ConfigurationFirst = 185, ConfigurationCount = 7;
};

using devcommon::klr::VocabularyList;
// Every combo box and bit editor filled from the vocabulary, by control name.
const std::vector<VocabularyList>& VocabularyLists();

// The entries first..first+count-1 as separate texts; nothing past the table.
std::vector<std::string> VocabularyRun(int first, int count);
// Entry index, or "" for an index outside the table.
std::string VocabularyText(int index);

}  // namespace KLR_20_namespace
