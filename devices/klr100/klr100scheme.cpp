// The heat schemes of a КЛР-Н100 contour: which channels and formulas each
// of the 41 schemes uses, the controls and values a scheme leaves unused, the
// scheme drop-down's family colours and the picture of the contour.
#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QPainter>
#include <QPen>
#include <cstring>

#include "widgets/biteditcombobox.h"
#include "widgets/drawthermosheme.h"
#include "devices/kit/frame/heatscheme.h"
#include "devices/klr100/klr100frame.h"

namespace KLR_100_namespace {

using namespace devcommon;

// One row per scheme number gives its configuration bits, heating formula and hot water formula.
// For example, scheme 5 is {0x03D, 1, 3}. Row 0 is all zero because the free scheme's values are
// read from the contour block instead. Heating numbers stay within 0..13 and hot water numbers
// within 0..6, the sizes of the two mask tables below.
const TSchemeRow ShemeTable[SchemeCount] = {
    {0x000, 0, 0},  {0x019, 1, 0},  {0x01A, 2, 0},  {0x0DB, 1, 0},  {0x0DB, 2, 0},  {0x03D, 1, 3},  {0x03E, 2, 3},
    {0x0FF, 1, 3},  {0x0FF, 2, 3},  {0x03D, 1, 2},  {0x03E, 2, 1},  {0x03E, 2, 2},  {0x03E, 2, 3},  {0x07F, 1, 2},
    {0x07F, 2, 1},  {0x07F, 2, 2},  {0x07F, 2, 3},  {0x15B, 1, 5},  {0x15B, 2, 4},  {0x15B, 2, 5},  {0x17B, 2, 6},
    {0x05B, 3, 0},  {0x05B, 4, 0},  {0x05B, 5, 0},  {0x07F, 3, 3},  {0x07F, 4, 3},  {0x07F, 5, 3},  {0x03D, 6, 0},
    {0x03E, 7, 0},  {0x07F, 6, 0},  {0x07F, 7, 0},  {0x024, 0, 3},  {0x02D, 8, 3},  {0x03F, 9, 3},  {0x009, 0, 0},
    {0x01B, 0, 0},  {0x03F, 0, 0},  {0x07F, 10, 0}, {0x07F, 11, 0}, {0x07F, 12, 0}, {0x07F, 13, 0},
};
// Indexed by heating formula number. These are the extra use-mask bits the formula needs: 0x2000
// brings in dt1_Lo and reactions 4 and 5, and 0xC000 brings in dt2_Lo and reactions 6 and 7 (see
// EnableSchemeControls).
const uint16_t QotoplFormulaMasks[14] = {0x0000, 0x2000, 0x2000, 0x2C00, 0x2C00, 0x2C00, 0xA000,
                                         0x6000, 0x0400, 0x0C00, 0xA000, 0xA800, 0x2800, 0x2400};
// Hot water formulas 1..3 and 4..6 share the same three bits. Those bits turn on contour reactions
// 1, 2 and 3.
const uint16_t QgvsFormulaMasks[7] = {0x0000, 0x0400, 0x0800, 0x1000, 0x0400, 0x0800, 0x1000};
// Family of each scheme: 0 is only the free scheme, 1 is schemes 1..8, 2 is 9..20, 3 is 21..26, 4
// is 27..30 and 37..40, 5 is 31..33, and 6 is 34..36. The family picks the drop-down colour and
// the layout of the picture.
const uint8_t ShemeGroups[SchemeCount] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                          3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 6, 6, 6, 4, 4, 4, 4};

namespace {
// Returns the configuration bits ORed with both formula masks. A formula number outside its table
// adds nothing. Example: scheme 5 gives 0x03D | 0x2000 | 0x1000 = 0x303D, with heating 1 and hot
// water 3.
TSchemeUse Use(uint16_t configuration, int heating, int hotWater)
{
    const uint16_t h = heating >= 0 && heating < 14 ? QotoplFormulaMasks[heating] : 0;
    const uint16_t w = hotWater >= 0 && hotWater < 7 ? QgvsFormulaMasks[hotWater] : 0;
    return {uint16_t(configuration | h | w), heating, hotWater};
}
}  // namespace

TSchemeUse CurrentSchemeUse(uint16_t shemeWord)
{
    // Only the low 7 bits hold the scheme number, so a word of 0x0085 selects scheme 5.
    const int n = shemeWord & 0x7F;
    // The free scheme, and a number past the table, leave every value in use.
    if (n == 0 || n >= SchemeCount) return {0xFFFF, 1, 1};
    return Use(ShemeTable[n].Configuration, ShemeTable[n].Heating, ShemeTable[n].HotWater);
}

