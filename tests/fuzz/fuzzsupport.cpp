/*
 * Holds the list that TRegister fills and sets up, once per process, the application, settings
 * folder and prompts that every target relies on.
 */
#include "tests/fuzz/fuzztarget.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "platform/application.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"

namespace fuzz {

std::vector<TTargetEntry>& Targets()
{
    // A function-local static is built on first use, so registrations from other files' static
    // objects find it ready.
    static std::vector<TTargetEntry> targets;
    return targets;
}

void EnsureApplication()
{
    if (QCoreApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static, because the application keeps the argc and argv it is given.
    static int argc = 1;
    static char name[] = "parvolite-fuzz";
    static char* argv[] = {name, nullptr};
    new platform::TApplication(argc, argv);
    // Static, so the folder lives for the whole process.
    static QTemporaryDir settings;
    platform::SetSettingsRoot(settings.path().toStdString());
    platform::Prompts::Install(std::make_unique<test::TScriptedPrompts>());
}

}  // namespace fuzz
