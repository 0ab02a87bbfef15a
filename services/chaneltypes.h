#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A 32-bit number a device frame picks for every request; it comes back
// unchanged with the answer or the loss.
using TRequestId = int32_t;

// 0 closed, 1 connecting, 2 open.
enum ChanelState : int { csClosed = 0, csConnecting = 1, csOpen = 2 };

using TRecvPacketEvent = std::function<void(const uint8_t* data, uint16_t length, TRequestId id)>;
using TLostPacketEvent = std::function<void(TRequestId id)>;
using TChanelStateEvent = std::function<void(ChanelState state)>;
using TRecvDataEvent = std::function<void()>;
using TConsoleFunction = std::function<void(const std::string& line)>;

// Bytes of a request or of its answer that must never reach a log in the
// clear (passwords): each span is {offset, length}.
struct TSecretSpan {
    uint16_t offset = 0;
    uint16_t length = 0;
};
struct TPacketSecrets {
    std::vector<TSecretSpan> request;
    std::vector<TSecretSpan> answer;
};
