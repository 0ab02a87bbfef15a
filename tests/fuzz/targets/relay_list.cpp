// The relay server's device list as it arrives: each receive takes a length
// byte from the input and gets at most that many of the following bytes, so
// answers come short, cut or in pieces. The ids of what was listed are read
// the way the list shows them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "channels/transports/relaylist.h"
#include "tests/fuzz/fuzztarget.h"

PARVOLITE_FUZZ_TARGET(relay_list)
{
    fuzz::TBytes in(data, size);
    std::vector<GPRS_UDP_CHANEL_DATA> list;
    RelayListExchange([](const uint8_t*, size_t) {},
                      [&](uint8_t* buffer, size_t n) {
                          if (in.Empty()) return -1;
                          const std::vector<uint8_t> got = in.Take(std::min<size_t>(n, in.U8()));
                          if (!got.empty()) std::memcpy(buffer, got.data(), got.size());
                          return int(got.size());
                      },
                      list);
    for (const GPRS_UDP_CHANEL_DATA& r : list) (void)RelayDeviceId(r);
}
