#pragma once
#include <QApplication>

namespace platform {

// The application object: a last line of defence so that an exception never
// unwinds through Qt's event loop; it reaches the standard error box instead.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// From now on a desktop logout (SIGHUP), a kill (SIGTERM) or Ctrl+C in the
// starting terminal (SIGINT) closes the windows as "Выход" does, so what the
// close saves is saved; a second such signal ends the program at once.
void CloseOnEndSignals();

// Qt's own texts (standard buttons, file dialogs) in Russian, as the rest of
// the program speaks; false when the packaged translation is not installed.
bool LoadQtTranslation();

// Qt sets the user's locale when the application object is made; numbers are
// always printed and parsed with "." so it is pinned back right after.
void PinNumericLocale();

}  // namespace platform
