#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class TRegistry;

// Secrets kept for the current user only: sealed with a random key that lives
// in a file of mode 0600 beside the settings file, made on first use. A sealed
// value is a version byte, the nonce and the authenticated cipher text.

// The key file's path (in the settings folder).
std::string ProtectKeyPath();

// Seals text. Throws Exception (never naming the text) when the key file
// cannot be made or read.
std::vector<uint8_t> ProtectData(const std::string& text);
// The text of a sealed value; nothing when it does not open with this user's key.
std::optional<std::string> UnprotectData(const std::vector<uint8_t>& sealed);

// What a protected registry value held.
enum class TProtectedRead {
    Missing,    // no value, or one of a kind that holds no secret
    Protected,  // a sealed value that opened
    Plain,      // plain text left by an older store: already rewritten sealed
    Broken,     // sealed, but not with this user's key (or damaged)
};

// Reads a secret stored under name in the open key: a sealed binary value, or
// a plain text value, which is sealed and written back at once. The text is
// empty unless the result is Protected or Plain.
TProtectedRead ReadProtectedString(TRegistry& reg, const std::string& name, std::string& text);
// Writes the secret sealed under name in the open key.
void WriteProtectedString(TRegistry& reg, const std::string& name, const std::string& text);

}  // namespace platform
