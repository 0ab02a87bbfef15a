#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"

using platform::TRegistry;
using platform::TValueKind;

TEST(Settings, KeepsKindsAndSurvivesReload) {
    test::ResetSettings();
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey("\\Software\\Kestrane\\Parvolite", true));
        r.WriteInteger("AutoRequest", 0);
        r.WriteString("TestChanel", "1");
        r.WriteBinary("Blob", {0x00, 0xFF, 0x10});
        r.WriteString("Text", "строка с \"кавычками\"\\ и\nпереводом");
    }
    // Drop what is in memory and read the file again.
    std::string root = platform::SettingsRoot();
    platform::SetSettingsRoot(root);
    TRegistry r;
    ASSERT_FALSE(r.OpenKey("\\Software\\Kestrane\\Missing", false));
    ASSERT_TRUE(r.OpenKey("\\software\\kestrane\\PARVOLITE", false));  // names ignore case
    EXPECT_EQ(r.GetDataType("AutoRequest"), TValueKind::Integer);
    EXPECT_EQ(r.ReadInteger("autorequest"), 0);
    EXPECT_EQ(r.GetDataType("TestChanel"), TValueKind::Text);
    // A text "1" does not count where an integer is wanted.
    EXPECT_EQ(r.ReadIntegerOr("TestChanel", 0), 0);
    EXPECT_THROW(r.ReadInteger("TestChanel"), Exception);
    EXPECT_EQ(r.ReadBinary("Blob"), (std::vector<uint8_t>{0x00, 0xFF, 0x10}));
    EXPECT_EQ(r.ReadString("Text"), "строка с \"кавычками\"\\ и\nпереводом");
    EXPECT_EQ(r.ReadIntegerOr("Nothing", 7), 7);
    EXPECT_FALSE(r.ValueExists("Nothing"));
    EXPECT_TRUE(r.DeleteValue("Blob"));
    EXPECT_FALSE(r.ValueExists("Blob"));
}

TEST(Settings, NegativeIntegersAndSubkeys) {
    test::ResetSettings();
    TRegistry r;
    ASSERT_TRUE(r.OpenKey("\\Software\\Kestrane\\Parvolite\\KLR130", true));
    r.WriteInteger("SaveParams", -1);
    r.CloseKey();
    std::string root = platform::SettingsRoot();
    platform::SetSettingsRoot(root);
    ASSERT_TRUE(r.OpenKey("Software/Kestrane/Parvolite/KLR130", false));
    EXPECT_EQ(r.ReadInteger("SaveParams"), -1);
    EXPECT_TRUE(r.KeyExists("\\Software\\Kestrane\\Parvolite"));
    EXPECT_TRUE(r.DeleteKey("\\Software\\Kestrane\\Parvolite"));
    EXPECT_FALSE(r.KeyExists("\\Software\\Kestrane\\Parvolite\\KLR130"));
}

TEST(Settings, WriteWithoutOpenKeyThrowsAndBrokenLinesAreSkipped) {
    test::ResetSettings();
    TRegistry closed;
    EXPECT_THROW(closed.WriteInteger("X", 1), Exception);

    std::string root = platform::SettingsRoot();
    std::filesystem::create_directories(root);
    {
        std::ofstream out(platform::SettingsFilePath());
        out << "[Software\\A]\n\"Good\"=dword:0000000a\ngarbage line\n\"Bad\"=what\n\"Half\n";
    }
    platform::SetSettingsRoot(root);
    TRegistry r;
    ASSERT_TRUE(r.OpenKey("\\Software\\A", false));
    EXPECT_EQ(r.ReadInteger("Good"), 10);
    EXPECT_FALSE(r.ValueExists("Bad"));
}
