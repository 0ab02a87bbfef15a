/*
 * Talks to a networked serial adapter over TCP: one data socket per serial port carries the line's
 * bytes, and an optional command socket carries speed and DTR/RTS requests. Port N of the adapter
 * maps to the TCP ports dataBasePort + N - 1 and commandBasePort + N - 1. Methods return MOXA
 * status codes or byte counts instead of throwing. Check throws an Exception with ErrorText's
 * message for any negative code. Open must succeed before Read, Write or the commands, and Close
 * drops both sockets.
 */
#include "channels/transports/moxaport.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "channels/transports/socketcore.h"
#include "platform/exception.h"

namespace {

struct CodeText {
    int code;
    const char* text;
};

const CodeText codeTexts[] = {
    {MOXA_NO_PORT, "Нет порта или порт не открыт"},
    {MOXA_BAD_PARAM, "Неправильный параметр"},
    {MOXA_STREAM_ERROR, "Ошибка потока"},
    {MOXA_NO_MEMORY, "Ошибка выделения памяти"},
    {MOXA_BAD_PASSWORD, "Неправильный пароль"},
    {MOXA_RESET_TIMEOUT, "Таймаут сброса истек"},
    {MOXA_NO_LINK, "Нет связи с адаптером"},
    {MOXA_CONNECT_ERROR, "Ошибка соединения с адаптером"},
    {MOXA_SOCKET_INIT, "Ошибка инициализации SOCKET"},
    {MOXA_SOCKET_ERROR, "Ошибка SOCKET"},
    {MOXA_TIMEOUT, "Истек таймаут"},
};

// The buffer for a command reply: one Recv takes at most 20 bytes.
const int kMaxAnswer = 20;
// Open accepts port numbers 1 to 16.
const int kPortCount = 16;

// The server closed or reset the data connection: nothing can pass any more.
bool ConnectionLost(int error) { return error == ECONNRESET || error == EPIPE; }

}  // namespace

TMoxaPort::TMoxaPort() = default;

TMoxaPort::~TMoxaPort() { Close(); }

int TMoxaPort::Open(const std::string& address, int portNumber, int timeout, int byteTimeout,
                    int dataBasePort, int commandBasePort) {
    // Close runs before the port number is checked, so a failed reopen still drops the earlier
    // sockets.
    if (!SocketsStarted()) return MOXA_SOCKET_INIT;
    Close();
    if (portNumber < 1 || portNumber > kPortCount) return MOXA_NO_PORT;
    // The command socket's receive ends with the first chunk: an answer is one short message.
    if (commandBasePort != 0) command_ = std::make_unique<TSyncSocket>(timeout, 0);
    data_ = std::make_unique<TSyncSocket>(timeout, byteTimeout);
    // The cancel descriptor held by this port is handed to both sockets.
    data_->SetCancelFd(cancelFd_);
    if (command_) command_->SetCancelFd(cancelFd_);
    // Any failure closes both sockets, so no half-open pair stays behind. The lambda returns the
    // code it was given.
    auto fail = [this](int code) {
        Close();
        return code;
    };
    if (command_ && !command_->CreateSocket(0, "0", SOCK_STREAM, IPPROTO_TCP))
        return fail(MOXA_SOCKET_ERROR);
    if (!data_->CreateSocket(0, "0", SOCK_STREAM, IPPROTO_TCP)) return fail(MOXA_SOCKET_ERROR);
    // Example: dataBasePort 4001 and portNumber 3 connect to 4003. The data socket connects first,
    // and the command socket second.
    if (!data_->Connect(address, uint16_t(dataBasePort + portNumber - 1)))
        return fail(MOXA_CONNECT_ERROR);
    if (command_ && !command_->Connect(address, uint16_t(commandBasePort + portNumber - 1)))
        return fail(MOXA_CONNECT_ERROR);
    return MOXA_OK;
}

void TMoxaPort::Close() {
    data_.reset();
    command_.reset();
}

