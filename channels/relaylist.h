#pragma once
#include <cstdint>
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

// Asks the relay server at host:port for the devices connected to it over one
// short TCP connection and appends them to list in the order received. True
// when the server answered every step; a failure appends nothing. Blocks the
// calling thread for at most the connect and receive time-outs.
bool QueryRelayChanelList(const std::string& host, int32_t port, std::vector<GPRS_UDP_CHANEL_DATA>& list);
