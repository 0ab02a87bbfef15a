// The RE-02 settings page against a simulated adapter: identification, the
// reads of each page and their display, the writes with their checks, the
// poll and the masking of the adapter's secrets in the data log.
#include <QDateEdit>
#include <QStackedWidget>
#include <QTimeEdit>

#include "util/cp1251.h"

#include "tests/devices/ov02/ov02_fixture.h"

using namespace OV_02_namespace;
using ov02test::Ov02Test;

namespace {

// The function code, first register and register count of a Modbus frame, with the register
// numbered in the page's 30001/40001 style.
struct TRead {
    uint8_t function;
    uint16_t reg;
    uint16_t count;
};
// The frame is laid out as address, function, big-endian start address, then big-endian count.
// Function 4 (input registers) is based at 30001, and every other function at 40001. For example,
// function 3 with start 0x005D gives 40094. Write frames (16) keep start and count at the same
// offsets, so this helper reads them too.
TRead ReadOf(const sim::Bytes& q)
{
    return {q[1], uint16_t((q[2] << 8 | q[3]) + (q[1] == 4 ? 30001 : 40001)), uint16_t(q[4] << 8 | q[5])};
}

}  // namespace

TEST_F(Ov02Test, StartsUnidentifiedOnPageZeroShowingTheAdditionPage)
{
    EXPECT_EQ(frame->IdentState, 0);
    EXPECT_EQ(frame->CurrentPage, 0);
    EXPECT_EQ(frame->PageControl1->currentWidget()->objectName(), "AdditionParams");
    EXPECT_EQ(frame->PageControl1->count(), 7);
    EXPECT_TRUE(frame->PollTimer != nullptr);
    EXPECT_EQ(frame->PollTimer->interval(), 1000);
    EXPECT_EQ(Edit("DevicePassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Edit("PinCode")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Edit("Password")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(C<QComboBox>("UartSpeed_2")->count(), 6);
    // -1 means the list starts with nothing chosen.
    EXPECT_EQ(C<QComboBox>("PollTimetableMode")->currentIndex(), -1);
}

// The simulated adapter answers at once, so the first click already identifies it. The write
// itself is not queued behind that, so it needs a second click.
TEST_F(Ov02Test, WriteBeforeIdentificationSendsOnlyTheIdentificationThenWrites)
{
    SetText("ObjectName", "Котельная 1");
    Click("SetIdentificationButton");
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0}));
    EXPECT_EQ(frame->IdentState, 2);
    EXPECT_EQ(frame->VersionText, "RE-02.3.1 версия 1.7");
    EXPECT_EQ(Text("VersionFirmware"), "RE-02.3.1 версия 1.7");
    EXPECT_EQ(dev.RegValue(40001), 0);  // nothing written yet

    Click("SetIdentificationButton");
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 10}));
    // Byte 1 is function 16, which writes multiple registers.
    EXPECT_EQ(LastSent().data[0], 0);  // the adapter itself
    EXPECT_EQ(LastSent().data[1], 16);
    EXPECT_EQ(dev.RegValue(40001), 0xCAEE);  // "Ко" in Windows-1251, first character high
    EXPECT_EQ(LastLine(), "Параметры идентификации установлены");
    EXPECT_EQ(host.saveNameClears, 1);
}

