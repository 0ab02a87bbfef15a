// The writes of the one-heat-system frames: what a typed value becomes in the
// instrument's registers, the values each write refuses before anything is
// sent, the password placeholder, which never reaches the instrument, and the
// calibration of their two pressure channels.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPalette>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "widgets/goodtable.h"
#include "services/services.h"
#include "devices/klr120/klr120frame.h"
#include "devices/klr20/klr20frame.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/framehost.h"
#include "tests/sim/klroneinstrument.h"

using devcommon::klrone::TOneSystemFrame;

namespace {

struct TModel {
    const char* Name;
    std::function<std::unique_ptr<TOneSystemFrame>()> Make;
    sim::TKLROneInstrument::TModel Instrument;
    bool Klr20;
};
const TModel kModels[] = {
    {"KLR120", [] { return std::make_unique<KLR_120_namespace::TKLR120_Frame>(nullptr); },
     sim::TKLROneInstrument::mKlr120, false},
    {"KLR20", [] { return std::make_unique<KLR_20_namespace::TKLR20_Frame>(nullptr); },
     sim::TKLROneInstrument::mKlr20, true},
};
void PrintTo(const TModel& m, std::ostream* out) { *out << m.Name; }

class OneWrites : public ::testing::TestWithParam<TModel> {
protected:
    OneWrites() : dev(GetParam().Instrument) {}
    void SetUp() override
    {
        SetServiceHost(&host);
        host.pool.answerSynchronously = true;
        host.pool.responder = [this](const sim::Bytes& request, TRequestId) { return dev.Answer(request); };
        frame = GetParam().Make();
        frame->InitTables();
        frame->PollTimer->stop();
        host.Attach(frame);
        frame->ModbusExchange().SendSlaveIdRequest(false);
        ASSERT_EQ(frame->IdentificationState, 2);
        host.pool.sent.clear();
        host.console.clear();
    }
    void TearDown() override
    {
        frame.reset();
        SetServiceHost(nullptr);
    }
    void Type(const char* control, const char* text)
    {
        auto* e = frame->Control<QLineEdit>(control);
        ASSERT_NE(e, nullptr) << control;
        e->setText(QString::fromUtf8(text));
        e->setModified(true);
    }
    void Click(const char* button)
    {
        auto* b = frame->Control<QPushButton>(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    bool WriteSent() const
    {
        for (const auto& s : host.pool.sent)
            if (s.data.size() > 1 && s.data[1] == 16) return true;
        return false;
    }
    std::string LastLine() const
    {
        if (host.console.empty()) return "";
        const std::string& l = host.console.back();
        const size_t dash = l.find(" - ");
        return dash == std::string::npos ? l : l.substr(dash + 3);
    }

    sim::TPoolHost host;
    sim::TKLROneInstrument dev;
    std::unique_ptr<TOneSystemFrame> frame;
};

// A typed value, the button that writes it, and either the refusal it gets
// or the register it lands in (for each model).
struct TWriteCase {
    const char* Control;
    const char* Typed;
    const char* Button;
    const char* Refusal;  // a part of the console line; null: accepted
    uint16_t Reg120, Reg20;
    uint16_t Value120, Value20;
};
const TWriteCase kCases[] = {
    // What does not fit its register is refused with a range message, never cut.
    {"PacketDelay", "300", "UartButton1", "0...255", 0, 0, 0, 0},
    {"PacketDelay2", "256", "UartButton2", "0...255", 0, 0, 0, 0},
    {"dt_Lo", "400", "SetContureSetup", "dt_нп", 0, 0, 0, 0},
    {"NetAddress", "0", "UartButton1", "Сетевой адрес должен быть в диапазоне 1...255", 0, 0, 0, 0},
    {"ObjectName", "12345678901234567", "SetNameObjectButton", "Длинна имени превышает 16 символов", 0, 0, 0, 0},
    {"Contract_t1", "150.01", "SetTemperatureSetup", "Температура должна быть в диапазоне 0...150 °С", 0, 0, 0, 0},
    {"Hi_P2", "25.001", "SetPressureSetup", "Давление должно быть в диапазоне 0...25,0 (кгс/см2)", 0, 0, 0, 0},
    {"KprConture", "1.05", "SetContureSetup", "Величина Кпр должна быть в диапазоне 1,0...1,04", 0, 0, 0, 0},
    {"DayMonthArchiveCreation", "32", "SetMainMeasureParams", "Дата должна быть в диапазоне 1...31", 0, 0, 0, 0},
    {"ExpenseFilter", "17", "FilterSetupButton", "Постоянная фильтра должна быть в диапазоне 1...16", 0, 0, 0, 0},
    {"AdditionalInfo", "Инфо", "SetSmsParamsButton", "Дополнительная информация должна содержать только латинские буквы",
     0, 0, 0, 0},
    // Accepted values where they belong.
    {"Contract_t1", "150", "SetTemperatureSetup", nullptr, 40069, 40069, 15000, 15000},
    {"Lo_P2", "25", "SetPressureSetup", nullptr, 40084, 40084, 25000, 25000},
    {"PacketDelay", "255", "UartButton1", nullptr, 40158, 40158, 255, 255},
    {"DayMonthArchiveCreation", "31", "SetMainMeasureParams", nullptr, 40101, 40102, 31, 31},
    {"dt_Lo", "-1.5", "SetContureSetup", nullptr, 40113, 40114, uint16_t(-150), uint16_t(-150)},
    {"KP_2", "20001", "SetCalibrationButton", nullptr, 40095, 40096, 20001, 20001},
    {"SmsSendInterval", "60", "SetSmsParamsButton", nullptr, 40278, 40199, 60, 60},
};

}  // namespace

TEST_P(OneWrites, TypedValuesAreCheckedAndStored)
{
    const bool klr20 = GetParam().Klr20;
    for (const TWriteCase& c : kCases) {
        // The КЛР-Н20 writes temperatures and pressures with one button.
        const char* button = klr20 && std::string(c.Button) == "SetPressureSetup" ? "SetTemperatureSetup" : c.Button;
        SCOPED_TRACE(std::string(c.Control) + " = " + c.Typed);
        // Values that pass every check, then the one under test.
        Type("Contract_t1", "70"), Type("Hi_P2", "10"), Type("Lo_P2", "1"), Type("KprConture", "1.02");
        Type("DayMonthArchiveCreation", "1"), Type("ExpenseFilter", "4"), Type("ResetFilterKoef", "2");
        Type("NetAddress", "1"), Type("NetAddress2", "1"), Type("PacketDelay", "0"), Type("PacketDelay2", "0");
        Type("dt_Lo", "3"), Type("AdditionalInfo", "info"), Type("ObjectName", "boiler");
        Type(c.Control, c.Typed);
        host.pool.sent.clear();
        host.console.clear();
        Click(button);
        if (c.Refusal) {
            EXPECT_NE(LastLine().find(c.Refusal), std::string::npos) << LastLine();
            EXPECT_FALSE(WriteSent());
        } else {
            EXPECT_TRUE(WriteSent()) << LastLine();
            EXPECT_EQ(dev.RegValue(klr20 ? c.Reg20 : c.Reg120), klr20 ? c.Value20 : c.Value120);
        }
    }
}

// The correction goes as magnitude and sign on the КЛР-Н120 and as a signed
// byte on the КЛР-Н20, daylight saving in bit 8 on both.
TEST_P(OneWrites, TimeCorrectionIsCodedAsTheModelKeepsIt)
{
    const bool klr20 = GetParam().Klr20;
    frame->Control<QCheckBox>("AutoTranslationTime")->setChecked(true);
    Type("TimeCorrection", "-5");
    Click("TimeCorrectionButton");
    EXPECT_EQ(dev.RegValue(40009), klr20 ? 507 : 0x105);

    frame->Control<QCheckBox>("AutoTranslationTime")->setChecked(false);
    Type("TimeCorrection", "31");
    Click("TimeCorrectionButton");
    if (klr20) {
        EXPECT_EQ(dev.RegValue(40009), 31);
    } else {
        EXPECT_EQ(LastLine(), "Величина корректировке должна быть в диапазоне -30...30");
        EXPECT_EQ(dev.RegValue(40009), 0x105) << "nothing written";
    }

    // Read back: the page shows what the instrument keeps.
    dev.Reg(40003) = 24, dev.Reg(40004) = 3, dev.Reg(40005) = 5;
    dev.Reg(40009) = klr20 ? 0x01FB : 0x0125;
    frame->ModbusExchange().SendReadRequest(5, 40001, 27, false);
    EXPECT_EQ(frame->Control<QLineEdit>("TimeCorrection")->text(), klr20 ? "-5" : "5");
    EXPECT_TRUE(frame->Control<QCheckBox>("AutoTranslationTime")->isChecked());
}

// After a read the password edit shows a placeholder; a write while it is
// still there keeps the instrument's password instead of sending the placeholder.
TEST_P(OneWrites, PasswordPlaceholderIsNeverWritten)
{
    dev.SetText(40023, "OLD", 8);
    frame->ModbusExchange().SendReadRequest(5, 40001, 27, false);
    ASSERT_EQ(frame->Control<QLineEdit>("Password")->text(), "********");
    host.pool.sent.clear();
    for (const char* button : {"SetPassword", "EnterPassword"}) {
        Click(button);
        ASSERT_TRUE(WriteSent()) << button;
        for (const auto& s : host.pool.sent)
            EXPECT_EQ(std::string(s.data.begin(), s.data.end()).find("********"), std::string::npos) << button;
    }
    EXPECT_EQ(dev.RegValue(40023), ('O' << 8) | 'L') << "the password the instrument had";

    Type("Password", "new");
    Click("SetPassword");
    EXPECT_EQ(dev.RegValue(40023), ('n' << 8) | 'e');
    EXPECT_EQ(LastLine(), "Пароль установлен");
}

// The placeholder without the instrument's password behind it (its registers
// were never read): setting the password changes only the flags, entering it
// is refused naming the field; no zeros ever replace the instrument's password.
TEST_P(OneWrites, PlaceholderOverUnreadPasswordNeverClearsIt)
{
    dev.SetText(40019, "ENTER", 8);
    dev.SetText(40023, "OLD", 8);
    auto* password = frame->Control<QLineEdit>("Password");
    password->setText("********");
    frame->Control<QCheckBox>("EnablePassword")->setChecked(true);

    Click("EnterPassword");
    EXPECT_FALSE(WriteSent());
    EXPECT_NE(LastLine().find("«Пароль»"), std::string::npos) << LastLine();

    Click("SetPassword");
    ASSERT_EQ(host.pool.sent.size(), 1u);
    const sim::Bytes& request = host.pool.sent[0].data;
    ASSERT_GE(request.size(), 7u);
    EXPECT_EQ((request[2] << 8) | request[3], 40027 - 40001) << "the write starts after the password";
    EXPECT_EQ((request[4] << 8) | request[5], 1);
    EXPECT_EQ(dev.RegValue(40023), ('O' << 8) | 'L');
    EXPECT_EQ(dev.RegValue(40019), ('E' << 8) | 'N');
    EXPECT_EQ(dev.RegValue(40027) & 1, 1);
}

// A calibration run on the two temperature and two pressure channels: the
// start, the polled measurements, a point of four values, the fit and the
// coefficients written back.
TEST_P(OneWrites, CalibrationRunOnTwoPressureChannels)
{
    const bool klr20 = GetParam().Klr20;
    auto edit = [this](const char* name) { return frame->Control<QLineEdit>(name)->text().toStdString(); };
    dev.Measurements = {{1, {1000, 1010, 65300, 65400}},
                        {1, {1000, 1010, 65300, 65400}},
                        {1, {1000, 1010, 65300, 65400}},
                        {1, {1004, 1012, 65310, 65400}}};
    Click("StartCalibration");
    ASSERT_EQ(host.pool.sent.size(), 1u);
    EXPECT_EQ(host.pool.sent[0].id, 19);
    for (int tick = 0; tick < 3; ++tick) frame->PollTimerTimer();
    EXPECT_EQ(edit("MeasureCount"), "2");
    EXPECT_EQ(edit("PCode1"), "65305.00");
    EXPECT_EQ(edit("PCode2"), "65400.00");
    EXPECT_EQ(edit("TMidleCode"), "1006.50");
    EXPECT_EQ(edit("DriftCodeP1"), "10.00");
    EXPECT_EQ(frame->Control<QPushButton>("StartCalibration")->text(), "Стоп");
    Click("StartCalibration");
    host.pool.sent.clear();
    frame->PollTimerTimer();
    for (const auto& s : host.pool.sent) EXPECT_NE(s.id, 20) << "no poll once stopped";

    // Three points: the first at 100 Ом with the measured codes, two typed.
    Click("AddCalibration");
    for (auto [code, ohm] : {std::pair{"26000", "130.0"}, std::pair{"32000", "160.0"}}) {
        Type("TMidleCode", code);
        frame->Control<QComboBox>("CalibrationResistence")->setEditText(ohm);
        Click("AddCalibration");
    }
    auto* grid = dynamic_cast<TGoodTable*>(frame->ControlWidget("CalibrationResultTable"));
    ASSERT_EQ(grid->RowCount(), 3);
    ASSERT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->GetCells(0, 0), "65305.00");
    EXPECT_EQ(grid->GetCells(0, 1), "65400.00");
    EXPECT_EQ(grid->GetCells(2, 3), "160.00");

