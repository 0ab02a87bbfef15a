// The КЛР-Н100 page's writes over a pool the instrument answers at once:
// typed values that do not fit where they go are refused with a range line
// before anything is sent, and the longer drop-down lists of the page.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>

#include "services/services.h"
#include "devices/klr100/klr100frame.h"
#include "tests/sim/framehost.h"
#include "tests/sim/klr100instrument.h"

using namespace KLR_100_namespace;

namespace {

class Klr100Writes : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetServiceHost(&host);
        host.pool.answerSynchronously = true;
        host.pool.responder = [this](const sim::Bytes& request, TRequestId) { return dev.Answer(request); };
        frame = std::make_unique<TKLR100_Frame>(nullptr);
        frame->PollTimer->stop();
        host.Attach(frame);
        frame->ModbusExchange().SendSlaveIdRequest(false);
        ASSERT_EQ(frame->ModbusExchange().IdentificationState, 2);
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
    }
    bool WriteSent() const
    {
        for (const auto& s : host.pool.sent)
            if (s.data.size() > 1 && s.data[1] == 16) return true;
        return false;
    }
    // The last console line without its time.
    std::string LastLine() const
    {
        if (host.console.empty()) return "";
        const std::string& l = host.console.back();
        const size_t dash = l.find(" - ");
        return dash == std::string::npos ? l : l.substr(dash + 3);
    }

    sim::TPoolHost host;
    sim::TKlr100Instrument dev;
    std::unique_ptr<TKLR100_Frame> frame;
};

}  // namespace

// A value typed beyond what its register (or, for a port's delay, its byte)
// holds is refused whole; cutting it to the low bits would set the instrument
// to a value nobody typed.
TEST_F(Klr100Writes, TypedValuesThatDoNotFitAreRefusedNotCut)
{
    struct Case {
        const char* Control;
        const char* Typed;
        const char* Button;
        const char* Refusal;  // the console line; null: accepted
        uint16_t Reg;
        uint16_t Value;
    } cases[] = {
        {"PacketDelay", "256", "UartButton1", "Значение Задержка таймаута (мс) должно быть в диапазоне 0...255"},
        {"PacketDelay", "-1", "UartButton1", "Значение Задержка таймаута (мс) должно быть в диапазоне 0...255"},
        {"PacketDelay2", "300", "UartButton2", "Значение Задержка таймаута (мс) должно быть в диапазоне 0...255"},
        {"RingCount", "65536", "ModemSetupButton", "Значение Число звонков должно быть в диапазоне 0...65535"},
        {"SmsSendInterval", "65537", "SetSmsParamsButton",
         "Значение Интервал отправки, мин должно быть в диапазоне 0...65535"},
        {"UdpChanelInterval", "70000", "SetUdpParam",
         "Значение Интервал удержания, cек должно быть в диапазоне 0...65535"},
        {"UdpChanelAttempt", "99999999999999999999", "SetUdpParam",
         "Значение Попытки удержания канала должно быть в диапазоне 0...65535"},
        {"PollPause", "65536", "SetPollModeButton", "Значение Пауза, с должно быть в диапазоне 0...65535"},
        {"WatchDogModemTimer", "100000", "SetAutoResetMode", "Значение Интервал, мин должно быть в диапазоне 0...65535"},
        // The largest values that fit go out as typed.
        {"PacketDelay", "255", "UartButton1", nullptr, 40594, 255},
        {"PacketDelay2", "255", "UartButton2", nullptr, 40596, 255},
        {"RingCount", "65535", "ModemSetupButton", nullptr, 40617, 65535},
        {"SmsSendInterval", "65535", "SetSmsParamsButton", nullptr, 40735, 65535},
        {"UdpChanelAttempt", "65535", "SetUdpParam", nullptr, 40704, 65535},
        {"PollPause", "65535", "SetPollModeButton", nullptr, 40712, 65535},
        {"WatchDogModemTimer", "65535", "SetAutoResetMode", nullptr, 40717, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Control) + " = " + c.Typed);
        // Values that pass every other check, then the one under test.
        Type("NetAddress", "1"), Type("NetAddress2", "1"), Type("PacketDelay", "0"), Type("PacketDelay2", "0");
        Type("RingCount", "1"), Type("SmsSendInterval", "1"), Type("IpServerAddr", "10.1.2.3");
        Type("UdpServerPort", "5000"), Type("UdpDevicePort", "5001"), Type("UdpChanelInterval", "1");
        Type("UdpChanelAttempt", "1"), Type("PollPause", "1"), Type("WatchDogModemTimer", "1");
        Type(c.Control, c.Typed);
        host.pool.sent.clear();
        host.console.clear();
        frame->Control<QPushButton>(c.Button)->click();
        if (c.Refusal) {
            EXPECT_EQ(LastLine(), c.Refusal);
            EXPECT_FALSE(WriteSent());
        } else {
            EXPECT_TRUE(WriteSent()) << LastLine();
            EXPECT_EQ(dev.RegValue(c.Reg), c.Value);
        }
    }
}

// The page's lists drop down at most 40 lines: a short list all of its items.
TEST_F(Klr100Writes, DropDownListsShowUpToFortyLines)
{
    auto* parameters = frame->Control<QComboBox>("Param1Condition1");
    ASSERT_EQ(parameters->count(), 105);
    EXPECT_EQ(parameters->maxVisibleItems(), 40);
    auto* mode = frame->Control<QComboBox>("InterfaseMode");
    ASSERT_EQ(mode->count(), 3);
    EXPECT_EQ(mode->maxVisibleItems(), 3);
}
