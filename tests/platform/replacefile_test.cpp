#include "platform/replacefile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/exception.h"
#include "platform/protect.h"
#include "platform/settings.h"
#include "platform/spreadsheet.h"
#include "tests/main/testsupport.h"

namespace {
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(ReplaceFile, WholeOrNothing) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/data.xml").toStdString();
    const std::string big(4000, 'n');
    test::ExpectFailedWriteKeepsOldFile(path, [&] { EXPECT_FALSE(platform::ReplaceFile(path, big)); });

    // Within the limit the new bytes replace the old ones whole, and the old
    // file's permissions stay.
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(platform::ReplaceFile(path, "new"));
    EXPECT_EQ(Slurp(path), "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A folder that does not exist.
    EXPECT_FALSE(platform::ReplaceFile((dir.path() + "/none/x.xml").toStdString(), "x"));
}

// A file with set-user-id, set-group-id and sticky bits: the saved file has
// its permission bits only.
TEST(ReplaceFile, KeepsOnlyThePermissionBits) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/data.xml").toStdString();
    ASSERT_TRUE(platform::ReplaceFile(path, "old"));
    ASSERT_EQ(::chmod(path.c_str(), 07754), 0);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    ASSERT_NE(st.st_mode & 07000, 0u) << "the file system keeps no special bit: nothing to show";
    ASSERT_TRUE(platform::ReplaceFile(path, "new"));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0754u);
    EXPECT_EQ(Slurp(path), "new");
}

