// Typed fields of several models' writes at the edges of what their registers
// hold: the first value past either edge is refused with the range message
// before anything is sent, and the edge values themselves go out exactly. A
// row names the field and its coding as the model's write stores it; the
// edges, the typed texts and the expected words all follow from that coding.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "services/services.h"
#include "devices/kit/exchange/registerrows.h"
#include "devices/klr100/klr100frame.h"
#include "devices/klr120/klr120frame.h"
#include "devices/znt9/znt9frame.h"
#include "tests/sim/framehost.h"
#include "tests/sim/klr100instrument.h"
#include "tests/sim/klroneinstrument.h"
#include "tests/sim/znt9instrument.h"

using devcommon::TFieldWord;
using devcommon::TModbusFrame;

namespace {

// A model's frame identified over a pool its simulated instrument answers at once.
struct TRig {
    std::shared_ptr<void> Instrument;
    std::function<std::optional<sim::Bytes>(const sim::Bytes&)> Answer;
    std::function<int64_t(uint16_t reg, bool wide)> Reg;  // one register, or two as the instrument reads them
    std::unique_ptr<TModbusFrame> Frame;
    bool TablesFirst = false;  // the frame builds its tables before it is shown
};
template <class TInstrument, class TFrame>
TRig Rig(std::shared_ptr<TInstrument> dev, bool tablesFirst)
{
    TRig r;
    r.Answer = [d = dev.get()](const sim::Bytes& request) { return d->Answer(request); };
    r.Reg = [d = dev.get()](uint16_t reg, bool wide) {
        return wide ? int64_t(d->U32(reg)) : int64_t(d->RegValue(reg));
    };
    r.Instrument = std::move(dev);
    r.Frame = std::make_unique<TFrame>(nullptr);
    r.TablesFirst = tablesFirst;
    return r;
}

enum TModelId { mKlr100, mKlr120, mZnt9 };
TRig MakeRig(TModelId m)
{
    switch (m) {
    case mKlr100:
        return Rig<sim::TKlr100Instrument, KLR_100_namespace::TKLR100_Frame>(
            std::make_shared<sim::TKlr100Instrument>(), false);
    case mKlr120:
        return Rig<sim::TKLROneInstrument, KLR_120_namespace::TKLR120_Frame>(
            std::make_shared<sim::TKLROneInstrument>(sim::TKLROneInstrument::mKlr120), true);
    case mZnt9:
        return Rig<sim::TZnt9Instrument, ZNT9_namespace::TZNT9_Frame>(std::make_shared<sim::TZnt9Instrument>(), true);
    }
    return {};
}

// One typed field: where it is typed, the button that writes it, the first
// register it lands in and its coding (width, and 100 for hundredths).
struct TField {
    TModelId Model;
    const char* Edit;
    const char* Button;
    uint16_t Register;
    TFieldWord Word;
    int Scale;
    // Other edits given values that pass the write's own checks.
    std::vector<std::pair<const char*, const char*>> Valid;
};
const TField kFields[] = {
    {mKlr100, "ColdWaterTSummer", "SetMainMeasureParams", 40107, devcommon::fwU16, 100,
     {{"DayMonthArchiveCreation", "1"}}},
    {mKlr100, "Serial_V1", "SetSerialChanelSetup", 40054, devcommon::fwU32, 1, {}},
    {mKlr120, "dt_Lo", "SetContureSetup", 40113, devcommon::fwI16, 100, {{"KprConture", "1.02"}}},
    {mKlr120, "SmsSendInterval", "SetSmsParamsButton", 40278, devcommon::fwU16, 1, {{"AdditionalInfo", "info"}}},
    {mZnt9, "DelayDin1", "SetDinSetup", 40305, devcommon::fwU16, 1, {}},
};

void PrintTo(const TField& f, std::ostream* out) { *out << f.Edit << " by " << f.Button; }

std::pair<int64_t, int64_t> Edges(TFieldWord w)
{
    switch (w) {
    case devcommon::fwU8: return {0, 255};
    case devcommon::fwI8: return {-128, 127};
    case devcommon::fwU16: return {0, 65535};
    case devcommon::fwI16: return {-32768, 32767};
    case devcommon::fwU32: return {0, 4294967295LL};
    case devcommon::fwI32: return {-2147483648LL, 2147483647LL};
    }
    return {0, 0};
}
bool Wide(TFieldWord w) { return w == devcommon::fwU32 || w == devcommon::fwI32; }

// A whole number of the field as typed: hundredths with two decimals.
std::string Typed(int64_t whole, int scale)
{
    if (scale == 1) return std::to_string(whole);
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", double(whole) / scale);
    return text;
}

class TypedFields : public ::testing::TestWithParam<TField> {
protected:
    void SetUp() override
    {
        SetServiceHost(&host);
        rig = MakeRig(GetParam().Model);
        host.pool.answerSynchronously = true;
        host.pool.responder = [this](const sim::Bytes& request, TRequestId) { return rig.Answer(request); };
        if (rig.TablesFirst) rig.Frame->InitTables();
        rig.Frame->PollTimer->stop();
        host.Attach(rig.Frame);
        rig.Frame->ModbusExchange().SendSlaveIdRequest(false);
        ASSERT_EQ(rig.Frame->ModbusExchange().IdentificationState, 2);
    }
    void TearDown() override
    {
        rig.Frame.reset();
        SetServiceHost(nullptr);
    }
    void Type(const char* edit, const std::string& text)
    {
        auto* e = rig.Frame->Control<QLineEdit>(edit);
        ASSERT_NE(e, nullptr) << edit;
        e->setText(QString::fromStdString(text));
        e->setModified(true);
    }
    // Types the value, writes, and tells whether a write went out.
    bool Write(const std::string& text)
    {
        for (const auto& [edit, value] : GetParam().Valid) Type(edit, value);
        Type(GetParam().Edit, text);
        host.pool.sent.clear();
        host.console.clear();
        auto* b = rig.Frame->Control<QPushButton>(GetParam().Button);
        EXPECT_NE(b, nullptr) << GetParam().Button;
        if (b) b->click();
        for (const auto& s : host.pool.sent)
            if (s.data.size() > 1 && s.data[1] == 16) return true;
        return false;
    }
    int64_t Stored() const { return rig.Reg(GetParam().Register, Wide(GetParam().Word)); }
    std::string LastLine() const { return host.console.empty() ? "" : host.console.back(); }

