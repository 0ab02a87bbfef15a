/*
 * Builds setup pages. A width rule, stored as properties on each line edit, grows the edit until
 * its current text and a sample widest value show whole. TFlowLayout places group columns left to
 * right and wraps them to the width. TUpDown ties arrow buttons to a line edit holding a whole
 * number. TPageBuilder wraps a stacked page in a scroll area, then lays out rows of columns of
 * group boxes, each group a grid with labels in column 0 and controls after them. Controls go into
 * the grid of the group opened last, so Group or GroupBelow must come first, and Finish ends the
 * page.
 */
#include "devices/kit/pages/pagebuilder.h"

#include <QAbstractItemDelegate>
#include <QAbstractSpinBox>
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
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "widgets/biteditcombobox.h"
#include "util/sysutil.h"

namespace devcommon {

// ---- the layout rule -----------------------------------------------------------

const char* const kWidestValue = "0000000.000000";

namespace {
// The rule flag marks an edit whose textChanged already refits it, so KeepValueWhole connects only
// once; the widest property holds the edit's sample text.
const char* const kRuleProperty = "KeepsValueWhole";
const char* const kWidestProperty = "WidestValue";

// Takes the larger of the widths needed by the sample and by the shown text, and only ever raises
// the minimum. A maximum below the need is raised with it, so an edit capped at 70 pixels whose
// value needs 80 ends at 80 both ways.
void Refit(QLineEdit* edit)
{
    const int need = std::max(ValueWidth(edit, WidestValue(edit)), ValueWidth(edit, edit->displayText()));
    if (need <= edit->minimumWidth()) return;
    edit->setMinimumWidth(need);
    if (edit->maximumWidth() < need) edit->setMaximumWidth(need);
}

// Pixels a tree needs to show every caption whole at its depth, with room for
// its vertical scroll bar.
int TreeWidth(QTreeWidget* tree)
{
    int widest = 0;
    const int indent = tree->indentation();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // Depth counts the item's ancestors, plus one when the root is decorated. With indentation
        // 20, an item with two ancestors in a decorated tree sits 60 pixels in.
        int depth = tree->rootIsDecorated() ? 1 : 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        QStyleOptionViewItem opt;
        opt.initFrom(tree);
        opt.font = tree->font();
        opt.fontMetrics = tree->fontMetrics();
        const QModelIndex index = tree->indexFromItem(*it);
        widest = std::max(widest, depth * indent + tree->itemDelegate()->sizeHint(opt, index).width());
    }
    // Adds the frame on both sides, the style's vertical scroll bar width and 4 pixels of slack.
    return widest + 2 * tree->frameWidth() + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree) + 4;
}
}  // namespace

int ValueWidth(const QLineEdit* edit, const QString& text)
{
    const QFontMetrics fm = edit->fontMetrics();
    const QMargins tm = edit->textMargins();
    const QMargins cm = edit->contentsMargins();
    // The edit keeps two pixels either side of its text and one for the cursor.
    const int inner = fm.horizontalAdvance(text) + 2 * 2 + 1 + tm.left() + tm.right() + cm.left() + cm.right();
    // The option describes a framed, sunken edit, read-only when the edit is, so the style adds to
    // the content size the same frame it would draw.
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (edit->isReadOnly()) opt.state |= QStyle::State_ReadOnly;
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, fm.height()), edit).width();
}

QString WidestValue(const QLineEdit* edit)
{
    const QVariant v = edit->property(kWidestProperty);
    // An edit without a sample of its own is measured against kWidestValue.
    return v.isValid() ? v.toString() : QString::fromLatin1(kWidestValue);
}

void SetWidestValue(QLineEdit* edit, const QString& text)
{
    edit->setProperty(kWidestProperty, text);
    // The new sample is measured at once only when the rule is already on; otherwise it waits for
    // KeepValueWhole.
    if (edit->property(kRuleProperty).toBool()) Refit(edit);
}

