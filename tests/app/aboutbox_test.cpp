/*
 * Tests of the about box. FillFrom turns the program's version info, or its absence, into a
 * sixteen-line memo whose first line carries the file version, plus a four-byte program version. A
 * box built without FillFrom fills itself from the program's own version. The OK button accepts
 * the dialog, and ParseVersionBytes is checked on its own.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/aboutbox.h"
#include "platform/appversion.h"
#include "tests/main/testsupport.h"

namespace {

// Splitting on '\n' keeps empty lines, so the count of sixteen includes the blank line after the
// date.
QStringList MemoLines(const TAboutBox& box) { return box.Memo1->toPlainText().split('\n'); }

TEST(AboutBox, VersionLineBytesAndSixteenLines) {
    TAboutBox box;
    box.FillFrom(platform::TVersionInfo{"Конфигуратор", "1.2.15.300"});
    QStringList lines = MemoLines(box);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], QString::fromUtf8("Версия ядра: 1.2.15.300"));
    EXPECT_EQ(lines[1], "23/06/2020 01:51:42");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "RE-02: 1.0.2.2");
    EXPECT_EQ(lines[11], QString::fromUtf8("КЛР-Н90(Н60): 1.1.0.0"));
    EXPECT_EQ(lines[15], QString::fromUtf8("ПЕВ-02: 2.1.0.4"));
    // Each number keeps only its low byte: 300 becomes 300 - 256 = 44.
    EXPECT_EQ(box.ProgramVersion(), (std::array<uint8_t, 4>{1, 2, 15, 44}));
    EXPECT_EQ(box.FileDescription->text(), QString::fromUtf8("Конфигуратор"));
}

TEST(AboutBox, WithoutVersionInformation) {
    TAboutBox box;
    // With no version info the memo keeps its sixteen lines, the version label ends empty, and the
    // description label keeps its placeholder text.
    box.FillFrom(std::nullopt);
    QStringList lines = MemoLines(box);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], QString::fromUtf8("Версия ядра: "));
    EXPECT_EQ(box.FileDescription->text(), "FileDescription");
    EXPECT_EQ(box.ProgramVersion(), (std::array<uint8_t, 4>{}));
}

TEST(AboutBox, BuiltFromTheProgramsOwnVersion) {
    TAboutBox box;
    auto info = platform::ReadVersionInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(MemoLines(box)[0].toStdString(), "Версия ядра: " + info->fileVersion);
    EXPECT_EQ(box.ProgramVersion(), platform::ProgramVersion());
    EXPECT_FALSE(box.ProgramIcon->pixmap().isNull()) << "the picture is read from the program's resources";
    EXPECT_TRUE(box.Memo1->isReadOnly());
    EXPECT_EQ(box.property("HelpKeyword").toString(), "whats_new");
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8("О программе"));
}

TEST(AboutBox, OkClosesTheBox) {
    TAboutBox box;
    test::TScriptedPrompts& prompts = test::Prompts();
    // Runs once the dialog is shown, so ExecDialog returns after the click instead of waiting.
    prompts.onDialog = [](QWidget* w) { static_cast<TAboutBox*>(w)->OKButton->click(); };
    platform::Prompts::Instance().ExecDialog(&box);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    // The scripted prompts object is shared, so the hook is cleared to keep it away from later
    // dialogs.
    prompts.onDialog = nullptr;
}

TEST(ProgramVersion, ParsesFourNumbersIntoBytes) {
    // Commas separate like dots, missing numbers read as 0, and 256 and 257 keep their low bytes,
    // 0 and 1.
    const std::pair<const char*, std::array<uint8_t, 4>> cases[] = {
        {"1.2.15.300", {1, 2, 15, 44}},
        {"1.0.0.1", {1, 0, 0, 1}},
        {"2.1", {2, 1, 0, 0}},
        {"", {0, 0, 0, 0}},
        {"10,20,30,40", {10, 20, 30, 40}},
        {"256.257.0.0", {0, 1, 0, 0}},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(platform::ParseVersionBytes(text), bytes) << text;
}

}  // namespace
