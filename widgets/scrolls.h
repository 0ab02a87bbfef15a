#pragma once
#include <QRect>

class QScrollBar;
class QWidget;

// Scroll bookkeeping for one window in both directions: the size of a unit and
// of a line step, the page steps and largest positions worked out from the
// visible area, and the rectangle whose contents move. The positions live in
// the window's own scroll bars; the grid owns one of these and calls it from
// its size, header and scroll handling.
struct Scroller {
    // What a scroll bar asks for (the same for both directions).
    enum Code {
        LineUp = 0,
        LineDown = 1,
        PageUp = 2,
        PageDown = 3,
        ThumbPosition = 4,  // the final thumb position: ignored, the thumb track already moved
        ThumbTrack = 5,
        Top = 6,
        Bottom = 7,
        EndScroll = 8,
    };
    // How the contents move.
    enum Flags {
        ScrollChildren = 0x0001,  // child widgets inside the rectangle move with it
        Invalidate = 0x0002,      // the uncovered strip is repainted (always so with Qt)
    };

    // Nothing happens until the window and its bars are bound.
    QWidget* Window = nullptr;
    QScrollBar* HorzBar = nullptr;
    QScrollBar* VertBar = nullptr;

    int VertPage = 0;   // in vertical units
    int HorzPage = 0;   // in horizontal units
    int VertLine = 1;
    int HorzLine = 1;
    int VertMax = 0;    // largest position, in vertical units
    int HorzMax = 0;
    int VertUnit = 1;   // pixels per vertical unit
    int HorzUnit = 1;
    QRect VertRect;     // the area that moves in vertical scrolling
    QRect HorzRect;     // the area that moves in horizontal scrolling

    void Bind(QWidget* window, QScrollBar* horz, QScrollBar* vert);

    // total: content width in horizontal units; rect: the visible area.
    void SetHorzRange(int total, const QRect& rect);
    // count: content height in vertical units; rect: the visible area.
    void SetVertRange(int count, const QRect& rect);
    // The position is taken apart from the code (not packed into 16 bits as a
    // message would carry it), so tables of more than 32767 rows still scroll.
    void ScrollHorz(int code, int pos, int flags);
    void ScrollVert(int code, int pos, int flags);
};
