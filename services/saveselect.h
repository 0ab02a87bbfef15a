#pragma once
#include <QDialog>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "services/sectionchoice.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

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
class TSaveSelectForm : public QDialog, public TSectionChoice {
    Q_OBJECT
public:
    explicit TSaveSelectForm(QWidget* parent = nullptr);

    uint32_t VisibleMask() const { return visibleMask_; }
    // Shows exactly the boxes of mask, checked, stacked from the top.
    void SetVisibleMask(uint32_t mask) override;
    // Checks the boxes of mask and unchecks the others, shown or not.
    void SetSelectedMask(uint32_t mask);
    uint32_t GetSelectedMask() const override;
    // Any box whose bit is in mask is checked.
    bool IsSelected(uint32_t mask) const override;
    bool IsAnySelected() const { return IsSelected(visibleMask_); }

    // The result of the last OK, in bit order: every checked box, shown or hidden.
    int GetSelectedCount() const override { return int(selectedBits_.size()); }
    std::string GetSectionName(int k) const override;  // "" past the end
    TypeExporParam GetSectionBit(int k) const override;  // -1 past the end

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
