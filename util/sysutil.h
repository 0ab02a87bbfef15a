#pragma once
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

class QCheckBox;
class QComboBox;
class QLineEdit;

// Value <-> control text helpers shared by every device frame. They keep no
// state, never show a message and never throw; a null control is ignored
// (readers give 0). Text is UTF-8; numbers follow the C library's rules in
// the "C" locale whatever the process locale is.

// The engineer is typing into the control, so a poll must not overwrite it:
// an edit box that is not read-only and has the focus, a combo box with the focus.
bool IsBeingEdited(const QLineEdit* edit);
bool IsBeingEdited(const QComboBox* combo);

namespace sysutil_detail {
// value holds the bits of an integer of `bits` (32 or 64) width.
std::string FormatInteger(const std::string& format, uint64_t value, bool isSigned, int bits);
std::string FormatReal(const std::string& format, double value);
void SetText(QLineEdit* edit, const std::string& text);
void SetText(QComboBox* combo, const std::string& text);
}  // namespace sysutil_detail

// printf of one value. The value travels as a printf argument would (narrow
// integers widened to 32 bits, float to double; unsigned long counts as the
// 32-bit unsigned it is on the instruments' side). A format whose single
// conversion does not suit the value (or that has more than one, '*', %s, %n)
// gives "" instead of undefined behaviour. A format without a conversion is
// its own text.
template <class T>
std::string FormatValue(const std::string& format, T value) {
    static_assert(std::is_arithmetic_v<T>);
    if constexpr (std::is_floating_point_v<T>) {
        return sysutil_detail::FormatReal(format, static_cast<double>(value));
    } else if constexpr (sizeof(T) <= 4 || std::is_same_v<T, unsigned long>) {
        if constexpr (std::is_signed_v<T>)
            return sysutil_detail::FormatInteger(format, static_cast<uint64_t>(static_cast<int64_t>(value)), true, 32);
        else
            return sysutil_detail::FormatInteger(format, static_cast<uint32_t>(value), false, 32);
    } else {
        return sysutil_detail::FormatInteger(format, static_cast<uint64_t>(value), std::is_signed_v<T>, 64);
    }
}

// Shows the formatted value unless the control is being edited; "" when the
// format does not suit the value.
template <class T>
void SetControlText(QLineEdit* edit, T value, const std::string& format) {
    if (!edit || IsBeingEdited(edit)) return;
    sysutil_detail::SetText(edit, FormatValue(format, value));
}
// An editable combo takes the text as typed text; a list-only combo selects
// the item with that text (none when there is no such item).
template <class T>
void SetControlText(QComboBox* combo, T value, const std::string& format) {
    if (!combo || IsBeingEdited(combo)) return;
    sysutil_detail::SetText(combo, FormatValue(format, value));
}

// counter: 8 bytes, see TCounterValue (klrutil.h); integer part + fraction.
void SetCounterText(QLineEdit* edit, const void* counter, const std::string& format);
void SetMinutesText(QLineEdit* edit, uint32_t minutes);
void SetClockText(QLineEdit* edit, uint32_t minutes);

// "%d-сут %02d:%02d": days (modulo 65536), hours, minutes.
std::string MinutesToText(uint32_t minutes);
// "%02d:%02d": hours (not limited to 24) and minutes.
std::string MinutesToClock(uint32_t minutes);

// count (0..32) characters, bit 0 first: the bit's symbol when set, '-' when
// clear. Bit i's symbol is first + i, jumping from '9' to 'A'.
std::string BitsToText(uint32_t mask, int count, char first);
std::string BitsToTextReversed(uint32_t mask, int count, char first);

// A fixed field of n bytes of Windows-1251 text ending at its first zero byte.
void SetEditChars(QLineEdit* edit, const void* field, int n);
// false (field untouched) without an edit or when the text takes more than n
// Windows-1251 bytes; otherwise copies it and zero-fills the rest.
bool GetEditChars(const QLineEdit* edit, void* field, int n);

// Forgiving parsers: a comma reads as a point, leading blanks are skipped,
// the leading number is read and the rest ignored; no number gives 0.
double TextToFloat(const std::string& text);
int32_t TextToInt(const std::string& text);
uint32_t TextToUInt(const std::string& text);

double GetEditFloat(const QLineEdit* edit);
int32_t GetEditInt(const QLineEdit* edit);
uint32_t GetEditUInt(const QLineEdit* edit);
double GetComboFloat(const QComboBox* combo);
int32_t GetComboInt(const QComboBox* combo);
uint32_t GetComboUInt(const QComboBox* combo);

// Selected index, 0 when none.
int GetComboIndex(const QComboBox* combo);
// Selects item n, or no item when n is not below the item count; nothing
// while the combo has the focus.
void SetComboIndex(QComboBox* combo, int n);

// Bit i set when box i is given and checked.
uint8_t CheckBoxesToBits(QCheckBox* b0 = nullptr, QCheckBox* b1 = nullptr, QCheckBox* b2 = nullptr,
                         QCheckBox* b3 = nullptr, QCheckBox* b4 = nullptr, QCheckBox* b5 = nullptr,
                         QCheckBox* b6 = nullptr, QCheckBox* b7 = nullptr);
// Box i checked exactly when bit i is set; with skipWhenFocused nothing
// changes while one of the given boxes has the focus.
void BitsToCheckBoxes(uint8_t flags, bool skipWhenFocused, QCheckBox* b0 = nullptr, QCheckBox* b1 = nullptr,
                      QCheckBox* b2 = nullptr, QCheckBox* b3 = nullptr, QCheckBox* b4 = nullptr,
                      QCheckBox* b5 = nullptr, QCheckBox* b6 = nullptr, QCheckBox* b7 = nullptr);

// true when every byte equals value (also for length 0).
bool AllBytesEqual(const void* buffer, uint8_t value, size_t length);

// Both limits belong to the range; a NaN passes (the typed value is checked
// against limits, an unordered one is not "outside").
template <class T>
inline bool InRange(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
    return !(value < low || value > high);
}

// Halves away from zero; beyond the 32-bit range the result saturates, NaN gives 0.
int32_t RoundToInt(double x);

// Item index of a string list as UTF-8; the caller keeps index in range.
inline std::string GetItemText(const QStringList& list, int index) { return list.at(index).toStdString(); }
