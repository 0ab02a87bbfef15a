// The program as the desktop ends it: a logout, a kill or Ctrl+C in the
// terminal that started it.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QFile>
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
// settings a close writes (the main window's switches, the channel kind) are
// in its settings file, which a killed program never wrote.
TEST(EndSignals, EndTheProgramThroughItsClose) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        QTemporaryDir config;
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
        const QByteArray text = settings.readAll();
        for (const char* name : {"AutoRequest", "DataProtocol", "ChanelProtocol", "CurrentChanel"})
            EXPECT_TRUE(text.contains(name)) << name;
    }
}

// Engineers run one window per instrument. Two copies of the program run on
// one settings file; while both are open, another program changes switches
// and the channel kind. Both copies then close, each writing back what it
// shows, which is what it read at its start: what the other program set stays.
TEST(EndSignals, TwoCopiesClosingKeepWhatAnotherProgramChanged) {
    QTemporaryDir config;
    const QString folder = config.path() + "/parvolite";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/settings.reg";
    {
        QFile seed(file);
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write("[Software\\Kestrane\\Parvolite]\n\"AutoRequest\"=dword:00000000\n"
                   "\"DataProtocol\"=dword:00000000\n\"ChanelProtocol\"=dword:00000000\n"
                   "[Software\\Kestrane\\Parvolite\\ChanelSetup]\n\"CurrentChanel\"=dword:00000000\n");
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
        r.WriteInteger("AutoRequest", 1);
        r.WriteInteger("DataProtocol", 1);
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
    EXPECT_EQ(r.ReadIntegerOr("AutoRequest", -1), 1);
    EXPECT_EQ(r.ReadIntegerOr("DataProtocol", -1), 1);
    EXPECT_EQ(r.ReadIntegerOr("ChanelProtocol", -1), 0);
    ASSERT_TRUE(r.OpenKey("\\Software\\Kestrane\\Parvolite\\ChanelSetup", false));
    EXPECT_EQ(r.ReadIntegerOr("CurrentChanel", -1), 3);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"settings.reg"});
}
