/*
 * Plays a VA-01 unit. Respond chooses a reply from a single command byte or accepts a 74-byte
 * block write, and the record commands move a cursor through the day, hour or journal lists. Time,
 * current-value and record replies end with the two-byte check of AppendCheck, and numbers go out
 * in BCD through Bcd and PutBcd. All state sits behind lock_, so setters on the test thread and
 * Respond on the pseudo-terminal's thread can interleave.
 */
#include "tests/sim/va01unit.h"

#include <algorithm>

namespace sim {

TVa01Unit::TVa01Unit() {
    // A plausible block: initialised 01.06.24 09:15, timer 08:00-20:00,
    // address 5, serial 1234, weights 0.01, flows 0.3-100 m3/h.
    block_.fill(0);
    // Byte 0 is the type byte that Respond also restores after a block write. Bytes 1..5 hold the
    // initialisation stamp in BCD, minute first.
    block_[0] = 0x04;
    block_[1] = 0x15, block_[2] = 0x09, block_[3] = 0x01, block_[4] = 0x06, block_[5] = 0x24;
    block_[38] = 0x00, block_[39] = 0x08, block_[40] = 0x00, block_[41] = 0x20;
    block_[42] = 5;
    // The serial number is little-endian: 1234 = 0x04D2 is stored as 0xD2, 0x04.
    block_[43] = 1234 & 0xFF, block_[44] = 1234 >> 8;
    block_[45] = 5, block_[46] = 5;
    block_[49] = 0x01, block_[52] = 0x01;
    block_[53] = 300 & 0xFF, block_[54] = 300 >> 8, block_[55] = 300 & 0xFF, block_[56] = 300 >> 8;
    block_[57] = 100, block_[59] = 100;
    block_[73] = 0x01;
}

// Least significant digit first, two per byte with the even digit in the low nibble: 1234 over 4
// digits gives 0x34, 0x12. Digits above the count are dropped, and missing ones are written as
// zero.
void TVa01Unit::PutBcd(uint8_t* at, uint64_t value, int digits) {
    for (int k = 0; k < digits; ++k) {
        const uint8_t d = uint8_t(value % 10);
        value /= 10;
        at[k / 2] = (k % 2 == 0) ? d : uint8_t(at[k / 2] | d << 4);
    }
}

// Sums every byte but the first and appends the sum's bits 8..15, then bits 0..7. For {0x06, 0x01,
// 0x02} that is 0x00, 0x03.
void TVa01Unit::AppendCheck(Bytes& reply) {
    uint32_t sum = 0;
    for (size_t i = 1; i < reply.size(); ++i) sum += reply[i];
    reply.push_back(uint8_t(sum >> 8));
    reply.push_back(uint8_t(sum));
}

void TVa01Unit::SetClock(DateTime c) {
    std::lock_guard<std::mutex> g(lock_);
    clock_ = c;
}
void TVa01Unit::SetInitTime(DateTime c) {
    std::lock_guard<std::mutex> g(lock_);
    init_ = c;
}
void TVa01Unit::SetVersion(uint8_t v) {
    std::lock_guard<std::mutex> g(lock_);
    version_ = v;
}
void TVa01Unit::SetInitMode(bool on) {
    std::lock_guard<std::mutex> g(lock_);
    initMode_ = on;
}
void TVa01Unit::SetLeadingFF(bool on) {
    std::lock_guard<std::mutex> g(lock_);
    leadingFF_ = on;
}
void TVa01Unit::SetCloseAnswered(bool on) {
    std::lock_guard<std::mutex> g(lock_);
    closeAnswered_ = on;
}
void TVa01Unit::SetNow(uint32_t g1, uint32_t g2, uint8_t ns1, uint8_t ns2) {
    std::lock_guard<std::mutex> g(lock_);
    g1_ = g1, g2_ = g2, ns1_ = ns1, ns2_ = ns2;
}
void TVa01Unit::SetBlock(const std::array<uint8_t, 74>& block) {
    std::lock_guard<std::mutex> g(lock_);
    block_ = block;
}
std::array<uint8_t, 74> TVa01Unit::Block() {
    std::lock_guard<std::mutex> g(lock_);
    return block_;
}
void TVa01Unit::CorruptNextRecords(int n) {
    std::lock_guard<std::mutex> g(lock_);
    corrupt_ = n;
}
void TVa01Unit::LoseNextRecords(int n) {
    std::lock_guard<std::mutex> g(lock_);
    lose_ = n;
}

void TVa01Unit::AddDay(int year, int month, int day, uint64_t v1, uint64_t v2, uint64_t total1, uint64_t total2,
                       uint16_t tw1, uint16_t tw2, uint16_t tns1, uint16_t tns2, uint8_t ns1, uint8_t ns2) {
    // Layout: day, month and year in BCD; v1 and v2 as 10 digits in 5 bytes each; four
    // little-endian 16-bit times; two flags; then the totals as 12 digits in 6 bytes each, ending
    // at byte 35.
    Bytes p(35, 0);  // bytes 1..35
    p[0] = Bcd(day), p[1] = Bcd(month), p[2] = Bcd(year);
    PutBcd(&p[3], v1, 10);
    PutBcd(&p[8], v2, 10);
    p[13] = uint8_t(tw1), p[14] = uint8_t(tw1 >> 8), p[15] = uint8_t(tw2), p[16] = uint8_t(tw2 >> 8);
    p[17] = uint8_t(tns1), p[18] = uint8_t(tns1 >> 8), p[19] = uint8_t(tns2), p[20] = uint8_t(tns2 >> 8);
    p[21] = ns1, p[22] = ns2;
    PutBcd(&p[23], total1, 12);
    PutBcd(&p[29], total2, 12);
    std::lock_guard<std::mutex> g(lock_);
    days_.push_back(p);
}

void TVa01Unit::AddHour(int stampHour, int day, uint64_t v1, uint64_t v2, uint8_t tw1, uint8_t tw2, uint8_t tns1,
                        uint8_t tns2, uint8_t ns1, uint8_t ns2) {
    Bytes p(16, 0);  // bytes 1..16
    p[0] = uint8_t(stampHour), p[1] = uint8_t(day);
    PutBcd(&p[2], v1, 8);
    PutBcd(&p[6], v2, 8);
    p[10] = tw1, p[11] = tw2, p[12] = tns1, p[13] = tns2, p[14] = ns1, p[15] = ns2;
    std::lock_guard<std::mutex> g(lock_);
    hours_.push_back(p);
}

void TVa01Unit::AddJournal(DateTime w, uint8_t index, const std::array<uint8_t, 6>& value) {
    // The stamp goes minute first, as in the block's initialisation time.
    Bytes p{Bcd(w.Minute), Bcd(w.Hour), Bcd(w.Day), Bcd(w.Month), Bcd(w.Year), index};
    p.insert(p.end(), value.begin(), value.end());
    std::lock_guard<std::mutex> g(lock_);
    journal_.push_back(p);
}

// Reads the clock without locking; Respond calls it with lock_ already held.
TVa01Unit::Bytes TVa01Unit::TimeReply() const {
    Bytes r{0x06,
            Bcd(clock_.Minute), Bcd(clock_.Hour), Bcd(clock_.Day), Bcd(clock_.Month), Bcd(clock_.Year),
            Bcd(init_.Minute),  Bcd(init_.Hour),  Bcd(init_.Day),  Bcd(init_.Month),  Bcd(init_.Year),
            version_};
    AppendCheck(r);
    return r;
}

TVa01Unit::Bytes TVa01Unit::CurrentReply() {
    std::lock_guard<std::mutex> g(lock_);
    // 78 bytes plus the two check bytes make the 80-byte reply, and byte 77 stays zero.
    Bytes r(78, 0);
    r[0] = 0x08;
    // Reply bytes 1..68 are block bytes 6..73.
    for (int i = 1; i <= 68; ++i) r[i] = block_[i + 5];
    // Six digits in three bytes: a flow of 123456 gives 0x56, 0x34, 0x12.
    PutBcd(&r[69], g1_, 6);
    PutBcd(&r[72], g2_, 6);
    r[75] = ns1_, r[76] = ns2_;
    AppendCheck(r);
    return r;
}

std::optional<TVa01Unit::Bytes> TVa01Unit::RecordReply(uint8_t first) {
    const std::vector<Bytes>& records = reading_ == Days ? days_ : reading_ == Hours ? hours_ : journal_;
    // Past the last record the unit is silent, and the cursor stays where it is.
    if (position_ >= records.size()) return std::nullopt;
    const Bytes& payload = records[position_];
    Bytes r(payload.size() + 1);
    r[0] = first;
    std::copy(payload.begin(), payload.end(), r.begin() + 1);
    AppendCheck(r);
    // A loss is taken before a corruption, so a lost reply uses up no corruption. The cursor does
    // not move, so repeating the same byte fetches the same record.
    if (lose_ > 0) {
        --lose_;
        return std::nullopt;
    }
    if (corrupt_ > 0) {
        --corrupt_;
        // Flipping bits of the low check byte always makes the check disagree.
        r.back() ^= 0x5A;
    }
    return r;
}

std::optional<TVa01Unit::Bytes> TVa01Unit::Respond(const Bytes& q) {
    if (q.empty()) return std::nullopt;
    // A block write needs first byte 0x00 or 0x12 and is refused with 0xFF outside init mode. The
    // stored type byte becomes 0x04, but the echo keeps the request's first byte.
    if (q.size() == 74) {
        std::lock_guard<std::mutex> g(lock_);
        if (q[0] != 0x00 && q[0] != 0x12) return std::nullopt;
        if (!initMode_) return Bytes{0xFF};
        std::copy(q.begin(), q.end(), block_.begin());
        block_[0] = 0x04;
        Bytes echo = q;
        if (leadingFF_) echo.insert(echo.begin(), 0xFF);
        return echo;
    }
    if (q.size() != 1) return std::nullopt;
    // Handled before taking lock_ because CurrentReply locks it itself, and std::mutex cannot be
    // locked twice by one thread.
    if (q[0] == 0x08) return CurrentReply();
    std::lock_guard<std::mutex> g(lock_);
    switch (q[0]) {
        case 0xFF:  // the wake-up byte
            return std::nullopt;
        case 0x80:
            return Bytes{0x80};
        case 0x06:
            return TimeReply();
        case 0x0D:
            reading_ = None;
            if (closeAnswered_) return Bytes{0x0D};
            return std::nullopt;
        case 0x05:
        case 0x04: {
            if (!initMode_) return Bytes{0xFF};
            // Command 0x05 gets a fixed five-byte answer and 0x04 the stored block; either way the
            // first byte becomes the command byte.
            Bytes r = q[0] == 0x05 ? Bytes{0x05, 0x01, 0x21, 0x34, 0x12} : Bytes(block_.begin(), block_.end());
            r[0] = q[0];
            if (leadingFF_) r.insert(r.begin(), uint8_t(0xFF));
            return r;
        }
        case 0x0C:
        case 0x07:
        case 0x11:
            // Setting lastNext_ to 0x0A makes the next commands alternate. A 0x0A right after the
            // start repeats record 0, then 0x0B moves to record 1, then 0x0A to record 2.
            reading_ = q[0] == 0x0C ? Days : q[0] == 0x07 ? Hours : Journal;
            position_ = 0;
            lastNext_ = 0x0A;
            return RecordReply(q[0]);
        case 0x0A:
        case 0x0B:
            // Next commands with no read in progress, including after 0x0D, get silence.
            if (reading_ == None) return std::nullopt;
            // The same byte again asks for the same record.
            if (q[0] != lastNext_) {
                ++position_;
                lastNext_ = q[0];
            }
            return RecordReply(q[0]);
        default:
            return std::nullopt;
    }
}


}  // namespace sim
