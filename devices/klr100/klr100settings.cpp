// The settings pages of one heat contour: its copy of the contour's
// registers shown section by section and read back before a write.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "widgets/biteditcombobox.h"
#include "services/services.h"
#include "util/klrutil.h"
#include "util/sysutil.h"
#include "devices/kit/frame/heatscheme.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/registerrows.h"
#include "devices/klr100/klr100frame.h"
#include "devices/klr100/klr100pageutil.h"

namespace KLR_100_namespace {

using namespace devcommon;
using namespace devcommon::klr;

namespace {

// 0..9 give digits, and 10 and up give 'A' onward: 10 is 'A' and 29 is 'T'. Name appends that
// symbol to a control prefix.
char Symbol(int i) { return char(i < 10 ? '0' + i : 'A' + (i - 10)); }
QString Name(const char* prefix, int i) { return QString(prefix) + QChar(Symbol(i)); }

using TBlock = std::array<uint16_t, ContourSettingsWords>;
// Reads a value at a byte offset through memcpy, so offsets need not be aligned to T. The offset
// plus sizeof(T) must stay inside the block.
template <class T>
T Get(const TBlock& b, int offset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(b.data()) + offset, sizeof v);
    return v;
}
template <class T>
void Put(TBlock& b, int offset, T v)
{
    std::memcpy(reinterpret_cast<uint8_t*>(b.data()) + offset, &v, sizeof v);
}

// Channel rows of section 2: prefix of the controls, first offset, scale.
struct TChanelRow {
    const char* Control;
    // Byte offset of channel 1's field. Channels 2 and 3 follow it at Step(Kind) bytes apart.
    int Offset;
    int Kind;  // 0 source, 1 flow f32, 2 temperature, 3 pressure
};
// The rows are contiguous. Contract_g's floats sit at 34, 38 and 42, so Hi_g starts at 34 + 12 =
// 46. Chanel_t's words sit at 82, 84 and 86, so Contract_t starts at 88.
const TChanelRow ChanelRows[] = {
    {"Chanel_g", 28, 0},  {"Contract_g", 34, 1}, {"Hi_g", 46, 1},       {"Lo_g", 58, 1},  {"Ots_g", 70, 1},
    {"Chanel_t", 82, 0},  {"Contract_t", 88, 2}, {"Hi_t", 94, 2},       {"Lo_t", 100, 2}, {"Chanel_P", 106, 0},
    {"Contract_P", 112, 3}, {"Hi_P", 118, 3},    {"Lo_P", 124, 3},
};
// Flow limits are 4-byte floats. Sources, temperatures and pressures are 2-byte words.
int Step(int kind) { return kind == 1 ? 4 : 2; }

// Names in bit order of the AditionalContureParams mask: entry i labels bit i.
const char* const AditionalParamNames[] = {
    "Отключение канальных НС порогов расходов (3..B)", "Отключение канальных НС порогов температуры (F..K)",
    "Отключение канальных НС порогов давления (O..T)", "Отключение НС ТС контроля небаланса расхода (8..B)",
    "Не осреднять температуру и давление при остановке ТС",
    "Использовать договорное значение тепловой энэргии при отключении питания", "Средневзвешенная температура t1",
    "Средневзвешенная температура t2", "Средневзвешенная температура t3",
};
// Bits 0..2 are the flows and bits 3..5 the temperature and pressure pairs. EnableSchemeControls
// and the picture read the same bits.
const char* const ConfigurationNames[] = {"V1(G1)", "V2(G2)", "V3(G3)", "t1, P1", "t2, P2", "t3, P3",
                                          "Контроль G2>G1", "Контроль G1>G2", "G3=G1-G2"};

}  // namespace

