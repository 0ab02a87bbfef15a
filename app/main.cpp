/*
 * Creates the application, then the main window with a channel pool factory, then three dialogs
 * owned by it, and publishes the dialogs through their globals. It then runs the event loop, tears
 * everything down and saves settings.
 */
#include <memory>

#include "app/aboutbox.h"
#include "app/klrpower.h"
#include "app/mainform.h"
#include "services/saveselect.h"
#include "channels/chanelpool.h"
#include "platform/application.h"
#include "platform/settings.h"
#include "platform/uithread.h"

int main(int argc, char** argv) {
    platform::TApplication app(argc, argv);
    platform::SetUpSignals();
    std::unique_ptr<TMainForm> mainForm;
    std::unique_ptr<TSaveSelectForm> saveSelect;
    std::unique_ptr<TKlrPowerForm> klrPower;
    std::unique_ptr<TAboutBox> aboutBox;
    int rc = 0;
    try {
        // The factory gives TMainForm a pool built on its two indicator labels; the form owns the
        // result.
        mainForm = std::make_unique<TMainForm>([](QWidget* owner, QWidget* rx, QWidget* tx) -> TChanelPoolIntf* {
            return new TChanelPoolForm(owner, rx, tx);
        });
        saveSelect = std::make_unique<TSaveSelectForm>(mainForm.get());
        SaveSelectForm = saveSelect.get();
        klrPower = std::make_unique<TKlrPowerForm>(mainForm.get());
        KlrPowerForm = klrPower.get();
        // Each dialog takes the main window as its owner widget.
        aboutBox = std::make_unique<TAboutBox>(mainForm.get());
        AboutBox = aboutBox.get();
        mainForm->show();
        rc = app.exec();
    } catch (...) {
        platform::ShowCurrentException();
    }
    // Each global is cleared before its object is destroyed, in reverse order of creation, so
    // nothing reaches a dialog being deleted through it; the main window goes last.
    AboutBox = nullptr;
    aboutBox.reset();
    KlrPowerForm = nullptr;
    klrPower.reset();
    SaveSelectForm = nullptr;
    saveSelect.reset();
    mainForm.reset();
    // The close and the windows going wrote their settings after the event
    // loop ended, and a batch of the last turn may not have been saved.
    platform::SaveSettings();
    return rc;
}