// Each answer is address 0, function 17, byte count 8, then the four tag characters and the bytes
// 5, 6, major and 9. A tag of OV02 with major 0 or 1 is accepted, for example "RE-02.5.6 версия
// 1.9". Major 2 shows its text but leaves the adapter unknown (state 1) with no stored version. A
// wrong tag or length leaves the field untouched.
TEST_F(Ov02Test, IdentificationAnswers)
{
    struct TCase {
        std::string tag;
        uint8_t major;
        int extra;  // bytes added to (or taken from) the 13-byte answer
        int state;
        const char* versionText;
        const char* shown;
    };
    const TCase cases[] = {
        {"OV02", 0, 0, 2, "RE-02.5.6 версия 0.9", "RE-02.5.6 версия 0.9"},
        {"OV02", 1, 0, 2, "RE-02.5.6 версия 1.9", "RE-02.5.6 версия 1.9"},
        {"OV02", 2, 0, 1, "", "RE-02.5.6 версия 2.9"},
        {"OV03", 1, 0, 1, "", "старое"},
        {"OV02", 1, -1, 1, "", "старое"},
        {"OV02", 1, 1, 1, "", "старое"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.tag + " " + std::to_string(c.major) + " " + std::to_string(c.extra));
        // The same frame serves every case, so its identification state and texts are reset first.
        frame->IdentState = 0;
        frame->VersionText = "прежняя";
        SetText("VersionFirmware", "старое");
        Clear();
        sim::Bytes a{0, 17, 8};
        for (char ch : c.tag) a.push_back(uint8_t(ch));
        for (uint8_t b : {uint8_t(5), uint8_t(6), c.major, uint8_t(9)}) a.push_back(b);
        if (c.extra < 0) a.pop_back();
        if (c.extra > 0) a.push_back(0);
        Deliver(a, 0);
        EXPECT_EQ(frame->IdentState, c.state);
        EXPECT_EQ(frame->VersionText, c.versionText);
        EXPECT_EQ(Text("VersionFirmware"), c.shown);
        EXPECT_EQ(LastLine(), c.state == 2 ? "" : "Неизвестная версия прибора");
    }
    // Still unknown: the next read identifies again, a write only identifies.
    dev.IdentTag = "OV03";
    Clear();
    frame->GetParamsMessage(nullptr);
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 2, 0, 1}));
    Clear();
    Click("SetAutoResetMode");
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0}));
}

TEST_F(Ov02Test, EachPageReadsItsWindows)
{
    Identified();
    struct TCase {
        int page;
        std::vector<TRequestId> ids;
        std::vector<TRead> reads;
    };
    // Page 0 reads the clock window (7 registers from 40094) before the settings window (33 from
    // 40001). Page 6 reads input registers with function 4.
    const TCase cases[] = {
        {0, {2, 1}, {{3, 40094, 7}, {3, 40001, 33}}},
        {1, {3}, {{3, 40034, 60}}},
        {2, {4}, {{3, 40101, 9}}},
        {3, {5}, {{3, 40110, 9}}},
        {4, {6}, {{3, 40119, 15}}},
        {5, {7}, {{3, 40134, 8}}},
        {6, {8}, {{4, 30001, 16}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.page);
        Clear();
        // With auto-request off, choosing a page changes nothing but the current page.
        Select(c.page);  // auto-request off: choosing reads nothing
        EXPECT_TRUE(host.pool.sent.empty());
        EXPECT_EQ(frame->CurrentPage, c.page);
        EXPECT_EQ(frame->PageControl1->currentIndex(), c.page);
        frame->GetParamsMessage(nullptr);
        ASSERT_EQ(SentIds(), c.ids);
        for (size_t i = 0; i < c.reads.size(); ++i) {
            const TRead r = ReadOf(host.pool.sent[i].data);
            EXPECT_EQ(host.pool.sent[i].data[0], 0);
            EXPECT_EQ(r.function, c.reads[i].function);
            EXPECT_EQ(r.reg, c.reads[i].reg);
            EXPECT_EQ(r.count, c.reads[i].count);
            // Reads asked for explicitly go out with silent set to 0, unlike the auto-requested
            // reads below.
            EXPECT_EQ(host.pool.sent[i].silent, 0);
        }
    }
    // The help keyword follows the last page chosen, which here is page 6.
    EXPECT_EQ(frame->property("HelpKeyword").toString(), "ov_02_statistic");

    // The read-all action: settings in two windows and the first twelve input registers.
    Clear();
    frame->ReadAll();
    // Request 1 covers the settings, 23 covers the second window of 108 registers, and 8 reads
    // input registers.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{1, 23, 8}));
    EXPECT_EQ(ReadOf(host.pool.sent[1].data).count, 108);
    EXPECT_EQ(ReadOf(host.pool.sent[2].data).count, 12);
}

TEST_F(Ov02Test, ChoosingAPageWithAutoRequestReadsItSilently)
{
    host.autoRequest = true;
    Select(3);
    // The adapter is not yet identified, so request 5 is preceded by identification 0. Both
    // requests go out silent.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 5}));
    for (const auto& s : host.pool.sent) EXPECT_EQ(s.silent, 1);
    // The parent "Расписание" also leads to page 2.
    Clear();
    // Top-level item 2 is a parent node with no page of its own, and it selects page 2.
    frame->SelectTree->setCurrentItem(frame->SelectTree->topLevelItem(2));
    EXPECT_EQ(frame->CurrentPage, 2);
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{4}));
}

