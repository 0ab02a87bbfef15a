/*
 * Checks that the frame's XML save and load carry archive records, journals, calibration rows,
 * contour blocks and page controls through a round trip, and that bad or foreign files are
 * refused. The fixture puts its own save-select form, with the frame tables' visible mask, into
 * the global before it builds a frame, and stops each frame's poll timer. It restores the global
 * on tear-down. Save answers the save prompt with Accepted and captures the text; Load builds a
 * fresh frame and reads that text. Packed records are compared as raw bytes through Bytes, so NaN
 * values can be checked too.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPalette>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>

#include "widgets/biteditcombobox.h"
#include "services/saveselect.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/klr100/klr100frame.h"
#include "util/klrutil.h"
#include "platform/exception.h"
#include "tests/main/testsupport.h"

using namespace KLR_100_namespace;

namespace {

// Records with a distinct byte pattern; the reserved bytes, which the file
// does not carry, zero.
template <class T>
T Pattern(int seed)
{
    // Zero-initialised first, so no byte is left indeterminate, although the loop below then
    // overwrites every byte.
    T r{};
    auto* p = reinterpret_cast<uint8_t*>(&r);
    // Byte i gets seed + 7·i, truncated to 8 bits. For seed 1, bytes 0, 1 and 2 are 1, 8 and 15,
    // and byte 37 wraps from 260 to 4.
    for (size_t i = 0; i < sizeof r; ++i) p[i] = uint8_t(seed + i * 7);
    return r;
}
// Eight consecutive reals of a packed part (they need not be aligned).
void PutReals(void* at, float first, float step)
{
    // Value k is first + step·k. For Tidy's -3 and 1.25 this gives -3, -1.75, -0.5, 0.75, 2, 3.25,
    // 4.5 and 5.75.
    for (int k = 0; k < 8; ++k) {
        const float v = first + step * float(k);
        // Each value fills four bytes in host order, at offsets 0, 4, … 28 from the given address.
        std::memcpy(static_cast<uint8_t*>(at) + 4 * k, &v, 4);
    }
}
// Overwrites the first 32 bytes of the contour part with PutReals values and zeroes its Reserved
// bytes, so the round trip has nothing to lose there.
template <class Contour>
void Tidy(Contour& c)
{
    // Small reals, no accidental NaN patterns.
    PutReals(&c, -3.0f, 1.25f);
    std::memset(c.Reserved, 0, sizeof c.Reserved);
}
// Reserved bytes are zeroed after the pattern is laid down, because the file does not carry them
// and they come back as zero.
HourArchiveVaultStruct Hour(int seed)
{
    auto r = Pattern<HourArchiveVaultStruct>(seed);
    std::memset(r.General.Reserved, 0, sizeof r.General.Reserved);
    for (auto& c : r.Conture) Tidy(c);
    return r;
}
// Like Hour, and it also places eight reals from Qo_tot: 1000000 up to 1000007. All of them are
// below 2^24, so each is exact as a float.
DayArchiveVaultStruct Day(int seed)
{
    auto r = Pattern<DayArchiveVaultStruct>(seed);
    std::memset(r.General.Reserved, 0, sizeof r.General.Reserved);
    for (auto& c : r.Conture) {
        Tidy(c);
        PutReals(reinterpret_cast<uint8_t*>(&c) + offsetof(DayContourPart, Qo_tot), 1e6f, 1.0f);
    }
    return r;
}

// Each test gets a fresh frame built against the fixture's own save-select form, so no test sees
// state that another test left behind.
class Klr100DataFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings go back to their defaults before the frame is built, so every frame starts from
        // the same stored state.
        test::ResetSettings();
        saved = SaveSelectForm;
        // The frame is built after this swap, so the frame sees the fixture's form and its visible
        // mask.
        SaveSelectForm = &form;
        form.SetVisibleMask(KLR100FrameTables().VisibleMask);
        frame = std::make_unique<TKLR100_Frame>(nullptr);
        // The poll timer is stopped so that no exchange with an instrument runs while the test
        // works the frame.
        frame->PollTimer->stop();
    }
    void TearDown() override
    {
        // The frame is destroyed first, while the fixture's form is still the one installed in the
        // global.
        frame.reset();
        SaveSelectForm = saved;
    }
    std::string Save(TKLR100_Frame& f)
    {
        // One Accepted result is queued for the dialog the save may show, so the save runs without
        // waiting for a user.
        test::Prompts().dialogResults = {QDialog::Accepted};
        std::ostringstream out;
        f.SaveToStream(out);
        return out.str();
    }
    std::unique_ptr<TKLR100_Frame> Load(const std::string& text)
    {
        auto f = std::make_unique<TKLR100_Frame>(nullptr);
        f->PollTimer->stop();
        std::istringstream in(text);
        f->LoadFromStream(in);
        return f;
    }
    template <class T>
    static std::string Bytes(const std::vector<T>& v)
    {
        // Gives the vector's memory as a byte string, for comparisons that operator== on floats
        // would get wrong.
        return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
    }

    TSaveSelectForm form;
    TSaveSelectForm* saved = nullptr;
    std::unique_ptr<TKLR100_Frame> frame;
};

}  // namespace

TEST_F(Klr100DataFile, RecordsAndContourValuesComeBackWhole)
{
    auto& e = frame->Exchange();
    // Two records of each archive kind, with seeds 0–1, 10–11 and 20–21, so that no two records
    // share a pattern.
    for (int i = 0; i < 2; ++i) {
        e.HourRecords.push_back(Hour(i));
        e.DayRecords.push_back(Day(i + 10));
        e.MonthRecords.push_back(Day(i + 20));
    }
    // Edge values follow: a negative temperature, an all-ones counter, NaN, negative infinity and
    // 32-bit words with the top bit set.
    e.HourRecords[0].Conture[1].t1 = -1;
    e.HourRecords[0].Conture[2].CHNS = 0xFFFFFFFFu;
    e.HourRecords[1].Conture[3].Qo = std::numeric_limits<float>::quiet_NaN();
    e.HourRecords[1].Conture[3].Qgvs = -std::numeric_limits<float>::infinity();
    // 0x80000005 is saved as signed: 2147483653 − 2^32 = -2147483643, which the save text is
    // checked for below.
    e.DayRecords[0].Conture[3].TCwork_tot = 0x80000005u;
    e.DayRecords[1].General.Toff_tot = 0xFFFFFFF0u;
    JournalStruct j{};
    // Index 0xABC is 2748 in decimal, which the save text is checked for below.
    j.Year = 23, j.Index = 0xABC, j.Type = 2, j.OldVal = 1, j.NewVal = 0x80000000u;
    e.NotStaffRecords = {j, j};
    e.JournalRecords = {j};
    frame->CalibrationRecords = {{32767.5, 1, 2, 3, 4, 5, 6, 100}};
    // Contour 3: negative counters, a working time past 2^31, its scheme 1.5 in ГДж.
    TsCurrentBlock& b = e.ContureCurrent[2];
    // The counter at the block's start is saved as Qsumm="-4.75".
    FloatToCounter(b.data(), -4.75);
    const uint32_t work = 0x80000001u;
    // A working time past 2^31 at byte 108 of the block, written unaligned through memcpy.
    std::memcpy(reinterpret_cast<uint8_t*>(b.data()) + 108, &work, 4);
    const int16_t t1 = -550;
    // Temperature in hundredths at byte 130: -550 is shown on the loaded page as "-5.50".
    std::memcpy(reinterpret_cast<uint8_t*>(b.data()) + 130, &t1, 2);
    b[73] = 0x85;

    const std::string text = Save(*frame);
    // Contour index 3 of the second hour record appears as TC_4: the element names count from one.
    EXPECT_NE(text.find("<TC_4 Qo=\"NAN\" Qgvs=\"-INF\""), std::string::npos);
    EXPECT_NE(text.find("TCwork_tot=\"-2147483643\""), std::string::npos);
    // ContureCurrent[2] is saved as ThermoConture_3, for the same reason.
    EXPECT_NE(text.find("<ThermoConture_3 Qsumm=\"-4.75\""), std::string::npos);
    EXPECT_NE(text.find("Index=\"2748\" Type=\"2\""), std::string::npos);

    auto loaded = Load(text);
    auto& l = loaded->Exchange();
    // Sizes are checked first, so a lost or extra record is reported as a count and not as a long
    // byte difference.
    EXPECT_EQ(Bytes(l.HourRecords).size(), Bytes(e.HourRecords).size());
    // NaN compares unequal to itself: compare the bytes.
    EXPECT_EQ(Bytes(l.HourRecords), Bytes(e.HourRecords));
    EXPECT_EQ(Bytes(l.DayRecords), Bytes(e.DayRecords));
    EXPECT_EQ(Bytes(l.MonthRecords), Bytes(e.MonthRecords));
    EXPECT_EQ(Bytes(l.NotStaffRecords), Bytes(e.NotStaffRecords));
    EXPECT_EQ(Bytes(l.JournalRecords), Bytes(e.JournalRecords));
    EXPECT_EQ(Bytes(loaded->CalibrationRecords), Bytes(frame->CalibrationRecords));
    // The current block holds no floats that can be NaN, so its words are compared directly.
    EXPECT_EQ(l.ContureCurrent[2], e.ContureCurrent[2]);
    EXPECT_EQ(loaded->Control<QLineEdit>("VersionFirmware")->text(), "");

    // The contour page shows the loaded scheme and unit.
    for (QTreeWidgetItemIterator it(loaded->SelectTree); *it; ++it)
        if ((*it)->text(0) == "Тепловая система 3") {
            loaded->SelectTree->setCurrentItem(*it);
            break;
        }
    EXPECT_EQ(loaded->Control<QLineEdit>("ShemeCurrent")->text().toStdString(), "1.5  ГДж");
    EXPECT_EQ(loaded->Control<QLineEdit>("t1Current")->text().toStdString(), "-5.50");
}

TEST_F(Klr100DataFile, OlderFilesLoadAndOtherModelsAreRefused)
{
    // A file written before the scheme word was kept: the word stays as it was.
    auto& e = frame->Exchange();
    // The scheme byte is set before a file that has no scheme word is loaded, so the load must
    // leave it as it was.
    e.ContureCurrent[0][73] = 0x81;
    // A day record is present so the test can show that a file without a day section empties the
    // list.
    e.DayRecords.push_back(Day(3));
    const char* old = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                      "<KLR100 VersionFirmware=\"KLR-Н100.1.0 версия 2.3\">\r\n"
                      "    <CurrentParams>\r\n"
                      "        <ThermoConture_1 Qgvs=\"12.5\" t2=\"23,45\"/>\r\n"
                      "    </CurrentParams>\r\n"
                      "    <HourArchive>\r\n"
                      "        <HourPage><General Year=\"23\" Month=\"12\"/><TC_2 Qo=\"1.5\"/></HourPage>\r\n"
                      "        <Comment/>\r\n"
                      "        <HourPage><General Date=\"2\"/></HourPage>\r\n"
                      "    </HourArchive>\r\n"
                      "</KLR100>\r\n";
    std::istringstream in(old);
    frame->LoadFromStream(in);
    EXPECT_EQ(e.ContureCurrent[0][73], 0x81);
    // Qgvs="12.5" is stored as a counter at byte 16 of contour 1's block.
    EXPECT_EQ(CounterToFloat(reinterpret_cast<const uint8_t*>(e.ContureCurrent[0].data()) + 16), 12.5);
    int16_t t2;
    std::memcpy(&t2, reinterpret_cast<const uint8_t*>(e.ContureCurrent[0].data()) + 132, 2);
    // "23,45", with a comma for the decimal point, is read as 23.45 and stored in hundredths,
    // 2345, at byte 132.
    EXPECT_EQ(t2, 2345);
    EXPECT_TRUE(e.DayRecords.empty());  // no section: emptied
    // The Comment element between the pages is skipped, so the two HourPage elements give exactly
    // two records.
    ASSERT_EQ(e.HourRecords.size(), 2u);
    // The second page inherits what it lacks from the first.
    EXPECT_EQ(e.HourRecords[1].General.Month, 12);
    EXPECT_EQ(e.HourRecords[1].General.Date, 2);
    const float qo = e.HourRecords[1].Conture[1].Qo;  // a packed field, copied before it is compared
    EXPECT_EQ(qo, 1.5f);
    // The firmware version attribute of the root element becomes VersionText.
    EXPECT_EQ(frame->VersionText, "KLR-Н100.1.0 версия 2.3");

    std::istringstream other("<?xml version=\"1.0\"?><KLR120 VersionFirmware=\"x\"/>");
    // A different root element makes the load throw, and the checks below show that nothing from
    // that file was applied.
    EXPECT_THROW(frame->LoadFromStream(other), std::exception);
    EXPECT_EQ(e.HourRecords.size(), 2u);
    EXPECT_EQ(frame->VersionText, "KLR-Н100.1.0 версия 2.3");
}

TEST_F(Klr100DataFile, PageValuesTravelByTheirControls)
{
    frame->Control<QLineEdit>("SerialNumber")->setText("00012345");
    frame->Control<QLineEdit>("ObjectName")->setText("Котельная");
    frame->Control<QLineEdit>("t_ColdWaterCurrent")->setText("5.25");
    frame->Control<QCheckBox>("ProtectSetup")->setChecked(true);
    frame->Control<devcommon::TUpDown>("UpDownTimeCorrection")->SetPosition(-7);
    // Flags 0x25 are 37 in decimal, which is what the DOUT element is checked to hold.
    dynamic_cast<TBitEditComboBox*>(frame->ControlWidget("DiscretteOutput"))->SetBitFlags(0x25);
    const std::string text = Save(*frame);
    // The contours' elements stand between the masks and the clock.
    EXPECT_LT(text.find("<DOUT>37</DOUT>"), text.find("<ThermoConture_1"));
    EXPECT_LT(text.find("<ThermoConture_4"), text.find("<CurrentDate>"));
    auto loaded = Load(text);
    EXPECT_EQ(loaded->Control<QLineEdit>("SerialNumber")->text(), "00012345");
    EXPECT_EQ(loaded->Control<QLineEdit>("ObjectName")->text(), "Котельная");
    EXPECT_EQ(loaded->Control<QLineEdit>("t_ColdWaterCurrent")->text(), "5.25");
    // The total work time was never set, so it comes back empty.
    EXPECT_EQ(loaded->Control<QLineEdit>("TotalWorkTime")->text(), "");
    EXPECT_TRUE(loaded->Control<QCheckBox>("ProtectSetup")->isChecked());
    // The up-down position -7 comes back through the TimeCorrection edit.
    EXPECT_EQ(loaded->Control<QLineEdit>("TimeCorrection")->text(), "-7");
    EXPECT_EQ(dynamic_cast<TBitEditComboBox*>(loaded->ControlWidget("DiscretteOutput"))->BitFlags(), 0x25);
}

TEST_F(Klr100DataFile, ContourSettingsTravelWholeAndOnlyWhatTheFileHas)
{
    auto& e = frame->Exchange();
    // Writes v's raw bytes, sizeof v of them, at a byte offset into the block, since the block's
    // fields need not be aligned.
    auto put = [](auto& block, int offset, auto v) {
        std::memcpy(reinterpret_cast<uint8_t*>(block.data()) + offset, &v, sizeof v);
    };
    auto& b = e.ContureSettings[2];
    put(b, 0, uint16_t(9));
    put(b, 14, 1.02f);
    // -1 in hundredths is saved as -0.00999999977648258: the float nearest -0.01, printed at
    // double precision.
    put(b, 94, int16_t(-1));          // t_hi1
    put(b, 124, uint16_t(65535));     // P_low1
    put(b, 34, 0.3f);                 // g_Contract1
    // Thirty words from byte 130 to byte 188, word k holding k mod 7. Word 132 therefore holds 1
    // and word 134 holds 2.
    for (int k = 0; k < 30; ++k) put(b, 130 + 2 * k, uint16_t(k % 7));
    put(b, 216, uint16_t(5));         // the last contour reaction word, reserved on the page
    put(b, 230, 0x80000001u);         // event 3's channel mask
    const std::string text = Save(*frame);
    EXPECT_NE(text.find("t_hi1=\"-0.00999999977648258\""), std::string::npos);
    EXPECT_NE(text.find("g_Contract1=\"0.300000011920929\""), std::string::npos);
    // 0x80000001 is saved signed, as -2147483647.
    EXPECT_NE(text.find("EventChanelMask_3=\"-2147483647\""), std::string::npos);
    auto loaded = Load(text);
    EXPECT_EQ(loaded->Exchange().ContureSettings, e.ContureSettings);

    // Only the groups a file has change their words.
    auto& l = loaded->Exchange().ContureSettings[2];
    // This file sets only Kpr and one reaction, Reaction_02, on contour 3.
    std::istringstream partial("<?xml version=\"1.0\"?><KLR100><DeviceSetting>"
                               "<ThermoConture_3 Kpr=\"1\"><ChanelReaction Reaction_02=\"6\"/></ThermoConture_3>"
                               "</DeviceSetting></KLR100>");
    loaded->LoadFromStream(partial);
    auto word = [&l](int offset) {
        uint16_t v;
        std::memcpy(&v, reinterpret_cast<const uint8_t*>(l.data()) + offset, 2);
        return v;
    };
    // Reaction_02 lands at byte 134 (2 becomes 6). Byte 132 keeps 1, byte 216 keeps 5 and byte 0
    // keeps 9, because the file does not name them.
    EXPECT_EQ(word(134), 6);
    EXPECT_EQ(word(132), 1);
    EXPECT_EQ(word(216), 5);
    EXPECT_EQ(word(0), 9);
}

TEST_F(Klr100DataFile, InstrumentSettingsTravelByTheirControls)
{
    frame->Control<QComboBox>("ImpulseWeight2")->setEditText("0.0025");
    frame->Control<QLineEdit>("Gmin3")->setText("0.75");
    frame->Control<QComboBox>("ChanelT8")->setCurrentIndex(3);
    frame->Control<QComboBox>("ReverseChanel2")->setCurrentIndex(8);
    frame->Control<QLineEdit>("KP_4")->setText("20057");
    frame->Control<QLineEdit>("ColdWaterPWinter")->setText("1.500");
    frame->Control<QDateEdit>("WinterPeriodStart")->setDate(QDate(2000, 10, 15));
    const std::string text = Save(*frame);
    // The KP_4 control is written under the attribute name AP_4.
    EXPECT_NE(text.find("AP_4=\"20057\""), std::string::npos);
    auto loaded = Load(text);
    EXPECT_EQ(loaded->Control<QComboBox>("ImpulseWeight2")->currentText(), "0.0025");
    EXPECT_EQ(loaded->Control<QLineEdit>("Gmin3")->text(), "0.75");
    EXPECT_EQ(loaded->Control<QComboBox>("ChanelT8")->currentIndex(), 3);
    // ChanelT7 was never chosen, so it loads with no selection.
    EXPECT_EQ(loaded->Control<QComboBox>("ChanelT7")->currentIndex(), -1);
    EXPECT_EQ(loaded->Control<QComboBox>("ReverseChanel2")->currentIndex(), 8);
    EXPECT_EQ(loaded->Control<QLineEdit>("KP_4")->text(), "20057");
    EXPECT_EQ(loaded->Control<QLineEdit>("ColdWaterPWinter")->text(), "1.500");
    EXPECT_EQ(loaded->Control<QDateEdit>("WinterPeriodStart")->date(), QDate(2000, 10, 15));
}

TEST_F(Klr100DataFile, AFilesPppPasswordFillsOnlyThePppPassword)
{
    frame->Control<QLineEdit>("Password")->setText("********");
    frame->Control<QLineEdit>("PPPPassword")->setText("secret");
    frame->Control<QLineEdit>("ApnString")->setText("apn");
    frame->Control<QComboBox>("Param2Condition4")->setCurrentIndex(104);
    const std::string text = Save(*frame);
    // The PPP password text is never written into the file.
    EXPECT_EQ(text.find("secret"), std::string::npos);  // never written
    std::string withPassword = text;
    // Nine characters is the length of APN="apn". The replacement adds a PPPPassword attribute
    // right after it.
    withPassword.replace(withPassword.find("APN=\"apn\""), 9, "APN=\"apn\" PPPPassword=\"gprs\"");
    auto loaded = Load(withPassword);
    EXPECT_EQ(loaded->Control<QLineEdit>("PPPPassword")->text(), "gprs");
    // The file's PPP password does not fill the general password field, which loads empty.
    EXPECT_EQ(loaded->Control<QLineEdit>("Password")->text(), "");
    EXPECT_EQ(loaded->Control<QComboBox>("Param2Condition4")->currentIndex(), 104);
}

TEST_F(Klr100DataFile, ChannelDiagnosesComeBackWithTheirColours)
{
    frame->ShowDiagnosis("V_Error2", 1);
    frame->ShowDiagnosis("t_Error8", 0);
    frame->Control<QLineEdit>("Resistance8")->setText("107.791");
    frame->Control<QLineEdit>("SysError11")->setText("3");
    const std::string text = Save(*frame);
    auto loaded = Load(text);
    auto* v2 = loaded->Control<QComboBox>("V_Error2");
    EXPECT_EQ(v2->currentIndex(), 1);
    // Diagnosis 1 shows red text and diagnosis 0 shows black, and both colours come back with the
    // load.
    EXPECT_EQ(v2->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(loaded->Control<QComboBox>("t_Error8")->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(loaded->Control<QComboBox>("V_Error1")->currentIndex(), -1);  // none chosen in the file
    EXPECT_EQ(loaded->Control<QLineEdit>("Resistance8")->text(), "107.791");
    EXPECT_EQ(loaded->Control<QLineEdit>("SysError11")->text(), "3");
}

// A value element with no text holds no value, not even an empty text: the
// load stops on it with the conversion error, whatever its form; what came
// before it stays applied and nothing after it is read.
TEST_F(Klr100DataFile, AnEmptyValueElementStopsTheLoad)
{
    frame->Control<QLineEdit>("TotalWorkTime")->setText("120");
    frame->Control<QLineEdit>("t_ColdWaterCurrent")->setText("5.25");
    frame->Control<QLineEdit>("SerialNumber")->setText("00012345");
    frame->Control<QLineEdit>("ObjectName")->setText("Котельная");
    frame->Control<QLineEdit>("KT_100")->setText("1.5");
    const std::string text = Save(*frame);
    struct Case {
        const char* element;
        bool selfClosing;     // <X/> rather than <X></X>
        const char* applied;  // a value before it, read
        const char* skipped;  // a value after it, not read
    };
    // Each element is tried in both empty forms. applied is null when nothing earlier in the file
    // is checked.
    const Case cases[] = {
        {"Ton", false, nullptr, "t_ColdWaterCurrent"},
        {"Ton", true, nullptr, "t_ColdWaterCurrent"},
        {"SerialNumber", true, "t_ColdWaterCurrent", "ObjectName"},
        {"SerialNumber", false, "t_ColdWaterCurrent", "ObjectName"},
        {"CurrentDate", false, "t_ColdWaterCurrent", "SerialNumber"},
        {"CurrentDate", true, "t_ColdWaterCurrent", "SerialNumber"},
        {"EnablePassword", false, "ObjectName", "KT_100"},
        {"EnablePassword", true, "ObjectName", "KT_100"},
        {"TimeCorrection", false, "ObjectName", "KT_100"},
        {"TimeCorrection", true, "ObjectName", "KT_100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + (c.selfClosing ? " <X/>" : " <X></X>"));
        std::string file = text;
        // Replaces everything from the opening tag through its closing tag. For SerialNumber,
        // <SerialNumber>00012345</SerialNumber> becomes <SerialNumber/> or
        // <SerialNumber></SerialNumber>.
        const std::string open = std::string("<") + c.element + ">", close = std::string("</") + c.element + ">";
        const size_t at = file.find(open);
        ASSERT_NE(at, std::string::npos);
        file.replace(at, file.find(close, at) + close.size() - at,
                     c.selfClosing ? std::string("<") + c.element + "/>" : open + close);
        // A fresh frame for each case, so values loaded in one case cannot show up in the next.
        auto f = std::make_unique<TKLR100_Frame>(nullptr);
        f->PollTimer->stop();
        std::istringstream in(file);
        try {
            f->LoadFromStream(in);
            // Reached only if the load did not throw.
            ADD_FAILURE() << "loaded";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.what(), "Элемент \"" + std::string(c.element) + "\" не содержит значения");
        }
        // A value that comes earlier in the file than the empty element must match the saving
        // frame's value.
        if (c.applied)
            EXPECT_EQ(f->Control<QLineEdit>(c.applied)->text(), frame->Control<QLineEdit>(c.applied)->text());
        // A value after the empty element stays empty, because reading stopped at the error.
        EXPECT_EQ(f->Control<QLineEdit>(c.skipped)->text(), "");
    }
}
