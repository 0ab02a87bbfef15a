#include "devices/kit/exchange/modbusexchange.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "services/services.h"
#include "channels/crc16.h"
#include "channels/modbus.h"

namespace devcommon {

namespace exchange_text {
const char* const CrcError = "Ошибка CRC";
const char* const UnknownVersion = "Неизвестная версия прибора";
const char* const RetriesExhausted = "Истекли попытки запроса";
const char* const UnknownModel = "Неизвестная модификация";
const char* const RepeatAfterReadAll = "Повторите запрос после чтения параметров";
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
// An archive read that ended before the ring did: page ids spent before the
// ring is (the next page would carry an id of the journals, and its answer
// would never be taken), or repeats run out after some pages came.
const char* const ArchiveIncomplete = "Архив считан не полностью";
// A journal read the channel's closing cut short.
const char* const JournalIncomplete = "Журнал считан не полностью";

// Answer layout of the page and search functions: address, function, kind,
// one byte, next ring index (low byte first), record count, records...
constexpr size_t PageHead = 7;
constexpr size_t SearchIndexOffset = 6;
// Address, function, byte count, data...
constexpr size_t ReadHead = 3;
// Address, function, start, count, byte count, data...
constexpr size_t WriteHead = 7;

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
    bool IsChanelOpen() override { return ::IsChanelOpen(); }
};

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return uint32_t(Le16(p)) | uint32_t(Le16(p + 2)) << 16; }

// Month, day, hour: each archive's ring at 3 x its kind in the pointer block.
const std::vector<TArchiveKindEntry> ClassicKinds = {
    {akMonth, akMonth, 3 * akMonth, true},
    {akDay, akDay, 3 * akDay, false},
    {akHour, akHour, 3 * akHour, false},
};
constexpr size_t MicroIdAnswerLength = 16;
bool IsInputRegister(uint16_t reg) { return reg / 10000 == 3; }
}  // namespace

IExchangeSender& ServiceSender()
{
    static TServiceSender sender;
    return sender;
}

uint16_t RingCount(uint16_t first, uint16_t last, uint16_t size)
{
    return last >= first ? uint16_t(last - first) : uint16_t(last + size - first + 1);
}

TModbusExchange::TModbusExchange(const TExchangeProfile& profile, IExchangeSender& sender)
    : InputImage(profile.Input.Words, 0),
      HoldingImage(profile.Holding.Words, 0),
      HoldingFromAnswer(profile.Holding.Words, 0),
      Sender(sender),
      View(&QuietView),
      Prof(profile),
      Kinds(profile.ArchiveKinds.empty() ? ClassicKinds : profile.ArchiveKinds)
{
    ModelFlag = profile.Identification.InitialModelFlag;
    // A page answer's length follows from its head and this model's record
    // sizes, which the channel cannot know; told, a read ends with the page
    // instead of waiting out the byte time-out. The rule keeps its own copies:
    // the channels call it on their threads.
    struct TWireKind {
        uint8_t Wire;
        int Kind;
    };
    std::vector<TWireKind> wires;
    for (const auto& k : Kinds) wires.push_back({k.Wire, k.Kind});
    wires.push_back({profile.NotStaffWire, akNotStaff});
    wires.push_back({profile.JournalWire, akJournal});
    PageLengthRule = SetFunctionAnswerLength(
        FunctionArchivePage, [wires, sizes = profile.RecordSize, parts = profile.RecordParts,
                              kindParts = profile.KindRecordParts](const uint8_t* answer, size_t got) -> size_t {
            if (got < PageHead) return 0;
            const auto w = std::find_if(wires.begin(), wires.end(), [&](const TWireKind& k) { return k.Wire == answer[2]; });
            if (w == wires.end() || w->Kind < 0 || w->Kind >= ArchiveKindCount) return 0;
            const bool archive = w->Kind != akNotStaff && w->Kind != akJournal;
            const auto& own = kindParts[size_t(w->Kind)].empty() ? parts : kindParts[size_t(w->Kind)];
            size_t size = 0;
            if (!archive || own.empty())
                size = sizes[size_t(w->Kind)];
            else
                for (const auto& p : own)
                    if (answer[3] & p.Flag) size += p.Size;
            // Records of no known size: left to the byte time-out.
            if (size == 0 && answer[6] != 0) return 0;
            return PageHead + size_t(answer[6]) * size + MODBUS_CRC_LENGTH;
        });
}

TModbusExchange::~TModbusExchange() { ClearFunctionAnswerLength(FunctionArchivePage, PageLengthRule); }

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

