/*
 * Builds the serial channel's settings frame and keeps its values in the frame's settings key.
 * Stored lists each widget with its key name and default, and the same list serves both loading
 * and saving. Ticking the adapter box disables the line boxes and both time-outs. The frame saves
 * itself when destroyed.
 */
#include "channels/settings/chanelframe232.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "channels/settings/framesettings.h"

using namespace framesettings;

namespace {
// The port is stored as an index with -1, no selection, as default; the check boxes store their
// state as numbers.
std::vector<TStoredValue> Stored(const TFrame232& f) {
    return {IntValue("ComPort", f.ComPortCombo, -1),          TextValue("ChanelSpeed", f.ChanelSpeed, "19200"),
            TextValue("TotalTimeout", f.TotalTimeout, "1000"), TextValue("ByteTimeout", f.ByteTimeout, "20"),
            TextValue("NetAddress", f.NetAddress, "0"),        IntValue("DTR", f.DTR),
            IntValue("RTS", f.RTS),                            IntValue("UseKAV", f.UseKAV)};
}
}  // namespace

TFrame232::TFrame232(QWidget* owner) : QFrame(owner) {
    setObjectName("Frame232");
    setProperty("HelpKeyword", "serial_chanel");
    ComPortCombo = Named(new QComboBox(this), "ComPortCombo");
    ChanelSpeed = SpeedCombo(this, "ChanelSpeed");
    TotalTimeout = Named(new QLineEdit(this), "TotalTimeout");
    ByteTimeout = Named(new QLineEdit(this), "ByteTimeout");
    NetAddress = Named(new QLineEdit(this), "NetAddress");
    RTS = Named(new QCheckBox("RTS", this), "RTS");
    DTR = Named(new QCheckBox("DTR", this), "DTR");
    UseKAV = Named(new QCheckBox(U("Использовать адаптер КАВ"), this), "UseKAV");

    auto* grid = new QGridLayout(this);
    int row = AddRows(grid, {{"COM порт", ComPortCombo},
                             {"Скорость обмена", ChanelSpeed},
                             {"Таймаут чтения, мС", TotalTimeout},
                             {"Межбайтовый таймаут, мС", ByteTimeout},
                             {"Сетевой адрес", NetAddress}});
    row = AddLineBoxes(grid, row, DTR, RTS);
    grid->addWidget(UseKAV, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);

    // The handler also runs when loading sets the box, so a loaded file shows the adapter's fields too.
    connect(UseKAV, &QCheckBox::toggled, this, [this] { UseKAVClick(); });
}

// Saving on destruction writes whatever the widgets hold at that moment.
TFrame232::~TFrame232() { SaveSettings(); }

void TFrame232::UseKAVClick() {
    // With the adapter ticked, DTR, RTS and both time-outs are disabled; the port, speed and
    // network address stay editable.
    bool own = !UseKAV->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(DTR), static_cast<QWidget*>(RTS), static_cast<QWidget*>(TotalTimeout),
                       static_cast<QWidget*>(ByteTimeout)})
        w->setEnabled(own);
}

void TFrame232::LoadSettings() {
    // The port list is filled first so the stored index can select an existing item.
    FillComPorts(ComPortCombo);
    LoadValues(kKey, Stored(*this));
}

void TFrame232::SaveSettings() { SaveValues(kKey, Stored(*this)); }
