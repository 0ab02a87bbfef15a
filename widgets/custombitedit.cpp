/*
 * Holds the mask, names and look of a bit editor and does the work both layouts share. paintEvent
 * draws the frame and background, stores the cell size that the subclasses' GetBitRect reads,
 * draws each item's cell where GetBitRect puts it, and then calls the subclass's DoPaint. Presses
 * and keys move the selection and toggle bits through ChangeBitFlag; it and SetBitFlags repaint
 * and fire OnChange. Focus events forward to OnSetFocus and OnKillFocus and keep the Focused flag.
 */
#include "widgets/custombitedit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "util/sysutil.h"
#include "platform/uithread.h"

namespace {

// The mask of the lowest count bits, without a shift by 32.
uint32_t LowBits(int count) { return count >= 32 ? ~0u : count <= 0 ? 0u : (1u << count) - 1; }

// A set bit's cell is shown as if painted over with exclusive-or of the inverted
// selection colour: a white cell turns into the selection colour and the black
// outline and symbol into its inverse.
QColor XorWith(const QColor& colour, QRgb pattern) {
    // Example: selection colour red 0xFF0000 makes the pattern 0x00FFFF, so a white background
    // turns red and a black outline cyan.
    return QColor::fromRgb((colour.rgb() ^ pattern) & 0xFFFFFF);
}

}  // namespace

