#pragma once
#include <QPointer>

#include "widgets/biteditlistbox.h"

// The bit cells in one row (or rows of ColumnCount cells) with a drop-down
// button at the right that opens a TBitEditListBox listing the bits by name.
// A change made in the open list reaches the combo (and its OnChange) at once.
class TBitEditComboBox : public TCustomBitEdit {
    Q_OBJECT
public:
    explicit TBitEditComboBox(QWidget* parent = nullptr);
    ~TBitEditComboBox() override;

    // 0 puts all cells in one row.
    int ColumnCount() const { return columnCount_; }
    void SetColumnCount(int value);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int value);

    // Also pushes the mask into the drop-down list when it exists.
    void SetBitFlags(int32_t value) override;
    QRect GetBitRect(int index) const override;
    virtual QRect GetButtonRect() const;
    // Opens the list below the combo, or above it when it would leave the screen.
    virtual void DoDropDown();

    // The drop-down window and its list; null before the first drop-down.
    QWidget* DropDownWindow() const { return dropDown_; }
    TBitEditListBox* DropDownList() const { return list_; }

    QSize sizeHint() const override;
    // The cells sit at fixed places and the button at the right edge: any
    // narrower and the button hides the last bits.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void DoPaint(QPainter& canvas, const QRect& r) override;
    bool DoKeyDown(int key) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ListChange(QObject* sender);
    void ListFocus(QObject* sender);

    int columnCount_ = 0;
    int buttonWidth_ = 18;
    bool tracking_ = false;     // the press began on the button
    bool pressedLook_ = false;  // ... and the mouse is over it now
    // The press that closed the open list must not act on the combo as well.
    bool ignoreNextPress_ = false;
    QPointer<QWidget> dropDown_;
    QPointer<TBitEditListBox> list_;
    bool updating_ = false;  // set while the combo pushes its mask into the list
};