const TRegisterWindow* TModbusExchange::Chunk(int state) const
{
    const int i = state - ReadAllFirstState();
    return i >= 0 && size_t(i) < Prof.Chunks.size() ? &Prof.Chunks[size_t(i)] : nullptr;
}

// ---- requests -------------------------------------------------------------

void TModbusExchange::Send(size_t length, TRequestId id, bool silent, const TPacketSecrets* secrets)
{
    if (secrets && secrets->request.empty() && secrets->answer.empty()) secrets = nullptr;
    Sender.Send(SendBuffer, uint16_t(length), id, silent, secrets);
}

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
    // The frame's CRC follows the registers: shown, it would let a reader of
    // the log test guesses of the secret offline.
    auto& spans = inRequest ? secrets.request : secrets.answer;
    if (!spans.empty()) spans.push_back({uint16_t(offset + 2 * size_t(count)), uint16_t(MODBUS_CRC_LENGTH)});
    return secrets;
}

void TModbusExchange::SendSlaveIdRequest(bool silent)
{
    size_t length = BuilderCapacity;
    if (BuildReportSlaveIdRequest(SendBuffer, length, Sender.NetAddress())) Send(length, IdentificationId, silent);
}

void TModbusExchange::SendReadRequest(TRequestId id, uint16_t reg, uint16_t count, bool silent)
{
    if (IdentificationState != 2) SendSlaveIdRequest(silent);
    size_t length = BuilderCapacity;
    if (!BuildReadRegistersRequest(SendBuffer, length, Sender.NetAddress(), reg, count)) return;
    const TPacketSecrets secrets = SecretsOf(reg, count, ReadHead, false);
    Send(length, id, silent, &secrets);
}

bool TModbusExchange::RefuseWhileReadAll()
{
    if (!Prof.RefuseDuringReadAll || TransferState < ReadAllFirstState()) return false;
    Sender.Console(exchange_text::RepeatAfterReadAll);
    return true;
}

void TModbusExchange::SendWriteRequest(TRequestId id, uint16_t reg, uint16_t count, const std::string& leftOut)
{
    if (RefuseWhileReadAll()) return;
    if (IdentificationState != 2) {
        // The write is dropped: the engineer repeats it once the device is known.
        SendSlaveIdRequest(false);
        return;
    }
    if (!Prof.Holding.Holds(reg, count) || count > MODBUS_MAX_WRITE_REGISTERS) return;
    uint8_t wire[2 * MODBUS_MAX_WRITE_REGISTERS];
    SliceToWire(HoldingImage.data(), Prof.Holding, reg - Prof.Holding.FirstRegister, count, wire);
    size_t length = BuilderCapacity;
    if (!BuildPresetMultipleRegistersRequest(SendBuffer, length, Sender.NetAddress(), wire, reg, count)) return;
    const TPacketSecrets secrets = SecretsOf(reg, count, WriteHead, true);
    LeftOutLines[id] = leftOut;
    Send(length, id, false, &secrets);
}

void TModbusExchange::SendWrite(TRequestId id)
{
    if (const TRegisterWindow* w = FindWrite(id)) SendWriteRequest(w->Id, w->Register, w->Count);
}

void TModbusExchange::RequestPage(int page, int subPage, bool silent)
{
    if (page < 0 || RefuseWhileReadAll()) return;
    // A page of one heat system shows the first for 0 and the second for any
    // other, unless the model numbers its contours.
    const int heatSystem = Prof.ContourCount ? subPage : subPage == 0 ? 0 : 1;
    for (const auto& w : Prof.Windows)
        if (w.Page == page && (w.HeatSystem < 0 || w.HeatSystem == heatSystem))
            SendReadRequest(w.Id, w.Register, w.Count, silent);
}

void TModbusExchange::SendMicroIdRequest()
{
    size_t length = BuilderCapacity;
    if (Prof.MicroIdId &&
        BuildFunctionRequest(SendBuffer, length, Sender.NetAddress(), FunctionMicroId, nullptr, 0))
        Send(length, Prof.MicroIdId, false);
}

void TModbusExchange::SendArchivePageRequest(TRequestId id, uint8_t kind, uint16_t start, uint16_t count)
{
    // The parts of a half-assembled record that have arrived are not asked again.
    const uint8_t data[5] = {kind, uint8_t(PartsMask & ~ReceivedParts), uint8_t(start & 0xFF), uint8_t(start >> 8),
                             uint8_t(std::min<uint16_t>(count, 255))};
    size_t length = BuilderCapacity;
    if (BuildFunctionRequest(SendBuffer, length, Sender.NetAddress(), FunctionArchivePage, data, sizeof data))
        Send(length, id, false);
}

