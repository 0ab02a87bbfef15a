/*
 * Turns journal records of the two-heat-system computers into date, parameter, old-value and
 * new-value texts. `Decode` first formats the date, then gives each value a text by its value
 * type. It then folds the parameter index onto the `Rows()` table: ТС2 settings and ТС2 counters
 * take ТС1's numbers behind a prefix, and the reaction blocks get a season tag. The first row
 * whose range holds the number supplies the name, and its rule reworks both value texts.
 * `GetTotalHeatFormulaText` is shared with callers outside the journal.
 */
#include "devices/family-twosystem/klrtwojournal.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "util/sysutil.h"
#include "devices/kit/exchange/recorddate.h"

namespace devcommon::klrtwo {

namespace {

using List = std::vector<const char*>;

// How a parameter reworks the texts its value type gave.
enum TRule {
    rType,      // they stay
    rAppend,    // Text is appended to both
    rList,      // a low byte below the list's length names its item
    rUnit,      // the model's pulse-weight unit is appended (Bits: 0 heat systems, 1 additional channels)
    rDayMonth,  // "%02d/%02d" of the second byte, then the first
    rClock,     // "%02d:%02d" of the word's hours and minutes
    rFormula,   // the total-heat formula of the byte
    rBits16,    // BitsToText of the word, Bits bits
    rBits32,    // of the double word
    rIp,        // the four bytes, dotted
    rMinutes,   // old: MinutesToText; new: "0-сут 00:00"
    rTemp,      // the word as signed hundredths, "%.2f (°C)"
    rScheme,    // a byte below 51 names its heat scheme
    rBlank,     // both texts stay empty (the password)
};

// One table row names a run of consecutive parameter numbers and gives every one of them the same
// rule.
struct TRow {
    uint16_t First;
    List Names;  // parameters First, First + 1, ...
    TRule Rule = rType;
    const char* Text = nullptr;
    List Values{};
    // Bit count for the mask rules; for `rUnit` it instead selects the additional channels' unit
    // when nonzero.
    int Bits = 0;
};

// Each list is indexed by a value's low byte, so an item's position is its device code.
const List Seasons{"Зимний", "Летний"};
const List PowerSignals{"DIN1", "DIN2", "DINA", "DINB", "DINC", "DIND", "Внеш.пит-е", "Не использ.", "Низк.уровень"};
const List ReverseSignals{"DIN1", "DIN2", "DINA", "DINB", "DINC", "DIND", "Не использ."};
const List EmptyPipeSignals{"DIN1", "DIN2", "DINA", "DINB", "DINC", "DIND", "Не использ.", "Импульс", "Низк.уровень"};
const List ChanelFailure{"Нет реакции", "Останов ТС", "Значение = договорное", "Значение = 0"};
const List Limit{"Не контролируется", "Нет реакции", "Останов ТС", "Значение = договорное", "Значение = 0",
                 "Значение = порог"};
const List LowLimit{"Не контролируется", "Нет реакции", "Останов ТС", "Значение = договорное"};
const List SensorFailure{"Останов ТС", "Значение = договорное"};
const List TsCondition{"Не контролируется", "Нет реакции", "Останов ТС"};
const List Imbalance{"Текущее значение", "M2=M1", "M1=M2", "M1=M2=(M1+M2)/2"};
const List PortSpeeds{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};

const std::vector<TRow>& Rows()
{
    // Built once on first use and kept ascending by First with no overlaps. Row 242 has seven
    // names, so it covers 242 through 248.
    static const std::vector<TRow> rows = {
        {1, {"Текущее время", "Сброс архива"}},
        {3, {"Смена периода"}, rList, nullptr, Seasons},
        {4, {"Перевод времени", "Демо режим", "Замена батареи"}},
        {16, {"Заводской номер", "АЦП1.AT_100", "АЦП1.BT_100", "АЦП1.AT_500", "АЦП1.BT_500", "АЦП1.AT_1000",
              "АЦП1.BT_1000", "АЦП2.AT_100", "АЦП2.BT_100", "АЦП2.AT_500", "АЦП2.BT_500", "АЦП2.AT_1000",
              "АЦП2.BT_1000", "АП_1_1", "АП_1_2", "АП_1_3", "АП_2_1", "АП_2_2", "АП_2_3", "Идентификатор объекта",
              "Код организации", "Договор", "Адрес"}},
        {39, {"Вес импульса ТС1.V1", "Вес импульса ТС1.V2", "Вес импульса ТС1.V3", "Вес импульса ТС2.V1",
              "Вес импульса ТС2.V2", "Вес импульса ТС2.V3"}, rUnit, nullptr, {}, 0},
        {45, {"Вес импульса V7", "Вес импульса V8", "Вес импульса V9"}, rUnit, nullptr, {}, 1},
        {48, {"ТС1.G_дог1", "ТС1.G_дог2", "ТС1.G_дог3", "ТС2.G_дог1", "ТС2.G_дог2", "ТС2.G_дог3", "G_дог7", "G_дог8",
              "G_дог9", "ТС1.G_вп1", "ТС1.G_вп2", "ТС1.G_вп3", "ТС2.G_вп1", "ТС2.G_вп2", "ТС2.G_вп3", "G_вп7", "G_вп8",
              "G_вп9", "ТС1.G_нп1", "ТС1.G_нп2", "ТС1.G_нп3", "ТС2.G_нп1", "ТС2.G_нп2", "ТС2.G_нп3", "G_нп7", "G_нп8",
              "G_нп9", "ТС1.G_отс1", "ТС1.G_отс2", "ТС1.G_отс3", "ТС2.G_отс1", "ТС2.G_отс2", "ТС2.G_отс3", "G_отс7",
              "G_отс8", "G_отс9"}, rAppend, " м3/ч"},
        {84, {"Контр.питания ТС1.V1", "Контр.питания ТС1.V2", "Контр.питания ТС1.V3", "Контр.питания ТС2.V1",
              "Контр.питания ТС2.V2", "Контр.питания ТС2.V3", "Контр.питания V7", "Контр.питания V8",
              "Контр.питания V9"}, rList, nullptr, PowerSignals},
        {93, {"Сигнал реверс ТС1.V1", "Сигнал реверс ТС1.V2", "Сигнал реверс ТС1.V3", "Сигнал реверс ТС2.V1",
              "Сигнал реверс ТС2.V2", "Сигнал реверс ТС2.V3"}, rList, nullptr, ReverseSignals},
        {99, {"Тип канала V7", "Тип канала V8", "Тип канала V9"}, rList, nullptr,
         {"Не использ.", "Вода/Газ", "Эл.энергия"}},
        {102, {"НСХ ТСП ТС1.t1", "НСХ ТСП ТС1.t2", "НСХ ТСП ТС1.t3", "НСХ ТСП ТС2.t1", "НСХ ТСП ТС2.t2",
               "НСХ ТСП ТС2.t3", "НСХ ТСП t7", "НСХ ТСП t8"}, rList, nullptr,
         {"Pt100 (0.00385)", "100П (0.00391)", "Pt500 (0.00385)", "500П (0.00391)", "Pt1000 (0.00385)",
          "1000П (0.00391)"}},
        {110, {"Датчик ТС1.P1", "Датчик ТС1.P2", "Датчик ТС1.P3", "Датчик ТС2.P1", "Датчик ТС2.P2", "Датчик ТС2.P3"},
         rList, nullptr,
         {"0.1 МПа", "0.16 МПа", "0.25 МПа", "0.4 МПа", "0.6 МПа", "0.63 МПа", "1.0 МПа", "1.6 МПа", "2.5 МПа",
          "Договорное"}},
        {116, {"Ток датчика ТС1.P1", "Ток датчика ТС1.P2", "Ток датчика ТС1.P3", "Ток датчика ТС2.P1",
               "Ток датчика ТС2.P2", "Ток датчика ТС2.P3"}, rList, nullptr, {"0..5 мА", "4..20 мА", "0..20 мА"}},
        {122, {"ТС1.P_дог1", "ТС1.P_дог2", "ТС1.P_дог3", "ТС2.P_дог1", "ТС2.P_дог2", "ТС2.P_дог3", "ТС1.P_вп1",
               "ТС1.P_вп2", "ТС1.P_вп3", "ТС2.P_вп1", "ТС2.P_вп2", "ТС2.P_вп3", "ТС1.P_нп1", "ТС1.P_нп2", "ТС1.P_нп3",
               "ТС2.P_нп1", "ТС2.P_нп2", "ТС2.P_нп3", "Pхв_дог зимн.", "Pхв_дог летн.", "ТС1.t_дог1", "ТС1.t_дог2",
               "ТС1.t_дог3", "ТС2.t_дог1", "ТС2.t_дог2", "ТС2.t_дог3", "t_дог7", "t_дог8", "ТС1.t_вп1", "ТС1.t_вп2",
               "ТС1.t_вп3", "ТС2.t_вп1", "ТС2.t_вп2", "ТС2.t_вп3", "t_вп7", "t_вп8", "ТС1.t_нп1", "ТС1.t_нп2",
               "ТС1.t_нп3", "ТС2.t_нп1", "ТС2.t_нп2", "ТС2.t_нп3", "t_нп7", "t_нп8", "tхв_дог зимн.",
               "tхв_дог летн."}},
        {168, {"Период измерения t,P"}, rList, nullptr, {"60 сек", "180 сек", "360 сек", "600 сек"}},
        {169, {"Единица изм.тепл.энергии"}, rList, nullptr, {"Гкал", "ГДж"}},
        {170, {"Канал tхв"}, rList, nullptr,
         {"ТС1.t1", "ТС1.t2", "ТС1.t3", "ТС2.t1", "ТС2.t2", "ТС2.t3", "t7", "t8", "Договорное", "Дист.ввод"}},
        {171, {"Канал Pхв"}, rList, nullptr, {"ТС1.P1", "ТС1.P2", "ТС1.P3", "ТС2.P1", "ТС2.P2", "ТС2.P3", "Договорное"}},
        {172, {"Канал tвозд"}, rList, nullptr,
         {"ТС1.t1", "ТС1.t2", "ТС1.t3", "ТС2.t1", "ТС2.t2", "ТС2.t3", "t7", "t8", "Не использ."}},
        {173, {"Дата отчета", "Восстановление архива"}},
        {175, {"Используемый период"}, rList, nullptr, Seasons},
        {176, {"Смена периода"}, rList, nullptr, {"Вручную", "По дате", "По сигналу"}},
        {177, {"Сигнал смена периода"}, rList, nullptr, {"DIN1", "DIN2", "DINA", "DINB", "DINC", "DIND"}},
        {178, {"Начало летнего периода", "Начало зимнего периода"}, rDayMonth},
        {180, {"Коэффициент небаланса масс"}},
        {181, {"Формула Qобщ"}, rFormula},
        {182, {"Пустая труба ТС1.V1", "Пустая труба ТС1.V2", "Пустая труба ТС1.V3", "Пустая труба ТС2.V1",
               "Пустая труба ТС2.V2", "Пустая труба ТС2.V3"}, rList, nullptr, EmptyPipeSignals},
        {200, {"Схема зимняя", "Схема летняя"}, rScheme},
        {202, {"dt_нп"}, rTemp},
        {203, {"Маска общих НС"}, rBits16, nullptr, {}, 15},
        {206, {"Режим останова ТС"}, rList, nullptr, {"Продолжать счет M,V", "Останов счета M,V"}},
        {207, {"Контроль dt"}, rList, nullptr, {"По текущим", "По часовым"}},
        // The winter (211-227) and summer (228-244) reactions of a heat system.
        {211, {"Отказ V1", "Отказ V2", "Отказ V3"}, rList, nullptr, ChanelFailure},
        {214, {"G>Gвп", "Gотс<G<Gнп"}, rList, nullptr, Limit},
        {216, {"G<Gотс"}, rList, nullptr, LowLimit},
        {217, {"Отказ t"}, rList, nullptr, SensorFailure},
        {218, {"t>tвп, t<tнп"}, rList, nullptr, Limit},
        {219, {"Отказ P"}, rList, nullptr, SensorFailure},
        {220, {"P>Pвп, P<Pнп"}, rList, nullptr, Limit},
        {221, {"Внеш.событие", "dt<dt_нп", "dt<0"}, rList, nullptr, TsCondition},
        {224, {"Небал.<=Kнеб"}, rList, nullptr, Imbalance},
        {225, {"Небал.>Kнеб", "Qо<0", "Qгвс<0"}, rList, nullptr, TsCondition},
        {228, {"Отказ V1", "Отказ V2", "Отказ V3"}, rList, nullptr, ChanelFailure},
        {231, {"G>Gвп", "Gотс<G<Gнп"}, rList, nullptr, Limit},
        {233, {"G<Gотс"}, rList, nullptr, LowLimit},
        {234, {"Отказ t"}, rList, nullptr, SensorFailure},
        {235, {"t>tвп, t<tнп"}, rList, nullptr, Limit},
        {236, {"Отказ P"}, rList, nullptr, SensorFailure},
        {237, {"P>Pвп, P<Pнп"}, rList, nullptr, Limit},
        {238, {"Внеш.событие", "dt<dt_нп", "dt<0"}, rList, nullptr, TsCondition},
        {241, {"Небал.<=Kнеб"}, rList, nullptr, Imbalance},
        {242, {"Небал.>Kнеб", "Qо<0", "Qгвс<0", "Пустая труба", "Реверс", "Пустая труба", "Реверс"}, rList, nullptr,
         TsCondition},
        {360, {"Отказ V"}, rList, nullptr,
         {"Нет реакции", "Останов канала", "Значение = договорное", "Значение = 0", "Не контролируется"}},
        {361, {"G>Gвп", "Gотс<G<Gнп", "G<Gотс"}, rList, nullptr,
         {"Не контролируется", "Нет реакции", "Останов канала", "Значение = договорное", "Значение = 0",
          "Значение = порог"}},
        {364, {"Пароль"}, rBlank},
        {365, {"Разрешить использование пароля"}},
        {366, {"Корректировка"}, rAppend, " с/сут"},
        {367, {"Автоперевод", "Сетевой адрес порта 1"}},
        {369, {"Скорость порта 1"}, rList, nullptr, PortSpeeds},
        {370, {"Задержка таймаута порта 1"}, rAppend, " мс"},
        {371, {"Внешнее устройство порта 1"}, rList, nullptr, {"ПК", "GSM Модем"}},
        {372, {"Сетевой адрес порта 2"}},
        {373, {"Скорость порта 2"}, rList, nullptr, PortSpeeds},
        {374, {"Задержка таймаута порта 2"}, rAppend, " мс"},
        {376, {"Канал DINA", "Канал DINB", "Канал DINC", "Канал DIND"}, rList, nullptr,
         {"ТС1.V1", "ТС1.V2", "ТС1.V3", "ТС2.V1", "ТС2.V2", "ТС2.V3", "V7", "V8", "V9", "Не использ."}},
        {380, {"Инверсия DIN1", "Инверсия DIN2", "Инверсия DINA", "Инверсия DINB", "Инверсия DINC", "Инверсия DIND"}},
        {386, {"Задержка DIN1", "Задержка DIN2", "Задержка DINA", "Задержка DINB", "Задержка DINC", "Задержка DIND"},
         rAppend, " с"},
        {392, {"Номер телефона диспетчера"}},
        {393, {"Интервал отправки SMS"}, rAppend, " мин"},
        {394, {"Аппаратные НС (SMS маска)", "Общие НС (SMS маска)", "Дополнительные НС (SMS маска)"}, rBits16, nullptr,
         {}, 15},
        {397, {"ТС1.Кан.НС (SMS маска)", "ТС2.Кан.НС (SMS маска)"}, rBits32, nullptr, {}, 30},
        {399, {"ТС1.НС_ТС (SMS маска)", "ТС2.НС_ТС (SMS маска)"}, rBits16, nullptr, {}, 16},
        {401, {"IP адрес"}, rIp},
        {402, {"TCP порт", "Использовать интернет настройки"}},
        {404, {"Инверсия выходов"}, rBits16, nullptr, {}, 2},
        {405, {"Режим DOUT1", "Режим DOUT2"}, rList, nullptr,
         {"Регистр управления", "Маски выхода", "Телеметрический", "Таймер"}},
        {407, {"Аппаратные НС (DOUT маска)", "Общие НС (DOUT маска)", "Дополнительные НС (DOUT маска)"}, rBits16,
         nullptr, {}, 15},
        {410, {"ТС1.Кан.НС (DOUT маска)", "ТС2.Кан.НС (DOUT маска)"}, rBits32, nullptr, {}, 30},
        {412, {"ТС1.НС_ТС (DOUT маска)", "ТС2.НС_ТС (DOUT маска)"}, rBits16, nullptr, {}, 16},
        {414, {"Телеметрический режим"}, rList, nullptr,
         {"П1>(П2+K1)*K2", "П1>(П2*К1)+K2", "П1>К1(K2)", "П1<К1(K2)"}},
        {415, {"Параметр П1", "Параметр П2"}, rList, nullptr,
         {"0",        "1",        "Wобщ",      "tхв",     "Pхв",     "tвозд",   "G7",      "G8",
          "G9",       "ТС1.Wо",   "ТС1.Wгвс",  "ТС1.Gm1", "ТС1.Gm2", "ТС1.Gm3", "ТС1.dGm", "ТС1.Gv1",
          "ТС1.Gv2",  "ТС1.Gv3",  "ТС1.t1",    "ТС1.t2",  "ТС1.t3",  "ТС1.P1",  "ТС1.P2",  "ТС1.P3",
          "ТС2.Wо",   "ТС2.Wгвс", "ТС2.Gm1",   "ТС2.Gm2", "ТС2.Gm3", "ТС2.dGm", "ТС2.Gv1", "ТС2.Gv2",
          "ТС2.Gv3",  "ТС2.t1",   "ТС2.t2",    "ТС2.t3",  "ТС2.P1",  "ТС2.P2",  "ТС2.P3"}},
        {417, {"Коэффициент К1", "Коэффициент К2"}},
        {419, {"Режим таймера"}, rList, nullptr,
         {"Ежедневно по интервалу", "Недельное расписание", "Месячное расписание"}},
        {420, {"Недельное расписание"}, rBits16, nullptr, {}, 7},
        {421, {"Месячное расписание"}, rBits32, nullptr, {}, 31},
        {422, {"Начало интервала таймера DOUT", "Окончание интервала таймера DOUT"}, rClock},
        {512, {"Qобщ", "V7/E7", "V8/E8", "V9/E9"}},
        {516, {"Траб.7", "Траб.8", "Траб.9", "Твкл", "Твыкл"}, rMinutes},
        {530, {"Qо", "Qгвс"}},
        {532, {"M1", "M2", "M3", "M1R", "M2R", "M3R", "dM"}, rAppend, " т"},
        {539, {"V1", "V2", "V3", "V1R", "V2R", "V3R"}, rAppend, " м3"},
        {545, {"Траб.ТС", "Тост.ТС", "Траб.шт", "Тmin", "Тmax", "Тdt", "Тф", "Тпуст.тр"}, rMinutes},
    };
    return rows;
}

// The format must take the overload's type. Text beyond 63 characters is cut off by the buffer.
std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Format(const char* format, long long value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Reads the 32 bits as a float's bit pattern; no numeric conversion is done.
float AsFloat(uint32_t v)
{
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

// The text of one value by its type; types 9 and 10 span both values.
std::string TypeText(unsigned type, uint32_t v)
{
    switch (type) {
    // Type 12 reads the low word as signed hundredths: 0xFF38 is -200, giving "-2.00 °C". Type 13
    // reads unsigned ten-thousandths: 6000 gives "0.6000 МПа".
    case 12: return Format("%.2f °C", int16_t(v & 0xFFFF) * 0.01);
    case 13: return Format("%.4f МПа", (v & 0xFFFF) * 0.0001);
    default: return JournalValueText(type, v);
    }
}

void Apply(const TRow& row, const TJournalUnits& units, uint32_t v, bool old, std::string& text)
{
    // Little-endian bytes of the value: b[0] is the low byte.
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    char out[64];
    switch (row.Rule) {
    case rType: break;
    case rAppend: text += row.Text; break;
    case rUnit: text += row.Bits ? units.AddPulseWeight : units.PulseWeight; break;
    case rList:
        // A code at or past the list's end keeps the text the type gave.
        if (b[0] < row.Values.size()) text = row.Values[b[0]];
        break;
    case rDayMonth:
        // The second byte comes first: v = 0x0601 gives "06/01".
        std::snprintf(out, sizeof out, "%02d/%02d", int(b[1]), int(b[0]));
        text = out;
        break;
    case rClock:
        // The low word is minutes of the day: 510 gives "08:30".
        std::snprintf(out, sizeof out, "%02d:%02d", int((v & 0xFFFF) / 60), int((v & 0xFFFF) % 60));
        text = out;
        break;
    case rFormula: text = GetTotalHeatFormulaText(b[0]); break;
    case rBits16: text = BitsToText(v & 0xFFFF, row.Bits, '0'); break;
    case rBits32: text = BitsToText(v, row.Bits, '0'); break;
    case rIp:
        std::snprintf(out, sizeof out, "%u.%u.%u.%u", unsigned(b[0]), unsigned(b[1]), unsigned(b[2]), unsigned(b[3]));
        text = out;
        break;
    // Only the old value is converted. The new value always reads as a zero duration.
    case rMinutes: text = old ? MinutesToText(v) : "0-сут 00:00"; break;
    case rTemp: text = Format("%.2f (°C)", int16_t(v & 0xFFFF) * 0.01); break;
    case rScheme:
        // An out-of-range scheme code keeps the type's text.
        if (b[0] < SchemeCount) text = ShemeName(b[0]);
        break;
    case rBlank: text.clear(); break;
    }
}

}  // namespace

std::string GetTotalHeatFormulaText(uint8_t formula)
{
    // Four two-bit fields, from the low bits up: ТС1.Qо, ТС1.Qгвс, ТС2.Qо and ТС2.Qгвс. Code 1
    // adds the term with a plus, 2 with a minus, and 0 or 3 leaves it out.
    static const char* const terms[4][2] = {
        {"+ТС1.Qо", "-ТС1.Qо"}, {"+ТС1.Qгвс", "-ТС1.Qгвс"}, {"+ТС2.Qо", "-ТС2.Qо"}, {"+ТС2.Qгвс", "-ТС2.Qгвс"}};
    std::string text;
    for (int field = 0; field < 4; ++field) {
        // Example: 0x19 gives fields 1, 2, 1 and 0, so the text is "+ТС1.Qо-ТС1.Qгвс+ТС2.Qо".
        // Formula 0 gives an empty string.
        const int sign = formula >> (2 * field) & 3;
        if (sign == 1 || sign == 2) text += terms[field][sign - 1];
    }
    return text;
}

bool JournalDecodeStruct::Decode(const JournalStruct& r)
{
    // The three texts are cleared because a branch below may leave one unset, as type 9 does with
    // the new value. `DateTimeText` is always assigned.
    ParamText.clear(), OldValueText.clear(), NewValueText.clear();
    // Also fills the Date and Time members. A readable but invalid date shows its state text while
    // the values are still decoded.
    const TRecordDateState state = RecordDateTime(&r.Year, &r.Min, Date, Time);
    DateTimeText = state == rdValid ? FormatRecordDate(&r.Year) + " " + FormatRecordTime(r.Hour, r.Min, r.Sec)
                                    : RecordDateStateText(state);
    // An unreadable record gets the same marker in all three texts, and false is returned.
    if (!RecordIsReadable(state)) {
        ParamText = OldValueText = NewValueText = klr::UnreadableText;
        return false;
    }
    const unsigned type = r.Type;
    if (type == 9) {
        // A clock change: date and hour in the old value, minute and second in the new.
        uint8_t bytes[8];
        // The two values together make eight bytes: a date whose hour is byte 3, then the minute
        // in byte 4 and the second in byte 5. `NewValueText` stays empty.
        std::memcpy(bytes, &r.OldVal, 4);
        std::memcpy(bytes + 4, &r.NewVal, 4);
        TDateTime d = 0, t = 0;
        OldValueText = RecordDateTime(bytes, bytes + 4, d, t) == rdValid
                           ? FormatRecordDate(bytes) + " " + FormatRecordTime(bytes[3], bytes[4], bytes[5])
                           : BadTimeText;
    } else if (type == 10) {
        // A counter before its reset: integer part in the old value, fraction in the new.
        OldValueText = Format("%013.3f", double(r.OldVal) + double(AsFloat(r.NewVal)));
        // Example: old 1234 with a new-value float of 0.5 gives "000001234.500", zero-padded to 13
        // characters. The new text shows the counter reset to zero.
        NewValueText = Format("%013.3f", 0.0);
    } else {
        // Every other type goes through `TypeText`; the row's rule below may rework the result.
        OldValueText = TypeText(type, r.OldVal);
        NewValueText = TypeText(type, r.NewVal);
    }

    // The settings blocks of the two heat systems and the counters of each
    // share their numbers, told apart by a prefix.
    const unsigned index = r.Index;
    // The fallback name uses the raw index, while table lookup uses the folded number.
    unsigned lookup = index;
    std::string prefix;
    if (index >= 200 && index <= 279) {
        prefix = "[ТС1] ";
    } else if (index >= 280 && index <= 359) {
        // ТС2's settings 280-359 map onto ТС1's 200-279. For example, 300 becomes 220 and reads
        // "[ТС2] [Зимняя] P>Pвп, P<Pнп".
        prefix = "[ТС2] ", lookup = index - 80;
    } else if (index >= 360 && index <= 363) {
        prefix = "[Доп.канал] ";
    } else if (index >= 530 && index <= 559) {
        prefix = "ТС1.";
    } else if (index >= 560 && index <= 576) {
        // ТС2's counters 560-576 map onto 530-546. The ТС1 range 530-559 runs past the table's
        // last number, 552, so 553-559 keep the fallback name.
        prefix = "ТС2.", lookup = index - 30;
    }
    // 245-246 and 247-248 are the extra entries of row 242, tagged winter and summer respectively.
    if ((lookup >= 211 && lookup <= 227) || lookup == 245 || lookup == 246)
        prefix += "[Зимняя] ";
    else if ((lookup >= 228 && lookup <= 244) || lookup == 247 || lookup == 248)
        prefix += "[Летняя] ";

    std::string name = Format("Параметр %lld", (long long)index);
    for (const TRow& row : Rows()) {
        // The first row whose range holds the number wins, and the loop stops after it. With no
        // match, the type texts stand unchanged.
        if (lookup < row.First || lookup >= row.First + row.Names.size()) continue;
        name = row.Names[lookup - row.First];
        // Units must point to valid units for every record that matches a row. The old value is
        // converted with the old flag set, so `rMinutes` converts only that one.
        Apply(row, *Units, r.OldVal, true, OldValueText);
        Apply(row, *Units, r.NewVal, false, NewValueText);
        break;
    }
    // The prefix may carry both a heat-system part and a season part, in that order.
    ParamText = prefix + name;
    return true;
}

}  // namespace devcommon::klrtwo
