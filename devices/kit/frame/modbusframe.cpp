/*
 * Builds and runs the device page of a Modbus model frame. The constructor wires the exchange back
 * to this view and creates the tree, panel and page stack; the model then calls BuildFrame once,
 * which creates one scroll page per table entry, lets the model fill them, indexes the controls by
 * object name, fills the lists and binds the buttons, up-downs and poll timer. Tree selection and
 * the two-second timer drive requests through the exchange. Packets, identification and archive
 * hooks are handed on to the exchange or to ArchiveView. Register reads pick the holding or input
 * image by register number.
 */
#include "devices/kit/frame/modbusframe.h"

#include "platform/exception.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "widgets/custombitedit.h"
#include "services/sectionchoice.h"
#include "services/services.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/registerrows.h"
#include "platform/uithread.h"

namespace devcommon {

namespace {

// A slot that turns any exception into the standard error box.
template <class Fn>
auto Guard(Fn fn)
{
    // The lambda keeps its own copy of fn, so the slot outlives the caller's handler object.
    return [fn] { platform::Guarded(fn); };
}

// Tree nodes carry their stack index and sub-page under these roles; SelectTreeChange reads them
// back.
constexpr int kImageIndexRole = TreePageRole;
constexpr int kSelectedIndexRole = TreeSubPageRole;

}  // namespace

void SetListItems(QWidget* w, const QStringList& items)
{
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // The edit text is saved first because clear() would discard it.
        const QString text = combo->isEditable() ? combo->currentText() : QString();
        combo->clear();
        combo->addItems(items);
        // Adding items selects the first; the page starts with none chosen.
        combo->setCurrentIndex(-1);
        if (combo->isEditable()) combo->setEditText(text);
    } else if (auto* bits = dynamic_cast<TCustomBitEdit*>(w)) {
        std::vector<std::string> names;
        for (const QString& s : items) names.push_back(s.toStdString());
        bits->SetItems(names);
    }
}

TModbusFrame::TModbusFrame(QWidget* owner, std::unique_ptr<TModbusExchange> exchange, const TFrameTables& tables)
    : TDeviceFrame(owner), exchange_(std::move(exchange)), tables_(tables)
{
    setObjectName(tables_.ObjectName);
    setProperty("HelpKeyword", QString::fromStdString(tables_.HelpKeyword));
    // The exchange calls back through this view; the destructor clears it so no callback reaches a
    // destroyed frame.
    exchange_->SetView(this);

    const TPageTreePanes panes = BuildPageTreePanes(this, 185);
    SelectTree = panes.SelectTree;
    Panel1 = panes.Panel1;
    PageControl1 = panes.PageControl1;
}

TModbusFrame::~TModbusFrame() { exchange_->SetView(nullptr); }

void TModbusFrame::BuildFrame()
{
    BuildTree();
    std::vector<QWidget*> inner;
    for (const TPageInfo& page : tables_.Pages) {
        auto* scroll = new QScrollArea(PageControl1);
        if (!page.Name.empty()) scroll->setObjectName(QString::fromStdString(page.Name));
        scroll->setWindowTitle(QString::fromStdString(page.Caption));
        scroll->setProperty("HelpKeyword", QString::fromStdString(page.HelpKeyword));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // Inner widgets are pushed in table order, so BuildPages gets index i for stack position
        // i.
        inner.push_back(new QWidget);
        scroll->setWidget(inner.back());
        PageControl1->addWidget(scroll);
    }
    BuildPages(inner);
    // Controls are indexed after BuildPages so page controls are found; on a duplicate name the
    // first widget found keeps the name.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !controls_.contains(w->objectName())) controls_.insert(w->objectName(), w);
    // Lists are filled only after indexing, since ControlWidget looks controls up by name.
    for (const TListItems& l : Lists()) SetListItems(ControlWidget(l.Control), l.Items);

    connect(SelectTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { platform::Guarded([this, node] { SelectTreeChange(SelectTree, node); }); });
    // A listed name with no matching push button is skipped without error.
    for (const char* name : tables_.ReadButtons)
        if (auto* b = Control<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { GetParamsMessage(b); }));
    for (const char* name : tables_.WriteButtons)
        if (auto* b = Control<QPushButton>(name))
            connect(b, &QPushButton::clicked, this, Guard([this, b] { SetParam(b); }));
    for (const char* name : tables_.UpDowns)
        if (auto* u = Control<TUpDown>(name)) u->OnChanging = [this](TUpDown* sender) { UpDownChanging(sender); };
    BindHandlers();
    // This runs after the lists are filled, because the drop-down height depends on each combo's
    // item count.
    ProcessChildControl(this, tables_.DropDownRows);

    PollTimer = new QTimer(this);
    PollTimer->setObjectName("PollTimer");
    PollTimer->setInterval(PollInterval);
    connect(PollTimer, &QTimer::timeout, this, Guard([this] { PollTimerTimer(); }));
    PollTimer->start();

    PageControl1->setCurrentIndex(0);
    // The section chooser may be absent, so the mask is set only when it exists.
    if (SectionChoice()) SectionChoice()->SetVisibleMask(tables_.VisibleMask);
}

void TModbusFrame::BuildTree() { FillPageTree(SelectTree, tables_.Tree); }

void TModbusFrame::OnClick(const QString& control, std::function<void()> fn)
{
    if (auto* b = Control<QAbstractButton>(control)) connect(b, &QAbstractButton::clicked, this, Guard(std::move(fn)));
}

