/*
 * Implements the combo form of the bit editor: cells in rows of ColumnCount, with a drop-down
 * button at the right edge. A press on the button starts tracking. A release still over it builds
 * the popup once; on every opening it copies the combo's items, mask and look into the popup's
 * TBitEditListBox and gives that list the focus. A change in the list comes back through
 * ListChange into SetBitFlags, which reports it and pushes the mask back into the list with
 * updating_ set, so the echo is dropped. When the list loses the focus, the popup hides and the
 * combo skips its next press.
 */
#include "widgets/biteditcombobox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionFocusRect>
#include <QWindow>
#include <algorithm>

#include "platform/uithread.h"

namespace {

// The borderless window of the drop-down list. Only losing the focus closes
// it, so the Escape that closes ordinary popups is swallowed. A press outside
// closes it and then reaches the control under the mouse, whatever the
// platform's own habit of replaying such presses.
class TBitEditDropDown : public QWidget {
public:
    explicit TBitEditDropDown(QWidget* owner)
        : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        // Qt replays the press that closes a popup unless this attribute is set; mousePressEvent
        // below posts that press itself, so without it the press could arrive twice.
        setAttribute(Qt::WA_NoMouseReplay);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override { e->accept(); }

    // A Qt::Popup window grabs the mouse, so presses outside its rectangle arrive here too.
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        if (rect().contains(e->position().toPoint())) return;
        const QPoint global = e->globalPosition().toPoint();
        // Closing takes the focus from the list, whose kill-focus handler hides the popup and sets
        // the combo's ignoreNextPress_, so a press that lands on the combo only closes the list.
        close();
        QWidget* under = QApplication::widgetAt(global);
        QWindow* win = under ? under->window()->windowHandle() : nullptr;
        if (!win) return;
        const QPointF local = win->mapFromGlobal(global);
        // The press is posted to the top-level window under the mouse, in that window's
        // coordinates, so Qt delivers it as a new press after the popup is gone.
        QCoreApplication::postEvent(win, new QMouseEvent(QEvent::MouseButtonPress, local, local, QPointF(global),
                                                         e->button(), e->buttons(), e->modifiers()));
    }
};

}  // namespace

TBitEditComboBox::TBitEditComboBox(QWidget* parent) : TCustomBitEdit(parent) {
    SetOnKillFocus([this](QObject* sender) { ListFocus(sender); });
}

// The popup's parent is the combo's parent, so it is deleted here; the list's callbacks capture
// this and are cleared first, so notices sent during its deletion do not call into the combo being
// destroyed.
TBitEditComboBox::~TBitEditComboBox() {
    if (dropDown_) {
        if (list_) {
            list_->SetOnKillFocus(nullptr);
            list_->SetOnChange(nullptr);
        }
        delete dropDown_.data();
    }
}

void TBitEditComboBox::SetColumnCount(int value) {
    if (!Assign(columnCount_, value)) return;
    updateGeometry();
    update();
}

void TBitEditComboBox::SetButtonWidth(int value) {
    if (!Assign(buttonWidth_, value)) return;
    updateGeometry();
    update();
}

// The base stores the value and fires OnChange. The list then gets the whole stored mask, bits
// above the item count included, while updating_ makes ListChange ignore the list's own change
// notice.
void TBitEditComboBox::SetBitFlags(int32_t value) {
    TCustomBitEdit::SetBitFlags(value);
    if (!list_) return;
    updating_ = true;
    list_->SetBitFlags(static_cast<int32_t>(StoredMask()));
    updating_ = false;
}

// Position k fills rows of columnCount_ cells, or a single row when it is 0; the 2 skips the
// sunken frame. Example: cell 16, border 1, four columns, bit 5 not inverted gives row 1, column 1
// and QRect(19, 19, 14, 14).
QRect TBitEditComboBox::GetBitRect(int index) const {
    const int s = cellSize_, k = LayoutIndex(index), b = BitBorder();
    const int row = columnCount_ > 0 ? k / columnCount_ : 0;
    const int col = columnCount_ > 0 ? k % columnCount_ : k;
    return QRect(col * s + 2 + b, row * s + 2 + b, s - 2 * b, s - 2 * b);
}

QRect TBitEditComboBox::GetButtonRect() const {
    const int right = width() - 2;
    return QRect(right - buttonWidth_, 2, buttonWidth_, height() - 4);
}

// Uses CalcCellSize because cellSize_ is only set by painting. Example: 8 items, three columns,
// cell 16, button 18 give 3 columns and 3 rows, so 74 by 54.
QSize TBitEditComboBox::sizeHint() const {
    const int s = CalcCellSize(), n = ItemCount();
    const int cols = columnCount_ > 0 ? std::min(columnCount_, n) : n;
    const int rows = columnCount_ > 0 ? std::max(1, (n + columnCount_ - 1) / columnCount_) : 1;
    return QSize(cols * s + buttonWidth_ + 8, rows * s + 6);
}

