/*
 * Runs the dialogue with the unit over one link: each start method sends a first command,
 * OnRecvPacket dispatches every reply on the step packed into its request id, and each handler
 * sends the next command, so a chain such as wake, time and version, current values, then an
 * archive or journal read advances one reply at a time. Flags packed into the id carry the chain's
 * purpose to its end. The record reads keep their state in TransferState, NextRecordByte, Retries
 * and the remaining counts, store what they take in ArchiveStore and report through View and
 * Message, and EndTransfer returns them to idle.
 */
#include "devices/va01/va01exchange.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "channels/commandanswer.h"
#include "devices/va01/va01current.h"
#include "platform/exception.h"

namespace GU01_namespace {

TGU01Exchange::TGU01Exchange(TExchangeLink link) : Link(std::move(link)) {
    // Today's midnight is the default lower limit of an archive read; StartArchive may raise it
    // and stores the result back here.
    ArchiveStore.InitTime = std::floor(Now());
    // The length of a reply that repeats its command follows from the
    // command and, for a next record, from what is being read; told, the
    // channel's read ends with the reply instead of waiting out the byte
    // time-out. A reply that starts otherwise (a refusal, a leading 0xFF) and
    // the replies of no fixed length (the wake-up's, the close's) are left to
    // the time-out. The rule runs on the channel's thread.
    LengthRule = SetCommandAnswerLength([next = NextRecordLength](const uint8_t* request, size_t requestLength,
                                                                    const uint8_t* answer, size_t got) -> size_t {
        // Only one-byte commands get a length; 0 leaves the read to the time-out.
        if (requestLength != 1 || got == 0) return 0;
        // A record reply may start with any of the record command bytes, not only the one
        // requested.
        const bool record = answer[0] == CmdHourArchive || answer[0] == CmdDayArchive || answer[0] == CmdJournal ||
                            answer[0] == CmdNextRecordA || answer[0] == CmdNextRecordB;
        switch (request[0]) {
            case CmdTimeVersion: return answer[0] == CmdTimeVersion ? TimeVersionLength : 0;
            case CmdCurrentValues: return answer[0] == CmdCurrentValues ? CurrentValuesLength : 0;
            case CmdDayArchive: return record ? DayReplyLength : 0;
            case CmdHourArchive: return record ? HourReplyLength : 0;
            case CmdJournal: return record ? JournalReplyLength : 0;
            case CmdNextRecordA:
            // The lambda holds its own copy of the pointer, so it reads the length SendCommand
            // stored before sending.
            case CmdNextRecordB: return record ? next->load() : 0;
            default: return 0;
        }
    });
}

// Removes the rule set in the constructor so the channel stops applying it.
TGU01Exchange::~TGU01Exchange() { ClearCommandAnswerLength(LengthRule); }

TDateTime TGU01Exchange::Now() const {
    // A clock given by the link replaces the system clock, so the read limit and the
    // initialisation stamp follow it.
    return Link.Now ? Link.Now() : QDateTimeToDateTime(QDateTime::currentDateTime());
}

void TGU01Exchange::Message(const std::string& text) {
    if (Link.Console) Link.Console(text);
}

void TGU01Exchange::SendCommand(uint8_t command, TRequestId id, bool silent) {
    // The length is stored before the command goes out, so the channel thread sees it when the
    // reply arrives; with no read running it is 0 and the time-out ends the read.
    if (command == CmdNextRecordA || command == CmdNextRecordB)
        NextRecordLength->store(TransferState == tsDays    ? DayReplyLength
                                : TransferState == tsHours ? HourReplyLength
                                : TransferState == tsJournal ? JournalReplyLength
                                                             : 0);
    RequestBuffer[0] = command;
    if (Link.Send) Link.Send(RequestBuffer.data(), 1, id, silent);
}

void TGU01Exchange::Progress(TGU01Bar bar, int position, int maximum) { View->ShowProgress(bar, position, maximum); }

// ---------------------------------------------------------------------------
// Starting an exchange

void TGU01Exchange::StartCurrentValues(uint8_t flags, bool silent) {
    // Wake, then time and version, then current values; each reply handler passes the flags on in
    // its next request id.
    if (Link.WakeUp) Link.WakeUp(1);
    SendCommand(CmdWake, MakeRequestId(flags, StepWake), silent);
}

// The block read starts with the flash version, and the initialisation block is read twice after
// it.
void TGU01Exchange::StartBlockRead(uint8_t flags, bool silent) {
    if (Link.WakeUp) Link.WakeUp(0);
    SendCommand(CmdVersion, MakeRequestId(flags, StepVersion), silent);
}

void TGU01Exchange::SendPageRequest(int page, bool silent) {
    switch (page) {
        case 0:
            // Pages 0, 3 and 4 act only on interface kind 0; page 0 returns silently otherwise,
            // pages 3 and 4 say why.
            if (View->InterfaceKind() != 0) return;
            StartCurrentValues(FlagNone, silent);
            break;
        case 3:
        case 4:
            if (View->InterfaceKind() != 0) {
                Message("Данные доступны только через адаптер КАВ в режиме инициализации");
                return;
            }
            StartBlockRead(FlagNone, silent);
            break;
        default:
            break;
    }
}

void TGU01Exchange::MultiRequest(TFlag which) {
    // A press while a read runs stops it, keeping what was taken so far.
    if (TransferState != tsIdle) {
        EndTransfer();
        return;
    }
    if (which != FlagArchive && which != FlagJournal) return;
    if (View->InterfaceKind() != 0) return;
    // The read itself starts only once the current values are decoded; CurrentValuesReply looks at
    // the flag.
    StartCurrentValues(which, false);
}

void TGU01Exchange::SetParam(TWriteKind kind) {
    // Only a counter write checks the counter coding; parameter writes and initialisation check
    // the parameter coding, and any kind that is neither counters nor parameters takes the
    // initialise flag.
    const uint8_t mode = kind == wkCounters ? EncodeCounters : EncodeParams;
    const uint8_t flag = kind == wkCounters ? FlagWriteCounters : kind == wkParams ? FlagWriteParams : FlagInitialise;
    if (View->InterfaceKind() != 0) {
        Message("Команда доступна только через адаптер КАВ в режиме инициализации");
        return;
    }
    try {
        // Checked before anything is sent; the write itself follows the block read in BlockReply,
        // so the unit's block is read twice and compared first.
        if (View->CheckInitParams(mode)) StartBlockRead(flag, false);
    } catch (const Exception& e) {
        Message(e.what());
    }
}

// ---------------------------------------------------------------------------
// Answers

void TGU01Exchange::OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id) {
    // Step and flags come back packed into the id given at send time.
    const uint8_t step = StepOf(id), flags = FlagsOf(id);
    switch (step) {
        case StepClose:
            return;  // nobody waits for an answer to CmdClose
        case StepWake:
            // A wake reply of the wrong length stops the chain here.
            if (length != WakeReplyLength) {
                Message("Ошибка при выводе из спящего режима");
                return;
            }
            // Any other byte than the echo leaves a command open on the unit.
            if (data[0] != CmdWake) SendClose();
            SendCommand(CmdTimeVersion, MakeRequestId(flags, StepTimeVersion), false);
            return;
        case StepTimeVersion:
            if (!ReplyAccepted(data, length, TimeVersionLength, {CmdTimeVersion}, true)) {
                Message("Ошибка при времени и версии");
                return;
            }
            // A wrong version or an impossible time is only reported: the chain goes on to the
            // current values either way, and a non-digit result passes without a message.
            switch (ArchiveStore.CheckTimeVersion(data)) {
                case DcdWrongVersion:
                    Message("Неправильная версия прибора");
                    break;
                case DcdRefused:
                    Message("Неправильное текущее время или время инициализации прибора");
                    break;
                default:
                    break;
            }
            SendClose();
            SendCommand(CmdCurrentValues, MakeRequestId(flags, StepCurrentValues), false);
            return;
        case StepCurrentValues:
            CurrentValuesReply(data, length, flags);
            return;
        case StepVersion:
            // A single NotInitMode byte means the unit is not in initialisation mode, and nothing
            // more is sent.
            if (length == 1 && data[0] == NotInitMode) {
                Message("Необходимо перейти в режим инициализации");
                return;
            }
            DropLeadingFF(data, length);
            if (!ReplyAccepted(data, length, VersionLength, {CmdVersion}, false)) {
                Message("Ошибка при запросе версии Flash");
                return;
            }
            Message(VersionLine(data));
            // First of two reads of the same block.
            SendCommand(CmdReadInit, MakeRequestId(flags, StepReadInit1), false);
            return;
        case StepReadInit1:
        case StepReadInit2:
        case StepInitialise:
        case StepWriteParams:
        case StepWriteCounters:
            BlockReply(data, length, step, flags);
            return;
        case StepArchive:
            if (TransferState == tsDays || TransferState == tsHours) ArchiveReply(data, length);
            return;
        case StepJournal:
            if (TransferState == tsJournal) JournalReply(data, length);
            return;
        default:
            return;
    }
}

