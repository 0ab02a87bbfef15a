/*
 * Drives the ГУ-03 frame against a simulated instrument whose answers come back synchronously
 * through a fake pool. The fixture installs itself as service host, swaps in a local save-select
 * form and sends each request to dev.Answer while recording its id. It then builds the frame with
 * its tables and stops its poll timer. Tests set registers on the simulated unit, call handlers or
 * click buttons, then check controls, console lines, the request ids and the registers written.
 * Tests that need the model known call Identify first, which also empties the traffic recorded so
 * far.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "widgets/goodtable.h"
#include "services/saveselect.h"
#include "services/services.h"
#include "devices/gu03/gu03frame.h"
#include "tests/devices/kit/treenode.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/framehost.h"
#include "tests/sim/gu03instrument.h"

using namespace GU03_namespace;

namespace {

class Gu03Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host is installed before the frame is built and removed only after the frame is
        // destroyed in TearDown.
        SetServiceHost(&host);
        test::ResetSettings();
        // The global form is replaced for the test and put back in TearDown, so other tests see
        // the original.
        savedForm = SaveSelectForm;
        SaveSelectForm = &saveForm;
        // Each request is answered before the call that sent it returns, so checks can follow a
        // click directly.
        host.pool.answerSynchronously = true;
        // Every id is recorded before the answer; tests compare ids with the sequence they expect,
        // or check that it stays empty when a write is refused.
        host.pool.responder = [this](const sim::Bytes& request, TRequestId id) {
            ids.push_back(id);
            return dev.Answer(request);
        };
        frame = std::make_unique<TGU03_Frame>(nullptr);
        frame->InitTables();
        host.Attach(frame);
        // The poll timer is stopped so that no timed poll adds requests the tests did not cause.
        frame->PollTimer->stop();
    }
    void TearDown() override
    {
        // The frame is destroyed while the host and the save form are still installed.
        frame.reset();
        SaveSelectForm = savedForm;
        SetServiceHost(nullptr);
    }
    void Identify()
    {
        // IdentState 2 is the state the tests need before they go on; the recorded ids and console
        // are then cleared so later checks see only their own traffic.
        frame->ModbusExchange().SendSlaveIdRequest(false);
        ASSERT_EQ(frame->IdentState, 2);
        ids.clear(), host.console.clear();
    }
    void Select(const char* caption) { treetest::SelectNode(frame->SelectTree, caption); }
    QLineEdit* Edit(const char* name) { return frame->Control<QLineEdit>(name); }
    std::string Text(const char* name) { return Edit(name)->text().toStdString(); }
    // setText clears the modified flag, so it is set again to make the edit look as if a user
    // typed it.
    void Type(const char* name, const char* text)
    {
        Edit(name)->setText(QString::fromUtf8(text));
        Edit(name)->setModified(true);
    }
    void Click(const char* name) { frame->Control<QPushButton>(name)->click(); }
    // Tests use red text to check values the frame marks, such as a coefficient too big for its
    // register.
    bool Red(const char* name) { return Edit(name)->palette().color(QPalette::Text) == QColor(Qt::red); }

    sim::TPoolHost host;
    TSaveSelectForm saveForm;
    TSaveSelectForm* savedForm = nullptr;
    sim::TGu03Instrument dev;
    std::unique_ptr<TGU03_Frame> frame;
    std::vector<TRequestId> ids;
};

}  // namespace

// For each pair of model bytes, the identify answer must update the version text, ConfigFlags and
// which controls are shown: the first list only for hi 4, the second only for lo 1, the third
// always.
TEST_F(Gu03Frame, ModelBytesShowAndHideTheControlsItLacks)
{
    struct Case {
        uint8_t hi, lo;
        bool four, pressure;
    } cases[] = {{4, 1, true, true}, {2, 0, false, false}, {2, 1, false, true}, {4, 0, true, false}};
    for (const auto& c : cases) {
        // The last two bytes are the version: 1 and 0 give "версия 1.0".
        dev.Ident = {c.hi, c.lo, 1, 0};
        frame->ModbusExchange().SendSlaveIdRequest(false);
        const std::string name = std::to_string(c.hi) + "." + std::to_string(c.lo);
        EXPECT_EQ(Text("VersionFirmware"), "ГУ-03." + name + " версия 1.0");
        EXPECT_EQ(frame->ConfigFlags, ConfigFlagsOf(c.hi, c.lo)) << name;
        for (const char* w : {"V3Current", "Label42", "vb_Current", "Serial_V4", "Label73", "Label78", "Hi_P3",
                              "Label87", "Label131", "Label165", "Label166", "Label170", "SysFlagsMask_4", "FuncB", "Label173", "ChanelReactionJ", "Label108",
                              "P_Error4", "Label199"})
            EXPECT_EQ(!frame->ControlWidget(w)->isHidden(), c.four) << name << " " << w;
        for (const char* w : {"GroupBox4", "GetTemperatureSetup", "ModeDOUT3", "Label39", "Koef2Freq2", "Label135",
                              "GroupBox23", "FreqOut2", "Label136", "GroupBox7"})
            EXPECT_EQ(!frame->ControlWidget(w)->isHidden(), c.pressure) << name << " " << w;
        for (const char* w : {"V2Current", "ModeDOUT1", "SysFlagsMask_2", "Hi_P2"})
            EXPECT_FALSE(frame->ControlWidget(w)->isHidden()) << name << " " << w;
    }
}

// Each node must pick its page and its stacked sheet; two of the nodes share pgImpulse.
TEST_F(Gu03Frame, TreeNodesChoosePagesAndReadThemWhenAsked)
{
    struct Case {
        const char* node;
        int page;
        const char* sheet;
    } cases[] = {{"Каналы V, входы", pgImpulse, "ImpulseAdjust"}, {"Датчики", pgImpulse, "ImpulseAdjust"},
                 {"SMS", pgSms, "SMS"},       {"Архивы", pgArchive, "Archive"},
                 {"Калибровка АЦП", pgCalibration, "CalibrationPage"}, {"Дозатор", pgDozator, "TabSheet1"}};
    for (const auto& c : cases) {
        Select(c.node);
        EXPECT_EQ(frame->CurrentPage, c.page) << c.node;
        EXPECT_EQ(frame->PageControl1->currentWidget()->objectName().toStdString(), c.sheet);
    }
    EXPECT_TRUE(ids.empty()) << "auto-request off: choosing a node sends nothing";
    // With auto-request on, choosing the current-parameters node sends a request with id 0 and
    // then one with idCurrent.
    host.autoRequest = true;
    Select("Текушие параметры");
    EXPECT_EQ(ids, (std::vector<TRequestId>{0, idCurrent}));
    EXPECT_EQ(frame->property("HelpKeyword").toString().toStdString(), "gu_03_current_params");

    // The default file name is the fixed prefix plus the serial text; an empty serial leaves the
    // bare prefix.
    Edit("SerialNumber")->setText("00012345");
    EXPECT_EQ(frame->GetDefaultFileName(), "ГУ_03_00012345");
    Edit("SerialNumber")->clear();
    EXPECT_EQ(frame->GetDefaultFileName(), "ГУ_03_");
}

TEST_F(Gu03Frame, AnswersShowTheirRegisters)
{
    Identify();
    // 0x0065 is expected to show as correction 5 with FTOutBox ticked and automatic time off.
    dev.Reg(40009) = 0x0065;
    // Serial 1234 is expected zero-padded to eight digits.
    dev.SetU32(40001, 1234);
    dev.SetText(40011, "Boiler", 16);
    // These are the clock registers the settings read checks; setting 40004 to 0 below makes that
    // check fail.
    dev.Reg(40003) = 24, dev.Reg(40004) = 3, dev.Reg(40005) = 5, dev.Reg(40006) = 14;
    dev.Reg(30074) = 0x0012, dev.Reg(30075) = 0x0007;
    // Integer 123 and fraction 0.456 are expected together as V1Current, padded to 13 characters;
    // extended precision gives 14 characters with six decimals.
    dev.SetU32(30016, 123);
    dev.SetFloat(30018, 0.456f);
    // A value of 1 is expected as the "К/з линии" error in red on V_Error2; 0 below gives "Нет
    // ошибок" in black.
    dev.Reg(30116) = 1;
    // Register 40173 holds 4; after the outputs read, ModeDOUT3 is expected to have no item
    // selected.
    dev.Reg(40173) = 4;
    dev.SetU32(40251, 192 | 168 << 8 | 0 << 16 | 10u << 24);
    frame->GetParamsMessage(nullptr);  // page 0
    EXPECT_EQ(Text("VaVbFunc"), "Va=V1-V2 / Vb=0");
    EXPECT_EQ(Text("V1Current"), "000000123.456");
    // The click alone reformats the shown value; no read happens in between.
    frame->Control<QCheckBox>("ExtendedPrecision")->click();
    EXPECT_EQ(Text("V1Current"), "0000123.456000");

    Select("Настройки");
    frame->GetParamsMessage(nullptr);
    EXPECT_EQ(Text("SerialNumber"), "00001234");
    EXPECT_EQ(Text("ObjectName"), "Boiler");
    EXPECT_EQ(Text("TimeCorrection"), "5");
    EXPECT_TRUE(frame->Control<QCheckBox>("FTOutBox")->isChecked());
    EXPECT_FALSE(frame->Control<QCheckBox>("AutoTranslationTime")->isChecked());
    // The password edit shows eight asterisks, not the register text.
    EXPECT_EQ(Text("Password"), "********");

    // An impossible clock stops the display there.
    dev.Reg(40009) = 0x0105;
    // With 40004 at 0 the clock is invalid, and neither the new correction nor the new name may
    // appear, so the read stops before them.
    dev.Reg(40004) = 0;
    dev.SetText(40011, "Other", 16);
    frame->GetParamsMessage(nullptr);
    EXPECT_TRUE(host.Said("Некоректное время"));
    EXPECT_EQ(Text("TimeCorrection"), "5");
    EXPECT_EQ(Text("ObjectName"), "Boiler");
    // With the clock valid again, 0x0105 shows as -5 with automatic time on.
    dev.Reg(40004) = 3;
    frame->GetParamsMessage(nullptr);
    EXPECT_EQ(Text("TimeCorrection"), "-5");
    EXPECT_TRUE(frame->Control<QCheckBox>("AutoTranslationTime")->isChecked());

    Select("Каналы V, P");
    frame->GetParamsMessage(nullptr);
    auto* error = frame->Control<QComboBox>("V_Error2");
    EXPECT_EQ(error->currentText().toStdString(), "К/з линии");
    EXPECT_EQ(error->palette().color(QPalette::Text), QColor(Qt::red));
    dev.Reg(30116) = 0;
    frame->GetParamsMessage(nullptr);
    EXPECT_EQ(error->currentText().toStdString(), "Нет ошибок");
    EXPECT_EQ(error->palette().color(QPalette::Text), QColor(Qt::black));

    Select("Выходы");
    frame->GetParamsMessage(nullptr);
    EXPECT_EQ(frame->Control<QComboBox>("ModeDOUT3")->currentIndex(), -1);
    Select("Интернет");
    frame->GetParamsMessage(nullptr);
    EXPECT_EQ(Text("IpServerAddr"), "192.168.0.10");
}

// Each case types values, clears the traffic and clicks one button: a refused write sends nothing
// and prints its line, while an accepted one sends exactly one request. Typed values stay between
// cases, so later cases build on earlier ones.
TEST_F(Gu03Frame, WritesCheckTheirValues)
{
    Identify();
    struct Case {
        const char* button;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* line;  // console line, nullptr: sent
    } cases[] = {
        {"TimeCorrectionButton", {{"TimeCorrection", "31"}}, "Величина корректировке должна быть в диапазоне -30...30"},
        {"SetPressureSetup", {{"Hi_P1", "25.001"}}, "Давление должно быть в диапазоне 0...25,0 (кгс/см2)"},
        {"SetPressureSetup", {{"Hi_P1", "-0.5"}}, "Давление должно быть в диапазоне 0...25,0 (кгс/см2)"},
        {"SetPressureSetup", {{"Hi_P1", "25.0"}}, nullptr},
        {"SetInternetParam", {{"ApnString", "internet.example.long"}}, "Длинна точки входа превышает 20 символов"},
        {"SetSmsParamsButton", {{"AdditionalInfo", "Дом 5"}}, "Дополнительная информация должна содержать только латинские буквы"},
        {"SetSmsParamsButton", {{"AdditionalInfo", "House 5"}}, nullptr},
        {"UartButton1", {{"NetAddress", "0"}}, "Сетевой адрес должен быть в диапазоне 1...255"},
        // Cut to a byte, 300 ms would reach the unit as 44.
        {"UartButton1", {{"NetAddress", "1"}, {"PacketDelay", "256"}}, "Значение Задержка пакета должно быть в диапазоне 0...255"},
        {"UartButton2", {{"NetAddress2", "1"}, {"PacketDelay2", "300"}}, "Значение Задержка пакета должно быть в диапазоне 0...255"},
        {"UartButton1", {{"PacketDelay", "255"}}, nullptr},
        {"SetUdpParam", {{"IpServerAddr", "192.168.0.10"}, {"UdpServerPort", "0"}, {"UdpDevicePort", "5"}},
         "Номер UDP порта должен быть в диапазоне 1...65535"},
        {"SetUdpParam", {{"IpServerAddr", "192.168.0.10"}, {"UdpServerPort", "4001"}, {"UdpDevicePort", "5"}}, nullptr},
        {"SetCalibrationButton", {{"KP_1", "65536"}, {"AdcOffset", "-12"}}, "Значение AP_1 должно быть в диапазоне 0...65535"},
        {"SetCalibrationButton", {{"KP_1", "65535"}, {"AdcOffset", "-12"}}, nullptr},
        // Values with no message of their own are refused by their row's caption.
        {"SetCalibrationButton", {{"AdcOffset", "-32769"}}, "Значение Смещение АЦП должно быть в диапазоне -32768...32767"},
        {"ModemSetupButton", {{"RingCount", "65536"}}, "Значение Число звонков должно быть в диапазоне 0...65535"},
        {"SetUdpParam", {{"UdpChanelInterval", "65536"}}, "Значение Интервал должно быть в диапазоне 0...65535"},
        {"SetUdpParam", {{"UdpChanelInterval", "60"}, {"UdpChanelAttempt", "-1"}},
         "Значение Попытки должно быть в диапазоне 0...65535"},
        {"SetPollModeButton", {{"PollPause", "65536"}}, "Значение Пауза должно быть в диапазоне 0...65535"},
        {"SetAutoResetMode", {{"WatchDogModemTimer", "70000"}}, "Значение Таймер должно быть в диапазоне 0...65535"},
        {"SetSmsParamsButton", {{"SmsSendInterval", "65536"}}, "Значение Интервал отправки должно быть в диапазоне 0...65535"},
        {"SetDozatorAdjustButton", {{"StopOutputSignal", "65536"}},
         "Значение Сигнал останова выхода должно быть в диапазоне 0...65535"},
        {"SetDozatorAdjustButton", {{"StopOutputSignal", "65535"}}, nullptr},
        {"SetImpulseChanelSetup", {{"Gmin1", "1"}, {"Gmin2", "1"}}, "Цена импульса должна быть в диапазоне 0,000001...1000 м3/имп"},
    };
    for (const auto& c : cases) {
        for (const auto& [edit, text] : c.typed) Type(edit, text);
        ids.clear();
        host.console.clear();
        Click(c.button);
        if (c.line) {
            EXPECT_TRUE(ids.empty()) << c.button << " " << c.line;
            EXPECT_TRUE(host.Said(c.line)) << c.button << ": " << (host.console.empty() ? "" : host.console[0]);
        } else {
            EXPECT_EQ(ids.size(), 1u) << c.button;
        }
    }
    // These are the accepted values as they reached the unit: pressure 25.0 as 25000, delay 255,
    // and the signal and coefficient at 65535.
    EXPECT_EQ(dev.RegValue(40087), 25000);
    EXPECT_EQ(dev.RegValue(40140), 255);
    EXPECT_EQ(dev.RegValue(40215), 65535);
    EXPECT_EQ(dev.RegValue(40096), 65535);
    // -12 is held as its 16-bit two's complement.
    EXPECT_EQ(dev.RegValue(40100), uint16_t(-12));
    // This is the typed address with its zero byte, low byte first.
    EXPECT_EQ(dev.U32(40251), 192u | 168u << 8 | 10u << 24);
    EXPECT_EQ(dev.RegValue(40253), 4001);

    // A pulse sensor's serial beyond its two registers, once the weights and minimum flows pass.
    for (int n = 1; n <= 4; ++n) {
        frame->Control<QComboBox>(QString("ImpulseWeight%1").arg(n))->setCurrentText("1");
        Type(qPrintable(QString("Gmin%1").arg(n)), "1");
    }
    // 4294967296 is 2^32, one past what 32 bits hold; 4294967295 is the largest value and lands
    // whole at 40072.
    Type("Serial_V3", "4294967296");
    ids.clear();
    Click("SetImpulseChanelSetup");
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(host.Said("Значение Заводской номер должно быть в диапазоне 0...4294967295"));
    Type("Serial_V3", "4294967295");
    Click("SetImpulseChanelSetup");
    EXPECT_EQ(dev.U32(40072), 4294967295u);
}

TEST_F(Gu03Frame, TimeCorrectionPasswordAndClearing)
{
    Identify();
    struct Case {
        const char* correction;
        bool ftOut, autoTime;
        uint16_t word;
    } cases[] = {{"-7", true, false, 0x0047}, {"7", true, true, 0x0167}, {"0", false, true, 0x0100}};
    // Across the cases, 0x40 follows FTOutBox, 0x100 follows AutoTranslationTime, 0x20 appears
    // only with the positive correction, and the low bits carry the magnitude 7.
    for (const auto& c : cases) {
        Type("TimeCorrection", c.correction);
        frame->Control<QCheckBox>("FTOutBox")->setChecked(c.ftOut);
        frame->Control<QCheckBox>("AutoTranslationTime")->setChecked(c.autoTime);
        Click("TimeCorrectionButton");
        EXPECT_EQ(dev.RegValue(40009), c.word) << c.correction;
    }

    // The placeholder a read shows is never written as the password.
    dev.SetText(40019, "secret", 8);
    // The read shows the placeholder while the unit holds "secret"; the unit's copy is then
    // cleared.
    frame->ReadAll();
    ASSERT_EQ(Text("Password"), "********");
    dev.SetText(40019, "", 8);
    Click("EnterPassword");
    // The first register gets 's' in the high byte and 'e' in the low byte, so the password read
    // earlier is what gets written.
    EXPECT_EQ(dev.RegValue(40019), uint16_t('s' << 8 | 'e'));
    // An empty password writes zero.
    Type("Password", "");
    Click("EnterPassword");
    EXPECT_EQ(dev.RegValue(40019), 0);

    // The same button starts and cancels a clearing.
    dev.Reg(40010) = 0;
    // These clock values are valid, so the settings read passes its clock check and reaches the
    // clearing button.
    dev.Reg(40003) = 24, dev.Reg(40004) = 3, dev.Reg(40005) = 5;
    Select("Настройки");
    frame->GetParamsMessage(nullptr);
    EXPECT_EQ(frame->Control<QPushButton>("ClearArchiveButton")->text().toStdString(), "Очистить");
    // A read showing 0 offers "Очистить", and the click writes 1; once the unit reports 1, the
    // button offers "Отменить" and writes 0.
    Click("ClearArchiveButton");
    EXPECT_EQ(dev.RegValue(40010), 1);
    frame->GetParamsMessage(nullptr);
    EXPECT_EQ(frame->Control<QPushButton>("ClearArchiveButton")->text().toStdString(), "Отменить");
    Click("ClearArchiveButton");
    EXPECT_EQ(dev.RegValue(40010), 0);
}

TEST_F(Gu03Frame, CalibrationMeasuresAndFits)
{
    Identify();
    auto* start = frame->Control<QPushButton>("StartCalibration");
    // QIcon has no equality operator, so 16-pixel renderings are compared instead.
    auto shows = [start](QStyle::StandardPixmap glyph) {
        return start->icon().pixmap(16).toImage() == start->style()->standardIcon(glyph).pixmap(16).toImage();
    };
    EXPECT_TRUE(shows(QStyle::SP_MediaPlay));
    Click("StartCalibration");
    EXPECT_EQ(start->text().toStdString(), "Стоп");
    EXPECT_TRUE(shows(QStyle::SP_MediaStop));
    EXPECT_FALSE(shows(QStyle::SP_MediaPlay));
    EXPECT_EQ(ids, (std::vector<TRequestId>{idCalibrationStart}));
    // Sets the new-measurement flag register and the four codes, then runs one poll tick.
    auto poll = [&](uint16_t flag, std::array<uint16_t, 4> codes) {
        dev.Reg(30143) = flag;
        for (int i = 0; i < 4; ++i) dev.Reg(uint16_t(30144 + i)) = codes[size_t(i)];
        frame->PollTimerTimer();
    };
    poll(1, {9000, 9000, 9000, 9000});  // A: skipped
    poll(1, {5000, 6000, 100, 2000});   // B
    EXPECT_EQ(Text("MeasureCount"), "1");
    poll(0, {1, 1, 1, 1});  // nothing new
    EXPECT_EQ(Text("MeasureCount"), "1");
    // With B and C, P1 has mean 5006.50, drift 13.00 (the difference) and noise 6.50 (half of it);
    // both are red, while P2's noise of 6.00 is not.
    poll(1, {5013, 6012, 100, 2000});  // C
    EXPECT_EQ(Text("MeasureCount"), "2");
    EXPECT_EQ(Text("PCode1"), "5006.50");
    EXPECT_EQ(Text("DriftCodeP1"), "13.00");
    EXPECT_EQ(Text("NoiseP1"), "6.50");
    EXPECT_TRUE(Red("DriftCodeP1"));
    EXPECT_TRUE(Red("NoiseP1"));
    EXPECT_EQ(Text("NoiseP2"), "6.00");
    EXPECT_FALSE(Red("NoiseP2"));
    EXPECT_EQ(Text("DriftCodeP3"), "0.00");

    // The worked example: 5000 and 25000 on every channel, and a channel with no signal.
    frame->CalibrationData = {{5000, 5000, 5000, 900}, {25000, 25000, 25000, 800}};
    Type("KP_4", "777");
    frame->CalibrationAction(frame->ControlWidget("AproxCalibration"));
    EXPECT_EQ(Text("AdcOffset"), "0");
    EXPECT_EQ(Text("KP_1"), "262151");
    EXPECT_TRUE(Red("KP_1"));
    EXPECT_EQ(Text("KP_4"), "777");
    ASSERT_FALSE(host.console.empty());
    EXPECT_NE(host.console.back().find("Апроксимация...\r\nКанал P1 - OK  (Дельта смещения 0.00)\r\n"
                                       "Канал P2 - OK  (Дельта смещения 0.00)\r\nКанал P3 - OK  (Дельта смещения 0.00)\r\n"
                                       "Канал P4 - Нет данных\r\n"),
              std::string::npos);
    // Such a coefficient does not fit its register: refused, never cut.
    ids.clear();
    Click("SetCalibrationButton");
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(host.Said("Значение AP_1 должно быть в диапазоне 0...65535"));

    // One channel off by more than the limit.
    const TCalibrationFit fit = ApproximateCalibration({{2000, 2000, 2000, 2000}, {10000, 10000, 10000, 10100}});
    ASSERT_TRUE(fit.AdcOffset);
    EXPECT_EQ(*fit.AdcOffset, 6) << "offsets 0, 0, 0 and 25: their mean 6.25 cut toward zero";
    EXPECT_NE(fit.Report.find("Канал P1 - Дельта смещения |-6.25| > 6.00\r\n"), std::string::npos) << fit.Report;
    EXPECT_NE(fit.Report.find("Канал P4 - Дельта смещения |18.75| > 6.00\r\n"), std::string::npos) << fit.Report;
    EXPECT_EQ(fit.KP[0], 653335);

    // Cells keep two decimals, so -3.14159 shows as -3.14.
    frame->CalibrationData = {{1.5, 2, 0, -3.14159}};
    frame->FillCalibrationTable();
    auto* grid = dynamic_cast<TGoodTable*>(frame->ControlWidget("CalibrationResultTable"));
    EXPECT_EQ(grid->GetCells(0, 0) + " " + grid->GetCells(0, 1) + " " + grid->GetCells(0, 2) + " " + grid->GetCells(0, 3),
              "1.50 2.00 0.00 -3.14");
    // With no data left, RemoveCalibration must leave the grid without rows.
    frame->CalibrationData.clear();
    frame->FillCalibrationTable();
    frame->CalibrationAction(frame->ControlWidget("RemoveCalibration"));
    EXPECT_EQ(grid->RowCount(), 0);
}

TEST_F(Gu03Frame, DozerPollRunsOnItsTickWhileItsPageIsShown)
{
    Identify();
    host.autoRequest = true;
    Select("Текушие параметры");
    ids.clear();
    // Off the dozer page the tick sends nothing; on it, the tick sends one idDozatorPoll.
    frame->DozatorTimerTimer();
    EXPECT_TRUE(ids.empty()) << "another page: the tick sends nothing";
    Select("Дозатор");
    ids.clear();
    frame->DozatorTimerTimer();
    EXPECT_EQ(ids, std::vector<TRequestId>{idDozatorPoll});

    // Start with the fast poll ticked runs the timer; a running dozer keeps it on.
    frame->Control<QCheckBox>("FastDozatorRequest")->setChecked(true);
    // The start command is 1 in 40198, and reset below writes 0xFFFF there.
    Click("DozatorStart");
    EXPECT_EQ(dev.RegValue(40198), 1);
    EXPECT_TRUE(frame->DozatorTimer->isActive());
    // Volume 1.25 is expected with three decimals.
    dev.SetFloat(40199, 1.25f);
    frame->DozatorTimerTimer();
    EXPECT_EQ(Text("DozatorWorkVolume"), "1.250");
    EXPECT_TRUE(frame->DozatorTimer->isActive());
    // A stopped dozer stops it.
    dev.Reg(40198) = 0;
    frame->DozatorTimerTimer();
    EXPECT_FALSE(frame->DozatorTimer->isActive());
    // Unticked, a running dozer leaves the timer as it was.
    frame->Control<QCheckBox>("FastDozatorRequest")->setChecked(false);
    dev.Reg(40198) = 1;
    frame->DozatorTimerTimer();
    EXPECT_FALSE(frame->DozatorTimer->isActive());
    // Reset stops even a timer started by hand and sends only the command write.
    frame->DozatorTimer->start();
    ids.clear();
    Click("DozatorReset");
    EXPECT_FALSE(frame->DozatorTimer->isActive());
    EXPECT_EQ(dev.RegValue(40198), 0xFFFF);
    EXPECT_EQ(ids, std::vector<TRequestId>{idWriteDozatorCommand});
}

TEST_F(Gu03Frame, EveryDozerModeTheUnitHoldsIsShownWrittenBackAndSaved)
{
    Identify();
    struct Case {
        const char* combo;
        uint16_t reg;
        std::vector<const char*> items;
    } cases[] = {
        {"DozatorStopMode", 40211, {"Ручной", "Объем 1", "Объем 2", "Объем 3", "Объем 4", "Объем 5"}},
        {"DozatorStartSignal", 40212, {"Импульсный", "Потенциальный"}},
        {"DozatorOutMode", 40213, {"Сигнал СТОП", "Режим СЧЕТ"}},
        {"DozatorCountMode", 40214, {"В режиме СЧЕТ", "После СТОП", "Всегда"}},
    };
    // Every value each combo holds is shown on read, written back in one request, and restored
    // through a save and load over a stream.
    Select("Дозатор");
    for (const auto& c : cases) {
        auto* combo = frame->Control<QComboBox>(c.combo);
        ASSERT_EQ(combo->count(), int(c.items.size())) << c.combo;
        for (uint16_t v = 0; v < c.items.size(); ++v) {
            const std::string at = std::string(c.combo) + " = " + std::to_string(v);
            dev.Reg(c.reg) = v;
            frame->GetParamsMessage(nullptr);
            EXPECT_EQ(combo->currentText().toStdString(), c.items[v]) << at;

            // Written back as shown, over a unit that meanwhile holds something else.
            dev.Reg(c.reg) = 0x7777;
            ids.clear();
            Click("SetDozatorAdjustButton");
            EXPECT_EQ(ids, std::vector<TRequestId>{idWriteDozator}) << at;
            EXPECT_EQ(dev.RegValue(c.reg), v) << at;

            // An Accepted answer is queued for any dialog the save shows.
            test::Prompts().dialogResults = {QDialog::Accepted};
            std::ostringstream out;
            frame->SaveToStream(out);
            // The index is cleared first, so the restored index can only come from the load.
            combo->setCurrentIndex(-1);
            std::istringstream in(out.str());
            frame->LoadFromStream(in);
            EXPECT_EQ(combo->currentIndex(), int(v)) << at;
        }
    }
}

TEST_F(Gu03Frame, ArchiveGridsShowDatesAndFollowEachOther)
{
    // EV1 75 is expected as "01:15" and EV1Total 1530 as "1-сут 01:30", since 1530 is one day of
    // 1440 plus 90.
    DayArchiveStruct month{}, day{}, day2{};
    month.Year = 12, month.Month = 3, month.Date = 1;
    month.EV1 = 75;
    month.EV1Total = 1530;
    day = month;
    day2 = month;
    day2.Date = 2;
    HourArchiveStruct h0{}, h1{}, h2{};
    // Stored hours show one higher, so h1 at hour 10 appears as "11 ч" in row 1.
    h0.Year = 12, h0.Month = 2, h0.Date = 28, h0.Hour = 23;
    h1 = h0, h1.Month = 3, h1.Date = 1, h1.Hour = 10;
    h2 = h1, h2.Hour = 12;
    frame->MonthRecords = {month};
    frame->DayRecords = {day, day2};
    frame->HourRecords = {h0, h1, h2};
    frame->FillTables(devcommon::tsArchiveTables);
    auto grid = [&](const char* name) { return dynamic_cast<TGoodTable*>(frame->ControlWidget(name)); };
    EXPECT_EQ(grid("MonthArchive")->GetCells(0, 0), "03/12 (0|1)");
    EXPECT_EQ(grid("MonthArchive")->GetCells(0, 18), "01:15");
    EXPECT_EQ(grid("MonthTotalArchive")->GetCells(0, 13), "1-сут 01:30");
    EXPECT_EQ(grid("DayArchive")->GetCells(0, 0), "01/03/12 (0)");
    EXPECT_EQ(grid("HourArchive")->GetCells(1, 0), "01/03/12  11 ч");

    // A day row moves the hour grid to that day's first hour when one exists; choosing 2 March
    // leaves it at row 0.
    grid("DayArchive")->SetRow(1);
    EXPECT_EQ(grid("HourArchive")->Row(), 0) << "no hour on or after 2 March: the hour grid stays";
    grid("DayArchive")->SetRow(0);
    EXPECT_EQ(grid("HourArchive")->Row(), 1) << "the first hour of that day";
    // Choosing an hour row moves the day grid to that hour's day.
    grid("MonthTotalArchive")->SetRow(0);
    grid("HourArchive")->SetRow(0);
    EXPECT_EQ(grid("DayArchive")->Row(), 0);

    const uint8_t eleven[4] = {12, 3, 1, 11}, thirteen[4] = {12, 3, 1, 13};
    unsigned at = 99;
    // The search finds the first hour record at or after the key: hour 11 matches h2 at hour 12,
    // index 2, while hour 13 finds nothing and leaves at untouched. Archive 3 finds no match.
    EXPECT_TRUE(frame->FindArchiveRecordByDate(0, eleven, at));
    EXPECT_EQ(at, 2u);
    at = 99;
    EXPECT_FALSE(frame->FindArchiveRecordByDate(0, thirteen, at));
    EXPECT_EQ(at, 99u);
    EXPECT_FALSE(frame->FindArchiveRecordByDate(3, eleven, at));

    // A key on the archive page writes the flags of the record.
    frame->HourRecords[2].NS = 1;
    Select("Архивы");
    host.console.clear();
    frame->HourArchiveKeyPress(grid("HourArchive"));
    ASSERT_EQ(host.console.size(), 1u);
    grid("HourArchive")->SetRow(2);
    host.console.clear();
    frame->HourArchiveKeyPress(grid("HourArchive"));
    ASSERT_EQ(host.console.size(), 1u);
    EXPECT_EQ(host.console[0], "Часовой архив 01/03/12  13 ч\r\nНС\r\n  [0] - Отказ ПР1\r\n" + std::string(41, '-'));
}
