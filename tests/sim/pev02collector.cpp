/*
 * Sets up a collector at address 0 with 216 input registers from 30001 and 9 holding registers
 * from 40001, fixed version bytes, preset registers 30002 and 30004, and function 67 routed to
 * Header. Answer builds the reply to a 4-byte function 17 request itself and passes every other
 * request to the base instrument. SetArchives copies Archives into the status registers and the
 * sector table, and Header finds an archive by its first sector.
 */
#include "tests/sim/pev02collector.h"

namespace sim {

TPev02Collector::TPev02Collector() : TModbusInstrument(30001, 216, 40001, 9)
{
    Address = 0;
    VersionBytes[0] = 2;
    VersionBytes[1] = 1;
    VersionBytes[2] = 3;
    VersionBytes[3] = 7;
    Reg(30002) = 100;
    Reg(30004) = 1000;
    UserFunctions[67] = [this](const Bytes& q) { return Header(q); };
}

void TPev02Collector::SetArchives(int stored)
{
    // A negative stored reports the real table size; any other value lets a test report a count
    // that differs from the table.
    Reg(30001) = uint16_t(stored < 0 ? Archives.size() : size_t(stored));
    unsigned busy = 0;
    // At most 100 entries, two registers each: for k = 2 these are 30021 and 30022, and entry 99
    // ends at 30216, the last input register.
    for (size_t k = 0; k < Archives.size() && k < 100; ++k) {
        Reg(uint16_t(30017 + 2 * k)) = Archives[k].FirstSector;
        Reg(uint16_t(30018 + 2 * k)) = Archives[k].SectorCount;
        busy += Archives[k].SectorCount;
    }
    Reg(30003) = uint16_t(busy);
}

std::optional<Bytes> TPev02Collector::Answer(const Bytes& request)
{
    // Logged by hand because the base Respond is bypassed, so queued faults are not taken for this
    // request.
    if (request.size() == 4 && request[1] == 17) {
        Log.push_back(request);
        // The count leaves out address, function, count and the 2-byte CRC; with the default 13
        // that gives 8 bytes: 4 tag bytes padded with zeros, then the 4 version bytes.
        Bytes a{Address, 17, uint8_t(IdentLength - 5)};
        for (size_t i = 0; i + 5 < IdentLength; ++i)
            a.push_back(i < 4 ? uint8_t(i < IdentTag.size() ? IdentTag[i] : 0) : i < 8 ? VersionBytes[i - 4] : 0);
        return WithCrc(a);
    }
    return TModbusInstrument::Answer(request);
}

Bytes TPev02Collector::HeaderAnswer(const THeader& h)
{
    // Length - 2 bytes plus the CRC gives Length in total; put drops any field that falls past the
    // end.
    Bytes a(h.Length - 2, 0);
    a[0] = 0;
    a[1] = 67;
    auto put = [&](size_t at, uint8_t v) {
        if (at < a.size()) a[at] = v;
    };
    for (size_t i = 0; i < h.Tag.size(); ++i) put(4 + i, uint8_t(h.Tag[i]));
    put(12, h.LayoutFlag);
    put(13, h.DeviceType);
    auto le16 = [&](size_t at, uint16_t v) {
        put(at, uint8_t(v & 0xFF));
        put(at + 1, uint8_t(v >> 8));
    };
    le16(22, h.Hour);
    le16(26, h.Day);
    le16(30, h.Month);
    size_t ns = 34, op = 38;
    if (h.LayoutFlag == 1) {
        // For example, device type 19 with flag 1 moves the not-staff pointer to 38 and the
        // operator journal to 42.
        if (h.DeviceType >= 18 && h.DeviceType <= 20) ns = 38, op = 42;
        if (h.DeviceType == 24 || h.DeviceType == 25) ns = 42, op = 46;
    }
    le16(ns, h.NotStaff);
    le16(op, h.Journal);
    return WithCrc(a);
}

std::optional<Bytes> TPev02Collector::Header(const Bytes& q)
{
    if (q.size() != 6) return Exception(Address, 67, 3);
    // The sector is little-endian in bytes 2..3 and is recorded even when no archive matches
    // (exception 2).
    const uint16_t sector = uint16_t(q[2] | q[3] << 8);
    HeaderRequests.push_back(sector);
    for (TArchive& a : Archives) {
        if (a.FirstSector != sector) continue;
        // Each loss swallows one request without an answer before the header is sent.
        if (a.Header.Losses > 0) {
            --a.Header.Losses;
            return std::nullopt;
        }
        return HeaderAnswer(a.Header);
    }
    return Exception(Address, 67, 2);
}

}  // namespace sim
