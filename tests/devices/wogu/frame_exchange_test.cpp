/*
 * Exercises the ВО-Г frame's exchange with a simulated unit: state after construction,
 * identification, page reads and polling, typed writes with their range checks, the
 * time-correction code, and rejection of malformed answers. Each test runs on the WoguTest
 * fixture, whose TUnit `dev` answers the Modbus requests that the fake pool records in
 * `host.pool.sent`. Tests therefore check both the ids and bytes that went out and what the frame
 * shows afterwards. FillUnit loads known register values before ReadAll so every displayed field
 * has an expected text. Tests call Clear() before a step whose sent requests they check.
 */
#include <QDateEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTimeEdit>

#include "widgets/custombitedit.h"
#include "services/saveselect.h"
#include "devices/kit/pages/pagebuilder.h"
#include "tests/devices/wogu/wogu_fixture.h"

namespace wogutest {
namespace {

using Ids = std::vector<TRequestId>;

// Seeds the input image (30001…) and the holding image (40001…) with values whose displayed forms
// ReadAllShowsEveryPage checks one by one.
void FillUnit(TUnit& u)
{
    for (uint16_t r = 30001; r <= 30006; ++r) u.Reg(r) = 0;
    // The init stamp 23,11,20,8,9,10 is expected back as InitDatePicker 2023-11-20 and
    // InitTimePicker 08:09:10, with the year held as an offset from 2000.
    u.Reg(30001) = 23, u.Reg(30002) = 11, u.Reg(30003) = 20, u.Reg(30004) = 8, u.Reg(30005) = 9, u.Reg(30006) = 10;
    // Expected back as NotStaffCurrent bit flags 5.
    u.Reg(30019) = 0x05;
    u.Reg(30020) = 9;  // "65"
    // 12345 is expected as CurrentValue "12.345", and 4000 on the next line as PressureCurrent
    // "4.000".
    u.Reg(30021) = 12345;
    u.Reg(30022) = 4000;
    u.Reg(30023) = 6000;
    u.Reg(30032) = 40000;
    u.SetU32(30033, 1234567);
    // 125 is expected as Twork "02:05" and 61 as TotalWorkTime "01:01", i.e. minutes shown as
    // hours:minutes.
    u.SetU32(30035, 125);
    u.SetU32(30037, 61);
    u.SetFloat(30039, 0.01f);
    u.SetFloat(30041, 50.0f);
    u.SetFloat(30043, 1.5f);
    u.SetFloat(30045, 0.05f);
    u.SetFloat(30047, 12.0f);
    // The whole part 1234 and the float fraction 0.5 at 30051 are expected together as Vd
    // "00001234.500"; 7 and 0.25 give Vr "00000007.250" the same way.
    u.SetU32(30049, 1234);
    u.SetFloat(30051, 0.5f);
    u.SetU32(30053, 7);
    u.SetFloat(30055, 0.25f);
    // 3000 is expected as TotalOffTime "50:00".
    u.SetU32(30057, 3000);
    // The clock stamp 24,3,5,14,30,15 is expected as CurrentDatePicker 2024-03-05 and
    // CurrentTimePicker 14:30:15, and it feeds ClockDay 5 and ClockHour 14 used by the correction
    // code.
    u.Reg(40001) = 24, u.Reg(40002) = 3, u.Reg(40003) = 5, u.Reg(40004) = 14, u.Reg(40005) = 30, u.Reg(40006) = 15;
    // A nonzero flag makes ClearArchiveFlag true and relabels the clear button "Отменить".
    u.Reg(40007) = 1;
    u.Reg(40008) = 17;
    u.Reg(40009) = 1000;
    u.Reg(40010) = 2000;
    u.Reg(40011) = 2;
    u.Reg(40012) = 3;
    u.Reg(40013) = 512;
    // Stored in two's complement as 0xFFF4; the frame must read it as signed to show KP_B as
    // "-12".
    u.Reg(40014) = uint16_t(-12);
    // Shown as WOGUSerial "07654321" and kept as PairedSerial for the correction code.
    u.SetU32(40015, 7654321);
}

TEST_F(WoguTest, ConstructionNamesPagesAndSections)
{
    EXPECT_EQ(frame->objectName(), "WOGU_Frame");
    EXPECT_EQ(frame->property("HelpKeyword").toString(), "gu_02_main");
    EXPECT_EQ(frame->IdentState, 0);
    EXPECT_EQ(frame->PageControl1->count(), 7);
    EXPECT_FALSE(C<QPushButton>("CodeButton")->isVisibleTo(frame.get()));
    EXPECT_TRUE(C<QRadioButton>("AllArchiveRead")->isChecked());
    EXPECT_EQ(frame->HourArchive->ColCount(), 11);
    EXPECT_EQ(frame->HourArchive->GetCaptions(0), "Дата/Время");
    EXPECT_EQ(frame->DayArchive->GetCaptions(0), "Дата");
    EXPECT_EQ(frame->JournalListView->GetCaptions(3), "Новое значение");
    EXPECT_EQ(C<TCustomBitEdit>("NotStaffCurrent")->ItemCount(), 8);
    ASSERT_NE(SaveSelectForm, nullptr);
    // The fixture's save-select form must already hold this mask right after construction.
    EXPECT_EQ(SaveSelectForm->GetSelectedMask(), 287);

    // Switching to the journal page changes the help keyword and sends nothing, because the
    // fixture host has auto-request off.
    Select(3);
    EXPECT_EQ(frame->CurrentPage, 3);
    EXPECT_EQ(frame->property("HelpKeyword").toString(), "wogu_journal");
    EXPECT_TRUE(host.pool.sent.empty());  // auto-request off
    EXPECT_EQ(NodeOf(0)->text(0).toStdString(), "Текушие параметры");
}

TEST_F(WoguTest, IdentificationAcceptsOnlyItsOwnAnswer)
{
    // The simulated unit's tag and version bytes 1,2,2,5 give the version text and major/minor
    // numbers checked below.
    frame->SendSlaveIdRequest(false);
    EXPECT_EQ(frame->IdentState, 2);
    EXPECT_EQ(frame->VersionText, "ВО-Г.1.2 версия 2.5");
    EXPECT_EQ(Text("VersionFirmware"), "ВО-Г.1.2 версия 2.5");
    EXPECT_EQ(frame->VersionMajor, 2);
    EXPECT_EQ(frame->VersionMinor, 5);

    // An unknown version leaves IdentState at 1 and VersionText empty, yet VersionFirmware still
    // shows the text that was read and the console reports the unknown version.
    dev.Version[2] = 3;
    frame->SendSlaveIdRequest(false);
    EXPECT_EQ(frame->IdentState, 1);
    EXPECT_EQ(frame->VersionText, "");
    EXPECT_EQ(Text("VersionFirmware"), "ВО-Г.1.2 версия 3.5");
    EXPECT_EQ(LastLine(), "Неизвестная версия прибора");

    dev.Version[2] = 2;
    // A tag other than the expected one also leaves identification at state 1 even with a known
    // version.
    dev.IdentTag = "WOGU02";  // 15 bytes
    frame->SendSlaveIdRequest(false);
    EXPECT_EQ(frame->IdentState, 1);
}

TEST_F(WoguTest, ReadAllShowsEveryPage)
{
    FillUnit(dev);
    frame->ReadAll();
    // ReadAll identifies first, then reads the holding window, then the input window.
    EXPECT_EQ(SentIds(), (Ids{idIdentification, idReadAllHolding, idReadAllInput}));
    // 40001 x 16 by function 3, 30001 x 58 by function 4.
    EXPECT_EQ(host.pool.sent[1].data[1], 3);
    // Byte 5 is the low byte of the register count in a Modbus read request (address, function,
    // start hi/lo, count hi/lo).
    EXPECT_EQ(host.pool.sent[1].data[5], 16);
    EXPECT_EQ(host.pool.sent[2].data[1], 4);
    EXPECT_EQ(host.pool.sent[2].data[5], 58);

    const std::pair<const char*, const char*> shown[] = {
        {"CurrentExpense", "1.500"},   {"Vd", "00001234.500"},  {"Vr", "00000007.250"},
        {"TotalWorkTime", "01:01"},     {"TotalOffTime", "50:00"}, {"Twork", "02:05"},
        {"Pressure", "0.6000"},         {"Serial", "001234567"},  {"Du", "65"},
        {"ImpulseWeight", "0.01"},      {"ImpulseLength", "50"},  {"Gmin", "0.05"},
        {"Gmax", "12"},                 {"AdcCode", "40000"},     {"PressureCurrent", "4.000"},
        {"CurrentValue", "12.345"},     {"KP_A", "512"},          {"KP_B", "-12"},
        {"WOGUSerial", "07654321"},     {"NetAddr", "17"},        {"PressureSensorType", "2.5 МПа"},
        {"CalibrationCode", "1000"},    {"TestCode", "2000"},     {"TestMode", "Ток (мкА)"},
    };
    // Streaming `name` labels any failing field in the output.
    for (const auto& [name, text] : shown) EXPECT_EQ(Text(name), text) << name;
    EXPECT_EQ(C<TCustomBitEdit>("NotStaffCurrent")->BitFlags(), 5);
    EXPECT_EQ(C<QDateEdit>("CurrentDatePicker")->date(), QDate(2024, 3, 5));
    EXPECT_EQ(C<QTimeEdit>("CurrentTimePicker")->time(), QTime(14, 30, 15));
    EXPECT_EQ(C<QDateEdit>("InitDatePicker")->date(), QDate(2023, 11, 20));
    EXPECT_EQ(C<QTimeEdit>("InitTimePicker")->time(), QTime(8, 9, 10));
    EXPECT_TRUE(frame->ClearArchiveFlag);
    EXPECT_EQ(C<QPushButton>("ClearArchiveButton")->text().toStdString(), "Отменить");
    EXPECT_EQ(frame->PairedSerial, 7654321u);
    EXPECT_EQ(frame->ClockDay, 5);
    EXPECT_EQ(frame->ClockHour, 14);
    // The default file name is built from the initialisation serial, which is shown zero-padded to
    // nine digits.
    EXPECT_EQ(frame->GetDefaultFileName(), "ВО_Г_001234567");
}

TEST_F(WoguTest, PageReadsAndPolling)
{
    // Marked identified so that most pages read only their own windows.
    frame->IdentState = 2;
    const struct {
        int page;
        Ids ids;
    } cases[] = {
        {0, {idCurrent}},
        {1, {idIdentification, idCurrent}},
        {2, {}},
        {3, {}},
        {4, {idSetup}},
        {5, {idClock, idStartTime}},
        {6, {idCurrents, idOutputs}},
    };
    for (const auto& c : cases) {
        Clear();
        frame->CurrentPage = c.page;
        frame->GetParamsMessage();
        EXPECT_EQ(SentIds(), c.ids) << c.page;
        // Page 1 still sends identification first, silently, before its current read.
        if (c.page == 1) { EXPECT_TRUE(host.pool.sent[0].silent); }
        // A manual read ends with a non-silent request, so its answer is reported to the user.
        if (!c.ids.empty()) { EXPECT_FALSE(LastSent().silent); }
    }

    // Polling: silent reads of pages 0, 1, 5 and 6 with auto-request on.
    host.autoRequest = true;
    for (int page : {0, 1, 2, 3, 4, 5, 6}) {
        Clear();
        frame->CurrentPage = page;
        frame->PollTimerTimer();
        // Only pages 0, 1, 5 and 6 poll; polling requests are all silent.
        const bool polled = page == 0 || page == 1 || page == 5 || page == 6;
        EXPECT_EQ(!host.pool.sent.empty(), polled) << page;
        for (const auto& s : host.pool.sent) EXPECT_TRUE(s.silent);
    }
    // A closed channel forgets the identification.
    Clear();
    // With the channel closed, a poll tick resets IdentState to 0 and sends nothing.
    host.pool.SetState(csClosed);
    frame->PollTimerTimer();
    EXPECT_EQ(frame->IdentState, 0);
    EXPECT_TRUE(host.pool.sent.empty());
}

TEST_F(WoguTest, UnidentifiedReadsIdentifyFirstAndWritesAreDropped)
{
    // A wrong tag keeps the unit unidentified, so each action starts with identification.
    dev.IdentTag = "XXXX";
    frame->CurrentPage = 4;
    frame->GetParamsMessage();
    // A read still follows the failed identification with its own request.
    EXPECT_EQ(SentIds(), (Ids{idIdentification, idSetup}));
    Clear();
    Click("SetCalibrationCurrentOut");
    // A write is not sent after a failed identification; only the identification goes out.
    EXPECT_EQ(SentIds(), (Ids{idIdentification}));
}

TEST_F(WoguTest, WritesSendTheirWindowsInWireOrder)
{
    FillUnit(dev);
    frame->ReadAll();
    // Clearing the unit's log makes lastWrite() return the request of the step just clicked.
    dev.Log.clear();
    auto lastWrite = [&] { return dev.Log.back(); };

    Clear();
    Click("SetCurrentDataTimeButton");
    EXPECT_EQ(SentIds(), (Ids{idWriteClock}));
    // Function 16 writes 6 registers (12 bytes) from offset 0, i.e. 40001, with the fixed Now
    // 2024-03-05 14:30:15 sent as 24,3,5,14,30,15.
    EXPECT_EQ(lastWrite(), sim::TModbusInstrument::WithCrc({1, 16, 0, 0, 0, 6, 12, 0, 24, 0, 3, 0, 5, 0, 14, 0, 30, 0, 15}));
    EXPECT_EQ(LastLine(), "Время и дата установлены");

    C<QDateEdit>("CurrentDatePicker")->setDate(QDate(2025, 12, 31));
    C<QTimeEdit>("CurrentTimePicker")->setTime(QTime(23, 59, 58));
    // This button writes the picker values instead of Now: 2025-12-31 23:59:58 lands as 25, 12, …,
    // 58.
    Click("SetDataTimeButton");
    EXPECT_EQ(dev.Reg(40001), 25);
    EXPECT_EQ(dev.Reg(40002), 12);
    EXPECT_EQ(dev.Reg(40006), 58);

    // The flag was set: the button clears it, then sets it again.
    Click("ClearArchiveButton");
    // With the flag read as 1, the click writes 0.
    EXPECT_EQ(dev.Reg(40007), 0);
    EXPECT_EQ(LastLine(), "Флаг сброса архива изменен");

    // Address 0 fails the 1…255 check, so nothing is sent and only the range message appears.
    SetText("NetAddr", "0");
    Clear();
    Click("SetSetupButton");
    EXPECT_TRUE(host.pool.sent.empty());
    EXPECT_EQ(LastLine(), "Сетевой адрес должен быть в диапазоне 1...255");
    SetText("NetAddr", "255");
    C<QComboBox>("PressureSensorType")->setCurrentIndex(1);
    Click("SetSetupButton");
    // Setup sends the address write and the sensor write as two requests, in that order.
    EXPECT_EQ(SentIds(), (Ids{idWriteAddress, idWriteSensor}));
    EXPECT_EQ(dev.Reg(40008), 255);
    EXPECT_EQ(dev.Reg(40012), 1);
    EXPECT_EQ(LastLine(), "Тип датчика давления установлен");

    SetText("KP_A", "300");
    SetText("KP_B", "-5");
    Click("SetCalibrationCurrentIn");
    EXPECT_EQ(dev.Reg(40013), 300);
    // -5 lands in two's complement as 0xFFFB.
    EXPECT_EQ(dev.Reg(40014), uint16_t(-5));

    SetText("CalibrationCode", "16000");
    Click("SetCalibrationCurrentOut");
    EXPECT_EQ(dev.Reg(40009), 16000);
    SetText("CalibrationCode", "20000");  // beyond the arrows' range: the bound
    Click("SetCalibrationCurrentOut");
    // 20000 is written as 16383.
    EXPECT_EQ(dev.Reg(40009), 16383);

    SetText("TestCode", "abc");
    C<QComboBox>("TestMode")->setCurrentIndex(1);
    Click("SetTestCurrentOut");
    // Unparsable text "abc" is written as 0 rather than refused.
    EXPECT_EQ(dev.Reg(40010), 0);
    EXPECT_EQ(dev.Reg(40011), 1);
    EXPECT_EQ(LastLine(), "Режим токового выхода установлен");

    SetText("WOGUSerial", "12345678");
    Click("SetSerialGU");
    EXPECT_EQ(dev.U32(40015), 12345678u);
    EXPECT_EQ(LastLine(), "Заводской номер ГУ установлен");
}

// A typed value its register cannot hold refuses the write with a range
// message instead of going out cut; valid negatives of the signed coefficient pass.
TEST_F(WoguTest, TypedWritesRefuseWhatTheRegistersCannotHold)
{
    // Identifies for real so each case's write goes out as soon as it passes its range check.
    frame->SendSlaveIdRequest(true);
    ASSERT_EQ(frame->IdentState, 2);
    struct TCase {
        const char* edit;
        const char* text;
        const char* button;
        uint16_t reg;
        int written;  // -1: refused with the message
        const char* message;
    };
    const TCase cases[] = {
        {"KP_A", "65535", "SetCalibrationCurrentIn", 40013, 65535, nullptr},
        {"KP_A", "65536", "SetCalibrationCurrentIn", 40013, -1, "Значение KP_A должно быть в диапазоне 0...65535"},
        {"KP_A", "-1", "SetCalibrationCurrentIn", 40013, -1, "Значение KP_A должно быть в диапазоне 0...65535"},
        {"KP_B", "-32768", "SetCalibrationCurrentIn", 40014, 0x8000, nullptr},
        {"KP_B", "32767", "SetCalibrationCurrentIn", 40014, 32767, nullptr},
        {"KP_B", "32768", "SetCalibrationCurrentIn", 40014, -1, "Значение KP_B должно быть в диапазоне -32768...32767"},
        {"KP_B", "-4294967291", "SetCalibrationCurrentIn", 40014, -1,
         "Значение KP_B должно быть в диапазоне -32768...32767"},
        {"WOGUSerial", "4294967295", "SetSerialGU", 40016, 0xFFFF, nullptr},
        {"WOGUSerial", "4294967296", "SetSerialGU", 40016, -1,
         "Значение Заводской номер должно быть в диапазоне 0...4294967295"},
        {"NetAddr", "4294967297", "SetSetupButton", 40008, -1, "Сетевой адрес должен быть в диапазоне 1...255"},
    };
    // Starts NetAddr valid so only the case under test can fail the setup check.
    SetText("NetAddr", "1");
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " = " + c.text);
        // Seeding 0x5555 lets an unchanged register prove the write was refused.
        dev.Reg(c.reg) = 0x5555;
        Clear();
        SetText(c.edit, c.text);
        Click(c.button);
        if (c.written < 0) {
            EXPECT_TRUE(host.pool.sent.empty());
            // A refused write logs exactly one line, the range message.
            EXPECT_EQ(Lines(), std::vector<std::string>{c.message});
            EXPECT_EQ(dev.Reg(c.reg), 0x5555);
        } else {
            EXPECT_FALSE(host.pool.sent.empty());
            EXPECT_EQ(dev.Reg(c.reg), c.written);
        }
        // Resets the edit so its value cannot refuse later cases that press the same button, such
        // as KP_A "65536" blocking the KP_B cases on SetCalibrationCurrentIn.
        SetText(c.edit, "1");
    }
}

