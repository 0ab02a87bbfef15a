/*
 * Moves register values between register images and page controls. ShowRows scans a table of rows
 * and handles those tagged with the answered request id. It reads each register as unsigned
 * 16-bit, signed 16-bit, 32-bit or float through the accessor and puts the value into the control
 * found by name, in the form the row asks for. ShowChars does the same for text held in registers.
 * THoldingWriter works the other way, reading controls and writing words through Reg, and a
 * refused write throws.
 */
#include "devices/common/registerrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimeEdit>
#include <cstdio>
#include <cstring>

#include "app/controls/custombitedit.h"
#include "app/util/sysutil.h"
#include "devices/common/pagebuilder.h"
#include "platform/exception.h"

namespace devcommon {

// Two consecutive registers are copied as one 32-bit value in host order, with the register at
// `at` first in memory. reg must return references into contiguous storage so that at + 1 follows
// at.
uint32_t RegisterU32(const TRegisterAccess& reg, uint16_t at)
{
    const uint16_t* p = &reg(at);
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The float keeps the exact bit pattern of the two registers, with no numeric conversion.
float RegisterFloat(const TRegisterAccess& reg, uint16_t at)
{
    const uint32_t bits = RegisterU32(reg, at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Register i is reg + i * step, named from pattern with first + i. For example, reg 100, step 2,
// first 1, count 3 makes rows for 100, 102 and 104 named with 1, 2 and 3.
void Family(std::vector<TShowRow>& rows, TRequestId id, uint16_t reg, int step, TValueKind kind,
            const char* pattern, int first, int count, TShowAs as, double scale, const char* format)
{
    for (int i = 0; i < count; ++i)
        rows.push_back({id, uint16_t(reg + i * step), kind, TPageBuilder::NameOf(pattern, first + i), as, scale,
                        format});
}

namespace {
// The lowest byte is printed first, so 0x0100A8C0 reads as 192.168.0.1.
std::string Dotted(uint32_t v)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    return buf;
}
}  // namespace

void ShowRows(const std::vector<TShowRow>& rows, TRequestId id, const TControlLookup& lookup,
              const TRegisterAccess& reg)
{
    for (const TShowRow& row : rows) {
        if (row.Id != id) continue;
        QWidget* w = lookup(row.Control);
        // raw stays 0 for a float row, so index, bit and tick forms of a float row show 0.
        uint32_t raw = 0;
        double value = 0;
        switch (row.Kind) {
        case vkU16: raw = reg(row.Register); value = raw; break;
        case vkI16: raw = reg(row.Register); value = int16_t(raw); break;
        case vkU32: raw = RegisterU32(reg, row.Register); value = raw; break;
        case vkFloat: value = RegisterFloat(reg, row.Register); break;
        }
        switch (row.As) {
        case saText: {
            // Floats are shown as float, scaled rows as value times Scale, signed 16-bit as a
            // signed int, and the rest as raw unsigned. For example, raw 1234 with scale 0.01
            // passes 12.34 to the row's format.
            const bool scaled = row.Scale != 1;
            auto show = [&](auto* control) {
                if (row.Kind == vkFloat)
                    SetControlText(control, float(value), row.Format);
                else if (scaled)
                    SetControlText(control, value * row.Scale, row.Format);
                else if (row.Kind == vkI16)
                    SetControlText(control, int32_t(value), row.Format);
                else
                    SetControlText(control, raw, row.Format);
            };
            // Text goes only to a line edit or a combo box; other control types are skipped.
            if (auto* e = qobject_cast<QLineEdit*>(w)) show(e);
            else if (auto* c = qobject_cast<QComboBox*>(w)) show(c);
            break;
        }
        // saErrIndex also colours the control red for any nonzero value and black for 0.
        case saIndex:
        case saErrIndex:
            SetComboIndex(qobject_cast<QComboBox*>(w), int(raw));
            if (row.As == saErrIndex) SetTextColor(w, raw ? Qt::red : Qt::black);
            break;
        case saBits:
            if (auto* b = dynamic_cast<TCustomBitEdit*>(w)) b->SetBitFlags(int32_t(raw));
            break;
        case saTicked:
            if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(raw != 0);
            break;
        // saPosition writes the number straight into the stepper's edit without clamping. saPlaced
        // goes through SetPosition, which clamps when the stepper holds its range.
        case saPosition:
            if (auto* u = qobject_cast<TUpDown*>(w)) SetControlText(u->Associate(), int32_t(raw), "%d");
            break;
        case saPlaced:
            if (auto* u = qobject_cast<TUpDown*>(w)) u->SetPosition(int32_t(raw));
            break;
        case saDotted:
            if (auto* e = qobject_cast<QLineEdit*>(w)) SetControlText(e, 0, Dotted(raw));
            break;
        }
    }
}

// row.Bytes characters are taken from the registers starting at row.Register.
void ShowChars(const std::vector<TCharsRow>& rows, TRequestId id, const TControlLookup& lookup,
               const TRegisterAccess& reg)
{
    for (const TCharsRow& row : rows)
        if (row.Id == id) SetEditChars(qobject_cast<QLineEdit*>(lookup(row.Control)), &reg(row.Register), row.Bytes);
}

// True when the widget or any of its descendants has focus, such as the line edit inside an
// editable combo box.
bool HasFocus(const QWidget* w)
{
    if (!w) return false;
    const QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

// All three text roles are set so the same call colours edits, labels and buttons.
void SetTextColor(QWidget* w, const QColor& c)
{
    if (!w) return;
    QPalette p = w->palette();
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) p.setColor(role, c);
    w->setPalette(p);
}

// ---- writes ----------------------------------------------------------------------

void Refuse(const char* message) { throw Exception(message); }

// Uses the same word order as RegisterU32, so a value written here reads back unchanged.
void THoldingWriter::U32(uint16_t reg, uint32_t v) { std::memcpy(&Reg(reg), &v, sizeof v); }

void THoldingWriter::Float(uint16_t reg, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    U32(reg, bits);
}

// When GetEditChars returns false, the write stops by throwing with tooLong.
void THoldingWriter::Text(uint16_t reg, const char* edit, int bytes, const char* tooLong)
{
    if (!GetEditChars(Edit(edit), &Reg(reg), bytes)) Refuse(tooLong);
}

QLineEdit* THoldingWriter::Edit(const QString& name) const { return qobject_cast<QLineEdit*>(Lookup(name)); }
uint32_t THoldingWriter::UInt(const QString& name) const { return GetEditUInt(Edit(name)); }
float THoldingWriter::Real(const QString& name) const { return float(GetEditFloat(Edit(name))); }
uint32_t THoldingWriter::Index(const QString& name) const
{
    return uint32_t(GetComboIndex(qobject_cast<QComboBox*>(Lookup(name))));
}
// A missing control counts as unticked. Bits and Minutes likewise give 0 for a missing or wrongly
// typed control.
uint32_t THoldingWriter::Check(const QString& name) const
{
    const auto* c = qobject_cast<QCheckBox*>(Lookup(name));
    return c && c->isChecked() ? 1 : 0;
}
uint32_t THoldingWriter::Bits(const QString& name) const
{
    const auto* b = dynamic_cast<const TCustomBitEdit*>(Lookup(name));
    return b ? uint32_t(b->BitFlags()) : 0;
}
// Time of day in minutes since midnight, e.g. 07:30 gives 450.
uint32_t THoldingWriter::Minutes(const QString& name) const
{
    const auto* t = qobject_cast<QTimeEdit*>(Lookup(name));
    return t ? uint32_t(t->time().hour() * 60 + t->time().minute()) : 0;
}

}  // namespace devcommon
