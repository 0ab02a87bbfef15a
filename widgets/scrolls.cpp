#include "widgets/scrolls.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>
#include <algorithm>

namespace {

// One direction's share of the record; both directions run the same steps.
struct Axis {
    QScrollBar* bar;
    int& page;
    int line;
    int& max;
    int unit;
    QRect& rect;
};

void SetRange(const Axis& a, int total, const QRect& rect, int visiblePixels) {
    a.rect = rect;
    const int visible = visiblePixels / a.unit;
    a.page = std::max(visible - a.line, a.line);
    a.max = std::max(total - std::max(visible, 1), 0);
    // A Qt bar's maximum is the largest position and its page step sizes the
    // thumb; together they show the range 0 .. total - 1 with a page of 'visible'.
    a.bar->setRange(0, a.max);
    a.bar->setPageStep(visible);
    a.bar->setSingleStep(a.line);
}

// Returns how far the position moved (old - new), in units.
int Scroll(const Axis& a, int code, int pos) {
    const int p = a.bar->value();
    int n;
    switch (code) {
    case Scroller::LineUp: n = p - a.line; break;
    case Scroller::LineDown: n = p + a.line; break;
    case Scroller::PageUp: n = p - a.page; break;
    case Scroller::PageDown: n = p + a.page; break;
    case Scroller::ThumbTrack: n = pos; break;
    case Scroller::Top: n = 0; break;
    case Scroller::Bottom: n = a.max; break;
    default: return 0;
    }
    n = std::clamp(n, 0, a.max);
    {
        // The move is ours to make below; the scroll area must not repaint
        // everything on its own for it.
        QSignalBlocker block(a.bar);
        a.bar->setValue(n);
    }
    return p - n;
}

void MoveContents(QWidget* w, int dx, int dy, const QRect& rect, int flags) {
    if (dx == 0 && dy == 0) return;
    if (!(flags & Scroller::ScrollChildren)) {
        w->scroll(dx, dy, rect);
        return;
    }
    w->scroll(dx, dy, rect);
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->geometry().intersects(rect)) child->move(child->pos() + QPoint(dx, dy));
}

}  // namespace

void Scroller::Bind(QWidget* window, QScrollBar* horz, QScrollBar* vert) {
    Window = window;
    HorzBar = horz;
    VertBar = vert;
}

void Scroller::SetHorzRange(int total, const QRect& rect) {
    if (!Window) return;
    SetRange({HorzBar, HorzPage, HorzLine, HorzMax, HorzUnit, HorzRect}, total, rect, rect.width());
}

void Scroller::SetVertRange(int count, const QRect& rect) {
    if (!Window) return;
    SetRange({VertBar, VertPage, VertLine, VertMax, VertUnit, VertRect}, count, rect, rect.height());
}

void Scroller::ScrollHorz(int code, int pos, int flags) {
    if (!Window) return;
    const int moved = Scroll({HorzBar, HorzPage, HorzLine, HorzMax, HorzUnit, HorzRect}, code, pos);
    MoveContents(Window, moved * HorzUnit, 0, HorzRect, flags);
}

void Scroller::ScrollVert(int code, int pos, int flags) {
    if (!Window) return;
    const int moved = Scroll({VertBar, VertPage, VertLine, VertMax, VertUnit, VertRect}, code, pos);
    MoveContents(Window, 0, moved * VertUnit, VertRect, flags);
}
