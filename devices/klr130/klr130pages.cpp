// The pages of the КЛР-Н130 frame that are its own: the outputs, the ports,
// modem and filter, the Internet pages and the diagnostics.
#include <QComboBox>
#include <QLineEdit>

#include "devices/kit/pages/pagebuilder.h"
#include "devices/klr130/klr130frame.h"

namespace KLR_130_namespace {

using devcommon::TPageBuilder;
using namespace devcommon::klr;

void TKLR130_Frame::BuildPages(const std::vector<QWidget*>& inner)
{
    BuildFamilyPages(inner, {.SystemErrorBits = 13, .Outputs = 3, .FrequencyOutput = true, .OneChanelWrite = false,
                             .ArchiveKindsTicked = false, .SeasonFormat = "ddMMMM"});

    // 12: outputs.
    {
        TPageBuilder b(inner[pgOutputs]);
        OutputControls(b, 3, 13, "Маска аппартных НС");
        OutputConditions(b, 2);
        // A column per output: five values side by side under their long
        // captions make the page a little wider than the default window holds.
        b.Group("Частотные выходы");
        b.Columns({"DOUT1", "DOUT2"});
        b.ComboRow("Формула", "FreqFormula%d", 1, 2);
        b.ComboRow("Параметр 1 (П1)", "Param1Freq%d", 1, 2);
        b.ComboRow("Параметр 2 (П2)", "Param2Freq%d", 1, 2);
        b.EditRow("Коэффициент 1 (К1)", "Koef1Freq%d", 1, 2);
        b.EditRow("Коэффициент 2 (К2)", "Koef2Freq%d", 1, 2);
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetOutputSetup", "GetOutputSetup");
        b.Finish();
    }

    // 13: ports, modem, filter; 14: internet and UDP channel; 15: internet
    // schedule, events, modem auto-reset.
    BuildPortsModemFilterPage(inner[pgSetupPage]);
    BuildInternetPage(inner[pgSetupPage1]);
    BuildSchedulePage(inner[pgSetupPage2], {"Расписание подключения", "События подключения", 13, {}});

    // 18: error counters, frequency outputs, Internet statistics.
    {
        TPageBuilder b(inner[pgDiagnostic]);
        SystemErrorCounters(b);
        b.Group("Частоты дискретных выходов");
        b.Edit("DOUT1 (Гц)", "FreqOut1", 110, true);
        b.Edit("DOUT2 (Гц)", "FreqOut2", 110, true);
        InternetStatistics(b);
        ReadFooter(b, "GetDiagnosticButton");
    }
}

}  // namespace KLR_130_namespace
