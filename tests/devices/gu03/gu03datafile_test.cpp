// The ГУ-03 data file: every control its tables name is on the page, a save
// loads back into another frame unchanged, and the values that do not fit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QTimeEdit>
#include <QTimer>
#include <cstring>
#include <QLineEdit>
#include <memory>
#include <sstream>
#include <string>

#include "widgets/goodtable.h"
#include "services/saveselect.h"
#include "services/services.h"
#include "devices/kit/datafile/controlbinding.h"
#include "devices/gu03/gu03frame.h"
#include "platform/exception.h"
#include "tests/devices/kit/seeded.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/framehost.h"

using namespace GU03_namespace;

namespace {

// Builds two frames, a to write files and b to read them back, each with its tables initialised
// and its poll timer stopped. The global save form and the service host are swapped in for the
// frames' lifetime and put back afterwards.
class Gu03DataFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host and the settings are in place before any frame is built, and TearDown clears
        // the host only after both frames are destroyed.
        SetServiceHost(&host);
        test::ResetSettings();
        // The previous global form is kept so TearDown can restore it; until then every save goes
        // through the fixture's own form.
        saved = SaveSelectForm;
        SaveSelectForm = &form;
        a = std::make_unique<TGU03_Frame>(nullptr);
        a->InitTables();
        b = std::make_unique<TGU03_Frame>(nullptr);
        b->InitTables();
        // With each PollTimer stopped, only the test's own calls touch the frames.
        for (auto* f : {a.get(), b.get()}) f->PollTimer->stop();
    }
    void TearDown() override
    {
        // The frames go first, while the form and host they were built with are still in place.
        a.reset(), b.reset();
        SaveSelectForm = saved;
        SetServiceHost(nullptr);
    }
    std::string Save(TGU03_Frame& f)
    {
        // One Accepted result is queued for the dialog the save may show, so SaveToStream runs
        // without waiting on a user.
        test::Prompts().dialogResults = {QDialog::Accepted};
        std::ostringstream out;
        f.SaveToStream(out);
        return out.str();
    }
    // Exceptions from LoadFromStream pass straight to the caller; this is how the tests check
    // refused files.
    void Load(TGU03_Frame& f, const std::string& text)
    {
        std::istringstream in(text);
        f.LoadFromStream(in);
    }
    QLineEdit* Edit(TGU03_Frame& f, const char* name) { return f.Control<QLineEdit>(name); }

    sim::TPoolHost host;
    TSaveSelectForm form;
    TSaveSelectForm* saved = nullptr;
    std::unique_ptr<TGU03_Frame> a, b;
};

}  // namespace

TEST_F(Gu03DataFile, EveryControlOfTheTablesIsOnThePage)
{
    // UnboundControls lists binding names that have no control on the page. An empty vector for
    // the current bindings and for both variants of the setting bindings means each table names
    // only controls the frame has.
    EXPECT_EQ(devcommon::UnboundControls(GU03CurrentBindings(a.get()), a.get()), std::vector<std::string>{});
    EXPECT_EQ(devcommon::UnboundControls(GU03SettingBindings(a.get(), false), a.get()), std::vector<std::string>{});
    EXPECT_EQ(devcommon::UnboundControls(GU03SettingBindings(a.get(), true), a.get()), std::vector<std::string>{});
}

