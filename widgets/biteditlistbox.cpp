/*
 * Lays the bit cells out in one column with each bit's name to its right. It paints the names with
 * the focused selection highlighted. A press on a name selects that bit, while a press on its cell
 * toggles it through the base.
 */
#include "widgets/biteditlistbox.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

TBitEditListBox::TBitEditListBox(QWidget* parent) : TCustomBitEdit(parent) {}

// Example: cell 16, border 1, bit 2 not inverted gives QRect(3, 35, 14, 14).
QRect TBitEditListBox::GetBitRect(int index) const {
    const int s = cellSize_, k = LayoutIndex(index), b = BitBorder();
    return QRect(2 + b, k * s + 2 + b, s - 2 * b, s - 2 * b);
}

// Runs from the right of the cell to the inner right edge, over the same rows as the cell.
QRect TBitEditListBox::GetTitleRect(int index) const {
    const int s = cellSize_, k = LayoutIndex(index), b = BitBorder();
    const int l = s + 2 + b, t = k * s + 2 + b, r = width() - 2 - b, bottom = (k + 1) * s + 2 - b;
    return QRect(l, t, r - l, bottom - t);
}

QSize TBitEditListBox::sizeHint() const {
    const QFontMetrics fm(font());
    int widest = 0;
    for (const auto& item : Items()) widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(item)));
    const int s = CalcCellSize();
    return QSize(s + widest + 8, ItemCount() * s + 4);
}

// Only the selected name of a focused list is highlighted.
void TBitEditListBox::DoPaint(QPainter& canvas, const QRect&) {
    for (int i = 0; i < ItemCount(); ++i) {
        const QRect t = GetTitleRect(i);
        QColor textColour = palette().color(QPalette::WindowText);
        if (i == SelectedItem() && Focused()) {
            canvas.fillRect(t, palette().color(QPalette::Highlight));
            QStyleOptionFocusRect o;
            o.initFrom(this);
            o.rect = t;
            o.backgroundColor = palette().color(QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &canvas, this);
            textColour = palette().color(QPalette::HighlightedText);
        }
        canvas.setPen(textColour);
        canvas.drawText(t.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                        QString::fromStdString(Items()[i]));
    }
}

void TBitEditListBox::mousePressEvent(QMouseEvent* e) {
    TCustomBitEdit::mousePressEvent(e);
    const QPoint pt = e->position().toPoint();
    for (int i = 0; i < ItemCount(); ++i) {
        // Title rectangles start right of the cells, so the base's toggle and this selection never
        // both match one press.
        if (GetTitleRect(i).contains(pt)) {
            SetSelectedItem(i);
            update();
            break;
        }
    }
}
