/*
 * Builds the КЛР family's shared tables from a model's vocabulary. These are the numbered
 * parameter rows that name and format each setting, and the combo-box lists that tie control names
 * to runs of vocabulary entries. FamilyRecordTables and FamilyListRuns both read the same
 * TFamilyVocabulary. The runs pass through ExpandVocabularyLists, which turns each lettered run
 * into one list per control, and FindVocabularyList looks a control up in the result. The
 * remaining helpers read vocabulary texts by index and give an empty result for any index or run
 * outside Size.
 */
#include "devices/kit/klr/klrfamily.h"

#include <deque>

#include "util/klrutil.h"

namespace devcommon::klr {

// Rows go in ascending number. The optional measure period row at 44 pushes every row from 44 to
// 98 up by one, so a model's setting numbers depend on whether its vocabulary has MeasurePeriod
// entries.
TRecordTables FamilyRecordTables(const TFamilyVocabulary& v)
{
    using V = std::vector<const char*>;
    TRecordTables t;
    t.Vocabulary = v.Texts;
    t.Sheme1 = v.Sheme1;
    t.Sheme2 = v.Sheme2;
    // The flag name runs come in the order system NS, system flags, channel NS, heat-system NS.
    t.FlagNames = {v.SystemNs, v.SystemFlags, v.ChanelNs, v.ContureNs};
    // {first, last, names, name entry, rule, appended text, value entries, bits, first symbol}
    t.Params = {
        {1, 1, V{"Текущее время"}, -1, vrNone},
        {2, 2, V{"Сброс архива"}, -1, vrNone},
        {3, 3, V{"Смена периода"}, -1, vrEntry, nullptr, v.Season},
        {4, 4, V{"Перевод времени"}, -1, vrNone},
        {16, 20, V{"Вес импульса V1", "Вес импульса V2", "Вес импульса V3", "Вес импульса V4", "Вес импульса V5"}, -1,
         vrAppend, " м3/имп"},
        {21, 25, V{"g_дог1", "g_дог2", "g_дог3", "g_дог4", "g_дог5"}, -1, vrAppend, " м3/ч"},
        {26, 30, V{"gвп_1", "gвп_2", "gвп_3", "gвп_4", "gвп_5"}, -1, vrAppend, " м3/ч"},
        {31, 35, V{"gнп_1", "gнп_2", "gнп_3", "gнп_4", "gнп_5"}, -1, vrAppend, " м3/ч"},
        {36, 40, V{"g_мин1", "g_мин2", "g_мин3", "g_мин4", "g_мин5"}, -1, vrAppend, " м3/ч"},
        {41, 41, V{"Тест линии"}, -1, vrBits8, nullptr, {}, 5, '1'},
        {42, 42, V{"Контроль питания"}, -1, vrBits8, nullptr, {}, 5, '1'},
        {43, 43, V{"Инверсия входов"}, -1, vrBits8, nullptr, {}, 6, '1'},
    };
    // s is 1 when the vocabulary has a measurement period list and 0 otherwise. It marks whether
    // row 44 is present and is also the shift applied to the rows below.
    const uint16_t s = v.MeasurePeriod.Count > 0 ? 1 : 0;
    if (s) t.Params.push_back({44, 44, V{"Период измерения t,P"}, -1, vrEntry, nullptr, v.MeasurePeriod});
    const std::vector<TParamRow> shifted = {
        {44, 47, V{"НСХ ТСП t1", "НСХ ТСП t2", "НСХ ТСП t3", "НСХ ТСП t4"}, -1, vrEntry, nullptr, v.SensorType},
        {48, 51, V{"t_дог1", "t_дог2", "t_дог3", "t_дог4"}, -1, vrTemp},
        {52, 55, V{"t_вп1", "t_вп2", "t_вп3", "t_вп4"}, -1, vrTemp},
        {56, 59, V{"t_нп1", "t_нп2", "t_нп3", "t_нп4"}, -1, vrTemp},
        {60, 63, V{"Pmax датчика P1", "Pmax датчика P2", "Pmax датчика P3", "Pmax датчика P4"}, -1, vrEntry, nullptr,
         v.PressureRange},
        {64, 67, V{"Ток датчика P1", "Ток датчика P2", "Ток датчика P3", "Ток датчика P4"}, -1, vrEntry, nullptr,
         v.CurrentRange},
        {68, 71, V{"P_дог1", "P_дог2", "P_дог3", "P_дог4"}, -1, vrPress},
        {72, 75, V{"P_вп1", "P_вп2", "P_вп3", "P_вп4"}, -1, vrPress},
        {76, 79, V{"P_нп1", "P_нп2", "P_нп3", "P_нп4"}, -1, vrPress},
        {80, 83, V{"AP_1", "AP_2", "AP_3", "AP_4"}, -1, vrNone},
        {84, 87, V{"AT100", "BT100", "AT500", "BT500"}, -1, vrNone},
        {88, 88, V{"Единица изм.тепл.энергии"}, -1, vrEntry, nullptr, v.Units},
        {89, 89, V{"tхв летнее дог."}, -1, vrTemp},
        {90, 90, V{"Pхв летнее дог."}, -1, vrPress},
        {91, 91, V{"tхв зимнее дог."}, -1, vrTemp},
        {92, 92, V{"Pхв зимнее дог."}, -1, vrPress},
        {93, 93, V{"День формирования месячного архива"}, -1, vrNone},
        {94, 94, V{"Восстановление архива"}, -1, vrNone},
        {95, 95, V{"Используемый период"}, -1, vrEntry, nullptr, v.Season},
        {96, 96, V{"Автоматический смена периода"}, -1, vrNone},
        {97, 97, V{"Начало летнего периода"}, -1, vrDayMonth},
        {98, 98, V{"Начало зимнего периода"}, -1, vrDayMonth},
    };
    // Each row is copied, then moved into place with both numbers raised by s. With a measure
    // period, "НСХ ТСП t1".."t4" cover 45..48 instead of 44..47, and the start of the winter
    // period becomes 99, not 98.
    for (TParamRow row : shifted) {
        row.First = uint16_t(row.First + s), row.Last = uint16_t(row.Last + s);
        t.Params.push_back(std::move(row));
    }
    // Rows from 160 on keep fixed numbers whatever s is. The reaction rows have no names of their
    // own; their name entry points into the vocabulary. So 298..311 take the 14 heat-system NS
    // texts from ContureNs.First, 312..315 the next four (First + 14) and 316..319 those from
    // First + 18.
    const std::vector<TParamRow> tail = {
        {160, 161, V{"Твкл", "Твыкл"}, -1, vrMinutes},
        {256, 256, V{"Схема 1"}, -1, vrEntry, nullptr, v.Sheme1},
        {257, 257, V{"Схема 2"}, -1, vrEntry, nullptr, v.Sheme2},
        {258, 258, V{"Дополнительный  канал V5"}, -1, vrNone},
        {259, 260, V{"W1_дог", "W2_дог"}, -1, vrNone},
        {261, 261, V{"dt_нп"}, -1, vrTemp},
        {262, 262, V{"Kпр"}, -1, vrNone},
        {263, 264, V{"Маска флагов внешних событий 1", "Маска флагов внешних событий 2"}, -1, vrBits16, nullptr, {}, 8,
         '0'},
        {265, 265, V{"Дополнительные настройки ТС"}, -1, vrBits16, nullptr, {}, 13, '0'},
        // Reactions are named after the abnormal situation they answer.
        {266, 297, V{}, v.ChanelNs.First, vrEntry, nullptr, v.ChanelReaction},
        {298, 311, V{}, v.ContureNs.First, vrEntry, nullptr, v.Conture1Reaction},
        {312, 315, V{}, v.ContureNs.First + 14, vrEntry, nullptr, v.Conture2Reaction},
        {316, 319, V{}, v.ContureNs.First + 18, vrEntry, nullptr, v.V5Reaction},
        {320, 320, V{"Канальные НС Соб.1"}, -1, vrBits32, nullptr, {}, 32, '0'},
        {321, 321, V{"НС ТС Соб.1"}, -1, vrBits16, nullptr, {}, 16, '0'},
        {322, 322, V{"Канальные НС Соб.2"}, -1, vrBits32, nullptr, {}, 32, '0'},
        {323, 323, V{"НС ТС Соб.2"}, -1, vrBits16, nullptr, {}, 16, '0'},
        {324, 324, V{"Канальные НС Соб.3"}, -1, vrBits32, nullptr, {}, 32, '0'},
        {325, 325, V{"НС ТС Соб.3"}, -1, vrBits16, nullptr, {}, 16, '0'},
        {326, 326, V{"Канальные НС Соб.4"}, -1, vrBits32, nullptr, {}, 32, '0'},
        {327, 327, V{"НС ТС Соб.4"}, -1, vrBits16, nullptr, {}, 16, '0'},
        {416, 417, V{"Q1", "Q2"}, -1, vrNone},
        {418, 421, V{"G1", "G2", "G3", "G4"}, -1, vrAppend, " т"},
        {422, 426, V{"V1", "V2", "V3", "V4", "V5"}, -1, vrAppend, " м3"},
        {427, 433, V{"Тсоб.1", "Тсоб.2", "Тсоб.3", "Тсоб.4", "Траб.1", "Траб.2", "Траб.V5"}, -1, vrMinutes},
    };
    // Appended after the shifted rows, so Params stays in ascending order of First in both cases
    // of s.
    t.Params.insert(t.Params.end(), tail.begin(), tail.end());
    return t;
}

std::vector<TNamedRun> FamilyListRuns(const TFamilyVocabulary& v)
{
    // A negative count takes the run's own Count. A From of 0 makes a single control named by the
    // prefix alone.
    auto run = [](const char* prefix, char from, char to, const TEntryRun& r, int count = -1) {
        return TNamedRun{prefix, from, to, r.First, count < 0 ? r.Count : count};
    };
    // Together the ChanelReaction runs use each of the 32 endings 0..9 and A..V exactly once.
    // Sixteen of them are limited to the first 6 entries and sixteen to the first 7.
    return {
        run("ShemeConture_1", 0, 0, v.Sheme1),
        run("ShemeConture_2", 0, 0, v.Sheme2),
        run("Q1ComboBox", 0, 0, v.Q1),
        run("Q2ComboBox", 0, 0, v.Q2),
        run("NotStaffChanelCurrent", 0, 0, v.ChanelNs),
        run("NotStaffChanel", '1', '4', v.ChanelNs),
        run("OutNotStaffChanelMask", 0, 0, v.ChanelNs),
        run("SmsNotStaffChanelMask", 0, 0, v.ChanelNs),
        run("notStaffContureCurrent", 0, 0, v.ContureNs),
        run("NotStaffConture", '1', '4', v.ContureNs),
        run("OutNotStaffContureMask", 0, 0, v.ContureNs),
        run("SmsNotStaffContureMask", 0, 0, v.ContureNs),
        run("SystemErrors", 0, 0, v.SystemNs),
        run("OutSysNotStaffMask", 0, 0, v.SystemNs),
        run("SmsSysNotStaffMask", 0, 0, v.SystemNs),
        run("SystemFlags", 0, 0, v.SystemFlags),
        run("SysFlagsMask_", '1', '2', v.SystemFlags),
        run("OutSystemFlagsMask", 0, 0, v.SystemFlags),
        run("SmsSystemFlagsMask", 0, 0, v.SystemFlags),
        run("AditionalContureParams", 0, 0, v.Aditional),
        // The reaction combos take as much of their list as their situation allows.
        run("ContureReactionI", 0, 0, v.V5Reaction, 4),
        run("ContureReactionL", 0, 0, v.V5Reaction, 4),
        run("ContureReactionJ", 0, 0, v.V5Reaction, 5),
        run("ContureReactionK", 0, 0, v.V5Reaction, 5),
        run("ChanelReaction", '0', '3', v.ChanelReaction, 6),
        run("ChanelReaction", 'C', 'J', v.ChanelReaction, 6),
        run("ChanelReaction", 'O', 'R', v.ChanelReaction, 6),
        run("ChanelReaction", '4', '9', v.ChanelReaction, 7),
        run("ChanelReaction", 'A', 'B', v.ChanelReaction, 7),
        run("ChanelReaction", 'K', 'N', v.ChanelReaction, 7),
        run("ChanelReaction", 'S', 'V', v.ChanelReaction, 7),
        run("ContureReaction", '0', '9', v.Conture1Reaction, 4),
        run("ContureReactionB", 0, 0, v.Conture1Reaction, 4),
        run("ContureReactionD", 0, 0, v.Conture1Reaction, 4),
        run("ContureReactionF", 0, 0, v.Conture1Reaction, 4),
        run("ContureReactionH", 0, 0, v.Conture1Reaction, 4),
        run("ContureReactionA", 0, 0, v.Conture1Reaction, 7),
        run("ContureReactionC", 0, 0, v.Conture1Reaction, 7),
        run("ContureReactionE", 0, 0, v.Conture2Reaction, 7),
        run("ContureReactionG", 0, 0, v.Conture2Reaction, 7),
        run("ImpulseWeight", '1', '5', v.ImpulseWeight),
        run("ChanelT", '1', '4', v.SensorType),
        run("TypePressureSensor", '1', '4', v.PressureRange),
        run("CurrentPressureSensor", '1', '4', v.CurrentRange),
        run("UnitOfMeasure", 0, 0, v.Units),
        run("CurrentPeriod", 0, 0, v.Season),
        run("ComboCondition1", 0, 0, v.Condition),
        run("Param1Condition1", 0, 0, v.OutputParam),
        run("Param2Condition1", 0, 0, v.OutputParam),
        run("Configuration", 0, 0, v.Configuration),
    };
}

std::vector<VocabularyList> ExpandVocabularyLists(const std::vector<TNamedRun>& runs)
{
    // The 32 suffixes a lettered run can take, in the order the expansion walks them.
    static const char Endings[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    // The names must outlive the lists; a deque never moves what it holds.
    static std::deque<std::string> names;
    std::vector<VocabularyList> out;
    for (const TNamedRun& run : runs) {
        // A run without From gives one list under the bare prefix. Every call appends to the
        // static names, so the c_str pointers from earlier calls stay valid.
        if (!run.From) {
            names.push_back(run.Prefix);
            out.push_back({names.back().c_str(), run.First, run.Count});
            continue;
        }
        // From is searched for among the 32 suffixes; if it is absent, the run yields nothing. The
        // walk stops after To, or at the terminating null when To lies before From or is not a
        // suffix. For example, '1'..'4' gives prefix1 to prefix4, and 'S'..'V' gives four names
        // ending in S, T, U, V.
        for (const char* e = std::char_traits<char>::find(Endings, 32, run.From); e && *e; ++e) {
            names.push_back(run.Prefix + *e);
            out.push_back({names.back().c_str(), run.First, run.Count});
            if (*e == run.To) break;
        }
    }
    return out;
}

std::vector<VocabularyList> FamilyVocabularyLists(const TFamilyVocabulary& vocabulary,
                                                  std::initializer_list<TNamedRun> own)
{
    // Family runs come first and the model's own runs after. Because FindVocabularyList returns
    // the first match, a model run that reuses a family control name is never found.
    std::vector<TNamedRun> runs = FamilyListRuns(vocabulary);
    runs.insert(runs.end(), own);
    return ExpandVocabularyLists(runs);
}

const VocabularyList* FindVocabularyList(const std::vector<VocabularyList>& lists, const std::string& control)
{
    // Linear search in list order. The first list whose control equals the name wins; the result
    // is null when none does.
    for (const auto& l : lists)
        if (control == l.Control) return &l;
    return nullptr;
}

std::string VocabularyText(const TFamilyVocabulary& v, int index)
{
    // An index out of range, including a negative one, gives an empty string instead of reading
    // past Texts.
    return index >= 0 && index < v.Size ? v.Texts[index] : "";
}

namespace {
bool Holds(const TFamilyVocabulary& v, int first, int count)
{
    // A run is held when it is non-empty and lies wholly within the Size entries. For example,
    // with Size 10, first 7 and count 3 is held (7 + 3 = 10), but count 4 is not.
    return first >= 0 && count > 0 && first + count <= v.Size;
}
}  // namespace

std::vector<std::string> VocabularyRun(const TFamilyVocabulary& v, int first, int count)
{
    std::vector<std::string> run;
    // An out-of-range run yields an empty vector, never a partial one.
    if (!Holds(v, first, count)) return run;
    for (int i = first; i < first + count; ++i) run.push_back(v.Texts[i]);
    return run;
}

std::string VocabularyItems(const TFamilyVocabulary& v, int first, int count)
{
    // Returns the count texts from first, joined by JoinLines, or an empty string when the run is
    // out of range.
    return Holds(v, first, count) ? JoinLines(v.Texts + first, count) : std::string();
}

}  // namespace devcommon::klr
