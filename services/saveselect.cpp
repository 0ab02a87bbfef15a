/*
 * Implements the shared section dialog and the question built on it. SaveSelectLayout turns a
 * visible mask into box positions and sizes, and SetVisibleMask applies them to the ten boxes that
 * FormCreate makes once. SetSelectedMask and GetSelectedMask map box states to bits, and
 * BitBtn1Click copies the checked bits and their sheet names into the lists that writers read.
 * AskSections preselects the stored mask from the registry, narrows the shown boxes to what the
 * file holds, runs the dialog modally and restores the page's offer before it raises or returns.
 * RememberSections writes the choice back, or parks a save choice in g_pending until a
 * TSectionChoiceHold commits it.
 */
#include "services/saveselect.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "platform/exception.h"
#include "platform/prompts.h"
#include "platform/settings.h"

// AskSections is the only code here that checks for null; it raises the cancelled text while this
// is unset.
TSaveSelectForm* SaveSelectForm = nullptr;

// Gives out the dialog through the interface only, so the data-file and sheet layers need nothing
// but sectionchoice.h.
TSectionChoice* SectionChoice() { return SaveSelectForm; }

const char* const kSectionCaptions[kSectionCount] = {
    "Текущие параметры",       "Настройки прибора",       "Часовой архив", "Суточный архив",
    "Месячный архив",          "Итоговый суточный архив", "Итоговый месячный архив",
    "Журнал НС",               "Журнал оператора",        "Таблица калибровки"};
const char* const kSectionNames[kSectionCount] = {
    "Текущие параметры",       "Настройки прибора",       "Часовой архив", "Суточный архив",
    "Месячный архив",          "Итоговый суточный архив", "Итоговый месячный архив",
    "Архив НС",                "Журнал оператора",        "Таблица калибровки"};

namespace {
constexpr int kFirstBoxTop = 18;
constexpr int kBoxStep = 24;
constexpr int kGroupBelowLastBox = 9;
constexpr int kButtonsBelowGroup = 12;
constexpr int kDialogOverGroup = 85;
constexpr int kGroupWidth = 249;
constexpr int kBoxWidth = 220;
constexpr int kBoxHeight = 17;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kDialogWidth = kGroupWidth + 16;
}  // namespace

// Worked example: mask 0b101 puts box 0 at 18, hides box 1 (-1) and puts box 2 at 42, leaving top
// at 66. That gives groupHeight 75, buttonsTop 8+75+12=95 and dialogHeight 160. Mask 0 gives 27,
// 47 and 112.
TSaveSelectLayout SaveSelectLayout(uint32_t visibleMask) {
    TSaveSelectLayout l;
    int top = kFirstBoxTop;
    for (int i = 0; i < kSectionCount; ++i) {
        // Bits at or above kSectionCount are never tested, so they do not affect the layout.
        if (visibleMask & (1u << i)) {
            l.boxTops[size_t(i)] = top;
            top += kBoxStep;
        } else {
            l.boxTops[size_t(i)] = -1;
        }
    }
    // top is already one step past the last shown box, so the bottom margin is measured from
    // there.
    l.groupHeight = top + kGroupBelowLastBox;
    l.buttonsTop = kSaveSelectGroupTop + l.groupHeight + kButtonsBelowGroup;
    l.dialogHeight = l.groupHeight + kDialogOverGroup;
    return l;
}

// The group's height of 100 only lasts until SetVisibleMask(0) at the end resizes it to the empty
// layout.
TSaveSelectForm::TSaveSelectForm(QWidget* parent) : QDialog(parent) {
    setObjectName("SaveSelectForm");
    setWindowTitle(QString::fromUtf8("Данные для сохранения"));
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, kSaveSelectGroupTop, kGroupWidth, 100);
    BitBtn1 = new QPushButton("OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QString::fromUtf8("Отмена"), this);
    BitBtn2->setObjectName("BitBtn2");
    // BitBtn1Click runs before accept, so the lists are filled by the time exec returns.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
    // Must come after FormCreate, because SetVisibleMask dereferences every entry of Boxes.
    SetVisibleMask(0);
}

