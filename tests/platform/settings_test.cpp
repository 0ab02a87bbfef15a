#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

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

namespace {
const std::string kProgramKey = "\\Software\\Kestrane\\Parvolite";

std::string SettingsFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QStringList FolderEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
}  // namespace

// A settings file the program cannot read: the program starts at once on its
// defaults, keeps what this run sets in memory, says once why, and leaves
// the file as it found it. Each case runs as a program of its own, so one
// that blocks in its open (a FIFO) or reads without end (/dev/zero) is ended
// by the guard instead of hanging the test; as root, the unreadable file is
// tried by an ordinary user, since root may read it.
TEST(Settings, AFileThatCannotBeReadGivesDefaultsAndStays) {
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
    const std::string saved = "[Software\\Kestrane\\Parvolite]\n\"AutoRequest\"=dword:00000001\n";
    struct Case {
        const char* name;
        std::function<bool(const std::string& file)> make;
        std::string why;
        bool asNobody;
    };
    const Case cases[] = {
        {"fifo", [](const std::string& f) { return ::mkfifo(f.c_str(), 0600) == 0; }, "это не обычный файл", false},
        {"zero", [](const std::string& f) { return ::symlink("/dev/zero", f.c_str()) == 0; }, "это не обычный файл",
         false},
        {"folder", [](const std::string& f) { return ::mkdir(f.c_str(), 0755) == 0; }, "это не обычный файл", false},
        {"unreadable",
         [&](const std::string& f) {
             std::ofstream(f, std::ios::binary) << saved;
             const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
             return ::chown(f.c_str(), user, gid_t(-1)) == 0 && ::chmod(f.c_str(), 0200) == 0;
         },
         std::strerror(EACCES), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = (dir.path() + "/" + c.name).toStdString();
        ASSERT_EQ(::mkdir(root.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(root.c_str(), 0777), 0);
        const std::string file = root + "/settings.reg";
        ASSERT_TRUE(c.make(file));
        struct stat before {};
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);
        const QStringList entries = FolderEntries(QString::fromStdString(root));

        const std::optional<std::string> run = test::RunInChild(
            [&] {
                auto& prompts = test::Prompts();
                platform::SetSettingsRoot(root);
                TRegistry r;
                std::string seen = r.OpenKey(kProgramKey, true) ? "" : "no key ";
                seen += std::to_string(r.ReadIntegerOr("AutoRequest", 7));
                r.WriteInteger("AutoRequest", 0);
                r.WriteInteger("DataProtocol", 2);
                seen += " " + std::to_string(r.ReadIntegerOr("AutoRequest", 7));
                QCoreApplication::sendPostedEvents();
                for (const std::string& e : prompts.errors) seen += "\n" + e;
                return seen;
            },
            c.asNobody);
        EXPECT_TRUE(run) << "the program blocked, read without end or was ended";
        if (run) {
            EXPECT_EQ(*run, "7 0\nНевозможно прочитать файл настроек " + file + ": " + c.why +
                                ". Используются настройки по умолчанию, файл не будет изменен");
        }
        struct stat after {};
        ASSERT_EQ(::lstat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        if (S_ISREG(before.st_mode)) {
            EXPECT_EQ(SettingsFileText(file), saved);
        }
        EXPECT_EQ(FolderEntries(QString::fromStdString(root)), entries) << "something was made beside the file";
    }
}

// Engineers run one window per instrument. Program A, started after this one
// (B), changes the settings and closes; B's later saves keep what A set, made
// and deleted, as well as B's own changes.
TEST(Settings, TwoProgramsKeepEachOthersChanges) {
    test::ResetSettings();
    TRegistry b;
    ASSERT_TRUE(b.OpenKey(kProgramKey, true));
    b.WriteInteger("AutoRequest", 0);
    b.WriteString("CurrentChanel", "COM1");
    b.WriteInteger("DataProtocol", 1);
    const std::string root = platform::SettingsRoot();

    const std::optional<std::string> a = test::RunInChild([&] {
        platform::SetSettingsRoot(root);  // a program of its own reads the file afresh
        TRegistry r;
        if (!r.OpenKey(kProgramKey, false)) return std::string("no key");
        r.WriteInteger("autorequest", 1);
        r.DeleteValue("CurrentChanel");
        if (!r.OpenKey(kProgramKey + "\\KLR130", true)) return std::string("no subkey");
        r.WriteInteger("SaveParams", 5);
        return std::string("done");
    });
    ASSERT_EQ(a, "done");

    b.WriteInteger("DataProtocol", 2);
    b.WriteString("Port", "127.0.0.1:4001");
    // What B reads after its save is what both programs left.
    EXPECT_EQ(b.ReadIntegerOr("AutoRequest", -1), 1);

    platform::SetSettingsRoot(root);  // a third program, started now
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kProgramKey, false));
    EXPECT_EQ(r.ReadIntegerOr("AutoRequest", -1), 1);
    EXPECT_FALSE(r.ValueExists("CurrentChanel"));
    EXPECT_EQ(r.ReadIntegerOr("DataProtocol", -1), 2);
    EXPECT_EQ(r.ReadString("Port"), "127.0.0.1:4001");
    EXPECT_TRUE(r.OpenKey(kProgramKey + "\\KLR130", false));
    EXPECT_EQ(r.ReadIntegerOr("SaveParams", -1), 5);
    EXPECT_EQ(FolderEntries(QString::fromStdString(root)), QStringList{"settings.reg"}) << "a lock or temporary file was left";
}