TEST_F(Gu03DataFile, SaveLoadSaveKeepsValuesRecordsAndTheModel)
{
    // Model 4.1 is what the identification table maps to config flags 6, which the load must
    // derive again.
    a->HiModVer = 4, a->LoModVer = 1;
    a->VersionText = "ГУ-03.4.1 версия 1.2";
    Edit(*a, "SerialNumber")->setText("00012345");
    Edit(*a, "V1Current")->setText("000000123.456");
    Edit(*a, "Koef1Freq1")->setText("1.5");
    Edit(*a, "Koef2Freq1")->setText("2.5");
    Edit(*a, "TimeCorrection")->setText("-5");
    a->Control<QComboBox>("ModeDOUT2")->setCurrentIndex(3);
    a->Control<QComboBox>("ChanelReactionJ")->setCurrentIndex(2);
    // Records with totals of 2^31 and more, and a channel mask with every bit set.
    DayArchiveStruct day = devtest::Seeded<DayArchiveStruct>(3);
    day.Year = 24, day.Month = 3, day.Date = 5;
    // 0x80000000 and 0xFFFFFFFF are written as signed 32-bit text, "-2147483648" and "-1"; the
    // load must bring back the same unsigned bits.
    day.TonTotal = 0x80000000u;
    day.EV4Total = 0xFFFFFFFFu;
    day.NS = 0xFFFFFFFFu;
    // P1 is kept in thousandths and written as a single-precision value, so 1234 becomes 1.234f,
    // which prints to fifteen digits as 1.23399996757507.
    day.P1 = 1234;
    HourArchiveStruct hour = devtest::Seeded<HourArchiveStruct>(5);
    hour.P4 = 65535;
    JournalStruct journal = devtest::Seeded<JournalStruct>(9);
    a->DayRecords = {day};
    // The same record twice must stay two records.
    a->MonthRecords = {day, day};
    a->HourRecords = {hour};
    a->NotStaffRecords = {journal};
    // An empty list, which is checked below to write no section at all.
    a->JournalRecords = {};
    a->CalibrationData = {{1.5, 2, 0, -3.14159}};
    const std::string first = Save(*a);
    EXPECT_NE(first.find("Ton=\"-2147483648\""), std::string::npos);
    EXPECT_NE(first.find("NS=\"-1\""), std::string::npos);
    EXPECT_NE(first.find("P1=\"1.23399996757507\""), std::string::npos);
    EXPECT_NE(first.find("HiModVer=\"4\" LoModVer=\"1\""), std::string::npos);
    EXPECT_EQ(first.find("<Journal>"), std::string::npos) << "an empty journal writes no section";

    Load(*b, first);
    // ConfigFlags is in no edit; it comes back from the HiModVer and LoModVer attributes, with 4
    // and 1 giving 6.
    EXPECT_EQ(b->ConfigFlags, 6);
    EXPECT_EQ(b->VersionText, a->VersionText);
    EXPECT_EQ(Edit(*b, "VersionFirmware")->text(), QString::fromStdString(a->VersionText));
    ASSERT_EQ(b->DayRecords.size(), 1u);
    // The record fields are packed, so each is copied into a local before the comparison macros
    // take it by reference.
    const uint32_t tonTotal = b->DayRecords[0].TonTotal, ev4Total = b->DayRecords[0].EV4Total;
    EXPECT_EQ(tonTotal, 0x80000000u);
    EXPECT_EQ(ev4Total, 0xFFFFFFFFu);
    const uint16_t p1 = b->DayRecords[0].P1, p4 = b->HourRecords.at(0).P4;
    EXPECT_EQ(p1, 1234);
    EXPECT_EQ(p4, 65535);
    EXPECT_EQ(b->MonthRecords.size(), 2u);
    // The whole journal record must come back byte for byte.
    EXPECT_EQ(std::memcmp(&b->NotStaffRecords.at(0), &journal, sizeof journal), 0);
    EXPECT_EQ(Edit(*b, "Koef2Freq1")->text(), "2.5");
    EXPECT_EQ(Edit(*b, "TimeCorrection")->text(), "-5");
    EXPECT_EQ(b->Control<QComboBox>("ModeDOUT2")->currentIndex(), 3);
    EXPECT_EQ(b->Control<QComboBox>("ChanelReactionJ")->currentIndex(), 2);
    EXPECT_EQ(b->CalibrationData.size(), 1u);
    // The day grid is refilled from the loaded records, one row each.
    auto* grid = dynamic_cast<TGoodTable*>(b->ControlWidget("DayArchive"));
    EXPECT_EQ(grid->RowCount(), 1);
    // A second save of the loaded frame must match the first text exactly, so a round trip loses
    // and reformats nothing.
    EXPECT_EQ(Save(*b), first);
}

TEST_F(Gu03DataFile, ConnectionPasswordGoesBackToItsOwnEdit)
{
    Edit(*a, "PPPPassword")->setText("gprs");
    Edit(*a, "Password")->setText("unit");
    const std::string text = Save(*a);
    // The connection password never reaches the file, so a file that has one is made by hand.
    EXPECT_EQ(text.find("gprs"), std::string::npos) << "the connection's password is not written";
    std::string withPassword = text;
    const size_t at = withPassword.find("<Internet ");
    ASSERT_NE(at, std::string::npos);
    // 9 is the length of "<Internet", so the attribute goes right after the element name.
    withPassword.insert(at + 9, " PPPPassword=\"secret\"");
    Load(*b, withPassword);
    EXPECT_EQ(Edit(*b, "PPPPassword")->text(), "secret");
    // The "unit" text typed into a does not reach b's Password edit.
    EXPECT_EQ(Edit(*b, "Password")->text(), "");
}

