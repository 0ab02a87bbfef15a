// The heat schemes of the two-heat-system КЛР models and what a frame derives
// from them: the pairing of the two scheme drop-downs, formulas and
// configuration bits, the look of the dependent controls, the scheme picture
// and the colours of the current values.
#include "devices/kit/frame/heatscheme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <initializer_list>

#include "widgets/custombitedit.h"
#include "widgets/drawthermosheme.h"
#include "util/klrutil.h"
#include "util/sysutil.h"

namespace devcommon {

namespace {

// Builds a mask from bit numbers at compile time: B({0, 5, 6}) is 0x61.
constexpr uint32_t B(std::initializer_list<int> bits)
{
    uint32_t v = 0;
    for (int b : bits) v |= 1u << b;
    return v;
}

// Heat-system-1 schemes by the pairs of their common bit sets.
constexpr uint32_t kTwoLines = B({0, 1, 5, 6});
// kBalance is kTwoLines plus bit 9, and kSource is kTwoLines plus bits 2, 7 and 9.
constexpr uint32_t kBalance = B({0, 1, 5, 6, 9});
constexpr uint32_t kSource = B({0, 1, 2, 5, 6, 7, 9});
constexpr uint32_t kTs2Pair = B({2, 3, 7, 8});
constexpr uint32_t kTs2Balance = B({2, 3, 7, 8, 11});
constexpr uint32_t kReturn = B({0, 1, 5, 6, 13});

// The colours of the platform the pictures and looks were drawn with.
const QColor kWindow = Qt::white;
const QColor kWindowText = Qt::black;
const QColor k3DDkShadow(105, 105, 105);
const QColor kGrayText(109, 109, 109);
const QColor kAqua(0, 255, 255);

// Re-entry guard of ShemeConture_Change, shared by every frame of the process:
// the selections the handler makes must not run it again.
bool g_shemeChanging = false;

}  // namespace

namespace schemedraw {

void SetLook(QWidget* w, bool enabled)
{
    if (!w) return;
    QPalette p = w->palette();
    // Enabled gives a white background with black text; disabled gives the button-face background
    // with dark grey text. Base, window and button roles all get the same colour, so edits, combos
    // and panels all change.
    const QColor back = enabled ? kWindow : BtnFaceColor();
    const QColor text = enabled ? kWindowText : k3DDkShadow;
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button}) p.setColor(role, back);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) p.setColor(role, text);
    w->setPalette(p);
}

// A value in use is drawn black, and one the scheme does not use is drawn grey.
void SetValueColour(QWidget* w, bool inUse) { SetTextColor(w, inUse ? kWindowText : kGrayText); }

// Windows fills leave out the right and bottom edge.
void Fill(QPainter& canvas, int l, int t, int r, int b)
{
    // QRect(l, t, r - l, b - t) covers columns l..r-1 and rows t..b-1, so Fill(0, 0, 6, 13) paints
    // 6 × 13 pixels in the current brush colour.
    canvas.fillRect(QRect(l, t, r - l, b - t), canvas.brush().color());
}

}  // namespace schemedraw

using namespace schemedraw;

namespace {

// A rectangle outlined with the pen and filled with the brush, edges as the
// platform draws them.
void Rectangle(QPainter& canvas, int l, int t, int r, int b)
{
    const int w = canvas.pen().width();
    // Insets the outline by half the pen width so the stroke stays within l..r and t..b: with a
    // 3-pixel pen the rectangle starts at l + 1.5 and is r - l - 3 wide.
    canvas.drawRect(QRectF(l + w / 2.0, t + w / 2.0, r - l - w, b - t - w));
}

}  // namespace

void schemedraw::DrawConsumer(QPainter& canvas, int dx)
{
    // Two stubs lead into the box, which is drawn with a vertical-line pattern in the brush
    // colour. The brush is left solid in that colour afterwards, and the pen stays 3 pixels wide.
    Fill(canvas, 197 + dx, 37, 203 + dx, 50);
    Fill(canvas, 197 + dx, 80, 203 + dx, 93);
    canvas.setPen(QPen(Qt::black, 3));
    canvas.setBrush(QBrush(canvas.brush().color(), Qt::VerPattern));
    Rectangle(canvas, 168 + dx, 50, 232 + dx, 80);
    canvas.setBrush(QBrush(canvas.brush().color(), Qt::SolidPattern));
}

