#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTimer>
#include <memory>

#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/frame/smallunit.h"
#include "tests/devices/kit/smallunit_fixture.h"
#include "tests/sim/modbusinstrument.h"

using namespace devcommon;

namespace {

// A 16-bit pair, then a 32-bit value, in both images.
const TLayoutEntry kLayout[] = {{LAYOUT_WORD, 2}, {LAYOUT_DWORD, 1}};

TSmallUnitProfile MakeProfile(bool anyLength)
{
    TSmallUnitProfile u;
    u.Identity = {"TEST", "Т.%d.%d версия %d.%d", 2, anyLength, -1};
    u.Input = {30001, 4, kLayout, 2};
    u.Holding = {40001, 4, kLayout, 2};
    u.Windows = {{0, 1, 30001, 4}, {1, 2, 40001, 4}, {-1, 3, 40003, 2}};
    u.Confirmations = {{10, "Значение установлено", true}, {11, nullptr, false}};
    u.LivePages = {0};
    return u;
}

// The smallest unit on the skeleton: two pages, one typed write.
class TTestUnit : public TSmallUnitFrame {
public:
    TTestUnit(const TSmallUnitProfile& profile) : TSmallUnitFrame(nullptr, profile)
    {
        auto pages = BuildPageTree({{0, "Значения", 0}, {0, "Настройки", 1}},
                                   {{"Values", "Значения", "values"}, {"Setup", "Настройки", "setup"}});
        TPageBuilder b(pages[1]);
        b.Group("Настройки");
        b.Edit("Уставка", "Setting");
        b.Edit("Счетчик", "Counter");
        b.Edit("", "VersionFirmware", 0, true);
        ButtonBar(b, {{"Установить", "SetButton"}});
        RegisterControls();
        BindPageButtons({}, {{"SetButton", 10, 40001, 4}});
        StartPoll(1000);
    }
    std::vector<TRequestId> shown;

protected:
    void ShowReply(TRequestId id) override { shown.push_back(id); }
    bool TakeWrite(const QString&, THoldingWriter& w) override
    {
        w.EditU16(40001, "Setting");
        w.EditU32(40003, "Counter");
        return true;
    }
};

class SmallUnitTest : public smallunittest::TUnitTest<TTestUnit> {
protected:
    void Begin(bool anyLength = false)
    {
        profile = MakeProfile(anyLength);
        Start([this](const sim::Bytes& q) { return dev.Reply(q); },
              [this] { return std::make_unique<TTestUnit>(profile); });
        frame->PollTimer->stop();  // ticked by hand
        Clear();
    }

    struct TDevice : sim::TModbusInstrument {
        TDevice() : TModbusInstrument(30001, 4, 40001, 4) {}
        sim::Bytes Ident{'T', 'E', 'S', 'T', 1, 2, 2, 7};
        std::optional<sim::Bytes> Reply(const sim::Bytes& q)
        {
            if (q.size() >= 2 && q[1] == 17) {
                sim::Bytes a{Address, 17, uint8_t(Ident.size())};
                a.insert(a.end(), Ident.begin(), Ident.end());
                return WithCrc(a);
            }
            return Answer(q);
        }
    } dev;
    TSmallUnitProfile profile;
};

// The tag, the length and the major version decide the identification; a
// tagged answer shows its version even when refused.
TEST_F(SmallUnitTest, IdentificationGate)
{
    struct TCase {
        bool anyLength;
        sim::Bytes ident;
        int state;
        const char* shown;
        const char* line;  // nullptr: none
    };
    const TCase cases[] = {
        {false, {'T', 'E', 'S', 'T', 1, 2, 2, 7}, 2, "Т.1.2 версия 2.7", nullptr},
        {false, {'T', 'E', 'S', 'T', 1, 2, 3, 0}, 1, "Т.1.2 версия 3.0", "Неизвестная версия прибора"},
        {false, {'X', 'E', 'S', 'T', 1, 2, 2, 7}, 1, "", "Неизвестная версия прибора"},
        {false, {'T', 'E', 'S', 'T', 1, 2, 2, 7, 9}, 1, "", "Неизвестная версия прибора"},
        {true, {'T', 'E', 'S', 'T', 1, 2, 2, 7, 9}, 1, "Т.1.2 версия 2.7", "Неизвестная версия прибора"},
        {true, {'T', 'E', 'S', 'T', 1, 2, 1, 0}, 2, "Т.1.2 версия 1.0", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.state);
        Begin(c.anyLength);
        dev.Ident = c.ident;
        frame->SendSlaveIdRequest(false);
        EXPECT_EQ(frame->IdentState, c.state);
        EXPECT_EQ(Text("VersionFirmware"), c.shown);
        EXPECT_EQ(frame->VersionText, c.state == 2 ? c.shown : "");
        EXPECT_EQ(Lines(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        TearDown();
    }
}

// Reads go out behind an identification while the unit is unknown; a write
// then sends only the identification; once known both go out alone. A closed
// channel seen by the poll forgets the unit.
TEST_F(SmallUnitTest, ReadsAndWritesWaitForTheIdentification)
{
    Begin();
    dev.Ident[0] = 'X';
    frame->RequestPage(1, false);
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 2}));
    Clear();
    SetText("Setting", "5");
    Click("SetButton");
    EXPECT_EQ(SentIds(), std::vector<TRequestId>{0});

