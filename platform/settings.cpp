#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/exception.h"
#include "platform/prompts.h"
#include "platform/replacefile.h"
#include "platform/uithread.h"

namespace platform {

namespace {

struct Value {
    std::string name;  // as first written
    TValueKind kind = TValueKind::None;
    int32_t integer = 0;
    std::string text;
    std::vector<uint8_t> binary;

    bool SameData(const Value& o) const {
        return kind == o.kind && integer == o.integer && text == o.text && binary == o.binary;
    }
};

Value IntegerValue(const std::string& name, int32_t integer) {
    Value v;
    v.name = name;
    v.kind = TValueKind::Integer;
    v.integer = integer;
    return v;
}

Value TextValue(const std::string& name, const std::string& text) {
    Value v;
    v.name = name;
    v.kind = TValueKind::Text;
    v.text = text;
    return v;
}

Value BinaryValue(const std::string& name, const std::vector<uint8_t>& binary) {
    Value v;
    v.name = name;
    v.kind = TValueKind::Binary;
    v.binary = binary;
    return v;
}

struct Key {
    std::string path;                   // as first written
    std::map<std::string, Value> values;  // by lower-case name
};

std::string Lower(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return r;
}

std::string Normalize(const std::string& path) {
    std::string r;
    for (char c : path) {
        if (c == '/') c = '\\';
        if (c == '\\' && (r.empty() || r.back() == '\\')) continue;
        r += c;
    }
    while (!r.empty() && r.back() == '\\') r.pop_back();
    return r;
}

std::string Escape(const std::string& s) {
    std::string r;
    for (char c : s) {
        switch (c) {
            case '\\': r += "\\\\"; break;
            case '"': r += "\\\""; break;
            case '\n': r += "\\n"; break;
            case '\r': r += "\\r"; break;
            default: r += c;
        }
    }
    return r;
}

std::string Unescape(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char n = s[++i];
            r += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            r += s[i];
        }
    }
    return r;
}

using TKeys = std::map<std::string, Key>;  // by lower-case normalized path

// Creating a key creates its ancestors too, as the registry does.
Key& Create(TKeys& keys, const std::string& path) {
    std::string p = Normalize(path);
    for (size_t pos = p.find('\\'); pos != std::string::npos; pos = p.find('\\', pos + 1)) {
        Key& a = keys[Lower(p.substr(0, pos))];
        if (a.path.empty()) a.path = p.substr(0, pos);
    }
    Key& k = keys[Lower(p)];
    if (k.path.empty()) k.path = p;
    return k;
}

// The value keeps the name it was first written with.
void Set(Key& key, Value v) {
    auto it = key.values.find(Lower(v.name));
    if (it != key.values.end()) v.name = it->second.name;
    key.values[Lower(v.name)] = std::move(v);
}

// The key at prefix and every key under it.
bool IsUnder(const std::string& lowerPath, const std::string& lowerPrefix) {
    return lowerPath == lowerPrefix || lowerPath.rfind(lowerPrefix + "\\", 0) == 0;
}

TKeys Parse(const std::string& text) {
    TKeys keys;
    std::istringstream in(text);
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            std::string p = Normalize(line.substr(1, line.size() - 2));
            current = &keys[Lower(p)];
            if (current->path.empty()) current->path = p;
            continue;
        }
        if (!current || line[0] != '"') continue;
        size_t close = 1;
        while (close < line.size() && !(line[close] == '"' && line[close - 1] != '\\')) ++close;
        if (close >= line.size() || close + 1 >= line.size() || line[close + 1] != '=') continue;
        Value v;
        v.name = Unescape(line.substr(1, close - 1));
        std::string data = line.substr(close + 2);
        if (data.rfind("dword:", 0) == 0) {
            v.kind = TValueKind::Integer;
            v.integer = int32_t(std::strtoul(data.c_str() + 6, nullptr, 16));
        } else if (data.rfind("hex:", 0) == 0) {
            v.kind = TValueKind::Binary;
            std::stringstream ss(data.substr(4));
            std::string byte;
            while (std::getline(ss, byte, ','))
                if (!byte.empty()) v.binary.push_back(uint8_t(std::strtoul(byte.c_str(), nullptr, 16)));
        } else if (data.size() >= 2 && data.front() == '"' && data.back() == '"') {
            v.kind = TValueKind::Text;
            v.text = Unescape(data.substr(1, data.size() - 2));
        } else {
            continue;
        }
        current->values[Lower(v.name)] = v;
    }
    return keys;
}