TEST_F(WoguTest, CorrectionCodeFromPairedSerialAndClock)
{
    FillUnit(dev);
    frame->ReadAll();
    Clear();
    frame->CodeButtonClick();
    EXPECT_EQ(SentIds(), (Ids{idWriteCode}));
    // The expected code is CRC16 over the paired serial's four bytes, low byte first, XOR
    // day*256+hour from the clock read by ReadAll (5*256+14 = 1294), XOR CodeGuard.
    const uint32_t serial = 7654321;
    const uint8_t bytes[4] = {uint8_t(serial), uint8_t(serial >> 8), uint8_t(serial >> 16), uint8_t(serial >> 24)};
    const uint16_t expected = uint16_t(CalcCrc16(bytes, 4) ^ (5 * 256 + 14) ^ CodeGuard);
    EXPECT_EQ(dev.Reg(40017), expected);
    EXPECT_EQ(LastLine(), "Коррекция времени разрешена");
}

TEST_F(WoguTest, BadAnswersChangeNothing)
{
    frame->IdentState = 2;
    // Short, bad CRC, exception.
    const uint8_t tiny[3] = {1, 4, 0};
    // A 3-byte answer is dropped without any console line.
    frame->OnRecvPacket(tiny, 3, idCurrent);
    EXPECT_TRUE(host.console.empty());
    sim::Bytes spoiled = sim::TModbusInstrument::WithCrc({1, 4, 2, 0, 9});
    // Flipping the low bit of the last CRC byte must be caught as a CRC error.
    spoiled.back() ^= 1;
    frame->OnRecvPacket(spoiled.data(), uint16_t(spoiled.size()), idCurrent);
    EXPECT_EQ(LastLine(), "Ошибка CRC");
    // Offset 18 is register 30019, which keeps its initial 0 because the spoiled answer is not
    // applied.
    EXPECT_EQ(frame->InputImage[18], 0);
    // Function 0x84 is read-input (4) with the exception bit set; code 2 yields the
    // register-number message.
    Deliver({1, 0x84, 2}, idCurrent);
    EXPECT_EQ(LastLine(), "Недопустимый(неверный) номер регистра");

    // An answer longer than its window copies only the window.
    sim::Bytes a{1, 3, 12};
    // Six registers valued 9…14 in a 12-byte payload, one more than the setup window holds.
    for (int i = 0; i < 6; ++i) a.insert(a.end(), {0, uint8_t(9 + i)});
    Deliver(a, idSetup);  // window 40008 x 5
    // 40008 sits at offset 7, so offsets 7…11 get 9…13, and the sixth value 14 does not reach
    // offset 12.
    EXPECT_EQ(frame->HoldingImage[7], 9);
    EXPECT_EQ(frame->HoldingImage[11], 13);
    EXPECT_EQ(frame->HoldingImage[12], 0);
    // A combo index outside its list selects nothing.
    EXPECT_EQ(C<QComboBox>("PressureSensorType")->currentIndex(), -1);
}

}  // namespace
}  // namespace wogutest
