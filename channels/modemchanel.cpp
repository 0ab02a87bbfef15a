/*
 * Dials modem calls for two channel kinds and turns each connected call into that channel's serial
 * port. Both Dial methods go through PlaceCall, which checks the telephony object, modem name and
 * number, opens the line and dials. After that, call-state events drive each channel. The
 * asynchronous channel adopts the call's descriptor into its own port. The queue channel hands the
 * descriptor to its worker through queued commands and closes it only once the worker reports the
 * close. DropCall detaches the event handlers before the call is released.
 */
#include "channels/modemchanel.h"

#include <unistd.h>

#include "platform/exception.h"

namespace {

const char* const kCallCancelled = "Отмена звонка";
const char* const kCallEnded = "Вызов завершен";

// A second dial while a call is held cancels that call.
int32_t CancelHeldCall(TChanelObject& chanel, std::unique_ptr<TTapiConnection>& call) {
    call.reset();
    chanel.SetState(csClosed);
    chanel.WriteConsole(kCallCancelled);
    return kOpenReleased;
}

// The checks, the line opening and the dial common to both modem channels;
// the open result. A failure is written to the console and closes the channel.
int32_t PlaceCall(TChanelObject& chanel, const std::string& modemName, const std::string& telephone,
                  TTapiConnection::TStateEvent onState, std::unique_ptr<TTapiConnection>& call) {
    try {
        TTapi* tapi = TTapiVault::Get();
        if (!tapi) throw Exception("Библиотека TAPI не инициализирована");
        if (modemName.empty()) throw Exception("Не выбран модем");
        if (telephone.empty()) throw Exception("Нет номера телефона");
        // The call is stored in the caller's pointer before the line opens, so Close in the catch
        // below can still drop a half-made call.
        call = std::make_unique<TTapiConnection>(tapi);
        call->OnText = [&chanel](const std::string& t) { chanel.WriteConsole(t); };
        call->OnState = std::move(onState);
        if (!call->Open(tapi->IndexOf(modemName))) throw Exception("Ошибка открытия линии");
        call->Dial(telephone);
        chanel.SetState(csConnecting);
        return kOpenConnecting;
    } catch (const Exception& e) {
        chanel.WriteConsole(e.what());
        chanel.Close();
        return kOpenFailed;
    }
}

// Hangs up with the call's events detached; false when there was no call.
bool DropCall(std::unique_ptr<TTapiConnection>& call) {
    if (!call) return false;
    // The handlers are cleared before the reset, so the call has none left to invoke while it is
    // released.
    call->OnText = nullptr;
    call->OnState = nullptr;
    call.reset();
    return true;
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
        // The port adopted from the held call is released before the call itself is cancelled.
        ReleasePort();
        return CancelHeldCall(*this, call_);
    }
    totalTimeout_ = totalTimeout;
    byteTimeout_ = byteTimeout;
    return PlaceCall(*this, modemName, telephone, [this](int s) { OnCallState(s); }, call_);
}

void TTapiAsyncChanel::ReleasePort() {
    port_.Close();
    if (callFd_ >= 0) ::close(callFd_);
    callFd_ = -1;
}

// State 0 releases the port and closes, 1 marks connecting, and 2 takes the call's descriptor into
// the port and starts it on carrier and received-character events; any other value is ignored.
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
                // callFd_ is set before Adopt, so ReleasePort in Close still closes the descriptor
                // if Adopt or StartPort throws.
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
    // Without a call, Close ends after releasing the port and writes no call-ended note.
    if (!DropCall(call_)) return;
    SetState(csClosed);
    WriteConsole(kCallEnded);
}

// ---------------------------------------------------------------- queue

TTapiQueueIDChanel::~TTapiQueueIDChanel() {
    Shutdown();
    // The worker is gone: nothing uses the call ports any more.
    Worker().Port.Close();
    // Descriptors still in the set were handed to the worker, but no close of theirs was reported;
    // with the worker stopped, they are closed here.
    for (int fd : ownedFds_) ::close(fd);
}

int32_t TTapiQueueIDChanel::Dial(const std::string& modemName, const std::string& telephone,
                                 uint32_t totalTimeout, uint32_t byteTimeout) {
    if (call_) return CancelHeldCall(*this, call_);
    totalTimeout_ = totalTimeout;
    byteTimeout_ = byteTimeout;
    return PlaceCall(*this, modemName, telephone, [this](int s) { OnCallState(s); }, call_);
}

void TTapiQueueIDChanel::PushClose() {
    ChanelCommonStruct& d = Worker().Current().Data;
    // The close command carries the adopted descriptor, and adoptedFd_ is cleared at once, so a
    // second PushClose sends -1.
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
                // The descriptor is recorded as ours before it is queued, so HandleResult or the
                // destructor can close it later.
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
    // Only a close command names a port to close; every other command gives -1.
    int fd = item.Command == qcCloseSerial ? item.Data.PortHandle : -1;
    TComPortQueueIDChanel::HandleResult(item, ok);
    // Only a port of ours, and only once the worker has closed it.
    if (fd >= 0 && ownedFds_.erase(fd)) ::close(fd);
}

void TTapiQueueIDChanel::Close() {
    PushClose();
    if (!DropCall(call_)) return;
    SetState(csClosed);
    WriteConsole(kCallEnded);
}

void TTapiQueueIDChanel::CloseOnDestroy() {
    // Nothing is queued any more: the call alone is released.
    DropCall(call_);
}
