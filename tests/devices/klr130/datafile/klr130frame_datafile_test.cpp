/*
 * Checks the КЛР-Н130 frame's data file. First, every control named by the current-parameter and
 * device-setting bindings must exist on the frame. Second, a frame read from a filled simulated
 * instrument, plus hand-made archive, journal and calibration records, must save, load into a
 * fresh frame and save again to the identical text. SetUp swaps the process-wide SaveSelectForm
 * pointer for the fixture's own dialog, and TearDown restores it. Save answers that dialog with
 * Accepted before each save.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "services/saveselect.h"
#include "devices/kit/datafile/controlbinding.h"
#include "devices/klr130/klr130datafile.h"
#include "tests/devices/klr130/frame_fixture.h"

using namespace KLR_130_namespace;

namespace {

// The simulated instrument with a value in every register and records in
// every ring, so that a bulk read fills every page of the frame.
void FillInstrument(sim::TKLR130Instrument& d) {
    // Each input register gets its own value, truncated to 16 bits. For example, 30001 gives
    // 30001*7+3 = 210010, which is stored as 13402.
    for (uint16_t r = 30001; r < 30001 + InputImageWords; ++r) d.Reg(r) = uint16_t(r * 7 + 3);
    // Holding registers get only 0 to 4: 40001 holds 1 and 40002 holds 2.
    for (uint16_t r = 40001; r < 40001 + HoldingImageWords; ++r) d.Reg(r) = uint16_t(r % 5);
    d.SetText(40011, "OBJECT", 16);
}

template <class T>
T Record(int seed) {
    // Fills every byte of the record with seed + 3i truncated to 8 bits; seed 10 gives 10, 13, 16
    // and so on.
    T r{};
    auto* p = reinterpret_cast<uint8_t*>(&r);
    for (size_t i = 0; i < sizeof r; ++i) p[i] = uint8_t(seed + i * 3);
    return r;
}

class FrameDataFile : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        test::ResetSettings();
        saved_ = SaveSelectForm;
        SaveSelectForm = &form_;
        form_.SetVisibleMask(927);
    }
    void TearDown() override {
        SaveSelectForm = saved_;
        FrameTest::TearDown();
    }
    std::string Save(TKLR130_Frame& f) {
        // The save asks the dialog first, and the scripted Accepted lets it go on.
        test::Prompts().dialogResults = {QDialog::Accepted};
        std::ostringstream out;
        f.SaveToStream(out);
        return out.str();
    }
    TSaveSelectForm form_;
    TSaveSelectForm* saved_ = nullptr;
};

}  // namespace

TEST_F(FrameDataFile, EveryBoundControlIsOnTheFrame)
{
    TKLR130DataLinks links;
    // The device-setting bindings are built from links, so links must point at the frame being
    // checked.
    links.Page = frame.get();
    // An empty list means that every bound control name was found on the frame.
    EXPECT_EQ(devcommon::UnboundControls(CurrentParamsBindings(frame.get()), frame.get()), std::vector<std::string>{});
    EXPECT_EQ(devcommon::UnboundControls(DeviceSettingBindings(links), frame.get()), std::vector<std::string>{});
}

TEST_F(FrameDataFile, SaveLoadSaveOfAFrameReadFromTheInstrument)
{
    FillInstrument(dev);
    frame->ReadAll();
    ASSERT_EQ(frame->TransferState, 0);
    for (int i = 0; i < 3; ++i) {
        HourArchiveStruct h{};
        h.Year = 24, h.Month = 3, h.Date = 5, h.Hour = uint8_t(i), h.Q1 = 23.45f, h.t1 = -5, h.P1 = 1234;
        h.CHNS = 0x80000001u;
        frame->HourRecords.push_back(h);
        DayArchiveStruct d = Record<DayArchiveStruct>(i);
        // Zeroes the 44 bytes of reals that start at Q1 in both Period and Total, so the seeded
        // byte pattern forms no NaN. The memcmp below compares whole records byte for byte.
        auto* bytes = reinterpret_cast<uint8_t*>(&d);  // no NaN patterns in the reals
        std::memset(bytes + offsetof(DayArchiveStruct, Period) + offsetof(DayArchivePeriod, Q1), 0, 44);
        std::memset(bytes + offsetof(DayArchiveStruct, Total) + offsetof(DayArchiveTotal, Q1), 0, 44);
        d.Period.Reserved[0] = d.Period.Reserved[1] = d.Total.Reserved[0] = d.Total.Reserved[1] = 0;
        frame->DayRecords.push_back(d);
        frame->MonthRecords.push_back(d);
        frame->NotStaffRecords.push_back(Record<JournalStruct>(i + 10));
        frame->JournalRecords.push_back(Record<JournalStruct>(i + 20));
        frame->CalibrationPoints.push_back({1.5 * i, 2.0, 3.0, 4.0, 5.25, 100.0});
    }
    const std::string first = Save(*frame);
    EXPECT_NE(first.find("<SerialNumber>"), std::string::npos);
    EXPECT_NE(first.find("<HourPage "), std::string::npos);

    // A second frame with no parent and freshly initialised tables, so the load is the only source
    // of its data.
    KLR_130_namespace::TKLR130_Frame other(nullptr);
    other.InitTables();
    std::istringstream in(first);
    other.LoadFromStream(in);
    // The save of the loaded frame must equal the first text exactly.
    EXPECT_EQ(Save(other), first);
    ASSERT_EQ(other.DayRecords.size(), 3u);
    EXPECT_EQ(0, std::memcmp(other.DayRecords.data(), frame->DayRecords.data(), 3 * sizeof(DayArchiveStruct)));
    EXPECT_EQ(other.CalibrationPoints.size(), 3u);
}
