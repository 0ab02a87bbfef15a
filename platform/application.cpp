#include "platform/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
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
}  // namespace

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
