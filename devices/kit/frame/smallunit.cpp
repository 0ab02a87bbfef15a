/*
 * Serves as the common base of small Modbus units: it keeps word images of the unit's input and
 * holding registers, builds the page tree and standard archive and journal pages, and sends reads,
 * writes and custom functions through the channel. A typical read goes SendReadRequest → SendRead
 * → SendBuilt. Its answer enters OnRecvPacket, which checks the CRC and then hands it on by
 * request id to identification, a register window from the profile, a write confirmation, or
 * OtherAnswer for derived frames such as the ring transfer. IdentState gates traffic: 2 means
 * identified, and a closed channel resets it to 0 so the next request identifies first.
 */
#include "devices/kit/frame/smallunit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "widgets/goodtable.h"
#include "services/sectionchoice.h"
#include "services/services.h"
#include "util/sysutil.h"
#include "channels/crc16.h"
#include "channels/modbus.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/datafile/datafilesections.h"
#include "devices/kit/pages/pagebuilder.h"
#include "platform/exception.h"
#include "platform/uithread.h"

namespace devcommon {

namespace smallunit_text {
const char* const UnknownVersion = "Неизвестная версия прибора";
const char* const CrcError = "Ошибка CRC";
}  // namespace smallunit_text

namespace {

// Offsets of the register bytes in a read answer and in a write request; SendBuilt uses them to
// place the secret spans, and StoreWindow uses kReadHead to find the data.
constexpr size_t kReadHead = 3;    // address, function, byte count
constexpr size_t kWriteHead = 7;   // address, function, register, count, byte count
// Only an identification answer of exactly this length has its major version judged by
// VersionState; other tagged lengths stay in state 1.
constexpr size_t kIdentLength = 13;
// The shortest answer that still holds byte 10, the last version byte read in
// IdentificationAnswer.
constexpr size_t kShortestVersion = 11;
constexpr int kPageRole = TreePageRole;
const QString kRead = "Считать";

}  // namespace

TSmallUnitFrame::TSmallUnitFrame(QWidget* owner, const TSmallUnitProfile& profile)
    : TDeviceFrame(owner), Profile(profile)
{
    // Both images start zeroed and sized from the profile, so Reg can index them before any answer
    // has arrived.
    InputImage.assign(Profile.Input.Words, 0);
    HoldingImage.assign(Profile.Holding.Words, 0);
    // Now is a member function object, and PeriodArchiveReadClick takes today's date from it
    // instead of the clock directly.
    Now = [] { return QDateTime::currentDateTime(); };
}

TSmallUnitFrame::~TSmallUnitFrame() = default;

// ---- building ------------------------------------------------------------------------

std::vector<QWidget*> TSmallUnitFrame::BuildPageTree(const std::vector<TTreeNode>& tree,
                                                     const std::vector<TPageInfo>& pages)
{
    // The tree nodes carry the index of their page in kPageRole data, and SelectTreeChange uses
    // that index in the stack; pages are added below in the order given, so the two orders must
    // agree.
    const TPageTreePanes panes = BuildPageTreePanes(this, 160);
    SelectTree = panes.SelectTree;
    Panel1 = panes.Panel1;
    PageControl1 = panes.PageControl1;
    FillPageTree(SelectTree, tree);

    std::vector<QWidget*> built;
    for (const TPageInfo& info : pages) {
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QString::fromStdString(info.Name));
        page->setWindowTitle(QString::fromStdString(info.Caption));
        page->setProperty("HelpKeyword", QString::fromStdString(info.HelpKeyword));
        PageControl1->addWidget(page);
        built.push_back(page);
    }
    return built;
}

void TSmallUnitFrame::RegisterControls()
{
    // Only named widgets are kept, and a name already present keeps its first widget, so a later
    // duplicate is never found by Control.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !controls_.contains(w->objectName())) controls_.insert(w->objectName(), w);
}

