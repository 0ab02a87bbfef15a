#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "services/chaneltypes.h"
#include "devices/kit/exchange/registerimage.h"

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
    // Whether the channel is open: a loss while it is closed ends the transfer
    // instead of being repeated. A sender without a channel counts as open.
    virtual bool IsChanelOpen() { return true; }
};

// The sender wired to SendPacket, ConsoleMessage, GetNetAddress,
// ResetSaveFileName and IsChanelOpen.
IExchangeSender& ServiceSender();

enum TProgressBar { pbArchive = 0, pbNotStaff = 1, pbJournal = 2 };
enum TTableSet { tsArchiveTables, tsNotStaffTable, tsJournalTable };
// Refills the grids of a table set; the archives month first, then day and hour.
template <class Pages>
void FillTableSet(Pages& pages, TTableSet set)
{
    switch (set) {
    case tsArchiveTables:
        pages.FillMonthArchiveTable();
        pages.FillDayArchiveTable();
        pages.FillHourArchiveTable();
        break;
    case tsNotStaffTable: pages.FillNotStaffTable(); break;
    case tsJournalTable: pages.FillJournalTable(); break;
    }
}
// Archive and journal kinds as the program keeps their records. The models
// with three archives number them the same on the wire (first byte of the
// page and search functions); a profile with more archives maps each to its
// own wire byte (TArchiveKindEntry).
enum TArchiveKind { akHour = 0, akDay = 1, akMonth = 2, akNotStaff = 3, akJournal = 4 };
// The running-total archives only some models keep; outside the enumeration
// so that the switches of the three-archive models stay complete.
constexpr TArchiveKind akTotalDay = TArchiveKind(5), akTotalMonth = TArchiveKind(6);
constexpr int ArchiveKindCount = 7;
struct TPeriodDate {
    int Year = 0, Month = 0, Day = 0;
};
// The microcontroller identification (function 79): the twelve bytes after
// the function byte and their fields (multi-byte fields low byte first).
struct TMicroId {
    uint8_t HardRev = 0, FirmRev = 0;
    uint32_t LotId = 0;
    uint16_t XPos = 0, YPos = 0, Test = 0;
    std::array<uint8_t, 12> Bytes{};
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
    // The instrument has just been identified (its version is accepted).
    virtual void Identified() {}
    // A microcontroller identification answer of the right length.
    virtual void ShowMicroId(const TMicroId& id) {}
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
    // The parts byte of an archive read, from `all` (every part the profile
    // knows); asked when the page read starts.
    virtual uint8_t ArchiveParts(uint8_t all) { return all; }
};

