/*
 * Builds form pages from Qt layouts and provides a small up/down stepper for line edits.
 * TPageBuilder stacks horizontal rows down the page. Each row holds columns, each column holds
 * group boxes stacked downward, and each group box owns a grid whose rows are handed out one per
 * call through row_. Group opens a new column in the current row, GroupBelow stacks under the last
 * one, and NewRow starts the next row; each of them first closes the open grid with a stretch row.
 * Finish must come last so the final grid, row and page get their trailing stretch. TUpDown keeps
 * no value of its own and edits the number held as text in its associated line edit.
 */
#include "devices/common/pagebuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/controls/biteditcombobox.h"
#include "app/util/sysutil.h"

namespace devcommon {

// ---- TUpDown ----------------------------------------------------------------

TUpDown::TUpDown(QLineEdit* associate, int min, int max, QWidget* parent)
    : QWidget(parent), associate_(associate), min_(min), max_(max)
{
    // Zero margins and spacing make the two arrow buttons sit flush as one narrow control beside
    // the edit.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // With auto-repeat, holding a button emits clicked repeatedly, so each repeat steps by one.
    // NoFocus keeps the keyboard focus in the associated edit.
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

// The value is read from the edit's text. With holdsRange_ off, a typed 150 with max 100 is
// returned as 150; with it on, it reads as 100.
int TUpDown::Position() const
{
    const int value = int(GetEditInt(associate_));
    return holdsRange_ ? std::clamp(value, min_, max_) : value;
}

// The value is written back as decimal text, so anything reading the edit sees the new position.
// The clamp here applies only when the control holds its range.
void TUpDown::SetPosition(int value)
{
    if (holdsRange_) value = std::clamp(value, min_, max_);
    associate_->setText(QString::number(value));
}

// OnChanging fires before the text changes. The stepped value is always clamped to min..max,
// whether or not the range is held. With max 10 and a typed 15 (range not held), up gives
// clamp(16) = 10.
void TUpDown::Step(int delta)
{
    if (OnChanging) OnChanging(this);
    SetPosition(std::clamp(Position() + delta, min_, max_));
}

// ---- TPageBuilder -------------------------------------------------------------

TPageBuilder::TPageBuilder(QWidget* page) : page_(page)
{
    // A single vertical layout owns the page and every row is a horizontal layout appended to it.
    // The first row is opened here so Group can be called at once.
    rows_ = new QVBoxLayout(page);
    rows_->setContentsMargins(6, 6, 6, 6);
    rows_->setSpacing(6);
    NewRow();
}

// A stretch on the first unused grid row keeps the group's content at the top when the box is
// taller than its content. With no group open this does nothing.
void TPageBuilder::CloseGroup()
{
    if (grid_) grid_->setRowStretch(row_, 1);
}

// The stretch closes the previous row and keeps its groups packed to the left. Resetting column_
// makes a following GroupBelow open a fresh column instead of stacking under the old row.
void TPageBuilder::NewRow()
{
    CloseGroup();
    if (row_layout_) row_layout_->addStretch(1);
    row_layout_ = new QHBoxLayout;
    row_layout_->setSpacing(6);
    rows_->addLayout(row_layout_);
    column_ = nullptr;
}

// The grid row counter and column count are reset to 0 and 1, so headers set for an earlier group
// do not carry over.
QGroupBox* TPageBuilder::StartGroup(const QString& caption, const char* name, QVBoxLayout* column)
{
    CloseGroup();
    group_ = new QGroupBox(caption, page_);
    if (name) group_->setObjectName(name);
    grid_ = new QGridLayout(group_);
    grid_->setContentsMargins(6, 4, 6, 6);
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(3);
    row_ = 0;
    columns_ = 1;
    column->addWidget(group_);
    return group_;
}

// Every call adds a new column layout to the current row, so consecutive groups stand side by
// side.
QGroupBox* TPageBuilder::Group(const QString& caption, const char* name)
{
    column_ = new QVBoxLayout;
    column_->setSpacing(6);
    row_layout_->addLayout(column_);
    return StartGroup(caption, name, column_);
}

// Stacks under the last group's column. Right after NewRow no column exists, so this falls back to
// Group.
QGroupBox* TPageBuilder::GroupBelow(const QString& caption, const char* name)
{
    if (!column_) return Group(caption, name);
    return StartGroup(caption, name, column_);
}

// Widgets are parented to the open group box, or to the page before any group exists.
QWidget* TPageBuilder::CurrentGroup() const { return group_ ? static_cast<QWidget*>(group_) : page_; }

// Headers take grid columns 1..n and leave column 0 for row labels; columns_ then sets how wide
// later full-width rows span. For example, three headers make columns_ 3, so a labelled widget
// spans columns 1..3. An empty list still uses up a grid row and sets one column.
void TPageBuilder::Columns(const QStringList& headers)
{
    columns_ = std::max<int>(1, int(headers.size()));
    const int r = row_++;
    for (int i = 0; i < headers.size(); ++i) {
        auto* label = new QLabel(headers[i], CurrentGroup());
        label->setAlignment(Qt::AlignCenter);
        grid_->addWidget(label, r, i + 1);
    }
}

// A widget with no label spans the label column as well (columns_ + 1 cells). With a label, the
// label takes column 0 and becomes the widget's buddy.
void TPageBuilder::AddWidget(const QString& label, QWidget* widget, const char* name)
{
    if (name) widget->setObjectName(name);
    widget->setParent(CurrentGroup());
    const int r = row_++;
    if (label.isEmpty()) {
        grid_->addWidget(widget, r, 0, 1, columns_ + 1);
        return;
    }
    auto* l = new QLabel(label, CurrentGroup());
    l->setBuddy(widget);
    grid_->addWidget(l, r, 0);
    grid_->addWidget(widget, r, 1, 1, columns_);
}

// A width of 0 or less leaves the edit's width unlimited.
QLineEdit* TPageBuilder::Edit(const QString& label, const char* name, int width, bool readOnly)
{
    auto* edit = new QLineEdit;
    if (width > 0) edit->setMaximumWidth(width);
    edit->setReadOnly(readOnly);
    return Add(label, edit, name);
}

QComboBox* TPageBuilder::Combo(const QString& label, const char* name, bool editable, int width)
{
    auto* combo = new QComboBox;
    combo->setEditable(editable);
    if (width > 0) combo->setMaximumWidth(width);
    return Add(label, combo, name);
}

// Index -1 leaves the combo with no selection, so an unfilled box looks different from one showing
// item 0.
QComboBox* TPageBuilder::Combo(const QString& label, const char* name, const QStringList& items, int width)
{
    QComboBox* combo = Combo(label, name, false, width);
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    return combo;
}

QCheckBox* TPageBuilder::Check(const QString& caption, const char* name)
{
    return Add(QString(), new QCheckBox(caption), name);
}

TBitEditComboBox* TPageBuilder::Bits(const QString& label, const char* name, const QStringList& items)
{
    auto* bits = new TBitEditComboBox;
    // The cells take the height their rows need; the width follows the page.
    bits->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The item texts are handed to the control as std::string, in list order.
    std::vector<std::string> names;
    for (const QString& s : items) names.push_back(s.toStdString());
    bits->SetItems(names);
    return Add(label, bits, name);
}

QDateEdit* TPageBuilder::Date(const QString& label, const char* name, const QString& format)
{
    auto* date = new QDateEdit;
    date->setDisplayFormat(format);
    return Add(label, date, name);
}

QTimeEdit* TPageBuilder::Time(const QString& label, const char* name, const QString& format)
{
    auto* time = new QTimeEdit;
    time->setDisplayFormat(format);
    return Add(label, time, name);
}

QProgressBar* TPageBuilder::Progress(const QString& label, const char* name)
{
    auto* bar = new QProgressBar;
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return Add(label, bar, name);
}

// The edit and stepper sit in one container that is added as the row's control. The edit carries
// editName so lookups by name find it. The range is not held here, so the edit can show values
// outside min..max; SpinEdit turns holding on.
TUpDown* TPageBuilder::UpDownEdit(const QString& label, const char* editName, const char* upDownName, int min,
                                  int max)
{
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(editName);
    edit->setMaximumWidth(70);
    auto* upDown = new TUpDown(edit, min, max, box);
    upDown->setObjectName(upDownName);
    h->addWidget(edit);
    h->addWidget(upDown);
    h->addStretch(1);
    Add(label, box, nullptr);
    return upDown;
}

TUpDown* TPageBuilder::SpinEdit(const QString& label, const char* editName, const char* upDownName, int min, int max)
{
    TUpDown* upDown = UpDownEdit(label, editName, upDownName, min, max);
    upDown->SetHoldsRange(true);
    return upDown;
}

// The pattern takes one int: "E%d" with 3 gives "E3". Results longer than 63 bytes are cut off.
QString TPageBuilder::NameOf(const char* pattern, int value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, value);
    return QString::fromUtf8(buf);
}

namespace {
// Shared by EditRow and ComboRow. An optional label goes in column 0, then one control per name in
// columns 1 onward, each made by make and named from the list.
template <class W, class Make>
std::vector<W*> ControlRow(QGridLayout* grid, QWidget* parent, int r, const QString& label, const QStringList& names,
                           Make make)
{
    if (!label.isEmpty()) grid->addWidget(new QLabel(label, parent), r, 0);
    std::vector<W*> out;
    for (int i = 0; i < names.size(); ++i) {
        W* w = make();
        w->setParent(parent);
        w->setObjectName(names[i]);
        grid->addWidget(w, r, i + 1);
        out.push_back(w);
    }
    return out;
}

// Produces pattern(first) through pattern(first + count - 1); first 1 with count 3 gives names for
// 1, 2 and 3.
QStringList Names(const char* pattern, int first, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) names << TPageBuilder::NameOf(pattern, first + i);
    return names;
}
}  // namespace