std::string Serialize(const TKeys& keys) {
    std::ostringstream out;
    out << "; parvolite settings\n";
    for (const auto& [lk, key] : keys) {
        out << "\n[" << key.path << "]\n";
        for (const auto& [ln, v] : key.values) {
            out << '"' << Escape(v.name) << "\"=";
            if (v.kind == TValueKind::Integer) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "dword:%08x", uint32_t(v.integer));
                out << buf;
            } else if (v.kind == TValueKind::Binary) {
                out << "hex:";
                for (size_t i = 0; i < v.binary.size(); ++i) {
                    char buf[4];
                    std::snprintf(buf, sizeof buf, "%02x", v.binary[i]);
                    out << (i ? "," : "") << buf;
                }
            } else {
                out << '"' << Escape(v.text) << '"';
            }
            out << "\n";
        }
    }
    return out.str();
}

// A settings file holds a few hundred values; anything this large is not one,
// and reading on would only fill memory.
constexpr size_t kMaxFileSize = size_t(16) << 20;  // 16 MiB

enum class TFileRead { Absent, Read, Refused };

// Reads the settings file, after its links, when that is a regular file. What
// else may stand there is never opened for reading: a FIFO would block the
// open, a device node would be set going by it (a serial port raises its
// lines), a link to /dev/zero never ends. why says what stood in the way.
TFileRead ReadFile(const std::string& path, TKeys& keys, std::string& why) {
    keys.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return TFileRead::Absent;
        why = std::strerror(errno);
        return TFileRead::Refused;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "это не обычный файл";
        return TFileRead::Refused;
    }
    // Not blocking and checked again once open: the file may have been
    // swapped for something else since it was looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return TFileRead::Absent;
        why = std::strerror(errno);
        return TFileRead::Refused;
    }
    std::string text;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) why = "это не обычный файл";
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text.size() + size_t(n) > kMaxFileSize) {
            why = "файл слишком велик";
            ok = false;
        } else {
            text.append(buf, size_t(n));
        }
    }
    ::close(fd);
    if (!ok) return TFileRead::Refused;
    keys = Parse(text);
    return TFileRead::Read;
}

// What this program changed since it last read or wrote the file. A save
// takes the file as it is now (another program may have changed it) and
// makes these changes again on it, in an order that keeps their meaning: a
// key deleted before a value was set under it comes back with that value.
struct Changes {
    std::set<std::string> deletedKeys;                 // lower-case paths, with their subkeys
    std::map<std::string, std::string> createdKeys;    // lower-case path -> path as written
    struct Change {
        std::string path;            // of the key, as written
        std::optional<Value> value;  // nothing: deleted
    };
    std::map<std::pair<std::string, std::string>, Change> values;  // by lower-case key path and name

    void DeleteKey(const std::string& lowerPrefix) {
        deletedKeys.insert(lowerPrefix);
        std::erase_if(createdKeys, [&](const auto& k) { return IsUnder(k.first, lowerPrefix); });
        std::erase_if(values, [&](const auto& v) { return IsUnder(v.first.first, lowerPrefix); });
    }
    bool Empty() const { return deletedKeys.empty() && createdKeys.empty() && values.empty(); }
    void CreateKey(const std::string& path) { createdKeys[Lower(path)] = path; }
    void SetValue(const std::string& path, const Value& v) { values[{Lower(path), Lower(v.name)}] = {path, v}; }
    void DeleteValue(const std::string& path, const std::string& name) {
        values[{Lower(path), Lower(name)}] = {path, std::nullopt};
    }

