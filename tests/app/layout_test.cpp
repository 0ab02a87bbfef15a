#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidget>
#include <memory>
#include <set>

#include "widgets/biteditcombobox.h"
#include "widgets/biteditlistbox.h"
#include "widgets/goodtable.h"
#include "app/devicetable.h"
#include "app/mainform.h"
#include "services/saveselect.h"
#include "devices/kit/frame/deviceframe.h"
#include "devices/kit/pages/pagebuilder.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"

namespace {

// The main window at its default size, as the engineer first sees it.
struct Window {
    std::unique_ptr<TSaveSelectForm> saveSelect = std::make_unique<TSaveSelectForm>();
    std::unique_ptr<TMainForm> form;

    Window() {
        SaveSelectForm = saveSelect.get();
        form = std::make_unique<TMainForm>([](QWidget*, QWidget*, QWidget*) { return new sim::TFakeChanelPool; });
        form->show();
        test::Pump();
    }
    ~Window() {
        form.reset();
        SaveSelectForm = nullptr;
    }
    void Settle() {
        for (int i = 0; i < 3; ++i) test::Pump();
    }
};

// Pixels of text the edit shows between its first and its last character.
// An edit too narrow for the text scrolls it, and the distance falls short.
int ShownAdvance(QLineEdit* e) {
    e->setCursorPosition(0);
    e->grab();
    const int first = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    e->setCursorPosition(int(e->text().size()));
    e->grab();
    return e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() - first;
}

// Checks one value edit showing text: the whole of it is in view.
void ExpectWhole(QLineEdit* e, const QString& text, Window& w) {
    e->setText(text);
    w.Settle();
    EXPECT_GE(ShownAdvance(e), e->fontMetrics().horizontalAdvance(text) - 1)
        << e->objectName().toStdString() << " shows only part of " << text.toStdString() << " in "
        << e->width() << " px";
}

int Depth(QTreeWidgetItem* item) {
    int depth = 0;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++depth;
    return depth;
}

// Whether an ancestor cuts the widget off: only a scroll area may hold a
// control outside its view, since the engineer can scroll to it.
bool CutOff(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; w = p, p = p->parentWidget()) {
        if (qobject_cast<QAbstractScrollArea*>(p->parentWidget()) && p->objectName() == "qt_scrollarea_viewport")
            return false;
        if (!p->rect().contains(w->geometry())) return true;
        if (p->isWindow()) return false;
    }
    return false;
}

// Checks one grid: every column holds its caption and its widest value whole,
// and columns past the right edge are reached with the grid's own scroll bar.
// An empty grid is given a row of wide values first, as a read would bring.
void ExpectGridWhole(TGoodTable* grid, Window& w) {
    const std::string name = grid->objectName().toStdString();
    if (grid->RowCount() == 0) grid->SetRowCount(1);
    for (int c = 0; c < grid->ColCount(); ++c)
        if (grid->GetColTypes(c) == ctText && grid->GetCells(0, c).empty())
            grid->SetCells(0, c, devcommon::kWidestValue);
    w.Settle();
    // The style keeps a margin either side of a centred caption.
    const int margin = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin);
    const int rows = std::min(grid->RowCount(), grid->viewport()->height() / TGoodTable::kRowHeight);
    int total = 0;
    for (int c = 0; c < grid->ColCount(); ++c) {
        total += grid->GetWidths(c);
        EXPECT_GE(grid->GetWidths(c), grid->fontMetrics().horizontalAdvance(grid->GetCaptionsW(c)) + margin)
            << name << " cuts caption " << c;
        if (grid->GetColTypes(c) != ctText) continue;
        for (int r = 0; r < rows; ++r) {
            const QString text = QString::fromStdString(grid->GetCells(r, c));
            EXPECT_GE(grid->GetCellRect(r, c).width(), grid->fontMetrics().horizontalAdvance(text))
                << name << " cuts " << text.toStdString() << " in column " << c;
        }
    }
    if (total > grid->viewport()->width()) {
        EXPECT_TRUE(grid->horizontalScrollBar()->isVisible()) << name << " cuts its last columns off";
        EXPECT_GE(grid->horizontalScrollBar()->maximum() + grid->viewport()->width(), total)
            << name << " scrolls short of its last column";
    }
}