// A save to a symbolic link writes the file the link names, as an editor
// does: the link stays a link, its target gets the bytes and keeps its
// permissions, and no temporary file is left in either folder.
TEST(ReplaceFile, ALinkStaysAndItsTargetGetsTheBytes) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    ASSERT_EQ(::mkdir((root + "/files").c_str(), 0755), 0);
    const std::string target = root + "/files/data.xml";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it names, made in order
        bool targetExists;
        int inFiles;  // entries of the target's folder after the save
    };
    const Case cases[] = {
        {"relative link", {{root + "/link.xml", "files/data.xml"}}, true, 1},
        {"absolute link", {{root + "/link.xml", target}}, true, 1},
        {"chain of links", {{root + "/files/inner.xml", "data.xml"}, {root + "/link.xml", "files/inner.xml"}}, true, 2},
        {"link to a file not there yet", {{root + "/link.xml", "files/data.xml"}}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(target.c_str());
        ::unlink((root + "/link.xml").c_str());
        ::unlink((root + "/files/inner.xml").c_str());
        if (c.targetExists) {
            ASSERT_TRUE(platform::ReplaceFile(target, "old"));
            ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
        }
        for (const auto& [link, names] : c.links) ASSERT_EQ(::symlink(names.c_str(), link.c_str()), 0);
        const std::string link = root + "/link.xml";

        ASSERT_TRUE(platform::ReplaceFile(link, "new"));
        struct stat st {};
        ASSERT_EQ(::lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        ASSERT_EQ(::lstat(target.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        if (c.targetExists) {
            EXPECT_EQ(st.st_mode & 0777, 0604u);
        }
        EXPECT_EQ(Slurp(target), "new");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1) << "link.xml only";
        EXPECT_EQ(QDir(dir.path() + "/files").entryList(QDir::Files | QDir::Hidden | QDir::System).size(), c.inFiles);
    }
}

// A link that names itself cannot be followed: the save fails and the link stays.
TEST(ReplaceFile, ALoopOfLinksFailsTheSave) {
    QTemporaryDir dir;
    const std::string a = (dir.path() + "/a.xml").toStdString(), b = (dir.path() + "/b.xml").toStdString();
    ASSERT_EQ(::symlink("b.xml", a.c_str()), 0);
    ASSERT_EQ(::symlink("a.xml", b.c_str()), 0);
    EXPECT_FALSE(platform::ReplaceFile(a, "new"));
    struct stat st {};
    ASSERT_EQ(::lstat(a.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

// A save follows links to a regular file or to nothing yet; whatever else
// stands there (a FIFO, a folder, a device node, as root a link to /dev/null)
// is refused and stays, and nothing is made beside it. The device node is a
// copy of /dev/null made in the scratch folder, so a save that wrongly went
// ahead would replace only the copy.
TEST(ReplaceFile, WhatIsNotARegularFileIsRefusedAndStays) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const bool asRoot = ::geteuid() == 0;
    ASSERT_EQ(::mkfifo((root + "/fifo.xml").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((root + "/folder.xml").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("fifo.xml", (root + "/link-to-fifo.xml").c_str()), 0);
    if (asRoot) {
        ASSERT_EQ(::mknod((root + "/null.xml").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
        ASSERT_EQ(::symlink("null.xml", (root + "/link-to-null.xml").c_str()), 0);
    }
    const auto entries = [&] { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };
    const QStringList before = entries();
    struct Case {
        const char* name;
        bool needsRoot;
        mode_t kind;  // of what the path names after its links
    };
    const Case cases[] = {
        {"fifo.xml", false, S_IFIFO},
        {"folder.xml", false, S_IFDIR},
        {"link-to-fifo.xml", false, S_IFIFO},
        {"null.xml", true, S_IFCHR},
        {"link-to-null.xml", true, S_IFCHR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !asRoot) continue;  // only root may make a device node
        const std::string path = root + "/" + c.name;
        EXPECT_FALSE(platform::ReplaceFile(path, "new"));
        {
            platform::TReplacingFile file(path);
            EXPECT_FALSE(file.Ok());
            EXPECT_TRUE(file.TempPath().empty());
        }
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.kind);
        if (c.kind == S_IFCHR) {
            EXPECT_EQ(st.st_rdev, ::makedev(1, 3));
        }
        EXPECT_EQ(entries(), before);
    }
}

// Renaming over a file needs only the folder's permission: a save must not
// replace a file its user may not write. Root may write any file, so the
// saves run in a child that is an ordinary user.
TEST(ReplaceFile, AFileTheUserMayNotWriteStays) {
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
    const std::string locked = (dir.path() + "/locked.xml").toStdString();
    const std::string open = (dir.path() + "/open.xml").toStdString();
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
    for (const auto& [path, mode] : {std::pair{locked, 0444}, std::pair{open, 0644}}) {
        ASSERT_TRUE(platform::ReplaceFile(path, "old"));
        ASSERT_EQ(::chown(path.c_str(), user, group), 0);
        ASSERT_EQ(::chmod(path.c_str(), mode_t(mode)), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(group) != 0 || ::setuid(user) != 0)) ::_exit(3);
        const bool lockedSaved = platform::ReplaceFile(locked, "new");
        const bool openSaved = platform::ReplaceFile(open, "new");
        ::_exit((lockedSaved ? 1 : 0) | (openSaved ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the read-only file was replaced, 2: the writable one was not";
    EXPECT_EQ(Slurp(locked), "old");
    EXPECT_EQ(Slurp(open), "new");
    struct stat st {};
    ASSERT_EQ(::stat(locked.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2) << "no temporary left";
}

TEST(ReplaceFile, WorkbookKeepsTheOldFile) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/book.xlsx").toStdString();
    platform::TWorkbook book(2);
    for (int r = 1; r <= 400; ++r)
        for (int c = 1; c <= 8; ++c) book.Sheet(1).SetValue({r, c, 1, 1}, "текст " + std::to_string(r * c));
    test::ExpectFailedWriteKeepsOldFile(path, [&] {
        try {
            book.SaveAs(path);
            ADD_FAILURE() << "a workbook past the size limit was reported written";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Невозможно записать файл " + path);
        }
    });
    book.SaveAs(path);
    EXPECT_EQ(Slurp(path).substr(0, 2), "PK");
}

TEST(ReplaceFile, SettingsStoreKeepsTheOldFileAndSays) {
    test::ResetSettings();
    auto& prompts = test::Prompts();
    platform::TRegistry r;
    ASSERT_TRUE(r.OpenKey("\\Software\\Kestrane\\Parvolite", true));
    QCoreApplication::processEvents();  // the key is saved
    const std::string path = platform::SettingsFilePath();
    // A value that outgrows the limit.
    test::ExpectFailedWriteKeepsOldFile(path, [&] {
        r.WriteString("Padding", std::string(20000, 'p'));
        QCoreApplication::sendPostedEvents();
    });
    test::Pump();
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"Невозможно записать файл настроек " + path});
}

// A user's file-size limit (ulimit -f) ends a program that does not ignore
// SIGXFSZ at its first write past it. The test harness ignores the signal, so
// each save runs in a child that takes signals as the program does at its
// start: the write fails, the child goes on to say so and ends normally, the
// old file stays and no temporary or lock file is left. The key file is
// written whole in one call, so the limit cuts it short without a signal; its
// temporary file must go all the same.
TEST(ReplaceFile, EveryWriterPastTheFileSizeLimitFailsAndTheProgramGoesOn) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const std::string settingsRoot = root + "/settings";
    ASSERT_EQ(::mkdir(settingsRoot.c_str(), 0755), 0);
    struct Writer {
        const char* name;
        std::string path;
        unsigned long limit;
        std::function<std::string()> save;  // what the save said
    };
    const std::string data = root + "/data.xml", book = root + "/book.xlsx";
    const std::string settings = settingsRoot + "/settings.reg", key = settingsRoot + "/userkey.bin";
    const Writer writers[] = {
        {"data file", data, 1024,
         [&] { return std::string(platform::ReplaceFile(data, std::string(4000, 'n')) ? "saved" : "failed"); }},
        {"workbook", book, 1024,
         [&] {
             platform::TWorkbook w(1);
             for (int r = 1; r <= 400; ++r) w.Sheet(1).SetValue({r, 1, 1, 1}, "текст " + std::to_string(r));
             try {
                 w.SaveAs(book);
                 return std::string("saved");
             } catch (const Exception& e) {
                 return std::string(e.what());
             }
         }},
        {"settings", settings, 1024,
         [&] {
             auto& prompts = test::Prompts();
             platform::SetSettingsRoot(settingsRoot);
             platform::TRegistry r;
             if (!r.OpenKey("\\Software\\Kestrane\\Parvolite", false)) return std::string("no key");
             r.WriteString("Padding", std::string(20000, 'p'));
             QCoreApplication::sendPostedEvents();
             return prompts.errors.empty() ? std::string("saved") : prompts.errors.back();
         }},
        // A key file of the wrong size is replaced by a new key.
        {"key file", key, 16,
         [&] {
             platform::SetSettingsRoot(settingsRoot);
             try {
                 platform::ProtectData("secret");
                 return std::string("saved");
             } catch (const Exception& e) {
                 return std::string(e.what());
             }
         }},
    };
    const std::map<std::string, std::string> said = {
        {"data file", "failed"},
        {"workbook", "Невозможно записать файл " + book},
        {"settings", "Невозможно записать файл настроек " + settings},
        {"key file", "Нет доступа к файлу ключа защиты данных: " + key},
    };
    // The settings store finds its key in it; to the others it is just bytes.
    std::string old = "[Software\\Kestrane\\Parvolite]\r\n";
    for (int i = 0; old.size() < 10000; ++i) old += "line " + std::to_string(i) + "\r\n";
    old.resize(10000);
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        std::ofstream(w.path, std::ios::binary | std::ios::trunc) << old;
        const QString folder = QString::fromStdString(w.path).section('/', 0, -2);
        const auto names = [&] {
            return QDir(folder)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .join(' ')
                .toStdString();
        };
        const std::string before = names();
        const std::optional<std::string> run = test::RunInChild([&] {
            std::signal(SIGXFSZ, SIG_DFL);
            platform::SetUpSignals();
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = w.limit;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
            return w.save();
        });
        EXPECT_TRUE(run) << "the save ended the program";
        if (run) {
            EXPECT_EQ(*run, said.at(w.name));
        }
        EXPECT_TRUE(Slurp(w.path) == old) << "the old file changed";
        EXPECT_EQ(names(), before) << "something was left beside the file";
    }
}
