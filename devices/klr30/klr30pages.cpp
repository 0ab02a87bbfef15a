// The pages of the КЛР-Н30 frame that are its own: the output, the ports
// and filter, and the error counters with the battery.
#include <QComboBox>
#include <QLineEdit>

#include "devices/kit/pages/pagebuilder.h"
#include "devices/klr30/klr30frame.h"

namespace KLR_30_namespace {

using devcommon::TPageBuilder;
using namespace devcommon::klr;

void TKLR30_Frame::BuildPages(const std::vector<QWidget*>& inner)
{
    BuildFamilyPages(inner, {.SystemErrorBits = 15, .Outputs = 1, .FrequencyOutput = false, .OneChanelWrite = true,
                             .ArchiveKindsTicked = true, .SeasonFormat = "dd MMMM"});

    // 12: the output.
    {
        TPageBuilder b(inner[pgOutputs]);
        OutputControls(b, 1, 15, "Маска аппар. НС");
        OutputConditions(b, 1);
        b.NewRow();
        b.Group("Таймер");
        b.Combo("Режим", "DoutTimetableMode");
        Mask(b, "Недельное расписание", "WeekDoutComboBox", 7);
        Mask(b, "Месячное расписание", "MonthDoutComboBox", 31);
        b.Time("Включение", "StartDoutTime", "HH:mm");
        b.Time("Выключение", "StopDoutTime", "HH:mm");
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetOutputSetup", "GetOutputSetup");
        b.Finish();
    }

    // 13: ports and flow filter.
    {
        TPageBuilder b(inner[pgSetupPage]);
        b.Group("Порт 1");
        b.UpDownEdit("Сетевой адрес", "NetAddress", "UpDownNetAddress", 1, 255);
        b.UpDownEdit("Задержка таймаута (мс)", "PacketDelay", "UpDownPacketDelay", 0, 255);
        b.Button(SetCaption, "UartButton1");
        b.Group("Порт 2");
        b.UpDownEdit("Сетевой адрес", "NetAddress2", "UpDownNetAddress2", 1, 255);
        b.UpDownEdit("Задержка таймаута (мс)", "PacketDelay2", "UpDownPacketDelay2", 0, 255);
        b.Button(SetCaption, "UartButton2");
        b.Group("Фильтр расхода");
        b.UpDownEdit("Глубина фильтра", "ExpenseFilter", "UpDownExpenseFilter", 1, 4);
        b.Edit("Коэффициент сброса", "ResetFilterKoef", 100);
        b.Button(SetCaption, "FilterSetupButton");
        ReadFooter(b, "GetSetupButton");
    }

    // 18: error counters and battery.
    {
        static const char* const captions[12] = {
            "Сброс по питанию",          "Системный сброс (WATCHDOG)", "Отказ АЦП",
            "Отказ RTC",                 "Востановление данных в EEPROM", "Сбой данных в EEPROM",
            "Вост-е данных в DATAFLASH", "Сбой данных в DATAFLASH",    "Сбой данных во FLASH",
            "Вход в режим \"ПОВЕРКА\"",  "Вход в режим \"НАСТРОЙКА\"",  "Вход в режим \"КАЛИБРОВКА\"",
        };
        TPageBuilder b(inner[pgDiagnostic]);
        b.Group("Счетчики системных ошибок");
        for (int i = 0; i < 12; ++i) b.Edit(captions[i], qPrintable(QString("SysError%1").arg(i)), 90, true);
        b.Group("Напряжение батареи");
        b.Edit("Без нагрузки (В)", "BatteryNotLoad", 90, true);
        b.Edit("Под нагрузкой (В)", "BatteryOnLoad", 90, true);
        b.Edit("Минимальное (В)", "BatteryMin", 90, true);
        ReadFooter(b, "GetDiagnosticButton");
    }
}

}  // namespace KLR_30_namespace