    dev.Ident[0] = 'T';
    Clear();
    frame->RequestPage(1, false);
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{0, 2}));
    Clear();
    Click("SetButton");
    EXPECT_EQ(SentIds(), std::vector<TRequestId>{10});
    EXPECT_EQ(Lines(), std::vector<std::string>{"Значение установлено"});
    EXPECT_EQ(host.saveNameClears, 1);
    EXPECT_EQ(dev.RegValue(40001), 5);

    host.pool.SetState(csClosed);
    frame->PollTimerTimer();
    host.pool.SetState(csOpen);
    EXPECT_EQ(frame->IdentState, 0);
    EXPECT_TRUE(frame->VersionText.empty());
    Clear();
    Click("SetButton");
    EXPECT_EQ(SentIds(), std::vector<TRequestId>{0});
}

// The poll re-reads live pages only, and only with auto-request on.
TEST_F(SmallUnitTest, PollReadsLivePagesOnly)
{
    Begin();
    frame->SendSlaveIdRequest(true);
    for (bool autoRequest : {false, true})
        for (int page : {0, 1}) {
            host.autoRequest = autoRequest;
            frame->CurrentPage = page;
            Clear();
            frame->PollTimerTimer();
            const bool live = autoRequest && page == 0;
            EXPECT_EQ(SentIds(), live ? std::vector<TRequestId>{1} : std::vector<TRequestId>{}) << page;
            if (live) { EXPECT_TRUE(LastSent().silent); }
        }
}

// An answer lands in its window of the image and nowhere else: never past
// what it carries, its window or the image, and a 32-bit value it cuts stays.
TEST_F(SmallUnitTest, AnswersStayInsideTheirWindow)
{
    Begin();
    struct TCase {
        TRequestId id;
        sim::Bytes answer;
        std::vector<uint16_t> holding;
    };
    const TCase cases[] = {
        {2, {1, 3, 8, 0, 1, 0, 2, 0, 3, 0, 4}, {1, 2, 4, 3}},                 // a 32-bit value, high word first
        {2, {1, 3, 6, 0, 1, 0, 2, 0, 3}, {1, 2, 0, 0}},                       // stops inside the value
        {2, {1, 3, 200, 0, 1}, {1, 0, 0, 0}},                                 // claims more than it carries
        {3, {1, 3, 8, 0, 7, 0, 8, 0, 9, 0, 10}, {0, 0, 8, 7}},                // longer than its window
    };
    for (const TCase& c : cases) {
        std::fill(frame->HoldingImage.begin(), frame->HoldingImage.end(), 0);
        frame->shown.clear();
        Deliver(c.answer, c.id);
        EXPECT_EQ(frame->HoldingImage, c.holding) << c.id;
        EXPECT_EQ(frame->shown, std::vector<TRequestId>{c.id});
    }
    // A write confirmation without a line writes none.
    Clear();
    Deliver({1, 16, 0, 0, 0, 1}, 11);
    EXPECT_TRUE(host.console.empty());
}

// Every typed store is checked before the write goes out; the first value
// that does not fit names its field and nothing is sent.
TEST_F(SmallUnitTest, TypedWritesRefuseWhatDoesNotFit)
{
    Begin();
    frame->SendSlaveIdRequest(true);
    struct TCase {
        const char* setting;
        const char* counter;
        const char* line;  // nullptr: written
    };
    const TCase cases[] = {
        {"65535", "4294967295", nullptr},
        {"65536", "0", "Значение Уставка должно быть в диапазоне 0...65535"},
        {"-1", "0", "Значение Уставка должно быть в диапазоне 0...65535"},
        {"1", "4294967296", "Значение Счетчик должно быть в диапазоне 0...4294967295"},
        {"70000", "99999999999999999999", "Значение Уставка должно быть в диапазоне 0...65535"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.setting);
        Clear();
        SetText("Setting", c.setting);
        SetText("Counter", c.counter);
        Click("SetButton");
        if (c.line) {
            EXPECT_TRUE(host.pool.sent.empty());
            EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
        } else {
            EXPECT_EQ(SentIds(), std::vector<TRequestId>{10});
        }
    }
    // Typed integers: blanks skipped, text after the digits ignored, none read as 0.
    for (auto [text, value] : {std::pair{" 12abc", int64_t(12)}, std::pair{"-7", int64_t(-7)},
                               std::pair{"abc", int64_t(0)}, std::pair{"", int64_t(0)}}) {
        SetText("Setting", text);
        EXPECT_EQ(frame->TypedInt("Setting"), value) << text;
    }
}

}  // namespace
