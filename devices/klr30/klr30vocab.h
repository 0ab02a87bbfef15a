#pragma once
#include <string>
#include <vector>

#include "devices/kit/klr/klrfamily.h"

namespace KLR_30_namespace {

// The model's list texts, addressed by number: the pages, the record decoders
// and the data file all name entries by index, so an entry never moves.
constexpr int VocabularySize = 327;
extern const char* const (&Vocabulary)[VocabularySize];

// Runs of the vocabulary that lists and decoders are made of.
struct vocab : devcommon::klr::TFamilyRuns {
    static constexpr int SystemNsCount = 15;
    static constexpr int SystemFlagsFirst = 163;
    static constexpr int AditionalFirst = 171;
    static constexpr int V5ReactionFirst = 191;
    static constexpr int ChanelReactionFirst = 196;
    static constexpr int Conture1ReactionFirst = 203;
    static constexpr int Conture2ReactionFirst = 210;
    static constexpr int ImpulseWeightFirst = 217;
    static constexpr int SensorTypeFirst = 236;
    static constexpr int PressureRangeFirst = 240;
    static constexpr int CurrentRangeFirst = 249;
    static constexpr int SeasonFirst = 252;
    static constexpr int OutputModeFirst = 254, OutputModeCount = 4;
    static constexpr int ConditionFirst = 258;
    static constexpr int OutputParamFirst = 262;
    static constexpr int ConfigurationFirst = 309;
    static constexpr int MeasurePeriodFirst = 323, MeasurePeriodCount = 4;
};

// The name lists of the flag masks and settings, by bit number.
inline const char* const* const ChanelNotStaffNames = Vocabulary + vocab::ChanelNsFirst;
inline const char* const* const ContureNotStaffNames = Vocabulary + vocab::ContureNsFirst;
inline const char* const* const HardwareNotStaffNames = Vocabulary + vocab::SystemNsFirst;
inline const char* const* const ExternalFlagNames = Vocabulary + vocab::SystemFlagsFirst;
inline const char* const* const AditionalContureParamNames = Vocabulary + vocab::AditionalFirst;
inline const char* const* const ContureConfigurationNames = Vocabulary + vocab::ConfigurationFirst;

// One list of a page control: the control's name and its run of entries.
using devcommon::klr::VocabularyList;
// Where this model's runs lie, for the family's shared code.
const devcommon::klr::TFamilyVocabulary& FamilyVocabulary();
// Every combo box and bit editor filled from the vocabulary, by control name.
const std::vector<VocabularyList>& VocabularyLists();
// The run of a control, or nullptr when the control takes no vocabulary list.
const VocabularyList* FindVocabularyList(const std::string& control);

// The bit editors whose items are not vocabulary entries.
extern const char* const WeekDays[7];  // bit 0 Sunday
std::vector<std::string> MonthDays();  // "1" .. "31"

// The entries first..first+count-1 as separate texts, and joined by "\n" the
// way list controls take their items ("" for a run outside the table).
std::vector<std::string> VocabularyRun(int first, int count);
std::string VocabularyItems(int first, int count);
// Entry index, or "" for an index outside the table.
std::string VocabularyText(int index);

}  // namespace KLR_30_namespace
