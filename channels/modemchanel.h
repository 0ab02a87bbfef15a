#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "channels/comchanels.h"
#include "channels/transports/ttapi.h"

// The asynchronous modem channel: a call on a modem line, then the call's
// port as an asynchronous serial port. Carrier loss or the call's end closes it.
class TTapiAsyncChanel : public TComPortAsyncChanel {
    Q_OBJECT
public:
    ~TTapiAsyncChanel() override;

    // 1 dialling, -1 failed (reason on the console), -3 a call still held was
    // cancelled (dial again).
    int32_t Dial(const std::string& modemName, const std::string& telephone, uint32_t totalTimeout,
                 uint32_t byteTimeout);

    void Close() override;
    int32_t GetType() override { return ctTapiAsync; }
    void LineDrop() override { Close(); }

    TTapiConnection* Connection() const { return call_.get(); }

private:
    void OnCallState(int state);
    void ReleasePort();

    std::unique_ptr<TTapiConnection> call_;
    uint32_t totalTimeout_ = 0, byteTimeout_ = 0;
    int callFd_ = -1;  // the call's port, ours once handed over
};

// The modem queue channel: a call on a modem line whose port, once
// connected, the worker adopts (command 3) and exchanges through like a
// serial queue channel; the call's end closes the port (command 2).
class TTapiQueueIDChanel : public TComPortQueueIDChanel {
    Q_OBJECT
public:
    ~TTapiQueueIDChanel() override;

    int32_t Dial(const std::string& modemName, const std::string& telephone, uint32_t totalTimeout,
                 uint32_t byteTimeout);

    void Close() override;
    int32_t GetType() override { return ctTapiQueue; }
    void LineDrop() override { Close(); }

    TTapiConnection* Connection() const { return call_.get(); }

protected:
    void HandleResult(TChanelThread::QueueItem& item, bool ok) override;
    void CloseOnDestroy() override;

private:
    void OnCallState(int state);
    void PushClose();

    std::unique_ptr<TTapiConnection> call_;
    uint32_t totalTimeout_ = 0, byteTimeout_ = 0;
    // Call ports handed to the worker and not yet closed: each is closed once
    // the worker has let go of it.
    std::set<int> ownedFds_;
    int adoptedFd_ = -1;
};