void TSaveSelectForm::FormCreate() {
    for (int i = 0; i < kSectionCount; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kSectionCaptions[i]), GroupBox1);
        box->setObjectName(QString("SectionBox%1").arg(i));
        box->setChecked(true);
        box->hide();
        Boxes[size_t(i)] = box;
    }
}

void TSaveSelectForm::SetVisibleMask(uint32_t mask) {
    visibleMask_ = mask;
    TSaveSelectLayout l = SaveSelectLayout(mask);
    for (int i = 0; i < kSectionCount; ++i) {
        QCheckBox* box = Boxes[size_t(i)];
        // Every box is unchecked first, so hidden boxes end unchecked and only shown boxes end
        // checked.
        box->setChecked(false);
        if (l.boxTops[size_t(i)] >= 0) {
            box->setGeometry(kSaveSelectBoxLeft, l.boxTops[size_t(i)], kBoxWidth, kBoxHeight);
            box->setChecked(true);
            box->show();
        } else {
            box->hide();
        }
    }
    GroupBox1->resize(kGroupWidth, l.groupHeight);
    // kDialogWidth is 265 and its half is 132, so OK sits at x 36 and Cancel at x 138, with 12 px
    // between the two buttons.
    BitBtn1->setGeometry(kDialogWidth / 2 - kButtonWidth - 6, l.buttonsTop, kButtonWidth, kButtonHeight);
    BitBtn2->setGeometry(kDialogWidth / 2 + 6, l.buttonsTop, kButtonWidth, kButtonHeight);
    setFixedSize(kDialogWidth, l.dialogHeight);
}

void TSaveSelectForm::SetSelectedMask(uint32_t mask) {
    // Hidden boxes are set too, so a stored mask can tick sections that are not shown.
    for (int i = 0; i < kSectionCount; ++i) Boxes[size_t(i)]->setChecked((mask & (1u << i)) != 0);
}

uint32_t TSaveSelectForm::GetSelectedMask() const {
    uint32_t mask = 0;
    for (int i = 0; i < kSectionCount; ++i)
        if (Boxes[size_t(i)]->isChecked()) mask |= 1u << i;
    return mask;
}

// Reads the live boxes, not the lists from the last OK.
bool TSaveSelectForm::IsSelected(uint32_t mask) const { return (GetSelectedMask() & mask) != 0; }

// Answers from the lists of the last OK, not from the boxes as they are now.
std::string TSaveSelectForm::GetSectionName(int k) const {
    return k >= 0 && k < GetSelectedCount() ? selectedNames_[size_t(k)] : std::string();
}

TypeExporParam TSaveSelectForm::GetSectionBit(int k) const {
    return k >= 0 && k < GetSelectedCount() ? selectedBits_[size_t(k)] : -1;
}

void TSaveSelectForm::BitBtn1Click() {
    selectedNames_.clear();
    selectedBits_.clear();
    // A hidden box checked by a stored choice (every box after a first export)
    // is chosen like a shown one: its sheet is made and named, and a model
    // with nothing for that section leaves it empty.
    for (int i = 0; i < kSectionCount; ++i) {
        if (!Boxes[size_t(i)]->isChecked()) continue;
        selectedNames_.push_back(kSectionNames[i]);
        selectedBits_.push_back(i);
    }
}

namespace {
struct TSectionTexts {
    const char* value;
    const char* caption;
    const char* cancelled;
    const char* empty;
};

// Returns a reference to a function-local static, so the texts outlive every caller.
const TSectionTexts& TextsOf(TSectionUse use) {
    static const TSectionTexts save{"SaveParams", "Данные для сохранения", "Данные не сохранены",
                                    "Нет данных для сохранения"};
    static const TSectionTexts exportTexts{"ExportParams", "Данные для экспорта", "Данные не экспортированы",
                                           "Нет данных для экспорта"};
    return use == TSectionUse::Save ? save : exportTexts;
}

std::string ModelKeyPath(const std::string& modelKey) { return "\\Software\\Kestrane\\Parvolite\\" + modelKey; }
}  // namespace

