// The pages of the КЛР-Н120 frame that are its own: the outputs, the ports,
// modem and filter, the internet pages and the error counters.
#include <QComboBox>
#include <QLineEdit>

#include "app/controls/biteditcombobox.h"
#include "devices/common/pagebuilder.h"
#include "devices/klr120/klr120frame.h"

namespace KLR_120_namespace {

using devcommon::TPageBuilder;
using namespace devcommon::klr;

namespace {
constexpr int SystemErrorBits = 13;
}  // namespace

void TKLR120_Frame::BuildPages(const std::vector<QWidget*>& inner)
{
    BuildOnePages(inner, {.SystemErrorBits = SystemErrorBits, .FrequencyOutput = true, .MeasurePeriod = false,
                          .ClearProgressMaximum = 30});

    // 11: outputs.
    {
        TPageBuilder b(inner[opOutputs]);
        b.Group("Регистр управления дискретными выходами");
        Mask(b, "", "OutputRegister", 2);
        b.Button(SetCaption, "SetOutputRegs");
        b.GroupBelow("Режимы выходов");
        Mask(b, "Инверсия выходов", "OutputPolarity", 2);
        b.Combo("Режим выхода DOUT1", "ModeDOUT1");
        b.Combo("Режим выхода DOUT2", "ModeDOUT2");
        b.Group("Маски выхода");
        devcommon::klrone::OneEventMasks(b, "Out", SystemErrorBits, "Маска фл.внеш.соб.");
        b.NewRow();
        b.Group("Условие выхода");
        b.Columns({"Условие", "Параметр 1 (П1)", "Параметр 2 (П2)", "Коэффициент (К)"});
        b.Row("", {NamedCombo("ComboCondition1"), NamedCombo("Param1Condition1"), NamedCombo("Param2Condition1"),
                   NamedEdit("Koef1Condition1")});
        b.NewRow();
        b.Group("Частотный выход DOUT1");
        b.Columns({"Формула", "Параметр 1 (П1)", "Параметр 2 (П2)", "Коэффициент 1 (К1)", "Коэффициент 2 (К2)"});
        b.Row("", {NamedCombo("FreqFormula"), NamedCombo("Param1Freq"), NamedCombo("Param2Freq"),
                   NamedEdit("Koef1Freq"), NamedEdit("Koef2Freq")});
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetOutputSetup", "GetOutputSetup");
        b.Finish();
    }

    // 12: ports, modem, filter.
    {
        TPageBuilder b(inner[opSetupPage]);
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

    // 13: internet and UDP channel.
    {
        TPageBuilder b(inner[opSetupPage1]);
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

    // 14: connection schedule, events, modem auto-reset.
    {
        TPageBuilder b(inner[opSetupPage2]);
        b.Group("Расписание подключения к интернету");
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
        b.Group("События подключения к интернету");
        devcommon::klrone::OneEventMasks(b, "Gprs", SystemErrorBits, "Маска фл.внеш.событий");
        b.Check("Входящий звонок", "IncomingRingSense");
        b.Button(SetCaption, "SetPollEventButton");
        ReadFooter(b, "GetSetupButton2");
    }

    // 16: error counters, the frequency output, internet statistics.
    {
        TPageBuilder b(inner[opDiagnostic]);
        ErrorCounters(b);
        b.Group("Частота дискретного выхода");
        b.Edit("DOUT1 (Гц)", "FreqOut1", 110, true);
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

}  // namespace KLR_120_namespace
