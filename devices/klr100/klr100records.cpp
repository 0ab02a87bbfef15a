/*
 * Turns the device's raw day and hour archive records, NS events and operator journal entries into
 * display strings. Each archive decoder first reads the record's date through DateStep and
 * RecordIsReadable and stops with false on an unreadable page. It then fills either the general
 * texts (part -1) or one contour's texts, leaving every other field as it was. The flag name
 * tables below serve both the NS decoders and the journal vocabulary. The journal tables are built
 * once from a static vocabulary and handed to the shared DecodeJournal.
 */
#include "devices/klr100/klr100records.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <initializer_list>

#include "util/sysutil.h"
#include "devices/kit/exchange/recorddate.h"

namespace KLR_100_namespace {

using namespace devcommon;
using namespace devcommon::klr;

// Indexed by Sheme & 0x7F through SchemeName and copied whole into the journal's Schemes run, so
// an entry's position is the scheme number; the table is not in sorted order ("4.5".."4.8" come
// last), and reordering it changes which number shows which name.
const char* const SchemeNames[SchemeCount] = {
    "Конф.", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6",  "1.7",  "1.8",  "2.1", "2.2", "2.3", "2.4", "2.5",
    "2.6",   "2.7", "2.8", "2.9", "2.10", "2.11", "2.12", "3.1", "3.2", "3.3", "3.4", "3.5", "3.6", "4.1",
    "4.2",   "4.3", "4.4", "5.1", "5.2", "5.3", "6.1",  "6.2",  "6.3",  "4.5", "4.6", "4.7", "4.8",
};

// Bit names of NS group 0 and of the General SysNS word, indexed by bit number.
const char* const SysNsNames[14] = {
    "Сброс питания", "Системный сброс", "Отказ АЦП", "Отказ RTC", "Востановление данных в EEPROM",
    "Сбой данных в EEPROM", "Востановление данных в DATAFLASH", "Сбой данных в DATAFLASH", "Сбой данных во FLASH",
    "Режим ПОВЕРКА", "Режим НАСТРОЙКА", "Режим КАЛИБРОВКА", "Отказ датчика температуры воздуха",
    "Отсутствие питания",
};
// Bit names of NS group 1 and of the ExtrEvnt word.
const char* const ExtrEventNames[16] = {
    "Сигнал на входе DIN1", "Сигнал на входе DIN2", "Сигнал на входе DIN3", "Сигнал на входе DIN4",
    "Сигнал на входе DIN5", "Сигнал на входе DIN6", "Сигнал на входе DIN7", "Сигнал на входе DIN8",
    "Летний период", "Зимний период", "Прямое направление 1", "Обратное направление 1", "Прямое направление 2",
    "Обратное направление 2", "Отказ ПТхв", "Отказ ПДхв",
};
// Bit names of NS group 2 and of the FlagsTC word, four per heat system: the stop flag, then
// events 1 to 3.
const char* const TcFlagNames[16] = {
    "Останов тепловой системы 1", "Событие 1 тепловой системы 1", "Событие 2 тепловой системы 1",
    "Событие 3 тепловой системы 1", "Останов тепловой системы 2", "Событие 1 тепловой системы 2",
    "Событие 2 тепловой системы 2", "Событие 3 тепловой системы 2", "Останов тепловой системы 3",
    "Событие 1 тепловой системы 3", "Событие 2 тепловой системы 3", "Событие 3 тепловой системы 3",
    "Останов тепловой системы 4", "Событие 1 тепловой системы 4", "Событие 2 тепловой системы 4",
    "Событие 3 тепловой системы 4",
};
// Bit names of NS groups 3..6 and of a contour's 32-bit CHNS word; the journal also uses all 30 as
// the names of parameters 306..335.
const char* const ChannelNsNames[30] = {
    "Отказ ПР1", "Отказ ПР2", "Отказ ПР3", "g1 > g_вп1", "g2 > g_вп2", "g3 > g_вп3", "g_отс1 < g1 < g_нп1",
    "g_отс2 < g2 < g_нп2", "g_отс3 < g3 < g_нп3", "g1 < g_отс1", "g2 < g_отс2", "g3 < g_отс3", "Отказ ПТ1",
    "Отказ ПТ2", "Отказ ПТ3", "t1 > t_вп1", "t2 > t_вп2", "t3 > t_вп3", "t1 < t_нп1", "t2 < t_нп2", "t3 < t_нп3",
    "Отказ ПД1", "Отказ ПД2", "Отказ ПД3", "P1 > P_вп1", "P2 > P_вп2", "P3 > P_вп3", "P1 < P_нп1", "P2 < P_нп2",
    "P3 < P_нп3",
};
// Bit names of NS groups 7..10 and of a contour's TCNS word; entries 12 and 13 are empty, and the
// journal takes only the first 14 names.
const char* const TcNsNames[16] = {
    "Внешнее событие", "t1 < tхв", "t2 < tхв", "t3 < tхв", "dt1 < 0", "dt1 < dt_нп1", "dt2 < 0", "dt2 < dt_нп2",
    "g1*Kпр >= g2 > g1", "g2 > g1*Kпр", "g2*Kпр >= g1 > g2", "g1 > g2*Kпр", "", "", "W = Wдог", "Останов ТС",
};

namespace {

// printf-style formatting into a 128-byte buffer; vsnprintf cuts longer output and still ends it
// with a null, which is enough for the short numbers formatted here.
std::string Format(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}
// Signed fixed point in hundredths, e.g. -1234 becomes "-12.34".
std::string Hundredths(int16_t v) { return Format("%.2f", double(v) * 0.01); }
// Unsigned fixed point in thousandths, e.g. 1600 becomes "1.600".
std::string Thousandths(uint16_t v) { return Format("%.3f", double(v) * 0.001); }
// Zero-padded to a width of 9 with three decimals, e.g. 12.5 becomes "00012.500"; wider values
// simply grow past 9 characters.
std::string Amount(float v) { return Format("%09.3f", double(v)); }

// Shared by the hour and day decoders, so it takes any General part that has these fields.
template <class General>
void DecodeGeneral(ArchiveDecodeStruct& d, const General& g)
{
    d.Ton = MinutesToClock(g.Ton);
    d.Toff = MinutesToClock(g.Toff);
    d.tcw = Hundredths(g.tcw);
    d.Pcw = Thousandths(g.Pcw);
    d.tair = Hundredths(g.tair);
    // Flag words are shown here as bit texts of their full width; NotStaffArchiveDecodeStruct
    // gives their names instead.
    d.SysNS = BitsToText(g.SysNS, 16, '0');
    d.ExtrEvnt = BitsToText(g.ExtrEvnt, 16, '0');
    d.FlagsTC = BitsToText(g.FlagsTC, 16, '0');
}

// Shared by the hour and day contour parts; the day decoder adds its totals after calling it.
template <class Part>
void DecodeContour(ArchiveDecodeStruct& d, const Part& c)
{
    d.Qo = Amount(c.Qo), d.Qgvs = Amount(c.Qgvs);
    d.G1 = Amount(c.G1), d.G2 = Amount(c.G2), d.G3 = Amount(c.G3);
    d.V1 = Amount(c.V1), d.V2 = Amount(c.V2), d.V3 = Amount(c.V3);
    d.t1 = Hundredths(c.t1), d.t2 = Hundredths(c.t2), d.t3 = Hundredths(c.t3);
    d.P1 = Thousandths(c.P1), d.P2 = Thousandths(c.P2), d.P3 = Thousandths(c.P3);
    // Goes through SchemeName so the top bit is ignored and an unknown number gives an empty text.
    d.Sheme = SchemeName(c.Sheme);
    d.CHNS = BitsToText(c.CHNS, 32, '0');
    d.TCNS = BitsToText(c.TCNS, 16, '0');
    d.EV1 = MinutesToClock(c.EV1), d.EV2 = MinutesToClock(c.EV2), d.EV3 = MinutesToClock(c.EV3);
    d.TCwork = MinutesToClock(c.TCwork);
}

// -1 selects the general part and 0..ContourCount-1 a contour; the decoders skip any other value,
// but they still decode the date and return true.
bool ValidPart(int part) { return part >= -1 && part < ContourCount; }

// N comes from the array's own size, so the count passed always matches the table.
template <size_t N>
std::string List(uint32_t mask, const char* const (&names)[N])
{
    return MaskToList(mask, names, int(N), 2, true, 0);
}

template <class Record>
bool DecodeLists(NotStaffArchiveDecodeStruct& d, const Record& r, int part, bool hour)
{
    // DateStep reads the date from the fields that start at General.Year; hour selects the hourly
    // date form. On an unreadable page, false comes back before any flag text is written.
    if (!RecordIsReadable(DateStep(&r.General.Year, d.DateTime, d.DateText, hour))) return false;
    if (part == -1) {
        d.SysNS = List(r.General.SysNS, SysNsNames);
        d.ExtrEvnt = List(r.General.ExtrEvnt, ExtrEventNames);
        d.FlagsTC = List(r.General.FlagsTC, TcFlagNames);
    } else if (ValidPart(part)) {
        d.CHNS = List(r.Conture[part].CHNS, ChannelNsNames);
        d.TCNS = List(r.Conture[part].TCNS, TcNsNames);
    }
    return true;
}

}  // namespace

std::string SchemeName(uint8_t sheme)
{
    // Masking drops the top bit, e.g. 0x85 gives index 5, "1.5"; indices 41..127 give an empty
    // text.
    const int index = sheme & 0x7F;
    return index < SchemeCount ? SchemeNames[index] : "";
}

bool ArchiveDecodeStruct::DecodeHourRecord(const HourArchiveVaultStruct& r, int part)
{
    // Same order as the day decoder: the date check first, then exactly one part.
    if (!RecordIsReadable(DateStep(&r.General.Year, DateTime, DateText, true))) return false;
    if (part == -1) {
        DecodeGeneral(*this, r.General);
    } else if (ValidPart(part)) {
        DecodeContour(*this, r.Conture[part]);
    }
    return true;
}

bool ArchiveDecodeStruct::DecodeDayRecord(const DayArchiveVaultStruct& r, int part)
{
    if (!RecordIsReadable(DateStep(&r.General.Year, DateTime, DateText, false))) return false;
    if (part == -1) {
        DecodeGeneral(*this, r.General);
        // The day totals use MinutesToText, whereas Ton and Toff go through MinutesToClock in
        // DecodeGeneral.
        Ton_tot = MinutesToText(r.General.Ton_tot);
        Toff_tot = MinutesToText(r.General.Toff_tot);
    } else if (ValidPart(part)) {
        // part has passed ValidPart here, so the index stays inside Conture.
        const DayContourPart& c = r.Conture[part];
        DecodeContour(*this, c);
        Qo_tot = Amount(c.Qo_tot), Qgvs_tot = Amount(c.Qgvs_tot);
        G1_tot = Amount(c.G1_tot), G2_tot = Amount(c.G2_tot), G3_tot = Amount(c.G3_tot);
        V1_tot = Amount(c.V1_tot), V2_tot = Amount(c.V2_tot), V3_tot = Amount(c.V3_tot);
        EV1_tot = MinutesToText(c.EV1_tot), EV2_tot = MinutesToText(c.EV2_tot), EV3_tot = MinutesToText(c.EV3_tot);
        TCwork_tot = MinutesToText(c.TCwork_tot);
    }
    return true;
}

// The pointer order is the slot order, and it follows the member declaration: 11 general, 17
// contour, 4 time, 8 amount totals and 4 time totals, 44 in all. A new field needs both TextCount
// and this list changed.
std::array<const std::string*, ArchiveDecodeStruct::TextCount> ArchiveDecodeStruct::Texts() const
{
    return {&DateText, &Ton,    &Toff,     &tcw,      &Pcw,      &tair,     &SysNS,    &ExtrEvnt, &FlagsTC,
            &Ton_tot,  &Toff_tot, &Qo,     &Qgvs,     &G1,       &G2,       &G3,       &V1,       &V2,
            &V3,       &t1,     &t2,       &t3,       &P1,       &P2,       &P3,       &Sheme,    &CHNS,
            &TCNS,     &EV1,    &EV2,      &EV3,      &TCwork,   &Qo_tot,   &Qgvs_tot, &G1_tot,   &G2_tot,
            &G3_tot,   &V1_tot, &V2_tot,   &V3_tot,   &EV1_tot,  &EV2_tot,  &EV3_tot,  &TCwork_tot};
}

bool NotStaffDecodedStruct::Decode(const NotStaffPreDecodedStruct& e)
{
    // Cleared first so that a struct reused across events never keeps the previous event's texts.
    FlagText.clear(), StateText.clear();
    if (!RecordIsReadable(DateTimeStep(&e.Year, Date, Time, DateTimeText))) {
        // Both texts show the unreadable marker so the row still fills its columns.
        FlagText = StateText = UnreadableText;
        return false;
    }
    // The low 7 bits pick the flag within the group; bit 0x80 gives the set or cleared state
    // below.
    const int bit = e.Bit & 0x7F;
    // A bit past the table gives no name, only the group suffix.
    auto name = [bit](const char* const* names, int count) {
        return bit < count ? std::string(names[bit]) + " " : std::string();
    };
    // Groups 0..2 are the system, external and heat-system flags; 3..6 are channel NS and 7..10
    // are heat-system NS of systems 1..4. For example, Group 4 with Bit 0x8C gives bit 12, so the
    // text is "[ТС2] Отказ ПТ1 (Канальные НС)" and the state is "Установлен(а)". Above 10,
    // FlagText stays empty but StateText is still set.
    const unsigned code = e.Group;
    if (code == 0)
        FlagText = name(SysNsNames, 14) + "(Аппаратные НС)";
    else if (code == 1)
        FlagText = name(ExtrEventNames, 16) + "(Флаги внеш.событий)";
    else if (code == 2)
        FlagText = name(TcFlagNames, 16) + "(Флаги событий ТС)";
    else if (code <= 6)
        FlagText = Format("[ТС%u] ", code - 2) + name(ChannelNsNames, 30) + "(Канальные НС)";
    else if (code <= 10)
        FlagText = Format("[ТС%u] ", code - 6) + name(TcNsNames, 16) + "(НС ТС)";
    StateText = (e.Bit & 0x80) ? "Установлен(а)" : "Снят(а)";
    return true;
}

bool NotStaffArchiveDecodeStruct::DecodeDayRecord(const DayArchiveVaultStruct& r, int part)
{
    // Daily date form; the hour decoder below differs only in passing true.
    return DecodeLists(*this, r, part, false);
}

bool NotStaffArchiveDecodeStruct::DecodeHourRecord(const HourArchiveVaultStruct& r, int part)
{
    return DecodeLists(*this, r, part, true);
}

// ---- operator journal ----------------------------------------------------------

namespace {

// The vocabulary the journal's rows index, built once.
class TJournalVocabulary {
public:
    // Packs every value list into the one Words vector, each run recording its first index and its
    // length. Literals are stored as they are, while formatted names live in the Texts deque.
    TJournalVocabulary()
    {
        Periods = Add({"Летний", "Зимний"});
        EnergyUnits = Add({"Гкал", "ГДж"});
        SensorTypes = Add({"Pt100 (0.00385)", "100П (0.00391)", "Pt500 (0.00385)", "500П (0.00391)"});
        PressureRanges = Add({"1 кгс/см2", "1.6 кгс/см2", "2.5 кгс/см2", "4 кгс/см2", "6 кгс/см2", "6.3 кгс/см2",
                              "10 кгс/см2", "16 кгс/см2", "25 кгс/см2"});
        CurrentRanges = Add({"0..5 мА", "4..20 мА", "0..20 мА"});
        // AddRun adds count names plus the closing label, e.g. DIN1..DIN8 and then "Не
        // используется", a run of 9.
        DinInputs = AddRun("DIN%d", 8, "Не используется");
        TempChanels = AddRun("Канал t%d", 8, "Договорное");
        AirChanels = AddRun("Канал t%d", 8, "Не используется");
        PressureChanels = AddRun("Канал P%d", 6, "Договорное");
        FlowChanels = AddRun("Канал V%d", 6, "Договорное");
        HeatingFormulas = Add({"Q=0", "Q=G1(h1-h2)", "Q=G2(h1-h2)", "Q=G1(h1-hх)-G2(h2-hх)",
                               "Q=G1(h1-h2)+(G1-G2)(h2-hх)", "Q=G2(h1-h2)+(G1-G2)(h1-hх)", "Q=G1(h1-h2)+G3(h2-h3)",
                               "Q=G2(h1-h2)+G3(h1-h3)", "Q=G1(h1-hх)", "Q=G1(h1-hх)+G2(h2-hх)", "Q=G1*h1-G2*h2-G3*h3",
                               "Q=G1*h1-G2*h2-G3*hх", "Q=G1(h1-h2)+G3(h2-hх)", "Q=G2(h1-h2)+G3(h1-hх)"});
        HotWaterFormulas = Add({"Q=0", "Q=G3(h1-hх)", "Q=G3(h2-hх)", "Q=G3(h3-hх)", "Q=(G1-G2)(h1-hх)",
                                "Q=(G1-G2)(h2-hх)", "Q=(G1-G2)(h3-hх)"});
        ChanelReactions = Add({"Нет реакции", "Останов ТС", "Останов со счетом", "W = Wдог", "Значение = договорное",
                               "Значение = 0", "Значение = порог"});
        TcReactions = Add({"Нет реакции", "Останов ТС", "Останов со счетом", "W = Wдог", "G1=G2=(G1+G2)/2", "G1=G2",
                           "G2=G1"});
        // Added last by copying SchemeNames, so a journal scheme value shows the same name as that
        // table's position.
        Schemes = {int(Words.size()), SchemeCount};
        Words.insert(Words.end(), std::begin(SchemeNames), std::end(SchemeNames));
    }
    // Names "format" with 1..count.
    std::vector<const char*> Names(const char* format, int count)
    {
        std::vector<const char*> names;
        // Keep stores each formatted name in the deque and returns its pointer; the journal row
        // names below come from here too.
        for (int i = 1; i <= count; ++i) names.push_back(Keep(Format(format, i)));
        return names;
    }

