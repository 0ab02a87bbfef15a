#pragma once
#include <string>
#include <vector>

class QStackedWidget;
class QTreeWidget;
class QWidget;

namespace devcommon {

// One node of the page tree: indent level, caption, the page it shows and
// the sub-page its reads ask for.
struct TTreeNode {
    int Level;
    const char* Caption;
    int Page;
    int SubPage = 0;
};

// One position of the page stack; Name empty for a position no node reaches.
struct TPageInfo {
    std::string Name;
    std::string Caption;
    std::string HelpKeyword;
};

// Item data roles of a tree node: the page it shows and its sub-page.
inline constexpr int TreePageRole = 0x0100;      // Qt::UserRole
inline constexpr int TreeSubPageRole = 0x0101;   // Qt::UserRole + 1

// The frame's two panes: the page tree on the left, the page stack on the
// right, in a splitter that fills owner.
struct TPageTreePanes {
    QTreeWidget* SelectTree;
    QWidget* Panel1;
    QStackedWidget* PageControl1;
};
TPageTreePanes BuildPageTreePanes(QWidget* owner, int treeWidth);

// The nodes, each below the last node one level up, all expanded.
void FillPageTree(QTreeWidget* tree, const std::vector<TTreeNode>& nodes);

}  // namespace devcommon
