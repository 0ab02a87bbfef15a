// The КЛР-Н100 workbook: the archives with a group of columns per contour,
// the journals decoded and the calibration measurements.
#include <QLineEdit>
#include <cstdio>
#include <string>
#include <vector>

#include "util/klrutil.h"
#include "util/sysutil.h"
#include "devices/kit/klr/klrexport.h"
#include "devices/kit/exchange/recorddate.h"
#include "devices/kit/datafile/sheetexport.h"
#include <cstring>
#include "devices/klr100/klr100frame.h"

namespace KLR_100_namespace {

using namespace devcommon;
namespace klr = devcommon::klr;

namespace {

// Interior colours of the contours' column groups.
constexpr int ContourColours[ContourCount] = {12695295, 9234160, 9498256, 15658671};
// Column counts of the archive sheets. The hour sheet has 9 general columns and 21 per contour, 93
// in all. The day and month sheets add two total columns to the general part and 12 totals per
// contour, 11 + 4 * 33 = 143 in all.
constexpr int HourGeneral = 9, HourGroup = 21, DayGeneral = 11, DayGroup = 33;

// The 21 captions of one contour's per-period columns, in the order GroupCells writes them: 8
// counters, 3 temperatures, 3 pressures, the scheme, 2 masks and 4 times.
const std::vector<std::string> GroupCaptions = {
    "Qoтопл", "Qгвс", "G1", "G2", "G3", "V1", "V2", "V3", "t1", "t2", "t3", "P1", "P2", "P3",
    "Схема",  "Канальные НС", "НС ТС", "Траб.ТС", "Тсоб.1", "Тсоб.2", "Тсоб.3",
};
// The 12 captions of a contour's totals, in the order ExportDayRecord writes them after a group: 8
// counters, then 4 times.
const std::vector<std::string> TotalCaptions = {
    "Qoтопл_итог", "Qгвс_итог", "G1_итог", "G2_итог", "G3_итог", "V1_итог", "V2_итог", "V3_итог",
    "Траб.ТС_итог", "Тсоб.1_итог", "Тсоб.2_итог", "Тсоб.3_итог",
};

// Builds the caption row for all columns. For hours that is 9 + 4 * 21 = 93 captions; for days it
// is 11 + 4 * (21 + 12) = 143, matching the layout width ArchiveSheet gives.
std::vector<std::string> Headers(bool day)
{
    // The first of these captions sits over the date cell in column 1; the other eight sit over
    // GeneralCells' columns 2..9.
    std::vector<std::string> h = {day ? "Дата" : "Дата/Время", "Твкл", "Твыкл", "tхв", "Pхв", "tвозд",
                                  "Аппаратные НС", "Фл.внеш.соб.", "Фл.событий ТС"};
    // The two day totals go right after the nine general captions, since ExportDayRecord writes
    // them to columns 10 and 11.
    if (day) h.insert(h.end(), {"Твкл_итог", "Твыкл_итог"});
    // Each contour repeats the same captions; the "Тепловая система n" caption in row 1 is what
    // tells the groups apart.
    for (int n = 0; n < ContourCount; ++n) {
        h.insert(h.end(), GroupCaptions.begin(), GroupCaptions.end());
        if (day) h.insert(h.end(), TotalCaptions.begin(), TotalCaptions.end());
    }
    return h;
}

// Formats one int into a 64-byte buffer; snprintf truncates longer text, so the result is at most
// 63 characters.
std::string Format(const char* format, int n)
{
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The first cell of a row; false when the rest of the row stays empty.
bool DateCell(const uint8_t* date, bool hour, TExcelBlock& b, int row)
{
    // The value is filled by RecordDate and not used further; only the returned state decides the
    // cell.
    TDateTime value = 0;
    // A valid date is shown formatted. Any other state writes the state's text in its place, and
    // RecordIsReadable decides whether the rest of the row is still filled.
    const TRecordDateState state = RecordDate(date, value);
    if (state == rdValid) {
        std::string text = FormatRecordDate(date);
        // Hour records add the hour as date[3] + 1. For example, date[3] = 0 gives "  01 ч" and 23
        // gives "  24 ч".
        if (hour) text += Format("  %02d ч", date[3] + 1);
        b(row, 1) = text;
        return true;
    }
    b(row, 1) = RecordDateStateText(state);
    return RecordIsReadable(state);
}

// A scheme number at or past SchemeCount yields an empty cell rather than indexing past
// SchemeNames.
std::string Scheme(uint8_t sheme) { return sheme < SchemeCount ? SchemeNames[sheme] : ""; }

// Fills columns 2..9, which are shared by hour and day records. Raw words are scaled here: tcw
// 1234 becomes 12.34 °C and Pcw 4500 becomes 4.5. The masks are shown as 14, 16 and 16 bit
// characters.
template <class General>
void GeneralCells(const General& g, TExcelBlock& b, int row)
{
    b(row, 2) = MinutesToText(g.Ton);
    b(row, 3) = MinutesToText(g.Toff);
    b(row, 4) = float(g.tcw * 0.01);
    b(row, 5) = float(g.Pcw * 0.001);
    b(row, 6) = float(g.tair * 0.01);
    b(row, 7) = BitsToText(g.SysNS, 14, '0');
    b(row, 8) = BitsToText(g.ExtrEvnt, 16, '0');
    b(row, 9) = BitsToText(g.FlagsTC, 16, '0');
}

// Writes one contour's 21 per-period cells starting at col, leaving k at col + 21 (col +
// HourGroup). ExportDayRecord relies on that to place the totals next.
template <class Part>
void GroupCells(const Part& c, TExcelBlock& b, int row, int col)
{
    int k = col;
    for (float v : {c.Qo, c.Qgvs, c.G1, c.G2, c.G3, c.V1, c.V2, c.V3}) b(row, k++) = v;
    // Temperatures are signed, so a raw -150 gives -1.5. Pressures are unsigned and scaled by
    // 0.001.
    for (int16_t t : {c.t1, c.t2, c.t3}) b(row, k++) = float(t * 0.01);
    for (uint16_t p : {c.P1, c.P2, c.P3}) b(row, k++) = float(p * 0.001);
    b(row, k++) = Scheme(c.Sheme);
    b(row, k++) = BitsToText(c.CHNS, 30, '0');
    b(row, k++) = BitsToText(c.TCNS, 16, '0');
    // The four times are widened to uint32_t so that one initializer list can hold them whatever
    // their stored types.
    for (uint32_t m : {uint32_t(c.TCwork), uint32_t(c.EV1), uint32_t(c.EV2), uint32_t(c.EV3)})
        b(row, k++) = MinutesToText(m);
}

// An hour row: date and hour in column 1, general values in 2..9, then the contours' groups.
void ExportHourRecord(const HourArchiveVaultStruct& r, TExcelBlock& b, int row)
{
    // When DateCell returns false, only the date state's text is left in the row.
    if (!DateCell(&r.General.Year, true, b, row)) return;
    GeneralCells(r.General, b, row);
    // Contour n starts at column 10 + 21n: 10, 31, 52 and 73. The last group ends at column 93.
    for (int n = 0; n < ContourCount; ++n) GroupCells(r.Conture[n], b, row, HourGeneral + 1 + HourGroup * n);
}

// Day and month rows share this writer, since both archives hold DayArchiveVaultStruct.
void ExportDayRecord(const DayArchiveVaultStruct& r, TExcelBlock& b, int row)
{
    if (!DateCell(&r.General.Year, false, b, row)) return;
    GeneralCells(r.General, b, row);
    // These two totals fill the columns Headers inserts only for day sheets.
    b(row, 10) = MinutesToText(r.General.Ton_tot);
    b(row, 11) = MinutesToText(r.General.Toff_tot);
    for (int n = 0; n < ContourCount; ++n) {
        const DayContourPart& c = r.Conture[n];
        // Contour n starts at column 12 + 33n. For n = 0 the per-period cells are 12..32 and the
        // totals 33..44.
        const int col = DayGeneral + 1 + DayGroup * n;
        GroupCells(c, b, row, col);
        int k = col + HourGroup;
        for (float v : {c.Qo_tot, c.Qgvs_tot, c.G1_tot, c.G2_tot, c.G3_tot, c.V1_tot, c.V2_tot, c.V3_tot})
            b(row, k++) = v;
        for (uint32_t m : {c.TCwork_tot, c.EV1_tot, c.EV2_tot, c.EV3_tot}) b(row, k++) = MinutesToText(m);
    }
}

// Two header rows: "Общие" and a caption per contour over row 1, the
// column captions in row 2; each contour's columns in its colour.
template <class Record, class Writer>
void ArchiveSheet(TExcelExport& x, const std::vector<Record>& records, bool day, Writer write)
{
    // Picks the hour or day column counts; the layout width is general + 4 * group, 93 or 143
    // columns.
    const int general = day ? DayGeneral : HourGeneral, group = day ? DayGroup : HourGroup;
    TRecordSheetLayout layout{general + ContourCount * group, Headers(day), 15, {}, {}, 2};
    // Widens column 16 of each group, the "Канальные НС" column, whose text holds 30 bit
    // characters. For hours with n = 0 that is column 9 + 1 + 15 = 25.
    for (int n = 0; n < ContourCount; ++n) layout.widths.push_back({general + 1 + group * n + 15, 1, 27});
    // Each record is passed to write with the row it goes to.
    WriteRecordSheet(x, layout, records.size(),
                     [&](size_t i, TExcelBlock& b, int row) { write(records[i], b, row); });
    // Row 1 gets "Общие" over the general columns, 1..general.
    WriteGroupCaption(x, 1, 1, general, "Общие");
    for (int n = 0; n < ContourCount; ++n) {
        const int col = general + 1 + group * n;
        const std::string caption = Format("Тепловая система %d", n + 1);
        // Only the first 21 columns of each group get the plain contour caption, even for days.
        // The remaining group - HourGroup = 12 total columns get their own "(итоговые)" caption
        // next to it.
        WriteGroupCaption(x, 1, col, HourGroup, caption);
        if (day) WriteGroupCaption(x, 1, col + HourGroup, group - HourGroup, caption + " (итоговые)");
        // Colours the contour's whole group from row 2 over records.size() + 1 rows, which is the
        // caption row plus one row per record.
        FillColor(x, 2, col, int(records.size()) + 1, group, ContourColours[n]);
    }
}

// Writes a journal as N columns, one per pointer-to-member in texts. The array's length fixes N,
// so the header and width lists must follow the same order.
template <class Item, class Decoder, size_t N>
void JournalSheet(TExcelExport& x, const std::vector<Item>& items, std::string Decoder::* const (&texts)[N],
                  const std::vector<std::string>& headers, const std::vector<double>& widths)
{
    TRecordSheetLayout layout{int(N), headers, 20, {}, {{2, 1}}, 1};
    // Only widths that differ from the layout's default 20 are added. For example, {20, 50, 20}
    // adds just column 2 at 50.
    for (size_t c = 0; c < widths.size(); ++c)
        if (widths[c] != 20) layout.widths.push_back({int(c) + 1, 1, widths[c]});
    // One decoder serves all rows: each item is decoded right before its N texts are written, so a
    // row always shows its own item's texts.
    Decoder d;
    WriteRecordSheet(x, layout, items.size(), [&](size_t i, TExcelBlock& b, int row) {
        d.Decode(items[i]);
        for (size_t c = 0; c < N; ++c) b(row, int(c) + 1) = d.*texts[c];
    });
}

// ---- the current values sheet ----------------------------------------------------

constexpr int CurrentSheetRows = 238;  // 100 general rows, then 33 per contour

// Builds 100 general rows read from the page's controls by name, then 33 rows per contour read
// from the exchange's ContureCurrent copy.
TParamRows CurrentRows(const TKLR100Exchange& e)
{
    TParamRows r;
    AddTextRows(r, {"Твкл", "Твыкл", "tхв (°С)", "Pхв (кгс/см2)", "hхв", "tвозд (°С)"},
                {"TotalWorkTime", "TotalOffPowerTime", "t_ColdWaterCurrent", "P_ColdWaterCurrent", "h_ColdWaterCurrent",
                 "t_AirCurrent"});
    r.push_back(MaskListRow("Аппаратные НС", "SystemErrors", SysNsNames, 14));
    r.push_back(MaskListRow("Флаги внеш.событий", "SystemFlags", ExtrEventNames, 16));
    r.push_back(MaskListRow("Флаги событий ТС", "TotalNotStaff", TcFlagNames, 16));
    // DOUT state is shown as 6 bit characters with '1' passed as the set mark.
    r.push_back(BitTextRow("Флаги DOUT", "DiscretteOutput", 6, '1'));
    r.push_back(DateRow("Текущая дата", "CurrentDatePicker"));
    r.push_back(TimeRow("Текущее время", "CurrentTimePicker"));
    r.push_back(DateRow("Дата начала работы", "InitDatePicker"));
    r.push_back(TimeRow("Время начала работы", "InitTimePicker"));
    // Each run adds one row per number in the range, here V1..V6 and V1 to V6 controls.
    AddTextRun(r, "Частота V%d (Гц)", "FreqImpulse%d", 1, 6);
    AddTextRun(r, "Импульсы V%d", "ImpulseCounter%d", 1, 6);
    AddTextRun(r, "Расход V%d (м3/ч)", "Expense%d", 1, 6);
    AddTextRun(r, "Диагностика V%d", "V_Error%d", 1, 6);
    AddTextRun(r, "Сопротивление t%d (Ом)", "Resistance%d", 1, 8);
    AddTextRun(r, "Температура t%d (°С)", "Temperature%d", 1, 8);
    AddTextRun(r, "Диагностика t%d", "t_Error%d", 1, 8);
    AddTextRun(r, "Ток P%d (мА)", "Current%d", 1, 6);
    AddTextRun(r, "Давление P%d (кгс/см2)", "Pressure%d", 1, 6);
    AddTextRun(r, "Диагностика P%d", "P_Error%d", 1, 6);
    AddTextRows(r,
                {"Сброс по питанию", "Системный сброс", "Отказ АЦП", "Отказ RTC", "Востановление данных в EEPROM",
                 "Сбой данных в EEPROM", "Востановление данных в DATAFLASH", "Сбой данных в DATAFLASH",
                 "Сбой данных во FLASH", "Вход в режим ПОВЕРКА", "Вход в режим НАСТРОЙКА", "Вход в режим КАЛИБРОВКА"},
                {"SysError0", "SysError1", "SysError2", "SysError3", "SysError4", "SysError5", "SysError6", "SysError7",
                 "SysError8", "SysError9", "SysError10", "SysError11"});
    AddTextRows(r,
                {"Частота DOUT3", "Частота DOUT6", "Принято за сессию", "Передано за сессию", "Принято итого",
                 "Передано итого", "IP адрес прибора", "IP адрес клиента"},
                {"FreqOut3", "FreqOut6", "GPRSSessionRx", "GPRSSessionTx", "GPRSTotalRx", "GPRSTotalTx",
                 "IPAddressDevice", "IPAddressClient"});
    // Per contour: 1 caption row, then 3 heat, 3 energy, 3 + 3 totals, 3 + 3 rates, 3
    // temperatures, 3 pressures, 2 differences, 4 times and 2 masks, which makes 33 rows.
    for (int n = 0; n < ContourCount; ++n) {
        // All offsets below are byte offsets into this contour's current-values copy. The returned
        // lambdas capture the pointer and read the copy only when a row's value is taken.
        const auto* block = reinterpret_cast<const uint8_t*>(e.ContureCurrent[size_t(n)].data());
        // Counters are 8 bytes each, read through CounterToFloat: Q at 0, 8 and 16; G at 24, 32
        // and 40; V at 48, 56 and 64.
        auto counter = [block](int at) { return [block, at] { return TExcelValue(double(CounterToFloat(block + at))); }; };
        auto real = [block](int at) {
            return [block, at] {
                float v;
                // memcpy reads the float from a byte position that need not be aligned for float.
                std::memcpy(&v, block + at, 4);
                return TExcelValue(v);
            };
        };
        auto scaled = [block](int at, bool sign, double scale) {
            return [block, at, sign, scale] {
                int16_t s16;
                uint16_t u16;
                std::memcpy(&s16, block + at, 2);
                // Both views of the same two bytes are read, and sign picks one. For example,
                // bytes holding 0xFF6A give -150 * 0.01 = -1.5 when signed.
                std::memcpy(&u16, block + at, 2);
                return TExcelValue(float((sign ? double(s16) : double(u16)) * scale));
            };
        };
        // A 4-byte count of minutes, shown as text by MinutesToText.
        auto minutes = [block](int at) {
            return [block, at] {
                uint32_t v;
                std::memcpy(&v, block + at, 4);
                return TExcelValue(MinutesToText(v));
            };
        };
        // The caption row of the contour; CurrentSheet later captions and colours from this row.
        r.push_back(EmptyRow(Format("Тепловая система %d", n + 1)));
        r.push_back(ValueRow("Qсумм", counter(0)));
        r.push_back(ValueRow("Qотопл", counter(8)));
        r.push_back(ValueRow("Qгвс", counter(16)));
        // The energy rows are shown as total, heating, then hot water, while the copy stores
        // heating at 72, hot water at 76 and the total at 80.
        r.push_back(ValueRow("Wсумм", real(80)));
        r.push_back(ValueRow("Wотопл", real(72)));
        r.push_back(ValueRow("Wгвс", real(76)));
        for (int j = 0; j < 3; ++j) r.push_back(ValueRow(Format("G%d (т)", j + 1), counter(24 + 8 * j)));
        for (int j = 0; j < 3; ++j) r.push_back(ValueRow(Format("V%d (м3)", j + 1), counter(48 + 8 * j)));
        // Rates in т/ч are at 84, 88 and 92; those in м3/ч that follow are at 96, 100 and 104.
        for (int j = 0; j < 3; ++j) r.push_back(ValueRow(Format("g%d (т/ч)", j + 1), real(84 + 4 * j)));
        for (int j = 0; j < 3; ++j) r.push_back(ValueRow(Format("g%d (м3/ч)", j + 1), real(96 + 4 * j)));
        // Temperatures are signed words at 130..134, pressures unsigned words at 136..140, and the
        // two differences signed words at 142 and 144.
        for (int j = 0; j < 3; ++j) r.push_back(ValueRow(Format("t%d (°C)", j + 1), scaled(130 + 2 * j, true, 0.01)));
        for (int j = 0; j < 3; ++j)
            r.push_back(ValueRow(Format("P%d (кгс/см2)", j + 1), scaled(136 + 2 * j, false, 0.001)));
        for (int j = 0; j < 2; ++j) r.push_back(ValueRow(Format("dt%d (°C)", j + 1), scaled(142 + 2 * j, true, 0.01)));
        // The working time is at 108 and the three event times at 112, 116 and 120, 4 bytes each.
        r.push_back(ValueRow("Траб.ТС", minutes(108)));
        for (int j = 0; j < 3; ++j) r.push_back(ValueRow(Format("Тсоб.%d", j + 1), minutes(112 + 4 * j)));
        // A 4-byte mask of the 30 channel flags at 124, listed by name.
        r.push_back(ValueRow("Канальные НС", [block] {
            uint32_t v;
            std::memcpy(&v, block + 124, 4);
            return TExcelValue(MaskToList(v, ChannelNsNames, 30, 0, false, 0));
        }));
        // A 2-byte mask of the 16 contour flags at 128.
        r.push_back(ValueRow("НС ТС", [block] {
            uint16_t v;
            std::memcpy(&v, block + 128, 2);
            return TExcelValue(MaskToList(v, TcNsNames, 16, 0, false, 0));
        }));
    }
    return r;
}

void CurrentSheet(TExcelExport& x, const TKLR100_Frame& f)
{
    // CurrentSheetRows bounds the rows written; CurrentRows yields 100 + 4 * 33 = 232 of them.
    WriteParamSheet(x, CurrentRows(f.Exchange()), &f, 40, CurrentSheetRows);
    for (int n = 0; n < ContourCount; ++n) {
        // 102 + 33n is each contour's caption row (102, 135, 168 and 201). Captions and colours
        // span the contour's 33 rows over the two columns.
        const int h = 102 + 33 * n;
        WriteGroupCaption(x, h, 1, 2, Format("Тепловая система %d", n + 1));
        FillColor(x, h, 1, 33, 2, ContourColours[n]);
    }
}

// ---- the settings sheet ------------------------------------------------------------

constexpr int SettingsGeneralRows = 152, SettingsBlockRows = 101;
// 152 + 4 * 101 = 556 rows.
constexpr int SettingsSheetRows = SettingsGeneralRows + ContourCount * SettingsBlockRows;

// Names for a reaction code; Listed turns codes 7 and up into an empty cell.
const char* const ChanelReactionNames[] = {"Нет реакции", "Останов ТС", "Останов со счетом", "W = Wдог",
                                           "Значение = договорное", "Значение = 0", "Значение = порог"};
const char* const ContureReactionNames[] = {"Нет реакции", "Останов ТС", "Останов со счетом", "W = Wдог",
                                            "G1=G2=(G1+G2)/2", "G1=G2", "G2=G1"};
const char* const HeatingNames[] = {"Q=0", "Q=G1(h1-h2)", "Q=G2(h1-h2)", "Q=G1(h1-hх)-G2(h2-hх)",
                                    "Q=G1(h1-h2)+(G1-G2)(h2-hх)", "Q=G2(h1-h2)+(G1-G2)(h1-hх)",
                                    "Q=G1(h1-h2)+G3(h2-h3)", "Q=G2(h1-h2)+G3(h1-h3)", "Q=G1(h1-hх)",
                                    "Q=G1(h1-hх)+G2(h2-hх)", "Q=G1*h1-G2*h2-G3*h3", "Q=G1*h1-G2*h2-G3*hх",
                                    "Q=G1(h1-h2)+G3(h2-hх)", "Q=G2(h1-h2)+G3(h1-hх)"};
const char* const HotWaterNames[] = {"Q=0", "Q=G3(h1-hх)", "Q=G3(h2-hх)", "Q=G3(h3-hх)", "Q=(G1-G2)(h1-hх)",
                                     "Q=(G1-G2)(h2-hх)", "Q=(G1-G2)(h3-hх)"};
const char* const FlowChanelNames[] = {"Канал V1", "Канал V2", "Канал V3", "Канал V4", "Канал V5", "Канал V6",
                                       "Договорное"};
const char* const TempChanelNames[] = {"Канал t1", "Канал t2", "Канал t3", "Канал t4", "Канал t5",
                                       "Канал t6", "Канал t7", "Канал t8", "Договорное"};
const char* const PressureChanelNames[] = {"Канал P1", "Канал P2", "Канал P3", "Канал P4", "Канал P5", "Канал P6",
                                           "Договорное"};
// The 9 bits of the contour's additional settings word at byte 20, in bit order.
const char* const AditionalNames[] = {
    "Отключение канальных НС порогов расходов (3..B)", "Отключение канальных НС порогов температуры (F..K)",
    "Отключение канальных НС порогов давления (O..T)", "Отключение НС ТС контроля небаланса расхода (8..B)",
    "Не осреднять температуру и давление при остановке ТС",
    "Использовать договорное значение тепловой энэргии при отключении питания", "Средневзвешенная температура t1",
    "Средневзвешенная температура t2", "Средневзвешенная температура t3"};
// The 9 bits of the configuration word, whether it comes from the copy or from ShemeTable.
const char* const ConfigurationNames[] = {"V1(G1)", "V2(G2)", "V3(G3)", "t1, P1", "t2, P2", "t3, P3",
                                          "Контроль G2>G1", "Контроль G1>G2", "G3=G1-G2"};
// Returns names[n], or an empty string when n is past the array. Since n is unsigned, a negative
// value turned into a large number also lands there.
template <size_t N>
std::string Listed(const char* const (&names)[N], unsigned n)
{
    return n < N ? names[n] : "";
}

// General rows read from the page's controls by name, then 101 rows per contour read from the
// exchange's ContureSettings copy.
TParamRows SettingsRows(const TKLR100_Frame& f)
{
    TParamRows r;
    AddTextRows(r, {"Заводской номер", "Имя объекта"}, {"SerialNumber", "ObjectName"});
    r.push_back(FlagRow("Разрешить использование пароля", "EnablePassword"));
    r.push_back(FlagRow("Защита установок", "ProtectSetup"));
    r.push_back(TextRow("Корректировка", "TimeCorrection"));
    r.push_back(FlagRow("Автоперевод времени", "AutoTranslationTime"));
    r.push_back(FlagRow("FOUT", "FTOutBox"));
    AddTextRun(r, "Вес импульса V%d (м3/имп)", "ImpulseWeight%d", 1, 6);
    AddTextRun(r, "Мин. расход V%d (м3/ч)", "Gmin%d", 1, 6);
    r.push_back(BitTextRow("Тест линии", "LineTestBits", 6, '1'));
    r.push_back(BitTextRow("Контроль питания", "PowerControlBits", 6, '1'));
    AddTextRun(r, "Зав.номер ПР V%d", "Serial_V%d", 1, 6);
    AddTextRun(r, "ТСП t%d", "ChanelT%d", 1, 8);
    AddTextRun(r, "Pmax P%d", "TypePressureSensor%d", 1, 6);
    AddTextRun(r, "Ток P%d", "CurrentPressureSensor%d", 1, 6);
    r.push_back(BitTextRow("Инверсия входов", "InputPolarity", 8, '1'));
    AddTextRows(r, {"Датчик реверса 1", "Датчик реверса 2", "AT_100", "BT_100", "AT_500", "BT_500"},
                {"ReverseChanel1", "ReverseChanel2", "KT_100", "BT_100", "KT_500", "BT_500"});
    AddTextRun(r, "AP_%d", "KP_%d", 1, 6);
    AddTextRows(r,
                {"Ед.измерения тепл.энергии", "Канал tхв", "Канал Pхв", "tхв летнее дог.", "tхв зимнее дог.",
                 "Pхв летнее дог.", "Pхв зимнее дог.", "Канал tвозд", "День формирования архива"},
                {"UnitOfMeasure", "ColdWaterTChanel", "ColdWaterPChanel", "ColdWaterTSummer", "ColdWaterTWinter",
                 "ColdWaterPSummer", "ColdWaterPWinter", "AirTemperatureChanel", "DayMonthArchiveCreation"});
    klr::AddPeriodRows(r);
    r.push_back(BitTextRow("Регистр DOUT", "OutputRegister", 6, '1'));
    r.push_back(BitTextRow("Инверсия выходов", "OutputPolarity", 6, '1'));
    AddTextRun(r, "Режим DOUT%d", "ModeDOUT%d", 1, 6);
    r.push_back(MaskListRow("Маска 1 Аппаратных НС", "OutSysNotStaffMask1", SysNsNames, 14));
    r.push_back(MaskListRow("Маска 2 Аппаратных НС", "OutSysNotStaffMask2", SysNsNames, 14));
    r.push_back(MaskListRow("Маска 1 Флагов внешних событий", "OutSystemFlagsMask1", ExtrEventNames, 16));
    r.push_back(MaskListRow("Маска 2 Флагов внешних событий", "OutSystemFlagsMask2", ExtrEventNames, 16));
    r.push_back(MaskListRow("Маска 1 Флагов событий ТС", "OutTotalMask1", TcFlagNames, 16));
    r.push_back(MaskListRow("Маска 2 Флагов событий ТС", "OutTotalMask2", TcFlagNames, 16));
    // Four conditions of four rows each. The captions and control names are built with the
    // condition's number, for example "Условие 2" and "ComboCondition2".
    for (int c = 1; c <= 4; ++c) {
        const std::string n = std::to_string(c);
        // The c_str() pointers come from temporary strings that live until the end of this full
        // expression, that is, for the AddTextRows call.
        AddTextRows(r,
                    {("Условие " + n).c_str(), ("Параметр 1 (Условие " + n + ")").c_str(),
                     ("Параметр 2 (Условие " + n + ")").c_str(), ("Коэффициент (Условие " + n + ")").c_str()},
                    {("ComboCondition" + n).c_str(), ("Param1Condition" + n).c_str(), ("Param2Condition" + n).c_str(),
                     ("Koef1Condition" + n).c_str()});
    }
    // The captions of DOUT6's frequency follow those of DOUT3.
    for (int k : {3, 6}) {
        // The output number serves both as the caption suffix " DOUT3" and as the name suffix "3",
        // for example "FreqFormula3".
        const std::string d = " DOUT" + std::to_string(k), n = std::to_string(k);
        AddTextRows(r,
                    {("Формула" + d).c_str(), ("Параметр 1" + d).c_str(), ("Параметр 2" + d).c_str(),
                     ("Коэффициент 1" + d).c_str(), ("Коэффициент 2" + d).c_str()},
                    {("FreqFormula" + n).c_str(), ("Param1Freq" + n).c_str(), ("Param2Freq" + n).c_str(),
                     ("Koef1Freq" + n).c_str(), ("Koef2Freq" + n).c_str()});
    }
    r.push_back(NumberRow("Сетевой адрес 1", "UpDownNetAddress"));
    r.push_back(TextRow("Режим интерфейса 1", "InterfaseMode"));
    r.push_back(NumberRow("Задержка пакета 1", "UpDownPacketDelay"));
    r.push_back(NumberRow("Сетевой адрес 2", "UpDownNetAddress2"));
    r.push_back(NumberRow("Задержка пакета 2", "UpDownPacketDelay2"));
    r.push_back(TextRow("Строка инициализации", "ModemInitString"));
    r.push_back(NumberRow("Число звонков", "UpDownRingCount"));
    r.push_back(TimeRow("Время захвата линии", "StartLineCapture"));
    r.push_back(TimeRow("Время освобождения линии", "StopLineCapture"));
    r.push_back(NumberRow("Глубина фильтра", "UpDownExpenseFilter"));
    AddTextRows(r, {"Коэффициент сброса фильтра", "APN (Точка входа)", "Телефон провайдера", "Логин"},
                {"ResetFilterKoef", "ApnString", "ProviderNumber", "Login"});
    // The password itself never leaves the page.
    r.push_back(ValueRow("Пароль", [&f] {
        // A missing control leaves the cell empty. Otherwise a non-empty password is shown as
        // eight asterisks.
        const auto* e = f.Control<QLineEdit>("Password");
        return TExcelValue(e && !e->text().isEmpty() ? "********" : "");
    }));
    AddTextRows(r,
                {"IP адрес сервера", "UDP порт сервера", "UDP порт прибора", "Интервал удержания",
                 "Попытки удержания канала"},
                {"IpServerAddr", "UdpServerPort", "UdpDevicePort", "UdpChanelInterval", "UdpChanelAttempt"});
    r.push_back(FlagRow("Любой вход. IP", "AnyIPCheckBox"));
    r.push_back(TextRow("Режим подключения", "PollTimetableMode"));
    r.push_back(MaskListRow("Недельное расписание", "WeekPollComboBox", klr::WeekDayNames, 7));
    r.push_back(MaskListRow("Месячное расписание", "MonthPollComboBox", klr::MonthDayNames, 31));
    r.push_back(TimeRow("Начало интервала подключения", "StartPoll"));
    r.push_back(TimeRow("Конец интервала подключения", "StopPoll"));
    r.push_back(MaskListRow("Маска интернет аппартных НС", "GprsSysNotStaffMask", SysNsNames, 14));
    r.push_back(MaskListRow("Маска интернет Флагов внешних событий", "GprsSystemFlagsMask", ExtrEventNames, 16));
    r.push_back(MaskListRow("Маска интернет Флагов событий ТС", "GprsTotalMask", TcFlagNames, 16));
    r.push_back(FlagRow("Входящий звонок", "IncomingRingSense"));
    AddTextRows(r,
                {"Интервал сторожевого таймера, мин", "Выход сброса", "Номер телефона диспетчера",
                 "Дополнительная информация", "Интервал отправки SMS, мин"},
                {"WatchDogModemTimer", "AutoResetOut", "DispatcherNumber", "AdditionalInfo", "SmsSendInterval"});
    r.push_back(MaskListRow("Маска SMS аппартных НС", "SmsSysNotStaffMask", SysNsNames, 14));
    r.push_back(MaskListRow("Маска SMS Флагов внешних событий", "SmsSystemFlagsMask", ExtrEventNames, 16));
    r.push_back(MaskListRow("Маска SMS Флагов событий ТС", "SmsTotalMask", TcFlagNames, 16));

    for (int n = 0; n < ContourCount; ++n) {
        // Byte view of contour n's settings copy. The offsets below are the byte offsets 2 *
        // register within the copy.
        const auto* b = reinterpret_cast<const uint8_t*>(f.Exchange().ContureSettings[size_t(n)].data());
        // Reads a word at once. Rows built from it with text() keep the value read now, while
        // real() and scaled() rows read the copy when their value is taken.
        auto u16 = [b](int at) {
            uint16_t v;
            std::memcpy(&v, b + at, 2);
            return v;
        };
        auto real = [b](int at) {
            return [b, at] {
                float v;
                std::memcpy(&v, b + at, 4);
                return TExcelValue(v);
            };
        };
        auto scaled = [b](int at, bool sign, double scale) {
            return [b, at, sign, scale] {
                uint16_t v;
                std::memcpy(&v, b + at, 2);
                return TExcelValue(float((sign ? double(int16_t(v)) : double(v)) * scale));
            };
        };
        auto text = [](std::string s) { return [s] { return TExcelValue(s); }; };
        const uint16_t sheme = u16(0);
        // Scheme 0, or any number past SchemeCount, counts as free. Its configuration and formulas
        // then come from the copy's words at 22, 24 and 26; any other scheme takes them from its
        // ShemeTable entry.
        const bool free = sheme == 0 || sheme >= SchemeCount;
        // Per contour: 12 general rows, 3 + 12 flow, 3 + 9 temperature, 3 + 9 pressure, 30 + 14
        // reaction and 6 event rows, which makes 101 rows as SettingsBlockRows expects.
        r.push_back(EmptyRow(Format("Тепловая система %d", n + 1)));
        r.push_back(ValueRow("Схема", text(Listed(SchemeNames, sheme))));
        r.push_back(ValueRow("Wотопл.дог", real(2)));
        r.push_back(ValueRow("Wгвс.дог", real(6)));
        r.push_back(ValueRow("dtнп1", scaled(10, true, 0.01)));
        r.push_back(ValueRow("dtнп2", scaled(12, true, 0.01)));
        r.push_back(ValueRow("Kпр", real(14)));
        r.push_back(ValueRow("Маска флагов внешних событий", text(MaskToList(u16(18), ExtrEventNames, 16, 0, false, 0))));
        r.push_back(ValueRow("Дополнительные настройки ТС", text(MaskToList(u16(20), AditionalNames, 9, 0, false, 0))));
        const uint16_t configuration = free ? u16(22) : ShemeTable[sheme].Configuration;
        r.push_back(ValueRow("Конфигурация ТС", text(MaskToList(configuration, ConfigurationNames, 9, 0, false, 0))));
        // Formula codes past the name lists give an empty cell through Listed.
        r.push_back(ValueRow("Формула Qотопл", text(Listed(HeatingNames, free ? u16(24) : ShemeTable[sheme].Heating))));
        r.push_back(ValueRow("Формула Qгвс", text(Listed(HotWaterNames, free ? u16(26) : ShemeTable[sheme].HotWater))));
        for (int j = 0; j < 3; ++j)
            r.push_back(ValueRow(Format("Канал g%d", j + 1), text(Listed(FlowChanelNames, u16(28 + 2 * j)))));
        // Each group of three floats takes 12 bytes: g_дог at 34..42, gвп at 46..54, gнп at 58..66
        // and gот at 70..78.
        const std::pair<const char*, int> flows[] = {{"g_дог%d", 34}, {"gвп%d", 46}, {"gнп%d", 58}, {"gот%d", 70}};
        for (auto [caption, at] : flows)
            for (int j = 0; j < 3; ++j) r.push_back(ValueRow(Format(caption, j + 1), real(at + 4 * j)));
        for (int j = 0; j < 3; ++j)
            r.push_back(ValueRow(Format("Канал t%d", j + 1), text(Listed(TempChanelNames, u16(82 + 2 * j)))));
        // Each group of three signed words takes 6 bytes, starting at 88, 94 and 100; the
        // pressures below start at 112, 118 and 124.
        const std::pair<const char*, int> temps[] = {{"t_дог%d", 88}, {"tвп%d", 94}, {"tнп%d", 100}};
        for (auto [caption, at] : temps)
            for (int j = 0; j < 3; ++j) r.push_back(ValueRow(Format(caption, j + 1), scaled(at + 2 * j, true, 0.01)));
        for (int j = 0; j < 3; ++j)
            r.push_back(ValueRow(Format("Канал P%d", j + 1), text(Listed(PressureChanelNames, u16(106 + 2 * j)))));
        const std::pair<const char*, int> pressures[] = {{"P_дог%d", 112}, {"Pвп%d", 118}, {"Pнп%d", 124}};
        for (auto [caption, at] : pressures)
            for (int j = 0; j < 3; ++j)
                r.push_back(ValueRow(Format(caption, j + 1), scaled(at + 2 * j, false, 0.001)));
        // Reactions are labelled 0..9, then A..T. The 14 contour reactions use 0..D.
        const char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRST";
        // The 30 channel reactions are words at 130..188, and the 14 contour reactions that follow
        // are at 190..216.
        for (int k = 0; k < 30; ++k)
            r.push_back(ValueRow(std::string("Канальная реакция ") + symbols[k],
                                 text(Listed(ChanelReactionNames, u16(130 + 2 * k)))));
        for (int k = 0; k < 14; ++k)
            r.push_back(ValueRow(std::string("Реакция ТС ") + symbols[k],
                                 text(Listed(ContureReactionNames, u16(190 + 2 * k)))));
        // Each event takes 6 bytes from 218: a 4-byte channel mask, then a 2-byte contour mask.
        // For e = 2 they are at 230 and 234.
        for (int e = 0; e < 3; ++e) {
            uint32_t chanel;
            std::memcpy(&chanel, b + 218 + 6 * e, 4);
            r.push_back(ValueRow(Format("Событие %d Кан.НС", e + 1), text(MaskToList(chanel, ChannelNsNames, 30, 0, false, 0))));
            r.push_back(ValueRow(Format("Событие %d НС ТС", e + 1),
                                 text(MaskToList(u16(222 + 6 * e), TcNsNames, 16, 0, false, 0))));
        }
    }
    return r;
}

void SettingsSheet(TExcelExport& x, const TKLR100_Frame& f)
{
    // The rows are written up to SettingsSheetRows.
    WriteParamSheet(x, SettingsRows(f), &f, 40, SettingsSheetRows);
    for (int n = 0; n < ContourCount; ++n) {
        // Each contour's caption row lies two rows past the general rows, then 101 rows per
        // contour: 154, 255, 356 and 457.
        const int h = SettingsGeneralRows + 2 + SettingsBlockRows * n;
        WriteGroupCaption(x, h, 1, 2, Format("Тепловая система %d", n + 1));
        FillColor(x, h, 1, SettingsBlockRows, 2, ContourColours[n]);
    }
}

}  // namespace

// Builds the "KLR100" workbook. ExportWorkbook calls the lambda with a section number, and each
// number writes one sheet.
void TKLR100_Frame::ExportToExcel()
{
    ExportWorkbook("KLR100", [this](TExcelExport& x, int bit) {
        const TKLR100Exchange& e = Exchange();
        switch (bit) {
        case 0: CurrentSheet(x, *this); break;
        case 1: SettingsSheet(x, *this); break;
        // Hour records use the narrower hour layout.
        case 2: ArchiveSheet(x, e.HourRecords, false, ExportHourRecord); break;
        case 3: ArchiveSheet(x, e.DayRecords, true, ExportDayRecord); break;
        // Month records share the day layout and writer, since they are stored in the same type.
        case 4: ArchiveSheet(x, e.MonthRecords, true, ExportDayRecord); break;
        case 7: {
            // Every category, whatever the page's filter shows.
            PreDecodeNotStaff(e.NotStaffRecords, NotStaffEvents, 0xFF);
            // Three members, so the sheet has three columns, in caption order.
            static std::string NotStaffDecodedStruct::* const texts[] = {&NotStaffDecodedStruct::DateTimeText,
                                                                         &NotStaffDecodedStruct::FlagText,
                                                                         &NotStaffDecodedStruct::StateText};
            // Only column 2 departs from the default width and is set to 50.
            JournalSheet(x, NotStaffEvents, texts, {"Дата/Время", "Флаг / НС", "Снят / Установлен"}, {20, 50, 20});
            break;
        }
        case 8: {
            // Four members for the four journal columns. The widths set only column 2, to 40.
            static std::string JournalDecodeStruct::* const texts[] = {
                &JournalDecodeStruct::DateTimeText, &JournalDecodeStruct::ParamText, &JournalDecodeStruct::OldValueText,
                &JournalDecodeStruct::NewValueText};
            JournalSheet(x, e.JournalRecords, texts, {"Дата/Время", "Параметр", "Старое значение", "Новое значение"},
                         {20, 40, 20, 20});
            break;
        }
        case 9: {
            // Eight columns with a default width of 10, captioned in the order the measurement's
            // values are written below.
            TRecordSheetLayout layout{8, {"P1", "P2", "P3", "P4", "P5", "P6", "T", "R"}, 10, {}, {{1, 8}}, 1};
            // The measurements come from the frame's CalibrationRecords, not from the exchange.
            WriteRecordSheet(x, layout, CalibrationRecords.size(), [this](size_t i, TExcelBlock& b, int row) {
                const CalibrationDataType& m = CalibrationRecords[i];
                int c = 1;
                // Each measurement fills columns 1..8 as P1..P6, T and R.
                for (double v : {m.P1, m.P2, m.P3, m.P4, m.P5, m.P6, m.T, m.R}) b(row, c++) = v;
            });
            break;
        }
        default: break;  // sections 5 and 6 are hidden: no sheets of their own
        }
    });
}

}  // namespace KLR_100_namespace
