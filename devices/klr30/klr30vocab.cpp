/*
 * Builds this model's 327-entry vocabulary at compile time by joining the family's shared runs
 * with this model's power-flag, output-mode and measure-period texts. It also serves the family's
 * list and text lookups over that table. FamilyVocabulary and VocabularyLists are function
 * statics, built on first call. VocabularyLists calls FamilyVocabulary, so the runs exist before
 * any list is made.
 */
#include "devices/klr30/klr30vocab.h"

#include <iterator>

#include "util/klrutil.h"
#include "devices/kit/klr/klrtexts.h"

namespace KLR_30_namespace {

namespace klr = devcommon::klr;

namespace {

// This model's own texts between the family's runs.
constexpr klr::TTexts<2> PowerFlags{{
    /* 161 */ "Разряд батареи",
    /* 162 */ "Внешнее питание",
}};
constexpr klr::TTexts<2> OutputModes{{
    /* 256 */ "Условие выхода",
    /* 257 */ "Таймер",
}};
constexpr klr::TTexts<4> MeasurePeriods{{
    /* 323 */ "60 сек",
    /* 324 */ "180 сек",
    /* 325 */ "360 сек",
    /* 326 */ "600 сек",
}};

// Entries 0, 161, 163, 256, 258, 262 and 323 start the runs.
constexpr auto Table = klr::JoinTexts(klr::VocabularyHead, PowerFlags, klr::VocabularyFlags, OutputModes,
                                      klr::VocabularyConditions, klr::VocabularyTail, MeasurePeriods);
// A run that gains or loses an entry fails the build here, instead of silently shifting every
// later index.
static_assert(std::size(Table.Items) == VocabularySize);

}  // namespace

const char* const (&Vocabulary)[VocabularySize] = Table.Items;

const klr::TFamilyVocabulary& FamilyVocabulary()
{
    static const klr::TFamilyVocabulary v = klr::FamilyVocabularyOf<vocab>(Vocabulary, VocabularySize);
    return v;
}

const char* const WeekDays[7] = {"Воскресенье", "Понедельник", "Вторник", "Среда",
                                 "Четверг",     "Пятница",     "Суббота"};

std::vector<std::string> MonthDays()
{
    std::vector<std::string> days;
    // Gives the texts "1" to "31", one per bit of the month masks.
    for (int d = 1; d <= 31; ++d) days.push_back(std::to_string(d));
    return days;
}

const std::vector<VocabularyList>& VocabularyLists()
{
    // Adds this model's two lists to the family's: MeasurePeriodTP from entry 323 and ModeDOUT1
    // from entry 254, four entries each.
    static const std::vector<VocabularyList> lists = klr::FamilyVocabularyLists(FamilyVocabulary(), {
        {"MeasurePeriodTP", 0, 0, vocab::MeasurePeriodFirst, vocab::MeasurePeriodCount},
        {"ModeDOUT1", 0, 0, vocab::OutputModeFirst, vocab::OutputModeCount},
    });
    return lists;
}

// The lookups are the family's over this model's vocabulary.
const VocabularyList* FindVocabularyList(const std::string& c) { return klr::FindVocabularyList(VocabularyLists(), c); }
std::string VocabularyText(int i) { return klr::VocabularyText(FamilyVocabulary(), i); }
std::vector<std::string> VocabularyRun(int first, int n) { return klr::VocabularyRun(FamilyVocabulary(), first, n); }
std::string VocabularyItems(int first, int n) { return klr::VocabularyItems(FamilyVocabulary(), first, n); }

}  // namespace KLR_30_namespace
