#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "devices/kit/frame/smallunit.h"

class QProgressBar;
class TGoodTable;

namespace devcommon {

// How the end of a period is put in a search by date: the unit wants the
// first record after the period.
enum class TPeriodEnd : uint8_t {
    DayByteRaised,    // the end's day byte + 1, as it is (day 32, no roll-over)
    MonthByteRaised,  // the end's month byte + 1, as it is (month 13)
    NextCalendarDay,  // the calendar day after the end (31 December -> 1 January)
};

// One archive of a unit in the order a read takes them.
struct TRingArchive {
    uint8_t Kind;            // kind byte of functions 65 and 66
    int AnswerKind;          // byte 2 of a page answer that carries its records; -1: any no other archive claims
    uint16_t RingRegister;   // {size, first, last} from here in the input image
    const char* CheckBox;    // chooses it for a read
    int PageState;           // transfer state while its pages are read
    int BeginState, EndState;            // states of its two searches by date
    TRequestId BeginSearch, EndSearch;   // and their request ids
    TPeriodEnd End;
};

// The whole ring transfer of a unit as tables: its archives, its journal,
// the request ids and the record sizes.
struct TRingProfile {
    std::vector<TRingArchive> Archives;  // in reading order (searches and pages)
    size_t ArchiveRecordSize;
    uint8_t JournalKind;
    uint16_t JournalRingRegister;
    size_t JournalRecordSize;
    int JournalState;
    TRegisterWindow ArchivePointers, JournalPointers;  // ids and windows of the ring reads
    TRequestId ArchiveFirstId, ArchiveLastId;  // page ids of one archive read
    TRequestId JournalFirstId, JournalLastId;  // page ids of one journal read
    TRequestId FirstSearchId;  // losses of lower ids are not the transfer's
    int PageRecords;           // at most this many records per page request
};

// Where a ring transfer stands within one archive.
struct TRingCursor {
    uint16_t Begin = 0, Count = 0, RingSize = 0;
};

// A small unit that reads archives and a journal out of ring buffers page by
// page (function 65), whole or for a period found by date (function 66). One
// request of a transfer is in flight at a time; the next goes out from the
// answer or the loss of the one before. Pages that bring nothing, carry less
// than they claim or run past their request ids end in a console line, never
// in a silent stall.
class TRingUnitFrame : public TSmallUnitFrame {
    Q_OBJECT
public:
    TRingUnitFrame(QWidget* owner, const TSmallUnitProfile& profile, const TRingProfile& rings);
    ~TRingUnitFrame() override;

    void OnLostPacket(TRequestId id) override;
    void EndTransfer() override;
    // The data file: what DataFile() names, in that order.
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;

    // "Считать" of the archive or the journal page: starts a read, or ends the running one.
    void MultiRequest(QObject* sender);
    void SendArchivePageRequest(TRequestId id, int kind, uint16_t start, uint16_t count);
    void SendArchiveIndexRequest();

    // Selection in one archive grid moves the other to the first record of
    // the same date, when it has one.
    void SyncArchiveGrids(int from, TGoodTable* fromGrid, int to, TGoodTable* toGrid);

    int32_t TransferKind = 0;
    uint16_t PageStart = 0, PageRemaining = 0;
    int32_t Retries = 0;
    int32_t PageRequestId = 0;
    uint16_t SearchIndex = 0;
    // By archive, in the order of the profile's archives.
    TRingCursor Cursor[4];

    QProgressBar* ArchiveProgressBar = nullptr;
    QProgressBar* JournalProgressBar = nullptr;

    // The archive number of the journal in the hooks below.
    static constexpr int kJournal = -1;

    // Set while one archive grid moves the other (one for the whole process).
    static bool SyncFlag;

protected:
    // What the unit's data file holds: the file, the values of its two
    // binding tables and its record sections.
    struct TRingDataFile {
        const TUnitFile& File;
        TBindingTable Current, Settings;
        std::vector<TUnitRecordSection> Records;
    };
    virtual TRingDataFile DataFile() = 0;

    // ---- hooks: the unit's record vectors and grids -------------------------------
    // archive: index into the profile's archives, or kJournal.
    virtual void ClearRecords(int archive) = 0;
    virtual void TakeRecord(int archive, const uint8_t* bytes) = 0;
    virtual void FillRecords(int archive) = 0;
    virtual size_t RecordCount(int archive) const = 0;
    // Year - 2000, month and day: the first three bytes of every record.
    virtual const uint8_t* RecordBytes(int archive, size_t i) const = 0;

    void OtherAnswer(const uint8_t* data, uint16_t length, TRequestId id) override;
    // The ring registers of the archives or the journal have been read.
    void ArchivePointers();
    void JournalPointers();

private:
    bool Checked(const char* box) const;
    int ArchiveOfPageState(int state) const;
    void FillArchives();
    void SectionStart();
    void StartArchive(size_t a);
    void SearchAnswer(TRequestId id, uint16_t length, const uint8_t* data);
    void PageAnswer(const uint8_t* data, uint16_t length, bool journal);
    // A page that brought nothing usable: a loss of its request.
    void LosePage();
    // Ends a read the line cut short; one in an archive's pages says it is incomplete.
    void EndEarly();
    // False (and the read ended) when the page ids up to last are used up.
    bool IdsLeft(TRequestId last);

    const TRingProfile& Rings;
    // The record size of the pages now asked for, shared with the channels' length rule.
    std::shared_ptr<std::atomic<size_t>> PageRecordSize;
    uint64_t PageLengthRule = 0;
};

namespace ringtransfer_text {
extern const char* const RetriesOut;  // "Истекли попытки запроса"
extern const char* const Incomplete;  // "Архив считан не полностью"
extern const char* const JournalIncomplete;  // "Журнал считан не полностью"
}  // namespace ringtransfer_text

}  // namespace devcommon
