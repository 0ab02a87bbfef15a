/*
 * Builds the archive and journal pages as Qt widgets and gives every control an object name.
 * TTwoModelFrame's methods later find those controls by name to fill the grids, show progress and
 * read the user's choices. The names are the only link between the builders and the frame methods.
 * A control that is renamed or missing is simply not found, and each reader then falls back to a
 * fixed answer. The frame keeps the archive part it last showed in ArchiveTs, so the grids are
 * laid out and refilled only when the part changes.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "widgets/biteditcombobox.h"
#include "widgets/goodtable.h"
#include "devices/kit/klr/klrframe.h"
#include "devices/family-twosystem/klrtwoarchive.h"
#include "devices/family-twosystem/klrtwomodelframe.h"

namespace devcommon::klrtwo {

using namespace devcommon;
using namespace devcommon::klrtwo;

namespace {

// Pairs each archive kind with its check box. BuildTwoArchivePage names the boxes in this order,
// and ArchiveWanted looks kinds up here.
const std::pair<TArchiveKind, const char*> KindBoxes[] = {
    {akHour, "HourCheckBox"},         {akDay, "DayCheckBox"},           {akMonth, "MonthCheckBox"},
    {akTotalDay, "TotalDayCheckBox"}, {akTotalMonth, "TotalMonthCheckBox"},
};

}  // namespace

void BuildTwoArchivePage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* panel = new QWidget(page);
    panel->setObjectName("ArchivePanel");
    v->addWidget(panel, 1);
    auto* layout = new QVBoxLayout(panel);
    auto* bar = new QHBoxLayout;
    auto* read = new QPushButton("Считать", panel);
    read->setObjectName("GetArchive");
    auto* progress = new QProgressBar(panel);
    progress->setObjectName("ArchiveProgressBar");
    // Starts at 0 of 100; ShowProgress later sets the real range.
    progress->setRange(0, 100);
    progress->setValue(0);
    bar->addWidget(read);
    bar->addWidget(progress, 1);
    layout->addLayout(bar);

    auto* choice = new QHBoxLayout;
    auto* all = new QRadioButton("Полный", panel);
    all->setObjectName("AllArchiveRead");
    // The full read is checked first, so PeriodRead returns false until the period button is
    // chosen.
    all->setChecked(true);
    auto* period = new QRadioButton("За период", panel);
    period->setObjectName("PeriodArchiveRead");
    choice->addWidget(all);
    choice->addWidget(period);
    for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"}) {
        // Both bounds start at today's date.
        auto* d = new QDateEdit(QDate::currentDate(), panel);
        d->setObjectName(name);
        d->setEnabled(false);  // until "За период" is chosen
        choice->addWidget(d);
    }
    // The kinds and heat systems on a row of their own: one row would make
    // the page wider than the panel.
    choice->addStretch(1);
    layout->addLayout(choice);
    choice = new QHBoxLayout;
    const char* const captions[] = {"Часовой", "Суточный", "Месячный", "Итоговый суточный", "Итоговый месячный"};
    // KindBoxes[i] and captions[i] are matched by index, so both lists must keep the order hour,
    // day, month, total day, total month.
    for (int i = 0; i < 5; ++i) {
        auto* c = new QCheckBox(captions[i], panel);
        c->setObjectName(KindBoxes[i].second);
        c->setChecked(true);
        choice->addWidget(c);
    }
    // ArchiveParts reads these two boxes by name. Both start checked.
    for (auto [name, caption] : {std::pair{"TS1ArchiveCheck", "ТС 1"}, std::pair{"TS2ArchiveCheck", "ТС 2"}}) {
        auto* c = new QCheckBox(caption, panel);
        c->setObjectName(name);
        c->setChecked(true);
        choice->addWidget(c);
    }
    choice->addStretch(1);
    layout->addLayout(choice);

    auto* tabs = new QTabWidget(panel);
    tabs->setObjectName("ArchivePageControl");
    const char* const grids[] = {"HourArchive", "DayArchive", "MonthArchive", "TotalDayArchive", "TotalMonthArchive"};
    // The grid names must match the ones ArchiveGrids looks up. The tab titles reuse the kind
    // captions.
    for (int i = 0; i < 5; ++i) tabs->addTab(klr::NamedGrid(grids[i]), captions[i]);
    tabs->setCurrentIndex(0);
    layout->addWidget(tabs, 1);
}

void BuildTwoJournalPage(QWidget* page, bool notStaff)
{
    auto* v = new QVBoxLayout(page);
    auto* panel = new QWidget(page);
    panel->setObjectName(notStaff ? "NotStaffPanel" : "JournalPanel");
    v->addWidget(panel, 1);
    auto* layout = new QVBoxLayout(panel);
    auto* bar = new QHBoxLayout;
    auto* read = new QPushButton("Считать", panel);
    read->setObjectName(notStaff ? "GetNotStaffArchive" : "GetJournal");
    auto* progress = new QProgressBar(panel);
    progress->setObjectName(notStaff ? "NotStaffProgressBar" : "JournalProgressBar");
    progress->setRange(0, 100);
    progress->setValue(0);
    bar->addWidget(read);
    bar->addWidget(progress, 1);
    if (notStaff) {
        // Only the NS page gets the group filter. FillNotStaffTable reads its flags.
        auto* filter = new TBitEditComboBox(panel);
        filter->setObjectName("NotStaffMaskBitEdit");
        filter->SetItems(std::vector<std::string>(std::begin(NotStaffFilterNames), std::end(NotStaffFilterNames)));
        // Every group starts enabled: n groups give the mask 2^n − 1, so seven groups give 127.
        filter->SetBitFlags((1 << NsGroupCount) - 1);
        bar->addWidget(filter);
    }
    layout->addLayout(bar);
    layout->addWidget(klr::NamedGrid(notStaff ? "NotStaffTable" : "JournalTable"), 1);
}

void TTwoModelFrame::InitTables()
{
    // Whatever node comes first sets the archive grids' part.
    ArchiveTs = -2;
    // Opens the reaction pages on their first tab when that control exists.
    if (auto* reactions = Control<QTabWidget>("ReactionPageControl")) reactions->setCurrentIndex(0);
    // Four read-only columns, matching the four cells FillTwoJournalTable writes per row.
    if (auto* g = dynamic_cast<TGoodTable*>(ControlWidget("JournalTable"))) {
        g->SetColCount(4);
        const std::pair<const char*, int> columns[] = {
            {"Дата/Время", 130}, {"Параметр", 235}, {"Старое значение", 120}, {"Новое значение", 120}};
        for (int c = 0; c < 4; ++c) {
            g->SetCaptions(c, columns[c].first);
            g->SetWidths(c, columns[c].second);
            g->SetColReadOnly(c, true);
        }
    }
    // Three read-only columns, matching the three cells FillTwoNotStaffTable writes per row.
    if (auto* g = dynamic_cast<TGoodTable*>(ControlWidget("NotStaffTable"))) {
        g->SetColCount(3);
        const std::pair<const char*, int> columns[] = {
            {"Дата/Время", 135}, {"Флаг / НС", 310}, {"Снят / Установлен", 150}};
        for (int c = 0; c < 3; ++c) {
            g->SetCaptions(c, columns[c].first);
            g->SetWidths(c, columns[c].second);
            g->SetColReadOnly(c, true);
        }
    }
}

void TTwoModelFrame::FillNotStaffTable()
{
    // Without the filter control the mask is 0, so no journal record passes and the grid ends up
    // with no rows.
    const auto* filter = dynamic_cast<TBitEditComboBox*>(ControlWidget("NotStaffMaskBitEdit"));
    FillTwoNotStaffTable(dynamic_cast<TGoodTable*>(ControlWidget("NotStaffTable")), Exchange().NotStaffJournal,
                         filter ? uint32_t(filter->BitFlags()) : 0, NotStaffEvents);
}

void TTwoModelFrame::FillJournalTable()
{
    FillTwoJournalTable(dynamic_cast<TGoodTable*>(ControlWidget("JournalTable")), Exchange().OperatorJournal,
                        ModelTables.JournalUnits);
}

TTwoArchiveGrids TTwoModelFrame::ArchiveGrids() const
{
    // The grid class has no meta-object of its own.
    auto grid = [this](const char* name) { return dynamic_cast<TGoodTable*>(ControlWidget(name)); };
    // A grid that is not found stays null in the set. The fill routines skip null grids.
    return {grid("HourArchive"), grid("DayArchive"), grid("MonthArchive"), grid("TotalDayArchive"),
            grid("TotalMonthArchive")};
}

void TTwoModelFrame::InitArchiveTable(bool heatSystem) { InitTwoArchiveTables(ArchiveGrids(), heatSystem); }

void TTwoModelFrame::FillArchiveTables()
{
    const TTwoArchiveGrids g = ArchiveGrids();
    const TTwoSystemExchange& e = Exchange();
    // All five grids are filled with the part in ArchiveTs, which must already match their layout.
    FillTwoArchiveTable(g.Month, e.MonthRecords, tkMonth, ArchiveTs);
    FillTwoArchiveTable(g.Day, e.DayRecords, tkDay, ArchiveTs);
    FillTwoArchiveTable(g.Hour, e.HourRecords, tkHour, ArchiveTs);
    FillTwoTotalTable(g.TotalDay, e.TotalDayRecords, ArchiveTs);
    FillTwoTotalTable(g.TotalMonth, e.TotalMonthRecords, ArchiveTs);
}

void TTwoModelFrame::ShowArchivePart()
{
    // InitTables sets ArchiveTs to -2, which no part equals, so the first call always lays out and
    // fills. Later calls do nothing until the part changes.
    if (CurrentTs == ArchiveTs) return;
    // Columns are laid out first, and ArchiveTs is updated before the refill, because
    // FillArchiveTables reads it.
    InitArchiveTable(CurrentTs != GeneralPart);
    ArchiveTs = CurrentTs;
    FillArchiveTables();
}

void TTwoModelFrame::FillTables(TTableSet set)
{
    // Each call refreshes just the set it names.
    if (set == tsArchiveTables) FillArchiveTables();
    if (set == tsNotStaffTable) FillNotStaffTable();
    if (set == tsJournalTable) FillJournalTable();
}

void TTwoModelFrame::ShowProgress(TProgressBar bar, int position, int maximum)
{
    const char* const names[] = {"ArchiveProgressBar", "NotStaffProgressBar", "JournalProgressBar"};
    // bar indexes names directly, and a bar whose control is not found is skipped.
    if (auto* p = Control<QProgressBar>(names[bar])) {
        // An empty range would turn the bar into a busy animation.
        p->setRange(0, std::max(maximum, 1));
        p->setValue(position);
    }
}

bool TTwoModelFrame::PeriodRead()
{
    // A missing button counts as a full read.
    const auto* r = Control<QRadioButton>("PeriodArchiveRead");
    return r && r->isChecked();
}

TPeriodDate TTwoModelFrame::PeriodBegin()
{
    const auto* d = Control<QDateEdit>("ArchiveTimeBegin");
    // A missing date control gives today's date.
    const QDate date = d ? d->date() : QDate::currentDate();
    return {date.year(), date.month(), date.day()};
}

TPeriodDate TTwoModelFrame::PeriodEnd()
{
    const auto* d = Control<QDateEdit>("ArchiveTimeEnd");
    const QDate date = d ? d->date() : QDate::currentDate();
    return {date.year(), date.month(), date.day()};
}

bool TTwoModelFrame::ArchiveWanted(TArchiveKind kind)
{
    for (const auto& [k, box] : KindBoxes)
        if (k == kind) {
            const auto* c = Control<QCheckBox>(box);
            return c && c->isChecked();
        }
    // A kind with no check box is always read. A listed kind whose box is missing is not read.
    return true;
}

uint8_t TTwoModelFrame::ArchiveParts(uint8_t all)
{
    const auto* ts1 = Control<QCheckBox>("TS1ArchiveCheck");
    const auto* ts2 = Control<QCheckBox>("TS2ArchiveCheck");
    // The general part is always requested, and each heat system only while its box is checked.
    // For example, only TS 2 checked gives GeneralPartFlag | Ts2PartFlag.
    return uint8_t(GeneralPartFlag | (ts1 && ts1->isChecked() ? Ts1PartFlag : 0) |
                   (ts2 && ts2->isChecked() ? Ts2PartFlag : 0));
}

}  // namespace devcommon::klrtwo