void TGU01Exchange::CurrentValuesReply(const uint8_t* data, uint16_t length, uint8_t flags) {
    // A reply that cannot be decoded is refused like one with a wrong check.
    bool decoded = ReplyAccepted(data, length, CurrentValuesLength, {CmdCurrentValues}, true);
    if (decoded) {
        try {
            // On a throw Current keeps its previous values, since the decoder assigns only at the
            // end.
            DecodeCurrentValues(ArchiveStore.Current, data);
        } catch (DCDResult) {
            decoded = false;
        } catch (const std::exception&) {
            decoded = false;
        }
    }
    if (!decoded) {
        Message("Ошибка при чтении текущих параметров");
        return;
    }
    SendClose();
    View->ShowCurrentValues();
    // Without flags this was a plain current-values read; with both the archive and the journal
    // flag only the archive read starts.
    if (flags == FlagNone) {
        Message("Текущие параметры считаны");
        SendClose();
    } else if (flags & FlagArchive) {
        StartArchive();
    } else if (flags & FlagJournal) {
        StartJournal();
    }
}

void TGU01Exchange::BlockReply(const uint8_t* data, uint16_t length, uint8_t step, uint8_t flags) {
    if (length == 1 && data[0] == NotInitMode) {
        Message("Необходимо перейти в режим инициализации");
        return;
    }
    DropLeadingFF(data, length);
    if (!ReplyAccepted(data, length, InitBlockLength, {CmdInitialise, CmdReadInit, CmdWriteInit}, false)) {
        Message("Ошибка при чтении параметров инициализации");
        return;
    }
    if (step == StepReadInit1) {
        // The first copy is kept and the same command sent again for the second.
        std::copy_n(data, InitBlockLength, InitBlock.begin());
        SendCommand(CmdReadInit, MakeRequestId(flags, StepReadInit2), false);
        return;
    }
    // The block carries no check: two equal copies are its only protection.
    if (!std::equal(InitBlock.begin(), InitBlock.end(), data)) {
        Message("Данные инициализации не совпадают");
        return;
    }
    // The echo of a write ends the chain here; only the second read goes on to choose what to do.
    switch (step) {
        case StepInitialise:
            Message("Прибор проинициализирован");
            return;
        case StepWriteParams:
            Message("Параметры инициализации установлены");
            return;
        case StepWriteCounters:
            Message("Счетчики установлены");
            return;
        default:
            break;
    }
    // Initialising outranks a parameter write, which outranks a counter write; with none of them
    // the block is decoded into Settings and shown.
    if (flags & FlagInitialise) {
        WriteBlock(EncodeAll, CmdInitialise, StepInitialise);
    } else if (flags & FlagWriteParams) {
        WriteBlock(EncodeParams, CmdWriteInit, StepWriteParams);
    } else if (flags & FlagWriteCounters) {
        WriteBlock(EncodeCounters, CmdWriteInit, StepWriteCounters);
    } else {
        try {
            DecodeInitBlock(Settings, InitBlock.data());
        } catch (DCDResult) {
            Message("Cчитаны некоректные параметры. Необходимо проинициализировать прибор");
            return;
        } catch (const std::exception&) {
            Message("Cчитаны некоректные параметры. Необходимо проинициализировать прибор");
            return;
        }
        View->ShowInitParams(EncodeAll);
        Message("Параметры инициализации считаны");
    }
}