// A register window: what one request id reads and where its answer lands.
// Page is the page whose read buttons and polls ask for it, -1 for a window
// that only a transfer, the calibration or a write asks for.
// HeatSystem: the heat system (0 or 1) whose page asks for it, -1 for a
// window every heat system of the page reads.
struct TRegisterWindow {
    int Page;
    TRequestId Id;
    uint16_t Register;
    uint16_t Count;
    int HeatSystem = -1;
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

// One archive of a model with a table of archive kinds, in the order the
// archives are searched and read.
struct TArchiveKindEntry {
    TArchiveKind Kind;      // which records, which check box
    uint8_t Wire;           // kind byte of the page and search functions
    uint8_t PointerOffset;  // its {size, first, last} in the archive pointer block
    bool EndByMonth;        // a period's end is searched a month on (else a day on)
};
// One part of an assembled archive record: present on the wire when Flag is
// set in the parts byte of the page answer, stored at Offset.
struct TArchivePart {
    uint8_t Flag;
    uint16_t Offset, Size;
};
// A model the identification answer names.
struct TIdentModel {
    const char* Tag;            // characters from byte 3 on
    int Modification;           // the byte at ModificationOffset; -1: not looked at
    uint8_t ModelFlag;
    const char* VersionFormat;  // printf format of major and minor
};
// Identification answers of a fixed length that name the model by tag (and
// modification byte). Length 0: the classic answer, IdentTag and four version
// bytes.
struct TIdentification {
    uint16_t Length = 0;
    // A tag every model of the family shares: an answer with it and an unknown
    // modification still identifies the instrument, with no version text. An
    // answer without it, and without FamilyTag an unknown tag, is refused.
    const char* FamilyTag = nullptr;
    int ModificationOffset = -1;
    uint8_t MajorOffset = 11, MinorOffset = 12;
    std::vector<TIdentModel> Models;
    uint8_t InitialModelFlag = 0;
    // When set, the model's VersionFormat takes the four bytes from here on
    // instead of major and minor.
    int FormatOffset = -1;
};

// Everything in which one Modbus heat computer differs from another in its
// exchange. A model writes one of these; the engine below runs it.
struct TExchangeProfile {
    const char* IdentTag = "";        // six characters at bytes 3..8 of the identification answer
    const char* VersionFormat = "";   // printf format of the four version bytes 9..12
    uint8_t MaxMajor = 0;             // highest firmware major version accepted
    TImageShape Input, Holding;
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
    std::array<uint16_t, ArchiveKindCount> RecordSize{};  // by TArchiveKind, for records taken whole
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
    // Archives in search and read order; empty: month, day, hour, each with
    // its kind as wire byte and its ring at 3 x kind in the pointer block.
    std::vector<TArchiveKindEntry> ArchiveKinds;
    uint8_t NotStaffWire = akNotStaff, JournalWire = akJournal;
    // Archive records in parts: each record is assembled into
    // AssembledRecordSize zeroed bytes from the parts its page carries, and
    // the page's parts byte says how long a record is on the wire. Empty:
    // records come whole (RecordSize).
    std::vector<TArchivePart> RecordParts;
    uint16_t AssembledRecordSize = 0;
    // Where one kind's records have parts of other sizes than RecordParts:
    // that kind's parts, its records RecordSize[kind] bytes once assembled.
    std::array<std::vector<TArchivePart>, ArchiveKindCount> KindRecordParts;
    // A record may come in pieces over several pages: a page that brings only
    // some parts leaves the record open, and the next page asks at the same
    // start for the parts still missing (the request's parts byte is the
    // parts wanted minus those received).
    bool AssembleAcrossPages = false;
    // The windows a finished read-all shows, in this order; empty: every page
    // window once, by id.
    std::vector<TRequestId> ReadAllShown;
    // Heat contours whose windows the pages read one contour at a time: the
    // sub-page of RequestPage is the contour, and a contour out of range
    // reads none of them. 0: a sub-page other than 0 is the second heat system.
    int ContourCount = 0;
    TIdentification Identification;
    // A read-all of an identified instrument starts with its first chunk.
    bool SkipKnownIdentification = false;
    // While the chunks of a read-all run, page reads and writes are refused.
    bool RefuseDuringReadAll = false;
    // Request id of the microcontroller identification (function 79); 0: none.
    TRequestId MicroIdId = 0;
};

// Transfer states: one integer for the whole multi-request chain. The values
// below are those of a profile with three archives; with N archives the
// searches are 1..2N, the archive pages 2N+1..3N, then the two journals, the
// identification of the bulk read and its chunks (TModbusExchange tells them).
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
constexpr uint8_t FunctionMicroId = 79;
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
    virtual ~TModbusExchange();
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
    // A write the page sent without registers it left out (a password the
    // instrument never gave) is confirmed with leftOut instead of the
    // profile's line, which would claim what did not go out.
    void SendWriteRequest(TRequestId id, uint16_t reg, uint16_t count, const std::string& leftOut = {});
    // The write of the profile with this id, from the holding image.
    void SendWrite(TRequestId id);
    void RequestPage(int page, int subPage, bool silent);
    void SendArchivePageRequest(TRequestId id, uint8_t kind, uint16_t start, uint16_t count);
    void SendArchiveIndexRequest();
    void SendReadAllRequest();
    // Function 79; goes out whether or not the instrument is identified.
    void SendMicroIdRequest();
    // With RefuseDuringReadAll and a read-all's chunks running: says so on the
    // console and returns true. Page reads and writes ask it first.
    bool RefuseWhileReadAll();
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
    // The channel closed; a model with copies of what it read clears them too.
    virtual void ResetIdentification();
    // The instrument behind the page may have changed (a closed channel, a
    // data file loaded): nothing in the holding image counts as its answer.
    void ForgetAnswers();

