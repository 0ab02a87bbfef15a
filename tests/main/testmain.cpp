#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

#include "platform/application.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::TApplication app(argc, argv);
    // No test may touch the real user's settings.
    QTemporaryDir settingsDir;
    platform::SetSettingsRoot(settingsDir.path().toStdString());
    // No test may block on a dialog.
    platform::Prompts::Install(std::make_unique<test::TScriptedPrompts>());
    return RUN_ALL_TESTS();
}