void TSmallUnitFrame::BindPageButtons(const std::vector<const char*>& readButtons,
                                      const std::vector<TWriteButton>& writes)
{
    // A copy is kept because SetParam looks up the clicked button's register window here by object
    // name.
    writes_ = writes;
    if (SelectTree)
        connect(SelectTree, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* node) { platform::Guarded([this, node] { SelectTreeChange(node); }); });
    for (const char* name : readButtons)
        if (auto* b = Control<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { GetParamsMessage(b); }));
    for (const TWriteButton& w : writes_)
        if (auto* b = Control<QPushButton>(w.Button))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { SetParam(b); }));
    if (auto* r = Control<QRadioButton>("AllArchiveRead"))
        connect(r, &QRadioButton::clicked, this, Guard([this] { AllArchiveReadClick(); }));
    if (auto* r = Control<QRadioButton>("PeriodArchiveRead"))
        connect(r, &QRadioButton::clicked, this, Guard([this] { PeriodArchiveReadClick(); }));
}

void TSmallUnitFrame::StartPoll(int interval)
{
    PollTimer = new QTimer(this);
    PollTimer->setObjectName("PollTimer");
    PollTimer->setInterval(interval);
    connect(PollTimer, &QTimer::timeout, this, Guard([this] { PollTimerTimer(); }));
    PollTimer->start();
}

void TSmallUnitFrame::FitComboLists()
{
    // Caps the drop-down at 32 rows; an empty combo gets 0.
    for (QComboBox* c : findChildren<QComboBox*>()) c->setMaxVisibleItems(std::min(c->count(), 32));
}

void TSmallUnitFrame::GuardedCall(const std::function<void()>& fn) { platform::Guarded(fn); }

QVBoxLayout* TSmallUnitFrame::BuildArchiveHead(QWidget* page,
                                               const std::vector<std::pair<const char*, const char*>>& kinds)
{
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto* archivePanel = new QWidget(page);
    archivePanel->setObjectName("ArchivePanel");
    v->addWidget(archivePanel);
    auto* av = new QVBoxLayout(archivePanel);
    av->setContentsMargins(0, 0, 0, 0);
    auto* title = new QWidget(archivePanel);
    title->setObjectName("ArchiveTitlePanel");
    av->addWidget(title);
    TPageBuilder b(title);
    b.Group("Архив");
    // The object names given here and below are the ones the ring transfer reads, e.g.
    // "GetArchive", "PeriodArchiveRead" and "ArchiveTimeBegin".
    b.Button(kRead, "GetArchive");
    b.Progress("", "ArchiveProgressBar");
    b.Group("Период");
    b.Add("", new QRadioButton("Полный"), "AllArchiveRead")->setChecked(true);
    b.Add("", new QRadioButton("За период"), "PeriodArchiveRead");
    // The period pickers stay disabled while "Полный" is checked; PeriodArchiveReadClick enables
    // them and AllArchiveReadClick disables them again.
    b.Date("", "ArchiveTimeBegin", "dd/MM/yyyy")->setEnabled(false);
    b.Date("", "ArchiveTimeEnd", "dd/MM/yyyy")->setEnabled(false);
    b.Group("Тип архива");
    // Every archive kind starts checked, so a first read takes all archives unless the user
    // unchecks some.
    for (const auto& [caption, name] : kinds) b.Check(caption, name)->setChecked(true);
    // The inner layout is returned so the caller can add the archive grids under the title panel.
    return av;
}

TGoodTable* TSmallUnitFrame::BuildJournalPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto* journalPanel = new QWidget(page);
    journalPanel->setObjectName("JournalPanel");
    v->addWidget(journalPanel);
    auto* jv = new QVBoxLayout(journalPanel);
    jv->setContentsMargins(0, 0, 0, 0);
    auto* title = new QWidget(journalPanel);
    jv->addWidget(title);
    TPageBuilder b(title);
    b.Group("Журнал оператора");
    // MultiRequest tells a journal read from an archive read by this object name.
    b.Button(kRead, "GetJournal");
    b.Progress("", "JournalProgressBar");
    auto* grid = new TGoodTable(journalPanel);
    grid->setObjectName("JournalListView");
    grid->SetReadOnly(true);
    jv->addWidget(grid, 1);
    return grid;
}