TEST_F(Ov02Test, PollTimerReadsTheClockOnPagesZeroAndSixOnly)
{
    host.autoRequest = true;
    frame->PollTimerTimer();  // not identified yet
    EXPECT_TRUE(host.pool.sent.empty());
    Identified();
    // CurrentPage is 0 before any choice, so the clock is read regardless of which widget is
    // displayed.
    frame->PollTimerTimer();  // page 0 before any choice, whatever is shown
    ASSERT_EQ(SentIds(), (std::vector<TRequestId>{2}));
    EXPECT_EQ(host.pool.sent[0].silent, 1);
    Select(6);
    Clear();
    frame->PollTimerTimer();
    ASSERT_EQ(SentIds(), (std::vector<TRequestId>{2}));
    EXPECT_EQ(ReadOf(host.pool.sent[0].data).reg, 40094);
    Select(1);
    Clear();
    frame->PollTimerTimer();
    EXPECT_TRUE(host.pool.sent.empty());
    // With auto-request off, the timer sends nothing even on page 0.
    host.autoRequest = false;
    Select(0);
    frame->PollTimerTimer();
    EXPECT_TRUE(host.pool.sent.empty());
}

TEST_F(Ov02Test, ReadAllShowsTheSettings)
{
    dev.SetText(40001, "ABCDEFGHIJKLMNOP", 16);  // fills its field: no terminating zero
    dev.SetText(40009, Utf8ToCp1251("секрет"), 8);
    dev.SetText(40013, "1234", 8);
    dev.SetText(40017, "+79001112233", 16);
    dev.Reg(40033) = 30;
    dev.SetText(40034, "AT&F", 40);
    dev.SetText(40054, "internet", 20);
    dev.SetText(40080, "pass", 16);
    // The adapter holds 0x1401 in 40088 and 0xA8C0 in 40089, so the bytes, read from the second
    // word's low byte upward, give 192.168.1.20.
    dev.Reg(40088) = 20 << 8 | 1;  // 192.168.1.20
    dev.Reg(40089) = 168 << 8 | 192;
    dev.Reg(40090) = 65535;
    // Register 40094 holds the year within the century, 40096 the month, 40097 the day, then hour,
    // minute and second, giving 2024-02-29 13:05:59. Register 40095 (the weekday) is not read for
    // display.
    for (auto [reg, v] : std::vector<std::pair<uint16_t, uint16_t>>{
             {40094, 24}, {40096, 2}, {40097, 29}, {40098, 13}, {40099, 5}, {40100, 59}})
        dev.Reg(reg) = v;
    dev.Reg(40101) = 2;
    dev.Reg(40102) = 0x41;  // Sunday and Saturday
    dev.SetU32(40103, 1u << 30);  // day 31
    dev.Reg(40105) = 450;          // 07:30
    dev.Reg(40106) = 1440;         // no time of day: the picker keeps its time
    dev.Reg(40109) = 600;
    dev.Reg(40110) = 4;
    dev.SetU32(40112, 1u << 10);   // day 11
    dev.Reg(40121) = 7;
    dev.Reg(40125) = 1;
    dev.Reg(40127) = 9000;
    dev.Reg(40130) = 5;
    dev.Reg(40137) = 4;
    dev.Reg(40141) = 2;
    // 0x0100000A read from its lowest byte up gives 10, 0, 0, 1.
    dev.SetU32(30001, 0x0100000A);  // 10.0.0.1
    dev.SetU32(30011, 4000000000u);
    C<QTimeEdit>("StopPoll1")->setTime(QTime(1, 2));

    frame->ReadAll();
    EXPECT_EQ(Text("ObjectName"), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(Text("DevicePassword"), "секрет");
    EXPECT_EQ(Text("PinCode"), "1234");
    EXPECT_EQ(Text("SmsCenter"), "+79001112233");
    EXPECT_EQ(Text("SmsRecvInterval"), "30");
    EXPECT_EQ(Text("ModemInitString"), "AT&F");
    EXPECT_EQ(Text("ApnString"), "internet");
    EXPECT_EQ(Text("Password"), "pass");
    EXPECT_EQ(Text("IpServerAddr"), "192.168.1.20");
    EXPECT_EQ(Text("UdpServerPort"), "65535");
    EXPECT_EQ(C<QDateEdit>("CurrentDatePicker")->date(), QDate(2024, 2, 29));
    EXPECT_EQ(C<QTimeEdit>("CurrentTimePicker")->time(), QTime(13, 5, 59));
    EXPECT_EQ(Text("PollTimetableMode"), "Недельное расписание");
    EXPECT_TRUE(Box("PollWeek1")->isChecked());
    EXPECT_TRUE(Box("PollWeek7")->isChecked());
    EXPECT_FALSE(Box("PollWeek2")->isChecked());
    EXPECT_TRUE(Box("PollMonth31")->isChecked());
    EXPECT_FALSE(Box("PollMonth30")->isChecked());
    EXPECT_TRUE(Box("CaptureMonth11")->isChecked());
    EXPECT_EQ(C<QTimeEdit>("StartPoll1")->time(), QTime(7, 30));
    EXPECT_EQ(C<QTimeEdit>("StopPoll1")->time(), QTime(1, 2));
    EXPECT_EQ(Text("PollPause"), "600");
    EXPECT_EQ(Text("CaptureTimetableMode"), "Никогда");
    EXPECT_EQ(Text("UartSpeed_1"), "115200");
    EXPECT_TRUE(Box("DTR_1")->isChecked());
    EXPECT_EQ(Text("ByteTimeout_1"), "9000");
    EXPECT_EQ(Text("UartSpeed_2"), "38400");
    EXPECT_EQ(Text("DiscreteInputSense1"), "При появлении сигнала");
    EXPECT_EQ(Text("AutoResetOut"), "Выход 2");
    EXPECT_EQ(Text("IPAddressDevice"), "10.0.0.1");
    EXPECT_EQ(Text("GPRSTotalTx"), "4000000000");
    // Twelve input registers only: the working times show the image as it was.
    EXPECT_EQ(Text("CurrentWorkTime"), "0-сут 00:00:00");
    EXPECT_EQ(host.saveNameClears, 1);
    // Host order: the 32-bit value with its low word first.
    EXPECT_EQ(frame->HoldingImage[40088 - 40001], 0xA8C0);
    EXPECT_EQ(frame->Reg32(40088), 0x1401A8C0u);
}

TEST_F(Ov02Test, StatisticsPageShowsCountersAndWorkingTimes)
{
    Identified();
    // 0x14010AC0 from its lowest byte up gives 192, 10, 1, 20.
    dev.SetU32(30003, 0x14010AC0);  // 192.10.1.20
    dev.SetU32(30005, 123456);
    // 90061 s is one day (86400 s) plus 3661 s, which is 1 h 1 min 1 s, hence "1-сут 01:01:01".
    dev.SetU32(30013, 90061);
    dev.SetU32(30015, 59);
    Edit("CurrentWorkTime")->setReadOnly(false);
    // Making the field editable and focused checks that the display overwrites even a field the
    // user could be typing in.
    Edit("CurrentWorkTime")->setFocus();  // shown even while focused
    Select(6);
    frame->GetParamsMessage(nullptr);
    EXPECT_EQ(Text("IPAddressClient"), "192.10.1.20");
    EXPECT_EQ(Text("GPRSSessionRx"), "123456");
    EXPECT_EQ(Text("CurrentWorkTime"), "1-сут 01:01:01");
    EXPECT_EQ(Text("TotalWorkTime"), "0-сут 00:00:59");
}

TEST_F(Ov02Test, ClockWithAnInvalidDateKeepsTheTimeAlreadySet)
{
    Identified();
    // Month 13 makes the date invalid, so the time is still applied but the date picker keeps its
    // earlier value.
    dev.Reg(40094) = 24, dev.Reg(40096) = 13, dev.Reg(40097) = 1;
    dev.Reg(40098) = 10, dev.Reg(40099) = 20, dev.Reg(40100) = 30;
    const QDate before = C<QDateEdit>("CurrentDatePicker")->date();
    frame->SendReadRequest(idClock, 40094, 7, false);
    EXPECT_EQ(LastLine(), "Считано некоректное значение времени");
    EXPECT_EQ(C<QTimeEdit>("CurrentTimePicker")->time(), QTime(10, 20, 30));
    EXPECT_EQ(C<QDateEdit>("CurrentDatePicker")->date(), before);
}

TEST_F(Ov02Test, BadAnswersReachOnlyTheConsole)
{
    Identified();
    // Function 0x83 is the error form of a read (function 3), and 2 is its exception code.
    Deliver({0, 0x83, 2}, 1);
    EXPECT_EQ(LastLine(), "Недопустимый(неверный) номер регистра");
    sim::Bytes bad = sim::TModbusInstrument::WithCrc({0, 3, 2, 0x12, 0x34});
    // Flipping one CRC bit makes the frame fail its check, and the clock image stays zero.
    bad.back() ^= 1;
    frame->OnRecvPacket(bad.data(), uint16_t(bad.size()), idClock);
    EXPECT_EQ(LastLine(), "Ошибка CRC");
    EXPECT_EQ(frame->HoldingImage[40094 - 40001], 0);
    host.console.clear();
    frame->OnRecvPacket(bad.data(), 3, idClock);  // too short: ignored
    Deliver({0, 16, 0x00, 0x8D, 0, 1}, idWriteReset);  // the reset needs no confirmation
    EXPECT_TRUE(host.console.empty());
    // An answer claiming more bytes than it carries stores only what it carries.
    Deliver({0, 3, 200, 0x00, 0x05}, idAddition);
    EXPECT_EQ(frame->HoldingImage[40134 - 40001], 5);
    EXPECT_EQ(frame->HoldingImage[40135 - 40001], 0);
}

TEST_F(Ov02Test, WritesTakeTheirGroupInAdapterOrder)
{
    Identified();
    SetText("IpServerAddr", "192.168.1.20");
    SetText("UdpServerPort", "65535");
    SetText("UdpDevicePort", "1");
    SetText("UdpChanelInterval", "70000");
    SetText("UdpChanelAttempt", "3");
    // A value the register cannot hold is refused instead of going out cut.
    Click("SetUdpParam");
    EXPECT_TRUE(SentIds().empty());
    // 70000 does not fit a 16-bit register, so nothing is sent.
    EXPECT_EQ(LastLine(), "Значение Интервал удержания канала, cек должно быть в диапазоне 0...65535");
    SetText("UdpChanelInterval", "4464");
    Click("SetUdpParam");
    ASSERT_EQ(SentIds(), (std::vector<TRequestId>{13}));
    const sim::Bytes& q = LastSent().data;
    EXPECT_EQ(ReadOf(q).reg, 40088);
    EXPECT_EQ(ReadOf(q).count, 6);
    // Data starts at byte 7, after address, function, start, count and byte count. The IP goes out
    // as 0x1401 then 0xA8C0, the reverse of the image's word order. Then come port 65535 (FF FF),
    // device port 1, interval 4464 (0x1170) and 3 attempts, making six registers from 40088.
    EXPECT_EQ(sim::Bytes(q.begin() + 7, q.begin() + 19),
              (sim::Bytes{20, 1, 168, 192, 0xFF, 0xFF, 0, 1, 0x11, 0x70, 0, 3}));
    EXPECT_EQ(LastLine(), "Параметры UDP установлены");
    // The image stays in host order.
    EXPECT_EQ(frame->Reg32(40088), 0x1401A8C0u);
    EXPECT_EQ(dev.RegValue(40092), 4464);

    Clear();
    SetText("SmsCenter", "");
    SetText("DispatcherNumber", "0123456789ABCDEF");
    SetText("SmsRecvInterval", "4464");  // 70000 is refused (RefusedValuesSendNothing)
    Click("SetSmsParamsButton");
    EXPECT_EQ(dev.RegValue(40033), 4464);
    // Characters are packed two per register with the first in the high byte. An empty SMS centre
    // writes a zero register.
    EXPECT_EQ(dev.RegValue(40025), '0' << 8 | '1');
    EXPECT_EQ(dev.RegValue(40017), 0);

    Clear();
    Box("PollWeek1")->setChecked(true);
    Box("PollWeek7")->setChecked(true);
    Box("PollMonth31")->setChecked(true);
    C<QComboBox>("PollTimetableMode")->setCurrentIndex(3);
    C<QTimeEdit>("StartPoll1")->setTime(QTime(7, 30, 45));
    C<QTimeEdit>("StopPoll2")->setTime(QTime(23, 59));
    SetText("PollPause", "15");
    Click("SetPollTimetibleParamButton");
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{14}));
    EXPECT_EQ(dev.RegValue(40101), 3);
    EXPECT_EQ(dev.RegValue(40102), 0x41);
    // The day-31 mask 0x40000000 goes out high word first, so 40103 gets 0x4000 (1 << 14) and
    // 40104 gets 0.
    EXPECT_EQ(dev.RegValue(40103), 1 << 14);
    EXPECT_EQ(dev.RegValue(40104), 0);
    // Times are sent as minutes of the day with seconds dropped, so 07:30:45 gives 450 and 23:59
    // gives 1439 at 40108, the second stop time.
    EXPECT_EQ(dev.RegValue(40105), 450);
    EXPECT_EQ(dev.RegValue(40108), 1439);
    EXPECT_EQ(dev.RegValue(40109), 15);
    // On the host side the month mask stays a plain 32-bit value with day 31 at bit 30.
    EXPECT_EQ(frame->GetPollMonthMask(), 1u << 30);

    // A list without a selection writes item 0.
    Click("SetReactionButton");
    EXPECT_EQ(dev.RegValue(40137), 0);
    Box("IncomingRingSense")->setChecked(true);
    C<QComboBox>("DiscreteInputSense2")->setCurrentIndex(4);
    Click("SetReactionButton");
    EXPECT_EQ(dev.RegValue(40138), 4);
    // The ring check box writes 1 to 40139, after the second input's reaction at 40138.
    EXPECT_EQ(dev.RegValue(40139), 1);
    EXPECT_EQ(LastLine(), "Параметры реакций установлены");
}