void KeepValueWhole(QLineEdit* edit)
{
    if (!edit->property(kRuleProperty).toBool()) {
        edit->setProperty(kRuleProperty, true);
        // Grows only: an edit that shrank back with each shorter value would
        // make the page jump under the engineer's eyes.
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { Refit(edit); });
    }
    // Refits on the first call and on repeat calls alike, so the sample and the current text are
    // measured now, not only at the next text change.
    Refit(edit);
}

// The line edits inside combo boxes and spin boxes are left out of the rule.
bool IsValueEdit(const QLineEdit* edit)
{
    const QWidget* p = edit->parentWidget();
    return !qobject_cast<const QComboBox*>(p) && !qobject_cast<const QAbstractSpinBox*>(p);
}

void FitFrame(QWidget* frame)
{
    for (QLineEdit* e : frame->findChildren<QLineEdit*>())
        if (IsValueEdit(e)) KeepValueWhole(e);
    // Only a horizontal splitter with at least two panes and a tree as its first pane is handled;
    // the tree's minimum is raised to TreeWidth, and a larger minimum already set is kept.
    for (QSplitter* s : frame->findChildren<QSplitter*>()) {
        auto* tree = s->count() > 1 ? qobject_cast<QTreeWidget*>(s->widget(0)) : nullptr;
        if (tree && s->orientation() == Qt::Horizontal) tree->setMinimumWidth(std::max(tree->minimumWidth(), TreeWidth(tree)));
    }
}

// ---- TFlowLayout -------------------------------------------------------------

TFlowLayout::TFlowLayout(int spacing)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