void TSmallUnitFrame::ButtonBar(TPageBuilder& b, const std::vector<std::pair<QString, const char*>>& buttons)
{
    b.NewRow();
    b.Group(QString());
    b.Buttons(buttons);
    b.Finish();
}

void TSmallUnitFrame::UnitRow(TPageBuilder& b, const QString& caption, QWidget* control, const char* name,
                              const QString& unit)
{
    control->setObjectName(name);
    b.Row(caption, {control, new QLabel(unit)});
}

QLineEdit* TSmallUnitFrame::UnitEdit(TPageBuilder& b, const QString& caption, const char* name, const QString& unit,
                                     bool readOnly)
{
    auto* edit = new QLineEdit;
    edit->setReadOnly(readOnly);
    UnitRow(b, caption, edit, name, unit);
    KeepValueWhole(edit);
    return edit;
}

void TSmallUnitFrame::SetColumns(TGoodTable* grid, const char* const* titles, const int* widths, int count)
{
    grid->SetColCount(count);
    for (int c = 0; c < count; ++c) {
        grid->SetCaptions(c, titles[c]);
        grid->SetWidths(c, widths[c]);
        grid->SetColReadOnly(c, true);
    }
}

std::string TSmallUnitFrame::FileNameOf(const char* prefix, const char* control) const
{
    const QLineEdit* e = Control<QLineEdit>(control);
    // With no such edit the name is the prefix alone.
    return prefix + (e ? e->text().toStdString() : std::string());
}

TSmallUnitFrame::TDocumentScope TSmallUnitFrame::NewDocument(const char* root)
{
    XMLDocument.reset();
    pugi::xml_node top = NewDataDocument(XMLDocument, root);
    // The firmware version goes into the root element, and LoadDocument reads it back into
    // VersionText and the "VersionFirmware" edit.
    top.append_attribute("VersionFirmware") = VersionText.c_str();
    return {XMLDocument, top};
}

TSmallUnitFrame::TDocumentScope TSmallUnitFrame::LoadDocument(std::istream& in, const char* root)
{
    XMLDocument.reset();
    pugi::xml_node top;
    try {
        top = LoadDataDocument(XMLDocument, in, root);
    } catch (...) {
        // The half-loaded document is dropped before the exception goes on, so XMLDocument never
        // keeps a partial tree.
        XMLDocument.reset();
        throw;
    }
    if (const pugi::xml_attribute a = top.attribute("VersionFirmware")) VersionText = a.value();
    if (auto* edit = Control<QLineEdit>("VersionFirmware")) edit->setText(QString::fromStdString(VersionText));
    return {XMLDocument, top};
}

void TSmallUnitFrame::WriteDocument(std::ostream& out)
{
    const std::string text = DataDocumentText(XMLDocument);
    out.write(text.data(), std::streamsize(text.size()));
    // Flushing first lets the stream state report write errors that buffering would otherwise hide
    // until later.
    out.flush();
    if (!out) throw Exception("Ошибка записи файла");
}

void TSmallUnitFrame::SaveUnitFile(const TUnitFile& file, const TBindingTable& current, const TBindingTable& settings,
                                   const std::vector<TUnitRecordSection>& records, std::ostream& out)
{
    // The mask offered to the user holds the two binding tables and every record section's bit,
    // whatever the default selection is.
    uint32_t holds = SectionCurrentParams | SectionDeviceSetting;
    for (const TUnitRecordSection& r : records) holds |= r.Bit;
    AskSections(TSectionUse::Save, file.ModelKey, file.DefaultSections, holds);
    // With no section choice object, nothing counts as selected and only the empty root is
    // written.
    const auto selected = [](uint32_t bit) { return SectionChoice() && SectionChoice()->IsSelected(bit); };
    TDocumentScope doc = NewDocument(file.Root);
    if (selected(SectionCurrentParams)) WriteBindings(doc.Root, current, this);
    if (selected(SectionDeviceSetting)) WriteBindings(doc.Root, settings, this);
    for (const TUnitRecordSection& r : records)
        if (selected(r.Bit) && !r.Records.empty()) r.Records.write(doc.Root);
    WriteDocument(out);
    // Without a choice object the mask remembered is 0.
    RememberSections(TSectionUse::Save, file.ModelKey, SectionChoice() ? SectionChoice()->GetSelectedMask() : 0);
}

