/*
 * Moves values between a frame's controls and its register images in both directions. On the read
 * side, ShowRows and ShowChars walk a row table, keep the rows whose id matches the answer just
 * received, and set each named control from its register or registers through TRegisterAccess. On
 * the write side, THoldingWriter reads typed values from controls, range-checks each store and
 * writes it into the holding image in host order. It keeps the first refusal message in Refused
 * and throws it only in Finish, while a text that does not fit throws at once. A password still
 * showing the placeholder is recorded in Omitted instead of being stored.
 */
#include "devices/kit/exchange/registerrows.h"

#include <QProgressBar>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <limits>

#include "widgets/custombitedit.h"
#include "util/sysutil.h"
#include "devices/kit/pages/pagebuilder.h"
#include "platform/exception.h"

namespace devcommon {

uint32_t RegisterU32(const TRegisterAccess& reg, uint16_t at)
{
    // Copies the two words starting at reg(at) as one host-order 32-bit value, so register at + 1
    // must lie directly after register at in the same image's storage; on a little-endian host
    // reg(at) becomes the low half.
    const uint16_t* p = &reg(at);
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

float RegisterFloat(const TRegisterAccess& reg, uint16_t at)
{
    // Takes the same 32 bits as an IEEE single, with no numeric conversion.
    const uint32_t bits = RegisterU32(reg, at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void Family(std::vector<TShowRow>& rows, TRequestId id, uint16_t reg, int step, TValueKind kind,
            const char* pattern, int first, int count, TShowAs as, double scale, const char* format)
{
    // Example: reg 40010, step 2, first 1 and count 3 give three rows for registers 40010, 40012
    // and 40014, named NameOf(pattern, 1), NameOf(pattern, 2) and NameOf(pattern, 3); kind, show
    // mode, scale and format are the same for all of them.
    for (int i = 0; i < count; ++i)
        rows.push_back({id, uint16_t(reg + i * step), kind, TPageBuilder::NameOf(pattern, first + i), as, scale,
                        format});
}

namespace {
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
        // Rows of other answers are skipped, so one table can serve every window of the frame.
        if (row.Id != id) continue;
        QWidget* w = lookup(row.Control);
        // raw stays 0 for a vkFloat row, so a float row shown as an index, bits, tick, position or
        // address shows 0; only the text path uses the float through value.
        uint32_t raw = 0;
        double value = 0;
        switch (row.Kind) {
        case vkU16: raw = reg(row.Register); value = raw; break;
        // The word is read as signed for value while raw keeps it unsigned: 0xFFFF gives raw 65535
        // and value -1.
        case vkI16: raw = reg(row.Register); value = int16_t(raw); break;
        case vkU32: raw = RegisterU32(reg, row.Register); value = raw; break;
        case vkFloat: value = RegisterFloat(reg, row.Register); break;
        }
        switch (row.As) {
        case saText: {
            // The comparison is exact, so any scale other than exactly 1 sends the value through
            // the double overload.
            const bool scaled = row.Scale != 1;
            // Picks the SetControlText overload by kind: a float as float with no scale applied, a
            // scaled value as double (vkI16 0xFFFF with scale 0.01 gives -0.01), an unscaled I16
            // as int32_t, and anything else as the unsigned raw.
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
            // Only a line edit or a combo takes text; a control of any other type is left as it
            // is.
            if (auto* e = qobject_cast<QLineEdit*>(w)) show(e);
            else if (auto* c = qobject_cast<QComboBox*>(w)) show(c);
            break;
        }
        case saIndex:
        case saErrIndex:
            // raw is the item index, so a register holding 3 selects the fourth item.
            SetComboIndex(qobject_cast<QComboBox*>(w), int(raw));
            if (row.As == saErrIndex) SetTextColor(w, raw ? Qt::red : Qt::black);
            break;
        case saBits:
            if (auto* b = dynamic_cast<TCustomBitEdit*>(w)) b->SetBitFlags(int32_t(raw));
            break;
        case saTicked:
            if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(raw != 0);
            break;
        case saPosition:
            // A register outside the up-down's range shows the nearest position it has.
            if (auto* u = qobject_cast<TUpDown*>(w))
                SetControlText(u->Associate(), int(std::clamp<int64_t>(raw, u->Min(), u->Max())), "%d");
            break;
        case saPlaced:
            // Example: for an up-down with range 0..10, a register of 65535 places it at 10; the
            // clamp is done in 64 bits so a 32-bit raw cannot wrap before it is narrowed to int.
            if (auto* u = qobject_cast<TUpDown*>(w)) u->SetPosition(int(std::clamp<int64_t>(raw, u->Min(), u->Max())));
            else if (auto* bar = qobject_cast<QProgressBar*>(w))
                bar->setValue(int(std::clamp<int64_t>(raw, bar->minimum(), bar->maximum())));
            break;
        case saDotted:
            if (auto* e = qobject_cast<QLineEdit*>(w)) SetControlText(e, 0, Dotted(raw));
            break;
        }
    }
}

void ShowChars(const std::vector<TCharsRow>& rows, TRequestId id, const TControlLookup& lookup,
               const TRegisterAccess& reg)
{
    // Each row passes the address of its first register, so the row's Bytes run on through the
    // registers that follow it in the same image.
    for (const TCharsRow& row : rows)
        if (row.Id == id) SetEditChars(qobject_cast<QLineEdit*>(lookup(row.Control)), &reg(row.Register), row.Bytes);
}

bool HasFocus(const QWidget* w)
{
    if (!w) return false;
    const QWidget* f = QApplication::focusWidget();
    // True when the focus is on w itself or on any widget inside it; when no widget has the focus
    // the result is false.
    return f && (f == w || w->isAncestorOf(f));
}

void SetTextColor(QWidget* w, const QColor& c)
{
    if (!w) return;
    QPalette p = w->palette();
    // All three text roles are set so that one call colours a line edit, a combo box and a label,
    // since each of them draws its text with a different role.
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) p.setColor(role, c);
    w->setPalette(p);
}

// ---- writes ----------------------------------------------------------------------

void Refuse(const char* message) { throw Exception(message); }

void THoldingWriter::Finish() const
{
    // Nothing is thrown while every store fitted; otherwise only the one kept message goes out.
    if (!Refused.empty()) throw Exception(Refused);
}

QString THoldingWriter::FieldName(const QString& control) const
{
    // With no lookup, or a name that finds no control, the loop does not run and the name itself
    // is returned.
    QWidget* w = Lookup ? Lookup(control) : nullptr;
    // A labelled row puts its caption in column 0 of the grid that holds the control
    // (or the box around it, for an edit with arrows).
    for (QWidget* c = w; c && c->parentWidget(); c = c->parentWidget()) {
        // Climbs from the control towards the top; the first ancestor that sits in its parent's
        // grid decides, and ancestors placed any other way are passed over.
        auto* grid = qobject_cast<QGridLayout*>(c->parentWidget()->layout());
        const int at = grid ? grid->indexOf(c) : -1;
        if (at < 0) continue;
        int row, column, rows, columns;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        // A widget in column 0 has no caption column to its left, so the name is used.
        if (column == 0) break;
        QLayoutItem* item = grid->itemAtPosition(row, 0);
        if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr)
            if (!label->text().isEmpty()) return label->text();
        // Only the first grid found is asked; a missing or empty label there also falls back to
        // the name.
        break;
    }
    return control;
}

int64_t WholeOf(double x)
{
    // Beyond 2^62 every field refuses anyway; saturating keeps the number
    // meaningful for the write's own checks.
    constexpr double cap = 4.6e18;
    // NaN and values at or above the cap give INT64_MAX, so any hi bound refuses them: 1e19 gives
    // INT64_MAX and -1e19 gives INT64_MIN. Other values lose their fraction towards zero, so -2.7
    // gives -2.
    if (std::isnan(x) || x >= cap) return INT64_MAX;
    if (x <= -cap) return INT64_MIN;
    return int64_t(x);
}

std::string RangeMessage(const std::string& field, const std::string& lo, const std::string& hi)
{
    return "Значение " + field + " должно быть в диапазоне " + lo + "..." + hi;
}

void THoldingWriter::Refuses(const std::string& message)
{
    if (Refused.empty()) Refused = message;
}

bool THoldingWriter::OutOfRange(uint16_t reg, int64_t v, int64_t lo, int64_t hi, const char* field)
{
    if (v >= lo && v <= hi) return false;
    // A null field names the register by its number in the message.
    const std::string name = field ? std::string(field) : "регистра " + std::to_string(reg);
    Refuses(RangeMessage(name, std::to_string(lo), std::to_string(hi)));
    return true;
}

void THoldingWriter::Ranged(uint16_t reg, TWideValue value, int64_t lo, int64_t hi, int bits, const char* field)
{
    // Stored even when refused, as the write's own checks read the stored
    // registers back; the refusal keeps it from going out.
    const int64_t v = value.Value();
    OutOfRange(reg, v, lo, hi, field);
    // Takes the low 32 bits of the two's complement: -1 gives 0xFFFFFFFF, which stores 0xFFFF at
    // 16 bits and 0xFF at 8 bits.
    const uint32_t raw = uint32_t(uint64_t(v));
    switch (bits) {
    case 8:
        // Only the low byte is replaced; the high byte keeps what the register held.
        Reg(reg) = uint16_t((Reg(reg) & 0xFF00) | (raw & 0xFF));
        break;
    case 16:
        Reg(reg) = uint16_t(raw);
        break;
    default:
        // Any bits value other than 8 or 16 writes four bytes over reg and the register after it,
        // in host order, which is the layout RegisterU32 reads back.
        std::memcpy(&Reg(reg), &raw, sizeof raw);
        break;
    }
}

void THoldingWriter::U16(uint16_t reg, TWideValue v, const char* field) { Ranged(reg, v, 0, 0xFFFF, 16, field); }
void THoldingWriter::I16(uint16_t reg, TWideValue v, const char* field)
{
    Ranged(reg, v, -32768, 32767, 16, field);
}
void THoldingWriter::U32(uint16_t reg, TWideValue v, const char* field)
{
    Ranged(reg, v, 0, 0xFFFFFFFFll, 32, field);
}

void THoldingWriter::Byte(uint16_t reg, bool high, TWideValue v, const char* field)
{
    SignedOrNot(reg, high, v.Value(), 0, 255, field);
}

void THoldingWriter::SignedByte(uint16_t reg, bool high, TWideValue v, const char* field)
{
    SignedOrNot(reg, high, v.Value(), -128, 127, field);
}

void THoldingWriter::SignedOrNot(uint16_t reg, bool high, int64_t v, int64_t lo, int64_t hi, const char* field)
{
    OutOfRange(reg, v, lo, hi, field);
    // Example: v = -1 into the high byte of 0x1234 gives 0xFF34, and into the low byte it gives
    // 0x12FF.
    const uint16_t b = uint16_t(uint64_t(v) & 0xFF);
    Reg(reg) = high ? uint16_t((Reg(reg) & 0x00FF) | b << 8) : uint16_t((Reg(reg) & 0xFF00) | b);
}

float THoldingWriter::Float(uint16_t reg, double v, const char* field)
{
    const double limit = double(std::numeric_limits<float>::max());
    // Negating the test also catches NaN, because every comparison with NaN is false.
    if (!(std::isfinite(v) && std::fabs(v) <= limit)) {
        char lo[32], hi[32];
        std::snprintf(lo, sizeof lo, "%g", -limit);
        std::snprintf(hi, sizeof hi, "%g", limit);
        Refuses(RangeMessage(field ? std::string(field) : "регистра " + std::to_string(reg), lo, hi));
        // A refused value is stored as 0.0, so the registers hold neither infinity nor NaN and the
        // function returns 0.
        v = 0;
    }
    const float f = float(v);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    std::memcpy(&Reg(reg), &bits, sizeof bits);
    return f;
}

float THoldingWriter::EditFloat(uint16_t reg, const QString& edit)
{
    // The caption string lives until the end of this full expression, so the pointer that Float
    // receives stays valid for the whole call.
    return Float(reg, Real(edit), FieldName(edit).toStdString().c_str());
}

namespace {
struct TWordLimits {
    int64_t Lo, Hi;
    int Bits;
};
// Indexed by TFieldWord, so the rows must follow the enum order fwU8, fwI8, fwU16, fwI16, fwU32,
// fwI32.
constexpr TWordLimits WordLimits[] = {
    {0, 255, 8}, {-128, 127, 8}, {0, 65535, 16}, {-32768, 32767, 16}, {0, 4294967295ll, 32}, {INT32_MIN, INT32_MAX, 32},
};

// A field's bound in the units the engineer types: as many decimals as the
// scale has places.
std::string TypedBound(int64_t bound, double scale)
{
    int decimals = 0;
    // Counts the divisions by 10 needed to bring scale down to 1: scale 100 gives 2 decimals, so a
    // bound of 65535 shows as "655.35". A scale of 1 or less gives no decimals, the margin above 1
    // absorbs rounding in the divisions, and the count stops at 9.
    for (double s = scale; s > 1.0000001 && decimals < 9; s /= 10) ++decimals;
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, double(bound) / scale);
    return text;
}
}  // namespace

