// The program as the desktop ends it: a logout, a kill or Ctrl+C in the
// terminal that started it.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include "platform/settings.h"
#include "tests/main/testsupport.h"

namespace {

// Whether the process has a handler for sig: the program is far enough into
// its start that the signal no longer ends it unseen.
bool Catches(qint64 pid, int sig) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

// Starts the program with its settings in config and waits until it has
// taken the end signals over.
void Start(QProcess& program, const QTemporaryDir& config) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(PARVOLITE_BINARY, {});
    ASSERT_TRUE(program.waitForStarted(30000));
    for (int i = 0; i < 3000 && !Catches(program.processId(), SIGTERM); ++i) QThread::msleep(10);
    ASSERT_TRUE(Catches(program.processId(), SIGTERM)) << "the program never took the signal over";
}

QByteArray FileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Each signal ends the program through its close: it exits normally, and the
// settings its close writes are in its settings file, which a killed program
// never wrote. The stored channel kind is one the list lacks, so the close
// writes the one it shows: none.
TEST(EndSignals, EndTheProgramThroughItsClose) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        QTemporaryDir config;
        ASSERT_TRUE(QDir().mkpath(config.path() + "/parvolite"));
        {
            QFile seed(config.path() + "/parvolite/settings.reg");
            ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
            seed.write("[Software\\Kestrane\\Parvolite\\ChanelSetup]\n\"CurrentChanel\"=dword:00000063\n");
        }
        QProcess program;
        Start(program, config);
        for (int i = 0; i < 3000 && !Catches(program.processId(), sig); ++i) QThread::msleep(10);
        ASSERT_TRUE(Catches(program.processId(), sig)) << "the program never took the signal over";
        ::kill(pid_t(program.processId()), sig);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        QFile settings(config.path() + "/parvolite/settings.reg");
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "no settings written";
        EXPECT_TRUE(settings.readAll().contains("\"CurrentChanel\"=dword:ffffffff"));
    }
}

// Engineers run one window per instrument. Two copies of the program run on
// one settings file; while both are open, another program changes switches
// and the channel kind. Both copies then close, each writing back what it
// shows, which is what it read at its start, or on a first run the defaults
// it fell back to: what the other program set stays, and a switch nobody set
// is still not stored.
TEST(EndSignals, TwoCopiesClosingKeepWhatAnotherProgramChanged) {
    struct Case {
        const char* name;
        const char* seed;  // none: a first run
        int autoRequest, dataProtocol, chanelProtocol;  // the other program's, and what stays of ChanelProtocol
    };
    const Case cases[] = {
        {"stored switches",
         "[Software\\Kestrane\\Parvolite]\n\"AutoRequest\"=dword:00000000\n"
         "\"DataProtocol\"=dword:00000000\n\"ChanelProtocol\"=dword:00000000\n"
         "[Software\\Kestrane\\Parvolite\\ChanelSetup]\n\"CurrentChanel\"=dword:00000000\n",
         1, 1, 0},
        {"first run", nullptr, 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir config;
        const QString folder = config.path() + "/parvolite";
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + "/settings.reg";
        if (c.seed) {
            QFile seed(file);
            ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
            seed.write(c.seed);
        }
        const std::string serialKey = "\\Software\\Kestrane\\Parvolite\\ChanelSetup\\SerialChanel";
        // A copy has read its settings once its start has saved the serial
        // channel's key, which the seed lacks.
        const auto started = [&] { return FileText(file).contains("SerialChanel]"); };
        platform::SetSettingsRoot(folder.toStdString());

        QProcess first, second;
        Start(first, config);
        ASSERT_TRUE(test::WaitFor(started, 60000));
        ASSERT_TRUE(platform::TRegistry().DeleteKey(serialKey));
        platform::SaveSettings();
        ASSERT_FALSE(started());
        Start(second, config);
        ASSERT_TRUE(test::WaitFor(started, 60000));

        {
            platform::SetSettingsRoot(folder.toStdString());  // another program, started now
            platform::TRegistry r;
            ASSERT_TRUE(r.OpenKey("\\Software\\Kestrane\\Parvolite", false));
            r.WriteInteger("AutoRequest", c.autoRequest);
            r.WriteInteger("DataProtocol", c.dataProtocol);
            ASSERT_TRUE(r.OpenKey("\\Software\\Kestrane\\Parvolite\\ChanelSetup", false));
            r.WriteInteger("CurrentChanel", 3);
            platform::SaveSettings();
        }

        for (QProcess* program : {&first, &second}) {
            ::kill(pid_t(program->processId()), SIGTERM);
            ASSERT_TRUE(program->waitForFinished(60000));
            EXPECT_EQ(program->exitCode(), 0);
        }
        platform::SetSettingsRoot(folder.toStdString());
        platform::TRegistry r;
        ASSERT_TRUE(r.OpenKey("\\Software\\Kestrane\\Parvolite", false));
        EXPECT_EQ(r.ReadIntegerOr("AutoRequest", -1), c.autoRequest);
        EXPECT_EQ(r.ReadIntegerOr("DataProtocol", -1), c.dataProtocol);
        EXPECT_EQ(r.ReadIntegerOr("ChanelProtocol", -1), c.chanelProtocol);
        ASSERT_TRUE(r.OpenKey("\\Software\\Kestrane\\Parvolite\\ChanelSetup", false));
        EXPECT_EQ(r.ReadIntegerOr("CurrentChanel", -1), 3);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"settings.reg"});
    }
}

// Another program holds the settings lock from before the start to past the
// end signal. The program's way out tries the lock for the lock wait and
// never shows a box with no window behind it: it ends, having saved once the
// holder let go, or saying in one line on standard error that this run's
// settings changes were not saved, and why.
TEST(EndSignals, TheWayOutBesideAHeldLockNeverShowsABoxAndSaysALostSave) {
    for (const bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "the holder lets go" : "the holder keeps it");
        QTemporaryDir config;
        const QString folder = config.path() + "/parvolite";
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + "/settings.reg";
        QLockFile holder(file + ".lock");
        ASSERT_TRUE(holder.tryLock(0));
        QProcess program;
        Start(program, config);
        QThread::msleep(500);
        ::kill(pid_t(program.processId()), SIGTERM);
        if (letsGo) {
            QThread::msleep(1000);
            holder.unlock();
        }
        ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        QStringList said;
        for (const QString& line : QString::fromUtf8(program.readAllStandardError()).split('\n'))
            if (line.contains(QString::fromUtf8("настро"))) said << line;
        if (letsGo) {
            EXPECT_EQ(said, QStringList{});
            EXPECT_TRUE(FileText(file).contains("SerialChanel]")) << "what the start made was not saved";
        } else {
            EXPECT_EQ(said, QStringList{QString::fromUtf8("Изменения настроек не сохранены. Невозможно записать "
                                                          "файл настроек ") +
                                        file + QString::fromUtf8(": файл занят другой программой")});
            EXPECT_FALSE(QFile::exists(file));
        }
    }
}
