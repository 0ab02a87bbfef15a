/*
 * Builds a two-pane page selector: a splitter holding a tree on the left and a stack of pages on
 * the right, then fills the tree from a flat list of nodes whose Level gives their nesting. Each
 * tree item carries its page and sub-page numbers in TreePageRole and TreeSubPageRole. Once
 * filled, the tree's minimum width grows so that captions show whole, up to 320 pixels.
 */
#include "devices/kit/pages/pagetree.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>

namespace devcommon {

// Fails the build if the two roles stop being Qt::UserRole and the role after it.
static_assert(TreePageRole == Qt::UserRole && TreeSubPageRole == Qt::UserRole + 1);

TPageTreePanes BuildPageTreePanes(QWidget* owner, int treeWidth)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, owner);
    splitter->setObjectName("Splitter1");
    splitter->setHandleWidth(5);
    layout->addWidget(splitter);

    TPageTreePanes panes{};
    panes.SelectTree = new QTreeWidget(splitter);
    panes.SelectTree->setObjectName("SelectTree");
    panes.SelectTree->setHeaderHidden(true);
    panes.SelectTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    panes.SelectTree->setMinimumWidth(120);
    panes.Panel1 = new QWidget(splitter);
    panes.Panel1->setObjectName("Panel1");
    auto* panelLayout = new QHBoxLayout(panes.Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // The stack has no tabs of its own: the tree is the only way between pages.
    panes.PageControl1 = new QStackedWidget(panes.Panel1);
    panes.PageControl1->setObjectName("PageControl1");
    panelLayout->addWidget(panes.PageControl1);
    splitter->addWidget(panes.SelectTree);
    splitter->addWidget(panes.Panel1);
    // Extra width on resize goes to the pages; the tree starts at treeWidth.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({treeWidth, 800});
    return panes;
}

void FillPageTree(QTreeWidget* tree, const std::vector<TTreeNode>& nodes)
{
    std::vector<QTreeWidgetItem*> parents;
    for (const TTreeNode& n : nodes) {
        // parents keeps the last item of each level above this node. For levels 0, 1, 1, 0, both
        // level-1 nodes hang under the first node, and the last node is top-level again.
        parents.resize(size_t(n.Level));
        auto* item = parents.empty() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromUtf8(n.Caption));
        item->setData(0, TreePageRole, n.Page);
        item->setData(0, TreeSubPageRole, n.SubPage);
        parents.push_back(item);
    }
    tree->expandAll();
    // The pane is at least as wide as its longest caption at its depth, so no
    // node is shown cut; a long tree's scroll bar is allowed for.
    const QFontMetrics metrics(tree->font());
    int widest = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // A top-level item counts one indentation, its child two, and so on.
        int depth = 1;
        for (const QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        widest = std::max(widest, depth * tree->indentation() + metrics.horizontalAdvance((*it)->text(0)));
    }
    // For example, widest 200, frame 1 and scroll bar 16 give 200 + 2 + 16 + 8 = 226. The result
    // never drops below the existing minimum (120 from BuildPageTreePanes).
    const int wanted = widest + 2 * tree->frameWidth() + tree->verticalScrollBar()->sizeHint().width() + 8;
    tree->setMinimumWidth(std::max(tree->minimumWidth(), std::min(wanted, 320)));
}

}  // namespace devcommon