void TModbusExchange::SendArchiveIndexRequest()
{
    if (IdentificationState != 2) {
        SendSlaveIdRequest(false);
        EndTransfer();
        return;
    }
    const TPeriodDate begin = View->PeriodBegin(), end = View->PeriodEnd();
    if (std::tie(begin.Year, begin.Month, begin.Day) > std::tie(end.Year, end.Month, end.Day)) {
        Sender.Console(BadPeriod);
        EndTransfer();
        return;
    }
    if (TransferState < tsSearchFirst || TransferState > SearchLastState()) {
        EndTransfer();
        return;
    }
    // Odd states search the first record of the period, even states the one
    // after its end; the end is raised by one month or day without carrying
    // into the next year or month, as the instrument expects.
    const int step = TransferState - tsSearchFirst;
    const TArchiveKindEntry& archive = Kinds[size_t(step / 2)];
    const bool atEnd = step % 2 == 1;
    TPeriodDate d = atEnd ? end : begin;
    if (atEnd) {
        if (archive.EndByMonth)
            ++d.Month;
        else
            ++d.Day;
    }
    const uint8_t data[4] = {archive.Wire, uint8_t(d.Year % 100), uint8_t(d.Month), uint8_t(d.Day)};
    size_t length = BuilderCapacity;
    if (BuildFunctionRequest(SendBuffer, length, Sender.NetAddress(), FunctionArchiveSearch, data, sizeof data))
        Send(length, Prof.FirstSearchId + step, false);
}

void TModbusExchange::StartReadAllChunks()
{
    TransferState = ReadAllFirstState();
    if (Prof.RetryFirstChunk) RetryCount = ExchangeRetries;
    if (!Prof.ConvertChunksOnArrival) {
        // Conversion is its own inverse: the copy starts as the images in wire
        // order, so whatever no chunk brings comes back unchanged.
        ReadAllInput = InputImage;
        ReadAllHolding = HoldingImage;
        ConvertImage(ReadAllInput.data(), Prof.Input);
        ConvertImage(ReadAllHolding.data(), Prof.Holding);
    }
    SendReadAllRequest();
}

void TModbusExchange::SendReadAllRequest()
{
    if (const TRegisterWindow* c = Chunk(TransferState)) SendReadRequest(c->Id, c->Register, c->Count, false);
}

void TModbusExchange::MultiRequest(TMultiRequest what)
{
    if (TransferState != tsIdle) {
        EndTransfer();
        return;
    }
    const TRegisterWindow* w = nullptr;
    switch (what) {
    case mrJournal: w = FindWindow(Prof.JournalPointersId); break;
    case mrNotStaff: w = FindWindow(Prof.NotStaffPointersId); break;
    case mrArchive:
        if (std::none_of(Kinds.begin(), Kinds.end(), [&](const auto& k) { return View->ArchiveWanted(k.Kind); })) {
            Sender.Console(NoArchiveKind);
            return;
        }
        w = FindWindow(Prof.ArchivePointersId);
        break;
    case mrReadAll:
        if (Prof.SkipKnownIdentification && IdentificationState == 2) {
            StartReadAllChunks();
            return;
        }
        TransferState = ReadAllIdentState();
        SendSlaveIdRequest(false);
        return;
    }
    if (w) SendReadRequest(w->Id, w->Register, w->Count, false);
}

void TModbusExchange::PollTick(bool chanelOpen, bool autoRequest, int page, int subPage)
{
    if (!chanelOpen) {
        IdentificationState = 0;
        VersionText.clear();
        ForgetAnswers();
        return;
    }
    if (autoRequest && TransferState == tsIdle &&
        std::find(Prof.LivePages.begin(), Prof.LivePages.end(), page) != Prof.LivePages.end())
        RequestPage(page, subPage, true);
}

// ---- answers --------------------------------------------------------------

