/*
 * Drives the grid widget with real Qt key, mouse, wheel and scroll-bar events inside a shown,
 * active window, and checks its selection, cell storage, in-place editor, column widths, scrolling
 * and painting. GridFixture gives the grid a client area of an exact size, so row and page
 * arithmetic can be predicted, and counts the two callbacks: selection changes and user edits.
 * Every test calls Build first, which resets the counters, and usually Select, which zeroes the
 * selection count. As a result, each expectation counts only the events caused after those calls.
 * Program writes are expected to fire the selection callback but never the change callback.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <chrono>
#include <cstdio>

#include "widgets/goodtable.h"
#include "tests/main/testsupport.h"

namespace {

// The header is one row tall. So in viewport coordinates, row r starts at (r - first visible row +
// 1) * kRow, as the editor geometry and the thumb-drag checks assume.
constexpr int kRow = TGoodTable::kRowHeight;

// A shown, active window holding one grid whose client area is exactly
// w x h pixels, with event counters.
struct GridFixture : ::testing::Test {
    // Declared before grid so the window exists when the grid is parented to it; the window then
    // owns and deletes the grid.
    QWidget window;
    TGoodTable* grid = new TGoodTable(&window);
    // selChanges counts every selection move, including the program's own; changes counts only
    // edits made through keys or the mouse.
    int selChanges = 0, changes = 0;

    // Keys are routed to QApplication::focusWidget(), which is null unless the window is active.
    // The test therefore waits for activation and aborts if it never comes.
    void SetUp() override {
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(test::WaitFor([&] { return window.isActiveWindow(); }));
        // Both callbacks also check that they receive the grid itself as sender.
        grid->SetOnSelChange([this](TGoodTable* sender) {
            EXPECT_EQ(sender, grid);
            ++selChanges;
        });
        grid->SetOnChange([this](TGoodTable* sender) {
            EXPECT_EQ(sender, grid);
            ++changes;
        });
    }
    // cols columns of the given width; rows rows; a client area of w x h.
    void Build(int cols, int rows, int width = 60, int w = 400, int h = 357) {
        grid->SetColCount(cols);
        for (int c = 0; c < cols; ++c) grid->SetWidths(c, width);
        grid->SetRowCount(rows);
        grid->SetRow(-1);
        grid->SetCol(-1);
        const int frame = 2 * grid->frameWidth();
        const int bar = rows * kRow > h - kRow ? grid->verticalScrollBar()->sizeHint().width() : 0;
        grid->setGeometry(0, 0, w + frame + bar, h + frame);
        test::Pump();
        grid->setFocus();
        selChanges = changes = 0;
    }
    // Only selChanges is reset; changes keeps counting.
    void Select(int r, int c) {
        grid->SetRow(r);
        grid->SetCol(c);
        selChanges = 0;
    }
    // The vertical bar's value is in rows: it is the index of the first row shown under the
    // header.
    int VP() const { return grid->verticalScrollBar()->value(); }
    // The editor is hidden rather than destroyed when it closes, so Editing() reads its
    // visibility; it would dereference null if the grid had no QLineEdit child.
    QLineEdit* Editor() const { return grid->findChild<QLineEdit*>(); }
    QHeaderView* Header() const { return grid->findChild<QHeaderView*>(); }
    bool Editing() const { return !Editor()->isHidden(); }

    // Keys go where the application sends them: to the focused widget.
    void Key(int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &press);
    }
    // Press and release name LeftButton as the changing button and move names none; buttons is the
    // held state after the event, so a release passes NoButton.
    void Mouse(QEvent::Type type, QPoint pt, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, pt, grid->viewport()->mapToGlobal(pt), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &e);
    }
    void Click(QPoint pt) {
        Mouse(QEvent::MouseButtonPress, pt, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, pt, Qt::NoButton);
    }
    // Viewport coordinates, the same space the mouse events are sent in.
    QPoint CellCentre(int r, int c) const { return grid->GetCellRect(r, c).center(); }
};

// Shrinking to zero rows drops the selection to -1 and counts one selection change. Growing again
// does not bring a selection back. Shrinking below the selected row 9 clamps it to the new last
// row, 3. None of this counts as an edit.
TEST_F(GridFixture, RowCountClampsTheSelection) {
    Build(3, 5);
    Select(3, 1);
    grid->SetRowCount(0);
    EXPECT_EQ(grid->Row(), -1);
    EXPECT_EQ(selChanges, 1);

    grid->SetRowCount(10);
    EXPECT_EQ(grid->Row(), -1);
    EXPECT_EQ(selChanges, 1);

    Select(9, 1);
    grid->SetRowCount(4);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(selChanges, 1);
    EXPECT_EQ(changes, 0);
}

// Shrinking from 5 to 2 columns keeps every cell, check state, caption and type of the columns
// that remain, and clamps the selected column 4 to 1.
TEST_F(GridFixture, ColCountKeepsTextsAndClampsTheSelection) {
    Build(5, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) grid->SetCells(r, c, std::to_string(r * 10 + c));
    grid->SetCaptions(0, "Дата");
    grid->SetColTypes(1, ctCheck);
    grid->SetCellsChecked(2, 1, true);
    Select(1, 4);

    grid->SetColCount(2);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(selChanges, 1);
    EXPECT_EQ(Header()->count(), 2);
    EXPECT_EQ(grid->GetCells(2, 0), "20");
    EXPECT_EQ(grid->GetCells(1, 1), "11");
    EXPECT_TRUE(grid->GetCellsChecked(2, 1));
    EXPECT_EQ(grid->GetCaptions(0), "Дата");
    EXPECT_EQ(grid->GetColTypes(1), ctCheck);

    // Columns added again start empty, with the defaults.
    grid->SetColCount(4);
    EXPECT_EQ(grid->GetCells(2, 3), "");
    EXPECT_EQ(grid->GetCaptions(3), "");
    EXPECT_EQ(grid->GetColTypes(3), ctText);
    EXPECT_EQ(grid->GetColAlignment(3), taCenter);
    EXPECT_FALSE(grid->GetColReadOnly(3));
    // A re-added column gets the default width of 50, not the width Build gave the others.
    EXPECT_EQ(grid->GetWidths(3), 50);
    EXPECT_EQ(changes, 0);
}

// SetItems replaces the column count with the list's length and uses each entry as a caption;
// GetCaptionsW returns the same UTF-8 text as a QString.
TEST_F(GridFixture, ItemsSetColumnsAndCaptions) {
    Build(1, 1);
    grid->SetItems({"Время", "Q, ГДж", "V, м3"});
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->GetCaptions(1), "Q, ГДж");
    EXPECT_EQ(grid->GetCaptionsW(2), QString::fromUtf8("V, м3"));
    EXPECT_EQ(grid->Items().size(), 3u);
}

// A centred caption wider than its column loses letters at both ends: the
// column grows to its caption, whichever of the two is set first.
TEST_F(GridFixture, ColumnsAreNeverNarrowerThanTheirCaptions) {
    // Build gives every column 40 pixels, which is narrower than the caption. Column 0 gets its
    // caption first; column 1 gets a narrower width after its caption. Both must end strictly
    // wider than the caption's advance, so the grid adds some margin.
    Build(3, 1, 40);
    const QString caption = QString::fromUtf8("Журнал оператора");
    const int need = grid->fontMetrics().horizontalAdvance(caption);
    grid->SetCaptionsW(0, caption);
    EXPECT_GT(grid->GetWidths(0), need);
    grid->SetCaptionsW(1, caption);
    grid->SetWidths(1, 30);
    EXPECT_GT(grid->GetWidths(1), need);
    // A short caption leaves the column as it was made.
    grid->SetCaptions(2, "t");
    grid->SetWidths(2, 45);
    EXPECT_EQ(grid->GetWidths(2), 45);
}

// A value wider than its column widens the column, whether it is given
// longer than any before or only painted (as long as an earlier one, but in
// wider letters); a narrower width asked later keeps it whole. A column never
// moves under an open editor: it grows when the editor closes.
TEST_F(GridFixture, ColumnsGrowToTheirWidestValue) {
    // The columns start 20 pixels wide. whole() checks that a cell's rect is at least as wide as
    // its text's advance in the grid's font.
    Build(3, 3, 20);
    auto whole = [this](int r, int c) {
        const QString text = QString::fromStdString(grid->GetCells(r, c));
        return grid->GetCellRect(r, c).width() >= grid->fontMetrics().horizontalAdvance(text);
    };
    // "iiii" and "WWWW" have the same length but different advances. Column 1 can only fit "WWWW"
    // if widths are also measured when painting, hence the repaint between the two Pump calls.
    grid->SetCells(0, 0, "65300.00");
    grid->SetCells(0, 1, "iiii");
    grid->SetCells(1, 1, "WWWW");
    grid->SetCells(2, 2, "1");
    test::Pump();
    grid->viewport()->repaint();
    test::Pump();
    EXPECT_TRUE(whole(0, 0));
    EXPECT_TRUE(whole(1, 1));
    // "1" fits in 20 pixels, so that column keeps the width it was given.
    EXPECT_EQ(grid->GetWidths(2), 20);
    grid->SetWidths(0, 10);
    EXPECT_TRUE(whole(0, 0));

    // F2 opens the editor on the existing "1". Each typed digit is sent with its key code and its
    // character and is appended, which gives "1123456789012". The column stays at 20 while the
    // editor is open and widens only after Return closes it.
    Select(2, 2);
    Key(Qt::Key_F2);
    ASSERT_TRUE(Editing());
    for (const char d : std::string("123456789012")) Key(Qt::Key_0 + (d - '0'), QString(QChar(d)));
    test::Pump();
    grid->viewport()->repaint();
    test::Pump();
    EXPECT_TRUE(Editing());
    EXPECT_EQ(grid->GetWidths(2), 20);
    Key(Qt::Key_Return);
    test::Pump();
    EXPECT_FALSE(Editing());
    EXPECT_EQ(grid->GetCells(2, 2), "1123456789012");
    EXPECT_TRUE(whole(2, 2));
}

// Each pair lies one step outside the 2 x 2 grid on one axis. Setters ignore it, and getters
// return "", false and black. Column setters and getters behave the same way, with GetWidths
// returning 0. The final loop proves that no stray write landed in a real cell.
TEST_F(GridFixture, AccessorsIgnoreIndicesOutsideTheGrid) {
    Build(2, 2);
    const int bad[][2] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}};
    for (const auto& rc : bad) {
        grid->SetCells(rc[0], rc[1], "x");
        grid->SetCellsChecked(rc[0], rc[1], true);
        grid->SetCellsTextColor(rc[0], rc[1], Qt::red);
        EXPECT_EQ(grid->GetCells(rc[0], rc[1]), "");
        EXPECT_FALSE(grid->GetCellsChecked(rc[0], rc[1]));
        EXPECT_EQ(grid->GetCellsTextColor(rc[0], rc[1]), QColor(Qt::black));
    }
    grid->SetCaptions(5, "x");
    grid->SetWidths(-1, 10);
    grid->SetColTypes(2, ctCheck);
    EXPECT_EQ(grid->GetCaptions(5), "");
    EXPECT_EQ(grid->GetWidths(-1), 0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(grid->GetCells(r, c), "");
}

// SetRow(2) and SetCol(0) each move the selection away from -1, so two selection changes but no
// edit.
TEST_F(GridFixture, ProgramWritesFireNoChange) {
    Build(2, 3);
    grid->SetColTypes(1, ctCheck);
    grid->SetCells(0, 0, "12.5");
    grid->SetCellsChecked(0, 1, true);
    grid->SetCellsTextColor(0, 0, Qt::red);
    grid->SetRow(2);
    grid->SetCol(0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(selChanges, 2);  // every selection move, the program's too
    EXPECT_EQ(grid->GetCells(0, 0), "12.5");
    EXPECT_TRUE(grid->GetCellsChecked(0, 1));
    EXPECT_EQ(grid->GetCellsTextColor(0, 0), QColor(Qt::red));
}

// A printable character opens the editor with that character alone, replacing "old", and puts the
// cursor after it. Every keystroke is stored in the cell at once and counts as one edit. The
// editor sits at column 1 (x 60, since columns are 60 wide) and at row 1 under the header, one
// pixel narrower than the column.
TEST_F(GridFixture, TypingOpensTheEditorWithTheTypedCharacter) {
    Build(3, 5);
    grid->SetCells(1, 1, "old");
    Select(1, 1);

    Key(Qt::Key_7, "7");
    ASSERT_TRUE(Editing());
    EXPECT_EQ(Editor()->text(), "7");
    EXPECT_EQ(Editor()->cursorPosition(), 1);
    EXPECT_TRUE(Editor()->hasFocus());
    EXPECT_EQ(Editor()->geometry(), QRect(60, 2 * kRow, 59, 16));
    EXPECT_EQ(grid->GetCells(1, 1), "7");
    EXPECT_EQ(changes, 1);

    Key(Qt::Key_5, "5");  // stored as typed
    EXPECT_EQ(grid->GetCells(1, 1), "75");
    EXPECT_EQ(changes, 2);

    // Escape only closes the editor; the stored text stays and focus returns to the grid.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(grid->GetCells(1, 1), "75");  // no undo
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(selChanges, 0);

    // Cyrillic letters open the editor too.
    Key(Qt::Key_unknown, QString::fromUtf8("ж"));
    EXPECT_TRUE(Editing());
    EXPECT_EQ(grid->GetCells(1, 1), "ж");
    Key(Qt::Key_Return);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(changes, 3);
}

// Opening on the cell's own text and closing with Escape changes nothing, so neither key counts as
// an edit.
TEST_F(GridFixture, F2AndEnterOpenTheEditorOnTheCellText) {
    Build(2, 3);
    grid->SetCells(0, 0, "abc");
    Select(0, 0);
    for (int key : {Qt::Key_F2, Qt::Key_Return}) {
        Key(key);
        ASSERT_TRUE(Editing());
        EXPECT_EQ(Editor()->text(), "abc");
        Key(Qt::Key_Escape);
        EXPECT_FALSE(Editing());
    }
    EXPECT_EQ(changes, 0);  // opening is not an edit
}

// Down and Up inside the editor close it, move the selection one row and give focus back to the
// grid; the next F2 therefore reaches the grid.
TEST_F(GridFixture, EditorUpAndDownMoveTheSelection) {
    Build(2, 5);
    Select(2, 0);
    Key(Qt::Key_F2);
    ASSERT_TRUE(Editing());
    Key(Qt::Key_Down);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_TRUE(grid->hasFocus());
    Key(Qt::Key_F2);
    Key(Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(selChanges, 2);
}

// Any program change to the selected row or to the row count closes an open editor.
TEST_F(GridFixture, ProgramSelectionMoveClosesTheEditor) {
    Build(2, 5);
    Select(2, 0);
    Key(Qt::Key_F2);
    ASSERT_TRUE(Editing());
    grid->SetRow(4);
    EXPECT_FALSE(Editing());
    Key(Qt::Key_F2);
    grid->SetRowCount(6);
    EXPECT_FALSE(Editing());
}

// Each case either makes the whole grid read-only or only column 1, then presses a key that would
// type, open the editor or toggle. No case may open the editor, change the text or the check
// state, or count an edit. Build does not reset these flags, so every case sets both of them and
// the column type itself.
TEST_F(GridFixture, ReadOnlyBlocksTypingAndToggling) {
    struct Case {
        const char* name;
        bool gridReadOnly, colReadOnly;
        ColType type;
        int key;
        QString text;
    } cases[] = {
        {"type on read-only column", false, true, ctText, Qt::Key_7, "7"},
        {"type on read-only grid", true, false, ctText, Qt::Key_7, "7"},
        {"F2 on read-only column", false, true, ctText, Qt::Key_F2, ""},
        {"F2 on read-only grid", true, false, ctText, Qt::Key_F2, ""},
        {"space on read-only check column", false, true, ctCheck, Qt::Key_Space, " "},
        {"space on read-only grid", true, false, ctCheck, Qt::Key_Space, " "},
        {"enter on read-only check column", false, true, ctCheck, Qt::Key_Return, "\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(2, 3);
        grid->SetReadOnly(c.gridReadOnly);
        grid->SetColReadOnly(1, c.colReadOnly);
        grid->SetColTypes(1, c.type);
        grid->SetCells(1, 1, "keep");
        Select(1, 1);
        Key(c.key, c.text);
        EXPECT_FALSE(Editing());
        EXPECT_EQ(grid->GetCells(1, 1), "keep");
        EXPECT_FALSE(grid->GetCellsChecked(1, 1));
        EXPECT_EQ(changes, 0);
    }
}

// On a check column, Space and Return each toggle the state and count one edit; neither is stored
// as text. A letter neither opens the editor nor writes.
TEST_F(GridFixture, SpaceAndEnterToggleACheckCell) {
    Build(2, 3);
    grid->SetColTypes(1, ctCheck);
    Select(0, 1);
    Key(Qt::Key_Space, " ");
    EXPECT_TRUE(grid->GetCellsChecked(0, 1));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(grid->GetCells(0, 1), "");  // the space is not stored as text
    Key(Qt::Key_Return, "\r");
    EXPECT_FALSE(grid->GetCellsChecked(0, 1));
    EXPECT_EQ(changes, 2);
    Key(Qt::Key_A, "a");  // a letter on a check cell does nothing
    EXPECT_FALSE(Editing());
    EXPECT_EQ(grid->GetCells(0, 1), "");
    EXPECT_EQ(changes, 2);
}

// OnKeyDown receives every key code before the grid acts, and setting it to 0 cancels the key:
// Down leaves the row at 1. OnKeyPress receives only keys that carry text, so Down never reaches
// it. Setting the character to a null QChar stops 'x' from opening the editor.
TEST_F(GridFixture, KeyHandlersSeeTheKeyFirstAndMayClearIt) {
    Build(2, 5);
    Select(1, 0);
    std::vector<int> downs;
    std::vector<QChar> presses;
    grid->SetOnKeyDown([&](TGoodTable*, int& key, Qt::KeyboardModifiers) {
        downs.push_back(key);
        if (key == Qt::Key_Down) key = 0;
    });
    grid->SetOnKeyPress([&](TGoodTable*, QChar& key) {
        presses.push_back(key);
        if (key == QLatin1Char('x')) key = QChar();
    });
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 1);
    Key(Qt::Key_X, "x");
    EXPECT_FALSE(Editing());
    Key(Qt::Key_Return, "\r");  // a character key the grid does not type
    EXPECT_EQ(downs, (std::vector<int>{Qt::Key_Down, Qt::Key_X, Qt::Key_Return}));
    EXPECT_EQ(presses, (std::vector<QChar>{QLatin1Char('x'), QLatin1Char('\r')}));
}

TEST_F(GridFixture, PageAndArrowKeysWithAKnownClientHeight) {
    // A height of 357 holds the header and 20 rows; a page moves 19 rows.
    Build(3, 100, 60, 400, 357);  // the header and 20 rows; page 19
    ASSERT_EQ(grid->viewport()->height(), 357);
    Select(0, 0);
    // PageDown from row 0 lands on row 19, still visible, so nothing scrolls.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid->Row(), 19);
    EXPECT_EQ(VP(), 0);
    // The selection is scrolled into view as the last visible row: 25 - 19 = 6 is the first row
    // shown. One Down then scrolls by one.
    grid->SetRow(25);
    EXPECT_EQ(VP(), 6);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 26);
    EXPECT_EQ(VP(), 7);  // rows 7..26 visible
    // PageDown from 90 clamps at the last row, 99. The view stops at 100 - 20 = 80, and PageUp
    // from 99 goes back 19 rows to 80. Home, End, Up at the top, Down at the bottom and Right past
    // the last column all clamp.
    grid->SetRow(90);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid->Row(), 99);
    EXPECT_EQ(VP(), 80);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid->Row(), 80);
    Key(Qt::Key_Home);
    EXPECT_EQ(grid->Row(), 0);
    EXPECT_EQ(VP(), 0);
    Key(Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 0);
    Key(Qt::Key_End);
    EXPECT_EQ(grid->Row(), 99);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 99);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 2);
    Key(Qt::Key_Left);
    EXPECT_EQ(grid->Col(), 1);
}

// The maximum is 100 rows less the 20 shown. A page step moves 19 rows, one less than the visible
// count, and a single step moves one row.
TEST_F(GridFixture, ScrollBarPagesByVisibleRowsLessOne) {
    Build(2, 100, 60, 400, 357);
    Select(50, 0);
    Key(Qt::Key_F2);
    QScrollBar* bar = grid->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 80);
    bar->setValue(0);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(VP(), 19);
    // Scrolling by the bar closes the editor opened by F2.
    EXPECT_FALSE(Editing());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(VP(), 20);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(VP(), 80);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(VP(), 61);
    // Dragging the thumb to 33 puts row 33 directly under the header without moving the selection.
    bar->setSliderPosition(33);  // dragging the thumb
    EXPECT_EQ(VP(), 33);
    EXPECT_EQ(grid->GetCellRect(33, 0).top(), kRow);
    EXPECT_EQ(grid->Row(), 50);  // scrolling leaves the selection where it is
    EXPECT_EQ(selChanges, 0);
}

TEST_F(GridFixture, HorizontalSelectionScrollsTheHeaderWithTheColumns) {
    // Ten columns of 100 pixels in a client area 300 wide.
    Build(10, 3, 100, 300, 200);
    Select(0, 0);
    // Moving right scrolls until column 5's right edge (600) meets the client's right edge: 600 -
    // 300 = 300. The header is shifted with the columns and spans all 1000 pixels. Moving left to
    // column 1 scrolls until its left edge (100) is at 0.
    grid->SetCol(5);  // columns 500..600 in a 300-pixel client area
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 300);
    EXPECT_EQ(Header()->geometry(), QRect(-300, 0, 1000, kRow));
    grid->SetCol(1);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 100);
    EXPECT_EQ(Header()->x(), -100);
}

// A press on an unselected cell only selects it. A press on the already selected cell opens the
// editor on its text, which is neither a selection change nor an edit.
TEST_F(GridFixture, FirstPressSelectsSecondPressEdits) {
    Build(3, 5);
    grid->SetCells(2, 1, "v");
    Select(0, 0);
    Click(CellCentre(2, 1));
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(selChanges, 1);
    EXPECT_FALSE(Editing());
    Click(CellCentre(2, 1));
    EXPECT_TRUE(Editing());
    EXPECT_EQ(Editor()->text(), "v");
    EXPECT_EQ(selChanges, 1);
    EXPECT_EQ(changes, 0);
}

// A press on the box's centre selects and toggles in one go. A press near the cell's left edge, on
// the already selected check cell, neither toggles nor opens the editor.
TEST_F(GridFixture, PressInsideTheCheckBoxTogglesAtOnce) {
    Build(3, 5);
    grid->SetColTypes(2, ctCheck);
    Select(0, 0);
    const QRect cell = grid->GetCellRect(1, 2);
    Click(cell.center());
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_TRUE(grid->GetCellsChecked(1, 2));
    EXPECT_EQ(changes, 1);
    Click(QPoint(cell.left() + 1, cell.center().y()));  // beside the box: only selects
    EXPECT_TRUE(grid->GetCellsChecked(1, 2));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(Editing());
}

// A press on the selected cell opens the editor. Dragging with the button held moves the selection
// to the next row and closes the editor without copying its text there. Typing afterwards starts a
// fresh value in row 2 and leaves row 1 as it was.
TEST_F(GridFixture, DragWhileEditingDoesNotWriteTheNewCell) {
    Build(2, 5);
    grid->SetCells(1, 0, "one");
    grid->SetCells(2, 0, "two");
    Select(1, 0);
    Mouse(QEvent::MouseButtonPress, CellCentre(1, 0), Qt::LeftButton);
    ASSERT_TRUE(Editing());
    Mouse(QEvent::MouseMove, CellCentre(2, 0), Qt::LeftButton);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(selChanges, 1);
    EXPECT_FALSE(Editing());
    Mouse(QEvent::MouseButtonRelease, CellCentre(2, 0), Qt::NoButton);

    Key(Qt::Key_Z, "z");  // starts a new value in the selected cell
    EXPECT_EQ(grid->GetCells(1, 0), "one");
    EXPECT_EQ(grid->GetCells(2, 0), "z");

    // Moves without the button pressed on the grid select nothing.
    Mouse(QEvent::MouseMove, CellCentre(4, 1), Qt::NoButton);
    EXPECT_EQ(grid->Row(), 2);
}

// Each wheel event moves the selection and the first visible row by one row, whatever its delta:
// -360 moves one row, not three. A negative delta moves down.
TEST_F(GridFixture, WheelMovesOneRowPerMessage) {
    Build(2, 100, 60, 400, 357);
    Select(0, 0);
    auto wheel = [&](int delta) {
        const QPointF pt = CellCentre(0, 0);
        QWheelEvent e(pt, grid->viewport()->mapToGlobal(pt), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &e);
    };
    wheel(-360);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(VP(), 1);
    wheel(-120);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(VP(), 2);
    wheel(120);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(VP(), 1);
}

TEST_F(GridFixture, PaintsEmptyAreasAndLines) {
    // Two 60-pixel columns and two rows in a 300 x 120 area, so there is empty space both to the
    // right and below.
    Build(2, 2, 60, 300, 120);
    grid->SetColReadOnly(1, true);
    Select(0, 0);
    const QImage img = grid->viewport()->grab().toImage();
    const QRgb light = grid->palette().color(QPalette::Midlight).rgb();
    const QRgb silver = qRgb(192, 192, 192);
    auto at = [&](int x, int y) { return img.pixelColor(x, y).rgb(); };
    // Each sampled point sits in a known place: the selected cell, an editable cell, the read-only
    // column, the empty area below the rows and the empty area right of the columns. The silver
    // grid lines keep running into the empty areas, both down the column edge and across the row
    // lines.
    EXPECT_EQ(at(10, 20), grid->palette().color(QPalette::Highlight).rgb());  // the selection, focused
    EXPECT_EQ(at(10, 40), grid->palette().color(QPalette::Base).rgb());     // an editable cell
    EXPECT_EQ(at(70, 40), light);                                       // a read-only column
    EXPECT_EQ(at(10, 60), light);                                       // below the last row
    EXPECT_EQ(at(200, 20), light);                                      // right of the last column
    EXPECT_EQ(at(59, 60), silver);                                      // column line
    EXPECT_EQ(at(200, 33), silver);                                     // row line running across
    EXPECT_EQ(at(10, 67), silver);
    // Without focus the selection is painted in the Button colour instead of Highlight.
    grid->clearFocus();
    EXPECT_EQ(grid->viewport()->grab().toImage().pixelColor(10, 20).rgb(),
              grid->palette().color(QPalette::Button).rgb());  // the selection, unfocused
}

// At a fractional scale the cells and one-pixel lines, drawn at whole logical
// pixels, do not meet on every device pixel; nothing of the page shown before
// may stay between them, nor beside or below the last cell.
TEST_F(GridFixture, PaintsEveryDevicePixelAtAnyScale) {
    struct Case {
        const char* name;
        int rows;
    };
    // The cases cover no rows, a last row cut off by the 211-pixel height, and a view scrolled by
    // SetRow(25), which applies only to the 40-row case. The odd 57 x 333 x 211 sizes make
    // fractional scales land between device pixels.
    for (const Case& c : {Case{"empty", 0}, Case{"a partly shown last row", 9}, Case{"scrolled", 40}}) {
        Build(3, c.rows, 57, 333, 211);
        grid->SetCells(1, 0, "12.345");
        if (c.rows > 20) grid->SetRow(25);
        for (const double scale : {1.0, 1.25, 1.5}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            EXPECT_EQ(test::PixelsLeftUnpainted(grid->viewport(), scale), 0);
        }
    }
}

// Not a timed test: prints how long a large archive takes to fill and show.
TEST_F(GridFixture, BenchmarkHundredThousandRowsByFortyOne) {
    using Clock = std::chrono::steady_clock;
    // Build starts with no rows, so growing to 100000 rows is counted in the fill time.
    Build(41, 0, 60, 1200, 700);
    const auto t0 = Clock::now();
    grid->SetRowCount(100000);
    char text[32];
    for (int r = 0; r < 100000; ++r)
        for (int c = 0; c < 41; ++c) {
            // "%d.%03d" gives, for example, row 99999 and column 40 as "99999.040", which is the
            // value checked at the end.
            std::snprintf(text, sizeof text, "%d.%03d", r, c);
            grid->SetCells(r, c, text);
        }
    const auto t1 = Clock::now();
    grid->viewport()->repaint();
    const auto t2 = Clock::now();
    // Selecting the last cell scrolls the view to the bottom, as the final check confirms.
    // RecordProperty adds the times to gtest's output.
    grid->SetRow(99999);
    grid->SetCol(40);
    grid->viewport()->repaint();
    const auto t3 = Clock::now();
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("[ bench    ] fill 100000 x 41: %.0f ms; paint one screen: %.1f ms; "
                "jump to the last cell and paint: %.1f ms\n",
                ms(t1 - t0), ms(t2 - t1), ms(t3 - t2));
    RecordProperty("fill_ms", int(ms(t1 - t0)));
    RecordProperty("paint_ms", int(ms(t2 - t1)));
    EXPECT_EQ(grid->GetCells(99999, 40), "99999.040");
    EXPECT_EQ(VP(), grid->verticalScrollBar()->maximum());
}

}  // namespace

// A row keeps its texts back to back: a text written in any column, longer
// or shorter than before, leaves its neighbours as they were.
TEST_F(GridFixture, CellTextsChangeInAnyOrder) {
    // Columns are written out of order and include an empty text. Rewrites that are shorter,
    // longer and empty must leave the neighbouring columns and the other row unchanged.
    Build(4, 2);
    const char* texts[4] = {"01/03/24", "", "Длинный текст", "7"};
    for (int c : {3, 0, 2, 1}) grid->SetCells(1, c, texts[c]);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(grid->GetCells(1, c), texts[c]) << c;
    grid->SetCells(1, 2, "x");
    grid->SetCells(1, 0, "a much longer text than before");
    grid->SetCells(1, 3, "");
    EXPECT_EQ(grid->GetCells(1, 0), "a much longer text than before");
    EXPECT_EQ(grid->GetCells(1, 1), "");
    EXPECT_EQ(grid->GetCells(1, 2), "x");
    EXPECT_EQ(grid->GetCells(1, 3), "");
    EXPECT_EQ(grid->GetCells(0, 2), "") << "the other row";

    // Text colour defaults to black and is kept per cell.
    grid->SetCellsTextColor(1, 2, Qt::red);
    EXPECT_EQ(grid->GetCellsTextColor(1, 2), QColor(Qt::red));
    EXPECT_EQ(grid->GetCellsTextColor(1, 1), QColor(Qt::black));
    // Columns added later start empty and black in existing rows. Writing the new last column
    // leaves earlier columns as they were, and a row added by SetRowCount starts empty.
    grid->SetColCount(6);
    EXPECT_EQ(grid->GetCellsTextColor(1, 5), QColor(Qt::black));
    EXPECT_EQ(grid->GetCells(1, 5), "");
    grid->SetCells(1, 5, "end");
    EXPECT_EQ(grid->GetCells(1, 2), "x");
    EXPECT_EQ(grid->GetCells(1, 5), "end");
    grid->SetRowCount(3);
    EXPECT_EQ(grid->GetCells(2, 5), "") << "a new row starts empty";
}
