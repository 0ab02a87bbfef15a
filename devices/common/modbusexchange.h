#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/services/chaneltypes.h"
#include "devices/common/registerimage.h"

namespace devcommon {

// Where requests go and where the exchange reports: the main window's services
// in the program, a recording fake in tests.
class IExchangeSender {
public:
    virtual ~IExchangeSender() = default;
    virtual void Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent,
                      const TPacketSecrets* secrets) = 0;
    // A console line with the time prefix.
    virtual void Console(const std::string& text) = 0;
    virtual uint8_t NetAddress() = 0;
    virtual void ResetSaveFileName() = 0;
};

// The sender wired to SendPacket, ConsoleMessage, GetNetAddress and
// ResetSaveFileName.
IExchangeSender& ServiceSender();

enum TProgressBar { pbArchive = 0, pbNotStaff = 1, pbJournal = 2 };
enum TTableSet { tsArchiveTables, tsNotStaffTable, tsJournalTable };
// Archive and journal kinds as the instrument numbers them (first byte of the
// page and search functions).
enum TArchiveKind { akHour = 0, akDay = 1, akMonth = 2, akNotStaff = 3, akJournal = 4 };
struct TPeriodDate {
    int Year = 0, Month = 0, Day = 0;
};

// What the exchange asks of the page that shows it. Every method has a quiet
// default, so a test or a frame overrides only what it shows.
class IExchangeView {
public:
    virtual ~IExchangeView() = default;
    // A register window with this id has been stored in host order.
    virtual void ShowReply(TRequestId id) {}
    // The version text of an identification answer with the right tag.
    virtual void ShowVersion(const std::string& text) {}
    // A write was confirmed (its console line, if any, is already written).
    virtual void WriteConfirmed(TRequestId id) {}
    // A transfer ended: show what its vectors hold now.
    virtual void FillTables(TTableSet set) {}
    virtual void ShowProgress(TProgressBar bar, int position, int maximum) {}
    // Choices of the archive page.
    virtual bool PeriodRead() { return false; }
    virtual TPeriodDate PeriodBegin() { return {}; }
    virtual TPeriodDate PeriodEnd() { return {}; }
    virtual bool ArchiveWanted(TArchiveKind kind) { return true; }
};

// A register window: what one request id reads and where its answer lands.
// Page is the page whose read buttons and polls ask for it, -1 for a window
// that only a transfer, the calibration or a write asks for.
struct TRegisterWindow {
    int Page;
    TRequestId Id;
    uint16_t Register;
    uint16_t Count;
};
// The console line that confirms a write; Text nullptr for an id no write uses.
struct TWriteConfirmation {
    TRequestId Id;
    const char* Text;
    bool ResetSaveFileName;  // the serial number changed, so does the proposed file name
};
// Registers that must never reach a log in the clear.
struct TRegisterRange {
    uint16_t First;
    uint16_t Count;
};

// Everything in which one Modbus heat computer differs from another in its
// exchange. A model writes one of these; the engine below runs it.
struct TExchangeProfile {
    const char* IdentTag = "";        // six characters at bytes 3..8 of the identification answer
    const char* VersionFormat = "";   // printf format of the four version bytes 9..12
    uint8_t MaxMajor = 0;             // highest firmware major version accepted
    TImageSpec Input, Holding;
    // Page windows in request order, then the windows outside the page map.
    std::vector<TRegisterWindow> Windows;
    // The bulk read, in order: chunk i is read in transfer state 13 + i.
    std::vector<TRegisterWindow> Chunks;
    // Writes (function 16) by request id; Page is the page of the button.
    std::vector<TRegisterWindow> Writes;
    // Ring pointers {size, first, last}: archives hour, day, month (one read),
    // NS journal, operator journal. Their answers start the transfers.
    TRequestId ArchivePointersId = 1, NotStaffPointersId = 2, JournalPointersId = 3;
    TRequestId FirstSearchId = 0;     // date search of state 1; state s uses FirstSearchId + s - 1
    TRequestId LossThreshold = 0;     // losses of lower ids are never retried
    std::vector<TWriteConfirmation> Confirmations;
    std::array<uint16_t, 5> RecordSize{};  // by TArchiveKind
    std::vector<int> LivePages;       // pages the poll re-reads
    std::vector<TRegisterRange> SecretRegisters;
    // Whether the first request of a date search and of the bulk read may be
    // retried (they go out with the retry count the last transfer left, 0,
    // unless the model sets it).
    bool RetryFirstSearchStep = false;
    bool RetryFirstChunk = false;
    // Bulk-read chunks converted each as it lands (true) or both images once
    // after the last chunk (false).
    bool ConvertChunksOnArrival = true;
};

// Transfer states: one integer for the whole multi-request chain.
enum : int {
    tsIdle = 0,
    tsSearchFirst = 1,   // 1..6: date searches month begin/end, day begin/end, hour begin/end
    tsSearchLast = 6,
    tsMonthPages = 7,
    tsDayPages = 8,
    tsHourPages = 9,
    tsNotStaffPages = 10,
    tsJournalPages = 11,
    tsReadAllIdent = 12,
    tsReadAllFirst = 13,  // 13 + i: chunk i of the bulk read
};
constexpr TRequestId IdentificationId = 0;
constexpr TRequestId ArchivePageFirstId = 1000, ArchivePageLastId = 4999;
constexpr TRequestId NotStaffPageId = 5000, NotStaffPageLastId = 14999;
constexpr TRequestId JournalPageId = 15000, JournalPageLastId = 29999;
constexpr uint8_t FunctionArchivePage = 65;
constexpr uint8_t FunctionArchiveSearch = 66;
constexpr int ExchangeRetries = 3;
constexpr size_t SendBufferSize = 510;
constexpr size_t BuilderCapacity = 255;