    void ApplyTo(TKeys& keys) const {
        for (const std::string& prefix : deletedKeys)
            std::erase_if(keys, [&](const auto& k) { return IsUnder(k.first, prefix); });
        for (const auto& [lk, path] : createdKeys) Create(keys, path);
        for (const auto& [id, change] : values) {
            if (change.value) {
                Set(Create(keys, change.path), *change.value);
            } else if (auto k = keys.find(id.first); k != keys.end()) {
                k->second.values.erase(id.second);
            }
        }
    }
};

using TValueId = std::pair<std::string, std::string>;  // lower-case key path and name

TValueId IdOf(const std::string& path, const std::string& name) { return {Lower(Normalize(path)), Lower(name)}; }

constexpr char kTempPrefix[] = ".settings.reg.";
constexpr size_t kTempSuffixSize = 6;  // mkostemp's XXXXXX

enum class TSaveResult { Saved, LockBusy, Failed };

// Why a save runs: the batch of a turn of the event loop, a try again of a
// lock that was busy, or the program's way out after its last window.
enum class TSaveKind { Batch, Retry, Last };

// A busy lock is tried this often: another program holds it for one read and
// one write of a small file, and doubling sleeps would lose every race among
// many programs saving at once.
constexpr int kRetryMs = 40;

using TClock = std::chrono::steady_clock;

class Store {
public:
    std::mutex mutex;
    TKeys keys;
    Changes changes;
    // What this program last read or wrote of each value (nothing: absent).
    // On its way out the program writes back every switch and channel value
    // it shows; writing what it read is no change, and must not undo what
    // another program set meanwhile.
    std::map<TValueId, std::optional<Value>> seen;
    std::string root;
    bool loaded = false;
    // The file at the start could not be read: this run goes on with the
    // defaults and what it sets in memory, and never writes over that file.
    bool keepFile = false;
    bool saveQueued = false;
    bool retryQueued = false;
    // When the lock was first found busy since the last save that took it.
    std::optional<TClock::time_point> busySince;
    int lockWaitMs = 10000;
    // The event loop has ended: the windows are gone or going.
    bool loopEnded = false;
    TSettingsSaves counts;
    // Failures are said once per run and cause; texts not yet shown wait here.
    std::set<std::string> said;
    std::vector<std::string> unshown;

    std::string DefaultRoot() const {
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        std::string base;
        if (xdg && *xdg) {
            base = xdg;
        } else {
            const char* home = std::getenv("HOME");
            base = std::string(home && *home ? home : ".") + "/.config";
        }
        return base + "/parvolite";
    }

    std::string Root() const { return root.empty() ? DefaultRoot() : root; }
    std::string File() const { return Root() + "/settings.reg"; }

    void EnsureLoaded() {
        if (loaded) return;
        loaded = true;
        WatchTheLoopEnd();
        changes = {};
        seen.clear();
        std::string why;
        keepFile = ReadFile(File(), keys, why) == TFileRead::Refused;
        for (const auto& [lk, key] : keys)
            for (const auto& [ln, v] : key.values) seen[{lk, ln}] = v;
        if (!keepFile) return;
        Report("Невозможно прочитать файл настроек " + File() + ": " + why +
               ". Используются настройки по умолчанию, файл не будет изменен");
    }

    // The text goes to the error box later, from the event loop: the store's
    // lock is held here, and a modal box that ran the event loop under it
    // could re-enter the store.
    void Report(const std::string& text) {
        if (!said.insert(text).second) return;
        unshown.push_back(text);
        RunOnUiThread([] { ShowUnshown(); });
    }

    static void ShowUnshown(bool box = true);

    // A save or a message queued before the loop ended may still run while
    // the windows are destroyed; from then on nothing may show a box.
    static void WatchTheLoopEnd();

