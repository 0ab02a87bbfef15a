// The main window of the file targets, made once per process with a fake
// channel pool, the channel test offered and the section dialog in place.
#include "tests/fuzz/windowhost.h"

#include <QAction>
#include <sstream>
#include <string>

#include "app/mainform.h"
#include "services/saveselect.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/fuzz/fuzztarget.h"
#include "tests/sim/fakepool.h"

namespace fuzz {

TMainForm& Window()
{
    static TMainForm* form = [] {
        fuzz::EnsureApplication();
        platform::TRegistry r;
        r.OpenKey("\\Software\\Kestrane\\Parvolite", true);
        r.WriteInteger("TestChanel", 1);
        r.CloseKey();
        SaveSelectForm = new TSaveSelectForm;
        auto* f = new TMainForm([](QWidget*, QWidget*, QWidget*) { return new sim::TFakeChanelPool; });
        f->AutoRequest->setChecked(false);
        return f;
    }();
    return *form;
}

// model 0: none chosen, the file picks it.
void OpenDataFile(int model, const uint8_t* data, size_t size)
{
    TMainForm& form = Window();
    if (form.GetDeviceIndex() != model) {
        form.SelectDevice(model);
        form.DeviceComboBoxChange();
    }
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        form.LoadFromStream(in);
    } catch (const Exception&) {
    }
}


}  // namespace fuzz