int64_t THoldingWriter::Scaled(uint16_t reg, const QString& edit, double scale, TFieldWord word, TRounding rounding,
                               TTypedAs as)
{
    const TWordLimits& l = WordLimits[word];
    const double typed = Real(edit);
    // A typed value beyond the single's range becomes infinite, which no field holds.
    const double value = as == taSingle ? double(static_cast<float>(typed)) : typed;
    const double x = value * scale;
    // rdNearest rounds halves away from zero, while rdHalfUpCut adds a half and cuts towards zero.
    // So x = 2.5 gives 3 either way, but x = -2.5 gives -3 with rdNearest and -2 with rdHalfUpCut.
    const double whole = rounding == rdNearest ? std::round(x) : std::trunc(x + 0.5);
    const int64_t v = WholeOf(whole);
    // On refusal nothing is stored, and the register keeps what it held.
    if (v < l.Lo || v > l.Hi) {
        Refuses(RangeMessage(FieldName(edit).toStdString(), TypedBound(l.Lo, scale), TypedBound(l.Hi, scale)));
        return v;
    }
    // The value is already known to fit, so this call cannot refuse; it only applies the width
    // from the table.
    Ranged(reg, v, l.Lo, l.Hi, l.Bits);
    return v;
}

void THoldingWriter::Clock(uint16_t reg, const QDate& date, const QTime& time)
{
    // year % 100 keeps only the last two digits, dropping the century; every field still goes
    // through U16 and its range check.
    const int64_t fields[6] = {date.year() % 100, date.month(), date.day(), time.hour(), time.minute(), time.second()};
    for (int i = 0; i < 6; ++i) U16(uint16_t(reg + i), fields[i]);
}