TSchemeUse SettingsSchemeUse(const std::array<uint16_t, ContourSettingsWords>& block)
{
    // A scheme number past the table has no row: its settings are taken as
    // those of the free scheme, from the block itself.
    const int n = block[0] & 0x7F;
    // Words 11, 12 and 13 are the byte offsets 22, 24 and 26 that GetTsSettings fills. It writes
    // them only when the free scheme is chosen and zeroes them otherwise.
    if (n == 0 || n >= SchemeCount) return Use(block[11], block[12], block[13]);
    return Use(ShemeTable[n].Configuration, ShemeTable[n].Heating, ShemeTable[n].HotWater);
}

// ---- the frame's scheme view ---------------------------------------------------------

void TKLR100_Frame::ShowSchemeConfiguration(int contour)
{
    // ShowSchemeConfiguration fills the two formula combos and the configuration bit edit. For a
    // fixed scheme the values come from its table row. For the free scheme, or a number past the
    // table, they come from words 12, 13 and 11 of the contour's own block. The controls are then
    // locked or unlocked, and the picture is repainted.
    if (contour < 0 || contour >= ContourCount) return;
    const auto& block = Exchange().ContureSettings[size_t(contour)];
    const int n = block[0];
    const bool free = n == 0 || n >= SchemeCount;
    const int heating = free ? block[12] : ShemeTable[n].Heating;
    const int hotWater = free ? block[13] : ShemeTable[n].HotWater;
    const uint16_t configuration = free ? block[11] : ShemeTable[n].Configuration;
    for (auto [name, index] : {std::pair{"QotoplComboBox", heating}, std::pair{"QgvsComboBox", hotWater}}) {
        if (auto* c = Control<QComboBox>(name)) {
            // A formula number at or past the combo's item count leaves the combo with no
            // selection (-1) instead of an invalid index.
            c->setCurrentIndex(index < c->count() ? index : -1);
            // Only the free scheme lets the engineer choose its formulas.
            c->setEnabled(free);
        }
    }
    if (auto* c = dynamic_cast<TBitEditComboBox*>(ControlWidget("Configuration"))) {
        c->SetBitFlags(configuration);
        c->SetReadOnly(!free);
    }
    // The paint box is null until BuildContourPages has created it.
    if (ShemePaintBox) ShemePaintBox->update();
}

void TKLR100_Frame::ShemeContureChange()
{
    // Stores the drop-down index into word 0 of the current contour's block. No combo, no
    // selection (-1) or index 0 all store 0, the free scheme. The store must come before the two
    // refresh calls, because both of them read word 0.
    if (CurrentConture < 0 || CurrentConture >= ContourCount) return;
    auto& block = Exchange().ContureSettings[size_t(CurrentConture)];
    const auto* c = Control<QComboBox>("ShemeConture");
    block[0] = uint16_t(c && c->currentIndex() > 0 ? c->currentIndex() : 0);
    ShowSchemeConfiguration(CurrentConture);
    EnableSchemeControls(CurrentConture);
}

void TKLR100_Frame::ConfigurationChange()
{
    // A fixed scheme's bits come with a repaint of their own; only the free
    // configuration's toggled bits need the picture redrawn here.
    const auto* c = dynamic_cast<TCustomBitEdit*>(ControlWidget("Configuration"));
    // ShowSchemeConfiguration makes the bit edit read-only for every fixed scheme, so this returns
    // early for all schemes except the free one.
    if (!c || c->ReadOnly()) return;
    if (ShemePaintBox) ShemePaintBox->update();
}

