/*
 * Tests sealing of secrets in the settings store. WriteProtectedString stores a value as binary
 * that never holds the plain text, and ReadProtectedString opens it and reports it as Protected,
 * Plain, Missing or Broken, leaving the text empty on failure. Each test starts from
 * ResetSettings, and Reload makes the store read its file again, so checks see only what was
 * persisted. The per-user key file is made on the first seal in the settings root. Work that
 * stands for a second program, or that might block, runs in a child through RunInChild.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/exception.h"
#include "platform/protect.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"

using platform::TProtectedRead;
using platform::TRegistry;
using platform::TValueKind;

namespace {

constexpr const char* kKey = "\\Software\\Kestrane\\Parvolite\\ChanelSetup\\Ov02Chanel";
// Non-ASCII text, so every search for it in stored bytes matches its multi-byte encoding, not
// single characters.
const std::string kSecret = "Пароль-7x";

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, so a
    // search on it finds nothing.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Contains(const std::vector<uint8_t>& data, const std::string& text) {
    // With an empty text, std::search returns begin, so this reports true for any data.
    return std::search(data.begin(), data.end(), text.begin(), text.end()) != data.end();
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // Keeps only the rwx bits; on a failed stat the zeroed struct makes this 0 after the failed
    // expectation.
    return st.st_mode & 0777;
}

// Reopens the store from its file, as a later run of the program would.
void Reload() { platform::SetSettingsRoot(platform::SettingsRoot()); }

}  // namespace

TEST(Protect, StoredSealedAndRoundTrips) {
    test::ResetSettings();
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(kKey, true));
        platform::WriteProtectedString(r, "Password", kSecret);
    }
    Reload();
    // The secret must not appear anywhere in the saved settings file.
    EXPECT_EQ(FileText(platform::SettingsFilePath()).find(kSecret), std::string::npos);
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kKey, false));
    ASSERT_EQ(r.GetDataType("Password"), TValueKind::Binary);
    EXPECT_FALSE(Contains(r.ReadBinary("Password"), kSecret));
    std::string text;
    EXPECT_EQ(platform::ReadProtectedString(r, "Password", text), TProtectedRead::Protected);
    EXPECT_EQ(text, kSecret);

    // A fresh nonce every time: equal secrets do not look alike.
    EXPECT_NE(platform::ProtectData(kSecret), platform::ProtectData(kSecret));
    // The empty password is a secret like any other.
    platform::WriteProtectedString(r, "Empty", "");
    // Preset so a read that left the string untouched would fail the check below.
    text = "x";
    EXPECT_EQ(platform::ReadProtectedString(r, "Empty", text), TProtectedRead::Protected);
    EXPECT_EQ(text, "");
}

TEST(Protect, PlainValueIsReadAndRewrittenSealed) {
    test::ResetSettings();
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(kKey, true));
        r.WriteString("Password", kSecret);
        std::string text;
        // A value stored as text is still returned but reported Plain; after Reload it is Binary
        // and reads as Protected, so the plain read rewrote it sealed.
        EXPECT_EQ(platform::ReadProtectedString(r, "Password", text), TProtectedRead::Plain);
        EXPECT_EQ(text, kSecret);
    }
    Reload();
    EXPECT_EQ(FileText(platform::SettingsFilePath()).find(kSecret), std::string::npos);
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kKey, false));
    EXPECT_EQ(r.GetDataType("Password"), TValueKind::Binary);
    std::string text;
    EXPECT_EQ(platform::ReadProtectedString(r, "Password", text), TProtectedRead::Protected);
    EXPECT_EQ(text, kSecret);
}

// The adapter's frame seals and writes its password back on every close. A
// program that closes with the password it read leaves the one another
// program set meanwhile; one whose engineer typed a new password saves it.
TEST(Protect, APasswordWrittenBackAsReadKeepsAnotherProgramsPassword) {
    test::ResetSettings();
    TRegistry b;
    ASSERT_TRUE(b.OpenKey(kKey, true));
    platform::WriteProtectedString(b, "Password", "old");
    platform::WriteProtectedString(b, "Other", "old");
    platform::SaveSettings();
    std::string password, other;
    // These reads stand for what the frame shows at its start, before the child changes both
    // values.
    ASSERT_EQ(platform::ReadProtectedString(b, "Password", password), TProtectedRead::Protected);
    ASSERT_EQ(platform::ReadProtectedString(b, "Other", other), TProtectedRead::Protected);

    const std::string root = platform::SettingsRoot();
    const std::optional<std::string> a = test::RunInChild([&] {
        platform::SetSettingsRoot(root);
        TRegistry r;
        if (!r.OpenKey(kKey, false)) return std::string("no key");
        platform::WriteProtectedString(r, "Password", "new");
        platform::WriteProtectedString(r, "Other", "new");
        platform::SaveSettings();
        return std::string("done");
    });
    ASSERT_EQ(a, "done");

    // Password goes back unchanged as read, Other gets a new value; afterwards Password holds the
    // child's "new" and Other holds "typed".
    platform::WriteProtectedString(b, "Password", password);
    platform::WriteProtectedString(b, "Other", "typed");
    Reload();
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kKey, false));
    EXPECT_EQ(platform::ReadProtectedString(r, "Password", password), TProtectedRead::Protected);
    EXPECT_EQ(password, "new");
    EXPECT_EQ(platform::ReadProtectedString(r, "Other", other), TProtectedRead::Protected);
    EXPECT_EQ(other, "typed");
}

TEST(Protect, KeyFileIsTheUsersOnly) {
    test::ResetSettings();
    std::string key = platform::ProtectKeyPath();
    EXPECT_EQ(std::filesystem::path(key).parent_path(), std::filesystem::path(platform::SettingsRoot()));
    // No key exists until something is sealed.
    EXPECT_FALSE(std::filesystem::exists(key));
    std::vector<uint8_t> sealed = platform::ProtectData(kSecret);
    ASSERT_TRUE(std::filesystem::exists(key));
    EXPECT_EQ(ModeOf(key), mode_t(0600));
    EXPECT_EQ(std::filesystem::file_size(key), 32u);
    EXPECT_EQ(FileText(key).find(kSecret), std::string::npos);

    // A key file that others can read is closed to them on its next use.
    ASSERT_EQ(::chmod(key.c_str(), 0644), 0);
    // Opening still works with a loosened key file, and the use sets its mode back to 0600.
    EXPECT_EQ(platform::UnprotectData(sealed), kSecret);
    EXPECT_EQ(ModeOf(key), mode_t(0600));
}

// A key file that is no file (a FIFO nobody writes to) is refused at once:
// opening it for reading must not wait for a writer that never comes.
TEST(Protect, AKeyFileThatIsNoFileIsRefusedAtOnce) {
    test::ResetSettings();
    const std::string key = platform::ProtectKeyPath();
    std::filesystem::create_directories(std::filesystem::path(key).parent_path());
    // The FIFO takes the key's path before any key exists; the seal runs in a child so a blocking
    // open cannot hang the test.
    ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
    const std::optional<std::string> said = test::RunInChild([] {
        try {
            platform::ProtectData(kSecret);
        } catch (const Exception& e) {
            return std::string(e.what());
        }
        return std::string("sealed");
    });
    // RunInChild gives no value when the child did not end by itself.
    ASSERT_TRUE(said.has_value()) << "the read of the key file never ended";
    EXPECT_EQ(*said, "Нет доступа к файлу ключа защиты данных: " + key);
    // The refused FIFO stays in place; no new key replaces it.
    EXPECT_TRUE(std::filesystem::is_fifo(key));
}

TEST(Protect, ValuesThatDoNotOpen) {
    test::ResetSettings();
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kKey, true));
    platform::WriteProtectedString(r, "Password", kSecret);
    std::vector<uint8_t> sealed = r.ReadBinary("Password");
    std::string text;

    struct Case {
        const char* what;
        std::function<void()> spoil;
        TProtectedRead expected;
    };
    // Cases run in order on one key; each spoils the stored value from the intact sealed bytes or
    // replaces it outright.
    const Case cases[] = {
        {"a flipped cipher byte", [&] { auto b = sealed; b.back() ^= 1; r.WriteBinary("Password", b); },
         TProtectedRead::Broken},
        {"an unknown version", [&] { auto b = sealed; b[0] = 9; r.WriteBinary("Password", b); },
         TProtectedRead::Broken},
        {"too short", [&] { r.WriteBinary("Password", {1, 2, 3}); }, TProtectedRead::Broken},
        {"an integer", [&] { r.WriteInteger("Password", 5); }, TProtectedRead::Missing},
        {"no value", [&] { r.DeleteValue("Password"); }, TProtectedRead::Missing},
        // Another user's key (or a lost one): the old value no longer opens.
        {"another key",
         [&] {
             r.WriteBinary("Password", sealed);
             // Removing the key makes the next read see no key; the value sealed with the old key
             // then reads as Broken.
             std::filesystem::remove(platform::ProtectKeyPath());
         },
         TProtectedRead::Broken},
    };
    for (const Case& c : cases) {
        c.spoil();
        // Reset each round so the empty-text check proves every failed read clears it.
        text = "x";
        EXPECT_EQ(platform::ReadProtectedString(r, "Password", text), c.expected) << c.what;
        EXPECT_EQ(text, "") << c.what;
    }
}

TEST(Protect, FailureNeverTellsTheSecret) {
    QTemporaryDir dir;
    std::string blocker = dir.path().toStdString() + "/file";
    std::ofstream(blocker) << "x";
    std::string saved = platform::SettingsRoot();
    // The settings folder cannot be made under a plain file.
    platform::SetSettingsRoot(blocker + "/settings");
    try {
        platform::ProtectData(kSecret);
        ADD_FAILURE() << "sealed without a key file";
    } catch (const Exception& e) {
        // The error text may name the key file but must never hold the secret.
        EXPECT_EQ(std::string(e.what()).find(kSecret), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("ключа"), std::string::npos);
    }
    // Without a key, 60 arbitrary bytes give nullopt rather than an exception.
    EXPECT_EQ(platform::UnprotectData(std::vector<uint8_t>(60, 1)), std::nullopt);
    // Puts back the real settings root for the tests that follow.
    platform::SetSettingsRoot(saved);
}