// Checks a list of names beside cells: each name is whole at the list's width.
void ExpectNamesWhole(TBitEditListBox* list) {
    for (int i = 0; i < list->ItemCount(); ++i) {
        const QString text = QString::fromStdString(list->Items()[size_t(i)]);
        // The name is written two pixels into its place.
        EXPECT_GE(list->GetTitleRect(i).width() - 2, list->fontMetrics().horizontalAdvance(text))
            << list->objectName().toStdString() << " cuts " << text.toStdString();
    }
}

// Checks a combo: whichever item is chosen shows whole in its field.
void ExpectItemsWhole(QComboBox* combo) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    for (int i = 0; i < combo->count(); ++i)
        EXPECT_GE(field.width(), combo->fontMetrics().horizontalAdvance(combo->itemText(i)))
            << combo->objectName().toStdString() << " cuts item " << combo->itemText(i).toStdString();
}

// The pages of a frame: one per entry of its page tree, or the frame itself.
std::vector<QTreeWidgetItem*> Pages(QTreeWidget* tree) {
    std::vector<QTreeWidgetItem*> pages;
    if (tree)
        for (QTreeWidgetItemIterator it(tree); *it; ++it) pages.push_back(*it);
    if (pages.empty()) pages.push_back(nullptr);
    return pages;
}

}  // namespace

// Every page of every model in the device table, at the default 1000 x 720:
// each value edit shows its widest value whole, each bit editor keeps its
// cells clear of its button, tree captions are whole, grid columns hold their
// captions and values, list and combo items read whole, no page scrolls
// sideways, and the window did not grow to make room (the pages scroll
// instead). The true grids (archives, journals, calibration tables) are as
// wide as they need and scroll sideways inside their own frame, with their
// captions and values whole: a page around them never does.
TEST(Layout, EveryModelPageAtTheDefaultSize) {
    test::ResetSettings();
    Window w;
    ASSERT_EQ(w.form->size(), QSize(1000, 720));
    // Then a small window: the pages scroll, nothing is squeezed or cut off.
    for (const QSize size : {QSize(1000, 720), QSize(800, 600)}) {
    SCOPED_TRACE(size.width());
    int models = 0;
    for (const TDeviceEntry& entry : DeviceTable()) {
        SCOPED_TRACE(entry.text);
        w.form->SelectDevice(entry.index);
        w.form->DeviceComboBoxChange();
        w.form->resize(size);
        TDeviceFrame* frame = w.form->DeviceFrame();
        if (!frame) continue;
        ++models;
        w.Settle();
        auto* tree = frame->findChild<QTreeWidget*>("SelectTree");
        std::set<QWidget*> seen;
        for (QTreeWidgetItem* page : Pages(tree)) {
            if (page) tree->setCurrentItem(page);
            w.Settle();
            SCOPED_TRACE(page ? page->text(0).toStdString() : std::string("page"));
            EXPECT_EQ(w.form->size(), size);
            // A form page wider than the window hides its right-hand fields
            // behind a scroll bar far below them.
            if (size == QSize(1000, 720))
                for (auto* area : frame->findChildren<QScrollArea*>()) {
                    if (!area->isVisible()) continue;
                    EXPECT_LE(area->horizontalScrollBar()->maximum(), 0)
                        << "the page scrolls sideways by " << area->horizontalScrollBar()->maximum() << " px";
                }
            if (page) {
                const int need = (Depth(page) + 1) * tree->indentation() +
                                 tree->fontMetrics().horizontalAdvance(page->text(0));
                EXPECT_GE(tree->viewport()->width(), need) << "tree caption cut";
            }
            for (QLineEdit* e : frame->findChildren<QLineEdit*>()) {
                if (!e->isVisible() || !devcommon::IsValueEdit(e) || !seen.insert(e).second) continue;
                ExpectWhole(e, devcommon::WidestValue(e), w);
                EXPECT_FALSE(CutOff(e)) << e->objectName().toStdString() << " is cut off by its page";
            }
            for (auto* bits : frame->findChildren<TBitEditComboBox*>()) {
                if (!bits->isVisible() || !seen.insert(bits).second) continue;
                EXPECT_FALSE(CutOff(bits)) << bits->objectName().toStdString() << " is cut off by its page";
                const QRect button = bits->GetButtonRect();
                for (int i = 0; i < bits->ItemCount(); ++i)
                    EXPECT_LT(bits->GetBitRect(i).right(), button.left())
                        << bits->objectName().toStdString() << " hides bit " << i << " behind its button";
            }
            // The grid has no meta-object of its own: findChildren would match any scroll area.
            for (auto* area : frame->findChildren<QAbstractScrollArea*>()) {
                auto* grid = dynamic_cast<TGoodTable*>(area);
                if (!grid || !grid->isVisible() || !seen.insert(grid).second) continue;
                EXPECT_FALSE(CutOff(grid)) << grid->objectName().toStdString() << " is cut off by its page";
                ExpectGridWhole(grid, w);
            }
            for (auto* list : frame->findChildren<TBitEditListBox*>()) {
                if (!list->isVisible() || !seen.insert(list).second) continue;
                EXPECT_FALSE(CutOff(list)) << list->objectName().toStdString() << " is cut off by its page";
                ExpectNamesWhole(list);
            }
            for (auto* combo : frame->findChildren<QComboBox*>()) {
                if (!combo->isVisible() || !seen.insert(combo).second) continue;
                EXPECT_FALSE(CutOff(combo)) << combo->objectName().toStdString() << " is cut off by its page";
                ExpectItemsWhole(combo);
            }
        }
    }
    // Every model but the channel test, which is not offered here.
    EXPECT_EQ(models, int(DeviceTable().size()) - 1);
    }
}

