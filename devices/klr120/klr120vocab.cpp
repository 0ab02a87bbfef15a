#include "devices/klr120/klr120vocab.h"

#include <iterator>

#include "devices/common/klronetexts.h"

namespace KLR_120_namespace {

namespace klr = devcommon::klr;
using namespace devcommon::klrone;

namespace {

constexpr TTexts<2> OutputModes{{"Условие выхода", "Частотный"}};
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
static_assert(std::size(Table.Items) == VocabularySize);

}  // namespace

const char* const (&Vocabulary)[VocabularySize] = Table.Items;

const std::vector<VocabularyList>& VocabularyLists()
{
    static const std::vector<VocabularyList> lists = [] {
        using V = vocab;
        return klr::ExpandVocabularyLists({
            {"UnitOfMeasure", 0, 0, V::UnitsFirst, 2},
            {"ShemeConture", 0, 0, V::SchemeFirst, 11},
            {"QComboBox", 0, 0, V::FormulaFirst, 8},
            {"NotStaffChanelCurrent", 0, 0, V::ChanelNsFirst, V::ChanelNsCount},
            {"NotStaffChanel", '1', '3', V::ChanelNsFirst, V::ChanelNsCount},
            {"OutNotStaffChanelMask", 0, 0, V::ChanelNsFirst, V::ChanelNsCount},
            {"SmsNotStaffChanelMask", 0, 0, V::ChanelNsFirst, V::ChanelNsCount},
            {"GprsNotStaffChanelMask", 0, 0, V::ChanelNsFirst, V::ChanelNsCount},
            {"notStaffContureCurrent", 0, 0, V::ContureNsFirst, V::ContureNsCount},
            {"NotStaffConture", '1', '3', V::ContureNsFirst, V::ContureNsCount},
            {"OutNotStaffContureMask", 0, 0, V::ContureNsFirst, V::ContureNsCount},
            {"SmsNotStaffContureMask", 0, 0, V::ContureNsFirst, V::ContureNsCount},
            {"GprsNotStaffContureMask", 0, 0, V::ContureNsFirst, V::ContureNsCount},
            {"SystemErrors", 0, 0, V::SystemNsFirst, V::SystemNsCount},
            {"OutSysNotStaffMask", 0, 0, V::SystemNsFirst, V::SystemNsCount},
            {"SmsSysNotStaffMask", 0, 0, V::SystemNsFirst, V::SystemNsCount},
            {"GprsSysNotStaffMask", 0, 0, V::SystemNsFirst, V::SystemNsCount},
            {"SystemFlags", 0, 0, V::SystemFlagsFirst, V::SystemFlagsCount},
            {"SysFlagsMask", 0, 0, V::SystemFlagsFirst, V::SystemFlagsCount},
            {"OutSystemFlagsMask", 0, 0, V::SystemFlagsFirst, V::SystemFlagsCount},
            {"GprsSystemFlagsMask", 0, 0, V::SystemFlagsFirst, V::SystemFlagsCount},
            {"SmsSystemFlagsMask", 0, 0, V::SystemFlagsFirst, V::SystemFlagsCount},
            {"AditionalContureParams", 0, 0, V::AditionalFirst, V::AditionalCount},
            {"ChanelReaction2", 0, 0, V::V3ReactionFirst, 4},
            {"ChanelReactionB", 0, 0, V::V3ReactionFirst, 4},
            {"ChanelReaction5", 0, 0, V::V3ReactionFirst, 5},
            {"ChanelReaction8", 0, 0, V::V3ReactionFirst, 5},
            {"ChanelReaction", '0', '1', V::ChanelReactionFirst, 6},
            {"ChanelReaction", '9', 'A', V::ChanelReactionFirst, 6},
            {"ChanelReaction", 'C', 'D', V::ChanelReactionFirst, 6},
            {"ChanelReaction", 'G', 'H', V::ChanelReactionFirst, 6},
            {"ChanelReaction", '3', '4', V::ChanelReactionFirst, 7},
            {"ChanelReaction", '6', '7', V::ChanelReactionFirst, 7},
            {"ChanelReaction", 'E', 'F', V::ChanelReactionFirst, 7},
            {"ChanelReaction", 'I', 'J', V::ChanelReactionFirst, 7},
            {"ContureReaction", '0', '4', V::ContureReactionFirst, 4},
            {"ContureReaction6", 0, 0, V::ContureReactionFirst, 4},
            {"ContureReaction8", 0, 0, V::ContureReactionFirst, 4},
            {"ContureReaction5", 0, 0, V::ContureReactionFirst, 7},
            {"ContureReaction7", 0, 0, V::ContureReactionFirst, 7},
            {"ImpulseWeight", '1', '3', V::ImpulseWeightFirst, V::ImpulseWeightCount},
            {"ChanelT", '1', '2', V::SensorTypeFirst, 4},
            {"TypePressureSensor", '1', '2', V::PressureRangeFirst, 9},
            {"CurrentPressureSensor", '1', '2', V::CurrentRangeFirst, 3},
            {"CurrentPeriod", 0, 0, V::SeasonFirst, 2},
            {"ModeDOUT1", 0, 0, V::OutputModeFirst, 4},
            {"ModeDOUT2", 0, 0, V::OutputModeFirst, 3},
            {"ComboCondition1", 0, 0, V::ConditionFirst, 4},
            {"FreqFormula", 0, 0, V::FreqFormulaFirst, 4},
            {"Param1Condition1", 0, 0, V::OutputParamFirst, V::OutputParamCount},
            {"Param2Condition1", 0, 0, V::OutputParamFirst, V::OutputParamCount},
            {"Param1Freq", 0, 0, V::OutputParamFirst, V::OutputParamCount},
            {"Param2Freq", 0, 0, V::OutputParamFirst, V::OutputParamCount},
            {"Configuration", 0, 0, V::ConfigurationFirst, V::ConfigurationCount},
        });
    }();
    return lists;
}

std::vector<std::string> VocabularyRun(int first, int count)
{
    std::vector<std::string> texts;
    for (int i = first; i < first + count && i >= 0 && i < VocabularySize; ++i) texts.emplace_back(Vocabulary[i]);
    return texts;
}

std::string VocabularyText(int index) { return index >= 0 && index < VocabularySize ? Vocabulary[index] : ""; }

}  // namespace KLR_120_namespace
