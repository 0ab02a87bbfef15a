/*
 * Builds the fields shared by the adapter settings frames, keeps one address and port pair per
 * network link kind in the registry, and fills the device id list from the relay server. Loading
 * reads both pairs into memory; saving writes the shown pair back only under the names of the
 * given link, while the channel time-out is saved for every link.
 */
#include "channels/settings/adapterframe.h"

#include <QCollator>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

#include "channels/settings/framesettings.h"
#include "channels/transports/relaylist.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "platform/uithread.h"

using namespace framesettings;

void TDropDownComboBox::showPopup() {
    // The owner's handler runs before the list opens, so it can refill the items first.
    if (onDropDown) platform::Guarded(onDropDown);
    QComboBox::showPopup();
}

TAdapterFrame::TAdapterFrame(QWidget* owner) : QFrame(owner) {
    DeviceID = Named(new TDropDownComboBox(this), "DeviceID");
    DeviceID->setEditable(true);
    // Typed ids are not added to the list.
    DeviceID->setInsertPolicy(QComboBox::NoInsert);
    IPAddress = Named(new QLineEdit(this), "IPAddress");
    IPDataPort = Named(new QLineEdit(this), "IPDataPort");
    GprsTimeout = Named(new QLineEdit(this), "GprsTimeout");
}

void TAdapterFrame::LoadAddresses(const platform::TRegistry& reg) {
    // These defaults apply when the key holds no value.
    relayAddress_ = TextOr(reg, "GprsServerIPAddress", "192.168.0.1");
    relayPort_ = TextOr(reg, "GprsServerPort", "5100");
    // No public address is built in: the engineer types the adapter's own.
    realAddress_ = TextOr(reg, "RealIPAddress", "");
    realPort_ = TextOr(reg, "RealIPPort", "5000");
    GprsTimeout->setText(TextOr(reg, "GprsTimeout", "6000"));
}

void TAdapterFrame::SaveAddresses(platform::TRegistry& reg, int link) {
    if (link == kRelayLink) {
        reg.WriteString("GprsServerIPAddress", IPAddress->text().toStdString());
        reg.WriteString("GprsServerPort", IPDataPort->text().toStdString());
    } else if (link == kRealIPLink) {
        reg.WriteString("RealIPAddress", IPAddress->text().toStdString());
        reg.WriteString("RealIPPort", IPDataPort->text().toStdString());
    }
    reg.WriteString("GprsTimeout", GprsTimeout->text().toStdString());
}

void TAdapterFrame::ShowAddress(int link) {
    IPAddress->setText(RememberedAddress(link));
    IPDataPort->setText(RememberedPort(link));
}

void TAdapterFrame::FillDeviceList(bool askRelay, bool sorted) {
    QStringList ids;
    if (askRelay) {
        bool number = false;
        // The port is checked before any network call, so a bad port throws before the list is
        // touched.
        int port = IPDataPort->text().toInt(&number);
        if (!number) throw EConvertError("'" + IPDataPort->text().toStdString() + "' не является целым числом");
        std::vector<GPRS_UDP_CHANEL_DATA> list;
        if (QueryRelayChanelList(IPAddress->text().toStdString(), port, list))
            for (const GPRS_UDP_CHANEL_DATA& d : list) ids << QString::fromStdString(RelayDeviceId(d));
    }
    if (sorted) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // A stable sort keeps the server's order among ids that differ only in case.
        std::stable_sort(ids.begin(), ids.end(), collator);
    }
    // Filling an editable combo would put its first item into the edit.
    const QSignalBlocker block(DeviceID);
    // The typed text is kept across the clear and put back with no item selected.
    QString typed = DeviceID->currentText();
    DeviceID->clear();
    DeviceID->addItems(ids);
    DeviceID->setCurrentIndex(-1);
    DeviceID->setEditText(typed);
}
