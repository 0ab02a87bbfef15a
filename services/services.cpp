/*
 * Routes console output, packet logging and channel calls through the one TServiceHost set by
 * SetServiceHost. AddLine holds console lines back while a TConsoleBatch is open, and the
 * outermost batch hands them over in one AddConsoleLines call. SendPacket records a request's
 * secret spans in g_secrets by request id and logs the request bytes with the request spans
 * masked. DataLog later takes the answer spans out when the answer for that id arrives. The
 * channel wrappers return 0, false or -1 when there is no host or pool.
 */
#include "services/services.h"

#include <QString>
#include <QTime>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "services/chanelpoolintf.h"
#include "platform/prompts.h"

namespace {
TServiceHost* g_host = nullptr;
// Masks wait here from the request's send until its answer is logged.
std::map<TRequestId, TPacketSecrets> g_secrets;
// Requests that are never answered leave their masks behind; past this many
// an entry is dropped for each new one so the map cannot grow for ever.
constexpr size_t kMaxPendingSecrets = 256;
// Open console batches, and the lines they hold back.
int g_batchDepth = 0;
std::vector<std::string> g_batched;

// Outside a batch, the line goes straight to g_host, so callers must check that g_host is set.
void AddLine(std::string line) {
    if (g_batchDepth > 0)
        g_batched.push_back(std::move(line));
    else
        g_host->AddConsoleLine(line);
}

// Example: a span with offset 4 and length 2 masks bytes 4 and 5.
bool Masked(size_t i, const std::vector<TSecretSpan>* secrets) {
    if (!secrets) return false;
    for (const TSecretSpan& s : *secrets)
        if (i >= s.offset && i < size_t(s.offset) + s.length) return true;
    return false;
}

// Masked bytes keep the three-column width, so the bytes 0x01 and 0xAB, with the second masked,
// give "01 ** ".
std::string AppendBytes(std::string line, const uint8_t* data, uint16_t length,
                        const std::vector<TSecretSpan>* secrets) {
    char buf[8];
    for (uint16_t i = 0; i < length; ++i) {
        if (Masked(i, secrets)) {
            line += "** ";
        } else {
            std::snprintf(buf, sizeof buf, "%02X ", data[i]);
            line += buf;
        }
    }
    return line;
}
}  // namespace

const TPacketSecrets* PendingSecrets(TRequestId id) {
    auto it = g_secrets.find(id);
    return it == g_secrets.end() ? nullptr : &it->second;
}

void SetServiceHost(TServiceHost* host) {
    // Lines held back by a batch belong to the console they were written to.
    if (g_host && !g_batched.empty()) {
        std::vector<std::string> lines;
        lines.swap(g_batched);
        g_host->AddConsoleLines(lines);
    }
    g_host = host;
    // Pending masks belong to requests sent through the previous host.
    g_secrets.clear();
}
TServiceHost* ServiceHost() { return g_host; }

TConsoleBatch::TConsoleBatch() { ++g_batchDepth; }

TConsoleBatch::~TConsoleBatch() {
    // Nested batches only decrement the depth; only the outermost batch releases the lines.
    if (--g_batchDepth > 0) return;
    std::vector<std::string> lines;
    lines.swap(g_batched);
    // The host may have gone meanwhile; its lines go with it, as they would have.
    if (g_host && !lines.empty()) g_host->AddConsoleLines(lines);
}

std::string ConsoleTimePrefix() {
    return QTime::currentTime().toString("HH:mm:ss").toStdString() + " - ";
}

void ConsoleLine(const std::string& text, bool withTime) {
    if (!g_host) return;
    AddLine(withTime ? ConsoleTimePrefix() + text : text);
}

void ConsoleMessage(const std::string& text) { ConsoleLine(text, true); }

bool OpenWithDesktop(const std::string& path) {
    if (platform::Prompts::Instance().OpenWithDesktop(path)) return true;
    ConsoleMessage("Не найдена программа для открытия файла " + path);
    return false;
}

static TChanelPoolIntf* PoolOrNull() { return g_host ? g_host->Pool() : nullptr; }

bool IsChanelOpen() {
    TChanelPoolIntf* p = PoolOrNull();
    return p && p->IsOpen();
}