void TModbusFrame::ProcessChildControl(QObject* component, int rows)
{
    for (QObject* child : component->children()) {
        if (auto* combo = qobject_cast<QComboBox*>(child))
            combo->setMaxVisibleItems(std::min(combo->count(), rows));
        else if (!child->children().isEmpty())
            ProcessChildControl(child, rows);
    }
}

std::string TModbusFrame::GetDefaultFileName()
{
    const QLineEdit* serial = Control<QLineEdit>(tables_.SerialEdit);
    // Without a serial edit, %1 is replaced by an empty string.
    return QString::fromUtf8(tables_.FileNamePattern).arg(serial ? serial->text() : QString()).toStdString();
}

// ---- navigation and polling ------------------------------------------------------

void TModbusFrame::SelectTreeChange(QObject*, QTreeWidgetItem* node)
{
    if (!node) return;
    CurrentPage = node->data(0, kImageIndexRole).toInt();
    CurrentSubPage = node->data(0, kSelectedIndexRole).toInt();
    // An index outside the stack leaves the shown page and help keyword unchanged, yet
    // PageSelected and the request below still use it.
    if (CurrentPage >= 0 && CurrentPage < PageControl1->count()) {
        PageControl1->setCurrentIndex(CurrentPage);
        setProperty("HelpKeyword", PageControl1->currentWidget()->property("HelpKeyword"));
    }
    PageSelected();
    if (IsAutoRequest()) exchange_->RequestPage(CurrentPage, CurrentSubPage, true);
}

void TModbusFrame::GetParamsMessage(QObject*) { exchange_->RequestPage(CurrentPage, CurrentSubPage, false); }

void TModbusFrame::SendWrite(const THoldingWriter& w, TRequestId id)
{
    // Finish must run before LeftOut is read, since it settles what could not be written.
    w.Finish();
    const THoldingWriter::TLeftOut& out = w.LeftOut();
    const TRegisterWindow* window = exchange_->FindWrite(id);
    // With nothing left out, or no window known for id, the request goes out as prepared.
    if (!out.Count || !window) {
        exchange_->SendWrite(id);
        return;
    }
    // What the writer left out goes at the head of its window (a password
    // before its flags); a window of nothing else is refused.
    const int rest = int(window->Register + window->Count) - int(out.Register + out.Count);
    if (out.Register != window->Register || rest <= 0) throw Exception(out.Reason);
    exchange_->SendWriteRequest(window->Id, uint16_t(out.Register + out.Count), uint16_t(rest), out.Unwritten);
}

THoldingWriter TModbusFrame::Writer()
{
    THoldingWriter w(Registers(), Lookup());
    // The writer asks the exchange whether the instrument has answered a register.
    w.SetAnswered([this](uint16_t reg) { return exchange_->HoldingAnswered(reg); });
    return w;
}

void TModbusFrame::PollTimerTimer()
{
    // The exchange gets the channel and auto-request state each tick; the model's own polls follow
    // only while the channel is open.
    exchange_->PollTick(IsChanelOpen(), IsAutoRequest(), CurrentPage, CurrentSubPage);
    if (IsChanelOpen()) PollMore();
}

void TModbusFrame::UpDownChanging(TUpDown* sender)
{
    // Moving focus to the associated edit keeps typing and arrow changes on that edit.
    if (sender && sender->Associate()) sender->Associate()->setFocus();
}

// ---- exchange ------------------------------------------------------------------

void TModbusFrame::OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id)
{
    exchange_->OnRecvPacket(data, length, id);
}
void TModbusFrame::OnLostPacket(TRequestId id) { exchange_->OnLostPacket(id); }
void TModbusFrame::ResetIdentification() { exchange_->ResetIdentification(); }
void TModbusFrame::ForgetAnswers() { exchange_->ForgetAnswers(); }
void TModbusFrame::ReadAll() { exchange_->MultiRequest(TModbusExchange::mrReadAll); }

void TModbusFrame::ShowVersion(const std::string& text)
{
    if (auto* e = Control<QLineEdit>("VersionFirmware")) e->setText(QString::fromStdString(text));
}

void TModbusFrame::FillTables(TTableSet set)
{
    // A model without archive pages ignores these calls; the getters return false or a default
    // date.
    if (ArchiveView) ArchiveView->FillTables(set);
}
void TModbusFrame::ShowProgress(TProgressBar bar, int position, int maximum)
{
    if (ArchiveView) ArchiveView->ShowProgress(bar, position, maximum);
}
bool TModbusFrame::PeriodRead() { return ArchiveView && ArchiveView->PeriodRead(); }
TPeriodDate TModbusFrame::PeriodBegin() { return ArchiveView ? ArchiveView->PeriodBegin() : TPeriodDate{}; }
TPeriodDate TModbusFrame::PeriodEnd() { return ArchiveView ? ArchiveView->PeriodEnd() : TPeriodDate{}; }
bool TModbusFrame::ArchiveWanted(TArchiveKind kind) { return ArchiveView && ArchiveView->ArchiveWanted(kind); }

uint16_t& TModbusFrame::Reg(uint16_t reg)
{
    // If the holding image starts at 40001, register 40010 returns a holding word and 30010 an
    // input word; the result is a reference, so writes go into that image.
    return reg >= exchange_->Profile().Holding.FirstRegister ? exchange_->HoldingWord(reg) : exchange_->InputWord(reg);
}

uint32_t TModbusFrame::Reg32(uint16_t reg) { return RegisterU32(Registers(), reg); }
float TModbusFrame::RegFloat(uint16_t reg) { return RegisterFloat(Registers(), reg); }

}  // namespace devcommon
