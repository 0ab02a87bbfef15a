// The КЛР-Н90/Н60 data file on a real frame: what a read-all brought goes
// into a file and comes back byte for byte; old files and odd values.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

#include "services/saveselect.h"
#include "services/services.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/klr90/klr90datafile.h"
#include "devices/klr90/klr90frame.h"
#include "devices/znt9/znt9datafile.h"
#include "devices/znt9/znt9frame.h"
#include "platform/exception.h"
#include "tests/devices/kit/seeded.h"
#include "tests/devices/kit/treenode.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/framehost.h"
#include "tests/sim/klrtwoinstrument.h"
#include "tests/sim/znt9instrument.h"

using namespace KLR90_namespace;
namespace klrtwo = devcommon::klrtwo;

namespace {

// The first line where two texts part, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    // Reads both texts line by line in step and returns the first unequal pair. If every compared
    // line matches, only the lengths can differ.
    std::istringstream x(a), y(b);
    std::string l, m;
    while (std::getline(x, l) && std::getline(y, m))
        if (l != m) return l + "\n" + m;
    return "lengths differ";
}

// Reals that are numbers (the file keeps NaN payloads only as "NAN").
klrtwo::ArchiveStruct Archive(int seed)
{
    // The record is first filled from the seed, then its reals are set to ordinary numbers. A
    // random NaN would come back without its payload and break the byte comparison.
    auto r = devtest::Seeded<klrtwo::ArchiveStruct>(seed);
    r.General.Qgen = 12.5f + float(seed), r.General.Vadd1 = 1, r.General.Vadd2 = 2, r.General.Vadd3 = -3.25f;
    // Zeroed reserved words let the records compare byte for byte after a round trip.
    r.General.Reserved[0] = r.General.Reserved[1] = 0;
    for (auto& ts : r.Ts) {
        // The fifteen reals from Qo on; the packed part leaves them unaligned.
        for (int i = 0; i < 15; ++i) {
            const float v = float(seed) * 0.5f + float(i);
            std::memcpy(reinterpret_cast<uint8_t*>(&ts) + 4 * i, &v, sizeof v);
        }
        std::memset(ts.Reserved, 0, sizeof ts.Reserved);
    }
    // An all-ones CHNS must come back from its signed text "-1".
    r.Ts[0].CHNS = 0xFFFFFFFFu;
    return r;
}

klrtwo::ArchiveTotalStruct Total(int seed)
{
    auto r = devtest::Seeded<klrtwo::ArchiveTotalStruct>(seed);
    r.General.Qgen = 7, r.General.Vadd1 = r.General.Vadd2 = r.General.Vadd3 = 0.125f;
    std::memset(r.General.Reserved, 0, sizeof r.General.Reserved);
    r.General.Ton = 0x80000000u;  // a count of 2^31 and more
    for (auto& ts : r.Ts) {
        for (int i = 0; i < 15; ++i) {
            const float v = float(i) - 2.5f;
            std::memcpy(reinterpret_cast<uint8_t*>(&ts) + 4 * i, &v, sizeof v);
        }
        ts.Sheme = 0;  // the file keeps no scheme for totals
        std::memset(ts.Reserved, 0, sizeof ts.Reserved);
    }
    return r;
}

