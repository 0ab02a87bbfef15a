#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "services/chaneltypes.h"

class TChanelPoolIntf;

// Services every device frame and the channel code call. Each does nothing
// (0, false, -1 for GetQueueCount, "") until the main window plugs in its host.

void ConsoleMessage(const std::string& text);
void ConsoleLine(const std::string& text, bool withTime);
bool IsChanelOpen();
// secrets: bytes of the request and of its answer that the data log masks.
int SendPacket(const uint8_t* data, uint16_t length, TRequestId id, uint8_t silent,
               const TPacketSecrets* secrets = nullptr);
bool RepeatPacket(TRequestId id);
void WakeUp(uint8_t flag);
int GetQueueCount();
bool IsAutoRequest();
uint8_t GetNetAddress();
void ResetSaveFileName();
// The host's ExportDocumentName; "" without a host.
std::string ExportDocumentName();
std::string GetGprsPreset(int operatorIndex, int field);

// The data log: sent requests and delivered answers. The channel pool writes
// the answer line before the frame's handler runs.
void DataLog(const uint8_t* data, uint16_t length, TRequestId id, bool sent);
// The channel log: raw adapter packets with the channel tag ("OV02", "GPRS").
// secrets: bytes of the packet the log masks.
void ChanelLog(const uint8_t* data, uint16_t length, const std::string& tag, bool sent,
               const std::vector<TSecretSpan>* secrets = nullptr);

// Line formats, shared by the logs and their tests. Spans are masked as "**".
std::string FormatDataLogLine(const uint8_t* data, uint16_t length, TRequestId id, bool sent,
                              const std::vector<TSecretSpan>* secrets = nullptr);
std::string FormatChanelLogLine(const uint8_t* data, uint16_t length, const std::string& tag, bool sent,
                                const std::vector<TSecretSpan>* secrets = nullptr);
// The secret spans a request was sent with, kept until its answer is logged,
// so a channel that wraps the request in packets of its own can mask them too.
// Null when the request had none.
const TPacketSecrets* PendingSecrets(TRequestId id);

// Opens a local file with the desktop's default program; when the desktop has
// none, the console says so (a help page or a workbook would otherwise just
// not appear).
bool OpenWithDesktop(const std::string& path);

// name made safe as a file name: no path separators or control characters.
std::string SafeFileName(const std::string& name);

// "hh:mm:ss - " style prefix of ConsoleMessage.
std::string ConsoleTimePrefix();

// While one lives, the console lines written (by any of the services above)
// wait and reach the console together, in the order written, when the
// outermost one goes. A console takes many lines at once far faster than one
// by one, which matters when a peer floods the data log.
class TConsoleBatch {
public:
    TConsoleBatch();
    ~TConsoleBatch();
    TConsoleBatch(const TConsoleBatch&) = delete;
    TConsoleBatch& operator=(const TConsoleBatch&) = delete;
};

// What the main window offers the services.
class TServiceHost {
public:
    virtual ~TServiceHost() = default;
    virtual void AddConsoleLine(const std::string& line) = 0;
    // Several lines in one step; a console that can, appends them at once.
    virtual void AddConsoleLines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) AddConsoleLine(line);
    }
    virtual TChanelPoolIntf* Pool() = 0;
    virtual bool AutoRequestOn() = 0;
    virtual bool DataLogOn() = 0;
    virtual bool ChanelLogOn() = 0;
    virtual void ClearSaveFileName() = 0;
    // The base of an export's workbook name (the model's default file name);
    // a host without a model gives none.
    virtual std::string ExportDocumentName() { return {}; }
};

// The main window plugs itself in once it exists and out when it goes.
void SetServiceHost(TServiceHost* host);
TServiceHost* ServiceHost();
