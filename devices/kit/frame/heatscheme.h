#pragma once
#include <QObject>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "devices/kit/exchange/registerrows.h"

class QColor;
class QComboBox;
class QObject;
class QPainter;
class QRect;
class QWidget;

namespace devcommon {

// What every scheme view draws and colours with, in the platform's colours.
namespace schemedraw {
// A control the scheme uses looks as usual; one it does not use is greyed but
// stays editable.
void SetLook(QWidget* w, bool inUse);
// A current value the scheme does not use is shown in grey text.
void SetValueColour(QWidget* w, bool inUse);
// A filled rectangle in the brush colour; the right and bottom edge stay out.
void Fill(QPainter& canvas, int l, int t, int r, int b);
// The consumer between the supply (y 40) and return (y 90) lines, dx to the right.
void DrawConsumer(QPainter& canvas, int dx);
// The hot-water branch right of the consumer, with its arrow in colour.
void DrawReturnBranch(QPainter& canvas, int dx, const QColor& colour);
// An item of a scheme drop-down: aqua or the window colour unless selected.
void DrawItem(QPainter& canvas, const QRect& rect, const QString& text, bool selected, bool aqua);
}  // namespace schemedraw

// One scheme of a heat system: its configuration flags and the index of its heat formula.
struct TSchemeEntry {
    uint32_t Flags;
    uint8_t Formula;
};
constexpr int Sheme1Items = 31;  // entries 0..30: items of ShemeConture_1
constexpr int Sheme2Items = 24;  // entries 31..54: items of ShemeConture_2
extern const TSchemeEntry SchemeTable[Sheme1Items + Sheme2Items];
extern const uint32_t Q1FormulaFlags[14];
extern const uint32_t Q2FormulaFlags[13];

// The first digit of an item's scheme name (1..6); 0 for "Не исп." of heat system 2.
int SchemeGroup(int heatSystem, int item);
// Flags of the pair of items (i1 of heat system 1, i2 of heat system 2), bit 4 with V5.
uint32_t SchemeFlags(int i1, int i2, bool v5);

// The two-heat-system scheme page of the КЛР frames and its current-values
// colouring: the pairing of the two scheme drop-downs, the formulas and
// configuration bits, the look of the dependent controls and the picture.
// The models differ only in where the schemes stand in the holding image and
// whether the configuration is taken from that image or from the drop-downs.
class THeatSchemeView {
public:
    struct TOptions {
        uint16_t Scheme1Register;             // heat system 2 follows it
        bool ConfigurationFromRegisters;      // else from the drop-downs' items
    };
    THeatSchemeView(TControlLookup lookup, TRegisterAccess reg, TOptions options,
                    std::function<std::string(int)> vocabulary);

    // OnChange of ShemeConture_1/ShemeConture_2 and OnClick of ChanelEnableV5.
    void Change(QObject* sender);
    // Paints item index of a scheme drop-down's list.
    void DrawItem(QComboBox* control, int index, QPainter& canvas, const QRect& rect, bool selected);
    void Paint(QPainter& canvas);
    void ShowConfiguration();
    void EnableControls();
    // The current-values page from the input image (registers 30009..30113).
    void ShowCurrentParams();

private:
    QWidget* Control(const QString& name) const { return Lookup(name); }
    template <class T>
    T* Control(const QString& name) const
    {
        return qobject_cast<T*>(Lookup(name));
    }

    TControlLookup Lookup;
    TRegisterAccess Reg;
    TOptions Options;
    std::function<std::string(int)> Vocabulary;
};

// The paint box of a scheme picture (580 × 169 unless told) that paint draws
// onto its button-face background.
QWidget* NewShemePaintBox(std::function<void(QPainter&)> paint, QSize size = QSize(580, 169));
// Owner-drawn items of a scheme drop-down.
void SetShemeItemPainter(QComboBox* combo,
                         std::function<void(QComboBox*, int, QPainter&, const QRect&, bool)> draw);

}  // namespace devcommon