    const TRegisterWindow* FindWindow(TRequestId id) const;
    // The archives in read order and the transfer states of this profile.
    const std::vector<TArchiveKindEntry>& ArchiveKinds() const { return Kinds; }
    int SearchLastState() const { return 2 * int(Kinds.size()); }
    int PagesFirstState() const { return SearchLastState() + 1; }
    int PagesLastState() const { return 3 * int(Kinds.size()); }
    int NotStaffPagesState() const { return PagesLastState() + 1; }
    int JournalPagesState() const { return PagesLastState() + 2; }
    int ReadAllIdentState() const { return PagesLastState() + 3; }
    int ReadAllFirstState() const { return PagesLastState() + 4; }
    const TRegisterWindow* FindWrite(TRequestId id) const;
    uint16_t& InputWord(uint16_t reg) { return InputImage[reg - Prof.Input.FirstRegister]; }
    uint16_t& HoldingWord(uint16_t reg) { return HoldingImage[reg - Prof.Holding.FirstRegister]; }
    // Whether the holding register's value came in an answer of the instrument.
    bool HoldingAnswered(uint16_t reg) const;

    // State, named as the frames name it.
    std::vector<uint16_t> InputImage, HoldingImage;
    // Holding registers an answer filled, by offset in HoldingImage.
    std::vector<uint8_t> HoldingFromAnswer;
    // The net address those answers came from: another address is another instrument.
    uint8_t AnsweredAddress = 0;
    // Per write id, the line that confirms a write sent with registers left out.
    std::map<TRequestId, std::string> LeftOutLines;
    int IdentificationState = 0;  // 0 not identified, 1 refused, 2 identified
    std::string VersionText;
    uint8_t VersionMajor = 0, VersionMinor = 0;
    uint8_t ModelFlag = 0;  // of the model the last accepted identification named
    // The last identification answer of the profile's length and tag, whole:
    // a model that reads more of it than the version (configuration bytes).
    std::vector<uint8_t> IdentAnswer;
    int TransferState = tsIdle;
    int PageKind = 0;       // wire kind of the pages being read
    uint8_t PartsMask = 0;  // parts byte of page requests, set when an archive read starts
    // Parts of the record being assembled that have arrived (AssembleAcrossPages).
    uint8_t ReceivedParts = 0;
    uint16_t PageStart = 0, PageRemaining = 0;
    // Range to read and ring size of each archive, by TArchiveKind.
    std::array<uint16_t, ArchiveKindCount> RangeFirst{}, RangeCount{}, RingSize{};
    uint16_t &MonthFirst = RangeFirst[akMonth], &MonthCount = RangeCount[akMonth];
    uint16_t &DayFirst = RangeFirst[akDay], &DayCount = RangeCount[akDay];
    uint16_t &HourFirst = RangeFirst[akHour], &HourCount = RangeCount[akHour];
    uint32_t RetryCount = 0;
    TRequestId PageRequestId = 0;
    uint16_t SearchIndex = 0;
    uint16_t &DayRingSize = RingSize[akDay], &HourRingSize = RingSize[akHour], &MonthRingSize = RingSize[akMonth];
    std::array<int, 3> ProgressPosition{}, ProgressMaximum{};

protected:
    // The model keeps the records: empty a kind's vector, append n records.
    virtual void ClearRecords(TArchiveKind kind) {}
    virtual void AppendRecords(TArchiveKind kind, const uint8_t* data, size_t count) {}
    // What an AppendRecords does with records taken whole: count records of
    // the answer's bytes at the end of the vector; returns the first of them.
    template <class Record>
    static Record* AppendRecordBytes(std::vector<Record>& to, const uint8_t* data, size_t count)
    {
        const size_t at = to.size();
        to.resize(at + count);
        std::memcpy(static_cast<void*>(to.data() + at), data, count * sizeof(Record));
        return to.data() + at;
    }
    // Stores an answered register window (data in wire order); the default
    // copies the whole items it carries and converts exactly those words.
    virtual void StoreWindow(const TRegisterWindow& window, const uint8_t* data, size_t bytes, bool convert);
    // Notes the first `words` holding registers of the window as answered.
    void MarkAnswered(const TRegisterWindow& window, size_t words);
    // The same into the given images.
    void StoreWindowInto(const TRegisterWindow& window, const uint8_t* data, size_t bytes, bool convert,
                         std::vector<uint16_t>& input, std::vector<uint16_t>& holding) const;
    // The bulk read's chunks that are converted once, after the last, gather
    // in a copy of the images in wire order: a read that ends early leaves the
    // images the pages show as they were.
    void StartReadAllChunks();
    std::vector<uint16_t> ReadAllInput, ReadAllHolding;
    // A window in host order is about to be shown (after its answer, or after
    // the bulk read): what must outlive the next answer is copied out here.
    virtual void WindowReady(TRequestId id) {}

