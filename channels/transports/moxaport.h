#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TSyncSocket;

// Result codes of the NPort port (negative codes are failures).
enum : int {
    MOXA_OK = 0,
    MOXA_NO_PORT = -1,
    MOXA_BAD_PARAM = -2,
    MOXA_STREAM_ERROR = -3,
    MOXA_NO_MEMORY = -4,
    MOXA_BAD_PASSWORD = -100,
    MOXA_RESET_TIMEOUT = -101,
    MOXA_NO_LINK = -102,
    MOXA_CONNECT_ERROR = -200,
    MOXA_SOCKET_INIT = -201,
    MOXA_SOCKET_ERROR = -202,
    MOXA_TIMEOUT = -203,
};

// Command-port messages of the server.
enum : uint8_t {
    MOXA_CMD_SPEED = 0x17,  // 0x17 0x04 + 32-bit little-endian speed
    MOXA_CMD_LINES = 0x12,  // 0x12 0x02 + DTR + RTS
};

// One serial port of an NPort server: a data connection whose bytes pass to
// the serial line unchanged and, unless the command base port is 0, a command
// connection for the line speed and the DTR and RTS lines. Without the command
// connection it is the plain TCP adapter. Blocking; used from a worker thread.
class TMoxaPort {
public:
    TMoxaPort();
    ~TMoxaPort();
    TMoxaPort(const TMoxaPort&) = delete;
    TMoxaPort& operator=(const TMoxaPort&) = delete;

    // portNumber 1..16 selects dataBasePort + N - 1 and commandBasePort + N - 1.
    int Open(const std::string& address, int portNumber, int timeout, int byteTimeout,
             int dataBasePort, int commandBasePort);
    void Close();
    bool IsOpen() const { return data_ != nullptr; }

    // Bytes read; 0 when nothing came within the time-out; MOXA_NO_LINK when
    // the server closed or reset the connection; other failures -1 or a code.
    // `complete`, when set, ends the read as soon as it holds for the bytes read.
    int Read(void* buffer, int size, const std::function<bool(const uint8_t*, int)>& complete = {});
    // Throws away bytes already waiting on the data connection, without waiting:
    // a late answer to a request given up must not pass for the next one's.
    void DiscardInput();
    // Bytes written; MOXA_NO_LINK when the server closed or reset the connection.
    int Write(const void* data, int count);
    int SetSpeed(uint32_t speed);
    int SetLines(bool dtr, bool rts);
    int ReadAnswer(uint8_t firstByte);

    static std::string ErrorText(int code);
    // A negative code throws Exception with its text.
    static void Check(int code);

    // Readable once the owner's worker is being stopped: cuts every wait short.
    void SetCancelFd(int fd) { cancelFd_ = fd; }

    uint32_t Speed() const { return speed_; }
    bool Dtr() const { return dtr_; }
    bool Rts() const { return rts_; }

private:
    int SendCommand(const uint8_t* request, int length);

    uint32_t speed_ = 19200;
    std::unique_ptr<TSyncSocket> data_;
    std::unique_ptr<TSyncSocket> command_;
    uint8_t dtr_ = 0;
    uint8_t rts_ = 0;
    int cancelFd_ = -1;
};
