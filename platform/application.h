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

// The signals the program takes over at its start: the end signals as
// above, and SIGXFSZ ignored. A write past the user's file-size limit
// (ulimit -f) would otherwise end the program half way through a save and
// leave its temporary file; ignored, the write fails with EFBIG, and the save
// says so and removes what it began.
void SetUpSignals();

// Qt's own texts (standard buttons, file dialogs) in Russian, as the rest of
// the program speaks; false when the packaged translation is not installed.
bool LoadQtTranslation();

// Qt sets the user's locale when the application object is made; numbers are
// always printed and parsed with "." so it is pinned back right after.
void PinNumericLocale();

}  // namespace platform