    Click("AproxCalibration");
    EXPECT_EQ(edit("KP_1"), "20071");  // 1310752768 / 65305
    EXPECT_EQ(edit("KP_2"), "20042");
    EXPECT_NE(LastLine().find("Канал P2 - OK"), std::string::npos);
    EXPECT_FALSE(edit("KT_100").empty());

    Click("SetCalibrationButton");
    EXPECT_EQ(dev.RegValue(klr20 ? 40095 : 40094), 20071);
    EXPECT_EQ(dev.RegValue(klr20 ? 40096 : 40095), 20042);
    EXPECT_EQ(LastLine(), "Калибровочные коэффициенты АЦП установлены");
    EXPECT_EQ(frame->Control<QLineEdit>("KP_1")->palette().color(QPalette::Text), QColor(Qt::black));
}

// A key in the hour grid of the archive page writes its record's abnormal
// situations; on another page it writes nothing.
TEST_P(OneWrites, KeyInAnArchiveGridWritesTheRecordsSituations)
{
    devcommon::klrone::HourArchiveStruct r{};
    r.Year = 24, r.Month = 3, r.Date = 5, r.Hour = 7;
    r.SysNS = 0x0001;  // "Сброс питания"
    r.CHNS = 0x0001;   // "Отказ ПР1"
    frame->HourRecords = {r};
    frame->FillTables(devcommon::tsArchiveTables);
    auto* hour = dynamic_cast<TGoodTable*>(frame->ControlWidget("HourArchive"));
    hour->SetRow(0);

    frame->SelectTree->setCurrentItem(frame->SelectTree->topLevelItem(0));
    frame->HourArchiveKeyPress(hour);
    EXPECT_TRUE(host.console.empty());

    frame->SelectTree->setCurrentItem(frame->SelectTree->topLevelItem(1));
    frame->HourArchiveKeyPress(hour);
    ASSERT_EQ(host.console.size(), 1u);
    const std::string& text = host.console[0];
    EXPECT_NE(text.find("Часовой архив"), std::string::npos) << text;
    EXPECT_NE(text.find("Аппаратные НС\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Сброс питания"), std::string::npos) << text;
    EXPECT_NE(text.find("Канальные НС\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Отказ ПР1"), std::string::npos) << text;
    EXPECT_EQ(text.find("НС ТС\r\n"), std::string::npos) << "an empty list has no heading";
}

INSTANTIATE_TEST_SUITE_P(Models, OneWrites, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<TModel>& info) { return std::string(info.param.Name); });