void schemedraw::DrawReturnBranch(QPainter& canvas, int dx, const QColor& colour)
{
    // dx shifts the drawing to heat system 2 when Paint passes 290. It draws two horizontal stubs,
    // a vertical bar at x 240..246 joining them, and a branch out to 286 carrying an arrow in the
    // given colour.
    Fill(canvas, 200 + dx, 37, 240 + dx, 43);
    Fill(canvas, 200 + dx, 87, 240 + dx, 93);
    Fill(canvas, 240 + dx, 37, 246 + dx, 93);
    Fill(canvas, 246 + dx, 62, 286 + dx, 68);
    DrawFlowArrow(canvas, 266 + dx, 65, colour, false);
}

void schemedraw::DrawItem(QPainter& canvas, const QRect& rect, const QString& text, bool selected, bool aqua)
{
    const QBrush saved = canvas.brush();
    // An unselected item gets aqua or white behind it, while a selected one keeps the highlight
    // brush the delegate set; the brush is restored so the caller's painter is left unchanged.
    if (!selected) canvas.setBrush(aqua ? kAqua : kWindow);
    canvas.fillRect(rect, canvas.brush().color());
    canvas.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    canvas.setBrush(saved);
}

// Heat system 1 fills rows 0..Sheme1Items-1, and heat system 2 follows at offset Sheme1Items. Each
// entry holds configuration bits and a formula number that indexes Q1FormulaFlags or
// Q2FormulaFlags; item 0 of heat system 2 has no bits and formula 0.
const TSchemeEntry SchemeTable[Sheme1Items + Sheme2Items] = {
    // heat system 1
    {B({0, 5, 6}), 1}, {B({1, 5, 6}), 2}, {B({0, 1, 5, 6, 9, 10}), 1}, {B({0, 1, 5, 6, 9, 10}), 2},
    {kBalance, 3}, {kBalance, 4}, {kBalance, 5}, {B({0, 5}), 6}, {kTwoLines, 7}, {B({0, 5}), 0},
    {kTwoLines, 0}, {B({0, 5, 6}), 1}, {B({1, 5, 6}), 2}, {B({1, 5, 6}), 2}, {B({1, 5, 6}), 2},
    {kBalance, 1}, {kBalance, 2}, {kBalance, 2}, {kBalance, 2}, {kBalance, 1}, {kBalance, 2},
    {kBalance, 2}, {kBalance, 2}, {B({0, 2, 5, 6, 7}), 8}, {B({1, 2, 5, 6, 7}), 9}, {kSource, 8},
    {kSource, 9}, {kSource, 10}, {kSource, 11}, {kSource, 12}, {kSource, 13},
    // heat system 2
    {0, 0}, {B({2, 7, 8}), 1}, {B({3, 7, 8}), 2}, {B({2, 3, 7, 8, 11, 12}), 1}, {B({2, 3, 7, 8, 11, 12}), 2},
    {kTs2Balance, 3}, {kTs2Balance, 4}, {kTs2Balance, 5}, {B({2, 7}), 9}, {kTs2Pair, 6}, {B({2, 7}), 0},
    {kTs2Pair, 0}, {B({2, 6, 7}), 8}, {B({2, 5, 7}), 7}, {B({2, 6, 7}), 8}, {B({2, 7}), 9},
    {B({2, 6, 7}), 8}, {B({2, 5, 7}), 7}, {B({2, 6, 7}), 8}, {B({2, 7}), 9}, {kReturn, 11},
    {kReturn, 10}, {kReturn, 11}, {B({0, 1, 5, 6, 7, 13}), 12},
};

// Fourteen entries for formulas 0..13 of heat system 1; formula 0 adds no bits.
const uint32_t Q1FormulaFlags[14] = {
    0, B({20}), B({20}), B({16, 17, 20}), B({16, 17, 20}), B({16, 17, 20}), B({16}),
    B({16, 17}), B({20, 21}), B({20, 22}), B({20, 21}), B({17, 20, 21}), B({17, 20}), B({16, 20}),
};

// Thirteen entries for formulas 0..12 of heat system 2.
const uint32_t Q2FormulaFlags[13] = {
    0, B({21, 22}), B({21, 22}), B({18, 19, 21, 22}), B({18, 19, 21, 22}), B({18, 19, 21, 22}), B({18, 19}),
    B({16}), B({17}), B({18}), B({16}), B({17}), B({18}),
};