// A value wider than its format's widest (a counter that outgrew its digits,
// a unit after the number) widens its edit instead of losing its head.
TEST(Layout, AValueWiderThanItsFormatWidensItsEdit) {
    test::ResetSettings();
    Window w;
    w.form->SelectDevice(12);
    w.form->DeviceComboBoxChange();
    w.Settle();
    auto* q1 = w.form->DeviceFrame()->findChild<QLineEdit*>("Q1Current");
    ASSERT_NE(q1, nullptr);
    ExpectWhole(q1, "000000123.457", w);
    ExpectWhole(q1, "123456789012345.457 Гкал", w);
    EXPECT_EQ(w.form->size(), QSize(1000, 720));
    // A shorter value later leaves the edit as wide: the page does not jump.
    const int wide = q1->width();
    q1->setText("1");
    w.Settle();
    EXPECT_EQ(q1->width(), wide);
}

// Every model's page tree, opened out, walks with the Down key from its first
// page to its last, and the keyboard stays with the tree whatever a page does
// when it is shown.
TEST(PageTree, DownWalksEveryPageAndTheTreeKeepsTheKeyboard) {
    test::ResetSettings();
    Window w;
    w.form->activateWindow();
    int models = 0;
    for (const TDeviceEntry& entry : DeviceTable()) {
        SCOPED_TRACE(entry.text);
        w.form->SelectDevice(entry.index);
        w.form->DeviceComboBoxChange();
        TDeviceFrame* frame = w.form->DeviceFrame();
        if (!frame) continue;
        auto* tree = frame->findChild<QTreeWidget*>("SelectTree");
        if (!tree) continue;
        ++models;
        tree->expandAll();
        const std::vector<QTreeWidgetItem*> pages = Pages(tree);
        tree->setCurrentItem(pages.front());
        tree->setFocus();
        w.Settle();
        for (size_t i = 1; i < pages.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_EQ(focus, tree) << "the keyboard left the tree at " << tree->currentItem()->text(0).toStdString();
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(focus, &down);
            w.Settle();
            ASSERT_EQ(tree->currentItem(), pages[i]) << "Down stopped before " << pages[i]->text(0).toStdString();
        }
        EXPECT_EQ(QApplication::focusWidget(), tree);
    }
    EXPECT_EQ(models, 12) << "models with a page tree";
}
