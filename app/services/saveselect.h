#pragma once
#include <QDialog>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QPushButton;

// A section of a save or an export: bit number 0..9 of a section mask.
using TypeExporParam = int32_t;

constexpr int kSectionCount = 10;

// Box captions and section names by bit. Only bit 7 differs: its box says
// "Журнал НС", its list entry and sheet say "Архив НС".
extern const char* const kSectionCaptions[kSectionCount];
extern const char* const kSectionNames[kSectionCount];

// Where SetVisibleMask puts things; -1 marks a hidden box.
struct TSaveSelectLayout {
    std::array<int, kSectionCount> boxTops{};
    int groupHeight = 0;
    int buttonsTop = 0;
    int dialogHeight = 0;
};
constexpr int kSaveSelectGroupTop = 8;
constexpr int kSaveSelectBoxLeft = 15;
TSaveSelectLayout SaveSelectLayout(uint32_t visibleMask);

// The shared dialog that asks which sections go into a save or an export.
// Device frames set the sections their model offers when they are created;
// writers and exporters preselect the last choice and show it modally.
class TSaveSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TSaveSelectForm(QWidget* parent = nullptr);

    uint32_t VisibleMask() const { return visibleMask_; }
    // Shows exactly the boxes of mask, checked, stacked from the top.
    void SetVisibleMask(uint32_t mask);
    // Checks the boxes of mask and unchecks the others, shown or not.
    void SetSelectedMask(uint32_t mask);
    uint32_t GetSelectedMask() const;
    // Any box whose bit is in mask is checked.
    bool IsSelected(uint32_t mask) const;
    bool IsAnySelected() const { return IsSelected(visibleMask_); }

    // The result of the last OK, in bit order: every checked box, shown or hidden.
    int GetSelectedCount() const { return int(selectedBits_.size()); }
    std::string GetSectionName(int k) const;  // "" past the end
    TypeExporParam GetSectionBit(int k) const;  // -1 past the end

    // OK: takes the checked boxes into the selected lists.
    void BitBtn1Click();

    QGroupBox* GroupBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // "Отмена"
    // The boxes by bit.
    std::array<QCheckBox*, kSectionCount> Boxes{};

private:
    void FormCreate();

    uint32_t visibleMask_ = 0;
    std::vector<std::string> selectedNames_;
    std::vector<TypeExporParam> selectedBits_;
};

// The one dialog of the process; null until start-up creates it.
extern TSaveSelectForm* SaveSelectForm;

// The section question every model's writer and exporter asks, once.
enum class TSectionUse { Save, Export };

// Preselects the model's last choice (registry value SaveParams or
// ExportParams under "\Software\Kestrane\Parvolite\<modelKey>", defaultMask
// when missing), captions the dialog ("Данные для сохранения" or "Данные для
// экспорта") and shows it. Cancel raises "Данные не сохранены" / "Данные не
// экспортированы"; no shown section checked raises "Нет данных для
// сохранения" / "Нет данных для экспорта". Returns the checked mask; the
// dialog's selected lists then hold the chosen sections.
// holds: the sections the file or workbook has a place for; a box the page
// offers outside it is not shown for this question.
uint32_t AskSections(TSectionUse use, const std::string& modelKey, int32_t defaultMask, uint32_t holds = ~0u);
// Stores mask as the last choice, once the file or workbook was produced.
// A save choice made while a TSectionChoiceHold lives waits for its Commit.
void RememberSections(TSectionUse use, const std::string& modelKey, uint32_t mask);

// Held across a save whose document is composed before the file is written:
// the models remember their choice when the document is complete, but a write
// that fails afterwards must not change it. Destroyed without Commit, the
// choice is dropped.
class TSectionChoiceHold {
public:
    TSectionChoiceHold();
    ~TSectionChoiceHold();
    TSectionChoiceHold(const TSectionChoiceHold&) = delete;
    TSectionChoiceHold& operator=(const TSectionChoiceHold&) = delete;
    void Commit();
};