int SchemeGroup(int heatSystem, int item)
{
    // Groups are the first figures of the scheme names "1.1" .. "6.8" and
    // "Не исп.", "1.1" .. "5.12".
    static const uint8_t groups1[Sheme1Items] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 5,
                                                 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6};
    static const uint8_t groups2[Sheme2Items] = {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4,
                                                 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    // Example: item 11 of heat system 1 is in group 5, item 23 in group 6, and item 0 of heat
    // system 2 in group 0. Any heat system other than 1 reads the second table, and an index
    // outside the table gives group 0.
    if (heatSystem == 1) return item >= 0 && item < Sheme1Items ? groups1[item] : 0;
    return item >= 0 && item < Sheme2Items ? groups2[item] : 0;
}

uint32_t SchemeFlags(int i1, int i2, bool v5)
{
    const TSchemeEntry& s1 = SchemeTable[i1];
    const TSchemeEntry& s2 = SchemeTable[Sheme1Items + i2];
    // Nothing is bounds-checked here, so i1 must be below Sheme1Items and i2 below Sheme2Items, as
    // ValidPair or the clamps in ShowCurrentParams ensure. Example: i1 0, i2 0 with v5 off gives
    // bits 0, 5, 6 and 20, and v5 adds bit 4.
    return s1.Flags | Q1FormulaFlags[s1.Formula] | s2.Flags | Q2FormulaFlags[s2.Formula] | (v5 ? 1u << 4 : 0u);
}

namespace {
bool ValidPair(int i1, int i2) { return i1 >= 0 && i1 < Sheme1Items && i2 >= 0 && i2 < Sheme2Items; }

// -1 stands for a missing combo or one with nothing selected, which ValidPair then rejects.
int ItemOf(const QComboBox* combo) { return combo ? combo->currentIndex() : -1; }
bool Ticked(const QCheckBox* box) { return box && box->isChecked(); }
}  // namespace

void THeatSchemeView::Change(QObject* sender)
{
    // The guard is tested and set before any selection, so a run started by the selections below
    // returns at once.
    if (g_shemeChanging) return;
    g_shemeChanging = true;
    QComboBox* c1 = Control<QComboBox>("ShemeConture_1");
    QComboBox* c2 = Control<QComboBox>("ShemeConture_2");
    int i1 = ItemOf(c1), i2 = ItemOf(c2);
    // Keeps i2 in step with the combo, because the checks that follow read i2 after a selection.
    auto select2 = [&](int item) {
        if (c2) c2->setCurrentIndex(item);
        i2 = item;
    };
    // When heat system 1 changed, group 6 resets heat system 2 to item 0, and group 5 selects the
    // item one further on (item 11 selects item 12, also group 5). Any other group resets a
    // group-5 pick in heat system 2.
    if (sender && sender == c1 && i1 >= 0) {
        if (i2 < 0) select2(0);
        const int g1 = SchemeGroup(1, i1);
        if (g1 == 6)
            select2(0);
        else if (g1 == 5)
            select2(i1 + 1);
        else if (SchemeGroup(2, i2) == 5)
            select2(0);
    } else if (sender && sender == c2 && i2 >= 0) {
        // When heat system 2 changed while heat system 1 has nothing selected, item 0 is selected
        // there first.
        if (i1 < 0) {
            if (c1) c1->setCurrentIndex(0);
            i1 = 0;
        }
        const int g1 = SchemeGroup(1, i1);
        // The engineer's pick is kept because select2 may already have changed i2 before the
        // group-5 test.
        const int picked = i2;
        if (g1 == 6) select2(0);
        if (g1 == 5)
            select2(i1 + 1);
        else if (SchemeGroup(2, picked) == 5)
            select2(0);
    }
    // The guard is cleared before storing and redrawing, so the calls that follow run normally.
    g_shemeChanging = false;
    // Both scheme registers follow the combos; a missing or empty combo stores -1 as 0xFFFF.
    Reg(Options.Scheme1Register) = uint16_t(ItemOf(c1));
    Reg(uint16_t(Options.Scheme1Register + 1)) = uint16_t(ItemOf(c2));
    ShowConfiguration();
    EnableControls();
}

