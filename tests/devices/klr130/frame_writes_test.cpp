/*
 * Exercises the frame's write buttons, which check their fields, store values into the frame's
 * holding-register image, send a function-16 request through the host pool and print a console
 * line. The FrameWrites fixture types text as a user would: line edits are marked modified, and
 * combos get edit text. TypeDefaults fills every checked field with an in-range value, so each
 * case changes only one. Press clears the sent queue and the console before clicking, so
 * assertions see only that click, and WrittenData slices the data bytes out of the last request.
 * The cases cover range limits and their messages, partial stores when a value is refused, number
 * and address encodings, text byte limits and buttons without checks.
 */
#include <QCheckBox>
#include <cstring>
#include <map>

#include "util/cp1251.h"
#include "frame_fixture.h"

using namespace KLR_130_namespace;
using frametest::FrameTest;

namespace {

class FrameWrites : public FrameTest {
protected:
    // Puts text into an edit or an editable combo as the engineer would type it.
    void Type(const char* name, const std::string& text)
    {
        const QString t = QString::fromStdString(text);
        if (auto* e = frame->Control<QLineEdit>(name)) {
            e->setText(t);
            e->setModified(true);
        } else if (auto* c = frame->Control<QComboBox>(name)) {
            c->setEditText(t);
        } else {
            ADD_FAILURE() << "no control " << name;
        }
    }
    // Values that pass every check, so one case changes one value.
    void TypeDefaults()
    {
        // The map is built once and walked in key order; every value lies inside its range, e.g.
        // KprConture 1.02 within 1.0...1.04 and ports 5000 and 5001 within 1...65535.
        static const std::map<std::string, std::string> defaults = {
            {"SerialNumber", "1"},     {"TimeCorrection", "0"},   {"DayMonthArchiveCreation", "1"},
            {"KprConture", "1.02"},    {"ExpenseFilter", "4"},    {"ResetFilterKoef", "2"},
            {"NetAddress", "1"},       {"NetAddress2", "1"},      {"IpServerAddr", "127.0.0.1"},
            {"UdpServerPort", "5000"}, {"UdpDevicePort", "5001"}, {"Password", "1234"},
            {"ObjectName", "name"},    {"ModemInitString", "AT"}, {"AdditionalInfo", "info"},
            {"ApnString", "apn"},      {"ProviderNumber", "*99#"}, {"Login", "user"},
            {"PPPPassword", "pw"},     {"DispatcherNumber", "+7000"},
        };
        for (const auto& [name, text] : defaults) Type(name.c_str(), text);
        // Each of the five impulse channels needs a weight and a minimum flow; the temperature and
        // pressure families have four channels, each with contract, high and low values.
        for (int n = 1; n <= 5; ++n) {
            Type(qPrintable(QString("ImpulseWeight%1").arg(n)), "1");
            Type(qPrintable(QString("Gmin%1").arg(n)), "1");
        }
        for (const char* family : {"Contract_t%1", "Hi_t%1", "Lo_t%1", "Contract_P%1", "Hi_P%1", "Lo_P%1"})
            for (int n = 1; n <= 4; ++n) Type(qPrintable(QString(family).arg(n)), "1");
    }
    void Press(const char* button)
    {
        // Clearing both queues first means sent and console hold only what this click produced.
        host.pool.sent.clear();
        host.console.clear();
        Click(button);
    }
    uint16_t Holding(uint16_t reg) { return frame->Reg(reg); }
    uint32_t Holding32(uint16_t reg) { return frame->Reg32(reg); }
    // Data bytes of the last function-16 request (after address, function,
    // start, count and byte count).
    sim::Bytes WrittenData()
    {
        if (host.pool.sent.empty()) return {};
        const sim::Bytes& r = host.pool.sent.back().data;
        // The header is seven bytes and the last two are the CRC, so a request must exceed nine
        // bytes to carry data; a two-register write is 7 + 4 + 2 = 13 bytes and yields data bytes
        // 7 to 10.
        return r.size() > 9 ? sim::Bytes(r.begin() + 7, r.end() - 2) : sim::Bytes{};
    }
};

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
    const char* const portMsg = "Номер UDP порта должен быть в диапазоне 1...65535";
    struct Case {
        const char* button;
        TRequestId id;
        const char* control;
        std::string value;
        const char* message;  // null: written
    };
    // Cases sit on both sides of each limit: serial 99999999 passes and 100000000 fails, and time
    // correction passes at ±31 and fails at ±32. KprConture also accepts a comma as the decimal
    // point, an empty serial number is written, and AdditionalInfo refuses Cyrillic text.
    const Case cases[] = {
        {"SetSerialNumButton", 27, "SerialNumber", "99999999", nullptr},
        {"SetSerialNumButton", 27, "SerialNumber", "100000000", serialMsg},
        {"SetSerialNumButton", 27, "SerialNumber", "", nullptr},
        {"TimeCorrectionButton", 32, "TimeCorrection", "31", nullptr},
        {"TimeCorrectionButton", 32, "TimeCorrection", "-31", nullptr},
        {"TimeCorrectionButton", 32, "TimeCorrection", "32", correctionMsg},
        {"TimeCorrectionButton", 32, "TimeCorrection", "-32", correctionMsg},
        {"SetTemperatureSetup", 35, "Contract_t1", "150", nullptr},
        {"SetTemperatureSetup", 35, "Hi_t4", "150.01", temperatureMsg},
        {"SetTemperatureSetup", 35, "Lo_t2", "-0.01", temperatureMsg},
        {"SetTemperatureSetup", 35, "Lo_t3", "0", nullptr},
        {"SetPressureSetup", 36, "Contract_P1", "25", nullptr},
        {"SetPressureSetup", 36, "Hi_P2", "25.001", pressureMsg},
        {"SetPressureSetup", 36, "Lo_P1", "-1", pressureMsg},
        {"SetMainMeasureParams", 37, "DayMonthArchiveCreation", "31", nullptr},
        {"SetMainMeasureParams", 37, "DayMonthArchiveCreation", "0", dayMsg},
        {"SetMainMeasureParams", 37, "DayMonthArchiveCreation", "32", dayMsg},
        {"SetContureSetup", 38, "KprConture", "1.04", nullptr},
        {"SetContureSetup", 38, "KprConture", "1,0", nullptr},
        {"SetContureSetup", 38, "KprConture", "1.0401", kprMsg},
        {"SetContureSetup", 38, "KprConture", "0.99", kprMsg},
        {"SetImpulseChanelSetup", 34, "ImpulseWeight2", "0.000001", nullptr},
        {"SetImpulseChanelSetup", 34, "ImpulseWeight5", "1000", nullptr},
        {"SetImpulseChanelSetup", 34, "ImpulseWeight5", "1001", weightMsg},
        {"SetImpulseChanelSetup", 34, "ImpulseWeight1", "0", weightMsg},
        {"SetImpulseChanelSetup", 34, "Gmin3", "0", gminMsg},
        {"UartButton1", 44, "NetAddress", "1", nullptr},
        {"UartButton1", 44, "NetAddress", "255", nullptr},
        {"UartButton1", 44, "NetAddress", "0", addressMsg},
        {"UartButton1", 44, "NetAddress", "256", addressMsg},
        {"UartButton2", 45, "NetAddress2", "256", addressMsg},
        {"FilterSetupButton", 47, "ExpenseFilter", "0", depthMsg},
        {"FilterSetupButton", 47, "ExpenseFilter", "17", depthMsg},
        {"FilterSetupButton", 47, "ExpenseFilter", "16", nullptr},
        {"FilterSetupButton", 47, "ResetFilterKoef", "1.05", nullptr},
        {"FilterSetupButton", 47, "ResetFilterKoef", "100", nullptr},
        {"FilterSetupButton", 47, "ResetFilterKoef", "1.04", koefMsg},
        {"ModemSetupButton", 46, "ModemInitString", std::string(40, 'A'), nullptr},
        {"ModemSetupButton", 46, "ModemInitString", std::string(41, 'A'),
         "Строка инициализации модема не должна превышать 40 символов"},
        {"SetPassword", 29, "Password", "12345678", nullptr},
        {"SetPassword", 29, "Password", "123456789", "Пароль превышает 8 символов"},
        {"EnterPassword", 30, "Password", "123456789", "Пароль превышает 8 символов"},
        {"SetSmsParamsButton", 49, "AdditionalInfo", "Flat 12 b", nullptr},
        {"SetSmsParamsButton", 49, "AdditionalInfo", "Кв 12", "Дополнительная информация должна содержать только латинские буквы"},
        {"SetSmsParamsButton", 49, "AdditionalInfo", std::string(17, 'x'), "Длинна дополнительной информации превышает 16 символов"},
        {"SetSmsParamsButton", 49, "DispatcherNumber", std::string(17, '1'), "Длинна телефона диспечера превышает 16 символов"},
        {"SetInternetParam", 50, "ApnString", std::string(20, 'a'), nullptr},
        {"SetInternetParam", 50, "ApnString", std::string(21, 'a'), "Длинна точки входа превышает 20 символов"},
        {"SetInternetParam", 50, "Login", std::string(17, 'a'), "Длинна логина превышает 16 символов"},
        {"SetInternetParam", 50, "PPPPassword", std::string(17, 'a'), "Длинна пароля превышает 16 символов"},
        {"SetUdpParam", 51, "IpServerAddr", "", "Введен некоректный IP адрес"},
        {"SetUdpParam", 51, "UdpServerPort", "0", portMsg},
        {"SetUdpParam", 51, "UdpServerPort", "65535", nullptr},
        {"SetUdpParam", 51, "UdpDevicePort", "65536", portMsg},
    };
    Identified();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " = '" + c.value + "'");
        // Defaults are typed again each round so the previous case's bad value does not carry
        // over.
        TypeDefaults();
        Type(c.control, c.value);
        Press(c.button);
        // A refused value sends nothing and prints exactly one time-stamped console line with the
        // message; an accepted one sends exactly its own request and prints only the confirmation.
        if (c.message) {
            EXPECT_FALSE(Sent(c.id));
            EXPECT_TRUE(host.pool.sent.empty());
            ASSERT_EQ(host.console.size(), 1u);
            EXPECT_EQ(LastLine(), c.message);
            EXPECT_NE(host.console.back().find(" - "), std::string::npos) << "a console line with the time";
        } else {
            EXPECT_EQ(SentIds(), std::vector<TRequestId>{c.id});
            EXPECT_EQ(host.console.size(), 1u) << "only the confirmation";
        }
    }
}

