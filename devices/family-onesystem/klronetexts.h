/*
 * Holds the one-heat-system list texts and the templates that turn a model's vocabulary layout V
 * into list-control runs, journal-parameter runs and record tables. V supplies a first index and a
 * count for each run in the model's vocabulary. OneListRuns ties control names to those runs, and
 * OneParamRuns copies the starts the journal parameters need. MakeOneRecordTables combines the
 * flag runs, the mask widths and OneJournalParams into one TOneRecordTables. TextRun copies a
 * bounded slice of any text table.
 */
#pragma once
#include <string>
#include <vector>

#include "devices/kit/klr/klrfamily.h"
#include "devices/family-onesystem/klronerecords.h"
#include "devices/kit/klr/klrtexts.h"

// The list texts of the one-heat-system КЛР models that the two-heat-system
// runs do not hold; a model joins them with slices of those runs.
namespace devcommon::klrone {

using klr::TTexts;

// Units, the eleven schemes, the heat formulas, the channel NS and the
// heat-system NS names.
inline constexpr TTexts<57> OneHead{{
    "Гкал", "ГДж",
    "1.1", "1.2", "1.3", "1.4", "2.1", "2.2", "2.3", "3.1", "3.2", "4.1", "4.2",
    "Q=0", "Q=G1(h1-h2)", "Q=G2(h1-h2)", "Q=G1(h1-hх)-G2(h2-hх)", "Q=G1(h1-h2)+(G1-G2)(h2-hх)",
    "Q=G2(h1-h2)+(G1-G2)(h1-hх)", "Q=G1(h1-hх)", "Q=G1(h1-hх)+G2(h2-hх)",
    "Отказ ПР1", "Отказ ПР2", "Отказ ПР3", "g1 > g_вп1", "g2 > g_вп2", "g3 > g_вп3", "g_мин1 < g1 < g_нп1",
    "g_мин2 < g2 < g_нп2", "g_мин3 < g3 < g_нп3", "g1 < g_мин1", "g2 < g_мин2", "g3 < g_мин3", "Отказ ПТ1",
    "Отказ ПТ2", "t1 > t_вп1, t1 < t_нп1", "t2 > t_вп2, t2 < t_нп2", "Отказ ПД1", "Отказ ПД2",
    "P1 > P_вп1, P1 < P_нп1", "P2 > P_вп2, P2 < P_нп2",
    "Внешнее событие", "t1 < tхв", "t2 < tхв", "dt < 0", "dt < dt_нп", "g1*Kпр >= g2 > g1", "g2 > g1*Kпр",
    "g2*Kпр >= g1 > g2", "g1 > g2*Kпр", "Событие 1", "Событие 2", "Событие 3", "", "Останов V3", "W = Wдог",
    "Останов ТС",
}};
// The layout of OneHead: units at 0-1, schemes at 2-12, formulas at 13-20, channel NS at 21-40 and
// heat-system NS at 41-56, 57 texts in all.
constexpr int OneSchemeFirst = 2, OneFormulaFirst = 13, OneChanelNsFirst = 21, OneContureNsFirst = 41;
// Twenty channel NS and sixteen heat-system NS, the lengths of those two runs.
constexpr int OneChanelNsCount = 20, OneContureNsCount = 16;

// The additional heat-system settings (bits of AditionalContureParams).
inline constexpr TTexts<13> OneAditional{{
    "Отключение канальных НС порогов расходов (3..B)",
    "Отключение канальных НС порогов температуры (E,F)",
    "Отключение канальных НС порогов давления (I,J)",
    "Отключение НС ТС контроля небаланса расхода (5..8)",
    "Не осреднять температуру и давление при остановке ТС",
    "Использовать договорное значение тепловой энэргии при отключении питания",
    "Договорное значение расхода g1 = g_дог1",
    "Договорное значение расхода g2 = g_дог2",
    "Договорное значение расхода g3 = g_дог3",
    "Договорное значение температуры t1 = t_дог1",
    "Договорное значение температуры t2 = t_дог2",
    "Договорное значение давления P1 = P_дог1",
    "Договорное значение давления P2 = P_дог2",
}};

// The reactions of the V3 channel's NS.
inline constexpr TTexts<5> OneV3Reactions{{
    "Нет реакции", "Останов V3", "Значение = договорное", "Значение = 0", "Значение = порог",
}};

// The parameters an output condition compares.
inline constexpr TTexts<26> OneOutputParams{{
    "0", "1", "Частота V1", "Частота V2", "Частота V3", "Расход V1", "Расход V2", "Расход V3",
    "Сопротивление t1", "Сопротивление t2", "Температура t1", "Температура t2", "Ток P1", "Ток P2",
    "Давление P1", "Давление P2", "TC W", "TC g1(т/ч)", "TC g2(т/ч)", "TC g1(м3/ч)", "TC g2(м3/ч)", "g3(м3/ч)",
    "TC t1", "TC t2", "TC P1", "TC P2",
}};

// The bits of the configuration a scheme gives.
inline constexpr TTexts<7> OneConfiguration{{
    "V1(G1)", "V2(G2)", "V3", "t1, P1", "t2, P2", "Контроль G2>G1", "Контроль G1>G2",
}};

// The entries first..first+count-1 of a table of size texts as separate
// texts; nothing past the table.
inline std::vector<std::string> TextRun(const char* const* table, int size, int first, int count)
{
    std::vector<std::string> texts;
    // The bounds sit in the loop condition, so a negative first stops the loop at once and gives
    // nothing. Example with size 5: first 3 and count 4 give entries 3 and 4.
    for (int i = first; i < first + count && i >= 0 && i < size; ++i) texts.emplace_back(table[i]);
    return texts;
}

// The list controls both models fill alike from their vocabulary runs V.
template <class V>
std::vector<klr::TNamedRun> OneListRuns()
{
    // A 0, 0 pair names a single control; the other entries give a base name and a character pair.
    // The V3 reaction combos (2, 5, 8, B) take four or five entries of the V3 run. The other
    // channel reactions take six or seven entries of the channel reaction run. ContureReaction5
    // and 7 take seven entries, the rest four.
    return {
        {"UnitOfMeasure", 0, 0, V::UnitsFirst, 2},
        {"ShemeConture", 0, 0, V::SchemeFirst, 11},
        {"QComboBox", 0, 0, V::FormulaFirst, 8},
        {"NotStaffChanelCurrent", 0, 0, V::ChanelNsFirst, V::ChanelNsCount},
        {"NotStaffChanel", '1', '3', V::ChanelNsFirst, V::ChanelNsCount},
        {"OutNotStaffChanelMask", 0, 0, V::ChanelNsFirst, V::ChanelNsCount},
        {"SmsNotStaffChanelMask", 0, 0, V::ChanelNsFirst, V::ChanelNsCount},
        {"notStaffContureCurrent", 0, 0, V::ContureNsFirst, V::ContureNsCount},
        {"NotStaffConture", '1', '3', V::ContureNsFirst, V::ContureNsCount},
        {"OutNotStaffContureMask", 0, 0, V::ContureNsFirst, V::ContureNsCount},
        {"SmsNotStaffContureMask", 0, 0, V::ContureNsFirst, V::ContureNsCount},
        {"SystemErrors", 0, 0, V::SystemNsFirst, V::SystemNsCount},
        {"OutSysNotStaffMask", 0, 0, V::SystemNsFirst, V::SystemNsCount},
        {"SmsSysNotStaffMask", 0, 0, V::SystemNsFirst, V::SystemNsCount},
        {"SystemFlags", 0, 0, V::SystemFlagsFirst, V::SystemFlagsCount},
        {"SysFlagsMask", 0, 0, V::SystemFlagsFirst, V::SystemFlagsCount},
        {"OutSystemFlagsMask", 0, 0, V::SystemFlagsFirst, V::SystemFlagsCount},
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
        {"ComboCondition1", 0, 0, V::ConditionFirst, 4},
        {"Param1Condition1", 0, 0, V::OutputParamFirst, V::OutputParamCount},
        {"Param2Condition1", 0, 0, V::OutputParamFirst, V::OutputParamCount},
        {"Configuration", 0, 0, V::ConfigurationFirst, V::ConfigurationCount},
    };
}

// Where a model's runs lie for the operator-journal parameters.
template <class V>
TOneParamRuns OneParamRuns()
{
    // MeasurePeriods keeps its default -1; MakeOneRecordTables sets it afterwards.
    return {
        .Units = V::UnitsFirst,
        .Schemes = V::SchemeFirst,
        .ChanelNs = V::ChanelNsFirst,
        .ContureNs = V::ContureNsFirst,
        .V3Reactions = V::V3ReactionFirst,
        .ChanelReactions = V::ChanelReactionFirst,
        .ContureReactions = V::ContureReactionFirst,
        .SensorTypes = V::SensorTypeFirst,
        .PressureRanges = V::PressureRangeFirst,
        .CurrentRanges = V::CurrentRangeFirst,
        .Seasons = V::SeasonFirst,
    };
}

// A model's record tables from its vocabulary runs V. chanelEvents: how many
// channel NS events the NS journal names (the heat-system NS names follow the
// channel NS names); measurePeriods: see TOneParamRuns.
template <class V>
TOneRecordTables MakeOneRecordTables(const char* const* vocabulary, int chanelEvents, bool markBlankNsRecords,
                                     int measurePeriods = -1)
{
    TOneRecordTables t;
    t.Vocabulary = vocabulary;
    // The order hardware, external, channel, heat-system matches the fg indexes the record
    // decoders use. The channel run is chanelEvents long, so the NS journal can name more channel
    // events than the archive masks show.
    t.FlagNames = {klr::TEntryRun{V::SystemNsFirst, V::SystemNsCount},
                   klr::TEntryRun{V::SystemFlagsFirst, V::SystemFlagsCount},
                   klr::TEntryRun{V::ChanelNsFirst, chanelEvents}, klr::TEntryRun{V::ContureNsFirst, V::ContureNsCount}};
    // The mask widths use ChanelNsCount, not chanelEvents.
    t.MaskBits = {V::SystemNsCount, V::SystemFlagsCount, V::ChanelNsCount, V::ContureNsCount};
    t.MarkBlankNsRecords = markBlankNsRecords;
    TOneParamRuns runs = OneParamRuns<V>();
    runs.MeasurePeriods = measurePeriods;
    // Built after MeasurePeriods is set, because OneJournalParams uses it to shift rows 34..68.
    t.Params = OneJournalParams(runs);
    return t;
}

}  // namespace devcommon::klrone