void TSmallUnitFrame::LoadUnitFile(const TUnitFile& file, const TBindingTable& current, const TBindingTable& settings,
                                   const std::vector<TUnitRecordSection>& records, std::istream& in)
{
    TDocumentScope doc = LoadDocument(in, file.Root);
    // Loading applies every table and section found, with no section choice, and each section's
    // Fill refreshes its grid right after its records are read.
    ReadBindings(doc.Root, current, this);
    ReadBindings(doc.Root, settings, this);
    for (const TUnitRecordSection& r : records) {
        r.Records.read(doc.Root);
        if (r.Fill) r.Fill();
    }
}

// ---- registers -----------------------------------------------------------------------

uint16_t& TSmallUnitFrame::Reg(uint16_t reg)
{
    // Registers at or above the holding image's first register go to the holding image and all
    // lower ones to the input image; an index past either image makes at() throw
    // std::out_of_range.
    if (reg >= Profile.Holding.FirstRegister) return HoldingImage.at(size_t(reg - Profile.Holding.FirstRegister));
    return InputImage.at(size_t(reg - Profile.Input.FirstRegister));
}

uint32_t TSmallUnitFrame::Reg32(uint16_t reg)
{
    uint32_t v;
    // A 32-bit value is the two adjacent image words starting at reg, copied as they lie in
    // memory.
    std::memcpy(&v, &Reg(reg), sizeof v);
    return v;
}

float TSmallUnitFrame::RegFloat(uint16_t reg)
{
    float v;
    std::memcpy(&v, &Reg(reg), sizeof v);
    return v;
}

THoldingWriter TSmallUnitFrame::Writer()
{
    // The writer reaches registers through Reg, so the values it takes land in the holding image
    // that SendWriteRequest later serialises.
    return THoldingWriter([this](uint16_t r) -> uint16_t& { return Reg(r); },
                          [this](const QString& n) { return ControlWidget(n); });
}

int64_t TSmallUnitFrame::TypedInt(const QString& control) const
{
    QWidget* w = ControlWidget(control);
    QString text;
    if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text();
    else if (auto* c = qobject_cast<QComboBox*>(w)) text = c->currentText();
    const std::string s = text.toStdString();
    char* end = nullptr;
    // strtoll saturates on overflow: a value no field holds.
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // Text with no leading digits gives 0, and trailing text is ignored: "12abc" gives 12.
    return end == s.c_str() ? 0 : int64_t(v);
}

const TRegisterWindow* TSmallUnitFrame::FindWindow(TRequestId id) const
{
    for (const TRegisterWindow& w : Profile.Windows)
        if (w.Id == id) return &w;
    return nullptr;
}

// ---- navigation and polling ----------------------------------------------------------

void TSmallUnitFrame::SelectTreeChange(QTreeWidgetItem* node)
{
    if (!node) return;
    // CurrentPage takes the node's value even when no page has that index; RequestPage then sends
    // nothing for a negative value.
    CurrentPage = node->data(0, kPageRole).toInt();
    if (CurrentPage >= 0 && CurrentPage < PageControl1->count()) {
        PageControl1->setCurrentIndex(CurrentPage);
        setProperty("HelpKeyword", PageControl1->currentWidget()->property("HelpKeyword"));
    }
    if (IsAutoRequest()) RequestPage(CurrentPage, true);
}

void TSmallUnitFrame::GetParamsMessage(QObject*) { RequestPage(CurrentPage, false); }

