#pragma once
#include <QColor>
#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "services/chaneltypes.h"

class QLineEdit;
class QWidget;

namespace devcommon {

// Finds a control of a frame by its objectName (null when there is none).
using TControlLookup = std::function<QWidget*(const QString& name)>;
// A register of a frame's images by its number (30001.. input, 40001.. holding).
using TRegisterAccess = std::function<uint16_t&(uint16_t reg)>;

// 32-bit values over two registers of an image in host order.
uint32_t RegisterU32(const TRegisterAccess& reg, uint16_t at);
float RegisterFloat(const TRegisterAccess& reg, uint16_t at);

// ---- showing answered windows --------------------------------------------------

// How a register value reaches its control.
enum TValueKind : uint8_t { vkU16, vkI16, vkU32, vkFloat };
enum TShowAs : uint8_t {
    saText,      // SetControlText with the format, after the scale
    saIndex,     // item index of a combo
    saErrIndex,  // item index, the font red while not 0
    saBits,      // BitFlags of a bit editor
    saTicked,    // check box ticked when not 0
    saPosition,  // an up-down's position, shown in its edit unless the engineer is typing there
    saPlaced,    // an up-down's position or a progress bar's, placed whatever the focus
    saDotted,    // IPv4 address, first part in the lowest byte
};

// One value of an answered window: the answer's id, the register, its coding,
// the control and how it is shown.
struct TShowRow {
    TRequestId Id;
    uint16_t Register;
    TValueKind Kind;
    QString Control;
    TShowAs As;
    double Scale;
    const char* Format;
};

// Rows for a family of controls: pattern filled with first.., registers reg, reg + step, ...
void Family(std::vector<TShowRow>& rows, TRequestId id, uint16_t reg, int step, TValueKind kind,
            const char* pattern, int first, int count, TShowAs as, double scale = 1, const char* format = "");

// A fixed-length text of the image shown in an edit.
struct TCharsRow {
    TRequestId Id;
    uint16_t Register;
    int Bytes;
    const char* Control;
};

// Shows every row of id, in table order, through the guarded setters (an
// edit the engineer is typing in keeps its text).
void ShowRows(const std::vector<TShowRow>& rows, TRequestId id, const TControlLookup& lookup,
              const TRegisterAccess& reg);
void ShowChars(const std::vector<TCharsRow>& rows, TRequestId id, const TControlLookup& lookup,
               const TRegisterAccess& reg);

// Whether the widget or one of its children has the input focus.
bool HasFocus(const QWidget* w);
// Text colour of an edit, a combo or a label.
void SetTextColor(QWidget* w, const QColor& c);

// ---- writes ----------------------------------------------------------------------

// A value of a write that is out of range: its message ends the write.
[[noreturn]] void Refuse(const char* message);

// The text a password edit shows after a read instead of the password.
inline constexpr const char* PasswordPlaceholder = "********";

// A whole number on its way to a checked store. Only a 64-bit value or a
// constant converts to it: a narrower variable may already have been cut, so
// passing one does not compile (widen it where it is read, not where it is
// stored).
class TWideValue {
public:
    template <class T>
        requires std::is_integral_v<T> && std::is_signed_v<T> && (sizeof(T) == 8)
    constexpr TWideValue(T v) : V(v) {}
    consteval TWideValue(int v) : V(v) {}
    template <class T>
        requires std::is_arithmetic_v<T> && (!(std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8))
    TWideValue(T) = delete;
    constexpr int64_t Value() const { return V; }

private:
    int64_t V;
};

// Signed or unsigned width of a field a scaled value goes to.
enum TFieldWord : uint8_t { fwU8, fwI8, fwU16, fwI16, fwU32, fwI32 };
// How a scaled value becomes whole: half away from zero, or a half added and
// the fraction cut (the instruments' own rule for some fields).
enum TRounding : uint8_t { rdNearest, rdHalfUpCut };
// Whether the typed real is taken as typed or as the single a model reads it as.
enum TTypedAs : uint8_t { taDouble, taSingle };

// A whole number of a real, the fraction cut; beyond what any field holds it
// saturates (NaN as the largest), so a checked store still refuses it.
int64_t WholeOf(double x);

// The range message every checked store gives.
std::string RangeMessage(const std::string& field, const std::string& lo, const std::string& hi);

// Reads typed values from a frame's controls and stores them into its holding
// image in host order. Every store is checked: a value that does not fit its
// register(s) or field refuses the write with a range message naming the field
// (the control's caption where there is one) instead of going out cut. The
// refusal waits for Finish(), so a write whose own checks come after its stores
// (and read the stored registers back) still gives its own message first; call
// Finish() before sending. Signed fields take I16/SignedByte, so their negative
// values fit. The stores take full-width values only (TWideValue, double).
class THoldingWriter {
public:
    THoldingWriter(TRegisterAccess reg, TControlLookup lookup) : Reg(std::move(reg)), Lookup(std::move(lookup)) {}