uint32_t AskSections(TSectionUse use, const std::string& modelKey, int32_t defaultMask, uint32_t holds) {
    const TSectionTexts& t = TextsOf(use);
    if (!SaveSelectForm) throw Exception(t.cancelled);
    int32_t last = defaultMask;
    platform::TRegistry reg;
    // When the key cannot be opened, defaultMask stays the preselection.
    if (reg.OpenKey(ModelKeyPath(modelKey), true)) {
        last = reg.ReadIntegerOr(t.value, defaultMask);
        reg.CloseKey();
    }
    // A section the page offers but the file has no place for is not shown for
    // this question: a ticked box that writes nothing would promise data the
    // file never holds. The page's own offer comes back afterwards.
    const uint32_t offered = SaveSelectForm->VisibleMask();
    // Example: offered 0b111 and holds 0b011 narrow the dialog to 0b011 for this question only.
    const bool narrowed = (offered & holds) != offered;
    if (narrowed) SaveSelectForm->SetVisibleMask(offered & holds);
    // SetVisibleMask has just checked every shown box, so this call replaces those ticks with the
    // stored choice.
    SaveSelectForm->SetSelectedMask(uint32_t(last));
    SaveSelectForm->setWindowTitle(QString::fromUtf8(t.caption));
    const bool accepted = platform::Prompts::Instance().ExecDialog(SaveSelectForm) == QDialog::Accepted;
    // The OK button fills the lists; doing it again here is harmless and keeps
    // the lists right however the dialog was accepted.
    if (accepted) SaveSelectForm->BitBtn1Click();
    // Computed while the narrowed mask is still visible, so only boxes shown to the engineer count
    // as an answer.
    const bool any = SaveSelectForm->IsAnySelected();
    if (narrowed) {
        const uint32_t checked = SaveSelectForm->GetSelectedMask();
        // Restoring the offer re-checks every shown box. Reapplying the saved ticks keeps the
        // answer, which the return below then reads.
        SaveSelectForm->SetVisibleMask(offered);
        SaveSelectForm->SetSelectedMask(checked);
    }
    // Raised only after the offer is restored, so a cancel leaves the dialog as the page set it.
    if (!accepted) throw Exception(t.cancelled);
    if (!any) throw Exception(t.empty);
    return SaveSelectForm->GetSelectedMask();
}

namespace {
// holds counts the live TSectionChoiceHold objects; pending marks a parked save choice in modelKey
// and mask.
struct TPendingChoice {
    int holds = 0;
    bool pending = false;
    std::string modelKey;
    uint32_t mask = 0;
};
TPendingChoice g_pending;

void StoreSections(TSectionUse use, const std::string& modelKey, uint32_t mask) {
    platform::TRegistry reg;
    // Does nothing when the key cannot be opened.
    if (!reg.OpenKey(ModelKeyPath(modelKey), true)) return;
    reg.WriteInteger(TextsOf(use).value, int32_t(mask));
    reg.CloseKey();
}
}  // namespace

void RememberSections(TSectionUse use, const std::string& modelKey, uint32_t mask) {
    // Only save choices are deferred. A second save choice while a hold lives overwrites the
    // parked one.
    if (use == TSectionUse::Save && g_pending.holds > 0) {
        g_pending.pending = true;
        g_pending.modelKey = modelKey;
        g_pending.mask = mask;
        return;
    }
    StoreSections(use, modelKey, mask);
}

TSectionChoiceHold::TSectionChoiceHold() {
    // The outermost hold starts with no parked choice.
    if (g_pending.holds++ == 0) g_pending.pending = false;
}

TSectionChoiceHold::~TSectionChoiceHold() {
    // When the last hold goes, an uncommitted choice is dropped.
    if (--g_pending.holds == 0) g_pending.pending = false;
}

// Stores at most once per parked choice, even while outer holds still live.
void TSectionChoiceHold::Commit() {
    if (!g_pending.pending) return;
    g_pending.pending = false;
    StoreSections(TSectionUse::Save, g_pending.modelKey, g_pending.mask);
}
