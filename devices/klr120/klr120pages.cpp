// The pages of the КЛР-Н120 frame that are its own: the outputs, the ports,
// modem and filter, the internet pages and the error counters.
#include <QComboBox>
#include <QLineEdit>

#include "widgets/biteditcombobox.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/klr120/klr120frame.h"

namespace KLR_120_namespace {

using devcommon::TPageBuilder;
using namespace devcommon::klr;

namespace {
// Thirteen system error bits, the same count as vocab::SystemNsCount. The family pages, the output
// masks and the schedule page's event masks all take this one value, so they show the same set of
// hardware NS flags.
constexpr int SystemErrorBits = 13;
}  // namespace

// The family builds its shared pages first. This then fills the pages only this model has, found
// by their TOnePage positions, so inner must hold an entry for each position used below.
void TKLR120_Frame::BuildPages(const std::vector<QWidget*>& inner)
{
    BuildOnePages(inner, {.SystemErrorBits = SystemErrorBits, .FrequencyOutput = true, .MeasurePeriod = false,
                          .ClearProgressMaximum = 30, .SeasonFormat = "dd MMMM", .RowNames = false});

    // 11: outputs.
    {
        TPageBuilder b(inner[opOutputs]);
        b.Group("Регистр управления дискретными выходами");
        // The 2 matches the two outputs, DOUT1 and DOUT2, that the mode combos below name.
        Mask(b, "", "OutputRegister", 2);
        b.Button(SetCaption, "SetOutputRegs");
        b.GroupBelow("Режимы выходов");
        Mask(b, "Инверсия выходов", "OutputPolarity", 2);
        b.Combo("Режим выхода DOUT1", "ModeDOUT1");
        b.Combo("Режим выхода DOUT2", "ModeDOUT2");
        b.Group("Маски выхода");
        devcommon::klrone::OneEventMasks(b, "Out", SystemErrorBits, "Маска фл.внеш.соб.", "НС тепловой системы",
                                         "Маска аппартных НС");
        b.NewRow();
        devcommon::klrone::OneOutputCondition(b, "Условие выхода");
        b.NewRow();
        b.Group("Частотный выход DOUT1");
        // The titles pair by position with the five controls of the next row. These are the names
        // the data file binds under "OutFreq" and request 40 stores at 40200..40205.
        b.Columns({"Формула", "Параметр 1 (П1)", "Параметр 2 (П2)", "Коэффициент 1 (К1)", "Коэффициент 2 (К2)"});
        b.Row("", {NamedCombo("FreqFormula"), NamedCombo("Param1Freq"), NamedCombo("Param2Freq"),
                   NamedEdit("Koef1Freq"), NamedEdit("Koef2Freq")});
        b.NewRow();
        b.Group("");
        // SetOutputSetup sends write request 40, and GetOutputSetup is among the frame's read
        // buttons.
        SetButtons(b, "SetOutputSetup", "GetOutputSetup");
        b.Finish();
    }

    // 12: ports, modem, filter; 13: internet and UDP channel; 14: connection
    // schedule, events, modem auto-reset.
    BuildPortsModemFilterPage(inner[opSetupPage]);
    BuildInternetPage(inner[opSetupPage1]);
    BuildSchedulePage(inner[opSetupPage2], {"Расписание подключения к интернету", "События подключения к интернету",
                                            SystemErrorBits, devcommon::klrone::OneMaskBits});

    // 16: error counters, the frequency output, internet statistics.
    {
        TPageBuilder b(inner[opDiagnostic]);
        SystemErrorCounters(b);
        b.Group("Частота дискретного выхода");
        // FreqOut1 is filled from input register 30142 when the answer to request 23 arrives.
        b.Edit("DOUT1 (Гц)", "FreqOut1", 110, true);
        InternetStatistics(b);
        ReadFooter(b, "GetDiagnosticButton");
    }
}

}  // namespace KLR_120_namespace
