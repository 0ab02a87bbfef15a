// The data files and workbooks of the one-heat-system frames themselves: the
// tables name the frames' controls, a filled frame's file loads into a fresh
// frame and saves again the same, and the frame's workbook reads back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <sstream>

#include "widgets/goodtable.h"
#include "devices/kit/datafile/controlbinding.h"
#include "devices/klr120/klr120frame.h"
#include "devices/klr20/klr20frame.h"
#include "tests/devices/kit/bookreader.h"
#include "tests/devices/kit/klr/standin_controls.h"
#include "tests/devices/family-onesystem/datafile/onefile_page.h"
#include "tests/sim/klroneinstrument.h"

using namespace devcommon;
using namespace devcommon::klrone;
using namespace onetest;

namespace {

// Adds the frame type, the simulated instrument's model, the holding register that holds the
// scheme, and whether the frame has a PPP password edit to T120's traits.
struct F120 : T120 {
    using Frame = KLR_120_namespace::TKLR120_Frame;
    static constexpr sim::TKLROneInstrument::TModel Instrument = sim::TKLROneInstrument::mKlr120;
    static constexpr uint16_t SchemeRegister = 40109;
    static constexpr bool PppPassword = true;
};

// The base SetUp runs first, so the settings reset and the service host are in place before the
// frame is built; TearDown destroys the frame before the base removes the host.
template <class M>
class OneFrameFile : public booktest::TExportTest<TOneFileTest<M>> {
protected:
    void SetUp() override
    {
        booktest::TExportTest<TOneFileTest<M>>::SetUp();
        frame = Make();
    }
    void TearDown() override
    {
        frame.reset();
        booktest::TExportTest<TOneFileTest<M>>::TearDown();
    }
    // The poll timer is stopped, so nothing polls while a test runs.
    static std::unique_ptr<typename M::Frame> Make()
    {
        auto f = std::make_unique<typename M::Frame>(nullptr);
        f->InitTables();
        f->PollTimer->stop();
        return f;
    }
    std::string SaveFrame(typename M::Frame& f)
    {
        // The section dialog the save opens is accepted.
        test::Prompts().dialogResults = {QDialog::Accepted};
        std::ostringstream out;
        f.SaveToStream(out);
        return out.str();
    }
    void LoadFrame(typename M::Frame& f, const std::string& text)
    {
        std::istringstream in(text);
        f.LoadFromStream(in);
    }
    std::unique_ptr<typename M::Frame> frame;
};

struct F20 : T20 {
    using Frame = KLR_20_namespace::TKLR20_Frame;
    static constexpr sim::TKLROneInstrument::TModel Instrument = sim::TKLROneInstrument::mKlr20;
    static constexpr uint16_t SchemeRegister = 40110;
    static constexpr bool PppPassword = false;
};

using Frames = ::testing::Types<F120, F20>;
TYPED_TEST_SUITE(OneFrameFile, Frames);

}  // namespace

