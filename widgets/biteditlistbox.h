#pragma once
#include "widgets/custombitedit.h"

// The cells in one column, each bit's name to the right of its cell. Also the
// drop-down of TBitEditComboBox.
class TBitEditListBox : public TCustomBitEdit {
    Q_OBJECT
public:
    explicit TBitEditListBox(QWidget* parent = nullptr);

    QRect GetBitRect(int index) const override;
    // Where bit index's name is written; a press there selects without toggling.
    QRect GetTitleRect(int index) const;
    QSize sizeHint() const override;
    // Every name whole: a list cut short reads as a different condition.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void DoPaint(QPainter& canvas, const QRect& r) override;
    void mousePressEvent(QMouseEvent* e) override;
};
