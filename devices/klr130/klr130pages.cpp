// The pages of the КЛР-Н130 frame, built in code from rows of controls.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/controls/biteditcombobox.h"
#include "app/controls/drawthermosheme.h"
#include "app/controls/goodtable.h"
#include "devices/common/pagebuilder.h"
#include "devices/klr130/klr130frame.h"
#include "devices/klr130/klr130vocab.h"

namespace KLR_130_namespace {

using devcommon::TPageBuilder;
using namespace devcommon::klr;

namespace {
const QString kRead = ReadCaption;
const QString kSet = SetCaption;
}  // namespace

void TKLR130_Frame::BuildPages(const std::vector<QWidget*>& inner)
{
    // 0: current values.
    {
        TPageBuilder b(inner[pgCurrentParam]);
        b.Group("Текущие параметры");
        b.Edit("Схема ТС1", "Sheme1Current", 0, true);
        b.Edit("Схема ТС2", "Sheme2Current", 0, true);
        b.Edit("Q1", "Q1Current", 0, true);
        b.Edit("Q2", "Q2Current", 0, true);
        b.Edit("W1", "W1Current", 0, true);
        b.Edit("W2", "W2Current", 0, true);
        b.Edit("Время работы ТС1", "TworkConture1", 0, true);
        b.Edit("Время работы ТС2", "TworkConture2", 0, true);
        b.Edit("Время работы V5", "TworkV5", 0, true);
        b.Edit("Общее время работы", "TotalWorkTime", 0, true);
        b.Edit("Время отключения питания", "TotalOffPowerTime", 0, true);
        b.GroupBelow("Холодная вода");
        b.Edit("tхв (°C)", "t_ColdWaterCurrent", 0, true);
        b.Edit("Pхв (кгс/см2)", "P_ColdWaterCurrent", 0, true);
        b.Edit("dt1 (°C)", "dt1Current", 0, true);
        b.Edit("dt2 (°C)", "dt2Current", 0, true);
        b.Group("Каналы");
        b.Columns({"1", "2", "3", "4", "5"});
        b.EditRow("G (т)", "G%dCurrent", 1, 4, true);
        b.EditRow("V (м3)", "V%dCurrent", 1, 5, true);
        b.EditRow("g (т/ч)", "g%d_Current", 1, 4, true);
        b.EditRow("v (м3/ч)", "v%d_Current", 1, 5, true);
        b.EditRow("t (°C)", "t%dCurrent", 1, 4, true);
        b.EditRow("P (кгс/см2)", "P%dCurrent", 1, 4, true);
        b.EditRow("Время событий", "Tns%dCurrent", 1, 4, true);
        b.NewRow();
        b.Group("НС и флаги");
        Mask(b, "Аппаратные НС", "SystemErrors", 13);
        Mask(b, "Флаги внешних событий", "SystemFlags", 8);
        Mask(b, "Дискретные выходы", "DiscretteOutput", 3);
        Mask(b, "Канальные НС", "NotStaffChanelCurrent", 32);
        Mask(b, "НС ТС", "notStaffContureCurrent", 32);
        b.Check("Повышенная разрядность значений счетчиков", "ExtendedPrecision");
        b.Button(kRead, "GetMainParamContureButton");
        b.Finish();
    }

    // 1: archives; 2, 3: journals.
    BuildArchivePage(inner[pgArchive], false);
    BuildJournalPage(inner[pgNotStaffArchive], "NotStaffPanel", "GetNotStaffArchive", "NotStaffProgressBar",
                     "NotStaffTable");
    BuildJournalPage(inner[pgJournal], "JournalPanel", "GetJournal", "JournalProgressBar", "JournalTable");

    // 4: main settings.
    {
        TPageBuilder b(inner[pgMainAdjust]);
        b.Group("Идентификация");
        b.Edit("Версия прибора", "VersionFirmware", 0, true);
        b.Edit("Заводской номер", "SerialNumber", 120);
        b.Edit("Имя объекта", "ObjectName", 200);
        b.Buttons({{"Заводской номер", "SetSerialNumButton"}, {"Имя объекта", "SetNameObjectButton"}});
        b.GroupBelow("Режим НАСТРОЙКА");
        b.Edit("Пароль", "Password", 120)->setEchoMode(QLineEdit::Password);
        b.Check("Разрешить использование пароля", "EnablePassword");
        b.Check("Защита установок", "ProtectSetup");
        b.Buttons({{kSet, "SetPassword"}, {"Ввести пароль", "EnterPassword"}});
        b.Group("Время и дата");
        b.Date("Дата", "CurrentDatePicker");
        b.Time("Время", "CurrentTimePicker");
        b.Buttons({{"Время и дата", "SetDataTimeButton"}, {"Текущее время", "SetCurrentDataTimeButton"}});
        b.UpDownEdit("Корректировка времени", "TimeCorrection", "UpDownTimeCorrection", -31, 31);
        b.Check("Выход FOUT", "FTOutBox");
        b.Check("Автоперевод времени", "AutoTranslationTime");
        b.Button("Корректировка", "TimeCorrectionButton");
        b.GroupBelow("Очистка архива и текущих параметров");
        b.Date("Дата начала работы", "InitDatePicker");
        b.Time("Время начала работы", "InitTimePicker");
        b.Progress("Очистка", "ClaerArchiveProgressBar");
        b.Button(frame_text::ClearArchive, "ClearArchiveButton");
        b.NewRow();
        b.Group("");
        b.Button(kRead, "GetMainAdjustButton");
        b.Finish();
    }

    // 5: pulse inputs.
    {
        TPageBuilder b(inner[pgImpulseAdjust]);
        b.Group("Каналы расхода");
        b.Columns(Headers("Канал V%d", 5));
        b.ComboRow("Вес импульса (м3/имп)", "ImpulseWeight%d", 1, 5, true);
        b.EditRow("Договор. расход  (м3/ч)", "Contract_g%d", 1, 5);
        b.EditRow("Верхний порог (м3/ч)", "Hi_g%d", 1, 5);
        b.EditRow("Нижний порог (м3/ч)", "Lo_g%d", 1, 5);
        b.EditRow("Миним. расход (м3/ч)", "Gmin%d", 1, 5);
        b.EditRow("Заводской номер ПР", "Serial_V%d", 1, 5);
        b.NewRow();
        b.Group("Дискретные входы");
        Mask(b, "Тест линии", "LineTestBits", 5);
        Mask(b, "Контроль питания", "PowerControlBits", 5);
        Mask(b, "Инверсия дискретных входов", "InputPolarity", 6);
        SetButtons(b, "SetImpulseChanelSetup", "GetImpulseChanelSetup");
        b.Finish();
    }

    // 6: temperature and pressure channels.
    {
        TPageBuilder b(inner[pgTemperatureAdjust]);
        b.Group("Каналы температуры");
        b.Columns(Headers("Канал t%d", 4));
        b.ComboRow("НСХ ТСП", "ChanelT%d", 1, 4);
        b.EditRow("Догов. температура (°C)", "Contract_t%d", 1, 4);
        b.EditRow("Верхний порог (°C)", "Hi_t%d", 1, 4);
        b.EditRow("Нижний порог (°C)", "Lo_t%d", 1, 4);
        b.Button(kSet, "SetTemperatureSetup");
        b.NewRow();
        b.Group("Каналы давления");
        b.Columns(Headers("Канал P%d", 4));
        b.ComboRow("Pmax датчика", "TypePressureSensor%d", 1, 4);
        b.ComboRow("Ток датчика", "CurrentPressureSensor%d", 1, 4);
        b.EditRow("Догов.давление (кгс/см2)", "Contract_P%d", 1, 4);
        b.EditRow("Верхний порог (кгс/см2)", "Hi_P%d", 1, 4);
        b.EditRow("Нижний порог (кгс/см2)", "Lo_P%d", 1, 4);
        b.Button(kSet, "SetPressureSetup");
        b.NewRow();
        b.Group("");
        b.Button(kRead, "GetTemperatureSetup");
        b.Finish();
    }

    // 7: general measurement parameters.
    {
        TPageBuilder b(inner[pgMainMeasurePage]);
        b.Group("Общие параметры измерения");
        b.Combo("Единица измерения тепловой энергии", "UnitOfMeasure");
        b.Edit("tхв летнее дог.", "ColdWaterTSummer", 100);
        b.Edit("tхв зимнее дог.", "ColdWaterTWinter", 100);
        b.Edit("Pхв летнее дог.", "ColdWaterPSummer", 100);
        b.Edit("Pхв зимнее дог.", "ColdWaterPWinter", 100);
        b.Edit("День формирования месячного архива", "DayMonthArchiveCreation", 100);
        b.Check("Восстановление архива", "ReconstructionArchive");
        b.GroupBelow("Летний-зимний период");
        b.Combo("Текущий", "CurrentPeriod");
        b.Check("Автоматическая смена периода", "AutoChangePeriod");
        for (const char* name : {"SummerPeriodStart", "WinterPeriodStart"}) {
            QDateEdit* d = b.Date(QString(name) == "SummerPeriodStart" ? "Начало летнего периода"
                                                                        : "Начало зимнего периода",
                                  name, "dd MMMM");
            d->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
            d->setDate(QDate(2000, 1, 1));
        }
        SetButtons(b, "SetMainMeasureParams", "GetMainMeasureParams");
        b.Finish();
    }

    // 8: heat systems and their scheme picture.
    {
        TPageBuilder b(inner[pgThermoContureSetup]);
        b.Group("Настройки тепловых систем");
        for (const char* name : {"ShemeConture_1", "ShemeConture_2"}) {
            QComboBox* c = b.Combo(QString(name).endsWith('1') ? "Схема Q1" : "Схема Q2", name, false, 90);
            devcommon::SetShemeItemPainter(c, [this](QComboBox* control, int index, QPainter& canvas,
                                                     const QRect& rect, bool selected) {
                ShemeConture_DrawItem(control, index, canvas, rect, selected);
            });
            b.Combo("", QString(name).endsWith('1') ? "Q1ComboBox" : "Q2ComboBox");
        }
        b.Check("Дополнительный  канал V5", "ChanelEnableV5");
        b.Edit("W1_дог", "W1_Contract", 100);
        b.Edit("W2_дог", "W2_Contract", 100);
        b.Edit("dt_нп", "dt_Lo", 100);
        b.Edit("Кпр", "KprConture", 100);
        b.Group("Маски и конфигурация");
        Mask(b, "Маска флагов внешних событий 1", "SysFlagsMask_1", 8);
        Mask(b, "Маска флагов внешних событий 2", "SysFlagsMask_2", 8);
        Mask(b, "Дополнительные настройки тепловых системы", "AditionalContureParams", 20);
        Mask(b, "Конфигурация", "Configuration", 14)->SetReadOnly(true);
        SetButtons(b, "SetContureSetup", "GetContureSetup");
        b.NewRow();
        b.Group("Схема");
        b.Add("", devcommon::NewShemePaintBox([this](QPainter& canvas) { ShemePaintBoxPaint(canvas); }),
              "ShemePaintBox");
        b.Finish();
    }

    // 9, 10: reactions, one combo per event, labelled with the event.
    {
        const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
        TPageBuilder b(inner[pgChanelReaction]);
        for (int k = 0; k < 32; ++k) {
            if (k % 16 == 0) b.Group(k == 0 ? "Канальные реакции" : "");
            b.Combo(QString("%1  %2").arg(QChar(digits[k])).arg(QString::fromUtf8(Vocabulary[vocab::ChanelNsFirst + k])),
                    qPrintable("ChanelReaction" + QString(QChar(digits[k]))));
        }
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetChanelReaction", "GetChanelReaction");
        b.Finish();

        TPageBuilder c(inner[pgContureReaction]);
        for (int k = 0; k < 22; ++k) {
            if (k % 11 == 0) c.Group(k == 0 ? "Реакции ТС" : "");
            c.Combo(QString("%1  %2").arg(QChar(digits[k])).arg(QString::fromUtf8(Vocabulary[vocab::ContureNsFirst + k])),
                    qPrintable("ContureReaction" + QString(QChar(digits[k]))));
        }
        c.NewRow();
        c.Group("");
        SetButtons(c, "SetContureReaction", "GetContureReaction");
        c.Finish();
    }

    // 11: event masks.
    {
        TPageBuilder b(inner[pgNotStaffConture]);
        for (int e = 1; e <= 4; ++e) {
            if (e == 3) b.NewRow();
            b.Group(QString("Событие %1").arg(e));
            Mask(b, "Канальные НС", qPrintable(QString("NotStaffChanel%1").arg(e)), 32);
            Mask(b, "НС ТС", qPrintable(QString("NotStaffConture%1").arg(e)), 32);
        }
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetNotStaff", "GetNotStaff");
        b.Finish();
    }

    // 12: outputs.
    {
        TPageBuilder b(inner[pgOutputs]);
        b.Group("Регистр управления дискретными выходами");
        Mask(b, "", "OutputRegister", 3);
        b.Button(kSet, "SetOutputRegs");
        b.Group("Режимы выходов");
        Mask(b, "Инверсия выходов", "OutputPolarity", 3);
        b.Combo("Режим выхода DOUT1", "ModeDOUT1");
        b.Combo("Режим выхода DOUT2", "ModeDOUT2");
        b.Combo("Режим выхода DOUT3", "ModeDOUT3");
        b.Group("Маски выхода");
        Mask(b, "Маска аппартных НС", "OutSysNotStaffMask", 13);
        Mask(b, "Маска фл.внеш.соб.", "OutSystemFlagsMask", 8);
        Mask(b, "Канальные НС", "OutNotStaffChanelMask", 32);
        Mask(b, "НС ТС", "OutNotStaffContureMask", 32);
        b.NewRow();
        b.Group("Условия выхода");
        b.Columns({"Условие", "Параметр 1 (П1)", "Параметр 2 (П2)", "Коэффициент (К)"});
        for (int n = 1; n <= 2; ++n)
            b.Row(QString("Условие %1").arg(n),
                  {NamedCombo(QString("ComboCondition%1").arg(n)), NamedCombo(QString("Param1Condition%1").arg(n)),
                   NamedCombo(QString("Param2Condition%1").arg(n)),
                   NamedEdit(QString("Koef1Condition%1").arg(n))});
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
        b.Button(kSet, "UartButton1");
        b.GroupBelow("Порт 2");
        b.UpDownEdit("Сетевой адрес", "NetAddress2", "UpDownNetAddress2", 1, 255);
        b.UpDownEdit("Задержка таймаута (мс)", "PacketDelay2", "UpDownPacketDelay2", 0, 255);
        b.Button(kSet, "UartButton2");
        b.Group("Модем");
        b.Edit("Строка инициализации", "ModemInitString", 260);
        b.UpDownEdit("Число звонков", "RingCount", "UpDownRingCount", 0, 255);
        b.Time("Время захвата", "StartLineCapture", "HH:mm");
        b.Time("Время освобождения", "StopLineCapture", "HH:mm");
        b.Button(kSet, "ModemSetupButton");
        b.GroupBelow("Фильтр расхода");
        b.UpDownEdit("Глубина фильтра", "ExpenseFilter", "UpDownExpenseFilter", 1, 16);
        b.Edit("Коэффициент сброса", "ResetFilterKoef", 100);
        b.Button(kSet, "FilterSetupButton");
        b.NewRow();
        b.Group("");
        b.Button(kRead, "GetSetupButton");
        b.Finish();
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
        b.Button(kSet, "SetInternetParam");
        b.Group("UDP канал");
        b.Edit("IP адрес сервера", "IpServerAddr", 160);
        b.Edit("UDP порт сервера", "UdpServerPort", 80);
        b.Edit("UDP порт прибора", "UdpDevicePort", 80);
        b.Edit("Интервал удержания, cек", "UdpChanelInterval", 80);
        b.Edit("Попытки удержания канала", "UdpChanelAttempt", 80);
        b.Check("Любой вход. IP", "AnyIPCheckBox");
        b.Button(kSet, "SetUdpParam");
        b.NewRow();
        b.Group("");
        b.Button(kRead, "GetSetupButton1");
        b.Finish();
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
        b.Button(kSet, "SetPollModeButton");
        b.GroupBelow("Автосброс модема");
        b.Edit("Интервал сторожевого таймера, мин", "WatchDogModemTimer", 80);
        b.Combo("Выход сброса", "AutoResetOut");
        b.Button(kSet, "SetAutoResetMode");
        b.Group("События подключения");
        Mask(b, "Маска аппартных НС", "GprsSysNotStaffMask", 13);
        Mask(b, "Маска фл.внеш.событий", "GprsSystemFlagsMask", 8);
        Mask(b, "Канальные НС", "GprsNotStaffChanelMask", 32);
        Mask(b, "НС ТС", "GprsNotStaffContureMask", 32);
        b.Check("Входящий звонок", "IncomingRingSense");
        b.Button(kSet, "SetPollEventButton");
        b.NewRow();
        b.Group("");
        b.Button(kRead, "GetSetupButton2");
        b.Finish();
    }

    // 16: pulse channels, service.
    {
        TPageBuilder b(inner[pgServicePage]);
        b.Group("Каналы расхода");
        b.Columns(Headers("Канал V%d", 5));
        b.EditRow("Частота (Гц)", "FreqImpulse%d", 1, 5, true);
        b.EditRow("Счетчик импульсов", "ImpulseCounter%d", 1, 5, true);
        b.EditRow("Расход (м3/ч)", "Expense%d", 1, 5, true);
        b.ComboRow("Состояние", "V_Error%d", 1, 5);
        b.Buttons({{"Сброс счетчиков", "ImpulseCounterButton"}, {kRead, "GetServiceButton"}});
        b.Finish();
    }

    // 17: temperature and pressure channels, service.
    {
        TPageBuilder b(inner[pgTabSheet1]);
        b.Group("Каналы температуры");
        b.Columns(Headers("Канал t%d", 4));
        b.EditRow("Сопротивление (Ом)", "Resistance%d", 1, 4, true);
        b.EditRow("Температура (°C)", "Temperature%d", 1, 4, true);
        b.ComboRow("Состояние", "t_Error%d", 1, 4);
        b.NewRow();
        b.Group("Каналы давления");
        b.Columns(Headers("Канал P%d", 4));
        b.EditRow("Ток (мА)", "Current%d", 1, 4, true);
        b.EditRow("Давление (кгс/см2)", "Pressure%d", 1, 4, true);
        b.ComboRow("Состояние", "P_Error%d", 1, 4);
        b.NewRow();
        b.Group("");
        b.Buttons({{"Считать внутреннюю температуру", "GetInternalTemperature"}, {kRead, "GetServiceButton1"}});
        b.Finish();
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
        b.NewRow();
        b.Group("");
        b.Button(kRead, "GetDiagnosticButton");
        b.Finish();
    }

    // 19: ADC calibration.
    BuildCalibrationPage(inner[pgCalibrationPage], false);

    // 20: SMS.
    {
        TPageBuilder b(inner[pgSMS]);
        b.Group("SMS");
        b.Edit("Номер телефона диспетчера", "DispatcherNumber", 160);
        b.Edit("Дополнительная информация", "AdditionalInfo", 160);
        b.Edit("Интервал отправки SMS, мин", "SmsSendInterval", 80);
        Mask(b, "Маска аппартных НС", "SmsSysNotStaffMask", 13);
        Mask(b, "Маска фл.внеш.событий", "SmsSystemFlagsMask", 8);
        Mask(b, "Канальные НС", "SmsNotStaffChanelMask", 32);
        Mask(b, "НС ТС", "SmsNotStaffContureMask", 32);
        SetButtons(b, "SetSmsParamsButton", "BitBtn1");
        b.Finish();
    }
}

}  // namespace KLR_130_namespace
