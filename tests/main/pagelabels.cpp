#include "tests/main/pagelabels.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

#include <gtest/gtest.h>

namespace test {

namespace {

std::string Text(const QString& s) { return s.toStdString(); }

// The text of a bare label in a layout item; nothing for anything else.
const QLabel* LabelIn(QLayoutItem* item)
{
    return item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
}

// The layout, at any depth under top, that holds w directly.
QLayout* HolderOf(QLayout* top, QWidget* w)
{
    if (!top) return nullptr;
    if (top->indexOf(w) >= 0) return top;
    for (int i = 0; i < top->count(); ++i)
        if (QLayout* found = HolderOf(top->itemAt(i)->layout(), w)) return found;
    return nullptr;
}

// A push button, or a bare box of push buttons side by side.
bool OnlyButtons(QWidget* w)
{
    if (qobject_cast<QPushButton*>(w)) return true;
    if (!w->objectName().isEmpty() || !w->layout()) return false;
    const auto children = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (children.isEmpty()) return false;
    for (QWidget* c : children)
        if (!qobject_cast<QPushButton*>(c)) return false;
    return true;
}

void FromGrid(QGridLayout* grid, QWidget* control, std::vector<std::string>& out)
{
    int row = 0, col = 0, rowSpan = 0, colSpan = 0;
    grid->getItemPosition(grid->indexOf(control), &row, &col, &rowSpan, &colSpan);
    if (col > 0)
        if (const QLabel* l = LabelIn(grid->itemAtPosition(row, 0))) out.push_back(Text(l->text()));
    if (col == 0) return;
    // The heading: the topmost label standing in this column alone (a note
    // spanning the row from the first column heads nothing).
    for (int r = 0; r < row; ++r) {
        QLayoutItem* item = grid->itemAtPosition(r, col);
        const QLabel* l = LabelIn(item);
        if (!l) continue;
        int hr = 0, hc = 0, hrs = 0, hcs = 0;
        grid->getItemPosition(grid->indexOf(const_cast<QLabel*>(l)), &hr, &hc, &hrs, &hcs);
        if (hc != col) continue;
        if (!l->buddy()) {
            out.push_back(Text(l->text()));
            break;
        }
    }
}

}  // namespace

std::vector<std::string> LabelsBeside(QWidget* control)
{
    std::vector<std::string> out;
    if (!control) return out;
    if (auto* b = qobject_cast<QAbstractButton*>(control)) out.push_back(Text(b->text()));
    if (auto* g = qobject_cast<QGroupBox*>(control)) out.push_back(Text(g->title()));
    QWidget* parent = control->parentWidget();
    if (!parent) return out;
    for (QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->buddy() == control) out.push_back(Text(l->text()));
    QLayout* holder = HolderOf(parent->layout(), control);
    if (auto* grid = qobject_cast<QGridLayout*>(holder)) {
        FromGrid(grid, control, out);
    } else if (auto* form = qobject_cast<QFormLayout*>(holder)) {
        if (auto* l = qobject_cast<QLabel*>(form->labelForField(control))) out.push_back(Text(l->text()));
    } else if (holder) {
        const int i = holder->indexOf(control);
        if (i > 0)
            if (const QLabel* l = LabelIn(holder->itemAt(i - 1))) out.push_back(Text(l->text()));
    }
    // A control alone in its group is named by the group; the buttons that
    // act on it (its write, the page's read) do not make it less alone.
    if (auto* g = qobject_cast<QGroupBox*>(parent)) {
        int fields = 0;
        for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<QLabel*>(w) && !w->isWindow() && !OnlyButtons(w)) ++fields;
        if (fields == 1) out.push_back(Text(g->title()));
    }
    // A control boxed with its arrows (an edit and its up-down) is named as
    // the box is.
    if (out.empty() && parent->objectName().isEmpty() && !qobject_cast<QGroupBox*>(parent) && !parent->isWindow())
        out = LabelsBeside(parent);
    return out;
}

void ExpectLabelsBeside(QWidget* frame, const std::vector<TQuotedLabel>& table)
{
    for (const TQuotedLabel& row : table) {
        auto* w = frame->findChild<QWidget*>(row.control);
        if (!w) {
            ADD_FAILURE() << "no control " << row.control;
            continue;
        }
        const std::vector<std::string> beside = LabelsBeside(w);
        std::string seen;
        for (const std::string& s : beside) seen += " \"" + s + "\"";
        EXPECT_NE(std::find(beside.begin(), beside.end(), std::string(row.label)), beside.end())
            << row.control << " should stand beside \"" << row.label << "\"; beside it:" << seen;
    }
}

}  // namespace test