void TModbusExchange::OnRecvPacket(const uint8_t* answer, uint16_t length, TRequestId id)
{
    if (length < 4) return;
    if (!IsCrc16Valid(answer, length)) {
        if (TransferState != tsIdle) OnLostPacket(id);
        Sender.Console(exchange_text::CrcError);
        return;
    }
    if (answer[1] & MODBUS_EXCEPTION_FLAG) {
        Sender.Console(ModbusExceptionText(answer[2]));
        EndTransfer();
        return;
    }
    if (id == IdentificationId) {
        IdentificationAnswer(answer, length);
        return;
    }
    if (Prof.MicroIdId && id == Prof.MicroIdId) {
        MicroIdAnswer(answer, length);
        return;
    }
    if (const TRegisterWindow* w = FindWindow(id)) {
        WindowAnswer(*w, answer, length);
        return;
    }
    for (const auto& c : Prof.Confirmations) {
        if (c.Id != id || !c.Text) continue;
        if (c.ResetSaveFileName) Sender.ResetSaveFileName();
        const auto leftOut = LeftOutLines.find(id);
        Sender.Console(leftOut != LeftOutLines.end() && !leftOut->second.empty() ? leftOut->second : c.Text);
        View->WriteConfirmed(id);
        return;
    }
    for (size_t i = 0; i < Prof.Chunks.size(); ++i) {
        if (Prof.Chunks[i].Id == id) {
            ChunkAnswer(i, answer, length, id);
            return;
        }
    }
    if (id >= Prof.FirstSearchId && id < Prof.FirstSearchId + TRequestId(SearchLastState())) {
        SearchAnswer(id, answer, length);
        return;
    }
    if (id >= ArchivePageFirstId && id <= ArchivePageLastId) {
        ArchivePageAnswer(answer, length, id);
        return;
    }
    if (id >= NotStaffPageId && id <= JournalPageLastId) JournalPageAnswer(answer, length, id);
}

void TModbusExchange::IdentificationAnswer(const uint8_t* answer, uint16_t length)
{
    if (Prof.Identification.Length) {
        TableIdentificationAnswer(answer, length);
        return;
    }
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
    if (tagged && VersionMajor <= Prof.MaxMajor) {
        IdentificationAccepted();
        return;
    }
    IdentificationRefused(true);
}

void TModbusExchange::TableIdentificationAnswer(const uint8_t* answer, uint16_t length)
{
    const TIdentification& ident = Prof.Identification;
    auto tagIs = [&](const char* tag) { return std::memcmp(answer + 3, tag, std::strlen(tag)) == 0; };
    if (length != ident.Length || (ident.FamilyTag && !tagIs(ident.FamilyTag))) {
        IdentificationRefused(true);
        return;
    }
    const TIdentModel* model = nullptr;
    for (const auto& m : ident.Models)
        if (tagIs(m.Tag) && (m.Modification < 0 || answer[ident.ModificationOffset] == m.Modification)) model = &m;
    if (!model) {
        Sender.Console(exchange_text::UnknownModel);
        // Without a family tag the answer may come from any instrument, so its
        // version says nothing about what this program can talk to.
        if (!ident.FamilyTag) {
            IdentificationRefused(false);
            return;
        }
    }
    IdentAnswer.assign(answer, answer + length);
    VersionMajor = answer[ident.MajorOffset];
    VersionMinor = answer[ident.MinorOffset];
    VersionText.clear();
    if (model) {
        char text[96];
        if (ident.FormatOffset >= 0 && ident.FormatOffset + 4 <= int(length))
            std::snprintf(text, sizeof text, model->VersionFormat, int(answer[ident.FormatOffset]),
                          int(answer[ident.FormatOffset + 1]), int(answer[ident.FormatOffset + 2]),
                          int(answer[ident.FormatOffset + 3]));
        else
            std::snprintf(text, sizeof text, model->VersionFormat, int(VersionMajor), int(VersionMinor));
        VersionText = text;
        ModelFlag = model->ModelFlag;
    }
    View->ShowVersion(VersionText);
    if (VersionMajor <= Prof.MaxMajor)
        IdentificationAccepted();
    else
        IdentificationRefused(true);
}

void TModbusExchange::IdentificationAccepted()
{
    IdentificationState = 2;
    View->Identified();
    if (TransferState == ReadAllIdentState()) StartReadAllChunks();
}

void TModbusExchange::IdentificationRefused(bool sayUnknownVersion)
{
    EndTransfer();
    VersionText.clear();
    IdentificationState = 1;
    if (sayUnknownVersion) Sender.Console(exchange_text::UnknownVersion);
}

void TModbusExchange::MicroIdAnswer(const uint8_t* answer, uint16_t length)
{
    if (length != MicroIdAnswerLength) return;
    TMicroId id;
    id.HardRev = answer[2];
    id.FirmRev = answer[3];
    id.LotId = Le32(answer + 4);
    id.XPos = Le16(answer + 8);
    id.YPos = Le16(answer + 10);
    id.Test = Le16(answer + 12);
    std::copy(answer + 2, answer + 14, id.Bytes.begin());
    View->ShowMicroId(id);
}

void TModbusExchange::StoreWindow(const TRegisterWindow& w, const uint8_t* data, size_t bytes, bool convert)
{
    StoreWindowInto(w, data, bytes, convert, InputImage, HoldingImage);
    MarkAnswered(w, bytes / 2);
}

