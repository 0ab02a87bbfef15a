#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

#include "platform/application.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A desktop screen the main window's 1000 x 720 fits on, frame included,
    // and beside it a small laptop's, for the window's first size.
    QTemporaryDir screensDir;
    const QString screens = screensDir.path() + "/screens.json";
    {
        QFile f(screens);
        if (f.open(QIODevice::WriteOnly))
            f.write(R"({"screens": [
                {"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1080},
                {"name": "Laptop", "x": 1920, "y": 0, "width": 1280, "height": 720}]})");
    }
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit().constData(), 1);
    platform::TApplication app(argc, argv);
    // No test may touch the real user's settings.
    QTemporaryDir settingsDir;
    platform::SetSettingsRoot(settingsDir.path().toStdString());
    // No test may block on a dialog.
    platform::Prompts::Install(std::make_unique<test::TScriptedPrompts>());
    return RUN_ALL_TESTS();
}
