/*
 * Builds the caption/value rows of the current-values and settings sheets of the two-heat-system
 * workbook, and writes that workbook. Each row pairs a caption with a getter. Captions of labelled
 * rows are read from page labels when the rows are built. Values are read from page controls or
 * from the frame's register images only when the sheet asks for them. TRows gathers the rows, and
 * TsCurrentRows and TsSettingRows add one block per heat system by shifting register addresses.
 * ExportTwoModelWorkbook colours and captions those blocks at fixed sheet rows, so the row counts
 * of the builders and the row numbers of the export must change together.
 */
#include "devices/family-twosystem/klrtwomodelexport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <cstring>

#include "util/klrutil.h"
#include "util/sysutil.h"
#include "devices/family-twosystem/klrtwoexport.h"
#include "devices/family-twosystem/klrtwomodeldatafile.h"
#include "devices/family-twosystem/klrtwomodelframe.h"

namespace devcommon::klrtwo {


// The getter looks the control up by name each time the value is asked for, trying a line edit
// before a combo box. A name that finds neither gives 0.
TParamRow ShownNumberRow(TTwoModelFrame& f, const std::string& caption, const std::string& control)
{
    // The row keeps only this pointer, so the frame must outlive the returned row and every
    // evaluation of it.
    TTwoModelFrame* frame = &f;
    return ValueRow(caption, [frame, control]() -> TExcelValue {
        const QString name = QString::fromStdString(control);
        if (const auto* e = frame->Control<QLineEdit>(name)) return TextToFloat(e->text().toStdString());
        if (const auto* c = frame->Control<QComboBox>(name)) return TextToFloat(c->currentText().toStdString());
        return 0.0;
    });
}

namespace {

// Captions of the nine flow, eight temperature and six pressure channels. In Family, entry i goes
// with the control numbered i + 1, so FlowCaptions[3] "ТС2.V1" pairs with control number 4.
const char* const FlowCaptions[9] = {"ТС1.V1", "ТС1.V2", "ТС1.V3", "ТС2.V1", "ТС2.V2", "ТС2.V3", "V7", "V8", "V9"};
const char* const TempCaptions[8] = {"ТС1.t1", "ТС1.t2", "ТС1.t3", "ТС2.t1", "ТС2.t2", "ТС2.t3", "t7", "t8"};
const char* const PressureCaptions[6] = {"ТС1.P1", "ТС1.P2", "ТС1.P3", "ТС2.P1", "ТС2.P2", "ТС2.P3"};
// Names for the two-entry output masks and the seven-entry weekly schedule mask, Sunday first.
const char* const OutputNames[2] = {"DOUT1", "DOUT2"};
const char* const WeekNames[7] = {"Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"};
// Returns the texts "1" to "31" for the monthly schedule mask. The static arrays start zeroed, so
// names[0] is null only until the first call fills both. The pointers stay valid because the
// strings are static and are not changed after that.
const char* const* MonthNames()
{
    static const char* names[31];
    static std::string texts[31];
    if (!names[0])
        for (int i = 0; i < 31; ++i) texts[i] = std::to_string(i + 1), names[i] = texts[i].c_str();
    return names;
}

// The rows of this model's sheets read the page through the frame.
struct TRows {
    // The frame whose controls and registers every getter reads; it must outlive the rows.
    TTwoModelFrame& f;
    TParamRows rows;