void THeatSchemeView::DrawItem(QComboBox* control, int index, QPainter& canvas, const QRect& rect,
                               bool selected)
{
    if (!control || index < 0 || index >= control->count()) return;
    // The combo's objectName decides which group table applies.
    const int heatSystem = control->objectName() == "ShemeConture_2" ? 2 : 1;
    // Even groups (0, 2, 4 and 6) get the aqua background, so neighbouring groups alternate.
    schemedraw::DrawItem(canvas, rect, control->itemText(index), selected, SchemeGroup(heatSystem, index) % 2 == 0);
}

void THeatSchemeView::ShowConfiguration()
{
    int i1 = ItemOf(Control<QComboBox>("ShemeConture_1")), i2 = ItemOf(Control<QComboBox>("ShemeConture_2"));
    // With this option the registers choose the schemes instead of the combos.
    if (Options.ConfigurationFromRegisters) {
        i1 = Reg(Options.Scheme1Register);
        i2 = Reg(uint16_t(Options.Scheme1Register + 1));
    }
    // An out-of-range pair leaves the formulas, configuration bits and picture as they were.
    if (!ValidPair(i1, i2)) return;
    if (auto* q1 = Control<QComboBox>("Q1ComboBox")) q1->setCurrentIndex(SchemeTable[i1].Formula);
    if (auto* q2 = Control<QComboBox>("Q2ComboBox")) q2->setCurrentIndex(SchemeTable[Sheme1Items + i2].Formula);
    if (auto* cfg = dynamic_cast<TCustomBitEdit*>(Control("Configuration")))
        cfg->SetBitFlags(int32_t(SchemeFlags(i1, i2, Ticked(Control<QCheckBox>("ChanelEnableV5")))));
    if (QWidget* box = Control("ShemePaintBox")) box->update();
}

void THeatSchemeView::EnableControls()
{
    const int i1 = ItemOf(Control<QComboBox>("ShemeConture_1")), i2 = ItemOf(Control<QComboBox>("ShemeConture_2"));
    if (!ValidPair(i1, i2)) return;
    // The bits are recomputed from the combos and the V5 box, the same way ShowConfiguration fills
    // the configuration editor.
    const uint32_t f = SchemeFlags(i1, i2, Ticked(Control<QCheckBox>("ChanelEnableV5")));
    auto bit = [f](int b) { return (f >> b & 1) != 0; };
    auto look = [this](const QString& name, bool on) { SetLook(Control(name), on); };
    // A formula of 0 greys the contract field of that heat system.
    look("W1_Contract", SchemeTable[i1].Formula != 0);
    look("W2_Contract", SchemeTable[Sheme1Items + i2].Formula != 0);
    look("KprConture", (f & B({9, 10, 11, 12})) != 0);
    look("dt_Lo", (f & B({20, 21, 22})) != 0);
    // Each ContureReaction control follows the bits paired with it; for example ContureReaction8
    // and 9 are enabled when bit 21 or bit 22 is set.
    const std::pair<const char*, bool> conture[] = {
        {"2", bit(16)}, {"3", bit(17)}, {"4", bit(18)}, {"5", bit(19)}, {"6", bit(20)}, {"7", bit(20)},
        {"8", bit(21) || bit(22)}, {"9", bit(21) || bit(22)}, {"A", bit(9)}, {"B", bit(9)}, {"C", bit(10)},
        {"D", bit(10)}, {"E", bit(11)}, {"F", bit(11)}, {"G", bit(12)}, {"H", bit(12)}, {"I", bit(4)},
        {"J", bit(4)}, {"K", bit(4)}, {"L", bit(4)},
    };
    for (const auto& [suffix, on] : conture) look(QString("ContureReaction") + suffix, on);
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    // Suffixes 0..F follow bits 0..3 and suffixes G..V follow bits 5..8, chosen by k % 4: suffixes
    // 0, 4, 8 and C use bit 0, G uses bit 5 and H uses bit 6.
    for (int k = 0; k < 16; ++k) {
        look(QString("ChanelReaction") + digits[k], bit(k % 4));
        look(QString("ChanelReaction") + digits[16 + k], bit(5 + k % 4));
    }
}