TEST_F(Ov02Test, RefusedValuesSendNothing)
{
    Identified();
    SetText("IpServerAddr", "10.0.0.1");
    SetText("UdpDevicePort", "5000");
    struct TCase {
        const char* edit;
        const char* text;
        const char* button;
        const char* message;  // nullptr: accepted
    };
    const char* const port = "Номер UDP порта должен быть в диапазоне 1...65535";
    const char* const timeout = "Таймаут должен быть в диапазоне 0...9000";
    const TCase cases[] = {
        {"UdpServerPort", "0", "SetUdpParam", port},
        {"UdpServerPort", "65536", "SetUdpParam", port},
        {"UdpServerPort", "порт", "SetUdpParam", port},
        {"UdpServerPort", "65535", "SetUdpParam", nullptr},
        {"IpServerAddr", "", "SetUdpParam", "Введен некоректный IP адрес"},
        {"IpServerAddr", "nowhere.invalid", "SetUdpParam", "Введен некоректный IP адрес"},
        {"IpServerAddr", "adapter.example", "SetUdpParam", nullptr},
        {"TxTimeout_1", "9001", "SetUartParams_1Button", timeout},
        {"TxTimeout_1", "9000", "SetUartParams_1Button", nullptr},
        {"RxTimeout_2", "9001", "SetUartParams_2Button", timeout},
        {"ObjectName", "ABCDEFGHIJKLMNOPQ", "SetIdentificationButton", "Длинна имени объекта превышает 16 символов"},
        {"ObjectName", "ABCDEFGHIJKLMNOP", "SetIdentificationButton", nullptr},
        {"PinCode", "123456789", "SetIdentificationButton", "Длинна PIN кода превышает 8 символов"},
        {"Password", "12345678901234567", "SetConnectionParam", "Длинна пароля превышает 16 символов"},
        {"ApnString", "абвгдеёжзийклмнопрст", "SetConnectionParam", nullptr},  // twenty Cyrillic bytes
        // Typed values that do not fit their register go out nowhere, not cut.
        {"SmsRecvInterval", "70000", "SetSmsParamsButton",
         "Значение Интервал опроса входящих SMS, сек должно быть в диапазоне 0...65535"},
        {"SmsRecvInterval", "65535", "SetSmsParamsButton", nullptr},
        {"UdpChanelAttempt", "-1", "SetUdpParam", "Значение Попытки удержания канала должно быть в диапазоне 0...65535"},
        {"UdpServerPort", "4294967297", "SetUdpParam", port},
        {"TxTimeout_1", "4294967297", "SetUartParams_1Button", timeout},
        {"WatchDogModemTimer", "65536", "SetAutoResetMode",
         "Значение Интервал сторожевого таймера, мин должно быть в диапазоне 0...65535"},
        {"PollPause", "65536", "SetPollTimetibleParamButton",
         "Значение Пауза между подключениями, сек должно быть в диапазоне 0...65535"},
        {"IncomingRingCount", "99999999999999999999", "SetCaptureTimetibleParamButton",
         "Значение Число звонков должно быть в диапазоне 0...65535"},
    };
    // Host names resolve through the test's own table only.
    frame->ResolveHost = [](const std::string& h) -> std::optional<uint32_t> {
        if (h == "adapter.example") return 0x0100007F;
        if (h == "10.0.0.1" || h == "192.168.1.20") return 0x0100000A;
        return std::nullopt;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " = " + c.text);
        Clear();
        SetText(c.edit, c.text);
        Click(c.button);
        if (c.message) {
            EXPECT_TRUE(host.pool.sent.empty());
            EXPECT_EQ(LastLine(), c.message);
        } else {
            EXPECT_EQ(host.pool.sent.size(), 1u);
        }
        // A refused field is set back to a value that is accepted, so the next case fails only on
        // its own field.
        if (c.message) SetText(c.edit, std::string(c.edit) == "IpServerAddr" ? "10.0.0.1" : "1");
    }
}

