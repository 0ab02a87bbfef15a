#pragma once
#include <QDialog>

// The shared dialog that asks which sections go into a save or an export.
// Device frames set the sections their model offers (VisibleMask) when they
// are created; the dialog itself is completed with the file actions.
class TSaveSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TSaveSelectForm(QWidget* parent = nullptr);

    int VisibleMask() const { return visibleMask_; }
    void SetVisibleMask(int mask) { visibleMask_ = mask; }

private:
    int visibleMask_ = 0;
};

// The one dialog of the process; null until start-up creates it.
extern TSaveSelectForm* SaveSelectForm;
