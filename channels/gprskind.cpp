/*
 * Fills the GPRS row of the pool's kind table with a settings frame loaded from saved settings, a
 * maker for the GPRS queue channel, and an open that connects with the frame's values.
 */
#include "channels/gprskind.h"

#include <QComboBox>
#include <QLineEdit>

#include "util/sysutil.h"
#include "channels/settings/chanelframegprs.h"
#include "channels/chanelpool.h"
#include "channels/gprschanel.h"

namespace {

constexpr size_t kGprsKind = 5;

int OpenGprs(TChanelPoolForm& pool, QWidget* frame, TChanelObject* chanel) {
    auto* f = static_cast<TFrameGPRS*>(frame);
    // The device behind the GPRS modem is addressed as 0.
    pool.SetNetAddress(0);
    // The channel's Connect result is the open result; it receives the frame's mode, device, IP
    // address, data port and time-out, and the pool's 10-byte client record.
    const std::array<uint8_t, 10> client = TChanelPoolForm::ClientRecord();
    return static_cast<GPRS_Chanel::TGPRSQueueIDChanel*>(chanel)->Connect(
        f->Mode(), f->DeviceID->currentText().toStdString(), f->IPAddress->text().toStdString(),
        GetEditInt(f->IPDataPort), GetEditInt(f->GprsTimeout), client.data());
}

}  // namespace

void FillGprsKind(std::vector<TChanelKindDef>& kinds) {
    // A table too short to hold row 5 is left as it is.
    if (kinds.size() <= kGprsKind) return;
    TChanelKindDef& k = kinds[kGprsKind];
    k.makeFrame = [](QWidget* owner) -> QWidget* {
        auto* f = new TFrameGPRS(owner);
        f->LoadSettings();
        return f;
    };
    k.makeChanel = [] { return std::unique_ptr<TChanelObject>(new GPRS_Chanel::TGPRSQueueIDChanel); };
    k.open = OpenGprs;
}
