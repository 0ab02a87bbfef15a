#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class TValueKind { None, Integer, Text, Binary };

// The per-user typed key-value store. Key paths keep the registry's form
// ("\Software\Kestrane\Parvolite\ChanelSetup"), names compare without case,
// and the kind a value was stored with is kept: a switch "counts only when
// stored as an integer" stays a real distinction.
// Several programs of the user share the file: each save reads it again under
// a lock beside it and writes back only what this program changed, so what
// another program changed meanwhile stays. Writing the value this program last
// read or wrote, or the default a read fell back to, is no change. The writes
// of one turn of the event loop are saved together. A lock another program
// holds is tried again from the event loop, never waited for on the window's
// thread, and said once it has stayed busy for the lock wait; other failures
// are said at once. Each cause is said once per run, with the changes kept
// for the next save. A file that cannot be read at
// the start (not a regular file, not readable) is said once and left alone
// for the whole run, which goes on with the defaults.
class TRegistry {
public:
    TRegistry() = default;
    ~TRegistry() = default;

    bool OpenKey(const std::string& path, bool canCreate);
    void CloseKey();
    bool KeyExists(const std::string& path) const;
    bool DeleteKey(const std::string& path);
    const std::string& CurrentPath() const { return path_; }

    bool ValueExists(const std::string& name) const;
    TValueKind GetDataType(const std::string& name) const;
    bool DeleteValue(const std::string& name);

    // Readers throw Exception when the value is missing or of another kind.
    int32_t ReadInteger(const std::string& name) const;
    std::string ReadString(const std::string& name) const;
    std::vector<uint8_t> ReadBinary(const std::string& name) const;

    // The value when present and stored with that kind, else def. A default
    // the program fell back to for a missing value counts as what it saw:
    // writing it back is no change, and a value never stored stays absent.
    int32_t ReadIntegerOr(const std::string& name, int32_t def) const;
    std::string ReadStringOr(const std::string& name, const std::string& def) const;
    std::vector<uint8_t> ReadBinaryOr(const std::string& name, const std::vector<uint8_t>& def) const;

    // The binary value as this program last read or wrote it, or the default
    // it fell back to; nothing when it has not, or saw it absent. A sealed value is new bytes at every write,
    // so whether a write changes it is told by what those bytes hold.
    std::optional<std::vector<uint8_t>> SeenBinary(const std::string& name) const;

    void WriteInteger(const std::string& name, int32_t value);
    void WriteString(const std::string& name, const std::string& value);
    void WriteBinary(const std::string& name, const std::vector<uint8_t>& value);

private:
    std::string path_;
    bool open_ = false;
};

// The folder that holds the settings file ($XDG_CONFIG_HOME/parvolite, else
// ~/.config/parvolite). Tests point it at a temporary folder; changing it drops
// what was loaded from the old one.
void SetSettingsRoot(const std::string& dir);
std::string SettingsRoot();
std::string SettingsFilePath();

// Saves every change not yet saved: the program calls it on its way out,
// after its last window went. A lock another program holds is tried for the
// lock wait; nothing is shown in a box, and changes that cannot be saved are
// said in one line on standard error.
void SaveSettings();

// How long a busy lock is tried before it is said, and how long the way out
// tries it (10 s).
void SetSettingsLockWait(int milliseconds);

// Saves tried in this run, and those of them that found the lock busy.
struct TSettingsSaves {
    int attempts = 0;
    int busy = 0;
};
TSettingsSaves SettingsSaveCounts();

}  // namespace platform
