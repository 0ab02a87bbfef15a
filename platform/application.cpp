#include "platform/application.h"

#include <fcntl.h>
#include <unistd.h>

#include <QLibraryInfo>
#include <QSocketNotifier>
#include <csignal>
#include <QLocale>
#include <QTranslator>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <utility>

#include "platform/uithread.h"

namespace platform {

namespace {
// The file type column of the file dialogs: the packaged translation lacks
// these few texts, and the dialog would show "Folder" among Russian words.
class TFileTypeTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const std::pair<const char*, const char*> texts[] = {
            {"Folder", "Папка"}, {"File", "Файл"},       {"%1 File", "Файл %1"},
            {"Drive", "Диск"},   {"Alias", "Псевдоним"}, {"Shortcut", "Ярлык"},
        };
        for (const auto& [en, ru] : texts)
            if (std::strcmp(source, en) == 0) return QString::fromUtf8(ru);
        return {};
    }
};

// A signal handler may do next to nothing: it writes a byte into a pipe,
// and the event loop reads it on the UI thread.
int EndPipe[2] = {-1, -1};

void OnEndSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(EndPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void CloseOnEndSignals() {
    QObject* owner = QCoreApplication::instance();
    if (::pipe2(EndPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(EndPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char bytes[16];
        while (::read(EndPipe[0], bytes, sizeof bytes) > 0) {
        }
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // Once asked, the next signal of the kind ends the program as it would
    // have without this handler: a close that hangs can still be stopped.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &action, nullptr);
}

void SetUpSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    CloseOnEndSignals();
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    PinNumericLocale();
    // Month and day names in date pickers follow the program's language, not
    // the desktop's; numbers never go through QLocale, so their point stays.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    LoadQtTranslation();
}

bool LoadQtTranslation() {
    QCoreApplication::installTranslator(new TFileTypeTexts(QCoreApplication::instance()));
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

void PinNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace platform
