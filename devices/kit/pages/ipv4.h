#pragma once
#include <cstdint>
#include <string>

namespace devcommon {

// Resolves a dotted address or a host name to its first IPv4 address, a.b.c.d
// as a + 256 b + 65536 c + 16777216 d; false when there is none.
bool ResolveIPv4(const std::string& text, uint32_t& value);

}  // namespace devcommon