void TSmallUnitFrame::PollTimerTimer()
{
    if (!IsChanelOpen()) {
        // Forgetting the identification means the next read or write asks for the slave id again
        // once the channel reopens.
        IdentState = 0;
        VersionText.clear();
        return;
    }
    const auto& live = Profile.LivePages;
    // The timer repeats reads only for the live pages listed in the profile, and only with
    // automatic requests on.
    if (IsAutoRequest() && std::find(live.begin(), live.end(), CurrentPage) != live.end())
        RequestPage(CurrentPage, true);
}

void TSmallUnitFrame::AllArchiveReadClick()
{
    for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"})
        if (QWidget* w = ControlWidget(name)) w->setEnabled(false);
}

void TSmallUnitFrame::PeriodArchiveReadClick()
{
    const QDate today = Now().date();
    for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"})
        if (auto* d = Control<QDateEdit>(name)) {
            d->setEnabled(true);
            // Both ends of the period start at today, which gives a one-day period.
            d->setDate(today);
        }
}

// ---- requests ------------------------------------------------------------------------

uint8_t TSmallUnitFrame::Address() const
{
    // A fixed profile address, when 0 or above, overrides the network address chosen on the
    // channel.
    return Profile.Identity.Address >= 0 ? uint8_t(Profile.Identity.Address) : GetNetAddress();
}

void TSmallUnitFrame::SendBuilt(size_t length, TRequestId id, bool silent, uint16_t reg, uint16_t count, bool write)
{
    TPacketSecrets secrets;
    for (const TRegisterRange& r : Profile.SecretRegisters) {
        // Each secret range is intersected with the registers of this request. Example: reg 100,
        // count 10, secret First 104, Count 2 gives lo 104 and hi 106, so a read hides answer
        // bytes 3 + 2·4 = 11 through 14.
        const int lo = std::max<int>(reg, r.First);
        const int hi = std::min<int>(reg + count, r.First + r.Count);
        if (lo >= hi) continue;
        const TSecretSpan span{uint16_t((write ? kWriteHead : kReadHead) + 2 * (lo - reg)), uint16_t(2 * (hi - lo))};
        (write ? secrets.request : secrets.answer).push_back(span);
    }
    // The frame's CRC follows the registers: shown, it would let a reader of
    // the log test guesses of the secret offline.
    auto& spans = write ? secrets.request : secrets.answer;
    if (!spans.empty())
        spans.push_back({uint16_t((write ? kWriteHead : kReadHead) + 2 * size_t(count)), uint16_t(MODBUS_CRC_LENGTH)});
    const bool any = !secrets.request.empty() || !secrets.answer.empty();
    SendPacket(RequestBuffer, uint16_t(length), id, silent, any ? &secrets : nullptr);
}

void TSmallUnitFrame::SendSlaveIdRequest(bool silent)
{
    size_t length = BuilderCapacity;
    // length goes in as the buffer's capacity and comes back as the built frame's length; when the
    // builder fails nothing is sent.
    if (BuildReportSlaveIdRequest(RequestBuffer, length, Address()))
        SendBuilt(length, IdentificationId, silent);
}

void TSmallUnitFrame::SendRead(TRequestId id, uint16_t reg, uint16_t count, bool silent)
{
    size_t length = BuilderCapacity;
    if (BuildReadRegistersRequest(RequestBuffer, length, Address(), reg, count))
        SendBuilt(length, id, silent, reg, count, false);
}

void TSmallUnitFrame::SendReadRequest(TRequestId id, uint16_t reg, uint16_t count, bool silent)
{
    // Unlike a write, the read still goes out after the identification request, so both are
    // queued.
    if (IdentState != 2) SendSlaveIdRequest(silent);
    SendRead(id, reg, count, silent);
}

void TSmallUnitFrame::SendWriteRequest(TRequestId id, uint16_t reg, uint16_t count)
{
    if (IdentState != 2) {
        // A write is never sent before identification; the user must press again once the unit is
        // identified.
        SendSlaveIdRequest(false);
        return;
    }
    // Windows outside the holding image or longer than one Modbus write allows are dropped without
    // a message.
    if (!Profile.Holding.Holds(reg, count) || count > MODBUS_MAX_WRITE_REGISTERS) return;
    uint8_t wire[2 * MODBUS_MAX_WRITE_REGISTERS];
    SliceToWire(HoldingImage.data(), Profile.Holding, reg - Profile.Holding.FirstRegister, count, wire);
    size_t length = BuilderCapacity;
    if (BuildPresetMultipleRegistersRequest(RequestBuffer, length, Address(), wire, reg, count))
        SendBuilt(length, id, false, reg, count, true);
}