void THeatSchemeView::Paint(QPainter& canvas)
{
    const auto* cfg = dynamic_cast<const TCustomBitEdit*>(Control("Configuration"));
    // The picture reads the bits shown in the configuration editor rather than recomputing them
    // from the combos; a missing editor gives no bits.
    const uint32_t flags = cfg ? uint32_t(cfg->BitFlags()) : 0;
    canvas.setBrush(Qt::black);
    canvas.setPen(QPen(Qt::black, 1));
    const int i1 = ItemOf(Control<QComboBox>("ShemeConture_1")), i2 = ItemOf(Control<QComboBox>("ShemeConture_2"));
    // Brush and pen are set before this return, so an invalid pair leaves only the background the
    // paint box filled.
    if (!ValidPair(i1, i2)) return;
    const int g1 = SchemeGroup(1, i1), g2 = SchemeGroup(2, i2);

    // One pipe: its start and length, its height, the x positions of its arrow, flow meter,
    // temperature and pressure sensors, its colour, its arrow direction and its meter label.
    struct TLine {
        int From, Length, Y, ArrowX;
        QColor Colour;
        int MeterX;
        bool Direction;
        std::string Label;
        int TempX, PressureX;
    };
    TLine line[5] = {
        {10, 190, 40, 30, Qt::red, 130, false, "G1", 60, 90},
        {10, 190, 90, 30, Qt::red, 130, true, "G2", 60, 90},
        {300, 190, 40, 320, Qt::red, 420, false, "G3", 350, 380},
        {300, 190, 90, 320, Qt::red, 420, true, "G4", 350, 380},
        {300, 190, 140, 320, Qt::blue, 420, false, "V5", 0, 0},
    };

    if (g1 == 6) {
        line[0].From = 280;
        line[0].Length = 210;
        line[1].From = 174;
        line[1].Length = 316;
        for (int i : {0, 1}) {
            line[i].ArrowX = 320;
            line[i].TempX = 350;
            line[i].PressureX = 380;
            line[i].MeterX = 420;
        }
        line[2] = {10, 190, line[2].Y, 30, Qt::blue, 130, line[2].Direction, line[2].Label, 60, 90};
        Fill(canvas, 171, 40, 177, 93);
    }
    if (g1 == 1 || g1 == 2 || g1 == 5) DrawConsumer(canvas, 0);
    // The right-hand consumer is drawn for heat-system-2 groups 1 and 2, and also for
    // heat-system-1 group 6.
    if (g2 == 1 || g2 == 2 || g1 == 6) DrawConsumer(canvas, 290);
    if (g1 == 2) DrawReturnBranch(canvas, 0, line[1].Colour);
    if (g2 == 2) DrawReturnBranch(canvas, 290, line[3].Colour);
    if (g1 == 5) {
        line[2].From = 232;
        line[2].Y = 65;
        line[2].ArrowX = 252;
        line[2].TempX = 282;
        line[2].PressureX = 312;
        line[2].MeterX = 352;
        line[4].From = 232;
        line[4].ArrowX = 252;
        line[4].MeterX = 352;
    }
    // Groups 3 and 4 turn the second line of their system to the same direction as the first.
    if (g1 == 3) line[1].Direction = false;
    if (g2 == 3) line[3].Direction = false;
    if (g1 == 4) {
        line[1].Direction = false;
        line[0].Colour = line[1].Colour = Qt::blue;
        line[0].Label = "V1";
        line[1].Label = "V2";
    }
    if (g2 == 4) {
        line[3].Direction = false;
        line[2].Colour = line[3].Colour = Qt::blue;
        line[2].Label = "V3";
        line[3].Label = "V4";
    }

    auto has = [flags](int b) { return (flags >> b & 1) != 0; };
    const bool pipe[5] = {has(0) || has(5), has(1) || has(6), has(2) || has(7) || g1 == 5, has(3) || has(8), has(4)};
    for (int i = 0; i < 5; ++i) {
        if (!pipe[i]) continue;
        const TLine& l = line[i];
        Fill(canvas, l.From, l.Y - 3, l.From + l.Length, l.Y + 3);
        DrawFlowArrow(canvas, l.ArrowX, l.Y, l.Colour, l.Direction);
    }

    // Drawn after the pipes so the box covers their ends; the brush goes back to solid in its
    // earlier colour.
    if (g1 == 6) {
        const QColor brush = canvas.brush().color();
        canvas.setPen(QPen(Qt::black, 3));
        canvas.setBrush(BtnFaceColor());
        Rectangle(canvas, 200, 15, 280, 65);
        canvas.drawText(QRect(200, 15, 80, 50), Qt::AlignCenter | Qt::TextSingleLine, "Источник");
        canvas.setBrush(QBrush(brush, Qt::SolidPattern));
    }

    // Bit i places the flow meter of line i, and bit 5 + i places its sensors, named t1..t4 and
    // P1..P4.
    for (int i = 0; i < 4; ++i) {
        const TLine& l = line[i];
        if (has(i)) DrawFlowMeter(canvas, l.MeterX, l.Y, l.Direction, l.Label);
        if (has(5 + i)) {
            DrawTempSensor(canvas, l.TempX, l.Y, "t" + std::to_string(i + 1));
            DrawPressureSensor(canvas, l.PressureX, l.Y, "P" + std::to_string(i + 1));
        }
    }
    if (has(4)) DrawFlowMeter(canvas, line[4].MeterX, line[4].Y, line[4].Direction, line[4].Label);
}

