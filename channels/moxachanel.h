#pragma once
#include <cstdint>
#include <string>

#include "channels/chanelqueue.h"
#include "channels/transports/moxaport.h"

// The queue channel of an NPort server's serial port, and of a plain TCP
// adapter (no command port): the worker opens the port (command 7), sets its
// speed and lines, closes it (8) and runs each request (9, silent 10).
class TMoxaQueueIDChanel : public TQueueIDThreadChanel {
    Q_OBJECT
public:
    static constexpr int kAnswerSize = int(kQueueAnswerSize);

    TMoxaQueueIDChanel();
    ~TMoxaQueueIDChanel() override;

    // 1 when the open is under way (its outcome comes as a state change), -1
    // when it could not be queued (reason on the console).
    int32_t Open(const std::string& address, int32_t portNumber, uint32_t speed, uint32_t totalTimeout,
                 uint32_t byteTimeout, bool dtr, bool rts, uint32_t dataPort, uint32_t commandPort);

    void Close() override;
    bool Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent) override;
    int32_t GetType() override { return ctMoxaQueue; }

    void ExecuteCommand(int32_t command, ChanelCommonStruct& data) override;

private:
    // On the worker: the server closed or reset the connection.
    [[noreturn]] void ConnectionGone(ChanelCommonStruct& d);

    TMoxaPort port_;  // used on the worker only
};
