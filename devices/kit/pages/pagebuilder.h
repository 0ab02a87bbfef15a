#pragma once
#include <QLayout>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimeEdit;
class QToolButton;
class QVBoxLayout;
class TBitEditComboBox;

namespace devcommon {

// ---- the layout rule -----------------------------------------------------------
// Values are read off these pages in the field: an edit that shows only the tail
// of a value shows a wrong value. So a value edit is never narrower than the
// widest value its format can show, nor than any value it is given; a page
// that cannot hold its controls scrolls instead of squeezing them.

// The widest of the fixed-width value formats ("%014.6f", "%013.3f").
extern const char* const kWidestValue;
// Pixels the edit needs to show text whole, frame and margins included.
int ValueWidth(const QLineEdit* edit, const QString& text);
// The widest value the edit's format can show (kWidestValue unless set).
QString WidestValue(const QLineEdit* edit);
void SetWidestValue(QLineEdit* edit, const QString& text);
// Holds the edit to the rule from now on, growing it with wider texts.
void KeepValueWhole(QLineEdit* edit);
// An edit that shows a value, not the text part of a combo, spin or date box.
bool IsValueEdit(const QLineEdit* edit);
// The rule for a whole frame, whatever built its controls: every value edit,
// and a page tree wide enough for its captions.
void FitFrame(QWidget* frame);

// Up and down arrows bound to an edit. The edit keeps free typing, so a value
// outside the range reaches the write's check and its message instead of being
// clamped away; the position itself never leaves Min..Max: whatever sets it
// (an answer, a data file, the arrows) is held within the range, and a typed
// text that is no number of the range leaves the last valid position.
class TUpDown : public QWidget {
    Q_OBJECT
    // So that tables naming the up-down (data files) reach its number.
    Q_PROPERTY(int position READ Position WRITE SetPosition)
public:
    TUpDown(QLineEdit* associate, int min, int max, QWidget* parent = nullptr);

    QLineEdit* Associate() const { return associate_; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    // The number the edit holds when it is a whole number within Min..Max,
    // otherwise the last position that was.
    int Position() const;
    // Shows the value, held within Min..Max, in the edit.
    void SetPosition(int value);
    // The up-down bound to an edit, if any.
    static TUpDown* Of(const QLineEdit* edit);
    // A spin edit: a typed number outside Min..Max reads as the nearer bound
    // rather than as the last valid position.
    void SetHoldsRange(bool on) { holdsRange_ = on; }
    bool HoldsRange() const { return holdsRange_; }
    // One arrow step: +1 up, -1 down.
    void Step(int delta);

    // Runs before an arrow changes the position.
    std::function<void(TUpDown* sender)> OnChanging;

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

private:
    QLineEdit* associate_;
    QToolButton* up_;
    QToolButton* down_;
    int min_, max_;
    int position_;
    bool holdsRange_ = false;
};

// An edit named editName with arrows named upDownName, side by side in a box
// of their own, for a cell of a row of controls.
QWidget* UpDownBox(const char* editName, const char* upDownName, int min, int max);

// Columns of groups side by side, carried over to a new line when the width
// runs out, so a narrow work area stacks them instead of cutting them off.
class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(int spacing);
    ~TFlowLayout() override;

    void AddColumn(QLayout* column);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the columns in rect (or only measures); returns the height used.
    int Place(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> items_;
};

// A read-only value after a caption of its own; LabelName names the caption
// where the page hides or relabels it.
struct TCaptionedValue {
    QString Caption;
    QString Name;
    const char* LabelName = nullptr;
};

// Builds a settings page from rows: group boxes side by side in rows, each
// group a grid of labelled controls, optionally with column headers so one
// row carries a control per channel. Every control gets its name as objectName.
class TPageBuilder {
public:
    explicit TPageBuilder(QWidget* page);

    // Groups added after this stand in a new row below the previous ones.
    void NewRow();
    // Starts a group in the current row; the controls that follow go into it.
    QGroupBox* Group(const QString& caption, const char* name = nullptr);
    // Starts a second column of groups under the last group of the row.
    QGroupBox* GroupBelow(const QString& caption, const char* name = nullptr);
    // Header texts of the columns 1.. of the current group (column 0 holds the row labels).
    std::vector<QLabel*> Columns(const QStringList& headers);