class Klr90DataFile : public ::testing::Test {
protected:
    // Each test starts from reset settings, the fake service host, and a local save-select form in
    // place of the global one. TearDown destroys the frame first, while that host and form are
    // still installed, and then restores them.
    void SetUp() override
    {
        test::ResetSettings();
        host.autoRequest = false;
        SetServiceHost(&host);
        saved = SaveSelectForm;
        SaveSelectForm = &form;
        frame = NewFrame();
        // 511 sets nine low bits, and the outline test expects all nine sections in a save.
        form.SetVisibleMask(511);
    }
    void TearDown() override
    {
        frame.reset();
        SaveSelectForm = saved;
        SetServiceHost(nullptr);
    }
    // The znt flag picks the frame class, so a subclass must set it before calling the base SetUp.
    // The poll timer is stopped so that only the test drives requests.
    std::unique_ptr<klrtwo::TTwoModelFrame> NewFrame()
    {
        std::unique_ptr<klrtwo::TTwoModelFrame> f;
        if (znt)
            f = std::make_unique<ZNT9_namespace::TZNT9_Frame>(nullptr);
        else
            f = std::make_unique<TKLR90_Frame>(nullptr);
        f->InitTables();
        f->PollTimer->stop();
        return f;
    }
    std::string Save(klrtwo::TTwoModelFrame& f)
    {
        // Queues an accepted answer for the dialog the save shows, so the save runs without a
        // user.
        test::Prompts().dialogResults = {QDialog::Accepted};
        std::ostringstream out;
        f.SaveToStream(out);
        return out.str();
    }
    void Load(klrtwo::TTwoModelFrame& f, const std::string& text)
    {
        // Parse and conversion failures propagate to the caller as exceptions, which the refusal
        // tests catch.
        std::istringstream in(text);
        f.LoadFromStream(in);
    }
    // A frame with every image word, page value and record vector filled.
    void Fill(klrtwo::TTwoModelFrame& f)
    {
        // Every image word gets a pattern first. The words that hold floats and counters are then
        // overwritten with real numbers, so no random NaN can spoil the byte-identical round trip.
        for (size_t i = 0; i < f.InputImage.size(); ++i) f.InputImage[i] = uint16_t(i * 37 + 5);
        for (size_t i = 0; i < f.HoldingImage.size(); ++i) f.HoldingImage[i] = uint16_t(i % 7);
        // Reals and counters of the image hold numbers.
        const float q = 1234.5f;
        // These registers hold four-byte reals spread over two words, copied in as raw bytes.
        for (uint16_t r : {30046, 30087, 30089, 30091}) std::memcpy(&f.Reg(r), &q, 4);
        // Counters are written through FloatToCounter, each four words apart.
        for (uint16_t r = 30119; r < 30119 + 60; r += 4) FloatToCounter(&f.Reg(r), 100.25 + r);
        for (uint16_t r = 30243; r < 30243 + 60; r += 4) FloatToCounter(&f.Reg(r), -7.5);
        for (uint16_t r : {30042, 30075, 30079, 30083}) FloatToCounter(&f.Reg(r), 4321.75);
        for (uint16_t base : {30179, 30303})
            for (int i = 0; i < 9; ++i) std::memcpy(&f.Reg(uint16_t(base + 2 * i)), &q, 4);
        for (uint16_t r : {30367, 30403})
            for (int i = 0; i < 9; ++i) std::memcpy(&f.Reg(uint16_t(r + 2 * i)), &q, 4);
        for (int i = 0; i < 4; ++i) std::memcpy(&f.Reg(uint16_t(30535 + 2 * i)), &q, 4);
        f.Control<QLineEdit>("SerialNumber")->setText("01234");
        // Typed with a decimal comma; the round trip shows it back as "0.2500".
        f.Control<QLineEdit>("Contract_P2")->setText("0,25");
        f.Control<QLineEdit>("DispatcherNumber")->setText("+79001234567");
        f.Control<QComboBox>("TypePressureSensor3")->setCurrentIndex(4);
        f.Control<QComboBox>("CurrentPressureSensor3")->setCurrentIndex(2);
        f.Control<QComboBox>("ImpulseWeight2")->setEditText("0.25");
        auto& x = f.Exchange();
        for (int i = 0; i < 3; ++i) {
            x.HourRecords.push_back(Archive(i));
            x.DayRecords.push_back(Archive(10 + i));
            x.MonthRecords.push_back(Archive(20 + i));
            x.TotalDayRecords.push_back(Total(i));
            x.TotalMonthRecords.push_back(Total(5 + i));
            x.NotStaffJournal.push_back(devtest::Seeded<klrtwo::JournalStruct>(i));
            x.OperatorJournal.push_back(devtest::Seeded<klrtwo::JournalStruct>(40 + i));
        }
        f.Control<QLineEdit>("BatteryCapacity")->setText("1");  // as the page shows register 40562
        f.VersionText = znt ? "ЗНТ-9-02 версия 1.2" : "КЛР-Н90 версия 1.5";
    }

    sim::TPoolHost host{/*autoRequests=*/true};
    TSaveSelectForm form;
    TSaveSelectForm* saved = nullptr;
    // The ЗНТ-9's frame instead of the КЛР-Н90's.
    bool znt = false;
    std::unique_ptr<klrtwo::TTwoModelFrame> frame;
    // Valid only while znt is false.
    TKLR90_Frame& Klr90() { return static_cast<TKLR90_Frame&>(*frame); }
};

// The file tests both models pass alike.
class TwinDataFile : public Klr90DataFile, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // The parameter must be set before the base SetUp, which builds the frame from it.
        znt = GetParam();
        Klr90DataFile::SetUp();
    }
};

}  // namespace