TCustomBitEdit::TCustomBitEdit(QWidget* parent) : QWidget(parent) {
    // Eight placeholder names until SetItems replaces them.
    for (int i = 0; i < 8; ++i) items_.push_back("Bit " + std::to_string(i));
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills every pixel itself, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TCustomBitEdit::~TCustomBitEdit() = default;

void TCustomBitEdit::SetItems(const std::vector<std::string>& items) {
    // Names past 32 are dropped; the mask is untouched, so bits of removed items stay stored.
    items_.assign(items.begin(), items.begin() + std::min<size_t>(items.size(), kMaxBits));
    updateGeometry();
    update();
}

// Example: eight items and a stored mask of 0x1FF give 0xFF.
int32_t TCustomBitEdit::BitFlags() const { return static_cast<int32_t>(mask_ & LowBits(ItemCount())); }

void TCustomBitEdit::SetBitFlags(int32_t value) {
    // An equal value neither repaints nor fires OnChange.
    if (static_cast<uint32_t>(value) == mask_) return;
    mask_ = static_cast<uint32_t>(value);
    update();
    DoChange();
}

void TCustomBitEdit::ChangeBitFlag(int index) {
    if (index < 0 || index >= kMaxBits) return;
    mask_ ^= 1u << index;
    update();
    DoChange();
}

void TCustomBitEdit::DoChange() {
    if (onChange_) onChange_(this);
}

void TCustomBitEdit::SetBitBorder(int value) { if (Assign(bitBorder_, value)) update(); }
void TCustomBitEdit::SetFirstBitSym(char value) { if (Assign(firstBitSym_, value)) update(); }
void TCustomBitEdit::SetSelectedItem(int value) { if (Assign(selectedItem_, value)) update(); }
void TCustomBitEdit::SetBitSelectColor(const QColor& value) { if (Assign(bitSelectColor_, value)) update(); }
void TCustomBitEdit::SetSingleBorder(bool value) { if (Assign(singleBorder_, value)) update(); }
void TCustomBitEdit::SetInverted(bool value) { if (Assign(inverted_, value)) update(); }
void TCustomBitEdit::SetColor(const QColor& value) { if (Assign(color_, value)) update(); }

QRect TCustomBitEdit::GetBitRect(int) const { return QRect(); }

char TCustomBitEdit::BitSymbol(int index) const {
    if (index < 0 || index >= kMaxBits) return ' ';
    // The last character of BitsToText for bit index alone is its symbol; with '0' first, bit 10
    // gives 'A'.
    return BitsToText(1u << index, index + 1, firstBitSym_).back();
}

int TCustomBitEdit::LayoutIndex(int index) const {
    // Indices out of range land on position 0.
    if (index < 0 || index >= ItemCount()) return 0;
    return inverted_ ? ItemCount() - 1 - index : index;
}

int TCustomBitEdit::CalcCellSize() const {
    const QFontMetrics fm(font());
    // Example: average advance 7, font height 14 and border 1 give 14 + 2 + 2 = 18.
    return std::max(fm.horizontalAdvance(QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 36, fm.height()) +
           2 + 2 * bitBorder_;
}

void TCustomBitEdit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    if (singleBorder_) {
        // Filled rather than stroked: at a fractional scale a one-pixel pen
        // leaves the far edge's device pixels to the page shown before.
        p.fillRect(r, Qt::black);
        r.adjust(1, 1, -1, -1);
    } else {
        // Sunken frame: dark top and left, light bottom and right.
        const QColor dark = palette().color(QPalette::Shadow), light = palette().color(QPalette::Light);
        p.fillRect(QRect(r.left(), r.top(), r.width(), 2), dark);
        p.fillRect(QRect(r.left(), r.top(), 2, r.height()), dark);
        p.fillRect(QRect(r.left() + 1, r.bottom() - 1, r.width() - 1, 2), light);
        p.fillRect(QRect(r.right() - 1, r.top() + 1, 2, r.height() - 1), light);
        r.adjust(2, 2, -2, -2);
    }
    p.fillRect(r, color_);
    p.setClipRect(r);
    p.setFont(font());
    // Stored before the cells are drawn, since the subclasses' GetBitRect reads cellSize_.
    cellSize_ = CalcCellSize();

    const QRgb pattern = ~bitSelectColor_.rgb() & 0xFFFFFF;
    const QColor textColour = palette().color(QPalette::WindowText);
    for (int i = 0; i < ItemCount(); ++i) {
        const QRect c = GetBitRect(i);
        const bool set = (mask_ >> i) & 1u;
        const auto shade = [&](const QColor& colour) { return set ? XorWith(colour, pattern) : colour; };
        // Only a set cell is filled; a clear one shows the background filled above.
        if (set) p.fillRect(c, shade(color_));
        p.setPen(shade(Qt::black));
        p.setBrush(shade(color_));
        p.drawRect(QRect(c.left() + 1, c.top() + 1, c.width() - 3, c.height() - 3));
        p.setPen(shade(textColour));
        p.drawText(c, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   QString::fromLatin1(QByteArray(1, BitSymbol(i))));
    }
    // The subclass paints last, still clipped to the inner rectangle.
    DoPaint(p, r);
    p.setClipping(false);
}

void TCustomBitEdit::DoPaint(QPainter&, const QRect&) {}

// The control takes the focus first. The first cell under the press becomes the selection and
// toggles, unless the control is read-only, where only a repaint follows.
void TCustomBitEdit::mousePressEvent(QMouseEvent* e) {
    platform::Guarded([&] {
        setFocus(Qt::MouseFocusReason);
        const QPoint pt = e->position().toPoint();
        for (int i = 0; i < ItemCount(); ++i) {
            if (!GetBitRect(i).contains(pt)) continue;
            selectedItem_ = i;
            if (readOnly_)
                update();
            else
                ChangeBitFlag(i);
            break;
        }
    });
}

bool TCustomBitEdit::DoKeyDown(int key) {
    const int old = selectedItem_;
    switch (key) {
    case Qt::Key_Space:
        if (selectedItem_ >= 0 && selectedItem_ < ItemCount() && !readOnly_) ChangeBitFlag(selectedItem_);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        selectedItem_ = std::max(selectedItem_ - 1, 0);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        selectedItem_ = std::min(selectedItem_ + 1, ItemCount() - 1);
        break;
    default:
        break;
    }
    // Space alone returns false, as it does not move the cursor.
    if (selectedItem_ == old) return false;
    update();
    return true;
}

void TCustomBitEdit::keyPressEvent(QKeyEvent* e) {
    platform::Guarded([&] { DoKeyDown(e->key()); });
    // Space and the arrows are accepted so the parent does not act on them; other keys go to
    // QWidget's handler.
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        e->accept();  // the cursor keys belong to the control
        break;
    default:
        QWidget::keyPressEvent(e);
    }
}

void TCustomBitEdit::focusInEvent(QFocusEvent* e) {
    platform::Guarded([&] {
        // Runs before hasFocus_ is set, so the handler still sees Focused() false.
        if (onSetFocus_) onSetFocus_(this);
    });
    hasFocus_ = true;
    update();
    QWidget::focusInEvent(e);
}

void TCustomBitEdit::focusOutEvent(QFocusEvent* e) {
    platform::Guarded([&] {
        // Runs while Focused() is still true; the repaint is only queued, so it shows the
        // unfocused look.
        if (onKillFocus_) onKillFocus_(this);
    });
    update();
    hasFocus_ = false;
    QWidget::focusOutEvent(e);
}
