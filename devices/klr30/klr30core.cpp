#include "devices/klr30/klr30core.h"

#include <cstdio>

#include "devices/common/recorddate.h"
#include "devices/klr30/klr30vocab.h"

namespace KLR_30_namespace {

using namespace devcommon;
using namespace devcommon::klr;

// ---- register images -------------------------------------------------------

const TLayoutEntry InputImageLayout[11] = {
    {0, 8},  {1, 2},  {0, 5}, {1, 35}, {0, 10}, {1, 7},  // 30001..30111
    {0, 17}, {1, 15}, {0, 5}, {1, 4},  {0, 46},          // 30112..30217
};

const TLayoutEntry HoldingImageLayout[26] = {
    {1, 1}, {0, 8}, {2, 16}, {0, 1}, {1, 30}, {0, 41}, {1, 4},  {0, 17}, {0, 3},  // 40001..40156
    {1, 2}, {0, 1}, {1, 1},  {0, 2}, {1, 1},  {0, 54}, {1, 8},  {0, 6},  {1, 1},  // 40157..40245
    {0, 5}, {1, 4}, {0, 2},  {1, 1}, {0, 2},  {2, 16}, {0, 3},  {1, 2},           // 40246..40287
};

const TImageSpec InputImageSpec{InputImageFirst, InputImageWords, InputImageLayout, 11};
const TImageSpec HoldingImageSpec{HoldingImageFirst, HoldingImageWords, HoldingImageLayout, 26};

void ConvertInputImage(uint16_t* image, uint16_t reg, uint16_t count)
{
    if (InputImageSpec.Holds(reg, count)) ConvertWindow(image, InputImageSpec, reg - InputImageFirst, count);
}

void ConvertHoldingImage(uint16_t* image, uint16_t reg, uint16_t count)
{
    if (HoldingImageSpec.Holds(reg, count)) ConvertWindow(image, HoldingImageSpec, reg - HoldingImageFirst, count);
}

void HoldingSliceToWire(const uint16_t* image, uint16_t reg, uint16_t count, uint8_t* out)
{
    if (HoldingImageSpec.Holds(reg, count)) SliceToWire(image, HoldingImageSpec, reg - HoldingImageFirst, count, out);
}

// ---- records -----------------------------------------------------------------

const TRecordTables& RecordTables()
{
    using V = std::vector<const char*>;
    using namespace vocab;
    static const TRecordTables tables = [] {
        TRecordTables t;
        t.Vocabulary = Vocabulary;
        t.Sheme1 = {Sheme1First, Sheme1Count};
        t.Sheme2 = {Sheme2First, Sheme2Count};
        t.FlagNames = {TEntryRun{SystemNsFirst, SystemNsCount}, TEntryRun{SystemFlagsFirst, SystemFlagsCount},
                       TEntryRun{ChanelNsFirst, ChanelNsCount}, TEntryRun{ContureNsFirst, ContureNsCount}};
        const TEntryRun season{SeasonFirst, SeasonCount};
        // {first, last, names, name entry, rule, appended text, value entries, bits, first symbol}
        t.Params = {
            {1, 1, V{"Текущее время"}, -1, vrNone},
            {2, 2, V{"Сброс архива"}, -1, vrNone},
            {3, 3, V{"Смена периода"}, -1, vrEntry, nullptr, season},
            {4, 4, V{"Перевод времени"}, -1, vrNone},
            {16, 20, V{"Вес импульса V1", "Вес импульса V2", "Вес импульса V3", "Вес импульса V4", "Вес импульса V5"},
             -1, vrAppend, " м3/имп"},
            {21, 25, V{"g_дог1", "g_дог2", "g_дог3", "g_дог4", "g_дог5"}, -1, vrAppend, " м3/ч"},
            {26, 30, V{"gвп_1", "gвп_2", "gвп_3", "gвп_4", "gвп_5"}, -1, vrAppend, " м3/ч"},
            {31, 35, V{"gнп_1", "gнп_2", "gнп_3", "gнп_4", "gнп_5"}, -1, vrAppend, " м3/ч"},
            {36, 40, V{"g_мин1", "g_мин2", "g_мин3", "g_мин4", "g_мин5"}, -1, vrAppend, " м3/ч"},
            {41, 41, V{"Тест линии"}, -1, vrBits8, nullptr, {}, 5, '1'},
            {42, 42, V{"Контроль питания"}, -1, vrBits8, nullptr, {}, 5, '1'},
            {43, 43, V{"Инверсия входов"}, -1, vrBits8, nullptr, {}, 6, '1'},
            {44, 44, V{"Период измерения t,P"}, -1, vrEntry, nullptr, {MeasurePeriodFirst, MeasurePeriodCount}},
            {45, 48, V{"НСХ ТСП t1", "НСХ ТСП t2", "НСХ ТСП t3", "НСХ ТСП t4"}, -1, vrEntry, nullptr,
             {SensorTypeFirst, SensorTypeCount}},
            {49, 52, V{"t_дог1", "t_дог2", "t_дог3", "t_дог4"}, -1, vrTemp},
            {53, 56, V{"t_вп1", "t_вп2", "t_вп3", "t_вп4"}, -1, vrTemp},
            {57, 60, V{"t_нп1", "t_нп2", "t_нп3", "t_нп4"}, -1, vrTemp},
            {61, 64, V{"Pmax датчика P1", "Pmax датчика P2", "Pmax датчика P3", "Pmax датчика P4"}, -1, vrEntry,
             nullptr, {PressureRangeFirst, PressureRangeCount}},
            {65, 68, V{"Ток датчика P1", "Ток датчика P2", "Ток датчика P3", "Ток датчика P4"}, -1, vrEntry, nullptr,
             {CurrentRangeFirst, CurrentRangeCount}},
            {69, 72, V{"P_дог1", "P_дог2", "P_дог3", "P_дог4"}, -1, vrPress},
            {73, 76, V{"P_вп1", "P_вп2", "P_вп3", "P_вп4"}, -1, vrPress},
            {77, 80, V{"P_нп1", "P_нп2", "P_нп3", "P_нп4"}, -1, vrPress},
            {81, 84, V{"AP_1", "AP_2", "AP_3", "AP_4"}, -1, vrNone},
            {85, 88, V{"AT100", "BT100", "AT500", "BT500"}, -1, vrNone},
            {89, 89, V{"Единица изм.тепл.энергии"}, -1, vrEntry, nullptr, {UnitsFirst, UnitsCount}},
            {90, 90, V{"tхв летнее дог."}, -1, vrTemp},
            {91, 91, V{"Pхв летнее дог."}, -1, vrPress},
            {92, 92, V{"tхв зимнее дог."}, -1, vrTemp},
            {93, 93, V{"Pхв зимнее дог."}, -1, vrPress},
            {94, 94, V{"День формирования месячного архива"}, -1, vrNone},
            {95, 95, V{"Восстановление архива"}, -1, vrNone},
            {96, 96, V{"Используемый период"}, -1, vrEntry, nullptr, season},
            {97, 97, V{"Автоматический смена периода"}, -1, vrNone},
            {98, 98, V{"Начало летнего периода"}, -1, vrDayMonth},
            {99, 99, V{"Начало зимнего периода"}, -1, vrDayMonth},
            {160, 161, V{"Твкл", "Твыкл"}, -1, vrMinutes},
            {256, 256, V{"Схема 1"}, -1, vrEntry, nullptr, {Sheme1First, Sheme1Count}},
            {257, 257, V{"Схема 2"}, -1, vrEntry, nullptr, {Sheme2First, Sheme2Count}},
            {258, 258, V{"Дополнительный  канал V5"}, -1, vrNone},
            {259, 260, V{"W1_дог", "W2_дог"}, -1, vrNone},
            {261, 261, V{"dt_нп"}, -1, vrTemp},
            {262, 262, V{"Kпр"}, -1, vrNone},
            {263, 264, V{"Маска флагов внешних событий 1", "Маска флагов внешних событий 2"}, -1, vrBits16, nullptr,
             {}, 8, '0'},
            {265, 265, V{"Дополнительные настройки ТС"}, -1, vrBits16, nullptr, {}, 13, '0'},
            // Reactions are named after the abnormal situation they answer.
            {266, 297, V{}, ChanelNsFirst, vrEntry, nullptr, {ChanelReactionFirst, ChanelReactionCount}},
            {298, 311, V{}, ContureNsFirst, vrEntry, nullptr, {Conture1ReactionFirst, Conture1ReactionCount}},
            {312, 315, V{}, ContureNsFirst + 14, vrEntry, nullptr, {Conture2ReactionFirst, Conture2ReactionCount}},
            {316, 319, V{}, ContureNsFirst + 18, vrEntry, nullptr, {V5ReactionFirst, V5ReactionCount}},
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
        return t;
    }();
    return tables;
}

std::string Sheme1Name(uint8_t sheme) { return ShemeName(RecordTables(), 1, sheme); }
std::string Sheme2Name(uint8_t sheme) { return ShemeName(RecordTables(), 2, sheme); }

bool FindArchiveRecordByDate(const TArchiveRecords& records, int kind, const uint8_t key[4], unsigned& index)
{
    switch (kind) {
    case 0: return FindRecordByDate(records.Hour, key, 4, index);
    case 1: return FindRecordByDate(records.Day, key, 3, index);
    case 2: return FindRecordByDate(records.Month, key, 2, index);
    default: return false;
    }
}

namespace {
bool DateConverts(const uint8_t* bytes)
{
    TDateTime ignored = 0;
    return RecordDate(bytes, ignored) == rdValid;
}
}  // namespace

std::string DayRowDate(const DayArchiveStruct& r, const ArchiveDecodeStruct& decoded)
{
    const uint8_t* b = &r.Period.Year;
    return DateConverts(b) ? FormatRecordDate(b) + " (" + std::to_string(b[3]) + ")" : decoded.DateText;
}

std::string MonthRowDate(const DayArchiveStruct& r, const ArchiveDecodeStruct& decoded)
{
    const uint8_t* b = &r.Period.Year;
    if (!DateConverts(b)) return decoded.DateText;
    char text[48];
    std::snprintf(text, sizeof text, "%02u/%02u (%u|%u)", unsigned(b[1]), unsigned(b[0] % 100), unsigned(b[3]),
                  unsigned(b[2]));
    return text;
}

}  // namespace KLR_30_namespace
