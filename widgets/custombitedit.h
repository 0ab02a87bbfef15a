#pragma once
#include <QColor>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;

// The base of the bit-mask editors: one small cell per bit, labelled with the
// bit's symbol and filled with BitSelectColor while the bit is set. A click or
// Space toggles a bit (unless ReadOnly); the arrow keys move the cursor.
// The base places no cells: the combo and the list lay them out.
class TCustomBitEdit : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;
    static constexpr int kMaxBits = 32;

    explicit TCustomBitEdit(QWidget* parent = nullptr);
    ~TCustomBitEdit() override;

    // The bit names; their count (at most 32) is the number of bits shown.
    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(const std::vector<std::string>& items);
    int ItemCount() const { return static_cast<int>(items_.size()); }

    // The mask with the bits at and above the item count cleared.
    int32_t BitFlags() const;
    // A different value is stored, repainted and reported through OnChange,
    // also when the program writes it.
    virtual void SetBitFlags(int32_t value);
    void ChangeBitFlag(int index);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    int BitBorder() const { return bitBorder_; }
    void SetBitBorder(int value);
    char FirstBitSym() const { return firstBitSym_; }
    void SetFirstBitSym(char value);
    int SelectedItem() const { return selectedItem_; }
    void SetSelectedItem(int value);
    QColor BitSelectColor() const { return bitSelectColor_; }
    void SetBitSelectColor(const QColor& value);
    bool SingleBorder() const { return singleBorder_; }
    void SetSingleBorder(bool value);
    bool Inverted() const { return inverted_; }
    void SetInverted(bool value);
    // The background of the control and its cells.
    QColor Color() const { return color_; }
    void SetColor(const QColor& value);

    void SetOnChange(TNotifyEvent fn) { onChange_ = std::move(fn); }
    void SetOnKillFocus(TNotifyEvent fn) { onKillFocus_ = std::move(fn); }
    void SetOnSetFocus(TNotifyEvent fn) { onSetFocus_ = std::move(fn); }

    // Set while the control holds the input focus.
    bool Focused() const { return hasFocus_; }
    // The side of a cell as of the last paint (16 before the first).
    int CellSize() const { return cellSize_; }
    // The cell of bit index in client coordinates (empty in the base).
    virtual QRect GetBitRect(int index) const;
    // The character that labels bit index.
    char BitSymbol(int index) const;

protected:
    virtual void DoChange();
    virtual void DoPaint(QPainter& canvas, const QRect& r);
    // Returns whether the cursor moved.
    virtual bool DoKeyDown(int key);

    // The mask as stored, bits above the item count included.
    uint32_t StoredMask() const { return mask_; }
    // Stores a different value; true when it changed (the caller repaints).
    template <class T>
    static bool Assign(T& field, const T& value) {
        if (field == value) return false;
        field = value;
        return true;
    }
    // Position of bit index in its layout: highest bit first when Inverted.
    int LayoutIndex(int index) const;
    // The cell size the control's font gives (painting stores it).
    int CalcCellSize() const;

    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

    int cellSize_ = 16;

private:
    std::vector<std::string> items_;
    int selectedItem_ = 0;
    uint32_t mask_ = 0;
    bool readOnly_ = false;
    TNotifyEvent onChange_, onKillFocus_, onSetFocus_;
    int bitBorder_ = 0;
    char firstBitSym_ = '0';
    QColor bitSelectColor_ = Qt::black;
    bool singleBorder_ = false;
    bool inverted_ = false;
    bool hasFocus_ = false;
    QColor color_ = Qt::white;
};
