#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <sstream>

#include "app/controls/biteditcombobox.h"
#include "app/services/saveselect.h"
#include "app/services/services.h"
#include "devices/common/datafile.h"
#include "devices/klr130/klr130datafile.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"

using namespace KLR_130_namespace;

namespace {

struct TCalibrationPoint {
    double P1, P2, P3, P4, T, R;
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

// A page with a control of the right kind for every value of the file (the
// frame's own controls are checked against the tables elsewhere), the record
// lists and counters of the refreshes.
struct TPage {
    QWidget page;
    std::string version = "KLR-Н130.1.0 версия 2.5";
    std::vector<HourArchiveStruct> hours;
    std::vector<DayArchiveStruct> days, months;
    std::vector<JournalStruct> notStaff, journal;
    std::vector<TCalibrationPoint> points;
    std::vector<std::string> calls;
    TKLR130DataLinks links;

    TPage() {
        links.Page = &page;
        links.VersionText = &version;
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
    devcommon::TBindingTable current = CurrentParamsBindings(&page);
    devcommon::TBindingTable settings = DeviceSettingBindings(links);

    template <class W>
    W* Add(const std::string& name) {
        W* w = new W(&page);
        w->setObjectName(QString::fromStdString(name));
        return w;
    }
    void Make(const devcommon::TBinding& b) {
        using devcommon::TValueForm;
        if (b.form == TValueForm::Hook || page.findChild<QWidget*>(QString::fromStdString(b.control))) return;
        switch (b.form) {
        case TValueForm::Text:
            if (b.control.rfind("ImpulseWeight", 0) == 0) {
                Add<QComboBox>(b.control)->setEditable(true);
                break;
            }
            [[fallthrough]];
        case TValueForm::TextIn:
        case TValueForm::Position: Add<QLineEdit>(b.control); break;
        case TValueForm::Index: Add<QComboBox>(b.control)->addItems({"0", "1", "2", "3", "4", "5", "6"}); break;
        case TValueForm::Flag: Add<QCheckBox>(b.control); break;
        case TValueForm::Mask: {
            std::vector<std::string> items(b.control == "SystemErrors" ? 13 : 32, "x");
            Add<TBitEditComboBox>(b.control)->SetItems(items);
            break;
        }
        case TValueForm::Date: Add<QDateEdit>(b.control); break;
        case TValueForm::Time:
        case TValueForm::Minutes: Add<QTimeEdit>(b.control); break;
        case TValueForm::Hook: break;
        }
    }
    // Every control gets a value of its own, derived from seed.
    void Fill(int seed) {
        int i = seed;
        for (QWidget* w : page.findChildren<QWidget*>()) {
            ++i;
            if (auto e = qobject_cast<QLineEdit*>(w))
                e->setText(QString("з%1").arg(i));
            else if (auto c = qobject_cast<QComboBox*>(w); c && c->isEditable())
                c->setCurrentText(QString::number(i * 0.25));
            else if (c)
                c->setCurrentIndex(i % 7);
            else if (auto b = qobject_cast<QCheckBox*>(w))
                b->setChecked(i % 2);
            else if (auto m = qobject_cast<TBitEditComboBox*>(w))
                m->SetBitFlags(int32_t(uint32_t(i) * 2654435761u));
            else if (auto d = qobject_cast<QDateEdit*>(w))
                d->setDate(QDate(2000, 1, 1).addDays(i));
            else if (auto t = qobject_cast<QTimeEdit*>(w))
                t->setTime(QTime(0, 0).addSecs(i * 61));
        }
        for (const char* n : {"TimeCorrection", "NetAddress", "PacketDelay", "NetAddress2", "PacketDelay2", "ExpenseFilter"})
            Find<QLineEdit>(n)->setText(QString::number(seed % 7 - 3));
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

// Records with every field used, a skipped page and an erased page; the bytes
// no attribute carries are zero, as a first load leaves them.
void FillRecords(TPage& p, int count) {
    for (int i = 0; i < count; ++i) {
        HourArchiveStruct h = Pattern<HourArchiveStruct>(i);
        h.Year = 24, h.Month = 1 + i % 12, h.Date = 1 + i % 28, h.Hour = i % 24;
        // Random bytes may make NaNs, whose payload no text carries.
        for (int k = 0; k < 11; ++k) {
            const float v = (i + 1) * (k - 5) * 1.37e3f;
            std::memcpy(reinterpret_cast<uint8_t*>(&h) + offsetof(HourArchiveStruct, Q1) + 4 * k, &v, 4);
        }
        h.Q1 = 23.45f + i, h.V5 = 1e-7f * i, h.t1 = -5, h.P1 = 65535;
        std::memset(h.Reserved, 0, 2);
        p.hours.push_back(h);
    }
    p.hours.push_back(HourArchiveStruct{});  // skipped page
    for (int i = 0; i < 3; ++i) {
        DayArchiveStruct d = Pattern<DayArchiveStruct>(i + 100);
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

std::string Save(TPage& p, int dialogResult = QDialog::Accepted) {
    test::Prompts().dialogResults = {dialogResult};
    std::ostringstream out;
    SaveDataFile(p.links, out);
    return out.str();
}

void Load(TPage& p, const std::string& text) {
    std::istringstream in(text);
    LoadDataFile(p.links, in);
}

class KLR130DataFile : public ::testing::Test {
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
        ASSERT_TRUE(reg.OpenKey("\\Software\\Kestrane\\Parvolite\\KLR130", true));
        reg.WriteInteger("SaveParams", mask);
    }
    TSaveSelectForm form;
    TSaveSelectForm* saved_ = nullptr;
    TSaveNameHost host;
};

std::vector<std::string> ChildNames(pugi::xml_node e) {
    std::vector<std::string> out;
    for (pugi::xml_node c : e.children()) out.push_back(c.name());
    return out;
}

}  // namespace

TEST_F(KLR130DataFile, SaveLoadSaveGivesTheSameDocument)
{
    TPage a;
    a.Fill(1);
    FillRecords(a, 5);
    const std::string first = Save(a);

    TPage b;
    b.Fill(500);
    b.version = "other";
    const QString password = b.Find<QLineEdit>("Password")->text();
    Load(b, first);
    EXPECT_EQ(b.version, a.version);
    EXPECT_EQ(b.Find<QLineEdit>("VersionFirmware")->text().toStdString(), a.version);
    EXPECT_EQ(Save(b), first);

    ASSERT_EQ(b.hours.size(), a.hours.size());
    for (size_t i = 0; i < a.hours.size(); ++i) EXPECT_EQ(0, std::memcmp(&a.hours[i], &b.hours[i], 100)) << i;
    for (size_t i = 0; i < a.days.size(); ++i) {
        EXPECT_EQ(0, std::memcmp(&a.days[i], &b.days[i], sizeof(DayArchiveStruct))) << i;
        EXPECT_EQ(0, std::memcmp(&a.months[i], &b.months[i], sizeof(DayArchiveStruct))) << i;
    }
    EXPECT_EQ(0, std::memcmp(a.notStaff.data(), b.notStaff.data(), 4 * sizeof(JournalStruct)));
    EXPECT_EQ(0, std::memcmp(a.journal.data(), b.journal.data(), 4 * sizeof(JournalStruct)));
    EXPECT_EQ(0, std::memcmp(a.points.data(), b.points.data(), 2 * sizeof(TCalibrationPoint)));
    EXPECT_EQ(b.calls, (std::vector<std::string>{"scheme", "enable", "hour", "day", "month", "ns", "journal",
                                                  "calibration", "show"}));
    EXPECT_EQ(host.clears, 1);
    EXPECT_EQ(b.Find<QLineEdit>("Password")->text(), password);  // the setup password is not in the file
}

TEST_F(KLR130DataFile, DocumentLayoutAndNames)
{
    TPage a;
    a.Fill(1);
    FillRecords(a, 1);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    const pugi::xml_node root = doc.child("KLR130");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"CurrentParams", "DeviceSetting", "HourArchive", "DayArchive",
                                                          "MonthArchive", "NotStaffArchive", "Journal",
                                                          "CalibrationTable"}));
    EXPECT_EQ(ChildNames(root.child("CurrentParams")),
              (std::vector<std::string>{"MainParams", "CurrentDate", "CurrentTime", "InitArchiveDate", "InitArchiveTime",
                                        "V_Freq", "V_Counter", "V_Expense", "V_Diagnostic", "t_Resistance",
                                        "t_Temperature", "t_Diagnostic", "P_Current", "P_Pressure", "P_Diagnostic",
                                        "SysErrCounters", "FreqOut", "InternetStatistic"}));
    const pugi::xml_node main = root.child("CurrentParams").child("MainParams");
    EXPECT_EQ(std::distance(main.attributes_begin(), main.attributes_end()), 50);
    const std::vector<std::string> settings = ChildNames(root.child("DeviceSetting"));
    const std::vector<std::string> expect = {
        "SerialNumber", "ObjectName", "EnablePassword", "ProtectSetup", "TimeCorrection", "EnableTimeCorrection",
        "FOUT", "ImpulseWeight", "G_contract", "G_hi", "G_low", "Gmin", "Serial_V", "LineTest", "PowerControl",
        "InputPolarity", "ThermoSensorType", "t_contract", "t_hi", "t_low", "PressureSensorType", "PressureCurrent",
        "P_contract", "P_hi", "P_low", "AT_100", "BT_100", "AT_500", "BT_500", "koefK_P", "UnitOfMeasure",
        "ColdWater", "DayMonthArchiveCreation", "ReconstructionArchive", "MeasurePeriod", "ThermoParams",
        "ChanelReaction", "ContureReaction", "Events_HS", "OutputRegister", "OutputPolarity", "OutputMode1",
        "OutputMode2", "OutputMode3", "OutputMask", "OutCondition1", "OutCondition2", "OutFreq1", "OutFreq2",
        "Interface", "Modem", "ExpenseFilter", "ResetFilterKoef", "Internet", "UdpChanel", "InternetTimetable",
        "InternetEvents", "AutoReset", "SMS"};
    EXPECT_EQ(settings, expect);
    const pugi::xml_node ds = root.child("DeviceSetting");
    EXPECT_STREQ(ds.child("ChanelReaction").last_attribute().name(), "Reaction_31");
    EXPECT_STREQ(ds.child("ContureReaction").last_attribute().name(), "Reaction_21");
    EXPECT_TRUE(ds.child("ThermoParams").attribute("AditionalParams"));
    EXPECT_TRUE(ds.child("Interface").attribute("InterfaseMode"));
    EXPECT_TRUE(ds.child("koefK_P").attribute("AP_4"));
    EXPECT_FALSE(ds.child("Internet").attribute("PPPPassword"));
    // Record pages: the scaled and real forms, the journal word split in two.
    const pugi::xml_node hour = root.child("HourArchive").child("HourPage");
    EXPECT_STREQ(hour.attribute("t1").value(), "-0.0500000007450581");
    EXPECT_STREQ(hour.attribute("P1").value(), "65.5350036621094");
    EXPECT_STREQ(hour.attribute("Q1").value(), "23.4500007629395");
    EXPECT_EQ(std::distance(hour.attributes_begin(), hour.attributes_end()), 44);
    EXPECT_STREQ(hour.last_attribute().name(), "EV4");
    const pugi::xml_node day = root.child("DayArchive").child("DayPage");
    EXPECT_EQ(ChildNames(day), (std::vector<std::string>{"Period", "Total"}));
    EXPECT_STREQ(day.child("Period").attribute("Ton").value(), "1440");
    EXPECT_STREQ(day.child("Total").attribute("Ton").value(), "100000");
    EXPECT_STREQ(day.child("Total").attribute("EV4").value(), "-1");
    EXPECT_STREQ(root.child("CalibrationTable").child("Measure").attribute("T").value(), "123456.789");
}

TEST_F(KLR130DataFile, SectionChoice)
{
    TPage a;
    a.Fill(1);
    FillRecords(a, 1);
    std::string text;
    EXPECT_THROW(text = Save(a, 0), Exception);  // cancelled
    EXPECT_TRUE(text.empty());

    SetSaveParams(0);
    try {
        Save(a);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Нет данных для сохранения");
    }

    // Only the archives while the lists are empty: the declaration and the root.
    SetSaveParams(SectionHourArchive | SectionDayArchive);
    TPage empty;
    EXPECT_EQ(Save(empty), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<KLR130 VersionFirmware=\"KLR-Н130.1.0 версия 2.5\" />\r\n");

    // NS and operator journal checked, only the NS journal holds records.
    SetSaveParams(SectionNotStaffArchive | SectionJournal);
    a.journal.clear();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    EXPECT_EQ(ChildNames(doc.child("KLR130")), std::vector<std::string>{"NotStaffArchive"});
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Kestrane\\Parvolite\\KLR130", false));
    EXPECT_EQ(reg.ReadInteger("SaveParams"), int32_t(SectionNotStaffArchive | SectionJournal));
}

TEST_F(KLR130DataFile, RefusedFilesChangeNothing)
{
    TPage a;
    a.Fill(1);
    FillRecords(a, 2);
    const std::string before = Save(a);
    for (const char* text : {"<?xml version=\"1.0\"?><KLR30 VersionFirmware=\"x\"><CurrentParams/></KLR30>",
                             "<KLR130 VersionFirmware=\"x\"><CurrentParams></KLR130>", ""}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Load(a, text), Exception);
        EXPECT_EQ(a.version, "KLR-Н130.1.0 версия 2.5");
        EXPECT_TRUE(a.calls.empty());
        EXPECT_EQ(Save(a), before);
    }
}

TEST_F(KLR130DataFile, MissingSectionsAreSkipped)
{
    TPage a;
    a.Fill(1);
    FillRecords(a, 2);
    const std::string full = Save(a);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(full.c_str()));
    pugi::xml_node root = doc.child("KLR130");
    root.remove_attribute("VersionFirmware");
    for (const char* name : {"CurrentParams", "HourArchive", "DayArchive", "MonthArchive", "NotStaffArchive",
                             "Journal", "CalibrationTable"})
        root.remove_child(name);
    root.child("DeviceSetting").remove_child("ThermoParams");
    const std::string settingsOnly = devcommon::DataDocumentText(doc);