// Runs each TEST_P once with znt false, named Klr90, and once with it true, named Znt9.
INSTANTIATE_TEST_SUITE_P(BothModels, TwinDataFile, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Znt9" : "Klr90"; });

TEST_P(TwinDataFile, EveryControlOfTheTablesIsOnTheFrame)
{
    std::vector<std::string> missing;
    devcommon::TBindingTable controls;
    const klrtwo::TGroupList current = CurrentParamsGroups();
    const klrtwo::TGroupList settings =
        znt ? ZNT9_namespace::DeviceSettingGroups(static_cast<ZNT9_namespace::TZNT9_Frame&>(*frame))
            : DeviceSettingGroups(Klr90());
    for (const auto* groups : {&current, &settings})
        for (const auto& g : *groups)
            for (const auto& row : g.rows) {
                // Image rows are skipped. Every other row names a control that must exist on the
                // frame, and Control rows are also collected for the read-and-set check.
                if (row.kind == klrtwo::TGroupRow::Image) continue;
                if (!frame->ControlWidget(QString::fromStdString(row.binding.control)))
                    missing.push_back(g.element + "." + row.binding.attribute + " -> " + row.binding.control);
                if (row.kind == klrtwo::TGroupRow::Control) controls.push_back(row.binding);
            }
    EXPECT_EQ(missing, std::vector<std::string>{});
    // And each of a kind its form can read and set.
    EXPECT_EQ(devcommon::UnboundControls(controls, frame.get()), std::vector<std::string>{});
}

TEST_P(TwinDataFile, RoundTripIsByteIdenticalAndKeepsImagesAndRecords)
{
    Fill(*frame);
    // Save, load into a fresh frame, and save again: any field lost or changed shows up in the
    // text comparison.
    const std::string first = Save(*frame);

    auto other = NewFrame();
    Load(*other, first);
    const std::string second = Save(*other);
    EXPECT_TRUE(second == first) << FirstDifference(first, second);
    // Current values travel through the input image, word for word, apart
    // from the registers the file does not carry.
    for (uint16_t r = 30042; r <= 30542; ++r) {
        // Registers in the gaps between these ranges have no attribute in the file, so they are
        // not compared.
        const bool carried = (r <= 30058) || (r >= 30075 && r <= 30102) || (r >= 30119 && r <= 30225) ||
                             (r >= 30243 && r <= 30349) || r >= 30367;
        if (carried) { EXPECT_EQ(other->Reg(r), frame->Reg(r)) << r; }
    }
    for (uint16_t r = 40364; r < 40364 + 49; ++r) EXPECT_EQ(other->Reg(r), frame->Reg(r)) << r;
    EXPECT_EQ(other->Reg(40364 + 55), 0);  // words 49-60 of a block are not kept
    const auto& a = frame->Exchange();
    const auto& b = other->Exchange();
    ASSERT_EQ(b.DayRecords.size(), 3u);
    // Records compare as raw bytes, reserved words included, which is why Archive and Total make
    // every real a number.
    EXPECT_EQ(std::memcmp(b.DayRecords.data(), a.DayRecords.data(), 3 * sizeof(klrtwo::ArchiveStruct)), 0);
    EXPECT_EQ(std::memcmp(b.TotalMonthRecords.data(), a.TotalMonthRecords.data(), 3 * sizeof(klrtwo::ArchiveTotalStruct)), 0);
    EXPECT_EQ(std::memcmp(b.OperatorJournal.data(), a.OperatorJournal.data(), 3 * sizeof(klrtwo::JournalStruct)), 0);
    EXPECT_EQ(other->VersionText, znt ? "ЗНТ-9-02 версия 1.2" : "КЛР-Н90 версия 1.5");
    // The typed "0,25" was read with its comma and is shown with four decimals.
    EXPECT_EQ(other->Control<QLineEdit>("Contract_P2")->text(), "0.2500");
    // Both pressure elements come back: the scale and the current range.
    EXPECT_EQ(other->Control<QComboBox>("TypePressureSensor3")->currentIndex(), 4);
    EXPECT_EQ(other->Control<QComboBox>("CurrentPressureSensor3")->currentIndex(), 2);
    EXPECT_EQ(other->Control<QComboBox>("ImpulseWeight2")->currentText(), "0.25");
    // The fake host counts how often the save name is cleared; these saves and the load cleared it
    // at least once.
    EXPECT_GE(host.saveNameClears, 1);
}

TEST_F(Klr90DataFile, DocumentOutlineAndRootByModel)
{
    Fill(*frame);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(*frame).c_str()));
    // No identification yet: the model is taken for a КЛР-Н60.
    const pugi::xml_node root = doc.child("KLR60");
    ASSERT_TRUE(root);
    std::vector<std::string> sections;
    for (pugi::xml_node c : root.children()) sections.push_back(c.name());
    EXPECT_EQ(sections, (std::vector<std::string>{"CurrentParams", "DeviceSetting", "HourArchive", "DayArchive",
                                                  "MonthArchive", "TotalDayArchive", "TotalMonthArchive",
                                                  "NotStaffArchive", "Journal"}));
    int pressureElements = 0;
    // The TS1_P3 attribute appears under two TypePressureSensor elements: the first holds the type
    // combo's index (4), the second the current combo's (2).
    for (pugi::xml_node c : root.child("DeviceSetting").children("TypePressureSensor")) {
        ++pressureElements;
        EXPECT_STREQ(c.attribute("TS1_P3").value(), pressureElements == 1 ? "4" : "2");
    }
    EXPECT_EQ(pressureElements, 2);
    const pugi::xml_node page = root.child("TotalDayArchive").child("TotalPage");
    // The 32-bit Ton 0x80000000 is written as a signed number, and CHNS 0xFFFFFFFF as "-1".
    EXPECT_STREQ(page.child("General").attribute("Ton").value(), "-2147483648");
    EXPECT_STREQ(root.child("HourArchive").child("HourPage").child("TS1").attribute("CHNS").value(), "-1");

    // The root element follows ModelFlag.
    frame->ModelFlag = ModelKlr90;
    ASSERT_TRUE(doc.load_string(Save(*frame).c_str()));
    EXPECT_TRUE(doc.child("KLR90"));
}