TEST_F(Ov02Test, DefaultLookupTakesDottedAddresses)
{
    Identified();
    SetText("IpServerAddr", "127.0.0.1");
    SetText("UdpServerPort", "1");
    SetText("UdpDevicePort", "1");
    Click("SetUdpParam");
    EXPECT_EQ(dev.RegValue(40088), 1 << 8 | 0);
    EXPECT_EQ(dev.RegValue(40089), 0 << 8 | 127);
}

TEST_F(Ov02Test, ClockButtonsWriteTheirDateTimeAndWeekday)
{
    Identified();
    C<QDateEdit>("CurrentDatePicker")->setDate(QDate(2024, 6, 2));  // a Sunday
    C<QTimeEdit>("CurrentTimePicker")->setTime(QTime(8, 9, 10));
    Click("DataTimeButton");
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{9}));
    // The registers hold year within the century, weekday (Sunday 1), month, day, hour, minute and
    // second.
    const std::vector<uint16_t> sunday = {24, 1, 6, 2, 8, 9, 10};
    for (size_t i = 0; i < sunday.size(); ++i) EXPECT_EQ(dev.RegValue(uint16_t(40094 + i)), sunday[i]) << i;
    EXPECT_EQ(LastLine(), "Время и дата установлены");

    // `Now` is replaced so the "current time" button writes a known moment. Saturday is weekday 7.
    frame->Now = [] { return QDateTime(QDate(2031, 12, 27), QTime(23, 0, 1)); };  // a Saturday
    Click("CurrentDataTimeButton");
    const std::vector<uint16_t> saturday = {31, 7, 12, 27, 23, 0, 1};
    for (size_t i = 0; i < saturday.size(); ++i) EXPECT_EQ(dev.RegValue(uint16_t(40094 + i)), saturday[i]) << i;
    EXPECT_EQ(C<QDateEdit>("CurrentDatePicker")->date(), QDate(2024, 6, 2));  // the pickers stay
}

