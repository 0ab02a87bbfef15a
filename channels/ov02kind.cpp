/*
 * Fills the RE-02 adapter's row of the channel kind table: its settings frame, its channel object,
 * opening a channel from the frame's values, and asking the adapter to repeat a lost answer.
 * Opening reads the frame's widgets and passes them, with the pool's client record, to the
 * channel's Connect.
 */
#include "channels/ov02kind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "util/sysutil.h"
#include "channels/settings/chanelframeov02.h"
#include "channels/chanelpool.h"
#include "channels/ov02chanel.h"
#include "channels/transports/ttapi.h"

namespace {

// Index of the RE-02 row; FillOv02Kind does nothing when the table is shorter.
constexpr size_t kOv02Kind = 4;

std::string Text(const QLineEdit* e) { return e->text().toStdString(); }
std::string Text(const QComboBox* c) { return c->currentText().toStdString(); }

int OpenOv02(TChanelPoolForm& pool, QWidget* frame, TChanelObject* chanel) {
    auto* f = static_cast<TFrameOv02*>(frame);
    // Fails without connecting when the pool cannot take the frame's network address.
    if (!pool.TakeNetAddress(f)) return kOpenFailed;
    const std::array<uint8_t, 10> client = TChanelPoolForm::ClientRecord();
    // The COM port list is zero-based while the port number starts at 1; the port name goes empty.
    return static_cast<OV02_Chanel::TOv02QueueIDChanel*>(chanel)->Connect(
        GetComboUInt(f->ChanelSpeed), GetEditUInt(f->TotalTimeout), GetEditUInt(f->ByteTimeout), f->DTR->isChecked(),
        f->RTS->isChecked(), uint8_t(f->Ov02Port->currentIndex()), f->LinkKind(),
        uint8_t(f->ComPortCombo->currentIndex() + 1), "", GetComboUInt(f->ComPortSpeed), Text(f->ModemCombo),
        Text(f->Telephone), Text(f->DeviceID), Text(f->IPAddress), GetEditInt(f->IPDataPort),
        GetEditInt(f->GprsTimeout), Text(f->Password), client.data());
}

}  // namespace

void FillOv02Kind(std::vector<TChanelKindDef>& kinds) {
    if (kinds.size() <= kOv02Kind) return;
    TChanelKindDef& k = kinds[kOv02Kind];
    k.makeFrame = [](QWidget* owner) -> QWidget* {
        // The modem link lists the telephony object's lines.
        TTapiVault::Create();
        auto* f = new TFrameOv02(owner);
        f->LoadSettings();
        return f;
    };
    k.makeChanel = [] {
        // Made here too, for a channel built without a frame.
        TTapiVault::Create();
        return std::unique_ptr<TChanelObject>(new OV02_Chanel::TOv02QueueIDChanel);
    };
    k.open = OpenOv02;
    // Any nonzero flag asks for a silent repeat.
    k.repeat = [](TQueueIDChanel* chanel, TRequestId id, uint8_t flag) {
        return static_cast<OV02_Chanel::TOv02QueueIDChanel*>(chanel)->RepeatPacket(id, flag != 0);
    };
}