// Files written by hand or by older programs: scaled values read forgivingly,
// counters above 2^31 in either form, NaN and INF, missing groups.
TEST_F(Klr90DataFile, OldAndOddFilesReadAsTheProgramWouldHaveWrittenThem)
{
    frame->Reg(30216) = 77;    // ТС1 t1, kept: the file has no TS1
    frame->Reg(40364 + 3) = 9;  // ТС1 settings, zeroed: the file has no TS1 block
    Load(*frame, R"(<?xml version="1.0"?>
<KLR90 VersionFirmware="old">
  <CurrentParams>
    <General tcold="21,5" Pcold="7" tair="" Ton="4294967295" Wgen="NAN" Qgen="-1.25"/>
    <TS2 t1="-0.125" Wo="-INF"/>
    <Current TS1_t1="4"/>
  </CurrentParams>
  <DeviceSetting>
    <TS2 dt_low="12,5"/>
    <TypePressureSensor TS2_P3="7"/>
    <TypePressureSensor TS2_P3="1"/>
  </DeviceSetting>
  <HourArchive><HourPage><General Year="24" Pcw="6.5535"/><TS2 t1="-12.34"/></HourPage><DayPage/></HourArchive>
</KLR90>)");
    EXPECT_EQ(frame->VersionText, "old");
    // tcold "21,5" is read with its comma and stored in hundredths, 2150. Pcold is stored in
    // ten-thousandths, so 7 gives 70000, which this frame keeps as its low 16 bits. The empty tair
    // gives 0.
    EXPECT_EQ(frame->Reg(30052), 2150);
    EXPECT_EQ(frame->Reg(30053), 4464);  // the low 16 bits of 70000
    EXPECT_EQ(frame->Reg(30054), 0);
    // The unsigned Ton text fills all 32 bits, and NAN and -INF are stored as such.
    EXPECT_EQ(frame->Reg32(30048), 0xFFFFFFFFu);
    EXPECT_TRUE(std::isnan(frame->RegFloat(30046)));
    EXPECT_DOUBLE_EQ(double(CounterToFloat(&frame->Reg(30042))), -1.25);
    // TS2's t1 of −0.125 is −12.5 hundredths and is stored as −13.
    EXPECT_EQ(int16_t(frame->Reg(30243 + 97)), -13);
    EXPECT_TRUE(std::isinf(frame->RegFloat(30303)));
    // Current TS1_t1 "4" lands in register 30476 scaled by 1000.
    EXPECT_EQ(frame->Reg(30476), 4000);
    EXPECT_EQ(frame->Reg(30216), 77);
    EXPECT_EQ(frame->Reg(40364 + 3), 0);
    // The TS2 settings block starts 61 words after TS1's; dt_low "12,5" becomes 1250.
    EXPECT_EQ(frame->Reg(40425 + 2), 1250);
    // TS2's P3 maps to the sixth pair of pressure combos: the first element gives the type, the
    // second the current range.
    EXPECT_EQ(frame->Control<QComboBox>("TypePressureSensor6")->currentIndex(), 7);
    EXPECT_EQ(frame->Control<QComboBox>("CurrentPressureSensor6")->currentIndex(), 1);
    const auto& hours = frame->Exchange().HourRecords;
    ASSERT_EQ(hours.size(), 1u);
    // Pcw 6.5535 fills 16 bits exactly, and t1 −12.34 is −1234 hundredths. The DayPage placed
    // inside HourArchive adds no day record.
    const uint16_t pcw = hours[0].General.Pcw;
    const int16_t t1 = hours[0].Ts[1].t1;
    EXPECT_EQ(pcw, 65535);
    EXPECT_EQ(t1, -1234);
    EXPECT_TRUE(frame->Exchange().DayRecords.empty());
}

TEST_F(Klr90DataFile, RefusalsChangeNothing)
{
    Fill(*frame);
    const std::string before = Save(*frame);
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"<KLR130 VersionFirmware=\"x\"/>", devcommon::kWrongFileStructure},
        {"<KLR90><CurrentParams>", ""},
    };
    // A wrong root element is refused with the structure message. A truncated document throws with
    // any message.
    for (const auto& c : cases) {
        try {
            Load(*frame, c.text);
            ADD_FAILURE() << c.text;
        } catch (const std::exception& e) {
            if (*c.message) { EXPECT_STREQ(e.what(), c.message); }
        }
        // After each refusal the frame saves exactly as before.
        EXPECT_EQ(Save(*frame), before) << c.text;
    }
    // A value that does not convert ends the load there.
    EXPECT_THROW(Load(*frame, "<KLR60><CurrentParams><General SysNS=\"x\"/></CurrentParams></KLR60>"), std::exception);
}