    // Reads a label's text at the moment the row is built, not when the sheet is written, so a
    // caption follows the units ShowGeneral last put on the label. A missing label gives an empty
    // caption.
    std::string Caption(const char* label) const
    {
        const auto* l = f.Control<QLabel>(label);
        return l ? l->text().toStdString() : std::string();
    }
    void Text(const std::string& caption, const std::string& control) { rows.push_back(TextRow(caption, control)); }
    // The number the control shows: an empty text is 0.
    void Number(const std::string& caption, const std::string& control) { rows.push_back(ShownNumberRow(f, caption, control)); }
    void Value(const std::string& caption, std::function<TExcelValue()> get) { rows.push_back(ValueRow(caption, std::move(get))); }
    // A caption with no value, used as the heading row of a heat-system block and of its reaction
    // lists.
    void Empty(const std::string& caption) { rows.push_back(EmptyRow(caption)); }
    // Adds count rows through add, which points to Text or Number. Entry i gets captionFormat
    // filled with names[i], and the control named from control and i + 1. For "Частота %s (Гц)"
    // and "FreqImpulse%d", i = 0 gives the caption "Частота ТС1.V1 (Гц)" with control number 1.
    // snprintf cuts captions longer than 127 bytes.
    template <class F>
    void Family(const char* captionFormat, const char* const* names, int count, const char* control, F add)
    {
        for (int i = 0; i < count; ++i) {
            char caption[128];
            std::snprintf(caption, sizeof caption, captionFormat, names[i]);
            (this->*add)(caption, Nth(control, i + 1));
        }
    }
};

// A lookup in a list; past its end an empty text.
template <size_t N>
std::string Lookup(const TTexts<N>& list, unsigned i, size_t used = N)
{
    // used may be below N to limit a list. With 5 of ReactionsB's 6 texts, a register value of 5
    // gives an empty text, as does any value of 6 or more.
    return i < used ? list.Items[i] : "";
}

// Minutes as days and time when the heat-system page says so.
std::string MinutesText(TTwoModelFrame& f, uint32_t minutes)
{
    // Follows the ShowDayInTimes box of the heat-system page at the time the sheet is written.
    // Without the box, or with it unchecked, the clock form is used.
    const auto* days = f.Control<QCheckBox>("ShowDayInTimes");
    return days && days->isChecked() ? MinutesToText(minutes) : MinutesToClock(minutes);
}

// Adds the 45 rows of one heat system's current values, with ts being 0 or 1. The addresses are
// those of the first block, and d = 124 * ts shifts them into the second: the scheme word 30225
// becomes 30349 for ts = 1. Counters take four words each, floats and minute counts two, and
// temperatures, differences and pressures one. This matches what ShowTsCurrentParams puts on the
// page.
void TsCurrentRows(TRows& r, int ts)
{
    TTwoModelFrame* f = &r.f;
    const uint16_t d = uint16_t(124 * ts);
    // A pointer, so CounterToFloat can read all words of a counter from its first one.
    auto reg = [f, d](uint16_t at) { return &f->Reg(uint16_t(at + d)); };
    auto counter = [reg](uint16_t at) { return [reg, at]() -> TExcelValue { return double(CounterToFloat(reg(at))); }; };
    auto real = [f, d](uint16_t at) { return [f, d, at]() -> TExcelValue { return f->RegFloat(uint16_t(at + d)); }; };
    // One-word values are a signed or unsigned word times scale. For example, the temperature word
    // 0xFF38 read signed is -200, and times 0.01 it gives -2.00 °C.
    auto scaled = [reg](uint16_t at, bool sign, double scale) {
        return [reg, at, sign, scale]() -> TExcelValue {
            const uint16_t w = *reg(at);
            return float((sign ? double(int16_t(w)) : double(w)) * scale);
        };
    };
    // Minute counts are 32-bit values; MinutesText shows them as days and time or as a clock.
    auto minutes = [f, d](uint16_t at) {
        return [f, d, at]() -> TExcelValue { return MinutesText(*f, f->Reg32(uint16_t(at + d))); };
    };
    r.Empty("Тепловая система " + std::to_string(ts + 1));
    // The scheme word 30225 is the last word of the block.
    r.Value("Схема", [reg]() -> TExcelValue { return ShemeName(*reg(30225)); });
    // These captions come from the page labels, so they carry the heat unit ShowGeneral chose from
    // the unit register.
    r.Value(r.Caption("QoLabel"), counter(30119));
    r.Value(r.Caption("QgvsLabel"), counter(30123));
    r.Value(r.Caption("WoLabel"), real(30179));
    r.Value(r.Caption("WgvsLabel"), real(30181));
    const char* masses[] = {"M1 (т)", "M2 (т)", "M3 (т)", "M1R (т)", "M2R (т)", "M3R (т)"};
    // Masses, then volumes, are counters four words apart, the three forward ones before the three
    // R ones.
    for (int i = 0; i < 6; ++i) r.Value(masses[i], counter(uint16_t(30127 + 4 * i)));
    // Rates are floats two words apart.
    for (int i = 0; i < 3; ++i) r.Value("Gm" + std::to_string(i + 1) + " (т/ч)", real(uint16_t(30183 + 2 * i)));
    r.Value("dM (т)", counter(30151));
    r.Value("dGm (т/ч)", real(30189));
    const char* volumes[] = {"V1 (м3)", "V2 (м3)", "V3 (м3)", "V1R (м3)", "V2R (м3)", "V3R (м3)"};
    for (int i = 0; i < 6; ++i) r.Value(volumes[i], counter(uint16_t(30155 + 4 * i)));
    for (int i = 0; i < 3; ++i) r.Value("Gv" + std::to_string(i + 1) + " (м3/ч)", real(uint16_t(30191 + 2 * i)));
    const char* temps[] = {"t1 (°C)", "t2 (°C)", "t3 (°C)", "dt1 (°C)", "dt2 (°C)", "dt3 (°C)"};
    // Six consecutive words hold t1 to t3 and then dt1 to dt3, all signed hundredths.
    for (int i = 0; i < 6; ++i) r.Value(temps[i], scaled(uint16_t(30216 + i), true, 0.01));
    // Pressures are unsigned ten-thousandths, so 12345 shows as 1.2345 МПа.
    for (int i = 0; i < 3; ++i) r.Value("P" + std::to_string(i + 1) + " (МПа)", scaled(uint16_t(30222 + i), false, 0.0001));
    const char* times[] = {"Траб.ТС", "Tост.ТС", "Траб.шт", "Тmin", "Тmax", "Тdt", "Тф", "Тпуст.тр"};
    for (int i = 0; i < 8; ++i) r.Value(times[i], minutes(uint16_t(30197 + 2 * i)));
    // The 32-bit channel mask is listed against 30 names, and the one-word heat-system mask at
    // 30215 against 16.
    r.Value("Канальные НС", [f, d]() -> TExcelValue {
        return MaskToList(f->Reg32(uint16_t(30213 + d)), ChanelNsNames.Items, 30, 0, false, 0);
    });
    r.Value("НС ТС", [reg]() -> TExcelValue { return MaskToList(*reg(30215), TsNsNames.Items, 16, 0, false, 0); });
}

}  // namespace

// The rows of the current-values sheet, in sheet order. ExportTwoModelWorkbook expects exactly 19
// rows before the first heat-system block and 45 in each block, with the blocks at sheet rows 21
// and 66. Rows added or removed above the blocks, or inside TsCurrentRows, therefore misplace the
// block colours and captions unless those numbers change too.
TParamRows TwoCurrentParamsSheetRows(TTwoModelFrame& f)
{
    TRows r{f, {}};
    r.Text(r.Caption("QgenLabel"), "QgenCurrent");
    r.Text(r.Caption("WgenLabel"), "WgenCurrent");
    r.Number("tхв (°С)", "t_ColdWaterCurrent");
    r.Number("Pхв (кгс/см2)", "P_ColdWaterCurrent");
    r.Number("tвозд (°С)", "t_AirCurrent");
    r.Text("Tвкл", "TotalWorkTime");
    r.Text("Tэп", "TotalOffPowerTime");
    r.rows.push_back(MaskListRow("Аппаратные НС", "SystemNotStaff", HardwareNsNames.Items, 15));
    r.rows.push_back(MaskListRow("Общие НС", "GeneralNotStaff", GeneralNsNames.Items, 15));
    // The captions of channels 7 to 9 are the labels ShowGeneral switches between volume and
    // energy, such as "E7 (кВтч)" when channel 7 counts energy.
    for (int n = 7; n <= 9; ++n) r.Number(r.Caption(Nth("VE%dLabel", n).c_str()), Nth("V%d_Current", n));
    for (int n = 7; n <= 9; ++n) r.Number(r.Caption(Nth("GP%dLabel", n).c_str()), Nth("Gv%d_Current", n));
    for (int n = 7; n <= 9; ++n) r.Text(Nth("Траб.%d", n), Nth("TWork%d_Current", n));
    r.rows.push_back(MaskListRow("Дополнительные НС", "AdditionallNotStaff", AddNsNames.Items, 15));
    TsCurrentRows(r, 0);
    TsCurrentRows(r, 1);
    r.Text("Версия ПО", "VersionFirmware");
    r.rows.push_back(DateRow("Текущая дата", "CurrentDatePicker"));
    r.rows.push_back(TimeRow("Текущее время", "CurrentTimePicker"));
    r.rows.push_back(DateRow("Дата начала работы", "InitDatePicker"));
    r.rows.push_back(TimeRow("Время начала работы", "InitTimePicker"));
    r.Family("Частота %s (Гц)", FlowCaptions, 9, "FreqImpulse%d", &TRows::Number);
    r.Family("Импульсы %s", FlowCaptions, 9, "ImpulseCounter%d", &TRows::Number);
    r.Family("Расход %s (м3/ч)", FlowCaptions, 9, "Expense%d", &TRows::Number);
    r.Family("Диагностика %s", FlowCaptions, 9, "V_Error%d", &TRows::Text);
    // The ADC code controls are numbered from 0, unlike the Family rows, which number from 1.
    for (int i = 0; i < 8; ++i) r.Number(std::string("Код АЦП ") + TempCaptions[i], Nth("TChanelADC%d", i));
    r.Family("Сопротивление %s (Ом)", TempCaptions, 8, "Resistance%d", &TRows::Number);
    r.Family("Температура %s (°С)", TempCaptions, 8, "Temperature%d", &TRows::Number);
    r.Family("Диагностика %s", TempCaptions, 8, "t_Error%d", &TRows::Text);
    for (int i = 0; i < 6; ++i) r.Number(std::string("Код АЦП ") + PressureCaptions[i], Nth("PChanelADC%d", i));
    r.Family("Ток %s (мА)", PressureCaptions, 6, "Current%d", &TRows::Number);
    r.Family("Давление %s (кгс/см2)", PressureCaptions, 6, "Pressure%d", &TRows::Number);
    r.Family("Диагностика %s", PressureCaptions, 6, "P_Error%d", &TRows::Text);
    const char* events[] = {"Сброс по питанию", "Системный сброс", "Отказ АЦП", "Отказ RTC",
                            "Востановление данных в FRAM", "Сбой данных в FRAM", "Востановление данных в DATAFLASH",
                            "Сбой данных в DATAFLASH", "Сбой данных во FLASH", "Вход в режим ПОВЕРКА",
                            "Вход в режим НАСТРОЙКА", "Вход в режим КАЛИБРОВКА"};
    for (int i = 0; i < 12; ++i) r.Text(events[i], Nth("SysError%d", i));
    r.Text("КС встроенного ПО", "CRC_Firmware");
    r.Text("КС метрологической части ПО", "CRC_Metrology");
    r.Text("КС настроечных параметров", "CRC_Setup");
    r.Text("КС калибровочных параметров", "CRC_Calibration");
    r.Number("Текущее напряжение батареи (В)", "BatteryVoltage");
    r.Number("Минимальное напряжение батареи (В)", "BatteryMinVoltage");
    r.Number("Оставшаяся емкость батареи (%)", "BatteryPercent");
    r.Number("Расчетное время до разряда (сут)", "BatteryDayLeft");
    return r.rows;
}

namespace {

// A reaction word's value indexes one of these lists. TsSettingRows sets, per reaction, which list
// is used and how many of its texts apply.
const TTexts<4> ReactionsA{{"Нет реакции", "Останов ТС", "Значение = договорное", "Значение = 0"}};
const TTexts<6> ReactionsB{{"Не контролируется", "Нет реакции", "Останов ТС", "Значение = договорное", "Значение = 0",
                            "Значение = порог"}};
const TTexts<2> ReactionsC{{"Останов ТС", "Значение = договорное"}};
const TTexts<3> ReactionsD{{"Не контролируется", "Нет реакции", "Останов ТС"}};
const TTexts<4> ReactionsE{{"Текущее значение", "M2=M1", "M1=M2", "M1=M2=(M1+M2)/2"}};

// Adds the 51 rows of one heat system's settings: nine rows of scheme and control settings, then
// for winter and for summer a heading and one row per reaction. The values are read when the sheet
// is written, from the holding-image block at TsSettingsFirst + 61 * ts, which is 40425 for ts =
// 1.
void TsSettingRows(TRows& r, int ts)
{
    TTwoModelFrame* f = &r.f;
    const uint16_t first = uint16_t(TsSettingsFirst + 61 * ts);
    auto word = [f, first](int w) { return f->Reg(uint16_t(first + w)); };
    // list is taken by value and copied into the getter. The lists built in place at the calls
    // below are therefore still there when the sheet is written.
    auto lookup = [word](int w, auto list, size_t used) {
        return [word, w, list, used]() -> TExcelValue { return Lookup(list, word(w), used); };
    };
    r.Empty("Тепловая система " + std::to_string(ts + 1));
    r.Value("Схема зимняя", [word]() -> TExcelValue { return ShemeName(word(0)); });
    r.Value("Схема летняя", [word]() -> TExcelValue { return ShemeName(word(1)); });
    // A signed word in hundredths: 65436 reads as -100, which is -1.00 °C.
    r.Value("dt_нп (°C)", [word]() -> TExcelValue { return float(int16_t(word(2)) * 0.01); });
    r.Value("Маска общих НС", [word]() -> TExcelValue { return MaskToList(word(3), GeneralNsNames.Items, 15, 0, false, 0); });
    r.Value("Смена схемы", lookup(4, TTexts<3>{{"Отключена", "Летний период", "По сигналу"}}, 3));
    r.Value("Сигнал смены схемы", lookup(5, TTexts<6>{{"DIN1", "DIN2", "DINA", "DINB", "DINC", "DIND"}}, 6));
    r.Value("Режим останова ТС", lookup(6, TTexts<2>{{"Продолжать счет M,V", "Останов счета M,V"}}, 2));
    r.Value("Контроль dt", lookup(7, TTexts<2>{{"По текущим", "По часовым"}}, 2));
    // Word offsets of the winter and summer reaction within the block, the letter of the list, and
    // how many of its texts a value may pick.
    struct TReaction {
        const char* caption;
        int winter, summer;
        char list;
        size_t used;
    };
    static const TReaction reactions[] = {
        {"Отказ V1", 11, 28, 'A', 4},       {"Отказ V2", 12, 29, 'A', 4},     {"Отказ V3", 13, 30, 'A', 4},
        {"Отказ V3", 13, 30, 'A', 4},       {"G>Gвп", 14, 31, 'B', 6},        {"Gотс<G<Gнп", 15, 32, 'B', 6},
        {"G<Gотс", 16, 33, 'B', 5},         {"Отказ t", 17, 34, 'C', 2},      {"t>tвп, t<tнп", 18, 35, 'B', 6},
        {"Отказ P", 19, 36, 'C', 2},        {"P>Pвп, P<Pнп", 20, 37, 'B', 6}, {"Пустая труба", 45, 47, 'D', 3},
        {"Реверс", 46, 48, 'D', 3},         {"Внеш.событие", 21, 38, 'D', 3}, {"dt<dt_нп", 22, 39, 'D', 3},
        {"dt<0", 23, 40, 'D', 3},           {"Небал.<=Kнеб", 24, 41, 'E', 4}, {"Небал.>Kнеб", 25, 42, 'D', 3},
        {"Qо<0", 26, 43, 'D', 3},           {"Qгвс<0", 27, 44, 'D', 3},
    };
    // Winter comes first. ExportTwoModelWorkbook merges the rows at offsets 9 and 30 of the block,
    // which are the two headings only while nine rows precede the first heading and each season
    // has 21 rows.
    for (bool summer : {false, true}) {
        r.Empty(summer ? "Реакции для летней схемы" : "Реакции для зимней схемы");
        for (const TReaction& x : reactions) {
            const int w = summer ? x.summer : x.winter;
            // Any letter other than A to D falls through to ReactionsE.
            switch (x.list) {
            case 'A': r.Value(x.caption, lookup(w, ReactionsA, x.used)); break;
            case 'B': r.Value(x.caption, lookup(w, ReactionsB, x.used)); break;
            case 'C': r.Value(x.caption, lookup(w, ReactionsC, x.used)); break;
            case 'D': r.Value(x.caption, lookup(w, ReactionsD, x.used)); break;
            default: r.Value(x.caption, lookup(w, ReactionsE, x.used)); break;
            }
        }
    }
}

}  // namespace

// The rows of the settings sheet, in sheet order. The 176 rows before the first heat-system block
// put that block at sheet row 178. ExportTwoModelWorkbook expects that row and 51 rows per block,
// so the counts here and the numbers there must change together.
TParamRows TwoDeviceSettingSheetRows(TTwoModelFrame& f)
{
    TRows r{f, {}};
    AddTextRows(r.rows, {"Заводской номер", "Идентификатор объекта", "Код организации", "Договор", "Адрес"},
                {"SerialNumber", "ObjectIdent", "OrgCode", "Agreement", "Address"});
    r.rows.push_back(FlagRow("Разрешить использование пароля", "EnablePassword"));
    r.Text("Корректировка", "TimeCorrection");
    r.rows.push_back(FlagRow("Автоперевод времени", "AutoTranslationTime"));
    const char* weights[] = {"Вес импульса ТС1.V1 (л/имп)", "Вес импульса ТС1.V2 (л/имп)", "Вес импульса ТС1.V3 (л/имп)",
                             "Вес импульса ТС2.V1 (л/имп)", "Вес импульса ТС2.V2 (л/имп)", "Вес импульса ТС2.V3 (л/имп)",
                             "Вес импульса V7", "Вес импульса V8", "Вес импульса V9"};
    for (int i = 0; i < 9; ++i) r.Number(weights[i], Nth("ImpulseWeight%d", i + 1));
    for (int n = 7; n <= 9; ++n) r.Text(Nth("Тип канала V%d", n), Nth("AddChanelType%d", n - 6));
    // Channels 7-9 may count energy: their captions say so, without a unit.
    auto flows = [&r](const char* first, const char* added, const char* control) {
        for (int i = 0; i < 9; ++i) {
            char caption[128];
            if (i < 6)
                std::snprintf(caption, sizeof caption, "%s %s (м3/ч)", first, FlowCaptions[i]);
            else
                std::snprintf(caption, sizeof caption, added, i + 1, i + 1);
            r.Number(caption, Nth(control, i + 1));
        }
    };
    flows("Договор.расход", "Договор.расход/мощность V%d/E%d", "Contract_G%d");
    flows("Верхний порог", "Верхний порог V%d", "Hi_G%d");
    flows("Нижний порог", "Нижний порог V%d", "Lo_G%d");
    flows("Расход отсечки", "Расход/мощность отсечки V%d", "Gots%d");
    r.Family("Контроль питания %s", FlowCaptions, 9, "PowCtrlSygnal%d", &TRows::Text);
    r.Family("Сигнал реверса %s", FlowCaptions, 6, "ReverseCtrlSygnal%d", &TRows::Text);
    r.Family("Пустая труба %s", FlowCaptions, 6, "EmptyPipeCtrlSygnal%d", &TRows::Text);
    r.Number("Глубина фильтра", "ExpenseFilter");
    r.Number("Коэффициент сброса", "ResetFilterKoef");
    r.Family("НСХ ТСП %s", TempCaptions, 8, "NSHTSP_t%d", &TRows::Text);
    r.Family("Догов.температура %s(°С)", TempCaptions, 8, "Contract_t%d", &TRows::Number);
    r.Family("Верхний порог %s(°С)", TempCaptions, 8, "Hi_t%d", &TRows::Number);
    r.Family("Нижний порог %s(°С)", TempCaptions, 8, "Lo_t%d", &TRows::Number);
    r.Family("Датчик %s", PressureCaptions, 6, "TypePressureSensor%d", &TRows::Text);
    r.Family("Ток датчика %s", PressureCaptions, 6, "CurrentPressureSensor%d", &TRows::Text);
    r.Family("Догов.давление %s (МПа)", PressureCaptions, 6, "Contract_P%d", &TRows::Number);
    r.Family("Верхний порог %s (МПа)", PressureCaptions, 6, "Hi_P%d", &TRows::Number);
    r.Family("Нижний порог %s (МПа)", PressureCaptions, 6, "Lo_P%d", &TRows::Number);
    r.Text("Период измерения t,P", "MeasurePeriodTP");
    for (const char* d : {"A", "B", "C", "D"}) r.Text(std::string("Канал DIN") + d, std::string("ChanelDin") + d);
    for (const char* d : {"1", "2", "A", "B", "C", "D"}) r.Text(std::string("Канал DIN") + d, std::string("InversionDin") + d);
    for (const char* d : {"1", "2", "A", "B", "C", "D"}) r.Number(std::string("Задержка DIN") + d, std::string("DelayDin") + d);
    r.Text("Ед.измерения тепл.энергии", "UnitOfMeasure");
    r.Text("Дата отчета", "DayMonthArchiveCreation");
    r.rows.push_back(FlagRow("Восстановление архива", "ReconstructionArchive"));
    r.Number("Коэффициент небаланса", "K_disbalanse");
    r.Text("Канал tвозд", "ChanelTAir");
    TTwoModelFrame* frame = &f;
    // Reads the four formula combos when the sheet is written and joins their texts with single
    // spaces. A missing combo leaves its place empty but keeps the spaces.
    r.Value("Формула Qобщ", [frame]() -> TExcelValue {
        std::string text;
        for (int i = 0; i < 4; ++i) {
            const auto* c = frame->Control<QComboBox>(QString("QgenFormula%1").arg(i));
            if (i) text += ' ';
            if (c) text += c->currentText().toStdString();
        }
        return text;
    });
    r.Text("Текущий период", "CurrentPeriod");
    r.Text("Cмена периода", "EventChangePeriod");  // a Latin C, as the files in the field have it
    r.rows.push_back(DateRow("Начало летнего периода", "SummerPeriodStart"));
    r.rows.push_back(DateRow("Начало зимнего периода", "WinterPeriodStart"));
    r.Text("Сигнал смены периода", "SygnalChangePeriod");
    r.Text("Канал tхв", "ChanelTColdWater");
    r.Text("Канал Pхв", "ChanelPColdWater");
    r.Number("tхв_дог зимняя (°C)", "ColdWaterTWinter");
    r.Number("tхв_дог летняя (°C)", "ColdWaterTSummer");
    r.Number("Pхв_дог зимнее (МПа)", "ColdWaterPWinter");
    r.Number("Pхв_дог летнее (МПа)", "ColdWaterPSummer");
    r.Number("tхв дистанционная", "ColdWaterTRemote");
    TsSettingRows(r, 0);
    TsSettingRows(r, 1);
    AddTextRows(r.rows, {"Отказ V", "G>Gвп", "Gотс<G<Gнп", "G<Gотс"},
                {"AdditionalReaction0", "AdditionalReaction1", "AdditionalReaction2", "AdditionalReaction3"});
    r.Text("Скорость порта 1", "PortSpeed1");
    r.Text("Внешнее устройство порта 1", "InterfaceType1");
    r.rows.push_back(NumberRow("Сетевой адрес 1", "UpDownNetAddress1"));
    r.rows.push_back(NumberRow("Задержка таймаута 1 (мс)", "UpDownPacketDelay1"));
    r.Text("Скорость порта 2", "PortSpeed2");
    r.rows.push_back(NumberRow("Сетевой адрес 2", "UpDownNetAddress2"));
    r.rows.push_back(NumberRow("Задержка таймаута 2 (мс)", "UpDownPacketDelay2"));
    r.Text("Номер телефона диспетчера", "DispatcherNumber");
    r.Text("Интервал отправки SMS (мин)", "SmsSendInterval");
    // One table serves both the SMS masks and the output masks. The same control name is prefixed
    // with "Sms" or "Dout", as in "SmsSystemNotStaff" and "DoutSystemNotStaff", and is listed
    // against the same names and bit counts.
    const struct {
        const char* caption;
        const char* control;
        const char* const* names;
        int bits;
    } sms[] = {
        {"аппартных НС", "SystemNotStaff", HardwareNsNames.Items, 15},
        {"общих НС", "GeneralNotStaff", GeneralNsNames.Items, 15},
        {"дополнительных НС", "AdditionallNotStaff", AddNsNames.Items, 15},
        {"ТС1.Кан.НС", "NotStaffChanelCurrent1", ChanelNsNames.Items, 30},
        {"ТС1.НС ТС", "NotStaffTSCurrent1", TsNsNames.Items, 16},
        {"ТС2.Кан.НС", "NotStaffChanelCurrent2", ChanelNsNames.Items, 30},
        {"ТС2.НС ТС", "NotStaffTSCurrent2", TsNsNames.Items, 16},
    };
    for (const auto& m : sms)
        r.rows.push_back(MaskListRow(std::string("Маска SMS ") + m.caption, std::string("Sms") + m.control, m.names, m.bits));
    r.Text("IP адрес сервера", "IpServerAddr");
    r.Text("Порт сервера", "ServerPort");
    r.rows.push_back(FlagRow("Использовать настройки интернет", "UseMPDConfiguration"));
    r.Text("Режим выхода DOUT1", "ModeDOUT1");
    r.Text("Режим выхода DOUT2", "ModeDOUT2");
    r.rows.push_back(MaskListRow("Инверсия выходов", "OutputPolarity", OutputNames, 2));
    for (const auto& m : sms)
        r.rows.push_back(
            MaskListRow(std::string("Маска выхода ") + m.caption, std::string("Dout") + m.control, m.names, m.bits));
    AddTextRows(r.rows,
                {"Режим телеметрии", "Параметр П1", "Параметр П2", "Коэффициент К1", "Коэффициент К2",
                 "Режим расписания таймера"},
                {"TelemetricMode", "Param1", "Param2", "Koef1", "Koef2", "DoutTimetableMode"});
    r.rows.push_back(MaskListRow("Недельное расписание", "WeekDoutComboBox", WeekNames, 7));
    r.rows.push_back(MaskListRow("Месячное расписание", "MonthDoutComboBox", MonthNames(), 31));
    r.rows.push_back(TimeRow("Начало интервала таймера", "StartDoutTime"));
    r.rows.push_back(TimeRow("Конец интервала таймера", "StopDoutTime"));
    r.rows.push_back(MaskListRow("Регистр управления дискретным выходом", "OutputRegister", OutputNames, 2));
    const char* adc[] = {"AT_100", "BT_100", "AT_500", "BT_500", "AT_1000", "BT_1000"};
    // Captions count the ADCs from 1 and control names from 0, so "АЦП1.AT_100" reads ADC0_AT_100.
    // These are the same names that CoefficientsConfirmed recolours.
    for (int a = 0; a < 2; ++a)
        for (const char* c : adc) r.Text(Nth("АЦП%d.", a + 1) + c, Nth("ADC%d_", a) + c);
    for (const char* c : {"AP_1_1", "AP_1_2", "AP_1_3", "AP_2_1", "AP_2_2", "AP_2_3"}) r.Text(c, c);
    r.rows.push_back(NumberRow("Контрастность ЖКИ", "ContrastUpDown"));
    // The range combo's name comes from the model tables, with "ContrastRange" used when the model
    // gives none.
    AddTextRows(r.rows, {"Коррекция t ЖКИ", "Диапазон ЖКИ", "Коэфф. умножителя ЖКИ", "Емкость батареи (мА*ч)"},
                {"TempCoeff", f.ModelTables.ContrastRange ? f.ModelTables.ContrastRange : "ContrastRange", "MultCoeff",
                 "BatteryCapacity"});
    return r.rows;
}

// Hands ExportWorkbook a writer that is called with the sheet number. Sheets 0 and 1 are the
// parameter sheets, and 2 to 8 are the archives, totals and journals from the exchange; any other
// number writes nothing. The writer keeps references to f, current and settings, so these must
// outlive each of its calls. The row builders run only when their sheet is written.
void ExportTwoModelWorkbook(TTwoModelFrame& f, const char* modelKey, const std::function<TParamRows()>& current,
                            const std::function<TParamRows()>& settings)
{
    ExportWorkbook(modelKey, [&f, &current, &settings](TExcelExport& x, int bit) {
        auto& e = f.Exchange();
        switch (bit) {
        case 0:
            // Block captions and colours go on rows 21 and 66, 45 rows each, which is where
            // TwoCurrentParamsSheetRows' row counts place the blocks.
            WriteParamSheet(x, current(), &f, 40, CurrentSheetRows);
            for (int ts = 0; ts < 2; ++ts) {
                const int first = 21 + 45 * ts;
                WriteGroupCaption(x, first, 1, 2, "Тепловая система " + std::to_string(ts + 1));
                FillColor(x, first, 1, 45, 2, ts ? Ts2Color : Ts1Color);
            }
            break;
        case 1: {
            // The settings page's values go into its heat system's block first,
            // checked, as a write would take them.
            if (f.CurrentPage == pgTsSetup && (f.CurrentTs == 0 || f.CurrentTs == 1)) {
                const uint16_t first = uint16_t(TsSettingsFirst + 61 * f.CurrentTs);
                THoldingWriter w(f.Registers(), f.Lookup());
                f.GetTsSettings(w, first);
            }
            WriteParamSheet(x, settings(), &f, 60, SettingSheetRows);
            for (int ts = 0; ts < 2; ++ts) {
                const int first = 178 + 51 * ts;
                WriteGroupCaption(x, first, 1, 2, "Тепловая система " + std::to_string(ts + 1));
                // Rows 9 and 30 of each block are the winter and summer reaction headings; each is
                // merged over both columns and centred.
                for (int heading : {first + 9, first + 30}) {
                    x.SelectRange(heading, 1, 1, 2);
                    x.Merge();
                    SetAlignment(x, heading, 1, 1, 2, xlalign::Center, xlalign::Justify);
                }
                FillColor(x, first, 1, 51, 2, ts ? Ts2Color : Ts1Color);
            }
            break;
        }
        // Archive and total sheets take their records from the exchange, and the journals also
        // take the model's event and unit tables.
        case 2: WriteArchiveSheet(x, e.HourRecords, tkHour); break;
        case 3: WriteArchiveSheet(x, e.DayRecords, tkDay); break;
        case 4: WriteArchiveSheet(x, e.MonthRecords, tkMonth); break;
        case 5: WriteTotalSheet(x, e.TotalDayRecords); break;
        case 6: WriteTotalSheet(x, e.TotalMonthRecords); break;
        case 7: WriteNotStaffSheet(x, e.NotStaffJournal, f.NotStaffEvents); break;
        case 8: WriteJournalSheet(x, e.OperatorJournal, f.ModelTables.JournalUnits); break;
        default: break;
        }
    });
}

}  // namespace devcommon::klrtwo