    TPage b;
    b.Fill(7);
    FillRecords(b, 3);
    b.version = "mine";
    const std::string q1 = b.Find<QLineEdit>("Q1Current")->text().toStdString();
    Load(b, settingsOnly);
    EXPECT_EQ(b.version, "mine");
    EXPECT_EQ(b.Find<QLineEdit>("VersionFirmware")->text(), "mine");
    EXPECT_EQ(b.Find<QLineEdit>("Q1Current")->text().toStdString(), q1);  // current values kept
    EXPECT_EQ(b.Find<QLineEdit>("SerialNumber")->text(), a.Find<QLineEdit>("SerialNumber")->text());
    EXPECT_TRUE(b.hours.empty() && b.days.empty() && b.months.empty() && b.notStaff.empty() && b.journal.empty() &&
                b.points.empty());
    // No ThermoParams: no scheme refresh; every grid refilled.
    EXPECT_EQ(b.calls, (std::vector<std::string>{"hour", "day", "month", "ns", "journal", "calibration", "show"}));
}

TEST_F(KLR130DataFile, ABadValueEndsTheLoadThere)
{
    TPage a;
    a.Fill(1);
    FillRecords(a, 3);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    pugi::xml_node root = doc.child("KLR130");
    // The second day page carries letters where a number belongs.
    pugi::xml_node secondDay = root.child("DayArchive").first_child().next_sibling();
    secondDay.child("Total").attribute("Ton").set_value("много");

    TPage b;
    b.Fill(9);
    FillRecords(b, 1);
    const size_t months = b.months.size();
    try {
        Load(b, devcommon::DataDocumentText(doc));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("много"), std::string::npos);
    }
    EXPECT_EQ(b.Find<QLineEdit>("SerialNumber")->text(), a.Find<QLineEdit>("SerialNumber")->text());
    EXPECT_EQ(b.hours.size(), a.hours.size());   // read and refilled
    EXPECT_EQ(b.days.size(), 1u);                // the pages before the bad one
    EXPECT_EQ(b.months.size(), months);          // not reached
    EXPECT_EQ(b.calls, (std::vector<std::string>{"scheme", "enable", "hour"}));  // the day grid is not refilled
}

