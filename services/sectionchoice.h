#pragma once
#include <cstdint>
#include <string>

// A section of a save or an export: bit number 0..9 of a section mask.
using TypeExporParam = int32_t;

// What a save or an export asks about its sections: which the model offers
// and which the engineer chose. The data-file and sheet layers know only this;
// the dialog that asks the engineer implements it.
class TSectionChoice {
public:
    virtual ~TSectionChoice() = default;
    // Offers exactly the sections of mask.
    virtual void SetVisibleMask(uint32_t mask) = 0;
    virtual uint32_t GetSelectedMask() const = 0;
    // Any section whose bit is in mask is chosen.
    virtual bool IsSelected(uint32_t mask) const = 0;
    // The chosen sections of the last answer, in bit order.
    virtual int GetSelectedCount() const = 0;
    virtual std::string GetSectionName(int k) const = 0;   // "" past the end
    virtual TypeExporParam GetSectionBit(int k) const = 0;  // -1 past the end
};

// The choice of the process; null until start-up creates its dialog.
TSectionChoice* SectionChoice();

// The section question every model's writer and exporter asks, once.
enum class TSectionUse { Save, Export };

// Preselects the model's last choice (registry value SaveParams or
// ExportParams under "\Software\Kestrane\Parvolite\<modelKey>", defaultMask
// when missing), captions the dialog ("Данные для сохранения" or "Данные для
// экспорта") and shows it. Cancel raises "Данные не сохранены" / "Данные не
// экспортированы"; no shown section checked raises "Нет данных для
// сохранения" / "Нет данных для экспорта". Returns the checked mask; the
// choice's selected lists then hold the chosen sections.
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