int TMoxaPort::Read(void* buffer, int size, const std::function<bool(const uint8_t*, int)>& complete) {
    if (!SocketsStarted()) return MOXA_SOCKET_INIT;
    if (!data_) return MOXA_NO_PORT;
    const int n = data_->RecvUntil(buffer, size, 0, complete);
    // A positive result is the byte count. Zero and negative results become status codes below.
    if (n > 0) return n;
    // A receive of nothing means the server closed the connection.
    if (n == 0 || ConnectionLost(SocketLastError())) return MOXA_NO_LINK;
    // Nothing within the time-out fails as the receive does; the worker says
    // so as a read error.
    return -1;
}

void TMoxaPort::DiscardInput() {
    if (!data_ || data_->Handle() < 0) return;
    // MSG_DONTWAIT reads without blocking, and the loop ends once recv returns 0 or fails, so
    // stale bytes are dropped without waiting.
    uint8_t scrap[256];
    while (::recv(data_->Handle(), scrap, sizeof scrap, MSG_DONTWAIT) > 0) {
    }
}

int TMoxaPort::Write(const void* data, int count) {
    if (!SocketsStarted()) return MOXA_SOCKET_INIT;
    if (!data_) return MOXA_NO_PORT;
    const int n = data_->Send(data, count, 0);
    // Failures other than a lost connection come back as the raw negative send result.
    return n < 0 && ConnectionLost(SocketLastError()) ? MOXA_NO_LINK : n;
}

int TMoxaPort::SendCommand(const uint8_t* request, int length) {
    if (!SocketsStarted()) return MOXA_SOCKET_INIT;
    if (!data_) return MOXA_NO_PORT;
    // A failed send (-1) is no better than an empty one: either way no answer can come.
    if (command_->Send(request, length, 0) <= 0) return MOXA_NO_PORT;
    return MOXA_OK;
}

int TMoxaPort::SetSpeed(uint32_t speed) {
    // Without a command socket there is nothing to set, and the call counts as success.
    if (!command_) return MOXA_OK;
    // The speed goes low byte first: 9600 (0x2580) is sent as 80 25 00 00. The second byte matches
    // the count of bytes after it.
    const uint8_t request[6] = {MOXA_CMD_SPEED, 0x04, uint8_t(speed), uint8_t(speed >> 8),
                                uint8_t(speed >> 16), uint8_t(speed >> 24)};
    int r = SendCommand(request, sizeof request);
    if (r != MOXA_OK) return r;
    // speed_ is recorded as soon as the request is sent, whatever the answer says. SetLines
    // records its values only after an OK.
    speed_ = speed;
    return ReadAnswer(MOXA_CMD_SPEED);
}

int TMoxaPort::SetLines(bool dtr, bool rts) {
    if (!command_) return MOXA_OK;
    const uint8_t request[4] = {MOXA_CMD_LINES, 0x02, uint8_t(dtr ? 1 : 0), uint8_t(rts ? 1 : 0)};
    int r = SendCommand(request, sizeof request);
    if (r != MOXA_OK) return r;
    r = ReadAnswer(MOXA_CMD_LINES);
    if (r == MOXA_OK) {
        dtr_ = dtr ? 1 : 0;
        rts_ = rts ? 1 : 0;
    }
    return r;
}

int TMoxaPort::ReadAnswer(uint8_t firstByte) {
    if (!command_) return MOXA_NO_PORT;
    uint8_t answer[kMaxAnswer];
    int n = command_->Recv(answer, sizeof answer, 0);
    // A reply counts as success only when its first three bytes are the command byte, 'O' and 'K'.
    // A shorter or different reply gives MOXA_NO_PORT.
    if (n >= 3 && answer[0] == firstByte && answer[1] == 'O' && answer[2] == 'K') return MOXA_OK;
    return MOXA_NO_PORT;
}

std::string TMoxaPort::ErrorText(int code) {
    // A code with no entry in the table gets a generic unknown-error text.
    for (const auto& c : codeTexts)
        if (c.code == code) return c.text;
    return "Неизвестная ошибка";
}

void TMoxaPort::Check(int code) {
    if (code < 0) throw Exception(ErrorText(code));
}
