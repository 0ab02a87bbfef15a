/*
 * Drives the frame's write buttons against a simulated instrument and checks what each press
 * produces. Each test types values into the page through the fixture's Type, presses a button, and
 * then inspects three things: the requests captured in host.pool.sent, the console lines, and the
 * register images held by the frame and by dev. Press clears the captured requests and the console
 * first, so each check sees one button's effect. WrittenData and WrittenWindow parse the last
 * captured request. TypeDefaults must run before a case so that every other checked field holds an
 * in-range value.
 */
#include <QCheckBox>
#include <QTimeEdit>
#include <cstring>
#include <map>

#include "widgets/custombitedit.h"
#include "util/cp1251.h"
#include "frame_fixture.h"

using namespace KLR_30_namespace;
using klr30frametest::FrameTest;

namespace {

// Fixture helpers layered on FrameTest; they share the fake host's request list and console with
// the tests.
class FrameWrites : public FrameTest {
protected:
    // Values that pass every check, so one case changes one value.
    void TypeDefaults()
    {
        // Built once on first call; each entry names a control and the text that passes its check.
        static const std::map<std::string, std::string> defaults = {
            {"SerialNumber", "1"},  {"TimeCorrection", "0"},  {"DayMonthArchiveCreation", "1"},
            {"KprConture", "1.02"}, {"ExpenseFilter", "4"},   {"ResetFilterKoef", "2"},
            {"NetAddress", "1"},    {"NetAddress2", "1"},     {"Password", "1234"},
            {"ObjectName", "name"}, {"AdditionalInfo", "info"}, {"DispatcherNumber", "+7000"},
        };
        // Map order is alphabetical by key, which does not matter because each entry fills a
        // separate control.
        for (const auto& [name, text] : defaults) Type(name.c_str(), text);
        // Fills ImpulseWeight1..5 and Gmin1..5 with "1", for example "ImpulseWeight%1" with n = 3
        // gives ImpulseWeight3.
        for (int n = 1; n <= 5; ++n) {
            // qPrintable points into a temporary that lives only until the end of this statement,
            // so Type must not keep the pointer.
            Type(qPrintable(QString("ImpulseWeight%1").arg(n)), "1");
            Type(qPrintable(QString("Gmin%1").arg(n)), "1");
        }
        // Six families times four channels gives 24 controls, for example "Hi_P%1" with n = 2
        // gives Hi_P2.
        for (const char* family : {"Contract_t%1", "Hi_t%1", "Lo_t%1", "Contract_P%1", "Hi_P%1", "Lo_P%1"})
            for (int n = 1; n <= 4; ++n) Type(qPrintable(QString(family).arg(n)), "1");
    }
    void Press(const char* button)
    {
        // Without these clears, SentIds and the console size would also count earlier presses, and
        // the one-line checks below would fail.
        host.pool.sent.clear();
        host.console.clear();
        Click(button);
    }
    // Reads the frame's own holding image, not the simulated instrument's copy (dev.RegValue).
    uint16_t Holding(uint16_t reg) { return frame->Reg(reg); }
    // Data bytes of the last function-16 request (after address, function,
    // start, count and byte count).
    sim::Bytes WrittenData()
    {
        // No request captured yields empty data rather than an error.
        if (host.pool.sent.empty()) return {};
        const sim::Bytes& r = host.pool.sent.back().data;
        // Header is address, function, two start bytes, two count bytes and one byte count (7
        // bytes); the last 2 bytes are the CRC. Writing 2 registers gives 7 + 4 + 2 = 13 bytes,
        // and the data is bytes 7..10. A request of 9 bytes or fewer yields nothing.
        return r.size() > 9 ? sim::Bytes(r.begin() + 7, r.end() - 2) : sim::Bytes{};
    }
    // First register and count of the last function-16 request.
    std::pair<int, int> WrittenWindow()
    {
        // {0, 0} marks "nothing sent" and matches no table row.
        if (host.pool.sent.empty()) return {0, 0};
        const sim::Bytes& r = host.pool.sent.back().data;
        // Start and count are big-endian, and the start is an offset from 40001. For example, r[2]
        // = 0 and r[3] = 8 with r[5] = 1 gives {40009, 1}, the TimeCorrectionButton row.
        return {40001 + (r[2] << 8 | r[3]), r[4] << 8 | r[5]};
    }
};

// Each row changes one control from the defaults. A message means the press must send nothing and
// print exactly that line; a null message means exactly the row's request id goes out. Accepted
// and refused values sit around each limit, for example TimeCorrection 31 and -31 pass while 32 is
// refused.
TEST_F(FrameWrites, ChecksRefuseOutOfRangeValuesWithTheirMessages)
{
    const char* const serialMsg = "Некоректный заводской номер. Введите 8-ми значное число";
    const char* const correctionMsg = "Величина корректировке должна быть в диапазоне -30...30";
    const char* const temperatureMsg = "Температура должна быть в диапазоне 0...150 °С";
    const char* const pressureMsg = "Давление должно быть в диапазоне 0...25,0 (кгс/см2)";
    const char* const dayMsg = "Дата должна быть в диапазоне 1...31";
    const char* const kprMsg = "Величина Кпр должна быть в диапазоне 1,0...1,04";
    const char* const weightMsg = "Цена импульса должна быть в диапазоне 0,000001...1000 м3/имп";
    const char* const gminMsg = "Минимальный расход должен быть больше 0";
    const char* const addressMsg = "Сетевой адрес должен быть в диапазоне 1...255";
    const char* const depthMsg = "Постоянная фильтра должна быть в диапазоне 1...16";
    const char* const koefMsg = "Коэффициент сброса должен быть в диапазоне 1.05..100";
    struct Case {
        const char* button;
        TRequestId id;
        const char* control;
        std::string value;
        // Null selects the "written" branch in the loop; the id is then the single request
        // expected.
        const char* message;  // null: written
    };
    const Case cases[] = {
        {"SetSerialNumButton", 27, "SerialNumber", "12345678", nullptr},
        {"SetSerialNumButton", 27, "SerialNumber", "123456789", serialMsg},
        {"SetSerialNumButton", 27, "SerialNumber", "abc", nullptr},
        {"TimeCorrectionButton", 32, "TimeCorrection", "31", nullptr},
        {"TimeCorrectionButton", 32, "TimeCorrection", "-31", nullptr},
        {"TimeCorrectionButton", 32, "TimeCorrection", "32", correctionMsg},
        {"SetTemperatureSetup", 35, "Contract_t1", "150", nullptr},
        {"SetTemperatureSetup", 35, "Contract_t1", "-1", temperatureMsg},
        {"SetTemperatureSetup", 35, "Hi_t4", "150.01", temperatureMsg},
        {"SetTemperatureSetup", 35, "Contract_P1", "25", nullptr},
        {"SetTemperatureSetup", 35, "Hi_P2", "25.001", pressureMsg},
        {"SetTemperatureSetup", 35, "Lo_P1", "-0.1", pressureMsg},
        {"SetMainMeasureParams", 36, "DayMonthArchiveCreation", "31", nullptr},
        {"SetMainMeasureParams", 36, "DayMonthArchiveCreation", "0", dayMsg},
        {"SetMainMeasureParams", 36, "DayMonthArchiveCreation", "32", dayMsg},
        {"SetContureSetup", 37, "KprConture", "1.04", nullptr},
        {"SetContureSetup", 37, "KprConture", "1,0", nullptr},
        {"SetContureSetup", 37, "KprConture", "1.05", kprMsg},
        {"SetContureSetup", 37, "KprConture", "0.99", kprMsg},
        {"SetImpulseChanelSetup", 34, "ImpulseWeight2", "0,000001", nullptr},
        {"SetImpulseChanelSetup", 34, "ImpulseWeight5", "1000", nullptr},
        {"SetImpulseChanelSetup", 34, "ImpulseWeight5", "1001", weightMsg},
        {"SetImpulseChanelSetup", 34, "ImpulseWeight3", "0", weightMsg},
        {"SetImpulseChanelSetup", 34, "Gmin3", "0", gminMsg},
        {"UartButton1", 43, "NetAddress", "255", nullptr},
        {"UartButton1", 43, "NetAddress", "0", addressMsg},
        {"UartButton2", 44, "NetAddress2", "256", addressMsg},
        {"FilterSetupButton", 46, "ExpenseFilter", "0", depthMsg},
        {"FilterSetupButton", 46, "ExpenseFilter", "17", depthMsg},
        {"FilterSetupButton", 46, "ExpenseFilter", "16", nullptr},
        {"FilterSetupButton", 46, "ResetFilterKoef", "1.05", nullptr},
        {"FilterSetupButton", 46, "ResetFilterKoef", "100.1", koefMsg},
        {"SetPassword", 29, "Password", "12345678", nullptr},
        {"SetPassword", 29, "Password", "123456789", "Пароль превышает 8 символов"},
        {"EnterPassword", 30, "Password", "123456789", "Пароль превышает 8 символов"},
        {"SetNameObjectButton", 28, "ObjectName", std::string(17, 'n'), "Длинна имени превышает 16 символов"},
        {"SetSmsParamsButton", 48, "AdditionalInfo", "Flat 12 b", nullptr},
        {"SetSmsParamsButton", 48, "AdditionalInfo", "Кв 12",
         "Дополнительная информация должна содержать только латинские буквы"},
        {"SetSmsParamsButton", 48, "AdditionalInfo", std::string(17, 'x'),
         "Длинна дополнительной информации превышает 16 символов"},
        {"SetSmsParamsButton", 48, "DispatcherNumber", std::string(17, '1'),
         "Длинна телефона диспечера превышает 16 символов"},
    };
    // Set once for the whole table; no case resets it.
    Identified();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " = '" + c.value + "'");
        // Retyping the defaults each time undoes the previous row's value, so a refused
        // "123456789" in SerialNumber does not refuse the next row as well.
        TypeDefaults();
        Type(c.control, c.value);
        Press(c.button);
        if (c.message) {
            EXPECT_TRUE(host.pool.sent.empty());
            // ASSERT stops the test here, because LastLine would otherwise compare some other
            // line.
            ASSERT_EQ(host.console.size(), 1u);
            EXPECT_EQ(LastLine(), c.message);
            // The raw console line must contain " - ", which this test takes as the sign of the
            // time stamp; LastLine is compared against the bare message.
            EXPECT_NE(host.console.back().find(" - "), std::string::npos) << "a console line with the time";
        } else {
            EXPECT_EQ(SentIds(), std::vector<TRequestId>{c.id});
            // The confirmation is the single console line.
            EXPECT_EQ(host.console.size(), 1u) << "only the confirmation";
        }
    }
}

