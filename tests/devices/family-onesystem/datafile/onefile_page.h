#pragma once
// A stand-in page for the data files and workbooks of the one-heat-system
// КЛР models: a control of the right kind for every value of the file (the
// frames' own controls are checked against the tables in the frame tests),
// the record lists, and a log of the page refreshes a load asks for. A model
// is described by a traits struct (the two below).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <QWidget>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "widgets/biteditcombobox.h"
#include "services/saveselect.h"
#include "services/services.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/klr120/klr120datafile.h"
#include "devices/klr120/klr120export.h"
#include "devices/klr20/klr20datafile.h"
#include "devices/klr20/klr20export.h"
#include "platform/settings.h"
#include "tests/devices/kit/klr/standin_controls.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"

namespace onetest {

using namespace devcommon::klrone;

struct T120 {
    static constexpr const char* Root = "KLR120";
    static constexpr const char* OtherRoot = "KLR20";
    static constexpr const char* Version = "KLR-Н120.1.2 версия 2.7";
    static constexpr const char* Key = "\\Software\\Kestrane\\Parvolite\\KLR120";
    static constexpr int HardwareBits = 13;
    static constexpr const char* LastHardwareFlag = "[C] - Отсутствие питания";
    using Event = KLR_120_namespace::NotStaffPreDecodedStruct;
    static constexpr uint8_t Event::*Flag = &Event::BitAndState;
    static devcommon::TBindingTable Current(QWidget* page) { return KLR_120_namespace::CurrentParamsBindings(page); }
    static devcommon::TBindingTable Settings(const TOneDataLinks& l) { return KLR_120_namespace::DeviceSettingBindings(l); }
    static void Save(const TOneDataLinks& l, std::ostream& out) { SaveOneDataFile(KLR_120_namespace::DataFile, l, out); }
    static void Load(const TOneDataLinks& l, std::istream& in) { LoadOneDataFile(KLR_120_namespace::DataFile, l, in); }
    static const TOneSheetModel& Sheets() { return KLR_120_namespace::SheetModel(); }
};

struct T20 {
    static constexpr const char* Root = "KLR20";
    static constexpr const char* OtherRoot = "KLR120";
    static constexpr const char* Version = "KLR-Н20.1.2 версия 2.7";
    static constexpr const char* Key = "\\Software\\Kestrane\\Parvolite\\KLR20";
    static constexpr int HardwareBits = 15;
    static constexpr const char* LastHardwareFlag = "[E] - Внешнее питание";
    using Event = KLR_20_namespace::NotStaffPreDecodedStruct;
    static constexpr uint8_t Event::*Flag = &Event::BitState;
    static devcommon::TBindingTable Current(QWidget* page) { return KLR_20_namespace::CurrentParamsBindings(page); }
    static devcommon::TBindingTable Settings(const TOneDataLinks& l) { return KLR_20_namespace::DeviceSettingBindings(l); }
    static void Save(const TOneDataLinks& l, std::ostream& out) { SaveOneDataFile(KLR_20_namespace::DataFile, l, out); }
    static void Load(const TOneDataLinks& l, std::istream& in) { LoadOneDataFile(KLR_20_namespace::DataFile, l, in); }
    static const TOneSheetModel& Sheets() { return KLR_20_namespace::SheetModel(); }
};

// The console, the cleared file names and a pool without a wire (the frame
// tests answer it from a simulated instrument).
class TSaveNameHost : public TServiceHost {
public:
    void AddConsoleLine(const std::string& line) override { lines.push_back(line); }
    TChanelPoolIntf* Pool() override { return &pool; }
    bool AutoRequestOn() override { return false; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override { ++clears; }
    int clears = 0;
    std::vector<std::string> lines;
    sim::TFakeChanelPool pool;
};

// Settings reset, the section dialog of the models and a host that counts
// the cleared file names.
template <class M>
class TOneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetSettings();
        saved_ = SaveSelectForm;
        SaveSelectForm = &form;
        form.SetVisibleMask(927);
        SetServiceHost(&host);
    }
    void TearDown() override {
        SaveSelectForm = saved_;
        SetServiceHost(nullptr);
    }
    void Store(const char* value, int32_t mask) {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(M::Key, true));
        reg.WriteInteger(value, mask);
    }
    TSaveSelectForm form;
    TSaveSelectForm* saved_ = nullptr;
    TSaveNameHost host;
};

template <class M>
struct TPage {
    QWidget page;
    std::string version = M::Version;
    std::vector<HourArchiveStruct> hours;
    std::vector<DayArchiveStruct> days, months;
    std::vector<JournalStruct> notStaff, journal;
    std::vector<CalibrationDataType> points;
    std::vector<typename M::Event> events;
    std::vector<std::string> calls;
    TOneDataLinks links;

    TPage() {
        links.Page = &page;
        links.VersionText = &version;
        links.Records = OneRecordLists(hours, days, months, notStaff, journal, points);
        const char* names[] = {"hour", "day", "month", "ns", "journal", "calibration"};
        for (int i = 0; i < 6; ++i) links.FillTables[i] = [this, n = names[i]] { calls.push_back(n); };
        links.SchemeChange = [this] { calls.push_back("change"); };
        links.ShowSchemeConfiguration = [this] { calls.push_back("scheme"); };
        links.EnableSchemeControls = [this] { calls.push_back("enable"); };
        links.ShowPage = [this] { calls.push_back("show"); };
        Add<QLineEdit>("VersionFirmware");
        Add<QLineEdit>("Password");
        for (const auto* table : {&current, &settings})
            for (const devcommon::TBinding& b : *table) Make(b);
    }
    devcommon::TBindingTable current = M::Current(&page);
    devcommon::TBindingTable settings = M::Settings(links);

    template <class W>
    W* Add(const std::string& name) {
        return standin::Add<W>(page, name);
    }
    // An up-down "UpDownNetAddress" beside its edit "NetAddress"; its change
    // notification is logged.
    void Make(const devcommon::TBinding& b) {
        standin::Make(page, b, M::HardwareBits, [](const std::string& control) { return control.substr(6); });
        if (auto* u = page.findChild<devcommon::TUpDown*>(QString::fromStdString(b.control)); u && !u->OnChanging)
            u->OnChanging = [this, name = b.control](devcommon::TUpDown*) { calls.push_back("changing " + name); };
    }
    void Fill(int seed) { standin::Fill(page, seed); }
    template <class W>
    W* Find(const char* name) {
        return page.findChild<W*>(name);
    }
};

template <class M>
std::string Save(TPage<M>& p, int dialogResult = 1) {
    test::Prompts().dialogResults = {dialogResult};
    std::ostringstream out;
    M::Save(p.links, out);
    return out.str();
}

template <class M>
void Load(TPage<M>& p, const std::string& text) {
    std::istringstream in(text);
    M::Load(p.links, in);
}

inline std::vector<std::string> ChildNames(pugi::xml_node e) {
    std::vector<std::string> out;
    for (pugi::xml_node c : e.children()) out.push_back(c.name());
    return out;
}

// A field of a packed record, by value: EXPECT_EQ binds its arguments to
// references, and a reference to a misaligned field is undefined behaviour.
template <class T>
T Field(T value) {
    return value;
}

template <class T>
std::vector<uint8_t> Bytes(const T& record) {
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(p, p + sizeof(T));
}

HourArchiveStruct SampleHour(int i);
DayArchiveStruct SampleDay(int i);
JournalStruct SampleJournal(int i);

}  // namespace onetest