void TModbusExchange::MarkAnswered(const TRegisterWindow& w, size_t words)
{
    if (IsInputRegister(w.Register) || !Prof.Holding.Holds(w.Register, w.Count)) return;
    const size_t first = w.Register - Prof.Holding.FirstRegister;
    const size_t n = std::min<size_t>({words, w.Count, HoldingFromAnswer.size() - std::min(first, HoldingFromAnswer.size())});
    const uint8_t address = Sender.NetAddress();
    if (address != AnsweredAddress) ForgetAnswers();
    AnsweredAddress = address;
    std::fill_n(HoldingFromAnswer.begin() + ptrdiff_t(first), n, uint8_t(1));
}

bool TModbusExchange::HoldingAnswered(uint16_t reg) const
{
    const size_t at = size_t(reg) - Prof.Holding.FirstRegister;
    return reg >= Prof.Holding.FirstRegister && at < HoldingFromAnswer.size() && HoldingFromAnswer[at] &&
           Sender.NetAddress() == AnsweredAddress;
}

void TModbusExchange::ResetIdentification()
{
    IdentificationState = 0;
    ForgetAnswers();
}

void TModbusExchange::ForgetAnswers() { std::fill(HoldingFromAnswer.begin(), HoldingFromAnswer.end(), uint8_t(0)); }

void TModbusExchange::StoreWindowInto(const TRegisterWindow& w, const uint8_t* data, size_t bytes, bool convert,
                                      std::vector<uint16_t>& inputImage, std::vector<uint16_t>& holdingImage) const
{
    const bool input = IsInputRegister(w.Register);
    const TImageShape& shape = input ? Prof.Input : Prof.Holding;
    std::vector<uint16_t>& image = input ? inputImage : holdingImage;
    if (image.size() < shape.Words) return;
    if (!shape.Holds(w.Register, w.Count)) return;
    const size_t first = w.Register - shape.FirstRegister;
    size_t words = std::min<size_t>(bytes / 2, w.Count);
    // A short answer that ends inside a 32-bit value leaves that value alone.
    if (convert) words = WholeItemsCount(shape, first, words);
    std::memcpy(image.data() + first, data, 2 * words);
    if (convert && words) ConvertWindow(image.data(), shape, first, words);
}

void TModbusExchange::WindowAnswer(const TRegisterWindow& w, const uint8_t* answer, uint16_t length)
{
    // Never more than the window holds, nor more than the answer carries
    // between its head and its CRC.
    const size_t carried = length >= ReadHead + MODBUS_CRC_LENGTH ? length - ReadHead - MODBUS_CRC_LENGTH : 0;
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
    else {
        WindowReady(w.Id);
        View->ShowReply(w.Id);
    }
}

void TModbusExchange::ChunkAnswer(size_t chunk, const uint8_t* answer, uint16_t length, TRequestId id)
{
    // A chunk that arrives after its bulk read was cancelled is not taken.
    if (TransferState != ReadAllFirstState() + int(chunk)) return;
    const size_t carried = length >= ReadHead + MODBUS_CRC_LENGTH ? length - ReadHead - MODBUS_CRC_LENGTH : 0;
    if (Prof.ConvertChunksOnArrival)
        StoreWindow(Prof.Chunks[chunk], answer + ReadHead, std::min<size_t>(answer[2], carried), true);
    else
        StoreWindowInto(Prof.Chunks[chunk], answer + ReadHead, std::min<size_t>(answer[2], carried), false,
                        ReadAllInput, ReadAllHolding);
    if (chunk + 1 < Prof.Chunks.size()) {
        ++TransferState;
        RetryCount = ExchangeRetries;
        SendReadAllRequest();
        return;
    }
    if (!Prof.ConvertChunksOnArrival) {
        ConvertImage(ReadAllInput.data(), Prof.Input);
        ConvertImage(ReadAllHolding.data(), Prof.Holding);
        InputImage.swap(ReadAllInput);
        HoldingImage.swap(ReadAllHolding);
        for (const TRegisterWindow& c : Prof.Chunks) MarkAnswered(c, c.Count);
        ReadAllInput.clear();
        ReadAllHolding.clear();
    }
    EndTransfer();
    ShowAllPages();
}

void TModbusExchange::ShowAllPages()
{
    std::vector<TRequestId> ids = Prof.ReadAllShown;
    if (ids.empty()) {
        for (const auto& w : Prof.Windows)
            if (w.Page >= 0) ids.push_back(w.Id);
        // A window that serves two pages is shown once.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    for (TRequestId id : ids) {
        WindowReady(id);
        View->ShowReply(id);
    }
}