void TGU01Exchange::WriteBlock(uint8_t mode, uint8_t command, TRequestId id) {
    try {
        // Settings are checked again just before encoding; a refusal sends nothing.
        if (!View->CheckInitParams(mode)) return;
        if (command == CmdInitialise) {
            // Initialising stamps the block with now split into day and time of day: 45000.75
            // gives InitDate 45000 and InitTime 0.75.
            const TDateTime now = Now();
            Settings.InitDate = std::floor(now);
            Settings.InitTime = now - std::floor(now);
        }
        EncodeInitBlock(InitBlock.data(), Settings, mode);
    } catch (const Exception& e) {
        Message(e.what());
        return;
    }
    // Counters are zeroed after encoding, over the inclusive range InitCountersFirst to
    // InitCountersLast.
    if (command == CmdInitialise && View->ZeroCountersOnInitialization())
        std::fill(InitBlock.begin() + InitCountersFirst, InitBlock.begin() + InitCountersLast + 1, uint8_t(0));
    // The first byte becomes the command, and InitBlock keeps the written block for the echo check
    // in BlockReply.
    InitBlock[0] = command;
    std::copy(InitBlock.begin(), InitBlock.end(), RequestBuffer.begin());
    if (Link.Send) Link.Send(RequestBuffer.data(), InitBlockLength, id, false);
}