// Records between ring index first and a later index last in a ring of `size`.
uint16_t RingCount(uint16_t first, uint16_t last, uint16_t size);

// The request/answer/retry/transfer machine of a Modbus heat computer. It keeps
// both register images in host order, the identification state and the state
// of the running transfer; the model supplies its profile and stores the
// records of the pages it receives.
class TModbusExchange {
public:
    enum TMultiRequest { mrArchive, mrNotStaff, mrJournal, mrReadAll };

    TModbusExchange(const TExchangeProfile& profile, IExchangeSender& sender);
    virtual ~TModbusExchange() = default;
    TModbusExchange(const TModbusExchange&) = delete;
    TModbusExchange& operator=(const TModbusExchange&) = delete;

    void SetView(IExchangeView* view) { View = view ? view : &QuietView; }
    const TExchangeProfile& Profile() const { return Prof; }

    // Requests.
    void SendSlaveIdRequest(bool silent);
    // Preceded by an identification request while the instrument is not identified.
    void SendReadRequest(TRequestId id, uint16_t reg, uint16_t count, bool silent);
    // Sends holding registers reg..reg+count-1 of the image in wire order; while
    // the instrument is not identified only the identification goes out.
    void SendWriteRequest(TRequestId id, uint16_t reg, uint16_t count);
    // The write of the profile with this id, from the holding image.
    void SendWrite(TRequestId id);
    void RequestPage(int page, int subPage, bool silent);
    void SendArchivePageRequest(TRequestId id, uint8_t kind, uint16_t start, uint16_t count);
    void SendArchiveIndexRequest();
    void SendReadAllRequest();
    // The read buttons of the archive and journal pages and the bulk read; any
    // of them ends a running transfer instead.
    void MultiRequest(TMultiRequest what);
    // Poll tick: forgets the identification when the channel is closed,
    // otherwise re-reads a live page when auto-request is on and no transfer runs.
    void PollTick(bool chanelOpen, bool autoRequest, int page, int subPage);

    // Channel events.
    void OnRecvPacket(const uint8_t* answer, uint16_t length, TRequestId id);
    void OnLostPacket(TRequestId id);
    void EndTransfer();
    void ResetIdentification() { IdentificationState = 0; }

    const TRegisterWindow* FindWindow(TRequestId id) const;
    const TRegisterWindow* FindWrite(TRequestId id) const;
    uint16_t& InputWord(uint16_t reg) { return InputImage[reg - Prof.Input.FirstRegister]; }
    uint16_t& HoldingWord(uint16_t reg) { return HoldingImage[reg - Prof.Holding.FirstRegister]; }

    // State, named as the frames name it.
    std::vector<uint16_t> InputImage, HoldingImage;
    int IdentificationState = 0;  // 0 not identified, 1 refused, 2 identified
    std::string VersionText;
    uint8_t VersionMajor = 0, VersionMinor = 0;
    int TransferState = tsIdle;
    int PageKind = 0;
    uint16_t PageStart = 0, PageRemaining = 0;
    uint16_t MonthFirst = 0, MonthCount = 0, DayFirst = 0, DayCount = 0, HourFirst = 0, HourCount = 0;
    uint32_t RetryCount = 0;
    TRequestId PageRequestId = 0;
    uint16_t SearchIndex = 0;
    uint16_t DayRingSize = 0, HourRingSize = 0, MonthRingSize = 0;
    std::array<int, 3> ProgressPosition{}, ProgressMaximum{};

protected:
    // The model keeps the records: empty a kind's vector, append n records.
    virtual void ClearRecords(TArchiveKind kind) {}
    virtual void AppendRecords(TArchiveKind kind, const uint8_t* data, size_t count) {}
    // Stores an answered register window (data in wire order); the default
    // copies the whole items it carries and converts exactly those words.
    virtual void StoreWindow(const TRegisterWindow& window, const uint8_t* data, size_t bytes, bool convert);

    IExchangeSender& Sender;
    IExchangeView* View;

private:
    void Send(size_t length, TRequestId id, bool silent, const TPacketSecrets* secrets = nullptr);
    TPacketSecrets SecretsOf(uint16_t reg, uint16_t count, size_t offset, bool inRequest) const;
    void IdentificationAnswer(const uint8_t* answer, uint16_t length);
    void WindowAnswer(const TRegisterWindow& w, const uint8_t* answer, uint16_t length);
    void ChunkAnswer(size_t chunk, const uint8_t* answer, uint16_t length, TRequestId id);
    void SearchAnswer(TRequestId id, const uint8_t* answer, uint16_t length);
    void ArchivePointers();
    void JournalPointers(bool notStaff);
    void StartArchivePages();
    void ArchivePageAnswer(const uint8_t* answer, uint16_t length, TRequestId id);
    void JournalPageAnswer(const uint8_t* answer, uint16_t length, TRequestId id);
    // kind: the record kind the page carries, -1 for one whose records are not taken.
    bool PageIsWhole(const uint8_t* answer, uint16_t length, int kind) const;
    // The next archive page, or the end when the page ids are spent.
    void SendNextArchivePage();
    void SetProgress(TProgressBar bar, int position, int maximum);
    const TRegisterWindow* Chunk(int state) const;
    void ShowAllPages();

    const TExchangeProfile& Prof;
    IExchangeView QuietView;
    uint8_t SendBuffer[SendBufferSize] = {};
};

// Texts the transfers write to the console.
namespace exchange_text {
extern const char* const CrcError;          // "Ошибка CRC"
extern const char* const UnknownVersion;    // "Неизвестная версия прибора"
extern const char* const RetriesExhausted;  // "Истекли попытки запроса"
}  // namespace exchange_text

}  // namespace devcommon
