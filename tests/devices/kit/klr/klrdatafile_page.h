#pragma once
// A stand-in page for the data file of a КЛР model: a control of the right
// kind for every value of the file (the frame's own controls are checked
// against the tables elsewhere), the record lists, the holding image where
// the model keeps its schemes there, and a log of the page refreshes the
// load asks for. A model is described by a traits struct (see the two below).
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
#include "devices/klr130/klr130datafile.h"
#include "devices/klr30/klr30datafile.h"
#include "platform/settings.h"
#include "tests/devices/kit/klr/standin_controls.h"
#include "tests/main/testsupport.h"

namespace klrtest {

using namespace devcommon::klr::family;

struct TKLR30 {
    using Links = KLR_30_namespace::TKLR30DataLinks;
    static constexpr const char* Root = "KLR30";
    static constexpr const char* OtherRoot = "KLR130";
    static constexpr const char* Version = "KLR-Н30.1.0 версия 2.5";
    static constexpr const char* Key = "\\Software\\Kestrane\\Parvolite\\KLR30";
    static constexpr int HardwareBits = 15;
    static constexpr size_t HoldingWords = 337;
    // Position values sit in up-downs (an edit "<name>Edit" beside each).
    static constexpr bool UpDowns = true;
    // A text element without text has no value either.
    static constexpr bool EmptyTextElementStops = true;
    static devcommon::TBindingTable Current(QWidget* page) { return KLR_30_namespace::CurrentParamsBindings(page); }
    static devcommon::TBindingTable Settings(const Links& l) { return KLR_30_namespace::DeviceSettingBindings(l); }
    static void Save(const Links& l, std::ostream& out) { KLR_30_namespace::SaveDataFile(l, out); }
    static void Load(const Links& l, std::istream& in) { KLR_30_namespace::LoadDataFile(l, in); }
};

struct TKLR130 {
    using Links = KLR_130_namespace::TKLR130DataLinks;
    static constexpr const char* Root = "KLR130";
    static constexpr const char* OtherRoot = "KLR30";
    static constexpr const char* Version = "KLR-Н130.1.0 версия 2.5";
    static constexpr const char* Key = "\\Software\\Kestrane\\Parvolite\\KLR130";
    static constexpr int HardwareBits = 13;
    static constexpr size_t HoldingWords = 0;
    // Position values sit in the edits the up-downs are bound to.
    static constexpr bool UpDowns = false;
    // A text element without text is an empty text.
    static constexpr bool EmptyTextElementStops = false;
    static devcommon::TBindingTable Current(QWidget* page) { return KLR_130_namespace::CurrentParamsBindings(page); }
    static devcommon::TBindingTable Settings(const Links& l) { return KLR_130_namespace::DeviceSettingBindings(l); }
    static void Save(const Links& l, std::ostream& out) { KLR_130_namespace::SaveDataFile(l, out); }
    static void Load(const Links& l, std::istream& in) { KLR_130_namespace::LoadDataFile(l, in); }
};

class TSaveNameHost : public TServiceHost {
public:
    void AddConsoleLine(const std::string&) override {}
    TChanelPoolIntf* Pool() override { return nullptr; }
    bool AutoRequestOn() override { return false; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override { ++clears; }
    int clears = 0;
};

// Settings reset, the save dialog and a host that counts the cleared file names.
template <class M>
class TDataFileTest : public ::testing::Test {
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
    void SetSaveParams(int32_t mask) {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(M::Key, true));
        reg.WriteInteger("SaveParams", mask);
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
    std::vector<uint16_t> holding = std::vector<uint16_t>(M::HoldingWords, 0);
    std::vector<std::string> calls;
    typename M::Links links;

