#include "platform/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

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
};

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

class Store {
public:
    std::mutex mutex;
    std::map<std::string, Key> keys;  // by lower-case normalized path
    std::string root;
    bool loaded = false;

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
        keys.clear();
        std::ifstream in(File(), std::ios::binary);
        if (!in) return;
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
    }

    // Written to a temporary file and renamed, so a crash or a full disk never
    // leaves half a file. False when the old file had to stay.
    bool Save() {
        std::error_code ec;
        std::filesystem::create_directories(Root(), ec);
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
        return ReplaceFile(File(), out.str());
    }

    // Creating a key creates its ancestors too, as the registry does.
    Key& Create(const std::string& path) {
        std::string p = Normalize(path);
        for (size_t pos = p.find('\\'); pos != std::string::npos; pos = p.find('\\', pos + 1)) {
            Key& a = keys[Lower(p.substr(0, pos))];
            if (a.path.empty()) a.path = p.substr(0, pos);
        }
        Key& k = keys[Lower(p)];
        if (k.path.empty()) k.path = p;
        return k;
    }

    Key* Find(const std::string& path) {
        auto it = keys.find(Lower(Normalize(path)));
        return it == keys.end() ? nullptr : &it->second;
    }
};

Store& TheStore() {
    static Store s;
    return s;
}

// The error box is queued: the store's lock is held here, and a modal box
// that ran the event loop under it could re-enter the store.
void SaveOrReport(Store& s) {
    if (s.Save()) return;
    std::string text = "Невозможно записать файл настроек " + s.File();
    RunOnUiThread([text] { Prompts::Instance().ShowError(text); });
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
        SaveOrReport(s);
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
    bool any = false;
    for (auto it = s.keys.begin(); it != s.keys.end();) {
        if (it->first == prefix || it->first.rfind(prefix + "\\", 0) == 0) {
            it = s.keys.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    if (any) SaveOrReport(s);
    return any;
}

namespace {
const Value* FindValue(const std::string& path, const std::string& name) {
    Key* k = TheStore().Find(path);
    if (!k) return nullptr;
    auto it = k->values.find(Lower(name));
    return it == k->values.end() ? nullptr : &it->second;
}
}  // namespace

bool TRegistry::ValueExists(const std::string& name) const { return GetDataType(name) != TValueKind::None; }

TValueKind TRegistry::GetDataType(const std::string& name) const {
    if (!open_) return TValueKind::None;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    const Value* v = FindValue(path_, name);
    return v ? v->kind : TValueKind::None;
}

bool TRegistry::DeleteValue(const std::string& name) {
    if (!open_) return false;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    Key* k = s.Find(path_);
    if (!k || !k->values.erase(Lower(name))) return false;
    SaveOrReport(s);
    return true;
}

int32_t TRegistry::ReadInteger(const std::string& name) const {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    const Value* v = open_ ? FindValue(path_, name) : nullptr;
    if (!v || v->kind != TValueKind::Integer) throw Exception("Неверный тип данных для '" + name + "'");
    return v->integer;
}

int32_t TRegistry::ReadIntegerOr(const std::string& name, int32_t def) const {
    return GetDataType(name) == TValueKind::Integer ? ReadInteger(name) : def;
}

std::string TRegistry::ReadString(const std::string& name) const {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    const Value* v = open_ ? FindValue(path_, name) : nullptr;
    if (!v) return {};  // a missing text reads as empty, as the registry does
    if (v->kind != TValueKind::Text) throw Exception("Неверный тип данных для '" + name + "'");
    return v->text;
}

std::vector<uint8_t> TRegistry::ReadBinary(const std::string& name) const {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    const Value* v = open_ ? FindValue(path_, name) : nullptr;
    if (!v || v->kind != TValueKind::Binary) throw Exception("Неверный тип данных для '" + name + "'");
    return v->binary;
}

namespace {
void Put(const std::string& path, bool open, Value v) {
    if (!open) throw Exception("Раздел реестра не открыт");
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.EnsureLoaded();
    Key* k = s.Find(path);
    if (!k) k = &s.Create(path);
    auto it = k->values.find(Lower(v.name));
    if (it != k->values.end()) v.name = it->second.name;
    k->values[Lower(v.name)] = std::move(v);
    SaveOrReport(s);
}
}  // namespace

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
    Value v;
    v.name = name;
    v.kind = TValueKind::Integer;
    v.integer = value;
    Put(path_, open_, std::move(v));
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    Value v;
    v.name = name;
    v.kind = TValueKind::Text;
    v.text = value;
    Put(path_, open_, std::move(v));
}

void TRegistry::WriteBinary(const std::string& name, const std::vector<uint8_t>& value) {
    Value v;
    v.name = name;
    v.kind = TValueKind::Binary;
    v.binary = value;
    Put(path_, open_, std::move(v));
}

void SetSettingsRoot(const std::string& dir) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.root = dir;
    s.loaded = false;
    s.keys.clear();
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

}  // namespace platform