    QLineEdit* Edit(const QString& label, const char* name, int width = 0, bool readOnly = false);
    QComboBox* Combo(const QString& label, const char* name, bool editable = false, int width = 0);
    QComboBox* Combo(const QString& label, const char* name, const QStringList& items, int width = 0);
    QCheckBox* Check(const QString& caption, const char* name);
    TBitEditComboBox* Bits(const QString& label, const char* name, const QStringList& items = {});
    QDateEdit* Date(const QString& label, const char* name, const QString& format = "dd.MM.yyyy");
    QTimeEdit* Time(const QString& label, const char* name, const QString& format = "HH:mm:ss");
    QProgressBar* Progress(const QString& label, const char* name);
    // A date and a time of day side by side in one row under one label, the
    // date first unless timeFirst; the time shows "HH:mm:ss".
    void DateTimeRow(const QString& label, const char* dateName, const char* timeName, const QString& dateFormat,
                     bool timeFirst = false);
    // An edit named editName with arrows named upDownName.
    TUpDown* UpDownEdit(const QString& label, const char* editName, const char* upDownName, int min, int max);
    // The same as a spin edit, which holds its value within min..max.
    TUpDown* SpinEdit(const QString& label, const char* editName, const char* upDownName, int min, int max);
    // Any control, labelled.
    template <class W>
    W* Add(const QString& label, W* widget, const char* name)
    {
        AddWidget(label, widget, name);
        return widget;
    }

    // One row of the current group with a control per column, named by the
    // printf pattern (one %d or %c) filled with first, first + 1, ...
    std::vector<QLineEdit*> EditRow(const QString& label, const char* pattern, int first, int count,
                                     bool readOnly = false);
    std::vector<QComboBox*> ComboRow(const QString& label, const char* pattern, int first, int count,
                                     bool editable = false);
    // The same with the names given one by one.
    std::vector<QLineEdit*> EditRow(const QString& label, const QStringList& names, bool readOnly = false);
    std::vector<QComboBox*> ComboRow(const QString& label, const QStringList& names, bool editable = false);

    // One row of the current group holding the given controls in columns 1.. (named
    // beforehand); a null control leaves its column empty in this row.
    void Row(const QString& label, const std::vector<QWidget*>& widgets);

    // Read-only values in columns side by side in the current group, each after
    // its own caption (a caption and its value take two columns of the grid),
    // so a page that names every value keeps them within the panel. minWidth:
    // of every value edit; 0 leaves it to the value.
    void CaptionedColumns(const std::vector<std::vector<TCaptionedValue>>& columns, int minWidth = 0);
    // One row of such values.
    void CaptionedRow(const std::vector<TCaptionedValue>& cells);

    // Buttons side by side in one row of the current group.
    std::vector<QPushButton*> Buttons(const std::vector<std::pair<QString, const char*>>& buttons);
    QPushButton* Button(const QString& caption, const char* name) { return Buttons({{caption, name}})[0]; }
    // A bare label spanning the row (a note or a heading).
    QLabel* Note(const QString& text);

    // The layout of the current group, for controls the builder does not make.
    QGridLayout* Grid() const { return grid_; }
    int NextRow() { return row_++; }
    QWidget* Page() const { return page_; }
    QWidget* CurrentGroup() const;

    // Pushes the rows to the top of the page.
    void Finish();

    // Name of control i of a pattern ("Hi_g%d", 1 -> "Hi_g1"; "ChanelReaction%c", 'A' -> "ChanelReactionA").
    static QString NameOf(const char* pattern, int value);

private:
    void AddWidget(const QString& label, QWidget* widget, const char* name);
    // Leaves the spare height of the current group below its last row.
    void CloseGroup();
    QGroupBox* StartGroup(const QString& caption, const char* name, QVBoxLayout* column);
    // Stretches the controls that stand alone in their row over every column
    // the group came to have.
    void SpanColumns();

    QWidget* page_;  // where the rows go: the page itself or its scrolled inside
    QVBoxLayout* rows_;
    // Groups wrap to a new line only where the page scrolls: elsewhere a
    // wrapped line would have no room and be cut off, so the row stays one line.
    bool scrolls_ = false;
    QLayout* row_layout_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QGroupBox* group_ = nullptr;
    QGridLayout* grid_ = nullptr;
    int row_ = 0;
    int columns_ = 1;
    // The current group's controls that own their whole row.
    std::vector<QWidget*> spanning_;
};

}  // namespace devcommon