// ---- the ЗНТ-9's file ----------------------------------------------------------------

namespace {

class Znt9DataFile : public Klr90DataFile {
protected:
    void SetUp() override
    {
        // Set before the base SetUp so that it builds the ЗНТ-9's frame.
        znt = true;
        Klr90DataFile::SetUp();
    }
    // Goes through fromUtf8 because some control names hold non-ASCII letters.
    QComboBox* Combo(const char* name) { return frame->Control<QComboBox>(QString::fromUtf8(name)); }
    QString Edit(const char* name) { return frame->Control<QLineEdit>(name)->text(); }
};

}  // namespace

TEST_F(Znt9DataFile, NewFileKeepsTheMiddleChannelBothInputsAndTheSensorCurrents)
{
    Fill(*frame);
    Combo("InversionDin1")->setCurrentIndex(0);
    Combo("InversionDin2")->setCurrentIndex(1);
    frame->Control<QLineEdit>("DelayDin1")->setText("10");
    frame->Control<QLineEdit>("DelayDin2")->setText("20");
    Combo("СontrastRange")->setCurrentIndex(2);
    frame->Control<QLineEdit>("t_intProjTS2")->setText("21.5");
    frame->Control<QLineEdit>("AP_2_2")->setText("A-17");
    const std::string text = Save(*frame);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    const pugi::xml_node root = doc.child("ZNT9");
    ASSERT_TRUE(root);
    // In the file, Vadd2 carries the record's third channel and VaddMiddle its second; no Vadd3 is
    // written.
    const pugi::xml_node general = root.child("HourArchive").child("HourPage").child("General");
    EXPECT_STREQ(general.attribute("Vadd2").value(), "-3.25") << "the third channel, as stored files have it";
    EXPECT_STREQ(general.attribute("VaddMiddle").value(), "2");
    EXPECT_FALSE(general.attribute("Vadd3"));
    const pugi::xml_node settings = root.child("DeviceSetting");
    EXPECT_STREQ(settings.child("InversionDin").attribute("DIN1").value(), "0");
    EXPECT_STREQ(settings.child("InversionDin").attribute("DIN2").value(), "1");
    EXPECT_STREQ(settings.child("DelayDin").attribute("DIN2").value(), "20");
    EXPECT_STREQ(settings.child("LcdCalibration").attribute("СontrastRange").value(), "2");
    EXPECT_STREQ(settings.child("InternalSerial").attribute("InternalSerial").value(), "A-17");
    EXPECT_STREQ(settings.child("Efficiency").attribute("t_intProjTS2").value(), "21.5");
    // Efficiency is written as the last settings element.
    EXPECT_STREQ(settings.last_child().name(), "Efficiency");

    auto other = NewFrame();
    Load(*other, text);
    const auto& hour = other->Exchange().HourRecords.at(0);
    // Loading puts VaddMiddle back into Vadd2 and the file's Vadd2 into Vadd3.
    const float v[3] = {hour.General.Vadd1, hour.General.Vadd2, hour.General.Vadd3};
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{1, 2, -3.25f}));
    const uint16_t t2 = hour.General.Tadd2, t2was = frame->Exchange().HourRecords[0].General.Tadd2;
    EXPECT_EQ(t2, t2was);
    const float total2 = other->Exchange().TotalDayRecords.at(0).General.Vadd2;
    EXPECT_EQ(total2, 0.125f);
    EXPECT_EQ(other->Control<QComboBox>("InversionDin1")->currentIndex(), 0);
    EXPECT_EQ(other->Control<QComboBox>("InversionDin2")->currentIndex(), 1);
    EXPECT_EQ(other->Control<QLineEdit>("DelayDin1")->text(), "10");
    EXPECT_EQ(other->Control<QLineEdit>("DelayDin2")->text(), "20");
    EXPECT_EQ(other->Control<QComboBox>("CurrentPressureSensor3")->currentIndex(), 2);
    EXPECT_EQ(other->Control<QComboBox>(QString::fromUtf8("СontrastRange"))->currentIndex(), 2);
    // The loaded setting is shown with two decimals.
    EXPECT_EQ(other->Control<QLineEdit>("t_intProjTS2")->text(), "21.50");
    // The efficiency indicators came with the current values and are shown.
    EXPECT_EQ(other->Control<QLineEdit>("EnergyEffectTS1")->text(), "1234.500");
}