void TKLR100_Frame::BuildContourPages(const std::vector<QWidget*>& pages)
{
    {
        // Four pages. Their control names are the keys used by ShowTsSettings, GetTsSettings,
        // EnableSchemeControls and ContourLists.
        TPageBuilder b(pages[pgContureParamAdjust]);
        b.Group("Настройки тепловой сиcтемы 1", "ContureParamGroupBox");
        b.Combo("Схема", "ShemeConture");
        b.Edit("Woтоп дог", "Wo_Contract");
        b.Edit("Wгвс дог", "Wgvs_Contract");
        b.Edit("dt_нп1", "dt1_Lo");
        b.Edit("dt_нп2", "dt2_Lo");
        b.Edit("Кпр", "KprConture");
        Mask(b, "Флаги внешних событий", "SysFlagsMask", 16);
        Mask(b, "Дополнительные настройки", "AditionalContureParams", 9);
        b.GroupBelow("Конфигурация");
        Mask(b, "Конфигурация", "Configuration", 9);
        b.Combo("Формула Qoтопл", "QotoplComboBox");
        b.Combo("Формула Qгвс", "QgvsComboBox");
        SetButtons(b, "SetContureSetup", "GetContureSetup");
        b.Group("Схема");
        // The paint box is kept as a member so the scheme methods can repaint it. Its paint
        // callback captures this frame.
        ShemePaintBox = b.Add("", NewShemePaintBox([this](QPainter& canvas) { ShemePaintBoxPaint(canvas); },
                                                   QSize(433, 169)),
                              "ShemePaintBox");
        b.Finish();
    }
    {
        TPageBuilder b(pages[pgChanelThermoconture]);
        b.Group("Каналы тепловой сиcтемы 1", "ChanelContureGroupBox");
        b.Columns({"1", "2", "3"});
        b.ComboRow("Канал g", "Chanel_g%d", 1, 3);
        b.EditRow("g_дог", "Contract_g%d", 1, 3);
        b.EditRow("g_вп", "Hi_g%d", 1, 3);
        b.EditRow("g_нп", "Lo_g%d", 1, 3);
        b.EditRow("g_отc", "Ots_g%d", 1, 3);
        b.ComboRow("Канал t", "Chanel_t%d", 1, 3);
        b.EditRow("t_дог", "Contract_t%d", 1, 3);
        b.EditRow("t_вп", "Hi_t%d", 1, 3);
        b.EditRow("t_нп", "Lo_t%d", 1, 3);
        b.ComboRow("Канал P", "Chanel_P%d", 1, 3);
        b.EditRow("P_дог", "Contract_P%d", 1, 3);
        b.EditRow("P_вп", "Hi_P%d", 1, 3);
        b.EditRow("P_нп", "Lo_P%d", 1, 3);
        SetButtons(b, "SetContureChanelSetup", "GetContureChanelSetup");
        b.Finish();
    }
    {
        TPageBuilder b(pages[pgReactionChanel]);
        b.Group("Реакции тепловой системы 1", "ContureReactionGroupBox");
        // Twelve contour reactions with symbols 0..B, then thirty channel reactions with symbols
        // 0..T. These are the same suffixes that EnableSchemeControls builds.
        for (int i = 0; i < 12; ++i)
            b.Combo(QString("[%1] %2").arg(Symbol(i)).arg(TcNsNames[i]), qPrintable(Name("ContureReaction", i)));
        b.Group("Канальные реакции тепловой системы 1", "ChanelReactionGroupBox");
        for (int i = 0; i < 30; ++i)
            b.Combo(QString("[%1] %2").arg(Symbol(i)).arg(ChannelNsNames[i]), qPrintable(Name("ChanelReaction", i)));
        SetButtons(b, "SetChanelReaction", "GetChanelReaction");
        b.Finish();
    }
    {
        TPageBuilder b(pages[pgNotStaffConture]);
        b.Group("Маски событий тепловой сиcтемы 1", "NotStaffGroupBox");
        // Each of the three events has a 30-bit channel mask and a 16-bit contour mask.
        for (int e = 1; e <= 3; ++e) {
            Mask(b, QString("Канальные НС, событие %1").arg(e), qPrintable(Nth("NotStaffChanel", e)), 30);
            Mask(b, QString("НС ТС, событие %1").arg(e), qPrintable(Nth("NotStaffConture", e)), 16);
        }
        SetButtons(b, "SetNotStaff", "GetNotStaff");
        b.Finish();
    }
}

