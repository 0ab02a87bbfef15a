// The pages of the КЛР-Н30 frame that are its own: the output, the ports
// and filter, and the error counters with the battery.
#include <QComboBox>
#include <QLineEdit>

#include "devices/kit/pages/pagebuilder.h"
#include "devices/klr30/klr30frame.h"

namespace KLR_30_namespace {

using devcommon::TPageBuilder;
using namespace devcommon::klr;

namespace {
// The reaction pages name each condition in short, in the order of the
// combos (the endings 0..9, A..V).
const char* const ChanelReactionCaptions[32] = {
    "Отказ ПР1", "Отказ ПР2", "Отказ ПР3", "Отказ ПР4",
    "g1>g_вп1", "g2>g_вп2", "g3>g_вп3", "g4>g_вп4",
    "gмин1<g1<gнп1", "gмин<g2<gнп2", "gмин3<g3<gнп3", "gмин<g4<gнп4",
    "g1<g_мин1", "g2<g_мин2", "g3<g_мин3", "g4<g_мин4",
    "Отказ ПТ1", "Отказ ПТ2", "Отказ ПТ3", "Отказ ПТ4",
    "t1>tвп1,<tнп1", "t2>tвп2,<tнп2", "t3>tвп3,<tнп3", "t4>tвп4,<tнп4",
    "Отказ ПД1", "Отказ ПД2", "Отказ ПД3", "Отказ ПД4",
    "P1>Pвп1,<Pнп1", "P2>Pвп2,<Pнп2", "P3>Pвп3,<Pнп3", "P4>Pвп4,<Pнп4",
};
const char* const ContureReactionCaptions[22] = {
    "Внеш.событие 1", "Внеш.событие 2", "t1 < tх", "t2 < tх",
    "t3 < tх", "t4 < tх", "dt1 < 0", "dt1 < dt_нп",
    "dt2 < 0", "dt2 < dt_нп", "g1*K>=g2>g1", "g2 > g1*K",
    "g2*K>=g1>g2", "g1 > g2*K", "g3*K>=g4>g3", "g4 > g3*K",
    "g4*K>=g3>g4", "g3 > g4*K", "Отказ ПР5", "g5 > g_вп5",
    "gмин5<g5<gнп5", "g5 < g_мин5",
};
}  // namespace

// Lets the family build all the shared pages from the options first, then fills in the three pages
// this model owns, chosen by their position in inner.
void TKLR30_Frame::BuildPages(const std::vector<QWidget*>& inner)
{
    // The 15 hardware error bits agree with vocab::SystemNsCount. The two caption tables go to the
    // family's reaction pages, and their sizes, 32 and 22, are the reaction counts that Write
    // stores.
    BuildFamilyPages(inner, {.SystemErrorBits = 15, .Outputs = 1, .FrequencyOutput = false, .OneChanelWrite = true,
                             .ArchiveKindsTicked = true, .SeasonFormat = "dd MMMM",
                             .ChanelReactionCaptions = ChanelReactionCaptions,
                             .ContureReactionCaptions = ContureReactionCaptions});

    // 12: the output.
    {
        // The page for the single discrete output: its controls and conditions, a timetable, and
        // the set and get buttons.
        TPageBuilder b(inner[pgOutputs]);
        // Passes the same output count of 1 and the same 15 error bits as the options above.
        OutputControls(b, 1, 15, "Маска аппар. НС");
        OutputConditions(b, 1);
        b.NewRow();
        b.Group("Таймер");
        b.Combo("Режим", "DoutTimetableMode");
        // Week and month masks of 7 and 31 bits. Write stores the first as a 16-bit value at 40260
        // and the second as a 32-bit value at 40261, because 31 bits do not fit in one register.
        Mask(b, "Недельное  расписание", "WeekDoutComboBox", 7);
        Mask(b, "Месячное расписание", "MonthDoutComboBox", 31);
        // Both times are shown as hours and minutes. Write turns them into minutes for 40263 and
        // 40264.
        b.Time("Начало", "StartDoutTime", "HH:mm");
        b.Time("Окончание", "StopDoutTime", "HH:mm");
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetOutputSetup", "GetOutputSetup");
        b.Finish();
    }

    // 13: ports and flow filter.
    {
        // Each port's address and delay edit names are the ones Write reads: port 1 at 40238 and
        // 40239, port 2 at 40240 and 40241.
        TPageBuilder b(inner[pgSetupPage]);
        b.Group("Порт 1");
        // The arrows keep the network address within 1..255 and the delay within 0..255.
        b.UpDownEdit("Сетевой адрес", "NetAddress", "UpDownNetAddress", 1, 255);
        b.UpDownEdit("Задержка таймаута (мс)", "PacketDelay", "UpDownPacketDelay", 0, 255);
        b.Button(SetCaption, "UartButton1");
        b.Group("Порт 2");
        b.UpDownEdit("Сетевой адрес", "NetAddress2", "UpDownNetAddress2", 1, 255);
        b.UpDownEdit("Задержка таймаута (мс)", "PacketDelay2", "UpDownPacketDelay2", 0, 255);
        b.Button(SetCaption, "UartButton2");
        b.Group("Фильтр расхода");
        // The filter depth has its own small range, 1..4. The reset factor is a plain edit with no
        // arrows.
        b.UpDownEdit("Глубина фильтра", "ExpenseFilter", "UpDownExpenseFilter", 1, 4);
        b.Edit("Коэффициент сброса", "ResetFilterKoef", 100);
        b.Button(SetCaption, "FilterSetupButton");
        ReadFooter(b, "GetSetupButton");
    }

    // 18: error counters and battery.
    {
        // The page reads only: the family's error counters and three battery voltages, refreshed
        // by the footer's read button.
        TPageBuilder b(inner[pgDiagnostic]);
        SystemErrorCounters(b);
        b.Group("Напряжение батареи");
        b.Edit("Без нагрузки", "BatteryNotLoad", 90, true);
        b.Edit("С нагрузкой", "BatteryOnLoad", 90, true);
        b.Edit("Минимальное", "BatteryMin", 90, true);
        ReadFooter(b, "GetDiagnosticButton");
    }
}

}  // namespace KLR_30_namespace