// Files as the ЗНТ-9's stored files are: the middle additional channel and
// the second discrete input have no attributes of their own.
TEST_F(Znt9DataFile, OldFilesLoadAsBefore)
{
    frame->Control<QLineEdit>("DelayDin2")->setText("kept");
    // A DINA attribute is not read; only DIN1 and DIN2 name inputs.
    Load(*frame, R"(<?xml version="1.0"?>
<ZNT9 VersionFirmware="ЗНТ-9-01 версия 1.0">
  <DeviceSetting>
    <InversionDin DIN1="1" DINA="0"/>
    <DelayDin DIN1="35"/>
  </DeviceSetting>
  <HourArchive>
    <HourPage><General Vadd1="1.5" Vadd2="9.25" Tadd1="3" Tadd2="70"/></HourPage>
    <HourPage><General Vadd1="2" VaddMiddle="4" Vadd2="6"/></HourPage>
  </HourArchive>
  <TotalMonthArchive><TotalPage><General Vadd2="0.5" Tadd2="-1"/></TotalPage></TotalMonthArchive>
</ZNT9>)");
    EXPECT_EQ(frame->Control<QComboBox>("InversionDin1")->currentIndex(), 1);
    EXPECT_EQ(frame->Control<QComboBox>("InversionDin2")->currentIndex(), 1) << "the one DIN1 serves both inputs";
    EXPECT_EQ(frame->Control<QLineEdit>("DelayDin1")->text(), "35");
    EXPECT_EQ(frame->Control<QLineEdit>("DelayDin2")->text(), "35");
    const auto& hours = frame->Exchange().HourRecords;
    ASSERT_EQ(hours.size(), 2u);
    const float old[3] = {hours[0].General.Vadd1, hours[0].General.Vadd2, hours[0].General.Vadd3};
    // Without VaddMiddle, the file's Vadd2 fills both Vadd2 and Vadd3, and Tadd2 fills both Tadd2
    // and Tadd3. With VaddMiddle, VaddMiddle fills Vadd2 and the file's Vadd2 fills Vadd3.
    EXPECT_EQ(std::vector<float>(old, old + 3), (std::vector<float>{1.5f, 9.25f, 9.25f}));
    const uint16_t tadd[2] = {hours[0].General.Tadd2, hours[0].General.Tadd3};
    EXPECT_EQ(std::vector<uint16_t>(tadd, tadd + 2), (std::vector<uint16_t>{70, 70}));
    const float mixed[3] = {hours[1].General.Vadd1, hours[1].General.Vadd2, hours[1].General.Vadd3};
    EXPECT_EQ(std::vector<float>(mixed, mixed + 3), (std::vector<float>{2, 4, 6}));
    const auto& total = frame->Exchange().TotalMonthRecords.at(0).General;
    const float tv[2] = {total.Vadd2, total.Vadd3};
    const uint32_t tt[2] = {total.Tadd2, total.Tadd3};
    // Totals follow the same rule, and Tadd2 "-1" is stored as all ones.
    EXPECT_EQ(std::vector<float>(tv, tv + 2), (std::vector<float>{0.5f, 0.5f}));
    EXPECT_EQ(std::vector<uint32_t>(tt, tt + 2), (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu}));

    // Neither input named: the inversions lose their choice, the delays keep their text.
    Load(*frame, R"(<ZNT9><DeviceSetting><InversionDin DINA="1"/><DelayDin DINA="5"/></DeviceSetting></ZNT9>)");
    // A combo with no choice has index −1.
    EXPECT_EQ(frame->Control<QComboBox>("InversionDin1")->currentIndex(), -1);
    EXPECT_EQ(frame->Control<QComboBox>("InversionDin2")->currentIndex(), -1);
    EXPECT_EQ(frame->Control<QLineEdit>("DelayDin2")->text(), "35");
}

TEST_F(Znt9DataFile, ScaledValuesThatDoNotFitAreRefused)
{
    // tcold is signed hundredths in 16 bits: 327.67 gives 32767 and fits, 327.68 gives 32768 and
    // does not, and −327.68 gives −32768 (0x8000). Pcold is unsigned ten-thousandths: 6.5535 gives
    // 65535 and fits, while 7 and any negative value do not.
    struct Case {
        const char* general;
        uint16_t reg;
        bool refused;     // the register keeps 7
        uint16_t stored;
    } cases[] = {
        {R"(tcold="327.67")", 30052, false, 32767},
        {R"(tcold="327.68")", 30052, true, 0},
        {R"(tcold="-327.68")", 30052, false, 0x8000},
        {R"(Pcold="6.5535")", 30053, false, 65535},
        {R"(Pcold="7")", 30053, true, 0},
        {R"(Pcold="-0.001")", 30053, true, 0},
        {R"(tair="x")", 30054, false, 0},  // not a number: what the forgiving reading makes of it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.general);
        frame->Reg(c.reg) = 7;
        const std::string text =
            std::string("<ZNT9><CurrentParams><General ") + c.general + "/></CurrentParams></ZNT9>";
        if (c.refused) {
            EXPECT_THROW(Load(*frame, text), EConvertError);
            EXPECT_EQ(frame->Reg(c.reg), 7);
        } else {
            Load(*frame, text);
            EXPECT_EQ(frame->Reg(c.reg), c.stored);
        }
    }
    // TS2's t1 of 400 would be 40000 hundredths, past 32767.
    EXPECT_THROW(Load(*frame, R"(<ZNT9><CurrentParams><TS2 t1="400"/></CurrentParams></ZNT9>)"), EConvertError);
}