// A frame that has read everything from the simulated instrument: its file
// loads into a fresh frame, which saves it again the same.
TYPED_TEST(OneFrameFile, FrameReadFromTheInstrumentSavesLoadsAndSavesTheSame)
{
    using M = TypeParam;
    sim::TKLROneInstrument dev(M::Instrument);
    dev.SetU32(40001, 20240305);
    dev.Reg(40004) = dev.Reg(40005) = 1;  // a valid clock
    // Register value 9 must appear as "4.1" in ShemeConture once read.
    dev.Reg(M::SchemeRegister) = 9;
    for (int i = 0; i < 3; ++i) {
        dev.Hour.push_back(Bytes(SampleHour(i)));
        dev.Day.push_back(Bytes(SampleDay(i)));
        dev.Month.push_back(Bytes(SampleDay(i + 3)));
        dev.NotStaff.push_back(Bytes(SampleJournal(i)));
        dev.Journal.push_back(Bytes(SampleJournal(i + 6)));
    }
    dev.SetRings();
    dev.FrameSize = 512;
    auto& pool = this->host.pool;
    // Each request is answered at once by the simulated instrument, and the answer or loss is fed
    // straight back to the frame.
    pool.answerSynchronously = true;
    pool.responder = [&dev](const sim::Bytes& request, TRequestId) { return dev.Answer(request); };
    auto& a = *this->frame;
    pool.recv = [&a](const uint8_t* d, uint16_t n, TRequestId id) { a.OnRecvPacket(d, n, id); };
    pool.lost = [&a](TRequestId id) { a.OnLostPacket(id); };
    // The channel is opened before ReadAll so the requests go out.
    pool.SetState(csOpen);
    a.ReadAll();
    // ReadAll runs until TransferState is back at 0.
    ASSERT_TRUE(test::WaitFor([&] { return a.TransferState == 0; }, 10000));
    // Ticked archive boxes make GetArchive read those archives; a box the frame lacks is skipped.
    for (const char* box : {"HourCheckBox", "DayCheckBox", "MonthCheckBox"})
        if (auto* c = a.template Control<QCheckBox>(box)) c->setChecked(true);
    for (const char* button : {"GetArchive", "GetNotStaffArchive", "GetJournal"}) {
        a.template Control<QPushButton>(button)->click();
        ASSERT_TRUE(test::WaitFor([&] { return a.TransferState == 0; }, 10000)) << button;
    }
    // Closing the channel keeps the saves and loads below off the wire.
    pool.SetState(csClosed);
    ASSERT_EQ(a.HourRecords.size(), 3u);
    ASSERT_EQ(a.JournalRecords.size(), 3u);
    EXPECT_EQ(a.template Control<QLineEdit>("SerialNumber")->text(), "20240305");
    EXPECT_EQ(a.template Control<QComboBox>("ShemeConture")->currentText(), "4.1");
    const std::string first = this->SaveFrame(a);

    // A fresh frame that loads the first file must save the same text again.
    auto b = this->Make();
    this->LoadFrame(*b, first);
    EXPECT_EQ(b->template Control<QLineEdit>("SerialNumber")->text(), "20240305");
    EXPECT_EQ(b->template Control<QComboBox>("ShemeConture")->currentText(), "4.1");
    EXPECT_EQ(Bytes(b->DayRecords[2]), Bytes(a.DayRecords[2]));
    EXPECT_EQ(this->SaveFrame(*b), first);
}

TYPED_TEST(OneFrameFile, TablesNameTheFramesControls)
{
    using M = TypeParam;
    // Only Page is set, which is enough to build the settings bindings here.
    TOneDataLinks links;
    links.Page = this->frame.get();
    // An empty list means each binding names a control the frame has.
    EXPECT_EQ(UnboundControls(M::Current(this->frame.get()), this->frame.get()), std::vector<std::string>{});
    EXPECT_EQ(UnboundControls(M::Settings(links), this->frame.get()), std::vector<std::string>{});
    // The one caption without a control is the password's.
    std::vector<std::string> missing = MissingParamControls(M::Sheets().CurrentRows, this->frame.get());
    EXPECT_EQ(missing, std::vector<std::string>{});
    missing = MissingParamControls(M::Sheets().SettingRows, this->frame.get());
    // Rows with an empty control name are dropped, so only a named control the frame lacks fails.
    missing.erase(std::remove(missing.begin(), missing.end(), std::string()), missing.end());
    EXPECT_EQ(missing, std::vector<std::string>{});
}

TYPED_TEST(OneFrameFile, FilledFrameSavesLoadsAndSavesTheSame)
{
    using M = TypeParam;
    auto& a = *this->frame;
    // Seeds 3 and 11 differ, so a value equal after the load came from the file.
    standin::Fill(a, 3);
    for (int i = 0; i < 3; ++i) {
        a.HourRecords.push_back(SampleHour(i));
        a.DayRecords.push_back(SampleDay(i));
        a.MonthRecords.push_back(SampleDay(i + 5));
        a.NotStaffRecords.push_back(SampleJournal(i));
        a.JournalRecords.push_back(SampleJournal(i + 7));
    }
    a.CalibrationRecords = {{1.5, 2.5, 3.5, 100.0}};
    // The version text is set, so the save writes the model's version.
    a.VersionText = M::Version;
    const std::string first = this->SaveFrame(a);

    auto b = this->Make();
    standin::Fill(*b, 11);
    this->LoadFrame(*b, first);
    EXPECT_EQ(b->VersionText, M::Version);
    EXPECT_EQ(this->SaveFrame(*b), first);
    EXPECT_EQ(b->HourRecords.size(), 3u);
    EXPECT_EQ(b->CalibrationRecords.size(), 1u);
    // The load also refills the visible hour table, which must show three rows.
    auto* hours = dynamic_cast<TGoodTable*>(b->ControlWidget("HourArchive"));
    ASSERT_NE(hours, nullptr);
    EXPECT_EQ(hours->RowCount(), 3);
}

