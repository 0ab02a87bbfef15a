/*
 * Runs a Modbus dialogue with one device. It identifies the device with a report-slave-id request,
 * reads register windows into an input image and a holding image, and writes holding registers. It
 * also drives multi-step transfers (a chunked bulk read, archive searches and paging, and two
 * journals) as a state machine held in TransferState. Requests leave through an IExchangeSender.
 * OnRecvPacket sorts each answer by request id to a handler, which stores the data, moves the
 * state on and sends the next request. OnLostPacket repeats the current step while RetryCount
 * lasts, and EndTransfer fills the view's grids and resets progress.
 */
#include "devices/common/modbusexchange.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "app/services/services.h"
#include "channels/crc16.h"
#include "channels/modbus.h"

namespace devcommon {

namespace exchange_text {
// These texts have external linkage and can be shared with other files; the ones in the anonymous
// namespace below stay private to this file.
const char* const CrcError = "Ошибка CRC";
const char* const UnknownVersion = "Неизвестная версия прибора";
const char* const RetriesExhausted = "Истекли попытки запроса";
}  // namespace exchange_text

namespace {
const char* const NoArchiveKind = "Не выбран тип скачиваемого архива";
const char* const BadPeriod = "Неправильно указан период архива";
const char* const NothingInPeriod = "Нет записей в заданном периоде";
const char* const NoArchiveRecords = "Нет архивных записей";
const char* const NotStaffEmpty = "Журнал НС пуст";
const char* const JournalEmpty = "Журнал оператора пуст";
const char* const ArchiveRead = "Архив считан";
const char* const NotStaffRead = "Журнал НС считан";
const char* const JournalRead = "Журнал оператора считан";
// Page ids are spent before the ring is: the next page would carry an id of
// the journals, and its answer would never be taken.
const char* const ArchiveIdsSpent = "Архив считан не полностью";

// Answer layout of the page and search functions: address, function, kind,
// one byte, next ring index (low byte first), record count, records...
constexpr size_t PageHead = 7;
// A search answer holds the found ring index at byte 6, low byte first, so SearchAnswer needs two
// bytes there plus the CRC.
constexpr size_t SearchIndexOffset = 6;
// Address, function, byte count, data...
constexpr size_t ReadHead = 3;
// Address, function, start, count, byte count, data...
constexpr size_t WriteHead = 7;

// Passes every sender call on to the application's service functions; silent becomes the integer
// flag 1 or 0 that SendPacket takes.
class TServiceSender : public IExchangeSender {
public:
    void Send(const uint8_t* data, uint16_t length, TRequestId id, bool silent,
              const TPacketSecrets* secrets) override
    {
        SendPacket(data, length, id, silent ? 1 : 0, secrets);
    }
    void Console(const std::string& text) override { ConsoleMessage(text); }
    uint8_t NetAddress() override { return GetNetAddress(); }
    void ResetSaveFileName() override { ::ResetSaveFileName(); }
};

// Little-endian: bytes 0x34 then 0x12 give 0x1234.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Register numbers 30000 to 39999 count as input registers; any other, such as 40001, belongs to
// the holding image.
bool IsInputRegister(uint16_t reg) { return reg / 10000 == 3; }
}  // namespace

// A single sender, created on first use and shared by every caller.
IExchangeSender& ServiceSender()
{
    static TServiceSender sender;
    return sender;
}

// Counts entries from first to last on a ring of size entries. When last has wrapped below first,
// size is added and one more is counted. For first 5 and last 9 the count is 4. For first 8, last
// 2 and size 10 it is 2+10-8+1 = 5. Equal indexes give 0.
uint16_t RingCount(uint16_t first, uint16_t last, uint16_t size)
{
    return last >= first ? uint16_t(last - first) : uint16_t(last + size - first + 1);
}

// Both images start zeroed at the word counts the profile gives them, and View points at QuietView
// until another view is set.
TModbusExchange::TModbusExchange(const TExchangeProfile& profile, IExchangeSender& sender)
    : InputImage(profile.Input.Words, 0),
      HoldingImage(profile.Holding.Words, 0),
      Sender(sender),
      View(&QuietView),
      Prof(profile)
{
}

// Returns the first window with the id, or null when there is none; ArchivePointers and
// JournalPointers dereference the result for the pointer windows.
const TRegisterWindow* TModbusExchange::FindWindow(TRequestId id) const
{
    for (const auto& w : Prof.Windows)
        if (w.Id == id) return &w;
    return nullptr;
}

const TRegisterWindow* TModbusExchange::FindWrite(TRequestId id) const
{
    for (const auto& w : Prof.Writes)
        if (w.Id == id) return &w;
    return nullptr;
}

// Maps a transfer state to a bulk-read chunk: tsReadAllFirst is chunk 0, the next state is chunk
// 1, and so on. Any state outside the chunk list gives null, which is how OnLostPacket recognises
// a bulk-read state.
const TRegisterWindow* TModbusExchange::Chunk(int state) const
{
    const int i = state - tsReadAllFirst;
    return i >= 0 && size_t(i) < Prof.Chunks.size() ? &Prof.Chunks[size_t(i)] : nullptr;
}

// ---- requests -------------------------------------------------------------

void TModbusExchange::Send(size_t length, TRequestId id, bool silent, const TPacketSecrets* secrets)
{
    // A secrets record with both lists empty is passed on as no secrets at all.
    if (secrets && secrets->request.empty() && secrets->answer.empty()) secrets = nullptr;
    Sender.Send(SendBuffer, uint16_t(length), id, silent, secrets);
}

// For each secret register range that overlaps reg..reg+count, records the byte span it takes in
// the packet, at two bytes per register after offset head bytes. For example, reading 10 registers
// from 100 with a secret range at 104–105 and ReadHead 3 gives a span starting at 3+2*4 = 11, 4
// bytes long. The spans go to the request list or the answer list as inRequest says.
TPacketSecrets TModbusExchange::SecretsOf(uint16_t reg, uint16_t count, size_t offset, bool inRequest) const
{
    TPacketSecrets secrets;
    for (const auto& r : Prof.SecretRegisters) {
        const int lo = std::max<int>(reg, r.First);
        const int hi = std::min<int>(reg + count, r.First + r.Count);
        if (lo >= hi) continue;
        TSecretSpan span{uint16_t(offset + 2 * (lo - reg)), uint16_t(2 * (hi - lo))};
        (inRequest ? secrets.request : secrets.answer).push_back(span);
    }
    return secrets;
}

void TModbusExchange::SendSlaveIdRequest(bool silent)
{
    // length starts as the buffer capacity, and Send is given whatever the builder leaves in it.
    size_t length = BuilderCapacity;
    if (BuildReportSlaveIdRequest(SendBuffer, length, Sender.NetAddress())) Send(length, IdentificationId, silent);
}

void TModbusExchange::SendReadRequest(TRequestId id, uint16_t reg, uint16_t count, bool silent)
{
    // Until identification reaches state 2, each read is preceded by an identification request;
    // the read itself is still sent.
    if (IdentificationState != 2) SendSlaveIdRequest(silent);
    size_t length = BuilderCapacity;
    if (!BuildReadRegistersRequest(SendBuffer, length, Sender.NetAddress(), reg, count)) return;
    const TPacketSecrets secrets = SecretsOf(reg, count, ReadHead, false);
    Send(length, id, silent, &secrets);
}

void TModbusExchange::SendWriteRequest(TRequestId id, uint16_t reg, uint16_t count)
{
    if (IdentificationState != 2) {
        // The write is dropped: the engineer repeats it once the device is known.
        SendSlaveIdRequest(false);
        return;
    }
    // A write outside the holding image, or longer than one Modbus write allows, is dropped with
    // no message.
    if (!Prof.Holding.Holds(reg, count) || count > MODBUS_MAX_WRITE_REGISTERS) return;
    uint8_t wire[2 * MODBUS_MAX_WRITE_REGISTERS];
    // The words are taken from the holding image at the register's offset from the image's first
    // register.
    SliceToWire(HoldingImage.data(), Prof.Holding, reg - Prof.Holding.FirstRegister, count, wire);
    size_t length = BuilderCapacity;
    if (!BuildPresetMultipleRegistersRequest(SendBuffer, length, Sender.NetAddress(), wire, reg, count)) return;
    // In a write the secret spans lie in the request, after its seven-byte head.
    const TPacketSecrets secrets = SecretsOf(reg, count, WriteHead, true);
    Send(length, id, false, &secrets);
}

void TModbusExchange::SendWrite(TRequestId id)
{
    if (const TRegisterWindow* w = FindWrite(id)) SendWriteRequest(w->Id, w->Register, w->Count);
}

// Sends a read for every window on the page. A negative page sends nothing, so windows with a
// negative page are read only by other paths.
void TModbusExchange::RequestPage(int page, int subPage, bool silent)
{
    for (const auto& w : Prof.Windows)
        if (w.Page == page && page >= 0) SendReadRequest(w.Id, w.Register, w.Count, silent);
}

void TModbusExchange::SendArchivePageRequest(TRequestId id, uint8_t kind, uint16_t start, uint16_t count)
{
    // The data is the kind, a zero byte, the start index low byte first, and a count capped at
    // 255, so one page asks for at most 255 records.
    const uint8_t data[5] = {kind, 0, uint8_t(start & 0xFF), uint8_t(start >> 8),
                             uint8_t(std::min<uint16_t>(count, 255))};
    size_t length = BuilderCapacity;
    if (BuildFunctionRequest(SendBuffer, length, Sender.NetAddress(), FunctionArchivePage, data, sizeof data))
        Send(length, id, false);
}

void TModbusExchange::SendArchiveIndexRequest()
{
    // A search cannot start without identification: identification is asked for and the transfer
    // ends at once.
    if (IdentificationState != 2) {
        SendSlaveIdRequest(false);
        EndTransfer();
        return;
    }
    const TPeriodDate begin = View->PeriodBegin(), end = View->PeriodEnd();
    // Compares year, then month, then day, so a begin in a later year than the end fails whatever
    // its month and day.
    if (std::tie(begin.Year, begin.Month, begin.Day) > std::tie(end.Year, end.Month, end.Day)) {
        Sender.Console(BadPeriod);
        EndTransfer();
        return;
    }
    if (TransferState < tsSearchFirst || TransferState > tsSearchLast) {
        EndTransfer();
        return;
    }
    // Odd states search the first record of the period, even states the one
    // after its end; the end is raised by one month or day without carrying
    // into the next year or month, as the instrument expects.
    static const uint8_t kinds[6] = {akMonth, akMonth, akDay, akDay, akHour, akHour};
    // For example, state tsSearchFirst+3 is step 3. That step is odd, so it searches past the
    // period end with kind akDay, the value of kinds[3].
    const int step = TransferState - tsSearchFirst;
    const bool atEnd = step % 2 == 1;
    TPeriodDate d = atEnd ? end : begin;
    if (atEnd) {
        if (kinds[step] == akMonth)
            ++d.Month;
        else
            ++d.Day;
    }
    // The year is sent as two digits.
    const uint8_t data[4] = {kinds[step], uint8_t(d.Year % 100), uint8_t(d.Month), uint8_t(d.Day)};
    size_t length = BuilderCapacity;
    if (BuildFunctionRequest(SendBuffer, length, Sender.NetAddress(), FunctionArchiveSearch, data, sizeof data))
        Send(length, Prof.FirstSearchId + step, false);
}

void TModbusExchange::SendReadAllRequest()
{
    if (const TRegisterWindow* c = Chunk(TransferState)) SendReadRequest(c->Id, c->Register, c->Count, false);
}

void TModbusExchange::MultiRequest(TMultiRequest what)
{
    // A multi-request made while a transfer runs cancels that transfer and starts nothing.
    if (TransferState != tsIdle) {
        EndTransfer();
        return;
    }
    const TRegisterWindow* w = nullptr;
    switch (what) {
    // The journal and archive reads start by reading their pointer window; the answer in
    // WindowAnswer then starts the paging.
    case mrJournal: w = FindWindow(Prof.JournalPointersId); break;
    case mrNotStaff: w = FindWindow(Prof.NotStaffPointersId); break;
    case mrArchive:
        // An archive read needs at least one of the three kinds chosen.
        if (!View->ArchiveWanted(akDay) && !View->ArchiveWanted(akHour) && !View->ArchiveWanted(akMonth)) {
            Sender.Console(NoArchiveKind);
            return;
        }
        w = FindWindow(Prof.ArchivePointersId);
        break;
    case mrReadAll:
        // The bulk read begins by identifying the device; IdentificationAnswer moves on to the
        // first chunk.
        TransferState = tsReadAllIdent;
        SendSlaveIdRequest(false);
        return;
    }
    if (w) SendReadRequest(w->Id, w->Register, w->Count, false);
}

void TModbusExchange::PollTick(bool chanelOpen, bool autoRequest, int page, int subPage)
{
    // A closed channel forgets the identification, so the first request after it reopens
    // identifies the device again.
    if (!chanelOpen) {
        IdentificationState = 0;
        VersionText.clear();
        return;
    }
    // Polling is held back while any transfer runs, and only pages listed as live are polled.
    if (autoRequest && TransferState == tsIdle &&
        std::find(Prof.LivePages.begin(), Prof.LivePages.end(), page) != Prof.LivePages.end())
        RequestPage(page, subPage, true);
}

// ---- answers --------------------------------------------------------------

void TModbusExchange::OnRecvPacket(const uint8_t* answer, uint16_t length, TRequestId id)
{
    // An answer shorter than address, function and CRC is ignored.
    if (length < 4) return;
    if (!IsCrc16Valid(answer, length)) {
        // A bad CRC during a transfer is treated as a lost packet, so the step may be repeated.
        if (TransferState != tsIdle) OnLostPacket(id);
        Sender.Console(exchange_text::CrcError);
        return;
    }
    // An exception answer ends any running transfer; answer[2] holds the exception code that is
    // shown.
    if (answer[1] & MODBUS_EXCEPTION_FLAG) {
        Sender.Console(ModbusExceptionText(answer[2]));
        EndTransfer();
        return;
    }
    // Answers are matched by id in this order: identification, windows, write confirmations,
    // chunks, search steps, archive pages, then journal pages. The first match wins.
    if (id == IdentificationId) {
        IdentificationAnswer(answer, length);
        return;
    }
    if (const TRegisterWindow* w = FindWindow(id)) {
        WindowAnswer(*w, answer, length);
        return;
    }
    for (const auto& c : Prof.Confirmations) {
        // A confirmation entry without text is skipped and the search goes on.
        if (c.Id != id || !c.Text) continue;
        if (c.ResetSaveFileName) Sender.ResetSaveFileName();
        Sender.Console(c.Text);
        View->WriteConfirmed(id);
        return;
    }
    for (size_t i = 0; i < Prof.Chunks.size(); ++i) {
        if (Prof.Chunks[i].Id == id) {
            ChunkAnswer(i, answer, length, id);
            return;
        }
    }
    if (id >= Prof.FirstSearchId && id < Prof.FirstSearchId + (tsSearchLast - tsSearchFirst + 1)) {
        SearchAnswer(id, answer, length);
        return;
    }
    if (id >= ArchivePageFirstId && id <= ArchivePageLastId) {
        ArchivePageAnswer(answer, length, id);
        return;
    }
    // Ids from NotStaffPageId through JournalPageLastId go to the journal handler, which uses
    // NotStaffPageLastId to tell the two journals apart.
    if (id >= NotStaffPageId && id <= JournalPageLastId) JournalPageAnswer(answer, length, id);
}

void TModbusExchange::IdentificationAnswer(const uint8_t* answer, uint16_t length)
{
    // The device counts as identified only by a 15-byte answer whose six bytes after the head
    // match the profile's tag. Bytes 9 to 12 fill the version format, and bytes 11 and 12 are the
    // major and minor numbers.
    const bool tagged = length == 15 && std::memcmp(answer + 3, Prof.IdentTag, 6) == 0;
    if (tagged) {
        VersionMajor = answer[11];
        VersionMinor = answer[12];
        char text[96];
        std::snprintf(text, sizeof text, Prof.VersionFormat, int(answer[9]), int(answer[10]), int(answer[11]),
                      int(answer[12]));
        VersionText = text;
        View->ShowVersion(VersionText);
    }
    // A tagged answer whose major number is above MaxMajor is rejected the same way as an untagged
    // one, after its version text was shown.
    if (tagged && VersionMajor <= Prof.MaxMajor) {
        IdentificationState = 2;
        if (TransferState == tsReadAllIdent) {
            TransferState = tsReadAllFirst;
            // The profile decides whether the first chunk gets the full retry budget; otherwise
            // RetryCount stays as it was.
            if (Prof.RetryFirstChunk) RetryCount = ExchangeRetries;
            SendReadAllRequest();
        }
        return;
    }
    EndTransfer();
    VersionText.clear();
    IdentificationState = 1;
    Sender.Console(exchange_text::UnknownVersion);
}

void TModbusExchange::StoreWindow(const TRegisterWindow& w, const uint8_t* data, size_t bytes, bool convert)
{
    const bool input = IsInputRegister(w.Register);
    const TImageSpec& shape = input ? Prof.Input : Prof.Holding;
    std::vector<uint16_t>& image = input ? InputImage : HoldingImage;
    if (!shape.Holds(w.Register, w.Count)) return;
    // first is the word offset in the image; for example, register 30010 in an input image
    // starting at 30001 is word 9.
    const size_t first = w.Register - shape.FirstRegister;
    size_t words = std::min<size_t>(bytes / 2, w.Count);
    // A short answer that ends inside a 32-bit value leaves that value alone.
    if (convert) words = WholeItemsCount(shape, first, words);
    // Raw bytes are copied first; when convert is set, ConvertWindow then works on those words in
    // place.
    std::memcpy(image.data() + first, data, 2 * words);
    if (convert && words) ConvertWindow(image.data(), shape, first, words);
}

void TModbusExchange::WindowAnswer(const TRegisterWindow& w, const uint8_t* answer, uint16_t length)
{
    // Never more than the window holds, nor more than the answer carries
    // between its head and its CRC.
    const size_t carried = length >= ReadHead + MODBUS_CRC_LENGTH ? length - ReadHead - MODBUS_CRC_LENGTH : 0;
    // answer[2] is the byte count the device claims. A 25-byte answer carries 25-3-2 = 20 bytes,
    // so a claim of 40 stores only 20.
    StoreWindow(w, answer + ReadHead, std::min<size_t>(answer[2], carried), true);
    const bool pointers =
        w.Id == Prof.ArchivePointersId || w.Id == Prof.NotStaffPointersId || w.Id == Prof.JournalPointersId;
    // A late pointer answer must not start a transfer over the one running.
    if (pointers && TransferState != tsIdle) return;
    if (w.Id == Prof.ArchivePointersId)
        ArchivePointers();
    else if (w.Id == Prof.NotStaffPointersId)
        JournalPointers(true);
    else if (w.Id == Prof.JournalPointersId)
        JournalPointers(false);
    else
        View->ShowReply(w.Id);
}

void TModbusExchange::ChunkAnswer(size_t chunk, const uint8_t* answer, uint16_t length, TRequestId id)
{
    // A chunk that arrives after its bulk read was cancelled is not taken.
    if (TransferState != tsReadAllFirst + int(chunk)) return;
    const size_t carried = length >= ReadHead + MODBUS_CRC_LENGTH ? length - ReadHead - MODBUS_CRC_LENGTH : 0;
    // Depending on the profile, chunks are converted as each one arrives or all together after the
    // last one.
    StoreWindow(Prof.Chunks[chunk], answer + ReadHead, std::min<size_t>(answer[2], carried),
                Prof.ConvertChunksOnArrival);
    // Chunks are read one at a time: each answer sends the next request with a fresh retry budget.
    if (chunk + 1 < Prof.Chunks.size()) {
        ++TransferState;
        RetryCount = ExchangeRetries;
        SendReadAllRequest();
        return;
    }
    if (!Prof.ConvertChunksOnArrival) {
        ConvertImage(InputImage.data(), Prof.Input);
        ConvertImage(HoldingImage.data(), Prof.Holding);
    }
    EndTransfer();
    // After the bulk read, every window that has a page is shown, in id order.
    ShowAllPages();
}

void TModbusExchange::ShowAllPages()
{
    std::vector<TRequestId> ids;
    for (const auto& w : Prof.Windows)
        if (w.Page >= 0) ids.push_back(w.Id);
    std::sort(ids.begin(), ids.end());
    for (TRequestId id : ids) View->ShowReply(id);
}

void TModbusExchange::ArchivePointers()
{
    const TRegisterWindow* w = FindWindow(Prof.ArchivePointersId);
    const uint16_t base = w->Register;  // hour {size, first, last}, then day, then month
    HourRingSize = InputWord(base);
    DayRingSize = InputWord(base + 3);
    MonthRingSize = InputWord(base + 6);
    // The three archive vectors are emptied before either path below, so a cancelled read leaves
    // empty grids.
    ClearRecords(akDay);
    ClearRecords(akHour);
    ClearRecords(akMonth);
    // With a period chosen, each kind's first index and count come from the device's searches;
    // otherwise the whole of each ring is read.
    if (View->PeriodRead()) {
        if (Prof.RetryFirstSearchStep) RetryCount = ExchangeRetries;
        TransferState = tsSearchFirst;
        SendArchiveIndexRequest();
        return;
    }
    MonthFirst = InputWord(base + 7);
    MonthCount = RingCount(MonthFirst, InputWord(base + 8), MonthRingSize);
    DayFirst = InputWord(base + 4);
    DayCount = RingCount(DayFirst, InputWord(base + 5), DayRingSize);
    HourFirst = InputWord(base + 1);
    HourCount = RingCount(HourFirst, InputWord(base + 2), HourRingSize);
    StartArchivePages();
}

void TModbusExchange::StartArchivePages()
{
    // Kinds that were not chosen get a count of zero, so paging skips them.
    if (!View->ArchiveWanted(akDay)) DayCount = 0;
    if (!View->ArchiveWanted(akHour)) HourCount = 0;
    if (!View->ArchiveWanted(akMonth)) MonthCount = 0;
    if (MonthCount == 0 && DayCount == 0 && HourCount == 0) {
        View->FillTables(tsArchiveTables);
        Sender.Console(NoArchiveRecords);
        return;
    }
    // The progress maximum is the sum of the kinds still to read; for example, 12 months, no days
    // and 48 hours give 60.
    int maximum;
    if (MonthCount > 0) {
        TransferState = tsMonthPages, PageKind = akMonth, PageStart = MonthFirst, PageRemaining = MonthCount;
        maximum = MonthCount + DayCount + HourCount;
    } else if (DayCount > 0) {
        TransferState = tsDayPages, PageKind = akDay, PageStart = DayFirst, PageRemaining = DayCount;
        maximum = DayCount + HourCount;
    } else {
        TransferState = tsHourPages, PageKind = akHour, PageStart = HourFirst, PageRemaining = HourCount;
        maximum = HourCount;
    }
    SetProgress(pbArchive, 0, maximum);
    RetryCount = ExchangeRetries;
    // Archive page ids start at ArchivePageFirstId and grow by one for each page, across all three
    // kinds.
    PageRequestId = ArchivePageFirstId;
    SendArchivePageRequest(PageRequestId, uint8_t(PageKind), PageStart, PageRemaining);
}

void TModbusExchange::JournalPointers(bool notStaff)
{
    const TRegisterWindow* w = FindWindow(notStaff ? Prof.NotStaffPointersId : Prof.JournalPointersId);
    const TArchiveKind kind = notStaff ? akNotStaff : akJournal;
    ClearRecords(kind);
    PageStart = InputWord(w->Register + 1);
    // The journal pointer window holds the ring size in word 0, the first index in word 1 and the
    // last index in word 2.
    PageRemaining = RingCount(PageStart, InputWord(w->Register + 2), InputWord(w->Register));
    if (PageRemaining == 0) {
        View->FillTables(notStaff ? tsNotStaffTable : tsJournalTable);
        Sender.Console(notStaff ? NotStaffEmpty : JournalEmpty);
        return;
    }
    TransferState = notStaff ? tsNotStaffPages : tsJournalPages;
    PageKind = kind;
    SetProgress(notStaff ? pbNotStaff : pbJournal, 0, PageRemaining);
    // A journal read keeps one request id for all its pages, unlike the archive, which takes a new
    // id for each page.
    PageRequestId = notStaff ? NotStaffPageId : JournalPageId;
    RetryCount = ExchangeRetries;
    SendArchivePageRequest(PageRequestId, uint8_t(PageKind), PageStart, PageRemaining);
}

bool TModbusExchange::PageIsWhole(const uint8_t* answer, uint16_t length, int kind) const
{
    // The next index and the count must be there; a page with no record while
    // records remain moves nothing on; and every record it counts must lie
    // before the CRC. Anything less is as good as lost, so the page is asked again.
    if (length < PageHead + MODBUS_CRC_LENGTH || answer[6] == 0) return false;
    // The record size comes from the profile by kind; an unknown kind counts as zero bytes, so
    // only the head and CRC are checked. For example, 3 records of 20 bytes need at least 7 + CRC
    // + 60 bytes.
    const size_t size = kind >= 0 && kind <= akJournal ? Prof.RecordSize[size_t(kind)] : 0;
    return length >= PageHead + MODBUS_CRC_LENGTH + size_t(answer[6]) * size;
}

void TModbusExchange::SendNextArchivePage()
{
    if (PageRequestId > ArchivePageLastId) {
        Sender.Console(ArchiveIdsSpent);
        EndTransfer();
        return;
    }
    SendArchivePageRequest(PageRequestId, uint8_t(PageKind), PageStart, PageRemaining);
}

void TModbusExchange::ArchivePageAnswer(const uint8_t* answer, uint16_t length, TRequestId id)
{
    // Only the answer to the latest page request is taken, and only while archive paging runs;
    // stale or repeated answers are dropped.
    if (id != PageRequestId || TransferState < tsMonthPages || TransferState > tsHourPages) return;
    // The kind is read from byte 2 of the answer; a kind past akMonth gets no record size and its
    // records are not stored.
    if (!PageIsWhole(answer, length, answer[2] <= akMonth ? answer[2] : -1)) {
        OnLostPacket(id);
        return;
    }
    const uint8_t n = answer[6];
    // The next start is the index the device returns, not PageStart plus n.
    PageStart = Le16(answer + 4);
    // Remaining never goes below zero: a page with more records than remain ends this kind.
    PageRemaining = n < PageRemaining ? uint16_t(PageRemaining - n) : 0;
    SetProgress(pbArchive, ProgressPosition[pbArchive] + n, ProgressMaximum[pbArchive]);
    if (answer[2] <= akMonth) AppendRecords(TArchiveKind(answer[2]), answer + PageHead, n);
    RetryCount = ExchangeRetries;
    ++PageRequestId;
    if (PageRemaining > 0) {
        SendNextArchivePage();
        return;
    }
    // Kinds are read month, then day, then hour, and an empty kind is passed over; with no days,
    // the state moves to tsDayPages so that the hour check below applies.
    if (TransferState == tsMonthPages) {
        if (DayCount > 0) {
            PageStart = DayFirst, PageRemaining = DayCount, TransferState = tsDayPages, PageKind = akDay;
            SendNextArchivePage();
            return;
        }
        TransferState = tsDayPages;
    }
    if (TransferState == tsDayPages && HourCount > 0) {
        PageStart = HourFirst, PageRemaining = HourCount, TransferState = tsHourPages, PageKind = akHour;
        SendNextArchivePage();
        return;
    }
    Sender.Console(ArchiveRead);
    EndTransfer();
}

void TModbusExchange::JournalPageAnswer(const uint8_t* answer, uint16_t length, TRequestId id)
{
    // Ids up to NotStaffPageLastId are not-staff pages; the rest are journal pages.
    const bool notStaff = id <= NotStaffPageLastId;
    if (id != PageRequestId || TransferState != (notStaff ? tsNotStaffPages : tsJournalPages)) return;
    if (!PageIsWhole(answer, length, notStaff ? akNotStaff : akJournal)) {
        OnLostPacket(id);
        return;
    }
    const TProgressBar bar = notStaff ? pbNotStaff : pbJournal;
    const uint8_t n = answer[6];
    PageStart = Le16(answer + 4);
    PageRemaining = n < PageRemaining ? uint16_t(PageRemaining - n) : 0;
    SetProgress(bar, ProgressPosition[bar] + n, ProgressMaximum[bar]);
    RetryCount = ExchangeRetries;
    AppendRecords(notStaff ? akNotStaff : akJournal, answer + PageHead, n);
    if (PageRemaining > 0) {
        SendArchivePageRequest(PageRequestId, uint8_t(PageKind), PageStart, PageRemaining);
        return;
    }
    Sender.Console(notStaff ? NotStaffRead : JournalRead);
    EndTransfer();
}

void TModbusExchange::SearchAnswer(TRequestId id, const uint8_t* answer, uint16_t length)
{
    // The id gives back the search step: FirstSearchId maps to tsSearchFirst, and each later id to
    // the next state.
    const int state = tsSearchFirst + (id - Prof.FirstSearchId);
    if (length < SearchIndexOffset + 2 + MODBUS_CRC_LENGTH) {
        if (TransferState == state) OnLostPacket(id);
        return;
    }
    // SearchIndex is stored even from a stale answer, but only the current step is acted on.
    SearchIndex = Le16(answer + SearchIndexOffset);
    if (TransferState != state) return;
    switch (state) {
    // Odd steps store a first index; even steps turn that first index and the found index into a
    // count.
    case 1: MonthFirst = SearchIndex; break;
    case 2: MonthCount = RingCount(MonthFirst, SearchIndex, MonthRingSize); break;
    case 3: DayFirst = SearchIndex; break;
    case 4: DayCount = RingCount(DayFirst, SearchIndex, DayRingSize); break;
    case 5: HourFirst = SearchIndex; break;
    case 6:
        HourCount = RingCount(HourFirst, SearchIndex, HourRingSize);
        // An empty period ends here and shows the emptied grids; otherwise
        // the pages read next fill them.
        if (MonthCount == 0 && DayCount == 0 && HourCount == 0) {
            EndTransfer();
            Sender.Console(NothingInPeriod);
        } else {
            // Setting idle first makes EndTransfer fill no grids and only reset progress, and
            // StartArchivePages then starts paging from idle.
            TransferState = tsIdle;
            EndTransfer();
            StartArchivePages();
        }
        return;
    }
    // Each step gets a fresh retry budget before the next search is sent.
    RetryCount = ExchangeRetries;
    ++TransferState;
    SendArchiveIndexRequest();
}

// ---- losses and the end of a transfer --------------------------------------

void TModbusExchange::OnLostPacket(TRequestId id)
{
    // The bulk read waits for its identification with polling held back, so
    // a lost identification ends it rather than leaving it waiting.
    if (TransferState == tsReadAllIdent && id == IdentificationId) {
        Sender.Console(exchange_text::RetriesExhausted);
        EndTransfer();
        return;
    }
    // Identification, pointer, page-window, calibration and write requests are
    // never repeated: the next poll or button press asks again.
    if (TransferState == tsIdle || id < Prof.LossThreshold) return;
    // RetryCount holds the retries left; at zero the transfer ends with the retries-exhausted
    // text.
    if (RetryCount == 0) {
        Sender.Console(exchange_text::RetriesExhausted);
        EndTransfer();
        return;
    }
    --RetryCount;
    // Repeats the current step: the pending page (only when the lost id is that page), the current
    // search step, or the current chunk. Any other state ends the transfer.
    if (TransferState >= tsMonthPages && TransferState <= tsJournalPages && id == PageRequestId)
        SendArchivePageRequest(PageRequestId, uint8_t(PageKind), PageStart, PageRemaining);
    else if (TransferState >= tsSearchFirst && TransferState <= tsSearchLast)
        SendArchiveIndexRequest();
    else if (Chunk(TransferState))
        SendReadAllRequest();
    else
        EndTransfer();
}

void TModbusExchange::EndTransfer()
{
    // The archive vectors were emptied when the pointers came, so however a
    // search or an archive read ends, the grids show what the vectors hold.
    if (TransferState >= tsSearchFirst && TransferState <= tsHourPages)
        View->FillTables(tsArchiveTables);
    else if (TransferState == tsNotStaffPages)
        View->FillTables(tsNotStaffTable);
    else if (TransferState == tsJournalPages)
        View->FillTables(tsJournalTable);
    TransferState = tsIdle;
    // Every progress bar goes back to zero and keeps its maximum.
    for (TProgressBar bar : {pbArchive, pbNotStaff, pbJournal}) SetProgress(bar, 0, ProgressMaximum[bar]);
    RetryCount = 0;
}

// Keeps the position and maximum so that page answers can add to the position later.
void TModbusExchange::SetProgress(TProgressBar bar, int position, int maximum)
{
    ProgressPosition[bar] = position;
    ProgressMaximum[bar] = maximum;
    View->ShowProgress(bar, position, maximum);
}

}  // namespace devcommon
