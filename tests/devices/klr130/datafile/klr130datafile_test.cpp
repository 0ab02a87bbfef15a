// КЛР-Н130 data file: what only this model has in its current-values and
// settings sections, on a stand-in page (what every КЛР model shares is
// tested with the family's kit).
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

#include "widgets/biteditcombobox.h"
#include "services/saveselect.h"
#include "services/services.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/klr130/klr130datafile.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/devices/kit/klr/klrdatafile_page.h"
#include "tests/main/testsupport.h"

using namespace KLR_130_namespace;
using namespace klrtest;
using TPage130 = klrtest::TPage<klrtest::TKLR130>;

namespace {

// A field of a packed record, by value: EXPECT_EQ binds its arguments to
// references, and a reference to a misaligned field is undefined behaviour.
template <class T>
T Field(T value)
{
    return value;
}

class KLR130DataFile : public klrtest::TDataFileTest<klrtest::TKLR130> {};

}  // namespace

// The instrument's name field may hold control characters and a pasted APN
// anything at all: the file stays one that every XML 1.0 reader accepts, each
// such character read back as "?".
TEST_F(KLR130DataFile, TextXmlCannotHoldIsReplaced)
{
    TPage130 a;
    a.Fill(1);
    const QString bad = QString::fromUtf8("Кот\x01\x1f\x7f") + QChar(0xFFFF) + QString("\t end");
    a.Find<QLineEdit>("ObjectName")->setText(bad);
    a.Find<QLineEdit>("ApnString")->setText(QString("apn\x0b\x0c"));
    devcommon::TXmlReplacedFields replaced;
    const std::string text = Save(a);
    EXPECT_EQ(test::StrictXmlError(text), "");
    // The save can name what it changed.
    EXPECT_EQ(replaced.Names(), (std::vector<std::string>{"ObjectName", "APN"}));
    // The reader is strict: the raw character as a reference is refused.
    EXPECT_NE(test::StrictXmlError("<a b=\"&#1;\"/>"), "");

    TPage130 b;
    Load(b, text);
    EXPECT_EQ(b.Find<QLineEdit>("ObjectName")->text(), QString::fromUtf8("Кот??\x7f?\t end"));
    EXPECT_EQ(b.Find<QLineEdit>("ApnString")->text(), "apn??");
}

TEST_F(KLR130DataFile, DocumentLayoutAndNames)
{
    TPage130 a;
    a.Fill(1);
    FillRecords(a, 1);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(a).c_str()));
    const pugi::xml_node root = doc.child("KLR130");
    EXPECT_EQ(ChildNames(root.child("CurrentParams")),
              (std::vector<std::string>{"MainParams", "CurrentDate", "CurrentTime", "InitArchiveDate", "InitArchiveTime",
                                        "V_Freq", "V_Counter", "V_Expense", "V_Diagnostic", "t_Resistance",
                                        "t_Temperature", "t_Diagnostic", "P_Current", "P_Pressure", "P_Diagnostic",
                                        "SysErrCounters", "FreqOut", "InternetStatistic"}));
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
    EXPECT_TRUE(ds.child("Interface").attribute("InterfaseMode"));
    EXPECT_FALSE(ds.child("Internet").attribute("PPPPassword"));
}

TEST_F(KLR130DataFile, HandWrittenValues)
{
    TPage130 p;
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
    EXPECT_EQ(Field(p.hours[0].t1), -5);
    EXPECT_EQ(Field(p.hours[0].P1), 1235);
    EXPECT_EQ(Field(p.hours[0].CHNS), 0x80000001u);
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
    TPage130 a;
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
            TPage130 b;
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