// Each button must send one function-16 request whose window is exactly first..first+count-1. For
// example, SetSerialNumButton covers 40001 and 40002. Rows run in table order on one page, with
// the defaults typed once.
TEST_F(FrameWrites, EachWriteSendsExactlyItsRegisters)
{
    struct Case {
        const char* button;
        TRequestId id;
        int first, count;
        const char* confirmation;
    };
    const Case cases[] = {
        {"SetSerialNumButton", 27, 40001, 2, "Заводской номер установлен"},
        {"SetNameObjectButton", 28, 40011, 8, "Имя объекта установлено"},
        {"SetPassword", 29, 40023, 5, "Пароль установлен"},
        {"EnterPassword", 30, 40019, 4, "Пароль введен"},
        {"SetDataTimeButton", 31, 40003, 6, "Время и дата установлены"},
        {"TimeCorrectionButton", 32, 40009, 1, "Величина корректировки времени установлена"},
        {"ClearArchiveButton", 33, 40010, 1, "Флаг сброса архива изменен"},
        {"SetImpulseChanelSetup", 34, 40028, 63, "Параметры каналов расхода и дискретных входов установлены"},
        {"SetTemperatureSetup", 35, 40091, 37, "Параметры каналов температур и давления установлены"},
        {"SetMainMeasureParams", 36, 40141, 13, "Общие параметры измерения установлены"},
        {"SetContureSetup", 37, 40154, 14, "Настройки тепловой системы установлены"},
        {"SetChanelReaction", 38, 40168, 32, "Реакции на канальные НС установлены"},
        {"SetContureReaction", 39, 40200, 22, "Реакции на НС тепловой системы установлены"},
        {"SetNotStaff", 40, 40222, 16, "Маски событий ТС установлены"},
        {"SetOutputRegs", 41, 40246, 1, "Значение выхода установлено"},
        {"SetOutputSetup", 42, 40247, 18, "Параметры выходов установлены"},
        {"UartButton1", 43, 40238, 2, "Настройки порта 1 установлены"},
        {"UartButton2", 44, 40240, 2, "Настройки порта 2 установлены"},
        {"FilterSetupButton", 46, 40243, 3, "Настройки фильтра установлены"},
        {"ImpulseCounterButton", 47, 40128, 1, "Счетчики сброшены"},
        {"SetSmsParamsButton", 48, 40265, 23, "SMS параметры установлены"},
        {"SetCalibrationButton", 56, 40129, 12, "Калибровочные коэффициенты АЦП установлены"},
    };
    Identified();
    TypeDefaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Press(c.button);
        // ASSERT stops the test on a wrong id, since the window and confirmation checks would then
        // read another request.
        ASSERT_EQ(SentIds(), std::vector<TRequestId>{c.id});
        EXPECT_EQ(WrittenWindow(), std::make_pair(c.first, c.count));
        EXPECT_EQ(LastLine(), c.confirmation);
    }
    // Only the SetSerialNumButton row can cause this count, per the message.
    EXPECT_GE(host.saveNameClears, 1) << "a new serial number proposes a new file name";
}

