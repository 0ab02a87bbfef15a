/*
 * Builds the program's version record from the build's version text and turns that text into four
 * bytes; ProgramVersion chains the two.
 */
#include "platform/appversion.h"

#include "version.h"

namespace platform {

std::optional<TVersionInfo> ReadVersionInfo() {
    return TVersionInfo{"Parvolite", PARVOLITE_VERSION};
}

std::array<uint8_t, 4> ParseVersionBytes(const std::string& text) {
    std::array<uint8_t, 4> bytes{};
    size_t p = 0;
    for (uint8_t& b : bytes) {
        uint32_t number = 0;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9') number = number * 10 + uint32_t(text[p++] - '0');
        b = uint8_t(number);
        if (p < text.size()) ++p;
    }
    return bytes;
}

std::array<uint8_t, 4> ProgramVersion() {
    auto info = ReadVersionInfo();
    return info ? ParseVersionBytes(info->fileVersion) : std::array<uint8_t, 4>{};
}

}  // namespace platform
