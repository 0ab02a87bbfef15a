#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#pragma pack(push, 1)
// One device of the relay server's list, exactly as received.
struct GPRS_UDP_CHANEL_DATA {
    uint8_t reserved1[10];
    char deviceId[16];  // ends at its first zero byte, or after 16 characters
    uint8_t reserved2;
};
#pragma pack(pop)
static_assert(sizeof(GPRS_UDP_CHANEL_DATA) == 27);

// The most records a list answer may announce; a larger count is refused.
constexpr uint32_t kRelayListMaxRecords = 65535;

// The device id of a record as text.
std::string RelayDeviceId(const GPRS_UDP_CHANEL_DATA& record);

// The list exchange over any byte link: the greeting, the count and the
// records, each answer checked; appends the records when every step was
// answered. recv returns what one receive got (<= 0 for nothing).
using TRelaySend = std::function<void(const uint8_t* data, size_t n)>;
using TRelayRecv = std::function<int(uint8_t* buffer, size_t n)>;
bool RelayListExchange(const TRelaySend& send, const TRelayRecv& recv, std::vector<GPRS_UDP_CHANEL_DATA>& list);

// Asks the relay server at host:port for the devices connected to it over one
// short TCP connection and appends them to list in the order received. True
// when the server answered every step; a failure appends nothing. Blocks the
// calling thread for at most the connect and receive time-outs.
bool QueryRelayChanelList(const std::string& host, int32_t port, std::vector<GPRS_UDP_CHANEL_DATA>& list);
