// Behaviour the КЛР frames share through the family's frame kit, checked on
// both models.
#include <QStyle>

#include "tests/devices/family-klr30/kit_fixture.h"

namespace klrkit {
namespace {

template <class Model>
using FamilyFrame = KitTest<Model>;
// Every TYPED_TEST in this suite runs once for KLR30 and once for KLR130.
TYPED_TEST_SUITE(FamilyFrame, Models);

// A typed value that does not fit its register is refused with the range
// message and nothing is written; one that fits (a negative one in a signed
// field too) goes out whole.
TYPED_TEST(FamilyFrame, TypedValuesThatDoNotFitAreRefusedNotCut)
{
    const uint16_t cal = TypeParam::CalibrationFirst;
    struct Case {
        const char* edit;
        const char* text;
        const char* button;
        uint16_t reg;
        uint32_t stored;      // what the instrument holds afterwards (U32 when wide)
        bool wide;
        const char* refusal;  // null: the write goes out
    };
    // Refusal messages name the field's caption, which can differ from its edit name: KP_1 is
    // captioned AP_1. BT_100 spans two registers and accepts both signed and unsigned values, so
    // -5 is stored as the U32 value 0xFFFFFFFB, while 4294967296 (2^32) is just out of range.
    const Case cases[] = {
        {"PacketDelay2", "300", "UartButton2", 40241, 0, false,
         "Значение Задержка таймаута (мс) должно быть в диапазоне 0...255"},
        {"PacketDelay2", "255", "UartButton2", 40241, 255, false, nullptr},
        {"KP_1", "70000", "SetCalibrationButton", uint16_t(cal + 8), 0, false,
         "Значение AP_1 должно быть в диапазоне 0...65535"},
        {"KP_1", "65535", "SetCalibrationButton", uint16_t(cal + 8), 65535, false, nullptr},
        {"BT_100", "-5", "SetCalibrationButton", uint16_t(cal + 2), uint32_t(-5), true, nullptr},
        {"BT_100", "4294967296", "SetCalibrationButton", uint16_t(cal + 2), 0, true,
         "Значение BT_100 должно быть в диапазоне -2147483648...4294967295"},
        {"SmsSendInterval", "65536", "SetSmsParamsButton", TypeParam::SmsInterval, 0, false,
         "Значение Интервал отправки SMS, мин должно быть в диапазоне 0...65535"},
    };
    // The frame is marked as identified, so each button sends its write directly instead of
    // starting an identification first.
    this->frame->ModbusExchange().IdentificationState = 2;
    this->Type("NetAddress2", "7");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " = " + c.text);
        // Every register starts from 0 so a refused write shows as nothing stored.
        for (uint16_t r = c.reg; r < c.reg + 2; ++r) this->dev.SetU32(r, 0);
        this->host.console.clear();
        const size_t before = this->host.pool.sent.size();
        this->Type(c.edit, c.text);
        this->Click(c.button);
        if (c.refusal) {
            EXPECT_EQ(this->LastLine(), c.refusal);
            // A refusal must not send anything, so the count of sent requests stays the same.
            EXPECT_EQ(this->host.pool.sent.size(), before) << "nothing goes out";
        } else {
            EXPECT_GT(this->host.pool.sent.size(), before);
            EXPECT_EQ(c.wide ? this->dev.U32(c.reg) : this->dev.RegValue(c.reg), c.stored);
        }
        // The edit is set back to 0 so that a later click of the same button does not carry this
        // value, for example KP_1 before the BT_100 cases.
        this->Type(c.edit, "0");
    }
}