    // Removes the temporary files of saves that were killed half way. Called
    // under the file lock, so no other program is writing one now.
    void RemoveLeftovers() const {
        DIR* dir = ::opendir(Root().c_str());
        if (!dir) return;
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() != sizeof kTempPrefix - 1 + kTempSuffixSize || name.rfind(kTempPrefix, 0) != 0)
                continue;
            const std::string path = Root() + "/" + name;
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
        }
        ::closedir(dir);
    }

    // Under a lock shared with every other program of this user: the file is
    // read again, this program's changes are made on what it holds now, and
    // the result is written to a temporary file and renamed, so a crash or a
    // full disk never leaves half a file. The changes stay for the next save
    // when this one fails. Only the way out, with no window left to freeze,
    // tries a busy lock more than once here.
    TSaveResult Save(TSaveKind kind) {
        if (keepFile || changes.Empty()) return TSaveResult::Saved;
        ++counts.attempts;
        std::error_code ec;
        std::filesystem::create_directories(Root(), ec);
        // Qt's stale time stays: a lock whose program died on this machine is
        // taken at once, one that holds nothing to tell its owner by (left
        // empty by a crash, written on another machine sharing the folder)
        // once it is old. A live holder's is never taken, however old: it
        // keeps an operating-system lock on the file, and a stale-looking
        // lock goes only when that lock can be taken.
        QLockFile lock(QFile::decodeName(QByteArray::fromStdString(File() + ".lock")));
        const TClock::time_point giveUp = TClock::now() + std::chrono::milliseconds(lockWaitMs);
        while (!lock.tryLock(0)) {
            if (lock.error() != QLockFile::LockFailedError) return TSaveResult::Failed;
            if (kind != TSaveKind::Last || TClock::now() >= giveUp) {
                ++counts.busy;
                return TSaveResult::LockBusy;
            }
            QThread::msleep(kRetryMs);
        }
        busySince.reset();
        RemoveLeftovers();
        TKeys latest;
        std::string why;
        if (ReadFile(File(), latest, why) == TFileRead::Refused) return TSaveResult::Failed;
        changes.ApplyTo(latest);
        if (!ReplaceFile(File(), Serialize(latest))) return TSaveResult::Failed;
        keys = std::move(latest);
        changes = {};
        return TSaveResult::Saved;
    }

    void SaveAndReport(TSaveKind kind) {
        const TSaveResult r = Save(kind);
        if (r == TSaveResult::Saved) return;
        const std::string why = "Невозможно записать файл настроек " + File() +
                                (r == TSaveResult::LockBusy ? ": файл занят другой программой" : "");
        if (kind == TSaveKind::Last) {
            // Whatever was said during the run, these changes are lost now:
            // said in one line, the cause with it.
            std::erase(unshown, why);
            unshown.push_back("Изменения настроек не сохранены. " + why);
            return;
        }
        if (r == TSaveResult::LockBusy) {
            const TClock::time_point now = TClock::now();
            if (!busySince) busySince = now;
            if (now - *busySince >= std::chrono::milliseconds(lockWaitMs)) Report(why);
            ScheduleRetry();
            return;
        }
        Report(why);
    }

    // The writes of one turn of the event loop (a close, a settings frame's
    // values, the keys a start creates) go to the file in one save.
    void ScheduleSave() {
        if (saveQueued) return;
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            // No event loop to try again from, and no window to freeze.
            SaveAndReport(TSaveKind::Last);
            return;
        }
        saveQueued = true;
        QMetaObject::invokeMethod(app, [] { SaveNow(TSaveKind::Batch); }, Qt::QueuedConnection);
    }

    // What a busy lock kept is saved as soon as the lock is free, while the
    // program runs; the window's thread never waits for it.
    void ScheduleRetry() {
        QCoreApplication* app = QCoreApplication::instance();
        if (retryQueued || !app) return;
        retryQueued = true;
        QTimer::singleShot(kRetryMs, app, [] { SaveNow(TSaveKind::Retry); });
    }

    // Saves now and shows what failed, outside the store's lock.
    static void SaveNow(TSaveKind kind);

    Key& Create(const std::string& path) {
        changes.CreateKey(Normalize(path));
        ScheduleSave();
        return platform::Create(keys, path);
    }

    Key* Find(const std::string& path) {
        auto it = keys.find(Lower(Normalize(path)));
        return it == keys.end() ? nullptr : &it->second;
    }

    const Value* FindValue(const std::string& path, const std::string& name) {
        Key* k = Find(path);
        if (!k) return nullptr;
        auto it = k->values.find(Lower(name));
        return it == k->values.end() ? nullptr : &it->second;
    }

    // Looks a value up for the program, which has then seen it.
    const Value* ReadValue(const std::string& path, const std::string& name) {
        const Value* v = FindValue(path, name);
        seen[IdOf(path, name)] = v ? std::optional<Value>(*v) : std::nullopt;
        return v;
    }

    // Looks a value of kind up; def when it is missing or of another kind.
    // For a missing one the program has seen def: it writes its switches and
    // channel values back on its way out, and a default written back must not
    // undo what another program set meanwhile. One of another kind is still
    // put right by writing the default back.
    Value ReadOr(const std::string& path, Value def) {
        const Value* v = ReadValue(path, def.name);
        if (v && v->kind == def.kind) return *v;
        if (!v) seen[IdOf(path, def.name)] = def;
        return def;
    }

    bool Seen(const std::string& path, const Value& v) const {
        auto it = seen.find(IdOf(path, v.name));
        return it != seen.end() && it->second && it->second->SameData(v);
    }
};

