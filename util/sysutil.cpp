/*
 * Formats and parses numbers for dialog widgets and moves values between widgets and instrument
 * fields. Formats arrive at run time, so ParseFormat admits only those with at most one numeric
 * conversion. The Format helpers then pass an argument of exactly the type the length modifier
 * names. Printing and parsing switch just the calling thread to the "C" locale. Setters leave a
 * widget alone while it or a child has focus, so a refresh never overwrites typing.
 */
#include "util/sysutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "util/cp1251.h"
#include "util/klrutil.h"

namespace {

// Numbers are read and written in the "C" locale even when the process runs
// under a locale with a decimal comma; switching only this thread keeps the
// helpers safe to call from anywhere.
class TCLocaleScope {
public:
    // uselocale returns the previous thread locale, which the destructor restores, so scopes nest.
    TCLocaleScope() : old_(uselocale(CLocale())) {}
    ~TCLocaleScope() { uselocale(old_); }

private:
    static locale_t CLocale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        return c;
    }
    locale_t old_;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
template <class... A>
std::string Printf(const char* format, A... args) {
    TCLocaleScope c;
    char small[128];
    // Most results fit the buffer in one call; a longer one is printed again into a string sized
    // from the first count plus the terminator, which is trimmed afterwards.
    const int n = std::snprintf(small, sizeof small, format, args...);
    // An output error gives an empty string.
    if (n < 0) return {};
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    std::string out(size_t(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, args...);
    out.resize(size_t(n));
    return out;
}
#pragma GCC diagnostic pop

// The one conversion of a format, after checking that the format can be
// handed to printf with a single argument.
struct TConversion {
    bool valid = false;
    char conv = 0;       // 0: the format has no conversion
    std::string length;  // hh, h, l, ll, j, z, t, L, q
};

// Each '%' is walked through flags, width and precision digits, up to two length letters and the
// conversion; "%%" is skipped. A '*' width, a non-numeric conversion, a trailing '%' or a second
// conversion leaves valid false: "%8.3lf" gives 'f' and "l", "%d of %d" is invalid, "abc" is valid
// with conv 0.
TConversion ParseFormat(const std::string& f) {
    TConversion r;
    int found = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') continue;
        if (++i >= f.size()) return r;
        if (f[i] == '%') continue;
        while (i < f.size() && f[i] && std::strchr("-+ #0'", f[i])) ++i;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
        if (i < f.size() && f[i] == '.') {
            ++i;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
        }
        std::string length;
        while (i < f.size() && f[i] && std::strchr("hljztLq", f[i]) && length.size() < 2) length += f[i++];
        if (i >= f.size() || !f[i] || !std::strchr("diouxXcfFeEgGaA", f[i])) return r;  // also *, $, s, n, p
        if (++found > 1) return r;
        r.conv = f[i];
        r.length = length;
    }
    r.valid = true;
    return r;
}

bool IsFocused(const QWidget* w) {
    if (w->hasFocus()) return true;
    const QWidget* f = QApplication::focusWidget();
    return f && w->isAncestorOf(f);
}

}  // namespace

