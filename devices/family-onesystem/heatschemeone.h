#pragma once
#include <QString>
#include <cstdint>

#include "devices/kit/exchange/registerrows.h"

class QComboBox;
class QPainter;
class QRect;
class QWidget;

namespace devcommon {

// The heat-system page of the one-heat-system КЛР models and their
// current-values colouring: one scheme drop-down (ShemeConture) with the
// additional channel V3 (ChanelEnableV3), the formula and configuration the
// scheme gives, the look of the controls it uses and the picture. The models
// differ only in the holding register that keeps the scheme number.
class TOneHeatSchemeView {
public:
    static constexpr int PictureWidth = 433, PictureHeight = 169;

    TOneHeatSchemeView(TControlLookup lookup, TRegisterAccess reg, uint16_t schemeRegister);

    // OnChange of ShemeConture and OnClick of ChanelEnableV3: the chosen item
    // (65535 for none) goes to the scheme register, then the page follows it.
    // Also what a data-file load calls so the page shows the loaded scheme.
    void Change();
    // Paints item index of the ShemeConture list.
    void DrawItem(QComboBox* control, int index, QPainter& canvas, const QRect& rect, bool selected);
    // The picture of the scheme chosen in ShemeConture, its pipes as Configuration says.
    void Paint(QPainter& canvas);
    // Formula and configuration of the scheme in the scheme register; nothing
    // for a number past the eleven schemes.
    void ShowConfiguration();
    // The look of the controls the chosen scheme does or does not use.
    void EnableControls();
    // The current-values page from the input image (registers 30009..30072).
    void ShowCurrentParams();

private:
    template <class T = QWidget>
    T* Control(const QString& name) const;
    int ChosenScheme() const;
    bool V3Ticked() const;

    TControlLookup Lookup;
    TRegisterAccess Reg;
    uint16_t SchemeRegister;
};

}  // namespace devcommon