std::vector<TListItems> TKLR100_Frame::ContourLists() const
{
    const QStringList schemes = [] {
        QStringList l;
        // Scheme names are listed in scheme-number order, so the drop-down index is the number
        // stored in word 0.
        for (const char* s : SchemeNames) l << s;
        return l;
    }();
    auto items = [](const char* const* names, int count) {
        QStringList l;
        for (int i = 0; i < count; ++i) l << QString::fromUtf8(names[i]);
        return l;
    };
    const QStringList heating = {"Q=0", "Q=G1(h1-h2)", "Q=G2(h1-h2)", "Q=G1(h1-hх)-G2(h2-hх)",
                                 "Q=G1(h1-h2)+(G1-G2)(h2-hх)", "Q=G2(h1-h2)+(G1-G2)(h1-hх)", "Q=G1(h1-h2)+G3(h2-h3)",
                                 "Q=G2(h1-h2)+G3(h1-h3)", "Q=G1(h1-hх)", "Q=G1(h1-hх)+G2(h2-hх)",
                                 "Q=G1*h1-G2*h2-G3*h3", "Q=G1*h1-G2*h2-G3*hх", "Q=G1(h1-h2)+G3(h2-hх)",
                                 "Q=G2(h1-h2)+G3(h1-hх)"};
    const QStringList hotWater = {"Q=0", "Q=G3(h1-hх)", "Q=G3(h2-hх)", "Q=G3(h3-hх)", "Q=(G1-G2)(h1-hх)",
                                  "Q=(G1-G2)(h2-hх)", "Q=(G1-G2)(h3-hх)"};
    const QStringList chanelReactions = {"Нет реакции", "Останов ТС", "Останов со счетом", "W = Wдог",
                                         "Значение = договорное", "Значение = 0", "Значение = порог"};
    const QStringList contureReactions = {"Нет реакции", "Останов ТС", "Останов со счетом", "W = Wдог",
                                          "G1=G2=(G1+G2)/2", "G1=G2", "G2=G1"};
    std::vector<TListItems> l = {
        {"ShemeConture", schemes},
        {"QotoplComboBox", heating},
        {"QgvsComboBox", hotWater},
        {"SysFlagsMask", items(ExtrEventNames, 16)},
        {"AditionalContureParams", items(AditionalParamNames, 9)},
        {"Configuration", items(ConfigurationNames, 9)},
    };
    for (int j = 1; j <= 3; ++j) {
        l.push_back({Nth("Chanel_g", j), {"Канал V1", "Канал V2", "Канал V3", "Канал V4", "Канал V5", "Канал V6",
                                          "Договорное"}});
        l.push_back({Nth("Chanel_t", j), {"Канал t1", "Канал t2", "Канал t3", "Канал t4", "Канал t5", "Канал t6",
                                          "Канал t7", "Канал t8", "Договорное"}});
        l.push_back({Nth("Chanel_P", j),
                     {"Канал P1", "Канал P2", "Канал P3", "Канал P4", "Канал P5", "Канал P6", "Договорное"}});
        l.push_back({Nth("NotStaffChanel", j), items(ChannelNsNames, 30)});
        l.push_back({Nth("NotStaffConture", j), items(TcNsNames, 16)});
    }
    // The reactions a bit does not offer are left out of its list.
    const QString shortChanel = "0129ABCDELMN";
    for (int i = 0; i < 30; ++i)
        l.push_back({Name("ChanelReaction", i),
                     shortChanel.contains(QChar(Symbol(i))) ? chanelReactions.mid(0, 6) : chanelReactions});
    for (int i = 0; i < 12; ++i)
        l.push_back({Name("ContureReaction", i), i == 8 || i == 10 ? contureReactions : contureReactions.mid(0, 4)});
    return l;
}

