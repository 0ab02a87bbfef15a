#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace treetest {

// Chooses the n-th node (in tree order) with this caption, as the engineer does.
inline void SelectNode(QTreeWidget* tree, const char* caption, int n = 0)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == QString::fromUtf8(caption) && n-- == 0) {
            tree->setCurrentItem(*it);
            return;
        }
    ADD_FAILURE() << "no node " << caption;
}

}  // namespace treetest
