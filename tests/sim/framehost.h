#pragma once
// The main window's part for a device frame under test, in two forms: over a
// fake pool the test answers through, and over one real channel whose far end
// is a simulated instrument.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/chanelpoolintf.h"
#include "services/services.h"
#include "channels/comchanels.h"
#include "channels/transports/comprt.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/ptyinstrument.h"

namespace sim {

// Whether any console line holds text.
inline bool AnyLineHas(const std::vector<std::string>& console, const std::string& text)
{
    for (const auto& l : console)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Console, auto-request and data-log switches, and a pool the test answers through.
class TPoolHost : public TServiceHost {
public:
    explicit TPoolHost(bool autoRequests = false) : autoRequest(autoRequests) {}

    void AddConsoleLine(const std::string& line) override { console.push_back(line); }
    TChanelPoolIntf* Pool() override { return &pool; }
    bool AutoRequestOn() override { return autoRequest; }
    bool DataLogOn() override { return dataLog; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override { ++saveNameClears; }

    // The pool's answers and losses go to whichever frame the pointer holds
    // then; the channel is open from now on.
    template <class TFramePtr>
    void Attach(TFramePtr& frame)
    {
        pool.recv = [&frame](const uint8_t* d, uint16_t n, TRequestId id) { frame->OnRecvPacket(d, n, id); };
        pool.lost = [&frame](TRequestId id) { frame->OnLostPacket(id); };
        pool.SetState(csOpen);
    }
    bool Said(const std::string& text) const { return AnyLineHas(console, text); }

    TFakeChanelPool pool;
    std::vector<std::string> console;
    bool autoRequest;
    bool dataLog = false;
    int saveNameClears = 0;  // proposed file names forgotten
};

// The one real channel as the pool; its console lines go to the host's console.
template <class TChanel>
class TChanelHost : public TServiceHost, public TChanelPoolIntf {
public:
    void AddConsoleLine(const std::string& line) override { console.push_back(line); }
    TChanelPoolIntf* Pool() override { return this; }
    bool AutoRequestOn() override { return autoRequest; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override {}

    int OpenChanel() override { return 0; }
    void CloseChanel() override {}
    bool IsOpen() override { return chanel.State() == csOpen; }
    int SendPacket(const uint8_t* data, uint16_t length, TRequestId id, uint8_t silent) override
    {
        return chanel.SendOrLose(data, length, id, silent) ? 0 : -1;
    }
    bool RepeatPacket(TRequestId) override { return false; }
    int GetQueueCount() override { return 0; }
    void WakeUp(uint8_t) override {}
    uint8_t GetNetAddress() override { return 1; }
    void ShowSetup() override {}
    void SetOnRecvPacketEvent(TRecvPacketEvent e) override { chanel.SetOnRecvPacketEvent(std::move(e)); }
    void SetOnLostPacketEvent(TLostPacketEvent e) override { chanel.SetOnLostPacketEvent(std::move(e)); }
    void SetOnChanelStateEvent(TChanelStateEvent) override {}

    // The channel's answers and losses go to whichever frame the pointer holds
    // then, as the pool's relay does.
    template <class TFramePtr>
    void Attach(TFramePtr& frame)
    {
        SetOnRecvPacketEvent([&frame](const uint8_t* d, uint16_t n, TRequestId id) { frame->OnRecvPacket(d, n, id); });
        SetOnLostPacketEvent([&frame](TRequestId id) { frame->OnLostPacket(id); });
        chanel.SetConsoleFunction([this](const std::string& t) { console.push_back(t); });
    }
    bool WaitOpen() { return test::WaitFor([&] { return chanel.State() == csOpen; }, 3000); }
    void CloseAndWait()
    {
        chanel.Close();
        test::WaitFor([&] { return chanel.State() == csClosed; }, 3000);
    }

    bool Said(const std::string& text) const { return AnyLineHas(console, text); }

    TChanel chanel;
    std::vector<std::string> console;
    bool autoRequest = false;
};

// The program's only serial port is a pseudo-terminal whose far end answers
// at once with what answer() gives (nothing: silence). answer runs on the
// line's thread. The port list comes back when the line goes.
class TPtyPort {
public:
    using Answer = std::function<std::optional<Bytes>(const Bytes& request)>;

    explicit TPtyPort(Answer answer) : saved_(comprt::ComPort::ComList().All())
    {
        comprt::ComPort::ComList().Replace({pty.SlavePath()});
        pty.SetScript([answer = std::move(answer)](const Bytes& request) -> std::optional<TPtyInstrument::Reply> {
            auto data = answer(request);
            if (!data) return std::nullopt;
            return TPtyInstrument::Reply{std::move(*data), 0};
        });
    }
    ~TPtyPort() { comprt::ComPort::ComList().Replace(saved_); }
    TPtyPort(const TPtyPort&) = delete;
    TPtyPort& operator=(const TPtyPort&) = delete;

    // Opens the channel on the line's port; true once it is open. A test
    // whose answers are long gives read time-outs a loaded machine cannot
    // outrun in the middle of one.
    bool Open(TComPortQueueIDChanel& chanel, uint32_t totalTimeout = 300, uint32_t byteTimeout = 5)
    {
        return chanel.Open(1, 115200, totalTimeout, byteTimeout, false, false, false) == kOpenConnecting &&
               test::WaitFor([&] { return chanel.State() == csOpen; }, 3000);
    }

    TPtyInstrument pty;

private:
    std::vector<std::string> saved_;
};

// An answer function over an instrument that the test also touches, under its lock.
template <class TInstrument>
TPtyPort::Answer Locked(std::mutex& lock, TInstrument& dev)
{
    return [&lock, &dev](const Bytes& request) {
        std::lock_guard<std::mutex> g(lock);
        return dev.Respond(request).Data;
    };
}

}  // namespace sim
