// The pages of the КЛР-Н130 frame that are its own: the outputs, the ports,
// modem and filter, the Internet pages and the diagnostics.
#include <QComboBox>
#include <QLineEdit>

#include "devices/common/pagebuilder.h"
#include "devices/klr130/klr130frame.h"

namespace KLR_130_namespace {

using devcommon::TPageBuilder;
using namespace devcommon::klr;

void TKLR130_Frame::BuildPages(const std::vector<QWidget*>& inner)
{
    BuildFamilyPages(inner, {.SystemErrorBits = 13, .Outputs = 3, .FrequencyOutput = true, .OneChanelWrite = false,
                             .ArchiveKindsTicked = false});

    // 12: outputs.
    {
        TPageBuilder b(inner[pgOutputs]);
        OutputControls(b, 3, 13);
        OutputConditions(b, 2);
        b.Group("Частотные выходы");
        b.Columns({"Формула", "Параметр 1 (П1)", "Параметр 2 (П2)", "Коэффициент 1 (К1)", "Коэффициент 2 (К2)"});
        for (int n = 1; n <= 2; ++n)
            b.Row(QString("DOUT%1").arg(n),
                  {NamedCombo(QString("FreqFormula%1").arg(n)), NamedCombo(QString("Param1Freq%1").arg(n)),
                   NamedCombo(QString("Param2Freq%1").arg(n)), NamedEdit(QString("Koef1Freq%1").arg(n)),
                   NamedEdit(QString("Koef2Freq%1").arg(n))});
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetOutputSetup", "GetOutputSetup");
        b.Finish();
    }

    // 13: ports, modem, filter.
    {
        TPageBuilder b(inner[pgSetupPage]);
        b.Group("Порт 1");
        b.UpDownEdit("Сетевой адрес", "NetAddress", "UpDownNetAddress", 1, 255);
        b.Combo("Режим порта", "InterfaseMode");
        b.UpDownEdit("Задержка таймаута (мс)", "PacketDelay", "UpDownPacketDelay", 0, 255);
        b.Button(SetCaption, "UartButton1");
        b.GroupBelow("Порт 2");
        b.UpDownEdit("Сетевой адрес", "NetAddress2", "UpDownNetAddress2", 1, 255);
        b.UpDownEdit("Задержка таймаута (мс)", "PacketDelay2", "UpDownPacketDelay2", 0, 255);
        b.Button(SetCaption, "UartButton2");
        b.Group("Модем");
        b.Edit("Строка инициализации", "ModemInitString", 260);
        b.UpDownEdit("Число звонков", "RingCount", "UpDownRingCount", 0, 255);
        b.Time("Время захвата", "StartLineCapture", "HH:mm");
        b.Time("Время освобождения", "StopLineCapture", "HH:mm");
        b.Button(SetCaption, "ModemSetupButton");
        b.GroupBelow("Фильтр расхода");
        b.UpDownEdit("Глубина фильтра", "ExpenseFilter", "UpDownExpenseFilter", 1, 16);
        b.Edit("Коэффициент сброса", "ResetFilterKoef", 100);
        b.Button(SetCaption, "FilterSetupButton");
        ReadFooter(b, "GetSetupButton");
    }

    // 14: Internet and UDP channel.
    {
        TPageBuilder b(inner[pgSetupPage1]);
        b.Group("Подключение к интернету");
        b.Combo("GSM Оператор", "ProviderNames");
        b.Edit("APN (точка входа)", "ApnString", 220);
        b.Edit("Номер телефона провайдера", "ProviderNumber", 160);
        b.Edit("Логин", "Login", 160);
        b.Edit("Пароль", "PPPPassword", 160)->setEchoMode(QLineEdit::Password);
        b.Button(SetCaption, "SetInternetParam");
        b.Group("UDP канал");
        b.Edit("IP адрес сервера", "IpServerAddr", 160);
        b.Edit("UDP порт сервера", "UdpServerPort", 80);
        b.Edit("UDP порт прибора", "UdpDevicePort", 80);
        b.Edit("Интервал удержания, cек", "UdpChanelInterval", 80);
        b.Edit("Попытки удержания канала", "UdpChanelAttempt", 80);
        b.Check("Любой вход. IP", "AnyIPCheckBox");
        b.Button(SetCaption, "SetUdpParam");
        ReadFooter(b, "GetSetupButton1");
    }

    // 15: Internet schedule, events, modem auto-reset.
    {
        TPageBuilder b(inner[pgSetupPage2]);
        b.Group("Расписание подключения");
        b.Combo("Режим подключения", "PollTimetableMode");
        Mask(b, "Недельное  расписание", "WeekPollComboBox", 7);
        Mask(b, "Месячное расписание", "MonthPollComboBox", 31);
        b.Time("Начало", "StartPoll", "HH:mm");
        b.Time("Окончание", "StopPoll", "HH:mm");
        b.Edit("Пауза между подключениями, сек", "PollPause", 80);
        b.Button(SetCaption, "SetPollModeButton");
        b.GroupBelow("Автосброс модема");
        b.Edit("Интервал сторожевого таймера, мин", "WatchDogModemTimer", 80);
        b.Combo("Выход сброса", "AutoResetOut");
        b.Button(SetCaption, "SetAutoResetMode");
        b.Group("События подключения");
        EventMasks(b, "Gprs", 13, "Маска фл.внеш.событий");
        b.Check("Входящий звонок", "IncomingRingSense");
        b.Button(SetCaption, "SetPollEventButton");
        ReadFooter(b, "GetSetupButton2");
    }

    // 18: error counters, frequency outputs, Internet statistics.
    {
        TPageBuilder b(inner[pgDiagnostic]);
        b.Group("Счетчики системных ошибок");
        for (int i = 0; i < 12; ++i)
            b.Edit(QString("Ошибка %1").arg(i), qPrintable(QString("SysError%1").arg(i)), 90, true);
        b.Group("Частоты дискретных выходов");
        b.Edit("DOUT1 (Гц)", "FreqOut1", 110, true);
        b.Edit("DOUT2 (Гц)", "FreqOut2", 110, true);
        b.GroupBelow("Статистика интернет");
        b.Edit("IP адрес прибора", "IPAddressDevice", 130, true);
        b.Edit("IP адрес клиента", "IPAddressClient", 130, true);
        b.Edit("Принято за сессию", "GPRSSessionRx", 110, true);
        b.Edit("Передано за сессию", "GPRSSessionTx", 110, true);
        b.Edit("Принято всего", "GPRSTotalRx", 110, true);
        b.Edit("Передано всего", "GPRSTotalTx", 110, true);
        b.Buttons({{"Сброс счетчиков сессии", "ResetSessionGPRS"}, {"Сброс полных счетчиков", "ResetTotalGPRS"}});
        ReadFooter(b, "GetDiagnosticButton");
    }
}

}  // namespace KLR_130_namespace
