// One page, two instruments: after a read of one, the instrument behind the
// page changes (the channel closed and opened on another, another net
// address, a data file loaded). The password edit still shows the
// placeholder of the first read, and a password write must not send the
// first instrument's password to the second.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/services.h"
#include "devices/gu03/gu03frame.h"
#include "devices/klr100/klr100frame.h"
#include "devices/klr120/klr120frame.h"
#include "devices/klr130/klr130frame.h"
#include "devices/klr20/klr20frame.h"
#include "devices/klr30/klr30frame.h"
#include "devices/klr90/klr90frame.h"
#include "devices/znt9/znt9frame.h"
#include "tests/sim/framehost.h"
#include "tests/sim/gu03instrument.h"
#include "tests/sim/klr100instrument.h"
#include "tests/sim/klr30instrument.h"
#include "tests/sim/klroneinstrument.h"
#include "tests/sim/klrtwoinstrument.h"
#include "tests/sim/znt9instrument.h"

using devcommon::TModbusFrame;

namespace {

// A simulated instrument of the model, seen through what the test needs.
struct TUnit {
    std::shared_ptr<void> Instrument;
    std::function<std::optional<sim::Bytes>(const sim::Bytes&)> Answer;
    std::function<void(uint16_t reg, const std::string& text)> SetPassword;
    std::function<uint16_t(uint16_t reg)> Reg;
    std::function<void(uint8_t address)> SetAddress;
};
template <class TInstrument>
TUnit Unit(std::shared_ptr<TInstrument> dev)
{
    TUnit u;
    TInstrument* d = dev.get();
    u.Answer = [d](const sim::Bytes& request) { return d->Answer(request); };
    u.SetPassword = [d](uint16_t reg, const std::string& text) { d->SetText(reg, text, 8); };
    u.Reg = [d](uint16_t reg) { return d->RegValue(reg); };
    u.SetAddress = [d](uint8_t address) { d->Address = address; };
    u.Instrument = std::move(dev);
    return u;
}

struct TModel {
    const char* Name;
    uint16_t PasswordRegister;  // where "SetPassword" writes it
    std::function<TUnit()> MakeUnit;
    std::function<std::unique_ptr<TModbusFrame>()> MakeFrame;
    bool TablesFirst;  // the frame builds its tables before it is shown
};
template <class TFrame>
std::unique_ptr<TModbusFrame> Frame()
{
    return std::make_unique<TFrame>(nullptr);
}

const TModel kModels[] = {
    {"KLR130", 40023, [] { return Unit(std::make_shared<sim::TKLR130Instrument>()); },
     Frame<KLR_130_namespace::TKLR130_Frame>, true},
    {"KLR30", 40023, [] { return Unit(std::make_shared<sim::TKLR30Instrument>()); },
     Frame<KLR_30_namespace::TKLR30_Frame>, true},
    {"KLR120", 40023,
     [] { return Unit(std::make_shared<sim::TKLROneInstrument>(sim::TKLROneInstrument::mKlr120)); },
     Frame<KLR_120_namespace::TKLR120_Frame>, true},
    {"KLR20", 40023,
     [] { return Unit(std::make_shared<sim::TKLROneInstrument>(sim::TKLROneInstrument::mKlr20)); },
     Frame<KLR_20_namespace::TKLR20_Frame>, true},
    {"KLR90", 40048, [] { return Unit(std::make_shared<sim::TKlrTwoInstrument>()); },
     Frame<KLR90_namespace::TKLR90_Frame>, true},
    {"ZNT9", 40048, [] { return Unit(std::make_shared<sim::TZnt9Instrument>()); },
     Frame<ZNT9_namespace::TZNT9_Frame>, true},
    {"KLR100", 40023, [] { return Unit(std::make_shared<sim::TKlr100Instrument>()); },
     Frame<KLR_100_namespace::TKLR100_Frame>, false},
    {"GU03", 40023, [] { return Unit(std::make_shared<sim::TGu03Instrument>()); },
     Frame<GU03_namespace::TGU03_Frame>, true},
};

void PrintTo(const TModel& m, std::ostream* out) { *out << m.Name; }

class SecondInstrument : public ::testing::TestWithParam<TModel> {
protected:
    void SetUp() override
    {
        SetServiceHost(&host);
        first = GetParam().MakeUnit();
        second = GetParam().MakeUnit();
        first.SetPassword(Register(), "firstPWD");
        second.SetPassword(Register(), "secondPW");
        behind = &first;
        host.pool.answerSynchronously = true;
        host.pool.responder = [this](const sim::Bytes& request, TRequestId) { return behind->Answer(request); };
        frame = GetParam().MakeFrame();
        if (GetParam().TablesFirst) frame->InitTables();
        frame->PollTimer->stop();
        host.Attach(frame);
    }
    void TearDown() override
    {
        frame.reset();
        SetServiceHost(nullptr);
    }
    uint16_t Register() const { return GetParam().PasswordRegister; }
    // Identifies the instrument behind the page and reads the window that
    // holds its password, as a page read does.
    void ReadPassword()
    {
        auto& exchange = frame->ModbusExchange();
        exchange.SendSlaveIdRequest(false);
        ASSERT_EQ(exchange.IdentificationState, 2);
        for (const auto& w : exchange.Profile().Windows) {
            if (w.Register <= Register() && Register() + 4 <= w.Register + w.Count) {
                exchange.SendReadRequest(w.Id, w.Register, w.Count, false);
                break;
            }
        }
        ASSERT_TRUE(exchange.HoldingAnswered(Register())) << "no window read the password";
        ASSERT_EQ(Password()->text().toStdString(), "********");
        ASSERT_FALSE(Password()->isModified());
    }
    QLineEdit* Password() { return frame->Control<QLineEdit>("Password"); }
    void Press(const char* button)
    {
        host.pool.sent.clear();
        host.console.clear();
        auto* b = frame->Control<QPushButton>(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    // Whether any request since the last press carried these password bytes.
    bool SentText(const std::string& text) const
    {
        for (const auto& s : host.pool.sent)
            if (std::search(s.data.begin(), s.data.end(), text.begin(), text.end()) != s.data.end()) return true;
        return false;
    }
    // The password write went out without a password, or not at all, and
    // the console says why; the instrument's password is as it was.
    void ExpectPasswordKept(TUnit& unit, const std::string& own, const std::string& other)
    {
        for (const char* button : {"SetPassword", "EnterPassword"}) {
            SCOPED_TRACE(button);
            Press(button);
            EXPECT_FALSE(SentText(other)) << "another instrument's password went out";
            EXPECT_TRUE(host.Said("пароль прибора не прочитан"));
            EXPECT_FALSE(host.Said("Пароль установлен"));
            EXPECT_FALSE(host.Said("Пароль введен"));
            EXPECT_EQ(unit.Reg(Register()), uint16_t(own[0] << 8 | own[1]));
        }
    }

    sim::TPoolHost host;
    TUnit first, second;
    TUnit* behind = nullptr;
    std::unique_ptr<TModbusFrame> frame;
};

}  // namespace

TEST_P(SecondInstrument, NeverGetsThePasswordOfTheFirst)
{
    ReadPassword();
    // The placeholder stands for the password read: it goes back as it came.
    Press("SetPassword");
    EXPECT_TRUE(SentText("firstPWD"));
    EXPECT_TRUE(host.Said("Пароль установлен"));

    // The channel closes and opens again on another instrument.
    host.pool.SetState(csClosed);
    frame->ResetIdentification();
    host.pool.SetState(csOpen);
    behind = &second;
    frame->ModbusExchange().SendSlaveIdRequest(false);
    ASSERT_EQ(frame->ModbusExchange().IdentificationState, 2);
    ExpectPasswordKept(second, "secondPW", "firstPWD");
    // Once read, the second instrument's own password goes back to it.
    ReadPassword();
    Press("SetPassword");
    EXPECT_TRUE(SentText("secondPW"));

    // Another net address on the same open channel is another instrument.
    first.SetAddress(2);
    host.pool.netAddress = 2;
    behind = &first;
    ExpectPasswordKept(first, "firstPWD", "secondPW");

    // A data file is about to fill the page.
    ReadPassword();
    frame->ForgetAnswers();
    ExpectPasswordKept(first, "firstPWD", "firstPWD");
}

INSTANTIATE_TEST_SUITE_P(Models, SecondInstrument, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<TModel>& i) { return std::string(i.param.Name); });
