/*
 * Drives the bit editors: a combo that shows bits as cells in rows and opens a drop-down list, and
 * the list that shows a cell and a name per bit. Tests feed them synthetic mouse and key events or
 * render them off screen. They then check the stored mask, how often the change callback fires,
 * pixel colours, where the drop-down opens and how it closes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <memory>

#include "widgets/biteditcombobox.h"
#include "widgets/biteditlistbox.h"
#include "tests/main/testsupport.h"

namespace {

// The event goes straight to the widget, bypassing the window system; the global position is
// mapped to match.
void Press(QWidget* w, QPoint pt) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(pt), QPointF(w->mapToGlobal(pt)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void Move(QWidget* w, QPoint pt) {
    // A move with the left button held, as in a drag.
    QMouseEvent e(QEvent::MouseMove, QPointF(pt), QPointF(w->mapToGlobal(pt)), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void Release(QWidget* w, QPoint pt) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(pt), QPointF(w->mapToGlobal(pt)), Qt::LeftButton,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void Key(QWidget* w, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
QImage Render(QWidget* w) {
    QImage img(w->size(), QImage::Format_RGB32);
    // Magenta marks any pixel the widget left unpainted.
    img.fill(Qt::magenta);
    w->render(&img);
    return img;
}

std::vector<std::string> Names(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("Бит " + std::to_string(i));
    return v;
}

// A combo of eight bits that counts its change events; painted once so the
// cells have their real size.
struct ComboFixture : ::testing::Test {
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    // Owned by form through its Qt parent, so form frees it unless a test deletes it first.
    TBitEditComboBox* combo = new TBitEditComboBox(form.get());
    int changes = 0;
    void SetUp() override {
        form->resize(400, 200);
        combo->setGeometry(10, 10, 300, 24);
        // Each change must come from the combo itself; the count lets tests tell a real change
        // from a write of the same mask.
        combo->SetOnChange([this](QObject* sender) {
            EXPECT_EQ(sender, combo);
            ++changes;
        });
        Render(combo);
    }
    QPoint Cell(TCustomBitEdit* w, int i) { return w->GetBitRect(i).center(); }
};

}  // namespace

TEST_F(ComboFixture, BitFlagsKeepOnlyShownBitsAndReportRealChanges) {
    EXPECT_EQ(combo->ItemCount(), 8);
    EXPECT_EQ(combo->Items()[7], "Bit 7");
    // Bits above the item count are dropped, so 0x1FF stores 0xFF; writing it again fires nothing.
    combo->SetBitFlags(0x1FF);
    EXPECT_EQ(combo->BitFlags(), 0xFF);
    EXPECT_EQ(changes, 1);
    combo->SetBitFlags(0x1FF);
    EXPECT_EQ(changes, 1);
    combo->SetBitFlags(0xFF);  // the stored mask differs
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(combo->BitFlags(), 0xFF);

    combo->SetItems(Names(32));
    // With 32 items every bit is kept; more than 32 names are cut to 32, and no items clears the
    // mask.
    combo->SetBitFlags(-1);
    EXPECT_EQ(combo->BitFlags(), -1);
    combo->SetItems(Names(40));
    EXPECT_EQ(combo->ItemCount(), 32);
    combo->SetItems({});
    EXPECT_EQ(combo->BitFlags(), 0);
}

TEST_F(ComboFixture, ClickAndSpaceToggleUnlessReadOnly) {
    // A press toggles and selects the bit under it; Space toggles the selected bit.
    Press(combo, Cell(combo, 2));
    EXPECT_EQ(combo->BitFlags(), 0x04);
    EXPECT_EQ(combo->SelectedItem(), 2);
    EXPECT_EQ(changes, 1);
    Key(combo, Qt::Key_Space);
    EXPECT_EQ(combo->BitFlags(), 0);
    EXPECT_EQ(changes, 2);

    // Read-only still moves the selection but blocks toggling.
    combo->SetReadOnly(true);
    Press(combo, Cell(combo, 5));
    EXPECT_EQ(combo->SelectedItem(), 5);
    Key(combo, Qt::Key_Space);
    EXPECT_EQ(combo->BitFlags(), 0);
    EXPECT_EQ(changes, 2);
    Key(combo, Qt::Key_Right);
    EXPECT_EQ(combo->SelectedItem(), 6);

    // Outside every cell nothing changes.
    combo->SetReadOnly(false);
    Press(combo, QPoint(combo->width() / 2, 1));
    EXPECT_EQ(combo->SelectedItem(), 6);
    EXPECT_EQ(changes, 2);
}

TEST_F(ComboFixture, CellsShowSetBitsInTheSelectionColour) {
    combo->SetBitSelectColor(Qt::red);
    combo->SetInverted(true);
    combo->SetBitFlags(0x80);
    const QImage img = Render(combo);
    const QRect first = combo->GetBitRect(7), second = combo->GetBitRect(6);
    EXPECT_EQ(first.left(), 2);  // the highest bit comes first
    EXPECT_EQ(second.left(), 2 + combo->CellSize());
    // A white cell turns red, its black outline into the inverse of red.
    EXPECT_EQ(img.pixelColor(first.left() + 2, first.bottom() - 2), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(first.left() + 1, first.center().y()), QColor(Qt::cyan));
    EXPECT_EQ(img.pixelColor(second.left() + 2, second.bottom() - 2), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(second.left() + 1, second.center().y()), QColor(Qt::black));
    // Sunken frame at the top left.
    EXPECT_EQ(img.pixel(0, 5), combo->palette().color(QPalette::Shadow).rgb());
}

TEST_F(ComboFixture, RowsOfColumnCountAndArrowKeys) {
    combo->SetItems(Names(32));
    // Sixteen columns give two rows, so bit 19 sits one cell below bit 3.
    combo->SetColumnCount(16);
    const QRect b3 = combo->GetBitRect(3), b19 = combo->GetBitRect(19);
    EXPECT_EQ(b19.left(), b3.left());
    EXPECT_EQ(b19.top(), b3.top() + combo->CellSize());
    const struct {
        int from, key, to;
    } moves[] = {{3, Qt::Key_Down, 19}, {3, Qt::Key_Up, 0},   {19, Qt::Key_Up, 3},
                 {20, Qt::Key_Down, 31}, {0, Qt::Key_Left, 0}, {31, Qt::Key_Right, 31},
                 {5, Qt::Key_Right, 6}};
    // Up and Down step by a row and stop at the first or last item when that row is missing; Left
    // and Right stop at the ends.
    for (const auto& m : moves) {
        combo->SetSelectedItem(m.from);
        Key(combo, m.key);
        EXPECT_EQ(combo->SelectedItem(), m.to) << m.from << " key " << m.key;
    }
    combo->SetColumnCount(0);
    combo->SetSelectedItem(4);
    // Column count 0 leaves one row, so Down jumps to the last item.
    Key(combo, Qt::Key_Down);
    EXPECT_EQ(combo->SelectedItem(), 31);
    Key(combo, Qt::Key_Up);  // up moves to 0 when there are no rows
    EXPECT_EQ(combo->SelectedItem(), 0);
    // Moving the selection never counts as a change.
    EXPECT_EQ(changes, 0);
}

TEST_F(ComboFixture, BitSymbols) {
    // Symbols run 0-9 then letters; with first '1' bit 9 jumps to 'A', while a letter as first
    // just counts on.
    EXPECT_EQ(combo->BitSymbol(9), '9');
    EXPECT_EQ(combo->BitSymbol(10), 'A');
    EXPECT_EQ(combo->BitSymbol(31), 'V');
    combo->SetFirstBitSym('1');
    EXPECT_EQ(combo->BitSymbol(0), '1');
    EXPECT_EQ(combo->BitSymbol(8), '9');
    EXPECT_EQ(combo->BitSymbol(9), 'A');
    combo->SetFirstBitSym('a');
    EXPECT_EQ(combo->BitSymbol(2), 'c');
}

TEST_F(ComboFixture, NoItemsDrawsOnlyTheBorder) {
    combo->SetItems({});
    combo->SetSingleBorder(true);
    combo->SetSelectedItem(0);
    // With no items Space has no bit to toggle.
    Key(combo, Qt::Key_Space);
    EXPECT_EQ(changes, 0);
    TBitEditListBox list;
    list.resize(100, 60);
    list.SetItems({});
    list.SetSingleBorder(true);
    const QImage img = Render(&list);
    // A single border is a one-pixel black frame, and the empty inside stays white.
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));
    for (int y = 1; y < 59; ++y)
        for (int x = 1; x < 99; ++x) ASSERT_EQ(img.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

// Both editors paint their whole area themselves, so at a fractional scale
// nothing of the page shown before may stay between their cells or frame.
TEST_F(ComboFixture, EveryDevicePixelIsPaintedAtAnyScale) {
    TBitEditListBox list;
    list.resize(153, 97);
    list.SetItems(Names(5));
    combo->SetBitFlags(0b1010);
    for (const bool single : {false, true}) {
        combo->SetSingleBorder(single);
        list.SetSingleBorder(single);
        for (const double scale : {1.0, 1.25, 1.5}) {
            SCOPED_TRACE(std::to_string(scale) + (single ? " single border" : " sunken border"));
            // Scales 1.25 and 1.5 put cell edges on fractional device pixels, where rounding could
            // leave gaps.
            EXPECT_EQ(test::PixelsLeftUnpainted(combo, scale), 0);
            EXPECT_EQ(test::PixelsLeftUnpainted(&list, scale), 0);
        }
    }
}

TEST_F(ComboFixture, ButtonOpensTheListBelowAndTheListChangesTheComboAtOnce) {
    form->show();
    combo->SetBitFlags(0x101);  // a bit above the items stays stored
    changes = 0;
    const QPoint button = combo->GetButtonRect().center();
    // Dragged off the button: no drop-down.
    Press(combo, button);
    // Released off the button, so the press does not count as a click.
    Move(combo, QPoint(1, 1));
    Release(combo, QPoint(1, 1));
    EXPECT_EQ(combo->DropDownWindow(), nullptr);

    Press(combo, button);
    Release(combo, button);
    QWidget* window = combo->DropDownWindow();
    TBitEditListBox* list = combo->DropDownList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Opens just below the combo, at least as wide, tall enough for eight cells plus a 2-pixel
    // frame on each side.
    EXPECT_EQ(window->geometry().topLeft(), combo->mapToGlobal(QPoint(0, combo->height())));
    EXPECT_EQ(window->height(), 8 * combo->CellSize() + 4);
    EXPECT_GE(window->width(), combo->width());
    // The list gets only the shown bits, so bit 8 is missing; opening fires no change.
    EXPECT_EQ(list->BitFlags(), 0x01);
    EXPECT_TRUE(list->SingleBorder());
    EXPECT_EQ(changes, 0);

    Render(list);
    Press(list, list->GetBitRect(3).center());
    // The toggle in the list reaches the combo at once: bit 3 with bit 0 gives 0x09.
    EXPECT_EQ(combo->BitFlags(), 0x09);
    EXPECT_EQ(changes, 1);
    // A press on a name selects its bit without toggling it.
    Press(list, list->GetTitleRect(5).center());
    EXPECT_EQ(list->SelectedItem(), 5);
    EXPECT_EQ(combo->BitFlags(), 0x09);
    // The program's write reaches the open list without a second event.
    combo->SetBitFlags(0x02);
    EXPECT_EQ(list->BitFlags(), 0x02);
    EXPECT_EQ(changes, 2);

    // Losing the focus closes the list; the press that took it is then ignored once.
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(list, &out);
    EXPECT_FALSE(window->isVisible());
    Press(combo, Cell(combo, 0));
    EXPECT_EQ(combo->BitFlags(), 0x02);
    Press(combo, Cell(combo, 0));
    EXPECT_EQ(combo->BitFlags(), 0x03);

    combo->DoDropDown();  // the window is kept and reused
    EXPECT_EQ(combo->DropDownWindow(), window);
    EXPECT_TRUE(window->isVisible());
    delete combo;  // takes its window along
    EXPECT_EQ(form->findChildren<TBitEditListBox*>().size(), 0);
}

TEST_F(ComboFixture, NearTheBottomOfTheScreenTheListOpensAbove) {
    // The form's top sits 60 pixels above the screen bottom, too little room for the list, which
    // opens with its bottom at the combo's top.
    const QRect screen = combo->screen()->geometry();
    form->move(0, screen.bottom() - 60);
    form->show();
    combo->DoDropDown();
    const int h = 8 * combo->CellSize() + 4;
    EXPECT_EQ(combo->DropDownWindow()->geometry().top(), combo->mapToGlobal(QPoint(0, 0)).y() - h);
}

TEST(BitEditListBox, CellsInOneColumnWithNames) {
    TBitEditListBox list;
    list.resize(150, 200);
    list.SetItems({"Обрыв", "Замыкание", "Питание"});
    list.SetBitFlags(0x2);
    Render(&list);
    const int s = list.CellSize();
    // Bit i's cell is s square at x 2, y i*s+2; its title fills the row to 2 pixels from the right
    // edge.
    EXPECT_EQ(list.GetBitRect(1), QRect(2, s + 2, s, s));
    EXPECT_EQ(list.GetTitleRect(1), QRect(s + 2, s + 2, 150 - 2 - (s + 2), s));
    list.SetInverted(true);
    // Inverted reverses the rows, so bit 0 of three moves to the third row.
    EXPECT_EQ(list.GetBitRect(0).top(), 2 * s + 2);
    list.SetBitBorder(2);
    // A bit border of 2 insets the title 2 pixels more on each side.
    EXPECT_EQ(list.GetTitleRect(2), QRect(s + 4, 4, 150 - 4 - (s + 4), s - 4));
}

namespace {
// A press or release as the window system delivers it to a top-level window.
void WindowClick(QWidget* target, QPoint local, QEvent::Type type) {
    // The event goes to the top-level window handle, as a real click does, so Qt's own routing
    // runs; an open popup gets the press first.
    const QPoint global = target->mapToGlobal(local);
    QWidget* top = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : target->window();
    const QPointF at = top->windowHandle()->mapFromGlobal(QPointF(global));
    QMouseEvent e(type, at, at, QPointF(global), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(top->windowHandle(), &e);
    test::Pump();
}
void WindowPress(QWidget* target, QPoint local) {
    WindowClick(target, local, QEvent::MouseButtonPress);
    WindowClick(target, local, QEvent::MouseButtonRelease);
}
}  // namespace

TEST_F(ComboFixture, APressOutsideTheOpenListClosesItFirst) {
    auto* other = new TBitEditComboBox(form.get());
    form->resize(400, 300);
    other->setGeometry(10, 250, 300, 24);  // below the open list
    form->show();
    form->activateWindow();
    // The result of the wait is not checked, so the test goes on either way.
    test::WaitFor([&] { return form->isActiveWindow(); }, 1000);
    Render(other);
    const QPoint button = combo->GetButtonRect().center(), cell = Cell(combo, 2);

    WindowPress(combo, button);
    ASSERT_TRUE(combo->DropDownWindow() && combo->DropDownWindow()->isVisible());
    // The open list takes the keyboard focus.
    EXPECT_TRUE(combo->DropDownList()->Focused());
    // On the combo: the list closes and nothing else happens; the next press acts.
    WindowPress(combo, cell);
    EXPECT_FALSE(combo->DropDownWindow()->isVisible());
    EXPECT_EQ(combo->BitFlags(), 0);
    WindowPress(combo, cell);
    EXPECT_EQ(combo->BitFlags(), 0x04);

    // Elsewhere: the list closes and the press reaches the control under it.
    WindowPress(combo, button);
    ASSERT_TRUE(combo->DropDownWindow()->isVisible());
    // Only a press is sent: it closes the list and still toggles bit 1 of the other combo.
    WindowClick(other, Cell(other, 1), QEvent::MouseButtonPress);
    EXPECT_FALSE(combo->DropDownWindow()->isVisible());
    EXPECT_EQ(other->BitFlags(), 0x02);
    // changes counts only the first combo, whose one change was bit 2.
    EXPECT_EQ(changes, 1);
}