Store& TheStore() {
    static Store s;
    return s;
}

// box: a window may still show them; after the last window they go to
// standard error, since a box with no window behind it keeps the program
// from ending until someone presses its button.
void Store::ShowUnshown(bool box) {
    std::vector<std::string> texts;
    {
        Store& s = TheStore();
        std::lock_guard lock(s.mutex);
        texts.swap(s.unshown);
        box = box && !s.loopEnded;
    }
    box = box && IsUiThread();
    for (const std::string& text : texts) {
        if (box) Prompts::Instance().ShowError(text);
        else std::cerr << text << std::endl;
    }
}

void Store::WatchTheLoopEnd() {
    static bool watching = false;
    QCoreApplication* app = QCoreApplication::instance();
    if (watching || !app) return;
    watching = true;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        Store& s = TheStore();
        std::lock_guard lock(s.mutex);
        s.loopEnded = true;
    });
}

void Store::SaveNow(TSaveKind kind) {
    {
        Store& s = TheStore();
        std::lock_guard lock(s.mutex);
        if (kind == TSaveKind::Batch) s.saveQueued = false;
        if (kind == TSaveKind::Retry) s.retryQueued = false;
        s.SaveAndReport(kind);
    }
    ShowUnshown(kind != TSaveKind::Last);
}

}  // namespace

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    std::string p = Normalize(path);
    if (!s.Find(p)) {
        if (!canCreate) return false;
        s.Create(p);
    }
    path_ = p;
    open_ = true;
    return true;
}

void TRegistry::CloseKey() {
    open_ = false;
    path_.clear();
}

bool TRegistry::KeyExists(const std::string& path) const {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    return s.Find(path) != nullptr;
}

bool TRegistry::DeleteKey(const std::string& path) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    std::string prefix = Lower(Normalize(path));
    if (!std::erase_if(s.keys, [&](const auto& k) { return IsUnder(k.first, prefix); })) return false;
    std::erase_if(s.seen, [&](const auto& v) { return IsUnder(v.first.first, prefix); });
    s.changes.DeleteKey(prefix);
    s.ScheduleSave();
    return true;
}

bool TRegistry::ValueExists(const std::string& name) const { return GetDataType(name) != TValueKind::None; }