void TKLR100_Frame::EnableSchemeControls(int contour)
{
    // Sets each dependent control's look from the scheme's use mask. Unlike CurrentSchemeUse, the
    // free scheme here does not get 0xFFFF: its mask is built from the block's own configuration
    // and formula words.
    if (contour < 0 || contour >= ContourCount) return;
    const TSchemeUse use = SettingsSchemeUse(Exchange().ContureSettings[size_t(contour)]);
    const uint16_t m = use.Mask;
    auto look = [this](const QString& name, bool inUse) {
        if (QWidget* w = ControlWidget(name)) schemedraw::SetLook(w, inUse);
    };
    // The contracted energy values are in use only when their formula is not 0, "Q=0".
    look("Wo_Contract", use.Heating != 0);
    look("Wgvs_Contract", use.HotWater != 0);
    // Bits 6 and 7 are the two G1/G2 balance checks in ConfigurationNames. Either one brings Кпр
    // into use.
    look("KprConture", m & 0xC0);
    look("dt1_Lo", m & 0x2000);
    look("dt2_Lo", m & 0xC000);
    for (const char* r : {"ContureReaction4", "ContureReaction5"}) look(r, m & 0x2000);
    for (const char* r : {"ContureReaction6", "ContureReaction7"}) look(r, m & 0xC000);
    // Index to suffix, matching Symbol() on the settings page: 0..9 stay digits, and 10..29 become
    // 'A'..'T'.
    const char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRST";
    // Bit j is the flow of pipe j+1 and bit 3+j is its temperature and pressure pair. For j = 0,
    // the flow reactions are 0, 3, 6 and 9, and the channel reactions are C, F, I, L, O and R.
    for (int j = 0; j < 3; ++j) {
        const bool flow = m >> j & 1, channel = m >> (3 + j) & 1;
        const QString n = QString::number(j + 1);
        for (const char* p : {"Chanel_g", "Contract_g", "Hi_g", "Lo_g", "Ots_g"}) look(p + n, flow);
        for (int k = j; k < 12; k += 3) look(QString("ChanelReaction") + symbols[k], flow);
        for (const char* p : {"Chanel_t", "Contract_t", "Hi_t", "Lo_t", "Chanel_P", "Contract_P", "Hi_P", "Lo_P"})
            look(p + n, channel);
        for (int k = 12 + j; k < 30; k += 3) look(QString("ChanelReaction") + symbols[k], channel);
    }
    // Reactions 1..3 follow the hot water formula bits 0x400, 0x800 and 0x1000. Reaction 1 also
    // follows heating formulas that set 0x400 or 0x800.
    look("ContureReaction1", m & 0x400);
    look("ContureReaction2", m & 0x800);
    look("ContureReaction3", m & 0x1000);
    // Reactions 8 and 9 follow configuration bit 6, and A and B follow bit 7: the same two balance
    // checks that enable Кпр.
    for (const char* r : {"ContureReaction8", "ContureReaction9"}) look(r, m & 0x40);
    for (const char* r : {"ContureReactionA", "ContureReactionB"}) look(r, m & 0x80);
}

void TKLR100_Frame::ShemeContureDrawItem(QComboBox* combo, int index, QPainter& canvas, const QRect& rect,
                                         bool selected)
{
    // Indexed by family. Families 0, 2 and 6 are cyan and family 4 is light blue. Families 1, 3
    // and 5 have an invalid colour and fall through to the ordinary item drawing.
    static const QColor colours[] = {Qt::cyan, QColor(), Qt::cyan, QColor(), QColor(166, 202, 240), QColor(),
                                     Qt::cyan};
    const QColor colour = index >= 0 && index < SchemeCount ? colours[ShemeGroups[index]] : QColor();
    // A selected row always goes to schemedraw::DrawItem, so the selection highlight replaces the
    // family colour.
    if (colour.isValid() && !selected) {
        canvas.fillRect(rect, colour);
        canvas.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter, combo->itemText(index));
        return;
    }
    schemedraw::DrawItem(canvas, rect, combo->itemText(index), selected, false);
}

