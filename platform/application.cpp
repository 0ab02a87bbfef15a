#include "platform/application.h"

#include <clocale>

#include "platform/uithread.h"

namespace platform {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) { PinNumericLocale(); }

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
