#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/sim/netpeer.h"
#include "tests/sim/ov02adapter.h"

namespace sim {

// A relay server on 127.0.0.1 with one adapter behind it: the version
// greeting, the client record, the association by device id, then the
// adapter packets passed through both ways.
class TRelayPeer {
public:
    explicit TRelayPeer(TOv02Adapter& adapter);
    uint16_t Port() const { return tcp_->Port(); }

    // The client record and device id the program sent (empty before).
    Bytes ClientRecord();
    Bytes DeviceId();

    uint8_t Version[4] = {2, 0, 1, 7};
    // Set from any thread (the adapter's instrument too), the relay goes away:
    // it hangs up without passing on the answer in hand.
    std::atomic<bool> Gone{false};

private:
    void Serve(int fd);

    TOv02Adapter& adapter_;
    std::mutex mutex_;
    Bytes client_, device_;
    std::unique_ptr<TTcpPeer> tcp_;
};

}  // namespace sim