void THeatSchemeView::ShowCurrentParams()
{
    // The low 7 bits of 30112 pick the heat-system-1 scheme, and bit 7 picks vocabulary entry 0 or
    // 1. An index above 30 falls back to 0, which keeps SchemeTable within heat system 1.
    int s1 = Reg(30112) & 0x7F;
    if (s1 > 30) s1 = 0;
    const int unit = Reg(30112) >> 7 & 1;
    int s2 = Reg(30113) & 0x7F;
    // In 30113 the scheme of heat system 2 is limited to 0..23, and bit 7 is the V5 bit passed to
    // SchemeFlags.
    if (s2 > 23) s2 = 0;
    const bool v5 = Reg(30113) >> 7 & 1;
    const uint32_t f = SchemeFlags(s1, s2, v5);
    auto bit = [f](int b) { return (f >> b & 1) != 0; };

    auto colour = [this](const QString& name, bool on) { SetValueColour(Control(name), on); };
    // A formula of 0 greys the Q and W current values of that heat system.
    const bool q1 = SchemeTable[s1].Formula != 0, q2 = SchemeTable[Sheme1Items + s2].Formula != 0;
    colour("Q1Current", q1);
    colour("W1Current", q1);
    colour("Q2Current", q2);
    colour("W2Current", q2);
    // Bit n-1 colours the flow values of channel n, and bit 4 + n colours its temperature and
    // pressure.
    for (int n = 1; n <= 4; ++n) {
        for (const char* pattern : {"G%1Current", "V%1Current", "g%1_Current", "v%1_Current"})
            colour(QString(pattern).arg(n), bit(n - 1));
        colour(QString("t%1Current").arg(n), bit(4 + n));
        colour(QString("P%1Current").arg(n), bit(4 + n));
    }
    for (const char* name : {"V5Current", "v5_Current", "TworkV5"}) colour(name, bit(4));
    colour("dt1Current", bit(20));
    colour("dt2Current", bit(21) || bit(22));

    auto* extended = Control<QCheckBox>("ExtendedPrecision");
    // ExtendedPrecision switches the counters from three decimals in 13 characters to six decimals
    // in 14.
    const std::string counter = extended && extended->isChecked() ? "%014.6f" : "%013.3f";
    auto edit = [this](const QString& name) { return Control<QLineEdit>(name); };
    auto minutes = [&](const char* name, uint16_t reg) { SetMinutesText(edit(name), RegisterU32(Reg, reg)); };
    auto bits = [this](const char* name, uint32_t v) {
        if (auto* b = dynamic_cast<TCustomBitEdit*>(Control(name))) b->SetBitFlags(int32_t(v));
    };

    minutes("TotalWorkTime", 30009);
    minutes("TotalOffPowerTime", 30011);
    // Signed hundredths: a register of 0xFF38 is -200 and shows -2.00.
    SetControlText(edit("t_ColdWaterCurrent"), int16_t(Reg(30013)) * 0.01, "%.2f");
    SetControlText(edit("P_ColdWaterCurrent"), Reg(30014) * 0.001, "%.3f");
    bits("SystemErrors", Reg(30015));
    bits("SystemFlags", Reg(30016));
    bits("DiscretteOutput", Reg(30017));
    // Counters sit four registers apart (Q1 30018, Q2 30022, G from 30026, V from 30042), while
    // the float values further down sit two apart.
    SetCounterText(edit("Q1Current"), &Reg(30018), counter);
    SetCounterText(edit("Q2Current"), &Reg(30022), counter);
    for (int n = 0; n < 4; ++n) SetCounterText(edit(QString("G%1Current").arg(n + 1)), &Reg(uint16_t(30026 + 4 * n)), counter);
    for (int n = 0; n < 5; ++n) SetCounterText(edit(QString("V%1Current").arg(n + 1)), &Reg(uint16_t(30042 + 4 * n)), counter);
    SetControlText(edit("W1Current"), RegisterFloat(Reg, 30062), "%.4f");
    SetControlText(edit("W2Current"), RegisterFloat(Reg, 30064), "%.4f");
    for (int n = 0; n < 4; ++n) SetControlText(edit(QString("g%1_Current").arg(n + 1)), RegisterFloat(Reg, uint16_t(30066 + 2 * n)), "%.4f");
    for (int n = 0; n < 5; ++n) SetControlText(edit(QString("v%1_Current").arg(n + 1)), RegisterFloat(Reg, uint16_t(30074 + 2 * n)), "%.4f");
    bits("NotStaffChanelCurrent", RegisterU32(Reg, 30084));
    bits("notStaffContureCurrent", RegisterU32(Reg, 30086));
    for (int n = 0; n < 4; ++n) {
        SetControlText(edit(QString("t%1Current").arg(n + 1)), int16_t(Reg(uint16_t(30088 + n))) * 0.01, "%.2f");
        SetControlText(edit(QString("P%1Current").arg(n + 1)), Reg(uint16_t(30092 + n)) * 0.001, "%.3f");
    }
    SetControlText(edit("dt1Current"), int16_t(Reg(30096)) * 0.01, "%.2f");
    SetControlText(edit("dt2Current"), int16_t(Reg(30097)) * 0.01, "%.2f");
    minutes("TworkConture1", 30098);
    minutes("TworkConture2", 30100);
    minutes("TworkV5", 30102);
    for (int n = 0; n < 4; ++n) SetMinutesText(edit(QString("Tns%1Current").arg(n + 1)), RegisterU32(Reg, uint16_t(30104 + 2 * n)));

    // The vocabulary index is 0 or 1 for the unit, 2 + s1 for the heat-system-1 scheme and 33 + s2
    // for the heat-system-2 scheme.
    const std::string unitText = Vocabulary(0 + unit);
    if (auto* e = edit("Sheme1Current"))
        e->setText(QString::fromStdString(Vocabulary(2 + s1) + "  " + unitText));
    if (auto* e = edit("Sheme2Current"))
        e->setText(QString::fromStdString(Vocabulary(33 + s2) + "  " + unitText));
}

