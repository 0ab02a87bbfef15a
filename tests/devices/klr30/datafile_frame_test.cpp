// The КЛР-Н30 frame's file and workbook actions: every control the tables
// name is on the frame, and a frame read from the simulated instrument goes
// through save, load and save unchanged.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>
#include <cstring>
#include <sstream>

#include "services/saveselect.h"
#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/klr30/klr30datafile.h"
#include "devices/klr30/klr30export.h"
#include "tests/devices/klr30/frame_fixture.h"

using namespace KLR_30_namespace;
using klr30frametest::FrameTest;

namespace {

// A value in every register, so that a bulk read fills every page of the frame.
void FillInstrument(sim::TKLR30Instrument& d) {
    // Input words get r * 7 + 3 cut to 16 bits, so neighbouring registers differ; 30001 gives
    // 210010 mod 65536, that is 13402.
    for (uint16_t r = 30001; r < 30001 + InputImageWords; ++r) d.Reg(r) = uint16_t(r * 7 + 3);
    // Holding words cycle through 0 to 4 by address, and 40005 % 5 is 0, which is why the clock
    // words are set again on the next line.
    for (uint16_t r = 40001; r < 40001 + HoldingImageWords; ++r) d.Reg(r) = uint16_t(r % 5);
    d.Reg(40004) = d.Reg(40005) = 1;  // a valid clock
    d.SetText(40011, "OBJECT", 16);
}

// Fills every byte of a plain record with seed + 3 * index modulo 256, so records from different
// seeds differ byte by byte; seed 10 gives 10, 13, 16 and so on.
template <class T>
T Record(int seed) {
    T r{};
    auto* p = reinterpret_cast<uint8_t*>(&r);
    for (size_t i = 0; i < sizeof r; ++i) p[i] = uint8_t(seed + i * 3);
    return r;
}

class FrameDataFile : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        test::ResetSettings();
        // The global SaveSelectForm is swapped for the fixture's own form here and put back in
        // TearDown.
        saved_ = SaveSelectForm;
        SaveSelectForm = &form_;
        // 927 is 1023 with the 32 and 64 bits clear, the two section bits that the export flow
        // test calls hidden.
        form_.SetVisibleMask(927);
    }
    // Undoes SetUp: the export folder setting is cleared and the global form pointer restored
    // before the base fixture tears down the frame.
    void TearDown() override {
        TExcelExport::SetExportFolder("");
        SaveSelectForm = saved_;
        FrameTest::TearDown();
    }
    // Queues one Accepted dialog answer, saves, and returns the whole saved text, so that two
    // saves can be compared as strings.
    std::string Save(TKLR30_Frame& f) {
        test::Prompts().dialogResults = {QDialog::Accepted};
        std::ostringstream out;
        f.SaveToStream(out);
        return out.str();
    }
    TSaveSelectForm form_;
    TSaveSelectForm* saved_ = nullptr;
};

}  // namespace

TEST_F(FrameDataFile, EveryControlOfTheTablesIsOnTheFrame)
{
    TKLR30DataLinks links;
    // The settings bindings find their controls through the links, so the links must point at the
    // frame under test.
    links.Page = frame.get();
    // Each call lists the control names that a binding or row table refers to and the frame lacks;
    // an empty vector means every one is present.
    EXPECT_EQ(devcommon::UnboundControls(CurrentParamsBindings(frame.get()), frame.get()), std::vector<std::string>{});
    EXPECT_EQ(devcommon::UnboundControls(DeviceSettingBindings(links), frame.get()), std::vector<std::string>{});
    EXPECT_EQ(devcommon::MissingParamControls(SheetModel().CurrentRows, frame.get()), std::vector<std::string>{});
    EXPECT_EQ(devcommon::MissingParamControls(SheetModel().SettingRows, frame.get()), std::vector<std::string>{});
}

TEST_F(FrameDataFile, SaveLoadSaveOfAFrameReadFromTheInstrument)
{
    FillInstrument(dev);
    // A bulk read after filling the instrument puts a value from every register into the frame's
    // images and controls before the first save.
    frame->ReadAll();
    for (int i = 0; i < 3; ++i) {
        HourArchiveStruct h{};
        h.Year = 24, h.Month = 3, h.Date = 5, h.Hour = uint8_t(i), h.Q1 = 23.45f, h.t1 = -5, h.P1 = 1234;
        h.CHNS = 0x80000001u;
        frame->HourRecords.push_back(h);
        DayArchiveStruct d = Record<DayArchiveStruct>(i);
        auto* bytes = reinterpret_cast<uint8_t*>(&d);  // no NaN patterns in the reals
        // The round trip is checked at the end with memcmp, so the reals must hold values whose
        // saved form reads back to the same bits; the Reserved words are zeroed for the same byte
        // comparison.
        std::memset(bytes + 15, 0, 44);
        std::memset(bytes + 109 + 8, 0, 44);
        d.Period.Reserved[0] = d.Period.Reserved[1] = d.Total.Reserved[0] = d.Total.Reserved[1] = 0;
        frame->DayRecords.push_back(d);
        frame->MonthRecords.push_back(d);
        frame->NotStaffRecords.push_back(Record<JournalStruct>(i + 10));
        frame->JournalRecords.push_back(Record<JournalStruct>(i + 20));
        frame->CalibrationRecords.push_back({1.5 * i, 2.0, 3.0, 4.0, 5.25, 100.0});
    }
    // Index 3 in the first scheme combo must appear in the saved text as Sheme1="3" and, after
    // loading, in the holding word SchemeNumberWord.
    frame->Control<QComboBox>("ShemeConture_1")->setCurrentIndex(3);
    const std::string first = Save(*frame);
    EXPECT_NE(first.find("<SerialNumber>"), std::string::npos);
    EXPECT_NE(first.find("<HourPage "), std::string::npos);
    EXPECT_NE(first.find("Sheme1=\"3\""), std::string::npos);

    // A second frame with no parent gets its tables from InitTables before loading, and its own
    // save must reproduce the first text exactly.
    TKLR30_Frame other(nullptr);
    other.InitTables();
    std::istringstream in(first);
    other.LoadFromStream(in);
    EXPECT_EQ(Save(other), first);
    EXPECT_EQ(other.HoldingImage.at(SchemeNumberWord), 3);
    ASSERT_EQ(other.DayRecords.size(), 3u);
    EXPECT_EQ(0, std::memcmp(other.DayRecords.data(), frame->DayRecords.data(), 3 * sizeof(DayArchiveStruct)));
    EXPECT_EQ(other.CalibrationRecords.size(), 3u);
    EXPECT_EQ(other.VersionText, frame->VersionText);
}

TEST_F(FrameDataFile, TheFrameExportsItsWorkbook)
{
    QTemporaryDir dir;
    // The workbook goes to a temporary directory that is removed with the test; TearDown clears
    // the folder setting.
    TExcelExport::SetExportFolder(dir.path().toStdString());
    frame->NotStaffRecords.push_back(Record<JournalStruct>(1));
    test::TScriptedPrompts& prompts = test::Prompts();
    prompts.dialogResults = {QDialog::Accepted};
    frame->ExportToExcel();
    // opened holds each path the export asked to open: one here, for the single workbook.
    EXPECT_EQ(prompts.opened.size(), 1u);
    EXPECT_EQ(LastLine(), "Данные экспортированы");
}
