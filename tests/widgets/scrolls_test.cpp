/*
 * Tests Scroller, which is bound to a window and two scroll bars. Its range setters derive each
 * bar's range, a largest position and a paging step from a content size and a client rectangle.
 * ScrollVert and ScrollHorz apply scroll codes, clamp the new position and, with ScrollChildren,
 * move the window's children by the distance scrolled. Vertical positions count rows of VertUnit
 * pixels; horizontal ones count pixels, with HorzLine pixels per line. The single marker child
 * shows how far the contents moved.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>

#include "widgets/scrolls.h"

namespace {

// A window with one child that marks how far the contents moved (the child is
// moved with them when ScrollChildren is given), and its two bars.
struct ScrollerFixture : ::testing::Test {
    QWidget window;
    QWidget* marker = new QWidget(&window);
    QScrollBar horz{Qt::Horizontal};
    QScrollBar vert{Qt::Vertical};
    Scroller s;

    void SetUp() override {
        window.resize(300, 357);
        marker->setGeometry(100, 100, 10, 10);
        // One row per vertical line step and 17 pixels per row; ten pixels per horizontal line
        // step and one pixel per horizontal unit.
        s.VertLine = 1;
        s.HorzLine = 10;
        s.VertUnit = 17;
        s.HorzUnit = 1;
        s.Bind(&window, &horz, &vert);
    }
    // 40 rows with room for 20 below a 17-pixel header.
    void FortyRows() { s.SetVertRange(40, QRect(0, 17, 300, 340)); }
};

// 340 pixels hold 340 / 17 = 20 rows, so the largest position is 40 - 20 = 20. The bar's page is
// 20, while VertPage, the step used by PageUp and PageDown, is one less.
TEST_F(ScrollerFixture, VerticalRangeFromVisibleRows) {
    FortyRows();
    EXPECT_EQ(vert.minimum(), 0);
    EXPECT_EQ(vert.maximum(), 20);  // the bar shows 0..39 with a page of 20
    EXPECT_EQ(vert.pageStep(), 20);
    EXPECT_EQ(s.VertMax, 20);
    EXPECT_EQ(s.VertPage, 19);
    EXPECT_EQ(s.VertRect, QRect(0, 17, 300, 340));
}

// The largest position is 1000 - 300 = 700, and a page is the client width less one line: 300 - 10
// = 290. With a 5-pixel client the page is still one line (10), and the maximum is 995. With no
// width at all the maximum is 999.
TEST_F(ScrollerFixture, HorizontalRangeAndPageStep) {
    s.SetHorzRange(1000, QRect(0, 0, 300, 357));
    EXPECT_EQ(s.HorzMax, 700);
    EXPECT_EQ(s.HorzPage, 290);
    EXPECT_EQ(horz.maximum(), 700);
    // Less room than a line still pages by one line.
    s.SetHorzRange(1000, QRect(0, 0, 5, 357));
    EXPECT_EQ(s.HorzPage, 10);
    EXPECT_EQ(s.HorzMax, 995);
    // No room at all: every position but the last is reachable.
    s.SetHorzRange(1000, QRect(0, 0, 0, 357));
    EXPECT_EQ(s.HorzMax, 999);
}

// PageDown moves VertPage (19) rows and clamps at 20, and PageUp from 15 clamps at 0. ThumbTrack
// takes pos, clamped to 0..20. ThumbPosition, EndScroll and an unknown code leave the position
// alone. The marker must move up by 17 pixels for every row the position grows.
TEST_F(ScrollerFixture, VerticalCodesMoveAndClamp) {
    struct Case {
        int code, pos, from, to;
    } cases[] = {
        {Scroller::LineDown, 0, 5, 6},
        {Scroller::LineUp, 0, 5, 4},
        {Scroller::LineUp, 0, 0, 0},
        {Scroller::PageDown, 0, 0, 19},
        {Scroller::PageDown, 0, 15, 20},  // clamped to the largest position
        {Scroller::PageUp, 0, 15, 0},
        {Scroller::ThumbTrack, 12, 3, 12},
        {Scroller::ThumbTrack, 99, 3, 20},
        {Scroller::ThumbTrack, -4, 3, 0},
        {Scroller::Top, 0, 9, 0},
        {Scroller::Bottom, 0, 9, 20},
        {Scroller::ThumbPosition, 12, 3, 3},  // the final thumb position is ignored
        {Scroller::EndScroll, 0, 3, 3},
        {42, 0, 3, 3},
    };
    FortyRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.from);
        vert.setValue(c.from);
        marker->move(100, 100);
        s.ScrollVert(c.code, c.pos, Scroller::Invalidate | Scroller::ScrollChildren);
        EXPECT_EQ(vert.value(), c.to);
        EXPECT_EQ(marker->y(), 100 + (c.from - c.to) * 17);  // contents move up as the position grows
        EXPECT_EQ(marker->x(), 100);
    }
}

// Without ScrollChildren the bar still moves, but the children stay where they were.
TEST_F(ScrollerFixture, ChildrenStayWithoutTheFlag) {
    FortyRows();
    vert.setValue(15);
    s.ScrollVert(Scroller::PageDown, 0, Scroller::Invalidate);
    EXPECT_EQ(vert.value(), 20);
    EXPECT_EQ(marker->pos(), QPoint(100, 100));
}

// LineDown adds HorzLine (10) pixels and shifts the marker 10 left. PageUp from 110 by 290 clamps
// at 0, shifting it 110 right.
TEST_F(ScrollerFixture, HorizontalCodesMoveByPixels) {
    s.SetHorzRange(1000, QRect(0, 0, 300, 357));
    horz.setValue(100);
    s.ScrollHorz(Scroller::LineDown, 0, Scroller::Invalidate | Scroller::ScrollChildren);
    EXPECT_EQ(horz.value(), 110);
    EXPECT_EQ(marker->x(), 90);
    s.ScrollHorz(Scroller::PageUp, 0, Scroller::Invalidate | Scroller::ScrollChildren);
    EXPECT_EQ(horz.value(), 0);
    EXPECT_EQ(marker->x(), 200);
}

// Content 120 wide fits in 300, so the maximum is 0, and every code from LineUp to EndScroll, with
// pos 50 for the thumb codes, leaves the bar and the marker unmoved.
TEST_F(ScrollerFixture, NarrowContentNeverScrolls) {
    s.SetHorzRange(120, QRect(0, 0, 300, 357));
    EXPECT_EQ(s.HorzMax, 0);
    for (int code = Scroller::LineUp; code <= Scroller::EndScroll; ++code) {
        s.ScrollHorz(code, 50, Scroller::Invalidate | Scroller::ScrollChildren);
        EXPECT_EQ(horz.value(), 0) << code;
        EXPECT_EQ(marker->pos(), QPoint(100, 100)) << code;
    }
}

// With no window, the range setters and scroll calls change nothing: the bars keep their own
// ranges and values, the derived fields stay 0 and the marker stays put.
TEST_F(ScrollerFixture, NothingHappensWithoutAWindow) {
    s.Window = nullptr;
    horz.setRange(0, 99);
    vert.setRange(0, 99);
    vert.setValue(5);
    s.SetHorzRange(1000, QRect(0, 0, 300, 357));
    s.SetVertRange(40, QRect(0, 17, 300, 340));
    s.ScrollHorz(Scroller::Bottom, 0, Scroller::ScrollChildren);
    s.ScrollVert(Scroller::Bottom, 0, Scroller::ScrollChildren);
    EXPECT_EQ(horz.maximum(), 99);
    EXPECT_EQ(vert.maximum(), 99);
    EXPECT_EQ(horz.value(), 0);
    EXPECT_EQ(vert.value(), 5);
    EXPECT_EQ(s.VertMax, 0);
    EXPECT_EQ(s.HorzPage, 0);
    EXPECT_EQ(marker->pos(), QPoint(100, 100));
}

}  // namespace
