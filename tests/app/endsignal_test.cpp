// The program as the desktop ends it: a logout, a kill or Ctrl+C in the
// terminal that started it.
#include <gtest/gtest.h>

#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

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

}  // namespace

// Each signal ends the program through its close: it exits normally, and the
// settings a close writes (the main window's switches, the channel kind) are
// in its settings file, which a killed program never wrote.
TEST(EndSignals, EndTheProgramThroughItsClose) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        QTemporaryDir config;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(PARVOLITE_BINARY, {});
        ASSERT_TRUE(program.waitForStarted(30000));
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
