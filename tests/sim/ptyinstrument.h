#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// An instrument on the far end of a pseudo-terminal: the program opens the
// slave's path as its serial port, the instrument plays on the master side in
// its own thread. A request ends when the line stays quiet for a few
// milliseconds; the script decides the answer (or silence) and its delay.
class TPtyInstrument {
public:
    using Bytes = std::vector<uint8_t>;
    struct Chunk {
        Bytes bytes;
        int delayMs = 0;  // after the chunk before
    };
    struct Reply {
        Bytes bytes;
        int delayMs = 0;
        std::vector<Chunk> more;  // sent after the first bytes, each after its delay
    };
    // nullopt: the instrument stays silent.
    using Script = std::function<std::optional<Reply>(const Bytes& request)>;

    TPtyInstrument();
    ~TPtyInstrument();

    const std::string& SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }

    void SetScript(Script s);
    // Keeps the pace of a real line at this baud rate (10 bits a byte): a
    // request counts as heard one wire time after its first byte came, and
    // the answer's bytes go out one by one at that rate. A request ends as
    // soon as it is a Modbus frame with a right CRC. 0 (the default) moves
    // everything at once, as a bare pseudo-terminal does.
    void SetPace(uint32_t baud) { pace_ = baud; }
    // On a paced line, tells a whole request of a protocol other than Modbus
    // (whose frames end with their CRC), so the answer need not wait for the
    // quiet time either.
    void SetRequestEnd(std::function<bool(const Bytes&)> whole);
    // Requests seen so far.
    std::vector<Bytes> Requests();
    size_t RequestCount();
    // Waits (without an event loop) until n requests were seen.
    bool WaitRequests(size_t n, int ms);
    // Closes the instrument's end of the line, as an unplugged cable or a
    // vanished USB adapter does: the program's reads and writes fail from then
    // on. Safe from inside the script; the script is not called again.
    void HangUp() { hangUp_ = true; }
    // The same at once, while the program sends nothing: an adapter pulled
    // out of an idle port.
    void HangUpNow();
    // Writes bytes to the program at once.
    void Send(const Bytes& b);

    // A Modbus answer to a read request: address, function, byte count, data, CRC.
    static Bytes ReadAnswer(uint8_t address, uint8_t function, const Bytes& data);
    // An answer with its CRC appended.
    static Bytes WithCrc(Bytes frame);

private:
    void Run();
    using TimePoint = std::chrono::steady_clock::time_point;
    // Sends b at the line's pace, its first byte complete one byte time after start.
    bool SendPaced(const Bytes& b, TimePoint start);

    int master_ = -1;
    int slave_ = -1;
    int stop_ = -1;
    int hangUpNow_ = -1;
    std::string slavePath_;
    std::mutex lock_;
    std::condition_variable seen_;
    Script script_;
    std::function<bool(const Bytes&)> requestEnd_;
    std::vector<Bytes> requests_;
    std::atomic<bool> hangUp_{false};
    std::thread thread_;
    std::atomic<uint32_t> pace_{0};
};

}  // namespace sim