std::string FormatDataLogLine(const uint8_t* data, uint16_t length, TRequestId id, bool sent,
                              const std::vector<TSecretSpan>* secrets) {
    char head[32];
    // The id is padded to five columns, so sent id 42 gives "(    42 ) >>>  ".
    std::snprintf(head, sizeof head, sent ? "( %5d ) >>>  " : "( %5d ) <<<  ", int(id));
    return AppendBytes(head, data, length, secrets);
}

std::string FormatChanelLogLine(const uint8_t* data, uint16_t length, const std::string& tag, bool sent,
                                const std::vector<TSecretSpan>* secrets) {
    std::string head = "( " + tag + (sent ? " ) >>>  " : " ) <<<  ");
    return AppendBytes(head, data, length, secrets);
}

void DataLog(const uint8_t* data, uint16_t length, TRequestId id, bool sent) {
    if (!g_host) return;
    const std::vector<TSecretSpan>* mask = nullptr;
    std::vector<TSecretSpan> answerMask;
    // The entry is erased before the logging check below, so answered requests leave the map even
    // while data logging is off.
    if (!sent) {
        auto it = g_secrets.find(id);
        if (it != g_secrets.end()) {
            answerMask = std::move(it->second.answer);
            g_secrets.erase(it);
            mask = &answerMask;
        }
    }
    if (!g_host->DataLogOn()) return;
    AddLine(FormatDataLogLine(data, length, id, sent, mask));
}

void ChanelLog(const uint8_t* data, uint16_t length, const std::string& tag, bool sent,
               const std::vector<TSecretSpan>* secrets) {
    if (!g_host || !g_host->ChanelLogOn()) return;
    AddLine(FormatChanelLogLine(data, length, tag, sent, secrets));
}

int SendPacket(const uint8_t* data, uint16_t length, TRequestId id, uint8_t silent,
               const TPacketSecrets* secrets) {
    TChanelPoolIntf* p = PoolOrNull();
    if (!p) return 0;
    // An entry is stored only when at least one span list is non-empty.
    if (secrets && !(secrets->answer.empty() && secrets->request.empty())) {
        // std::map keeps ids in order, so this drops the smallest id, not necessarily the oldest
        // entry.
        if (g_secrets.size() >= kMaxPendingSecrets) g_secrets.erase(g_secrets.begin());
        g_secrets[id] = *secrets;
    }
    // The request is logged before it is handed to the pool.
    if (g_host->DataLogOn())
        AddLine(FormatDataLogLine(data, length, id, true, secrets ? &secrets->request : nullptr));
    return p->SendPacket(data, length, id, silent);
}

bool RepeatPacket(TRequestId id) {
    TChanelPoolIntf* p = PoolOrNull();
    return p && p->RepeatPacket(id);
}

void WakeUp(uint8_t flag) {
    if (TChanelPoolIntf* p = PoolOrNull()) p->WakeUp(flag);
}

int GetQueueCount() {
    TChanelPoolIntf* p = PoolOrNull();
    return p ? p->GetQueueCount() : -1;
}

bool IsAutoRequest() { return g_host && g_host->AutoRequestOn(); }

uint8_t GetNetAddress() {
    TChanelPoolIntf* p = PoolOrNull();
    return p ? p->GetNetAddress() : 0;
}

void ResetSaveFileName() {
    if (g_host) g_host->ClearSaveFileName();
}

// Trims the name and replaces control characters and reserved path characters with '_'; "." and
// ".." become empty. Example: " a:b " gives "a_b".
std::string SafeFileName(const std::string& name) {
    QString q = QString::fromStdString(name).trimmed();
    for (QChar& ch : q)
        if (ch.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(ch)) ch = '_';
    if (q == "." || q == "..") q.clear();
    return q.toStdString();
}

std::string ExportDocumentName() { return g_host ? g_host->ExportDocumentName() : std::string(); }

std::string GetGprsPreset(int operatorIndex, int field) {
    // Public GPRS access points of the two regional operators and the generic one.
    static const char* const kPresets[3][4] = {
        {"internet.mts.ru", "*99***1#", "kvd", "kvd"},
        {"internet.beeline.ru", "*99***1#", "sorvant", "sorvant"},
        {"internet", "*99***1#", "", ""},
    };
    // operatorIndex picks the row and field picks the column; any index out of range gives an
    // empty string.
    if (operatorIndex < 0 || operatorIndex > 2 || field < 0 || field > 3) return {};
    return kPresets[operatorIndex][field];
}
