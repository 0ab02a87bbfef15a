/*
 * A simulated adapter that checks each packet's trailing little-endian CRC, logs the good ones,
 * answers the set-up packet types with fixed replies and passes data commands to Device. Data
 * answers are stored by their number so that a type 3 repeat can send them again. The three entry
 * points share one mutex and HandleLocked. HandleStream splits back-to-back packets by the lengths
 * from CommandLength. HandleFramed removes the 0x7E-delimited framing and keeps a partial frame
 * and its escape state between calls.
 */
#include "tests/sim/ov02adapter.h"

#include <algorithm>

namespace sim {

namespace {
// Little-endian: the byte at at is the low byte.
uint16_t U16(const Bytes& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
void Put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// The length of the command at pos as the adapter knows it; 0 when unknown.
size_t CommandLength(const Bytes& b, size_t pos) {
    // Lengths count the whole packet, 2-byte CRC included; a variable length returns 0 until its
    // length field has arrived. For example, type 80 with length field 3 is 1 + 2 (number) + 2
    // (length) + 3 + 2 = 10 bytes, and type 64 counts 16-bit words, so 2*n + 7.
    size_t a = b.size() - pos;
    switch (b[pos]) {
    case 0: return 3;
    case 1: case 3: case 18: return 6;
    case 2: return 4;
    case 5: return 11;
    case 16: case 32: return 13;
    case 17: case 33: return a < 7 ? 0 : size_t(U16(b, pos + 5)) + 9;
    case 64: return a < 5 ? 0 : 2 * size_t(U16(b, pos + 3)) + 7;
    case 80: return a < 5 ? 0 : size_t(U16(b, pos + 3)) + 7;
    default: return 0;
    }
}
}  // namespace

uint16_t TOv02Adapter::Crc(const uint8_t* data, size_t n) {
    // Starts at 0xFFFF and shifts right with 0xA001; Packet appends the result low byte first.
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

Bytes TOv02Adapter::Packet(Bytes body) {
    Put16(body, Crc(body.data(), body.size()));
    return body;
}

Bytes TOv02Adapter::Frame(const Bytes& packet) {
    Bytes out{0x7E};
    for (uint8_t b : packet) {
        // Flag, escape and control bytes go out as 0x7D followed by the byte XOR 0x20; for example
        // 0x7E becomes 7D 5E.
        if (b == 0x7E || b == 0x7D || b < 0x20) {
            out.push_back(0x7D);
            out.push_back(b ^ 0x20);
        } else {
            out.push_back(b);
        }
    }
    out.push_back(0x7E);
    return out;
}

std::vector<Bytes> TOv02Adapter::Packets() {
    std::lock_guard<std::mutex> g(mutex_);
    return packets_;
}

size_t TOv02Adapter::CountOf(uint8_t type) {
    std::lock_guard<std::mutex> g(mutex_);
    // p[0] always exists, because only packets of at least 3 bytes are stored.
    return size_t(std::count_if(packets_.begin(), packets_.end(), [type](const Bytes& p) { return p[0] == type; }));
}

std::vector<Bytes> TOv02Adapter::Handle(const Bytes& packet) {
    std::lock_guard<std::mutex> g(mutex_);
    return HandleLocked(packet);
}

std::vector<Bytes> TOv02Adapter::HandleLocked(const Bytes& p) {
    // A short packet or one with a wrong CRC gets no answer and is not logged.
    if (p.size() < 3 || Crc(p.data(), p.size() - 2) != U16(p, p.size() - 2)) return {};
    // Logged before the Ignore check, so ignored packets still show up in Packets and CountOf.
    packets_.push_back(p);
    const uint8_t type = p[0];
    if (std::find(Ignore.begin(), Ignore.end(), type) != Ignore.end()) return {};
    Bytes a{type};
    switch (type) {
    case 0: {
        // The type is padded or cut to 4 characters, followed by 5 zero bytes and then the id
        // padded or cut to 16 bytes.
        std::string t = Type;
        t.resize(4, ' ');
        a.insert(a.end(), t.begin(), t.end());
        a.insert(a.end(), 5, 0);
        std::string id = Id;
        id.resize(16, '\0');
        a.insert(a.end(), id.begin(), id.end());
        return {Packet(a)};
    }
    case 1: return {Packet({1, p[1], p[2], p[3]})};
    case 2: return {Packet({2, p[1]})};
    case 3: {
        // A repeat sends the stored answer unchanged; an unknown number gets 0x83 with code 1.
        auto it = answers_.find(U16(p, 2));
        if (it == answers_.end()) return {Packet({0x83, p[2], p[3], 1})};
        return {it->second};
    }
    case 5: return {Packet({5, PasswordVerdict})};
    case 16:
    case 32:
        a.insert(a.end(), p.begin() + 1, p.begin() + 3);
        a.insert(a.end(), 8, 0);
        return {Packet(a)};
    case 18: return {Packet({18, p[1], p[2], p[3]})};
    case 17:
    case 33:
    case 64:
    case 80: {
        // The number sits at bytes 1..2. Types 64 and 80 keep their count at 3 and data from 5 (64
        // counts words); 17 and 33 keep it at 5 with data from 7.
        const uint16_t number = U16(p, 1);
        Bytes request;
        if (type == 64) {
            request.assign(p.begin() + 5, p.begin() + 5 + 2 * U16(p, 3));
        } else {
            size_t at = type == 80 ? 5 : 7;
            request.assign(p.begin() + ptrdiff_t(at), p.begin() + ptrdiff_t(at + U16(p, at - 2)));
        }
        // With no Device, or with no reply from it, an answer with zero data bytes is still built.
        std::optional<Bytes> reply = Device ? Device(request) : std::nullopt;
        Bytes data = reply ? *reply : Bytes{};
        Put16(a, number);
        if (type == 17 || type == 33) Put16(a, uint16_t(request.size()));
        Put16(a, uint16_t(data.size()));
        a.insert(a.end(), data.begin(), data.end());
        Bytes answer = Packet(a);
        // Stored before a drop, so a later repeat can still fetch an answer that was dropped.
        answers_[number] = answer;
        if (DropAnswers > 0) {
            --DropAnswers;
            return {};
        }
        return {answer};
    }
    // Unknown types get 0x80 | type with code 2.
    default: return {Packet({uint8_t(0x80 | type), 0, 0, 2})};
    }
}

Bytes TOv02Adapter::HandleStream(const Bytes& raw) {
    std::lock_guard<std::mutex> g(mutex_);
    Bytes out;
    size_t pos = 0;
    while (pos < raw.size()) {
        size_t end = CommandLength(raw, pos);
        // Stops at the first unknown or incomplete packet, and the rest of raw is discarded, not
        // kept for the next call.
        if (end == 0 || pos + end > raw.size()) break;
        for (const Bytes& a : HandleLocked(Bytes(raw.begin() + ptrdiff_t(pos), raw.begin() + ptrdiff_t(pos + end))))
            out.insert(out.end(), a.begin(), a.end());
        pos += end;
    }
    return out;
}

Bytes TOv02Adapter::HandleFramed(const Bytes& raw) {
    std::lock_guard<std::mutex> g(mutex_);
    Bytes out;
    for (uint8_t b : raw) {
        if (b == 0x7E) {
            // Back-to-back flags produce an empty frame and are skipped; frame_ carries an
            // unfinished frame into the next call.
            if (!frame_.empty())
                for (const Bytes& a : HandleLocked(frame_)) {
                    Bytes f = Frame(a);
                    out.insert(out.end(), f.begin(), f.end());
                }
            frame_.clear();
        } else if (b == 0x7D) {
            // The escape applies to the next non-flag byte, even one in the next call.
            escape_ = true;
        } else {
            frame_.push_back(escape_ ? uint8_t(b ^ 0x20) : b);
            escape_ = false;
        }
    }
    return out;
}

}  // namespace sim
