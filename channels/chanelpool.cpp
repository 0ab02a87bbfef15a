/*
 * Holds the table of channel kinds and the setup dialog that owns the single active channel.
 * Picking a kind in the combo (ChanelComboChange) replaces both the settings frame and the channel
 * object, then wires the channel's events to the relays. The relays forward those events to the
 * subscribers set through TChanelPoolIntf. OpenChanel hands the frame to the kind's open routine.
 * Send, repeat, wake-up and count calls go to the channel's queue view or its async view,
 * whichever it has. The chosen kind is stored when the dialog is destroyed and restored in
 * FormCreate.
 */
#include "channels/chanelpool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "services/services.h"
#include "util/sysutil.h"
#include "channels/settings/chanelframe232.h"
#include "channels/comchanels.h"
#include "channels/netkinds.h"
#include "channels/gprskind.h"
#include "channels/ov02kind.h"
#include "channels/transports/socketcore.h"
#include "platform/appversion.h"
#include "platform/prompts.h"
#include "platform/uithread.h"
#include "platform/settings.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Ownership goes to the caller through release; the pool keeps the frame in frame_ and deletes it
// itself.
std::unique_ptr<TFrame232> LoadedFrame232(QWidget* owner) {
    auto f = std::make_unique<TFrame232>(owner);
    f->LoadSettings();
    return f;
}

// The static_cast relies on the kind row pairing this routine with a TFrame232 frame and a
// TComPortQueueIDChanel. An out-of-range address fails before the port is touched. Combo index 0
// becomes port 1.
int OpenSerialQueue(TChanelPoolForm& pool, QWidget* frame, TChanelObject* chanel) {
    auto* f = static_cast<TFrame232*>(frame);
    if (!pool.TakeNetAddress(f)) return kOpenFailed;
    return static_cast<TComPortQueueIDChanel*>(chanel)->Open(
        uint8_t(f->ComPortCombo->currentIndex() + 1), GetComboUInt(f->ChanelSpeed), GetEditUInt(f->TotalTimeout),
        GetEditUInt(f->ByteTimeout), f->DTR->isChecked(), f->RTS->isChecked(), f->UseKAV->isChecked());
}

// This matches the queue routine but takes no adapter flag: the UseKAV box is shown on this kind's
// frame but has no effect on the open.
int OpenSerialAsync(TChanelPoolForm& pool, QWidget* frame, TChanelObject* chanel) {
    auto* f = static_cast<TFrame232*>(frame);
    if (!pool.TakeNetAddress(f)) return kOpenFailed;
    return static_cast<TComPortAsyncChanel*>(chanel)->Open(
        uint8_t(f->ComPortCombo->currentIndex() + 1), GetComboUInt(f->ChanelSpeed), GetEditUInt(f->TotalTimeout),
        GetEditUInt(f->ByteTimeout), f->DTR->isChecked(), f->RTS->isChecked());
}

template <class T>
std::unique_ptr<TChanelObject> Make() {
    return std::make_unique<T>();
}

}  // namespace

std::vector<TChanelKindDef>& ChanelKinds() {
    // The row index is the combo index, kind_ and the stored CurrentChanel value, so the order of
    // the rows matters. The first kQueueKinds rows are queue kinds; the last three are
    // asynchronous.
    static std::vector<TChanelKindDef> kinds = {
        {"Последовательный порт", [](QWidget* o) { return LoadedFrame232(o).release(); },
         Make<TComPortQueueIDChanel>, OpenSerialQueue, {}},
        {"Модем (TAPI)", {}, {}, {}, {}},
        {"Ethernet (Адаптер Moxa NPORT)", {}, {}, {}, {}},
        {"Ethernet (TCP/IP адаптер)", {}, {}, {}, {}},
        {"Адаптер RE-02", {}, {}, {}, {}},
        {"Интернет GPRS", {}, {}, {}, {}},
        {"Асинхронный последовательный порт", [](QWidget* o) { return LoadedFrame232(o).release(); },
         Make<TComPortAsyncChanel>, OpenSerialAsync, {}},
        {"Асинхронный TAPI", {}, {}, {}, {}},
        {"Асинхронный Ethernet (Moxa Adapter)", {}, {}, {}, {}},
    };
    // A static local is initialised once, so the three fill functions run only on the first call,
    // after the table is built; later calls return the same filled vector.
    static const bool network = (FillNetworkKinds(kinds), FillOv02Kind(kinds), FillGprsKind(kinds), true);
    (void)network;
    return kinds;
}

