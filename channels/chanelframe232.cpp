/*
 * Builds the serial-port settings frame: a grid of port, speed, time-outs, device address, the DTR
 * and RTS lines and the adapter box, all kept under the registry key kKey. LoadSettings fills the
 * port list and then puts the stored values in. The destructor saves them, so whatever the frame
 * shows when it is destroyed becomes the stored setting. Ticking UseKAV greys out the lines and
 * time-outs through UseKAVClick.
 */
#include "channels/chanelframe232.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "channels/framesettings.h"

using namespace framesettings;

TFrame232::TFrame232(QWidget* owner) : QFrame(owner) {
    setObjectName("Frame232");
    setProperty("HelpKeyword", "serial_chanel");
    ComPortCombo = Named(new QComboBox(this), "ComPortCombo");
    ChanelSpeed = SpeedCombo(this, "ChanelSpeed");
    TotalTimeout = Named(new QLineEdit(this), "TotalTimeout");
    ByteTimeout = Named(new QLineEdit(this), "ByteTimeout");
    // The pool finds this edit by its object name "NetAddress" (TakeNetAddress), so the name must
    // stay as it is.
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
    // The returned row is the first free one after the two boxes, so UseKAV goes below them across
    // both columns.
    row = AddLineBoxes(grid, row, DTR, RTS);
    grid->addWidget(UseKAV, row++, 0, 1, 2);
    // The stretch on the empty last row takes up spare height, so the controls stay together at
    // the top.
    grid->setRowStretch(row, 1);

    // The handler also runs when loading sets the box, as the original's did.
    connect(UseKAV, &QCheckBox::toggled, this, [this] { UseKAVClick(); });
}

// The pool deletes its frame when the kind changes and when the pool itself is destroyed, so
// settings are written at those moments.
TFrame232::~TFrame232() { SaveSettings(); }

void TFrame232::UseKAVClick() {
    // With the adapter, the queue channel's open uses fixed 6000/100 ms time-outs and leaves the
    // lines as the open set them, so these four fields have no effect then.
    bool own = !UseKAV->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(DTR), static_cast<QWidget*>(RTS), static_cast<QWidget*>(TotalTimeout),
                       static_cast<QWidget*>(ByteTimeout)})
        w->setEnabled(own);
}

void TFrame232::LoadSettings() {
    // The list is filled first, so SelectStored has items to pick from. The stored ComPort is a
    // list index, not a port number: index 2 opens port 3.
    FillComPorts(ComPortCombo);

    platform::TRegistry reg;
    // If the key cannot be opened, the port list is filled but every other field stays empty.
    if (!reg.OpenKey(kKey, true)) return;
    SelectStored(ComPortCombo, reg.ReadIntegerOr("ComPort", -1));
    ChanelSpeed->setEditText(TextOr(reg, "ChanelSpeed", "19200"));
    TotalTimeout->setText(TextOr(reg, "TotalTimeout", "1000"));
    ByteTimeout->setText(TextOr(reg, "ByteTimeout", "20"));
    NetAddress->setText(TextOr(reg, "NetAddress", "0"));
    DTR->setChecked(reg.ReadIntegerOr("DTR", 0) != 0);
    RTS->setChecked(reg.ReadIntegerOr("RTS", 0) != 0);
    // toggled fires only on a real change, and the box starts unchecked, so UseKAVClick runs here
    // only when a 1 was stored.
    UseKAV->setChecked(reg.ReadIntegerOr("UseKAV", 0) != 0);
    reg.CloseKey();
}

void TFrame232::SaveSettings() {
    platform::TRegistry reg;
    if (!reg.OpenKey(kKey, true)) return;
    reg.WriteInteger("ComPort", ComPortCombo->currentIndex());
    reg.WriteString("ChanelSpeed", ChanelSpeed->currentText().toStdString());
    reg.WriteString("TotalTimeout", TotalTimeout->text().toStdString());
    reg.WriteString("ByteTimeout", ByteTimeout->text().toStdString());
    reg.WriteString("NetAddress", NetAddress->text().toStdString());
    reg.WriteInteger("DTR", DTR->isChecked() ? 1 : 0);
    reg.WriteInteger("RTS", RTS->isChecked() ? 1 : 0);
    reg.WriteInteger("UseKAV", UseKAV->isChecked() ? 1 : 0);
    reg.CloseKey();
}