void TKLR100_Frame::ShemePaintBoxPaint(QPainter& canvas)
{
    using schemedraw::Fill;
    // The layout is chosen by the drop-down's current family. The pipes come from the bit edit's
    // current flags, not from the stored block, so toggled bits show before they are written.
    const auto* combo = Control<QComboBox>("ShemeConture");
    const int item = combo ? combo->currentIndex() : -1;
    const int g = item >= 0 && item < SchemeCount ? ShemeGroups[item] : 0;
    const auto* bitsEdit = dynamic_cast<TBitEditComboBox*>(ControlWidget("Configuration"));
    const uint32_t B = bitsEdit ? uint32_t(bitsEdit->BitFlags()) : 0;
    // Per pipe: start x, length, y, then the x of its arrow (a), temperature sensor (tx), pressure
    // sensor (px) and flow meter (fx), its colour and its flow meter label.
    struct TPipe {
        int x, len, y, a, tx, px, fx;
        QColor c;
        std::string label;
    } p[3] = {{10, 190, 40, 30, 60, 90, 130, Qt::red, "G1"},
              {10, 190, 90, 30, 60, 90, 130, Qt::red, "G2"},
              {10, 190, 140, 30, 60, 90, 130, Qt::red, "G3"}};
    // cx is the x of the hatched link between pipes 1 and 2. R is passed to pipe 2's arrow and,
    // negated, to its flow meter.
    int cx = 200;
    bool R = true;
    canvas.setBrush(Qt::black);
    canvas.setPen(QPen(Qt::black, 1));
    // Halfway between pipes 1 and 2: (40 + 90) / 2 = 65.
    const int mid = (p[0].y + p[1].y) / 2;
    // Family 2 moves pipe 3 to the right of the link, at mid height. It starts at 200 + 32 = 232
    // and with length 160 ends at 392.
    if (g == 2) p[2] = {cx + 65 / 2, 160, mid, 252, 282, 312, 352, p[2].c, p[2].label};
    // Family 4 puts pipe 3, in blue, at the top left. Pipes 1 and 2 shift to x 200..392, the link
    // moves to x 392, and two bars join the left side to pipe 2's start.
    if (g == 4) {
        p[2] = {10, 190, 40, 30, 50, 80, 115, Qt::blue, "G3"};
        for (int k = 0; k < 2; ++k) p[k].x = 200, p[k].len = 192, p[k].a = 240, p[k].tx = 260, p[k].px = 290, p[k].fx = 325;
        cx = 392;
        Fill(canvas, 143, 37, 149, 93);
        Fill(canvas, 143, 87, 200, 93);
    }
    // Families 1..4 draw the link. Two bars run from the pipes to a 64×30 hatched box centred on
    // (cx, mid), then the brush goes back to solid for the pipes.
    if (g >= 1 && g <= 4) {
        Fill(canvas, cx - 3, p[0].y - 3, cx + 3, mid - 15);
        Fill(canvas, cx - 3, mid + 15, cx + 3, p[1].y + 3);
        canvas.setBrush(QBrush(Qt::black, Qt::VerPattern));
        canvas.setPen(QPen(Qt::black, 3));
        canvas.drawRect(QRect(cx - 32, mid - 15, 64, 30));
        canvas.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    }
    // Family 3 adds a branch. Short stubs on pipes 1 and 2 are joined by a vertical bar, and a
    // stub leaves it at mid height to cx + 86 with its own arrow. Pipe 3 is lengthened by 46, from
    // 190 to 236.
    if (g == 3) {
        Fill(canvas, cx, p[0].y - 3, cx + 40, p[0].y + 3);
        Fill(canvas, cx, p[1].y - 3, cx + 40, p[1].y + 3);
        Fill(canvas, cx + 40, p[0].y - 3, cx + 46, p[1].y + 3);
        Fill(canvas, cx + 46, mid - 3, cx + 86, mid + 3);
        DrawFlowArrow(canvas, cx + 66, mid, p[2].c, false);
        p[2].len += 46;
    }
    if (g == 5 || g == 6 || g == 0) R = false;
    if (g == 6)
        for (int k = 0; k < 3; ++k) p[k].c = Qt::blue, p[k].label = "V" + std::to_string(k + 1);
    // In the free scheme, a pipe without its temperature and pressure bit is drawn blue and
    // labelled V1..V3 instead of G1..G3.
    if (g == 0)
        for (int k = 0; k < 3; ++k)
            if (!(B >> (3 + k) & 1)) p[k].c = Qt::blue, p[k].label = "V" + std::to_string(k + 1);
    for (int k = 0; k < 3; ++k) {
        // Family 2 always draws pipe 3, even when neither of its bits is set.
        const bool drawn = (B >> k & 1) || (B >> (3 + k) & 1) || (k == 2 && g == 2);
        if (!drawn) continue;
        Fill(canvas, p[k].x, p[k].y - 3, p[k].x + p[k].len, p[k].y + 3);
        DrawFlowArrow(canvas, p[k].a, p[k].y, p[k].c, k == 1 && R);
    }
    if (g == 4) {
        // Centre of the source box. In family 4, p[2].fx is 115 and p[0].a is 240, so sx = (115 +
        // 240 + 28) / 2 = 191. The brush is saved and restored so the instruments drawn next keep
        // the solid fill.
        const int sx = (p[2].fx + p[0].a + 28) / 2;
        const QBrush brush = canvas.brush();
        canvas.setPen(QPen(Qt::black, 3));
        canvas.setBrush(BtnFaceColor());
        const QRect box(sx - 30, p[0].y - 25, 60, 50);
        canvas.drawRect(box);
        canvas.drawText(box, Qt::AlignCenter, "Источник");
        canvas.setBrush(brush);
    }
    // Instruments are drawn last so they sit on top of the pipes and the source box.
    for (int k = 0; k < 3; ++k) {
        if (B >> k & 1) DrawFlowMeter(canvas, p[k].fx, p[k].y, !(k == 1 && R), p[k].label);
        if (B >> (3 + k) & 1) {
            DrawTempSensor(canvas, p[k].tx, p[k].y, "t" + std::to_string(k + 1));
            DrawPressureSensor(canvas, p[k].px, p[k].y, "P" + std::to_string(k + 1));
        }
    }
}

}  // namespace KLR_100_namespace