void THoldingWriter::EditU16(uint16_t reg, const QString& edit)
{
    U16(reg, UInt(edit), FieldName(edit).toStdString().c_str());
}

void THoldingWriter::EditU32(uint16_t reg, const QString& edit)
{
    U32(reg, UInt(edit), FieldName(edit).toStdString().c_str());
}

void THoldingWriter::Text(uint16_t reg, const char* edit, int bytes, const char* tooLong)
{
    // Unlike the range checks, a text that does not fit throws at once through Refuse, without
    // waiting for Finish.
    if (!GetEditChars(Edit(edit), &Reg(reg), bytes)) Refuse(tooLong);
}

bool THoldingWriter::Password(uint16_t reg, const char* edit, int bytes, const char* tooLong)
{
    const QLineEdit* p = Edit(edit);
    if (p && !p->isModified() && p->text() == PasswordPlaceholder) {
        // The placeholder stands for the instrument's own password: resend it
        // only as the instrument gave it, never bytes the program made up.
        const int words = (bytes + 1) / 2;
        // An empty Answered callback counts as not answered, so without SetAnswered the
        // placeholder password is always left out. Every word must have been answered: bytes 7
        // covers 4 words.
        bool answered = bool(Answered);
        for (int i = 0; answered && i < words; ++i) answered = Answered(uint16_t(reg + i));
        if (!answered)
            Omitted = {reg, uint16_t(words),
                       "Введите пароль в поле «" + FieldName(edit).toStdString() + "»: пароль прибора не прочитан",
                       "Пароль не записан: пароль прибора не прочитан"};
        // Whether the instrument's bytes stay in the image or the registers are left out, nothing
        // typed was stored, so the result is false; Omitted keeps only the latest left-out range.
        return false;
    }
    Text(reg, edit, bytes, tooLong);
    return true;
}

