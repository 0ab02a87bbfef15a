/*
 * Fills the pool's kind table for the modem, NPort, TCP adapter, asynchronous modem and
 * asynchronous Ethernet kinds. Each row holds a frame maker, a channel maker, and an open that
 * reads the frame's fields into the channel's Open or Dial. The modem kinds make sure the
 * telephony object exists before their frame or channel is made. The NPort-based opens take the
 * device's net address from the frame before opening, and the two queue ones also refuse a channel
 * that is still connecting.
 */
#include "channels/netkinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "util/sysutil.h"
#include "channels/settings/chanelframeethernet.h"
#include "channels/settings/chanelframemoxa.h"
#include "channels/settings/chanelframetapi.h"
#include "channels/chanelpool.h"
#include "channels/modemchanel.h"
#include "channels/moxachanel.h"
#include "channels/socketchanel.h"
#include "channels/transports/ttapi.h"
#include "platform/exception.h"

namespace {

enum : size_t { kModem = 1, kMoxa = 2, kTcpAdapter = 3, kAsyncModem = 7, kAsyncEthernet = 8 };

constexpr uint32_t kAdapterSpeed = 19200;

// Settings are loaded as the frame is made, so an open reads the saved values even when the user
// changes nothing.
template <class F>
QWidget* Loaded(QWidget* owner) {
    auto* f = new F(owner);
    f->LoadSettings();
    return f;
}

template <class T>
std::unique_ptr<TChanelObject> Make() {
    return std::make_unique<T>();
}

// The modem kinds need the telephony object: made once, when first wanted.
template <class F>
QWidget* LoadedWithTapi(QWidget* owner) {
    TTapiVault::Create();
    return Loaded<F>(owner);
}
template <class T>
std::unique_ptr<TChanelObject> MakeWithTapi() {
    TTapiVault::Create();
    return Make<T>();
}

std::string Text(const QLineEdit* e) { return e->text().toStdString(); }
std::string Text(const QComboBox* c) { return c->currentText().toStdString(); }

// A second connect on the NPort kinds before the first one finished.
void RefuseWhileConnecting(TChanelObject* chanel) {
    if (chanel->State() == csConnecting) throw Exception("Канал устанавливает соединение");
}

template <class C>
int DialModem(TChanelPoolForm&, QWidget* frame, TChanelObject* chanel) {
    auto* f = static_cast<TFrameTapi*>(frame);
    return static_cast<C*>(chanel)->Dial(Text(f->ModemCombo), Text(f->Telephone), GetEditUInt(f->TotalTimeout),
                                         GetEditUInt(f->ByteTimeout));
}

int OpenMoxa(TChanelPoolForm& pool, QWidget* frame, TChanelObject* chanel) {
    RefuseWhileConnecting(chanel);
    auto* f = static_cast<TFrameMoxa*>(frame);
    // A failed address take ends the open with kOpenFailed before anything is queued.
    if (!pool.TakeNetAddress(f)) return kOpenFailed;
    return static_cast<TMoxaQueueIDChanel*>(chanel)->Open(
        Text(f->IPAddress), GetComboInt(f->DevicePortNum), GetComboUInt(f->ChanelSpeed), GetEditUInt(f->TotalTimeout),
        GetEditUInt(f->ByteTimeout), f->DTR->isChecked(), f->RTS->isChecked(), GetEditUInt(f->IPDataPort),
        GetEditUInt(f->IPCommandPort));
}

int OpenTcpAdapter(TChanelPoolForm& pool, QWidget* frame, TChanelObject* chanel) {
    RefuseWhileConnecting(chanel);
    auto* f = static_cast<TFrameEthernet*>(frame);
    if (!pool.TakeNetAddress(f)) return kOpenFailed;
    // The adapter gets port number 1, a fixed 19200 speed, DTR and RTS off, and command port 0;
    // only the address, time-outs and data port come from the frame.
    return static_cast<TMoxaQueueIDChanel*>(chanel)->Open(Text(f->IPAddress), 1, kAdapterSpeed,
                                                          GetEditUInt(f->TotalTimeout), GetEditUInt(f->ByteTimeout),
                                                          false, false, GetEditUInt(f->IPDataPort), 0);
}

// Unlike the queue NPort kinds, a channel that is still connecting is not refused here.
int OpenAsyncEthernet(TChanelPoolForm& pool, QWidget* frame, TChanelObject* chanel) {
    auto* f = static_cast<TFrameMoxa*>(frame);
    // The frame shows a device address; this kind takes it like the other NPort kind.
    if (!pool.TakeNetAddress(f)) return kOpenFailed;
    return static_cast<TTCPAsyncChanel*>(chanel)->Open(Text(f->IPAddress), GetEditInt(f->IPDataPort));
}

}  // namespace

void FillNetworkKinds(std::vector<TChanelKindDef>& kinds) {
    TTapiVault::Create();
    // Every row up to 8 must exist, or none of the five rows is filled.
    if (kinds.size() <= kAsyncEthernet) return;
    // Plain functions and template instances alike convert to the row's std::function members
    // here.
    auto fill = [&](size_t kind, std::function<QWidget*(QWidget*)> frame,
                    std::function<std::unique_ptr<TChanelObject>()> chanel,
                    std::function<int(TChanelPoolForm&, QWidget*, TChanelObject*)> open) {
        kinds[kind].makeFrame = std::move(frame);
        kinds[kind].makeChanel = std::move(chanel);
        kinds[kind].open = std::move(open);
    };
    fill(kModem, LoadedWithTapi<TFrameTapi>, MakeWithTapi<TTapiQueueIDChanel>, DialModem<TTapiQueueIDChanel>);
    fill(kMoxa, Loaded<TFrameMoxa>, Make<TMoxaQueueIDChanel>, OpenMoxa);
    fill(kTcpAdapter, Loaded<TFrameEthernet>, Make<TMoxaQueueIDChanel>, OpenTcpAdapter);
    fill(kAsyncModem, LoadedWithTapi<TFrameTapi>, MakeWithTapi<TTapiAsyncChanel>, DialModem<TTapiAsyncChanel>);
    fill(kAsyncEthernet, Loaded<TFrameMoxa>, Make<TTCPAsyncChanel>, OpenAsyncEthernet);
}