void TModbusExchange::ArchivePointers()
{
    const uint16_t base = FindWindow(Prof.ArchivePointersId)->Register;  // {size, first, last} per ring
    for (const auto& k : Kinds) {
        RingSize[k.Kind] = InputWord(base + k.PointerOffset);
        ClearRecords(k.Kind);
    }
    if (View->PeriodRead()) {
        if (Prof.RetryFirstSearchStep) RetryCount = ExchangeRetries;
        TransferState = tsSearchFirst;
        SendArchiveIndexRequest();
        return;
    }
    for (const auto& k : Kinds) {
        const uint16_t ring = base + k.PointerOffset;
        RangeFirst[k.Kind] = InputWord(ring + 1);
        RangeCount[k.Kind] = RingCount(RangeFirst[k.Kind], InputWord(ring + 2), RingSize[k.Kind]);
    }
    StartArchivePages();
}

void TModbusExchange::StartArchivePages()
{
    for (const auto& k : Kinds)
        if (!View->ArchiveWanted(k.Kind)) RangeCount[k.Kind] = 0;
    if (std::all_of(Kinds.begin(), Kinds.end(), [&](const auto& k) { return RangeCount[k.Kind] == 0; })) {
        View->FillTables(tsArchiveTables);
        Sender.Console(NoArchiveRecords);
        return;
    }
    if (!Prof.RecordParts.empty()) {
        uint8_t all = 0;
        for (const auto& p : Prof.RecordParts) all |= p.Flag;
        PartsMask = View->ArchiveParts(all);
    }
    ReceivedParts = 0;
    size_t first = 0;
    while (RangeCount[Kinds[first].Kind] == 0) ++first;
    int maximum = 0;
    for (size_t i = first; i < Kinds.size(); ++i) maximum += RangeCount[Kinds[i].Kind];
    SetProgress(pbArchive, 0, maximum);
    RetryCount = ExchangeRetries;
    PageRequestId = ArchivePageFirstId;
    StartArchiveAt(first);
}

void TModbusExchange::StartArchiveAt(size_t from)
{
    while (from < Kinds.size() && RangeCount[Kinds[from].Kind] == 0) ++from;
    if (from == Kinds.size()) {
        Sender.Console(ArchiveRead);
        EndTransfer();
        return;
    }
    const TArchiveKindEntry& k = Kinds[from];
    TransferState = PagesFirstState() + int(from);
    PageKind = k.Wire;
    PageStart = RangeFirst[k.Kind];
    PageRemaining = RangeCount[k.Kind];
    SendNextArchivePage();
}

void TModbusExchange::JournalPointers(bool notStaff)
{
    const TRegisterWindow* w = FindWindow(notStaff ? Prof.NotStaffPointersId : Prof.JournalPointersId);
    const TArchiveKind kind = notStaff ? akNotStaff : akJournal;
    ClearRecords(kind);
    PageStart = InputWord(w->Register + 1);
    PageRemaining = RingCount(PageStart, InputWord(w->Register + 2), InputWord(w->Register));
    if (PageRemaining == 0) {
        View->FillTables(notStaff ? tsNotStaffTable : tsJournalTable);
        Sender.Console(notStaff ? NotStaffEmpty : JournalEmpty);
        return;
    }
    TransferState = notStaff ? NotStaffPagesState() : JournalPagesState();
    PageKind = notStaff ? Prof.NotStaffWire : Prof.JournalWire;
    SetProgress(notStaff ? pbNotStaff : pbJournal, 0, PageRemaining);
    PageRequestId = notStaff ? NotStaffPageId : JournalPageId;
    RetryCount = ExchangeRetries;
    SendArchivePageRequest(PageRequestId, uint8_t(PageKind), PageStart, PageRemaining);
}

const TArchiveKindEntry* TModbusExchange::ArchiveOfWire(uint8_t wire) const
{
    for (const auto& k : Kinds)
        if (k.Wire == wire) return &k;
    return nullptr;
}

const std::vector<TArchivePart>& TModbusExchange::PartsOf(int kind) const
{
    const bool own = kind >= 0 && kind < ArchiveKindCount && !Prof.KindRecordParts[size_t(kind)].empty();
    return own ? Prof.KindRecordParts[size_t(kind)] : Prof.RecordParts;
}

size_t TModbusExchange::WireRecordSize(int kind, uint8_t parts) const
{
    if (kind < 0 || kind >= ArchiveKindCount) return 0;
    const bool archive = kind != akNotStaff && kind != akJournal;
    if (!archive || PartsOf(kind).empty()) return Prof.RecordSize[size_t(kind)];
    size_t size = 0;
    for (const auto& p : PartsOf(kind))
        if (parts & p.Flag) size += p.Size;
    return size;
}