TValueKind TRegistry::GetDataType(const std::string& name) const {
    if (!open_) return TValueKind::None;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    const Value* v = s.ReadValue(path_, name);
    return v ? v->kind : TValueKind::None;
}

bool TRegistry::DeleteValue(const std::string& name) {
    if (!open_) return false;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    Key* k = s.Find(path_);
    if (!k || !k->values.erase(Lower(name))) return false;
    s.seen[IdOf(path_, name)] = std::nullopt;
    s.changes.DeleteValue(k->path, name);
    s.ScheduleSave();
    return true;
}

int32_t TRegistry::ReadInteger(const std::string& name) const {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    const Value* v = open_ ? s.ReadValue(path_, name) : nullptr;
    if (!v || v->kind != TValueKind::Integer) throw Exception("Неверный тип данных для '" + name + "'");
    return v->integer;
}

namespace {
Value Fallback(const std::string& path, bool open, Value def) {
    if (!open) return def;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    return s.ReadOr(path, std::move(def));
}
}  // namespace

int32_t TRegistry::ReadIntegerOr(const std::string& name, int32_t def) const {
    return Fallback(path_, open_, IntegerValue(name, def)).integer;
}

std::string TRegistry::ReadStringOr(const std::string& name, const std::string& def) const {
    return Fallback(path_, open_, TextValue(name, def)).text;
}

std::vector<uint8_t> TRegistry::ReadBinaryOr(const std::string& name, const std::vector<uint8_t>& def) const {
    return Fallback(path_, open_, BinaryValue(name, def)).binary;
}

std::string TRegistry::ReadString(const std::string& name) const {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    const Value* v = open_ ? s.ReadValue(path_, name) : nullptr;
    if (!v) return {};  // a missing text reads as empty, as the registry does
    if (v->kind != TValueKind::Text) throw Exception("Неверный тип данных для '" + name + "'");
    return v->text;
}

std::vector<uint8_t> TRegistry::ReadBinary(const std::string& name) const {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    const Value* v = open_ ? s.ReadValue(path_, name) : nullptr;
    if (!v || v->kind != TValueKind::Binary) throw Exception("Неверный тип данных для '" + name + "'");
    return v->binary;
}

std::optional<std::vector<uint8_t>> TRegistry::SeenBinary(const std::string& name) const {
    if (!open_) return std::nullopt;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    auto it = s.seen.find(IdOf(path_, name));
    if (it == s.seen.end() || !it->second || it->second->kind != TValueKind::Binary) return std::nullopt;
    return it->second->binary;
}

namespace {
void Put(const std::string& path, bool open, Value v) {
    if (!open) throw Exception("Раздел реестра не открыт");
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    Key* k = s.Find(path);
    if (!k) k = &s.Create(path);
    if (s.Seen(path, v)) return;
    s.seen[IdOf(path, v.name)] = v;
    s.changes.SetValue(k->path, v);
    Set(*k, std::move(v));
    s.ScheduleSave();
}
}  // namespace

void TRegistry::WriteInteger(const std::string& name, int32_t value) { Put(path_, open_, IntegerValue(name, value)); }

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    Put(path_, open_, TextValue(name, value));
}

void TRegistry::WriteBinary(const std::string& name, const std::vector<uint8_t>& value) {
    Put(path_, open_, BinaryValue(name, value));
}

void SaveSettings() { Store::SaveNow(TSaveKind::Last); }

void SetSettingsRoot(const std::string& dir) {
    SaveSettings();
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.root = dir;
    s.loaded = false;
    s.keys.clear();
    s.changes = {};
    s.seen.clear();
    s.said.clear();
    s.busySince.reset();
}

std::string SettingsRoot() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.Root();
}

std::string SettingsFilePath() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.File();
}

void SetSettingsLockWait(int milliseconds) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.lockWaitMs = milliseconds;
}

TSettingsSaves SettingsSaveCounts() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.counts;
}

}  // namespace platform