    // MakeJournalTables hands out Words.data(), so the vector must not grow after construction or
    // that pointer would dangle.
    std::vector<const char*> Words;
    TEntryRun Periods, EnergyUnits, SensorTypes, PressureRanges, CurrentRanges, DinInputs, TempChanels, AirChanels,
        PressureChanels, FlowChanels, HeatingFormulas, HotWaterFormulas, ChanelReactions, TcReactions, Schemes;

private:
    // std::deque keeps existing elements in place on emplace_back, so earlier c_str pointers stay
    // valid as more names are kept.
    const char* Keep(std::string text) { return Texts.emplace_back(std::move(text)).c_str(); }
    TEntryRun Add(std::initializer_list<const char*> items)
    {
        // A run starts at the vector's current size, before the items are appended.
        const TEntryRun run{int(Words.size()), int(items.size())};
        Words.insert(Words.end(), items);
        return run;
    }
    TEntryRun AddRun(const char* format, int count, const char* last)
    {
        const TEntryRun run{int(Words.size()), count + 1};
        for (const char* n : Names(format, count)) Words.push_back(n);
        Words.push_back(last);
        return run;
    }
    std::deque<std::string> Texts;
};

TRecordTables MakeJournalTables()
{
    // Static, so the vocabulary, and every pointer the tables take from it, lives for the rest of
    // the program.
    static TJournalVocabulary v;
    TRecordTables t;
    t.Vocabulary = v.Words.data();
    t.Sheme1 = t.Sheme2 = v.Schemes;
    t.ContourFold = true;
    using N = std::vector<const char*>;
    // A row covers the parameter numbers first..last with one name per number, e.g. 16..21 with
    // "Вес импульса V1".."V6".
    auto row = [](uint16_t first, uint16_t last, N names, TValueRule rule = vrNone) {
        TParamRow r{first, last, std::move(names), 0, rule};
        return r;
    };
    // vrEntry rows show a value as an entry of the given vocabulary run.
    auto entry = [&](uint16_t first, uint16_t last, N names, TEntryRun values) {
        TParamRow r = row(first, last, std::move(names), vrEntry);
        r.Values = values;
        return r;
    };
    // vrAppend rows show the value followed by the unit text.
    auto append = [&](uint16_t first, uint16_t last, N names, const char* text) {
        TParamRow r = row(first, last, std::move(names), vrAppend);
        r.Text = text;
        return r;
    };
    // Bit rows carry their bit count and the symbol used when they are shown.
    auto bits = [&](uint16_t first, uint16_t last, N names, TValueRule rule, int count, char symbol) {
        TParamRow r = row(first, last, std::move(names), rule);
        r.Bits = count, r.Symbol = symbol;
        return r;
    };
    // Numbers fall in blocks: 1..76 general settings, 160..161 on and off times, 256..355 contour
    // settings, and 416..427 counters. 336..349 takes the first 14 TcNs names, so its parameters
    // line up with TcNs bits 0..13.
    t.Params = {
        row(1, 1, {"Текущее время"}),
        row(2, 2, {"Сброс архива"}),
        entry(3, 3, {"Смена периода"}, v.Periods),
        row(4, 4, {"Перевод времени"}),
        append(16, 21, v.Names("Вес импульса V%d", 6), " м3/имп"),
        append(22, 27, v.Names("Макс период V%d", 6), "/3600 c"),
        entry(28, 35, v.Names("НСХ ТСП t%d", 8), v.SensorTypes),
        entry(36, 41, v.Names("Pmax датчика P%d", 6), v.PressureRanges),
        entry(42, 47, v.Names("Ток датчика P%d", 6), v.CurrentRanges),
        bits(48, 49, {"Тест линии", "Контроль питания"}, vrBits8, 6, '1'),
        bits(50, 50, {"Инверсия входов"}, vrBits8, 8, '1'),
        entry(51, 52, {"Вход реверса 1", "Вход реверса 2"}, v.DinInputs),
        row(53, 58, v.Names("AP_%d", 6)),
        row(59, 62, {"AT100", "BT100", "AT500", "BT500"}),
        entry(63, 63, {"Единица изм.тепл.энергии"}, v.EnergyUnits),
        entry(64, 64, {"Канал tхв"}, v.TempChanels),
        entry(65, 65, {"Канал Pхв"}, v.PressureChanels),
        row(66, 66, {"tхв летнее дог."}, vrTemp),
        row(67, 67, {"Pхв летнее дог."}, vrPress),
        row(68, 68, {"tхв зимнее дог."}, vrTemp),
        row(69, 69, {"Pхв зимнее дог."}, vrPress),
        entry(70, 70, {"Канал tвозд"}, v.AirChanels),
        row(71, 71, {"День формирования месячного архива"}),
        row(72, 72, {"Восстановление архива"}),
        entry(73, 73, {"Используемый период"}, v.Periods),
        row(74, 74, {"Автоматический смена периода"}),
        row(75, 76, {"Начало летнего периода", "Начало зимнего периода"}, vrDayMonth),
        row(160, 161, {"Твкл", "Твыкл"}, vrMinutes),
        entry(256, 256, {"Схема"}, v.Schemes),
        row(257, 258, {"Wотопл.дог", "Wгвс.дог"}),
        row(259, 260, {"dtнп1", "dtнп2"}, vrTemp),
        row(261, 261, {"Kпр"}),
        bits(262, 262, {"Маска флагов внешних событий"}, vrBits16, 16, '0'),
        bits(263, 263, {"Дополнительные настройки ТС"}, vrBits16, 9, '0'),
        bits(264, 264, {"Конфигурация ТС"}, vrBits16, 16, '0'),
        entry(265, 265, {"Формула Qoтопл"}, v.HeatingFormulas),
        entry(266, 266, {"Формула Qгвс"}, v.HotWaterFormulas),
        entry(267, 269, v.Names("Канал g%d", 3), v.FlowChanels),
        append(270, 272, v.Names("g_дог%d", 3), " м3/ч"),
        append(273, 275, v.Names("g_вп%d", 3), " м3/ч"),
        append(276, 278, v.Names("g_нп%d", 3), " м3/ч"),
        append(279, 281, v.Names("g_отс%d", 3), " м3/ч"),
        entry(282, 284, v.Names("Канал t%d", 3), v.TempChanels),
        row(285, 287, v.Names("t_дог%d", 3), vrTemp),
        row(288, 290, v.Names("t_вп%d", 3), vrTemp),
        row(291, 293, v.Names("t_нп%d", 3), vrTemp),
        entry(294, 296, v.Names("Канал P%d", 3), v.PressureChanels),
        row(297, 299, v.Names("P_дог%d", 3), vrPress),
        row(300, 302, v.Names("P_вп%d", 3), vrPress),
        row(303, 305, v.Names("P_нп%d", 3), vrPress),
        entry(306, 335, N(std::begin(ChannelNsNames), std::end(ChannelNsNames)), v.ChanelReactions),
        entry(336, 349, N(std::begin(TcNsNames), std::begin(TcNsNames) + 14), v.TcReactions),
        bits(350, 350, {"Канальные НС Соб.1"}, vrBits32, 30, '0'),
        bits(351, 351, {"НС ТС Соб.1"}, vrBits16, 16, '0'),
        bits(352, 352, {"Канальные НС Соб.2"}, vrBits32, 30, '0'),
        bits(353, 353, {"НС ТС Соб.2"}, vrBits16, 16, '0'),
        bits(354, 354, {"Канальные НС Соб.3"}, vrBits32, 30, '0'),
        bits(355, 355, {"НС ТС Соб.3"}, vrBits16, 16, '0'),
        row(416, 417, {"Qотопл", "Qгвс"}),
        append(418, 420, {"G1", "G2", "G3"}, " т"),
        append(421, 423, {"V1", "V2", "V3"}, " м3"),
        row(424, 426, v.Names("Тсоб.%d", 3), vrMinutes),
        row(427, 427, {"Траб.ТС"}, vrMinutes),
    };
    return t;
}

}  // namespace

const TRecordTables& JournalTables()
{
    // A function-local static is built on the first call, and C++ guarantees that initialization
    // runs only once even under concurrent calls.
    static const TRecordTables tables = MakeJournalTables();
    return tables;
}

bool JournalDecodeStruct::Decode(const JournalStruct& r)
{
    // The braced list passes the output fields for DecodeJournal to fill, in this order.
    return DecodeJournal(JournalTables(), r, {Date, Time, DateTimeText, ParamText, OldValueText, NewValueText});
}

}  // namespace KLR_100_namespace