void TKLR100_Frame::ShowTsSettings(int contour, int flags)
{
    // flags selects the sections to show: 1 general, 2 channels, 4 reactions and 8 event masks.
    // All values are read from the contour's stored block.
    if (contour < 0 || contour >= ContourCount) return;
    const TBlock& b = Exchange().ContureSettings[size_t(contour)];
    EnableSchemeControls(contour);
    auto bits = [this](const QString& name, uint32_t v) { SetBits(name, v); };
    auto edit = [this](const QString& name) { return Control<QLineEdit>(name); };
    if (flags & 1) {
        const uint16_t sheme = Get<uint16_t>(b, 0);
        // A scheme number past the list leaves the drop-down with no selection.
        if (auto* c = Control<QComboBox>("ShemeConture")) c->setCurrentIndex(sheme < SchemeCount ? sheme : -1);
        SetControlText(edit("Wo_Contract"), Get<float>(b, 2), "%.4f");
        SetControlText(edit("Wgvs_Contract"), Get<float>(b, 6), "%.4f");
        // dt limits are signed hundredths: -150 shows -1.50.
        SetControlText(edit("dt1_Lo"), Get<int16_t>(b, 10) * 0.01, "%.2f");
        SetControlText(edit("dt2_Lo"), Get<int16_t>(b, 12) * 0.01, "%.2f");
        SetControlText(edit("KprConture"), Get<float>(b, 14), "%.3f");
        bits("SysFlagsMask", Get<uint16_t>(b, 18));
        bits("AditionalContureParams", Get<uint16_t>(b, 20));
        ShowSchemeConfiguration(contour);
        EnableSchemeControls(contour);
    }
    if (flags & 2) {
        for (const auto& r : ChanelRows)
            for (int j = 0; j < 3; ++j) {
                // Example: Hi_t for channel 3 is 94 + 2 × 2 = 98.
                const int at = r.Offset + Step(r.Kind) * j;
                const QString name = Nth(r.Control, j + 1);
                switch (r.Kind) {
                case 0: SetComboIndex(Control<QComboBox>(name), Get<uint16_t>(b, at)); break;
                case 1: SetControlText(edit(name), Get<float>(b, at), "%.4f"); break;
                case 2: SetControlText(edit(name), Get<int16_t>(b, at) * 0.01, "%.2f"); break;
                case 3: SetControlText(edit(name), Get<uint16_t>(b, at) * 0.001, "%.3f"); break;
                }
            }
    }
    if (flags & 4) {
        // Channel reactions take words at 130..188 and contour reactions at 190..212.
        for (int i = 0; i < 30; ++i) SetComboIndex(Control<QComboBox>(Name("ChanelReaction", i)), Get<uint16_t>(b, 130 + 2 * i));
        for (int i = 0; i < 12; ++i)
            SetComboIndex(Control<QComboBox>(Name("ContureReaction", i)), Get<uint16_t>(b, 190 + 2 * i));
    }
    if (flags & 8) {
        for (int e = 0; e < 3; ++e) {
            // Each event takes 6 bytes: a 32-bit channel mask, then a 16-bit contour mask. Event 2
            // uses 224 and 228.
            bits(Nth("NotStaffChanel", e + 1), Get<uint32_t>(b, 218 + 6 * e));
            bits(Nth("NotStaffConture", e + 1), Get<uint16_t>(b, 222 + 6 * e));
        }
    }
}