// ---------------------------------------------------------------------------
// Record reads

void TGU01Exchange::StartArchive() {
    // Both archives are emptied before the limit is worked out, even when the interval then proves
    // wrong.
    ArchiveStore.ClearDays();
    ArchiveStore.ClearHours();
    TDateTime limit = ArchiveStore.InitTime;
    if (View->PeriodRead() && std::floor(View->PeriodEnd()) > limit) limit = std::floor(View->PeriodEnd());
    ArchiveStore.InitTime = limit;
    // Example: clock 45010.6 and limit 45000 give 10 days and, with hours wanted, min(240, 1080) =
    // 240 hours, 250 records in all; 400 days are capped at 365 and their hours at 1080.
    const double days = std::floor(ArchiveStore.DeviceClock) - std::floor(limit);
    // A period ending after the unit's clock gives a negative count: nothing is sent and the state
    // stays idle.
    if (days < 0) {
        Message("Неправильный интервал архива");
        return;
    }
    RemainingDays = int32_t(std::min(days, double(archive_klr<rv2_layout>::MaxDays)));
    RemainingHours = View->HoursWanted() ? std::min(RemainingDays * 24, archive_klr<rv2_layout>::MaxHours) : 0;
    RemainingTotal = RemainingDays + RemainingHours;
    ArchiveMaximum = RemainingTotal;
    ArchiveProgress = 0;
    Progress(gbArchive, 0, ArchiveMaximum);
    TransferState = tsDays;
    // SendNextRecord flips this before sending, so the first next-record command is
    // CmdNextRecordB.
    NextRecordByte = CmdNextRecordA;
    Retries = RetryCount;
    // Record requests carry the bare step as their id, with no flags, which OnLostPacket relies
    // on.
    SendCommand(CmdDayArchive, StepArchive, false);
}

void TGU01Exchange::StartJournal() {
    ArchiveStore.ClearJournal();
    RemainingJournal = archive_klr<rv2_layout>::MaxJournal;
    JournalProgress = 0;
    Progress(gbJournal, 0, RemainingJournal);
    TransferState = tsJournal;
    NextRecordByte = CmdNextRecordA;
    Retries = RetryCount;
    SendCommand(CmdJournal, StepJournal, false);
}

void TGU01Exchange::SendNextRecord() {
    // A + B - x swaps A and B: each new record flips the byte, while a repeat in RepeatRecord
    // resends the same one.
    NextRecordByte = uint8_t(CmdNextRecordA + CmdNextRecordB - NextRecordByte);
    SendCommand(NextRecordByte, TransferState == tsJournal ? StepJournal : StepArchive, true);
}

void TGU01Exchange::RepeatRecord() {
    // A line that keeps corrupting or losing replies must not hold the read
    // forever: every repeat counts, an accepted record restores them.
    if (Retries == 0) {
        Message("Истекли попытки запроса");
        EndTransfer();
        return;
    }
    // Each accepted record restores RetryCount repeats, so the read ends on the first failure
    // after all of them are spent.
    --Retries;
    SendCommand(NextRecordByte, TransferState == tsJournal ? StepJournal : StepArchive, true);
}

bool TGU01Exchange::TakeRecord(const uint8_t* data, uint16_t length, uint16_t expected,
                               std::initializer_list<uint8_t> firsts) {
    // A reply ReplyAccepted refuses ends the read, with whatever was taken shown; one it passes
    // whose check fails is asked for again with the same next-record byte.
    if (!ReplyAccepted(data, length, expected, firsts, false)) {
        // Not a record at all: the read cannot go on.
        if (TransferState == tsJournal) {
            View->FillJournalTable();
            Message("Ошибка при чтении журнала");
        } else {
            View->FillDayArchiveTable();
            Message("Ошибка при чтении архива");
        }
        EndTransfer();
        return false;
    }
    if (!CheckSumMatches(data, length)) {
        RepeatRecord();
        return false;
    }
    // Every accepted record restores the full repeat count.
    Retries = RetryCount;
    return true;
}