QLineEdit* THoldingWriter::Edit(const QString& name) const { return qobject_cast<QLineEdit*>(Lookup(name)); }
int64_t THoldingWriter::UInt(const QString& name) const
{
    // As the narrower readers: leading blanks skipped, text after the digits
    // ignored, no digits read as 0; a minus sign or an overflow gives a value
    // no unsigned field holds (strtoll saturates).
    const QLineEdit* e = Edit(name);
    const std::string text = e ? e->text().toStdString() : std::string();
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // An end pointer still at the start means strtoll found no digits.
    return end == text.c_str() ? 0 : int64_t(v);
}
double THoldingWriter::Real(const QString& name) const { return GetEditFloat(Edit(name)); }
int64_t THoldingWriter::Index(const QString& name) const { return GetComboIndex(qobject_cast<QComboBox*>(Lookup(name))); }
int64_t THoldingWriter::Check(const QString& name) const
{
    const auto* c = qobject_cast<QCheckBox*>(Lookup(name));
    return c && c->isChecked() ? 1 : 0;
}
int64_t THoldingWriter::Bits(const QString& name) const
{
    const auto* b = dynamic_cast<const TCustomBitEdit*>(Lookup(name));
    // Going through uint32_t keeps flags with the top bit set positive in 64 bits.
    return b ? int64_t(uint32_t(b->BitFlags())) : 0;
}
int64_t THoldingWriter::Minutes(const QString& name) const
{
    const auto* t = qobject_cast<QTimeEdit*>(Lookup(name));
    // Example: a picker at 2:30 gives 150, and a missing picker gives 0.
    return t ? t->time().hour() * 60 + t->time().minute() : 0;
}

}  // namespace devcommon