TEST_F(Ov02Test, ResetButtonsSendTheirCommand)
{
    Identified();
    const std::pair<const char*, uint16_t> cases[] = {
        {"ResetSessionGPRS", 1}, {"ResetTotalGPRS", 3}, {"ResetCurrentTime", 4}, {"ResetTotalTime", 12}};
    for (auto [button, code] : cases) {
        Clear();
        Click(button);
        EXPECT_EQ(SentIds(), (std::vector<TRequestId>{22})) << button;
        // Each button writes its command code to 40142 under request 22, and its answer prints
        // nothing.
        EXPECT_EQ(dev.RegValue(40142), code) << button;
        EXPECT_TRUE(host.console.empty()) << button;
    }
}

TEST_F(Ov02Test, OperatorChoiceFillsTheConnectionFields)
{
    auto* names = C<QComboBox>("ProviderNames");
    // Only the `activated` signal fills the fields, so setting the index alone would not be
    // enough.
    names->setCurrentIndex(2);
    emit names->activated(2);
    EXPECT_EQ(Text("ApnString"), "internet");
    EXPECT_EQ(Text("ProviderNumber"), "*99***1#");
    EXPECT_EQ(Text("Login"), "");
    EXPECT_EQ(Text("Password"), "");
    // Filling the fields sends nothing to the adapter.
    EXPECT_TRUE(host.pool.sent.empty());
}