    TPage() {
        links.Page = &page;
        links.VersionText = &version;
        if constexpr (requires { links.HoldingImage; }) links.HoldingImage = holding.data();
        links.Records = {devcommon::RecordList(HourArchiveLayout, hours), devcommon::RecordList(DayArchiveLayout, days),
                         devcommon::RecordList(MonthArchiveLayout, months),
                         devcommon::RecordList(NotStaffArchiveLayout, notStaff),
                         devcommon::RecordList(JournalLayout, journal),
                         devcommon::RecordList(CalibrationLayout, points)};
        const char* names[] = {"hour", "day", "month", "ns", "journal", "calibration"};
        for (int i = 0; i < 6; ++i) links.FillTables[i] = [this, n = names[i]] { calls.push_back(n); };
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
    void Make(const devcommon::TBinding& b) {
        std::function<std::string(const std::string&)> edit;
        if (M::UpDowns) edit = [](const std::string& control) { return control + "Edit"; };
        standin::Make(page, b, M::HardwareBits, edit);
    }
    // Every control gets a value of its own, derived from seed.
    void Fill(int seed) {
        standin::Fill(page, seed);
        for (const devcommon::TBinding& b : settings)
            if (!M::UpDowns && b.form == devcommon::TValueForm::Position)
                Find<QLineEdit>(b.control.c_str())->setText(QString::number(seed % 7 - 3));
    }
    template <class W>
    W* Find(const char* name) {
        return page.findChild<W*>(name);
    }
};

template <class T>
T Pattern(int seed) {
    T r;
    auto* p = reinterpret_cast<uint8_t*>(&r);
    for (size_t i = 0; i < sizeof r; ++i) p[i] = uint8_t(seed * 31 + i * 7);
    return r;
}

// count floats from byte offset at of a record, the k-th being value(k).
template <class F>
void SetReals(void* record, size_t at, int count, F value) {
    for (int k = 0; k < count; ++k) {
        const float v = value(k);
        std::memcpy(static_cast<uint8_t*>(record) + at + 4 * size_t(k), &v, 4);
    }
}

// Records with every field used and a skipped page; the bytes no attribute
// carries are zero, as a first load leaves them, and no real is a NaN, whose
// payload no text carries.
template <class M>
void FillRecords(TPage<M>& p, int count) {
    for (int i = 0; i < count; ++i) {
        HourArchiveStruct h = Pattern<HourArchiveStruct>(i);
        h.Year = 24, h.Month = uint8_t(1 + i % 12), h.Date = uint8_t(1 + i % 28), h.Hour = uint8_t(i % 24);
        SetReals(&h, 13, 11, [i](int k) { return float((i + 1) * (k - 5)) * 1.37e3f; });
        h.Q1 = 23.45f + float(i), h.V5 = 1e-7f * float(i), h.t1 = -5, h.P1 = 65535;
        std::memset(h.Reserved, 0, 2);
        p.hours.push_back(h);
    }
    p.hours.push_back(HourArchiveStruct{});  // skipped page
    for (int i = 0; i < 3; ++i) {
        DayArchiveStruct d = Pattern<DayArchiveStruct>(i + 100);
        SetReals(&d, 15, 11, [i](int k) { return 0.5f * float(i * k) - 3.25f; });
        SetReals(&d, 109 + 8, 11, [i](int k) { return 1e5f * float(i + k); });
        d.Period.Ton = 1440;
        d.Total.Ton = 100000;
        d.Total.EV4 = 0xFFFFFFFFu;
        std::memset(d.Period.Reserved, 0, 2);
        std::memset(d.Total.Reserved, 0, 2);
        p.days.push_back(d);
        p.months.push_back(d);
    }
    for (int i = 0; i < 4; ++i) {
        p.notStaff.push_back(Pattern<JournalStruct>(i + 200));
        p.journal.push_back(Pattern<JournalStruct>(i + 300));
    }
    p.points = {{1.5, 2.5, 3.5, 4.5, 123456.789, 100.0}, {0.1, 0.2, 0.3, 0.4, 1e-9, 750.0}};
}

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

}  // namespace klrtest