namespace sysutil_detail {

// bits and isSigned describe the caller's value. Formats with no length, h or hh take only 32-bit
// values, passed as int or unsigned; a 64-bit value there gives an empty string.
std::string FormatInteger(const std::string& format, uint64_t value, bool isSigned, int bits) {
    const TConversion c = ParseFormat(format);
    if (!c.valid) return {};
    const char* f = format.c_str();
    // Printed as is, with "%%" becoming "%".
    if (!c.conv) return Printf(f);
    if (!std::strchr("diouxXc", c.conv)) return {};
    const bool asSigned = c.conv == 'd' || c.conv == 'i';
    const std::string& l = c.length;
    if (l.empty() || l == "h" || l == "hh") {
        if (bits != 32 || (c.conv == 'c' && !l.empty())) return {};
        return asSigned ? Printf(f, int(int32_t(uint32_t(value)))) : Printf(f, unsigned(uint32_t(value)));
    }
    // A 32-bit value under a 64-bit conversion is widened by its own signedness.
    const uint64_t wide = (bits == 32 && isSigned) ? uint64_t(int64_t(int32_t(uint32_t(value)))) : value;
    // 0xFFFFFFFF as a signed 32-bit value prints -1 under %lld and 18446744073709551615 under
    // %llu; %lc and its kin are refused.
    if (c.conv == 'c') return {};
    if (l == "l") return asSigned ? Printf(f, long(wide)) : Printf(f, (unsigned long)wide);
    if (l == "ll" || l == "q") return asSigned ? Printf(f, (long long)wide) : Printf(f, (unsigned long long)wide);
    if (l == "j") return asSigned ? Printf(f, intmax_t(wide)) : Printf(f, uintmax_t(wide));
    if (l == "z") return asSigned ? Printf(f, ssize_t(wide)) : Printf(f, size_t(wide));
    if (l == "t") return asSigned ? Printf(f, ptrdiff_t(wide)) : Printf(f, size_t(wide));
    return {};
}

std::string FormatReal(const std::string& format, double value) {
    const TConversion c = ParseFormat(format);
    if (!c.valid) return {};
    const char* f = format.c_str();
    if (!c.conv) return Printf(f);
    if (!std::strchr("fFeEgGaA", c.conv)) return {};
    // printf ignores l on floating conversions, so the double goes straight through; L needs a
    // long double argument.
    if (c.length.empty() || c.length == "l") return Printf(f, value);
    if (c.length == "L") return Printf(f, static_cast<long double>(value));
    return {};
}

// A throw from the widget leaves it empty rather than stale, and nothing escapes.
void SetText(QLineEdit* edit, const std::string& text) {
    try {
        edit->setText(QString::fromStdString(text));
    } catch (...) {
        try { edit->setText(QString()); } catch (...) {}
    }
}

void SetText(QComboBox* combo, const std::string& text) {
    try {
        const QString t = QString::fromStdString(text);
        // An editable combo takes the text itself; otherwise the item matching it
        // case-insensitively is chosen, and no match selects nothing since findText returns -1.
        if (combo->isEditable())
            combo->setEditText(t);
        else
            combo->setCurrentIndex(combo->findText(t, Qt::MatchFixedString));
    } catch (...) {
        try { combo->setCurrentIndex(-1); } catch (...) {}
    }
}

}  // namespace sysutil_detail

// A read-only edit never counts as being edited, so it always refreshes.
bool IsBeingEdited(const QLineEdit* edit) { return edit && !edit->isReadOnly() && IsFocused(edit); }
bool IsBeingEdited(const QComboBox* combo) { return combo && IsFocused(combo); }

void SetCounterText(QLineEdit* edit, const void* counter, const std::string& format) {
    if (!edit || !counter || IsBeingEdited(edit)) return;
    sysutil_detail::SetText(edit, FormatValue(format, static_cast<double>(CounterToFloat(counter))));
}

std::string MinutesToText(uint32_t m) {
    // The day count wraps at 65536, and hours and minutes are of the remaining day: 1505 minutes
    // give day 1 and 01:05.
    return Printf("%d-сут %02d:%02d", int(uint16_t(m / 1440)), int((m % 1440) / 60), int(m % 60));
}

// Hours do not wrap at 24: 1505 minutes give 25:05.
std::string MinutesToClock(uint32_t m) { return Printf("%02d:%02d", int(m / 60), int(m % 60)); }

void SetMinutesText(QLineEdit* edit, uint32_t minutes) {
    if (edit && !IsBeingEdited(edit)) sysutil_detail::SetText(edit, MinutesToText(minutes));
}

void SetClockText(QLineEdit* edit, uint32_t minutes) {
    if (edit && !IsBeingEdited(edit)) sysutil_detail::SetText(edit, MinutesToClock(minutes));
}

namespace {

// '0'..'9' continue with 'A'; characters compare as signed 8-bit values.
char BitSymbol(char first, int bit) {
    const signed char f = static_cast<signed char>(first);
    signed char c = static_cast<signed char>(f + bit);
    // From '0', bit 10 gives ':', which the jump of 7 turns into 'A'; a first symbol past '9'
    // never jumps.
    if (c > '9' && f <= '9') c = static_cast<signed char>(c + 7);
    return static_cast<char>(c);
}

// Unset bits show '-', and reversed puts bit 0 at the right end: mask 0b101, count 4, first '0'
// give "0-2-" or "-2-0".
std::string BitsText(uint32_t mask, int count, char first, bool reversed) {
    if (count < 0) count = 0;
    if (count > 32) count = 32;
    std::string out(size_t(count), '-');
    for (int i = 0; i < count; ++i)
        if (mask & (uint32_t(1) << i)) out[size_t(reversed ? count - 1 - i : i)] = BitSymbol(first, i);
    return out;
}

}  // namespace

std::string BitsToText(uint32_t mask, int count, char first) { return BitsText(mask, count, first, false); }
std::string BitsToTextReversed(uint32_t mask, int count, char first) { return BitsText(mask, count, first, true); }

void SetEditChars(QLineEdit* edit, const void* field, int n) {
    if (!edit || IsBeingEdited(edit)) return;
    const char* p = static_cast<const char*>(field);
    // Reads up to n bytes, stopping at the first zero, so a field filled to full width needs no
    // terminator; a null field shows empty text.
    size_t len = 0;
    if (p)
        while (len < size_t(n > 0 ? n : 0) && p[len]) ++len;
    try {
        edit->setText(Cp1251ToQString(std::string_view(p ? p : "", len)));
    } catch (...) {}
}

