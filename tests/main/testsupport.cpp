#include "tests/main/testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "platform/settings.h"

namespace test {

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
int TScriptedPrompts::ExecDialog(QWidget* dialog) {
    if (onDialog) onDialog(dialog);
    if (dialogResults.empty()) return 0;
    int r = dialogResults.front();
    dialogResults.pop_front();
    return r;
}

TScriptedPrompts& Prompts() {
    auto& p = static_cast<TScriptedPrompts&>(platform::Prompts::Instance());
    p = TScriptedPrompts();
    return p;
}

void Pump() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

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
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return p.readAllStandardOutput().toStdString();
}

}  // namespace test