void TSmallUnitFrame::SendFunction(TRequestId id, uint8_t function, const uint8_t* data, size_t n)
{
    size_t length = BuilderCapacity;
    if (BuildFunctionRequest(RequestBuffer, length, Address(), function, data, n)) SendBuilt(length, id, false);
}

void TSmallUnitFrame::RequestPage(int page, bool silent)
{
    if (page < 0) return;
    for (const TRegisterWindow& w : Profile.Windows)
        if (w.Page == page) SendReadRequest(w.Id, w.Register, w.Count, silent);
}

// ---- writes --------------------------------------------------------------------------

void TSmallUnitFrame::SetParam(QObject* sender)
{
    if (!sender) return;
    const QString name = sender->objectName();
    const TWriteButton* write = nullptr;
    for (const TWriteButton& w : writes_)
        if (name == w.Button) write = &w;
    if (!write) return;
    try {
        THoldingWriter w = Writer();
        // A false TakeWrite, or an exception from the writer, leaves nothing sent; only Finish
        // completing allows the request.
        if (!TakeWrite(name, w)) return;
        w.Finish();
    } catch (const std::exception& e) {
        ConsoleMessage(e.what());
        return;
    }
    SendWriteRequest(write->Id, write->Register, write->Count);
}

bool TSmallUnitFrame::ShowClockPickers(QDateEdit* date, QTimeEdit* time, const TClockRegs& at)
{
    const QTime t(Reg(at.Hour), Reg(at.Minute), Reg(at.Second));
    if (!t.isValid()) return false;
    // The time picker is already set when the date turns out invalid and false is returned.
    if (time) time->setTime(t);
    // The unit keeps the year without its century: register 24 means 2024.
    const QDate d(Reg(at.Year) + 2000, Reg(at.Month), Reg(at.Day));
    if (!d.isValid()) return false;
    if (date) date->setDate(d);
    return true;
}

void TSmallUnitFrame::TakeClock(const TClockRegs& at, const QDate& date, const QTime& time)
{
    // 2024 is stored as 24, the inverse of ShowClockPickers.
    Reg(at.Year) = uint16_t(date.year() % 100);
    Reg(at.Month) = uint16_t(date.month());
    Reg(at.Day) = uint16_t(date.day());
    Reg(at.Hour) = uint16_t(time.hour());
    Reg(at.Minute) = uint16_t(time.minute());
    Reg(at.Second) = uint16_t(time.second());
}

std::pair<QDate, QTime> TSmallUnitFrame::PickedClock(const char* datePicker, const char* timePicker) const
{
    const auto* d = Control<QDateEdit>(datePicker);
    const auto* t = Control<QTimeEdit>(timePicker);
    // A missing picker gives 1 January 2000 or midnight.
    return {d ? d->date() : QDate(2000, 1, 1), t ? t->time() : QTime(0, 0)};
}

// ---- answers -------------------------------------------------------------------------

const char* TSmallUnitFrame::RefusalText(int) const { return smallunit_text::UnknownVersion; }

void TSmallUnitFrame::CrcError(TRequestId id)
{
    // During a transfer a bad CRC counts as a loss of that request, so the transfer's repeat logic
    // runs before the message.
    if (TransferState != 0) OnLostPacket(id);
    ConsoleMessage(smallunit_text::CrcError);
}