TEST_F(FrameWrites, ValuesLandInTheHoldingImage)
{
    Identified();
    TypeDefaults();
    Type("TimeCorrection", "31");
    Press("TimeCorrectionButton");
    // Time correction keeps the magnitude in the low five bits and sets bit 5 for a positive
    // value: 31 gives 0x1F | 0x20 = 0x3F, and -31 gives 0x1F.
    EXPECT_EQ(Holding(40009), 0x3F);
    Type("TimeCorrection", "-31");
    Press("TimeCorrectionButton");
    EXPECT_EQ(Holding(40009), 0x1F);
    Type("TimeCorrection", "7");
    C<QCheckBox>("FTOutBox")->setChecked(true);
    C<QCheckBox>("AutoTranslationTime")->setChecked(true);
    Press("TimeCorrectionButton");
    // With both boxes ticked, 7 becomes 0x167 = 7 | 0x20 | 0x40 | 0x100: positive, plus bits 6 and
    // 8 from the two boxes.
    EXPECT_EQ(Holding(40009), 0x167);
    EXPECT_EQ(dev.Reg(40009), 0x167) << "the instrument got it";

    // A refused temperature leaves the fitting registers stored; one past its
    // register is not stored cut.
    Type("Lo_t1", "12.5");
    Type("Hi_t4", "700");
    Press("SetTemperatureSetup");
    EXPECT_EQ(LastLine(), "Температура должна быть в диапазоне 0...150 °С");
    // Temperatures are stored as hundredths, so Lo_t1 12.5 gives 1250, and register 40102 stays 0.
    EXPECT_EQ(Holding(40103), 1250);
    EXPECT_EQ(Holding(40102), 0);

    // Channel 3 without a minimum flow: weights 1..3 and minimum flows 1, 2 stored.
    Type("ImpulseWeight3", "0.5");
    Type("ImpulseWeight4", "5");
    Type("Gmin2", "2.5");
    Type("Gmin3", "0");
    Press("SetImpulseChanelSetup");
    EXPECT_EQ(LastLine(), "Минимальный расход должен быть больше 0");
    // Weights and minimum flows are floats over register pairs. Weight 3 at 40032 and Gmin2 at
    // 40070 are stored, while 40034 still reads 0 though ImpulseWeight4 was typed as 5.
    EXPECT_FLOAT_EQ(frame->RegFloat(40032), 0.5f);
    EXPECT_FLOAT_EQ(frame->RegFloat(40070), 2.5f);
    EXPECT_FLOAT_EQ(frame->RegFloat(40034), 0.0f);

    // Кпр refused after the schemes, W1, W2 and the coefficient are stored.
    C<QComboBox>("ShemeConture_1")->setCurrentIndex(3);
    Type("W1_Contract", "4.5");
    Type("KprConture", "0.99");
    Type("dt_Lo", "3");
    Press("SetContureSetup");
    // Scheme index 3, W1 4.5 and even the refused Кпр 0.99 reach the image, while 40160 stays 0
    // though dt_Lo was typed as 3.
    EXPECT_EQ(Holding(40153), 3);
    EXPECT_FLOAT_EQ(frame->RegFloat(40156), 4.5f);
    EXPECT_FLOAT_EQ(frame->RegFloat(40161), 0.99f);
    EXPECT_EQ(Holding(40160), 0);

    TypeDefaults();
    Type("Contract_t2", "21.556");
    Press("SetTemperatureSetup");
    // Values are rounded, not cut: 21.556 in hundredths is 2155.6, stored as 2156; pressure uses
    // thousandths, so 1.2346 gives 1234.6, stored as 1235.
    EXPECT_EQ(Holding(40096), 2156);
    Type("Contract_P3", "1.2346");
    Press("SetPressureSetup");
    EXPECT_EQ(Holding(40117), 1235);
}