// Checks the encoded register values in both images, and which registers are already stored when a
// check refuses partway through a group.
TEST_F(FrameWrites, ValuesLandInTheHoldingImageAndTheInstrument)
{
    Identified();
    TypeDefaults();
    Type("TimeCorrection", "-2");
    C<QCheckBox>("AutoTranslationTime")->setChecked(true);
    Press("TimeCorrectionButton");
    // -2 gives low byte 0xFE (two's complement); the high byte 0x01 comes with AutoTranslationTime
    // checked, giving 0x01FE.
    EXPECT_EQ(Holding(40009), 0x01FE);
    EXPECT_EQ(dev.RegValue(40009), 0x01FE) << "the instrument got it";

    Type("Contract_t2", "21.556");
    Type("Contract_P3", "1.2346");
    C<QComboBox>("MeasurePeriodTP")->setCurrentIndex(2);
    Press("SetTemperatureSetup");
    // Temperatures are stored in hundredths, rounded: 21.556 becomes 2156 at Contract_t2's
    // register.
    EXPECT_EQ(dev.RegValue(40096), 2156);
    // Pressures are stored in thousandths, rounded: 1.2346 becomes 1235. The period register then
    // holds the combo index 2.
    EXPECT_EQ(dev.RegValue(40117), 1235);
    EXPECT_EQ(dev.RegValue(40127), 2);

    // A refused temperature leaves the twelve temperature registers stored and checks no pressure.
    Type("Lo_t1", "12.5");
    // Hi_t4 is refused, yet Lo_t1 and Hi_t4 are already in the image: 12.5 becomes 1250, and -5
    // becomes -500 stored as uint16_t.
    Type("Hi_t4", "-5");
    Type("Hi_P1", "7");
    Press("SetTemperatureSetup");
    EXPECT_EQ(LastLine(), "Температура должна быть в диапазоне 0...150 °С");
    EXPECT_EQ(Holding(40103), 1250);
    EXPECT_EQ(Holding(40102), uint16_t(-500));
    // 1000 is the default "1" stored by the earlier press; the newly typed 7 never arrives.
    EXPECT_EQ(Holding(40119), 1000) << "pressures are filled after the temperatures are checked";

    // Channel 3 without a minimum flow: weights 1..3 and minimum flows 1, 2 stored.
    TypeDefaults();
    Type("ImpulseWeight3", "0.5");
    Type("ImpulseWeight4", "5");
    Type("Gmin2", "2.5");
    Type("Gmin3", "0");
    Press("SetImpulseChanelSetup");
    EXPECT_EQ(LastLine(), "Минимальный расход должен быть больше 0");
    // Weights are floats at 40028 + 2·(n−1), so weight 3 sits at 40032 and weight 4 at 40034.
    EXPECT_FLOAT_EQ(frame->RegFloat(40032), 0.5f);
    EXPECT_FLOAT_EQ(frame->RegFloat(40070), 2.5f);
    EXPECT_FLOAT_EQ(frame->RegFloat(40034), 0.0f) << "channel 4 is not read";

    // Кпр refused after the schemes, W1, W2 and the coefficient are stored.
    C<QComboBox>("ShemeConture_1")->setCurrentIndex(3);
    Type("W1_Contract", "4.5");
    Type("KprConture", "0.99");
    Type("dt_Lo", "3");
    Press("SetContureSetup");
    EXPECT_EQ(Holding(40154), 3);
    EXPECT_FLOAT_EQ(frame->RegFloat(40157), 4.5f);
    EXPECT_FLOAT_EQ(frame->RegFloat(40162), 0.99f);
    EXPECT_NE(Holding(40161), 300);

    // The output's condition is one 32-bit value, top byte zero.
    C<QComboBox>("ComboCondition1")->setCurrentIndex(1);
    C<QComboBox>("Param1Condition1")->setCurrentIndex(3);
    C<QComboBox>("Param2Condition1")->setCurrentIndex(46);
    // 23:59 is stored as minutes since midnight: 23·60 + 59 = 1439 at 40263.
    C<QTimeEdit>("StartDoutTime")->setTime(QTime(23, 59));
    dynamic_cast<TCustomBitEdit*>(frame->ControlWidget("MonthDoutComboBox"))->SetBitFlags(0x40000001);
    Press("SetOutputSetup");
    EXPECT_EQ(dev.U32(40255), 0x002E0301u);
    EXPECT_EQ(dev.RegValue(40263), 1439);
    EXPECT_EQ(dev.U32(40261), 0x40000001u);

    // A delay past 255 is refused (see the typed-write tests); one that fits goes out whole.
    Type("PacketDelay2", "200");
    Type("NetAddress2", "7");
    Press("UartButton2");
    EXPECT_EQ(dev.RegValue(40240), 7);
    EXPECT_EQ(dev.RegValue(40241), 200);
}

