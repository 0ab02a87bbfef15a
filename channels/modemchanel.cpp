#include "channels/modemchanel.h"

#include <unistd.h>

#include "platform/exception.h"

namespace {

const char* const kCallCancelled = "Отмена звонка";
const char* const kCallEnded = "Вызов завершен";

// The checks and the line opening common to both modem channels; throws the
// console text of the first failure.
void StartCall(const std::string& modemName, const std::string& telephone,
               TTapiConnection::TTextEvent onText, TTapiConnection::TStateEvent onState,
               std::unique_ptr<TTapiConnection>& holder) {
    TTapi* tapi = TTapiVault::Get();
    if (!tapi) throw Exception("Библиотека TAPI не инициализирована");
    if (modemName.empty()) throw Exception("Не выбран модем");
    if (telephone.empty()) throw Exception("Нет номера телефона");
    holder = std::make_unique<TTapiConnection>(tapi);
    holder->OnText = std::move(onText);
    holder->OnState = std::move(onState);
    if (!holder->Open(tapi->IndexOf(modemName))) throw Exception("Ошибка открытия линии");
    holder->Dial(telephone);
}

}  // namespace

// ---------------------------------------------------------------- asynchronous

TTapiAsyncChanel::~TTapiAsyncChanel() {
    Shutdown();
    ReleasePort();
}

int32_t TTapiAsyncChanel::Dial(const std::string& modemName, const std::string& telephone, uint32_t totalTimeout,
                               uint32_t byteTimeout) {
    if (call_) {
        // A second open while a call is held cancels that call.
        ReleasePort();
        call_.reset();
        SetState(csClosed);
        WriteConsole(kCallCancelled);
        return kOpenReleased;
    }
    totalTimeout_ = totalTimeout;
    byteTimeout_ = byteTimeout;
    try {
        StartCall(
            modemName, telephone, [this](const std::string& t) { WriteConsole(t); },
            [this](int s) { OnCallState(s); }, call_);
        SetState(csConnecting);
        return kOpenConnecting;
    } catch (const Exception& e) {
        WriteConsole(e.what());
        Close();
        return kOpenFailed;
    }
}

void TTapiAsyncChanel::ReleasePort() {
    port_.Close();
    if (callFd_ >= 0) ::close(callFd_);
    callFd_ = -1;
}

void TTapiAsyncChanel::OnCallState(int state) {
    switch (state) {
        case 0:
            ReleasePort();
            SetState(csClosed);
            break;
        case 1:
            SetState(csConnecting);
            break;
        case 2:
            try {
                callFd_ = call_->ReleaseCommHandle();
                port_.Adopt(callFd_);
                StartPort(totalTimeout_, byteTimeout_, comprt::EV_RLSD | comprt::EV_RXCHAR);
                SetState(csOpen);
            } catch (const Exception& e) {
                WriteConsole(e.what());
                Close();
            }
            break;
        default:
            break;
    }
}

void TTapiAsyncChanel::Close() {
    ReleasePort();
    SetState(csClosed);
    if (!call_) return;
    call_->OnText = nullptr;
    call_->OnState = nullptr;
    call_.reset();  // hangs up
    SetState(csClosed);
    WriteConsole(kCallEnded);
}

// ---------------------------------------------------------------- queue

TTapiQueueIDChanel::~TTapiQueueIDChanel() {
    Shutdown();
    // The worker is gone: nothing uses the call ports any more.
    Worker().Port.Close();
    for (int fd : ownedFds_) ::close(fd);
}

int32_t TTapiQueueIDChanel::Dial(const std::string& modemName, const std::string& telephone,
                                 uint32_t totalTimeout, uint32_t byteTimeout) {
    if (call_) {
        call_.reset();
        SetState(csClosed);
        WriteConsole(kCallCancelled);
        return kOpenReleased;
    }
    totalTimeout_ = totalTimeout;
    byteTimeout_ = byteTimeout;
    try {
        StartCall(
            modemName, telephone, [this](const std::string& t) { WriteConsole(t); },
            [this](int s) { OnCallState(s); }, call_);
        SetState(csConnecting);
        return kOpenConnecting;
    } catch (const Exception& e) {
        WriteConsole(e.what());
        Close();
        return kOpenFailed;
    }
}

void TTapiQueueIDChanel::PushClose() {
    ChanelCommonStruct& d = Worker().Current().Data;
    d.PortHandle = adoptedFd_;
    Worker().Push(qcCloseSerial, kAdmitAlways);
    adoptedFd_ = -1;
}

void TTapiQueueIDChanel::OnCallState(int state) {
    try {
        switch (state) {
            case 0:
                PushClose();
                break;
            case 1:
                SetState(csConnecting);
                break;
            case 2: {
                int fd = call_->ReleaseCommHandle();
                if (fd >= 0) ownedFds_.insert(fd);
                adoptedFd_ = fd;
                ChanelCommonStruct& d = Worker().Current().Data;
                d.PortHandle = fd;
                d.TotalTimeout = totalTimeout_;
                d.ByteTimeout = byteTimeout_;
                Worker().Push(qcAdoptModem, kAdmitAlways);
                break;
            }
            default:
                break;
        }
    } catch (const Exception& e) {
        WriteConsole(e.what());
    }
}

void TTapiQueueIDChanel::HandleResult(TChanelThread::QueueItem& item, bool ok) {
    int fd = item.Command == qcCloseSerial ? item.Data.PortHandle : -1;
    TComPortQueueIDChanel::HandleResult(item, ok);
    // Only a port of ours, and only once the worker has closed it.
    if (fd >= 0 && ownedFds_.erase(fd)) ::close(fd);
}

void TTapiQueueIDChanel::Close() {
    PushClose();
    if (!call_) return;
    call_->OnText = nullptr;
    call_->OnState = nullptr;
    call_.reset();  // hangs up
    SetState(csClosed);
    WriteConsole(kCallEnded);
}

void TTapiQueueIDChanel::CloseOnDestroy() {
    // Nothing is queued any more: the call alone is released.
    if (!call_) return;
    call_->OnText = nullptr;
    call_->OnState = nullptr;
    call_.reset();
}