    sim::TPoolHost host;
    TRig rig;
};

}  // namespace

TEST_P(TypedFields, EdgesGoOutExactlyAndOneStepPastIsRefusedUnsent)
{
    const TField& f = GetParam();
    const auto [lo, hi] = Edges(f.Word);
    const uint64_t mask = Wide(f.Word) ? 0xFFFFFFFFu : 0xFFFFu;
    for (const int64_t inside : {lo, hi}) {
        SCOPED_TRACE(Typed(inside, f.Scale));
        EXPECT_TRUE(Write(Typed(inside, f.Scale))) << LastLine();
        EXPECT_EQ(uint64_t(Stored()), uint64_t(inside) & mask);
    }
    const int64_t before = Stored();
    const std::string range = "должно быть в диапазоне " + Typed(lo, f.Scale) + "..." + Typed(hi, f.Scale);
    for (const int64_t past : {lo - 1, hi + 1}) {
        SCOPED_TRACE(Typed(past, f.Scale));
        EXPECT_FALSE(Write(Typed(past, f.Scale)));
        EXPECT_NE(LastLine().find(range), std::string::npos) << LastLine();
        EXPECT_EQ(Stored(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, TypedFields, ::testing::ValuesIn(kFields),
                         [](const ::testing::TestParamInfo<TField>& i) { return std::string(i.param.Edit); });
