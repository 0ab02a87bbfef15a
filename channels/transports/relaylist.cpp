/*
 * Asks a relay server for its device list over one short TCP connection. Query opens a blocking
 * socket and hands its Send and Recv to RelayListExchange as callbacks, so the exchange itself can
 * run over any byte link. The exchange has three request and answer steps: the greeting, the count
 * and the list. Records are read into a local vector and appended only after all of them have
 * arrived, so a failed exchange leaves the caller's list as it was.
 */
#include "channels/transports/relaylist.h"

#include <sys/socket.h>

#include <cstring>

#include "util/cp1251.h"
#include "channels/transports/socketcore.h"

namespace {
constexpr int kTimeoutMs = 2000;     // connect, send and the first bytes of a receive
constexpr int kByteTimeoutMs = 10;   // each further chunk of a receive
constexpr uint8_t kGreeting = 0x00;
constexpr uint8_t kCount = 0x01;
constexpr uint8_t kList = 0x02;
constexpr size_t kGreetingLength = 12;
constexpr size_t kCountLength = 6;
constexpr char kRelayGreeting[] = "RUDIRUR";

// Little-endian: the bytes 01 02 00 00 give 0x0201 = 513.
uint32_t U32At(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool Query(TSyncSocket& s, const std::string& host, int32_t port, std::vector<GPRS_UDP_CHANEL_DATA>& list) {
    // Checked before the narrowing to uint16_t below, where 70000 would wrap to 4464.
    if (port < 0 || port > 0xFFFF) return false;
    if (!s.CreateSocket(0, "", SOCK_STREAM, IPPROTO_TCP)) return false;
    if (!s.Connect(host, uint16_t(port))) return false;
    return RelayListExchange([&](const uint8_t* data, size_t n) { s.Send(data, int(n), 0); },
                             [&](uint8_t* buffer, size_t n) { return s.Recv(buffer, int(n), 0); }, list);
}
}  // namespace

bool RelayListExchange(const TRelaySend& send, const TRelayRecv& recv, std::vector<GPRS_UDP_CHANEL_DATA>& list) {
    // Receives exactly n bytes (the socket gathers chunks within the byte time-out).
    const auto receiveExactly = [&](uint8_t* buffer, size_t n) {
        size_t got = 0;
        while (got < n) {
            int r = recv(buffer + got, n - got);
            // Nothing within the time-outs, or the server closed: the list is incomplete.
            if (r <= 0) return false;
            got += size_t(r);
        }
        return true;
    };
    // One buffer serves every answer: 12 bytes for the greeting, and only its first 6 for the
    // count and list headers.
    uint8_t answer[kGreetingLength];
    send(&kGreeting, 1);
    // A single recv must bring the whole greeting: the request code echoed back, then the 7
    // characters compared with kRelayGreeting.
    if (recv(answer, kGreetingLength) != int(kGreetingLength) || answer[0] != kGreeting ||
        std::memcmp(answer + 1, kRelayGreeting, 7) != 0)
        return false;

    const uint8_t countRequest[2] = {kCount, 0x01};
    send(countRequest, 2);
    if (recv(answer, kCountLength) != int(kCountLength) || answer[0] != kCount) return false;
    // A count of zero ends the exchange as a success with no list request, and the list is left
    // unchanged.
    if (U32At(answer + 2) == 0) return true;

    const uint8_t listRequest[2] = {kList, 0x01};
    send(listRequest, 2);
    if (recv(answer, kCountLength) != int(kCountLength) || answer[0] != kList) return false;
    // The list header repeats the count layout: the code, one byte, then the record count in bytes
    // 2 to 5.
    uint32_t n = U32At(answer + 2);
    // Caps the allocation at 65535 × 27 = 1,769,445 bytes.
    if (n > kRelayListMaxRecords) return false;
    std::vector<GPRS_UDP_CHANEL_DATA> records(n);
    // The records arrive as raw packed bytes, 27 per record, and are copied straight into the
    // structs.
    if (!receiveExactly(reinterpret_cast<uint8_t*>(records.data()), size_t(n) * sizeof(GPRS_UDP_CHANEL_DATA)))
        return false;
    list.insert(list.end(), records.begin(), records.end());
    return true;
}

std::string RelayDeviceId(const GPRS_UDP_CHANEL_DATA& record) {
    // strnlen stops at 16, so an id with no zero byte keeps all 16 characters.
    return Cp1251ToUtf8(std::string_view(record.deviceId, strnlen(record.deviceId, sizeof record.deviceId)));
}

bool QueryRelayChanelList(const std::string& host, int32_t port, std::vector<GPRS_UDP_CHANEL_DATA>& list) {
    TSyncSocket socket(kTimeoutMs, kByteTimeoutMs);
    bool ok = Query(socket, host, port, list);
    // The socket is closed on every path, whether Query succeeded or failed.
    socket.Close();
    return ok;
}
