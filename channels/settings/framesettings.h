#pragma once
#include <QGridLayout>
#include <QLabel>
#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/settings.h"

class QCheckBox;
class QComboBox;
class QToolButton;

// Small pieces shared by the settings frames of the channels.
namespace framesettings {

inline QString U(const char* s) { return QString::fromUtf8(s); }

template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

// A stored string value; the default when it is missing or stored with another kind.
inline QString TextOr(const platform::TRegistry& reg, const char* name, const char* def) {
    return QString::fromStdString(reg.ReadStringOr(name, def));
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

// One value of a frame's key and the control that shows it. A text value fills
// a line edit or the edit of an editable combo, and selects the item of that
// text (or none) in a plain list; an integer value checks a check box when not
// zero and selects the item of that index (or none) in a list.
struct TStoredValue {
    const char* name;
    QWidget* control;
    const char* textDefault;  // none: the value is stored as an integer
    int intDefault;
};
inline TStoredValue TextValue(const char* name, QWidget* control, const char* def) {
    return {name, control, def, 0};
}
inline TStoredValue IntValue(const char* name, QWidget* control, int def = 0) {
    return {name, control, nullptr, def};
}
// Missing values and values stored with another kind show their defaults.
void LoadValues(const platform::TRegistry& reg, const std::vector<TStoredValue>& values);
void SaveValues(platform::TRegistry& reg, const std::vector<TStoredValue>& values);
// The same under a frame's key, made when missing; nothing when it cannot be opened.
void LoadValues(const char* key, const std::vector<TStoredValue>& values);
void SaveValues(const char* key, const std::vector<TStoredValue>& values);

// Selects the stored item, or none when it is not in the list.
void SelectStored(QComboBox* c, int index);

// An editable speed list with the usual line speeds.
QComboBox* SpeedCombo(QWidget* owner, const char* name);
// The DTR and RTS boxes on one row spanning both columns; returns the next free row.
int AddLineBoxes(QGridLayout* grid, int row, QCheckBox* dtr, QCheckBox* rts);

// The process's serial ports, none of them chosen.
void FillComPorts(QComboBox* c);

// The modem choice of the modem frames: an editable list of the telephony
// object's modems and the button of the chosen one's set-up.
QToolButton* ModemSetupButton(QWidget* owner);
void AddModemRow(QGridLayout* grid, int row, QComboBox* modems, QToolButton* setup);
// The modem names again; the typed name stays.
void FillModems(QComboBox* modems);
// The set-up dialog of the modem named in the list; the modems are the
// engineer's own list, so a new name is a new modem. A renamed modem stays the
// chosen one.
void SetupModem(QComboBox* modems, QWidget* owner);

}  // namespace framesettings
