#include "devices/kit/frame/ringtransfer.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <algorithm>
#include <cstring>

#include "widgets/goodtable.h"
#include "services/services.h"
#include "channels/modbus.h"

namespace devcommon {

namespace ringtransfer_text {
const char* const RetriesOut = "Истекли попытки запроса";
const char* const Incomplete = "Архив считан не полностью";
const char* const JournalIncomplete = "Журнал считан не полностью";
}  // namespace ringtransfer_text

bool TRingUnitFrame::SyncFlag = false;

namespace {

constexpr uint8_t kFnPage = 65;
constexpr uint8_t kFnSearch = 66;
constexpr size_t kPageHead = 7;     // address, function, kind, -, next index (2), record count
constexpr size_t kSearchIndex = 6;  // the found index is bytes 6 and 7, before the CRC
constexpr int kRetries = 3;

void SetProgress(QProgressBar* bar, int position, int maximum)
{
    if (!bar) return;
    bar->setRange(0, std::max(1, maximum));  // an empty range shows a busy animation
    bar->setValue(position);
}

void AddProgress(QProgressBar* bar, int n)
{
    if (bar) bar->setValue(std::min(bar->maximum(), bar->value() + n));
}

}  // namespace

TRingUnitFrame::TRingUnitFrame(QWidget* owner, const TSmallUnitProfile& profile, const TRingProfile& rings)
    : TSmallUnitFrame(owner, profile), Rings(rings), PageRecordSize(std::make_shared<std::atomic<size_t>>(0))
{
    // A page's length follows from its record count and the size of the
    // records asked for (the journal's differ from the archives', and a
    // journal page's kind byte says nothing), which only the frame knows:
    // told, a read ends with the page instead of waiting out the byte
    // time-out. The channels call the rule on their own threads.
    PageLengthRule = SetFunctionAnswerLength(kFnPage, [size = PageRecordSize](const uint8_t* answer, size_t got) -> size_t {
        const size_t record = size->load();
        if (got < kPageHead || record == 0) return 0;
        return kPageHead + size_t(answer[6]) * record + MODBUS_CRC_LENGTH;
    });
}

TRingUnitFrame::~TRingUnitFrame() { ClearFunctionAnswerLength(kFnPage, PageLengthRule); }

bool TRingUnitFrame::Checked(const char* box) const
{
    const auto* b = Control<QCheckBox>(box);
    return b && b->isChecked();
}

int TRingUnitFrame::ArchiveOfPageState(int state) const
{
    for (size_t a = 0; a < Rings.Archives.size(); ++a)
        if (Rings.Archives[a].PageState == state) return int(a);
    return -1;
}

void TRingUnitFrame::FillArchives()
{
    for (size_t a = 0; a < Rings.Archives.size(); ++a) FillRecords(int(a));
}

// ---- start --------------------------------------------------------------------------

void TRingUnitFrame::MultiRequest(QObject* sender)
{
    if (TransferState != 0) {
        EndTransfer();
        return;
    }
    if (!sender) return;
    if (sender->objectName() == "GetJournal") {
        const TRegisterWindow& w = Rings.JournalPointers;
        SendReadRequest(w.Id, w.Register, w.Count, false);
        return;
    }
    const bool any = std::any_of(Rings.Archives.begin(), Rings.Archives.end(),
                                 [this](const TRingArchive& a) { return Checked(a.CheckBox); });
    if (!any) {
        ConsoleMessage("Не выбран тип скачиваемого архива");
        return;
    }
    const TRegisterWindow& w = Rings.ArchivePointers;
    SendReadRequest(w.Id, w.Register, w.Count, false);
}

void TRingUnitFrame::ArchivePointers()
{
    for (size_t a = 0; a < Rings.Archives.size(); ++a) {
        Cursor[a].RingSize = Reg(Rings.Archives[a].RingRegister);
        ClearRecords(int(a));
    }
    const auto* period = Control<QRadioButton>("PeriodArchiveRead");
    if (period && period->isChecked()) {
        // The first search gets its repeats like every later step.
        Retries = kRetries;
        TransferState = Rings.Archives.front().BeginState;
        SendArchiveIndexRequest();
        return;
    }
    for (size_t a = 0; a < Rings.Archives.size(); ++a) {
        const uint16_t r = Rings.Archives[a].RingRegister;
        Cursor[a].Begin = Reg(uint16_t(r + 1));
        Cursor[a].Count = RingCount(Reg(uint16_t(r + 1)), Reg(uint16_t(r + 2)), Reg(r));
    }
    SectionStart();
}

void TRingUnitFrame::SectionStart()
{
    for (size_t a = 0; a < Rings.Archives.size(); ++a)
        if (!Checked(Rings.Archives[a].CheckBox)) Cursor[a].Count = 0;
    for (size_t a = 0; a < Rings.Archives.size(); ++a) {
        if (Cursor[a].Count == 0) continue;
        int total = 0;
        for (size_t b = a; b < Rings.Archives.size(); ++b) total += Cursor[b].Count;
        SetProgress(ArchiveProgressBar, 0, total);
        Retries = kRetries;
        PageRequestId = Rings.ArchiveFirstId;
        StartArchive(a);
        return;
    }
    FillArchives();
    ConsoleMessage("Нет архивных записей");
}

void TRingUnitFrame::StartArchive(size_t a)
{
    const TRingArchive& archive = Rings.Archives[a];
    PageStart = Cursor[a].Begin;
    PageRemaining = Cursor[a].Count;
    TransferState = archive.PageState;
    TransferKind = archive.Kind;
    SendArchivePageRequest(PageRequestId, TransferKind, PageStart, PageRemaining);
}

void TRingUnitFrame::JournalPointers()
{
    ClearRecords(kJournal);
    const uint16_t r = Rings.JournalRingRegister;
    PageStart = Reg(uint16_t(r + 1));
    PageRemaining = RingCount(Reg(uint16_t(r + 1)), Reg(uint16_t(r + 2)), Reg(r));
    if (PageRemaining == 0) {
        FillRecords(kJournal);
        ConsoleMessage("Журнал оператора пуст");
        return;
    }
    TransferState = Rings.JournalState;
    TransferKind = Rings.JournalKind;
    SetProgress(JournalProgressBar, 0, PageRemaining);
    PageRequestId = Rings.JournalFirstId;
    Retries = kRetries;
    SendArchivePageRequest(PageRequestId, TransferKind, PageStart, PageRemaining);
}

// ---- requests -----------------------------------------------------------------------

void TRingUnitFrame::SendArchivePageRequest(TRequestId id, int kind, uint16_t start, uint16_t count)
{
    const uint8_t data[5] = {uint8_t(kind), 0, uint8_t(start & 0xFF), uint8_t(start >> 8),
                             uint8_t(std::min<int>(count, Rings.PageRecords))};
    PageRecordSize->store(TransferState == Rings.JournalState ? Rings.JournalRecordSize : Rings.ArchiveRecordSize);
    SendFunction(id, kFnPage, data, sizeof data);
}

void TRingUnitFrame::SendArchiveIndexRequest()
{
    if (IdentState != 2) {
        SendSlaveIdRequest(false);
        EndTransfer();
        return;
    }
    const auto* beginPicker = Control<QDateEdit>("ArchiveTimeBegin");
    const auto* endPicker = Control<QDateEdit>("ArchiveTimeEnd");
    const QDate begin = beginPicker ? beginPicker->date() : QDate();
    const QDate end = endPicker ? endPicker->date() : QDate();
    if (begin > end) {
        ConsoleMessage("Неправильно указан период архива");
        EndTransfer();
        return;
    }
    for (const TRingArchive& a : Rings.Archives) {
        const bool atEnd = a.EndState == TransferState;
        if (a.BeginState != TransferState && !atEnd) continue;
        int year = begin.year(), month = begin.month(), day = begin.day();
        if (atEnd) {
            const QDate after = a.End == TPeriodEnd::NextCalendarDay ? end.addDays(1) : end;
            year = after.year(), month = after.month(), day = after.day();
            if (a.End == TPeriodEnd::DayByteRaised) ++day;
            if (a.End == TPeriodEnd::MonthByteRaised) ++month;
        }
        const uint8_t data[4] = {a.Kind, uint8_t(year % 100), uint8_t(month), uint8_t(day)};
        SendFunction(atEnd ? a.EndSearch : a.BeginSearch, kFnSearch, data, sizeof data);
        return;
    }
    EndTransfer();
}

// ---- answers ------------------------------------------------------------------------

void TRingUnitFrame::OtherAnswer(const uint8_t* data, uint16_t length, TRequestId id)
{
    for (const TRingArchive& a : Rings.Archives)
        if (id == a.BeginSearch || id == a.EndSearch) {
            SearchAnswer(id, length, data);
            return;
        }
    // A page counts only as the answer to the page request in flight.
    if (id != PageRequestId) return;
    if (id >= Rings.ArchiveFirstId && id <= Rings.ArchiveLastId) PageAnswer(data, length, false);
    else if (id >= Rings.JournalFirstId && id <= Rings.JournalLastId) PageAnswer(data, length, true);
}

void TRingUnitFrame::SearchAnswer(TRequestId id, uint16_t length, const uint8_t* data)
{
    const auto& archives = Rings.Archives;
    size_t a = 0;
    while (a < archives.size() && !(archives[a].BeginSearch == id && archives[a].BeginState == TransferState) &&
           !(archives[a].EndSearch == id && archives[a].EndState == TransferState))
        ++a;
    if (a == archives.size()) return;
    // An answer too short to name an index would leave the search on a stale
    // one, or take the CRC for the index: anything shorter than a whole answer is a loss.
    if (length < kSearchIndex + 2 + MODBUS_CRC_LENGTH) {
        OnLostPacket(id);
        return;
    }
    SearchIndex = uint16_t(data[kSearchIndex] | data[kSearchIndex + 1] << 8);
    if (id == archives[a].BeginSearch) {
        Cursor[a].Begin = SearchIndex;
        Retries = kRetries;
        TransferState = archives[a].EndState;
        SendArchiveIndexRequest();
        return;
    }
    Cursor[a].Count = RingCount(Cursor[a].Begin, SearchIndex, Cursor[a].RingSize);
    if (a + 1 < archives.size()) {
        Retries = kRetries;
        TransferState = archives[a + 1].BeginState;
        SendArchiveIndexRequest();
        return;
    }
    EndTransfer();
    for (size_t b = 0; b < archives.size(); ++b)
        if (Cursor[b].Count != 0) {
            SectionStart();
            return;
        }
    FillArchives();
    ConsoleMessage("Нет записей в заданном периоде");
}

void TRingUnitFrame::LosePage() { OnLostPacket(PageRequestId); }

bool TRingUnitFrame::IdsLeft(TRequestId last)
{
    if (PageRequestId <= last) return true;
    // The unit is still not at the end its rings named: say so instead of
    // sending ids nobody takes.
    ConsoleMessage(ringtransfer_text::Incomplete);
    EndTransfer();
    return false;
}

void TRingUnitFrame::PageAnswer(const uint8_t* data, uint16_t length, bool journal)
{
    const int archive = journal ? kJournal : ArchiveOfPageState(TransferState);
    if (journal ? TransferState != Rings.JournalState : archive < 0) return;
    const size_t size = journal ? Rings.JournalRecordSize : Rings.ArchiveRecordSize;
    if (length < kPageHead + MODBUS_CRC_LENGTH) {
        LosePage();
        return;
    }
    const uint8_t n = data[6];
    const size_t room = length - kPageHead - MODBUS_CRC_LENGTH;
    // A page without records would ask again and again from the same index,
    // one that claims more than it carries would lose records: neither counts
    // as an answer, so the unit gets its repeats and the read then ends.
    if (n == 0 || room < n * size) {
        LosePage();
        return;
    }
    PageStart = uint16_t(data[4] | data[5] << 8);
    PageRemaining = n >= PageRemaining ? 0 : uint16_t(PageRemaining - n);
    AddProgress(journal ? JournalProgressBar : ArchiveProgressBar, n);
    // Archive records go where byte 2 says; a kind no archive claims is counted off and dropped.
    constexpr int kDropped = -2;
    int target = kJournal;
    if (!journal) {
        target = kDropped;
        for (size_t a = 0; a < Rings.Archives.size() && target == kDropped; ++a)
            if (Rings.Archives[a].AnswerKind == data[2]) target = int(a);
        for (size_t a = 0; a < Rings.Archives.size() && target == kDropped; ++a)
            if (Rings.Archives[a].AnswerKind < 0) target = int(a);
    }
    if (target != kDropped)
        for (size_t i = 0; i < n; ++i) TakeRecord(target, data + kPageHead + i * size);
    Retries = kRetries;
    ++PageRequestId;
    const TRequestId last = journal ? Rings.JournalLastId : Rings.ArchiveLastId;
    if (PageRemaining != 0) {
        if (IdsLeft(last)) SendArchivePageRequest(PageRequestId, TransferKind, PageStart, PageRemaining);
        return;
    }
    if (journal) {
        FillRecords(kJournal);
        ConsoleMessage("Журнал оператора считан");
        EndTransfer();
        return;
    }
    for (size_t a = size_t(archive) + 1; a < Rings.Archives.size(); ++a)
        if (Cursor[a].Count != 0) {
            if (IdsLeft(last)) StartArchive(a);
            return;
        }
    ConsoleMessage("Архив считан");
    EndTransfer();
}

// ---- end and losses -----------------------------------------------------------------

void TRingUnitFrame::EndTransfer()
{
    // A search ends with the archives emptied when the rings were read: the
    // grids show that too, not the records of an earlier read.
    const bool searching = std::any_of(Rings.Archives.begin(), Rings.Archives.end(), [this](const TRingArchive& a) {
        return a.BeginState == TransferState || a.EndState == TransferState;
    });
    if (searching || ArchiveOfPageState(TransferState) >= 0) FillArchives();
    else if (TransferState == Rings.JournalState) FillRecords(kJournal);
    TransferState = 0;
    SetProgress(ArchiveProgressBar, 0, ArchiveProgressBar ? ArchiveProgressBar->maximum() : 1);
    SetProgress(JournalProgressBar, 0, JournalProgressBar ? JournalProgressBar->maximum() : 1);
    Retries = 0;
}

void TRingUnitFrame::EndEarly()
{
    // The grids keep the pages that came; the engineer must not take them for
    // the whole archive.
    if (ArchiveOfPageState(TransferState) >= 0) ConsoleMessage(ringtransfer_text::Incomplete);
    EndTransfer();
}

void TRingUnitFrame::OnLostPacket(TRequestId id)
{
    if (TransferState == 0 || id < Rings.FirstSearchId) return;
    // A closed channel hands back its pending requests as losses: a repeat
    // would go nowhere, so the read ends with what it has. The journal keeps
    // its records too, and must not pass for the whole journal.
    if (!IsChanelOpen()) {
        if (TransferState == Rings.JournalState) ConsoleMessage(ringtransfer_text::JournalIncomplete);
        EndEarly();
        return;
    }
    if (Retries == 0) {
        ConsoleMessage(ringtransfer_text::RetriesOut);
        EndEarly();
        return;
    }
    --Retries;
    const bool pages = ArchiveOfPageState(TransferState) >= 0 || TransferState == Rings.JournalState;
    if (pages && id == PageRequestId) SendArchivePageRequest(PageRequestId, TransferKind, PageStart, PageRemaining);
    else if (!pages) SendArchiveIndexRequest();
    else EndTransfer();
}

// ---- grids --------------------------------------------------------------------------

void TRingUnitFrame::SyncArchiveGrids(int from, TGoodTable* fromGrid, int to, TGoodTable* toGrid)
{
    if (TransferState != 0 || SyncFlag || !fromGrid || !toGrid) return;
    const int r = fromGrid->Row();
    if (r < 0 || size_t(r) >= RecordCount(from)) return;
    const uint8_t* date = RecordBytes(from, size_t(r));
    for (size_t k = 0; k < RecordCount(to); ++k) {
        if (std::memcmp(RecordBytes(to, k), date, 3) != 0) continue;
        SyncFlag = true;
        toGrid->SetRow(int(k));
        toGrid->viewport()->update();
        SyncFlag = false;
        return;
    }
}

void TRingUnitFrame::SaveToStream(std::ostream& out)
{
    const TRingDataFile f = DataFile();
    SaveUnitFile(f.File, f.Current, f.Settings, f.Records, out);
}

void TRingUnitFrame::LoadFromStream(std::istream& in)
{
    const TRingDataFile f = DataFile();
    LoadUnitFile(f.File, f.Current, f.Settings, f.Records, in);
}

}  // namespace devcommon
