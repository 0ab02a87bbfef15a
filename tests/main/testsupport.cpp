/*
 * Gives the tests scripted dialogs that record what was asked, waits on the Qt event loop,
 * throwaway settings folders, and checks run in a forked child or under a file-size limit.
 * TScriptedPrompts pops each answer from the front of its queue and falls back to No, an empty
 * name or 0 once a queue is empty. Prompts() clears the one installed in main, so each test starts
 * from empty queues and records. ExpectFailedWriteKeepsOldFile relies on TFileSizeLimit to make a
 * save fail partway, then compares the file and its folder with what they held before.
 */
#include "tests/main/testsupport.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QXmlStreamReader>

#include "platform/settings.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

namespace test {

// The caption is not recorded, only the text; an empty script answers No.
bool TScriptedPrompts::AskYesNo(const std::string& caption, const std::string& text) {
    questions.push_back(text);
    if (yesNoAnswers.empty()) return false;
    bool a = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return a;
}
void TScriptedPrompts::ShowError(const std::string& text) { errors.push_back(text); }
void TScriptedPrompts::ShowInfo(const std::string&, const std::string& text) { infos.push_back(text); }
std::string TScriptedPrompts::GetOpenFileName(const std::string&, const std::string&, const std::string&) {
    if (fileNames.empty()) return {};
    std::string n = fileNames.front();
    fileNames.pop_front();
    return n;
}
// The proposed name is recorded even when the save is cancelled, and the queue of names is shared
// with GetOpenFileName, so opens and saves take turns from it in call order.
std::string TScriptedPrompts::GetSaveFileName(const std::string&, const std::string& proposed,
                                              const std::string&, const std::string&) {
    proposedNames.push_back(proposed);
    if (fileNames.empty()) return {};
    std::string n = fileNames.front();
    fileNames.pop_front();
    return n;
}
bool TScriptedPrompts::OpenWithDesktop(const std::string& path) {
    opened.push_back(path);
    return desktopOpens;
}
// onDialog sees the dialog before the scripted result is taken, so it can fill fields even when
// the result is 0.
int TScriptedPrompts::ExecDialog(QWidget* dialog) {
    if (onDialog) onDialog(dialog);
    if (dialogResults.empty()) return 0;
    int r = dialogResults.front();
    dialogResults.pop_front();
    return r;
}

// This cast holds only while main has installed a TScriptedPrompts. Assigning a fresh object
// empties every queue and record, clears onDialog and sets desktopOpens back to true.
TScriptedPrompts& Prompts() {
    auto& p = static_cast<TScriptedPrompts&>(platform::Prompts::Instance());
    p = TScriptedPrompts();
    return p;
}

// Posted events are sent first so queued calls are delivered, then other events are handled for up
// to 10 ms.
void Pump() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// pred is asked before the clock, so a pred already true returns true at once even with ms of 0.
bool WaitFor(const std::function<bool()>& pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Checking pred first means an already true condition never enters a loop that might wait for the
// guard.
bool WaitWoken(const std::function<bool()>& pred, int ms) {
    if (pred()) return true;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The dispatcher says when it is about to sleep: everything that came has
    // been handled by then.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (pred()) loop.quit();
    });
    guard.start(ms);
    loop.exec();
    // Whether the loop was quit by pred or by the guard, the answer is pred as it now stands.
    return pred();
}

// Each call takes a new subfolder, s1, s2 and so on, under one folder that lives as long as the
// process.
void ResetSettings() {
    static int n = 0;
    static QTemporaryDir base;
    platform::SetSettingsRoot((base.path() + "/s" + QString::number(++n)).toStdString());
}

