#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// What the program file tells about itself: the stand-in of a version resource.
struct TVersionInfo {
    std::string fileDescription;
    std::string fileVersion;  // "1.2.15.300"
};

// The running program's own version information (from the build's version).
std::optional<TVersionInfo> ReadVersionInfo();

// Four numbers of a version text, each kept as its low byte: a decimal number,
// then one separator character skipped, four times. Missing numbers are 0.
std::array<uint8_t, 4> ParseVersionBytes(const std::string& text);

// The four version bytes of the running program, first number first; what the
// adapter channels send in their client record.
std::array<uint8_t, 4> ProgramVersion();

}  // namespace platform
