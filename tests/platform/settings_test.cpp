#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "platform/exception.h"
#include "platform/protect.h"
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
    QCoreApplication::processEvents();  // the batch is saved at the turn of the loop
    const std::string root = platform::SettingsRoot();

    const std::optional<std::string> a = test::RunInChild([&] {
        platform::SetSettingsRoot(root);  // a program of its own reads the file afresh
        TRegistry r;
        if (!r.OpenKey(kProgramKey, false)) return std::string("no key");
        r.WriteInteger("autorequest", 1);
        r.DeleteValue("CurrentChanel");
        if (!r.OpenKey(kProgramKey + "\\KLR130", true)) return std::string("no subkey");
        r.WriteInteger("SaveParams", 5);
        platform::SaveSettings();  // as the program does on its way out
        return std::string("done");
    });
    ASSERT_EQ(a, "done");

    b.WriteInteger("DataProtocol", 2);
    b.WriteString("Port", "127.0.0.1:4001");
    QCoreApplication::processEvents();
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

// The program writes back on its way out every switch and channel value it
// shows, changed or not. Program B reads its values at the start; A and C,
// started later, change some and end; B then writes back what it read, as its
// close does, and changes one value of its own. Only real changes count: what
// A and C set stays, and so does B's own change, also where B changed a value
// and then set it back to what it read.
TEST(Settings, WritingBackWhatWasReadKeepsOtherProgramsChanges) {
    test::ResetSettings();
    const std::string root = platform::SettingsRoot();
    std::filesystem::create_directories(root);
    std::ofstream(platform::SettingsFilePath())
        << "[Software\\Kestrane\\Parvolite]\n\"AutoRequest\"=dword:00000000\n\"DataProtocol\"=dword:00000001\n"
           "\"ChanelProtocol\"=dword:00000000\n\"CurrentChanel\"=dword:00000002\n"
           "[Software\\Kestrane\\Parvolite\\ChanelSetup]\n\"Port\"=\"127.0.0.1\"\n\"Speed\"=\"9600\"\n";
    platform::SetSettingsRoot(root);

    TRegistry b;
    ASSERT_TRUE(b.OpenKey(kProgramKey, false));
    const int autoRequest = b.ReadIntegerOr("AutoRequest", -1), dataProtocol = b.ReadIntegerOr("DataProtocol", -1),
              chanel = b.ReadIntegerOr("CurrentChanel", -1);
    TRegistry bSetup;
    ASSERT_TRUE(bSetup.OpenKey(kProgramKey + "\\ChanelSetup", false));
    const std::string port = bSetup.ReadString("Port"), speed = bSetup.ReadString("Speed");
    // B changes its channel and goes back to the one it read: its write is the
    // last word on that value, not another program's.
    b.WriteInteger("CurrentChanel", 5);
    QCoreApplication::processEvents();

    const auto another = [&](const std::function<void(TRegistry&, TRegistry&)>& change) {
        return test::RunInChild([&] {
            platform::SetSettingsRoot(root);
            TRegistry r, setup;
            if (!r.OpenKey(kProgramKey, false) || !setup.OpenKey(kProgramKey + "\\ChanelSetup", false)) return "no key";
            change(r, setup);
            platform::SaveSettings();
            return "done";
        });
    };
    ASSERT_EQ(another([](TRegistry& r, TRegistry& setup) {
                  r.WriteInteger("AutoRequest", 1);
                  setup.WriteString("Speed", "19200");
              }),
              "done");
    ASSERT_EQ(another([](TRegistry& r, TRegistry& setup) {
                  r.WriteInteger("DataProtocol", 0);
                  r.WriteInteger("CurrentChanel", 3);
                  setup.WriteString("Port", "127.0.0.1:4001");
              }),
              "done");

    // B's close.
    b.WriteInteger("AutoRequest", autoRequest);
    b.WriteInteger("DataProtocol", dataProtocol);
    b.WriteInteger("ChanelProtocol", 1);
    b.WriteInteger("CurrentChanel", chanel);
    bSetup.WriteString("Port", port);
    bSetup.WriteString("Speed", speed);
    platform::SaveSettings();

    platform::SetSettingsRoot(root);  // a program started now
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kProgramKey, false));
    EXPECT_EQ(r.ReadIntegerOr("AutoRequest", -1), 1);
    EXPECT_EQ(r.ReadIntegerOr("DataProtocol", -1), 0);
    EXPECT_EQ(r.ReadIntegerOr("ChanelProtocol", -1), 1);
    EXPECT_EQ(r.ReadIntegerOr("CurrentChanel", -1), 2);
    ASSERT_TRUE(r.OpenKey(kProgramKey + "\\ChanelSetup", false));
    EXPECT_EQ(r.ReadString("Port"), "127.0.0.1:4001");
    EXPECT_EQ(r.ReadString("Speed"), "19200");
}

