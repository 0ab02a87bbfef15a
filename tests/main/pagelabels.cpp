#include "tests/main/pagelabels.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QString>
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

// A push button, or a box that holds push buttons and nothing else.
bool OnlyPushButtons(QWidget* w)
{
    if (qobject_cast<QPushButton*>(w)) return true;
    const QList<QWidget*> inside = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (inside.isEmpty() || w->metaObject() != &QWidget::staticMetaObject) return false;
    return std::all_of(inside.begin(), inside.end(), [](QWidget* c) { return qobject_cast<QPushButton*>(c) != nullptr; });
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
    // A control alone in its group is named by the group; the group's push
    // buttons (its write, its read) are no fields of their own.
    if (auto* g = qobject_cast<QGroupBox*>(parent)) {
        int fields = 0;
        for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!qobject_cast<QLabel*>(w) && !w->isWindow() && !OnlyPushButtons(w)) ++fields;
        if (fields == 1) out.push_back(Text(g->title()));
    }
    // A control boxed with others (an edit with its arrows) in a plain unnamed
    // widget is named by whatever names the box.
    if (parent->metaObject() == &QWidget::staticMetaObject && parent->objectName().isEmpty() && !parent->isWindow())
        for (std::string& s : LabelsBeside(parent)) out.push_back(std::move(s));
    return out;
}

namespace {

// Checks that each row's text is among what texts() finds for its control.
void ExpectAmong(QWidget* frame, const std::vector<TQuotedLabel>& table,
                 std::vector<std::string> (*texts)(QWidget*), const char* should)
{
    for (const TQuotedLabel& row : table) {
        auto* w = frame->findChild<QWidget*>(row.control);
        if (!w) {
            ADD_FAILURE() << "no control " << row.control;
            continue;
        }
        const std::vector<std::string> found = texts(w);
        std::string seen;
        for (const std::string& s : found) seen += " \"" + s + "\"";
        EXPECT_NE(std::find(found.begin(), found.end(), std::string(row.label)), found.end())
            << row.control << " should " << should << " \"" << row.label << "\"; it has:" << seen;
    }
}

}  // namespace

std::vector<TQuotedLabel> SpellOut(const std::vector<TLabelFamily>& families, std::deque<std::string>& store)
{
    std::vector<TQuotedLabel> out;
    for (const TLabelFamily& f : families) {
        if (f.last <= 0) {
            out.push_back({f.control, f.label});
            continue;
        }
        for (int n = f.first; n <= f.last; ++n) {
            const std::string& control = store.emplace_back(QString::asprintf(f.control, n).toStdString());
            const std::string& label = store.emplace_back(QString::asprintf(f.label, n).toStdString());
            out.push_back({control.c_str(), label.c_str()});
        }
    }
    return out;
}

void ExpectLabelsBeside(QWidget* frame, const std::vector<TQuotedLabel>& table)
{
    ExpectAmong(frame, table, LabelsBeside, "stand beside");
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
    ExpectAmong(frame, table, GroupsAround, "stand in the group");
}

}  // namespace test
