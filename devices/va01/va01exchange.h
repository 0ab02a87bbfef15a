#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "services/chaneltypes.h"
#include "devices/va01/va01archive.h"
#include "devices/va01/va01initblock.h"
#include "devices/va01/va01protocol.h"

namespace GU01_namespace {

// Where the exchange sends and reports: the main window's SendPacket, WakeUp
// and ConsoleMessage in the program, recorders or a channel in tests. An
// unset function is simply not called.
struct TExchangeLink {
    std::function<void(const uint8_t* data, uint16_t length, TRequestId id, bool silent)> Send;
    std::function<void(uint8_t flag)> WakeUp;
    std::function<void(const std::string& text)> Console;  // a line with the time
    // The computer's clock, for the date and time of an initialisation and
    // the default lower limit of an archive read.
    std::function<TDateTime()> Now;
    // Whether the channel is open; unset counts as open.
    std::function<bool()> IsOpen;
};

enum TGU01Bar { gbArchive = 0, gbJournal = 1 };

// What the exchange asks of the page. Every method has a quiet default, so a
// test overrides only what it looks at.
class IGU01View {
public:
    virtual ~IGU01View() = default;
    virtual void ShowCurrentValues() {}
    virtual void ShowInitParams(uint8_t mode) {}
    // Reads the settings controls into Settings; false (its message already
    // on the console) when a value is out of range.
    virtual bool CheckInitParams(uint8_t mode) { return true; }
    virtual bool ZeroCountersOnInitialization() { return false; }
    virtual void FillDayArchiveTable() {}
    virtual void FillHourArchiveTable() {}
    virtual void FillJournalTable() {}
    virtual void ShowProgress(TGU01Bar bar, int position, int maximum) {}
    // Choices of the archive page: "До даты" with its date, "Часовой".
    virtual bool PeriodRead() { return false; }
    virtual TDateTime PeriodEnd() { return 0; }
    virtual bool HoursWanted() { return false; }
    // 0 the КАВ adapter, 1 КЛР.RS232, 2 OV-01; only 0 exchanges.
    virtual int InterfaceKind() { return 0; }
};

// The VA-01's step machine: every request carries flags * 256 + step, and the
// answer or loss that comes back with it moves the exchange on. It owns what
// the exchange reads and writes (the archive container, the initialisation
// block and its decoded record); the page shows them.
class TGU01Exchange {
public:
    enum TTransferState { tsIdle = 0, tsDays = 1, tsHours = 2, tsJournal = 3 };
    enum TWriteKind { wkCounters, wkParams, wkInitialise };
    static constexpr int RetryCount = 3;
    static constexpr size_t RequestBufferSize = 510;

    explicit TGU01Exchange(TExchangeLink link);
    ~TGU01Exchange();
    TGU01Exchange(const TGU01Exchange&) = delete;
    TGU01Exchange& operator=(const TGU01Exchange&) = delete;

    void SetView(IGU01View* view) { View = view ? view : &QuietView; }

    // The first request of a page's read: page 0 the current values, pages 3
    // and 4 the initialisation block; other pages read from their buttons.
    void SendPageRequest(int page, bool silent);
    // The archive (FlagArchive) or journal (FlagJournal) button; ends a
    // running record read instead.
    void MultiRequest(TFlag which);
    // The write buttons: the block is read twice, then written.
    void SetParam(TWriteKind kind);

    void OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id);
    void OnLostPacket(TRequestId id);
    void EndTransfer();

    // State, named as the page names it.
    std::array<uint8_t, RequestBufferSize> RequestBuffer{};
    int32_t TransferState = tsIdle;
    int32_t RemainingTotal = 0, RemainingDays = 0, RemainingHours = 0, RemainingJournal = 0;
    archive_klr<rv2_layout> ArchiveStore;
    std::array<uint8_t, InitBlockLength> InitBlock{};
    InitParams Settings;
    uint8_t NextRecordByte = CmdNextRecordA;
    int32_t Retries = 0;
    int ArchiveProgress = 0, JournalProgress = 0;

private:
    void SendCommand(uint8_t command, TRequestId id, bool silent);
    void SendClose() { SendCommand(CmdClose, 0, true); }
    void Message(const std::string& text);
    TDateTime Now() const;

    void StartCurrentValues(uint8_t flags, bool silent);
    void StartBlockRead(uint8_t flags, bool silent);
    void CurrentValuesReply(const uint8_t* data, uint16_t length, uint8_t flags);
    void BlockReply(const uint8_t* data, uint16_t length, uint8_t step, uint8_t flags);
    void WriteBlock(uint8_t mode, uint8_t command, TRequestId id);
    void StartArchive();
    void StartJournal();
    // Length and first byte of a record reply, then its check: false when
    // the read ended or the record is asked again.
    bool TakeRecord(const uint8_t* data, uint16_t length, uint16_t expected, std::initializer_list<uint8_t> firsts);
    void ArchiveReply(const uint8_t* data, uint16_t length);
    void JournalReply(const uint8_t* data, uint16_t length);
    // A record to be asked again: the same next-record byte, while repeats last.
    void RepeatRecord();
    void SendNextRecord();
    void Progress(TGU01Bar bar, int position, int maximum);

    TExchangeLink Link;
    IGU01View QuietView;
    IGU01View* View = &QuietView;
    int ArchiveMaximum = 0;
    // The reply length of the next-record command last sent (that of the
    // archive or journal being read), shared with the channels' length rule.
    std::shared_ptr<std::atomic<uint16_t>> NextRecordLength = std::make_shared<std::atomic<uint16_t>>(0);
    uint64_t LengthRule = 0;
};

}  // namespace GU01_namespace
