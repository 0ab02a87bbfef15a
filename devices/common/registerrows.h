#pragma once
#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/services/chaneltypes.h"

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
    saPlaced,    // an up-down's position, placed whatever the focus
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

// Reads typed values from a frame's controls and stores them into its holding
// image in host order.
class THoldingWriter {
public:
    THoldingWriter(TRegisterAccess reg, TControlLookup lookup) : Reg(std::move(reg)), Lookup(std::move(lookup)) {}

    void U16(uint16_t reg, uint32_t v) { Reg(reg) = uint16_t(v); }
    void U32(uint16_t reg, uint32_t v);
    void Float(uint16_t reg, float f);
    // The edit's text as Windows-1251 bytes into `bytes` bytes from reg on; a
    // longer text refuses the write with tooLong.
    void Text(uint16_t reg, const char* edit, int bytes, const char* tooLong);

    QLineEdit* Edit(const QString& name) const;
    uint32_t UInt(const QString& name) const;
    float Real(const QString& name) const;
    uint32_t Index(const QString& name) const;
    uint32_t Check(const QString& name) const;
    uint32_t Bits(const QString& name) const;
    // Hours × 60 + minutes of a time picker.
    uint32_t Minutes(const QString& name) const;

private:
    TRegisterAccess Reg;
    TControlLookup Lookup;
};

}  // namespace devcommon