// A batch of writes (one turn of the event loop) is one save: one try of the
// lock, never a wait for it, and at most one message, whatever stands in the
// way. A failure is said at once, and once; a busy lock is not said before it
// has stayed busy for the lock wait. Later batches keep their changes; once
// the cause is gone the next save writes them all. Each case runs as a
// program of its own; the read-only folder as an ordinary user, since root
// may write anywhere.
TEST(Settings, OneSaveOneTryAndOneMessagePerBatchAndNothingLost) {
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    struct Cause {
        const char* name;
        std::function<bool(const std::string& root)> make, remove;
        std::optional<std::string> said;  // after the file's path
        bool busy;
        bool asNobody;
    };
    std::unique_ptr<QLockFile> holder;
    rlimit limit{};
    const Cause causes[] = {
        {"lock held by a live program",
         [&](const std::string& root) {
             holder = std::make_unique<QLockFile>(QString::fromStdString(root + "/settings.reg.lock"));
             holder->setStaleLockTime(0);
             return holder->tryLock(0);
         },
         [&](const std::string&) {
             holder.reset();
             return true;
         },
         std::nullopt, true, false},
        {"read-only folder", [](const std::string& root) { return ::chmod(root.c_str(), 0555) == 0; },
         [](const std::string& root) { return ::chmod(root.c_str(), 0755) == 0; }, "", false, true},
        {"file-size limit",
         [&](const std::string&) {
             ::getrlimit(RLIMIT_FSIZE, &limit);
             rlimit low = limit;
             low.rlim_cur = 0;
             std::signal(SIGXFSZ, SIG_IGN);
             return ::setrlimit(RLIMIT_FSIZE, &low) == 0;
         },
         [&](const std::string&) { return ::setrlimit(RLIMIT_FSIZE, &limit) == 0; }, "", false, false},
    };
    const std::string seeded = "[Software\\Kestrane\\Parvolite]\n\"Old\"=\"x\"\n";
    for (const Cause& c : causes) {
        SCOPED_TRACE(c.name);
        const std::string root = (dir.path() + "/" + QString::number(&c - causes)).toStdString();
        ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
        std::ofstream(root + "/settings.reg") << seeded;
        ASSERT_EQ(::chown(root.c_str(), user, gid_t(-1)), 0);
        ASSERT_EQ(::chown((root + "/settings.reg").c_str(), user, gid_t(-1)), 0);
        const std::string file = root + "/settings.reg";

        const std::optional<std::string> run = test::RunInChild(
            [&] {
                auto& prompts = test::Prompts();
                platform::SetSettingsRoot(root);
                platform::SetSettingsLockWait(60000);
                TRegistry r;
                if (!r.OpenKey(kProgramKey, false)) return std::string("no key");
                if (!c.make(root)) return std::string("no cause");
                std::string seen;
                const auto batch = [&](const std::function<void()>& writes) {
                    const platform::TSettingsSaves before = platform::SettingsSaveCounts();
                    writes();
                    QCoreApplication::sendPostedEvents();
                    const platform::TSettingsSaves after = platform::SettingsSaveCounts();
                    seen += std::to_string(after.attempts - before.attempts) + " try " +
                            std::to_string(after.busy - before.busy) + " busy " +
                            std::to_string(prompts.errors.size()) + " said\n";
                };
                batch([&] {
                    r.WriteInteger("AutoRequest", 1);
                    r.WriteString("Port", "127.0.0.1:4001");
                    r.DeleteValue("Old");
                    TRegistry sub;
                    if (sub.OpenKey(kProgramKey + "\\KLR130", true)) sub.WriteInteger("SaveParams", 5);
                });
                batch([&] { r.WriteInteger("AutoRequest", 0); });
                if (!c.remove(root)) return std::string("cause stays");
                batch([&] { r.WriteInteger("DataProtocol", 1); });
                for (const std::string& e : prompts.errors) seen += e + "\n";
                return seen;
            },
            c.asNobody);
        ASSERT_TRUE(run);
        const std::string busy = c.busy ? "1 busy " : "0 busy ", said = c.said ? "1 said\n" : "0 said\n";
        EXPECT_EQ(*run, "1 try " + busy + said + "1 try " + busy + said + "1 try 0 busy " + said +
                            (c.said ? "Невозможно записать файл настроек " + file + *c.said + "\n" : ""));

        platform::SetSettingsRoot(root);
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(kProgramKey, false));
        EXPECT_EQ(r.ReadIntegerOr("AutoRequest", -1), 0);
        EXPECT_EQ(r.ReadIntegerOr("DataProtocol", -1), 1);
        EXPECT_EQ(r.ReadString("Port"), "127.0.0.1:4001");
        EXPECT_FALSE(r.ValueExists("Old"));
        ASSERT_TRUE(r.OpenKey(kProgramKey + "\\KLR130", false));
        EXPECT_EQ(r.ReadIntegerOr("SaveParams", -1), 5);
        EXPECT_EQ(FolderEntries(QString::fromStdString(root)), QStringList{"settings.reg"});
    }
}

