/*
 * Draws thermal-scheme symbols (flow arrow, flow meter, temperature and pressure sensors) around a
 * given point with QPainter. Each drawer sets a black pen of its width and its brush through
 * SetTools. A TColourKeeper on its stack restores the caller's pen colour and brush on return.
 * Labels go above and to the right of the symbol on the button-face colour, so lines under them do
 * not show through.
 */
#include "widgets/drawthermosheme.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

namespace {

// Puts the pen colour and the brush back; the pen width stays as the symbol set it.
class TColourKeeper {
public:
    explicit TColourKeeper(QPainter& canvas)
        : canvas_(canvas), penColour_(canvas.pen().color()), brush_(canvas.brush()) {}
    ~TColourKeeper() {
        QPen pen = canvas_.pen();
        pen.setColor(penColour_);
        canvas_.setPen(pen);
        canvas_.setBrush(brush_);
    }

private:
    QPainter& canvas_;
    QColor penColour_;
    QBrush brush_;
};

void SetTools(QPainter& canvas, const QColor& brush, int penWidth) {
    QPen pen(Qt::black);
    pen.setWidth(penWidth);
    // Mitred joins keep the arrow and chevron corners sharp.
    pen.setJoinStyle(Qt::MiterJoin);
    canvas.setPen(pen);
    canvas.setBrush(brush);
}

// Rectangle fills leave out the right and bottom edge.
void FillBox(QPainter& canvas, int l, int t, int r, int b) {
    // Example: x - 2 to x + 2 fills four columns, x - 2 through x + 1, with the brush SetTools
    // chose.
    canvas.fillRect(QRect(l, t, r - l, b - t), canvas.brush());
}

void Ellipse(QPainter& canvas, int l, int t, int r, int b) {
    // Shrunk by one so the outline ends at r - 1 and b - 1, like FillBox.
    canvas.drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
}

// The label's top-left corner at (x, y), on an opaque face-coloured background.
void Label(QPainter& canvas, int x, int y, const std::string& label) {
    if (label.empty()) return;
    const QString text = QString::fromStdString(label);
    const QFontMetrics fm(canvas.font());
    const QRect box(x, y, fm.horizontalAdvance(text), fm.height());
    canvas.fillRect(box, BtnFaceColor());
    canvas.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace

// The application palette's button colour, not any widget's.
QColor BtnFaceColor() { return QGuiApplication::palette().color(QPalette::Button); }

void DrawFlowArrow(QPainter& canvas, int x, int y, const QColor& colour, bool pointLeft) {
    TColourKeeper keep(canvas);
    SetTools(canvas, colour, 1);
    // d = 1 puts the tip at x - 10 and the 14-pixel base at x + 10.
    const int d = pointLeft ? 1 : -1;
    canvas.drawPolygon(QPolygon({QPoint(x - 10 * d, y), QPoint(x + 10 * d, y + 7), QPoint(x + 10 * d, y - 7)}));
}

void DrawFlowMeter(QPainter& canvas, int x, int y, bool pointRight, const std::string& label) {
    TColourKeeper keep(canvas);
    SetTools(canvas, BtnFaceColor(), 2);
    Ellipse(canvas, x - 18, y - 18, x + 18, y + 18);
    const int d = pointRight ? 1 : -1;
    // The chevron's tip touches the circle's edge at x + 18 on the side it points to.
    const QPoint chevron[] = {QPoint(x - 13 * d, y - 12), QPoint(x + 18 * d, y), QPoint(x - 13 * d, y + 12)};
    canvas.drawPolyline(chevron, 3);
    Label(canvas, x + 13, y - 30, label);
}

void DrawTempSensor(QPainter& canvas, int x, int y, const std::string& label) {
    TColourKeeper keep(canvas);
    SetTools(canvas, Qt::black, 1);
    FillBox(canvas, x - 2, y - 20, x + 2, y);
    // The bulb, 10 across, is centred on the top of the stem at y - 20.
    Ellipse(canvas, x - 5, y - 25, x + 5, y - 15);
    Label(canvas, x + 10, y - 30, label);
}

void DrawPressureSensor(QPainter& canvas, int x, int y, const std::string& label) {
    TColourKeeper keep(canvas);
    SetTools(canvas, Qt::black, 1);
    FillBox(canvas, x - 10, y - 10, x + 10, y - 6);
    // The stem rises from the plate's bottom edge up to y - 25.
    FillBox(canvas, x - 2, y - 25, x + 2, y - 6);
    Label(canvas, x + 7, y - 30, label);
}