    IExchangeSender& Sender;
    IExchangeView* View;

private:
    void Send(size_t length, TRequestId id, bool silent, const TPacketSecrets* secrets = nullptr);
    TPacketSecrets SecretsOf(uint16_t reg, uint16_t count, size_t offset, bool inRequest) const;
    void IdentificationAnswer(const uint8_t* answer, uint16_t length);
    void TableIdentificationAnswer(const uint8_t* answer, uint16_t length);
    void IdentificationAccepted();
    void IdentificationRefused(bool sayUnknownVersion);
    void MicroIdAnswer(const uint8_t* answer, uint16_t length);
    void WindowAnswer(const TRegisterWindow& w, const uint8_t* answer, uint16_t length);
    void ChunkAnswer(size_t chunk, const uint8_t* answer, uint16_t length, TRequestId id);
    void SearchAnswer(TRequestId id, const uint8_t* answer, uint16_t length);
    void ArchivePointers();
    void JournalPointers(bool notStaff);
    void StartArchivePages();
    void ArchivePageAnswer(const uint8_t* answer, uint16_t length, TRequestId id);
    void JournalPageAnswer(const uint8_t* answer, uint16_t length, TRequestId id);
    // The archive of a wire kind byte; null for a kind not in the table.
    const TArchiveKindEntry* ArchiveOfWire(uint8_t wire) const;
    // Bytes one record of this kind takes in a page whose parts byte is
    // `parts`; 0 for a kind whose records are not taken.
    size_t WireRecordSize(int kind, uint8_t parts) const;
    // The rule that tells the channels how long a page answer is.
    uint64_t PageLengthRule = 0;
    // kind: the record kind the page carries, -1 for one whose records are not taken.
    bool PageIsWhole(const uint8_t* answer, uint16_t length, int kind) const;
    // Reads the first archive at or after table position `from` with records
    // to read; without one the archive read is done.
    void StartArchiveAt(size_t from);
    // Ends a transfer whose channel closed under it; a read of records says
    // it has only part of them.
    void EndOnClosedChanel();
    void AppendPage(TArchiveKind kind, const uint8_t* records, uint8_t parts, size_t count);
    const std::vector<TArchivePart>& PartsOf(int kind) const;
    // A page of a model whose records may span pages; false when the page
    // counts as lost.
    bool AssemblePage(TArchiveKind kind, const uint8_t* answer, uint16_t length);
    // The next archive page, or the end when the page ids are spent.
    void SendNextArchivePage();
    void SetProgress(TProgressBar bar, int position, int maximum);
    const TRegisterWindow* Chunk(int state) const;
    void ShowAllPages();

    const TExchangeProfile& Prof;
    std::vector<TArchiveKindEntry> Kinds;
    std::vector<uint8_t> Assembled;
    std::vector<uint8_t> PartRecord;  // the record being assembled across pages
    IExchangeView QuietView;
    uint8_t SendBuffer[SendBufferSize] = {};
};

// Texts the transfers write to the console.
namespace exchange_text {
extern const char* const CrcError;          // "Ошибка CRC"
extern const char* const UnknownVersion;    // "Неизвестная версия прибора"
extern const char* const RetriesExhausted;  // "Истекли попытки запроса"
extern const char* const UnknownModel;      // "Неизвестная модификация"
extern const char* const RepeatAfterReadAll;  // "Повторите запрос после чтения параметров"
}  // namespace exchange_text

}  // namespace devcommon
