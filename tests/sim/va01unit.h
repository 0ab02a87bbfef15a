#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace sim {

// A simulated VA-01 unit: it answers the single command bytes and the 74-byte
// block writes the way the unit does, with its own BCD and check-sum code so
// that a fault in the program's codec shows up against it. Thread-safe: a
// pseudo-terminal plays it from its own thread.
class TVa01Unit {
public:
    using Bytes = std::vector<uint8_t>;
    struct DateTime {
        int Year = 24, Month = 6, Day = 10, Hour = 12, Minute = 30;  // year of the century
    };

    TVa01Unit();

    // The reply to one request, or nothing (silence).
    std::optional<Bytes> Respond(const Bytes& request);

    // What the unit holds; set them before the exchange starts.
    void SetClock(DateTime clock);
    void SetInitTime(DateTime init);
    void SetVersion(uint8_t version);
    void SetInitMode(bool on);
    // Replies of the initialisation commands come with one leading 0xFF.
    void SetLeadingFF(bool on);
    void SetCloseAnswered(bool on);
    // Flows now, in 0.001 m3/h, and the НС flags now present.
    void SetNow(uint32_t g1, uint32_t g2, uint8_t ns1, uint8_t ns2);
    void SetBlock(const std::array<uint8_t, 74>& block);
    std::array<uint8_t, 74> Block();

    // Records, newest first as the unit sends them; volumes in 0.00001 m3.
    void AddDay(int year, int month, int day, uint64_t v1, uint64_t v2, uint64_t total1, uint64_t total2,
                uint16_t tw1 = 1440, uint16_t tw2 = 1440, uint16_t tns1 = 0, uint16_t tns2 = 0, uint8_t ns1 = 0,
                uint8_t ns2 = 0);
    // stampHour: the hour that ends the recorded hour (0..23); day: of the stamp.
    void AddHour(int stampHour, int day, uint64_t v1, uint64_t v2 = 0, uint8_t tw1 = 60, uint8_t tw2 = 60,
                 uint8_t tns1 = 0, uint8_t tns2 = 0, uint8_t ns1 = 0, uint8_t ns2 = 0);
    void AddJournal(DateTime when, uint8_t index, const std::array<uint8_t, 6>& value);

    // Faults of the next record replies: a wrong check, or a reply lost on the
    // line (the unit has moved on, so a repeat must ask for the same record).
    void CorruptNextRecords(int n);
    void LoseNextRecords(int n);

    // Bytes of the protocol, written independently of the program's codec.
    static void PutBcd(uint8_t* at, uint64_t value, int digits);
    static uint8_t Bcd(int value) { return uint8_t((value / 10) << 4 | (value % 10)); }
    static void AppendCheck(Bytes& reply);
    // The 80-byte current-values reply of what the unit holds now.
    Bytes CurrentReply();

private:
    enum Kind { None, Days, Hours, Journal };
    std::optional<Bytes> RecordReply(uint8_t first);
    Bytes TimeReply() const;

    std::mutex lock_;
    DateTime clock_, init_{24, 6, 1, 9, 15};
    uint8_t version_ = 10;
    bool initMode_ = true, leadingFF_ = false, closeAnswered_ = false;
    uint32_t g1_ = 0, g2_ = 0;
    uint8_t ns1_ = 0, ns2_ = 0;
    std::array<uint8_t, 74> block_{};
    std::vector<Bytes> days_, hours_, journal_;  // payloads from byte 1, without check
    Kind reading_ = None;
    size_t position_ = 0;
    uint8_t lastNext_ = 0x0A;
    int corrupt_ = 0, lose_ = 0;
};

}  // namespace sim