TFlowLayout::~TFlowLayout()
{
    // A column being deleted takes itself out of the list (Qt's child-removed
    // event), so take each one out first.
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFlowLayout::AddColumn(QLayout* column)
{
    // addChildLayout parents the column to this layout before addItem appends it to items_, the
    // order in which Place lays out columns.
    addChildLayout(column);
    addItem(column);
}

void TFlowLayout::addItem(QLayoutItem* item)
{
    items_.push_back(item);
    invalidate();
}

QLayoutItem* TFlowLayout::itemAt(int index) const
{
    // An index out of range gives null, which is where Qt's walks over the items stop.
    return index >= 0 && index < count() ? items_[size_t(index)] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index)
{
    // The item is handed back and the caller owns it; the destructor relies on this to delete each
    // item.
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

// The height for a given width is Place run from top 0 without moving anything.
int TFlowLayout::heightForWidth(int width) const { return Place(QRect(0, 0, width, 0), false); }

QSize TFlowLayout::minimumSize() const
{
    // The widest column alone on its line; the height follows the width.
    QSize size;
    for (QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return QSize(size.width() + m.left() + m.right(), 0);
}

QSize TFlowLayout::sizeHint() const
{
    // All columns sit on one line: widths are summed with one spacing between them, and the height
    // is that of the tallest. Columns 200 and 300 wide with spacing 6 give 506 plus margins.
    int width = 0, height = 0, n = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        width += s.width() + (n++ ? spacing() : 0);
        height = std::max(height, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Place(rect, true);
}

// Each column gets its size hint, cut to the area's width but never below its minimum. A column
// moves to a new line when it is not first on its line and would cross the right edge, and each
// line is as tall as its tallest column. In an area 500 wide with spacing 6, a second column of
// 300 after a first of 300 starts a line below. Returns the height used from the top of rect,
// bottom margin included.
int TFlowLayout::Place(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x(), y = area.y(), line = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const int minWidth = item->minimumSize().width();
        int w = std::max(minWidth, std::min(item->sizeHint().width(), area.width()));
        if (x > area.x() && x + w > area.x() + area.width()) {
            x = area.x();
            y += line + spacing();
            line = 0;
        }
        // A column that knows its height for a width gets it for the width just chosen, so a
        // narrowed column grows taller.
        const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
        if (apply) item->setGeometry(QRect(x, y, w, h));
        x += w + spacing();
        line = std::max(line, h);
    }
    return y + line - rect.y() + m.bottom();
}

// ---- TUpDown ----------------------------------------------------------------

namespace {
// The edit's text as a whole number; false when it is none.
bool WholeNumber(const QLineEdit* edit, int& value)
{
    bool ok = false;
    value = edit->text().trimmed().toInt(&ok);
    return ok;
}

// Property on the associated edit pointing back at its TUpDown, read by Of.
const char* const kUpDownProperty = "parvoliteUpDown";
}  // namespace

// max_ is never below min_, and the position starts at 0 held in range: 5 for a range of 5 to 10,
// 0 for -3 to 3.
TUpDown::TUpDown(QLineEdit* associate, int min, int max, QWidget* parent)
    : QWidget(parent), associate_(associate), min_(min), max_(std::max(min, max)), position_(std::clamp(0, min_, max_))
{
    // Every change of the text, by whoever, is where a new valid position
    // may come from.
    auto track = [this] {
        int v;
        // Text that is no whole number, or lies outside the range, leaves the last valid position
        // unchanged.
        if (WholeNumber(associate_, v) && v >= min_ && v <= max_) position_ = v;
    };
    // Called once so that the edit's text at construction also counts.
    track();
    connect(associate_, &QLineEdit::textChanged, this, track);
    associate_->setProperty(kUpDownProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    // When the up-down is destroyed, the edit's property is cleared, so Of no longer finds it.
    connect(this, &QObject::destroyed, associate_, [edit = associate_] { edit->setProperty(kUpDownProperty, QVariant()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        // The arrows repeat while held and take no focus, which leaves focus in the edit.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

int TUpDown::Position() const
{
    // A spin edit reads its text as typed values are read (no number: 0),
    // held at the nearer bound.
    if (holdsRange_) return std::clamp(int(GetEditInt(associate_)), min_, max_);
    // Without holdsRange_, returns the last valid value. In a range of 1 to 31 with text 45, a
    // spin gives 31, while a plain up-down gives its previous position, such as 12.
    return position_;
}

void TUpDown::SetPosition(int value)
{
    position_ = std::clamp(value, min_, max_);
    // setText fires textChanged, and track picks up the clamped value again.
    associate_->setText(QString::number(position_));
}

TUpDown* TUpDown::Of(const QLineEdit* edit)
{
    return edit ? qobject_cast<TUpDown*>(edit->property(kUpDownProperty).value<QObject*>()) : nullptr;
}

void TUpDown::Step(int delta)
{
    // OnChanging sees the old position, because the change comes after it; at 31 in a range of 1
    // to 31, Step(+1) still calls it and rewrites 31.
    if (OnChanging) OnChanging(this);
    SetPosition(std::clamp(Position() + delta, min_, max_));
}

// ---- TPageBuilder -------------------------------------------------------------

TPageBuilder::TPageBuilder(QWidget* page) : page_(page)
{
    // A page of a stack scrolls when the work area cannot hold it; a page that
    // is already the inside of a scroll area, or a part of a page, does not.
    if (qobject_cast<QStackedWidget*>(page->parentWidget())) {
        auto* outer = new QVBoxLayout(page);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(page);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // From here on, page_ is the inner widget of the scroll area, and every later row goes
        // into it.
        page_ = new QWidget;
        scroll->setWidget(page_);
        outer->addWidget(scroll);
    }
    // scrolls_ records whether any ancestor is a scroll area. NewRow chooses by it: a wrapping
    // TFlowLayout inside one, a single horizontal line of groups otherwise.
    for (QWidget* w = page_->parentWidget(); w && !scrolls_; w = w->parentWidget())
        scrolls_ = qobject_cast<QScrollArea*>(w) != nullptr;
    rows_ = new QVBoxLayout(page_);
    rows_->setContentsMargins(6, 6, 6, 6);
    rows_->setSpacing(6);
    NewRow();
}

void TPageBuilder::CloseGroup()
{
    if (!grid_) return;
    // The stretch goes on the row after the last control, so the group's rows keep to its top.
    grid_->setRowStretch(row_, 1);
    SpanColumns();
}

void TPageBuilder::SpanColumns()
{
    // A control alone in its row (a mask editor, a long list) held to the
    // first value column would widen that column alone and push the columns
    // of the other rows off the right edge; spread over all of them it only
    // widens the row.
    const int columns = grid_->columnCount();
    for (QWidget* w : spanning_) {
        const int index = grid_->indexOf(w);
        if (index < 0) continue;
        int row, column, rowSpan, columnSpan;
        grid_->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // Controls that already reach the last column are left alone; one at column 1 spanning 1
        // in a four-column grid is re-added spanning 3.
        if (column + columnSpan >= columns) continue;
        // The alignment is kept across the removal and the re-add.
        const Qt::Alignment align = grid_->itemAt(index)->alignment();
        grid_->removeWidget(w);
        grid_->addWidget(w, row, column, rowSpan, columns - column, align);
    }
}

void TPageBuilder::NewRow()
{
    CloseGroup();
    // The finished horizontal row gets a trailing stretch that keeps its groups at the left; a
    // flow row needs none.
    if (auto* line = qobject_cast<QHBoxLayout*>(row_layout_)) line->addStretch(1);
    if (scrolls_) {
        row_layout_ = new TFlowLayout(6);
    } else {
        row_layout_ = new QHBoxLayout;
        row_layout_->setSpacing(6);
    }
    rows_->addLayout(row_layout_);
    // Clearing column_ makes a GroupBelow after a new row open a fresh column.
    column_ = nullptr;
}

QGroupBox* TPageBuilder::StartGroup(const QString& caption, const char* name, QVBoxLayout* column)
{
    CloseGroup();
    group_ = new QGroupBox(caption, page_);
    if (name) group_->setObjectName(name);
    grid_ = new QGridLayout(group_);
    grid_->setContentsMargins(6, 4, 6, 6);
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(3);
    // row_, columns_ and spanning_ belong to one group and start again with each new group.
    row_ = 0;
    columns_ = 1;
    spanning_.clear();
    column->addWidget(group_);
    return group_;
}

QGroupBox* TPageBuilder::Group(const QString& caption, const char* name)
{
    // Each Group is a new column in the current row, added in the way that row's layout accepts
    // it.
    column_ = new QVBoxLayout;
    column_->setSpacing(6);
    if (auto* flow = dynamic_cast<TFlowLayout*>(row_layout_))
        flow->AddColumn(column_);
    else
        static_cast<QHBoxLayout*>(row_layout_)->addLayout(column_);
    return StartGroup(caption, name, column_);
}

QGroupBox* TPageBuilder::GroupBelow(const QString& caption, const char* name)
{
    // Stacks under the last group of the current column, or opens a column when the row has none
    // yet.
    if (!column_) return Group(caption, name);
    return StartGroup(caption, name, column_);
}

// Controls are parented to the open group, or to the page before any group exists.
QWidget* TPageBuilder::CurrentGroup() const { return group_ ? static_cast<QWidget*>(group_) : page_; }

std::vector<QLabel*> TPageBuilder::Columns(const QStringList& headers)
{
    // Headers sit in grid columns 1 to n, with column 0 kept for row labels. columns_ becomes n so
    // that later full-width controls span them all; an empty list keeps it at 1.
    columns_ = std::max<int>(1, int(headers.size()));
    const int r = row_++;
    std::vector<QLabel*> labels;
    for (int i = 0; i < headers.size(); ++i) {
        auto* label = new QLabel(headers[i], CurrentGroup());
        label->setAlignment(Qt::AlignCenter);
        grid_->addWidget(label, r, i + 1);
        labels.push_back(label);
    }
    return labels;
}

void TPageBuilder::AddWidget(const QString& label, QWidget* widget, const char* name)
{
    if (name) widget->setObjectName(name);
    widget->setParent(CurrentGroup());
    const int r = row_++;
    // Every added control is a candidate for SpanColumns, and one without a label also takes the
    // label column.
    spanning_.push_back(widget);
    if (label.isEmpty()) {
        grid_->addWidget(widget, r, 0, 1, columns_ + 1);
        return;
    }
    auto* l = new QLabel(label, CurrentGroup());
    l->setBuddy(widget);
    grid_->addWidget(l, r, 0);
    grid_->addWidget(widget, r, 1, 1, columns_);
}

QLineEdit* TPageBuilder::Edit(const QString& label, const char* name, int width, bool readOnly)
{
    auto* edit = new QLineEdit;
    if (width > 0) edit->setMaximumWidth(width);
    edit->setReadOnly(readOnly);
    Add(label, edit, name);
    // A width cap set above gives way if the widest value needs more, since Refit raises the
    // maximum.
    KeepValueWhole(edit);
    return edit;
}

QComboBox* TPageBuilder::Combo(const QString& label, const char* name, bool editable, int width)
{
    auto* combo = new QComboBox;
    combo->setEditable(editable);
    if (width > 0) combo->setMaximumWidth(width);
    return Add(label, combo, name);
}

QComboBox* TPageBuilder::Combo(const QString& label, const char* name, const QStringList& items, int width)
{
    QComboBox* combo = Combo(label, name, false, width);
    combo->addItems(items);
    // No item is chosen at first, so the combo shows nothing until a value is set.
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

QWidget* UpDownBox(const char* editName, const char* upDownName, int min, int max)
{
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(editName);
    edit->setMaximumWidth(70);
    const QString low = QString::number(min), high = QString::number(max);
    // The sample is the longer of min and max as text: for -1000 to 50 it is "-1000", and the
    // 70-pixel cap widens if that needs more.
    SetWidestValue(edit, low.size() > high.size() ? low : high);
    KeepValueWhole(edit);
    auto* upDown = new TUpDown(edit, min, max, box);
    upDown->setObjectName(upDownName);
    h->addWidget(edit);
    h->addWidget(upDown);
    // The stretch keeps the edit and its arrows together at the left.
    h->addStretch(1);
    return box;
}

TUpDown* TPageBuilder::UpDownEdit(const QString& label, const char* editName, const char* upDownName, int min,
                                  int max)
{
    QWidget* box = UpDownBox(editName, upDownName, min, max);
    Add(label, box, nullptr);
    return box->findChild<TUpDown*>(upDownName);
}

TUpDown* TPageBuilder::SpinEdit(const QString& label, const char* editName, const char* upDownName, int min, int max)
{
    TUpDown* upDown = UpDownEdit(label, editName, upDownName, min, max);
    // A spin reads its text through Position's range-holding branch instead of the tracked
    // position.
    upDown->SetHoldsRange(true);
    return upDown;
}

QString TPageBuilder::NameOf(const char* pattern, int value)
{
    char buf[64];
    // The pattern takes one int, and snprintf cuts any name longer than 63 bytes.
    std::snprintf(buf, sizeof buf, pattern, value);
    return QString::fromUtf8(buf);
}

namespace {
template <class W, class Make>
std::vector<W*> ControlRow(QGridLayout* grid, QWidget* parent, int r, const QString& label, const QStringList& names,
                           Make make)
{
    // The label goes in column 0 when given, and control i in column i + 1. These controls are not
    // span candidates, so each keeps its own column.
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

QStringList Names(const char* pattern, int first, int count)
{
    QStringList names;
    // Numbers run from first to first + count - 1, so pattern Gmin%d with first 1 and count 3
    // gives Gmin1 to Gmin3.
    for (int i = 0; i < count; ++i) names << TPageBuilder::NameOf(pattern, first + i);
    return names;
}
}  // namespace

std::vector<QLineEdit*> TPageBuilder::EditRow(const QString& label, const QStringList& names, bool readOnly)
{
    return ControlRow<QLineEdit>(grid_, CurrentGroup(), row_++, label, names, [readOnly] {
        auto* e = new QLineEdit;
        e->setReadOnly(readOnly);
        KeepValueWhole(e);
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

void TPageBuilder::Row(const QString& label, const std::vector<QWidget*>& widgets)
{
    const int r = row_++;
    if (!label.isEmpty()) grid_->addWidget(new QLabel(label, CurrentGroup()), r, 0);
    for (size_t i = 0; i < widgets.size(); ++i) {
        if (!widgets[i]) continue;  // a column this row has no control in
        widgets[i]->setParent(CurrentGroup());
        grid_->addWidget(widgets[i], r, int(i) + 1);
    }
}

void TPageBuilder::DateTimeRow(const QString& label, const char* dateName, const char* timeName,
                               const QString& dateFormat, bool timeFirst)
{
    auto* date = new QDateEdit;
    date->setObjectName(dateName);
    date->setDisplayFormat(dateFormat);
    auto* time = new QTimeEdit;
    time->setObjectName(timeName);
    time->setDisplayFormat("HH:mm:ss");
    // timeFirst changes only the order of the two cells; the time format is fixed.
    if (timeFirst)
        Row(label, {time, date});
    else
        Row(label, {date, time});
}

void TPageBuilder::CaptionedColumns(const std::vector<std::vector<TCaptionedValue>>& columns, int minWidth)
{
    // Rows are reserved for the longest column, so later rows start below it. Column c puts
    // captions in grid column 2c and edits in 2c + 1; with columns of 3 and 2 cells, the second
    // leaves its third row empty.
    size_t rows = 0;
    for (const auto& column : columns) rows = std::max(rows, column.size());
    const int top = row_;
    row_ += int(rows);
    QWidget* group = CurrentGroup();
    for (size_t c = 0; c < columns.size(); ++c)
        for (size_t r = 0; r < columns[c].size(); ++r) {
            const TCaptionedValue& v = columns[c][r];
            auto* edit = new QLineEdit(group);
            edit->setObjectName(v.Name);
            edit->setReadOnly(true);
            if (minWidth > 0) edit->setMinimumWidth(minWidth);
            KeepValueWhole(edit);
            auto* caption = new QLabel(v.Caption, group);
            caption->setBuddy(edit);
            if (v.LabelName) caption->setObjectName(v.LabelName);
            grid_->addWidget(caption, top + int(r), 2 * int(c));
            grid_->addWidget(edit, top + int(r), 2 * int(c) + 1);
        }
}

void TPageBuilder::CaptionedRow(const std::vector<TCaptionedValue>& cells)
{
    std::vector<std::vector<TCaptionedValue>> columns;
    // Each cell becomes a column of one, so all the cells share a single row side by side.
    for (const TCaptionedValue& cell : cells) columns.push_back({cell});
    CaptionedColumns(columns);
}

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
    // The button box spans every column and is a span candidate, while the stretch keeps the
    // buttons at the left.
    grid_->addWidget(box, row_++, 0, 1, columns_ + 1);
    spanning_.push_back(box);
    return out;
}

QLabel* TPageBuilder::Note(const QString& text)
{
    auto* label = new QLabel(text, CurrentGroup());
    label->setWordWrap(true);
    grid_->addWidget(label, row_++, 0, 1, columns_ + 1);
    spanning_.push_back(label);
    return label;
}

void TPageBuilder::Finish()
{
    // Closes the last group, gives a horizontal last row its trailing stretch, and adds a stretch
    // below all rows so they keep to the top.
    CloseGroup();
    if (auto* line = qobject_cast<QHBoxLayout*>(row_layout_)) line->addStretch(1);
    rows_->addStretch(1);
}

}  // namespace devcommon
