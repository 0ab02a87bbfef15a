#pragma once
#include <string>
#include <vector>

#include "devices/common/klrfamily.h"

namespace KLR_30_namespace {

// The model's list texts, addressed by number: the pages, the record decoders
// and the data file all name entries by index, so an entry never moves.
constexpr int VocabularySize = 327;
extern const char* const Vocabulary[VocabularySize];

// Runs of the vocabulary that lists and decoders are made of.
struct vocab {
    static constexpr int UnitsFirst = 0, UnitsCount = 2;  // "Гкал", "ГДж"
    static constexpr int Sheme1First = 2, Sheme1Count = 31;
    static constexpr int Sheme2First = 33, Sheme2Count = 24;
    static constexpr int Q1First = 57, Q1Count = 14;
    static constexpr int Q2First = 71, Q2Count = 13;
    static constexpr int ChanelNsFirst = 84, ChanelNsCount = 32;
    static constexpr int ContureNsFirst = 116, ContureNsCount = 32;
    static constexpr int SystemNsFirst = 148, SystemNsCount = 15;
    static constexpr int SystemFlagsFirst = 163, SystemFlagsCount = 8;
    static constexpr int AditionalFirst = 171, AditionalCount = 20;
    static constexpr int V5ReactionFirst = 191, V5ReactionCount = 5;
    static constexpr int ChanelReactionFirst = 196, ChanelReactionCount = 7;
    static constexpr int Conture1ReactionFirst = 203, Conture1ReactionCount = 7;
    static constexpr int Conture2ReactionFirst = 210, Conture2ReactionCount = 7;
    static constexpr int ImpulseWeightFirst = 217, ImpulseWeightCount = 19;
    static constexpr int SensorTypeFirst = 236, SensorTypeCount = 4;
    static constexpr int PressureRangeFirst = 240, PressureRangeCount = 9;
    static constexpr int CurrentRangeFirst = 249, CurrentRangeCount = 3;
    static constexpr int SeasonFirst = 252, SeasonCount = 2;
    static constexpr int OutputModeFirst = 254, OutputModeCount = 4;
    static constexpr int ConditionFirst = 258, ConditionCount = 4;
    static constexpr int OutputParamFirst = 262, OutputParamCount = 47;
    static constexpr int ConfigurationFirst = 309, ConfigurationCount = 14;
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