bool TModbusExchange::PageIsWhole(const uint8_t* answer, uint16_t length, int kind) const
{
    // The next index and the count must be there; a page with no record while
    // records remain moves nothing on; and every record it counts must lie
    // before the CRC. Anything less is as good as lost, so the page is asked
    // again. So is a page of records in parts that names none of them.
    if (length < PageHead + MODBUS_CRC_LENGTH || answer[6] == 0) return false;
    const size_t size = WireRecordSize(kind, answer[3]);
    if (kind >= 0 && size == 0) return false;
    return length >= PageHead + MODBUS_CRC_LENGTH + size_t(answer[6]) * size;
}

void TModbusExchange::AppendPage(TArchiveKind kind, const uint8_t* records, uint8_t parts, size_t count)
{
    if (Prof.RecordParts.empty()) {
        AppendRecords(kind, records, count);
        return;
    }
    // Each record's parts follow one another in table order; a part the page
    // does not carry stays zero.
    const size_t size = Prof.AssembledRecordSize;
    Assembled.assign(count * size, 0);
    for (size_t i = 0; i < count; ++i) {
        for (const auto& p : Prof.RecordParts) {
            if (!(parts & p.Flag)) continue;
            if (p.Offset + p.Size <= size) std::memcpy(Assembled.data() + i * size + p.Offset, records, p.Size);
            records += p.Size;
        }
    }
    AppendRecords(kind, Assembled.data(), count);
}

bool TModbusExchange::AssemblePage(TArchiveKind kind, const uint8_t* answer, uint16_t length)
{
    // PageIsWhole has checked that the count and the parts present fit the
    // answer. A page that brings none of the parts still missing moves
    // nothing on: asked again and again, it would never end, so it is lost.
    const uint8_t present = uint8_t(answer[3] & ~1u);
    if (!(present & PartsMask & ~ReceivedParts)) return false;
    const size_t size = Prof.RecordSize[size_t(kind)];
    if (PartRecord.size() != size || ReceivedParts == 0) PartRecord.assign(size, 0);
    const uint8_t* at = answer + PageHead;
    int left = answer[6], completed = 0;
    for (;;) {
        for (const auto& p : PartsOf(kind)) {
            if (!(present & p.Flag)) continue;
            if (p.Offset + p.Size <= size) std::memcpy(PartRecord.data() + p.Offset, at, p.Size);
            at += p.Size;
        }
        ReceivedParts |= present & PartsMask;
        // Still open: the next page asks for the rest at the same start.
        if (ReceivedParts != PartsMask) break;
        ReceivedParts = 0;
        AppendRecords(kind, PartRecord.data(), 1);
        PartRecord.assign(size, 0);
        ++completed;
        if (PageRemaining) --PageRemaining;
        // A page of partial records completes one at most; a page of whole
        // records may hold several.
        if ((present & PartsMask) != PartsMask || --left == 0) {
            PageStart = Le16(answer + 4);
            break;
        }
    }
    SetProgress(pbArchive, ProgressPosition[pbArchive] + completed, ProgressMaximum[pbArchive]);
    return true;
}

void TModbusExchange::SendNextArchivePage()
{
    if (PageRequestId > ArchivePageLastId) {
        Sender.Console(ArchiveIncomplete);
        EndTransfer();
        return;
    }
    SendArchivePageRequest(PageRequestId, uint8_t(PageKind), PageStart, PageRemaining);
}

void TModbusExchange::ArchivePageAnswer(const uint8_t* answer, uint16_t length, TRequestId id)
{
    if (id != PageRequestId || TransferState < PagesFirstState() || TransferState > PagesLastState()) return;
    const TArchiveKindEntry* archive = length > 2 ? ArchiveOfWire(answer[2]) : nullptr;
    if (!PageIsWhole(answer, length, archive ? archive->Kind : -1)) {
        OnLostPacket(id);
        return;
    }
    if (Prof.AssembleAcrossPages) {
        if (!archive || !AssemblePage(archive->Kind, answer, length)) {
            OnLostPacket(id);
            return;
        }
    } else {
        const uint8_t n = answer[6];
        PageStart = Le16(answer + 4);
        PageRemaining = n < PageRemaining ? uint16_t(PageRemaining - n) : 0;
        SetProgress(pbArchive, ProgressPosition[pbArchive] + n, ProgressMaximum[pbArchive]);
        if (archive) AppendPage(archive->Kind, answer + PageHead, answer[3], n);
    }
    RetryCount = ExchangeRetries;
    ++PageRequestId;
    if (PageRemaining > 0) {
        SendNextArchivePage();
        return;
    }
    StartArchiveAt(size_t(TransferState - PagesFirstState() + 1));
}

