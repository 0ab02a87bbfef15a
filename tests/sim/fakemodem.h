#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// An AT-command modem on the master side of a pseudo-terminal: the program
// opens the slave's path as the modem's port. Commands end with CR; the dial
// outcome is scripted; after CONNECT the bytes go to the responder (the
// instrument behind the remote modem) until "+++" returns to command mode.
class TFakeModem {
public:
    using Bytes = std::vector<uint8_t>;
    using Responder = std::function<Bytes(const Bytes& request)>;
    // The result line of a dial ("CONNECT 9600", "BUSY", ...); empty: silence.
    struct Outcome {
        std::string result = "CONNECT 9600";
        int delayMs = 0;
    };

    TFakeModem();
    ~TFakeModem();

    const std::string& SlavePath() const { return slavePath_; }

    void SetOutcome(Outcome o);
    // The answer to every other AT command ("OK" by default; empty: silence).
    void SetCommandReply(std::string reply);
    void SetResponder(Responder r);

    std::vector<std::string> Commands();
    std::vector<Bytes> DataRequests();
    bool InDataMode() const { return dataMode_; }
    // Waits (without an event loop) for a command that starts with prefix.
    bool WaitCommand(const std::string& prefix, int ms);
    // The remote side hangs up: the line goes down under the program.
    void DropLine();

private:
    void Run();
    void Reply(const std::string& line);

    int master_ = -1;
    int slave_ = -1;
    int stop_[2] = {-1, -1};
    std::string slavePath_;
    std::mutex lock_;
    std::condition_variable seen_;
    Outcome outcome_;
    std::string commandReply_ = "OK";
    Responder responder_;
    std::vector<std::string> commands_;
    std::vector<Bytes> dataRequests_;
    std::atomic<bool> dataMode_{false};
    std::atomic<bool> drop_{false};
    std::thread thread_;
};

}  // namespace sim