TEST_F(FrameWrites, UdpAddressIsOneValueWithTheFirstNumberLowest)
{
    Identified();
    TypeDefaults();
    Type("IpServerAddr", "10.0.0.1");
    Press("SetUdpParam");
    EXPECT_EQ(Holding32(40333), 16777226u);
    const sim::Bytes data = WrittenData();
    ASSERT_GE(data.size(), 4u);
    EXPECT_EQ(sim::Bytes(data.begin(), data.begin() + 4), (sim::Bytes{0x01, 0x00, 0x00, 0x0A}));
    EXPECT_EQ(dev.RegValue(40333), 256);
    EXPECT_EQ(dev.RegValue(40334), 10);
    EXPECT_EQ(LastLine(), "Параметры UDP канала установлены");
}

TEST_F(FrameWrites, ObjectNameCountsWindows1251Bytes)
{
    Identified();
    // Sixteen Cyrillic letters are 32 bytes in UTF-8 but 16 in Windows-1251, so the limit counts
    // encoded bytes and a seventeenth letter is refused.
    const std::string sixteen = "АБВГДЕЖЗИЙКЛМНОП";
    Type("ObjectName", sixteen);
    Press("SetNameObjectButton");
    ASSERT_EQ(SentIds(), std::vector<TRequestId>{28});
    const sim::Bytes data = WrittenData();
    EXPECT_EQ(std::string(data.begin(), data.end()), Utf8ToCp1251(sixteen)) << "no terminating zero";
    EXPECT_EQ(LastLine(), "Имя объекта установлено");

    Type("ObjectName", sixteen + "Р");
    Press("SetNameObjectButton");
    EXPECT_TRUE(host.pool.sent.empty());
    EXPECT_EQ(LastLine(), "Длинна имени превышает 16 символов");
}