void TModbusExchange::JournalPageAnswer(const uint8_t* answer, uint16_t length, TRequestId id)
{
    const bool notStaff = id <= NotStaffPageLastId;
    if (id != PageRequestId || TransferState != (notStaff ? NotStaffPagesState() : JournalPagesState())) return;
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
    const int state = tsSearchFirst + int(id - Prof.FirstSearchId);
    if (length < SearchIndexOffset + 2 + MODBUS_CRC_LENGTH) {
        if (TransferState == state) OnLostPacket(id);
        return;
    }
    SearchIndex = Le16(answer + SearchIndexOffset);
    if (TransferState != state) return;
    const TArchiveKind kind = Kinds[size_t((state - tsSearchFirst) / 2)].Kind;
    if (state % 2 == 1)
        RangeFirst[kind] = SearchIndex;
    else
        RangeCount[kind] = RingCount(RangeFirst[kind], SearchIndex, RingSize[kind]);
    if (state == SearchLastState()) {
        // An empty period ends here and shows the emptied grids; otherwise
        // the pages read next fill them.
        if (std::all_of(Kinds.begin(), Kinds.end(), [&](const auto& k) { return RangeCount[k.Kind] == 0; })) {
            EndTransfer();
            Sender.Console(NothingInPeriod);
        } else {
            TransferState = tsIdle;
            EndTransfer();
            StartArchivePages();
        }
        return;
    }
    RetryCount = ExchangeRetries;
    ++TransferState;
    SendArchiveIndexRequest();
}

// ---- losses and the end of a transfer --------------------------------------

void TModbusExchange::OnLostPacket(TRequestId id)
{
    // A closed channel hands back its pending requests as losses, and loses
    // every request sent to it: a repeat would go nowhere, so the transfer
    // ends now with what it has (the channel has said why it closed).
    if (TransferState != tsIdle && !Sender.IsChanelOpen()) {
        EndOnClosedChanel();
        return;
    }
    // The bulk read waits for its identification with polling held back, so
    // a lost identification ends it rather than leaving it waiting.
    if (TransferState == ReadAllIdentState() && id == IdentificationId) {
        Sender.Console(exchange_text::RetriesExhausted);
        EndTransfer();
        return;
    }
    // Identification, pointer, page-window, calibration and write requests are
    // never repeated: the next poll or button press asks again.
    if (TransferState == tsIdle || id < Prof.LossThreshold) return;
    if (RetryCount == 0) {
        Sender.Console(exchange_text::RetriesExhausted);
        // The grids keep the pages that came; they are not the whole archive.
        if (TransferState >= PagesFirstState() && TransferState <= PagesLastState()) Sender.Console(ArchiveIncomplete);
        EndTransfer();
        return;
    }
    --RetryCount;
    if (TransferState >= PagesFirstState() && TransferState <= JournalPagesState() && id == PageRequestId)
        SendArchivePageRequest(PageRequestId, uint8_t(PageKind), PageStart, PageRemaining);
    else if (TransferState >= tsSearchFirst && TransferState <= SearchLastState())
        SendArchiveIndexRequest();
    else if (Chunk(TransferState))
        SendReadAllRequest();
    else
        EndTransfer();
}

void TModbusExchange::EndOnClosedChanel()
{
    // The grids keep the records that came; searches and the bulk read
    // brought none to keep.
    if (TransferState >= PagesFirstState() && TransferState <= PagesLastState())
        Sender.Console(ArchiveIncomplete);
    else if (TransferState == NotStaffPagesState() || TransferState == JournalPagesState())
        Sender.Console(JournalIncomplete);
    EndTransfer();
}

void TModbusExchange::EndTransfer()
{
    // The archive vectors were emptied when the pointers came, so however a
    // search or an archive read ends, the grids show what the vectors hold.
    if (TransferState >= tsSearchFirst && TransferState <= PagesLastState())
        View->FillTables(tsArchiveTables);
    else if (TransferState == NotStaffPagesState())
        View->FillTables(tsNotStaffTable);
    else if (TransferState == JournalPagesState())
        View->FillTables(tsJournalTable);
    TransferState = tsIdle;
    for (TProgressBar bar : {pbArchive, pbNotStaff, pbJournal}) SetProgress(bar, 0, ProgressMaximum[bar]);
    RetryCount = 0;
}

void TModbusExchange::SetProgress(TProgressBar bar, int position, int maximum)
{
    ProgressPosition[bar] = position;
    ProgressMaximum[bar] = maximum;
    View->ShowProgress(bar, position, maximum);
}

}  // namespace devcommon