std::optional<std::string> ReadZipEntry(const std::string& zipPath, const std::string& entry) {
    QString unzip = QStandardPaths::findExecutable("unzip");
    if (unzip.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(unzip, {"-p", QString::fromStdString(zipPath), QString::fromStdString(entry)});
    // A missing member makes unzip exit with an error, which gives nothing, as does a run past 20
    // seconds.
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return p.readAllStandardOutput().toStdString();
}

TFileSizeLimit::TFileSizeLimit(unsigned long bytes) {
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    oldSoft_ = r.rlim_cur;
    // With SIGXFSZ ignored, a write past the limit fails instead of ending the process. Only the
    // soft limit changes and the hard limit is kept.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    r.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &r);
}

TFileSizeLimit::~TFileSizeLimit() {
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = oldSoft_;
    ::setrlimit(RLIMIT_FSIZE, &r);
    std::signal(SIGXFSZ, oldHandler_);
}

std::optional<std::string> RunInChild(const std::function<std::string()>& body, bool asNobody) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(out[0]);
        constexpr uid_t kNobody = 65534;
        // The groups and the group are dropped before the user, since after setuid the child could
        // no longer change them. Any failure exits with 3.
        if (asNobody && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(3);
        std::string text;
        try {
            text = body();
        } catch (...) {
            ::_exit(5);  // never back into the test program's own run
        }
        // Partial writes go on from where they stopped, and interrupted writes are retried.
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(out[1], text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ::_exit(4);
            done += size_t(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    bool ended = false;
    // One 30-second guard covers every poll, each waiting only for the time that is left.
    QDeadlineTimer guard(30000);
    while (!ended) {
        pollfd p{out[0], POLLIN, 0};
        const int r = ::poll(&p, 1, int(guard.remainingTime()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buf[4096];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // A read of zero bytes means the child closed its end of the pipe, so its output is
        // complete.
        if (n <= 0) ended = true;
        else text.append(buf, size_t(n));
    }
    ::close(out[0]);
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Nothing is returned on a timeout, a signal, or a nonzero exit such as 3, 4 or 5 from the
    // child.
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

std::string StrictXmlError(const std::string& text) {
    QXmlStreamReader reader(QByteArray::fromStdString(text));
    while (!reader.atEnd()) reader.readNext();
    return reader.hasError() ? reader.errorString().toStdString() : std::string();
}

namespace {
std::set<std::string> FolderNames(const std::filesystem::path& dir) {
    std::set<std::string> names;
    // With the error code, a missing folder gives an empty set instead of throwing.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.insert(e.path().filename().string());
    return names;
}
}  // namespace

void ExpectFailedWriteKeepsOldFile(const std::string& path, const std::function<void()>& save, unsigned long limit) {
    std::string old;
    // Lines of the form "line N" followed by CRLF are added until at least 10,000 bytes are
    // reached, then cut to exactly 10,000.
    for (int i = 0; old.size() < 10000; ++i) old += "line " + std::to_string(i) + "\r\n";
    old.resize(10000);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << old;
    const auto dir = std::filesystem::path(path).parent_path();
    const auto before = FolderNames(dir);
    {
        // The limit is lifted when this block ends, before the file is read back.
        TFileSizeLimit limited(limit);
        save();
    }
    std::ifstream in(path, std::ios::binary);
    const std::string now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(now == old) << "the old file changed: " << now.size() << " bytes now";
    EXPECT_EQ(FolderNames(dir), before);
}

int PixelsLeftUnpainted(QWidget* w, double scale) {
    const QRgb marker = qRgb(255, 0, 255);
    // The image is in device pixels: a 100 x 50 widget at scale 2.0 gives 200 x 100 pixels to
    // count.
    QImage img(w->size() * scale, QImage::Format_RGB32);
    img.setDevicePixelRatio(scale);
    img.fill(marker);
    // No window background: what the widget paints itself is what is asked.
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    int left = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // Only RGB is compared, so the alpha byte of a pixel cannot hide the marker.
        for (int x = 0; x < img.width(); ++x) left += (line[x] & 0xFFFFFF) == (marker & 0xFFFFFF);
    }
    return left;
}

}  // namespace test
