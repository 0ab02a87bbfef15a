#include "channels/chanelframe232.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "channels/comprt.h"
#include "platform/settings.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }

template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

// Stored text of a string value; the default when missing or of another kind.
QString TextOr(const platform::TRegistry& reg, const char* name, const char* def) {
    if (reg.GetDataType(name) == platform::TValueKind::Text) return QString::fromStdString(reg.ReadString(name));
    return U(def);
}
}  // namespace

TFrame232::TFrame232(QWidget* owner) : QFrame(owner) {
    setObjectName("Frame232");
    setProperty("HelpKeyword", "serial_chanel");
    ComPortCombo = Named(new QComboBox(this), "ComPortCombo");
    ChanelSpeed = Named(new QComboBox(this), "ChanelSpeed");
    ChanelSpeed->setEditable(true);
    for (const char* s : {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"})
        ChanelSpeed->addItem(s);
    TotalTimeout = Named(new QLineEdit(this), "TotalTimeout");
    ByteTimeout = Named(new QLineEdit(this), "ByteTimeout");
    NetAddress = Named(new QLineEdit(this), "NetAddress");
    RTS = Named(new QCheckBox("RTS", this), "RTS");
    DTR = Named(new QCheckBox("DTR", this), "DTR");
    UseKAV = Named(new QCheckBox(U("Использовать адаптер КАВ"), this), "UseKAV");

    auto* grid = new QGridLayout(this);
    const std::pair<const char*, QWidget*> rows[] = {
        {"COM порт", ComPortCombo},          {"Скорость обмена", ChanelSpeed},
        {"Таймаут чтения, мС", TotalTimeout}, {"Межбайтовый таймаут, мС", ByteTimeout},
        {"Сетевой адрес", NetAddress},
    };
    int row = 0;
    for (const auto& [caption, control] : rows) {
        grid->addWidget(new QLabel(U(caption), this), row, 0);
        grid->addWidget(control, row++, 1);
    }
    auto* lines = new QHBoxLayout;
    lines->addWidget(DTR);
    lines->addWidget(RTS);
    lines->addStretch();
    grid->addLayout(lines, row++, 0, 1, 2);
    grid->addWidget(UseKAV, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);

    // The handler also runs when loading sets the box, as the original's did.
    connect(UseKAV, &QCheckBox::toggled, this, [this] { UseKAVClick(); });
}

TFrame232::~TFrame232() { SaveSettings(); }

void TFrame232::UseKAVClick() {
    bool own = !UseKAV->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(DTR), static_cast<QWidget*>(RTS), static_cast<QWidget*>(TotalTimeout),
                       static_cast<QWidget*>(ByteTimeout)})
        w->setEnabled(own);
}

void TFrame232::LoadSettings() {
    ComPortCombo->clear();
    for (const std::string& name : comprt::ComPort::ComList().All()) ComPortCombo->addItem(QString::fromStdString(name));
    ComPortCombo->setCurrentIndex(-1);

    platform::TRegistry reg;
    if (!reg.OpenKey(kKey, true)) return;
    int port = reg.ReadIntegerOr("ComPort", -1);
    ComPortCombo->setCurrentIndex(port >= 0 && port < ComPortCombo->count() ? port : -1);
    ChanelSpeed->setEditText(TextOr(reg, "ChanelSpeed", "19200"));
    TotalTimeout->setText(TextOr(reg, "TotalTimeout", "1000"));
    ByteTimeout->setText(TextOr(reg, "ByteTimeout", "20"));
    NetAddress->setText(TextOr(reg, "NetAddress", "0"));
    DTR->setChecked(reg.ReadIntegerOr("DTR", 0) != 0);
    RTS->setChecked(reg.ReadIntegerOr("RTS", 0) != 0);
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
