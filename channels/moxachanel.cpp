/*
 * Runs an NPort or plain TCP serial port through the queue worker. Open, Close and Send only fill
 * the worker's current command data and queue a command, and ExecuteCommand carries each one out
 * against the port on the worker thread. A request drops stale input, writes, and reads until
 * ModbusAnswerComplete sees a whole answer or the port's time-outs end the read. A lost link marks
 * the data, closes the port and throws.
 */
#include "channels/moxachanel.h"

#include <cstring>

#include "channels/modbus.h"

// The port is tied to the worker's cancel descriptor before any command runs.
TMoxaQueueIDChanel::TMoxaQueueIDChanel() { port_.SetCancelFd(Worker().CancelFd()); }

TMoxaQueueIDChanel::~TMoxaQueueIDChanel() { Shutdown(); }

int32_t TMoxaQueueIDChanel::Open(const std::string& address, int32_t portNumber, uint32_t speed,
                                 uint32_t totalTimeout, uint32_t byteTimeout, bool dtr, bool rts, uint32_t dataPort,
                                 uint32_t commandPort) {
    try {
        ChanelCommonStruct& d = Worker().Current().Data;
        if (address.size() > kServerAddressSize) throw Exception("Большая длинна адреса");
        // Out of range stays out of range: the port refuses it instead of another port being used.
        d.PortNumber = portNumber >= 0 && portNumber <= 255 ? uint8_t(portNumber) : 0;
        d.Speed = speed;
        d.TotalTimeout = totalTimeout;
        d.ByteTimeout = byteTimeout;
        d.Dtr = dtr;
        d.Rts = rts;
        // The field is zeroed first so a shorter address ends in zero bytes; the size check above
        // keeps the copy within the field.
        std::memset(d.ServerAddress, 0, sizeof d.ServerAddress);
        std::memcpy(d.ServerAddress, address.data(), address.size());
        d.DataPort = dataPort;
        d.CommandPort = commandPort;
        Worker().Push(qcMoxaOpen, kAdmitAlways);
        SetState(csConnecting);
        return kOpenConnecting;
    } catch (const Exception& e) {
        WriteConsole(e.what());
        return kOpenFailed;
    }
}

void TMoxaQueueIDChanel::Close() { Worker().Push(qcMoxaClose, kAdmitAlways); }

bool TMoxaQueueIDChanel::Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent) {
    return QueueRequest(data, length, id, silent, qcMoxaRequest, qcSilentMoxaRequest);
}

void TMoxaQueueIDChanel::ExecuteCommand(int32_t command, ChanelCommonStruct& d) {
    switch (command) {
        case qcMoxaOpen:
            TMoxaPort::Check(port_.Open(d.ServerAddress, d.PortNumber, int(d.TotalTimeout), int(d.ByteTimeout),
                                        int(d.DataPort), int(d.CommandPort)));
            // Speed and lines are set only after the open's result has passed Check.
            TMoxaPort::Check(port_.SetSpeed(d.Speed));
            TMoxaPort::Check(port_.SetLines(d.Dtr != 0, d.Rts != 0));
            break;
        case qcMoxaClose:
            port_.Close();
            break;
        case qcMoxaRequest:
        case qcSilentMoxaRequest: {
            d.PortGone = 0;
            Worker().PostMessage(kMsgActivity, 1);
            // Bytes left from earlier exchanges are dropped before writing, so the read sees only
            // this request's answer.
            port_.DiscardInput();
            const int sent = port_.Write(d.Request, d.RequestLength);
            // The link test comes before Check, so a lost link marks the data and closes the port
            // first.
            if (sent == MOXA_NO_LINK) ConnectionGone(d);
            TMoxaPort::Check(sent);
            int n = port_.Read(d.Answer, kAnswerSize, [&d](const uint8_t* a, int got) {
                return ModbusAnswerComplete(d.Request, d.RequestLength, a, size_t(got));
            });
            if (n == MOXA_NO_LINK) ConnectionGone(d);
            // A negative count is a read error; 0 means the time-outs passed with no bytes at all.
            if (n < 0) throw Exception("Ошибка при чтении");
            if (n == 0) throw Exception("Нет ответа");
            d.AnswerLength = uint16_t(n);
            Worker().PostMessage(kMsgActivity, 0);
            break;
        }
        default:
            TQueueIDThreadChanel::ExecuteCommand(command, d);
            break;
    }
}

void TMoxaQueueIDChanel::ConnectionGone(ChanelCommonStruct& d) {
    // As on a serial line whose device went: the port goes now, the requests
    // queued behind this one fail at once, and the channel closes saying why.
    d.PortGone = 1;
    port_.Close();
    throw Exception(TMoxaPort::ErrorText(MOXA_NO_LINK));
}