// Whatever way a period read ends, the archive grids show what the record
// vectors hold, never the rows of an earlier read.
TYPED_TEST(FamilyFrame, ArchiveGridsFollowTheVectorsWhenAPeriodReadEnds)
{
    auto day = [](uint8_t d) {
        // A 191-byte day record dated 24-03-d, so both March periods below contain records and the
        // April one contains none.
        sim::Bytes r(191, 0);
        r[0] = 24, r[1] = 3, r[2] = d;
        return r;
    };
    this->dev.Day = {day(1), day(2)};
    this->dev.SetRings();
    this->frame->ModbusExchange().IdentificationState = 2;
    this->Select(TypeParam::ArchivePage);
    for (const char* box : {"HourCheckBox", "DayCheckBox", "MonthCheckBox"}) this->template C<QCheckBox>(box)->setChecked(true);
    this->template C<QRadioButton>("PeriodArchiveRead")->click();

    enum TSearch { answered, unanswered, identificationLost };
    struct Case {
        const char* what;
        QDate begin, end;
        TSearch search;
        const char* line;  // null: the search ends without a line
    };
    // Begin after end is refused before any search; the April period has no records; in the last
    // two cases the search goes unanswered.
    const Case cases[] = {
        {"begin after end", QDate(2024, 3, 5), QDate(2024, 3, 1), answered, "Неправильно указан период архива"},
        {"empty period", QDate(2024, 4, 1), QDate(2024, 4, 2), answered, "Нет записей в заданном периоде"},
        {"retries spent", QDate(2024, 3, 1), QDate(2024, 3, 2), unanswered, "Истекли попытки запроса"},
        // The search goes unanswered and the identification is refused meanwhile.
        {"identification refused", QDate(2024, 3, 1), QDate(2024, 3, 2), identificationLost, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows of an earlier read.
        this->frame->DayRecords.assign(2, devcommon::klr::DayArchiveStruct{});
        this->frame->FillDayArchiveTable();
        ASSERT_EQ(this->Rows("DayArchive"), 2);
        this->template C<QDateEdit>("ArchiveTimeBegin")->setDate(c.begin);
        this->template C<QDateEdit>("ArchiveTimeEnd")->setDate(c.end);
        this->silent = [this, &c](const sim::Bytes& request) {
            // Only requests whose second byte is 66 count as the search; every other request is
            // answered normally.
            const bool search = request.size() > 1 && request[1] == 66;
            // Dropping the identification while a search is pending means the read ends without a
            // console line.
            if (search && c.search == identificationLost) this->Ex().IdentificationState = 1;
            return search && c.search != answered;
        };
        this->host.console.clear();
        this->Click("GetArchive");
        if (c.line) {
            EXPECT_EQ(this->LastLine(), c.line);
        }
        EXPECT_EQ(this->frame->TransferState, devcommon::tsIdle);
        EXPECT_TRUE(this->frame->DayRecords.empty());
        // Every archive grid must be empty, not just the day grid.
        for (const char* grid : {"DayArchive", "DayTotalArchive", "HourArchive", "MonthArchive"})
            EXPECT_EQ(this->Rows(grid), 0) << grid;
    }
}

// The start button of the calibration shows play while stopped and stop while
// the codes are polled.
TYPED_TEST(FamilyFrame, CalibrationStartButtonPictureFollowsThePolling)
{
    this->frame->ModbusExchange().IdentificationState = 2;
    this->Select(TypeParam::CalibrationPage);
    QPushButton* start = this->template C<QPushButton>("StartCalibration");
    auto shows = [start](QStyle::StandardPixmap picture) {
        const QImage want = start->style()->standardIcon(picture).pixmap(16).toImage();
        // If the style has no such icon, the check fails instead of matching one empty image
        // against another.
        return !want.isNull() && start->icon().pixmap(16).toImage() == want;
    };
    EXPECT_TRUE(shows(QStyle::SP_MediaPlay));
    this->Click("StartCalibration");
    EXPECT_EQ(start->text(), "Стоп");
    EXPECT_TRUE(shows(QStyle::SP_MediaStop));
    this->Click("StartCalibration");
    EXPECT_EQ(start->text(), "Старт");
    EXPECT_TRUE(shows(QStyle::SP_MediaPlay));
}

// The family's page tree drives the page stack and its help keyword; the
// proposed file name carries the model and the serial number.
TYPED_TEST(FamilyFrame, TreeShowsPagesAndFileNameFollowsTheSerial)
{
    this->Select(TypeParam::CalibrationPage);
    EXPECT_EQ(this->frame->PageControl1->currentIndex(), TypeParam::CalibrationPage);
    EXPECT_EQ(this->frame->CurrentPage, TypeParam::CalibrationPage);
    EXPECT_TRUE(this->frame->property("HelpKeyword").toString().endsWith("_adc_calibration"));
    this->Type("SerialNumber", "00012345");
    const std::string name = this->frame->GetDefaultFileName();
    // The rfind at position 0 checks that the name begins with the model prefix; the last nine
    // characters must be the underscore and the serial number.
    EXPECT_EQ(name.rfind("КЛР_Н", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 9), "_00012345") << name;
}

TYPED_TEST(FamilyFrame, PollReadsOnlyLivePagesAndNotDuringATransfer)
{
    using namespace devcommon::klr;
    // The frame polls every 2000 ms.
    EXPECT_EQ(this->frame->PollTimer->interval(), 2000);
    this->Ex().IdentificationState = 2;
    struct Case {
        int page;
        bool autoRequest;
        int transfer;
        std::vector<TRequestId> expected;
    };
    // Each live page polls its own request ids. The impulse, calibration and SMS pages send
    // nothing, and so does any poll made with auto-request off or during a transfer, whatever its
    // nonzero state.
    const Case cases[] = {
        {pgCurrentParam, true, 0, {4}},     {pgMainAdjust, true, 0, {5, 6}},  {pgServicePage, true, 0, {18}},
        {pgTabSheet1, true, 0, {19}},       {pgDiagnostic, true, 0, {20, 25}}, {pgImpulseAdjust, true, 0, {}},
        {pgCalibrationPage, true, 0, {}},   {pgSMS, true, 0, {}},             {pgCurrentParam, false, 0, {}},
        {pgCurrentParam, true, 9, {}},      {pgMainAdjust, true, 12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        this->host.autoRequest = false;
        this->Select(c.page);
        this->host.autoRequest = c.autoRequest;
        this->Ex().TransferState = c.transfer;
        this->host.pool.sent.clear();
        this->frame->PollTimerTimer();
        EXPECT_EQ(this->SentIds(), c.expected);
        // Every poll request is sent with the silent flag set to 1.
        for (const auto& s : this->host.pool.sent) EXPECT_EQ(s.silent, 1);
    }

    // The calibration codes are polled whatever the page, the switch and the transfer.
    this->Ex().TransferState = 9;
    this->host.autoRequest = false;
    this->frame->Calibration.CalibrationRunning = true;
    this->host.pool.sent.clear();
    this->frame->PollTimerTimer();
    // Only request 22 goes out, even with auto-request off and a transfer in progress.
    ASSERT_EQ(this->SentIds(), std::vector<TRequestId>{22});
    EXPECT_EQ(this->host.pool.sent[0].silent, 1);
    // The transfer state is reset so it does not affect what the fixture does afterwards.
    this->Ex().TransferState = 0;
}

TYPED_TEST(FamilyFrame, ClosedChanelForgetsTheIdentificationAndTheNextReadIdentifiesAgain)
{
    this->Select(devcommon::klr::pgMainAdjust);
    this->Click("GetMainAdjustButton");
    ASSERT_EQ(this->Ex().IdentificationState, 2);
    EXPECT_EQ(this->Text("VersionFirmware"), TypeParam::Version);
    EXPECT_EQ(this->Ex().VersionMajor, TypeParam::Major);
    EXPECT_EQ(this->Ex().VersionMinor, TypeParam::Minor);

    this->host.pool.SetState(csClosed);
    this->host.pool.sent.clear();
    this->frame->PollTimerTimer();
    // A poll on a closed channel forgets the identification and the version text, and sends
    // nothing.
    EXPECT_EQ(this->Ex().IdentificationState, 0);
    EXPECT_EQ(this->frame->VersionText, "");
    EXPECT_TRUE(this->host.pool.sent.empty());
    EXPECT_EQ(this->Text("VersionFirmware"), TypeParam::Version) << "the edit keeps what it shows";

    this->host.pool.SetState(csOpen);
    this->Click("GetMainAdjustButton");
    // Once the channel is open again, the read sends identification request 0 before the page's
    // requests 5 and 6.
    EXPECT_EQ(this->SentIds(), (std::vector<TRequestId>{0, 5, 6}));
}

TYPED_TEST(FamilyFrame, InternalTemperatureGoesToTheConsole)
{
    struct Case {
        uint16_t code;
        const char* line;
    };
    for (const Case& c : {Case{13000, "Температура внутри прибора 13.38 °С"},
                          Case{0, "Температура внутри прибора -273.15 °С"}}) {
        // Sets the instrument's register 30213 to this case's code.
        this->dev.Reg(30213) = c.code;
        this->host.pool.sent.clear();
        this->Click("GetInternalTemperature");
        ASSERT_FALSE(this->host.pool.sent.empty());
        // The temperature is read with request 23, sent with the silent flag set.
        EXPECT_EQ(this->host.pool.sent.back().id, 23);
        EXPECT_EQ(this->host.pool.sent.back().silent, 1);
        EXPECT_EQ(this->LastLine(), c.line);
    }
}

TYPED_TEST(FamilyFrame, AWriteBeforeTheIdentificationSendsOnlyTheIdentification)
{
    this->Type("SerialNumber", "5");
    // With no responder, no answer ever arrives, so the identification never completes.
    this->host.pool.responder = nullptr;  // nothing answers
    this->Click("SetSerialNumButton");
    // The write itself is never sent, only identification request 0, and the console stays empty.
    EXPECT_EQ(this->SentIds(), std::vector<TRequestId>{0});
    EXPECT_TRUE(this->host.console.empty());
}

}  // namespace
}  // namespace klrkit