void TKLR100_Frame::GetTsSettings(int contour, int flags)
{
    // Mirrors ShowTsSettings: the same flags and the same byte offsets, written back from the
    // controls.
    if (contour < 0 || contour >= ContourCount) return;
    // Composed in a copy: a refused value leaves the contour's block as it was.
    TBlock b = Exchange().ContureSettings[size_t(contour)];
    THoldingWriter w = Writer();
    // Fields of the block by their byte offset.
    THoldingWriter block([&b](uint16_t offset) -> uint16_t& { return b.at(offset / 2u); }, Lookup());
    if (flags & 1) {
        const int64_t sheme = w.Index("ShemeConture");
        block.U16(0, sheme);
        block.EditFloat(2, "Wo_Contract");
        block.EditFloat(6, "Wgvs_Contract");
        const float kpr = block.EditFloat(14, "KprConture");
        // The range test is negated, so a NaN from the edit is refused along with values outside
        // 1.0..1.04.
        if (!(kpr >= 1.0f && kpr <= 1.04f)) Refuse("Величина Кпр должна быть в диапазоне 1,0...1,04");
        // Stored as signed hundredths: 1.5 becomes 150.
        block.Scaled(10, "dt1_Lo", 100, fwI16);
        block.Scaled(12, "dt2_Lo", 100, fwI16);
        block.U16(18, w.Bits("SysFlagsMask"));
        block.U16(20, w.Bits("AditionalContureParams"));
        // The free scheme's own settings count only for the free scheme.
        const bool free = sheme == 0;
        // For a fixed scheme these words are zeroed. Switching back to the free scheme later
        // starts from zero configuration bits and formulas 0.
        block.U16(24, free ? w.Index("QotoplComboBox") : 0);
        block.U16(26, free ? w.Index("QgvsComboBox") : 0);
        block.U16(22, free ? w.Bits("Configuration") : 0);
    }
    if (flags & 2) {
        for (const auto& r : ChanelRows)
            for (int j = 0; j < 3; ++j) {
                const uint16_t at = uint16_t(r.Offset + Step(r.Kind) * j);
                const QString name = Nth(r.Control, j + 1);
                switch (r.Kind) {
                case 0: block.U16(at, w.Index(name)); break;
                case 1: block.EditFloat(at, name); break;
                case 2:
                    // Temperatures are hundredths, so 0..150 °C is 0..15000. For example, 95.5
                    // becomes 9550.
                    if (const int64_t v = block.Scaled(at, name, 100, fwI16); v < 0 || v > 15000)
                        Refuse("Температура должна быть в диапазоне 0...150 °С");
                    break;
                case 3:
                    // Pressure is in thousandths, stored with the rdHalfUpCut rounding: 25.0
                    // becomes 25000.
                    if (const int64_t v = block.Scaled(at, name, 1000, fwU16, rdHalfUpCut); v < 0 || v > 25000)
                        Refuse("Давление должно быть в диапазоне 0...25,0 (кгс/см2)");
                    break;
                }
            }
    }
    if (flags & 4) {
        for (int i = 0; i < 12; ++i) block.U16(uint16_t(190 + 2 * i), w.Index(Name("ContureReaction", i)));
        // The two words after the last contour reaction (at 212) are zeroed on every reactions
        // write.
        block.U16(214, 0);
        block.U16(216, 0);
        for (int i = 0; i < 30; ++i) block.U16(uint16_t(130 + 2 * i), w.Index(Name("ChanelReaction", i)));
    }
    if (flags & 8) {
        for (int e = 0; e < 3; ++e) {
            block.U32(uint16_t(218 + 6 * e), w.Bits(Nth("NotStaffChanel", e + 1)));
            block.U16(uint16_t(222 + 6 * e), w.Bits(Nth("NotStaffConture", e + 1)));
        }
    }
    // Finish runs before the copy replaces the stored block, so only a completed composition
    // reaches Exchange().
    block.Finish();
    Exchange().ContureSettings[size_t(contour)] = b;
}

}  // namespace KLR_100_namespace