void TSmallUnitFrame::OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id)
{
    // A shorter frame cannot even hold an address, function and CRC, and is dropped without a
    // message.
    if (length < 4) return;
    if (!IsCrc16Valid(data, length)) {
        CrcError(id);
        return;
    }
    if (data[1] & MODBUS_EXCEPTION_FLAG) {
        ConsoleMessage(ModbusExceptionText(data[2]));
        ExceptionAnswer(id);
        return;
    }
    if (id == IdentificationId) {
        IdentificationAnswer(data, length);
        return;
    }
    // Windows are tried before confirmations and OtherAnswer, so an id in Profile.Windows never
    // reaches OtherAnswer.
    if (const TRegisterWindow* w = FindWindow(id)) {
        StoreWindow(*w, data, length);
        ShowReply(id);
        return;
    }
    for (const TWriteConfirmation& c : Profile.Confirmations) {
        if (c.Id != id) continue;
        // An empty confirmation text prints nothing but still confirms the write.
        if (c.Text && *c.Text) ConsoleMessage(c.Text);
        if (c.ResetSaveFileName) ResetSaveFileName();
        WriteConfirmed(id);
        return;
    }
    OtherAnswer(data, length, id);
}

void TSmallUnitFrame::IdentificationAnswer(const uint8_t* data, uint16_t length)
{
    const size_t shortest = Profile.Identity.VersionOfAnyLength ? kShortestVersion : kIdentLength;
    // The answer must carry the profile's four-byte tag at bytes 3 to 6; without
    // VersionOfAnyLength it must also be exactly 13 bytes.
    const bool tagged = length >= shortest && (Profile.Identity.VersionOfAnyLength || length == kIdentLength) &&
                        std::memcmp(data + 3, Profile.Identity.Tag, 4) == 0;
    int state = 1;
    if (tagged) {
        VersionMajor = data[9];
        VersionMinor = data[10];
        char text[96];
        // Bytes 7 to 10 fill the profile's format, whatever its number of conversions; snprintf
        // cuts the text to 95 characters.
        std::snprintf(text, sizeof text, Profile.Identity.VersionFormat, data[7], data[8], data[9], data[10]);
        VersionText = text;
        QWidget* shown = ControlWidget("VersionFirmware");
        if (auto* e = qobject_cast<QLineEdit*>(shown)) e->setText(QString::fromUtf8(text));
        if (auto* l = qobject_cast<QLabel*>(shown)) l->setText(QString::fromUtf8(text));
        if (length == kIdentLength) state = VersionState(VersionMajor);
    }
    // Any answer other than a tagged 13-byte one with VersionState 2 leaves the unit unidentified,
    // and the version text is cleared again.
    IdentState = state;
    if (state == 2) {
        Identified();
        return;
    }
    VersionText.clear();
    ConsoleMessage(RefusalText(state));
}

void TSmallUnitFrame::StoreWindow(const TRegisterWindow& w, const uint8_t* data, uint16_t length)
{
    // A window belongs to the input image when it starts below the holding image, matching the
    // split in Reg.
    const bool input = w.Register < Profile.Holding.FirstRegister;
    const TImageShape& shape = input ? Profile.Input : Profile.Holding;
    uint16_t* image = input ? InputImage.data() : HoldingImage.data();
    const size_t first = w.Register - shape.FirstRegister;
    // A window starting past its image stores nothing.
    if (first >= shape.Words) return;
    // Never more than the window, nor more than the answer carries between its
    // head and its CRC, nor more than the image holds from the window on.
    const size_t carried = length >= kReadHead + MODBUS_CRC_LENGTH ? length - kReadHead - MODBUS_CRC_LENGTH : 0;
    // Example: a 10-word window whose answer says 20 bytes in a 25-byte frame carries 20 bytes,
    // but with only 6 image words left from first, 12 bytes are taken.
    const size_t bytes = std::min<size_t>({data[2], carried, 2u * w.Count, 2u * (shape.Words - first)});
    // An answer that stops inside a 32-bit value leaves that value as it was.
    const size_t words = WholeItemsCount(shape, first, bytes / 2);
    std::memcpy(image + first, data + kReadHead, 2 * words);
    // ConvertWindow then reorders the copied words as the image shape requires, and only when at
    // least one word arrived.
    if (words) ConvertWindow(image, shape, first, words);
}

}  // namespace devcommon
