#pragma once
#include <string>
#include <vector>

#include "devices/kit/klr/klrrecords.h"

// The vocabulary of a КЛР model seen by the family's shared code: where its
// runs lie, the journal parameters built from them, and the lookups every
// model offers its pages. The models number their entries differently; the
// texts and the rules are the family's.
namespace devcommon::klr {

// The runs every model's vocabulary opens with (the entries up to the
// hardware NS names are the same texts in every model) and the run lengths
// the models share; a model's run constants derive from these.
struct TFamilyRuns {
    static constexpr int UnitsFirst = 0, UnitsCount = 2;  // "Гкал", "ГДж"
    static constexpr int Sheme1First = 2, Sheme1Count = 31;
    static constexpr int Sheme2First = 33, Sheme2Count = 24;
    static constexpr int Q1First = 57, Q1Count = 14;
    static constexpr int Q2First = 71, Q2Count = 13;
    static constexpr int ChanelNsFirst = 84, ChanelNsCount = 32;
    static constexpr int ContureNsFirst = 116, ContureNsCount = 32;
    static constexpr int SystemNsFirst = 148;
    static constexpr int SystemFlagsCount = 8, AditionalCount = 20, ConfigurationCount = 14;
    static constexpr int V5ReactionCount = 5, ChanelReactionCount = 7;
    static constexpr int Conture1ReactionCount = 7, Conture2ReactionCount = 7;
    static constexpr int ImpulseWeightCount = 19, SensorTypeCount = 4, PressureRangeCount = 9, CurrentRangeCount = 3;
    static constexpr int SeasonCount = 2, ConditionCount = 4, OutputParamCount = 47;
};

struct TFamilyVocabulary {
    const char* const* Texts = nullptr;
    int Size = 0;
    TEntryRun Units, Sheme1, Sheme2, Q1, Q2;
    TEntryRun SystemNs, SystemFlags, ChanelNs, ContureNs;  // Count: the bits of the mask
    TEntryRun Configuration, Aditional;
    TEntryRun SensorType, PressureRange, CurrentRange, Season, ImpulseWeight, Condition, OutputParam;
    TEntryRun ChanelReaction, Conture1Reaction, Conture2Reaction, V5Reaction;
    // A model with a measuring period of temperature and pressure journals it
    // as parameter 44 and numbers the parameters after it one higher; Count 0:
    // no such parameter.
    TEntryRun MeasurePeriod;
};

// The description from a model's run constants (R::UnitsFirst, R::UnitsCount
// and so on; R::MeasurePeriodFirst only where the model has that parameter).
template <class R>
TFamilyVocabulary FamilyVocabularyOf(const char* const* texts, int size)
{
    TFamilyVocabulary v{texts,
                        size,
                        {R::UnitsFirst, R::UnitsCount},
                        {R::Sheme1First, R::Sheme1Count},
                        {R::Sheme2First, R::Sheme2Count},
                        {R::Q1First, R::Q1Count},
                        {R::Q2First, R::Q2Count},
                        {R::SystemNsFirst, R::SystemNsCount},
                        {R::SystemFlagsFirst, R::SystemFlagsCount},
                        {R::ChanelNsFirst, R::ChanelNsCount},
                        {R::ContureNsFirst, R::ContureNsCount},
                        {R::ConfigurationFirst, R::ConfigurationCount},
                        {R::AditionalFirst, R::AditionalCount},
                        {R::SensorTypeFirst, R::SensorTypeCount},
                        {R::PressureRangeFirst, R::PressureRangeCount},
                        {R::CurrentRangeFirst, R::CurrentRangeCount},
                        {R::SeasonFirst, R::SeasonCount},
                        {R::ImpulseWeightFirst, R::ImpulseWeightCount},
                        {R::ConditionFirst, R::ConditionCount},
                        {R::OutputParamFirst, R::OutputParamCount},
                        {R::ChanelReactionFirst, R::ChanelReactionCount},
                        {R::Conture1ReactionFirst, R::Conture1ReactionCount},
                        {R::Conture2ReactionFirst, R::Conture2ReactionCount},
                        {R::V5ReactionFirst, R::V5ReactionCount},
                        {}};
    if constexpr (requires { R::MeasurePeriodFirst; }) v.MeasurePeriod = {R::MeasurePeriodFirst, R::MeasurePeriodCount};
    return v;
}

// Vocabulary, scheme runs, flag lists and operator-journal parameters.
TRecordTables FamilyRecordTables(const TFamilyVocabulary& vocabulary);

// One list of a page control: the control's name and its run of entries.
struct VocabularyList {
    const char* Control;
    int First;
    int Count;
};
// Controls that take one run: Prefix alone (From 0), or Prefix with each
// ending From..To of "0".."9", "A".."V" (ChanelReactionC..J takes every
// ending between the two).
struct TNamedRun {
    std::string Prefix;
    char From, To;
    int First, Count;
};
// The runs of the controls every model of the family has, in page order.
std::vector<TNamedRun> FamilyListRuns(const TFamilyVocabulary& vocabulary);
// One list per control named by the runs, in run order.
std::vector<VocabularyList> ExpandVocabularyLists(const std::vector<TNamedRun>& runs);
// The family's lists and the model's own runs, expanded.
std::vector<VocabularyList> FamilyVocabularyLists(const TFamilyVocabulary& vocabulary,
                                                  std::initializer_list<TNamedRun> own);
// The run of a control, or nullptr when the control takes no vocabulary list.
const VocabularyList* FindVocabularyList(const std::vector<VocabularyList>& lists, const std::string& control);

// Entry index, or "" for an index outside the table.
std::string VocabularyText(const TFamilyVocabulary& vocabulary, int index);
// The entries first..first+count-1 as separate texts, and joined by "\n" the
// way list controls take their items; nothing for a run outside the table.
std::vector<std::string> VocabularyRun(const TFamilyVocabulary& vocabulary, int first, int count);
std::string VocabularyItems(const TFamilyVocabulary& vocabulary, int first, int count);

}  // namespace devcommon::klr