// A program killed during its save leaves its temporary file; the next save
// of any program removes it, and nothing else beside the file.
TEST(Settings, ASaveRemovesTemporaryFilesLeftByKilledSaves) {
    test::ResetSettings();
    const std::string root = platform::SettingsRoot();
    std::filesystem::create_directories(root);
    for (const char* name : {".settings.reg.a1B2c3", ".settings.reg.XyZ789", ".settings.reg.short", ".other.reg.a1B2c3",
                             "notes.txt"})
        std::ofstream(root + "/" + name) << "half";
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kProgramKey, true));
    r.WriteInteger("AutoRequest", 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(FolderEntries(QString::fromStdString(root)),
              (QStringList{".other.reg.a1B2c3", ".settings.reg.short", "notes.txt", "settings.reg"}));
}

// A program that died holding the lock left it behind; the next save takes it
// at once instead of waiting, and a live holder's lock is never taken, even
// one held longer than a save ever takes (as by a program stopped in a
// debugger).
TEST(Settings, ALockLeftByADeadProgramIsTakenAtOnceAndALiveOnesNever) {
    test::ResetSettings();
    const std::string root = platform::SettingsRoot();
    std::filesystem::create_directories(root);
    const QString lockPath = QString::fromStdString(root + "/settings.reg.lock");
    ASSERT_EQ(test::RunInChild([&] {
                  auto* held = new QLockFile(lockPath);  // never let go: the child dies holding it
                  return std::string(held->tryLock(0) ? "held" : "not held");
              }),
              "held");
    ASSERT_TRUE(QFile::exists(lockPath));
    platform::SetSettingsLockWait(60000);
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kProgramKey, true));
    r.WriteInteger("AutoRequest", 1);
    const platform::TSettingsSaves before = platform::SettingsSaveCounts();
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::SettingsSaveCounts().attempts - before.attempts, 1);
    EXPECT_EQ(platform::SettingsSaveCounts().busy - before.busy, 0);
    EXPECT_EQ(FolderEntries(QString::fromStdString(root)), QStringList{"settings.reg"});

    // A live holder whose lock file looks a day old.
    QLockFile live(lockPath);
    ASSERT_TRUE(live.tryLock(0));
    QFile stamp(lockPath);
    ASSERT_TRUE(stamp.open(QIODevice::ReadWrite));
    ASSERT_TRUE(stamp.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    stamp.close();
    platform::SetSettingsLockWait(50);
    r.WriteInteger("AutoRequest", 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(lockPath));
    live.unlock();
    platform::SetSettingsLockWait(10000);
    platform::SaveSettings();
    platform::SetSettingsRoot(root);
    ASSERT_TRUE(r.OpenKey(kProgramKey, false));
    EXPECT_EQ(r.ReadIntegerOr("AutoRequest", -1), 0);
}

