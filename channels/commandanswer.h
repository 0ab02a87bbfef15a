#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

// The length of an answer to a request that is no Modbus frame (a unit that
// speaks single command bytes), told by the request and the answer's first
// `got` bytes; 0 while it cannot tell, or when the answer is none it knows.
// The exchange of the model in use sets it, so a read may end with the
// answer instead of waiting out the byte time-out (ModbusAnswerComplete asks
// it). One rule at a time; thread-safe: the channels call it on their threads.
using TCommandAnswerLengthRule =
    std::function<size_t(const uint8_t* request, size_t requestLength, const uint8_t* answer, size_t got)>;
// Returns a token; ClearCommandAnswerLength removes the rule only while it is
// still the one that token set.
uint64_t SetCommandAnswerLength(TCommandAnswerLengthRule rule);
void ClearCommandAnswerLength(uint64_t token);
