#include "devices/klr120/klr120records.h"

#include "devices/klr120/klr120vocab.h"

namespace KLR_120_namespace {

namespace klr = devcommon::klr;

namespace {

std::vector<TParamRow> JournalParams()
{
    using V = std::vector<const char*>;
    using klr::vrAppend, klr::vrBits16, klr::vrBits32, klr::vrBits8, klr::vrDayMonth, klr::vrEntry, klr::vrMinutes,
        klr::vrNone, klr::vrPress, klr::vrTemp;
    const TEntryRun season{vocab::SeasonFirst, 2}, units{vocab::UnitsFirst, 2};
    const TEntryRun reaction{vocab::ChanelReactionFirst, 7}, v3Reaction{vocab::V3ReactionFirst, 5};
    return {
        {1, 2, V{"Текущее время", "Сброс архива"}, -1, vrNone},
        {3, 3, V{"Смена периода"}, -1, vrEntry, nullptr, season},
        {4, 4, V{"Перевод времени"}, -1, vrNone},
        {16, 18, V{"Вес импульса V1", "Вес импульса V2", "Вес импульса V3"}, -1, vrAppend, " м3/имп"},
        {19, 30,
         V{"g_дог1", "g_дог2", "g_дог3", "g_вп1", "g_вп2", "g_вп3", "g_нп1", "g_нп2", "g_нп3", "g_мин1", "g_мин2",
           "g_мин3"},
         -1, vrAppend, " м3/ч"},
        {31, 32, V{"Тест линии", "Контроль питания"}, -1, vrBits8, nullptr, {}, 3, '1'},
        {33, 33, V{"Инверсия входов"}, -1, vrBits8, nullptr, {}, 4, '1'},
        {34, 35, V{"НСХ ТСП t1", "НСХ ТСП t2"}, -1, vrEntry, nullptr, {vocab::SensorTypeFirst, 4}},
        {36, 41, V{"t_дог1", "t_дог2", "t_вп1", "t_вп2", "t_нп1", "t_нп2"}, -1, vrTemp},
        {42, 43, V{"Pmax датчика P1", "Pmax датчика P2"}, -1, vrEntry, nullptr, {vocab::PressureRangeFirst, 9}},
        {44, 45, V{"Ток датчика P1", "Ток датчика P2"}, -1, vrEntry, nullptr, {vocab::CurrentRangeFirst, 3}},
        {46, 51, V{"P_дог1", "P_дог2", "P_вп1", "P_вп2", "P_нп1", "P_нп2"}, -1, vrPress},
        {52, 57, V{"AP_1", "AP_2", "AT100", "BT100", "AT500", "BT500"}, -1, vrNone},
        {58, 58, V{"Единица изм.тепл.энергии"}, -1, vrEntry, nullptr, units},
        {59, 59, V{"tхв летнее дог."}, -1, vrTemp},
        {60, 60, V{"Pхв летнее дог."}, -1, vrPress},
        {61, 61, V{"tхв зимнее дог."}, -1, vrTemp},
        {62, 62, V{"Pхв зимнее дог."}, -1, vrPress},
        {63, 64, V{"День формирования месячного архива", "Восстановление архива"}, -1, vrNone},
        {65, 65, V{"Используемый период"}, -1, vrEntry, nullptr, season},
        {66, 66, V{"Автоматический смена периода"}, -1, vrNone},
        {67, 68, V{"Начало летнего периода", "Начало зимнего периода"}, -1, vrDayMonth},
        {160, 161, V{"Твкл", "Твыкл"}, -1, vrMinutes},
        {256, 256, V{"Схема"}, -1, vrEntry, nullptr, {vocab::SchemeFirst, 11}},
        {257, 258, V{"Дополнительный  канал V3", "W_дог"}, -1, vrNone},
        {259, 259, V{"dt_нп"}, -1, vrTemp},
        {260, 260, V{"Kпр"}, -1, vrNone},
        {261, 261, V{"Маска флагов внешних событий"}, -1, vrBits16, nullptr, {}, 6, '0'},
        {262, 262, V{"Дополнительные настройки ТС"}, -1, vrBits16, nullptr, {}, 13, '0'},
        // The reactions are named after the NS they answer (channel NS, then heat-system NS).
        {263, 264, V{}, vocab::ChanelNsFirst, vrEntry, nullptr, reaction},
        {265, 265, V{}, vocab::ChanelNsFirst + 2, vrEntry, nullptr, v3Reaction},
        {266, 267, V{}, vocab::ChanelNsFirst + 3, vrEntry, nullptr, reaction},
        {268, 268, V{}, vocab::ChanelNsFirst + 5, vrEntry, nullptr, v3Reaction},
        {269, 270, V{}, vocab::ChanelNsFirst + 6, vrEntry, nullptr, reaction},
        {271, 271, V{}, vocab::ChanelNsFirst + 8, vrEntry, nullptr, v3Reaction},
        {272, 273, V{}, vocab::ChanelNsFirst + 9, vrEntry, nullptr, reaction},
        {274, 274, V{}, vocab::ChanelNsFirst + 11, vrEntry, nullptr, v3Reaction},
        {275, 282, V{}, vocab::ChanelNsFirst + 12, vrEntry, nullptr, reaction},
        {283, 291, V{}, vocab::ContureNsFirst, vrEntry, nullptr, {vocab::ContureReactionFirst, 7}},
        {292, 292, V{"Канальные НС Соб.1"}, -1, vrBits32, nullptr, {}, 20, '0'},
        {293, 293, V{"НС ТС Соб.1"}, -1, vrBits16, nullptr, {}, 16, '0'},
        {294, 294, V{"Канальные НС Соб.2"}, -1, vrBits32, nullptr, {}, 20, '0'},
        {295, 295, V{"НС ТС Соб.2"}, -1, vrBits16, nullptr, {}, 16, '0'},
        {296, 296, V{"Канальные НС Соб.3"}, -1, vrBits32, nullptr, {}, 20, '0'},
        {297, 297, V{"НС ТС Соб.3"}, -1, vrBits16, nullptr, {}, 16, '0'},
        {416, 416, V{"Q"}, -1, vrNone},
        {417, 418, V{"G1", "G2"}, -1, vrAppend, " т"},
        {419, 421, V{"V1", "V2", "V3"}, -1, vrAppend, " м3"},
        {422, 426, V{"Тсоб.1", "Тсоб.2", "Тсоб.3", "Траб.ТС", "Траб.V3"}, -1, vrMinutes},
    };
}

}  // namespace

const TOneRecordTables& RecordTables()
{
    static const TOneRecordTables tables = [] {
        TOneRecordTables t;
        t.Vocabulary = Vocabulary;
        t.FlagNames = {TEntryRun{vocab::SystemNsFirst, vocab::SystemNsCount},
                       TEntryRun{vocab::SystemFlagsFirst, vocab::SystemFlagsCount},
                       TEntryRun{vocab::ChanelNsFirst, vocab::ChanelNsCount},
                       TEntryRun{vocab::ContureNsFirst, vocab::ContureNsCount}};
        t.MaskBits = {vocab::SystemNsCount, vocab::SystemFlagsCount, vocab::ChanelNsCount, vocab::ContureNsCount};
        t.Params = JournalParams();
        return t;
    }();
    return tables;
}

void PreDecodeNotStaff(const std::vector<JournalStruct>& records, std::vector<NotStaffPreDecodedStruct>& events)
{
    devcommon::klrone::PreDecodeNotStaff(RecordTables(), records, events, &NotStaffPreDecodedStruct::BitAndState);
}

}  // namespace KLR_120_namespace