// A lock file that holds nothing to tell its owner by, left by a program
// killed between making it and writing into it, by a crash or a power cut, or
// made by another machine sharing the folder (in Qt's layout of today or its
// old three lines), is taken once it is old; while it is new, its owner may
// still be saving. (A live holder's lock is never taken, however old: above.)
TEST(Settings, ALockWhoseOwnerCannotBeToldIsTakenOnceOld) {
    struct Left {
        const char* name;
        const char* text;
    };
    const Left lefts[] = {
        {"empty", ""},
        {"another machine", "4242\nparvolite\nanother-machine\n0123456789abcdef0123456789abcdef\n"
                            "1a89bbf7-99b9-4359-9b17-0f97a57e5e9e\n"},
        {"old layout", "4242\nparvolite\nanother-machine\n"},
    };
    for (const Left& left : lefts) {
        for (const int ageSeconds : {5, 300}) {
            SCOPED_TRACE(std::string(left.name) + ", " + std::to_string(ageSeconds) + " s old");
            test::ResetSettings();
            const std::string root = platform::SettingsRoot();
            std::filesystem::create_directories(root);
            const QString lockPath = QString::fromStdString(root + "/settings.reg.lock");
            {
                QFile lock(lockPath);
                ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
                lock.write(left.text);
                ASSERT_TRUE(lock.flush());  // the time is set after the last write
                ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                             QFileDevice::FileModificationTime));
            }
            TRegistry r;
            ASSERT_TRUE(r.OpenKey(kProgramKey, true));
            r.WriteInteger("AutoRequest", 0);
            const platform::TSettingsSaves before = platform::SettingsSaveCounts();
            QCoreApplication::sendPostedEvents();  // the batch, not the tries again
            const bool taken = ageSeconds > 30;
            EXPECT_EQ(platform::SettingsSaveCounts().busy - before.busy, taken ? 0 : 1);
            EXPECT_EQ(FolderEntries(QString::fromStdString(root)),
                      taken ? QStringList{"settings.reg"} : QStringList{"settings.reg.lock"});
            QFile::remove(lockPath);
        }
    }
}

// On a first run no value is stored: the program shows its defaults and
// writes them back on its way out. Program B starts on no file; A, started
// later, changes switches, a channel value and the adapter's password and
// ends; B then writes back the defaults it read, and one change of its own.
// What A set stays, B's change is saved, and a default nobody changed is
// still not stored.
TEST(Settings, DefaultsWrittenBackOnAFirstRunUndoNothing) {
    test::ResetSettings();
    const std::string root = platform::SettingsRoot();
    ASSERT_FALSE(std::filesystem::exists(platform::SettingsFilePath()));
    TRegistry b;
    ASSERT_TRUE(b.OpenKey(kProgramKey, true));
    const int autoRequest = b.ReadIntegerOr("AutoRequest", 1), dataProtocol = b.ReadIntegerOr("DataProtocol", 0),
              chanelProtocol = b.ReadIntegerOr("ChanelProtocol", 0), testChanel = b.ReadIntegerOr("TestChanel", 0);
    const std::string port = b.ReadStringOr("Port", "COM1");
    std::string password;
    ASSERT_EQ(platform::ReadProtectedString(b, "Password", password), platform::TProtectedRead::Missing);
    QCoreApplication::processEvents();  // the key the start made is saved

    ASSERT_EQ(test::RunInChild([&] {
                  platform::SetSettingsRoot(root);
                  TRegistry r;
                  if (!r.OpenKey(kProgramKey, false)) return "no key";
                  r.WriteInteger("AutoRequest", 0);
                  r.WriteInteger("DataProtocol", 1);
                  r.WriteString("Port", "127.0.0.1:4001");
                  platform::WriteProtectedString(r, "Password", "secret");
                  platform::SaveSettings();
                  return "done";
              }),
              "done");

    // B's close.
    b.WriteInteger("AutoRequest", autoRequest);
    b.WriteInteger("DataProtocol", dataProtocol);
    b.WriteInteger("ChanelProtocol", chanelProtocol);
    b.WriteInteger("TestChanel", testChanel + 1);
    b.WriteString("Port", port);
    platform::WriteProtectedString(b, "Password", password);
    platform::SaveSettings();

    platform::SetSettingsRoot(root);  // a program started now
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kProgramKey, false));
    EXPECT_EQ(r.ReadIntegerOr("AutoRequest", -1), 0);
    EXPECT_EQ(r.ReadIntegerOr("DataProtocol", -1), 1);
    EXPECT_EQ(r.ReadString("Port"), "127.0.0.1:4001");
    EXPECT_EQ(r.ReadIntegerOr("TestChanel", -1), 1);
    EXPECT_FALSE(r.ValueExists("ChanelProtocol"));
    EXPECT_EQ(platform::ReadProtectedString(r, "Password", password), platform::TProtectedRead::Protected);
    EXPECT_EQ(password, "secret");
}