TEST_F(FrameWrites, PasswordPlaceholderKeepsTheStoredPassword)
{
    // After reading the page, the field shows eight asterisks in place of the password the device
    // holds.
    dev.Reg(40004) = dev.Reg(40005) = 1;
    dev.SetText(40023, "secret12", 8);
    Read(pgMainAdjust);
    ASSERT_EQ(Text("Password"), "********");
    C<QCheckBox>("EnablePassword")->setChecked(true);
    // Pressing with the placeholder unchanged writes the stored password back, and the ticked
    // EnablePassword box puts 1 in register 40027.
    Press("SetPassword");
    ASSERT_EQ(SentIds(), std::vector<TRequestId>{29});
    sim::Bytes data = WrittenData();
    EXPECT_EQ(std::string(data.begin(), data.begin() + 8), "secret12");
    EXPECT_EQ(dev.RegValue(40027), 1);

    Type("Password", "abc");
    Press("EnterPassword");
    data = WrittenData();
    // A shorter password is padded with zero bytes to eight.
    EXPECT_EQ(data, (sim::Bytes{'a', 'b', 'c', 0, 0, 0, 0, 0}));
}

TEST_F(FrameWrites, ButtonsWithoutChecks)
{
    Identified();
    // Now is replaced so the clock write is fixed. Year 24 as two digits, then month, day, hour,
    // minute and second go to 40003...40008, and the 500 ms are dropped, not rounded.
    frame->Now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 500)); };
    Press("SetCurrentDataTimeButton");
    EXPECT_EQ(SentIds(), std::vector<TRequestId>{31});
    for (auto [reg, v] : {std::pair{40003, 24}, std::pair{40004, 3}, std::pair{40005, 5}, std::pair{40006, 14}, std::pair{40007, 7},
                          std::pair{40008, 9}})
        EXPECT_EQ(dev.RegValue(uint16_t(reg)), v) << reg;
    EXPECT_EQ(LastLine(), "Время и дата установлены");

    // Each of the three reset buttons sends request 48 and writes 1 to 40127; the register is
    // zeroed before each press so every press proves its own write.
    for (const char* reset : {"ImpulseCounterButton", "ResetSessionGPRS", "ResetTotalGPRS"}) {
        dev.Reg(40127) = 0;
        Press(reset);
        EXPECT_EQ(SentIds(), std::vector<TRequestId>{48}) << reset;
        EXPECT_EQ(dev.RegValue(40127), 1) << reset;
        EXPECT_EQ(LastLine(), "Счетчики сброшены");
    }

    // The value written to 40010 follows ClearArchivePending: 1 when it is false, 0 when it is
    // true.
    frame->ClearArchivePending = false;
    Press("ClearArchiveButton");
    EXPECT_EQ(dev.RegValue(40010), 1);
    frame->ClearArchivePending = true;
    Press("ClearArchiveButton");
    EXPECT_EQ(dev.RegValue(40010), 0);

    // Frequency outputs keep the top byte the instrument gave.
    frame->Reg(40287) = 0;
    frame->Reg(40288) = 0xAB00;
    C<QComboBox>("FreqFormula1")->setCurrentIndex(2);
    C<QComboBox>("Param2Freq1")->setCurrentIndex(5);
    C<QComboBox>("ComboCondition1")->setCurrentIndex(1);
    Press("SetOutputSetup");
    EXPECT_EQ(Holding32(40287), 0xAB050002u);
    EXPECT_EQ(Holding32(40279) >> 24, 0u);
    EXPECT_EQ(LastLine(), "Параметры выходов установлены");
}

}  // namespace