THeatSchemeView::THeatSchemeView(TControlLookup lookup, TRegisterAccess reg, TOptions options,
                                 std::function<std::string(int)> vocabulary)
    : Lookup(std::move(lookup)), Reg(std::move(reg)), Options(options), Vocabulary(std::move(vocabulary))
{
}

namespace {

class TShemePaintBox : public QWidget {
public:
    TShemePaintBox(std::function<void(QPainter&)> paint, QSize size) : paint_(std::move(paint)) { setFixedSize(size); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The background is filled before the callback, so each paint starts from the button face.
        p.fillRect(rect(), BtnFaceColor());
        if (paint_) paint_(p);
    }

private:
    std::function<void(QPainter&)> paint_;
};

class TShemeItemDelegate : public QStyledItemDelegate {
public:
    using TDraw = std::function<void(QComboBox*, int, QPainter&, const QRect&, bool)>;
    TShemeItemDelegate(QComboBox* combo, TDraw draw) : QStyledItemDelegate(combo), combo_(combo), draw_(std::move(draw)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Selected items take the palette's highlight brush and text colour. draw_ may replace the
        // brush for unselected items, and save/restore keeps that change from reaching later
        // items.
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setBrush(selected ? option.palette.highlight() : option.palette.base());
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        draw_(combo_, index.row(), *painter, option.rect, selected);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Every item is 13 pixels high; only the width comes from the base delegate.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 13);
    }

private:
    QComboBox* combo_;
    TDraw draw_;
};

}  // namespace

QWidget* NewShemePaintBox(std::function<void(QPainter&)> paint, QSize size)
{
    // The widget has no parent yet, so the caller owns it until it is placed in a layout or
    // parent.
    return new TShemePaintBox(std::move(paint), size);
}

void SetShemeItemPainter(QComboBox* combo, std::function<void(QComboBox*, int, QPainter&, const QRect&, bool)> draw)
{
    // The combo becomes the delegate's parent, so Qt deletes the delegate with the combo; a null
    // combo gets no delegate.
    if (combo) combo->setItemDelegate(new TShemeItemDelegate(combo, std::move(draw)));
}

}  // namespace devcommon