TEST_F(Gu03DataFile, ValuesThatDoNotFitDoNotLoad)
{
    HourArchiveStruct hour{};
    hour.Year = 24, hour.Month = 1, hour.Date = 1;
    // Both records are equal. Each replace below touches only the first match, so only record 0
    // changes, and the size check shows the rest of the list still loads.
    a->HourRecords = {hour, hour};
    const std::string text = Save(*a);
    struct Case {
        const char* from;
        const char* to;
        bool fails;
        uint16_t p1;
    } cases[] = {
        {"P1=\"0\"", "P1=\"1,5\"", false, 1500},   {"P1=\"0\"", "P1=\"0.0004\"", false, 0},
        {"P1=\"0\"", "P1=\"abc\"", false, 0},      {"P1=\"0\"", "P1=\"65.535\"", false, 65535},
        {"P1=\"0\"", "P1=\"65.536\"", true, 0},    {"P1=\"0\"", "P1=\"-0.5\"", true, 0},
        {"Year=\"24\"", "Year=\"300\"", true, 0},
    };
    // P1 text is in thousandths. "1,5" is read with a comma as 1500, and "65.535" is the largest
    // value that fits 16 bits. "65.536" and "-0.5" are refused. "0.0004" is under one unit and
    // gives 0, and "abc" loads as 0 without error. A Year of 300 does not fit its byte.
    for (const auto& c : cases) {
        std::string changed = text;
        changed.replace(changed.find(c.from), std::strlen(c.from), c.to);
        // The list is cleared first, so an empty list after a refused load shows the load added
        // nothing.
        b->HourRecords.clear();
        if (c.fails) {
            EXPECT_THROW(Load(*b, changed), EConvertError) << c.to;
            EXPECT_TRUE(b->HourRecords.empty()) << c.to;
        } else {
            ASSERT_NO_THROW(Load(*b, changed)) << c.to;
            ASSERT_EQ(b->HourRecords.size(), 2u);
            const auto p1 = b->HourRecords[0].P1;  // a packed field: copied before comparing
            EXPECT_EQ(p1, c.p1) << c.to;
        }
    }

    // Index and Type share one word; each keeps to its bits.
    JournalStruct j{};
    j.Year = 24, j.Month = 1, j.Date = 1;
    a->JournalRecords = {j};
    std::string journal = Save(*a);
    // 9 and 8 are the lengths of the replaced attributes. Index 4095 fills the low 12 bits and
    // Type 1 sits above them, so the word is 1 << 12 | 0xFFF = 0x1FFF.
    journal.replace(journal.find("Index=\"0\""), 9, "Index=\"4095\"");
    journal.replace(journal.find("Type=\"0\""), 8, "Type=\"1\"");
    Load(*b, journal);
    ASSERT_EQ(b->JournalRecords.size(), 1u);
    EXPECT_EQ(b->JournalRecords[0].IndexType, 0x1FFF);
    // A number past its bits is refused rather than spilling into the other field.
    std::string past = journal;
    // 12 is the length of the replaced attribute; 4097 needs a 13th bit, which belongs to Type.
    past.replace(past.find("Index=\"4095\""), 12, "Index=\"4097\"");
    EXPECT_THROW(Load(*b, past), EConvertError);
    // Reloading the valid file leaves b with one journal record, the state the last check relies
    // on.
    Load(*b, journal);

    // A root element of another model is refused with the base Exception, and b's lists keep what
    // they held.
    EXPECT_THROW(Load(*b, "<?xml version=\"1.0\"?><ZNT9 VersionFirmware=\"\"/>"), Exception);
    EXPECT_EQ(b->JournalRecords.size(), 1u) << "another model's file changes nothing";
}

