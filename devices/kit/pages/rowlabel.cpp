/*
 * Walks up from control to the first ancestor that a grid layout holds, then names the label in
 * column 0 of that ancestor's row; with no such ancestor nothing is named.
 */
#include "devices/kit/pages/rowlabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace devcommon {

void NameRowLabel(QWidget* control, const char* name)
{
    for (QWidget* c = control; c && c->parentWidget(); c = c->parentWidget()) {
        auto* grid = qobject_cast<QGridLayout*>(c->parentWidget()->layout());
        const int at = grid ? grid->indexOf(c) : -1;
        if (at < 0) continue;
        int row, column, rows, columns;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        QLayoutItem* item = grid->itemAtPosition(row, 0);
        if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr) label->setObjectName(name);
        // Stops at the first grid found even when its first column holds no label, so outer grids
        // are never searched.
        return;
    }
}

}  // namespace devcommon
