#pragma once
#include <QGridLayout>
#include <QLabel>
#include <QString>
#include <initializer_list>
#include <utility>

#include "platform/settings.h"

// Small pieces shared by the settings frames of the modem, NPort and TCP
// adapter channels.
namespace framesettings {

inline QString U(const char* s) { return QString::fromUtf8(s); }

template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

// A stored string value; the default when it is missing or stored with another kind.
inline QString TextOr(const platform::TRegistry& reg, const char* name, const char* def) {
    if (reg.GetDataType(name) == platform::TValueKind::Text) return QString::fromStdString(reg.ReadString(name));
    return U(def);
}

// Label and control rows from the top of the grid; returns the next free row.
inline int AddRows(QGridLayout* grid, std::initializer_list<std::pair<const char*, QWidget*>> rows,
                   int row = 0) {
    for (const auto& [caption, control] : rows) {
        grid->addWidget(new QLabel(U(caption), grid->parentWidget()), row, 0);
        grid->addWidget(control, row++, 1);
    }
    return row;
}

}  // namespace framesettings