// The focus rectangle surrounds the selected cell grown by the bit border and is drawn only while
// focused; the button is sunken and its arrow shifted one pixel while pressedLook_ holds.
void TBitEditComboBox::DoPaint(QPainter& canvas, const QRect&) {
    const int sel = SelectedItem();
    if (sel >= 0 && sel < ItemCount() && Focused()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        const int b = BitBorder();
        o.rect = GetBitRect(sel).adjusted(-b, -b, b, b);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &canvas, this);
    }
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = GetButtonRect();
    button.state |= pressedLook_ ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &canvas, this);
    QStyleOption arrow(button);
    if (pressedLook_) arrow.rect.translate(1, 1);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &canvas, this);
}

// Up and Down move a whole row. Example: four columns, ten items, cursor 6: Up gives 2, Down gives
// min(10, 9) = 9, and from cursor 2 Up goes to 0. Without columns, Up goes to the first cell and
// Down to the last. When the cursor would stay, the key falls to the base, which also handles
// Space, Left and Right.
bool TBitEditComboBox::DoKeyDown(int key) {
    const int a = SelectedItem(), n = columnCount_;
    int moved = a;
    if (key == Qt::Key_Up)
        moved = n > 0 && a / n >= 1 ? a - n : 0;
    else if (key == Qt::Key_Down)
        moved = n > 0 ? std::min(a + n, ItemCount() - 1) : ItemCount() - 1;
    if (moved != a) {
        SetSelectedItem(moved);
        return true;
    }
    return TCustomBitEdit::DoKeyDown(key);
}

void TBitEditComboBox::mousePressEvent(QMouseEvent* e) {
    // Set when the open list lost the focus, so the press that closed it is dropped once.
    if (ignoreNextPress_) {
        ignoreNextPress_ = false;
        return;
    }
    // The base may toggle a bit under the press; a press on the button starts tracking it.
    TCustomBitEdit::mousePressEvent(e);
    if (GetButtonRect().contains(e->position().toPoint())) {
        tracking_ = pressedLook_ = true;
        update();
    }
}

void TBitEditComboBox::mouseMoveEvent(QMouseEvent* e) {
    TCustomBitEdit::mouseMoveEvent(e);
    if (!tracking_) return;
    // The sunken look follows the mouse on and off the button; Assign repaints only when it flips.
    if (Assign(pressedLook_, GetButtonRect().contains(e->position().toPoint()))) update();
}

void TBitEditComboBox::mouseReleaseEvent(QMouseEvent* e) {
    TCustomBitEdit::mouseReleaseEvent(e);
    if (!tracking_) return;
    // The list opens only when the release is still over the button; moving off first cancels.
    if (pressedLook_) platform::Guarded([this] { DoDropDown(); });
    tracking_ = pressedLook_ = false;
    update();
}

void TBitEditComboBox::DoDropDown() {
    if (!dropDown_) {
        dropDown_ = new TBitEditDropDown(parentWidget());
        list_ = new TBitEditListBox(dropDown_);
        list_->SetOnChange([this](QObject* sender) { ListChange(sender); });
        list_->SetOnKillFocus([this](QObject* sender) { ListFocus(sender); });
        list_->setFont(font());
    }
    const int s = cellSize_;
    QPoint p = mapToGlobal(QPoint(0, height()));
    const int h = ItemCount() * s + 4;
    int w = width();
    const QFontMetrics fm(font());
    // At least as wide as the combo, widened to the longest name plus a cell and 8 pixels, the
    // same width the list's sizeHint asks for.
    for (const auto& item : Items()) w = std::max(w, fm.horizontalAdvance(QString::fromStdString(item)) + s + 8);
    const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    // Example: a combo at global y 900 and 20 high, popup 132 high, screen bottom 1000: 920 + 132
    // passes the bottom, so y becomes 920 - 152 = 768 and the popup ends at the combo's top.
    if (scr && p.y() + h > scr->geometry().y() + scr->geometry().height()) p.ry() -= h + height();
    dropDown_->setGeometry(p.x(), p.y(), w, h);
    list_->setGeometry(0, 0, w, h);

    // Copying the combo's own mask is no change of the combo.
    updating_ = true;
    // Items and look are copied on every opening, so changes since the last one show.
    list_->SetItems(Items());
    list_->SetBitFlags(static_cast<int32_t>(StoredMask()));
    updating_ = false;
    list_->SetBitBorder(BitBorder());
    list_->SetReadOnly(ReadOnly());
    list_->SetFirstBitSym(FirstBitSym());
    list_->SetBitSelectColor(BitSelectColor());
    list_->SetColor(Color());
    list_->SetSingleBorder(true);
    list_->SetInverted(Inverted());
    list_->SetSelectedItem(std::max(SelectedItem(), 0));

    // The focus is asked for before and after show(); the list must end up holding it, since only
    // its focus loss hides the popup.
    list_->setFocus(Qt::PopupFocusReason);
    dropDown_->show();
    list_->setFocus(Qt::PopupFocusReason);
}

void TBitEditComboBox::ListChange(QObject*) {
    if (!updating_) SetBitFlags(list_->BitFlags());
}

// The list losing the focus hides the popup and arms the skip of the next combo press; the combo's
// own focus loss, routed here by the constructor, disarms it.
void TBitEditComboBox::ListFocus(QObject* sender) {
    if (sender == list_) {
        ignoreNextPress_ = true;
        if (dropDown_) dropDown_->hide();
    } else if (sender == this) {
        ignoreNextPress_ = false;
    }
}
