#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

// A simulated RE-02 adapter: answers the adapter packets (connection request,
// UDP redirection, activation, password, port set-up and signals, repeat) and
// passes the data commands to the instrument behind it. Thread-safe: the
// peers call it from their own threads.
class TOv02Adapter {
public:
    using Instrument = std::function<std::optional<Bytes>(const Bytes& request)>;

    // The answers to one unframed packet (none when it is bad or dropped).
    std::vector<Bytes> Handle(const Bytes& packet);
    // Back-to-back unframed packets (a datagram or a TCP read): the answers, joined.
    Bytes HandleStream(const Bytes& raw);
    // Raw serial bytes with frames: the framed answers of every complete frame, joined.
    Bytes HandleFramed(const Bytes& raw);

    // Every packet received, unframed, in order.
    std::vector<Bytes> Packets();
    size_t CountOf(uint8_t type);

    // The packet with its CRC (computed here, apart from the program's).
    static Bytes Packet(Bytes body);
    static Bytes Frame(const Bytes& packet);
    static uint16_t Crc(const uint8_t* data, size_t n);

    std::string Type = "OV02";
    std::string Id = "RE02-0001";
    uint8_t PasswordVerdict = 1;
    Instrument Device;
    // Data answers to drop (they stay stored for a repeat), counted down.
    int DropAnswers = 0;
    // Set-up commands to keep quiet about (by type), for the time-out paths.
    std::vector<uint8_t> Ignore;

private:
    std::vector<Bytes> HandleLocked(const Bytes& packet);

    std::mutex mutex_;
    std::vector<Bytes> packets_;
    std::map<uint16_t, Bytes> answers_;
    Bytes frame_;
    bool escape_ = false;
};

}  // namespace sim
