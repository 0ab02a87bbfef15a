#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "tests/sim/netpeer.h"

namespace sim {

// A relay server on 127.0.0.1 that answers the device-list query with the
// ids given (each in a 27-byte record), or refuses at the greeting.
class TRelayListPeer {
public:
    explicit TRelayListPeer(std::vector<std::string> ids);
    uint16_t Port() const { return tcp_->Port(); }
    // How many queries reached the server.
    int Queries() const { return tcp_->Accepted(); }

    std::atomic<bool> BadGreeting{false};

private:
    void Serve(int fd);

    std::vector<std::string> ids_;
    std::unique_ptr<TTcpPeer> tcp_;
};

}  // namespace sim
