/*
 * Turns a heat scheme number into the formula texts and the picture shown on the settings page.
 * SchemeFormulas reads the scheme's flags from SchemeFlags and its formula indices from
 * ShemeTable. PaintTwoScheme gets the flags from its caller along with the scheme number. The
 * scheme's table group picks the layout, and its flag bits pick which pipes, meters and sensors
 * are drawn.
 */
#include "devices/family-twosystem/klrtwoscheme.h"

#include <QPainter>

#include "widgets/drawthermosheme.h"
#include "devices/kit/frame/heatscheme.h"
#include "devices/family-twosystem/klrtworecords.h"

namespace devcommon::klrtwo {

TSchemeFormulas SchemeFormulas(unsigned scheme)
{
    // A number past the table falls back to scheme 0, so ShemeTable and the flag lookup are never
    // indexed out of range.
    if (scheme >= unsigned(SchemeCount)) scheme = 0;
    const uint32_t f = SchemeFlags(scheme);
    const TTwoScheme& s = ShemeTable[scheme];
    auto bit = [f](int b) { return (f >> b & 1) != 0; };
    TSchemeFormulas t;
    t.Qo = HeatFormulaNames.Items[s.HeatFormula < 15 ? s.HeatFormula : 0];
    t.Qgvs = WaterFormulaNames.Items[s.WaterFormula < 4 ? s.WaterFormula : 0];
    // Channel bits 0-2 and mass bits 3-7 pick each mass text. For example, bit 0 with bit 3 gives
    // "M1=V1*ro1", while bit 0 alone gives just "V1".
    t.M1 = bit(0) && bit(3) ? "M1=V1*ro1" : bit(0) ? "V1" : bit(6) ? "M1=M2+M3" : "---";
    t.M2 = bit(1) && bit(4) ? "M2=V2*ro2" : bit(1) ? "V2" : "---";
    t.M3 = bit(2) && bit(7) ? "M3=V3*ro2" : bit(2) && bit(5) ? "M3=V3*ro3" : bit(2) ? "V3" : "---";
    // Bits 8 and 9 together give the summed form. Bit 8 alone names a mass difference when bit 3
    // is set, and a volume difference otherwise.
    t.dM = bit(8) && bit(9) ? "dM=(M1-M2)+M3"
           : bit(9)         ? "dM=M3"
           : bit(8)         ? (bit(3) ? "dM=M1-M2" : "dV=V1-V2")
                            : "---";
    return t;
}

namespace {

struct TPipe {
    int Start, Length, Y, Arrow, Temp, Pressure, Meter;
    QColor Colour;
    bool Reversed;
    const char *Flow, *T, *P;
};

void Bar(QPainter& c, int l, int t, int r, int b) { schemedraw::Fill(c, l, t, r, b); }

}  // namespace

void PaintTwoScheme(QPainter& c, unsigned scheme, uint32_t f)
{
    const int g = scheme < unsigned(SchemeCount) ? ShemeTable[scheme].Group : 0;
    auto bit = [f](int b) { return (f >> b & 1) != 0; };
    c.save();
    c.setBrush(Qt::black);
    c.setPen(QPen(Qt::black, 1));
    // The third pipe runs the other way unless a layout says otherwise.
    TPipe p[3] = {
        {10, 190, 40, 30, 60, 90, 130, Qt::red, false, "V1", "t1", "P1"},
        {10, 190, 90, 30, 60, 90, 130, Qt::red, false, "V2", "t2", "P2"},
        {10, 190, 140, 30, 60, 90, 130, Qt::red, true, "V3", "t3", "P3"},
    };
    // Moves a pipe's marks along with its start: arrow +20, temperature +50, pressure +80, meter
    // +120. In the defaults, start 10 puts the meter at 130.
    auto place = [](TPipe& pipe, int start) {
        pipe.Start = start, pipe.Arrow = start + 20, pipe.Temp = start + 50, pipe.Pressure = start + 80,
        pipe.Meter = start + 120;
    };
    // Midway between the first two lines: (40 + 90) / 2 = 65.
    const int m = (p[0].Y + p[1].Y) / 2;
    int x = 200;
    // Group 7 puts pipe 1 and the third pipe on y 40, with the source between them. Pipe 2 starts
    // at mid = (130 + 10 + 190 + 18) / 2 = 174 and ends at 490 like pipe 1. The bar at 174 joins
    // it to the top line.
    if (g == 7) {
        place(p[0], 300), place(p[1], 300);
        p[2].Y = 40;
        p[0].Start = 280, p[0].Length = 210;
        const int mid = (p[2].Meter + p[2].Start + p[2].Length + 18) / 2;
        p[1].Start = mid, p[1].Length = 190 + (300 - mid);
        Bar(c, mid - 3, 40, mid + 3, 93);
        p[2].Colour = Qt::blue;
        x = p[0].Start + p[0].Length;
    }
    if (g == 1 || g == 2 || g == 3 || g == 4 || g == 7) {
        Bar(c, x - 3, 37, x + 3, m - 15);
        Bar(c, x - 3, m + 15, x + 3, 93);
        c.setBrush(QBrush(Qt::black, Qt::VerPattern));
        c.setPen(QPen(Qt::black, 3));
        c.drawRect(QRect(x - 32, m - 15, 64, 30));
        c.setBrush(Qt::black);
    }
    if (g == 2) {
        place(p[2], x + 40);
        p[2].Y = m;
    }
    if (g == 3) {
        place(p[2], 70);
        Bar(c, 70, 90, 76, 140);
    }
    if (g == 6)
        for (TPipe& pipe : p) pipe.Colour = Qt::blue;
    // The difference formula (bit 8) and group 2 add a bridge from both lines to a stub at y 65.
    // Group 2 skips the stub's arrow because its third pipe starts there and draws its own.
    if ((bit(8) && g != 4) || g == 2) {
        Bar(c, x, 37, x + 40, 43);
        Bar(c, x, 87, x + 40, 93);
        Bar(c, x + 40, 37, x + 46, 93);
        Bar(c, x + 46, m - 3, x + 86, m + 3);
        if (g != 2) DrawFlowArrow(c, x + 66, m, p[2].Colour, false);
    }
    // A pipe is drawn when its channel bit or its bit among 3-5 is set.
    for (int i = 0; i < 3; ++i)
        if (bit(i) || bit(3 + i)) {
            Bar(c, p[i].Start, p[i].Y - 3, p[i].Start + p[i].Length, p[i].Y + 3);
            DrawFlowArrow(c, p[i].Arrow, p[i].Y, p[i].Colour, p[i].Reversed);
        }
    // This is drawn after the pipes, so the box fills the gap between the third pipe's end (200)
    // and pipe 1's start (280): width 80, centred at 240.
    if (g == 7) {
        const int width = p[0].Start - p[2].Start - p[2].Length;
        const int centre = (p[0].Start + p[2].Start + p[2].Length) / 2;
        const QRect box(centre - width / 2, 40 - 25, width, 50);
        c.setPen(QPen(Qt::black, 3));
        c.fillRect(box, BtnFaceColor());
        c.setBrush(Qt::NoBrush);
        c.drawRect(box);
        c.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf8("Источник"));
        c.setBrush(Qt::black);
        if (bit(20)) {
            Bar(c, 10, 137, 200, 143);
            DrawFlowArrow(c, 30, 140, Qt::blue, false);
            DrawFlowArrow(c, 180, 140, Qt::blue, false);
            DrawTempSensor(c, 60, 140, "tх");
        }
    }
    // Meters and sensors come last so they sit on top of the bars.
    for (int i = 0; i < 3; ++i) {
        if (bit(i)) DrawFlowMeter(c, p[i].Meter, p[i].Y, !p[i].Reversed, p[i].Flow);
        if (bit(3 + i)) {
            DrawTempSensor(c, p[i].Temp, p[i].Y, p[i].T);
            DrawPressureSensor(c, p[i].Pressure, p[i].Y, p[i].P);
        }
    }
    c.restore();
}

}  // namespace devcommon::klrtwo