TEST_F(Gu03DataFile, SettingsReadUnderTheirConditions)
{
    Edit(*a, "DayMonthArchiveCreation")->setText("15");
    a->Control<QCheckBox>("ReconstructionArchive")->setChecked(true);
    const std::string text = Save(*a);
    // The group element comes first, the two elements it governs right after it.
    const size_t group = text.find("<MainMeasureParams"), day = text.find("<DayMonthArchiveCreation>"),
                 flag = text.find("<ReconstructionArchive>"), next = text.find("<ChanelReaction");
    ASSERT_NE(group, std::string::npos);
    ASSERT_NE(next, std::string::npos);
    EXPECT_LT(group, day);
    EXPECT_LT(day, flag);
    EXPECT_LT(flag, next);
    // Removes the first element with the given name. If the character before its first '>' is '/',
    // the element is self-closing and ends there. Otherwise it ends after its closing tag, whose
    // extra characters "</" and ">" account for the + 3.
    auto without = [&](std::string s, const std::string& element) {
        const size_t at = s.find("<" + element);
        const size_t end = s.find(">", at);
        const size_t close = s.find("</" + element + ">", at);
        s.erase(at, (s[end - 1] == '/' ? end + 1 : close + element.size() + 3) - at);
        return s;
    };
    // The day of the month archive is read only with its general parameters.
    Edit(*b, "DayMonthArchiveCreation")->setText("3");
    // With the group gone, its two elements are skipped: the edit keeps the "3" set on b
    // beforehand, and the box stays unticked.
    Load(*b, without(text, "MainMeasureParams"));
    EXPECT_EQ(Edit(*b, "DayMonthArchiveCreation")->text(), "3");
    EXPECT_FALSE(b->Control<QCheckBox>("ReconstructionArchive")->isChecked());
    Load(*b, text);
    EXPECT_EQ(Edit(*b, "DayMonthArchiveCreation")->text(), "15");
    EXPECT_TRUE(b->Control<QCheckBox>("ReconstructionArchive")->isChecked());
    // With the group present but this element missing, the edit is emptied rather than kept.
    Load(*b, without(text, "DayMonthArchiveCreation"));
    EXPECT_EQ(Edit(*b, "DayMonthArchiveCreation")->text(), "") << "a missing element empties the edit";

    // A stop time missing from its group takes the start time; one past the
    // day does not convert.
    std::string modem = text;
    // Replaces every attribute of the Modem element with one start time, keeping its closing "/>".
    const size_t at = modem.find("<Modem");
    const size_t end = modem.find("/>", at);
    modem.replace(at, end - at, "<Modem StartLineCapture=\"600\" ");
    Load(*b, modem);
    // 600 minutes is 10:00, and the absent stop time takes that value.
    EXPECT_EQ(b->Control<QTimeEdit>("StopLineCapture")->time(), QTime(10, 0));
    // 22 is the length of the replaced attribute. 615 minutes is 10:15, and 1440 is a whole day,
    // one past the last minute.
    modem.replace(modem.find("StartLineCapture=\"600\""), 22, "StartLineCapture=\"615\" StopLineCapture=\"1440\"");
    EXPECT_THROW(Load(*b, modem), EConvertError);
    // The start time read before the failing stop time stays applied; the load does not roll it
    // back.
    EXPECT_EQ(b->Control<QTimeEdit>("StartLineCapture")->time(), QTime(10, 15));
}

// A value element that is there but holds no text is an empty text to the
// ГУ-03 file: a text element empties its edit and the load goes on; a flag
// element cannot convert it.
TEST_F(Gu03DataFile, AValueElementWithoutTextIsAnEmptyText)
{
    Edit(*a, "SerialNumber")->setText("00012345");
    Edit(*a, "ResetFilterKoef")->setText("0.5");
    Edit(*a, "ApnString")->setText("internet");
    const std::string text = Save(*a);
    // Replaces an element from its opening tag to the end of its closing tag with either an empty
    // pair or a self-closing tag; both forms are checked.
    auto emptied = [](std::string s, const std::string& element, bool selfClosing) {
        const std::string open = "<" + element + ">", close = "</" + element + ">";
        const size_t at = s.find(open);
        EXPECT_NE(at, std::string::npos) << element;
        s.replace(at, s.find(close, at) + close.size() - at, selfClosing ? "<" + element + "/>" : open + close);
        return s;
    };
    for (bool selfClosing : {false, true}) {
        // b's edits get other values first, so an emptied edit shows.
        Edit(*b, "SerialNumber")->setText("1");
        Edit(*b, "ResetFilterKoef")->setText("2");
        Edit(*b, "ApnString")->setText("3");
        Load(*b, emptied(emptied(text, "SerialNumber", selfClosing), "ResetFilterKoef", selfClosing));
        EXPECT_EQ(Edit(*b, "SerialNumber")->text(), "");
        EXPECT_EQ(Edit(*b, "ResetFilterKoef")->text(), "");
        EXPECT_EQ(Edit(*b, "ApnString")->text(), "internet");  // read after both
        // EnablePassword holds a flag, and empty text converts to one in neither form.
        EXPECT_THROW(Load(*b, emptied(text, "EnablePassword", selfClosing)), EConvertError);
    }
}
