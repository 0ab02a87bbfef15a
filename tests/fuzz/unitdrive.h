#pragma once
// Drives a small unit's page from fuzz input, over a channel pool with no
// wire: its buttons and boxes pressed, pages asked for, the poll ticking, the
// channel closing and opening, and answers to whatever the page asked last (or
// to any id), with their CRC or as they came, and losses. Seeds are written in
// the same ops from a simulated unit's real answers, so they replay whole
// exchanges.
#include <QAbstractButton>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "services/services.h"
#include "channels/crc16.h"
#include "tests/fuzz/fuzztarget.h"
#include "tests/sim/framehost.h"

namespace fuzz {

// The ops of the input, in their low three bits.
enum TUnitOp : uint8_t {
    uoClick = 0,    // the named control (op >> 3) of the drive's list clicked
    uoLoss = 1,     // a loss of the last request, or of the id that follows (op bit 3)
    uoPage = 2,     // (op >> 3) & 3: 0 poll tick, 1 read all, 2 the page of the next byte
                    // asked, 3 the transfer ended
    uoChanel = 3,   // the channel open (op bit 3) or closed
    uoAnswer = 4,   // 4..7: an answer to the last request, or to the id that follows (op bit 3);
                    // its length (two bytes, modulo 600) and bytes follow; op bit 4: as they
                    // came, else with their CRC appended
    uoWithId = 8,
    uoAsCame = 16,
};

template <class Frame>
class TUnitDrive {
public:
    // clicks: the controls a click op names, by their object names.
    TUnitDrive(const std::function<std::unique_ptr<Frame>()>& make, std::vector<const char*> clicks)
        : Clicks(std::move(clicks))
    {
        EnsureApplication();
        SetServiceHost(&host);
        frame = make();
        host.Attach(frame);
    }
    ~TUnitDrive()
    {
        frame.reset();
        SetServiceHost(nullptr);
    }
    TUnitDrive(const TUnitDrive&) = delete;
    TUnitDrive& operator=(const TUnitDrive&) = delete;

    TRequestId Last() const { return host.pool.sent.empty() ? 0 : host.pool.sent.back().id; }

    void Feed(TBytes& in, int maxSteps = 4000)
    {
        for (int step = 0; step < maxSteps && !in.Empty(); ++step) {
            const uint8_t op = in.U8();
            switch (op & 7) {
            case uoClick:
                if (!Clicks.empty())
                    if (auto* b = frame->template Control<QAbstractButton>(Clicks[(op >> 3) % Clicks.size()]))
                        b->click();
                break;
            case uoLoss: frame->OnLostPacket(op & uoWithId ? TRequestId(in.U16()) : Last()); break;
            case uoPage:
                switch ((op >> 3) & 3) {
                case 0: frame->PollTimerTimer(); break;
                case 1: frame->ReadAll(); break;
                case 2: frame->RequestPage(in.U8() % 32, false); break;
                default: frame->EndTransfer(); break;
                }
                break;
            case uoChanel: host.pool.SetState(op & uoWithId ? csOpen : csClosed); break;
            default: {
                const TRequestId id = op & uoWithId ? TRequestId(in.U16()) : Last();
                std::vector<uint8_t> answer = in.Take(in.U16() % 600);
                if (!(op & uoAsCame)) {
                    answer.resize(answer.size() + 2);
                    AppendCrc16(answer.data(), answer.size() - 2);
                }
                frame->OnRecvPacket(answer.data(), uint16_t(answer.size()), id);
            }
            }
        }
    }

    sim::TPoolHost host;
    std::unique_ptr<Frame> frame;
    std::vector<const char*> Clicks;
};

}  // namespace fuzz
