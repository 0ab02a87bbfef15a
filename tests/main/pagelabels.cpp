#include "tests/main/pagelabels.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

void FromGrid(QGridLayout* grid, QWidget* control, std::vector<std::string>& out)
{
    int row = 0, col = 0, rowSpan = 0, colSpan = 0;
    grid->getItemPosition(grid->indexOf(control), &row, &col, &rowSpan, &colSpan);
    if (col > 0)
        if (const QLabel* l = LabelIn(grid->itemAtPosition(row, 0))) out.push_back(Text(l->text()));
    if (col == 0) return;
    // The unit after it: a bare label in the next cell of its row.
    if (const QLabel* l = LabelIn(grid->itemAtPosition(row, col + colSpan)); l && !l->buddy())
        out.push_back(Text(l->text()));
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

// The controls of a group that are neither labels nor buttons nor boxes of
// buttons only.
int ValuesIn(QGroupBox* g)
{
    int values = 0;
    for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || w->isWindow()) continue;
        const QList<QWidget*> inside = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        const bool buttons = !inside.isEmpty() && std::all_of(inside.begin(), inside.end(), [](QWidget* c) {
            return qobject_cast<QAbstractButton*>(c) != nullptr;
        });
        if (!buttons) ++values;
    }
    return values;
}

// A plain unnamed widget holding controls side by side inside a group.
bool IsBareBox(QWidget* w)
{
    return w->metaObject() == &QWidget::staticMetaObject && w->objectName().isEmpty() &&
           qobject_cast<QGroupBox*>(w->parentWidget());
}

// A push button, or a box that holds push buttons and nothing else.
bool OnlyPushButtons(QWidget* w)
{
    if (qobject_cast<QPushButton*>(w)) return true;
    const QList<QWidget*> inside = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (inside.isEmpty() || w->metaObject() != &QWidget::staticMetaObject) return false;
    return std::all_of(inside.begin(), inside.end(), [](QWidget* c) { return qobject_cast<QPushButton*>(c) != nullptr; });
}

// Whether the box holds the arrows of an up-down edit (known by name: the
// helper links no page library).
bool HoldsArrows(QWidget* box)
{
    for (QObject* o : box->children())
        if (o->inherits("devcommon::TUpDown")) return true;
    return false;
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
    // A control that leads a plain box of its own (an edit with its arrows)
    // is named by whatever names the box: the label stands beside the box.
    if (auto* box = qobject_cast<QBoxLayout*>(holder);
        box && holder == parent->layout() && parent->metaObject() == &QWidget::staticMetaObject) {
        QWidget* first = nullptr;
        for (int i = 0; i < box->count() && !first; ++i) first = box->itemAt(i)->widget();
        if (first == control)
            for (const std::string& s : LabelsBeside(parent)) out.push_back(s);
    }
    // A control alone in its group is named by the group; the group's push
    // buttons (its write, its read) are no fields of their own.
    if (auto* g = qobject_cast<QGroupBox*>(parent)) {
        int fields = 0;
        for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<QLabel*>(w) && !w->isWindow() && !OnlyPushButtons(w)) ++fields;
        if (fields == 1) out.push_back(Text(g->title()));
        // So is the one value of a group whose other controls are its buttons.
        if (fields > 1 && !qobject_cast<QAbstractButton*>(control) && ValuesIn(g) == 1)
            out.push_back(Text(g->title()));
    }
    // An edit and its arrows share an unnamed box, which their label names.
    if (IsBareBox(parent) || (!qobject_cast<QGroupBox*>(parent) && parent->objectName().isEmpty() &&
                              qobject_cast<QHBoxLayout*>(parent->layout()) && HoldsArrows(parent)))
        for (std::string& s : LabelsBeside(parent)) out.push_back(std::move(s));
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

std::vector<std::string> GroupsAround(QWidget* control)
{
    std::vector<std::string> out;
    for (QWidget* p = control ? control->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* g = qobject_cast<QGroupBox*>(p)) out.push_back(Text(g->title()));
    return out;
}

void ExpectGroupsAround(QWidget* frame, const std::vector<TQuotedLabel>& table)
{
    for (const TQuotedLabel& row : table) {
        auto* w = frame->findChild<QWidget*>(row.control);
        if (!w) {
            ADD_FAILURE() << "no control " << row.control;
            continue;
        }
        const std::vector<std::string> around = GroupsAround(w);
        std::string seen;
        for (const std::string& s : around) seen += " \"" + s + "\"";
        EXPECT_NE(std::find(around.begin(), around.end(), std::string(row.label)), around.end())
            << row.control << " should stand in the group \"" << row.label << "\"; groups around it:" << seen;
    }
}

}  // namespace test
