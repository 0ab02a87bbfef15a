#include "platform/replacefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {
// The permissions a new file would get, or those of the file being replaced,
// so a save does not quietly make a shared file private. Only the permission
// bits: a set-user-id, set-group-id or sticky bit the old file carried is no
// part of what the engineer saves.
mode_t ModeFor(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 0777;
    // The umask is read, not set: setting it to look would race with files
    // other threads open meanwhile.
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) mask = mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 0666 & ~mask;
}

// The file a save to path must replace: path itself, or the end of the chain
// of symbolic links it names, so the link stays and its target gets the bytes,
// as an editor saves. A link target that does not exist yet is created. A
// chain that loops or cannot be read gives nothing: the save fails rather
// than replace a link.
std::optional<std::string> FollowLinks(std::string path) {
    constexpr int kMaxLinks = 40;  // the kernel's own limit on a chain
    for (int i = 0; i <= kMaxLinks; ++i) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> target(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || size_t(n) >= target.size()) return std::nullopt;
        std::string next(target.data(), size_t(n));
        if (next[0] != '/') {
            const size_t slash = path.rfind('/');
            if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        }
        path = std::move(next);
    }
    return std::nullopt;
}

// Renaming over a file needs only its folder's permission: a file the user
// may not write (mode 0444, another user's) would be replaced behind the back
// of whoever made it read-only. A file not there yet may be created.
bool MayReplace(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0 || errno == ENOENT;
}

// A save replaces a regular file or makes a new one. A FIFO, a device node or
// a folder at the end of the links would be swapped for a regular file by the
// rename, and a program run as root saving through a link to /dev/null would
// replace /dev/null itself.
bool IsFileOrAbsent(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode);
    return errno == ENOENT;
}
}  // namespace

TReplacingFile::TReplacingFile(std::string path) {
    std::optional<std::string> target = FollowLinks(std::move(path));
    if (!target) return;
    path_ = std::move(*target);
    if (!IsFileOrAbsent(path_) || !MayReplace(path_)) return;
    const size_t slash = path_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    std::vector<char> pattern(dir.begin(), dir.end());
    for (char c : "." + name + ".XXXXXX") pattern.push_back(c);
    pattern.push_back('\0');
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return;
    temp_ = pattern.data();
    if (::fchmod(fd_, ModeFor(path_)) != 0) failed_ = true;
}

TReplacingFile::~TReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool TReplacingFile::Write(std::string_view bytes) {
    while (Ok() && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failed_ = true;
        else bytes.remove_prefix(size_t(n));
    }
    return Ok();
}

bool TReplacingFile::Commit() {
    if (!Ok()) return false;
    // The descriptor still names the same file when another writer replaced its
    // contents by name, so this flush covers those bytes too.
    bool ok = ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    // The file may have been made read-only, or put aside for something that
    // is not a file, while this one was written.
    if (ok) ok = IsFileOrAbsent(path_) && MayReplace(path_);
    if (ok) ok = ::rename(temp_.c_str(), path_.c_str()) == 0;
    failed_ = !ok;
    committed_ = ok;
    return ok;
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
    TReplacingFile file(path);
    return file.Write(bytes) && file.Commit();
}

}  // namespace platform
