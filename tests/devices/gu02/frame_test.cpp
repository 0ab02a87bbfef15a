/*
 * Drives the VI-02 page frame against the simulated unit from the fixture. The tests cover
 * identification and how it gates reads and writes, how pages fill from the input and holding
 * images, the range checks made before each write, the exact archive and journal request bytes,
 * and the dozer poll timer. Each test sets controls by name through the fixture helpers and lets
 * the fake pool deliver the unit's replies. It then compares sent request ids, register values in
 * dev, control texts and console lines. Clear empties the sent list and the console, so each
 * expectation sees only the step before it.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <cmath>
#include <sstream>

#include "widgets/goodtable.h"
#include "platform/exception.h"

#include "tests/devices/gu02/gu02_fixture.h"

namespace gu02test {

TEST_F(Gu02Test, IdentificationAcceptsOnlyThirteenBytesWithTagAndGateBelowTwo)
{
    // One identification answer: the tag and version bytes the unit sends, then the expected
    // IdentState, VersionText and field text; state 2 is the only accepted one.
    struct Case {
        std::string tag;
        sim::Bytes version;
        int state;
        std::string versionText;
        std::string shown;
    };
    const Case cases[] = {
        {"GU02", {1, 0, 1, 3}, 2, "VI-02.1.0 версия 1.3", "VI-02.1.0 версия 1.3"},
        {"GU02", {1, 0, 0, 7}, 2, "VI-02.1.0 версия 0.7", "VI-02.1.0 версия 0.7"},
        {"GU02", {1, 0, 2, 3}, 1, "", "VI-02.1.0 версия 2.3"},
        {"GU02", {1, 0, 1, 3, 9}, 1, "", "VI-02.1.0 версия 1.3"},  // 14 bytes
        {"GU01", {1, 0, 1, 3}, 1, "", ""},
    };
    for (const Case& c : cases) {
        // Each case starts from an unidentified page with an empty version field, so nothing
        // carries over from the case before.
        frame->IdentState = 0;
        C<QLineEdit>("VersionFirmware")->clear();
        dev.IdentTag = c.tag;
        dev.Version = c.version;
        Clear();
        frame->SendSlaveIdRequest(false);
        EXPECT_EQ(frame->IdentState, c.state) << c.shown;
        EXPECT_EQ(frame->VersionText, c.versionText);
        EXPECT_EQ(Text("VersionFirmware"), c.shown);
        // Every refusal logs exactly one line, and an accepted answer logs none.
        EXPECT_EQ(Lines(), c.state == 2 ? std::vector<std::string>{}
                                        : std::vector<std::string>{"Неизвестная версия прибора"});
    }
}

TEST_F(Gu02Test, ReadsGoOutBehindIdentificationAndWritesWaitForIt)
{
    dev.IdentTag = "XXXX";  // never identified
    host.autoRequest = true;
    Select(3);
    // With auto requests on and the unit never identified, the identification request 0 goes out
    // again before each page read (4 and 5), and all of them are silent.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 4, 0, 5}));
    for (const auto& s : host.pool.sent) EXPECT_TRUE(s.silent);
    Clear();
    SetText("NetAddress", "5");
    Click("UartButton");
    // A write click on an unidentified page sends only a non-silent identification request, and
    // register 40053 is not written.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0}));
    EXPECT_FALSE(host.pool.sent[0].silent);

    dev.IdentTag = "GU02";
    Clear();
    // The answer to this click identifies the unit, but the write is not sent after it; only the
    // next click writes.
    Click("UartButton");  // identifies, still no write
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0}));
    Clear();
    Click("UartButton");
    // Request 24 writes the port settings, which puts 5 into 40053.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{24}));
    EXPECT_EQ(dev.RegValue(40053), 5);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Настройки порта установлены"}));
}

TEST_F(Gu02Test, ReadAllFillsThePagesFromBothImages)
{
    dev.SetU32(40001, 1234);
    for (uint16_t r : {40003, 40004, 40005, 40006, 40007, 40008}) dev.Reg(r) = 0;
    // Registers 40003 to 40007 give year-2000, month, day, hour and minute, which become
    // 2024-03-05 14:30 on the pickers.
    dev.Reg(40003) = 24, dev.Reg(40004) = 3, dev.Reg(40005) = 5, dev.Reg(40006) = 14, dev.Reg(40007) = 30;
    // As a signed 16-bit value this is -30, the text TimeCorrection must show.
    dev.Reg(40009) = 0xFFE2;
    // A set flag turns the clear-archive button's caption into the cancel text checked below.
    dev.Reg(40010) = 1;
    dev.SetText(40011, "Boiler 1", 16);
    dev.SetFloat(40019, 0.01f);
    dev.SetFloat(40023, 2.5f);
    dev.Reg(40027) = 50;
    // Pressure values are kept in tenths: 123 is shown as "12.3".
    dev.Reg(40029) = 3, dev.Reg(40031) = 123;
    dev.Reg(40036) = 0x81;
    dev.Reg(40053) = 7;
    dev.SetText(40056, "ATZ", 40);
    // 90 minutes shows as the capture time 01:30.
    dev.Reg(40077) = 90;
    dev.Reg(40041) = 1200;
    dev.SetFloat(40081, 12.5f);
    dev.SetFloat(40091, 7.25f);
    dev.Reg(40093) = 5;
    dev.SetU32(30009, 123);
    dev.SetFloat(30011, 0.5f);
    dev.SetFloat(30017, 1.25f);
    dev.Reg(30023) = 45;
    dev.SetU32(30019, 1500);
    dev.Reg(30024) = 0x05;
    // ADC code 600 with coefficient 1200 gives a measured current of 10 (600 * 20 / 1200), the
    // same rule as in MeasuredCurrentFollowsCoefficient.
    dev.Reg(30038) = 600;
    dev.SetFloat(30039, 3.5f);
    dev.SetU32(30041, 99);

    frame->ReadAll();
    // The first answer identifies the unit, so the second read goes alone.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 30, 29}));
    EXPECT_EQ(Text("SerialNumber"), "00001234");
    // The default file name is a fixed prefix followed by the serial number padded to eight
    // digits.
    EXPECT_EQ(frame->GetDefaultFileName(), "ГУ_02_00001234");
    EXPECT_EQ(C<QDateEdit>("CurrentDatePicker")->date(), QDate(2024, 3, 5));
    EXPECT_EQ(C<QTimeEdit>("CurrentTimePicker")->time(), QTime(14, 30, 0));
    EXPECT_EQ(Text("TimeCorrection"), "-30");
    EXPECT_EQ(C<QPushButton>("ClearArchiveButton")->text().toStdString(), "Отменить");
    EXPECT_EQ(Text("ObjectName"), "Boiler 1");
    EXPECT_EQ(Text("ImpulseWeight"), "0.01");
    EXPECT_EQ(Text("Gkr1"), "2.5");
    EXPECT_EQ(Text("Du"), "50");
    EXPECT_EQ(C<QComboBox>("TypePressureSensorCombo")->currentIndex(), 3);
    EXPECT_EQ(Text("Pkr1"), "12.3");
    EXPECT_EQ(C<TCustomBitEdit>("OutputMask")->BitFlags(), 0x81);
    EXPECT_EQ(Text("NetAddress"), "7");
    EXPECT_EQ(Text("ModemInitString"), "ATZ");
    EXPECT_EQ(C<QTimeEdit>("StartLineCapture")->time(), QTime(1, 30));
    EXPECT_EQ(Text("CalibrationKoef"), "1200");
    EXPECT_EQ(Text("DozatorWorkVolume"), "12.500");
    EXPECT_EQ(Text("DozatorVolume5"), "7.25");
    EXPECT_EQ(C<QComboBox>("DozatorStopMode")->currentIndex(), 5);
    EXPECT_EQ(Text("TotalVolume"), "00000123.500");
    EXPECT_EQ(Text("CurrentExpense"), "1.250");
    EXPECT_EQ(Text("CurrentPressure"), "4.5");
    EXPECT_EQ(Text("TotalWorkTime"), MinutesToText(1500));
    EXPECT_EQ(C<TCustomBitEdit>("NotStaffCurrent")->BitFlags(), 0x05);
    EXPECT_EQ(Text("AdcCode"), "600");
    EXPECT_EQ(Text("MeasureCurrent"), "10");
    EXPECT_EQ(Text("FreqImpulse"), "3.5");
    EXPECT_EQ(Text("ImpulseCounter"), "99");
}

TEST_F(Gu02Test, WritesCheckTheirValuesBeforeSending)
{
    Identify();
    struct Case {
        const char* edit;
        std::string text;
        const char* button;
        uint16_t reg;
        // A negative value means the write must be refused: nothing is sent, exactly the message
        // is logged, and the register keeps its sentinel.
        int written;  // -1: refused with message
        const char* message;
    };
    const Case cases[] = {
        {"TimeCorrection", "-30", "TimeCorrectionButton", 40009, 0xFFE2, nullptr},
        {"TimeCorrection", "-31", "TimeCorrectionButton", 40009, -1, "Величина корректировке должна быть в диапазоне -30...30"},
        {"NetAddress", "0", "UartButton", 40053, -1, "Сетевой адрес должен быть в диапазоне 1...255"},
        {"NetAddress", "256", "UartButton", 40053, -1, "Сетевой адрес должен быть в диапазоне 1...255"},
        {"NetAddress", "1", "UartButton", 40053, 1, nullptr},
        {"NetAddress", "255", "UartButton", 40053, 255, nullptr},
        {"ExpenseFilter", "17", "ExpenseFilterButton", 40079, -1, "Постоянная фильтра должна быть в диапазоне 1...16"},
        {"Pkr1", "25.5", "SetPressureAdjustButton", 40031, 255, nullptr},
        {"Pkr1", "25.6", "SetPressureAdjustButton", 40031, -1, "P_нп должен быть в пределах 0...25.5"},
        {"Pkr1", "12.25", "SetPressureAdjustButton", 40031, 123, nullptr},
        // A coefficient the register cannot hold is refused, not cut to a
        // value that then passes the "not 0" check.
        {"CalibrationKoef", "0", "CalibrationButton", 40041, -1, "Калибровочный коэффициент не должен быть равен 0"},
        {"CalibrationKoef", "65536", "CalibrationButton", 40041, -1,
         "Значение CalibrationKoef должно быть в диапазоне 0...65535"},
        {"CalibrationKoef", "65537", "CalibrationButton", 40041, -1,
         "Значение CalibrationKoef должно быть в диапазоне 0...65535"},
        {"CalibrationKoef", "65535", "CalibrationButton", 40041, 65535, nullptr},
        {"TimeCorrection", "-5", "TimeCorrectionButton", 40009, 0xFFFB, nullptr},
        {"NetAddress", "4294967297", "UartButton", 40053, -1, "Сетевой адрес должен быть в диапазоне 1...255"},
        {"PacketDelay", "70000", "UartButton", 40055, -1,
         "Значение Задержка таймаута, мс должно быть в диапазоне 0...65535"},
        {"Du", "65536", "SetImpulseAdjustButton", 40027, -1, "Значение Ду прибора, мм должно быть в диапазоне 0...65535"},
        {"Du", "-1", "SetImpulseAdjustButton", 40027, -1, "Значение Ду прибора, мм должно быть в диапазоне 0...65535"},
        {"RingCount", "65536", "ModemSetupButton", 40076, -1,
         "Значение Число звонков должно быть в диапазоне 0...65535"},
        {"StopOutputSignal", "99999999999", "SetDozatorAdjustButton", 40096, -1,
         "Значение Длительность сигнала СТОП (мс) должно быть в диапазоне 0...65535"},
        {"SerialNumber", "-1", "SetSerialNumButton", 40001, -1, "Некоректный заводской номер. Введите 8-ми значное число"},
        {"SerialNumber", "100000000", "SetSerialNumButton", 40001, -1,
         "Некоректный заводской номер. Введите 8-ми значное число"},
        {"ObjectName", std::string(17, 'A'), "SetNameObjectButton", 40011, -1, "Длинна имени превышает 16 символов"},
        {"ObjectName", std::string(16, 'A'), "SetNameObjectButton", 40018, 0x4141, nullptr},
    };
    // These give the other fields read by the same buttons a valid value, so only the field under
    // test decides whether the write is refused.
    SetText("Gmin", "1");
    SetText("NetAddress", "1");
    C<QComboBox>("ImpulseWeight")->setEditText("1");
    for (const Case& c : cases) {
        // A sentinel that neither a refused write nor any case's written value matches, so the
        // check below tells whether the register was touched.
        dev.Reg(c.reg) = 0x5555;
        Clear();
        SetText(c.edit, c.text);
        Click(c.button);
        SetText(c.edit, "1");  // the next case of the same button sees a valid value here
        if (c.written < 0) {
            EXPECT_TRUE(host.pool.sent.empty()) << c.button << " " << c.text;
            EXPECT_EQ(Lines(), std::vector<std::string>{c.message});
            EXPECT_EQ(dev.RegValue(c.reg), 0x5555);
        } else {
            EXPECT_EQ(host.pool.sent.size(), 1u) << c.button << " " << c.text;
            EXPECT_EQ(dev.RegValue(c.reg), c.written) << c.button << " " << c.text;
        }
    }
}

TEST_F(Gu02Test, ClearArchiveTogglesWithTheShownFlag)
{
    Identify();
    for (uint16_t shown : {1, 0}) {
        dev.Reg(40010) = shown;
        // Refreshing page 3 first loads the current flag, so the click toggles from the value the
        // unit holds: 1 becomes 0 and 0 becomes 1.
        frame->RequestPage(3, false);
        Clear();
        Click("ClearArchiveButton");
        EXPECT_EQ(dev.RegValue(40010), shown ? 0 : 1);
        EXPECT_EQ(Lines(), std::vector<std::string>{"Флаг сброса архива изменен"});
    }
}

// The clearing progress is a 16-bit register: the bar shows every value of it
// instead of keeping its old position for one beyond 100.
TEST_F(Gu02Test, ClearingProgressShowsEveryRegisterValue)
{
    Identify();
    auto* bar = C<QProgressBar>("ClaerArchiveProgressBar");
    // The values cover a small one, one beyond 100, the 16-bit maximum and zero, so the bar's
    // range must take the whole register.
    for (uint16_t v : {uint16_t(40), uint16_t(5000), uint16_t(65535), uint16_t(0)}) {
        dev.Reg(30008) = v;
        frame->RequestPage(3, false);
        EXPECT_EQ(bar->value(), v);
    }
}

TEST_F(Gu02Test, MeasuredCurrentFollowsCoefficient)
{
    SetText("AdcCode", "1200");
    SetText("CalibrationKoef", "2400");
    // The current is 20 * code / coefficient: 1200 * 20 / 2400 = 10 and 1200 * 20 / 1200 = 20; a
    // coefficient of 0 gives 0 and does not divide.
    EXPECT_EQ(Text("MeasureCurrent"), "10");
    SetText("CalibrationKoef", "1200");
    EXPECT_EQ(Text("MeasureCurrent"), "20");
    SetText("CalibrationKoef", "0");
    EXPECT_EQ(Text("MeasureCurrent"), "0");
}

TEST_F(Gu02Test, FastDozerPollRunsWhileTheDozerCounts)
{
    Identify();
    host.autoRequest = true;
    C<QCheckBox>("FastDozatorRequest")->setChecked(true);
    // A value of 1 means the dozer is counting, so selecting page 9 with fast polling checked
    // starts the timer.
    dev.Reg(40080) = 1;
    Select(9);
    EXPECT_TRUE(frame->DozatorTimer->isActive());
    Clear();
    frame->DozatorTimerTimer();
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{13}));
    dev.Reg(40080) = 0;
    // Once the register reads 0, the tick stops the timer.
    frame->DozatorTimerTimer();
    EXPECT_FALSE(frame->DozatorTimer->isActive());
    Click("DozatorStart");
    EXPECT_TRUE(frame->DozatorTimer->isActive());
    // Start writes 1 and restarts the timer, while Reset writes 0xFFFF and stops it.
    EXPECT_EQ(dev.RegValue(40080), 1);
    Click("DozatorReset");
    EXPECT_FALSE(frame->DozatorTimer->isActive());
    EXPECT_EQ(dev.RegValue(40080), 0xFFFF);
}

TEST_F(Gu02Test, BadAnswersWriteOnlyTheirText)
{
    Identify();
    sim::Bytes bad = sim::TModbusInstrument::WithCrc({1, 3, 2, 0, 7});
    // Flipping one bit of the last CRC byte breaks the checksum of an otherwise valid reply.
    bad.back() ^= 1;
    frame->OnRecvPacket(bad.data(), uint16_t(bad.size()), idSetup);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Ошибка CRC"});
    Clear();
    // Function 0x90 is 0x10 with the Modbus error bit set, and code 2 is the illegal-address
    // exception; the frame logs its text and nothing else.
    Deliver({1, 0x90, 2}, 24);
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "Недопустимый(неверный) номер регистра");
}

TEST_F(Gu02Test, PollingDropsIdentificationWhileTheChannelIsClosed)
{
    Identify();
    host.pool.SetState(csClosed);
    // With the channel closed, a poll tick drops identification, so the next request must identify
    // again.
    frame->PollTimerTimer();
    EXPECT_EQ(frame->IdentState, 0);
    EXPECT_TRUE(frame->VersionText.empty());
    EXPECT_EQ(saveSelect->VisibleMask(), 271u);
}

TEST_F(Gu02Test, GridsCarryTheirColumns)
{
    // Both archive grids share the seven-column layout and differ only in their first column.
    for (TGoodTable* g : {frame->DayArchive, frame->HourArchive}) {
        ASSERT_EQ(g->ColCount(), 7);
        EXPECT_EQ(g->GetCaptions(2), "P (кгс/см2)");
        EXPECT_EQ(g->GetCaptions(6), "СО");
    }
    // The hour grid's first column holds the hour as well as the date.
    EXPECT_EQ(frame->HourArchive->GetCaptions(0), "Дата/Время");
    EXPECT_EQ(frame->HourArchive->GetWidths(0), 120);
    EXPECT_EQ(frame->DayArchive->GetCaptions(0), "Дата");
    EXPECT_EQ(frame->DayArchive->GetWidths(0), 70);
    ASSERT_EQ(frame->JournalListView->ColCount(), 4);
    EXPECT_EQ(frame->JournalListView->GetCaptions(3), "Новое значение");
}

// The bytes on the line for a whole read of three day records, a period and
// the journal.
TEST_F(Gu02Test, GoldenArchiveAndJournalRequests)
{
    Identify();
    // Ten empty day slots with three records placed from slot 7; the hour ring holds only empty
    // slots.
    dev.Rings[kindDay].assign(10, sim::Bytes(16, 0));
    for (int i = 0; i < 3; ++i) dev.Rings[kindDay][7 + i] = ArchiveRecord(2024, 3, 1 + i, 24, 1);
    dev.SetRing(kindDay, 7, 0);
    dev.Rings[kindHour].assign(10, sim::Bytes(16, 0));
    dev.SetRing(kindHour, 4, 4);
    dev.Rings[kindJournal].assign(4, sim::Bytes(22, 0));
    dev.Rings[kindJournal][0] = JournalBytes(Journal(2024, 3, 5, 10, 0, 0, 1, 2, 1, 0));
    dev.SetRing(kindJournal, 0, 1);
    auto sent = [this] {
        std::vector<std::pair<TRequestId, sim::Bytes>> out;
        for (const auto& s : host.pool.sent) out.push_back({s.id, s.data});
        return out;
    };
    using W = sim::TModbusInstrument;
    Click("GetArchive");
    // A full read first reads the ring registers with function 4 at offset 0x19 (30026 from base
    // 30001), then sends one block request under id 1000.
    EXPECT_EQ(sent(), (std::vector<std::pair<TRequestId, sim::Bytes>>{
                          {1, W::WithCrc({1, 4, 0x00, 0x19, 0x00, 0x06})},
                          {1000, W::WithCrc({1, 65, 0, 0, 7, 0, 3})},
                      }));
    EXPECT_EQ(frame->DayRecords.size(), 3u);
    Clear();
    C<QRadioButton>("PeriodArchiveRead")->click();
    C<QDateEdit>("ArchiveTimeBegin")->setDate(QDate(2024, 2, 28));
    C<QDateEdit>("ArchiveTimeEnd")->setDate(QDate(2024, 2, 29));
    Click("GetArchive");
    // The period 28 to 29 February gives one request per ring and per bound, four in all, and the
    // upper bound goes out as 1 March.
    EXPECT_EQ(sent(), (std::vector<std::pair<TRequestId, sim::Bytes>>{
                          {1, W::WithCrc({1, 4, 0x00, 0x19, 0x00, 0x06})},
                          {31, W::WithCrc({1, 66, 0, 24, 2, 28})},
                          {32, W::WithCrc({1, 66, 0, 24, 3, 1})},
                          {33, W::WithCrc({1, 66, 1, 24, 2, 28})},
                          {34, W::WithCrc({1, 66, 1, 24, 3, 1})},
                      }));
    // No stored record falls in the period, so the read ends with this line.
    EXPECT_EQ(LastLine(), "Нет записей в заданном периоде");
    Clear();
    Click("GetJournal");
    // The journal read reads its ring registers at offset 0x1F (30032), then fetches the one
    // record in a single request.
    EXPECT_EQ(sent(), (std::vector<std::pair<TRequestId, sim::Bytes>>{
                          {2, W::WithCrc({1, 4, 0x00, 0x1F, 0x00, 0x03})},
                          {5000, W::WithCrc({1, 65, 2, 0, 0, 0, 1})},
                      }));
    EXPECT_EQ(LastLine(), "Журнал оператора считан");
}

// Enter in an archive grid writes the selected record's block to the console
// as it stands, without the time.
TEST_F(Gu02Test, EnterInAnArchiveGridWritesTheRecordsBlock)
{
    Identify();
    dev.Rings[kindDay].assign(5, sim::Bytes(16, 0));
    dev.Rings[kindHour].assign(5, sim::Bytes(16, 0));
    dev.Rings[kindDay][0] = ArchiveRecord(2024, 3, 15, 2, 1, 0, 0, 0, 0x02, 0);
    dev.Rings[kindHour][0] = ArchiveRecord(2024, 3, 15, 6, 1);
    dev.Rings[kindHour][1] = ArchiveRecord(2024, 3, 15, 7, 1);
    dev.SetRing(kindDay, 0, 1);
    dev.SetRing(kindHour, 0, 2);
    Click("GetArchive");
    ASSERT_EQ(frame->HourRecords.size(), 2u);
    // Sending the key event straight to the grid runs the same handler as a real Return press.
    auto enter = [](TGoodTable* grid) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &press);
    };
    frame->HourArchive->SetRow(1);
    Clear();
    enter(frame->HourArchive);
    ASSERT_FALSE(host.console.empty());
    // The hour grid's block is whatever FormatArchiveText gives for the selected record.
    EXPECT_EQ(host.console.front(), FormatArchiveText(kindHour, frame->HourRecords[1]));
    Clear();
    enter(frame->DayArchive);
    ASSERT_FALSE(host.console.empty());
    // The day block starts with a line of 58 dashes and uses CRLF line ends; its time line holds
    // the date alone.
    std::string expected(58, '-');
    expected += "\r\nВремя архива - 15/03/24\r\nЧисло часовых записей - 02\r\nНештатные ситуации :\r\n  [2] - Обрыв линии";
    EXPECT_EQ(host.console.front(), expected);
}

}  // namespace gu02test