// What a read-all brings, every register set, goes into a file that a fresh
// frame loads and saves again unchanged.
TEST_P(TwinDataFile, SaveLoadSaveOfAFrameReadFromTheInstrument)
{
    sim::TKlrTwoInstrument dev;
    sim::TZnt9Instrument zntDev;  // the ЗНТ-9's identification
    // Distinct values in every input and holding register, so any word lost or moved changes the
    // saved text.
    for (uint16_t r = 30001; r < 30001 + 542; ++r) dev.Reg(r) = uint16_t(r * 7 + 3);
    for (uint16_t r = 40001; r < 40001 + 574; ++r) dev.Reg(r) = uint16_t(r % 5);
    host.pool.answerSynchronously = true;
    // When znt is set, requests whose second byte is 17 go to the ЗНТ-9 model, so identification
    // names the ЗНТ-9. Every other request goes to the common register model.
    host.pool.responder = [this, &dev, &zntDev](const sim::Bytes& request, TRequestId) {
        return znt && request[1] == 17 ? zntDev.Answer(request) : dev.Answer(request);
    };
    // Answers are given synchronously, so ReadAll completes within the call; TransferState 0 and
    // the last chunk's register confirm it.
    host.Attach(frame);
    frame->ReadAll();
    ASSERT_EQ(frame->TransferState, 0);
    ASSERT_EQ(frame->Reg(30494), dev.RegValue(30494));  // the last chunk came
    // Adds a month record so that section has a page to carry.
    frame->Exchange().MonthRecords.push_back(Archive(3));
    const std::string first = Save(*frame);
    ASSERT_NE(first.find(znt ? "<ZNT9 " : "<KLR90 "), std::string::npos);  // identified on the way

    // A load leaves the model as the frame's identification found it.
    auto other = NewFrame();
    // The root element depends on ModelFlag, so the fresh frame takes the read frame's model
    // before loading.
    other->ModelFlag = frame->ModelFlag;
    Load(*other, first);
    const std::string second = Save(*other);
    EXPECT_TRUE(second == first) << FirstDifference(first, second);
}

// A value that no field of its kind holds ends the load with the conversion
// error naming the text, be it on a record page, in the current values or in
// a typed setting; nothing of it reaches the frame. Records and current
// values may say "NAN" and "INF", which a save writes for an instrument's own
// values; a setting the engineer could have typed may not.
TEST_F(Znt9DataFile, ValuesNoFieldHoldsAreRefusedWhereverTheyStand)
{
    const struct {
        const char* body;
        const char* text;
    } cases[] = {
        {R"(<HourArchive><HourPage><TS1 t1="400"/></HourPage></HourArchive>)", "400"},
        {R"(<DayArchive><DayPage><TS2 P1="7"/></DayPage></DayArchive>)", "7"},
        {R"(<HourArchive><HourPage><General Qgen="1e40"/></HourPage></HourArchive>)", "1e40"},
        {R"(<CurrentParams><General Wgen="1e40"/></CurrentParams>)", "1e40"},
        {R"(<CurrentParams><General Qgen="3e9"/></CurrentParams>)", "3e9"},
        {R"(<DeviceSetting><Efficiency PriceEnergy="1e40"/></DeviceSetting>)", "1e40"},
        {R"(<DeviceSetting><Efficiency PriceEnergy="INF"/></DeviceSetting>)", "INF"},
        {R"(<DeviceSetting><Efficiency WoProjTS1="NAN"/></DeviceSetting>)", "NAN"},
    };
    // The saved text that each refused load is compared against.
    const std::string before = Save(*frame);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        try {
            Load(*frame, std::string("<ZNT9>") + c.body + "</ZNT9>");
            ADD_FAILURE() << "loaded";
        } catch (const EConvertError& e) {
            // The error message must quote the offending text.
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.text + "\""), std::string::npos) << e.what();
        }
        EXPECT_EQ(Save(*frame), before);
    }
    // The instrument's own special values come back as they went.
    Load(*frame, R"(<ZNT9><CurrentParams><General Wgen="NAN" Gadd1="-INF"/></CurrentParams>
                    <HourArchive><HourPage><General Qgen="INF"/></HourPage></HourArchive></ZNT9>)");
    // NAN and INF given in records and current values load as special values.
    float wgen, gadd1;
    std::memcpy(&wgen, &frame->Reg(30046), sizeof wgen);
    std::memcpy(&gadd1, &frame->Reg(30087), sizeof gadd1);
    EXPECT_TRUE(std::isnan(wgen));
    EXPECT_EQ(gadd1, -INFINITY);
    const float qgen = frame->Exchange().HourRecords.at(0).General.Qgen;
    EXPECT_EQ(qgen, INFINITY);
}