// The whole list takes one grid row, however many names it has; each edit is at least 60 pixels
// wide.
std::vector<QLineEdit*> TPageBuilder::EditRow(const QString& label, const QStringList& names, bool readOnly)
{
    return ControlRow<QLineEdit>(grid_, CurrentGroup(), row_++, label, names, [readOnly] {
        auto* e = new QLineEdit;
        e->setReadOnly(readOnly);
        e->setMinimumWidth(60);
        return e;
    });
}

std::vector<QComboBox*> TPageBuilder::ComboRow(const QString& label, const QStringList& names, bool editable)
{
    return ControlRow<QComboBox>(grid_, CurrentGroup(), row_++, label, names, [editable] {
        auto* c = new QComboBox;
        c->setEditable(editable);
        return c;
    });
}

std::vector<QLineEdit*> TPageBuilder::EditRow(const QString& label, const char* pattern, int first, int count,
                                              bool readOnly)
{
    return EditRow(label, Names(pattern, first, count), readOnly);
}

std::vector<QComboBox*> TPageBuilder::ComboRow(const QString& label, const char* pattern, int first, int count,
                                               bool editable)
{
    return ComboRow(label, Names(pattern, first, count), editable);
}

// Places widgets made elsewhere by reparenting them to the current group. Like the other rows,
// column 0 is reserved for the label.
void TPageBuilder::Row(const QString& label, const std::vector<QWidget*>& widgets)
{
    const int r = row_++;
    if (!label.isEmpty()) grid_->addWidget(new QLabel(label, CurrentGroup()), r, 0);
    for (size_t i = 0; i < widgets.size(); ++i) {
        widgets[i]->setParent(CurrentGroup());
        grid_->addWidget(widgets[i], r, int(i) + 1);
    }
}

// All buttons share one container that spans the full grid row; the trailing stretch packs them to
// the left.
std::vector<QPushButton*> TPageBuilder::Buttons(const std::vector<std::pair<QString, const char*>>& buttons)
{
    auto* box = new QWidget(CurrentGroup());
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 2, 0, 0);
    std::vector<QPushButton*> out;
    for (const auto& [caption, name] : buttons) {
        auto* b = new QPushButton(caption, box);
        b->setObjectName(name);
        h->addWidget(b);
        out.push_back(b);
    }
    h->addStretch(1);
    grid_->addWidget(box, row_++, 0, 1, columns_ + 1);
    return out;
}

// The note spans every column and word-wraps, so long text adds height rather than widening the
// group.
QLabel* TPageBuilder::Note(const QString& text)
{
    auto* label = new QLabel(text, CurrentGroup());
    label->setWordWrap(true);
    grid_->addWidget(label, row_++, 0, 1, columns_ + 1);
    return label;
}

// Closes the open grid, packs the last row to the left and pushes all rows to the top of the page.
void TPageBuilder::Finish()
{
    CloseGroup();
    row_layout_->addStretch(1);
    rows_->addStretch(1);
}

}  // namespace devcommon