// The name and password fields are written as fixed-length CP1251 byte strings, padded with zeros.
TEST_F(FrameWrites, ObjectNameAndPasswordBytes)
{
    Identified();
    // Sixteen Cyrillic letters take 32 bytes in UTF-8 but 16 in CP1251, filling all 8 registers.
    const std::string sixteen = "АБВГДЕЖЗИЙКЛМНОП";
    Type("ObjectName", sixteen);
    Press("SetNameObjectButton");
    sim::Bytes data = WrittenData();
    EXPECT_EQ(std::string(data.begin(), data.end()), Utf8ToCp1251(sixteen)) << "no terminating zero";
    Type("ObjectName", "abc");
    Press("SetNameObjectButton");
    data = WrittenData();
    // A short name is padded with zeros up to the 16 bytes of the window.
    EXPECT_EQ(data, (sim::Bytes{'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // After a read the edit shows a placeholder: a write made before the
    // engineer types keeps the password bytes the instrument gave.
    dev.Reg(40004) = dev.Reg(40005) = 1;
    // Eight characters at 40023 fill four registers; after the read, the edit shows only the mask.
    dev.SetText(40023, "secret12", 8);
    Read(pgMainAdjust);
    ASSERT_EQ(Text("Password"), "********");
    C<QCheckBox>("ProtectSetup")->setChecked(true);
    Press("SetPassword");
    data = WrittenData();
    EXPECT_EQ(std::string(data.begin(), data.begin() + 8), "secret12");
    // The fifth register of the SetPassword window (40023..40027) holds 2 with ProtectSetup
    // checked.
    EXPECT_EQ(dev.RegValue(40027), 2);
    Type("Password", "abc");
    Press("EnterPassword");
    // EnterPassword's four-register window carries 8 bytes: the typed text plus zero padding.
    EXPECT_EQ(WrittenData(), (sim::Bytes{'a', 'b', 'c', 0, 0, 0, 0, 0}));
}

// Buttons that write without any check: the date and time from Now, the counter reset, and the
// archive flag.
TEST_F(FrameWrites, ButtonsWithoutChecks)
{
    Identified();
    // Now is replaced so the written registers are predictable.
    frame->Now = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 500)); };
    Press("SetCurrentDataTimeButton");
    EXPECT_EQ(SentIds(), std::vector<TRequestId>{31});
    // The year is written as its last two digits, and milliseconds are dropped.
    for (auto [reg, v] : {std::pair{40003, 26}, std::pair{40004, 3}, std::pair{40005, 5}, std::pair{40006, 14},
                          std::pair{40007, 7}, std::pair{40008, 9}})
        EXPECT_EQ(dev.RegValue(uint16_t(reg)), v) << reg;

    // Zeroed first so the test sees the 1 written by the button.
    dev.Reg(40128) = 0;
    Press("ImpulseCounterButton");
    EXPECT_EQ(dev.RegValue(40128), 1);

    // Per these two presses, the register receives the opposite of ArchiveResetFlag: false gives 1
    // and true gives 0.
    frame->ArchiveResetFlag = false;
    Press("ClearArchiveButton");
    EXPECT_EQ(dev.RegValue(40010), 1);
    frame->ArchiveResetFlag = true;
    Press("ClearArchiveButton");
    EXPECT_EQ(dev.RegValue(40010), 0);
}

// A coefficient edit shown in red returns to black once its write is confirmed.
TEST_F(FrameWrites, CoefficientsTurnBlackWhenTheirWriteIsConfirmed)
{
    Identified();
    auto colour = [this] { return C<QLineEdit>("KT_500")->palette().color(QPalette::Text); };
    QLineEdit* edit = C<QLineEdit>("KT_500");
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, Qt::red);
    edit->setPalette(p);
    edit->setText("65536");
    Press("SetCalibrationButton");
    // 65536 does not fit one register; it is written as a 32-bit value over 40133 and the next
    // register.
    EXPECT_EQ(dev.U32(40133), 65536u);
    EXPECT_EQ(colour(), QColor(Qt::black));
}

}  // namespace