    // Refuses the write when a store did not fit.
    void Finish() const;
    // The range message of the first store that did not fit, empty when all fit.
    const std::string& Refusal() const { return Refused; }

    // field names the value in the range message; null names the register.
    void U16(uint16_t reg, TWideValue v, const char* field = nullptr);
    // -32768..32767, stored as two's complement.
    void I16(uint16_t reg, TWideValue v, const char* field = nullptr);
    void U32(uint16_t reg, TWideValue v, const char* field = nullptr);
    // 0..255 into the low or high byte of reg; the other byte is kept.
    void Byte(uint16_t reg, bool high, TWideValue v, const char* field = nullptr);
    // A signed byte (-128..127) stored as two's complement into the low or high byte.
    void SignedByte(uint16_t reg, bool high, TWideValue v, const char* field = nullptr);
    // Any value refused outside lo..hi, then stored into `bits` bits (8, 16 or 32) from reg.
    void Ranged(uint16_t reg, TWideValue v, int64_t lo, int64_t hi, int bits, const char* field = nullptr);
    // A single-precision real over two registers; a value that is not finite or
    // lies beyond the single's range is refused. Returns the single stored,
    // for the write's own checks.
    float Float(uint16_t reg, double v, const char* field = nullptr);
    template <class T>
        requires std::is_arithmetic_v<T> && (!std::is_same_v<T, double>)
    float Float(uint16_t, T, const char* = nullptr) = delete;
    // The real typed in an edit into two registers, named by the edit's caption.
    float EditFloat(uint16_t reg, const QString& edit);
    // The real typed in edit times scale (100 for hundredths, 1000 for
    // thousandths, ...), made whole by rounding, into a field of `word` width
    // at reg (a byte field into the low byte). Outside the field's range the
    // write is refused with the range message in typed units. Returns the
    // whole number, for the write's own checks.
    int64_t Scaled(uint16_t reg, const QString& edit, double scale, TFieldWord word,
                   TRounding rounding = rdNearest, TTypedAs as = taDouble);
    // A clock into six registers from reg: year - 2000, month, day, hour, minute, second.
    void Clock(uint16_t reg, const QDate& date, const QTime& time);
    // The unsigned value typed in an edit into one (EditU16) or two (EditU32) registers.
    void EditU16(uint16_t reg, const QString& edit);
    void EditU32(uint16_t reg, const QString& edit);
    // The edit's text as Windows-1251 bytes into `bytes` bytes from reg on; a
    // longer text refuses the write with tooLong.
    void Text(uint16_t reg, const char* edit, int bytes, const char* tooLong);
    // Text() for a password edit. After a read the edit shows a placeholder, not
    // the password: while it still does, the password bytes the image holds go
    // out only when the instrument itself answered them (SetAnswered); else the
    // password is left out of the write (LeftOut). Returns whether the typed
    // password was stored.
    bool Password(uint16_t reg, const char* edit, int bytes, const char* tooLong);
    // Tells which holding registers hold what the instrument answered.
    void SetAnswered(std::function<bool(uint16_t reg)> answered) { Answered = std::move(answered); }

    // Registers a store left out of the write, and why: a sender skips them,
    // and refuses with the reason when nothing else is left.
    struct TLeftOut {
        uint16_t Register = 0;
        uint16_t Count = 0;
        std::string Reason;
        // What the confirmation of a write without them says instead.
        std::string Unwritten;
    };
    const TLeftOut& LeftOut() const { return Omitted; }

    QLineEdit* Edit(const QString& name) const;
    // Typed whole value of an edit, wide enough that a too large or negative
    // value is seen by the checked stores instead of wrapping.
    int64_t UInt(const QString& name) const;
    double Real(const QString& name) const;
    int64_t Index(const QString& name) const;
    int64_t Check(const QString& name) const;
    int64_t Bits(const QString& name) const;
    // Hours × 60 + minutes of a time picker.
    int64_t Minutes(const QString& name) const;

    // The caption the range message gives a control: its row's label, else its name.
    QString FieldName(const QString& control) const;

private:
    void SignedOrNot(uint16_t reg, bool high, int64_t v, int64_t lo, int64_t hi, const char* field);
    // Keeps the message of the first value that did not fit; false when v fits.
    bool OutOfRange(uint16_t reg, int64_t v, int64_t lo, int64_t hi, const char* field);
    void Refuses(const std::string& message);

    TRegisterAccess Reg;
    TControlLookup Lookup;
    std::function<bool(uint16_t reg)> Answered;
    std::string Refused;
    TLeftOut Omitted;
};

}  // namespace devcommon