TEST_F(Ov02Test, PasswordsNeverReachTheDataLogInTheClear)
{
    host.dataLog = true;
    Identified();
    dev.SetText(40009, "SECRETPW", 8);
    dev.SetText(40013, "PIN4", 8);
    dev.SetText(40080, "CONNPASS", 16);
    frame->ReadAll();
    SetText("DevicePassword", "NEWPASSW");
    Click("SetIdentificationButton");
    SetText("Password", "NEWCONNP");
    Click("SetConnectionParam");
    // The helper matches the log's byte format: two upper-case hex digits per byte separated by
    // spaces, with the trailing space removed.
    auto hex = [](const std::string& s) {
        std::string out;
        char buf[4];
        for (unsigned char c : s) std::snprintf(buf, sizeof buf, "%02X ", c), out += buf;
        return out.substr(0, out.size() - 1);
    };
    int masked = 0;
    for (const std::string& line : host.console) {
        for (const char* secret : {"SECRETPW", "PIN4", "CONNPASS", "NEWPASSW", "NEWCONNP"})
            EXPECT_EQ(line.find(hex(secret)), std::string::npos) << line;
        // Only lines where secret bytes were replaced by "**" are counted.
        if (line.find("** ") == std::string::npos) continue;
        ++masked;
        // The frame's CRC is a check of the secret: hidden too.
        EXPECT_EQ(line.substr(line.size() - 6), "** ** ") << line;
    }
    // The two settings reads and their answers, the two writes.
    EXPECT_EQ(masked, 4);
    EXPECT_EQ(Text("DevicePassword"), "NEWPASSW");
}

TEST_F(Ov02Test, MainWindowCallsThroughTheFrameBase)
{
    TDeviceFrame* base = frame.get();
    // With no argument, the main window's call reads the current page as in the cases above.
    base->GetParamsMessage();  // the channel has opened
    // The answers come at once here, so the adapter is known before the second read.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 2, 1}));
    EXPECT_EQ(frame->IdentState, 2);
    Clear();
    base->OnLostPacket(1);  // nothing is retried
    EXPECT_TRUE(host.pool.sent.empty());
    // Resetting identification brings the state back to 0, as at start.
    base->ResetIdentification();  // the channel has closed
    EXPECT_EQ(frame->IdentState, 0);
    SetText("ObjectName", "Узел 7");
    // The default file name is "ОВ_02_" followed by the object name as typed.
    EXPECT_EQ(base->GetDefaultFileName(), "ОВ_02_Узел 7");
}
