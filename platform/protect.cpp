#include "platform/protect.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "platform/exception.h"
#include "platform/settings.h"

namespace platform {

namespace {

constexpr uint8_t kSealVersion = 1;
constexpr size_t kKeySize = crypto_secretbox_KEYBYTES;
constexpr size_t kHeader = 1 + crypto_secretbox_NONCEBYTES;
constexpr const char* kKeyFileName = "userkey.bin";

using TKey = std::array<uint8_t, kKeySize>;

// Wipes the key when it leaves scope.
struct TKeyHolder {
    TKey key{};
    ~TKeyHolder() { sodium_memzero(key.data(), key.size()); }
};

void InitSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw Exception("Не удалось подготовить защиту данных");
}

[[noreturn]] void KeyFileError() { throw Exception("Нет доступа к файлу ключа защиты данных: " + ProtectKeyPath()); }

// Reads an existing key file: false when there is none; throws when it cannot be read.
bool ReadKey(const std::string& path, TKey& key, bool& damaged) {
    damaged = false;
    // Not blocking: a FIFO in the key's place would otherwise hold the open
    // until some writer came; fstat below refuses it instead.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        KeyFileError();
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
    // A copy that others could read is closed to them before it is used again.
    if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    if (!ok) {
        ::close(fd);
        KeyFileError();
    }
    if (st.st_size != off_t(kKeySize)) {
        ::close(fd);
        damaged = true;
        return false;
    }
    size_t got = 0;
    while (got < kKeySize) {
        ssize_t r = ::read(fd, key.data() + got, kKeySize - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += size_t(r);
    }
    ::close(fd);
    if (got != kKeySize) KeyFileError();
    return true;
}

// Writes a new random key beside the settings. Another process making its own
// at the same moment wins when it is first: its key is the one returned.
void MakeKey(const std::string& path, bool replace, TKey& key) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    randombytes_buf(key.data(), key.size());
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) KeyFileError();
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::write(fd, key.data(), key.size()) == ssize_t(key.size()) &&
              ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        if (replace) {
            ok = ::rename(tmp.c_str(), path.c_str()) == 0;
        } else {
            ok = ::link(tmp.c_str(), path.c_str()) == 0;
            if (!ok && errno == EEXIST) {
                ::unlink(tmp.c_str());
                bool damaged = false;
                if (ReadKey(path, key, damaged)) return;
                KeyFileError();
            }
            ::unlink(tmp.c_str());
        }
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        KeyFileError();
    }
}

void LoadKey(TKey& key) {
    InitSodium();
    std::string path = ProtectKeyPath();
    bool damaged = false;
    if (ReadKey(path, key, damaged)) return;
    // A key file of the wrong size opens nothing sealed with it: a new key
    // at least lets the next secrets be kept.
    MakeKey(path, damaged, key);
}

}  // namespace

std::string ProtectKeyPath() { return (std::filesystem::path(SettingsRoot()) / kKeyFileName).string(); }

std::vector<uint8_t> ProtectData(const std::string& text) {
    TKeyHolder k;
    LoadKey(k.key);
    std::vector<uint8_t> sealed(kHeader + crypto_secretbox_MACBYTES + text.size());
    sealed[0] = kSealVersion;
    uint8_t* nonce = sealed.data() + 1;
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + kHeader, reinterpret_cast<const uint8_t*>(text.data()), text.size(), nonce,
                          k.key.data());
    return sealed;
}

std::optional<std::string> UnprotectData(const std::vector<uint8_t>& sealed) {
    if (sealed.size() < kHeader + crypto_secretbox_MACBYTES || sealed[0] != kSealVersion) return std::nullopt;
    TKeyHolder k;
    try {
        LoadKey(k.key);
    } catch (const Exception&) {
        return std::nullopt;
    }
    std::string text(sealed.size() - kHeader - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<uint8_t*>(text.data()), sealed.data() + kHeader,
                                   sealed.size() - kHeader, sealed.data() + 1, k.key.data()) != 0)
        return std::nullopt;
    return text;
}

TProtectedRead ReadProtectedString(TRegistry& reg, const std::string& name, std::string& text) {
    text.clear();
    switch (reg.GetDataType(name)) {
    case TValueKind::Binary:
        if (std::optional<std::string> t = UnprotectData(reg.ReadBinary(name))) {
            text = std::move(*t);
            return TProtectedRead::Protected;
        }
        return TProtectedRead::Broken;
    case TValueKind::Text:
        text = reg.ReadString(name);
        // The plain copy goes as soon as it is found; when it cannot be sealed
        // now, the next write tries again.
        try {
            WriteProtectedString(reg, name, text);
        } catch (const Exception&) {
        }
        return TProtectedRead::Plain;
    default:
        // No secret: the program has seen the empty text, which no bytes hold.
        reg.ReadBinaryOr(name, {});
        return TProtectedRead::Missing;
    }
}

void WriteProtectedString(TRegistry& reg, const std::string& name, const std::string& text) {
    // The frame writes its password back on every close; sealing the same
    // text again would count as a change and undo what another program set.
    // Writing the empty text over a secret seen missing is no change either.
    if (std::optional<std::vector<uint8_t>> seen = reg.SeenBinary(name);
        seen && (seen->empty() ? text.empty() : UnprotectData(*seen) == text))
        return;
    reg.WriteBinary(name, ProtectData(text));
}

}  // namespace platform
