// The GPRS operator presets of the КЛР-Н130 frame.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <initializer_list>

#include "app/controls/custombitedit.h"
#include "app/controls/drawthermosheme.h"
#include "app/controls/goodtable.h"
#include "app/services/services.h"
#include "app/util/klrutil.h"
#include "app/util/sysutil.h"
#include "devices/klr130/klr130frame.h"
#include "devices/klr130/klr130vocab.h"

namespace KLR_130_namespace {

namespace {
// Gives -1 for a missing combo, as for one with no current item.
int ItemOf(const QComboBox* combo) { return combo ? combo->currentIndex() : -1; }
}  // namespace

void TKLR130_Frame::ProviderNamesChange()
{
    // Fills the four dial-up fields with the chosen operator's preset, field k coming from
    // GetGprsPreset(op, k). op can be -1 when nothing is chosen.
    const int op = ItemOf(Control<QComboBox>("ProviderNames"));
    const char* const fields[4] = {"ApnString", "ProviderNumber", "Login", "PPPPassword"};
    for (int k = 0; k < 4; ++k)
        if (auto* e = Control<QLineEdit>(fields[k])) e->setText(QString::fromStdString(GetGprsPreset(op, k)));
}

}  // namespace KLR_130_namespace
