// What the one-heat-system КЛР frames derive from their scheme: formula and
// configuration, the look of the controls, the picture and the colours of the
// current values.
#include "devices/family-onesystem/heatschemeone.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

#include "widgets/custombitedit.h"
#include "widgets/drawthermosheme.h"
#include "util/sysutil.h"
#include "devices/kit/frame/heatscheme.h"
#include "devices/family-onesystem/klronerecords.h"

namespace devcommon {

using klrone::OneSchemeCount;
using klrone::OneSchemeMask;
using klrone::OneSchemes;
using namespace schemedraw;

namespace {
// Indexed by bit 7 of register 30072 in ShowCurrentParams, so only indices 0 and 1 occur.
const char* const kUnits[2] = {"Гкал", "ГДж"};
// These bits of the OneSchemeMask result lie above the five channel bits 0..4, which
// ShowCurrentParams treats as G1, G2, V3, t1/P1 and t2/P2.
constexpr uint16_t kT1BelowCold = 0x100, kT2BelowCold = 0x200, kDt = 0x400;
// Either bit enables KprConture, and each one gates a pair of contour reactions in EnableControls.
constexpr uint16_t kCheckG2 = 0x20, kCheckG1 = 0x40;
}  // namespace

// Only keeps the three values for later calls; nothing is read from the page or the image here.
TOneHeatSchemeView::TOneHeatSchemeView(TControlLookup lookup, TRegisterAccess reg, uint16_t schemeRegister)
    : Lookup(std::move(lookup)), Reg(std::move(reg)), SchemeRegister(schemeRegister)
{
}

template <class T>
T* TOneHeatSchemeView::Control(const QString& name) const
{
    // qobject_cast gives null both for a missing control and for one of another type, so every
    // caller checks the result.
    return qobject_cast<T*>(Lookup(name));
}

int TOneHeatSchemeView::ChosenScheme() const
{
    const auto* combo = Control<QComboBox>("ShemeConture");
    // Gives -1 both when the combo is missing and when no item is chosen.
    return combo ? combo->currentIndex() : -1;
}

bool TOneHeatSchemeView::V3Ticked() const
{
    const auto* box = Control<QCheckBox>("ChanelEnableV3");
    return box && box->isChecked();
}

void TOneHeatSchemeView::Change()
{
    // The register is written before ShowConfiguration, which reads it back. A -1 becomes 65535
    // through the cast, and ShowConfiguration then returns at once; EnableControls rejects the
    // same -1 read from the combo.
    Reg(SchemeRegister) = uint16_t(ChosenScheme());
    ShowConfiguration();
    EnableControls();
}

void TOneHeatSchemeView::ShowConfiguration()
{
    const int s = Reg(SchemeRegister);
    // Any number past the table, 65535 included, leaves the controls as they are.
    if (s >= OneSchemeCount) return;
    // The formula goes to the control literally named QComboBox. In the Configuration flags below,
    // bit 2 is V3: channels 3 (bits 0 and 1) with V3 ticked show as 7.
    if (auto* q = Control<QComboBox>("QComboBox")) q->setCurrentIndex(OneSchemes[s].Formula);
    // The configuration shows channels only; the checks of the formula have no items.
    if (auto* cfg = dynamic_cast<TCustomBitEdit*>(Control("Configuration")))
        cfg->SetBitFlags(int32_t(OneSchemes[s].Channels | (V3Ticked() ? 4 : 0)));
    // Repainting makes Paint read the Configuration flags that were just set.
    if (QWidget* box = Control("ShemePaintBox")) box->update();
}

void TOneHeatSchemeView::EnableControls()
{
    const int s = ChosenScheme();
    if (s < 0 || s >= OneSchemeCount) return;
    // Reads the combo and the check box again rather than the register, so the look follows the
    // page itself.
    const uint16_t m = OneSchemeMask(s, V3Ticked());
    auto look = [this](const QString& name, bool on) { SetLook(Control(name), on); };
    look("W_Contract", OneSchemes[s].Formula != 0);
    look("KprConture", (m & (kCheckG2 | kCheckG1)) != 0);
    look("dt_Lo", (m & kDt) != 0);
    const std::pair<const char*, uint16_t> conture[] = {
        {"1", kT1BelowCold}, {"2", kT2BelowCold}, {"3", kDt},      {"4", kDt},
        {"5", kCheckG2},     {"6", kCheckG2},     {"7", kCheckG1}, {"8", kCheckG1},
    };
    // Reactions 1 and 2 follow kT1BelowCold and kT2BelowCold, reactions 3 and 4 the dt check, 5
    // and 6 the G2 check, and 7 and 8 the G1 check.
    for (const auto& [suffix, bit] : conture) look(QString("ContureReaction") + suffix, (m & bit) != 0);
    // Reactions 0..B go by the three flow channels in turn, C..J by the two
    // temperature/pressure pairs.
    const char* digits = "0123456789ABCDEFGHIJ";
    for (int k = 0; k < 20; ++k) {
        // For example, k = 7 ('7') gives bit 1; k = 13 ('D') gives 3 + 1 = bit 4; k = 18 ('I')
        // gives 3 + 6 % 2 = bit 3.
        const int bit = k < 12 ? k % 3 : 3 + (k - 12) % 2;
        look(QString("ChanelReaction") + digits[k], (m >> bit & 1) != 0);
    }
}

void TOneHeatSchemeView::DrawItem(QComboBox* control, int index, QPainter& canvas, const QRect& rect,
                                  bool selected)
{
    // Indices outside the list are skipped. An index past the scheme table but inside the list is
    // still drawn, without the aqua look.
    if (!control || index < 0 || index >= control->count()) return;
    const bool aqua = index < OneSchemeCount && OneSchemes[index].Group % 2 == 0;
    schemedraw::DrawItem(canvas, rect, control->itemText(index), selected, aqua);
}

void TOneHeatSchemeView::Paint(QPainter& canvas)
{
    canvas.setBrush(Qt::black);
    canvas.setPen(QPen(Qt::black, 1));
    const int s = ChosenScheme();
    // With no valid scheme, nothing is drawn beyond setting the pen and brush.
    if (s < 0 || s >= OneSchemeCount) return;
    const int group = OneSchemes[s].Group;
    const auto* cfg = dynamic_cast<const TCustomBitEdit*>(Control("Configuration"));
    // Without the Configuration editor, all bits are 0 and only the group's consumer and return
    // branch are drawn.
    const uint32_t b = cfg ? uint32_t(cfg->BitFlags()) : 0;

    std::string label[3] = {"G1", "G2", "V3"};
    QColor colour[3] = {Qt::red, Qt::red, Qt::blue};
    // The group picks the layout. Groups 1 and 2 draw the consumer. Group 2 adds the return branch
    // and lengthens the V3 pipe from 190 to 236. Groups 3 and 4 stop the second meter being
    // mirrored. Group 4 turns every pipe blue and relabels G1 and G2 as V1 and V2.
    bool returnLeft = true;
    int v3Length = 190;
    if (group == 1 || group == 2) DrawConsumer(canvas, 0);
    if (group == 2) {
        DrawReturnBranch(canvas, 0, colour[1]);
        v3Length = 236;
    }
    if (group == 3 || group == 4) returnLeft = false;
    if (group == 4) {
        colour[0] = colour[1] = colour[2] = Qt::blue;
        label[0] = "V1";
        label[1] = "V2";
    }

    auto has = [b](int bit) { return (b >> bit & 1) != 0; };
    // Each pipe is filled before its devices, so meters and sensors are drawn over it. Bits 0 and
    // 3 share the upper pipe at y 40, and bits 1 and 4 share the middle one at y 90.
    if (has(0) || has(3)) {
        Fill(canvas, 10, 37, 200, 43);
        DrawFlowArrow(canvas, 30, 40, colour[0], false);
    }
    if (has(1) || has(4)) {
        Fill(canvas, 10, 87, 200, 93);
        DrawFlowArrow(canvas, 30, 90, colour[1], returnLeft);
    }
    if (has(2)) {
        Fill(canvas, 10, 137, 10 + v3Length, 143);
        DrawFlowArrow(canvas, 30, 140, colour[2], false);
    }
    if (has(0)) DrawFlowMeter(canvas, 130, 40, false, label[0]);
    if (has(3)) {
        DrawTempSensor(canvas, 60, 40, "t1");
        DrawPressureSensor(canvas, 90, 40, "P1");
    }
    if (has(1)) DrawFlowMeter(canvas, 130, 90, returnLeft, label[1]);
    if (has(4)) {
        DrawTempSensor(canvas, 60, 90, "t2");
        DrawPressureSensor(canvas, 90, 90, "P2");
    }
    if (has(2)) DrawFlowMeter(canvas, 130, 140, false, label[2]);
}

void TOneHeatSchemeView::ShowCurrentParams()
{
    // Bits 0..5 hold the scheme, bit 6 the V3 flag and bit 7 the unit. For example, 0x00C3 gives
    // scheme 3, V3 on and unit index 1.
    const uint16_t word = Reg(30072);
    int s = word & 0x3F;
    // A number past the table falls back to scheme 0, so every OneSchemes lookup below stays
    // inside the table.
    if (s >= OneSchemeCount) s = 0;
    const uint16_t m = OneSchemeMask(s, word >> 6 & 1);
    auto colour = [this](const QString& name, bool on) { SetValueColour(Control(name), on); };
    const bool q = OneSchemes[s].Formula != 0;
    colour("QCurrent", q);
    colour("WCurrent", q);
    const char* const byChannel[5][4] = {
        {"G1Current", "V1Current", "g1_Current", "v1_Current"},
        {"G2Current", "V2Current", "g2_Current", "v2_Current"},
        {"V3Current", "v3_Current", nullptr, nullptr},
        {"t1Current", "P1Current", nullptr, nullptr},
        {"t2Current", "P2Current", nullptr, nullptr},
    };
    // Nulls pad the shorter rows of the table and are skipped.
    for (int bit = 0; bit < 5; ++bit)
        for (const char* name : byChannel[bit])
            if (name) colour(name, (m >> bit & 1) != 0);
    colour("dtCurrent", (m & kDt) != 0);

    auto* extended = Control<QCheckBox>("ExtendedPrecision");
    // Counters use six decimals when ExtendedPrecision is ticked and three otherwise.
    const std::string counter = extended && extended->isChecked() ? "%014.6f" : "%013.3f";
    auto edit = [this](const char* name) { return Control<QLineEdit>(name); };
    auto minutes = [&](const char* name, uint16_t reg) { SetMinutesText(edit(name), RegisterU32(Reg, reg)); };
    auto bits = [this](const char* name, uint32_t v) {
        if (auto* e = dynamic_cast<TCustomBitEdit*>(Control(name))) e->SetBitFlags(int32_t(v));
    };
    auto real = [&](const char* name, uint16_t reg) { SetControlText(edit(name), RegisterFloat(Reg, reg), "%.4f"); };
    auto hundredths = [&](const char* name, uint16_t reg) {
        // Read as signed: a raw 0xFF38 is -200 and shows as -2.00.
        SetControlText(edit(name), int16_t(Reg(reg)) * 0.01, "%.2f");
    };
    // Read as unsigned: a raw 1500 shows as 1.500.
    auto thousandths = [&](const char* name, uint16_t reg) { SetControlText(edit(name), Reg(reg) * 0.001, "%.3f"); };

    minutes("TotalWorkTime", 30009);
    minutes("TotalOffPowerTime", 30011);
    hundredths("t_ColdWaterCurrent", 30013);
    thousandths("P_ColdWaterCurrent", 30014);
    bits("SystemErrors", Reg(30015));
    bits("SystemFlags", Reg(30016));
    bits("DiscretteOutput", Reg(30017));
    const char* const counters[] = {"QCurrent", "G1Current", "G2Current", "V1Current", "V2Current", "V3Current"};
    // Each counter takes four registers: Q at 30018, G1 at 30022, and so on up to V3 at 30038. The
    // setter receives the address of the first register.
    for (int n = 0; n < 6; ++n) SetCounterText(edit(counters[n]), &Reg(uint16_t(30018 + 4 * n)), counter);
    real("WCurrent", 30042);
    const char* const flows[] = {"g1_Current", "g2_Current", "v1_Current", "v2_Current", "v3_Current"};
    // Each flow takes two registers: g1 at 30044, up to v3 at 30052.
    for (int n = 0; n < 5; ++n) real(flows[n], uint16_t(30044 + 2 * n));
    hundredths("t1Current", 30057);
    hundredths("t2Current", 30058);
    thousandths("P1Current", 30059);
    thousandths("P2Current", 30060);
    hundredths("dtCurrent", 30061);
    const char* const times[] = {"TworkConture", "TworkV3", "Tns1Current", "Tns2Current", "Tns3Current"};
    // Each time takes two registers: TworkConture at 30062, up to Tns3Current at 30070.
    for (int n = 0; n < 5; ++n) minutes(times[n], uint16_t(30062 + 2 * n));
    // A two-register mask at 30054..30055, lying between the flows and t1.
    bits("NotStaffChanelCurrent", RegisterU32(Reg, 30054));
    bits("notStaffContureCurrent", Reg(30056));
    // The name comes from the clamped scheme number and the unit from bit 7 of the same word.
    if (auto* e = edit("ShemeCurrent"))
        e->setText(QString::fromUtf8(OneSchemes[s].Name) + "  " + QString::fromUtf8(kUnits[word >> 7 & 1]));
}

}  // namespace devcommon