void TGU01Exchange::ArchiveReply(const uint8_t* data, uint16_t length) {
    const uint16_t expected = TransferState == tsDays ? DayReplyLength : HourReplyLength;
    const std::initializer_list<uint8_t> firsts{CmdHourArchive, CmdNextRecordA, CmdNextRecordB, CmdDayArchive};
    if (!TakeRecord(data, length, expected, firsts)) return;
    // Only DcdOk counts against the remaining totals; any other result neither counts nor stops
    // the read, and the next record is asked for.
    const DCDResult r =
        TransferState == tsDays ? ArchiveStore.AddDayReply(data) : ArchiveStore.AddHourReply(data);
    bool more = true;
    if (r == DcdOk) {
        if (RemainingTotal > 0) --RemainingTotal;
        if (TransferState == tsDays) {
            if (RemainingDays > 0) --RemainingDays;
            // With RemainingDays 10, the tenth accepted day brings it to 0 and ends the day read;
            // a full store ends it sooner.
            more = !(RemainingDays == 0 || ArchiveStore.IsDaysFull());
        } else {
            if (RemainingHours > 0) --RemainingHours;
            more = !(RemainingHours == 0 || ArchiveStore.IsHoursFull());
        }
        Progress(gbArchive, ++ArchiveProgress, ArchiveMaximum);
    }
    if (more) {
        SendNextRecord();
    } else if (TransferState == tsDays && RemainingHours > 0) {
        SendClose();
        TransferState = tsHours;
        NextRecordByte = CmdNextRecordA;
        SendCommand(CmdHourArchive, StepArchive, false);
    } else {
        SendClose();
        SendClose();
        View->FillDayArchiveTable();
        View->FillHourArchiveTable();
        Message("Архив считан");
        EndTransfer();
    }
}

void TGU01Exchange::JournalReply(const uint8_t* data, uint16_t length) {
    if (!TakeRecord(data, length, JournalReplyLength, {CmdNextRecordA, CmdNextRecordB, CmdJournal})) return;
    const DCDResult r = ArchiveStore.AddJournalReply(data);
    bool more = true;
    // Unlike in the archive, a repeated journal record also counts, and a refused one ends the
    // read.
    if (r == DcdOk || r == DcdRepeated) {
        if (RemainingJournal > 0) --RemainingJournal;
        more = !(RemainingJournal == 0 || ArchiveStore.IsJournalFull());
        Progress(gbJournal, ++JournalProgress, archive_klr<rv2_layout>::MaxJournal);
    }
    if (r == DcdRefused) more = false;
    if (more) {
        SendNextRecord();
    } else {
        SendClose();
        SendClose();
        View->FillJournalTable();
        Message("Журнал считан");
        EndTransfer();
    }
}

void TGU01Exchange::OnLostPacket(TRequestId id) {
    // Only the record read repeats a lost request, and only its own: a lost
    // CmdClose (which nobody waits for) or a page read sent meanwhile must
    // not cost a repeat nor send a stray next-record command.
    if (TransferState == tsIdle) return;
    // Transfer requests are sent with the bare step as their id, so the id compares directly
    // against it.
    const bool ours = TransferState == tsJournal ? id == StepJournal : id == StepArchive;
    if (!ours) return;
    // A closed channel hands back its pending requests as losses: a repeat
    // would go nowhere, so the read ends with what it has and says so, and
    // the next press starts a new read instead of stopping this one.
    if (Link.IsOpen && !Link.IsOpen()) {
        Message(TransferState == tsJournal ? "Журнал считан не полностью" : "Архив считан не полностью");
        EndTransfer();
        return;
    }
    RepeatRecord();
}

void TGU01Exchange::EndTransfer() {
    // Shows what the ending read had taken; the records stay in ArchiveStore.
    if (TransferState == tsDays || TransferState == tsHours) {
        View->FillDayArchiveTable();
        View->FillHourArchiveTable();
    } else if (TransferState == tsJournal) {
        View->FillJournalTable();
    }
    TransferState = tsIdle;
    ArchiveProgress = JournalProgress = 0;
    // The maximum is at least 1, so a read that never began still gives the bar a nonzero range.
    Progress(gbArchive, 0, std::max(ArchiveMaximum, 1));
    Progress(gbJournal, 0, archive_klr<rv2_layout>::MaxJournal);
    Retries = 0;
}

}  // namespace GU01_namespace