TEST_F(KLR130DataFile, HandWrittenValues)
{
    TPage p;
    p.Fill(1);
    Load(p, "<KLR130><CurrentParams><V_Diagnostic V2=\"0\" V3=\"9\"/></CurrentParams>"
            "<DeviceSetting><Internet PPPPassword=\"secret\"/><ChanelReaction Reaction_05=\"2\"/>"
            "<Modem StartLineCapture=\"750\"/><ResetFilterKoef>1.5</ResetFilterKoef></DeviceSetting>"
            "<HourArchive><HourPage Year=\"24\" t1=\"-0,05\" P1=\"1.2345\" CHNS=\"2147483649\"/></HourArchive>"
            "</KLR130>");
    EXPECT_EQ(p.Find<QLineEdit>("PPPPassword")->text(), "secret");
    EXPECT_NE(p.Find<QLineEdit>("Password")->text(), "secret");
    EXPECT_EQ(p.Find<QComboBox>("ChanelReaction5")->currentIndex(), 2);
    EXPECT_EQ(p.Find<QComboBox>("ChanelReaction4")->currentIndex(), -1);
    EXPECT_EQ(p.Find<QComboBox>("ChanelReactionV")->currentIndex(), -1);
    EXPECT_EQ(p.Find<QComboBox>("V_Error1")->currentIndex(), -1);
    EXPECT_EQ(p.Find<QComboBox>("V_Error2")->currentIndex(), 0);
    EXPECT_EQ(p.Find<QComboBox>("V_Error3")->currentIndex(), -1);
    EXPECT_EQ(p.Find<QComboBox>("V_Error1")->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(p.Find<QComboBox>("V_Error2")->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(p.Find<QTimeEdit>("StartLineCapture")->time(), QTime(12, 30));
    EXPECT_EQ(p.Find<QLineEdit>("ResetFilterKoef")->text(), "1.5");
    EXPECT_EQ(p.Find<QLineEdit>("SerialNumber")->text(), "");  // a missing value element empties its edit
    EXPECT_EQ(p.Find<QComboBox>("UnitOfMeasure")->currentIndex(), -1);
    ASSERT_EQ(p.hours.size(), 1u);
    EXPECT_EQ(p.hours[0].t1, -5);
    EXPECT_EQ(p.hours[0].P1, 1235);
    EXPECT_EQ(p.hours[0].CHNS, 0x80000001u);
}

// Not a timed test: run with --gtest_also_run_disabled_tests to see the times.
// Our save + load of the file against the XML library's own parse + print of
// the same text, in interleaved rounds.
TEST_F(KLR130DataFile, DISABLED_Benchmark100000Records)
{
    using clock = std::chrono::steady_clock;
    auto ms = [](clock::time_point a, clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    TPage a;
    a.Fill(1);
    FillRecords(a, 100000);
    SetSaveParams(SectionHourArchive);
    std::vector<double> ours, library, ratios, saves;
    size_t bytes = 0;
    for (int round = 0; round < 5; ++round) {
        // Into and out of memory streams, as the library prints into one and
        // parses the text where it lies; the copies between are not timed.
        test::Prompts().dialogResults = {QDialog::Accepted};
        std::ostringstream out;
        auto t0 = clock::now();
        SaveDataFile(a.links, out);
        const auto saved = clock::now();
        const std::string text = out.str();
        std::istringstream in(text);
        const auto loading = clock::now();
        {
            TPage b;
            LoadDataFile(b.links, in);
            ASSERT_EQ(b.hours.size(), a.hours.size());
        }
        auto t1 = clock::now();
        saves.push_back(ms(t0, saved));
        t0 += loading - saved;  // the untimed copies
        {
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_buffer(text.data(), text.size()));
            std::ostringstream printed;
            doc.save(printed, "    ");
        }
        auto t2 = clock::now();
        bytes = text.size();
        ours.push_back(ms(t0, t1));
        library.push_back(ms(t1, t2));
        ratios.push_back(ours.back() / library.back());
    }
    for (auto* v : {&ours, &library, &ratios, &saves}) std::sort(v->begin(), v->end());
    std::printf("data file: %zu records, %zu bytes; save + load min %.0f median %.0f ms, XML library parse + print "
                "min %.0f median %.0f ms; ratio min %.2f median %.2f (goal <= 1.5); the save alone median %.0f ms\n",
                a.hours.size(), bytes, ours.front(), ours[2], library.front(), library[2], ratios.front(), ratios[2],
                saves[2]);
}