// An up-down shows and saves a position of its range, whether a file or an
// answer of the instrument gave it a value outside.
TEST_F(Znt9DataFile, UpDownsShowAndSaveAPositionOfTheirRange)
{
    const struct {
        const char* element;
        const char* attribute;
        const char* loaded;
        const char* edit;
        const char* shown;
    } cases[] = {
        {"UartPort1", "NetAddress", "0", "NetAddress1", "1"},
        {"UartPort2", "NetAddress", "300", "NetAddress2", "247"},
        {"UartPort1", "PacketDelay", "-1", "PacketDelay1", "0"},
        {"Time", "TimeCorrection", "-31", "TimeCorrection", "-30"},
        {"ExpenseFilter", "Value", "0", "ExpenseFilter", "1"},
        {"ExpenseFilter", "Value", "8", "ExpenseFilter", "8"},
    };
    // Loaded values are clamped to the up-down's range, and the save writes the clamped value. A
    // network address goes from 0 to 1 and from 300 to 247, the packet delay from −1 to 0, the
    // time correction from −31 to −30, and the filter from 0 to 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.attribute + "=" + c.loaded);
        Load(*frame, std::string("<ZNT9><DeviceSetting><") + c.element + " " + c.attribute + "=\"" + c.loaded +
                         "\"/></DeviceSetting></ZNT9>");
        EXPECT_EQ(Edit(c.edit).toStdString(), c.shown);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(Save(*frame).c_str()));
        EXPECT_STREQ(doc.child("ZNT9").child("DeviceSetting").child(c.element).attribute(c.attribute).value(), c.shown);
    }

    // Registers outside the ranges, as an instrument may answer them.
    sim::TKlrTwoInstrument dev;
    sim::TZnt9Instrument zntDev;
    dev.Reg(40491) = 0;      // network address of port 1, range 1..247
    dev.Reg(40495) = 65535;  // network address of port 2
    dev.Reg(40211) = 0;      // filter depth, range 1..8
    host.pool.answerSynchronously = true;
    host.pool.responder = [&dev, &zntDev](const sim::Bytes& request, TRequestId) {
        return request[1] == 17 ? zntDev.Answer(request) : dev.Answer(request);
    };
    host.Attach(frame);
    frame->ReadAll();
    ASSERT_EQ(frame->TransferState, 0);
    // Register values outside the range are clamped the same way after ReadAll.
    EXPECT_EQ(Edit("NetAddress1"), "1");
    EXPECT_EQ(Edit("NetAddress2"), "247");
    EXPECT_EQ(Edit("ExpenseFilter"), "1");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(Save(*frame).c_str()));
    EXPECT_STREQ(doc.child("ZNT9").child("DeviceSetting").child("UartPort1").attribute("NetAddress").value(), "1");
    EXPECT_STREQ(doc.child("ZNT9").child("DeviceSetting").child("ExpenseFilter").attribute("Value").value(), "1");
}

// A second discrete input saved without a value comes back without one; only
// a file with no "DIN2" at all is an old file whose "DIN1" serves both.
TEST_F(Znt9DataFile, AnEmptySecondInputComesBackEmpty)
{
    Combo("InversionDin1")->setCurrentIndex(1);
    // No choice and empty text are saved as DIN2="-1" and DIN2="".
    Combo("InversionDin2")->setCurrentIndex(-1);
    frame->Control<QLineEdit>("DelayDin1")->setText("7");
    frame->Control<QLineEdit>("DelayDin2")->setText("");
    const std::string text = Save(*frame);

    auto other = NewFrame();
    // Values set before the load show that the empty DIN2 overwrites them rather than falling back
    // to DIN1.
    other->Control<QComboBox>("InversionDin2")->setCurrentIndex(0);
    other->Control<QLineEdit>("DelayDin2")->setText("12");
    Load(*other, text);
    EXPECT_EQ(other->Control<QComboBox>("InversionDin1")->currentIndex(), 1);
    EXPECT_EQ(other->Control<QComboBox>("InversionDin2")->currentIndex(), -1);
    EXPECT_EQ(other->Control<QLineEdit>("DelayDin1")->text(), "7");
    EXPECT_EQ(other->Control<QLineEdit>("DelayDin2")->text(), "");
    EXPECT_NE(text.find(R"(<InversionDin DIN1="1" DIN2="-1" />)"), std::string::npos);
    EXPECT_NE(text.find(R"(<DelayDin DIN1="7" DIN2="" />)"), std::string::npos);
}
