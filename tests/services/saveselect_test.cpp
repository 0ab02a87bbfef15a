/*
 * Tests the section-choice dialog and the free functions around it. Covered are the box layout for
 * a visibility mask, the selected mask, the chosen-section lists that OK fills, the remembered
 * choice per model and per use, and holding a save's choice until commit. A fixture makes its own
 * form the global SaveSelectForm for the test's lifetime, so the free functions act on it. Dialog
 * results are scripted through the test prompts, whose hook reads the form at the moment it is
 * shown.
 */
#include "services/saveselect.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <memory>

#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"

namespace {
// Owns a fresh form and points the global SaveSelectForm at it. The destructor clears the pointer
// so no later test reaches a destroyed form.
struct Fixture {
    std::unique_ptr<TSaveSelectForm> form = std::make_unique<TSaveSelectForm>();
    Fixture() { SaveSelectForm = form.get(); }
    ~Fixture() { SaveSelectForm = nullptr; }
};

// Runs f and returns the message of an Exception it throws, or an empty string when f returns
// normally. Other exception types pass through.
std::string Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(SaveSelect, LayoutOfMask927) {
    TSaveSelectLayout l = SaveSelectLayout(927);
    // 927 is bits 0-4 and 7-9, so boxes 5 and 6 are hidden (-1) and the eight shown boxes stack
    // from 18 in steps of 24.
    const std::array<int, 10> tops{18, 42, 66, 90, 114, -1, -1, 138, 162, 186};
    EXPECT_EQ(l.boxTops, tops);
    // The group height grows by 24 per shown box from 27 for none: 27 + 8 × 24 = 219.
    EXPECT_EQ(l.groupHeight, 219);
    EXPECT_EQ(l.buttonsTop, kSaveSelectGroupTop + 219 + 12);
    EXPECT_EQ(l.dialogHeight, 219 + 85);
    EXPECT_EQ(SaveSelectLayout(0).groupHeight, 27);

    Fixture f;
    f.form->SetSelectedMask(0);
    // The selected mask is cleared before the visible mask is set, yet every shown box ends up
    // checked, as the loop below expects.
    f.form->SetVisibleMask(927);
    EXPECT_EQ(f.form->VisibleMask(), 927u);
    for (int i = 0; i < 10; ++i) {
        QCheckBox* box = f.form->Boxes[size_t(i)];
        EXPECT_EQ(box->isHidden(), tops[size_t(i)] < 0) << i;
        EXPECT_EQ(box->isChecked(), tops[size_t(i)] >= 0) << i;
        if (tops[size_t(i)] >= 0) {
            EXPECT_EQ(box->geometry().topLeft(), QPoint(15, tops[size_t(i)]));
        }
    }
    EXPECT_EQ(f.form->GroupBox1->height(), 219);
    EXPECT_EQ(f.form->BitBtn1->y(), l.buttonsTop);
    EXPECT_EQ(f.form->height(), 304);
    EXPECT_EQ(f.form->Boxes[7]->text().toStdString(), "Журнал НС");
}

TEST(SaveSelect, MasksAndChosenSections) {
    Fixture f;
    f.form->SetVisibleMask(271);  // bits 0-3 and 8
    // A hidden box can be checked and is reported, but does not count as a shown choice.
    f.form->SetSelectedMask(1u << 5);
    EXPECT_EQ(f.form->GetSelectedMask(), 32u);
    EXPECT_TRUE(f.form->IsSelected(32));
    EXPECT_FALSE(f.form->IsAnySelected());
    // Bits above the ten boxes are dropped, so the mask reads back as 1023.
    f.form->SetSelectedMask(0xFFFFFFFF);
    EXPECT_EQ(f.form->GetSelectedMask(), 1023u);
    EXPECT_TRUE(f.form->IsAnySelected());

    // A checked hidden box is chosen like a shown one, in bit order.
    f.form->BitBtn1Click();
    // With all ten boxes checked, the lists hold all ten, hidden ones included, so list index
    // equals bit here.
    EXPECT_EQ(f.form->GetSelectedCount(), 10);
    EXPECT_EQ(f.form->GetSectionBit(4), 4);
    EXPECT_EQ(f.form->GetSectionName(5), "Итоговый суточный архив");
    EXPECT_EQ(f.form->GetSectionBit(9), 9);

    f.form->SetVisibleMask(927);
    f.form->SetSelectedMask((1u << 2) | (1u << 7));
    f.form->BitBtn1Click();
    ASSERT_EQ(f.form->GetSelectedCount(), 2);
    EXPECT_EQ(f.form->GetSectionName(0), "Часовой архив");
    EXPECT_EQ(f.form->GetSectionName(1), "Архив НС");
    EXPECT_EQ(f.form->GetSectionBit(0), 2);
    EXPECT_EQ(f.form->GetSectionBit(1), 7);
    // Past the end of the list, or at a negative index, the name is empty and the bit is -1.
    EXPECT_EQ(f.form->GetSectionName(2), "");
    EXPECT_EQ(f.form->GetSectionBit(2), -1);
    EXPECT_EQ(f.form->GetSectionBit(-1), -1);

    // The real OK button fills the lists and accepts; cancel keeps them.
    f.form->SetSelectedMask(1);
    // Cancel leaves the two entries from the last OK, although the mask now holds only bit 0.
    f.form->BitBtn2->click();
    EXPECT_EQ(f.form->result(), QDialog::Rejected);
    EXPECT_EQ(f.form->GetSelectedCount(), 2);
    f.form->BitBtn1->click();
    EXPECT_EQ(f.form->result(), QDialog::Accepted);
    EXPECT_EQ(f.form->GetSelectedCount(), 1);
    EXPECT_EQ(f.form->GetSectionName(0), "Текущие параметры");
}

TEST(SaveSelect, AskSectionsRemembersPerModelAndUse) {
    test::ResetSettings();
    Fixture f;
    f.form->SetVisibleMask(927);
    auto& prompts = test::Prompts();
    uint32_t shownMask = 0;
    std::string caption;
    // Captures what the dialog shows at the moment it is run, before the scripted result is handed
    // back.
    prompts.onDialog = [&](QWidget* d) {
        shownMask = f.form->GetSelectedMask();
        caption = d->windowTitle().toStdString();
    };

    // Nothing stored: the caller's default is preselected.
    prompts.dialogResults = {QDialog::Accepted};
    // With no stored value, the default 287 (bits 0-4 and 8) is preselected and returned on OK.
    EXPECT_EQ(AskSections(TSectionUse::Save, "KLR130", 287), 287u);
    EXPECT_EQ(shownMask, 287u);
    EXPECT_EQ(caption, "Данные для сохранения");
    RememberSections(TSectionUse::Save, "KLR130", 6);
    platform::TRegistry r;
    ASSERT_TRUE(r.OpenKey("\\Software\\Kestrane\\Parvolite\\KLR130", false));
    // The choice is stored under the model's key as an integer value named after its use.
    EXPECT_EQ(r.GetDataType("SaveParams"), platform::TValueKind::Integer);
    EXPECT_EQ(r.ReadInteger("SaveParams"), 6);

    // The stored choice comes back; the export keeps its own.
    prompts.dialogResults = {QDialog::Accepted, QDialog::Accepted};
    EXPECT_EQ(AskSections(TSectionUse::Save, "KLR130", 287), 6u);
    // Export has no stored value yet, so the default -1 shows all ten boxes checked and returns
    // 1023.
    EXPECT_EQ(AskSections(TSectionUse::Export, "KLR130", -1), 1023u);
    EXPECT_EQ(caption, "Данные для экспорта");
    // All ten checked, the two hidden boxes too: all ten are chosen.
    EXPECT_EQ(f.form->GetSelectedMask(), 1023u);
    EXPECT_EQ(f.form->GetSelectedCount(), 10);
    EXPECT_EQ(f.form->GetSectionName(7), "Архив НС");
    EXPECT_EQ(f.form->GetSectionBit(7), 7);

    // Cancel raises and keeps the lists of the last OK.
    struct Case {
        TSectionUse use;
        int result;
        uint32_t stored;
        const char* text;
    };
    // A rejected dialog raises the not-saved or not-exported text. An accepted choice with no
    // shown box raises the no-data text: bits 5 and 6 are hidden under 927, and 0 has no bits at
    // all.
    const Case cases[] = {
        {TSectionUse::Save, QDialog::Rejected, 6, "Данные не сохранены"},
        {TSectionUse::Export, QDialog::Rejected, 6, "Данные не экспортированы"},
        {TSectionUse::Save, QDialog::Accepted, 32 | 64, "Нет данных для сохранения"},
        {TSectionUse::Export, QDialog::Accepted, 0, "Нет данных для экспорта"},
    };
    for (const Case& c : cases) {
        RememberSections(c.use, "ZNT9", c.stored);
        prompts.dialogResults = {c.result};
        EXPECT_EQ(Raised([&] { AskSections(c.use, "ZNT9", -1); }), c.text);
        if (c.result == QDialog::Rejected) {
            // The ten entries from the last accepted export survive each cancel.
            EXPECT_EQ(f.form->GetSelectedCount(), 10);
        }
    }
}

// During a save the section choice waits for the file: committed, it is
// stored; dropped (the write failed), the earlier choice stays. An export's
// choice is never held.
TEST(SaveSelect, HeldChoiceIsStoredOnlyOnCommit) {
    test::ResetSettings();
    // Reads a stored value under the model's key, or -1 when the key or the value is absent.
    auto stored = [](const char* value) {
        platform::TRegistry r;
        if (!r.OpenKey("\\Software\\Kestrane\\Parvolite\\WOGU", false) || !r.ValueExists(value)) return -1;
        return int(r.ReadInteger(value));
    };
    RememberSections(TSectionUse::Save, "WOGU", 4);
    {
        // While a hold lives, a save's choice is kept back, but an export's choice is written at
        // once.
        TSectionChoiceHold hold;
        RememberSections(TSectionUse::Save, "WOGU", 8);
        RememberSections(TSectionUse::Export, "WOGU", 16);
        EXPECT_EQ(stored("SaveParams"), 4);
        EXPECT_EQ(stored("ExportParams"), 16);
    }
    // The hold ended without Commit, so the held 8 is dropped and 4 stays.
    EXPECT_EQ(stored("SaveParams"), 4);
    {
        TSectionChoiceHold hold;
        hold.Commit();  // nothing remembered: nothing stored
        EXPECT_EQ(stored("SaveParams"), 4);
        RememberSections(TSectionUse::Save, "WOGU", 8);
        // A second Commit on the same hold writes the choice remembered after the first one.
        hold.Commit();
        EXPECT_EQ(stored("SaveParams"), 8);
    }
}