TChanelPoolForm::TChanelPoolForm(QWidget* owner, QWidget* rxPanel, QWidget* txPanel)
    : QDialog(owner), rx_(rxPanel), tx_(txPanel) {
    // Paired with SocketCleanup at the end of the destructor, after the channel and frame are
    // gone.
    SocketStartup();
    setObjectName("ChanelPoolForm");
    setWindowTitle(U("Настройка канала"));
    setProperty("HelpKeyword", "chanel_setup");
    Label1 = new QLabel(U("Тип канала"), this);
    Label1->setObjectName("Label1");
    ChanelCombo = new QComboBox(this);
    ChanelCombo->setObjectName("ChanelCombo");
    GroupBox = new QGroupBox(U("Параметры канала"), this);
    GroupBox->setObjectName("GroupBox");
    // The layout is owned by the group box; ChanelComboChange reaches it through
    // GroupBox->layout() to add each frame.
    new QVBoxLayout(GroupBox);
    OkButton = new QPushButton("OK", this);
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);

    auto* top = new QVBoxLayout(this);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(Label1);
    kindRow->addWidget(ChanelCombo, 1);
    top->addLayout(kindRow);
    top->addWidget(GroupBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    top->addLayout(buttons);

    ChanelCombo->blockSignals(true);
    for (const TChanelKindDef& k : ChanelKinds()) ChanelCombo->addItem(U(k.text));
    // With no selection, kind_ stays -1 until FormCreate selects a stored kind.
    ChanelCombo->setCurrentIndex(-1);
    ChanelCombo->blockSignals(false);
    // activated fires only on a user's choice; code that sets the index calls ChanelComboChange
    // itself, as FormCreate does.
    connect(ChanelCombo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { platform::Guarded([this] { ChanelComboChange(); }); });
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

// The current index is stored before teardown. Freeing the channel comes next, while rx_ and tx_,
// which it paints, still exist. Deleting the frame then saves the frame's own settings.
TChanelPoolForm::~TChanelPoolForm() {
    platform::TRegistry reg;
    if (reg.OpenKey(kKey, true)) {
        reg.WriteInteger("CurrentChanel", ChanelCombo->currentIndex());
        reg.CloseKey();
    }
    FreeChanel();
    delete frame_;
    frame_ = nullptr;
    SocketCleanup();
}

void TChanelPoolForm::FormCreate() {
    bool async = false;
    int stored = 0;
    platform::TRegistry reg;
    // When the key cannot be opened, selected ends up -1 whatever stored holds.
    bool opened = reg.OpenKey(kKey, true);
    if (opened) {
        stored = reg.ReadIntegerOr("CurrentChanel", 0);
        async = reg.ReadIntegerOr("UsingAsyncChanel", 0) != 0;
        reg.CloseKey();
    }
    ChanelCombo->blockSignals(true);
    // The stored kind is chosen before the asynchronous kinds go, so a stored
    // asynchronous kind leaves nothing selected.
    int selected = opened && stored >= 0 && stored < ChanelCombo->count() ? stored : -1;
    // Example: stored 7 with UsingAsyncChanel off gives selected 7; the combo then shrinks to 6
    // items, so the index becomes -1.
    if (!async)
        while (ChanelCombo->count() > kQueueKinds) ChanelCombo->removeItem(ChanelCombo->count() - 1);
    // Removing the selected item would select a neighbour instead.
    ChanelCombo->setCurrentIndex(selected < ChanelCombo->count() ? selected : -1);
    ChanelCombo->blockSignals(false);
    // Called by hand because the index was set with signals blocked. If the selection is still -1,
    // it returns at once since kind_ is -1.
    ChanelComboChange();
}

void TChanelPoolForm::FreeChanel() {
    // The two views point into the object that reset frees, so they are cleared first.
    queue_ = nullptr;
    async_ = nullptr;
    // The channel closes itself silently when it goes.
    chanel_.reset();
}

void TChanelPoolForm::ChanelComboChange() {
    int kind = ChanelCombo->currentIndex();
    // Choosing the same kind again keeps the frame and the channel, even an open channel.
    if (kind == kind_) return;
    kind_ = kind;

    // Deleting the old frame saves its settings before the new frame loads. Kinds 0 and 6 both use
    // TFrame232, so values typed on one show up on the other.
    delete frame_;
    frame_ = nullptr;
    const TChanelKindDef* def = kind >= 0 && kind < int(ChanelKinds().size()) ? &ChanelKinds()[kind] : nullptr;
    if (def && def->makeFrame) {
        frame_ = def->makeFrame(GroupBox);
        frame_->setParent(GroupBox);
        GroupBox->layout()->addWidget(frame_);
        frame_->show();
    }
    // The help keyword follows the frame; without a frame, the dialog's own keyword is used.
    setProperty("HelpKeyword", frame_ ? frame_->property("HelpKeyword") : QVariant("chanel_setup"));

    FreeChanel();
    if (def && def->makeChanel) chanel_ = def->makeChanel();
    // A kind with no channel maker leaves chanel_ empty, and OpenChanel then reports the kind as
    // unavailable.
    if (!chanel_) return;
    // rx_ and tx_ are members of the pool and the channel is freed in the destructor body, so
    // these pointers stay valid for the channel's whole life.
    chanel_->SetRxControl(&rx_);
    chanel_->SetTxControl(&tx_);
    chanel_->SetOnChanelStateEvent([this](ChanelState s) { StateRelay(s); });
    chanel_->SetConsoleFunction([this](const std::string& t) { ConsoleRelay(t); });
    // Only one of queue_ and async_ is set, and that decides where SendPacket, WakeUp and
    // GetQueueCount go.
    if ((queue_ = dynamic_cast<TQueueIDChanel*>(chanel_.get()))) {
        queue_->SetOnRecvPacketEvent(
            [this](const uint8_t* d, uint16_t n, TRequestId id) { RecvPacketRelay(d, n, id); });
        queue_->SetOnLostPacketEvent([this](TRequestId id) { LostPacketRelay(id); });
    } else if ((async_ = dynamic_cast<TAsyncChanel*>(chanel_.get()))) {
        async_->SetOnRecvDataEvent([this] { RecvDataRelay(); });
    }
}

bool TChanelPoolForm::TakeNetAddress(QWidget* frame) {
    auto* edit = frame ? frame->findChild<QLineEdit*>("NetAddress") : nullptr;
    // A frame without the edit gives address 0. Example: 255 is accepted and 256 is refused.
    uint32_t address = edit ? GetEditUInt(edit) : 0;
    // Cutting 300 to its low byte would quietly address another device.
    if (address > 255) {
        ConsoleRelay("Сетевой адрес должен быть в диапазоне 0...255");
        return false;
    }
    // Stored before the channel opens, so GetNetAddress gives this address even if the open then
    // fails.
    netAddress_ = uint8_t(address);
    return true;
}

std::array<uint8_t, 10> TChanelPoolForm::ClientRecord() {
    const std::array<uint8_t, 4> v = platform::ProgramVersion();
    // Six letters followed by the four version bytes fill the ten bytes.
    return {'P', 'A', 'R', 'V', 'O', 'L', v[0], v[1], v[2], v[3]};
}

int TChanelPoolForm::OpenChanel() {
    // No kind chosen fails without a console line.
    if (kind_ < 0 || kind_ >= int(ChanelKinds().size())) return kOpenFailed;
    const TChanelKindDef& def = ChanelKinds()[kind_];
    if (!chanel_ || !def.open) {
        ConsoleRelay("Канал этого типа пока недоступен");
        return kOpenFailed;
    }
    return def.open(*this, frame_, chanel_.get());
}

void TChanelPoolForm::CloseChanel() {
    // Only one view is set, so at most one Close runs.
    if (queue_) queue_->Close();
    if (async_) async_->Close();
}

bool TChanelPoolForm::IsOpen() { return chanel_ && chanel_->State() == csOpen; }

int TChanelPoolForm::SendPacket(const uint8_t* data, uint16_t length, TRequestId id, uint8_t silent) {
    // Any non-zero silent counts as true. A refusal still brings a loss event through SendOrLose,
    // so the result here is only 0 or 1.
    if (queue_) return queue_->SendOrLose(data, length, id, silent != 0) ? 1 : 0;
    // Async data carries no request id and is always sent silently, and a refusal raises no loss
    // event.
    if (async_) return async_->Send(data, length, 0, true) ? 1 : 0;
    return 0;
}

bool TChanelPoolForm::RepeatPacket(TRequestId id, uint8_t flag) {
    // queue_ is set only after a kind is chosen, so kind_ is a valid row whenever queue_ is set.
    if (!queue_ || kind_ < 0) return false;
    const TChanelKindDef& def = ChanelKinds()[kind_];
    return def.repeat ? def.repeat(queue_, id, flag) : false;
}

// -1 when there is no queue channel, the same value the base queue channel reports.
int TChanelPoolForm::GetQueueCount() { return queue_ ? queue_->GetCount() : -1; }

void TChanelPoolForm::WakeUp(uint8_t flag) {
    if (queue_) queue_->WakeUp(flag);
}

void TChanelPoolForm::ShowSetup() { platform::Prompts::Instance().ExecDialog(this); }

void TChanelPoolForm::ConsoleRelay(const std::string& text) { ConsoleMessage(text); }

void TChanelPoolForm::StateRelay(ChanelState state) {
    // Settings and kind stay locked while the channel is connecting or open, and unlock only on
    // csClosed.
    GroupBox->setEnabled(state == csClosed);
    ChanelCombo->setEnabled(state == csClosed);
    if (onState_) onState_(state);
}

void TChanelPoolForm::RecvPacketRelay(const uint8_t* data, uint16_t length, TRequestId id) {
    // Without a subscriber, data is neither passed on nor logged.
    if (!onRecv_) return;
    DataLog(data, length, id, false);
    onRecv_(data, length, id);
}

void TChanelPoolForm::LostPacketRelay(TRequestId id) {
    if (onLost_) onLost_(id);
}

void TChanelPoolForm::RecvDataRelay() {
    // A peer that sends without pause would keep one event reading for as
    // long as it sends, and the window would stop answering. One event takes
    // a few chunks; what still waits brings the channel's next read event (it
    // comes once the channel has been read), so the window answers between.
    // The data log lines of the event reach the console in one step.
    std::vector<uint8_t> buffer(kRelayChunk);
    TConsoleBatch batch;
    // Example: with 20000 bytes waiting, four reads of 4096 reach 16384, the loop stops, and the
    // remaining 3616 bytes wait for the next read event.
    for (int32_t handled = 0; handled < kRelayPerEvent;) {
        // Checked on every pass, since the subscriber runs between reads.
        if (!async_) return;
        const int32_t count = async_->GetCount();
        if (count <= 0) return;
        const int32_t got = async_->Receive(buffer.data(), std::min(count, kRelayChunk));
        // The upper bound keeps the uint16_t cast and the buffer in range.
        if (got <= 0 || got > kRelayChunk) return;
        // Async data has no request, so id 0 goes to the subscriber.
        RecvPacketRelay(buffer.data(), static_cast<uint16_t>(got), 0);
        handled += got;
    }
}