bool GetEditChars(const QLineEdit* edit, void* field, int n) {
    if (!edit || !field || n < 0) return false;
    const std::string bytes = QStringToCp1251(edit->text());
    // Text longer than the field, counted in Windows-1251 bytes, leaves the field untouched.
    if (bytes.size() > size_t(n)) return false;
    std::memcpy(field, bytes.data(), bytes.size());
    // The rest is zero-filled; text of exactly n bytes leaves no terminator.
    std::memset(static_cast<char*>(field) + bytes.size(), 0, size_t(n) - bytes.size());
    return true;
}

double TextToFloat(const std::string& text) {
    if (text.empty()) return 0;
    // Commas become points so either decimal separator is read; text after the number is ignored,
    // so "1,5V" gives 1.5, and text with no number gives 0.
    std::string t = text;
    for (char& ch : t)
        if (ch == ',') ch = '.';
    TCLocaleScope c;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    return end == t.c_str() ? 0 : v;
}

// As sscanf "%d" reads it: the leading number, wrapped to 32 bits.
int32_t TextToInt(const std::string& text) {
    TCLocaleScope c;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Values past the long long range saturate first; the low 32 bits are kept, so "4294967297"
    // gives 1 and "-1" read by TextToUInt gives 4294967295.
    return end == text.c_str() ? 0 : int32_t(uint32_t(uint64_t(v)));
}

// As sscanf "%u": a minus sign negates in unsigned arithmetic.
uint32_t TextToUInt(const std::string& text) {
    TCLocaleScope c;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : uint32_t(v);
}

// A null widget reads as empty text, so the Get helpers return 0 for it.
static std::string TextOf(const QLineEdit* e) { return e ? e->text().toStdString() : std::string(); }
static std::string TextOf(const QComboBox* c) { return c ? c->currentText().toStdString() : std::string(); }

double GetEditFloat(const QLineEdit* edit) { return TextToFloat(TextOf(edit)); }
int32_t GetEditInt(const QLineEdit* edit) { return TextToInt(TextOf(edit)); }
uint32_t GetEditUInt(const QLineEdit* edit) { return TextToUInt(TextOf(edit)); }
double GetComboFloat(const QComboBox* combo) { return TextToFloat(TextOf(combo)); }
int32_t GetComboInt(const QComboBox* combo) { return TextToInt(TextOf(combo)); }
uint32_t GetComboUInt(const QComboBox* combo) { return TextToUInt(TextOf(combo)); }

int GetComboIndex(const QComboBox* combo) {
    if (!combo) return 0;
    const int i = combo->currentIndex();
    // No current item, or no combo, reads as index 0.
    return i < 0 ? 0 : i;
}

void SetComboIndex(QComboBox* combo, int n) {
    if (!combo || IsBeingEdited(combo)) return;
    // An index out of range clears the selection.
    combo->setCurrentIndex(n >= 0 && n < combo->count() ? n : -1);
}

uint8_t CheckBoxesToBits(QCheckBox* b0, QCheckBox* b1, QCheckBox* b2, QCheckBox* b3, QCheckBox* b4,
                         QCheckBox* b5, QCheckBox* b6, QCheckBox* b7) {
    QCheckBox* const boxes[8] = {b0, b1, b2, b3, b4, b5, b6, b7};
    uint8_t bits = 0;
    // b0 is bit 0; a null box counts as unchecked.
    for (int i = 0; i < 8; ++i)
        if (boxes[i] && boxes[i]->isChecked()) bits |= uint8_t(1u << i);
    return bits;
}

void BitsToCheckBoxes(uint8_t flags, bool skipWhenFocused, QCheckBox* b0, QCheckBox* b1, QCheckBox* b2,
                      QCheckBox* b3, QCheckBox* b4, QCheckBox* b5, QCheckBox* b6, QCheckBox* b7) {
    QCheckBox* const boxes[8] = {b0, b1, b2, b3, b4, b5, b6, b7};
    // When any box has focus none is changed, so the group is never half-updated.
    if (skipWhenFocused)
        for (QCheckBox* b : boxes)
            if (b && IsFocused(b)) return;
    for (int i = 0; i < 8; ++i)
        if (boxes[i]) boxes[i]->setChecked(flags & (1u << i));
}

bool AllBytesEqual(const void* buffer, uint8_t value, size_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    for (size_t i = 0; i < length; ++i)
        if (p[i] != value) return false;
    return true;
}