// A PPP password in a file reaches the PPP password edit; the set-up
// password edit keeps what it shows, and neither is ever saved.
TYPED_TEST(OneFrameFile, PasswordsStayOnThePage)
{
    using M = TypeParam;
    auto& f = *this->frame;
    auto* setup = f.template Control<QLineEdit>("Password");
    ASSERT_NE(setup, nullptr);
    setup->setText("1234");
    this->LoadFrame(f, std::string("<") + M::Root + "><DeviceSetting><Internet PPPPassword='gprs'/></DeviceSetting></" +
                           M::Root + ">");
    EXPECT_EQ(setup->text(), "1234");
    auto* ppp = f.template Control<QLineEdit>("PPPPassword");
    // The PPP password edit exists only where the traits say so.
    ASSERT_EQ(ppp != nullptr, M::PppPassword);
    if (ppp) { EXPECT_EQ(ppp->text(), "gprs"); }
    const std::string text = this->SaveFrame(f);
    // Neither password's text appears anywhere in the saved file.
    EXPECT_EQ(text.find("1234"), std::string::npos);
    EXPECT_EQ(text.find("gprs"), std::string::npos);
}

// The scheme register, and so the picture and the formula, after loads of
// schemes 3 and then 5, each with the additional channel on: the second load
// leaves the box as it was and still shows its own scheme.
TYPED_TEST(OneFrameFile, SchemeRegisterAfterLoads)
{
    using M = TypeParam;
    auto& f = *this->frame;
    // A word index into HoldingImage: 40109 - 40001 = 108 for F120, 40110 - 40001 = 109 for F20.
    const size_t word = M::SchemeRegister - 40001;
    ASSERT_GT(f.HoldingImage.size(), word);
    // Zeroed, so a 5 here afterwards can only come from the loads.
    f.HoldingImage[word] = 0;
    // Both loads turn the additional channel on, so the second one leaves the box as it was.
    for (const char* scheme : {"3", "5"})
        this->LoadFrame(f, std::string("<") + M::Root + "><DeviceSetting><ThermoParams Sheme='" + scheme +
                               "' ChanelEnableV3='true'/></DeviceSetting></" + M::Root + ">");
    EXPECT_EQ(f.template Control<QComboBox>("ShemeConture")->currentIndex(), 5);
    EXPECT_EQ(f.HoldingImage[word], 5);
}

TYPED_TEST(OneFrameFile, WorkbookOfTheFrame)
{
    auto& f = *this->frame;
    f.template Control<QLineEdit>("SerialNumber")->setText("0042");
    f.HourRecords.push_back(SampleHour(1));
    f.NotStaffRecords.push_back(SampleJournal(1));
    this->prompts_->dialogResults = {QDialog::Accepted};
    // Cleared, so only this export's opened file is counted.
    this->prompts_->opened.clear();
    f.ExportToExcel();
    ASSERT_EQ(this->prompts_->opened.size(), 1u);
    // The export fills NotStaffEvents from the one not-staff record.
    EXPECT_FALSE(f.NotStaffEvents.empty());
    auto book = booktest::ReadBook(this->prompts_->opened.back());
    if (!book) GTEST_SKIP() << "no unzip";
    ASSERT_EQ(book->names.size(), 10u);  // the hidden total archives among them
    EXPECT_EQ(book->names[1], "Настройки прибора");
    // The serial number keeps its leading zeros, so it is written as text.
    EXPECT_EQ(book->sheets[1].Cell(2, 2), "0042");
    EXPECT_EQ(book->sheets[2].Cell(1, 15), "Схема");
    // The header row and one row of data: the page holds a single hour record.
    EXPECT_EQ(book->sheets[2].LastRow(), 2);
}
