#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "tests/sim/netpeer.h"

namespace sim {

// A loopback NPort server for one serial port: a data connection whose
// requests go to a responder (the simulated instrument) and a command
// connection that records the command messages and answers them.
class TMoxaPeer {
public:
    using Responder = std::function<Bytes(const Bytes& request)>;
    // Default command answer: the request's first byte, 'O', 'K'.
    using CommandAnswer = std::function<Bytes(const Bytes& request)>;

    explicit TMoxaPeer(Responder data = nullptr, CommandAnswer command = nullptr);
    ~TMoxaPeer();

    uint16_t DataPort() const { return data_->Port(); }
    uint16_t CommandPort() const { return command_->Port(); }
    // Base ports that make serial port number n land on this peer.
    int DataBaseFor(int n) const { return DataPort() - (n - 1); }
    int CommandBaseFor(int n) const { return CommandPort() - (n - 1); }

    // The data connection ends instead of the answer to the request being
    // answered (or the next one): closed, or reset when reset is set. May be
    // called from the responder.
    void HangUp(bool reset = false) { hangUp_ = reset ? kReset : kClose; }

    std::vector<Bytes> Commands();
    std::vector<Bytes> Requests();
    int DataConnections() const { return data_->Accepted(); }
    int CommandConnections() const { return command_->Accepted(); }

private:
    void Serve(int fd, bool command);

    Responder responder_;
    CommandAnswer commandAnswer_;
    std::mutex mutex_;
    std::vector<Bytes> commands_, requests_;
    enum { kNone, kClose, kReset };
    std::atomic<int> hangUp_{kNone};
    std::atomic<bool> stop_{false};
    std::unique_ptr<TTcpPeer> data_, command_;
};

}  // namespace sim
